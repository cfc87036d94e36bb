// The game screen over the shipped configuration and the shipped "meadow" levels: the buttons
// by level, the header from the world's groups, the counters' texts, hints paid with diamonds,
// the rewarded video, and where each button leads.
#include "tests/screens/ScreenFixture.h"

#include "screens/BoardEffects.h"
#include "screens/Dialogs.h"

#include <memory>

#include "screens/GameLayer.h"
#include "screens/MenuLevelLayer.h"
#include "tests/platform/ScriptedAdPlugin.h"

namespace screens_test {
namespace {

// Drives a real game screen the way a player does: a test picks a level, taps buttons or drags
// ropes, lets frames pass, then reads labels, actions and the singletons behind them. Diamonds,
// the ad plugin and the solved count are set before play() in these tests, so the screen is built
// from them.
class GameTest : public ScreenTest {
protected:
    // createScene() takes no arguments, so the world and level must be in the Level singleton
    // before it is called. Levels count from 0 here, while the header counts from 1. A later
    // play() puts up a new screen, so a layer returned earlier must not be used after it.
    GameLayer* play(int level, const std::string& world = "meadow") {
        Level::getInstance()->setCurrentWorld(world);
        Level::getInstance()->setCurrentLevel(level);
        show(GameLayer::createScene());
        return screenAs<GameLayer>();
    }
    /// One tick of the screen (0.1 s).
    void tick() { env.step(6); }
    /// The tick that finds the solve, then the board's moment of celebration before the dialog.
    void solvedTick() {
        tick();
        // The cast to int cuts off a part of a frame, and the extra frame makes up for it: 59.4
        // frames would become 59, then 60.
        env.step(int(effects::kCelebration * 60) + 1);
    }
    // Gives null both when the child is missing and when it is no NButton.
    NButton* button(const std::string& name) const { return dynamic_cast<NButton*>(child(name)); }
    std::string badge() const { return labelText(child("btn_help"), "lbl_help"); }
    void setDiamonds(int n) {
        BDiamonds::getInstance()->count = n;
        BDiamonds::getInstance()->update();
    }
    // setup() is given no plugin, so setPlugin() has to come first. The test keeps a share of the
    // plugin to play the ad network's part: loading a video, rewarding it, closing it.
    std::shared_ptr<ScriptedAdPlugin> installAds() {
        auto plugin = std::make_shared<ScriptedAdPlugin>();
        NAd::getInstance()->setPlugin(plugin);
        NAd::getInstance()->setup();
        return plugin;
    }
};

TEST_F(GameTest, OffersPreviousAndNextOnlyWhereThereIsSuchALevel) {
    struct Row {
        // Level 0 is the first and 119 the last of meadow's 120, so each end lacks one button. A
        // button that does not apply is absent from the screen, which is why the checks compare
        // with null.
        int level;
        bool prev, next;
    } rows[] = {{0, false, true}, {5, true, true}, {119, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        ASSERT_NE(play(r.level), nullptr);
        EXPECT_EQ(child("btn_prev") != nullptr, r.prev);
        EXPECT_EQ(child("btn_next") != nullptr, r.next);
        EXPECT_NE(child("btn_reset"), nullptr);
        engine::Node* zoom = child("zoom");
        ASSERT_NE(zoom, nullptr);
        EXPECT_NE(zoom->getChildByName("zoom_content")->getChildByName("world"), nullptr)
            << "the board layer sits in the view that zooms it";
    }
}

// Guards against a next button that walked past the locks of a locked world.
TEST_F(GameTest, InALockedWorldNextStopsAtTheFirstUnsolvedLevel) {
    // Looks the button up afresh at each call, because play() replaces the screen in between. In a
    // locked world the button counts as not offered whether it is missing or merely hidden, so
    // both are tested, null first.
    auto nextShown = [this] { return child("btn_next") && child("btn_next")->isVisible(); };
    ASSERT_NE(play(0, "classic"), nullptr);  // nothing solved: level 2 is locked
    EXPECT_FALSE(nextShown());
    solveBoard();
    // One tick is enough here: the solve is counted and next appears without waiting for the
    // celebration.
    tick();
    ASSERT_EQ(Level::getInstance()->getWL("")->getCompleted(), 1);
    EXPECT_TRUE(nextShown());  // opened by that solve, on the same board
    ASSERT_NE(play(0, "classic"), nullptr);  // and on a restart
    EXPECT_TRUE(nextShown());
    // Level index 1 is open because index 0 is solved, but it is unsolved itself, so index 2 stays
    // locked. Going back is not affected by the locks.
    ASSERT_NE(play(1, "classic"), nullptr);  // the first unsolved level
    EXPECT_FALSE(nextShown());
    EXPECT_NE(child("btn_prev"), nullptr);
}

TEST_F(GameTest, TheHeaderNumbersTheLevelWithinItsGroup) {
    // meadow: groups (0, 5, 5) and (60, 6, 6)
    struct Row {
        int level;
        // The number restarts at the group's first level: index 61 in the group from 60 gives 61 -
        // 60 + 1 = 2, while index 59 still belongs to the first group and gives 60.
        const char *header, *sub, *relative;
    } rows[] = {{0, "Level 1", "5x5", "1"}, {59, "Level 60", "5x5", "60"}, {61, "Level 2", "6x6", "2"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        play(r.level);
        EXPECT_EQ(labelText(screen(), "lbl_header"), r.header);
        EXPECT_EQ(labelText(screen(), "lbl_header_sub"), r.sub);
        // The completed dialog's share text takes its level number and board size from the cache,
        // so these entries must agree with the header.
        EXPECT_EQ(Cache::getInstance()->get("current_relative_level"), r.relative);
        EXPECT_EQ(Cache::getInstance()->get("current_group"), r.sub);
    }
}

TEST_F(GameTest, WithoutGroupsTheHeaderKeepsItsConfiguredText) {
    // The catalogue has to be replaced before play(), which looks the world up by its slug.
    useCatalogue("<worlds>" + worldXml("a", "meadow", "Meadow", 120, "open", "4,5", "") + "</worlds>");
    play(3);
    EXPECT_EQ(labelText(screen(), "lbl_header"), "Level");
    EXPECT_EQ(labelText(screen(), "lbl_header_sub"), "");
    // The entry must be absent, not merely empty.
    EXPECT_FALSE(Cache::getInstance()->contains("current_group"));
}

TEST_F(GameTest, TheCountersFollowTheBoard) {
    GameLayer* game = play(0);
    tick();
    EXPECT_EQ(game->flowsLabel->getString(), "Flows: 0/3");
    EXPECT_EQ(game->stepsLabel->getString(), "Steps: 0");
    EXPECT_EQ(game->recordLabel->getString(), "Record: -");

    // One rope drawn with a finger: level 0's first rope runs 9, 4, 3, 2, 1, 0, 5, 10, 15, 20.
    const int keys[] = {9, 4, 3, 2, 1, 0, 5, 10, 15, 20};
    // A key is row * 5 + column on this 5x5 board: key 9 is column 4, row 1, and key 20 is column
    // 0, row 4. The first move in the loop repeats the cell just touched and so goes nowhere.
    env.touchDown(cellPoint(keys[0] % 5, keys[0] / 5));
    for (int key : keys) env.touchMove(cellPoint(key % 5, key / 5));
    env.touchUp(cellPoint(20 % 5, 20 / 5));
    tick();
    EXPECT_EQ(game->flowsLabel->getString(), "Flows: 1/3");
    // Ten cells in one unbroken drag are one step.
    EXPECT_EQ(game->stepsLabel->getString(), "Steps: 1");

    World::current()->setRecord(14);
    tick();
    EXPECT_EQ(game->recordLabel->getString(), " Record: 14");
}

TEST_F(GameTest, UndoTakesBackTheLastDragAndFadesWhileThereIsNoneAndAHintIsNoDragOfItsOwn) {
    setDiamonds(2);
    play(0);
    tick();
    engine::Node* undo = child("btn_undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_LT(undo->getOpacity(), 255);  // nothing to take back yet
    // From key 9 up to key 4: two cells touched, which leaves one entry in the rope's path.
    env.touchDown(cellPoint(4, 1));
    env.touchMove(cellPoint(4, 0));
    env.touchUp(cellPoint(4, 0));
    tick();
    EXPECT_EQ(undo->getOpacity(), 255);
    EXPECT_EQ(World::current()->getRope(0)->getPath().size(), 1u);
    tapNode(undo);
    tick();
    EXPECT_TRUE(World::current()->getRope(0)->getPath().empty());
    EXPECT_LT(undo->getOpacity(), 255);
    tapNode(child("btn_help"));  // a hint is not taken back: it leaves nothing to undo
    tick();
    EXPECT_EQ(World::current()->getFlows(), 1);
    EXPECT_LT(undo->getOpacity(), 255);
    // With nothing to undo, the tap must leave the hinted rope in place, so the flow count stays
    // at 1.
    tapNode(undo);
    tick();
    EXPECT_EQ(World::current()->getFlows(), 1);
}

TEST_F(GameTest, WithoutDiamondsTheHintShowsPlusAndTheVideoButtonPulses) {
    setDiamonds(0);
    GameLayer* game = play(0);
    tick();
    EXPECT_EQ(badge(), "+");
    ASSERT_NE(game->videoButton, nullptr);
    EXPECT_NE(game->videoButton->getActionByTag(GameLayer::kPulseTag), nullptr);
    // A hint that cannot be paid for must neither lay a rope nor take the count below zero.
    tapNode(game->hintButton);
    tick();
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 0);
    EXPECT_EQ(World::current()->getFlows(), 0);
}

TEST_F(GameTest, AHintLaysARopeForOneDiamond) {
    setDiamonds(2);
    GameLayer* game = play(0);
    tick();
    EXPECT_EQ(badge(), "2");
    tapNode(game->hintButton);
    tick();
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 1);
    EXPECT_EQ(badge(), "1");
    EXPECT_EQ(World::current()->getFlows(), 1);
}

TEST_F(GameTest, AHintOnABoardWithNothingLeftToHelpCostsNothing) {
    setDiamonds(10);
    GameLayer* game = play(0);
    for (int i = 0; i < 3; ++i) {  // one hint per rope of level 0
        tapNode(game->hintButton);
        env.step();
    }
    // Three ropes at one diamond each: 10 - 3 = 7.
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 7);
    solvedTick();  // solved: the victory test opens the dialog after the celebration
    ASSERT_NE(dialog(), nullptr);
    // The open dialog pauses the screen's buttons, so it must be closed before the next tap can
    // reach the hint button.
    tapNode(dialog()->getBtn("btn_close"));
    ASSERT_EQ(dialog(), nullptr);
    tapNode(game->hintButton);
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 7);
}

TEST_F(GameTest, TheRewardGrowsWithTheLevelsSolvedThisSession) {
    // Pairs of levels solved and diamonds paid, taken on both sides of each change: 18 to 19
    // raises the reward to 2, 54 to 55 raises it to 3, and 400 shows it staying there.
    const int table[][2] = {{0, 1}, {18, 1}, {19, 2}, {54, 2}, {55, 3}, {400, 3}};
    for (const auto& row : table) EXPECT_EQ(GameLayer::rewardFor(row[0]), row[1]) << row[0];
    Linker::getInstance()->solvedCount = 20;
    play(0);
    EXPECT_EQ(labelText(child("btn_video"), "lbl_video"), "x2");
}

TEST_F(GameTest, AWatchedVideoPaysTheRewardAndEndsTheWobbleAndThePulse) {
    auto ads = installAds();
    // With a video loaded, the tap shows it at once; without one the request would wait.
    ads->load("rewarded_video");
    setDiamonds(0);
    // 20 lies between 19 and 54, so the reward is 2 and the count goes from 0 to 2.
    Linker::getInstance()->solvedCount = 20;
    GameLayer* game = play(0);
    tick();
    ASSERT_EQ(badge(), "+");
    tapNode(game->videoButton);
    EXPECT_EQ(ads->count("show:rewarded_video"), 1);
    EXPECT_EQ(NAd::getInstance()->rewardNode.get(), game->videoButton);
    EXPECT_NE(game->videoButton->getActionByTag(GameLayer::kWobbleTag), nullptr);
    // The wobble takes the pulse's place as soon as the button is tapped, before another tick.
    EXPECT_EQ(game->videoButton->getActionByTag(GameLayer::kPulseTag), nullptr);

    ads->reward();
    ads->dismiss();
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 2);
    tick();
    EXPECT_EQ(badge(), "2");
    EXPECT_EQ(game->videoButton->getActionByTag(GameLayer::kWobbleTag), nullptr);
    // The pulse must not come back, since there are diamonds again.
    EXPECT_EQ(game->videoButton->getActionByTag(GameLayer::kPulseTag), nullptr);
    // Stopping a rotation leaves a node at the angle it had reached, so ending the wobble also has
    // to set the button straight.
    EXPECT_FLOAT_EQ(game->videoButton->getRotation(), 0.f);
}

