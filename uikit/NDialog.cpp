/*
 * Builds a dialog from its configuration, shows it over the running scene and takes it down again.
 * parse creates the dialog, dims the owner layer, fills the container through the recursive
 * parseChilds and starts the entrance. A caller may then use showWhenPrepared to hold the result
 * back for two scheduled steps. The getters find the container's nodes by name, and hide undoes
 * the dimming before it detaches the dialog.
 */
#include "uikit/NDialog.h"

#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "uikit/Actions.h"
#include "uikit/NButton.h"
#include "uikit/NSprite.h"
#include "uikit/UI.h"

NDialog* NDialog::create() {
    auto* dialog = new NDialog();
    return engine::makeAutoreleased(dialog, dialog->init());
}

NDialog* NDialog::parse(const std::string& name, NLayer* layer) {
    XmlSetting* xml = XmlSetting::getInstance();
    // Both early exits come before the dialog is made or the layer dimmed, so a null result leaves
    // nothing to undo.
    XmlNode* config = xml->getNode(nullptr, "config.ui.dialogs." + name, "");
    if (!config) return nullptr;
    engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
    if (!scene) return nullptr;  // nothing to show it over

    NDialog* dialog = NDialog::create();
    if (!dialog) return nullptr;
    // getDialog recognises a dialog by this exact name, so the two must change together.
    dialog->setName("dialog");
    scene->addChild(dialog);
    dialog->ownerLayer = layer;
    // hide makes the matching hideOverlay call through ownerLayer.
    if (layer) layer->showOverlay("");
    dialog->setGlobalZOrder(float(Util::parseQuickInt(xml->getVal(config, "z_index", ""), 0, 0)));

    XmlNode* containerConfig = config->getChild("container");
    NSprite* container = UI::parseSpt(containerConfig, dialog, dialog);
    parseChilds(container, containerConfig, dialog);

    const std::string action = xml->getVal(config, "action", "");
    if (!action.empty()) dialog->animationSet_ = xml->getNode(nullptr, "config.ui.actions." + action, "");
    const std::vector<float> enter =
        Util::parseFloat(dialog->animationSet_ ? xml->getVal(dialog->animationSet_, "enter.params", "") : "");
    // The two numbers are the starting factor and the seconds: 0.5 and 0.3 grow the container from
    // half its scale in 0.3 seconds. With fewer than two there is no entrance.
    if (container && enter.size() >= 2) Actions::enter(container, enter[0], enter[1]);
    return dialog;
}

namespace {

// Holds (or lets go of) the timers and actions of every node below `node`.
void holdBelow(engine::Node* node, bool hold) {
    for (engine::Node* child : node->getChildren()) {
        hold ? child->pause() : child->resume();
        holdBelow(child, hold);
    }
}

}  // namespace

// Looked up afresh on each call, since the overlay can come or go between the steps of
// showWhenPrepared.
engine::Node* NDialog::ownerOverlay() const {
    return ownerLayer ? ownerLayer->getChildByName("overlay") : nullptr;
}

void NDialog::showWhenPrepared() {
    // What the frame that first shows a dialog would cost beyond drawing it (its text pictures,
    // its pictures handed to the renderer) is spent before: the dimming now, the dialog in the
    // next frame, while both are hidden; shown in the frame after that, it only draws. Its
    // overlay blocks the screen throughout; its animations stand still until it shows.
    setVisible(false);
    engine::Node* overlay = ownerOverlay();
    if (overlay) overlay->setVisible(false);
    holdBelow(this, true);
    engine::Renderer* renderer = engine::Runtime::getInstance()->getFrameRenderer();
    if (renderer && overlay) renderer->prepare(overlay);
    scheduleOnce(
        [this] {
            if (engine::Renderer* r = engine::Runtime::getInstance()->getFrameRenderer()) r->prepare(this);
            // A second step under the same key keeps the costly preparation out of the frame that
            // first draws the dialog.
            scheduleOnce(
                [this] {
                    setVisible(true);
                    if (engine::Node* o = ownerOverlay()) o->setVisible(true);
                    // Released only once the dialog is visible, so the entrance is seen from its
                    // start.
                    holdBelow(this, false);
                },
                0.f, kShowKey);
        },
        0.f, kShowKey);
}

// The kind is found by substring and the first match wins, in the order button, sprite, label.
// Each built node becomes the parent for its own entries: a "lbl_" entry inside an "spt_" entry is
// built with that sprite as parent. An entry of another kind builds nothing, and the null parent
// ends the recursion, so its whole subtree is skipped.
void NDialog::parseChilds(engine::Node* parent, XmlNode* configNode, NDialog* dialog) {
    if (!parent || !configNode) return;
    for (const auto& entry : configNode->children) {
        XmlNode* child = entry.second;
        const std::string& kind = child->name;
        engine::Node* built = nullptr;
        if (Util::strContains(kind, "btn_"))
            built = UI::parseBtn(child, parent, dialog);
        else if (Util::strContains(kind, "spt_"))
            built = UI::parseSpt(child, parent, dialog);
        else if (Util::strContains(kind, "lbl_"))
            built = UI::parseLbl(child, parent, dialog);
        parseChilds(built, child, dialog);
    }
}

// The search begins at `node` itself, so a dialog passed in finds itself. It ends at the first
// node with the name, giving null if that node is of another type.
NDialog* NDialog::getDialog(engine::Node* node) {
    for (engine::Node* n = node; n; n = n->getParent()) {
        if (n->getName() == "dialog") return dynamic_cast<NDialog*>(n);
    }
    return nullptr;
}

// Without a container the result is null, and the typed getters pass it on, as dynamic_cast of
// null gives null. They also give null when the node has a different type.
engine::Node* NDialog::getNode(const std::string& name) const {
    engine::Node* container = getChildByName("container");
    return container ? container->getChildByName(name) : nullptr;
}

NSprite* NDialog::getSpt(const std::string& name) const { return dynamic_cast<NSprite*>(getNode(name)); }

NButton* NDialog::getBtn(const std::string& name) const { return dynamic_cast<NButton*>(getNode(name)); }

engine::Label* NDialog::getLbl(const std::string& name) const {
    auto* label = dynamic_cast<engine::Label*>(getNode(name));
    // A label drawn with a system font counts as not found here; getNode still returns it.
    return label && !label->isSystemFont() ? label : nullptr;
}

void NDialog::hide() {
    engine::RefPtr<NDialog> keep(this);  // the scene may hold the last reference
    if (getChildByName("overlay")) hideOverlay();
    if (ownerLayer) ownerLayer->hideOverlay();
    setVisible(false);
    setScale(0.f);
    // After this `keep` may be the last reference, so a caller without its own must not use the
    // dialog once hide returns.
    removeFromParentAndCleanup(true);
}
