#pragma once
/// Routes the touches of a layer's shared single-touch listener (and of each of its copies) to
/// the button the engine delivers the touch to (the event's current target): hit-tests the touch
/// in the button's node space against its unscaled content rectangle and forwards the phases.
#include <memory>

#include "engine/Touch.h"

class NButtonEvents : public std::enable_shared_from_this<NButtonEvents> {
public:
    /// Makes the routing object for `listener` (not owned) and calls setup(). The object stays
    /// alive as long as any listener bound to it (the listener's callbacks share ownership).
    static std::shared_ptr<NButtonEvents> create(engine::EventListenerTouchOneByOne* listener);
    virtual ~NButtonEvents() = default;

    /// Claims the touch (true) when it lies inside the target button's content rectangle and
    /// forwards it to the button; otherwise returns false so the touch goes on to the next node.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    /// Logs "NBUTTON onTouchesEnded.. " and forwards the end (no second hit test).
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    /// Logs "NBUTTON Moved. " and calls the button's touchMovedCB.
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    /// Logs "NBUTTON Cancelled. " and forwards the cancellation.
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    /// Binds the served listener's four callbacks to this object (copies of the listener share
    /// them, and with them the ownership of this object).
    virtual void setup();
    engine::EventListenerTouchOneByOne* getListener() const { return listener_; }

protected:
    explicit NButtonEvents(engine::EventListenerTouchOneByOne* listener) : listener_(listener) {}

private:
    engine::EventListenerTouchOneByOne* listener_;
};
