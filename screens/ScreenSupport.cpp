/*
 * Decides what the back key does on the running scene and looks up the developer link for the
 * current platform. Dialogs are tried before the screen's own button, and at most one thing reacts
 * per call.
 */
#include "screens/ScreenSupport.h"

#include "config/XmlSetting.h"
#include "uikit/NButton.h"
#include "uikit/NDialog.h"

namespace {

/// The visible button `name` among the children of `parent`, or null.
NButton* visibleButton(engine::Node* parent, const std::string& name) {
    auto* button = parent ? dynamic_cast<NButton*>(parent->getChildByName(name)) : nullptr;
    return button && button->isVisible() ? button : nullptr;
}

}  // namespace

bool screens::goBack() {
    engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
    if (!scene) return false;
    const std::vector<engine::Node*>& children = scene->getChildren();
    // Walks from the last child to the first, so with two open dialogs the later one closes first.
    // Only direct children of the scene are looked at; hidden dialogs are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* dialog = dynamic_cast<NDialog*>(*it);
        if (!dialog || !dialog->isVisible()) continue;
        if (NButton* close = dialog->getBtn("btn_close"); close && close->isVisible())
            close->click();
        else
            dialog->hide();
        return true;
    }
    if (NButton* back = visibleButton(Linker::getCurrentLayer(), "btn_back")) {
        back->click();
        return true;
    }
    return false;
}

std::string screens::appsLink() {
    return XmlSetting::getInstance()->getVal("config.platform." + Linker::getPlatform() + ".link_to_apps_developer",
                                             true);
}
