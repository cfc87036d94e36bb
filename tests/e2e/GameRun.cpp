/*
 * Plays scripted runs of the program and reads back what they leave behind. A script is rewritten
 * for the run's temporary folder, saved there and passed by path on a child process's command
 * line. Runs of one object share that folder and a run counter, and the destructor deletes the
 * folder, so screenshots must be loaded while the object lives. The remaining helpers build script
 * text, find positions in dump output and sample screenshot colours.
 */
#include "tests/e2e/GameRun.h"

#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace e2e {

namespace fs = std::filesystem;

GameRun::GameRun(const std::string& tag) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, test name and tag together keep parallel test processes, and differently tagged
    // runs within one test, out of each other's folders.
    dir_ = fs::temp_directory_path() /
           ("strandix-e2e-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "run") + "-" + tag);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
}

GameRun::~GameRun() {
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

Outcome GameRun::play(const std::string& script, const std::string& env, const std::string& size,
                      const std::string& options) {
    return testrun::run(arguments(script, size, options), "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + env);
}

std::string GameRun::command(const std::string& script) {
    return "env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + testrun::quote(STRANDIX_PROGRAM) + " " +
           arguments(script, "", "");
}

std::string GameRun::arguments(const std::string& script, const std::string& size, const std::string& options) {
    // "@" at the start of a word is this run's folder; elsewhere (inside a node path) it stays.
    std::string s;
    for (size_t i = 0; i < script.size(); ++i) {
        // "shot @x.png" is expanded, while the "@" in "=1/../@star_small.png" follows a slash and
        // stays.
        bool wordStart = i == 0 || script[i - 1] == ' ' || script[i - 1] == '\n';
        if (script[i] == '@' && wordStart)
            s += dir_.string() + "/";
        else
            s += script[i];
    }
    // The counter gives each script its own file, so preparing another run leaves an earlier
    // script intact.
    fs::path file = dir_ / ("run-" + std::to_string(++runs_) + ".script");
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the command is used.
    std::ofstream(file) << s;
    // The dummy drivers are set for the child itself (by the callers): the runs never need a
    // display or a sound card, whatever the environment of the test.
    return "--headless --size " + (size.empty() ? std::to_string(kWidth) + "x" + std::to_string(kHeight) : size) +
           " --script " + testrun::quote(file.string()) + " --data " + testrun::quote((dir_ / "profile").string()) +
           (options.empty() ? "" : " " + options);
}

std::string openLevel(const std::string& pack, int number) {
    return "press btn_play\n"
           "wait 0.3\n"
           "expect-screen menu_world\n"
           "tap-text " + pack + "\n"
           "wait 0.3\n"
           "expect-screen menu_level\n"
           "tap-text " + std::to_string(number) + "\n"
           "wait 0.3\n"
           "expect-screen play\n";
}

bool dumpedPoint(const std::string& output, const std::string& prefix, engine::Vec2& world) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0) continue;
        size_t at = line.find(" at ");
        float x = 0.f, y = 0.f;
        // A matching line without readable coordinates is passed over, and world changes only on
        // success.
        if (at == std::string::npos || std::sscanf(line.c_str() + at, " at %f,%f", &x, &y) != 2) continue;
        world = engine::Vec2(x, y);
        return true;
    }
    return false;
}

Shot::Shot(const fs::path& png) {
    if (SDL_Surface* loaded = IMG_Load(png.string().c_str())) {
        // RGBA32 fixes the byte order as r, g, b, a on every platform, which at() relies on.
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
}

Shot::~Shot() {
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Color Shot::at(engine::Vec2 world) const {
    SDL_Color c{0, 0, 0, 0};
    if (!surface_) return c;
    const float scale = static_cast<float>(surface_->w) / 768.f;
    int x = std::clamp(static_cast<int>(world.x * scale), 0, surface_->w - 1);
    // Rows count downwards, so y is flipped: at height 568, y 1136 gives row 0, and y 0 gives 568,
    // clamped to 567.
    int y = std::clamp(static_cast<int>((1136.f - world.y) * scale), 0, surface_->h - 1);
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch + x * 4;
    c.r = p[0];
    c.g = p[1];
    c.b = p[2];
    c.a = p[3];
    return c;
}

}  // namespace e2e
