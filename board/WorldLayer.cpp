#include "board/WorldLayer.h"

#include <algorithm>
#include <cmath>

#include "board/FingerHalo.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "engine/Runtime.h"
#include "engine/View.h"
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
    const float F = UiHost::scale();

    controller_ = WorldController::create();
    world_ = World::create();
    world_->setup(win.width - 40 * F, win.height - (paddingBottom + 260) * F);
    controller_->setup(world_.get());

    setName("world");
    band_ = engine::Rect(0, (paddingBottom + 120) * F, win.width, win.height - (paddingBottom + 260) * F);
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
    // A cancelled touch calls the drag off; otherwise the drag would stay active and the board
    // would ignore every later touch.
    listener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { touchCancelled(t, e); };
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
    if (!touch || drawingTouch_ >= 0) return true;  // a second finger does not draw
    drawingTouch_ = touch->getId();
    if (controller_) controller_->touchBegan(boardPoint(touch, true));
    followFinger(touch);
    return true;
}

void WorldLayer::touchMoved(engine::Touch* touch, engine::Event* /*event*/) {
    if (!touch || touch->getId() != drawingTouch_) return;
    if (controller_) controller_->touchMoved(boardPoint(touch, false));
    followFinger(touch);
}

void WorldLayer::touchEnded(engine::Touch* touch, engine::Event* /*event*/) {
    if (!touch || touch->getId() != drawingTouch_) return;
    drawingTouch_ = -1;
    if (controller_) {
        const engine::Vec2 lift = convertToNodeSpace(touch->getLocation());
        Grid* grid = world_ ? world_->getGrid() : nullptr;
        // Held back a little way into the next cell, the finger lifts: it meant that cell.
        if (grid && grid->getRoot() && forgiveness_.liftNeedsMove(*grid, lift)) controller_->touchMoved(lift);
        controller_->touchEnded(lift);
    }
    followFinger(touch);
}

void WorldLayer::touchCancelled(engine::Touch* touch, engine::Event* /*event*/) {
    if (!touch || touch->getId() != drawingTouch_) return;
    drawingTouch_ = -1;
    if (controller_) controller_->touchCancelled();
    followFinger(touch);
}

engine::Vec2 WorldLayer::boardPoint(engine::Touch* touch, bool began) {
    const engine::Vec2 point = convertToNodeSpace(touch->getLocation());
    Grid* grid = world_ ? world_->getGrid() : nullptr;
    if (!grid || !grid->getRoot()) return point;
    if (!began) return forgiveness_.moved(*grid, point);
    return forgiveness_.began(*grid, point, unitsPerMm());
}

float WorldLayer::unitsPerMm() const {
    // Through the view and whatever zooms this layer.
    engine::View* view = engine::Runtime::getInstance()->getView();
    const float mmPerWorld = view ? view->worldToMillimetresOrAssumed(1.f) : 0.f;
    const float worldPerUnit = (convertToWorldSpace(engine::Vec2(1, 0)) - convertToWorldSpace(engine::Vec2())).length();
    return mmPerWorld > 0.f && worldPerUnit > 0.f ? 1.f / (mmPerWorld * worldPerUnit) : 0.f;
}

void WorldLayer::followFinger(engine::Touch* touch) {
    if (!halo_) return;
    Rope* rope = world_ ? world_->getActiveRope() : nullptr;
    Grid* grid = world_ ? world_->getGrid() : nullptr;
    if (!rope || !grid || !touch) {
        halo_->hide();
        return;
    }
    // Two cells across, and never less than reaches out from under a fingertip.
    const float cell = Grid::kSquareSize * grid->getScale();
    const float diameter = std::max(cell * FingerHalo::kCells, FingerHalo::kLeastMm * unitsPerMm());
    halo_->showAt(rope->getColor(), convertToNodeSpace(touch->getLocation()), diameter);
}
