// The level-completed dialog over a real game screen and the settings dialog over the home
// screen, both from the shipped configuration, pressed with real touches.
#include "tests/screens/ScreenFixture.h"

#include "screens/BoardEffects.h"
#include "screens/Daily.h"

#include <filesystem>

#include "engine/Store.h"
#include "engine/Texture.h"
#include "platform/NativeAlert.h"
#include "screens/Dialogs.h"
#include "screens/GameLayer.h"
#include "screens/HomeLayer.h"
#include "screens/MenuWorldLayer.h"
#include "uikit/Actions.h"

namespace screens_test {
namespace {

class CompletedTest : public ScreenTest {
protected:
    GameLayer* play(int level) {
        Level::getInstance()->setCurrentWorld("meadow");
        Level::getInstance()->setCurrentLevel(level);
        show(GameLayer::createScene());
        return screenAs<GameLayer>();
    }
    /// The dialog for the current level with `record` as its progress entry, once it has come in.
    NDialog* open(const std::string& record, int steps = 6) {
        LvlWorld* meadow = Level::getInstance()->getWL("meadow");
        meadow->progress[Level::getInstance()->getCurrentLevel()] = record;
        World::current()->setSteps(steps);
        Dialogs::buildLevelCompleted(screen());
        env.step(kEntranceFrames);
        return dialog();
    }
    /// The dialog's whole entrance (under 0.8 s) in frames of 1/60 s.
    static constexpr int kEntranceFrames = 48;
    static bool shown(NDialog* d, const std::string& star) {
        engine::Node* base = d->getSpt("spt_stars_base");
        engine::Node* node = base ? base->getChildByName(star) : nullptr;
        return node && node->isVisible();
    }
    void tick() { env.step(6); }
    /// The tick that finds the solve, then the board's moment of celebration before the dialog.
    void solvedTick() {
        tick();
        env.step(int(effects::kCelebration * 60) + 1);
    }
};

TEST_F(CompletedTest, ShowsAStarForEveryStarEarned) {
    struct Row {
        const char* record;
        bool s1, s2, s3;
    } rows[] = {{"0,9,0,0", false, false, false}, {"0,8,1,0", true, false, false}, {"0,7,2,0", true, true, false},
                {"0,6,3,0", true, true, true},    {"0,6", true, true, true},          {"", true, true, true}};
    play(0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.record);
        NDialog* d = open(r.record);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(shown(d, "spt_star1"), r.s1);
        EXPECT_EQ(shown(d, "spt_star2"), r.s2);
        EXPECT_EQ(shown(d, "spt_star3"), r.s3);
        d->hide();
        env.step();
    }
}

// The moment of success: the panel grows and fades in, then the earned stars pop in one after
// another, all within 0.8 s as the shipped configuration has it; then everything is at rest and
// the middle star's own twinkle runs again.
TEST_F(CompletedTest, ThePanelComesInAndTheEarnedStarsPopInOneAfterAnotherWithinAFractionOfASecond) {
    play(0);
    LvlWorld* meadow = Level::getInstance()->getWL("meadow");
    meadow->progress[0] = "0,7,2,0";
    Dialogs::buildLevelCompleted(screen());
    NDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    engine::Node* panel = d->getChildByName("container");
    engine::Node* base = d->getSpt("spt_stars_base");
    engine::Node* star[3] = {base->getChildByName("spt_star1"), base->getChildByName("spt_star2"),
                             base->getChildByName("spt_star3")};
    const float F = Linker::getInstance()->uiScale;
    auto moving = [](engine::Node* n) { return n->getActionByTag(Actions::kEntranceTag) != nullptr; };

    env.step(1);
    EXPECT_LT(panel->getScale(), F);
    EXPECT_LT(panel->getOpacity(), 128);
    EXPECT_EQ(star[0]->getScale(), 0.f);  // not yet
    EXPECT_FALSE(star[2]->isVisible());   // not earned: never shown

    float firstSeen = -1.f, secondSeen = -1.f;
    for (int frame = 2; frame <= 48; ++frame) {
        env.step(1);
        if (firstSeen < 0.f && star[0]->getScale() > 0.f) firstSeen = frame / 60.f;
        if (secondSeen < 0.f && star[1]->getScale() > 0.f) secondSeen = frame / 60.f;
        if (frame == 18) {  // 0.3 s: the panel is in
            EXPECT_FLOAT_EQ(panel->getScale(), F);
            EXPECT_EQ(panel->getOpacity(), 255);
            EXPECT_FALSE(moving(panel));
        }
    }
    EXPECT_GT(firstSeen, 0.f);
    EXPECT_GT(secondSeen, firstSeen + 0.1f);  // one after the other
    EXPECT_FALSE(moving(star[0]));
    EXPECT_FALSE(moving(star[1]));
    EXPECT_FLOAT_EQ(star[0]->getScale(), F);
    EXPECT_EQ(star[0]->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(star[1]->getNumberOfRunningActions(), 1u);  // its twinkle again, within its range
    EXPECT_GE(star[1]->getScale(), 0.94f * F - 1e-4f);
    EXPECT_LE(star[1]->getScale(), 1.06f * F + 1e-4f);
}

TEST_F(CompletedTest, AMissingStarHolderOrDialogIsNoFault) {
    play(0);
    XmlNode* container = XmlSetting::getInstance()->getNode(nullptr, "config.ui.dialogs.level_completed.container");
    container->children.erase("spt_stars_base");
    container->children.erase("btn_share");
    NDialog* d = open("0,9,0,0");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getSpt("spt_stars_base"), nullptr);
    EXPECT_NE(d->getBtn("btn_close"), nullptr);
    d->hide();
    env.step();

    XmlSetting::getInstance()->getNode(nullptr, "config.ui.dialogs")->children.erase("level_completed");
    EXPECT_EQ(open("0,9,0,0"), nullptr);
    EXPECT_FALSE(child("btn_back")->isPaused());
}

TEST_F(CompletedTest, TellsTheStepsWithoutASingular) {
    play(0);
    NDialog* d = open("0,1,3,0", 1);
    ASSERT_NE(d->getLbl("lbl_desc"), nullptr);
    EXPECT_EQ(d->getLbl("lbl_desc")->getString(), "You have completed the level in 1 steps.");
    EXPECT_EQ(Dialogs::resultText(14), "You have completed the level in 14 steps.");
}

// On the last level the dialog says where next would be whether the pack is complete: only with
// every level solved; else how many are left.
TEST_F(CompletedTest, OnTheWorldsLastLevelThePackIsCompleteInsteadOfNextElseNextPlaysTheNextOne) {
    play(119);
    LvlWorld* meadow = Level::getInstance()->getWL("meadow");
    NDialog* last = open("119,9,1,0");
    ASSERT_NE(last->getBtn("btn_next"), nullptr);
    EXPECT_FALSE(last->getBtn("btn_next")->isVisible());
    ASSERT_NE(last->getLbl("lbl_pack_done"), nullptr);
    EXPECT_TRUE(last->getLbl("lbl_pack_done")->isVisible());
    EXPECT_EQ(last->getLbl("lbl_pack_done")->getString(), "119 levels still to solve");
    last->hide();
    for (int i = 1; i < 119; ++i) meadow->progress[i] = std::to_string(i) + ",9,1,0";
    last = open("119,9,1,0");
    EXPECT_EQ(last->getLbl("lbl_pack_done")->getString(), "1 level still to solve");
    last->hide();
    meadow->progress[0] = "0,9,1,0";
    last = open("119,9,1,0");
    EXPECT_EQ(last->getLbl("lbl_pack_done")->getString(), "Meadow complete!");
    EXPECT_EQ(Dialogs::packCompleteText(""), "Pack complete!");
    last->hide();

    play(4);
    NDialog* d = open("4,9,1,0");
    EXPECT_FALSE(d->getLbl("lbl_pack_done")->isVisible());
    ASSERT_TRUE(d->getBtn("btn_next")->isVisible());
    tapNode(d->getBtn("btn_next"));
    env.step();
    EXPECT_EQ(Level::getInstance()->getCurrentLevel(), 5);
    ASSERT_NE(screenAs<GameLayer>(), nullptr);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(labelText(screen(), "lbl_header"), "Level 6");
}

// In a locked world next leads only to an open level. Played in order, the level after the one
// just solved is open (the solve counts first); with progress stored while locks did not lock
// (Classic levels 1 and 3 solved, level 2 not) replaying level 3 offers no next into the locked
// level 4, while replaying level 1 offers level 2, the first unsolved one.
TEST_F(CompletedTest, InALockedWorldNextStopsAtTheFirstUnsolvedLevel) {
    struct Row {
        const char* what;
        int level;
        bool next;
    };
    auto solve = [&](const Row& row) {
        SCOPED_TRACE(row.what);
        Level::getInstance()->setCurrentWorld("classic");
        Level::getInstance()->setCurrentLevel(row.level);
        show(GameLayer::createScene());
        solveBoard();
        solvedTick();
        NDialog* d = dialog();
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->getBtn("btn_next"), nullptr);
        EXPECT_EQ(d->getBtn("btn_next")->isVisible(), row.next);
        EXPECT_FALSE(d->getLbl("lbl_pack_done")->isVisible());
        if (!row.next) return;
        tapNode(d->getBtn("btn_next"));
        env.step();
        EXPECT_EQ(Level::getInstance()->getCurrentLevel(), row.level + 1);
        EXPECT_NE(screenAs<GameLayer>(), nullptr);
    };
    solve({"a fresh world's first level", 0, true});

