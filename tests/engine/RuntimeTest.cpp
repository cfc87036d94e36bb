/*
 * Checks the frame loop and the test environment itself: what a step does to time, timers, the
 * autorelease pool and a pending scene change. Probe nodes append their life-cycle events to a log
 * shared by the test, so one vector comparison proves both which calls happened and in what order.
 * Tests that care when the environment is built or destroyed create their own TestEnv; the others
 * use the fixture's.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using testenv::EngineTest;
using testenv::TestEnv;

namespace {

// Records the life-cycle calls a node receives.
class Probe : public Node {
public:
    // The log is borrowed, not owned, and has to outlive the node, since the destructor still
    // writes to it.
    static Probe* create(std::vector<std::string>* log, std::string name) {
        auto* p = new Probe();
        p->log_ = log;
        p->setName(std::move(name));
        return makeAutoreleased(p, p->init());
    }
    void onEnter() override {
        Node::onEnter();
        log_->push_back(getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back(getName() + ".finish");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(getName() + ".exit");
    }
    ~Probe() override { log_->push_back(getName() + ".destroyed"); }

private:
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

TEST(TestEnvTest, GivesAFreshDataFolderAndRemovesIt) {
    std::string dir;
    {
        // The inner scope ends this environment before the folder is checked; dir is declared
        // outside so that the path survives it.
        TestEnv env;
        dir = env.dataDir();
        EXPECT_TRUE(std::filesystem::is_directory(dir));
        EXPECT_EQ(Files::getInstance()->getWritablePath(), dir);
        // The write comes before the file check so that the store has something on disk.
        EXPECT_TRUE(Store::getInstance()->setIntegerForKey("k", 7));
        EXPECT_TRUE(std::filesystem::exists(dir + "store.sqlite"));
        EXPECT_EQ(env.runtime().getVisibleSize(), Size(768, 1136));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
    TestEnv second;
    EXPECT_NE(second.dataDir(), dir);
    EXPECT_EQ(Store::getInstance()->getIntegerForKey("k"), 0) << "a new environment starts with an empty store";
}

TEST_F(EngineTest, FramesAdvanceTimeAndDrainThePool) {
    Node::create();  // autoreleased, never retained
    // At least one, not exactly one, because other objects may be waiting in the pool too.
    EXPECT_GE(AutoreleasePool::pendingCount(), 1u);
    env.step(60);
    EXPECT_EQ(AutoreleasePool::pendingCount(), 0u);
    // Each step is 1/60 of a second, so 60 of them make one second.
    EXPECT_NEAR(env.runtime().getTotalTime(), 1.0, 1e-4);
    EXPECT_EQ(env.runtime().getFrameCount(), 60u);
}

TEST(RuntimeTest, SceneReplacementHappensAtTheStartOfTheNextFrame) {
    std::vector<std::string> log;  // outlives the environment, which destroys the last scene
    TestEnv env;
    auto* first = Scene::create();
    first->addChild(Probe::create(&log, "a"));
    env.run(first);
    env.step();  // the creation frame ends: only the runtime holds the scene now
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.finish"}));

    // Replace from inside a touch callback of the scene being replaced (a button's own scene).
    auto* second = Scene::create();
    second->addChild(Probe::create(&log, "b"));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        env.runtime().replaceScene(second);
        // Returning true claims the touch; otherwise onTouchEnded would not be called.
        return true;
    };
    listener->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended"); };
    env.runtime().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, first->getChildByName("a"));
    log.clear();
    env.touchDown({10, 10});
    EXPECT_EQ(env.runtime().getRunningScene(), first) << "nothing changes inside the callback";
    env.touchUp({10, 10});
    EXPECT_EQ(log, (std::vector<std::string>{"ended"}));
    env.step();
    EXPECT_EQ(env.runtime().getRunningScene(), second);
    // The old scene exits and is destroyed before the new one enters, which works because the
    // earlier step had already dropped the pool's reference to it.
    EXPECT_EQ(log, (std::vector<std::string>{"ended", "a.exit", "a.destroyed", "b.enter", "b.finish"}));
}

TEST_F(EngineTest, StoppedAnimationFreezesTimersButStillDrains) {
    auto* scene = Scene::create();
    env.run(scene);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.f, "tick");
    env.runtime().stopAnimation();
    // Gives the pool something to drain while animation is stopped.
    Node::create();
    env.step(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(AutoreleasePool::pendingCount(), 0u);
    env.runtime().startAnimation();
    env.step(10);
    // An interval of 0 fires once per frame, so exactly 10 shows that the 10 frozen frames are not
    // caught up.
    EXPECT_EQ(ticks, 10);
}
