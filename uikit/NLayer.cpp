/*
 * Gives a layer its paddings and its modal state. Buttons enter through addListener, which hangs
 * them on one shared touch listener and lists them in listenedNodes; showOverlay and hideOverlay
 * walk that same list to pause and resume them. Set uiName before calling setup, since the
 * configuration keys are built from it.
 */
#include "uikit/NLayer.h"

#include "config/Util.h"
#include "config/XmlSetting.h"
#include "engine/Label.h"
#include "engine/Runtime.h"
#include "uikit/NButtonEvents.h"
#include "uikit/NSprite.h"
#include "uikit/Position.h"
#include "uikit/UI.h"

NLayer* NLayer::create() {
    auto* layer = new NLayer();
    return engine::makeAutoreleased(layer, layer->init());
}

NLayer* NLayer::current() {
    engine::Scene* scene = engine::Runtime::getInstance()->getRunningScene();
    return scene ? dynamic_cast<NLayer*>(scene->getChildByName("current_layer")) : nullptr;
}

bool NLayer::init() { return engine::Layer::init(); }

NLayer::~NLayer() = default;

void NLayer::setup() {
    XmlSetting* xml = XmlSetting::getInstance();
    // With uiName "home" the first key becomes "config.ui.home.padding_top".
    const std::string base = "config.ui." + uiName;
    struct Key {
        const char* suffix;
        int* field;
    };
    for (const Key& key : {Key{".padding_top", &paddingTop}, Key{".padding_right", &paddingRight},
                           Key{".padding_bottom", &paddingBottom}, Key{".padding_left", &paddingLeft}}) {
        const std::string text = xml->getVal(base + key.suffix, true, "");
        Util::strToInt(*key.field, text.c_str());
    }
    setPosition(engine::Runtime::getInstance()->getVisibleWorldRect().origin);
}

void NLayer::addListener(engine::Node* node) {
    if (!node) return;
    engine::EventDispatcher* dispatcher = engine::Runtime::getInstance()->getEventDispatcher();
    if (!touchListener) {
        // Kept for cloning even after its first node is gone.
        touchListener = engine::EventListenerTouchOneByOne::create();
        touchListener->setSwallowTouches(true);
        buttonEvents_ = NButtonEvents::create(touchListener.get());
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener.get(), node);
    } else {
        // The copy shares the callbacks; each touch event names the node it is delivered to.
        dispatcher->addEventListenerWithSceneGraphPriority(touchListener->clone(), node);
    }
    listenedNodes.insert(listenedNodes.begin(), engine::RefPtr<engine::Node>(node));
}

void NLayer::showOverlay(const std::string& text) {
    // The old sprite, perhaps only hidden by hideOverlay, goes first: with two children called
    // "overlay", a lookup by name would reach one and leave the other on screen.
    if (engine::Node* old = getChildByName("overlay")) old->removeFromParentAndCleanup(true);

    XmlNode* config = XmlSetting::getInstance()->getNode(nullptr, "config.ui.default.overlay", "");
    NSprite* overlay = config ? UI::parseSpt(config, this, this) : nullptr;

    // Pausing comes before the early return, so an empty text or a missing sprite still blocks the
    // listed nodes.
    for (auto& node : listenedNodes) node->pause();

    if (text.empty() || !overlay) return;
    engine::Label* label = engine::Label::createWithSystemFont(text, "Arial", 30, engine::Size::ZERO,
                                                               engine::TextHAlignment::LEFT,
                                                               engine::TextVAlignment::TOP);
    if (!label) return;
    // Attach before placing: Position reads the parent to pick its factor, 1 inside a sprite but
    // the screen's layout scale for a node without a parent. With middle anchors, a label 100 wide
    // on an overlay 400 wide lands at x = 150 + 50 = 200.
    overlay->addChild(label);
    Position::fromCxL(label, 0, 0, overlay);
    Position::fromCyL(label, 0, 0, overlay);
}

void NLayer::hideOverlay() {
    if (engine::Node* overlay = getChildByName("overlay")) overlay->setVisible(false);
    // Resume even when the configuration gave no overlay sprite, so a missing
    // "config.ui.default.overlay" cannot leave the screen blocked for good.
    for (auto& node : listenedNodes) node->resume();
}
