// Start-up through the real desktop runner, headless, with the built package: the first run
// writes its defaults into the data folder's store, and a second run keeps what the player set.
#include <gtest/gtest.h>

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "tests/support/TempDir.h"

// POSIX leaves this declaration to the program. Passing it on hands the child the variables set in
// SetUp.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the runner with `args`; returns its exit status (-1 when it could not run).
int runRunner(const std::vector<std::string>& args) {
    // The spawn call wants writable, null-terminated strings and a null pointer at the end. The
    // pointers refer to the strings in copy, which must stay unchanged until the child has
    // started.
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A child killed by a signal has no exit status, so a crash also gives -1 and cannot pass for
    // a 0.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class HeadlessStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.made());
        dir = folder.path();
        script = (dir / "start.txt").string();
        std::ofstream(script) << "wait 0.5\nbackground\nwait 0.1\nforeground\nwait 0.2\n";
        // Set in this process and inherited by the runner, so it needs neither a display nor a
        // sound device.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // The store is a singleton that outlives the test, so its file is closed before the folder
        // member is destroyed.
        engine::Store::getInstance()->close();
    }
    int start() {
        return runRunner({runner, "--headless", "--script", script, "--assets", STRANDIX_PACKAGE_DIR, "--data",
                          (dir / "data").string()});
    }
    engine::Store* openStore() {
        engine::Store* store = engine::Store::getInstance();
        EXPECT_TRUE(store->open((dir / "data" / "store.sqlite").string()));
        return store;
    }
    const std::string runner = std::string(STRANDIX_BINARY_DIR) + "/hosts/desktop/strandix";
    testenv::TempDir folder{"strandix-start"};
    fs::path dir;
    std::string script;
};

TEST_F(HeadlessStartTest, FirstRunWritesTheDefaultsAndLaterRunsKeepThePlayersValues) {
    ASSERT_TRUE(fs::exists(runner)) << "the desktop runner is not built: " << runner;
    ASSERT_EQ(start(), 0);
    engine::Store* store = openStore();
    EXPECT_TRUE(store->getBoolForKey("__sett__init_cfg"));
    EXPECT_EQ(store->getIntegerForKey("__sett__sett_volume"), 5);
    EXPECT_EQ(store->getIntegerForKey("__sett__bdiamonds"), 3);

    store->setIntegerForKey("__sett__sett_volume", 0);
    // Closed before the second start, so that the runner, a separate process, opens a file nobody
    // else holds. The 0 differs from the default 5, so rewritten defaults would show.
    store->close();
    ASSERT_EQ(start(), 0);
    store = openStore();
    EXPECT_EQ(store->getIntegerForKey("__sett__sett_volume"), 0);
}

}  // namespace
