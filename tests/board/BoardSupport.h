#pragma once
// Shared fixtures of the board tests: a small application package with synthetic board art of
// known colours (so pictures can be checked pixel by pixel whatever the shipped art looks like),
// a record of the sounds the board asks for, and a puzzle built from a level line.
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board/Grid.h"
#include "board/Rope.h"
#include "board/Square.h"
#include "board/World.h"
#include "engine/Types.h"
#include "progress/LvlWorld.h"
#include "tests/board/BoardInvariants.h"
#include "tests/support/TestEnv.h"

namespace engine {
/// Cell locations read as "(x, y)" in failure messages.
inline void PrintTo(const Vec2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace engine

namespace boardtest {

// Colours of the synthetic art (all opaque; "blank.png" is fully transparent).
engine::Color4B bgColor();
engine::Color4B maskColor(int c);
engine::Color4B pointColor(int c);
engine::Color4B lineColor(int c);
engine::Color4B jointColor(int c);
engine::Color4B haloColor(int c);
engine::Color4B tunnelColor();
engine::Color4B fillColor();

// Geometry of the synthetic art, in cell pixels (140 x 140): the line bar runs from the centre to
// the right edge over rows 60..80; the joint is the centre square 55..85; the dot a disc of
// radius 40 at the centre; the tunnel a ring 8 wide; its fill the square 20..120. The finger's halo
// is a disc of radius 140 in a 280 x 280 picture.

/// The package folder with the synthetic art (made once per test run).
const std::string& packageDir();

/// The test runtime on the synthetic package, recording the board's sounds.
class BoardEnv {
public:
    BoardEnv();
    ~BoardEnv();
    testenv::TestEnv& env() { return *env_; }
    /// Sounds the board asked for so far ("complete", "cross"); cleared by `clearSounds`.
    const std::vector<std::string>& sounds() const { return sounds_; }
    void clearSounds() { sounds_.clear(); }
    int count(const std::string& sound) const;

private:
    std::unique_ptr<testenv::TestEnv> env_;
    std::vector<std::string> sounds_;
};

/// A puzzle built from one level line at board scale 1 (each cell 140 units, the root at the
/// origin), driven through the world's touch entry points with cell centres.
class Puzzle {
public:
    explicit Puzzle(const std::string& levelLine, float width = 0, float height = 0);
    World& world() { return *world_; }
    Grid& grid() { return *world_->getGrid(); }
    Rope& rope(int color) { return *world_->getRope(color); }
    Square* square(int x, int y) { return grid().getSquare(grid().getKey(x, y)); }
    Square* squareOfKey(int key) { return grid().getSquare(key); }

    /// The screen point at the centre of a cell.
    engine::Vec2 at(int x, int y) { return grid().getAbsolutePosition(engine::Vec2(x, y)); }
    engine::Vec2 atKey(int key) { return at(key % grid().getColumns(), key / grid().getColumns()); }
    void down(int x, int y) { world_->touchBegan(at(x, y)); }
    void move(int x, int y) { world_->touchMoved(at(x, y)); }
    void up(int x, int y) { world_->touchEnded(at(x, y)); }
    /// Down on the first cell, a move onto every cell (the first included), up on the last.
    void drag(const std::vector<std::pair<int, int>>& cells, bool lift = true);
    /// Same with square keys.
    void dragKeys(const std::vector<int>& keys, bool lift = true);

    /// The rope's path keys in drawing order.
    std::vector<int> path(int color);
    /// Committed colour of a cell.
    int color(int x, int y) { return square(x, y)->getColor(); }

private:
    std::unique_ptr<World> world_;
};

}  // namespace boardtest
