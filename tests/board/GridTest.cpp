// The board: set-up from level rows, fitting, square codes and the point <-> cell conversions.
#include <gtest/gtest.h>

#include "board/Grid.h"
#include "board/Square.h"
#include "tests/board/BoardSupport.h"
#include "uikit/NSprite.h"

using boardtest::BoardEnv;
using boardtest::Puzzle;
using engine::Vec2;

// The expected scale is the smaller of the two ratios between offered and full size. A 5 by 5
// board is 700 by 700 at full size, so 680 by 900 gives 680 / 700, and 900 by 350 gives 0.5.
TEST(GridTest, FitsTheBoardIntoTheOfferedArea) {
    BoardEnv env;
    struct Row {
        const char* line;
        float w, h;
        int columns, rows;
        float scale;
    } rows[] = {
        {"5,0,0,0,0;0,1", 680, 900, 5, 5, 680.f / 700.f},  // square board, width limits
        {"5,0,0,0,0;0,1", 900, 350, 5, 5, 0.5f},           // height limits
        {"4,6,0,0,0;0,1", 560, 1680, 4, 6, 1.f},           // header rows value
        {"3,0;0,1", 420, 420, 3, 3, 1.f},                  // short header: square, no tunnels
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        Puzzle p(r.line, r.w, r.h);
        // The reference points into the puzzle's world, so it is good only while p lives, that is
        // for this row of the table.
        Grid& g = p.grid();
        EXPECT_EQ(g.getColumns(), r.columns);
        EXPECT_EQ(g.getRows(), r.rows);
        EXPECT_FLOAT_EQ(g.getScale(), r.scale);
        ASSERT_NE(g.getRoot(), nullptr);
        EXPECT_EQ(g.getRoot()->getName(), "grid");
        EXPECT_FLOAT_EQ(g.getRoot()->getContentSize().width, r.columns * 140 * r.scale);
        EXPECT_FLOAT_EQ(g.getRoot()->getContentSize().height, r.rows * 140 * r.scale);
        EXPECT_EQ(g.getSquares().size(), size_t(r.columns * r.rows));
        // Backgrounds at z 0, then the four drawing layers at 10..13 in order.
        const auto& children = g.getRoot()->getChildren();
        // One background for each cell plus the four layers: 29 children for 5 by 5, 28 for 4 by
        // 6.
        ASSERT_EQ(children.size(), size_t(r.columns * r.rows + 4));
        const std::pair<Grid::Layer, int> layers[] = {
            {Grid::Layer::Mask, 10}, {Grid::Layer::Point, 11}, {Grid::Layer::Line, 12}, {Grid::Layer::Tunnel, 13}};
        for (const auto& [layer, z] : layers) {
            EXPECT_EQ(g.getLayer(layer)->getParent(), g.getRoot());
            EXPECT_EQ(g.getLayer(layer)->getLocalZOrder(), z);
        }
        // The highest key belongs to the top right cell: on the 4 by 6 board key 23 is (3, 5). It
        // is the cell where swapped columns and rows would show first.
        Square* last = g.getSquare(r.columns * r.rows - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->getLocation(), Vec2(r.columns - 1, r.rows - 1));
        ASSERT_NE(last->getBackground(), nullptr);
        EXPECT_EQ(last->getBackground()->getPosition(), g.getPosition(last->getLocation()));
        EXPECT_FLOAT_EQ(last->getBackground()->getScale(), r.scale);
    }
}

// The header's fifth number is the tunnel count and the keys follow it. When count and keys
// disagree no tunnel is expected at all, while a listed key off the board drops out alone: 5 and
// 99 with count 2 leave only 5.
TEST(GridTest, MarksEndpointsAndTunnelsOnlyWhenTheHeaderListsThemExactly) {
    BoardEnv env;
    struct Row {
        const char* line;
        std::vector<int> tunnels;
    } rows[] = {
        {"3,0,0,0,1,4;0,3,6,7,8;1,4,5,2", {4}},
        {"4,6,0,0,2,5;0,1", {}},     // count 2, one key
        {"4,6,0,0,0;0,1", {}},       // count 0
        {"4,6,0,0,0,9;0,1", {}},     // count 0 but a key follows
        {"4,6,0,0,2,5,99;0,1", {5}}, // a key off the board is skipped
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        Puzzle p(r.line);
        Grid& g = p.grid();
        // Goes over the whole board and not just the listed keys, so a tunnel in the wrong place
        // fails as well as a missing one.
        for (int key = 0; key < g.getColumns() * g.getRows(); ++key) {
            const bool tunnel = std::find(r.tunnels.begin(), r.tunnels.end(), key) != r.tunnels.end();
            EXPECT_EQ(g.getSquare(key)->getIsTunnel(), tunnel) << key;
            if (tunnel) {
                EXPECT_EQ(g.getState(key), Grid::kTunnel);
                EXPECT_NE(g.getSquare(key)->getTunnelSprite(), nullptr);
            }
        }
    }
    // Here rope 0 runs from key 0 to key 8 and rope 1 from key 1 to key 2, with the tunnel at key
    // 4, which is (1, 1). The checks that follow read all three states from this one board.
    Puzzle p("3,0,0,0,1,4;0,3,6,7,8;1,4,5,2");
    Grid& g = p.grid();
    for (int key : {0, 8}) {
        EXPECT_TRUE(g.getSquare(key)->getIsPoint());
        EXPECT_EQ(g.getSquare(key)->getColor(), 0);
        // The temporary colour has to match the committed one from set-up on, before any touch.
        EXPECT_EQ(g.getSquare(key)->getTempColor(), 0);
        EXPECT_EQ(g.getState(key), Grid::kPoint);
    }
    EXPECT_EQ(g.getSquare(2)->getColor(), 1);
    EXPECT_EQ(g.getState(3), Grid::kPlain);
    // Nine cells have keys 0 to 8, so 9 and -1 are the nearest keys outside on either side.
    EXPECT_EQ(g.getState(9), -1);
    EXPECT_EQ(g.getState(-1), -1);
    // A tunnel refuses canGo although ropes can run through it, so a false answer here does not
    // mean that the cell is blocked for lines.
    EXPECT_TRUE(g.canGo(Vec2(1, 1)) == false);  // the tunnel
    EXPECT_TRUE(g.canGo(Vec2(0, 1)));
    EXPECT_FALSE(g.canGo(Vec2(0, 0)));  // an endpoint
    EXPECT_FALSE(g.canGo(Vec2(3, 0)));  // off the board
    EXPECT_EQ(g.getState(Vec2(0, 0)), Grid::kPoint);
    EXPECT_EQ(g.getState(Vec2(1, 1)), Grid::kTunnel);
    // Off the board, even where column + row * columns names a cell of the board.
    for (Vec2 off : {Vec2(3, 0), Vec2(-1, 1), Vec2(0, 3), Vec2(-1, 0)})
        EXPECT_EQ(g.getState(off), -1) << off.x << "," << off.y;
}

