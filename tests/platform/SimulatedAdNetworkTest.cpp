// The desktop runner's simulated ad network, driven through real scheduler time and real
// touches, with the game's facade listening.
#include <gtest/gtest.h>

#include <memory>

#include "app/Linker.h"
#include "engine/Node.h"
#include "engine/sdl/Fonts.h"
#include "engine/Touch.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/SimulatedAdNetwork.h"
#include "platform/NAd.h"
#include "platform/Sound.h"
#include "tests/support/TestEnv.h"

namespace {

// The placement these tests follow from preload to dismissal. It is the one whose show puts a
// panel on screen, and init() starts loading it without being asked.
const std::string kVideo = "rewarded_video";

/// Records every event, in order.
class EventLog : public AdListener {
public:
    // One line per callback, a verb followed by the placement name, so a single vector comparison
    // checks order, number and placement of the events together.
    std::vector<std::string> events;
    void adViewDidReceiveAd(const std::string& n) override { events.push_back("loaded " + n); }
    void adViewWillPresentScreen(const std::string& n) override { events.push_back("present " + n); }
    void adViewWillDismissScreen(const std::string& n) override { events.push_back("will_dismiss " + n); }
    void adViewDidDismissScreen(const std::string& n) override { events.push_back("dismissed " + n); }
    void reward(const std::string& n, const std::string&, double) override { events.push_back("reward " + n); }
};

// Runs the network with a short load delay and countdown, and replaces the two global audio hooks
// with recorders, so a test can see when the facade stops and restarts the music without any sound
// being played.
class SimulatedAdNetworkTest : public testenv::EngineTest {
protected:
    // The old hooks are saved before they are replaced because they are globals that outlive this
    // fixture. The scene must be running before a video is shown, since the panel becomes a child
    // of it. The delays set here are what the step lengths in the tests are measured against: 0.6
    // s is past the 0.5 s load, and 2 s ends the countdown.
    void SetUp() override {
        savedPlay_ = NAudioPlayAction;
        savedStop_ = NAudioStopAction;
        NAudioPlayAction = [this](const std::string&, bool) {
            music.push_back("play");
            return true;
        };
        NAudioStopAction = [this] {
            music.push_back("stop");
            return true;
        };
        Linker::getInstance()->soundOn = true;
        scene = engine::Scene::create();
        env.run(scene);
        SimulatedAdNetwork::Options options;
        options.loadDelay = 0.5f;
        options.countdown = 2.f;
        network = std::make_shared<SimulatedAdNetwork>(options);
    }
    // The facade and the network go first, while the recorders are still installed, so a sound
    // call made during their destruction still lands in a live fixture. The hooks must then be
    // restored, because the recorders capture this and would dangle once the fixture is gone.
    void TearDown() override {
        ad.reset();
        network.reset();
        NAudioPlayAction = savedPlay_;
        NAudioStopAction = savedStop_;
        engine::sdl::closeAllFonts();  // the panel's fonts, which the engine keeps for the process
    }
    /// The facade over the network, set up as at launch, with a recording reward callback.
    void startFacade() {
        ad = std::make_unique<NAd>(network);
        ad->setup();
        // Each finished video adds one entry, true if the reward was earned and false if not, so
        // the size of results also shows a callback that ran twice or not at all.
        ad->rewardCallback = [this](bool rewarded, engine::Node*) { results.push_back(rewarded); };
    }

    engine::Scene* scene = nullptr;
    std::shared_ptr<SimulatedAdNetwork> network;
    std::unique_ptr<NAd> ad;
    std::vector<bool> results;
    std::vector<std::string> music;

private:
    NAudioPlayCallback savedPlay_;
    NAudioStopCallback savedStop_;
};

// The listener may be attached after init() because loading ends only on a later step. Checks fall
// on both sides of the 0.5 s delay, at 0.4 s and 0.6 s. The video is reported first since it was
// requested first, and the doubled banner request gives a single event.
TEST_F(SimulatedAdNetworkTest, PlacementsLoadAfterTheConfiguredDelayOnTheMainLoop) {
    EventLog log;
    network->init();  // preloads the video
    network->setListener(&log);
    network->cache("banner");
    network->cache("banner");  // a second request while loading changes nothing
    EXPECT_FALSE(network->isAvailable(kVideo));
    env.stepSeconds(0.4f);
    EXPECT_FALSE(network->isAvailable(kVideo));
    EXPECT_TRUE(log.events.empty());
    env.stepSeconds(0.2f);
    EXPECT_TRUE(network->isAvailable(kVideo));
    EXPECT_TRUE(network->isAvailable("banner"));
    EXPECT_EQ(log.events, (std::vector<std::string>{"loaded rewarded_video", "loaded banner"}));
}

// The panel opens as soon as the load ends at about 0.5 s, so roughly 0.1 s of the countdown has
// passed at the first check. After 1.2 s more about 0.7 s remain, which the message rounds up to 1
// second, and another 0.9 s takes it past the 2 s end.
TEST_F(SimulatedAdNetworkTest, AWatchedVideoRewardsWhenTheCountdownEndsAndDismissesOnClose) {
    startFacade();
    ad->showVideo();  // asked before the preload finished: waits
    EXPECT_EQ(network->getPanel(), nullptr);
    env.stepSeconds(0.6f);
    DesktopPanel* panel = network->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), scene);
    EXPECT_EQ(panel->getMessage(), "Reward in 2 seconds");
    EXPECT_EQ(music, std::vector<std::string>{"stop"});

    env.stepSeconds(1.2f);
    EXPECT_EQ(panel->getMessage(), "Reward in 1 second");
    EXPECT_FALSE(ad->getVideoResult());
    env.stepSeconds(0.9f);
    EXPECT_TRUE(ad->getVideoResult());
    EXPECT_EQ(panel->getMessage(), "Reward earned!");
    EXPECT_TRUE(results.empty());  // the reward alone calls nothing

    // The panel is gone as soon as the tap returns, so the local pointer must not be used from
    // here on. The result and the music are checked two steps later.
    env.tap(panel->getButtonCenter(0));
    EXPECT_EQ(network->getPanel(), nullptr);
    env.step(2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(music, (std::vector<std::string>{"stop", "play"}));
    EXPECT_FALSE(ad->isVideoRequested());
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    env.stepSeconds(0.6f);  // the next video was requested and loads
    EXPECT_TRUE(network->isAvailable(kVideo));
}

