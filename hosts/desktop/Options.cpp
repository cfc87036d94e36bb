/*
 * Turns the command line into an Options, and supplies the help text and the default save folder.
 * parseOptions walks argv once from left to right and writes each value straight into the caller's
 * Options. Rules that join several options are checked after that walk, so the order of the
 * options does not matter to them. The first problem ends the parse with one message in `error`.
 */
#include "hosts/desktop/Options.h"

#include <cstdlib>
#include <cstring>

#include "hosts/desktop/Script.h"

namespace desktop {

// The command list in the middle comes from scriptForms, so it follows the script table by itself.
// The option lines are written by hand: a new branch in parseOptions, or a new default size in
// Options, has to be repeated here.
std::string usage() {
    return std::string(
               "usage: strandix [--size WxH] [--assets DIR] [--data DIR] [--headless --script FILE] [--verbose] [--help]\n"
               "  --size WxH        window size in pixels (default 480x710, smaller when the display is)\n"
               "  --assets DIR      the application package folder (default: the built package)\n"
               "  --data DIR        the save folder (default $XDG_DATA_HOME/strandix)\n"
               "  --headless        no window: play --script FILE in frames of 1/60 s\n"
               "  --script FILE     the script of touches and screenshots (see below)\n"
               "  --frame-times F   headless: draw every frame and write one line per frame to F:\n"
               "                    frame, script line, new scene (1 or 0), the input, update and drawing\n"
               "                    time in us, the processor time since the frame before in us,\n"
               "                    resident memory in kB, the monotonic clock in s\n"
               "  --dpi N           headless: the pixels per inch of the phone the frame stands for (the\n"
               "                    board offers zoom where its cells are small under a finger); a window\n"
               "                    asks its display\n"
               "  --real-time       headless: one frame per 1/60 s of the clock, as on a screen (work the\n"
               "                    game does in the background gets the time it would have)\n"
               "  --frames N        window: quit after N frames\n"
               "  --shot FILE.png   window: write the last frame to FILE.png when quitting\n"
               "  --demo            start the runner's own demo scene instead of the game\n"
               "  --verbose         print the engine's log lines (debug lines, missing files, devices)\n"
               "script lines (coordinates in the game's points, y up: design points, or 0.42 of one on\n"
               "  frames 320 pixels wide or less; # starts a comment):\n") +
           scriptForms(96) +
           "  (...cell commands: board cells, column C and row R from the bottom-left, of the board on screen)\n"
           "  (finger-...: fingers 1 to 9 beside the single finger; pinch, pan, tap2: fingers 1 and 2;\n"
           "   ...at: a board position in cells, fractions allowed, plus DX DY mm on the display)\n"
           "  (press: the centre of the one visible node PATH; solve: drag every rope that is not yet\n"
           "   right, or only the rope of colour index COLOUR, along the level's stored solution)\n"
           "  (a failed expect-... line ends the run with status 1 and says what it found)\n"
           "  PATH: NAME, =TEXT (a label showing TEXT), @FILE (a sprite showing an image file named FILE)\n"
           "  or .. (the parent), joined by '/', each looked up below what the one before found\n"
           "  e.g. press dialog/btn_next | expect-label lbl_step \"Steps: 3\" | tap-text Meadow\n"
           "window: the mouse is a finger; Esc goes back as a phone's back button does (on the home\n"
           "  screen it ends the game)\n"
           "exit status: 0 done, 1 a script line failed, 2 a bad command line or script,\n"
           "  128 + N stopped by signal N (SIGTERM 15, SIGINT 2) with the saves closed\n"
           "saves: $XDG_DATA_HOME/strandix (default ~/.local/share/strandix) unless --data DIR\n";
}

// Only builds the path. With neither variable set the result is "./.local/share/strandix", which
// depends on the working directory.
std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An empty variable counts as unset; taken as it is, it would give "/strandix" at the root of
    // the file system.
    if (xdg && *xdg) return std::string(xdg) + "/strandix";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/strandix";
}

// Reads a whole decimal number from 0 to 1000000; `out` keeps its old value on failure.
static bool parseInt(const char* s, int& out) {
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    // `end == s` means no digits were read, as with an empty string; a character left at `end`
    // refuses "12px". A number too big for long comes back from strtol as LONG_MAX or LONG_MIN,
    // which the range test refuses, so errno is not needed.
    if (end == s || *end != '\0' || v < 0 || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// Splits at the first 'x': "480x710" gives 480 and 710, while "480x710x2" leaves "710x2" for the
// height and fails. `w` and `h` may already be changed when this returns false.
static bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    return parseInt(s.substr(0, x).c_str(), w) && parseInt(s.substr(x + 1).c_str(), h) && w >= 16 && h >= 16 &&
           w <= 8192 && h <= 8192;
}

// Fields whose option is absent keep what the caller put in `out`, normally the defaults of
// Options. When an option with a value is repeated, the last one wins. After a false return `out`
// may be partly filled.
bool parseOptions(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures `i` by reference: taking the value moves the index on, so the loop does not
        // read that word as an option.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so an unknown option later in the line is still an
            // error.
            out.help = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, out.width, out.height)) {
                error = "--size wants WxH with 16..8192 pixels each, not '" + v + "'";
                return false;
            }
            // Set only once the size has passed, and tells a typed 480x710 from the same default.
            out.sizeGiven = true;
        } else if (a == "--assets") {
            if (!value(out.assetsDir)) return false;
        } else if (a == "--data") {
            if (!value(out.dataDir)) return false;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--script") {
            if (!value(out.scriptFile)) return false;
        } else if (a == "--frame-times") {
            if (!value(out.frameTimesFile)) return false;
        } else if (a == "--dpi") {
            if (!value(v)) return false;
            // parseInt lets 0 through, but the lower bound of 20 does not, so a `dpi` of 0 can go
            // on meaning "not given" in the check after the loop.
            if (!parseInt(v.c_str(), out.dpi) || out.dpi < 20 || out.dpi > 2000) {
                error = "--dpi wants a whole number of 20 to 2000 pixels per inch, not '" + v + "'";
                return false;
            }
        } else if (a == "--real-time") {
            out.realTime = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // 0 is accepted and means the same as leaving the option out: no frame limit.
            if (!parseInt(v.c_str(), out.frames)) {
                error = "--frames wants a whole number, not '" + v + "'";
                return false;
            }
        } else if (a == "--shot") {
            if (!value(out.shotFile)) return false;
        } else if (a == "--demo") {
            out.demo = true;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Checked here because --script may come before or after --headless. A call for help is let
    // through without a script.
    if (out.headless && out.scriptFile.empty() && !out.help) {
        error = "--headless needs --script FILE";
        return false;
    }
    // One message is given even when several of these options are present, in the order script,
    // real-time, dpi. The last arm needs no test of its own: once those three are ruled out, only
    // --frame-times can have made the condition true.
    if (!out.headless && (!out.scriptFile.empty() || !out.frameTimesFile.empty() || out.realTime || out.dpi)) {
        error = !out.scriptFile.empty() ? "--script is for --headless runs"
                : out.realTime          ? "--real-time is for --headless runs"
                : out.dpi               ? "--dpi is for --headless runs (a window asks its display)"
                                        : "--frame-times is for --headless runs";
        return false;
    }
    return true;
}

}  // namespace desktop
