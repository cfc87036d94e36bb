// The home screen over the shipped configuration: what shows when, where each button leads, and
// the sound switch with its picture.
#include "tests/screens/ScreenFixture.h"

#include "screens/HomeLayer.h"
#include "screens/MenuWorldLayer.h"
#include "uikit/NSprite.h"

namespace screens_test {
namespace {

// Taps the buttons of a running home screen and reads back what follows: the current screen layer,
// the scene's dialog, the links recorded by the host, or the sound state and the music log. Every
// test starts from the fixture's freshly loaded configuration with sound on. show() passes three
// frames by default, enough for the buttons to exist, so whatever the screen reads while it builds
// itself has to be set before that call.
class HomeTest : public ScreenTest {};

TEST_F(HomeTest, ShowsTheBackgroundFirstAndTheControlsAFiftiethOfASecondLater) {
    env.run(HomeLayer::createScene());
    env.step(1);
    auto* home = screenAs<HomeLayer>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->uiName, "home");
    EXPECT_NE(child("background"), nullptr);
    EXPECT_EQ(child("btn_play"), nullptr);
    EXPECT_EQ(child("name"), nullptr);
    // Makes three frames in all, the default of show(), which is why the other tests find their
    // buttons at once.
    env.step(2);
    for (const char* name : {"name", "btn_play", "btn_music", "btn_more", "btn_setting"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(child(name), nullptr);
    }
}

TEST_F(HomeTest, HasNoMoreAppsButtonWithoutALink) {
    // Has to precede show(), because the buttons are built there. The change stays within this
    // test: the fixture clears and reloads the settings.
    XmlSetting::getInstance()->getNode(nullptr, "config.platform.android.link_to_apps_developer")->value = "";
    show(HomeLayer::createScene());
    EXPECT_NE(child("btn_setting"), nullptr);
    EXPECT_EQ(child("btn_more"), nullptr);
}

TEST_F(HomeTest, MoreAppsOpensTheDevelopersPage) {
    show(HomeLayer::createScene());
    tapNode(child("btn_more"));
    ASSERT_EQ(host.urls.size(), 1u);
    EXPECT_EQ(host.urls[0], "https://strandix.example/apps");
    EXPECT_NE(screenAs<HomeLayer>(), nullptr);
}

TEST_F(HomeTest, PlayOpensTheWorldSelection) {
    show(HomeLayer::createScene());
    testenv::LogCapture log;
    tapNode(child("btn_play"));
    env.step();
    EXPECT_NE(screenAs<MenuWorldLayer>(), nullptr);
    EXPECT_TRUE(log.contains("ddddd transition scene"));
}

TEST_F(HomeTest, SettingsOpensItsDialogOverTheHomeScreen) {
    show(HomeLayer::createScene());
    // Kept to compare by pointer: the dialog must join the running scene, not replace its layer.
    NLayer* home = screen();
    tapNode(child("btn_setting"));
    env.step();
    EXPECT_EQ(screen(), home);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_NE(dialog()->getSpt("spt_spn_vol"), nullptr);
    // The overlay holds the home buttons while the dialog is up.
    EXPECT_TRUE(child("btn_play")->isPaused());
}

TEST_F(HomeTest, TheSoundButtonSwitchesSoundAndItsPictureAndBackAgain) {
    Linker::getInstance()->backgroundMusic = "sounds/background.mp3";
    show(HomeLayer::createScene());
    auto* music = dynamic_cast<NSprite*>(child("btn_music"));
    ASSERT_NE(music, nullptr);
    // The home section has no btn_music of its own: the default's "ui/btn_sound" is used.
    EXPECT_EQ(music->getTexture()->getPath(), "ui/btn_sound_on.png");

    tapNode(music);
    EXPECT_FALSE(Linker::getInstance()->soundOn);
    EXPECT_EQ(music->getTexture()->getPath(), "ui/btn_sound_off.png");
    // Stops the test here if nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(audio.music.empty());
    EXPECT_EQ(audio.music.back(), "stop");

    tapNode(music);
    EXPECT_TRUE(Linker::getInstance()->soundOn);
    EXPECT_EQ(music->getTexture()->getPath(), "ui/btn_sound_on.png");
    // Bound only after the second tap, as a further push_back could invalidate the reference.
    const std::string& last = audio.music.back();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // "stop" would give npos.
    EXPECT_EQ(last.rfind("play:", 0), 0u) << last;
    EXPECT_NE(last.find("sounds/background.mp3"), std::string::npos) << last;
}

TEST_F(HomeTest, LeavingEmptiesTheTextureCache) {
    show(HomeLayer::createScene());
    // Without this, the zero below would also hold for a cache that was never filled.
    EXPECT_GT(env.runtime().getTextureCache()->size(), 0u);
    // An empty scene loads no pictures of its own, so anything left in the cache would come from
    // the home screen.
    show(engine::Scene::create(), 1);
    EXPECT_EQ(env.runtime().getTextureCache()->size(), 0u);
}

}  // namespace
}  // namespace screens_test
