/*
 * Builds small node trees and checks placement, child order, ownership and running state through
 * what the nodes themselves report. The geometry and ordering cases need no scene or frame: they
 * set properties and read the result at once. The life-cycle cases hand a scene to env.run, change
 * the tree, and call env.step or env.drain to let time pass or empty the autorelease pool.
 * create() returns an autoreleased node, so one that has to outlast a drain needs another owner: a
 * parent, a running action or an explicit retain().
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using testenv::EngineTest;

namespace {

// Rotated points pick up rounding error, so each coordinate may be off by 0.001. EXPECT rather
// than ASSERT lets a failing x still report y.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// Angles are in degrees, clockwise when positive; a rotationX of 180 mirrors the node top to
// bottom.
struct TransformCase {
    const char* name;
    Size content;
    Vec2 anchor, position;
    float scaleX, scaleY, rotation, rotationX;
    Vec2 local, world;  // a point of the node and where it lands in the parent
};

}  // namespace

// Guards the geometry every layout and hit test stands on: anchor, clockwise rotation about the
// anchor, scale about the anchor, the vertical flip, and their combination.
TEST_F(EngineTest, NodeToParentTransformPlacesPoints) {
    // Each expected point is (local - anchor * content), scaled, rotated, then moved by position.
    // For "scale then rotate", (10, 0) doubles to (20, 0), turns clockwise to (0, -20) and lands
    // at (5, -15); rotating first would give (5, -5). For the flip, (50, 40) lies 20 above the
    // anchor and ends 20 below it.
    const TransformCase cases[] = {
        {"plain offset", {100, 50}, {0, 0}, {10, 20}, 1, 1, 0, 0, {5, 5}, {15, 25}},
        {"anchor centre", {100, 50}, {0.5f, 0.5f}, {200, 300}, 1, 1, 0, 0, {50, 25}, {200, 300}},
        {"anchor corner", {100, 50}, {0.5f, 0.5f}, {200, 300}, 1, 1, 0, 0, {0, 0}, {150, 275}},
        {"uniform scale about anchor", {100, 50}, {0.5f, 0.5f}, {0, 0}, 2, 2, 0, 0, {100, 50}, {100, 50}},
        {"non-uniform scale", {10, 10}, {0, 0}, {0, 0}, 3, 0.5f, 0, 0, {10, 10}, {30, 5}},
        {"90 clockwise: right goes down", {10, 10}, {0, 0}, {0, 0}, 1, 1, 90, 0, {10, 0}, {0, -10}},
        {"90 clockwise: up goes right", {10, 10}, {0, 0}, {0, 0}, 1, 1, 90, 0, {0, 10}, {10, 0}},
        {"-90 is counter-clockwise", {10, 10}, {0, 0}, {0, 0}, 1, 1, -90, 0, {10, 0}, {0, 10}},
        {"rotation about the anchor", {100, 100}, {0.5f, 0.5f}, {50, 50}, 1, 1, 180, 0, {0, 0}, {100, 100}},
        {"vertical flip about anchor", {100, 40}, {0.5f, 0.5f}, {0, 0}, 1, 1, 0, 180, {50, 40}, {0, -20}},
        {"flip keeps x", {100, 40}, {0.5f, 0.5f}, {0, 0}, 1, 1, 0, 180, {0, 20}, {-50, 0}},
        {"scale then rotate", {10, 10}, {0, 0}, {5, 5}, 2, 1, 90, 0, {10, 0}, {5, -15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setContentSize(c.content);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setRotationX(c.rotationX);
        expectNear(n->getNodeToParentTransform().apply(c.local), c.world, "to parent");
        // The inverse exists because no row uses a zero scale; a row with one could only check the
        // forward direction.
        expectNear(n->getNodeToParentTransform().inverse().apply(c.world), c.local, "back");
    }
}

TEST_F(EngineTest, NestedParentsComposeAndConvertBothWays) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->setPosition(100, 100);
    root->setScale(2);
    mid->setContentSize(Size(20, 20));
    mid->setAnchorPoint(Vec2(0.5f, 0.5f));
    mid->setPosition(10, 0);
    // A quarter turn combined with an off-origin anchor makes the order of composition visible:
    // swapping any two steps would move the leaf elsewhere.
    mid->setRotation(90);
    leaf->setPosition(20, 0);  // the mid node's right-middle edge... of its content
    root->addChild(mid);
    mid->addChild(leaf);
    // leaf origin in mid space (20, 0) → relative to mid's anchor (10, -10) → rotated clockwise
    // (-10, -10) → + mid position (0, -10) → scaled by 2 and moved: (100, 80).
    expectNear(leaf->convertToWorldSpace(Vec2::ZERO), Vec2(100, 80), "leaf origin");
    expectNear(leaf->convertToNodeSpace(Vec2(100, 80)), Vec2::ZERO, "world to leaf");
    // Unequal coordinates of opposite sign expose a swapped axis or a lost sign that the origin
    // would hide. Here p becomes (23.5, -7) in mid, (-7, -13.5) in root and (86, 73) in the world.
    const Vec2 p(3.5f, -7.f);
    expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p, "round trip");
}

TEST_F(EngineTest, BoundingBoxIsTheHullInTheParent) {
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(100, 100);
    n->setRotation(90);
    // The quarter turn swaps the sides, so 40 by 20 becomes 20 wide and 40 high around (100, 100):
    // x runs from 90 to 110 and y from 80 to 120.
    EXPECT_EQ(n->getBoundingBox(), Rect(90, 80, 20, 40));
    // The rotation is undone first so that the next box shows scale alone: 20 by 10, still centred
    // on (100, 100).
    n->setRotation(0);
    n->setScale(0.5f);
    EXPECT_EQ(n->getBoundingBox(), Rect(90, 95, 20, 10));
}

TEST_F(EngineTest, ChildrenSortByLocalZThenInsertion) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1, "a");
    parent->addChild(b, -1, "b");
    parent->addChild(c, 1, "c");
    parent->addChild(d, 0, 7);
    // The z values are b -1, d 0, then a and c tied at 1; a precedes c because it was added first.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c}));
    a->setLocalZOrder(2);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, c, a}));
    EXPECT_EQ(parent->getChildByName("c"), c);
    EXPECT_EQ(parent->getChildByTag(7), d);
    EXPECT_EQ(parent->getChildByName("nobody"), nullptr);
    Node* other = Node::create();
    // The capture has to exist before the refused addChild, or its log line would be missed.
    testenv::LogCapture log;
    other->addChild(a);  // already has a parent: refused with a log line, nothing moves
    EXPECT_TRUE(log.contains("already has a parent"));
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
}

TEST_F(EngineTest, ParentsRetainChildrenAndRemovalReleasesThem) {
    Node* parent = Node::create();
    // Without this reference the drain below would destroy the parent, and the child with it.
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    env.drain();
    // The drain dropped the pool's reference, so the one left belongs to the parent.
    EXPECT_EQ(child->getReferenceCount(), 1);
    // Keeps the child alive past its removal, so that its parent and count can still be read.
    child->retain();
    parent->removeChildByName("", true);  // the unnamed child
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1);
    child->release();
    parent->release();
}

TEST_F(EngineTest, EnterAndExitReachTheSubtreeAndLateChildren) {
    Scene* scene = Scene::create();
    Node* a = Node::create();
    scene->addChild(a);
    env.run(scene);
    EXPECT_TRUE(a->isRunning());
    Node* late = Node::create();
    Node* grandchild = Node::create();
    // The grandchild is attached while late is still outside the tree, so it can only start
    // running if entering recurses through the subtree.
    late->addChild(grandchild);
    a->addChild(late);
    EXPECT_TRUE(grandchild->isRunning()) << "a child added to a running tree enters at once";
    // Holds a, and through it late and grandchild, for the checks after the scene lets go.
    a->retain();
    a->removeFromParent();
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(grandchild->isRunning());
    a->release();
}

// Pausing a node holds its own timers and actions, not its children's, and a node outside the
// running tree does not tick until it enters.
TEST_F(EngineTest, PauseHoldsTheNodeButNotItsChildren) {
    Scene* scene = Scene::create();
    env.run(scene);
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    int parentTicks = 0, childTicks = 0;
    parent->schedule([&](float) { ++parentTicks; }, 0.f, "t");
    child->schedule([&](float) { ++childTicks; }, 0.f, "t");
    // The running action holds its target, which keeps the parent alive through the next steps
    // although no scene owns it yet. At 60 frames a second the move covers 1 unit per frame.
    parent->runAction(MoveTo::create(1.f, Vec2(60, 0)));
    env.step(3);
    EXPECT_EQ(parentTicks, 0) << "not in the running tree yet";
    scene->addChild(parent);
    env.step(3);
    EXPECT_EQ(parentTicks, 3);
    parent->pause();
    env.step(3);
    EXPECT_EQ(parentTicks, 3);
    // Three frames before the pause and three during it: the child never stopped.
    EXPECT_EQ(childTicks, 6);
    EXPECT_NEAR(parent->getPositionX(), 3.f, 1e-3f);
    parent->resume();
    env.step(3);
    EXPECT_EQ(parentTicks, 6);
    // The paused frames are not made up afterwards: 3 units before the pause plus 3 after it.
    EXPECT_NEAR(parent->getPositionX(), 6.f, 1e-3f);
}

TEST_F(EngineTest, RemovalWithCleanupStopsActionsAndTimers) {
    Scene* scene = Scene::create();
    env.run(scene);
    Node* n = Node::create();
    scene->addChild(n);
    // An endless action cannot finish by itself, so a count of zero later can only come from
    // cleanup.
    n->runAction(RepeatForever::create(RotateTo::create(1.f, 90)));
    n->schedule([](float) {}, 0.1f, "t");
    n->retain();
    // Passing false detaches the node but leaves its action and timer registered, ready for when
    // it is added again.
    n->removeFromParentAndCleanup(false);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(n->isScheduled("t"));
    scene->addChild(n);
    // With no argument, removal also cleans up, unlike the call above.
    n->removeFromParent();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("t"));
    // Empties the pool first, so the count left is just the retain() above, and a reference still
    // held by the action would show.
    env.drain();
    EXPECT_EQ(n->getReferenceCount(), 1) << "the stopped action let go of its target";
    n->release();
}

TEST_F(EngineTest, SceneAndLayerCoverTheVisibleArea) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    EXPECT_EQ(scene->getContentSize(), env.runtime().getVisibleSize());
    EXPECT_EQ(layer->getContentSize(), env.runtime().getVisibleSize());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2::ZERO);
    layer->setPosition(10, 20);
    // The box starts at the position only because the anchor is zero; a centred anchor would shift
    // it by half the layer's size.
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(10, 20));
}
