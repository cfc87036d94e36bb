// What the game writes in its data folder (the share's text and picture, the snapshot) goes to
// fresh files renamed into place: links placed there beforehand are replaced, never written
// through to the files they point at.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::Outcome;

TEST(WrittenFilesTest, SharingReplacesLinksInTheDataFolderAndNeverWritesThroughThem) {
    GameRun game("links");
    const fs::path profile = game.dir() / "profile", shared = profile / "shared", victim = game.dir() / "victim.txt";
    fs::create_directories(shared);
    std::ofstream(victim) << "keep";
    // Links under the names the share and the snapshot take, and a dangling one.
    fs::create_symlink(victim, shared / "share-1.txt");
    fs::create_symlink(victim, shared / "share-2.png");
    fs::create_symlink(game.dir() / "made-through-a-link", shared / "share-3.txt");
    fs::create_symlink(victim, profile / "snapshot.png");
    Outcome r = game.play(
        "wait 0.5\n" + e2e::openLevel("Meadow", 1) +
        "solve\n"
        "wait 0.5\n"
        "press dialog/btn_share\n"
        "wait 0.5\n"
        "expect-visible dialog/btn_share\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(testrun::readBytes(victim) == "keep") << "a link was written through";
    EXPECT_FALSE(fs::exists(game.dir() / "made-through-a-link"));
    // The share took the first name free of files and links alike.
    const std::string text = testrun::readBytes(shared / "share-4.txt");
    EXPECT_NE(text.find("image: " + (shared / "share-4.png").string()), std::string::npos) << text;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(shared / "share-4.png")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(profile / "snapshot.png"))) << "the link was replaced";
    e2e::Shot snapshot(profile / "snapshot.png");
    EXPECT_TRUE(snapshot.loaded());
}

}  // namespace
