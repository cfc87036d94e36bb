#pragma once
/// The headless script: one command a line, coordinates in the game's world points with y up
/// (design points; on frames 320 pixels wide or less 0.42 of one, the content scale factor), "#"
/// starts a comment (also after a command). Every command is one row of the table in
/// ScriptCommands.cpp: its name, the form of its arguments (as `strandix --help` lists them),
/// what it needs of the finger, how its arguments are checked and how it runs. The whole script
/// is checked before anything runs, so a bad line never leaves a half run.
///
///   wait SECONDS              advance time in frames of 1/60 s (rounded to whole frames)
///   down X Y / move X Y / up X Y
///                             one finger: press, move, lift (each followed by one frame)
///   tap X Y                   down, one frame, up, one frame
///   drag X1 Y1 X2 Y2 STEPS    down at the start, STEPS moves to the end, up (a frame after each)
///   finger-down ID X Y / finger-move ID X Y / finger-up ID X Y
///                             another finger (ID 1 to 9; finger 0 is the one above) presses,
///                             moves, lifts, each followed by one frame: gestures of two fingers
///   pinch X Y D1 D2 STEPS     fingers 1 and 2 land side by side D1 apart about (X, Y), spread or
///                             close to D2 apart in STEPS moves, lift (a frame after each)
///   pan X1 Y1 X2 Y2 STEPS     fingers 1 and 2, 40 apart, land about the first point and move
///                             together to the second in STEPS moves, lift
///   tap2 X Y                  fingers 1 and 2, 40 apart about (X, Y), land and lift (two of them
///                             in a row are a two-finger double tap)
///   downat C R DX DY / moveat C R DX DY / upat C R DX DY
///                             the single finger at board position (C, R) in cells (fractions
///                             allowed; (0, 0) the centre of the bottom-left cell) plus (DX, DY)
///                             millimetres on the display (needs --dpi): a finger that misses
///   zoom-to MM                one pinch about the board band's middle to cells of MM mm
///   pan-to C R                two fingers pan board position (C, R) to the band's middle (as
///                             far as the pan's limits let it), unless it is near it already
///   shot FILE.png             write the current frame as PNG
///   await FILE                wait (real time, at most 120 s) until FILE exists, then one frame:
///                             for two programs run side by side, such as two games on one folder
///   background / foreground   the application goes to / comes back from the background
///   back                      the back key (a phone's back button, Esc), as the window takes it:
///                             a desktop panel, else a dialog closes, else the screen's back
///                             button; then one frame. On the home screen the game ends: the
///                             run stops with status 0, and a line after it is an error
///   downcell C R / movecell C R / upcell C R / tapcell C R
///                             the same touches at the centre of board cell (column C, row R;
///                             row 0 at the bottom) of the board on screen
///   dragcells C1 R1 C2 R2 ... down on the first cell, through each listed cell in a straight
///                             line (4 moves per leg, a frame after each), up on the last
///   press PATH                tap the centre of the one visible node PATH names (SceneScript.h)
///   tap-text TEXT             tap the centre of the one visible label showing TEXT
///   solve [COLOUR]            drag every rope that is not yet right (or only the rope of colour
///                             index COLOUR) from endpoint to endpoint along its stored solution
///   dump                      print the visible nodes of the running scene (names, texts, images)
///   expect-screen NAME        the screen on show is NAME (home, menu_world, menu_level, play)
///   expect-label PATH TEXT    the one visible label PATH shows exactly TEXT ("TEXT" keeps spaces)
///   expect-visible PATH       at least one node PATH is visible on screen
///   expect-hidden PATH        no node PATH is visible on screen
///   expect-count PATH N       exactly N nodes PATH are visible on screen
///   expect-image PATH FILE    the one visible sprite PATH shows the package image FILE (or one of
///                             that file name)
///   expect-cell C R COLOUR    board cell (column C, row R from the bottom) is owned by the rope
///                             of colour index COLOUR (-1: by none)
///   expect-zoom ZOOM          the board on screen is zoomed ZOOM times (1: as laid out), within 1 %
///   expect-animated PATH      the node moves (scale or rotation) over the next 0.5 s
///   expect-still PATH         it does not (both advance time by 0.5 s)
///   expect-music on|off       the background music is playing or not
///   expect-volume V           the music and effects volume is V (0 to 1)
///   expect-effects N          N sound effects were played since the start or the last expect-effects
///
/// A failed expectation ends the run with status 1 and a line saying what was expected and what
/// was found.
#include <functional>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {
class Application;
class TouchInput;
}

