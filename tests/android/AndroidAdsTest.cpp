// The advertising bridge in a real JVM: a stand-in Java network, installed the way an app
// installs its own, serves the game screen's rewarded video. The network reports from a thread
// of its own; the game hears each event at its next frame, on its own thread.
#include <gtest/gtest.h>
#include <jni.h>

#include <memory>
#include <string>

#include "hosts/android/AndroidHost.h"
#include "hosts/android/JniAdPlugin.h"
#include "platform/Sound.h"
#include "screens/GameLayer.h"
#include "tests/android/Jvm.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using namespace jvmtest;

constexpr const char* kNetwork = "org.strandix.host.StandInAdNetwork";
constexpr const char* kVideo = "rewarded_video";

/// Puts the JNI host and plug-in back after the screen fixture (destroyed before this base)
/// installed its recording ones, as JNI_OnLoad left them.
struct JniServicesBack {
    ~JniServicesBack() {
        setHostBridge(std::make_unique<AndroidHost>());
        NAd::getInstance()->setPlugin(androidglue::jniAdPlugin());
    }
};

class AndroidAdsTest : public JniServicesBack, public screens_test::ScreenTest {
protected:
    void SetUp() override {
        ASSERT_EQ(vm()->GetEnv(reinterpret_cast<void**>(&jni), JNI_VERSION_1_6), JNI_OK);
        startWatching();
        callStatic(jni, kNetwork, "install");
        NAd::getInstance()->setPlugin(androidglue::jniAdPlugin());
        NAd::getInstance()->setup();  // as at launch
    }
    void TearDown() override { expectVmClean(jni); }

    GameLayer* play(int solvedThisSession, int diamonds) {
        Linker::getInstance()->solvedCount = solvedThisSession;
        BDiamonds::getInstance()->count = diamonds;
        BDiamonds::getInstance()->update();
        Level::getInstance()->setCurrentWorld("meadow");
        Level::getInstance()->setCurrentLevel(0);
        Sound::playBackground("background");  // as at launch
        show(GameLayer::createScene());
        return screenAs<GameLayer>();
    }
    std::string calls() { return stringResult(jni, kNetwork, "calls"); }
    /// The Java network reports `event` for `placement` (from its own thread).
    void network(const char* event, const char* placement = kVideo) { callStatic(jni, kNetwork, event, placement); }
    void networkCloses(bool toTheEnd) { callStatic(jni, kNetwork, "close", kVideo, toTheEnd); }
    /// The next frame: the events reported since are delivered.
    void frame() { env.step(); }

    JNIEnv* jni = nullptr;  // the test thread's
};

TEST_F(AndroidAdsTest, TheFacadeSetsTheJavaNetworkUpAtLaunch) {
    EXPECT_EQ(calls(), "init cache:interstitial cache:banner");
    network("load", "interstitial");
    EXPECT_FALSE(NAd::getInstance()->isInterstitialLoaded());  // not on the network's thread
    frame();
    EXPECT_TRUE(NAd::getInstance()->isInterstitialLoaded());
}

TEST_F(AndroidAdsTest, AVideoAskedForBeforeItLoadedIsShownWhenItLoadsAndPaysOnDismissal) {
    GameLayer* game = play(20, 0);
    ASSERT_NE(game, nullptr);
    tapNode(game->videoButton);
    EXPECT_TRUE(NAd::getInstance()->isVideoRequested());
    EXPECT_EQ(calls().find("show:"), std::string::npos);

    network("load");
    frame();
    EXPECT_NE(calls().find("show:rewarded_video"), std::string::npos);
    EXPECT_TRUE(NAd::getInstance()->isVideoShowing());
    EXPECT_EQ(audio.music.back(), "stop");  // the video has its own sound

    networkCloses(true);
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 0);
    frame();
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 2);  // 20 levels solved this session: two
    EXPECT_FALSE(NAd::getInstance()->isVideoShowing());
    EXPECT_EQ(audio.music.back().rfind("play:", 0), 0u);
    EXPECT_EQ(calls().substr(calls().rfind(' ') + 1), "cache:rewarded_video");  // the next one
}

TEST_F(AndroidAdsTest, AVideoClosedBeforeItsRewardPaysNothing) {
    network("load");
    frame();
    GameLayer* game = play(0, 1);
    tapNode(game->videoButton);
    EXPECT_TRUE(NAd::getInstance()->isVideoShowing());
    networkCloses(false);
    frame();
    EXPECT_FALSE(NAd::getInstance()->isVideoShowing());
    EXPECT_FALSE(NAd::getInstance()->getVideoResult());
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 1);
}

TEST_F(AndroidAdsTest, AFailedLoadDropsTheWaitingRequestAndAsksForTheNextVideo) {
    GameLayer* game = play(0, 0);
    tapNode(game->videoButton);
    network("failLoad");
    frame();
    EXPECT_FALSE(NAd::getInstance()->isVideoRequested());
    EXPECT_EQ(calls(), "init cache:interstitial cache:banner cache:rewarded_video");
    network("load");  // loads later: the dropped request shows nothing
    frame();
    EXPECT_EQ(calls().find("show:"), std::string::npos);
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 0);
}

TEST_F(AndroidAdsTest, WithoutAJavaNetworkAVideoRequestWaitsQuietly) {
    jclass ads = hostClass(jni, "org.strandix.host.StrandixAds");
    jni->CallStaticVoidMethod(ads, jni->GetStaticMethodID(ads, "install", "(Lorg/strandix/host/AdPlugin;)V"), nullptr);
    jni->DeleteLocalRef(ads);
    GameLayer* game = play(0, 0);
    tapNode(game->videoButton);
    frame();
    EXPECT_TRUE(NAd::getInstance()->isVideoRequested());
    EXPECT_FALSE(NAd::getInstance()->isVideoShowing());
    EXPECT_TRUE(logged("no advertising plug-in installed"));
}

}  // namespace
