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
///   # ...                     comment (also after a command)
///
/// The whole script is checked before anything runs, so a bad line never leaves a half run.
#include <string>
#include <vector>

namespace desktop {

struct ScriptCommand {
    enum class Kind { Wait, Down, Move, Up, Tap, Drag, Shot, Background, Foreground };
    Kind kind = Kind::Wait;
    float args[4] = {0.f, 0.f, 0.f, 0.f};
    int steps = 0;
    std::string file;
    int line = 0;
};

/// Parses and checks a script; on the first bad line returns false with
/// "NAME:LINE: what is wrong" in `error`.
bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error);

}  // namespace desktop
