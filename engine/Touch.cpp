#include "engine/Touch.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Node.h"
#include "engine/Runtime.h"

namespace engine {

// ---- Touch ---------------------------------------------------------------------------------

Touch::Touch(int id, Vec2 viewLocation, Vec2 worldLocation)
    : id_(id), viewLocation_(viewLocation), previousView_(viewLocation), location_(worldLocation),
      previous_(worldLocation), start_(worldLocation) {}

void Touch::moveTo(Vec2 viewLocation, Vec2 worldLocation) {
    previousView_ = viewLocation_;
    previous_ = location_;
    viewLocation_ = viewLocation;
    location_ = worldLocation;
}

// ---- listener ------------------------------------------------------------------------------

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeAutoreleased(new EventListenerTouchOneByOne(), true);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    EventListenerTouchOneByOne* copy = create();
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->swallow_ = swallow_;
    return copy;
}

// ---- dispatcher ----------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node) {
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->order_ = ++nextOrder_;
    listener->claimed_.clear();
    listener->captured_.clear();
    listeners_.push_back(listener);
    orderedValid_ = false;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListenerTouchOneByOne* listener, int priority) {
    if (!listener || listener->registered_ || priority == 0) return;
    listener->retain();
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->order_ = ++nextOrder_;
    listener->claimed_.clear();
    listener->captured_.clear();
    listeners_.push_back(listener);
    orderedValid_ = false;
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    orderedValid_ = false;
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->claimed_.clear();
    listener->captured_.clear();
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node) return;
    std::vector<EventListenerTouchOneByOne*> doomed;
    for (EventListenerTouchOneByOne* l : listeners_)
        if (l->node_ == node) doomed.push_back(l);
    for (EventListenerTouchOneByOne* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListenerTouchOneByOne*> doomed = listeners_;
    for (EventListenerTouchOneByOne* l : doomed) removeEventListener(l);
}

namespace {

// Position of every node of the running scene in draw order (the last drawn is the front-most):
// the tree walked with negative-z children before their parent and the rest after, then
// ordered stably by global z. Invisible subtrees are in it too (what is not drawn is not
// touched, but that is checked at each touch), so that hiding or showing a node leaves the
// order as it is.
std::unordered_map<const Node*, size_t> drawOrder(Node* scene) {
    struct Item {
        const Node* node;
        float globalZ;
    };
    std::vector<Item> items;
    auto walk = [&items](const Node* root, auto& self) -> void {
        const auto& children = root->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) self(children[i], self);
        items.push_back({root, root->getGlobalZOrder()});
        for (; i < children.size(); ++i) self(children[i], self);
    };
    std::unordered_map<const Node*, size_t> order;
    if (!scene) return order;
    walk(scene, walk);
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.globalZ < b.globalZ; });
    for (size_t i = 0; i < items.size(); ++i) order[items[i].node] = i;
    return order;
}

// Whether a listener may hear a touch now: fixed-priority ones always; scene-graph ones when
// their node is not paused, it and all its ancestors are visible, and it is in the running scene.
bool active(const EventListenerTouchOneByOne* l) {
    if (!l->isRegistered()) return false;
    const Node* node = l->getAssociatedNode();
    if (!node) return true;
    if (node->isPaused()) return false;
    const Node* root = node;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        root = n;
    }
    return root == Runtime::getInstance()->getRunningScene();
}

}  // namespace

