#pragma once
/// Touches and their dispatch.
///
/// A touch's location is in world space (design points, y up); its view location is in frame
/// pixels with y down. Listeners are one-by-one: `onTouchBegan` answers whether the listener
/// claims the touch; moved/ended/cancelled go only to listeners that claimed it. A claimed touch
/// of a swallowing listener reaches no one after it.
///
/// Order: fixed-priority listeners with priority < 0 (lower first), then scene-graph listeners
/// (the front-most node in draw order first), then fixed priority > 0 (lower first). Listeners
/// of paused nodes, of invisible nodes (or nodes with an invisible ancestor) and of nodes not in
/// the running scene are skipped. The listener list is copied before a dispatch, so adding or
/// removing listeners inside a callback is safe; a listener added during a dispatch does not get
/// that event.
///
/// Every finger is its own touch with its own id, so a listener that claims every touch sees a
/// second finger land while the first is down. A listener may take a touch over
/// (`EventDispatcher::captureTouch`): a gesture that starts when a second finger lands cancels
/// what the first one was doing elsewhere.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

class Touch : public Ref {
public:
    Touch(int id, Vec2 viewLocation, Vec2 worldLocation);
    int getId() const { return id_; }
    /// World space (design points, y up).
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    /// View space (frame pixels, y down).
    Vec2 getLocationInView() const { return viewLocation_; }
    Vec2 getPreviousLocationInView() const { return previousView_; }
    /// Moves the touch, keeping the old location as the previous one.
    void moveTo(Vec2 viewLocation, Vec2 worldLocation);

private:
    int id_;
    Vec2 viewLocation_, previousView_, location_, previous_, start_;
};

/// Passed to touch callbacks alongside the touch: the phase, and the node the touch is being
/// delivered to (so one set of callbacks, cloned onto many nodes, knows which node it serves).
class Event {
public:
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled };
    explicit Event(Kind kind) : kind_(kind) {}
    Kind getKind() const { return kind_; }
    /// The node of the scene-graph listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return target_; }
    void setCurrentTarget(Node* node) { target_ = node; }

private:
    Kind kind_;
    Node* target_ = nullptr;
};

class EventListenerTouchOneByOne : public Ref {
public:
    static EventListenerTouchOneByOne* create();
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    /// A new, unregistered listener with the same callbacks and swallow flag (autoreleased).
    EventListenerTouchOneByOne* clone() const;
    /// Scene-graph listeners: the node they belong to; null for fixed-priority ones.
    Node* getAssociatedNode() const { return node_; }
    bool isRegistered() const { return registered_; }

private:
    EventListenerTouchOneByOne() = default;
    friend class EventDispatcher;
    bool swallow_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    bool registered_ = false;
    unsigned order_ = 0;
    std::vector<int> claimed_;   // ids of the touches this listener claimed
    std::vector<int> captured_;  // of those, the ones it took over (captureTouch)
};

class EventDispatcher {
public:
    /// Registers (and retains) `listener` for `node`, which must not be null.
    void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node);
    /// Registers (and retains) `listener` at a fixed priority; 0 is not allowed.
    void addEventListenerWithFixedPriority(EventListenerTouchOneByOne* listener, int priority);
    void removeEventListener(EventListenerTouchOneByOne* listener);
    /// Removes every listener registered for `node` (not its children's).
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    size_t listenerCount() const { return listeners_.size(); }

    /// Makes `touch` the touch of `listener` alone (a registered listener; it claims the touch if
    /// it had not): every other listener that claimed it hears it cancelled at once and nothing
    /// of it after; called from `onTouchBegan`, the listeners after `listener` are not asked.
    /// False (and nothing changes) when `listener` is not registered.
    bool captureTouch(EventListenerTouchOneByOne* listener, Touch* touch);

    void dispatchTouchBegan(Touch* touch);
    void dispatchTouchMoved(Touch* touch);
    void dispatchTouchEnded(Touch* touch);
    void dispatchTouchCancelled(Touch* touch);

private:
    struct Snapshot;
    /// The listeners in the order they are asked; worked out again only when a listener was added
    /// or removed, or the running tree or its draw order changed since.
    const std::vector<EventListenerTouchOneByOne*>& orderedListeners();
    void endTouch(Touch* touch, bool cancelled);
    std::vector<EventListenerTouchOneByOne*> listeners_;
    unsigned nextOrder_ = 0;
    std::vector<EventListenerTouchOneByOne*> ordered_;
    bool orderedValid_ = false;  // false after a listener was added or removed
    const Node* orderedScene_ = nullptr;
    uint64_t orderedGeneration_ = 0;
};

}  // namespace engine
