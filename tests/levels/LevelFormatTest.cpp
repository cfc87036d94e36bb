// Writing level lines, and the checker's verdict on broken lines.
#include <gtest/gtest.h>

#include "levels/Check.h"
#include "levels/LevelFormat.h"

using namespace levels;

namespace {

TEST(LevelFormatTest, LinesTheGameRefusesTheToolRefusesToo) {
  // The tool reads with the game's reader (its tests are in tests/progress); its check is stricter.
  for (const char* line : {"5", ";0,1", "3,3;4", "3,3;0,9", "3,3;-1,2", "0,0;0,1", "3,-2;0,1", "2;0,1;1;"}) {
    ASSERT_NE(parseLine(line).malformation(), nullptr) << line;
    Level level;
    EXPECT_NE(checkShape(parseLine(line), level), "") << line;
  }
}

TEST(LevelFormatTest, FormatReadsBackToTheSameLevel) {
  const Level level{4, 3, {5}, {{0, 4, 8, 9, 5, 1}, {2, 3, 7, 6, 10, 11}}};
  const std::string line = formatLine(level);
  Level back;
  ASSERT_EQ(checkShape(parseLine(line), back), "") << line;
  EXPECT_EQ(back.columns, 4);
  EXPECT_EQ(back.rows, 3);
  EXPECT_EQ(back.tunnels, level.tunnels);
  EXPECT_EQ(back.ropes, level.ropes);
}

TEST(CheckerTest, AcceptsASoundUniqueLevel) {
  // One rope snaking over a 2x3 board is unique (the only Hamiltonian path between its ends).
  EXPECT_EQ(judgeLine("2,3,0,0,0;0,1,3,2,4,5"), "");
  EXPECT_EQ(judgeLine("3,3,0,0,1,7;0,3,6,7,8;1,2,5,4"), "") << "a tunnel on a middle cell is fine";
}

TEST(CheckerTest, RejectsEachBrokenLineWithItsReason) {
  struct Case { const char* line; const char* reason; };
  const Case cases[] = {
      {"\r", "empty line"},
      {"3,3,0,0,0;0,1,x2", "not a number"},
      {"3", "header needs columns and rows"},
      {"1,1;0,0", "outside 2..15"},
      {"16,0;0,1", "outside 2..15"},
      {"3,3,0,0,2,4;0,3,6,7,8;1,4,5,2", "tunnel count 2 does not match 1 tunnel keys"},
      {"3,3,0,0,1", "tunnel count 1 does not match"},
      {"3,3,0,0,0", "no ropes"},
      {"3,3,0,0,0;0", "rope 1 has fewer than two keys"},
      {"3,3,0,0,0;0,1,2,5,4,3,6,7,8,9", "key 9 is off the board"},
      {"3,3,0,0,0;0,1,2,5,4,3,6,8,7", "gap"},                         // a gap in the path
      {"3,3,0,0,0;0,1,2,5,4,3,7,6", "diagonal step"},                  // 3 -> 7 is diagonal
      {"3,3,0,0,0;0,3,6,7,8;1,4,3,2", "used by rope 1 and rope 2"},    // a doubly used cell
      {"3,3,0,0,0;0,1,2,5,4,1", "rope 1: cell 1 (1,0) used twice"},
      {"3,3,0,0,0;0,3,6,7,8;1,4,5", "cell 2 (2,0) not covered"},      // an uncovered cell
      {"3,3,0,0,1,0;0,3,6,7,8;1,4,5,2", "on an endpoint"},
      {"3,3,0,0,1,9;0,3,6,7,8;1,4,5,2", "tunnel key 9 is off the board"},
      {"3,3,0,0,0;0,3,6,7,8;1,4,5,2", "more than one solution"},       // 1 -> 2 directly frees 4, 5 for rope 1
      {"9,2,0,0,0;0,9;1,10;2,11;3,12;4,13;5,14;6,15;7,16;8,17;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0",
       "17 ropes, more than the 16 colours"},
  };
  for (const Case& c : cases) {
    const std::string why = judgeLine(c.line);
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.line << " gave: " << why;
  }
}

}  // namespace