const std::vector<EventListenerTouchOneByOne*>& EventDispatcher::orderedListeners() {
    Node* scene = Runtime::getInstance()->getRunningScene();
    if (orderedValid_ && orderedScene_ == scene && orderedGeneration_ == Node::getDrawOrderGeneration()) return ordered_;
    const auto order = drawOrder(scene);
    std::vector<EventListenerTouchOneByOne*> before, graph, after;
    for (EventListenerTouchOneByOne* l : listeners_) {
        if (!l->node_) (l->fixedPriority_ < 0 ? before : after).push_back(l);
        else if (order.count(l->node_)) graph.push_back(l);
    }
    auto byPriority = [](const EventListenerTouchOneByOne* a, const EventListenerTouchOneByOne* b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    std::sort(graph.begin(), graph.end(), [&order](const EventListenerTouchOneByOne* a, const EventListenerTouchOneByOne* b) {
        const size_t pa = order.at(a->node_), pb = order.at(b->node_);
        if (pa != pb) return pa > pb;  // front-most first
        return a->order_ < b->order_;
    });
    ordered_.clear();
    ordered_.insert(ordered_.end(), before.begin(), before.end());
    ordered_.insert(ordered_.end(), graph.begin(), graph.end());
    ordered_.insert(ordered_.end(), after.begin(), after.end());
    orderedValid_ = true;
    orderedScene_ = scene;
    orderedGeneration_ = Node::getDrawOrderGeneration();
    return ordered_;
}

// Keeps the listeners of one dispatch alive while callbacks add and remove listeners, and
// remembers which registration of each it was taken from: a listener removed and registered
// again by a callback is a new listener, which does not get the event (nor the end of a touch
// its old registration claimed).
struct EventDispatcher::Snapshot {
    std::vector<std::pair<EventListenerTouchOneByOne*, unsigned>> list;
    explicit Snapshot(const std::vector<EventListenerTouchOneByOne*>& l) {
        list.reserve(l.size());
        for (auto* x : l) {
            x->retain();
            list.emplace_back(x, x->order_);
        }
    }
    ~Snapshot() {
        for (auto& x : list) x.first->release();
    }
    static bool current(const std::pair<EventListenerTouchOneByOne*, unsigned>& entry) {
        return entry.first->isRegistered() && entry.first->order_ == entry.second;
    }
};

namespace {

bool hasClaimed(const std::vector<int>& claimed, int id) {
    return std::find(claimed.begin(), claimed.end(), id) != claimed.end();
}
}  // namespace

void EventDispatcher::dispatchTouchBegan(Touch* touch) {
    if (!touch) return;
    touch->retain();
    Snapshot snap(orderedListeners());
    Event event(Event::Kind::TouchBegan);
    for (const auto& entry : snap.list) {
        EventListenerTouchOneByOne* l = entry.first;
        // Re-checked for each listener: an earlier callback may have paused, hidden or removed it.
        if (!Snapshot::current(entry) || !active(l) || !l->onTouchBegan) continue;
        auto began = l->onTouchBegan;  // the callback may replace itself
        event.setCurrentTarget(l->node_);
        if (!began(touch, &event)) continue;
        if (Snapshot::current(entry) && !hasClaimed(l->claimed_, touch->getId())) l->claimed_.push_back(touch->getId());
        if (l->swallow_ || hasClaimed(l->captured_, touch->getId())) break;
    }
    touch->release();
}

void EventDispatcher::dispatchTouchMoved(Touch* touch) {
    if (!touch) return;
    touch->retain();
    Snapshot snap(orderedListeners());
    Event event(Event::Kind::TouchMoved);
    for (const auto& entry : snap.list) {
        EventListenerTouchOneByOne* l = entry.first;
        if (!Snapshot::current(entry) || !hasClaimed(l->claimed_, touch->getId())) continue;
        if (!active(l) || !l->onTouchMoved) continue;
        auto moved = l->onTouchMoved;
        event.setCurrentTarget(l->node_);
        moved(touch, &event);
    }
    touch->release();
}

void EventDispatcher::endTouch(Touch* touch, bool cancelled) {
    if (!touch) return;
    touch->retain();
    // The claimers, front to back; a claimer hidden or detached since it claimed is still told.
    std::vector<EventListenerTouchOneByOne*> claimers;
    std::vector<EventListenerTouchOneByOne*> ordered = orderedListeners();  // a copy: it grows below
    for (EventListenerTouchOneByOne* l : listeners_)
        if (std::find(ordered.begin(), ordered.end(), l) == ordered.end()) ordered.push_back(l);
    for (EventListenerTouchOneByOne* l : ordered) {
        auto it = std::find(l->claimed_.begin(), l->claimed_.end(), touch->getId());
        if (it == l->claimed_.end()) continue;
        l->claimed_.erase(it);
        l->captured_.erase(std::remove(l->captured_.begin(), l->captured_.end(), touch->getId()), l->captured_.end());
        claimers.push_back(l);
    }
    Snapshot snap(claimers);
    Event endedEvent(Event::Kind::TouchEnded), cancelledEvent(Event::Kind::TouchCancelled);
    for (const auto& entry : snap.list) {
        EventListenerTouchOneByOne* l = entry.first;
        if (!Snapshot::current(entry)) continue;
        // A claimer whose node was paused, hidden or detached meanwhile hears "cancelled" rather
        // than "ended", so it resets instead of acting on a touch it can no longer see.
        endedEvent.setCurrentTarget(l->node_);
        cancelledEvent.setCurrentTarget(l->node_);
        if (cancelled || !active(l)) {
            if (l->onTouchCancelled) {
                auto fn = l->onTouchCancelled;
                fn(touch, &cancelledEvent);
            }
        } else if (l->onTouchEnded) {
            auto fn = l->onTouchEnded;
            fn(touch, &endedEvent);
        }
    }
    touch->release();
}

bool EventDispatcher::captureTouch(EventListenerTouchOneByOne* listener, Touch* touch) {
    if (!listener || !touch || !listener->isRegistered()) return false;
    const int id = touch->getId();
    if (!hasClaimed(listener->claimed_, id)) listener->claimed_.push_back(id);
    if (!hasClaimed(listener->captured_, id)) listener->captured_.push_back(id);
    std::vector<EventListenerTouchOneByOne*> others;
    for (EventListenerTouchOneByOne* l : listeners_) {
        if (l == listener) continue;
        auto it = std::find(l->claimed_.begin(), l->claimed_.end(), id);
        if (it == l->claimed_.end()) continue;
        l->claimed_.erase(it);
        l->captured_.erase(std::remove(l->captured_.begin(), l->captured_.end(), id), l->captured_.end());
        others.push_back(l);
    }
    touch->retain();
    Snapshot snap(others);
    Event cancelled(Event::Kind::TouchCancelled);
    for (const auto& entry : snap.list) {
        if (!Snapshot::current(entry) || !entry.first->onTouchCancelled) continue;
        cancelled.setCurrentTarget(entry.first->node_);
        auto fn = entry.first->onTouchCancelled;
        fn(touch, &cancelled);
    }
    touch->release();
    return true;
}

void EventDispatcher::dispatchTouchEnded(Touch* touch) { endTouch(touch, false); }

void EventDispatcher::dispatchTouchCancelled(Touch* touch) { endTouch(touch, true); }

}  // namespace engine
