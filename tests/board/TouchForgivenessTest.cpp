// Where a finger means to be on a board of small cells: drags begin on a dot near the touch,
// and the finger is held in its cell until it is clearly inside the next one.
#include <gtest/gtest.h>

#include "board/Grid.h"
#include "board/TouchForgiveness.h"
#include "tests/board/BoardSupport.h"

using boardtest::BoardEnv;
using boardtest::Puzzle;
using engine::Vec2;

namespace {

// A 5 x 5 board at scale 1 (cells of 140 units): rope 0 from (0,2) to (4,2), rope 1 from
// (2,0) to (2,4) through (2,1) (2,3).
const char* const kLevel = "5,0,0,0,0;10,11,12,13,14;2,7,12,17,22";

}  // namespace

// A touch on a cell that holds no rope begins on the nearest dot within 1.5 cells (at most 4 mm);
// one on a cell that holds a rope stays where it is.
TEST(TouchForgivenessTest, ADragBeginsOnTheNearestDotWithinTheStartRadius) {
    BoardEnv env;
    Puzzle p(kLevel);
    p.dragKeys({2, 7});  // rope 1 now holds (2,1)
    struct Row {
        const char* what;
        Vec2 touch;
        float unitsPerMm;
        Vec2 begins;
    } rows[] = {
        {"beside dot (0,2), no cap", p.at(1, 3) + Vec2(-40, -40), 0.f, p.at(0, 2)},
        {"nearer dot (2,4) wins", p.at(1, 4) + Vec2(30, 0), 0.f, p.at(2, 4)},
        {"too far from any dot", p.at(4, 4) + Vec2(0, 20), 0.f, p.at(4, 4) + Vec2(0, 20)},
        {"the cap: 4 mm is 100 units, the dot is 113 away", p.at(1, 3) + Vec2(-60, -60), 25.f,
         p.at(1, 3) + Vec2(-60, -60)},
        {"within the cap", p.at(1, 2) + Vec2(-60, 0), 25.f, p.at(0, 2)},
        {"on a path cell: stays", p.at(2, 1) + Vec2(-60, 0), 0.f, p.at(2, 1) + Vec2(-60, 0)},
        {"on a dot: stays", p.at(4, 2) + Vec2(50, 50), 0.f, p.at(4, 2) + Vec2(50, 50)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TouchForgiveness f;
        const Vec2 got = f.began(p.grid(), r.touch, r.unitsPerMm);
        EXPECT_NEAR(got.x, r.begins.x, 1e-3f);
        EXPECT_NEAR(got.y, r.begins.y, 1e-3f);
    }
}

// The finger is held in its cell until it is a quarter cell inside the next: scatter along an
// edge does not change the cell. Past the margin it goes where it is; a finger that turned a
// corner while held goes first into the neighbour it passed through; a lift while held back is
// given to the board as a move.
TEST(TouchForgivenessTest, TheFingerIsHeldInItsCellUntilClearlyInTheNext) {
    BoardEnv env;
    Puzzle p(kLevel);
    Grid& g = p.grid();
    auto cellOf = [&](Vec2 point) { return g.getLocByAbsolutePosition(point); };
    TouchForgiveness f;
    f.began(g, p.at(0, 2), 0.f);
    // Across the right edge of (0,2) and back, within the margin: always (0,2).
    for (float dx : {60.f, 80.f, 100.f, 70.f, 100.f}) {
        SCOPED_TRACE(dx);
        EXPECT_EQ(cellOf(f.moved(g, p.at(0, 2) + Vec2(dx, 0))), Vec2(0, 2));
    }
    EXPECT_TRUE(f.liftNeedsMove(g, p.at(0, 2) + Vec2(100, 0))) << "lifted a little way into (1,2)";
    EXPECT_FALSE(f.liftNeedsMove(g, p.at(0, 2) + Vec2(40, 0)));
    // Clearly inside (1,2): there.
    EXPECT_EQ(cellOf(f.moved(g, p.at(1, 2))), Vec2(1, 2));
    EXPECT_FALSE(f.liftNeedsMove(g, p.at(1, 2)));
    // A jump two cells on is not held.
    EXPECT_EQ(cellOf(f.moved(g, p.at(3, 2))), Vec2(3, 2));

    // Held in (3,2) while a little into (3,3), then up into the corner cell (4,3)... which is
    // diagonal: the finger passed through (3,3) first.
    EXPECT_EQ(cellOf(f.moved(g, p.at(3, 2) + Vec2(0, 100))), Vec2(3, 2));
    EXPECT_EQ(cellOf(f.moved(g, p.at(4, 3) + Vec2(-30, 0))), Vec2(3, 3));
    EXPECT_EQ(cellOf(f.moved(g, p.at(4, 3))), Vec2(4, 3));
}
