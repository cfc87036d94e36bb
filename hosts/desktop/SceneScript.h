#pragma once
/// The script commands that look into the running game: press what is on screen by name or by
/// text, solve the board from the level's stored solution, and check what the screens show.
/// They are what the end-to-end tests and the demo script are written in.
///
///   press PATH                tap the centre of the one visible node PATH names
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
///   expect-animated PATH      the node moves (scale or rotation) over the next 0.5 s
///   expect-still PATH         it does not (both advance time by 0.5 s)
///   expect-music on|off       the background music is playing or not
///   expect-volume V           the music and effects volume is V (0 to 1)
///   expect-effects N          N sound effects were played since the start or the last expect-effects
///
/// PATH: segments joined by '/', each looked up among the visible descendants of what the
/// segment before it found (the first among the whole running scene): NAME (a node's name),
/// =TEXT (a label showing TEXT; no spaces or '/' in it), @FILE (a sprite showing an image of the file name
/// FILE, e.g. @star_small.png for "ui/star_small.png"), or ".." (the parent). "Visible on screen": the node and its ancestors are visible and its centre lies in
/// the visible area. A failed expectation ends the run with status 1 and a line saying what was
/// expected and what was found.
#include <functional>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace engine {
class TouchInput;
}
namespace engine::sdl {
class OffscreenRenderer;
}

namespace desktop {

struct ScriptCommand;
using engine::TouchInput;

/// True for the first word of a command of this set.
bool isSceneCommand(const std::string& word);
/// Checks one line of this set (`words` split at blanks, `line` the whole line without its
/// comment) into `out` (kind Scene); false with what is wrong in `error`. `fingerDown`: a
/// finger is down at this point of the script (the touching commands refuse to run then).
bool parseSceneCommand(const std::vector<std::string>& words, const std::string& line, bool fingerDown,
                       ScriptCommand& out, std::string& error);

/// Counts the sound effects that reach the audio device from now on (the headless runner
/// installs it before launching the game, so `expect-effects` can count clicks).
void installEffectCounter();

/// Runs the commands of this set against the running scene.
class SceneDriver {
public:
    /// `frame` advances the game by one frame of 1/60 s; `touches` delivers the touches.
    SceneDriver(std::function<void()> frame, TouchInput& touches);
    /// Runs `c`; false with what went wrong in `error` (without the script name and line).
    bool run(const ScriptCommand& c, std::string& error);

private:
    void tapAt(engine::Vec2 world);
    /// Down on the first point, through every point (4 moves between neighbours), up on the last.
    void dragThrough(const std::vector<engine::Vec2>& points);
    std::function<void()> frame_;
    TouchInput& touches_;
};

}  // namespace desktop
