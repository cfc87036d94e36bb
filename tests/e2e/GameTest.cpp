// Whole games through the real screens: each run starts the `strandix` program headless on a
// temporary profile and plays a script of real touches (taps on what the screens show, drags
// through board cells); the script's expect-... lines check the screens and fail the run with
// a line saying what they found. Runs on the same profile are restarts of the program.
//
// The board checks use the first level of the "Meadow" pack, a 5 x 5 board of three ropes:
//   rope 0: (4,1) (4,0) (3,0) (2,0) (1,0) (0,0) (0,1) (0,2) (0,3) (0,4)
//   rope 1: (2,4) (1,4) (1,3) (1,2) (1,1) (2,1) (3,1) (3,2) (4,2) (4,3)
//   rope 2: (2,2) (2,3) (3,3) (3,4) (4,4)
// (cells as column, row from the bottom-left). MeadowFirstLevel below says so when it changes.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/GameRun.h"
#include "tests/support/WindowRun.h"

namespace {

using e2e::GameRun;
using e2e::Outcome;
using e2e::openLevel;

// From the home screen to the first level of a pack, on the game screen.
std::string openFirstLevel(const std::string& pack) { return openLevel(pack, 1); }

// On a return visit Play goes straight back to the level last played while it is unsolved.
std::string continueFromHome() {
    return "press btn_play\n"
           "wait 0.3\n"
           "expect-screen play\n";
}

bool golden(SDL_Color c) { return c.r > 180 && c.g > 120 && c.b < 120; }

// "done/total" as the world selection shows it for the pack named `name`, with the level count
// read from the shipped catalogue (so new levels in a pack do not break the tests).
std::string progress(const std::string& name, int done) {
    std::ifstream in(std::string(STRANDIX_PACKAGE_DIR) + "/worlds.xml");
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = xml.find("<name>" + name + "</name>");
    at = at == std::string::npos ? at : xml.find("<total>", at);
    std::string total = at == std::string::npos ? "?" : xml.substr(at + 7, xml.find('<', at + 7) - at - 7);
    return "expect-label =" + name + "/../lbl_progress " + std::to_string(done) + "/" + total + "\n";
}

// The board checks of these tests name cells of this level; a new first level needs new cells.
TEST(GameTest, MeadowFirstLevelIsTheBoardTheseTestsNameCellsOf) {
    std::ifstream in(std::string(STRANDIX_PACKAGE_DIR) + "/worlds/meadow.wld");
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "5,5,0,0,0;9,4,3,2,1,0,5,10,15,20;22,21,16,11,6,7,8,13,14,19;12,17,18,23,24");
}

TEST(GameTest, AFirstGameFromAFreshProfileEndsInTheLevelCompletedDialogAndGoesOn) {
    GameRun game("first");
    Outcome r = game.play(
        "wait 0.5\n"
        "expect-screen home\n"
        "press btn_play\n"
        "wait 0.3\n"
        "expect-screen menu_world\n" +
        progress("Meadow", 0) +
        "tap-text Meadow\n"
        "wait 0.3\n"
        "expect-screen menu_level\n"
        "expect-label lbl_header Meadow\n"
        "expect-image =1/.. ui/level_open.png\n"
        "tap-text 1\n"
        "wait 0.3\n"
        "expect-screen play\n"
        "expect-label lbl_header \"Level 1\"\n"
        "expect-label lbl_header_sub 5x5\n"
        "expect-label lbl_flow \"Flows: 0/3\"\n"
        "expect-label lbl_step \"Steps: 0\"\n"
        "expect-label lbl_prog \"Record: -\"\n"
        "expect-hidden btn_prev\n"
        // A touch on the last rope first: one step more than the three ropes need, so two stars.
        "tapcell 2 2\n"
        "wait 0.2\n"
        "expect-label lbl_step \"Steps: 1\"\n"
        "solve\n"
        "wait 0.8\n"
        "expect-visible dialog\n"
        // One step more than the ropes: complete, not perfect.
        "expect-label dialog/lbl_title \"Level complete!\"\n"
        "expect-label dialog/lbl_desc \"You have completed the level in 4 steps.\"\n"
        "expect-visible dialog/spt_stars_base/spt_star1\n"
        "expect-visible dialog/spt_stars_base/spt_star2\n"
        "expect-hidden dialog/spt_stars_base/spt_star3\n"
        "expect-label lbl_flow \"Flows: 3/3\"\n"
        "expect-label lbl_step \"Steps: 4\"\n"
        "expect-label lbl_prog \" Record: 4\"\n"
        "shot @completed.png\n"
        "dump\n"
        // The board takes no touches under the dialog.
        "tapcell 2 2\n"
        "wait 0.2\n"
        "expect-label lbl_step \"Steps: 4\"\n"
        "press dialog/btn_next\n"
        "wait 0.3\n"
        "expect-screen play\n"
        "expect-hidden dialog\n"
        "expect-label lbl_header \"Level 2\"\n"
        "expect-label lbl_step \"Steps: 0\"\n"
        "expect-label lbl_prog \"Record: -\"\n"
        "expect-visible btn_prev\n"
        // Back in the level selection the solved level shows its two stars.
        "press btn_back\n"
        "wait 0.3\n"
        "expect-screen menu_level\n"
        "expect-image =1/.. ui/level_done.png\n"
        "expect-count =1/../@star_small.png 2\n"
        "expect-image =2/.. ui/level_open.png\n"
        // And back out the way it came.
        "press btn_back\n"
        "wait 0.3\n"
        "expect-screen menu_world\n" +
        progress("Meadow", 1) +
        "press btn_back\n"
        "wait 0.3\n"
        "expect-screen home\n");
    ASSERT_EQ(r.status, 0) << r.output;

    // The picture agrees: the first star is drawn in gold, the third slot (as far right of the
    // holder's centre as the first is left of it) is empty.
    e2e::Shot shot(game.dir() / "completed.png");
    ASSERT_TRUE(shot.loaded());
    engine::Vec2 star1, base;
    ASSERT_TRUE(e2e::dumpedPoint(r.output, "spt_star1 image", star1)) << r.output;
    ASSERT_TRUE(e2e::dumpedPoint(r.output, "spt_stars_base image", base)) << r.output;
    EXPECT_TRUE(golden(shot.at(star1)));
    EXPECT_FALSE(golden(shot.at(engine::Vec2(2 * base.x - star1.x, star1.y))));
}

