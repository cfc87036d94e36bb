/*
 * Checks how the engine spends frame time. Scheduled timers come first, then work handed over from
 * another thread, then actions that move, ease, sequence and repeat. Nearly every test builds a
 * Stage on the shared env, attaches timers or actions to a node, advances a known number of frames
 * and checks counts or property values. A plain env.step() counts as 1/60 s in these sums, so 15
 * steps are a quarter of a second. Callbacks write to test locals by reference.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/Engine.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using testenv::EngineTest;

namespace {

// A scene with one running node, the usual stage for timed behaviour.
struct Stage {
    // Plain pointers that Stage never releases: the node hangs on the scene, and the scene is
    // handed to env.run().
    Scene* scene;
    Node* node;
    explicit Stage(testenv::TestEnv& env) : scene(Scene::create()), node(Node::create()) {
        scene->addChild(node);
        env.run(scene);
    }
};

}  // namespace

// The game screen's 0.1 s tick fires exactly ten times a second at common frame rates, on the
// frame where the interval is complete, although float frame times do not always add up to
// exactly 0.1 (five frames of 1/50 s fall just short).
TEST_F(EngineTest, IntervalTimerFiresOnTheIntervalAtFixedFrames) {
    for (int fps : {60, 50, 30}) {
        SCOPED_TRACE(fps);
        Stage s(env);
        // Frames per tick: 6, 5 and 3 for 60, 50 and 30 fps.
        const int perTick = fps / 10;
        std::vector<unsigned> frames;
        s.node->schedule([&](float dt) {
            // The callback is given the interval, not the length of the frame that completed it.
            EXPECT_NEAR(dt, 0.1f, 1e-6f);
            frames.push_back(env.runtime().getFrameCount());
        }, 0.1f, "tick");
        for (int i = 0; i < fps; ++i) env.runtime().mainLoop(1.f / static_cast<float>(fps));
        ASSERT_EQ(frames.size(), 10u);
        // Frames count from 0, so at 60 fps the ticks land on frames 5, 11, 17 and so on. This
        // holds for each rate only if the reset below restarts the count.
        for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], perTick * (i + 1) - 1) << "tick " << i;
        // Ten more seconds bring 100 more ticks on top of the first 10. A rounding error kept from
        // tick to tick would show up here as a missing or extra one.
        for (int i = 0; i < fps * 10; ++i) env.runtime().mainLoop(1.f / static_cast<float>(fps));
        EXPECT_EQ(frames.size(), 110u) << "no drift over ten more seconds";
        env.runtime().reset();
    }
}

TEST_F(EngineTest, TimersChangedInsideCallbacksTakeEffectSafely) {
    Stage s(env);
    int a = 0, b = 0, late = 0;
    s.node->schedule([&](float) {
        if (++a == 2) s.node->unschedule("a");  // removes itself
    }, 0.f, "a");
    s.node->schedule([&](float) {
        if (++b == 1) s.node->schedule([&](float) { ++late; }, 0.f, "late");
    }, 0.f, "b");
    env.step();
    EXPECT_EQ(late, 0) << "a timer added during an update first fires on the next one";
    // Five updates in all: "a" stops itself on the second, "b" runs in each, and "late", added
    // during the first, runs in the other four.
    env.step(4);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(late, 4);
}

TEST_F(EngineTest, OneShotTimerFiresOnceAfterItsDelay) {
    Stage s(env);
    std::vector<unsigned> frames;
    s.node->scheduleOnce([&] { frames.push_back(env.runtime().getFrameCount()); }, 0.02f, "build");
    // One frame gives 0.0167 s, short of 0.02; the second gives 0.033 s. The remaining steps would
    // expose a repeat.
    env.step(10);
    EXPECT_EQ(frames, (std::vector<unsigned>{1})) << "0.02 s is the second frame (counted from 0)";
    EXPECT_FALSE(s.node->isScheduled("build"));
}

TEST_F(EngineTest, WorkQueuedFromAnotherThreadRunsOnTheNextUpdate) {
    int ran = 0;
    std::thread worker([&] { env.runtime().getScheduler()->performInMainThread([&] { ++ran; }); });
    // Joining first means the work is certainly queued, so the zero below shows that it waits for
    // an update rather than running on the worker.
    worker.join();
    EXPECT_EQ(ran, 0);
    env.step();
    EXPECT_EQ(ran, 1);
}

TEST_F(EngineTest, NodeDestroyedWithTimersNeverFiresThem) {
    Stage s(env);
    Node* n = Node::create();
    s.scene->addChild(n);
    int fired = 0;
    n->schedule([&](float) { ++fired; }, 0.f, "t");
    s.scene->removeChild(n, /*cleanup=*/false);  // no cleanup: the destructor must unschedule
    env.step(3);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(env.runtime().getScheduler()->isScheduled("t", n));
}

