// SDL_main, where SDL's activity starts the game: run here on a thread that native code starts
// (as SDL's own is), over SDL's dummy video driver, with the whole game and the shared run loop.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/android/Jvm.h"

namespace {

namespace fs = std::filesystem;

class AndroidMainTest : public jvmtest::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        data = fs::temp_directory_path() / ("strandix-android-main-" + std::to_string(getpid()));
        fs::remove_all(data);
        fs::create_directories(data);
    }
    void TearDown() override {
        fs::remove_all(data);
        JvmTest::TearDown();
    }
    /// Starts the game as SDL's activity does, and waits until it has stored its first values.
    void start() {
        game = std::thread([this] {
            std::vector<std::string> args = {"strandix", "--package", STRANDIX_PACKAGE_DIR, "--data", data.string()};
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            status = SDL_main(static_cast<int>(argv.size()), argv.data());
            ended = true;
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(data / "store.sqlite") && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(data / "store.sqlite"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the home screen is up
    }
    /// The event reaches the game as SDL's activity delivers it; the game then ends by itself.
    void pushAndWaitForTheEnd(const SDL_Event& e) {
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!ended && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!ended) {
            ADD_FAILURE() << "the game went on";
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        game.join();
        EXPECT_EQ(status, 0);
    }

    fs::path data;
    std::thread game;
    std::atomic<bool> ended{false};
    int status = -1;
};

TEST_F(AndroidMainTest, TheSystemEndingTheAppClosesTheStore) {
    start();
    SDL_Event e{};
    e.type = SDL_APP_TERMINATING;
    pushAndWaitForTheEnd(e);
    EXPECT_TRUE(fs::exists(data / "store.sqlite"));
    EXPECT_FALSE(fs::exists(data / "store.sqlite-wal"));
}

TEST_F(AndroidMainTest, TheBackButtonOnTheHomeScreenLeavesTheGame) {
    start();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_AC_BACK;
    pushAndWaitForTheEnd(e);
}

// SDL's activity opened again after the game ended runs SDL_main once more in the same process
// (the library stays loaded): the game comes up on the home screen again, and ends there again.
TEST_F(AndroidMainTest, TheGameStartsAgainInTheSameProcess) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "second start");
        ended = false;
        start();
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_AC_BACK;
        pushAndWaitForTheEnd(e);
    }
}

}  // namespace