    engine::Store* store = engine::Store::getInstance();
    store->setStringForKey("lvl_wld_classic", "2,3");
    store->setStringForKey("lvl_wld_progress_classic", "0,9,3,0;2,9,3,0");
    Level::getInstance()->setup();
    for (const Row& row : {Row{"level 3 again", 2, false}, Row{"level 1 again", 0, true}}) solve(row);
}

TEST_F(CompletedTest, ReplayRestartsTheLevelAndMenuOpensTheWorldSelection) {
    GameLayer* before = play(2);
    tapNode(open("2,9,1,0")->getBtn("btn_reset"));
    env.step();
    ASSERT_NE(screenAs<GameLayer>(), nullptr);
    EXPECT_NE(screenAs<GameLayer>(), before);
    EXPECT_EQ(Level::getInstance()->getCurrentLevel(), 2);

    tapNode(open("2,9,1,0")->getBtn("btn_menu"));
    env.step();
    EXPECT_NE(screenAs<MenuWorldLayer>(), nullptr);
}

TEST_F(CompletedTest, CloseReturnsToTheBoardUntilItIsChangedAndSolvedAgain) {
    GameLayer* game = play(0);
    solveBoard();
    solvedTick();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(WorldController::getInstance()->getFinished());
    EXPECT_TRUE(child("btn_back")->isPaused());  // the overlay holds the screen's buttons

    tapNode(dialog()->getBtn("btn_close"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(WorldController::getInstance()->getFinished());
    EXPECT_FALSE(WorldController::getInstance()->getChanged());
    EXPECT_FALSE(child("btn_back")->isPaused());
    tick();
    EXPECT_EQ(dialog(), nullptr);  // the same solved board is no new victory
    EXPECT_EQ(screenAs<GameLayer>(), game);

    // Cut the first rope back to two cells, then draw it whole again.
    env.touchDown(cellPoint(4, 1));
    env.touchMove(cellPoint(4, 0));
    env.touchUp(cellPoint(4, 0));
    tick();
    EXPECT_EQ(dialog(), nullptr);
    const int keys[] = {4, 3, 2, 1, 0, 5, 10, 15, 20};
    env.touchDown(cellPoint(4, 0));
    for (int key : keys) env.touchMove(cellPoint(key % 5, key / 5));
    env.touchUp(cellPoint(0, 4));
    solvedTick();
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(CompletedTest, ShareSavesTheSnapshotAndHandsItToTheHostEveryTime) {
    play(0);
    Cache::getInstance()->add("current_world", "Meadow");
    NDialog* d = open("0,6,3,0");
    NButton* share = d->getBtn("btn_share");
    ASSERT_NE(share, nullptr);
    const size_t children = screen()->getChildrenCount();
    const std::string snapshot = env.dataDir() + "snapshot.png";

    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        std::filesystem::remove(snapshot);
        tapNode(share);
        env.step();
        ASSERT_EQ(host.shares.size(), size_t(press));
        ASSERT_TRUE(std::filesystem::exists(snapshot));
        const HostLog::Share& s = host.shares.back();
        EXPECT_EQ(s.title, "Check out this Strandix puzzle!");
        EXPECT_EQ(s.text, "I solved Meadow, 5x5 level 1 in Strandix! Can you? https://social.strandix.example/strandix");
        EXPECT_EQ(s.image, "snapshot.png");
        const engine::Vec2 at = share->getParent()->convertToWorldSpace(share->getPosition());
        EXPECT_EQ(s.x, int(at.x));
        EXPECT_EQ(s.y, int(1136.f - at.y - share->getAnchorPointInPoints().y - 10.f));
        EXPECT_EQ(Cache::getInstance()->get("share_popover_x"), std::to_string(at.x));
    }
    EXPECT_NE(dialog(), nullptr);  // sharing keeps the dialog open
    EXPECT_EQ(screen()->getChildrenCount(), children);  // and leaves the screen as it was

    // The picture is the share background's size, the board drawn upright below the logo band.
    engine::Texture2D* picture = engine::Texture2D::createWithFile(snapshot);
    ASSERT_NE(picture, nullptr);
    engine::Texture2D* background = engine::Texture2D::createWithFile("ui/share_bg.png");
    ASSERT_NE(background, nullptr);
    const engine::Size size = background->getContentSize();
    EXPECT_EQ(picture->getContentSize(), size);
    // The board fills the height between the 34-unit margin and the 180-unit band. Level 0 has an
    // endpoint in column 2 of its top row (key 22) and none in column 2 of its bottom row (key 2):
    // upright, the top of that column is the brighter end.
    auto brightness = [&](float x, float y) {
        const engine::Color4B c = picture->getPixel(int(x), int(y));
        return int(c.r) + int(c.g) + int(c.b);
    };
    const float w = size.width, h = size.height, board = h - 34.f - 180.f, cell = board / 5.f;
    const float x = (w - board) / 2.f + 2.5f * cell;
    EXPECT_GT(brightness(x, 180.f + 0.5f * cell), brightness(x, h - 34.f - 0.5f * cell) + 60);
}

TEST_F(CompletedTest, EmptyCacheEntriesLeaveTheShareTextsFixedPieces) {
    EXPECT_EQ(Dialogs::shareText(), "I solved ,  level  in Strandix! Can you? https://social.strandix.example/strandix");
}

class SettingsDialogTest : public ScreenTest {
protected:
    NDialog* open() {
        if (!screenAs<HomeLayer>()) show(HomeLayer::createScene());
        tapNode(child("btn_setting"));
        return dialog();
    }
    engine::Node* spinner(NDialog* d) const { return d->getSpt("spt_spn_vol"); }
    std::string value(NDialog* d) const { return labelText(spinner(d), "lbl_val"); }
    void press(NDialog* d, const char* name) { tapNode(spinner(d)->getChildByName(name)); }
};

TEST_F(SettingsDialogTest, VolumeStepsByTenthsBetweenZeroAndTen) {
    NDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(value(d), "5");
    press(d, "btn_vol_plus");
    press(d, "btn_vol_plus");
    EXPECT_EQ(value(d), "7");
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 7);
    EXPECT_FLOAT_EQ(audio.effectsVolume, 0.7f);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.7f);
    for (int i = 0; i < 5; ++i) press(d, "btn_vol_plus");
    EXPECT_EQ(value(d), "10");
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 10);
    EXPECT_FLOAT_EQ(audio.effectsVolume, 1.f);
    press(d, "btn_vol_min");
    EXPECT_EQ(value(d), "9");
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(SettingsDialogTest, AtZeroTheDownButtonChangesNothing) {
    Settings::setVal("sett_volume", 0);
    NDialog* d = open();
    EXPECT_EQ(value(d), "0");
    audio.effectsVolume = -1.f;
    press(d, "btn_vol_min");
    EXPECT_EQ(value(d), "0");
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 0);
    EXPECT_FLOAT_EQ(audio.effectsVolume, -1.f);
}

