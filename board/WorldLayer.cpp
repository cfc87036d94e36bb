#include "board/WorldLayer.h"

#include <cmath>

#include "board/FingerHalo.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "engine/Runtime.h"
#include "uikit/Position.h"
#include "uikit/UiHost.h"

WorldLayer::WorldLayer() = default;

WorldLayer* WorldLayer::create() {
    auto* layer = new WorldLayer();
    return engine::makeAutoreleased(layer, layer->init());
}

bool WorldLayer::init() {
    if (!NLayer::init()) return false;

    NLayer* screen = NLayer::current();
    const engine::Size win = UiHost::winSize();
    const float paddingBottom = screen ? static_cast<float>(screen->paddingBottom) : 0.f;
    // The board is sized in window units; the margins around it are design units and scale with
    // the layout like every other length.
    const float F = UiHost::scale() > 0.f ? UiHost::scale() : 1.f;

    controller_ = WorldController::create();
    world_ = World::create();
    world_->setup(win.width - 40 * F, win.height - (paddingBottom + 260) * F);
    controller_->setup(world_.get());

    setName("world");
    if (engine::DrawNode* root = world_->getGrid() ? world_->getGrid()->getRoot() : nullptr) {
        addChild(root);
        // Centre the board horizontally (as drawn: at scale 1, its size is in window units);
        // vertically split the room left beside it evenly, over a band of 120 units kept free
        // above the bottom padding (140 more stay free above).
        root->setPositionX((win.width - root->getContentSize().width) * 0.5f + root->getAnchorPointInPoints().x);
        const float y = (win.height - root->getContentSize().height) * 0.5f / F - (paddingBottom + 260) * 0.5f +
                        paddingBottom + 120;
        Position::setY(root, y, nullptr);  // design units: y times F
        root->setScale(1.0f);
        // On whole pixels, as its cells are apart (Grid::setup).
        if (const float pixels = Grid::pixelsPerUnit(); pixels > 0.f)
            root->setPosition(engine::Vec2(std::round(root->getPositionX() * pixels) / pixels,
                                           std::round(root->getPositionY() * pixels) / pixels));
    }
    halo_ = FingerHalo::create();
    if (halo_) addChild(halo_, kHaloZOrder);

    listener_ = engine::RefPtr<engine::EventListenerTouchOneByOne>(engine::EventListenerTouchOneByOne::create());
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return touchBegan(t, e); };
    listener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { touchMoved(t, e); };
    listener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { touchEnded(t, e); };
    // A cancelled touch ends the drag like a lift; otherwise the drag would stay active and the
    // board would ignore every later touch.
    listener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { touchEnded(t, e); };
    engine::Runtime::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener_.get(),
                                                                                           kTouchPriority);
    return true;
}

WorldLayer::~WorldLayer() {
    if (listener_) {
        listener_->onTouchBegan = nullptr;
        listener_->onTouchMoved = nullptr;
        listener_->onTouchEnded = nullptr;
        listener_->onTouchCancelled = nullptr;
        if (listener_->isRegistered())
            engine::Runtime::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    }
    engine::Runtime::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    stopAllActions();
    world_.reset();
    controller_.reset();
}

void WorldLayer::onEnter() {
    NLayer::onEnter();
    if (listener_ && !listener_->isRegistered())
        engine::Runtime::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener_.get(),
                                                                                               kTouchPriority);
}

void WorldLayer::onExit() {
    // A board that has left the screen must not take touches meant for the next one.
    if (listener_ && listener_->isRegistered())
        engine::Runtime::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    NLayer::onExit();
}

bool WorldLayer::touchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (controller_ && touch) controller_->touchBegan(touch->getLocation());
    followFinger(touch);
    return true;
}

void WorldLayer::touchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (controller_ && touch) controller_->touchMoved(touch->getLocation());
    followFinger(touch);
}

void WorldLayer::touchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (controller_ && touch) controller_->touchEnded(touch->getLocation());
    followFinger(touch);
}

void WorldLayer::followFinger(engine::Touch* touch) {
    if (!halo_) return;
    Rope* rope = world_ ? world_->getActiveRope() : nullptr;
    Grid* grid = world_ ? world_->getGrid() : nullptr;
    if (!rope || !grid || !touch) {
        halo_->hide();
        return;
    }
    const float cell = Grid::kSquareSize * grid->getScale();
    halo_->showAt(rope->getColor(), convertToNodeSpace(touch->getLocation()), cell * FingerHalo::kCells);
}