namespace desktop {

using engine::TouchInput;
struct ScriptVerb;

/// One checked line of a script.
struct ScriptCommand {
    const ScriptVerb* verb = nullptr;  ///< its row of the table
    std::vector<float> numbers;        ///< the checked numeric arguments, in order
    std::vector<std::string> texts;    ///< the checked text arguments (file, path, text, name), in order
    int line = 0;
    /// The command's name ("tap").
    std::string name() const;
};

/// What a running command acts on: the headless runner's frames, touches, application and
/// offscreen picture.
class ScriptStage {
public:
    virtual ~ScriptStage() = default;
    /// Advances the game by one frame of 1/60 s.
    virtual void frame() = 0;
    virtual TouchInput& touches() = 0;
    virtual engine::Application& app() = 0;
    /// Draws the running scene and writes it to `file` as PNG; false when it cannot be written.
    virtual bool shot(const std::string& file) = 0;
    /// The back key, as the window's run loop takes it; false when there is nothing to go back
    /// to and the game ends (the stage plays no more frames then).
    virtual bool back() = 0;
};

/// The arguments of one line, and the checks a row makes of them. Every check that fails says
/// why in `error` and returns false.
class ScriptArgs {
public:
    ScriptArgs(const ScriptVerb& verb, std::vector<std::string> words, std::string line);
    /// Arguments after the command's name.
    size_t size() const { return words_.size() - 1; }
    /// Argument i (from 0).
    const std::string& operator[](size_t i) const { return words_.at(i + 1); }
    /// Exactly `n` arguments; otherwise "'NAME' wants FORM" (or "takes nothing after it").
    bool count(size_t n);
    /// Fails with `message`.
    bool fail(std::string message);
    /// Argument i as a finite number of at most 1e6 in size ("'X' is not a number").
    bool number(size_t i, float& out);
    /// Argument i as a whole number from lo to hi ("'X' is not a WHAT").
    bool whole(size_t i, int lo, int hi, const std::string& what, float& out);
    /// Argument i as a node path (SceneScript.h).
    bool path(size_t i, std::string& out);
    /// The line after its first `skip` words as written, or between double quotes (which keep
    /// leading and trailing spaces); empty when there is nothing.
    std::string rest(size_t skip) const;

    std::string error;

private:
    const ScriptVerb& verb_;
    std::vector<std::string> words_;
    std::string line_;
};

/// One command of the script language.
struct ScriptVerb {
    /// What the command needs of the finger before it, and what it leaves.
    enum class Finger { Free, Down, Either };
    const char* name;
    const char* form;  ///< its arguments as the help shows them ("X Y"); empty for none
    Finger needs;
    int leavesDown;  ///< the finger is down after it (1), up (0), or as before (-1)
    /// Checks the arguments into the command.
    std::function<bool(ScriptArgs& args, ScriptCommand& out)> check;
    /// Runs the command; false with what went wrong in `error` (without the script name and line).
    std::function<bool(ScriptStage& stage, const ScriptCommand& c, std::string& error)> run;
};

/// Every command of the language (ScriptCommands.cpp).
const std::vector<ScriptVerb>& scriptVerbs();
/// The commands with their arguments, as lines of at most `width` characters for the help.
std::string scriptForms(size_t width);
/// `text` between double quotes.
std::string quoted(const std::string& text);

/// Parses and checks a script; on the first bad line returns false with
/// "NAME:LINE: what is wrong" in `error`.
bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error);

}  // namespace desktop
