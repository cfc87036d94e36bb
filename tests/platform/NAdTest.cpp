// The advertising facade against a scripted plug-in: when a video is shown, what the reward
// callback receives, what is requested again, and the game's sound around a video.
#include <gtest/gtest.h>

#include <memory>

#include "app/Linker.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "platform/NAd.h"
#include "platform/Sound.h"
#include "tests/platform/ScriptedAdPlugin.h"

namespace {

// The placement name shared by the facade and the plug-in. It also forms the recorded calls, such
// as "show:rewarded_video".
const std::string kVideo = "rewarded_video";

// The tests play both sides of the facade. They press the game's button through pressVideoButton()
// and send plug-in events through the scripted plug-in, then compare the calls the plug-in
// received, the sound actions and the callback's arguments.
class NAdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The audio hooks are global, so the present ones are saved before they are replaced and
        // put back in TearDown().
        savedPlay_ = NAudioPlayAction;
        savedStop_ = NAudioStopAction;
        // Nothing is played. Each request becomes a line such as "play sounds/background.mp3
        // loop", so its order relative to "stop" can be checked.
        NAudioPlayAction = [this](const std::string& path, bool loop) {
            music.push_back("play " + path + (loop ? " loop" : ""));
            return true;
        };
        NAudioStopAction = [this] {
            music.push_back("stop");
            return true;
        };
        fresh();
    }
    /// A new facade over a new plug-in, set up, with nothing recorded yet.
    void fresh() {
        Linker::getInstance()->soundOn = true;
        Linker::getInstance()->backgroundMusic = "sounds/background.mp3";
        // The old facade is destroyed first, while the fixture still holds the plug-in it was
        // working with.
        ad.reset();
        plugin = std::make_shared<ScriptedAdPlugin>();
        ad = std::make_unique<NAd>(plugin);
        ad->setup();
        // setup() makes calls of its own, among them one cache request for the interstitial.
        // Clearing them lets the counts in the tests start from zero.
        plugin->calls.clear();
        music.clear();
        results.clear();
        nodes.clear();
    }
    void TearDown() override {
        ad.reset();
        // A failed load can leave a retry on the shared scheduler, and it must not fire in a later
        // test when this facade is gone.
        engine::Runtime::getInstance()->getScheduler()->unscheduleAll();
        NAudioPlayAction = savedPlay_;
        NAudioStopAction = savedStop_;
        Linker::getInstance()->soundOn = true;
    }

    /// What the game screen's video button does: cancel a pending request, or ask for a video
    /// with a callback that records its arguments.
    void pressVideoButton() {
        if (ad->isVideoRequested()) {
            ad->cancelVideo();
            return;
        }
        // The callback is set before showVideo(), because a video that is already loaded is
        // started within that call.
        ad->rewardCallback = [this](bool rewarded, engine::Node* node) {
            results.push_back(rewarded);
            nodes.push_back(node);
        };
        ad->showVideo();
    }

    // Shared with the facade, so a test can go on sending events and reading calls after handing
    // it over.
    std::shared_ptr<ScriptedAdPlugin> plugin;
    std::unique_ptr<NAd> ad;
    std::vector<std::string> music;
    std::vector<bool> results;
    std::vector<engine::Node*> nodes;

private:
    NAudioPlayCallback savedPlay_;
    NAudioStopCallback savedStop_;
};

TEST(NAdSetupTest, InitialisesListensAndPreloadsTheUnshownPlacements) {
    auto plugin = std::make_shared<ScriptedAdPlugin>();
    NAd ad(plugin);
    ad.setup();
    // The order matters: the listener is in place before the first cache request, so a load result
    // that comes at once is not missed. The rewarded video is not in this first round.
    EXPECT_EQ(plugin->calls, (std::vector<std::string>{"init", "listener", "cache:interstitial", "cache:banner"}));
    EXPECT_EQ(plugin->listener, &ad);
    EXPECT_FALSE(ad.isVideoRequested());
    EXPECT_FALSE(ad.getVideoResult());
}

TEST(NAdSetupTest, WithoutAPluginEverythingIsQuiet) {
    NAd ad;
    ad.setup();
    EXPECT_TRUE(ad.showVideo());
    // With no plug-in no load event can arrive, so the request stays pending until it is
    // cancelled.
    EXPECT_TRUE(ad.isVideoRequested());
    EXPECT_FALSE(ad.isVideoShowing());
    ad.requestNewVideo();
    ad.cancelVideo();
    EXPECT_FALSE(ad.isVideoRequested());
}

