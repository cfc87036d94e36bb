#pragma once
// Runs of the `strandix` program, headless, on one temporary profile: each run is a fresh
// process (so what a later run sees was really saved), its touches and checks a script.
#include <SDL.h>

#include <filesystem>
#include <string>

#include "engine/Types.h"
#include "tests/support/ProgramRun.h"

namespace e2e {

using testrun::Outcome;

class GameRun {
public:
    /// A profile folder of its own under the temporary folder, named after `tag`.
    explicit GameRun(const std::string& tag);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// Starts the program on the profile and plays `script`; "@" in the script stands for this
    /// run's folder + "/" (so "shot @x.png" lands beside the profile). `env` is put before the
    /// command ("NAME=value ..."); `size` the frame ("WxH"), by default kWidth x kHeight;
    /// `options` more of the program's options (e.g. "--real-time", "--dpi 400").
    Outcome play(const std::string& script, const std::string& env = "", const std::string& size = "",
                 const std::string& options = "");
    /// The shell command that plays `script` as `play` does, for a run the test starts itself
    /// (beside another one on the same profile).
    std::string command(const std::string& script);
    /// The folder of the run's files.
    const std::filesystem::path& dir() const { return dir_; }

    /// Frame size of every run, in pixels: half the 768 x 1136 design, so a design point maps
    /// to pixel (x / 2, (1136 - y) / 2).
    static constexpr int kWidth = 384, kHeight = 568;

private:
    /// The program's arguments for a run of `script` (written to a file of its own) with more `options`.
    std::string arguments(const std::string& script, const std::string& size, const std::string& options);
    std::filesystem::path dir_;
    int runs_ = 0;
};

/// The script steps from the home screen, on a first visit, to level `number` of `pack`
/// (through the pack list and the pack's levels), each screen checked on the way.
std::string openLevel(const std::string& pack, int number);

/// The world point of the first line of a `dump` that starts (after its indent) with `prefix`,
/// e.g. "spt_star1 image"; false when no line does.
bool dumpedPoint(const std::string& output, const std::string& prefix, engine::Vec2& world);

/// A screenshot of a run, read back as RGBA.
class Shot {
public:
    explicit Shot(const std::filesystem::path& png);
    ~Shot();
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    /// The colour under a design point (y up).
    SDL_Color at(engine::Vec2 world) const;

private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace e2e
