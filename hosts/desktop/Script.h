#pragma once
/// The headless script: one command a line, coordinates in design points with y up.
///
///   wait SECONDS              advance time in frames of 1/60 s (rounded to whole frames)
///   down X Y / move X Y / up X Y
///                             one finger: press, move, lift (each followed by one frame)
///   tap X Y                   down, one frame, up, one frame
///   drag X1 Y1 X2 Y2 STEPS    down at the start, STEPS moves to the end, up (a frame after each)
///   shot FILE.png             write the current frame as PNG
///   background / foreground   the application goes to / comes back from the background
///   downcell C R / movecell C R / upcell C R / tapcell C R
///                             the same touches at the centre of board cell (column C, row R;
///                             row 0 at the bottom) of the board on screen
///   dragcells C1 R1 C2 R2 ... down on the first cell, through each listed cell in a straight
///                             line (4 moves per leg, a frame after each), up on the last
///   # ...                     comment (also after a command)
///   press, tap-text, solve, dump, expect-...
///                             the commands that look into the running game (SceneScript.h)
///
/// The whole script is checked before anything runs, so a bad line never leaves a half run.
#include <string>
#include <vector>

namespace desktop {

struct ScriptCommand {
    enum class Kind {
        Wait, Down, Move, Up, Tap, Drag, Shot, Background, Foreground,
        DownCell, MoveCell, UpCell, TapCell, DragCells,
        Scene  ///< a command of SceneScript.h; `words` holds its name and arguments
    };
    Kind kind = Kind::Wait;
    float args[4] = {0.f, 0.f, 0.f, 0.f};
    int steps = 0;
    std::string file;
    std::vector<int> cells;  ///< column, row pairs of the cell commands
    std::vector<std::string> words;  ///< Scene: the command and its checked arguments
    int line = 0;
};

/// Parses and checks a script; on the first bad line returns false with
/// "NAME:LINE: what is wrong" in `error`.
bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error);

}  // namespace desktop