// ---- actions -------------------------------------------------------------------------------

// A sequence hands on the time a finished step did not use: one 0.5 s delay and twenty 0.025 s
// delays end in the same frame, at every frame length.
TEST_F(EngineTest, SequenceHandsLeftoverTimeOnToTheNextStep) {
    for (float dt : {1.f / 60.f, 1.f / 30.f, 0.007f, 0.1f}) {
        SCOPED_TRACE(dt);
        Stage s(env);
        int oneAt = -1, manyAt = -1, frame = 0;
        std::vector<ActionInterval*> many;
        // If each delay dropped its leftover, 0.1 s frames would spend a whole frame on each of
        // the 20 delays instead of finishing all of them in 5.
        for (int i = 0; i < 20; ++i) many.push_back(DelayTime::create(0.025f));
        many.push_back(CallFunc::create([&] { manyAt = frame; }));
        s.node->runAction(Sequence::create(many));
        s.node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { oneAt = frame; })}));
        // The callbacks read this counter by reference, so it starts at 1 to equal the number of
        // frames run. The cap of 200 ends the loop if a callback never comes.
        for (frame = 1; frame <= 200 && (oneAt < 0 || manyAt < 0); ++frame) env.runtime().mainLoop(dt);
        // The frame that reaches 0.5 s: 30, 15, 72 and 5 for the four lengths. The small
        // subtraction stops a quotient just above a whole number from rounding up a frame.
        EXPECT_EQ(oneAt, static_cast<int>(std::ceil(0.5f / dt - 1e-3f)));
        EXPECT_EQ(manyAt, oneAt);
        env.runtime().reset();
    }
}

TEST_F(EngineTest, MoveScaleRotateFadeReachTheirTargetsOnTime) {
    Stage s(env);
    s.node->setRotation(350);
    s.node->setOpacity(0);
    s.node->runAction(MoveTo::create(0.5f, Vec2(300, -60)));
    s.node->runAction(ScaleTo::create(0.5f, 3.f));
    s.node->runAction(RotateTo::create(0.5f, 10));  // the short way: through 360, not back
    s.node->runAction(FadeTo::create(0.5f, 200));
    env.step(15);
    // Halfway in time is halfway in value: opacity 0 to 200 gives 100, scale 1 to 3 gives 2, and
    // rotation 350 to 370 gives 360, which folds to 0.
    EXPECT_EQ(s.node->getOpacity(), 100);
    EXPECT_NEAR(s.node->getPositionX(), 150.f, 1e-2f);
    EXPECT_NEAR(s.node->getPositionY(), -30.f, 1e-2f);
    EXPECT_NEAR(s.node->getScale(), 2.f, 1e-3f);
    EXPECT_NEAR(std::fmod(s.node->getRotation() + 360.f, 360.f), 0.f, 1e-2f);
    env.step(15);
    // Exact comparison: the last update must land on the target itself, not on a rounded sum of
    // steps.
    EXPECT_EQ(s.node->getPosition(), Vec2(300, -60));
    EXPECT_EQ(s.node->getScale(), 3.f);
    EXPECT_NEAR(std::fmod(s.node->getRotation() + 360.f, 360.f), 10.f, 1e-3f);
    EXPECT_EQ(s.node->getOpacity(), 200);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

TEST(EaseInOutTest, FollowsTheRateCurve) {
    // The first half follows 0.5 * (2t)^rate, and the second mirrors it. With rate 2, t = 0.25
    // gives 0.5 * 0.25 = 0.125, and t = 0.75 gives 1 - 0.125 = 0.875. Rate 1 leaves t unchanged.
    struct Row {
        float t, rate, expected;
    } rows[] = {{0.f, 2.f, 0.f},      {0.25f, 2.f, 0.125f}, {0.5f, 2.f, 0.5f},  {0.75f, 2.f, 0.875f},
                {1.f, 2.f, 1.f},      {0.25f, 3.f, 0.0625f}, {0.1f, 1.f, 0.1f}, {0.9f, 2.f, 0.98f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "t=" << r.t << " rate=" << r.rate);
        EXPECT_NEAR(EaseInOut::ease(r.t, r.rate), r.expected, 1e-5f);
    }
}

TEST_F(EngineTest, EasedMoveIsSlowAtTheEndsAndExactAtTheEnd) {
    Stage s(env);
    s.node->runAction(EaseInOut::create(MoveTo::create(1.f, Vec2(100, 0)), 2.f));
    env.step(15);  // a quarter
    EXPECT_NEAR(s.node->getPositionX(), 12.5f, 0.05f);
    env.step(45);
    EXPECT_EQ(s.node->getPositionX(), 100.f);
}

// The usual pulse: grow and shrink with easing, forever; every round ends exactly where it began.
TEST_F(EngineTest, RepeatedEasedPulseIsExactEveryRound) {
    Stage s(env);
    s.node->runAction(RepeatForever::create(Sequence::create(
        {EaseInOut::create(ScaleTo::create(0.5f, 1.2f), 2.f), EaseInOut::create(ScaleTo::create(0.5f, 1.f), 2.f)})));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        env.step(15);
        // Midway through the growth the curve passes 0.5, so the scale is 1 + 0.5 * 0.2 = 1.1. A
        // full round takes 60 frames.
        EXPECT_NEAR(s.node->getScale(), 1.1f, 1e-3f);
        env.step(15);
        EXPECT_NEAR(s.node->getScale(), 1.2f, 1e-4f);
        env.step(30);
        EXPECT_NEAR(s.node->getScale(), 1.f, 1e-4f);
    }
}

