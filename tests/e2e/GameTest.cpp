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

// From the home screen to the first level of a pack, on the game screen.
std::string openFirstLevel(const std::string& pack) {
    return "press btn_play\n"
           "wait 0.3\n"
           "expect-screen menu_world\n"
           "tap-text " + pack + "\n"
           "wait 0.3\n"
           "expect-screen menu_level\n"
           "tap-text 1\n"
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
        "wait 0.5\n"
        "expect-visible dialog\n"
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

TEST(GameTest, TheLastLevelOfAPackIsReachedBySwipingAndSaysThePackIsCompleteInsteadOfNext) {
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
                          "expect-label dialog/lbl_pack_done \"Meadow complete!\"\n"
                          "shot @pack-complete.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
}

// "Symbols on dots" puts each colour's letter over its endpoint dots, is off on a first run
// and is remembered like the volume.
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
        "expect-label dialog/btn_symbols/lbl_text \"Symbols on dots: Off\"\n"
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
        "press dialog/btn_close\n"
        "wait 0.3\n" + toLevelOne +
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
        "press btn_play\n"
        "wait 0.3\n" +
        progress("Classic", 1) +
        "tap-text Classic\n"
        "wait 0.3\n"
        "expect-image =1/.. ui/level_done.png\n"
        "expect-count =1/../@star_small.png 3\n"
        "expect-image =2/.. ui/level_open.png\n"
        "expect-image =3/.. ui/level_locked.png\n"
        "tap-text 2\n"
        "wait 0.3\n"
        "expect-label lbl_header \"Level 2\"\n"
        "expect-label btn_help/lbl_help 2\n");
    ASSERT_EQ(second.status, 0) << second.output;
}

TEST(GameTest, AHintLaysARopeForADiamondAndARewardedVideoBringsMore) {
    GameRun game("hint");
    Outcome r = game.play(
        "wait 0.5\n" + openFirstLevel("Meadow") +
            "expect-label btn_help/lbl_help 3\n"
            "expect-label lbl_video x1\n"
            "expect-still btn_video\n"
            "press btn_help\n"
            "wait 0.2\n"
            "expect-label btn_help/lbl_help 2\n"
            "expect-label lbl_flow \"Flows: 1/3\"\n"
            // The first rope, laid along its solution.
            "expect-cell 4 1 0\n"
            "expect-cell 2 0 0\n"
            "expect-cell 0 0 0\n"
            "expect-cell 0 4 0\n"
            "expect-cell 1 2 -1\n"
            "press btn_help\n"
            "wait 0.2\n"
            "expect-label lbl_flow \"Flows: 2/3\"\n"
            // The first rope taken up again (a touch on its end) and laid by the last diamond,
            // so the board is not solved under the hints.
            "tapcell 4 1\n"
            "wait 0.2\n"
            "expect-label lbl_flow \"Flows: 1/3\"\n"
            "press btn_help\n"
            "wait 0.2\n"
            "expect-label lbl_flow \"Flows: 2/3\"\n"
            // Out of diamonds: the hint button asks for more, the video button pulses.
            "expect-label btn_help/lbl_help +\n"
            "expect-animated btn_video\n"
            "press btn_help\n"
            "wait 0.2\n"
            "expect-label lbl_flow \"Flows: 2/3\"\n"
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
        "movecell 3 3\n"  // up, then right
        "movecell 4 4\n"  // up, then right to the end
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
    // And the erased progress stays erased.
    Outcome after = game.play(
        "wait 0.5\n"
        "press btn_play\n"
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
        // the last pack's cell is below the pack list's edge until the list is scrolled
        {"wait 0.3\npress btn_play\nwait 0.5\ntap-text Summit\n", 1,
         ":4: no visible label on screen shows \"Summit\""},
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