TEST_F(SettingsDialogTest, ASpinnerWithoutItsValueLabelStillStepsTheVolume) {
    XmlSetting::getInstance()->getNode(nullptr, "config.ui.dialogs.settings.container.spt_spn_vol")->children.erase("lbl_val");
    NDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(spinner(d)->getChildByName("lbl_val"), nullptr);
    press(d, "btn_vol_plus");
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 6);
    press(d, "btn_vol_min");
    press(d, "btn_vol_min");
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 4);
}

// Guards against a reset that erased everything with one tap and without a word: it asks first,
// Cancel keeps everything, Erase wipes every world's progress and the daily's results (and only
// that), and the dialog then says it is done.
TEST_F(SettingsDialogTest, ResetAsksFirstAndOnlyEraseWipesEveryWorldsProgress) {
    engine::Store* store = engine::Store::getInstance();
    store->setStringForKey("lvl_wld_meadow", "2,2");
    store->setStringForKey("lvl_wld_progress_meadow", "0,6,3,0;1,7,2,0");
    store->setStringForKey("lvl_wld_classic", "1,1");
    store->setStringForKey("lvl_wld_progress_classic", "0,9,1,0");
    Level::getInstance()->setup();
    ASSERT_EQ(Level::getInstance()->getWL("meadow")->getCompleted(), 2);
    BDiamonds::getInstance()->count = 7;
    BDiamonds::getInstance()->update();
    Settings::setVal("sett_volume", 8);
    const int64_t today = daily::today();
    daily::recordSolve(today, 9, 3, 40);
    ASSERT_TRUE(daily::solved(today));
    ASSERT_EQ(daily::storedStreak().days, 1);

    NDialog* d = open();
    NButton* reset = d->getBtn("btn_reset");
    tapNode(reset);
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].title, "Erase all progress?");
    EXPECT_EQ(host.alerts[0].button1, "Erase");
    EXPECT_EQ(host.alerts[0].button2, "Cancel");
    EXPECT_EQ(host.alerts[0].button3, "");
    EXPECT_EQ(store->getStringForKey("lvl_wld_meadow"), "2,2");  // nothing yet
    EXPECT_EQ(dialog(), d);

    // Cancel (host index -2) changes nothing; a tap asks again.
    NativeAlert::alertDidDismiss("alert-0", -2);
    EXPECT_EQ(store->getStringForKey("lvl_wld_progress_meadow"), "0,6,3,0;1,7,2,0");
    EXPECT_TRUE(daily::solved(today));
    EXPECT_EQ(Level::getInstance()->getWL("meadow")->getCompleted(), 2);
    EXPECT_EQ(labelText(reset, "lbl_text"), "Reset progress");
    tapNode(reset);
    ASSERT_EQ(host.alerts.size(), 2u);

    // Erase (host index -1): every world's progress goes, diamonds and volume stay.
    NativeAlert::alertDidDismiss("alert-1", -1);
    for (const char* slug : {"meadow", "classic"}) {
        SCOPED_TRACE(slug);
        EXPECT_EQ(store->getStringForKey(std::string("lvl_wld_") + slug), "");
        EXPECT_EQ(store->getStringForKey(std::string("lvl_wld_progress_") + slug), "");
        EXPECT_EQ(Level::getInstance()->getWL(slug)->getCompleted(), 0);
    }
    // The daily's results and streak are progress too.
    EXPECT_FALSE(daily::solved(today));
    EXPECT_EQ(daily::storedStreak().days, 0);
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 7);
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 7);
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 8);
    EXPECT_EQ(dialog(), d);
    EXPECT_EQ(labelText(reset, "lbl_text"), "Progress erased");
    tapNode(reset);
    EXPECT_EQ(host.alerts.size(), 2u);  // done: nothing more to ask

    // The world selection now shows nothing completed.
    show(MenuWorldLayer::createScene(""));
    auto* table = screenAs<MenuWorldLayer>()->getTableView();
    const int meadow = table->getWorldCount() - 1;
    EXPECT_EQ(labelText(table->getCellElem(meadow)->getChildren()[0], "lbl_progress"), "0/120");
}

