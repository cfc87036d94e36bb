/*
 * Tests the app's start-up, its shared state and its sound switch against a recording audio
 * device. The fixture resets the process-wide singletons and installs a backend that writes each
 * call into its log; the tests then drive AppDelegate, Linker and Sound and compare the log and
 * the singletons with what they expect. Resolution tests work on the global design, medium and
 * small sizes, which must be reset to start from their initial values. Because this state outlives
 * a single test, both set-up and teardown have to restore it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Linker.h"
#include "config/Settings.h"
#include "config/XmlSetting.h"
#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/View.h"
#include "platform/Sound.h"
#include "screens/HomeLayer.h"
#include "tests/config/DataEnv.h"
#include "uikit/NLayer.h"

namespace {

using testdata::DataEnv;

// Records what reaches the audio device.
struct AudioLog {
    std::vector<std::string> calls;
    // The volumes start at -1, which no test expects, so a volume that was never set cannot pass
    // for a real one.
    float musicVolume = -1.f, effectsVolume = -1.f;
    bool playing = false;
};

// The engine owns the backend, but the log belongs to the fixture and is held by plain pointer, so
// the backend must be removed before the fixture goes.
class RecordingBackend : public engine::AudioBackend {
public:
    explicit RecordingBackend(AudioLog* log) : log_(log) {}
    void playMusic(const std::string& fullPath, bool loop) override {
        log_->calls.push_back("music " + tail(fullPath) + (loop ? " loop" : " once"));
        log_->playing = true;
    }
    void stopMusic() override {
        log_->calls.push_back("stop");
        log_->playing = false;
    }
    bool isMusicPlaying() const override { return log_->playing; }
    void setMusicVolume(float v) override { log_->musicVolume = v; }
    void setEffectsVolume(float v) override { log_->effectsVolume = v; }
    unsigned playEffect(const std::string& fullPath, bool loop, float pitch, float pan, float gain) override {
        // An effect played with the neutral pitch 1, pan 0 and gain 1 gets no suffix; a change to
        // one of them adds " odd" and so breaks an exact comparison of the calls.
        log_->calls.push_back("effect " + tail(fullPath) + (loop ? " loop" : " once") +
                              (pitch == 1.f && pan == 0.f && gain == 1.f ? "" : " odd"));
        return 1;
    }

private:
    // The package-relative part of a full path.
    static std::string tail(const std::string& p) {
        // Cuts the temporary package directory off, so "/tmp/p/sounds/tab.mp3" is logged as
        // "sounds/tab.mp3" and expectations hold wherever the package lies. A path without
        // "sounds/" is kept whole.
        size_t at = p.find("sounds/");
        return at == std::string::npos ? p : p.substr(at);
    }
    AudioLog* log_;
};

class AppTest : public DataEnv {
protected:
    void SetUp() override {
        DataEnv::SetUp();
        Linker* linker = Linker::getInstance();
        linker->pendingScene = nullptr;
        linker->uiScale = 0.f;
        linker->solvedCount = 0;
        linker->soundOn = true;
        linker->backgroundMusic.clear();
        AppDelegate::resetResolutionSizes();
        engine::Audio::getInstance()->setBackend(std::make_unique<RecordingBackend>(&audio));
        // The recording device never opens these files, so their contents do not matter; they only
        // have to exist, since a missing track does not reach the device.
        writePackageFile("sounds/background.mp3", "not decoded by the recording device");
        writePackageFile("sounds/tab.mp3", "x");
    }
    // The backend goes first because it points into this fixture's log. The hooks and the pending
    // scene are put back because tests fill them with lambdas that capture their own local
    // variables by reference.
    void TearDown() override {
        engine::Audio::getInstance()->setBackend(nullptr);
        NAudioPlayAction = defaultNPlayBgCB;
        NAudioStopAction = defaultNStopBgCB;
        Linker::getInstance()->pendingScene = nullptr;
        DataEnv::TearDown();
    }
    AudioLog audio;
};

TEST_F(AppTest, ResolutionAdaptsToTheFrame) {
    struct Case {
        float frameW, frameH;
        // The sizes start at 768 x 1136 and 320 x 480 and take the frame's ratio of short to long
        // side. A 1536 x 2048 frame has 0.75, wider than 768 / 1136 = 0.676, so the width stays
        // and the height becomes 768 / 0.75 = 1024. A 1080 x 1920 frame has 0.5625, so the height
        // stays and the width becomes 1136 x 0.5625 = 639.
        float designW, designH, smallW, smallH;
        // The factor drops below 1 when the frame is no wider than the adapted small size: 320
        // against 320 gives 480 / 1136, while 321 against 320.33 already gives 1.
        float scale;
    } cases[] = {
        {1536, 2048, 768, 1024, 320, 426.6667f, 1.0f},
        {320, 480, 757.3333f, 1136, 320, 480, 480.f / 1136.f},
        {1080, 1920, 639, 1136, 270, 480, 1.0f},
        {1000, 1000, 768, 768, 320, 320, 1.0f},
        {300, 300, 768, 768, 320, 320, 320.f / 768.f},
        {321, 481, 1136 * 321.f / 481.f, 1136, 480 * 321.f / 481.f, 480, 1.0f},
        {320, 640, 568, 1136, 240, 480, 1.0f},
        {2048, 1536, 768, 1024, 320, 426.6667f, 1.0f},  // landscape frames use the same ratio
    };
    for (const Case& c : cases) {
        AppDelegate::resetResolutionSizes();
        AppDelegate::updateResolutionSize(engine::Size(c.frameW, c.frameH));
        const std::string at = std::to_string(c.frameW) + "x" + std::to_string(c.frameH);
        EXPECT_NEAR(designResolutionSize.width, c.designW, 0.01f) << at;
        EXPECT_NEAR(designResolutionSize.height, c.designH, 0.01f) << at;
        EXPECT_NEAR(smallResolutionSize.width, c.smallW, 0.01f) << at;
        EXPECT_NEAR(smallResolutionSize.height, c.smallH, 0.01f) << at;
        EXPECT_NEAR(mediumResolutionSize.width, c.designW, 0.01f) << at;
        EXPECT_NEAR(AppDelegate::chooseContentScaleFactor(c.frameW), c.scale, 0.0001f) << at;
    }
    // The exact value is about 0.4225, so the rounded 42 % used below is off by 0.0025.
    EXPECT_NEAR(480.f / 1136.f, 0.42f, 0.003f);
}

// A second launch in the same process (an Android app's library stays loaded) adapts the sizes
// to its own frame, whatever the first one was.
TEST_F(AppTest, EachLaunchAdaptsTheInitialSizesToItsFrame) {
    const engine::Size frames[] = {{1080, 2340}, {1536, 2048}, {320, 480}, {1000, 1000}, {768, 1136}};
    for (const engine::Size& first : frames) {
        for (const engine::Size& second : frames) {
            AppDelegate::resetResolutionSizes();
            AppDelegate::updateResolutionSize(second);
            // These are copies of what a fresh start gives for the second frame; the globals
            // themselves are overwritten by the next two updates.
            const engine::Size design = designResolutionSize, small = smallResolutionSize;
            AppDelegate::updateResolutionSize(first);
            // No reset comes between the two updates. After 1536 x 2048 the design height is 1024,
            // yet 1080 x 2340 must again give 1136 x 0.4615 = 524.3 for the width, not 1024 x
            // 0.4615 = 472.6.
            AppDelegate::updateResolutionSize(second);
            const std::string at = std::to_string(first.width) + "x" + std::to_string(first.height) + " then " +
                                   std::to_string(second.width) + "x" + std::to_string(second.height);
            EXPECT_EQ(designResolutionSize, design) << at;
            EXPECT_EQ(smallResolutionSize, small) << at;
        }
    }
}

TEST_F(AppTest, AFrameWithoutAreaLeavesTheSizesAlone) {
    for (engine::Size frame : {engine::Size(0, 0), engine::Size(0, 480), engine::Size(320, -1)}) {
        AppDelegate::resetResolutionSizes();
        AppDelegate::updateResolutionSize(frame);
        EXPECT_EQ(designResolutionSize, engine::Size(768, 1136));
        EXPECT_EQ(smallResolutionSize, engine::Size(320, 480));
        // With the sizes left unadapted, the width ratio 320 / 768 = 0.4167 and the height ratio
        // 480 / 1136 = 0.4225 differ, so this pins the factor to the widths.
        EXPECT_FLOAT_EQ(AppDelegate::chooseContentScaleFactor(frame.width), 320.f / 768.f);
    }
}

TEST_F(AppTest, LaunchRunsTheStartUpSequence) {
    writePackageFile("config.xml", "<c><ui><home><padding_top>12</padding_top></home></ui></c>");
    engine::Runtime* runtime = engine::Runtime::getInstance();
    // The view is installed before the launch, as a host would do it, and is small enough to give
    // a scale factor below 1.
    runtime->setView(std::make_unique<engine::View>(engine::Size(320, 480)));
    AppDelegate app(&HomeLayer::createScene);
    app.initGLContextAttrs();
    const engine::ContextAttrs attrs = engine::View::getContextAttrs();
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    EXPECT_EQ(attrs.multisamplingCount, 0);

    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The store has no init_cfg yet, so the launch writes the default values and sets that flag.
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 5);
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 3);
    EXPECT_TRUE(Settings::getBoolVal("init_cfg"));
    // The first part of the key names the file and the rest the elements below its root; the root
    // element itself does not appear in the key.
    EXPECT_EQ(XmlSetting::getInstance()->getVal("config.ui.home.padding_top", true), "12");
    EXPECT_FLOAT_EQ(runtime->getAnimationInterval(), 0.016666668f);
    EXPECT_NEAR(runtime->getView()->getDesignResolutionSize().width, 757.3333f, 0.01f);
    EXPECT_NEAR(runtime->getContentScaleFactor(), 480.f / 1136.f, 1e-6f);
    EXPECT_FLOAT_EQ(Linker::getInstance()->uiScale, runtime->getContentScaleFactor());
    // The window the screens are laid out in (the visible size times that factor) covers the
    // whole frame, not its bottom-left 42 %.
    const engine::Size win = Linker::getWinSize();
    // The visible size 757.33 x 1136 times 0.4225 gives a window of 320 x 480. Its top right
    // corner lands at y = 0 because frame coordinates count downwards from the top.
    const engine::Vec2 topRight = runtime->getView()->worldToFrame(engine::Vec2(win.width, win.height));
    EXPECT_NEAR(topRight.x, 320.f, 0.01f);
    EXPECT_NEAR(topRight.y, 0.f, 0.01f);
    ASSERT_NE(runtime->getRunningScene(), nullptr);
    EXPECT_EQ(runtime->getRunningScene()->getContentSize(), win);
    // The stored volume 5 reaches the device as 0.5.
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(audio.effectsVolume, 0.5f);
    EXPECT_EQ(Linker::getInstance()->backgroundMusic, "sounds/background.mp3");
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music sounds/background.mp3 loop"}));

    // Background and back: the frame loop and the music stop and restart.
    audio.calls.clear();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(runtime->isAnimating());
    // Going to the background stops the music but leaves the user's switch on, so the return to
    // the foreground can start the track again.
    EXPECT_TRUE(Linker::getInstance()->soundOn);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(runtime->isAnimating());
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"stop", "music sounds/background.mp3 loop"}));
}

TEST_F(AppTest, LaunchKeepsStoredValuesAndMakesAViewWhenTheHostDidNot) {
    // With init_cfg already stored, the defaults are not written, so the volume 0 survives instead
    // of becoming 5.
    Settings::setVal("init_cfg", true);
    Settings::setVal("sett_volume", 0);
    engine::Runtime::getInstance()->setView(nullptr);
    AppDelegate app(&HomeLayer::createScene);
    ASSERT_TRUE(app.applicationDidFinishLaunching());  // no config.xml either
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 0);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.f);
    ASSERT_NE(engine::Runtime::getInstance()->getView(), nullptr);
    EXPECT_FLOAT_EQ(Linker::getInstance()->uiScale, 1.f);
    // A config file that could not be loaded still leaves its name behind as a key with a null
    // node, so a caller has to check the node and not just the key.
    EXPECT_EQ(XmlSetting::getInstance()->getNode(nullptr, "config"), nullptr);
    EXPECT_TRUE(XmlSetting::getInstance()->containsKey("config"));
}

TEST_F(AppTest, TransitionRunsThePendingSceneEveryTime) {
    Linker* linker = Linker::getInstance();
    int runs = 0;
    testenv::LogCapture log;
    Linker::transitionScene(true);  // nothing pending: only the log line
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"ddddd transition scene"}));
    linker->pendingScene = [&] { ++runs; };
    Linker::transitionScene(true);
    linker->transitionScene(false);
    // Both calls run the same action, whatever their flag: running it does not clear it.
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(static_cast<bool>(linker->pendingScene));
    // An action that replaces itself while running.
    linker->pendingScene = [&] { linker->pendingScene = [&] { runs += 10; }; };
    // The first call only installs the inner action and the second runs it, so 2 + 10 = 12.
    // Assigning to a std::function destroys the lambda it held, so the action must not be run
    // straight from the member it replaces.
    Linker::transitionScene(true);
    Linker::transitionScene(true);
    EXPECT_EQ(runs, 12);
}

TEST_F(AppTest, LinkerQueries) {
    Linker* linker = Linker::getInstance();
    EXPECT_EQ(Linker::getPlatform(), "android");
    EXPECT_EQ(Linker::getPrefix("sound"), "_on.png");
    linker->soundOn = false;
    EXPECT_EQ(Linker::getPrefix("sound"), "_off.png");
    EXPECT_EQ(Linker::getPrefix(""), "");
    EXPECT_EQ(Linker::getPrefix("music"), "");

    engine::Runtime* runtime = engine::Runtime::getInstance();
    runtime->setView(std::make_unique<engine::View>(engine::Size(640, 1136)));
    runtime->getView()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::NO_BORDER);
    linker->uiScale = 0.5f;
    // The design size equals the frame, so the whole 640 x 1136 is visible, and half of it is the
    // window size.
    EXPECT_EQ(Linker::getWinSize(), engine::Size(320, 568));

    EXPECT_EQ(Linker::getCurrentLayer(), nullptr);  // no running scene
    engine::Scene* scene = engine::Scene::create();
    runtime->runWithScene(scene);
    EXPECT_EQ(Linker::getCurrentLayer(), nullptr);
    engine::Node* plain = engine::Node::create();
    plain->setName("current_layer");
    scene->addChild(plain);
    EXPECT_EQ(Linker::getCurrentLayer(), nullptr);  // not a screen layer
    // The plain node must go first, since the screen layer added next bears the same name and the
    // lookup goes by name.
    plain->removeFromParent();
    NLayer* layer = NLayer::create();
    ASSERT_NE(layer, nullptr);
    layer->setName("current_layer");
    scene->addChild(layer);
    EXPECT_EQ(Linker::getCurrentLayer(), layer);
}

TEST_F(AppTest, SoundSwitch) {
    Linker* linker = Linker::getInstance();
    Sound::setVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.effectsVolume, 0.5f);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.5f);

    Sound::play("tab");
    Sound::play("missing");
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"effect sounds/tab.mp3 once"}));
    EXPECT_EQ(Sound::getPrefix(), "_on");

    audio.calls.clear();
    Sound::setOff();
    Sound::play("tab");
    Sound::playBackground("background");  // remembered, not played
    EXPECT_EQ(linker->backgroundMusic, "sounds/background.mp3");
    EXPECT_EQ(Sound::getPrefix(), "_off");
    Sound::off();
    Sound::on();  // switched off: nothing plays
    // Only stops are recorded: with the switch off, play, playBackground and on start nothing.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"stop", "stop"}));

    audio.calls.clear();
    Sound::toogle();  // on: the remembered music starts looping
    EXPECT_TRUE(linker->soundOn);
    Sound::toogle();
    EXPECT_FALSE(linker->soundOn);
    Sound::setOn();
    Sound::playBackground("nosuchtrack");  // missing file: remembered, not played
    EXPECT_EQ(linker->backgroundMusic, "sounds/nosuchtrack.mp3");
    // The second start comes from setOn, which still finds the old track remembered; the missing
    // one replaces it only afterwards and adds no call.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"music sounds/background.mp3 loop", "stop",
                                                     "music sounds/background.mp3 loop"}));
}

TEST_F(AppTest, MusicGoesThroughTheHooks) {
    std::vector<std::string> hooked;
    NAudioPlayAction = [&](const std::string& path, bool loop) {
        hooked.push_back(path + (loop ? " loop" : ""));
        return true;
    };
    NAudioStopAction = [&] {
        hooked.push_back("stop");
        return true;
    };
    Sound::playBackground("background");
    Sound::off();
    Sound::on();
    EXPECT_EQ(hooked, (std::vector<std::string>{"sounds/background.mp3 loop", "stop", "sounds/background.mp3 loop"}));
    // The hooks stand in place of the device, so while they are set nothing reaches the backend.
    EXPECT_TRUE(audio.calls.empty());
    // Calling an empty std::function throws std::bad_function_call, so each path to a hook,
    // through Sound or directly through the helper, has to test it first.
    NAudioPlayAction = nullptr;  // an emptied hook is skipped, not called
    NAudioStopAction = nullptr;
    Sound::on();
    Sound::off();
    AudioBgHelper::getInstance()->PlayBackgroundMusic("x", true);
    AudioBgHelper::getInstance()->StopBackgroundMusic();
    EXPECT_TRUE(audio.calls.empty());
}

}  // namespace