TEST_F(NAdTest, AVideoAskedForBeforeItLoadsIsShownWhenItLoads) {
    pressVideoButton();
    EXPECT_TRUE(ad->isVideoRequested());
    EXPECT_FALSE(ad->isVideoShowing());
    EXPECT_EQ(plugin->count("show:" + kVideo), 0);
    EXPECT_TRUE(music.empty());

    plugin->load(kVideo);  // no second press
    EXPECT_EQ(plugin->count("show:" + kVideo), 1);
    EXPECT_TRUE(ad->isVideoShowing());
    EXPECT_EQ(music, std::vector<std::string>{"stop"});
}

TEST_F(NAdTest, ALoadedVideoIsShownAtOnceWithTheSoundOff) {
    plugin->load(kVideo);  // nobody asked: nothing is shown
    EXPECT_EQ(plugin->count("show:" + kVideo), 0);
    pressVideoButton();
    // The exact list, not just a count: serving a loaded video takes one show and no further cache
    // request.
    EXPECT_EQ(plugin->calls, std::vector<std::string>{"show:" + kVideo});
    EXPECT_EQ(music, std::vector<std::string>{"stop"});
}

TEST_F(NAdTest, PressingTwiceBeforeTheLoadCancelsSoALaterLoadShowsNothing) {
    pressVideoButton();
    pressVideoButton();
    EXPECT_FALSE(ad->isVideoRequested());
    // The load event comes after the cancel. It must find no request waiting, or the player would
    // get a video they had called off.
    plugin->load(kVideo);
    EXPECT_EQ(plugin->count("show:" + kVideo), 0);
    EXPECT_FALSE(ad->isVideoShowing());
    EXPECT_TRUE(music.empty());
    EXPECT_TRUE(results.empty());
}

