#include "uikit/UI.h"

#include <cmath>

#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Runtime.h"
#include "uikit/Actions.h"
#include "uikit/NButton.h"
#include "uikit/NLayer.h"
#include "uikit/NSprite.h"
#include "uikit/Position.h"
#include "uikit/UiHost.h"

using engine::Node;

namespace {

XmlSetting* xml() { return XmlSetting::getInstance(); }

std::string valueOf(XmlNode* node, const std::string& key) {
    XmlNode* child = node ? node->getChild(key) : nullptr;
    return child ? child->value : std::string();
}

bool has(XmlNode* node, const std::string& key) { return node && node->containsKey(key); }

/// The whole text of `key` as an integer; `def` when missing or not a whole integer.
int wholeInt(XmlNode* node, const std::string& key, int def) {
    int v = def;
    if (has(node, key)) Util::strToInt(v, valueOf(node, key).c_str());
    return v;
}

float wholeFloat(XmlNode* node, const std::string& key, float def) {
    float v = def;
    if (has(node, key)) Util::strToFloat(v, valueOf(node, key).c_str());
    return v;
}

/// The screen element `name` of `layer`, else the shared default of every screen.
XmlNode* elementNode(const std::string& name, NLayer* layer) {
    return xml()->getNode(nullptr, "config.ui." + layer->uiName + "." + name, "config.ui.default." + name);
}

Node* currentLayer() {
    engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
    return scene ? scene->getChildByName("current_layer") : nullptr;
}

/// Walks a dotted path of node names: each part is a child of the node found so far, or, when
/// nothing was found yet (or the last part found nothing), of the container or the current layer.
Node* resolveRef(const std::string& path, Node* container) {
    Node* current = nullptr;
    for (const std::string& part : Util::explode(path, '.')) {
        Node* base = current ? current : (container ? container : currentLayer());
        current = base ? base->getChildByName(part) : nullptr;
    }
    return current;
}

float trunc(float v) { return std::trunc(v); }

/// Runs the forever pulse of an animation set on `node` when the set defines one.
void attachLoop(Node* node, XmlNode* set) {
    XmlNode* loop = set->getChild("loop");
    if (!loop || !loop->containsKey("scaleLoop")) return;
    const std::vector<float> p = Util::parseFloat(xml()->getVal(set, "loop.scaleLoop.params", ""));
    if (p.size() >= 3) node->runAction(Actions::scaleLoop(p[0], p[1], p[2], Position::layoutFactor(node)));
}

bool hasScaleStep(XmlNode* set, const char* phase) {
    XmlNode* step = set->getChild(phase);
    return step && step->containsKey("scale");
}

/// The press ("in") or release ("out") animation of `button`'s set, falling back to the values of
/// "btn_default", then to scale 1 over 0.35 s. A new action on every call.
engine::Action* phaseAnimation(const NButton* button, const std::string& phase) {
    const std::string suffix = "." + phase + ".scale.params";
    const std::string text = xml()->getVal("config.ui.actions." + button->actionName + suffix, true,
                                           "config.ui.actions.btn_default" + suffix);
    const std::vector<float> p = Util::parseFloat(text);
    const float unit = Position::layoutFactor(button);
    return p.size() >= 2 ? Actions::scale(p[0], p[1], unit) : Actions::scale(1.f, 0.35f, unit);
}

}  // namespace

// ---- layout -----------------------------------------------------------------------------------

