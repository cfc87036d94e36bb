#include <gtest/gtest.h>

#include <map>

#include "engine/Engine.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using testenv::EngineTest;

namespace {

// A node whose listener claims touches inside its bounding box and records every call.
struct Target {
    Node* node;
    EventListenerTouchOneByOne* listener;
};

class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        scene = Scene::create();
        env.run(scene);
    }

    // A 100 x 100 square at (x, y) under `parent` that claims touches inside it.
    Target square(const std::string& name, Node* parent, int z = 0, float x = 0, float y = 0, bool swallow = true) {
        Node* n = Node::create();
        n->setName(name);
        n->setContentSize(Size(100, 100));
        n->setPosition(x, y);
        parent->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, n, name](Touch* t, Event*) {
            calls.push_back(name + ".began");
            return n->getBoundingBox().containsPoint(n->getParent()->convertToNodeSpace(t->getLocation()));
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + ".cancelled"); };
        env.runtime().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return {n, l};
    }

    // A fixed-priority listener that claims every touch.
    EventListenerTouchOneByOne* fixed(const std::string& name, int priority, bool swallow = true) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name](Touch*, Event*) {
            calls.push_back(name + ".began");
            return true;
        };
        l->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ".ended"); };
        env.runtime().getEventDispatcher()->addEventListenerWithFixedPriority(l, priority);
        return l;
    }

    std::vector<std::string> began(Vec2 p) {
        calls.clear();
        env.touchDown(p);
        auto out = calls;
        env.touchUp(p);
        return out;
    }

    Scene* scene = nullptr;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

}  // namespace

// The front-most node in draw order is asked first: later siblings before earlier ones, higher
// local z before lower, children before their parent, and global z above everything.
TEST_F(TouchTest, SceneGraphListenersAreAskedFrontToBack) {
    Target back = square("back", scene, 0, 0, 0, false);
    Target front = square("front", scene, 0, 0, 0, false);
    Target low = square("low", scene, -1, 0, 0, false);
    Target child = square("child", back.node, 0, 0, 0, false);
    Target under = square("under", back.node, -1, 0, 0, false);
    EXPECT_EQ(began({50, 50}), (Calls{"front.began", "child.began", "back.began", "under.began", "low.began"}));
    low.node->setGlobalZOrder(1.f);
    EXPECT_EQ(began({50, 50}), (Calls{"low.began", "front.began", "child.began", "back.began", "under.began"}));
    (void)child;
    (void)under;
    (void)front;
}

// The dispatcher keeps its listener order between touches; every change of the running tree
// that moves a node in draw order (z-orders, nodes coming and going, another scene) must show
// in the next touch, and so must a node hidden or shown meanwhile.
TEST_F(TouchTest, TheListenerOrderFollowsEveryChangeOfTheScene) {
    Target a = square("a", scene);
    Target b = square("b", scene);
    EXPECT_EQ(began({50, 50}), (Calls{"b.began"}));
    EXPECT_EQ(began({50, 50}), (Calls{"b.began"}));
    a.node->setLocalZOrder(1);
    EXPECT_EQ(began({50, 50}), (Calls{"a.began"}));
    b.node->setGlobalZOrder(2.f);
    EXPECT_EQ(began({50, 50}), (Calls{"b.began"}));
    b.node->setVisible(false);
    EXPECT_EQ(began({50, 50}), (Calls{"a.began"}));
    b.node->setVisible(true);
    EXPECT_EQ(began({50, 50}), (Calls{"b.began"}));
    b.node->setGlobalZOrder(0.f);
    Node* holder = Node::create();
    Target c = square("c", holder);
    EXPECT_EQ(began({50, 50}), (Calls{"a.began"})) << "c is not in the running tree yet";
    scene->addChild(holder, 5);  // a subtree arriving with its listener already registered
    EXPECT_EQ(began({50, 50}), (Calls{"c.began"}));
    holder->removeFromParent();
    EXPECT_EQ(began({50, 50}), (Calls{"a.began"}));
    Scene* next = Scene::create();
    Target d = square("d", next);
    EXPECT_EQ(began({50, 50}), (Calls{"a.began"}));
    env.run(next);
    env.step();
    EXPECT_EQ(began({50, 50}), (Calls{"d.began"}));
    (void)c;
    (void)d;
}

TEST_F(TouchTest, ASwallowedTouchReachesNoOneBehind) {
    square("back", scene, 0, 0, 0);
    square("front", scene, 1, 50, 50);
    EXPECT_EQ(began({75, 75}), (Calls{"front.began"})) << "overlap: the front claims and swallows";
    EXPECT_EQ(began({25, 25}), (Calls{"front.began", "back.began"})) << "outside the front: it passes";
    EXPECT_EQ(calls, (Calls{"front.began", "back.began", "back.ended"}));
}

