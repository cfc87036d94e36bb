// The script language: one row per command (Script.h lists them with what they do).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/Linker.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/Square.h"
#include "board/World.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/View.h"
#include "engine/TouchInput.h"
#include "hosts/desktop/SceneScript.h"
#include "hosts/desktop/Script.h"
#include "progress/LevelLine.h"
#include "uikit/NLayer.h"
#include "uikit/ZoomView.h"

namespace desktop {

namespace {

using engine::Node;
using engine::Vec2;
using Finger = ScriptVerb::Finger;

// Single-finger commands use id 0; the two-finger helpers use ids 1 and 2, so the two kinds of
// gesture keep separate touch records.
constexpr int kFinger = 0;

// Scripts and scene lookups work in world coordinates while the touch input takes pixels. Touches
// in this table are converted here, right before they are sent, so points are still in world units
// while legs and gaps are worked out.
Vec2 pixel(Vec2 world) { return TouchInput::worldToPixel(world); }

// ---- touches ------------------------------------------------------------------------------------

void down(ScriptStage& s, Vec2 world) {
    // One frame runs straight after the event, so the game gets to act on the press before the
    // script sends the next touch.
    s.touches().down(kFinger, pixel(world));
    s.frame();
}

void move(ScriptStage& s, Vec2 world) {
    s.touches().move(kFinger, pixel(world));
    s.frame();
}

void up(ScriptStage& s, Vec2 world) {
    s.touches().up(kFinger, pixel(world));
    s.frame();
}

// The press and the release use the same point and take one frame each, so a tap lasts two frames
// and involves no move.
void tapAt(ScriptStage& s, Vec2 world) {
    down(s, world);
    up(s, world);
}

// Down on the first point, `moves` moves along each straight leg to the next point, up on the last.
void dragThrough(ScriptStage& s, const std::vector<Vec2>& points, int moves) {
    // The list must hold at least one point, since front() and back() of an empty vector are
    // undefined. With a single point the loop has no leg and the drag becomes a tap.
    down(s, points.front());
    for (size_t leg = 1; leg < points.size(); ++leg) {
        const Vec2 from = points[leg - 1], to = points[leg];
        // i starts at 1 because the finger is already at the start of the leg, and the last step
        // lands on its end. With 4 moves from x 0 to x 8 the finger visits 2, 4, 6 and 8. The cast
        // to float keeps i / moves from being cut to 0 by integer division.
        for (int i = 1; i <= moves; ++i) move(s, from + (to - from) * (static_cast<float>(i) / moves));
    }
    // The finger lifts where the last move left it, so the release adds no travel of its own.
    up(s, points.back());
}

// The point of a command's numbers i and i + 1.
Vec2 at(const ScriptCommand& c, size_t i = 0) { return Vec2(c.numbers[i], c.numbers[i + 1]); }

// ---- two fingers ---------------------------------------------------------------------------------
// Fingers 1 and up are the second, third... fingers of a gesture (finger 0 is the one of down,
// move and up). Each touch is followed by one frame, as the single finger's are.

bool fingerTouch(ScriptStage& s, const ScriptCommand& c, std::string& error) {
    const int id = static_cast<int>(c.numbers[0]);
    // Number 0 is the finger id, so the point starts at number 1.
    const Vec2 p = pixel(at(c, 1));
    const std::string name = c.name();
    // A move or release needs a finger that is down. That is asked of the touch state when the
    // command runs, because it depends on the commands before it and not on the arguments.
    if (name != "finger-down" && !s.touches().isDown(id)) {
        error = "finger " + std::to_string(id) + " is not down";
        return false;
    }
    if (name == "finger-down") s.touches().down(id, p);
    else if (name == "finger-move") s.touches().move(id, p);
    else s.touches().up(id, p);
    s.frame();
    return true;
}

// How far apart the two fingers of a pan or a two-finger tap are, in points.
constexpr float kFingerGap = 40.f;

// Two fingers side by side about `centre` at `gap` apart: fingers 1 (left) and 2 (right).
void twoDown(ScriptStage& s, Vec2 centre, float gap) {
    // The fingers land one after the other, each with its own frame. About x 100 with a gap of 40
    // they are at x 80 and x 120, on the same height.
    s.touches().down(1, pixel(centre - Vec2(gap * 0.5f, 0)));
    s.frame();
    s.touches().down(2, pixel(centre + Vec2(gap * 0.5f, 0)));
    s.frame();
}

// Both fingers move before the one frame runs. A frame between the two moves would show the game a
// gap and a centre that the script never asked for.
void twoMove(ScriptStage& s, Vec2 centre, float gap) {
    s.touches().move(1, pixel(centre - Vec2(gap * 0.5f, 0)));
    s.touches().move(2, pixel(centre + Vec2(gap * 0.5f, 0)));
    s.frame();
}

// Both fingers lift before the frame, so no frame of the script passes with just one of them still
// down.
void twoUp(ScriptStage& s, Vec2 centre, float gap) {
    s.touches().up(1, pixel(centre - Vec2(gap * 0.5f, 0)));
    s.touches().up(2, pixel(centre + Vec2(gap * 0.5f, 0)));
    s.frame();
}

// ---- a finger that misses by millimetres ----------------------------------------------------------
// Board positions in cells (fractions allowed, (0, 0) the centre of the bottom-left cell) and
// offsets in millimetres on the display, as a simulated finger makes them.

// World units per millimetre on the display, or 0 when its DPI is unknown.
float worldPerMm() {
    // The view gives millimetres per world unit, and the result is the inverse: 0.25 mm per unit
    // gives 4 units per millimetre. A missing view or a size that is not positive ends as 0, which
    // callers must test before they divide or scale by it.
    engine::View* view = engine::Runtime::getInstance()->getView();
    const float mm = view ? view->worldToMillimetres(1.f) : 0.f;
    return mm > 0.f ? 1.f / mm : 0.f;
}

// The world point of board position (column, row) plus (dx, dy) mm; false with the reason.
bool boardPoint(const ScriptCommand& c, size_t i, Vec2& world, std::string& error) {
    Vec2 origin, right, up;
    // The steps to cells (1, 0) and (0, 1) measure one column and one row as they are on screen
    // now. A board with a single column or row has no such neighbour and is refused.
    if (!scene::cellCentre(0, 0, origin) || !scene::cellCentre(1, 0, right) || !scene::cellCentre(0, 1, up)) {
        error = "no board of two cells or more each way on screen";
        return false;
    }
    const float perMm = worldPerMm();
    if (perMm <= 0.f) {
        error = "the display's size is unknown (run with --dpi N)";
        return false;
    }
    // Column and row scale with the cells, the offset with the display. With the origin at x 100,
    // cells 50 wide and 4 units per millimetre, column 1.5 and 2 mm give x = 100 + 75 + 8 = 183.
    // Zooming changes the first part and leaves the 8 as it is.
    world = origin + (right - origin) * c.numbers[i] + (up - origin) * c.numbers[i + 1] +
            Vec2(c.numbers[i + 2], c.numbers[i + 3]) * perMm;
    return true;
}

// Fills C, R, DX and DY in the order in which boardPoint reads them. The resize comes first
// because each number is written through a reference to its slot. No range is checked, so
// positions between cells and beyond the board's edge are allowed.
bool boardOffset(ScriptArgs& a, ScriptCommand& c) {
    c.numbers.resize(4);
    if (!a.count(4)) return false;
    for (size_t i = 0; i < 4; ++i)
        if (!a.number(i, c.numbers[i])) return false;
    return true;
}

// Turns a plain touch function into the run step of a table row. The position is worked out when
// the command runs, so it follows the zoom and place the board has at that moment. If that fails,
// no touch is sent and no frame runs.
std::function<bool(ScriptStage&, const ScriptCommand&, std::string&)> atBoard(void (*touch)(ScriptStage&, Vec2)) {
    return [touch](ScriptStage& s, const ScriptCommand& c, std::string& error) {
        Vec2 p;
        if (!boardPoint(c, 0, p, error)) return false;
        touch(s, p);
        return true;
    };
}

// The board's zoom view on screen, or null with the reason.
ZoomView* zoomOnScreen(std::string& error) {
    // When nothing is found, findOne's reason stays in error and the cast of null gives null. The
    // second message is for a node that has the name but another type.
    Node* found = scene::findOne("zoom", error);
    auto* zoom = dynamic_cast<ZoomView*>(found);
    if (found && !zoom) error = "the node named zoom is not the board's zoom";
    return zoom;
}

// The world rectangle of the zoom view's band.
engine::Rect bandOf(ZoomView* zoom) {
    // The band is given in the coordinates of the zoom view's parent, so it is the parent that
    // converts it. The size comes from the two converted corners, which takes in the parent's
    // scale; this holds as long as the parent is not rotated or flipped.
    const Vec2 lo = zoom->getParent()->convertToWorldSpace(zoom->getBand().origin);
    const Vec2 hi = zoom->getParent()->convertToWorldSpace(zoom->getBand().origin +
                                                           Vec2(zoom->getBand().size.width, zoom->getBand().size.height));
    return engine::Rect(lo, engine::Size(hi.x - lo.x, hi.y - lo.y));
}

// How long `await` waits for its file, in real seconds.
constexpr int kAwaitSeconds = 120;

// The moves per leg of a drag through board cells.
constexpr int kMovesPerCell = 4;

// ---- argument checks ----------------------------------------------------------------------------

bool point(ScriptArgs& a, ScriptCommand& c) {
    // The slots must exist before number() writes into them, and count() runs first so that a line
    // with too few arguments is refused before any is read.
    c.numbers.resize(2);
    return a.count(2) && a.number(0, c.numbers[0]) && a.number(1, c.numbers[1]);
}

// Appends its number, so callers must go through the arguments in the order in which the run step
// reads them: column, then row.
bool cellNumber(ScriptArgs& a, size_t i, ScriptCommand& c) {
    c.numbers.emplace_back();
    return a.whole(i, 0, 999, "cell number (0 to 999)", c.numbers.back());
}

bool cell(ScriptArgs& a, ScriptCommand& c) { return a.count(2) && cellNumber(a, 0, c) && cellNumber(a, 1, c); }

bool nothing(ScriptArgs& a, ScriptCommand&) { return a.count(0); }

// The slot is added first so that path() can write into it. On failure it stays behind empty, and
// the false result tells the caller not to use the command.
bool onePath(ScriptArgs& a, ScriptCommand& c) {
    c.texts.emplace_back();
    return a.count(1) && a.path(0, c.texts.back());
}

bool oneWord(ScriptArgs& a, ScriptCommand& c) {
    if (!a.count(1)) return false;
    c.texts.push_back(a[0]);
    return true;
}

// The count is kept among the float numbers. Its limit of 100000 is far below 2^24, up to which a
// float holds whole numbers exactly.
bool pathAndCount(ScriptArgs& a, ScriptCommand& c) {
    c.texts.emplace_back();
    c.numbers.emplace_back();
    return a.count(2) && a.path(0, c.texts.back()) && a.whole(1, 0, 100000, "count", c.numbers.back());
}

// ---- running ------------------------------------------------------------------------------------


// The world points of the command's cells, or false with the first cell that is not on screen.
bool cellPoints(const ScriptCommand& c, std::vector<Vec2>& points, std::string& error) {
    // Numbers are read in pairs, so 2 3 2 4 means the cells (2, 3) and (2, 4).
    for (size_t i = 0; i + 1 < c.numbers.size(); i += 2) {
        const int column = static_cast<int>(c.numbers[i]), row = static_cast<int>(c.numbers[i + 1]);
        Vec2 p;
        if (!scene::cellCentre(column, row, p)) {
            error = "no board cell " + std::to_string(column) + " " + std::to_string(row) + " on screen";
            // Points found before the bad cell stay in the list. Callers look at the result first,
            // so a drag with one bad cell sends no touch at all.
            return false;
        }
        points.push_back(p);
    }
    return true;
}

// A command that touches one cell with `touch`.
std::function<bool(ScriptStage&, const ScriptCommand&, std::string&)> onCell(void (*touch)(ScriptStage&, Vec2)) {
    // The cell check stores exactly one column and row, so a successful lookup leaves one point
    // and points[0] exists.
    return [touch](ScriptStage& s, const ScriptCommand& c, std::string& error) {
        std::vector<Vec2> points;
        if (!cellPoints(c, points, error)) return false;
        touch(s, points[0]);
        return true;
    };
}

// A command that touches one point with `touch`.
std::function<bool(ScriptStage&, const ScriptCommand&, std::string&)> onPoint(void (*touch)(ScriptStage&, Vec2)) {
    return [touch](ScriptStage& s, const ScriptCommand& c, std::string&) {
        touch(s, at(c));
        return true;
    };
}

// The one node of the command's path, or null with the reason.
Node* target(const ScriptCommand& c, std::string& error) { return scene::findOne(c.texts.at(0), error); }

// Draws ropes by dragging through the cells of their solutions, with the same touches as a player.
// It solves one rope when a colour is given, otherwise each rope that is not correct yet, and
// stops at the first one it cannot draw.
bool solve(ScriptStage& s, const ScriptCommand& c, std::string& error) {
    World* world = World::current();
    Grid* grid = world ? world->getGrid() : nullptr;
    Vec2 probe;
    // Looking up cell (0, 0) tests that the board is really on screen, not just in memory. The
    // column count must be positive because solution keys are turned into cells with it.
    if (!grid || grid->getColumns() <= 0 || !scene::cellCentre(0, 0, probe)) {
        error = "no board on screen to solve";
        return false;
    }
    const int only = static_cast<int>(c.numbers.at(0));
    // The value -1, which stands for no colour given, passes this test because a count of ropes is
    // not below 0.
    if (only >= world->getRopesCount()) {
        error = "the board has no rope of colour " + std::to_string(only) + " (it has " +
                std::to_string(world->getRopesCount()) + ")";
        return false;
    }
    // Nothing of the board is held across a drag: a drag may press a button over the board
    // that ends the screen, and the world with it.
    const int ropes = world->getRopesCount();
    world = nullptr;
    grid = nullptr;
    for (int colour = 0; colour < ropes; ++colour) {
        // Other colours are skipped before the lookup below, so when one colour is asked for, a
        // board that goes away after its drag is no error.
        if (only >= 0 && colour != only) continue;
        // Looked up again for every rope: the drags before may have ended the puzzle.
        World* w = World::current();
        Grid* g = w ? w->getGrid() : nullptr;
        // The number of ropes is checked again because the current world may be a different one by
        // now, with fewer ropes than the count taken at the start.
        Rope* rope = w && colour < w->getRopesCount() ? w->getRope(colour) : nullptr;
        if (!g || !rope) {
            error = "the board left the screen while it was being solved";
            return false;
        }
        // Ropes already correct are left alone only when solving the whole board. A colour named
        // in the script is drawn again even if it is correct.
        if (only < 0 && rope->isCorrect()) continue;
        std::vector<Vec2> points;
        for (int key : rope->getSolution()) {
            // A solution is a list of cell keys; the column count of the grid turns each into a
            // column (x) and a row (y).
            const Vec2 cell = LevelLine::locationOf(key, g->getColumns());
            Vec2 p;
            if (!scene::cellCentre(static_cast<int>(cell.x), static_cast<int>(cell.y), p)) {
                error = "the solution of rope " + std::to_string(colour) + " leaves the board at key " +
                        std::to_string(key);
                // The points of a rope are collected before its drag begins, so this rope is left
                // untouched. Ropes drawn earlier in the loop stay drawn.
                return false;
            }
            points.push_back(p);
        }
        // A path of one cell has no leg to drag along and is passed over without a touch.
        if (points.size() >= 2) dragThrough(s, points, kMovesPerCell);
    }
    return true;
}

// expect-visible, expect-hidden and expect-count: how many nodes the path names.
bool expectCount(const ScriptCommand& c, std::string& error) {
    const std::string& path = c.texts.at(0);
    const size_t n = scene::find(path).size();
    const bool visible = c.name() == "expect-visible";
    // expect-hidden stores no number, so it wants 0 nodes; expect-count brings its own N. That is
    // why the two can share one comparison.
    const size_t want = c.numbers.empty() ? 0 : static_cast<size_t>(c.numbers[0]);
    // expect-visible is content with one node or more. The other two need the exact count, so for
    // expect-count 3 a fourth match is a failure.
    if (visible ? n > 0 : n == want) return true;
    error = visible ? "expected " + path + " on screen; nothing visible is " + path
                    : "expected " + std::to_string(want) + " visible " + path + ", found " + std::to_string(n);
    return false;
}

// expect-animated and expect-still: whether the node's scale, rotation, place or opacity
// changes over 0.5 s.
bool expectMotion(ScriptStage& s, const ScriptCommand& c, std::string& error) {
    Node* found = target(c, error);
    if (!found) return false;
    engine::RefPtr<Node> n(found);  // kept alive while time passes
    // These starting values are what each later frame is compared with. Comparing with the frame
    // before would miss a slow drift whose single steps stay under the limit.
    const float sx = n->getScaleX(), sy = n->getScaleY(), r = n->getRotation();
    const engine::Vec2 p = n->getPosition();
    const int o = n->getOpacity();
    float change = 0.f;
    // 30 frames make the 0.5 s at the 60 frames a second that wait also counts with.
    for (int i = 0; i < 30; ++i) {
        s.frame();
        // The largest change seen so far is kept, so an animation that returns to its start before
        // the last frame still counts as movement.
        change = std::max({change, std::fabs(n->getScaleX() - sx), std::fabs(n->getScaleY() - sy),
                           std::fabs(n->getRotation() - r), std::fabs(n->getPosition().x - p.x),
                           std::fabs(n->getPosition().y - p.y), float(std::abs(n->getOpacity() - o))});
    }
    // One limit serves quantities of different units. It only has to pass over rounding noise: a
    // single step of opacity is a change of 1, well above it.
    const bool moved = change > 1e-3f;
    if (moved == (c.name() == "expect-animated")) return true;
    const std::string& path = c.texts[0];
    error = moved ? path + " was expected to stand still, it moves" : path + " was expected to move, it stands still";
    return false;
}

// finger-down, finger-move and finger-up: a finger id and a point.
bool fingerPoint(ScriptArgs& a, ScriptCommand& c) {
    // Ids start at 1 because 0 belongs to down, move and up.
    c.numbers.resize(3);
    return a.count(3) && a.whole(0, 1, 9, "finger id (1 to 9)", c.numbers[0]) && a.number(1, c.numbers[1]) &&
           a.number(2, c.numbers[2]);
}

// A row holds the name, the arguments as shown to the user, the finger state it wants, a number,
// the argument check and the run step. The number is 1 in rows that put finger 0 down, 0 in those
// that lift it and in back, and -1 in the rest. The check fills numbers and texts, and the run
// step reads them by position, so the two must agree on the layout.
const std::vector<ScriptVerb> kVerbs = {
    // ---- time, touches at points, pictures, life cycle --------------------------------------
    {"wait", "SECONDS", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.numbers.resize(1);
         if (!a.count(1) || !a.number(0, c.numbers[0])) return false;
         // Written as a test for the good range, so a value that is not a number fails both
         // comparisons and is refused too.
         return c.numbers[0] >= 0.f && c.numbers[0] <= 3600.f ? true : a.fail("wait wants 0 to 3600 seconds");
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string&) {
         // Seconds become the nearest whole number of frames at 60 a second: 0.5 gives 30, 0.01
         // gives 1, and 0.005 gives none.
         const int frames = static_cast<int>(std::lround(c.numbers[0] * 60.f));
         for (int i = 0; i < frames; ++i) s.frame();
         return true;
     }},
    {"down", "X Y", Finger::Free, 1, point, onPoint(down)},
    {"move", "X Y", Finger::Down, -1, point, onPoint(move)},
    {"up", "X Y", Finger::Down, 0, point, onPoint(up)},
    {"tap", "X Y", Finger::Free, -1, point, onPoint(tapAt)},
    {"drag", "X1 Y1 X2 Y2 STEPS", Finger::Free, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.numbers.resize(5);
         if (!a.count(5)) return false;
         for (size_t i = 0; i < 4; ++i)
             if (!a.number(i, c.numbers[i])) return false;
         float& steps = c.numbers[4];
         // The step count is read as a float, so the comparison with floor is what refuses 2.5.
         // The upper limit also keeps the later cast to int exact.
         if (!a.number(4, steps) || steps != std::floor(steps) || steps < 1.f || steps > 10000.f)
             return a.fail("drag wants a whole number of 1 to 10000 STEPS, not '" + a[4] + "'");
         return true;
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string&) {
         dragThrough(s, {at(c, 0), at(c, 2)}, static_cast<int>(c.numbers[4]));
         return true;
     }},
    {"finger-down", "ID X Y", Finger::Either, -1, fingerPoint, fingerTouch},
    {"finger-move", "ID X Y", Finger::Either, -1, fingerPoint, fingerTouch},
    {"finger-up", "ID X Y", Finger::Either, -1, fingerPoint, fingerTouch},
    {"pinch", "X Y D1 D2 STEPS", Finger::Free, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.numbers.resize(5);
         if (!a.count(5)) return false;
         for (size_t i = 0; i < 4; ++i)
             if (!a.number(i, c.numbers[i])) return false;
         // At distance 0 both fingers would share one point, and a pinch is a ratio between two
         // distances.
         if (c.numbers[2] <= 0.f || c.numbers[3] <= 0.f) return a.fail("pinch wants distances D1 and D2 above 0");
         return a.whole(4, 1, 10000, "whole number of 1 to 10000 STEPS", c.numbers[4]);
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string&) {
         const Vec2 centre = at(c);
         const float from = c.numbers[2], to = c.numbers[3];
         const int steps = static_cast<int>(c.numbers[4]);
         twoDown(s, centre, from);
         // The distance grows in equal steps while the centre stays put: from 40 to 80 in 4 steps
         // it is 50, 60, 70 and 80. The fingers then lift at the last distance, so the release
         // does not change the zoom asked for.
         for (int i = 1; i <= steps; ++i) twoMove(s, centre, from + (to - from) * (static_cast<float>(i) / steps));
         twoUp(s, centre, to);
         return true;
     }},
    {"pan", "X1 Y1 X2 Y2 STEPS", Finger::Free, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.numbers.resize(5);
         if (!a.count(5)) return false;
         for (size_t i = 0; i < 4; ++i)
             if (!a.number(i, c.numbers[i])) return false;
         return a.whole(4, 1, 10000, "whole number of 1 to 10000 STEPS", c.numbers[4]);
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string&) {
         const Vec2 from = at(c, 0), to = at(c, 2);
         const int steps = static_cast<int>(c.numbers[4]);
         twoDown(s, from, kFingerGap);
         // The centre travels while the gap stays the same, so the gesture carries no pinch along
         // with the pan.
         for (int i = 1; i <= steps; ++i) twoMove(s, from + (to - from) * (static_cast<float>(i) / steps), kFingerGap);
         twoUp(s, to, kFingerGap);
         return true;
     }},
    {"tap2", "X Y", Finger::Free, -1, point,
     [](ScriptStage& s, const ScriptCommand& c, std::string&) {
         // With no move in between, this takes three frames: one for each finger landing and one
         // for both lifting.
         twoDown(s, at(c), kFingerGap);
         twoUp(s, at(c), kFingerGap);
         return true;
     }},
    {"downat", "C R DX DY", Finger::Free, 1, boardOffset, atBoard(down)},
    {"moveat", "C R DX DY", Finger::Down, -1, boardOffset, atBoard(move)},
    {"upat", "C R DX DY", Finger::Down, 0, boardOffset, atBoard(up)},
    {"zoom-to", "MM", Finger::Free, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.numbers.resize(1);
         if (!a.count(1) || !a.number(0, c.numbers[0])) return false;
         return c.numbers[0] > 0.f ? true : a.fail("zoom-to wants a cell size in millimetres above 0");
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string& error) {
         ZoomView* zoom = zoomOnScreen(error);
         Vec2 origin, right;
         if (!zoom) return false;
         // Besides giving the reason, the check on worldPerMm keeps the division below away from
         // zero. The neighbour cell is needed to measure the width of a cell.
         if (!scene::cellCentre(0, 0, origin) || !scene::cellCentre(1, 0, right) || worldPerMm() <= 0.f) {
             error = "no board of known cell size on screen (run with --dpi N)";
             return false;
         }
         // One pinch about the band's middle, its fingers spread by the ratio wanted.
         const float cellMm = (right - origin).length() / worldPerMm();
         const engine::Rect band = bandOf(zoom);
         const Vec2 mid(band.getMidX(), band.getMidY());
         // The ratio of the two distances is the wanted cell size over the present one. In a band
         // 300 wide with cells of 5 mm, zoom-to 10 starts at 60 and ends at 120, twice as far. The
         // gesture itself is not limited here; expect-zoom can tell what zoom was reached.
         const float from = band.size.width * 0.2f, to = from * c.numbers[0] / cellMm;
         const int steps = 10;
         twoDown(s, mid, from);
         for (int i = 1; i <= steps; ++i) twoMove(s, mid, from + (to - from) * (static_cast<float>(i) / steps));
         twoUp(s, mid, to);
         return true;
     }},
    {"pan-to", "C R", Finger::Free, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.numbers.resize(2);
         return a.count(2) && a.number(0, c.numbers[0]) && a.number(1, c.numbers[1]);
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string& error) {
         ZoomView* zoom = zoomOnScreen(error);
         if (!zoom) return false;
         const engine::Rect band = bandOf(zoom);
         const Vec2 mid(band.getMidX(), band.getMidY());
         // Two fingers, landing in the band, pan the board position toward its middle: a few
         // strokes of at most a third of the band each, until it is there or the pan's limits stop it.
         for (int stroke = 0; stroke < 8; ++stroke) {
             // boardPoint reads four numbers and the command has two, so a copy gets a zero offset
             // in millimetres. Inside the loop this name hides the helper function at().
             ScriptCommand at = c;
             at.numbers = {c.numbers[0], c.numbers[1], 0.f, 0.f};
             Vec2 p;
             if (!boardPoint(at, 0, p, error)) return false;
             // The way the board position still has to go. It is measured again for each stroke
             // because the stroke before has moved the board.
             Vec2 delta = mid - p;
             // Near enough the middle already: a player would not pan (and two short strokes
             // that hardly move would be a two-finger double tap, which fits the board).
             if (std::fabs(delta.x) < band.size.width / 8 && std::fabs(delta.y) < band.size.height / 8) break;
             const float most = std::min(band.size.width, band.size.height) / 3.f;
             // Shortens the stroke and keeps its direction. In a band of 300 by 240 the limit is
             // 80, so a way of (160, 0) becomes (80, 0) and the rest is left to the next stroke.
             if (delta.length() > most) delta = delta * (most / delta.length());
             // The stroke is laid evenly about the middle of the band: one of 80 to the right runs
             // from 40 left of it to 40 right of it, which keeps its centre inside the band at
             // both ends.
             const Vec2 from = mid - delta * 0.5f;
             twoDown(s, from, kFingerGap);
             for (int i = 1; i <= 6; ++i) twoMove(s, from + delta * (static_cast<float>(i) / 6), kFingerGap);
             twoUp(s, from + delta, kFingerGap);
             Vec2 after;
             if (!boardPoint(at, 0, after, error)) return false;
             // A position that hardly moved means more strokes would gain nothing. Stopping here,
             // or after eight strokes, still counts as success, so the position need not have
             // reached the middle.
             if ((after - p).length() < 0.5f) break;  // held by the pan's limits
         }
         return true;
     }},
    {"shot", "FILE.png", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         if (!a.count(1)) return false;
         // Names of four characters or fewer get an empty ending and are refused, so .png alone is
         // no file name.
         std::string ext = a[0].size() > 4 ? a[0].substr(a[0].size() - 4) : "";
         // Only the copied ending is put in lower case; a file named A.PNG is accepted and written
         // under that spelling. tolower needs the cast because a negative char is outside the
         // values it accepts.
         for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
         if (ext != ".png") return a.fail("shot wants a file name ending in .png, not '" + a[0] + "'");
         c.texts.push_back(a[0]);
         return true;
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string& error) {
         if (!s.shot(c.texts[0])) {
             error = "cannot write " + c.texts[0];
             return false;
         }
         std::printf("shot %s\n", c.texts[0].c_str());
         return true;
     }},
    {"await", "FILE", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         if (!a.count(1)) return false;
         c.texts.push_back(a[0]);
         return true;
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string& error) {
         // Real time, not frames: another program (a second game, a test) makes the file.
         const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kAwaitSeconds);
         // With an error code, exists() reports a failed look as false instead of throwing, so the
         // wait simply goes on to its time limit.
         std::error_code ec;
         while (!std::filesystem::exists(c.texts[0], ec)) {
             if (std::chrono::steady_clock::now() > until) {
                 error = c.texts[0] + " did not appear within " + std::to_string(kAwaitSeconds) + " s";
                 return false;
             }
             // No frame runs during the wait, so the game stands still however long the file
             // takes. The short sleep keeps the loop from using a whole processor core.
             std::this_thread::sleep_for(std::chrono::milliseconds(5));
         }
         s.frame();
         return true;
     }},
    {"background", "", Finger::Either, -1, nothing,
     [](ScriptStage& s, const ScriptCommand&, std::string&) {
         // Touches are cancelled before the application is told, so no gesture begun earlier is
         // carried over into the background.
         s.touches().cancelAll();
         s.app().applicationDidEnterBackground();
         return true;
     }},
    {"foreground", "", Finger::Either, -1, nothing,
     [](ScriptStage& s, const ScriptCommand&, std::string&) {
         s.app().applicationWillEnterForeground();
         return true;
     }},
    {"back", "", Finger::Either, 0, nothing,
     [](ScriptStage& s, const ScriptCommand&, std::string&) {
         // When back() returns false the game is ending, so no further frame is run. The command
         // still succeeds, since leaving the game is a proper result of the key.
         if (s.back())
             s.frame();  // as in the window: the key between two frames
         else
             std::printf("back: the game ends\n");
         return true;
     }},

    // ---- touches at board cells -------------------------------------------------------------
    {"downcell", "C R", Finger::Free, 1, cell, onCell(down)},
    {"movecell", "C R", Finger::Down, -1, cell, onCell(move)},
    {"upcell", "C R", Finger::Down, 0, cell, onCell(up)},
    {"tapcell", "C R", Finger::Free, -1, cell, onCell(tapAt)},
    {"dragcells", "C1 R1 C2 R2 ...", Finger::Free, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         // An odd number of arguments would leave a column without its row, and a single cell
         // would be a tap. The arguments 1 1 1 2 2 2 make two legs, up and then to the right.
         if (a.size() < 4 || a.size() % 2 != 0) return a.fail("'dragcells' wants C1 R1 C2 R2 ... (two cells or more)");
         for (size_t i = 0; i < a.size(); ++i)
             if (!cellNumber(a, i, c)) return false;
         return true;
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string& error) {
         std::vector<Vec2> points;
         if (!cellPoints(c, points, error)) return false;
         // Each leg gets the same number of moves whatever its length. Between neighbouring cells
         // that is a quarter of a cell per move; a leg from column 0 to column 8 moves two columns
         // at a time.
         dragThrough(s, points, kMovesPerCell);
         return true;
     }},

    // ---- the game on screen -----------------------------------------------------------------
    {"press", "PATH", Finger::Free, -1, onePath,
     [](ScriptStage& s, const ScriptCommand& c, std::string& error) {
         Node* n = target(c, error);
         if (n) tapAt(s, scene::centreOf(n));
         // After the tap the pointer is only compared with null, not followed, because the press
         // may have closed the screen that held the node.
         return n != nullptr;
     }},
    {"tap-text", "TEXT", Finger::Free, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         // The text may contain spaces, so it is taken as the rest of the line and the number of
         // words is not checked.
         c.texts.push_back(a.rest(1));
         return a.size() >= 1 && !c.texts[0].empty() ? true : a.fail("'tap-text' wants TEXT");
     },
     [](ScriptStage& s, const ScriptCommand& c, std::string& error) {
         const std::vector<Node*> labels = scene::labelsShowing(c.texts[0]);
         // Exactly one label must match. With several, the script would depend on which came
         // first, so it fails and reports how many there are.
         if (labels.size() == 1) {
             tapAt(s, scene::centreOf(labels[0]));
             return true;
         }
         error = labels.empty() ? "no visible label on screen shows " + quoted(c.texts[0])
                                : std::to_string(labels.size()) + " visible labels show " + quoted(c.texts[0]);
         return false;
     }},
    {"solve", "[COLOUR]", Finger::Free, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         // Stored before the arguments are looked at, so a bare solve leaves it in place and a
         // given colour overwrites it. Colours typed in the script start at 0 and cannot be
         // mistaken for it.
         c.numbers.push_back(-1.f);  // every rope
         if (a.size() > 1) return a.fail("'solve' wants nothing or a COLOUR index");
         return a.size() == 0 || a.whole(0, 0, 999, "colour index (0 to 999)", c.numbers[0]);
     },
     solve},
    {"dump", "", Finger::Either, -1, nothing,
     [](ScriptStage&, const ScriptCommand&, std::string&) {
         for (const std::string& line : scene::dump()) std::printf("%s\n", line.c_str());
         // Output to a pipe or file is held in a buffer; flushing lets a program that reads it
         // have the whole dump before the next command runs.
         std::fflush(stdout);
         return true;
     }},
    {"expect-screen", "NAME", Finger::Either, -1, oneWord,
     [](ScriptStage&, const ScriptCommand& c, std::string& error) {
         NLayer* layer = Linker::getCurrentLayer();
         const std::string shown = layer ? layer->uiName : std::string("none");
         // The layer is tested as well as the name, so expect-screen none does not pass just
         // because there is no layer.
         if (layer && shown == c.texts[0]) return true;
         error = "expected the screen " + c.texts[0] + ", the screen on show is " + shown;
         return false;
     }},
    {"expect-label", "PATH TEXT", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.texts.emplace_back();
         if (a.size() < 1) return a.fail("'expect-label' wants PATH TEXT");
         if (!a.path(0, c.texts[0])) return false;
         // Starts one word later than in tap-text because the PATH comes first.
         c.texts.push_back(a.rest(2));  // an empty text is a valid expectation
         return true;
     },
     [](ScriptStage&, const ScriptCommand& c, std::string& error) {
         Node* n = target(c, error);
         if (!n) return false;
         auto* label = dynamic_cast<engine::Label*>(n);
         if (!label) {
             error = c.texts[0] + " is not a label";
             return false;
         }
         // The whole string must be equal, so case and spaces count and part of a label's text is
         // not enough.
         if (label->getString() == c.texts[1]) return true;
         error = "expected " + c.texts[0] + " to show " + quoted(c.texts[1]) + ", it shows " + quoted(label->getString());
         return false;
     }},
    {"expect-visible", "PATH", Finger::Either, -1, onePath,
     [](ScriptStage&, const ScriptCommand& c, std::string& error) { return expectCount(c, error); }},
    {"expect-hidden", "PATH", Finger::Either, -1, onePath,
     [](ScriptStage&, const ScriptCommand& c, std::string& error) { return expectCount(c, error); }},
    {"expect-count", "PATH N", Finger::Either, -1, pathAndCount,
     [](ScriptStage&, const ScriptCommand& c, std::string& error) { return expectCount(c, error); }},
    {"expect-image", "PATH FILE", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.texts.emplace_back();
         if (!a.count(2) || !a.path(0, c.texts[0])) return false;
         c.texts.push_back(a[1]);
         return true;
     },
     [](ScriptStage&, const ScriptCommand& c, std::string& error) {
         Node* n = target(c, error);
         if (!n) return false;
         // The file name is handed on as typed, and imageOf supplies the name for the message, so
         // a failure shows both sides.
         if (scene::showsImage(n, c.texts[1])) return true;
         error = "expected " + c.texts[0] + " to show the image " + c.texts[1] + ", it shows " + scene::imageOf(n);
         return false;
     }},
    {"expect-cell", "C R COLOUR", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         if (!a.count(3) || !cellNumber(a, 0, c) || !cellNumber(a, 1, c)) return false;
         c.numbers.emplace_back();
         return a.whole(2, -1, 999, "colour index (-1 to 999)", c.numbers.back());
     },
     [](ScriptStage&, const ScriptCommand& c, std::string& error) {
         Grid* grid = Grid::current();
         const Vec2 loc = at(c);
         // The location is checked before a key is made from it. A missing grid and a cell outside
         // it both end as null and share one message.
         Square* sq = grid && grid->isValid(loc) ? grid->getSquare(grid->getKey(loc)) : nullptr;
         // The numbers are floats, and without the casts the message would show 3.000000 instead
         // of 3.
         const std::string cell = std::to_string(static_cast<int>(loc.x)) + " " + std::to_string(static_cast<int>(loc.y));
         const int colour = static_cast<int>(c.numbers[2]);
         if (!sq) {
             error = "no board cell " + cell + " on screen";
             return false;
         }
         if (sq->getColor() == colour) return true;
         error = "expected cell " + cell + " to belong to colour " + std::to_string(colour) + ", it belongs to " +
                 std::to_string(sq->getColor());
         return false;
     }},
    {"expect-zoom", "ZOOM", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.numbers.resize(1);
         return a.count(1) && a.number(0, c.numbers[0]);
     },
     [](ScriptStage&, const ScriptCommand& c, std::string& error) {
         Node* found = scene::findOne("zoom", error);
         auto* zoom = dynamic_cast<ZoomView*>(found);
         if (!zoom) {
             if (found) error = "the node named zoom is not the board's zoom";
             return false;
         }
         // The allowed difference is 1 percent of the wanted zoom but at least 0.01: 0.025 for a
         // zoom of 2.5, and 0.01 for 0.5.
         if (std::fabs(zoom->getZoom() - c.numbers[0]) <= 0.01f * std::max(1.f, c.numbers[0])) return true;
         char text[96];
         std::snprintf(text, sizeof text, "expected the board zoomed %.2f times, it is %.2f (at most %.2f)",
                       c.numbers[0], zoom->getZoom(), zoom->getMaxZoom());
         error = text;
         return false;
     }},
    {"expect-animated", "PATH", Finger::Either, -1, onePath, expectMotion},
    {"expect-still", "PATH", Finger::Either, -1, onePath, expectMotion},
    {"expect-music", "on|off", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         if (a.size() != 1) return a.fail("'expect-music' wants on or off");
         if (a[0] != "on" && a[0] != "off") return a.fail("'expect-music' wants on or off, not '" + a[0] + "'");
         c.texts.push_back(a[0]);
         return true;
     },
     [](ScriptStage&, const ScriptCommand& c, std::string& error) {
         const bool playing = engine::Audio::getInstance()->isBackgroundMusicPlaying();
         if (playing == (c.texts[0] == "on")) return true;
         error = std::string("expected the music ") + (c.texts[0] == "on" ? "playing" : "silent") + ", it is " +
                 (playing ? "playing" : "silent");
         return false;
     }},
    {"expect-volume", "V", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.numbers.emplace_back();
         if (!a.count(1)) return false;
         float& v = c.numbers[0];
         // count() has passed by now, so a[0] exists for the message. The range test is negated as
         // a whole, which also refuses a value that is not a number.
         if (!a.number(0, v) || !(v >= 0.f && v <= 1.f)) return a.fail("'" + a[0] + "' is not a volume from 0 to 1");
         return true;
     },
     [](ScriptStage&, const ScriptCommand& c, std::string& error) {
         engine::Audio* audio = engine::Audio::getInstance();
         const float want = c.numbers[0], music = audio->getBackgroundMusicVolume(), effects = audio->getEffectsVolume();
         // Music and effects must both match. The margin is half of the last digit in the message:
         // for 0.70 a volume of 0.704 passes and 0.71 does not.
         if (std::fabs(music - want) < 0.005f && std::fabs(effects - want) < 0.005f) return true;
         char buf[128];
         std::snprintf(buf, sizeof buf, "expected the volume %.2f, music is at %.2f and effects at %.2f", want, music,
                       effects);
         error = buf;
         return false;
     }},
    {"expect-effects", "N", Finger::Either, -1,
     [](ScriptArgs& a, ScriptCommand& c) {
         c.numbers.emplace_back();
         return a.count(1) && a.whole(0, 0, 100000, "count", c.numbers[0]);
     },
     [](ScriptStage&, const ScriptCommand& c, std::string& error) {
         // The wanted count was checked to be whole and from 0 to 100000, so the cast to an
         // unsigned type loses nothing.
         const unsigned long played = scene::takeEffectCount(), want = static_cast<unsigned long>(c.numbers[0]);
         if (played == want) return true;
         error = "expected " + std::to_string(want) + " sound effects, " + std::to_string(played) + " were played";
         return false;
     }},
};

}  // namespace

// Hands out a reference to the one table, with no copy. The table is built when the program
// starts, so code that runs while other files' globals are still being set up must not rely on it.
const std::vector<ScriptVerb>& scriptVerbs() { return kVerbs; }

}  // namespace desktop