TEST_F(SettingsDialogTest, AnAnswerThatComesAfterTheDialogIsGoneStillCounts) {
    engine::Store::getInstance()->setStringForKey("lvl_wld_meadow", "2,2");
    Level::getInstance()->setup();
    tapNode(open()->getBtn("btn_reset"));
    tapNode(dialog()->getBtn("btn_close"));
    show(MenuWorldLayer::createScene(""));
    NativeAlert::alertDidDismiss("alert-0", -3);  // neither button: nothing happens
    EXPECT_EQ(engine::Store::getInstance()->getStringForKey("lvl_wld_meadow"), "2,2");
    ASSERT_EQ(host.alerts.size(), 1u);
    tapNode(open()->getBtn("btn_reset"));
    show(MenuWorldLayer::createScene(""));
    NativeAlert::alertDidDismiss("alert-1", -1);
    EXPECT_EQ(engine::Store::getInstance()->getStringForKey("lvl_wld_meadow"), "");
    EXPECT_NE(screenAs<MenuWorldLayer>(), nullptr);
}

TEST_F(SettingsDialogTest, PolicyOpensThePrivacyPageAndStaysOpen) {
    NDialog* d = open();
    tapNode(d->getBtn("btn_policy"));
    EXPECT_EQ(host.urls, std::vector<std::string>{"https://strandix.example/privacy"});
    EXPECT_EQ(dialog(), d);
}

TEST_F(SettingsDialogTest, CloseGivesTheHomeScreenBack) {
    NDialog* d = open();
    EXPECT_TRUE(child("btn_play")->isPaused());
    tapNode(d->getBtn("btn_close"));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(child("btn_play")->isPaused());
    // No board is on the home screen, and closing makes up none.
    EXPECT_EQ(WorldController::getInstance(), nullptr);
    // The home screen works again: settings opens once more.
    EXPECT_NE(open(), nullptr);
}

}  // namespace
}  // namespace screens_test
