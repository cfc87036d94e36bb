#include "uikit/NButtonEvents.h"

#include "engine/Log.h"
#include "uikit/NButton.h"

using engine::Event;
using engine::EventListenerTouchOneByOne;
using engine::Touch;

namespace {

/// The button the engine delivers the touch to; null for anything else.
NButton* targetOf(Event* event) { return event ? dynamic_cast<NButton*>(event->getCurrentTarget()) : nullptr; }

}  // namespace

std::shared_ptr<NButtonEvents> NButtonEvents::create(EventListenerTouchOneByOne* listener) {
    std::shared_ptr<NButtonEvents> events(new NButtonEvents(listener));
    events->setup();
    return events;
}

void NButtonEvents::setup() {
    if (!listener_) return;
    // Each callback shares ownership of this router, and so do the copies of the listener
    // (cloning copies the callbacks): the router lives as long as any listener bound to it.
    std::shared_ptr<NButtonEvents> self = shared_from_this();
    listener_->onTouchBegan = [self](Touch* t, Event* e) {
        std::shared_ptr<NButtonEvents> router = self;  // the callback may be freed while it runs
        return router->onTouchBegan(t, e);
    };
    listener_->onTouchMoved = [self](Touch* t, Event* e) {
        std::shared_ptr<NButtonEvents> router = self;
        router->onTouchMoved(t, e);
    };
    listener_->onTouchEnded = [self](Touch* t, Event* e) {
        std::shared_ptr<NButtonEvents> router = self;
        router->onTouchEnded(t, e);
    };
    listener_->onTouchCancelled = [self](Touch* t, Event* e) {
        std::shared_ptr<NButtonEvents> router = self;
        router->onTouchCancelled(t, e);
    };
}

bool NButtonEvents::onTouchBegan(Touch* touch, Event* event) {
    NButton* button = targetOf(event);
    if (!button || !touch) return false;
    const engine::Size size = button->getContentSize();
    // An empty button (its image failed to load) can never be hit, not even at its origin.
    if (size.width <= 0.f || size.height <= 0.f) return false;
    const engine::Vec2 p = button->convertToNodeSpace(touch->getLocation());
    if (!engine::Rect(0.f, 0.f, size.width, size.height).containsPoint(p)) return false;
    button->onTouchBegan(touch, event);
    return true;
}

void NButtonEvents::onTouchEnded(Touch* touch, Event* event) {
    engine::log("%s", "NBUTTON onTouchesEnded.. ");
    if (NButton* button = targetOf(event)) button->onTouchEnded(touch, event);
}

void NButtonEvents::onTouchMoved(Touch* touch, Event* event) {
    engine::log("%s", "NBUTTON Moved. ");
    NButton* button = targetOf(event);
    if (button && button->touchMovedCB) button->touchMovedCB(touch, event);
}

void NButtonEvents::onTouchCancelled(Touch* touch, Event* event) {
    engine::log("%s", "NBUTTON Cancelled. ");
    if (NButton* button = targetOf(event)) button->onTouchCancelled(touch, event);
}