namespace {

// One axis of a configured position: the keys it reads ("near" is left or top), the placements it
// makes, and whether its coordinates grow from the near side (x from the left; y from the bottom).
struct Axis {
    const char *absolute, *ref, *near, *far, *fromNear, *fromFar, *marginNear, *marginFar;
    void (*set)(Node*, float, Node*);
    void (*besideRefNear)(Node*, float, Node*);  // "left" / "top" next to a reference node
    void (*besideRefFar)(Node*, float, Node*);   // "right" / "bottom" next to it
    void (*fromNearEdge)(Node*, float, float, float, float, Node*);
    void (*fromFarEdge)(Node*, float, float, float, float, Node*);
    void (*centre)(Node*, int, int, Node*);
    bool growsFromNear;
};

const Axis kHorizontal{"x", "ref_x", "left", "right", "from_left", "from_right", "margin_left", "margin_right",
                       Position::setX, Position::afterX, Position::beforeX, Position::fromLL, Position::fromRL,
                       Position::fromCxL, true};
const Axis kVertical{"y", "ref_y", "top", "bottom", "from_top", "from_bottom", "margin_top", "margin_bottom",
                     Position::setY, Position::beforeY, Position::afterY, Position::fromTL, Position::fromBL,
                     Position::fromCyL, false};

// The absolute coordinate (moved by the padding it grows from, less the other one); else an edge
// distance (next to `ref_...` when it names a node, else from the container's edge, with the
// margin of the other side); else a distance of the node's far edge from the near edge
// ("from_..."); else centred between the margins. A distance that is not a whole number places
// nothing on this axis. `length` is the node's width or height.
void placeOnAxis(Node* node, XmlNode* pos, const Axis& a, float padNear, float padFar, float length, float scale,
                 Node* container) {
    if (has(pos, a.absolute)) {
        const float v = wholeFloat(pos, a.absolute, 0.f);
        a.set(node, a.growsFromNear ? v - padFar + padNear : v - padNear + padFar, nullptr);
        return;
    }
    int marginNear = 0, marginFar = 0;
    if (has(pos, a.marginNear))
        marginNear = wholeInt(pos, a.marginNear, 0);
    else
        marginFar = wholeInt(pos, a.marginFar, 0);
    Node* ref = has(pos, a.ref) ? resolveRef(valueOf(pos, a.ref), container) : nullptr;
    int v = 0;
    if (has(pos, a.near)) {
        if (!Util::strToInt(v, valueOf(pos, a.near).c_str())) return;
        if (ref)
            a.besideRefNear(node, float(v), ref);
        else
            a.fromNearEdge(node, float(v) + padNear, 0.f, scale, float(marginFar), container);
    } else if (has(pos, a.far)) {
        if (!Util::strToInt(v, valueOf(pos, a.far).c_str())) return;
        if (ref)
            a.besideRefFar(node, float(v), ref);
        else
            a.fromFarEdge(node, float(v) + padFar, 0.f, scale, float(marginNear), container);
    } else if (has(pos, a.fromNear)) {
        const float d = trunc(float(wholeInt(pos, a.fromNear, 0)) - length);
        a.fromNearEdge(node, d + padNear, 0.f, scale, float(marginFar), container);
    } else if (has(pos, a.fromFar)) {
        const float d = trunc(float(wholeInt(pos, a.fromFar, 0)) - length);
        a.fromFarEdge(node, d + padFar, 0.f, scale, float(marginNear), container);
    } else {
        a.centre(node, int(trunc(float(marginNear) + padNear)), int(trunc(float(marginFar) + padFar)), container);
    }
}

}  // namespace

void UI::parsePosition(Node* node, XmlNode* pos, float pT, float pR, float pB, float pL) {
    if (!node) return;
    Node* container = nullptr;
    if (!pos) {
        Position::fromCxL(node, 0, 0, nullptr);
        Position::fromCyL(node, 0, 0, nullptr);
    } else {
        if (has(pos, "container")) {
            if (Node* layer = currentLayer()) {
                const std::string which = valueOf(pos, "container");
                container = which == "parent" ? node->getParent() : layer->getChildByName(which);
            }
        }
        const float scale = wholeFloat(pos, "scale", 1.0f);
        const engine::Size size = node->getContentSize();
        placeOnAxis(node, pos, kHorizontal, pL, pR, size.width, scale, container);
        // Vertical last, so its scale is the one that stays.
        placeOnAxis(node, pos, kVertical, pT, pB, size.height, scale, container);
    }
    if (!container || container == currentLayer()) Position::keepInWindow(node);
}

// ---- animations -------------------------------------------------------------------------------

void UI::parseAction(Node* node, XmlNode* configNode, bool isButton) {
    if (!node) return;
    if (!isButton) {
        if (!has(configNode, "action")) return;
        if (XmlNode* set = xml()->getNode(nullptr, "config.ui.actions." + valueOf(configNode, "action"), ""))
            attachLoop(node, set);
        return;
    }

    auto* button = dynamic_cast<NButton*>(node);
    if (!button) return;
    const std::string name = valueOf(configNode, "action");
    button->actionName = name.empty() ? "btn_default" : name;
    XmlNode* set = xml()->getNode(nullptr, "config.ui.actions." + button->actionName, "");
    if (!set) return;
    attachLoop(button, set);
    // The callbacks read actionName on every touch, so they follow a later change of it.
    if (hasScaleStep(set, "in"))
        button->pressActionCB = [button](engine::Touch*, engine::Event*) {
            return phaseAnimation(button, "in");
        };
    if (hasScaleStep(set, "out"))
        button->releaseActionCB = [button](engine::Touch*, engine::Event*) {
            return phaseAnimation(button, "out");
        };
}

// ---- builders ---------------------------------------------------------------------------------

void UI::parseZIndex(Node* node, XmlNode* configNode) {
    if (!node || !configNode) return;
    node->setLocalZOrder(wholeInt(configNode, "z_index", 1));
}

NSprite* UI::parseSpt(const std::string& name, NLayer* layer) {
    if (!layer) return nullptr;
    return parseSpt(elementNode(name, layer), layer, layer);
}

NSprite* UI::parseSpt(XmlNode* configNode, Node* parent, NLayer* layer) {
    if (!configNode || !parent || configNode->containsKey("hide")) return nullptr;
    const std::string path = valueOf(configNode, "src") + UiHost::suffix(valueOf(configNode, "prefix"));
    NSprite* sprite = NSprite::create(path);
    if (!sprite) return nullptr;
    sprite->setName(configNode->name);
    parent->addChild(sprite);
    parseZIndex(sprite, configNode);
    if (layer)
        parsePosition(sprite, configNode->getChild("position"), float(layer->paddingTop),
                      float(layer->paddingRight), float(layer->paddingBottom), float(layer->paddingLeft));
    else
        parsePosition(sprite, configNode->getChild("position"), 0.f, 0.f, 0.f, 0.f);
    parseAction(sprite, configNode, false);
    processLbls(configNode, sprite, layer);
    return sprite;
}