TEST(GameTest, ClosingTheDialogGivesTheBoardBackAndReplayStartsAfresh) {
    GameRun game("close");
    Outcome r = game.play(
        "wait 0.5\n" + openFirstLevel("Meadow") +
        "solve\n"
        "wait 0.5\n"
        "expect-label dialog/lbl_desc \"You have completed the level in 3 steps.\"\n"
        "press dialog/btn_close\n"
        "wait 0.5\n"
        // The solved board does not count again until it changes.
        "expect-hidden dialog\n"
        "tapcell 4 1\n"
        "wait 0.2\n"
        "expect-label lbl_flow \"Flows: 2/3\"\n"
        "expect-hidden dialog\n"
        "solve\n"
        "wait 0.5\n"
        "expect-label dialog/lbl_desc \"You have completed the level in 4 steps.\"\n"
        "expect-hidden dialog/spt_stars_base/spt_star3\n"
        "expect-label lbl_prog \" Record: 3\"\n"
        "press dialog/btn_reset\n"
        "wait 0.3\n"
        "expect-screen play\n"
        "expect-hidden dialog\n"
        "expect-label lbl_header \"Level 1\"\n"
        "expect-label lbl_flow \"Flows: 0/3\"\n"
        "expect-label lbl_step \"Steps: 0\"\n"
        "expect-label lbl_prog \" Record: 3\"\n"
        "expect-cell 0 0 -1\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(GameTest, UndoTakesBackDragsOneByOneBackToTheLevelsStart) {
    GameRun game("undo");
    Outcome r = game.play(
        "wait 0.5\n" + openFirstLevel("Meadow") +
        "dragcells 0 4 0 3 0 2 0 1 0 0 1 0 2 0\n"  // rope 0 most of the way
        "wait 0.2\n"
        "dragcells 2 4 1 4 1 3 1 2 1 1 1 0\n"  // rope 1 runs over it at (1,0) and cuts it there
        "wait 0.2\n"
        "expect-cell 1 0 1\n"
        "expect-cell 2 0 -1\n"
        "expect-label lbl_step \"Steps: 2\"\n"
        "press btn_undo\n"
        "wait 0.2\n"
        // the cut rope comes back whole, the rope that cut it goes
        "expect-cell 1 0 0\n"
        "expect-cell 2 0 0\n"
        "expect-cell 0 1 0\n"
        "expect-label lbl_step \"Steps: 2\"\n"
        "press btn_undo\n"
        "wait 0.2\n"
        "expect-cell 0 1 -1\n"
        "expect-cell 2 0 -1\n"
        "press btn_undo\n"  // nothing more to take back
        "wait 0.2\n"
        "expect-cell 0 1 -1\n"
        "expect-label lbl_flow \"Flows: 0/3\"\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

// What is drawn on the first level: rope 0 from (0,4) down to (0,0) and along to (2,0), and
// rope 2 joined ((2,2) (2,3) (3,3) (3,4) (4,4)).
const char* kHalfSolved =
    "dragcells 0 4 0 3 0 2 0 1 0 0 1 0 2 0\n"
    "wait 0.2\n"
    "dragcells 2 2 2 3 3 3 3 4 4 4\n"
    "wait 0.2\n";
const char* kHalfSolvedSeen =
    "expect-cell 0 1 0\n"
    "expect-cell 2 0 0\n"
    "expect-cell 3 3 2\n"
    "expect-label lbl_flow \"Flows: 1/3\"\n"
    "expect-label lbl_step \"Steps: 2\"\n";

TEST(GameTest, AHalfSolvedLevelIsFoundAgainAfterLeavingItAndAfterARestart) {
    GameRun game("kept");
    Outcome r = game.play("wait 0.5\n" + openFirstLevel("Meadow") + kHalfSolved +
                          "press btn_back\n"
                          "wait 0.3\n"
                          "expect-screen menu_level\n"
                          "tap-text 1\n"
                          "wait 0.3\n" +
                          kHalfSolvedSeen);
    ASSERT_EQ(r.status, 0) << r.output;
    r = game.play("wait 0.5\n" + continueFromHome() + kHalfSolvedSeen +
                  // Undo works on what came back too: nothing from before the restart is
                  // remembered, so the kept board stays.
                  "press btn_undo\n"
                  "wait 0.2\n"
                  "expect-cell 3 3 2\n"
                  // Replay starts the level clean, now and next time.
                  "press btn_reset\n"
                  "wait 0.3\n"
                  "expect-cell 3 3 -1\n"
                  "expect-label lbl_step \"Steps: 0\"\n");
    ASSERT_EQ(r.status, 0) << r.output;
    r = game.play("wait 0.5\n" + continueFromHome() + "expect-cell 3 3 -1\nexpect-cell 0 1 -1\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(GameTest, AKilledGameKeepsTheBoardOfItsLastLiftAndLosesOnlyTheDragInFlight) {
    GameRun game("killed");
    // Played at the clock's pace and killed (SIGKILL) long before the last wait is over, with a
    // finger still down drawing rope 1.
    Outcome r = game.play("wait 0.5\n" + openFirstLevel("Meadow") + kHalfSolved +
                              "downcell 2 4\n"
                              "movecell 1 4\n"
                              "wait 600\n",
                          "timeout -s KILL 10", "", "--real-time");
    ASSERT_NE(r.status, 0) << "the run was to be killed: " << r.output;
    r = game.play("wait 0.5\n" + continueFromHome() + kHalfSolvedSeen + "expect-cell 1 4 -1\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(GameTest, ARopeLaidByAHintStaysWhateverIsTappedOrDraggedOverIt) {
    GameRun game("hinted");
    Outcome r = game.play(
        "wait 0.5\n" + openFirstLevel("Meadow") +
        "press btn_help\n"  // rope 0, the lowest that is not right
        "wait 0.3\n"
        "expect-cell 1 0 0\n"
        "tapcell 4 1\n"  // its dots and cells take no touch
        "wait 0.2\n"
        "tapcell 0 4\n"
        "wait 0.2\n"
        "dragcells 1 0 1 1\n"
        "wait 0.2\n"
        "dragcells 2 4 1 4 1 3 1 2 1 1 1 0\n"  // and rope 1 cannot run over it
        "wait 0.2\n"
        "expect-cell 0 1 0\n"
        "expect-cell 1 0 0\n"
        "expect-cell 2 0 0\n"
        "expect-cell 1 1 1\n"
        "expect-label lbl_flow \"Flows: 1/3\"\n"
        "press btn_undo\n"  // undo takes back no hint
        "wait 0.2\n"
        "expect-cell 1 0 0\n"
        "expect-cell 1 1 -1\n"
        "expect-label lbl_flow \"Flows: 1/3\"\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(GameTest, SharingASolvedLevelWritesItsTextAndPictureAndKeepsTheDialog) {
    GameRun game("share");
    Outcome r = game.play("wait 0.5\n" + openFirstLevel("Meadow") +
                          "solve\n"
                          "wait 0.5\n"
                          "press dialog/btn_share\n"
                          "wait 0.5\n"
                          "expect-visible dialog/btn_share\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // The desktop host writes what a phone would hand to its share sheet.
    std::ifstream in(game.dir() / "profile" / "shared" / "share-1.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Check out this Strandix puzzle!"), std::string::npos) << text;
    EXPECT_NE(text.find("I solved Meadow, 5x5 level 1 in Strandix! Can you? "), std::string::npos) << text;
    e2e::Shot picture(game.dir() / "profile" / "shared" / "share-1.png");
    ASSERT_TRUE(picture.loaded());
    EXPECT_GT(picture.width(), 100);
    EXPECT_GT(picture.height(), picture.width());  // the board under the title band
}

TEST(GameTest, TheFirstLevelOfEveryPackIsSolvedByDraggingItsRopes) {
    // Tunnel cells and large boards of small cells (up to 15x15) included; one step per rope
    // earns three stars. The pack list shows four packs at a time: the later ones are scrolled to.
    const std::string scroll = "drag 384 560 384 960 20\nwait 0.5\ndrag 384 560 384 960 20\nwait 1.0\n";
    std::string script = "wait 0.5\npress btn_play\nwait 0.3\n";
    const char* packs[] = {"Meadow", "Classic", "Tunnels", "Grand", "Expanse", "Frontier", "Summit"};
    for (size_t i = 0; i < std::size(packs); ++i) {
        const std::string pack = packs[i];
        const bool later = i >= 4;
        script += (later ? scroll : "") + "tap-text " + pack +
                  "\nwait 0.3\ntap-text 1\nwait 0.3\nexpect-screen play\nsolve\nwait 0.5\n"
                  "expect-visible dialog/spt_stars_base/spt_star3\n"
                  "press dialog/btn_menu\nwait 0.3\n" + (later ? scroll : "") + progress(pack, 1);
    }
    GameRun game("packs");
    Outcome r = game.play(script);
    ASSERT_EQ(r.status, 0) << r.output;
}

// The first 15x15 board of Summit on a phone of 400 dpi (cells of 1.5 mm at this frame): a second
// finger calls the drag in flight off, two fingers zoom about their midpoint and pan, ropes are
// drawn on the zoomed board through its cells as shown, and two two-finger taps fit it again.
// Its rope 5 runs (13,4) (14,4) (14,5) (13,5) (12,5) (12,4); rope 9 (7,9) (6,9) (5,9) (5,8)
// (5,7) (4,7).
TEST(GameTest, TwoFingersZoomAndPanTheBoardAndCallADragInFlightOff) {
    const std::string scroll = "drag 384 560 384 960 20\nwait 0.5\ndrag 384 560 384 960 20\nwait 1.0\n";
    GameRun game("zoom");
    Outcome r = game.play("wait 0.5\npress btn_play\nwait 0.3\n" + scroll +
                              "tap-text Summit\nwait 0.3\ntap-text 1\nwait 0.3\nexpect-screen play\n"
                              "expect-zoom 1\n"
                              "expect-count lbl_header/../@mark_14.png 2\n"  // a big board: symbols on
                              "dragcells 2 12 2 11 1 11\n"
                              "expect-cell 1 11 10\n"
                              // From the other endpoint; a second finger lands mid-drag.
                              "downcell 1 9\n"
                              "movecell 1 10\n"
                              "finger-down 1 384 560\n"
                              "expect-cell 1 10 -1\n"
                              "expect-cell 2 11 10\n"
                              "expect-cell 1 11 10\n"
                              "finger-move 1 380 560\n"
                              "movecell 0 10\n"   // the first finger draws no more
                              "finger-up 1 380 560\n"
                              "upcell 0 10\n"
                              "expect-cell 0 10 -1\n"
                              "expect-cell 1 11 10\n"
                              "tap2 384 560\n"  // the two fingers zoomed a little: fit again
                              "tap2 384 560\n"
                              "expect-zoom 1\n"
                              "wait 0.2\n"
                              "expect-label lbl_step \"Steps: 1\"\n"
                              "dragcells 2 10 3 10 3 11\n"
                              "wait 0.2\n"
                              "expect-label lbl_flow \"Flows: 1/15\"\n"
                              // Spread from 100 to 250 points apart: two and a half times.
                              "pinch 384 560 100 250 10\n"
                              "expect-zoom 2.5\n"
                              "expect-visible btn_back\n"
                              "expect-visible btn_reset\n"
                              "dragcells 9 9 9 8 8 8 7 8 6 8 5 8\n"
                              "wait 0.2\n"
                              "expect-cell 5 8 9\n"
                              "pan 600 560 100 560 10\n"  // the right-hand side comes into view
                              "expect-zoom 2.5\n"
                              "dragcells 11 5 12 5 12 4 12 3\n"
                              "wait 0.2\n"
                              "expect-cell 12 4 1\n"
                              "expect-label lbl_flow \"Flows: 1/15\"\n"
                              "tap2 384 560\n"
                              "wait 0.1\n"
                              "expect-zoom 2.5\n"   // one tap does not fit it
                              "tap2 384 560\n"
                              "expect-zoom 1\n"
                              "expect-cell 5 8 9\n",
                          "", "", "--dpi 400");
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(GameTest, ALevelIsPlayedThroughOnATallPhoneAndASquareFrame) {
    // The start-up fits the design to the frame's shape; every control must stay on screen.
    for (const char* size : {"360x800", "600x600", "1080x1920"}) {
        SCOPED_TRACE(size);
        GameRun game(std::string("frame-") + size);
        Outcome r = game.play("wait 0.5\n"
                              "expect-visible btn_setting\n"
                              "expect-visible btn_music\n" +
                                  openFirstLevel("Meadow") +
                                  "expect-visible btn_back\n"
                                  "expect-visible btn_help\n"
                                  "expect-visible btn_video\n"
                                  "expect-visible btn_next\n"
                                  "solve\n"
                                  "wait 0.5\n"
                                  "expect-visible dialog/spt_stars_base/spt_star3\n"
                                  "press dialog/btn_next\n"
                                  "wait 0.3\n"
                                  "expect-label lbl_header \"Level 2\"\n",
                              "", size);
        EXPECT_EQ(r.status, 0) << r.output;
    }
}

TEST(GameTest, TheLastLevelOfAPackIsReachedBySwipingAndSaysHowManyAreLeftInsteadOfNext) {
    // Meadow: 120 levels, 20 to a page; its second group (6x6) numbers levels 61 to 120 as 1 to 60.
    std::string swipes;
    for (int page = 1; page < 6; ++page) swipes += "drag 600 568 150 568 12\nwait 0.5\n";
    GameRun game("last");
    Outcome r = game.play("wait 0.5\n"
                          "press btn_play\n"
                          "wait 0.3\n"
                          "tap-text Meadow\n"
                          "wait 0.3\n"
                          "expect-visible =20\n"
                          "expect-hidden =60\n" +
                          swipes +
                          "expect-hidden =20\n"
                          "tap-text 60\n"
                          "wait 0.3\n"
                          "expect-screen play\n"
                          "expect-label lbl_header \"Level 60\"\n"
                          "expect-label lbl_header_sub 6x6\n"
                          "expect-visible btn_prev\n"
                          "expect-hidden btn_next\n"
                          "solve\n"
                          "wait 0.5\n"
                          "expect-visible dialog/btn_menu\n"
                          "expect-hidden dialog/btn_next\n"
                          // One of 120 solved is not a pack complete.
                          "expect-label dialog/lbl_pack_done \"119 levels still to solve\"\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

// Every level of Meadow played through with the dialog's next button: the pack is complete only
// with the last of them, and the dialog says so where next was.
TEST(GameTest, APackIsCompleteOnlyOnceEveryLevelOfItIsSolved) {
    std::string script = "wait 0.5\n" + openFirstLevel("Meadow");
    for (int level = 1; level < 120; ++level) {
        script += "solve\nwait 0.5\n";
        if (level == 119) script += "expect-hidden dialog/lbl_pack_done\n";  // not shown before the last
        script += "press dialog/btn_next\nwait 0.2\n";
    }
    script += "expect-label lbl_header \"Level 60\"\n"
              "solve\n"
              "wait 0.5\n"
              "expect-hidden dialog/btn_next\n"
              "expect-label dialog/lbl_pack_done \"Meadow complete!\"\n"
              "press dialog/btn_menu\n"
              "wait 0.3\n" +
              progress("Meadow", 120);
    GameRun game("complete");
    Outcome r = game.play(script);
    ASSERT_EQ(r.status, 0) << r.output;
}

// In a pack whose levels open one by one the level after the one on show is locked until it is
// solved: the game screen offers next as soon as that solve opens it, not only on a restart.
TEST(GameTest, NextIsOfferedOnTheBoardRightAfterTheSolveThatOpensIt) {
    GameRun game("unlock");
    Outcome r = game.play("wait 0.5\n" + openFirstLevel("Classic") +
                          "expect-hidden btn_next\n"
                          "solve\n"
                          "wait 0.5\n"
                          "press dialog/btn_close\n"
                          "wait 0.3\n"
                          "expect-visible btn_next\n"
                          "press btn_next\n"
                          "wait 0.3\n"
                          "expect-label lbl_header \"Level 2\"\n"
                          "expect-hidden btn_next\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

// A return visit's play goes on where the player left off: the level last started while it is
// unsolved, the one after a solved level, or the pack's levels when there is nothing to go on
// with. Within the visit, play leads to the pack list again.
TEST(GameTest, PlayOnAReturnVisitContinuesWhereThePlayerLeftOff) {
    GameRun game("continue");
    Outcome first = game.play("wait 0.5\n" + openFirstLevel("Classic") +
                              "solve\n"
                              "wait 0.5\n"
                              "press dialog/btn_next\n"
                              "wait 0.3\n"
                              "expect-label lbl_header \"Level 2\"\n");
    ASSERT_EQ(first.status, 0) << first.output;
    Outcome second = game.play("wait 0.5\n"
                               "press btn_play\n"
                               "wait 0.3\n"
                               "expect-screen play\n"
                               "expect-label lbl_header \"Level 2\"\n"
                               "solve\n"
                               "wait 0.5\n"
                               "press dialog/btn_menu\n"
                               "wait 0.3\n"
                               "press btn_back\n"
                               "wait 0.3\n"
                               "expect-screen home\n"
                               "press btn_play\n"
                               "wait 0.3\n"
                               "expect-screen menu_world\n"
                               // Level 2 of Meadow, solved: the next visit starts on level 3.
                               "tap-text Meadow\n"
                               "wait 0.3\n"
                               "tap-text 2\n"
                               "wait 0.3\n"
                               "solve\n"
                               "wait 0.5\n");
    ASSERT_EQ(second.status, 0) << second.output;
    Outcome third = game.play("wait 0.5\n"
                              "press btn_play\n"
                              "wait 0.3\n"
                              "expect-screen play\n"
                              "expect-label lbl_header \"Level 3\"\n"
                              "press btn_back\n"
                              "wait 0.3\n"
                              "expect-screen menu_level\n"
                              "expect-label lbl_header Meadow\n");
    ASSERT_EQ(third.status, 0) << third.output;
}

// With no diamond left the bulb offers a video for more: cancel leaves everything as it was;
// watching it to its reward brings the diamond, and the screen says so.
TEST(GameTest, TheBulbWithoutDiamondsOffersAVideoAndTheRewardSaysWhatItGave) {
    GameRun game("offer");
    Outcome r = game.play("wait 0.5\n" + openLevel("Meadow", 4) +
                              "press btn_help\n"
                              "press btn_help\n"
                              "press btn_help\n"
                              "wait 0.2\n"
                              "expect-label btn_help/lbl_help +\n"
                              "expect-hidden lbl_reward\n"
                              "press btn_help\n"
                              "wait 0.2\n"
                              "expect-visible desktop_panel/=Cancel\n"
                              "tap-text Cancel\n"
                              "wait 0.3\n"
                              "expect-hidden desktop_panel\n"
                              "expect-label btn_help/lbl_help +\n"
                              "press btn_help\n"
                              "wait 0.2\n"
                              "tap-text \"Watch video\"\n"
                              "wait 0.3\n"
                              "expect-visible desktop_panel\n"
                              "expect-animated btn_video\n"
                              "wait 1.2\n"
                              "tap-text Close\n"
                              "wait 0.3\n"
                              "expect-label btn_help/lbl_help 1\n"
                              "expect-visible lbl_reward\n"
                              "expect-label lbl_reward \"+1 diamond\"\n"
                              "wait 2.2\n"
                              "expect-hidden lbl_reward\n",
                          "STRANDIX_AD_LOAD_DELAY=0.2 STRANDIX_AD_COUNTDOWN=1");
    ASSERT_EQ(r.status, 0) << r.output;
}

// A new player's first level teaches: a finger draws the first rope and a prompt says what to
// do, until the player draws a rope of their own; the fill figure follows the board. Once the
// level is solved, it teaches no more.
TEST(GameTest, TheFirstLevelTeachesANewPlayerUntilTheyPlay) {
    GameRun game("teach");
    Outcome r = game.play("wait 0.5\n" + openFirstLevel("Meadow") +
                          "wait 0.5\n"
                          "expect-label lbl_prompt \"Connect matching colours\"\n"
                          "expect-visible coach/spt_finger\n"
                          "expect-animated coach/spt_finger\n"
                          "expect-label lbl_fill \"Fill: 0%\"\n"
                          "dragcells 2 2 2 3 3 3 3 4 4 4\n"
                          // The joined rope flashes over its five cells, for a moment.
                          "expect-count board_effects/@cell_flash.png 5\n"
                          "wait 0.3\n"
                          "expect-count board_effects/@cell_flash.png 0\n"
                          "expect-hidden coach/spt_finger\n"
                          "expect-label lbl_prompt \"\"\n"
                          "expect-label lbl_fill \"Fill: 20%\"\n"
                          "solve\n"
                          "wait 0.5\n"
                          "expect-label lbl_fill \"Fill: 100%\"\n"
                          "press dialog/btn_reset\n"
                          "wait 0.5\n"
                          "expect-hidden coach/spt_finger\n"
                          "expect-label lbl_prompt \"\"\n"
                          // Another pack's first level does not teach.
                          "press btn_back\n"
                          "wait 0.3\n"
                          "press btn_back\n"
                          "wait 0.3\n"
                          "tap-text Classic\n"
                          "wait 0.3\n"
                          "tap-text 1\n"
                          "wait 0.5\n"
                          "expect-hidden coach/spt_finger\n"
                          "expect-label lbl_prompt \"\"\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

// Every pair joined with cells still empty is not a solve: the prompt says what is left and the
// empty cells pulse; covering them solves the level. (Level 19 of Meadow: its first rope can
// take a short cut past four cells.)
TEST(GameTest, AllPairsJoinedWithEmptyCellsAsksToFillEveryCell) {
    GameRun game("fill");
    Outcome r = game.play("wait 0.5\n"
                          "press btn_play\n"
                          "wait 0.3\n"
                          "tap-text Meadow\n"
                          "wait 0.3\n"
                          "tap-text 19\n"
                          "wait 0.3\n"
                          "expect-label lbl_header \"Level 19\"\n"
                          "expect-label lbl_prompt \"\"\n"
                          "solve 1\nsolve 2\n"
                          "dragcells 2 2 3 2 3 1 2 1 1 1 1 0 0 0\n"
                          "wait 0.3\n"
                          "expect-label lbl_flow \"Flows: 3/3\"\n"
                          "expect-label lbl_fill \"Fill: 84%\"\n"
                          "expect-label lbl_prompt \"Fill every cell\"\n"
                          "expect-count coach/empty_cells/@cell_glow.png 4\n"
                          "expect-animated coach/empty_cells\n"
                          "expect-hidden dialog\n"
                          "dragcells 3 1 4 1 4 0 3 0 2 0 2 1 1 1 1 0 0 0\n"
                          "wait 0.5\n"
                          "expect-hidden coach/empty_cells\n"
                          "expect-label lbl_prompt \"\"\n"
                          "expect-visible dialog\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

// Every pack is in reach: on the runner's window all seven are in the list; on a tablet, where
// the list ends inside the sixth, a drag brings up the last. Each pack shows its own icon.
TEST(GameTest, EveryPackIsInViewOrAScrollAway) {
    GameRun game("packs");
    Outcome r = game.play("wait 0.5\n"
                          "press btn_play\n"
                          "wait 0.3\n"
                          "expect-image =Meadow/../../@pack_meadow.png ui/pack_meadow.png\n"
                          "expect-image =Summit/../../@pack_summit.png ui/pack_summit.png\n"
                          "tap-text Summit\n"
                          "wait 0.3\n"
                          "expect-screen menu_level\n"
                          "expect-label lbl_header Summit\n",
                          "", "480x710");
    ASSERT_EQ(r.status, 0) << r.output;
    Outcome tablet = game.play("wait 0.5\n"
                               "press btn_play\n"
                               "wait 0.3\n"
                               "expect-screen menu_world\n"
                               "drag 384 200 384 700 20\n"
                               "wait 1\n"
                               "tap-text Summit\n"
                               "wait 0.3\n"
                               "expect-screen menu_level\n"
                               "expect-label lbl_header Summit\n",
                               "", "1536x2048");
    ASSERT_EQ(tablet.status, 0) << tablet.output;
}

// The level grid of a pack of nine pages: its dots and the swipe hint, which goes on the last
// page; a locked level says which one opens it.
TEST(GameTest, TheLevelGridShowsItsPagesAndSaysWhatOpensALockedLevel) {
    std::string swipes;
    for (int page = 1; page < 9; ++page) swipes += "drag 600 568 150 568 12\nwait 0.5\n";
    GameRun game("grid");
    Outcome r = game.play("wait 0.5\n"
                          "press btn_play\n"
                          "wait 0.3\n"
                          "tap-text Classic\n"
                          "wait 0.3\n"
                          "expect-count page_dots/@page_dot.png 9\n"
                          "expect-visible lbl_hint\n"
                          "expect-hidden lbl_locked\n"
                          "tap-text 6\n"
                          "wait 0.2\n"
                          "expect-screen menu_level\n"
                          "expect-label lbl_locked \"Solve level 1 first\"\n"
                          "expect-hidden lbl_hint\n"
                          "wait 2.2\n"
                          "expect-hidden lbl_locked\n" +
                          swipes +
                          "expect-hidden lbl_hint\n"
                          "drag 150 568 600 568 12\n"
                          "wait 0.5\n"
                          "expect-visible lbl_hint\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

// "Symbols on dots" puts each colour's letter over its endpoint dots; on a first run only boards
// of 12 ropes or more show them (the Meadow board has six); the choice is remembered like the
// volume.
TEST(GameTest, SymbolsOnDotsMarkEveryEndpointAndSurviveARestart) {
    GameRun game("symbols");
    const std::string toLevelOne = openFirstLevel("Meadow");
    Outcome first = game.play(
        "wait 0.5\n" + toLevelOne +
        "expect-count lbl_header/../@mark_0.png 0\n"
        "press btn_back\n"
        "wait 0.3\n"
        "press btn_back\n"
        "wait 0.3\n"
        "press btn_back\n"
        "wait 0.3\n"
        "press btn_setting\n"
        "wait 0.5\n"
        "expect-label dialog/btn_symbols/lbl_text \"Symbols on dots: Big boards\"\n"
        "press dialog/btn_symbols\n"
        "expect-label dialog/btn_symbols/lbl_text \"Symbols on dots: On\"\n"
        "press dialog/btn_close\n"
        "wait 0.3\n" + toLevelOne +
        "expect-count lbl_header/../@mark_0.png 2\n"
        "expect-count lbl_header/../@mark_2.png 2\n"
        "expect-count lbl_header/../@point_2.png 2\n");
    ASSERT_EQ(first.status, 0) << first.output;

    Outcome second = game.play(
        "wait 0.5\n"
        "press btn_setting\n"
        "wait 0.5\n"
        "expect-label dialog/btn_symbols/lbl_text \"Symbols on dots: On\"\n"
        "press dialog/btn_symbols\n"
        "expect-label dialog/btn_symbols/lbl_text \"Symbols on dots: Off\"\n"
        "press dialog/btn_symbols\n"
        "expect-label dialog/btn_symbols/lbl_text \"Symbols on dots: Big boards\"\n"
        "press dialog/btn_symbols\n"
        "expect-label dialog/btn_symbols/lbl_text \"Symbols on dots: On\"\n"
        "press dialog/btn_symbols\n"
        "press dialog/btn_close\n"
        "wait 0.3\n"
        // Play goes on at the level left last time.
        "press btn_play\n"
        "wait 0.3\n"
        "expect-label lbl_header \"Level 1\"\n"
        "expect-count lbl_header/../@mark_0.png 0\n");
    ASSERT_EQ(second.status, 0) << second.output;
}

TEST(GameTest, ProgressVolumeAndSpentDiamondsSurviveARestart) {
    GameRun game("restart");
    Outcome first = game.play(
        "wait 0.5\n"
        "expect-volume 0.5\n"
        "press btn_setting\n"
        "wait 0.5\n"
        "expect-label dialog/spt_spn_vol/lbl_val 5\n"
        "press dialog/spt_spn_vol/btn_vol_plus\n"
        "press dialog/spt_spn_vol/btn_vol_plus\n"
        "expect-label dialog/spt_spn_vol/lbl_val 7\n"
        "expect-volume 0.7\n"
        "press dialog/btn_close\n"
        "wait 0.3\n"
        "press btn_play\n"
        "wait 0.3\n"
        "tap-text Classic\n"
        "wait 0.3\n"
        // A pack where each level opens the next.
        "expect-image =2/.. ui/level_locked.png\n"
        "tap-text 1\n"
        "wait 0.3\n"
        "solve\n"
        "wait 0.5\n"
        "expect-visible dialog/spt_stars_base/spt_star3\n"
        "press dialog/btn_next\n"
        "wait 0.3\n"
        "expect-label lbl_header \"Level 2\"\n"
        "expect-label btn_help/lbl_help 3\n"
        "press btn_help\n"
        "wait 0.2\n"
        "expect-label btn_help/lbl_help 2\n");
    ASSERT_EQ(first.status, 0) << first.output;

    Outcome second = game.play(
        "wait 0.5\n"
        "expect-volume 0.7\n"
        "press btn_setting\n"
        "wait 0.5\n"
        "expect-label dialog/spt_spn_vol/lbl_val 7\n"
        "press dialog/btn_close\n"
        "wait 0.3\n"
        // Play goes on at the level left last time; its pack shows what was solved.
        "press btn_play\n"
        "wait 0.3\n"
        "expect-label lbl_header \"Level 2\"\n"
        "expect-label btn_help/lbl_help 2\n"
        "press btn_back\n"
        "wait 0.3\n"
        "expect-image =1/.. ui/level_done.png\n"
        "expect-count =1/../@star_small.png 3\n"
        "expect-image =2/.. ui/level_open.png\n"
        "expect-image =3/.. ui/level_locked.png\n"
        "press btn_back\n"
        "wait 0.3\n" +
        progress("Classic", 1));
    ASSERT_EQ(second.status, 0) << second.output;
}

TEST(GameTest, AHintLaysARopeForADiamondAndARewardedVideoBringsMore) {
    GameRun game("hint");
    // Level 4 has four ropes: the three diamonds of a fresh profile leave it unsolved.
    Outcome r = game.play(
        "wait 0.5\n" + openLevel("Meadow", 4) +
            "expect-label btn_help/lbl_help 3\n"
            "expect-label lbl_video x1\n"
            "expect-still btn_video\n"
            "press btn_help\n"
            "wait 0.2\n"
            "expect-label btn_help/lbl_help 2\n"
            "expect-label lbl_flow \"Flows: 1/4\"\n"
            // The first rope, laid along its solution.
            "expect-cell 4 3 0\n"
            "expect-cell 3 3 0\n"
            "expect-cell 2 3 0\n"
            "expect-cell 2 2 0\n"
            "expect-cell 1 2 -1\n"
            "press btn_help\n"
            "wait 0.2\n"
            "expect-label lbl_flow \"Flows: 2/4\"\n"
            // A hinted rope stays: a touch on its end takes nothing up.
            "tapcell 4 3\n"
            "wait 0.2\n"
            "expect-label lbl_flow \"Flows: 2/4\"\n"
            "press btn_help\n"
            "wait 0.2\n"
            "expect-label lbl_flow \"Flows: 3/4\"\n"
            // Out of diamonds: the hint button asks for more, the video button pulses.
            "expect-label btn_help/lbl_help +\n"
            "expect-animated btn_video\n"
            // A hint press now lays nothing (it offers a video; cancelled here).
            "press btn_help\n"
            "wait 0.2\n"
            "tap-text Cancel\n"
            "wait 0.2\n"
            "expect-label lbl_flow \"Flows: 3/4\"\n"
            "expect-label btn_help/lbl_help +\n"
            "press btn_video\n"
            "wait 0.3\n"
            "expect-visible desktop_panel\n"
            "wait 1.2\n"
            // Once the reward is earned the panel's button reads "Close".
            "tap-text Close\n"
            "wait 0.3\n"
            "expect-hidden desktop_panel\n"
            "expect-label btn_help/lbl_help 1\n"
            "expect-still btn_video\n",
        "STRANDIX_AD_LOAD_DELAY=0.2 STRANDIX_AD_COUNTDOWN=1");
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(GameTest, AVideoClosedBeforeItsRewardBringsNothing) {
    GameRun game("early");
    Outcome r = game.play("wait 0.5\n" + openFirstLevel("Meadow") +
                              "press btn_video\n"
                              "wait 0.3\n"
                              "expect-visible desktop_panel\n"
                              "expect-animated btn_video\n"  // it wobbles while the video runs
                              "tap-text Close (no reward)\n"
                              "wait 0.3\n"
                              "expect-hidden desktop_panel\n"
                              "expect-label btn_help/lbl_help 3\n"
                              "expect-still btn_video\n",
                          "STRANDIX_AD_LOAD_DELAY=0.2 STRANDIX_AD_COUNTDOWN=5");
    ASSERT_EQ(r.status, 0) << r.output;
}

// A quick player: every rope of the first Meadow level drawn with jumps of two to four cells per
// move (no move to a neighbouring cell), some bending round a corner or past another rope's
// endpoint. The rope keeps up with the finger, so the level is solved in three steps.
TEST(GameTest, ALevelIsSolvedThroughFastMultiCellDragsOnly) {
    GameRun game("fast");
    Outcome r = game.play(
        "wait 0.5\n" + openFirstLevel("Meadow") +
        "downcell 4 1\n"
        "movecell 3 0\n"  // two: down round the corner, then left
        "movecell 0 0\n"  // three along the bottom
        "movecell 0 4\n"  // four up the left edge to the other end
        "upcell 0 4\n"
        "expect-cell 4 0 0\n"
        "expect-cell 3 0 0\n"
        "expect-cell 0 2 0\n"
        "downcell 2 2\n"
        "movecell 2 4\n"  // two up, onto rope 1's endpoint: the rope stops short of it
        "movecell 4 4\n"  // right, then round rope 1's other endpoint up to the end
        "upcell 4 4\n"
        "expect-cell 2 3 2\n"
        "expect-cell 3 4 2\n"
        "downcell 4 3\n"
        "movecell 3 2\n"  // down, then left
        "movecell 1 1\n"  // three: down past rope 2's endpoint at (2,2), then left two
        "movecell 2 4\n"  // four: up three, then right to the end
        "upcell 2 4\n"
        "expect-cell 3 1 1\n"
        "expect-cell 1 4 1\n"
        "wait 0.5\n"
        "expect-visible dialog\n"
        "expect-label lbl_flow \"Flows: 3/3\"\n"
        "expect-label lbl_step \"Steps: 3\"\n"
        "expect-visible dialog/spt_stars_base/spt_star3\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(GameTest, ADragOverAnotherRopeCutsItWhenTheFingerLifts) {
    GameRun game("cross");
    Outcome r = game.play(
        "wait 0.5\n" + openFirstLevel("Meadow") +
        "solve 0\n"
        "wait 0.2\n"
        "expect-label lbl_flow \"Flows: 1/3\"\n"
        // Over the first rope and back again before lifting: nothing is cut.
        "downcell 2 2\n"
        "movecell 2 1\n"
        "movecell 2 0\n"
        "movecell 2 1\n"
        "upcell 2 1\n"
        "wait 0.2\n"
        "expect-cell 2 0 0\n"
        "expect-cell 1 0 0\n"
        "expect-label lbl_flow \"Flows: 1/3\"\n"
        // Over it and lift: the first rope is cut where it was crossed, and keeps the part
        // from its first end (4,1) up to there.
        "dragcells 2 2 2 1 2 0\n"
        "wait 0.2\n"
        "expect-cell 2 0 2\n"
        "expect-cell 3 0 0\n"
        "expect-cell 1 0 -1\n"
        "expect-label lbl_flow \"Flows: 0/3\"\n"
        "expect-label lbl_step \"Steps: 2\"\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

TEST(GameTest, ResetInTheSettingsAsksFirstThenErasesEveryPackAndKeepsTheDiamonds) {
    GameRun game("reset");
    Outcome r = game.play(
        "wait 0.5\n" + openFirstLevel("Meadow") +
        "press btn_help\n"
        "wait 0.2\n"
        "expect-label btn_help/lbl_help 2\n"
        "solve\n"
        "wait 0.5\n"
        "press dialog/btn_menu\n"
        "wait 0.3\n"
        "expect-screen menu_world\n"
        "tap-text Classic\n"
        "wait 0.3\n"
        "tap-text 1\n"
        "wait 0.3\n"
        "solve\n"
        "wait 0.5\n"
        "press dialog/btn_menu\n"
        "wait 0.3\n" +
        progress("Meadow", 1) +
        progress("Classic", 1) +
        "press btn_back\n"
        "wait 0.3\n"
        "expect-screen home\n"
        "press btn_setting\n"
        "wait 0.5\n"
        // The reset asks first, on the desktop host's panel; Cancel keeps everything.
        "press dialog/btn_reset\n"
        "wait 0.2\n"
        "expect-visible desktop_panel\n"
        "expect-visible desktop_panel/=Cancel\n"
        "tap-text Cancel\n"
        "wait 0.2\n"
        "expect-hidden desktop_panel\n"
        "expect-label dialog/btn_reset/lbl_text \"Reset progress\"\n"
        "press dialog/btn_close\n"
        "wait 0.3\n"
        "press btn_play\n"
        "wait 0.3\n" +
        progress("Meadow", 1) +
        "press btn_back\n"
        "wait 0.3\n"
        "press btn_setting\n"
        "wait 0.5\n"
        // Erase wipes it, and the dialog says so.
        "press dialog/btn_reset\n"
        "wait 0.2\n"
        "tap-text Erase\n"
        "wait 0.2\n"
        "expect-hidden desktop_panel\n"
        "expect-label dialog/btn_reset/lbl_text \"Progress erased\"\n"
        "press dialog/btn_close\n"
        "wait 0.3\n"
        "expect-hidden dialog\n"
        "expect-screen home\n"
        "press btn_play\n"
        "wait 0.3\n" +
        progress("Meadow", 0) +
        progress("Classic", 0) +
        "tap-text Classic\n"
        "wait 0.3\n"
        "expect-image =1/.. ui/level_open.png\n"
        "expect-image =2/.. ui/level_locked.png\n"
        "tap-text 1\n"
        "wait 0.3\n"
        "expect-label btn_help/lbl_help 2\n"
        "expect-label lbl_prog \"Record: -\"\n");
    ASSERT_EQ(r.status, 0) << r.output;
    // And the erased progress stays erased (play goes on at the level started last).
    Outcome after = game.play(
        "wait 0.5\n"
        "press btn_play\n"
        "wait 0.3\n"
        "expect-label lbl_prog \"Record: -\"\n"
        "press btn_back\n"
        "wait 0.3\n"
        "press btn_back\n"
        "wait 0.3\n" +
        progress("Meadow", 0) +
        progress("Classic", 0));
    ASSERT_EQ(after.status, 0) << after.output;
}

// The back key goes back as the screens' own buttons do: a desktop panel, then a dialog closes
// first; then the game leaves the level, the pack and the pack list; on the home screen the game
// ends, and nothing after that line is played.
TEST(GameTest, TheBackKeyWalksBackFromADialogToTheEndOfTheGame) {
    GameRun game("back");
    Outcome r = game.play(
        "wait 0.5\n" + openFirstLevel("Meadow") +
        "solve\n"
        "wait 1\n"
        "expect-visible dialog\n"
        "back\n"
        "wait 0.3\n"
        "expect-hidden dialog\n"
        "expect-screen play\n"
        "back\n"
        "wait 0.3\n"
        "expect-screen menu_level\n"
        "back\n"
        "wait 0.3\n"
        "expect-screen menu_world\n" +
        progress("Meadow", 1) +
        "back\n"
        "wait 0.3\n"
        "expect-screen home\n"
        // On the home screen the settings dialog and its reset alert come off one by one; the
        // alert is cancelled, so nothing is erased.
        "press btn_setting\n"
        "wait 0.5\n"
        "press dialog/btn_reset\n"
        "wait 0.2\n"
        "expect-visible desktop_panel\n"
        "back\n"
        "expect-hidden desktop_panel\n"
        "expect-visible dialog\n"
        "expect-label dialog/btn_reset/lbl_text \"Reset progress\"\n"
        "back\n"
        "wait 0.3\n"
        "expect-hidden dialog\n"
        "expect-screen home\n"
        "back\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("back: the game ends"), std::string::npos) << r.output;

    Outcome past = game.play("wait 0.5\nback\nwait 0.3\n");
    EXPECT_EQ(past.status, 1) << past.output;
    EXPECT_NE(past.output.find(":3: the game has ended"), std::string::npos) << past.output;
}

TEST(GameTest, TheHomeSoundSwitchSilencesClicksAndMusicAndItsPictureFollows) {
    GameRun game("sound");
    Outcome r = game.play(
        "wait 0.5\n"
        "expect-music on\n"
        "expect-image btn_music ui/btn_sound_on.png\n"
        "expect-effects 0\n"
        // The click of the press that switches sound off is still heard.
        "press btn_music\n"
        "expect-effects 1\n"
        "expect-music off\n"
        "expect-image btn_music ui/btn_sound_off.png\n"
        "press btn_setting\n"
        "wait 0.5\n"
        "press dialog/btn_close\n"
        "wait 0.3\n"
        "expect-effects 0\n"
        // Coming back from the background keeps the music off.
        "background\n"
        "foreground\n"
        "wait 0.1\n"
        "expect-music off\n"
        "press btn_music\n"
        "expect-effects 0\n"
        "expect-music on\n"
        "expect-image btn_music ui/btn_sound_on.png\n"
        "press btn_setting\n"
        "wait 0.5\n"
        "expect-effects 1\n"
        "press dialog/btn_close\n"
        "wait 0.3\n"
        "background\n"
        "expect-music off\n"
        "foreground\n"
        "wait 0.1\n"
        "expect-music on\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

}  // namespace

namespace {

TEST(DesktopTest, SavesGoToTheDataHomeWhenNoFolderIsGiven) {
    GameRun game("xdg");
    std::filesystem::path script = game.dir() / "home.script";
    std::ofstream(script) << "wait 0.3\nexpect-screen home\n";
    Outcome r = testrun::run(
        "--headless --script " + testrun::quote(script.string()),
        "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy XDG_DATA_HOME=" + testrun::quote(game.dir().string()));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(game.dir() / "strandix" / "store.sqlite")) << r.output;
}

TEST(DesktopTest, TheGameWindowKeepsThePortraitShapeAndFitsASmallDisplay) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    GameRun game("window");
    std::filesystem::path png = game.dir() / "window.png";
    Outcome r = testrun::run(
        "--frames 40 --shot " + testrun::quote(png.string()) + " --data " +
            testrun::quote((game.dir() / "profile").string()),
        // The display number search starts at a number of this process, so parallel tests that
        // start their own X servers do not race for the same one.
        testenv::windowRunEnvironment() + " SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -n " +
            std::to_string(200 + ::getpid() % 600) + " -s '-screen 0 1024x700x24'");
    ASSERT_EQ(r.status, 0) << r.output;
    e2e::Shot shot(png);
    ASSERT_TRUE(shot.loaded()) << r.output;
    // Nine tenths of the 700-pixel display, in the 768 x 1136 shape.
    EXPECT_EQ(shot.height(), 630);
    EXPECT_NEAR(static_cast<float>(shot.width()) / shot.height(), 768.f / 1136.f, 0.01f);
    // The home screen is on it: the play button's gold at the centre of its disc.
    // (The play button sits at 384, 512 of the design; left of its dark arrow is gold.)
    SDL_Color c = shot.at(engine::Vec2(318.f, 512.f));
    EXPECT_TRUE(golden(c)) << "no play button: " << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// The window the player resizes keeps the phone's portrait shape on the display: dragged wider,
// it stops at the display's height (700 wide would be 1035 tall on a 700-point display); dragged
// shorter by its bottom edge alone, it gets smaller instead of snapping back to its width.
TEST(DesktopTest, AResizedWindowKeepsItsShapeOnTheDisplay) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    GameRun game("resize");
    // Run under the X server: start the game, wait for its window, resize it twice (printing
    // what the window is after each), then let it finish.
    const std::string steps =
        "\"$0\" \"$@\" & game=$!; w=$(xdotool search --sync --name \"^Strandix$\" | head -n 1); sleep 0.5; "
        "for size in \"700 592\" \"473 500\"; do xdotool windowsize $w $size; sleep 1; "
        "xwininfo -id $w | grep -E \"^ +(Width|Height):\" | tr -d \" \" | tr \"\\n\" \" \"; echo; done; wait $game";
    Outcome r = testrun::run("--frames 240 --data " + testrun::quote((game.dir() / "profile").string()),
                             testenv::windowRunEnvironment() + " SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -n " +
                                 std::to_string(300 + ::getpid() % 600) + " -s '-screen 0 1024x700x24' sh -c " +
                                 testrun::quote(steps));
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::string> sizes;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Width:", 0) == 0) sizes.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
    EXPECT_EQ(sizes, (std::vector<std::string>{"Width:473 Height:700", "Width:338 Height:500"})) << r.output;
}

}  // namespace

namespace {

// scripts/play shows this demo when there is no display: it must keep reaching the end, on the
// default window and on a small and a tall phone's frame alike (its checks and taps find their
// targets by name and text, so the same script serves every frame).
TEST(DesktopTest, TheDemoScriptPlaysToTheLevelCompletedDialog) {
    for (const char* size : {"", "320x480", "1080x2340"}) {
        SCOPED_TRACE(*size ? size : "default size");
        GameRun game(std::string("demo") + size);
        Outcome r = testrun::run(
            std::string(*size ? "--size " + std::string(size) + " " : "") + "--headless --script " +
                testrun::quote(std::string(STRANDIX_SOURCE_DIR) + "/hosts/desktop/scripts/demo.script") + " --data " +
                testrun::quote((game.dir() / "profile").string()),
            "cd " + testrun::quote(game.dir().string()) + " && env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy");
        ASSERT_EQ(r.status, 0) << r.output;
        for (const char* name : {"01-home.png", "02-worlds.png", "03-levels.png", "04-level.png", "05-first-rope.png",
                                 "06-level-completed.png"}) {
            EXPECT_NE(r.output.find(std::string("shot ") + name), std::string::npos) << name;
            EXPECT_TRUE(e2e::Shot(game.dir() / name).loaded()) << name;
        }
    }
}

}  // namespace

namespace {

// A script mistake is reported with its line before anything runs; a check that cannot be
// made on the screen on show fails that line, and the run stops there.
TEST(DesktopTest, ScriptMistakesAndFailedChecksNameTheirLine) {
    struct Case {
        std::string script;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {"wait 0.1\npress\n", 2, ":2: 'press' wants PATH"},
        {"press a//b\n", 2, ":1: 'a//b' is not a node path"},
        {"solve red\n", 2, ":1: 'red' is not a colour index"},
        {"expect-cell 1 2\n", 2, ":1: 'expect-cell' wants C R COLOUR"},
        {"expect-music loud\n", 2, ":1: 'expect-music' wants on or off, not 'loud'"},
        {"expect-volume 2\n", 2, ":1: '2' is not a volume from 0 to 1"},
        {"downcell 0 0\npress btn_play\n", 2, ":2: press while the finger is down"},
        {"wait 0.3\npress btn_nowhere\n", 1, ":2: nothing visible on screen is btn_nowhere"},
        {"wait 0.3\nsolve\n", 1, ":2: no board on screen to solve"},
        {"wait 0.3\ntap-text Play now\n", 1, ":2: no visible label on screen shows \"Play now\""},
        // the levels of the next page are off screen until the grid is swiped
        {"wait 0.3\npress btn_play\nwait 0.5\ntap-text Meadow\nwait 0.3\ntap-text 21\n", 1,
         ":6: no visible label on screen shows \"21\""},
        {"wait 0.3\nexpect-screen play\n", 1, ":2: expected the screen play, the screen on show is home"},
        {"wait 0.3\nexpect-image btn_music ui/btn_sound_off.png\n", 1,
         ":2: expected btn_music to show the image ui/btn_sound_off.png, it shows ui/btn_sound_on.png"},
        {"wait 0.3\n" + openFirstLevel("Meadow") + "solve\nwait 0.5\npress btn_next\n", 1,
         "btn_next names 2 visible nodes"},
        {"wait 0.3\n" + openFirstLevel("Meadow") + "expect-label lbl_step \"Steps: 9\"\n", 1,
         "expected lbl_step to show \"Steps: 9\", it shows \"Steps: 0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameRun game("bad");
        Outcome r = game.play(c.script);
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

}  // namespace