TEST_F(GameTest, AVideoClosedWithoutARewardPaysNothing) {
    auto ads = installAds();
    ads->load("rewarded_video");
    setDiamonds(1);
    GameLayer* game = play(0);
    tapNode(game->videoButton);
    // Closing alone pays nothing; the diamonds come from the reward callback.
    ads->dismiss();
    EXPECT_EQ(BDiamonds::getInstance()->getCount(), 1);
}

TEST_F(GameTest, PressingTheVideoButtonAgainWithdrawsThePendingRequest) {
    installAds();  // nothing loaded: the request waits
    GameLayer* game = play(0);
    tapNode(game->videoButton);
    EXPECT_TRUE(NAd::getInstance()->isVideoRequested());
    tick();
    EXPECT_NE(game->videoButton->getActionByTag(GameLayer::kWobbleTag), nullptr);
    tapNode(game->videoButton);
    EXPECT_FALSE(NAd::getInstance()->isVideoRequested());
    tick();
    EXPECT_EQ(game->videoButton->getActionByTag(GameLayer::kWobbleTag), nullptr);
    EXPECT_FLOAT_EQ(game->videoButton->getRotation(), 0.f);
}

TEST_F(GameTest, PreviousNextAndReplayStartTheirLevelsAndBackOpensTheLevelGrid) {
    GameLayer* first = play(25);
    tapNode(child("btn_next"));
    env.step();
    EXPECT_EQ(Level::getInstance()->getCurrentLevel(), 26);
    ASSERT_NE(screenAs<GameLayer>(), nullptr);
    EXPECT_NE(screenAs<GameLayer>(), first);
    EXPECT_EQ(labelText(screen(), "lbl_header"), "Level 27");

    // Two presses with no env.step() between them both count: 26 - 2 = 24.
    tapNode(child("btn_prev"));
    tapNode(child("btn_prev"));
    env.step();
    EXPECT_EQ(Level::getInstance()->getCurrentLevel(), 24);

    GameLayer* before = screenAs<GameLayer>();
    tapNode(child("btn_reset"));
    env.step();
    EXPECT_EQ(Level::getInstance()->getCurrentLevel(), 24);
    EXPECT_NE(screenAs<GameLayer>(), before);

    tapNode(child("btn_back"));
    env.step();
    auto* levels = screenAs<MenuLevelLayer>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->grid->getCurrentPage(), 1);  // 20 levels a page: level 24 is on the second
}