// The reward callback's argument for each order of reward and dismissal events.
TEST_F(NAdTest, TheCallbackGetsWhetherARewardCameBeforeTheDismissal) {
    struct Row {
        const char* name;
        // The events are sent in this order once the video is showing. For {'r', 'r', 'd'} the two
        // rewards set the same result twice and the one dismissal delivers a single true.
        std::vector<char> events;  // 'r' reward, 'd' dismissal
        std::vector<bool> expected;
    };
    const Row rows[] = {
        {"closed before the reward", {'d'}, {false}},
        {"closed after the reward", {'r', 'd'}, {true}},
        {"two rewards, one video", {'r', 'r', 'd'}, {true}},
        {"reward after the dismissal counts for nothing", {'d', 'r'}, {false}},
        {"reward but never dismissed", {'r'}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new facade, since a reward or a request left by the row before would
        // change the outcome.
        fresh();
        plugin->load(kVideo);
        pressVideoButton();
        for (char e : row.events) {
            if (e == 'r') plugin->reward();
            else plugin->dismiss();
        }
        // Comparing the whole list checks how often the callback ran as well as its value; without
        // a dismissal it stays empty.
        EXPECT_EQ(results, row.expected);
    }
}

TEST_F(NAdTest, ARewardFromAnyPlacementOrCurrencyCounts) {
    plugin->load(kVideo);
    pressVideoButton();
    // The listener is called directly in order to name another placement and an amount of zero.
    // Neither is looked at when the reward is noted.
    plugin->listener->reward("banner", "coins", 0.0);
    EXPECT_TRUE(ad->getVideoResult());
    plugin->dismiss();
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(NAdTest, AskingForAVideoClearsTheEarlierReward) {
    plugin->load(kVideo);
    pressVideoButton();
    plugin->reward();
    plugin->dismiss();
    // The result outlives the dismissal and stays readable until the next request resets it.
    ASSERT_TRUE(ad->getVideoResult());
    // The dismissal ended the earlier request, so this press asks for a new video instead of
    // cancelling.
    pressVideoButton();
    EXPECT_FALSE(ad->getVideoResult());
}

TEST_F(NAdTest, DismissalRunsTheCallbackOnceClearsTheStateAndRequestsTheNextVideo) {
    // The test holds its own reference, so the pointer comparison below is made against a live
    // node.
    engine::RefPtr<engine::Node> button(engine::Node::create());
    plugin->load(kVideo);
    ad->rewardNode = button.get();
    ad->rewardCallback = [this](bool rewarded, engine::Node* node) {
        results.push_back(rewarded);
        nodes.push_back(node);
    };
    ad->showVideo();
    // Drops the show call, so the list checked below holds what the dismissal caused and nothing
    // else.
    plugin->calls.clear();

    plugin->reward();
    plugin->dismiss();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(nodes, std::vector<engine::Node*>{button.get()});
    EXPECT_FALSE(ad->isVideoRequested());
    EXPECT_FALSE(ad->isVideoShowing());
    EXPECT_FALSE(ad->rewardCallback);
    // The next video is requested as soon as this one closes, so it can be ready by the next
    // press.
    EXPECT_EQ(plugin->calls, std::vector<std::string>{"cache:" + kVideo});

    plugin->dismiss();  // a stray second dismissal calls nothing
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(NAdTest, TheRewardNodeStaysAliveUntilTheDismissal) {
    // The game screen may be gone by the time the video is closed; its button must not be.
    plugin->load(kVideo);
    engine::Node* seen = nullptr;
    int refsSeen = 0;
    {
        engine::RefPtr<engine::Node> button(engine::Node::create());
        // Draining the pool drops the reference that create() left there. From then on the local
        // button is the one holder until the facade takes its own, and at the end of the block the
        // facade's is the one left.
        engine::AutoreleasePool::drain();
        ad->rewardNode = button.get();
        ad->rewardCallback = [&](bool, engine::Node* node) {
            seen = node;
            // The count is read inside the callback, while the node is sure to be held. Afterwards
            // the pointer is compared with null but not followed.
            refsSeen = node ? node->getReferenceCount() : 0;
        };
        ad->showVideo();
    }
    plugin->dismiss();
    ASSERT_NE(seen, nullptr);
    EXPECT_GE(refsSeen, 1);
    // The facade must let go after the dismissal, or the button would stay in memory until another
    // node is set.
    EXPECT_FALSE(ad->rewardNode);
}

TEST_F(NAdTest, ACallbackThatAsksForTheNextVideoKeepsItsNewCallback) {
    plugin->load(kVideo);
    int second = 0;
    ad->rewardCallback = [&](bool, engine::Node*) {
        // The callback is replaced while it is running. Clearing the slot after the call would
        // erase the new one, so the facade has to empty it before it calls.
        ad->rewardCallback = [&](bool, engine::Node*) { ++second; };
    };
    ad->showVideo();
    plugin->dismiss();
    EXPECT_TRUE(ad->rewardCallback);
    plugin->load(kVideo);
    ad->showVideo();
    plugin->dismiss();
    // The second video proves that the replacement was kept in working order and ran once.
    EXPECT_EQ(second, 1);
}

TEST_F(NAdTest, SoundComesBackAfterTheVideoOnlyWhenSwitchedOn) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        fresh();
        // Set after fresh(), which switches the sound on.
        Linker::getInstance()->soundOn = soundOn;
        plugin->load(kVideo);
        pressVideoButton();
        // The stop is requested in both rounds; the switch decides only whether the music comes
        // back.
        EXPECT_EQ(music, std::vector<std::string>{"stop"});
        plugin->reward();
        EXPECT_EQ(music.size(), 1u);  // still off while the video plays
        plugin->dismiss();
        std::vector<std::string> expected{"stop"};
        if (soundOn) expected.push_back("play sounds/background.mp3 loop");
        EXPECT_EQ(music, expected);
    }
}

TEST_F(NAdTest, AFailedVideoLoadDropsTheRequestAndRetriesWithoutLimit) {
    pressVideoButton();
    // The failures are sent from outside a request, so each is answered with a new cache call at
    // once. Twenty is well beyond the seven retries an interstitial gets.
    for (int i = 0; i < 20; ++i) plugin->fail(kVideo);
    EXPECT_FALSE(ad->isVideoRequested());
    EXPECT_EQ(plugin->count("cache:" + kVideo), 20);
    EXPECT_TRUE(results.empty());  // a failure never calls the callback
    EXPECT_TRUE(ad->rewardCallback);  // it waits for the next video

    // The first failure ended the request, so a load that succeeds later is kept for the next
    // press and not shown unasked.
    plugin->load(kVideo);  // the dropped request is not served
    EXPECT_EQ(plugin->count("show:" + kVideo), 0);
}

TEST_F(NAdTest, AnOfflinePluginThatFailsInsideTheRequestIsRetriedOncePerFrame) {
    // Asking again from inside the plug-in's own failure would recurse without end.
    plugin->onCache = [this](const std::string& name) {
        // Reports the failure before the cache call has returned, so the facade hears of it while
        // it is still inside its own request.
        if (name == kVideo) plugin->fail(name);
    };
    ad->requestNewVideo();
    // The failure inside the request has not led to a second call yet; the retry is left to the
    // scheduler.
    EXPECT_EQ(plugin->count("cache:" + kVideo), 1);
    engine::Scheduler* scheduler = engine::Runtime::getInstance()->getScheduler();
    for (int frame = 0; frame < 5; ++frame) scheduler->update(1.f / 60.f);
    // One immediate request and at most one for each of the five frames give 1 + 5 = 6 as the
    // upper bound. The lower bound of 5 allows for one frame that passes without a retry.
    EXPECT_GE(plugin->count("cache:" + kVideo), 5);
    EXPECT_LE(plugin->count("cache:" + kVideo), 6);
    // Removes the hook, so a retry that is still waiting no longer fails at once and starts
    // another round.
    plugin->onCache = nullptr;
}

TEST_F(NAdTest, InterstitialFailuresAreRetriedSevenTimesInARow) {
    // Failures 1 to 7 are each followed by a new request, and 8 to 10 are not. The counter goes on
    // past the limit and ends at 10.
    for (int failure = 1; failure <= 10; ++failure) plugin->fail("interstitial");
    EXPECT_EQ(plugin->count("cache:interstitial"), 7);
    EXPECT_EQ(ad->getInterstitialFailures(), 10);
    EXPECT_FALSE(ad->isInterstitialLoaded());
}

TEST_F(NAdTest, InterstitialLoadStateFollowsThePlugin) {
    plugin->load("interstitial");
    EXPECT_TRUE(ad->isInterstitialLoaded());
    plugin->fail("interstitial");
    EXPECT_FALSE(ad->isInterstitialLoaded());
    EXPECT_EQ(plugin->count("cache:interstitial"), 1);  // first failure: retried
}

TEST_F(NAdTest, BannersAndInterstitialsAreNeverShown) {
    // A video request is left waiting on purpose, so an event for another placement that was taken
    // for the video's would show up as a lost request or a sound change.
    pressVideoButton();
    for (const char* name : {"banner", "interstitial"}) {
        plugin->load(name);
        plugin->listener->adViewWillPresentScreen(name);
        plugin->dismiss(name);
        plugin->fail(name);
        plugin->listener->adViewWillLeaveApplication(name);
    }
    EXPECT_EQ(plugin->count("show:banner"), 0);
    EXPECT_EQ(plugin->count("show:interstitial"), 0);
    EXPECT_EQ(plugin->count("cache:banner"), 0);  // a banner failure is not retried
    EXPECT_TRUE(ad->isVideoRequested());          // the video request is untouched
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(music.empty());
}

TEST_F(NAdTest, AVideoThatCannotBePresentedGivesTheSoundBackAndAllowsTheNextOne) {
    plugin->load(kVideo);
    pressVideoButton();
    // Forgets the first show, so the count at the end covers the second attempt alone.
    plugin->calls.clear();
    plugin->listener->adViewDidFailToPresentWithError(kVideo, "no activity");
    // The stop was made when the video was started. The failure has to undo it, because no
    // dismissal will follow to bring the music back.
    EXPECT_EQ(music, (std::vector<std::string>{"stop", "play sounds/background.mp3 loop"}));
    EXPECT_FALSE(ad->isVideoShowing());
    EXPECT_FALSE(ad->isVideoRequested());
    EXPECT_EQ(plugin->calls, std::vector<std::string>{"cache:" + kVideo});
    EXPECT_TRUE(results.empty());
    // Unlike a dismissal, this failure leaves the callback in place and does not call it.
    EXPECT_TRUE(ad->rewardCallback);
    plugin->load(kVideo);
    pressVideoButton();
    EXPECT_EQ(plugin->count("show:" + kVideo), 1);
}

TEST_F(NAdTest, AVideoThatLoadsWhileAnotherPlaysDoesNotRestartIt) {
    // A second show would clear the reward the first video has already earned.
    plugin->load(kVideo);
    pressVideoButton();
    plugin->reward();
    // The load event and the direct request below are the two ways to a second show, and both must
    // be turned away while a video is playing.
    plugin->load(kVideo);
    ad->showVideo();
    EXPECT_EQ(plugin->count("show:" + kVideo), 1);
    EXPECT_EQ(music, std::vector<std::string>{"stop"});
    plugin->dismiss();
    // The reward earned before the extra load and request is still there when the video closes.
    EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace
