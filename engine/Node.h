#pragma once
/// The node tree: every visible thing is a Node with a transform, children, actions, timers.
///
/// Geometry: position is where the anchor point sits in the parent's space; the anchor point is
/// a fraction of the content size; rotation is in degrees clockwise about the anchor; scale is
/// applied about the anchor; `setRotationX(180)` mirrors the node vertically about its anchor
/// (a rotation about the node's own x axis, seen from the front).
///
/// Order: children are kept sorted by local z-order, ties by insertion. Drawing and touch
/// dispatch walk the tree in that order (children with negative z before their parent, the
/// rest after) and then order the whole scene stably by global z-order.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
public:
    static Node* create();
    virtual bool init();
    ~Node() override;

    // ---- tree --------------------------------------------------------------------------------
    /// Adds and retains `child` (which must have no parent). Runs its onEnter when this node is
    /// running.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// First direct child with that name, or null.
    Node* getChildByName(const std::string& name) const;
    /// First direct child with that tag, or null.
    Node* getChildByTag(int tag) const;
    /// Children in local z-order (ties in insertion order).
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    /// Removes this node from its parent, with cleanup (actions and timers stopped).
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    /// Local z-order: order among siblings. Re-sorts the parent's children.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    /// Global z-order: draw (and touch) order across the whole scene; 0 by default.
    void setGlobalZOrder(float z);
    float getGlobalZOrder() const { return globalZ_; }
    /// Insertion counter used to break local z-order ties.
    unsigned getOrderOfArrival() const { return arrival_; }
    /// Changes whenever a node enters or leaves the running tree or the draw order inside it
    /// changes (a local or global z-order): what is worked out from that order (the touch
    /// dispatcher's listener order) holds until then.
    static uint64_t getDrawOrderGeneration();

    // ---- geometry ----------------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& fraction);
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// Anchor point times the (unscaled) content size.
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    /// The x scale (equal to y for uniform scaling).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Degrees, clockwise on screen.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }
    /// Rotation about the node's x axis through the anchor, projected flat: y is scaled by
    /// cos(degrees); 180 mirrors the node vertically.
    void setRotationX(float degrees) { rotationX_ = degrees; }
    float getRotationX() const { return rotationX_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    /// 0..255; multiplies down the tree.
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    /// Tint multiplied into what the node draws (white = unchanged); not inherited.
    void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }

    // ---- transforms --------------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// The node's content rectangle transformed into its parent's space (axis-aligned hull).
    Rect getBoundingBox() const;

    // ---- life cycle --------------------------------------------------------------------------
    /// Called when the node enters a running scene (after its parent's onEnter).
    virtual void onEnter();
    /// Called when the scene has finished appearing (after onEnter of the whole tree).
    virtual void onEnterTransitionDidFinish();
    /// Called when the node leaves a running scene; removes its touch listeners.
    virtual void onExit();
    /// Stops actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    /// Pauses this node's timers, actions and touch listeners (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // ---- actions -----------------------------------------------------------------------------
    /// Starts `action` on this node; returns it.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActions();
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- timers ------------------------------------------------------------------------------
    /// Calls `callback(dt)` every `interval` seconds (0 = every frame) under `key`; replaces an
    /// existing timer with the same key. Paused with the node.
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    /// Calls `callback()` once, `delay` seconds from now, under `key`. Paused with the node.
    void scheduleOnce(const std::function<void()>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // ---- drawing -----------------------------------------------------------------------------
    /// Draws this node's own content (not its children) with the given node-to-world transform
    /// and the opacity accumulated down the tree (0..1). The base node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity);
    /// Draws this node and its subtree into the renderer's current target (used between
    /// RenderTexture::begin and end); the node's own parent chain is not applied.
    void visit();
    /// When true, the renderer clips this node's descendants to its content rectangle.
    bool clipsChildren() const { return clipsChildren_; }
    void setClipsChildren(bool c) { clipsChildren_ = c; }

protected:
    Node();
    void sortChildren();
    void insertChild(Node* child, int localZOrder);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    std::string name_;
    int tag_ = -1;
    int localZ_ = 0;
    float globalZ_ = 0.f;
    unsigned arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    float rotationX_ = 0.f;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;

    bool running_ = false;
    bool paused_ = false;
    bool clipsChildren_ = false;
    bool transitionFinished_ = false;  // onEnterTransitionDidFinish ran since the last onEnter

private:
    /// Whether timers and actions of this node must stand still (paused, or not in a running tree).
    bool timersHeld() const { return paused_ || !running_; }
};

/// The root of a running tree; its content size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

/// A node the size of the visible area, anchored and positioned at its bottom-left corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace engine