TEST_F(EngineTest, EasedSequenceStillRunsItsCallback) {
    Stage s(env);
    int calls = 0;
    s.node->runAction(EaseInOut::create(
        Sequence::create({MoveTo::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++calls; })}), 2.f));
    // 29 frames are 0.483 s, just short of the end. The callback takes no time and sits at the
    // very end, so it must run once when the eased progress reaches 1, and not again in the spare
    // frames.
    env.step(29);
    EXPECT_EQ(calls, 0);
    env.step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(s.node->getPositionX(), 10.f);
}

TEST_F(EngineTest, RepeatForeverKeepsItsRhythm) {
    Stage s(env);
    int beats = 0;
    s.node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++beats; })})));
    env.step(60 * 10);
    // 10 s / 0.25 s = 40, with the last beat due on the final frame, so losing even one frame
    // along the way would give 39.
    EXPECT_EQ(beats, 40);
}

TEST_F(EngineTest, ActionsAreFoundAndStoppedByTag) {
    Stage s(env);
    Action* a = MoveTo::create(1.f, Vec2(10, 10));
    a->setTag(5);
    s.node->runAction(a);
    s.node->runAction(ScaleTo::create(1.f, 2.f));
    EXPECT_EQ(s.node->getActionByTag(5), a);
    s.node->stopActionByTag(5);
    EXPECT_EQ(s.node->getActionByTag(5), nullptr);
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 1u);
    s.node->stopAllActions();
    EXPECT_EQ(s.node->getNumberOfRunningActions(), 0u);
}

// A running action keeps its target alive; a node removed with cleanup never hears from its
// actions again, even when its callback would reach it after it is gone.
TEST_F(EngineTest, ActionsRetainTargetsAndCallbacksNeverOutliveThem) {
    Stage s(env);
    Node* kept = Node::create();
    s.scene->addChild(kept);
    int keptCalls = 0;
    kept->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++keptCalls; })}));
    kept->removeFromParentAndCleanup(false);
    env.step();
    EXPECT_EQ(kept->getReferenceCount(), 1) << "only the action holds it now";
    s.scene->addChild(kept);  // still usable
    env.step(10);
    EXPECT_EQ(keptCalls, 1);

    Node* doomed = Node::create();
    s.scene->addChild(doomed);
    bool called = false;
    doomed->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&called, doomed] {
                                            called = true;
                                            doomed->setPosition(1, 1);  // would be a use after free
                                        })}));
    env.step();
    doomed->removeFromParent();
    // Twenty frames go well past the 0.1 s delay, so a surviving action would have set the flag by
    // now.
    env.step(20);
    EXPECT_FALSE(called);
}

TEST_F(EngineTest, CallbackMayRemoveItsOwnNode) {
    Stage s(env);
    Node* n = Node::create();
    s.scene->addChild(n);
    int after = 0;
    // Neither callback takes time, so the second would follow at once if removing the node did not
    // stop the sequence while it is still being updated.
    n->runAction(Sequence::create({CallFunc::create([n] { n->removeFromParent(); }),
                                   CallFunc::create([&] { ++after; })}));
    env.step(3);
    EXPECT_EQ(s.scene->getChildrenCount(), 1u);
    EXPECT_EQ(after, 0) << "the rest of the sequence stopped with its node";
}
