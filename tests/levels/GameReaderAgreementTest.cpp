// The tool and the game read level lines alike: the same rows from the same text, and
// every line the tool passes is one the game can set up.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Check.h"
#include "LevelFormat.h"
#include "progress/LvlWorld.h"

using namespace levels;

namespace {

// Sound and broken lines together: stray blanks, empty rows, signs, numbers around the 32-bit
// limits and bad headers. Two tests share them, one comparing the rows read and one comparing
// refusals.
const char* kLines[] = {
    "5,0,0,0,0;0,1",
    "5,0,0,0,0;0,1\r",
    " \t3,3,0,0,1,4;0,3,6,7,8;1,4,5,2 \v",
    "3;1 ,2",
    "3;1, 2",
    ";;3;;0,1;",
    "3;,,;0,,1",
    "3;+5,-0,7x,0x10,08",
    "3;2147483647,-2147483648,2147483648,-2147483649",
    "3;+,-, ",
    "\r",
    "",
    "4,6,0,0,2,5",
    "2;0,1;1;",
    "1,1;0,0",
    "16,0;0,1",
    "3,3,0,0,0;0,9,1",
};

TEST(GameReader, SameRowsAsTheTool) {
  for (const char* line : kLines) {
    const ParsedLine mine = parseLine(line);
    const std::vector<std::vector<int>> game = LvlWorld::parseLevelLine(line);
    // Stops the test on a mismatch, because the loop below indexes the tool's rows by the game's
    // count.
    ASSERT_EQ(mine.rows.size(), game.size()) << line;
    for (size_t i = 0; i < game.size(); ++i)
      EXPECT_EQ(std::vector<int>(mine.rows[i].begin(), mine.rows[i].end()), game[i]) << line;
    // A line without rows has no header to pass on, so an empty one stands in for it and must
    // count as having no tunnels.
    EXPECT_EQ(headerTunnels(mine.rows.empty() ? std::vector<int32_t>{} : mine.rows[0]).empty(),
              !LvlWorld::hasTunnels(game))
        << line;
  }
}

TEST(GameReader, EveryShippedLevelReadsAlikeAndIsPlayable) {
  int levelsRead = 0;
  for (const char* slug : {"meadow", "classic", "tunnels", "grand"}) {
    // Binary mode keeps line endings as stored, so the splitter sees the file's own bytes.
    std::ifstream in(std::string(STRANDIX_SOURCE_DIR "/assets/worlds/") + slug + ".wld", std::ios::binary);
    ASSERT_TRUE(in) << slug;
    std::ostringstream text;
    text << in.rdbuf();
    for (const std::string& line : splitLevelFile(text.str())) {
      const std::vector<std::vector<int>> game = LvlWorld::parseLevelLine(line);
      const ParsedLine mine = parseLine(line);
      ASSERT_EQ(mine.rows.size(), game.size());
      for (size_t i = 0; i < game.size(); ++i)
        ASSERT_EQ(std::vector<int>(mine.rows[i].begin(), mine.rows[i].end()), game[i]) << line;
      EXPECT_TRUE(LvlWorld::isPlayable(game)) << line;
      ++levelsRead;
    }
  }
  // The checks above run once per line, so files that split into few or no lines would otherwise
  // pass unnoticed.
  EXPECT_GE(levelsRead, 400);
}

TEST(GameReader, LinesTheGameRefusesTheToolRefusesToo) {
  for (const char* line : kLines) {
    const std::vector<std::vector<int>> game = LvlWorld::parseLevelLine(line);
    // The agreement is tested one way only: a line the game accepts may still fail the tool's
    // check. Lines that give no rows are skipped.
    if (!game.empty() && !LvlWorld::isPlayable(game)) {
      Level level;
      EXPECT_NE(checkShape(parseLine(line), level), "") << line;
    }
  }
}

}  // namespace
