// The one level reader: lines of a level file, the rows of a line, the header's board and
// tunnels, key locations, what makes a level impossible to set up, and the level groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/LevelLine.h"
#include "progress/LvlWorld.h"

namespace {

using Rows = std::vector<std::vector<int>>;

TEST(LevelLineTest, RowsAndDroppedPieces) {
    struct Case {
        const char* line;
        Rows rows;
        size_t dropped;
    } cases[] = {
        {"3,0,0,0,1,4;0,3,6,7,8;1,4,5,2", {{3, 0, 0, 0, 1, 4}, {0, 3, 6, 7, 8}, {1, 4, 5, 2}}, 0},
        {"5,0,0,0,0;0,1\r", {{5, 0, 0, 0, 0}, {0, 1}}, 0},           // CR LF line end
        {"  5,0,0,0,0;0,1 \t\r\n", {{5, 0, 0, 0, 0}, {0, 1}}, 0},     // surrounding blanks trimmed
        {";;5,5;;0,1;", {{5, 5}, {0, 1}}, 0},                          // empty segments add no rows
        {"5,5;1 ,2,3", {{5, 5}, {2, 3}}, 1},                           // trailing space: piece dropped
        {"5,5; 0,+1", {{5, 5}, {0, 1}}, 0},                            // leading space and sign accepted
        {"5,5;x,y;0,1", {{5, 5}, {}, {0, 1}}, 2},                      // a row of bad pieces is an empty row
        {"5,,5;,,;0,,1,", {{5, 5}, {}, {0, 1}}, 0},                    // a row of empty pieces too
        {"3;+5,-0,7x,0x10,08", {{3}, {5, 0, 8}}, 2},                   // units and hex are no numbers
        {"3;2147483647,-2147483648,2147483648", {{3}, {2147483647, -2147483647 - 1}}, 1},
        {"3;+,-, ", {{3}, {}}, 2},                                     // bare signs are none
        {"\r", {}, 0},
        {"", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const LevelLine line = LevelLine::parse(c.line);
        EXPECT_EQ(line.rows, c.rows);
        EXPECT_EQ(line.droppedPieces.size(), c.dropped);
    }
    // A NUL inside a piece makes it no number (the file reader cuts at the first NUL anyway).
    EXPECT_EQ(LevelLine::parse(std::string("3;1\0" "2,4", 7)).rows, (Rows{{3}, {4}}));
}

TEST(LevelLineTest, FileLinesAreCountedWithoutEmptyOnes) {
    using Lines = std::vector<std::string>;
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"A\n\nB\n", {"A", "B"}},
        {"\n\nA\nB", {"A", "B"}},
        {"A\r\n\r\nB\r\n", {"A\r", "\r", "B\r"}},           // a lone CR counts
        {std::string("A\nB\0C\nD", 7), {"A", "B"}},            // NUL ends the file
        {std::string("A\n\0B", 4), {"A"}},
        {std::string("\0A", 2), {}},
        {"", {}},
        {"\n", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelLine::splitFile(c.text), c.lines) << c.text;
        EXPECT_EQ(LevelLine::countLines(c.text), c.lines.size()) << c.text;
    }
}

TEST(LevelLineTest, HeaderGivesTheBoardAndTheTunnels) {
    struct Case {
        Rows rows;
        int columns, height;
        std::vector<int> tunnels;
    } cases[] = {
        {{{3, 0, 0, 0, 1, 4}}, 3, 3, {4}},
        {{{4, 6, 0, 0, 2, 5, 6}}, 4, 6, {5, 6}},
        {{{4, 6, 0, 0, 2, 5}}, 4, 6, {}},  // a count without its keys: no tunnels at all
        {{{4, 6, 0, 0, 0}}, 4, 6, {}},
        {{{4, 6, 0, 0, 0, 9}}, 4, 6, {}},
        {{{4, 6, 0, 0, 1, 5, 6}}, 4, 6, {}},
        {{{4, 6, 0, 0, -2147483647 - 1, 5}}, 4, 6, {}},
        {{{7}}, 7, 7, {}},
        {{{}}, 0, 0, {}},
        {{}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rows));
        const LevelLine line = LevelLine::ofRows(c.rows);
        EXPECT_EQ(line.columns(), c.columns);
        EXPECT_EQ(line.height(), c.height);
        EXPECT_EQ(line.tunnels(), c.tunnels);
    }
}

TEST(LevelLineTest, KeysAreColumnPlusRowTimesColumns) {
    const LevelLine line = LevelLine::parse("3,2;0,5");
    EXPECT_EQ(line.locationOf(0), engine::Vec2(0, 0));
    EXPECT_EQ(line.locationOf(5), engine::Vec2(2, 1));
    EXPECT_EQ(LevelLine::locationOf(7, 4), engine::Vec2(3, 1));
    EXPECT_EQ(LevelLine::locationOf(7, 0), engine::Vec2(0, 0)) << "no board: no division by zero";
}

TEST(LevelLineTest, WhatCannotBeSetUpIsNamed) {
    struct Case {
        const char* line;
        bool playable;
    } cases[] = {
        {"3,3;0,1;", true},
        {"5", false},                  // header with one value
        {";0,1", false},               // the header is 0,1: no columns
        {"3,3;4", false},              // rope with one key
        {"3,3;0,9", false},            // rope end off a 3 x 3 board
        {"3,3;-1,2", false},           // negative key
        {"0,0;0,1", false},            // no board
        {"3,-2;0,1", false},           // negative height
        {"100,0;0,1", true},           // the largest board
        {"101,1;0,1", false},          // beyond it
        {"100000,100000;0,1", false},  // absurd board
    };
    for (const auto& c : cases) EXPECT_EQ(LevelLine::parse(c.line).malformation() == nullptr, c.playable) << c.line;
}

TEST(LevelGroupsTest, WholeTriplesInTheirOrder) {
    EXPECT_EQ(LvlWorld::parseGroups("0,5,5;60,6,6"), (std::vector<LevelGroup>{{0, 5, 5}, {60, 6, 6}}));
    EXPECT_EQ(LvlWorld::parseGroups("0,5.9,5;2.0,6,6"), (std::vector<LevelGroup>{{0, 5, 5}, {2, 6, 6}}))
        << "title figures are truncated; a first level written 2.0 is whole";
    EXPECT_EQ(LvlWorld::parseGroups("0,5,5;2.5,6,6;3,7;x,1,1;1e12,1,1;4,8,8"),
              (std::vector<LevelGroup>{{0, 5, 5}, {4, 8, 8}}))
        << "no level starts at 2.5; a pair, a word and a number beyond 32 bits are no groups";
    EXPECT_TRUE(LvlWorld::parseGroups("").empty());
    EXPECT_EQ((LevelGroup{30, 12, 11}).title(), "12x11");
}

}  // namespace