NButton* UI::parseBtn(const std::string& name, NLayer* layer) {
    if (!layer) return nullptr;
    return parseBtn(elementNode(name, layer), layer, layer);
}

NButton* UI::parseBtn(XmlNode* configNode, Node* parent, NLayer* layer) {
    if (!configNode || !parent || !layer || configNode->containsKey("hide")) return nullptr;
    const std::string path = valueOf(configNode, "src") + UiHost::suffix(valueOf(configNode, "prefix"));
    NButton* button = NButton::create(path);
    if (!button) return nullptr;
    button->setName(configNode->name);
    parent->addChild(button);
    parseZIndex(button, configNode);
    parsePosition(button, configNode->getChild("position"), float(layer->paddingTop), float(layer->paddingRight),
                  float(layer->paddingBottom), float(layer->paddingLeft));
    parseAction(button, configNode, true);
    layer->addListener(button);
    processLbls(configNode, button, layer);
    return button;
}

engine::Label* UI::parseLbl(XmlNode* configNode, Node* parent, NLayer* layer) {
    if (!configNode || !parent || configNode->containsKey("hide")) return nullptr;
    const std::string text = valueOf(configNode, "text");

    // The effective style: the inline one completed by the named one, or either alone.
    XmlNode* style = configNode->getChild("style_inline");
    const std::string styleName = valueOf(configNode, "style");
    if (has(configNode, "style") && !styleName.empty()) {
        XmlNode* named = xml()->getNode(nullptr, "config.ui.styles." + styleName, "");
        if (style && named)
            style = xml()->mergeNode(style, named);
        else if (named)
            style = named;
    }
    if (!style) return nullptr;

    const std::string fontFile = valueOf(style, "font_file");
    const int fontSize = Util::parseQuickInt(valueOf(style, "font_size"), 20, 0);
    engine::Label* label = engine::Label::createWithTTF(text, fontFile, float(fontSize), engine::Size::ZERO,
                                                        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) return nullptr;
    label->setName(configNode->name);
    parent->addChild(label);

    if (has(style, "color")) {
        const engine::Color3B c = Util::parseColor3B(valueOf(style, "color"), engine::Color3B(0, 0, 0));
        label->setTextColor(engine::Color4B(c.r, c.g, c.b, 255));
    }
    if (has(style, "shadow")) {
        const engine::Color4B c =
            Util::parseColor4B(xml()->getVal(style, "shadow.color", ""), engine::Color4B(0, 0, 0, 255));
        label->enableShadow(c, engine::Size(2.f, -2.f), 0);
    }
    if (has(style, "outline")) {
        const engine::Color4B c =
            Util::parseColor4B(xml()->getVal(style, "outline.color", ""), engine::Color4B(0, 0, 0, 255));
        label->enableOutline(c, Util::parseQuickInt(xml()->getVal(style, "outline.size", ""), 0, 0));
    }
    if (has(style, "dimension")) {
        // The box is in the label's own units, like its font size: the scale the layout gives
        // the label carries the layout scale factor for both.
        const std::vector<int> d = Util::parseInt(valueOf(style, "dimension"));
        if (d.size() >= 2) label->setDimensions(float(d[0]), float(d[1]));
    }
    int align = 0;
    if (has(style, "h_align") && Util::strToInt(align, valueOf(style, "h_align").c_str())) {
        const auto h = align == 0 ? engine::TextHAlignment::LEFT
                                  : align == 1 ? engine::TextHAlignment::CENTER : engine::TextHAlignment::RIGHT;
        label->setHorizontalAlignment(h);
        label->setAnchorPoint(engine::Vec2(align == 0 ? 0.f : align == 1 ? 0.5f : 1.f, label->getAnchorPoint().y));
    }
    if (has(style, "v_align") && Util::strToInt(align, valueOf(style, "v_align").c_str())) {
        const auto v = align == 0 ? engine::TextVAlignment::BOTTOM
                                  : align == 1 ? engine::TextVAlignment::CENTER : engine::TextVAlignment::TOP;
        label->setVerticalAlignment(v);
        label->setAnchorPoint(engine::Vec2(label->getAnchorPoint().x, align == 0 ? 0.f : align == 1 ? 0.5f : 1.f));
    }

    parseZIndex(label, configNode);
    if (layer && parent == layer)
        parsePosition(label, configNode->getChild("position"), float(layer->paddingTop), float(layer->paddingRight),
                      float(layer->paddingBottom), float(layer->paddingLeft));
    else
        parsePosition(label, configNode->getChild("position"), 0.f, 0.f, 0.f, 0.f);
    parseAction(label, configNode, false);
    return label;
}

void UI::processLbls(XmlNode* configNode, Node* parent, NLayer* layer) {
    if (!configNode || !parent) return;
    XmlNode* labels = configNode->getChild("labels");
    if (!labels) return;
    for (const auto& entry : labels->children) parseLbl(entry.second, parent, layer);
}
