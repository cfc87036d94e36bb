// Two games on one data folder (two windows today, two browser tabs tomorrow): each loads the
// progress and diamonds, the other then saves a solve of its own, and each keeps what the other
// saved. The first game waits (`await`) from the moment it has loaded everything until the
// second has played to its end, so the interleaving is the same on every run.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/e2e/GameRun.h"

namespace {

using e2e::GameRun;
using e2e::Outcome;

std::string openMeadowLevel(int number) {
    return "wait 0.5\n" + e2e::openLevel("Meadow", number) +
           "expect-label lbl_header \"Level " + std::to_string(number) + "\"\n";
}

// A game started again on the folder: Play goes back to the level last played (the other game's
// too), whose back button leads to Meadow's levels.
const char* const kMeadowLevelsOnReturn =
    "wait 0.5\n"
    "press btn_play\n"
    "wait 0.3\n"
    "expect-screen play\n"
    "press btn_back\n"
    "wait 0.3\n"
    "expect-screen menu_level\n";

// A hint (one diamond) and a solve of the level on screen.
const char* const kHintAndSolve =
    "press btn_help\n"
    "wait 0.2\n"
    "solve\n"
    "wait 0.5\n"
    "expect-visible dialog/btn_next\n";

TEST(SharedSaveTest, TwoGamesOnOneFolderKeepEverySolveAndEveryDiamondSpent) {
    GameRun game("shared");
    const std::filesystem::path ready = game.dir() / "first-ready.png";
    const std::filesystem::path go = game.dir() / "first-go";
    // The first game: level 1 solved (so it holds records of its own), level 2 on screen with
    // its diamonds loaded; it goes on once the second game is done.
    const std::string first = game.command(openMeadowLevel(1) +
                                           "solve\n"
                                           "wait 0.5\n"
                                           "press dialog/btn_next\n"
                                           "wait 0.3\n"
                                           "expect-label lbl_header \"Level 2\"\n"
                                           "expect-label btn_help/lbl_help 3\n"
                                           "shot " +
                                           ready.string() + "\nawait " + go.string() + "\n" + kHintAndSolve);
    const std::string firstOutput = (game.dir() / "first.out").string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", (first + " >" + firstOutput + " 2>&1").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto started = std::chrono::steady_clock::now();
    while (!std::filesystem::exists(ready) && waitpid(pid, nullptr, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(std::filesystem::exists(ready)) << testrun::readBytes(firstOutput);

    Outcome second = game.play(std::string(kMeadowLevelsOnReturn) +
                               "tap-text 3\n"
                               "wait 0.3\n"
                               "expect-label lbl_header \"Level 3\"\n"
                               "expect-label btn_help/lbl_help 3\n" + kHintAndSolve +
                               "expect-label btn_help/lbl_help 2\n");
    std::ofstream(go.string()) << "go";
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_EQ(second.status, 0) << second.output;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testrun::readBytes(firstOutput);

    // A third start sees both solves and both diamonds spent.
    Outcome after = game.play(std::string(kMeadowLevelsOnReturn) +
        "expect-image =1/.. ui/level_done.png\n"
        "expect-image =2/.. ui/level_done.png\n"
        "expect-image =3/.. ui/level_done.png\n"
        "expect-image =4/.. ui/level_open.png\n"
        "tap-text 1\n"
        "wait 0.3\n"
        "expect-label btn_help/lbl_help 1\n");
    EXPECT_EQ(after.status, 0) << after.output;
}

}  // namespace