// The video is closed 1 s into a 2 s countdown. The 2 s that follow would carry it past its end if
// the countdown survived the panel, and a second entry or a true in results would show it.
TEST_F(SimulatedAdNetworkTest, ClosingBeforeTheCountdownEndsEarnsNothing) {
    startFacade();
    env.stepSeconds(0.6f);
    ad->showVideo();
    ASSERT_NE(network->getPanel(), nullptr);
    env.stepSeconds(1.f);
    env.tap(network->getPanel()->getButtonCenter(0));
    env.stepSeconds(2.f);  // long past the countdown: no late reward
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(ad->getVideoResult());
}

TEST_F(SimulatedAdNetworkTest, TheBackKeyClosesTheVideoAsItsButtonDoes) {
    startFacade();
    env.stepSeconds(0.6f);
    ad->showVideo();
    ASSERT_NE(network->getPanel(), nullptr);
    // A static call, so the key handler needs no pointer to the network or its panel. The true
    // result tells that a panel took the key.
    EXPECT_TRUE(DesktopPanel::backOnFrontPanel());
    EXPECT_EQ(network->getPanel(), nullptr);
    env.step(2);
    EXPECT_EQ(results, std::vector<bool>{false});  // closed before the countdown ended
}

// The first tap proves that the listener works at all; without it, a count that stays at 1 under
// the panel would mean nothing. The last tap proves that closing the video gives the touches back.
TEST_F(SimulatedAdNetworkTest, ThePanelTakesEveryTouchAwayFromTheGame) {
    int gameTouches = 0;
    auto* layer = engine::Layer::create();
    scene->addChild(layer);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++gameTouches;
        return true;
    };
    env.runtime().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    env.tap({100, 100});
    ASSERT_EQ(gameTouches, 1);

    startFacade();
    env.stepSeconds(0.6f);
    ad->showVideo();
    ASSERT_NE(network->getPanel(), nullptr);
    env.tap({100, 100});
    env.drag({100, 100}, {400, 600});
    EXPECT_EQ(gameTouches, 1);
    EXPECT_NE(network->getPanel(), nullptr);  // a touch beside the button does not close it

    network->closeVideo();
    env.step(2);
    env.tap({100, 100});
    EXPECT_EQ(gameTouches, 2);
}

TEST_F(SimulatedAdNetworkTest, AReplacedSceneEndsTheVideoUnwatched) {
    startFacade();
    env.stepSeconds(0.6f);
    ad->showVideo();
    ASSERT_NE(network->getPanel(), nullptr);
    // The panel is a child of the replaced scene and leaves with it, which has to count as a close
    // without reward, or the facade would wait for a dismissal for ever. The member scene still
    // names the old scene, so nothing below reads it.
    env.run(engine::Scene::create());
    env.step(3);
    EXPECT_EQ(network->getPanel(), nullptr);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(ad->isVideoShowing());
}

// The shows go straight to the network, past the facade, so the missing panel is the network's own
// doing. The interstitial is loaded although the test never requests it, since starting the facade
// does.
TEST_F(SimulatedAdNetworkTest, BannersAndInterstitialsLoadButShowNothing) {
    startFacade();
    env.stepSeconds(0.6f);
    EXPECT_TRUE(ad->isInterstitialLoaded());
    network->show("banner");
    network->show("interstitial");
    EXPECT_EQ(network->getPanel(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// No facade is built, so dropping the fixture's pointer ends the network while its panel is still
// on the scene. The steps and the closing tap then run the scheduler and the touch dispatcher,
// where a callback left behind by the panel would be called.
TEST_F(SimulatedAdNetworkTest, DestroyingTheNetworkMidVideoLeavesNothingBehind) {
    EventLog log;
    network->init();
    network->setListener(&log);
    env.stepSeconds(0.6f);
    network->show(kVideo);
    ASSERT_NE(network->getPanel(), nullptr);
    network.reset();
    env.step(3);  // no event may reach a listener through a destroyed network
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    env.tap({10, 10});
}

}  // namespace
