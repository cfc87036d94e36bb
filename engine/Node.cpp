/*
 * Keeps the parent and child links, computes transforms and drives the enter and exit life cycle.
 * A parent holds one reference to each child, from addChild until removeChild or its own
 * destructor. Timers, actions and listeners live in the Runtime's scheduler, action manager and
 * event dispatcher, with the node as their target, so life cycle calls reach into those to resume,
 * pause or drop them. Entering goes parent first and leaving goes children first. Changes to the
 * running tree or its z-orders bump a shared counter, by which others can tell that a cached order
 * is stale.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Runtime.h"

namespace engine {

namespace {
// One counter serves the whole tree, so arrival numbers grow with each insertion under whatever
// parent; siblings compare correctly although their numbers need not be adjacent.
unsigned nextArrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
}  // namespace

// ---- creation ------------------------------------------------------------------------------

Node::Node() = default;

Node* Node::create() {
    Node* node = new Node();
    return makeAutoreleased(node, node->init());
}

bool Node::init() { return true; }

Node::~Node() {
    // Nothing may keep calling into a destroyed node: drop its listeners and timers. (Running
    // actions retain their target, so none can be left here.)
    Runtime* rt = Runtime::getInstance();
    rt->getEventDispatcher()->removeEventListenersForTarget(this);
    rt->getScheduler()->unscheduleAllForTarget(this);
    rt->getActionManager()->removeAllActionsFromTarget(this);
    // The list is emptied before the children are released, so nothing reached through a release
    // finds half-released entries in children_. Each parent_ is cleared first because a child held
    // elsewhere outlives this node and would otherwise point at freed memory.
    std::vector<Node*> children;
    children.swap(children_);
    for (Node* child : children) {
        child->parent_ = nullptr;
        child->release();
    }
}

// ---- tree ----------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Uses the z-order the child already carries, so setLocalZOrder may be called before the child
    // has a parent.
    if (child) addChild(child, child->getLocalZOrder());
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before attaching, because attaching to a running node calls the child's onEnter at once,
    // and that may look at the tag.
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

// The other overloads end up here. The child is retained, linked and sorted in before onEnter
// runs, so the callback sees a complete tree. Under a parent that is not running it stays dormant
// until that parent's own onEnter reaches it.
void Node::addChild(Node* child, int localZOrder) {
    if (!child || child == this) return;
    if (child->parent_) {
        log("%s", "engine: addChild of a node that already has a parent (ignored)");
        return;
    }
    child->retain();
    child->parent_ = this;
    insertChild(child, localZOrder);
    if (running_) {
        child->onEnter();
        // If the transition is still under way, the parent's later walk delivers this call
        // instead. The parent is checked again because onEnter may have taken the child out.
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder) {
    child->localZ_ = localZOrder;
    child->arrival_ = ++nextArrival;
    // Children stay sorted by (z, arrival); a new child goes after every sibling of equal z.
    auto at = std::upper_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
        return a->localZ_ < b->localZ_;
    });
    // Needs children_ already sorted by z. With siblings at z 0, 0, 1, a new child of z 0 goes in
    // at index 2, after its equals and before the 1.
    children_.insert(at, child);
}

namespace {
uint64_t drawOrderGeneration = 0;
}  // namespace

uint64_t Node::getDrawOrderGeneration() { return drawOrderGeneration; }

void Node::setGlobalZOrder(float z) {
    if (globalZ_ == z) return;
    globalZ_ = z;
    // A node outside the running tree need not bump the counter, since onEnter does so when it
    // joins.
    if (running_) ++drawOrderGeneration;
}

// A child keeps its arrival number when its z changes. One with arrival 3 moved from z 0 to z 1
// therefore lands before a z 1 sibling with arrival 5, not at the end of that group.
void Node::sortChildren() {
    if (running_) ++drawOrderGeneration;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
}

void Node::setLocalZOrder(int z) {
    if (localZ_ == z) return;
    localZ_ = z;
    if (parent_) parent_->sortChildren();
}

// Among duplicates the child lowest in z-order wins, so a change of z-order can change the result.
Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node can be destroyed by the time the call
    // returns.
    if (parent_) parent_->removeChild(this, cleanup);
}

// onExit and cleanup run while the child is still linked, so its callbacks can use getParent.
// Without cleanup, its timers and actions stay registered but paused, and go on if the node is
// added again. The release comes last because it may destroy the child.
void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // The callbacks above may already have taken the child out.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    // When no child has the name this passes null, which removeChild ignores.
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Works on a retained copy, since callbacks may edit children_ or remove siblings; removeChild
    // skips those that have already left.
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) removeChild(child, cleanup);
    for (Node* child : children) child->release();
}

// ---- geometry ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& fraction) { anchor_ = fraction; }
void Node::setContentSize(const Size& size) { contentSize_ = size; }

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

AffineTransform Node::getNodeToParentTransform() const {
    // parent <- translate(position) * rotate(clockwise) * scale(x, y * cos(rotationX)) * translate(-anchor)
    const float rad = rotation_ * kDegToRad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float sx = scaleX_;
    // At rotationX 180 the cosine is -1, so the y scale changes sign and the picture flips; at 90
    // it is nearly flat.
    const float sy = rotationX_ == 0.f ? scaleY_ : scaleY_ * std::cos(rotationX_ * kDegToRad);
    AffineTransform t;
    t.a = cs * sx;
    t.b = -sn * sx;
    t.c = sn * sy;
    t.d = cs * sy;
    const Vec2 ap = getAnchorPointInPoints();
    // Chosen so that the anchor lands exactly on position_. For a 100 by 50 node with anchor (0.5,
    // 0.5), position (200, 100) and rotation 90, a = 0, b = -1, c = 1, d = 0 and the anchor is
    // (50, 25). Then tx = 200 - 25 = 175 and ty = 100 + 50 = 150, and the point (50, 25) maps back
    // to (200, 100).
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies on the left, so the node's own transform applies first and the
    // root's last. Nothing is cached: every call walks the whole parent chain.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// ---- life cycle ----------------------------------------------------------------------------

namespace {
// Calls `fn` on each child that is still a child when its turn comes (callbacks may change
// the tree); the children are kept alive for the walk.
template <class Fn>
void forEachChild(Node* parent, const std::vector<Node*>& children, Fn fn) {
    std::vector<Node*> copy = children;
    for (Node* child : copy) child->retain();
    for (Node* child : copy)
        if (child->getParent() == parent) fn(child);
    for (Node* child : copy) child->release();
}
}  // namespace

void Node::onEnter() {
    ++drawOrderGeneration;
    // Set before the walk, so that a child added by a callback is entered by addChild itself.
    running_ = true;
    transitionFinished_ = false;
    if (!paused_) {
        Runtime::getInstance()->getScheduler()->resumeTarget(this);
        Runtime::getInstance()->getActionManager()->resumeTarget(this);
    }
    forEachChild(this, children_, [](Node* child) {
        // A callback may have removed and re-added a later sibling, which addChild has then
        // already entered; the test prevents a second onEnter.
        if (!child->isRunning()) child->onEnter();
    });
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    forEachChild(this, children_, [](Node* child) {
        if (child->isRunning()) child->onEnterTransitionDidFinish();
    });
}

void Node::onExit() {
    // Children leave while this node still counts as running, the reverse of the order on
    // entering.
    forEachChild(this, children_, [](Node* child) {
        if (child->isRunning()) child->onExit();
    });
    ++drawOrderGeneration;
    running_ = false;
    transitionFinished_ = false;
    Runtime* rt = Runtime::getInstance();
    rt->getScheduler()->pauseTarget(this);
    rt->getActionManager()->pauseTarget(this);
    // Listeners are removed, whereas timers and actions are merely paused. A node that enters
    // again gets its timers back but must register its listeners anew.
    rt->getEventDispatcher()->removeEventListenersForTarget(this);
}

// Does not depend on the running state, so it also clears timers and actions set on a subtree that
// never entered.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChild(this, children_, [](Node* child) { child->cleanup(); });
}

void Node::pause() {
    paused_ = true;
    Runtime::getInstance()->getScheduler()->pauseTarget(this);
    Runtime::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    paused_ = false;
    if (!running_) return;  // resumed on entering the running tree
    Runtime::getInstance()->getScheduler()->resumeTarget(this);
    Runtime::getInstance()->getActionManager()->resumeTarget(this);
}

// ---- actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action started on a paused or not yet entered node is added in the held state and begins
    // to move once resume or onEnter resumes the target.
    Runtime::getInstance()->getActionManager()->addAction(action, this, timersHeld());
    return action;
}

void Node::stopAction(Action* action) {
    // The target test keeps one node from stopping an action that runs on another.
    if (action && action->getTarget() == this) Runtime::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) { Runtime::getInstance()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActions() { Runtime::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

Action* Node::getActionByTag(int tag) const {
    return Runtime::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Runtime::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- timers --------------------------------------------------------------------------------

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    Runtime::getInstance()->getScheduler()->schedule(callback, this, interval, timersHeld(), key);
}

void Node::scheduleOnce(const std::function<void()>& callback, float delay, const std::string& key) {
    Scheduler* scheduler = Runtime::getInstance()->getScheduler();
    scheduler->scheduleOnce(callback, this, delay, key);
    // This scheduleOnce call passes no paused flag, unlike schedule, so the hold is applied
    // afterwards. It covers the node's other timers too, which are meant to be held in this state
    // anyway.
    if (timersHeld()) scheduler->pauseTarget(this);
}

void Node::unschedule(const std::string& key) { Runtime::getInstance()->getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { Runtime::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return Runtime::getInstance()->getScheduler()->isScheduled(key, this);
}

// ---- drawing -------------------------------------------------------------------------------

void Node::draw(Renderer&, const AffineTransform&, float) {}

// ---- Scene and Layer -----------------------------------------------------------------------

Scene* Scene::create() {
    Scene* scene = new Scene();
    return makeAutoreleased(scene, scene->init());
}

bool Scene::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    // The visible size is read once, here; a later change of it does not resize the scene.
    setContentSize(Runtime::getInstance()->getVisibleWorldRect().size);
    return true;
}

Layer* Layer::create() {
    Layer* layer = new Layer();
    return makeAutoreleased(layer, layer->init());
}

// Sets up the same geometry as Scene::init, so a layer left at its parent's origin covers the
// visible size from the bottom-left corner.
bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    setContentSize(Runtime::getInstance()->getVisibleWorldRect().size);
    return true;
}

}  // namespace engine