TEST_F(TouchTest, MovesAndEndsGoOnlyToClaimers) {
    square("back", scene, 0, 0, 0, /*swallow=*/false);
    square("front", scene, 1, 50, 50, /*swallow=*/false);
    square("far", scene, 2, 500, 500);
    env.touchDown({75, 75});
    env.touchMove({80, 80});
    env.touchUp({300, 300});
    EXPECT_EQ(calls, (Calls{"far.began", "front.began", "back.began", "front.moved", "back.moved", "front.ended",
                            "back.ended"}));
}

TEST_F(TouchTest, FixedPrioritiesSurroundTheSceneGraph) {
    square("node", scene, 0, 0, 0, false);
    fixed("p100", 100, false);
    fixed("m5", -5, false);
    fixed("p1", 1, false);
    fixed("m10", -10, false);
    EXPECT_EQ(began({50, 50}), (Calls{"m10.began", "m5.began", "node.began", "p1.began", "p100.began"}));
    auto* blocker = fixed("blocker", -20, /*swallow=*/true);
    EXPECT_EQ(began({50, 50}), (Calls{"blocker.began"}));
    env.runtime().getEventDispatcher()->removeEventListener(blocker);
    EXPECT_EQ(began({50, 50}).size(), 5u);
}

TEST_F(TouchTest, PausedHiddenAndDetachedNodesAreSkipped) {
    Target a = square("a", scene);
    Node* holder = Node::create();
    scene->addChild(holder);
    Target b = square("b", holder);
    a.node->pause();
    holder->setVisible(false);
    EXPECT_EQ(began({50, 50}), Calls{});
    a.node->resume();
    holder->setVisible(true);
    holder->pause();  // pausing the parent does not pause the child's listener
    EXPECT_EQ(began({50, 50}), (Calls{"b.began"}));
    // A node that is not in the running scene gets nothing, even with a listener.
    Node* loose = Node::create();
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ADD_FAILURE() << "a detached node was asked";
        return false;
    };
    env.runtime().getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, loose);
    began({50, 50});
    (void)b;
}

TEST_F(TouchTest, ListenersGoWhenTheirNodeLeaves) {
    Target a = square("a", scene);
    const size_t before = env.runtime().getEventDispatcher()->listenerCount();
    a.node->removeFromParent();
    EXPECT_EQ(env.runtime().getEventDispatcher()->listenerCount(), before - 1);
    EXPECT_FALSE(a.listener->isRegistered());
}

// A claimer that gets paused or removed while the finger is down hears "cancelled", not
// "ended", so a button does not fire from a layer a dialog has just covered.
TEST_F(TouchTest, ClaimerPausedMidTouchIsCancelled) {
    Target a = square("a", scene);
    env.touchDown({50, 50});
    a.node->pause();
    env.touchMove({55, 55});
    env.touchUp({55, 55});
    EXPECT_EQ(calls, (Calls{"a.began", "a.cancelled"}));
}

TEST_F(TouchTest, ChangesInsideCallbacksAreSafe) {
    EventDispatcher* d = env.runtime().getEventDispatcher();
    Target back = square("back", scene, 0, 0, 0, false);
    Target front = square("front", scene, 1, 0, 0, false);
    EventListenerTouchOneByOne* added = nullptr;
    // The front removes the back's listener and its own, and adds a new one, all mid-dispatch.
    front.listener->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("front.began");
        d->removeEventListener(back.listener);
        d->removeEventListener(front.listener);
        added = fixed("added", -1, false);
        return true;
    };
    env.touchDown({50, 50});
    EXPECT_EQ(calls, (Calls{"front.began"})) << "removed: not asked; added: not this time";
    env.touchUp({50, 50});
    EXPECT_EQ(calls, (Calls{"front.began"})) << "a removed claimer gets no end";
    calls.clear();
    began({50, 50});
    EXPECT_EQ(calls, (Calls{"added.began", "added.ended"}));

    // A listener removed and registered again by a callback is a new listener: it is not asked
    // this time, nor told the end of a touch its old registration claimed (found by fuzzing:
    // the end reached it).
    d->removeEventListener(added);
    Target a = square("a", scene, 3, 0, 0, false);
    Target b = square("b", scene, 2, 0, 0, false);
    a.listener->onTouchEnded = [&](Touch*, Event*) {
        calls.push_back("a.ended");
        d->removeEventListener(b.listener);
        d->addEventListenerWithSceneGraphPriority(b.listener, b.node);
    };
    calls.clear();
    env.touchDown({50, 50});
    env.touchUp({50, 50});
    EXPECT_EQ(calls, (Calls{"a.began", "b.began", "a.ended"})) << "b's claim went with its old registration";
    a.listener->onTouchEnded = nullptr;
    a.listener->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("a.began");
        d->removeEventListener(b.listener);
        d->addEventListenerWithSceneGraphPriority(b.listener, b.node);
        return false;
    };
    calls.clear();
    env.touchDown({50, 50});
    env.touchUp({50, 50});
    EXPECT_EQ(calls, (Calls{"a.began"})) << "b, registered anew, waits for the next touch";

    // A node destroyed by its own callback mid-dispatch.
    Target victim = square("victim", scene, 5);
    victim.listener->onTouchBegan = [&](Touch*, Event*) {
        victim.node->removeFromParent();
        return true;
    };
    env.touchDown({50, 50});
    env.step();
    env.touchUp({50, 50});
}