TEST(GridTest, ConvertsScreenPointsToCellsAtTheBoardEdges) {
    BoardEnv env;
    Puzzle p("5,0,0,0,0;0,1");
    Grid& g = p.grid();
    // Moved off the origin so that a conversion which forgot the root's position would fail.
    g.getRoot()->setPosition(Vec2(200, 300));  // anchor (0, 0): the board's corner
    struct Row {
        Vec2 point;
        Vec2 cell;
        bool valid;
    } rows[] = {
        {{200, 300}, {0, 0}, true},
        {{190, 300}, {0, 0}, true},     // 10 left of the edge still lands on column 0
        {{50, 300}, {-1, 0}, false},    // 150 left: column -1
        {{200 + 699, 300 + 699}, {4, 4}, true},
        {{200 + 700, 300}, {5, 0}, false},
        {{200 + 139.9f, 300 + 140}, {0, 1}, true},
        {{200 + 350, 300 - 150}, {2, -1}, false},
        {{1e30f, 300}, {-714285, 0}, false},  // wild points stay off the board
    };
    // Cells are 140 wide and the division drops the fraction toward zero. That is why 10 left of
    // the edge (-0.07) still gives column 0 while 150 left (-1.07) gives -1, and why 139.9 is
    // column 0 but 140 is already 1.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.point.x << "," << r.point.y);
        EXPECT_EQ(g.getLocByAbsolutePosition(r.point), r.cell);
        EXPECT_EQ(g.isValid(g.getLocByAbsolutePosition(r.point)), r.valid);
    }
    // A cell's point is its centre, 70 in from its corner: 200 + 70 and 300 + 70. For (4, 2) the
    // offsets are 4 * 140 + 70 = 630 and 2 * 140 + 70 = 350.
    EXPECT_EQ(g.getAbsolutePosition(Vec2(0, 0)), Vec2(270, 370));
    EXPECT_EQ(g.getAbsolutePosition(Vec2(4, 2)), Vec2(200 + 630, 300 + 350));
    // Cell to point and back must give the same cell, since Puzzle aims its touches at these
    // centres and would otherwise hit other cells.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(g.getLocByAbsolutePosition(g.getAbsolutePosition(Vec2(x, y))), Vec2(x, y));
}

// The neighbours are not clipped to the board: from the corner (0, 0) the last two lie outside, so
// a caller has to test them with isValid.
TEST(GridTest, ListsNeighboursUpRightDownLeft) {
    BoardEnv env;
    Puzzle p("3,0;0,1");
    auto n = p.grid().get4Nodes(Vec2(0, 0));
    EXPECT_EQ(n[0], Vec2(0, 1));
    EXPECT_EQ(n[1], Vec2(1, 0));
    EXPECT_EQ(n[2], Vec2(0, -1));
    EXPECT_EQ(n[3], Vec2(-1, 0));
    // Fractions are cut before the key is formed: (2.9, 1.5) becomes column 2, row 1, and 2 + 1 *
    // 3 = 5. Rounding to the nearest would leave the board.
    EXPECT_EQ(p.grid().getKey(Vec2(2.9f, 1.5f)), 5);
}

// The lines are an empty one, one with zero columns, one whose only path has a single cell, and
// one with key 42 on a board of 9 cells. Each must leave the world without ropes.
TEST(GridTest, ABoardWithoutRowsHasNoRootAndTheWorldNoRopes) {
    BoardEnv env;
    for (const char* line : {"", "0,0;0,1", "3,0;0", "3,0;0,42"}) {
        SCOPED_TRACE(line);
        Puzzle p(line);
        EXPECT_EQ(p.grid().getRoot(), nullptr);
        EXPECT_EQ(p.world().getRopesCount(), 0);
        // Touches still have to be harmless without a root to convert points against, so a down
        // and a lift come before the counts are asked for.
        p.world().touchBegan(Vec2(10, 10));
        p.world().touchEnded(Vec2(10, 10));
        EXPECT_EQ(p.world().recountFlow(), 0);
        EXPECT_FALSE(p.world().canHelp());
    }
}