// The solve is stored at once; the board lights up its ropes with the solve's sound for a moment,
// and then the dialog opens, titled perfect for a solve in as many steps as ropes.
TEST_F(GameTest, SolvingTheBoardStoresTheResultAndOpensTheDialog) {
    play(0);
    // Leaves just the sounds made from the solving on, so the last one can be checked.
    audio.effects.clear();
    solveBoard();
    // The final touch does not announce the victory; the screen's next tick finds it.
    EXPECT_EQ(dialog(), nullptr);
    tick();
    // Solved: the result is stored and the solve sounds at once; the dialog waits for the
    // celebration.
    EXPECT_EQ(dialog(), nullptr);
    ASSERT_EQ(Level::getInstance()->getWL("meadow")->getProgress().count(0), 1u);
    ASSERT_FALSE(audio.effects.empty());
    EXPECT_NE(audio.effects.back().find("sounds/solved.mp3"), std::string::npos);
    engine::Node* flashes = child(effects::kLayerName);
    ASSERT_NE(flashes, nullptr);
    EXPECT_FALSE(flashes->getChildren().empty());
    // The same wait as in solvedTick(), written out because the state between the tick and the
    // dialog is checked above.
    env.step(int(effects::kCelebration * 60) + 1);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(flashes->getChildren().empty());  // every flash is over
    ASSERT_NE(dialog()->getLbl("lbl_title"), nullptr);
    EXPECT_EQ(dialog()->getLbl("lbl_title")->getString(), Dialogs::kPerfectText);
    EXPECT_EQ(Linker::getInstance()->solvedCount, 1);
    LvlWorld* meadow = Level::getInstance()->getWL("meadow");
    EXPECT_EQ(meadow->getCompleted(), 1);
    ASSERT_EQ(meadow->getProgress().count(0), 1u);
    // The entry begins with the level's index, and its third field is the stars, here three. The
    // solve took three steps, one per rope.
    EXPECT_EQ(meadow->getProgress().at(0), "0,3,3,0");
    ASSERT_NE(dialog()->getLbl("lbl_desc"), nullptr);
    EXPECT_EQ(dialog()->getLbl("lbl_desc")->getString(), "You have completed the level in 3 steps.");
}

TEST_F(GameTest, LeavingTheScreenEndsThePuzzleAndEmptiesTheTextureCache) {
    play(3);
    EXPECT_NE(WorldController::current(), nullptr);
    // Shows that the cache held something beforehand; otherwise finding it empty after leaving
    // would prove nothing.
    EXPECT_GT(env.runtime().getTextureCache()->size(), 0u);
    show(engine::Scene::create(), 1);
    EXPECT_EQ(WorldController::current(), nullptr);
    EXPECT_EQ(Grid::current(), nullptr);
    EXPECT_EQ(env.runtime().getTextureCache()->size(), 0u);
}

}  // namespace
}  // namespace screens_test