TEST_F(TouchTest, CloneCopiesCallbacksAndSwallowing) {
    Target a = square("a", scene);
    Node* twin = Node::create();
    twin->setContentSize(Size(100, 100));
    scene->addChild(twin, -1);
    EventListenerTouchOneByOne* copy = a.listener->clone();
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_FALSE(copy->isRegistered());
    env.runtime().getEventDispatcher()->addEventListenerWithSceneGraphPriority(copy, twin);
    a.node->setVisible(false);
    EXPECT_EQ(began({50, 50}), (Calls{"a.began"})) << "the copy runs the same callback for its own node";

    // One shared callback learns from the event which node it serves.
    std::vector<Node*> targets;
    a.node->setVisible(true);
    a.listener->onTouchBegan = [&](Touch*, Event* e) {
        targets.push_back(e->getCurrentTarget());
        return false;
    };
    env.runtime().getEventDispatcher()->removeEventListener(copy);
    env.runtime().getEventDispatcher()->addEventListenerWithSceneGraphPriority(a.listener->clone(), twin);
    began({50, 50});
    EXPECT_EQ(targets, (std::vector<Node*>{a.node, twin}));
}

TEST_F(TouchTest, TouchCarriesWorldViewAndPreviousLocations) {
    Touch t(3, Vec2(10, 20), Vec2(10, 1116));
    t.moveTo(Vec2(15, 30), Vec2(15, 1106));
    EXPECT_EQ(t.getId(), 3);
    EXPECT_EQ(t.getLocation(), Vec2(15, 1106));
    EXPECT_EQ(t.getPreviousLocation(), Vec2(10, 1116));
    EXPECT_EQ(t.getStartLocation(), Vec2(10, 1116));
    EXPECT_EQ(t.getLocationInView(), Vec2(15, 30));
    EXPECT_EQ(t.getPreviousLocationInView(), Vec2(10, 20));
}

// Two fingers are two touches: a listener in front that does not swallow sees both, and when the
// second lands it takes both over. The listener behind hears the first finger cancelled (once),
// never hears the second, and nothing more of either; the captor hears both to the end.
TEST_F(TouchTest, SecondFingerCanTakeBothTouchesOver) {
    EventDispatcher* d = env.runtime().getEventDispatcher();
    std::map<int, Touch*> down;
    auto* gesture = EventListenerTouchOneByOne::create();
    gesture->setSwallowTouches(false);
    gesture->onTouchBegan = [&](Touch* t, Event*) {
        calls.push_back("gesture.began" + std::to_string(t->getId()));
        down[t->getId()] = t;
        if (down.size() == 2) {
            for (auto& entry : down) EXPECT_TRUE(d->captureTouch(gesture, entry.second));
        }
        return true;
    };
    gesture->onTouchMoved = [&](Touch* t, Event*) { calls.push_back("gesture.moved" + std::to_string(t->getId())); };
    gesture->onTouchEnded = [&](Touch* t, Event*) {
        calls.push_back("gesture.ended" + std::to_string(t->getId()));
        down.erase(t->getId());
    };
    d->addEventListenerWithFixedPriority(gesture, 1);
    auto* board = fixed("board", 2);
    board->onTouchBegan = [this](Touch* t, Event*) {
        calls.push_back("board.began" + std::to_string(t->getId()));
        return true;
    };
    board->onTouchMoved = [this](Touch* t, Event*) { calls.push_back("board.moved" + std::to_string(t->getId())); };
    board->onTouchCancelled = [this](Touch* t, Event*) { calls.push_back("board.cancelled" + std::to_string(t->getId())); };

    env.touchDown({10, 10}, 1);
    env.touchMove({12, 10}, 1);
    EXPECT_EQ(calls, (Calls{"gesture.began1", "board.began1", "gesture.moved1", "board.moved1"}));
    calls.clear();
    env.touchDown({60, 10}, 2);
    EXPECT_EQ(calls, (Calls{"gesture.began2", "board.cancelled1"}));
    calls.clear();
    env.touchMove({14, 10}, 1);
    env.touchMove({58, 10}, 2);
    env.touchUp({14, 10}, 1);
    env.touchUp({58, 10}, 2);
    EXPECT_EQ(calls, (Calls{"gesture.moved1", "gesture.moved2", "gesture.ended1", "gesture.ended2"}));

    // The next single finger is everyone's again.
    calls.clear();
    env.touchDown({10, 10}, 1);
    EXPECT_EQ(calls, (Calls{"gesture.began1", "board.began1"}));
    env.touchUp({10, 10}, 1);

    Touch stray(9, Vec2(0, 0), Vec2(0, 0));
    EXPECT_FALSE(d->captureTouch(EventListenerTouchOneByOne::create(), &stray)) << "an unregistered listener takes nothing";
}
