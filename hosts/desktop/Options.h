#pragma once
/// The command line of the desktop runner.
#include <string>

namespace desktop {

struct Options {
    int width = 480;    ///< window (or headless frame) pixels: a phone-like portrait shape
    int height = 710;
    bool sizeGiven = false;  ///< --size was on the command line (else the window fits the display)
    std::string assetsDir;  ///< the package folder; empty = the built package
    std::string dataDir;    ///< save data; empty = $XDG_DATA_HOME/strandix
    bool headless = false;
    std::string scriptFile;  ///< headless: the script to play
    std::string frameTimesFile;  ///< headless: draw every frame and write its timings here
    int dpi = 0;                 ///< headless: the display's pixels per inch (0 = unknown)
    bool realTime = false;       ///< headless: frames follow the clock, one per 1/60 s
    bool demo = false;       ///< start the runner's own demo scene instead of the game
    int frames = 0;          ///< window: quit after this many frames (0 = run until closed)
    std::string shotFile;    ///< window: write the last frame as PNG when quitting
    bool verbose = false;    ///< print the engine's log lines (the game's debug lines among them)
    bool help = false;
};

/// Parses argv; on a bad command line returns false with a message in `error`.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
/// The usage text (the script's commands from their table).
std::string usage();
/// The default save folder: $XDG_DATA_HOME/strandix, else ~/.local/share/strandix.
std::string defaultDataDir();

}  // namespace desktop
