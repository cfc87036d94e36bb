#include "uikit/NButtonEvents.h"

#include "engine/Runtime.h"
#include "uikit/NButton.h"

using engine::Event;
using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Touch;

std::shared_ptr<NButtonEvents> NButtonEvents::create(EventListenerTouchOneByOne* listener) {
    std::shared_ptr<NButtonEvents> events(new NButtonEvents(listener));
    events->setup();
    return events;
}

void NButtonEvents::setup() {
    if (listener_) bind(listener_);
}

void NButtonEvents::bind(EventListenerTouchOneByOne* listener) {
    if (!listener) return;
    // Each callback shares ownership of this router, so the router outlives every listener bound
    // to it. The listener is kept alive for the length of its own callback: a click may close
    // the dialog holding the button, which unregisters (and may free) this very listener.
    std::shared_ptr<NButtonEvents> self = shared_from_this();
    listener->onTouchBegan = [self, listener](Touch* t, Event* e) {
        engine::RefPtr<EventListenerTouchOneByOne> keepListener(listener);
        std::shared_ptr<NButtonEvents> router = self;
        return router->onTouchBegan(t, e, listener->getAssociatedNode());
    };
    listener->onTouchMoved = [self, listener](Touch* t, Event* e) {
        engine::RefPtr<EventListenerTouchOneByOne> keepListener(listener);
        std::shared_ptr<NButtonEvents> router = self;
        router->onTouchMoved(t, e, listener->getAssociatedNode());
    };
    listener->onTouchEnded = [self, listener](Touch* t, Event* e) {
        engine::RefPtr<EventListenerTouchOneByOne> keepListener(listener);
        std::shared_ptr<NButtonEvents> router = self;
        router->onTouchEnded(t, e, listener->getAssociatedNode());
    };
    listener->onTouchCancelled = [self, listener](Touch* t, Event* e) {
        engine::RefPtr<EventListenerTouchOneByOne> keepListener(listener);
        std::shared_ptr<NButtonEvents> router = self;
        router->onTouchCancelled(t, e, listener->getAssociatedNode());
    };
}

bool NButtonEvents::onTouchBegan(Touch* touch, Event* event, Node* target) {
    auto* button = dynamic_cast<NButton*>(target);
    if (!button || !touch) return false;
    const engine::Size size = button->getContentSize();
    // An empty button (its image failed to load) can never be hit, not even at its origin.
    if (size.width <= 0.f || size.height <= 0.f) return false;
    const engine::Vec2 p = button->convertToNodeSpace(touch->getLocation());
    if (!engine::Rect(0.f, 0.f, size.width, size.height).containsPoint(p)) return false;
    button->onTouchBegan(touch, event);
    return true;
}

void NButtonEvents::onTouchEnded(Touch* touch, Event* event, Node* target) {
    engine::log("%s", "NBUTTON onTouchesEnded.. ");
    if (auto* button = dynamic_cast<NButton*>(target)) button->onTouchEnded(touch, event);
}

void NButtonEvents::onTouchMoved(Touch* touch, Event* event, Node* target) {
    engine::log("%s", "NBUTTON Moved. ");
    auto* button = dynamic_cast<NButton*>(target);
    if (button && button->touchMovedCB) button->touchMovedCB(touch, event);
}

void NButtonEvents::onTouchCancelled(Touch* touch, Event* event, Node* target) {
    engine::log("%s", "NBUTTON Cancelled. ");
    if (auto* button = dynamic_cast<NButton*>(target)) button->onTouchCancelled(touch, event);
}
