// Generation: reproducible, unique, within the asked rope range, easiest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "levels/Check.h"
#include "levels/Generator.h"

using namespace levels;

namespace {

std::vector<std::string> lines(const std::vector<GeneratedLevel>& made) {
  std::vector<std::string> out;
  for (const GeneratedLevel& g : made) out.push_back(formatLine(g.level));
  return out;
}

TEST(GeneratorTest, SameSeedSameLevelsWhateverTheThreads) {
  GenerateOptions o;
  o.columns = 7, o.rows = 6, o.count = 12, o.seed = 42;
  const auto one = lines(generate(o));
  o.threads = 3;
  EXPECT_EQ(lines(generate(o)), one);
  o.seed = 43;
  EXPECT_NE(lines(generate(o)), one);
}

// Neighbouring seeds and indices give unrelated levels, not the same level shifted by a draw.
TEST(GeneratorTest, NeighbouringSeedsGiveDifferentLevels) {
  GenerateOptions o;
  o.columns = 8, o.rows = 8, o.count = 1;
  std::set<std::string> made;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    o.seed = seed;
    made.insert(lines(generate(o)).at(0));
  }
  EXPECT_EQ(made.size(), 8u) << "levels repeated among seeds 1 to 8";
}

TEST(GeneratorTest, EveryLevelIsSoundUniqueAndWithinTheAskedRopes) {
  GenerateOptions o;
  o.columns = 8, o.rows = 8, o.count = 10, o.seed = 5, o.minRopes = 7, o.maxRopes = 9, o.tunnels = 2;
  const std::vector<GeneratedLevel> made = generate(o);
  ASSERT_EQ(made.size(), 10u);
  std::set<std::string> distinct;
  for (size_t i = 0; i < made.size(); ++i) {
    const Level& level = made[i].level;
    const std::string line = formatLine(level);
    EXPECT_EQ(judgeLine(line), "") << line;
    EXPECT_EQ(level.columns, 8);
    EXPECT_GE(level.ropes.size(), 7u);
    EXPECT_LE(level.ropes.size(), 9u);
    EXPECT_EQ(level.tunnels.size(), 2u) << line;
    for (const auto& rope : level.ropes) EXPECT_GE(rope.size(), size_t(kShortestRope)) << line;
    if (i > 0) {
      EXPECT_GE(made[i].effort, made[i - 1].effort) << "difficulty must not fall along the output";
    }
    distinct.insert(line);
  }
  EXPECT_EQ(distinct.size(), made.size());
}

TEST(GeneratorTest, TheAskedShareOfLevelsNeedsADecision) {
  GenerateOptions o;
  o.columns = o.rows = 6, o.count = 10, o.seed = 3, o.decisions = 50;
  const std::vector<GeneratedLevel> made = generate(o);
  int deciding = 0;
  for (const GeneratedLevel& g : made) {
    EXPECT_EQ(g.effort, effortOf(g.level));
    deciding += g.effort > 0;
  }
  EXPECT_GE(deciding, 5);
}

// Beyond 144 cells the bounded direct search judges the candidates (the SAT check's joins
// stall well above sixteen ropes there): the levels must still be unique under the full
// check, within the ropes asked for, and the same whatever the threads.
TEST(GeneratorTest, BigBoardsAreUniqueWithinSixteenRopes) {
  GenerateOptions o;
  o.columns = o.rows = 13, o.count = 2, o.seed = 1301, o.minRopes = 14, o.maxRopes = 16;
  const std::vector<GeneratedLevel> made = generate(o);
  ASSERT_EQ(made.size(), 2u);
  for (const GeneratedLevel& g : made) {
    const std::string line = formatLine(g.level);
    EXPECT_EQ(judgeLine(line), "") << line;
    EXPECT_GE(g.level.ropes.size(), 14u) << line;
    EXPECT_LE(g.level.ropes.size(), 16u) << line;
    EXPECT_LE(g.effort, kBoundedEffort) << line;
  }
  o.threads = 2;
  EXPECT_EQ(lines(generate(o)), lines(made));
}

TEST(GeneratorTest, RectangularBoards) {
  GenerateOptions o;
  o.columns = 4, o.rows = 7, o.count = 3, o.seed = 9;
  for (const GeneratedLevel& g : generate(o)) {
    EXPECT_EQ(g.level.columns, 4);
    EXPECT_EQ(g.level.rows, 7);
    EXPECT_EQ(judgeLine(formatLine(g.level)), "");
  }
}

}  // namespace

namespace {

// A set cancel flag makes the generator give the level up at its next check.
TEST(GeneratorTest, ACancelledRunGivesUpAtOnce) {
  std::atomic<bool> cancel{true};
  GenerateOptions o;
  o.columns = o.rows = 12, o.seed = 3;
  o.cancel = &cancel;
  const GeneratedLevel made = generateOne(o, 0);
  EXPECT_TRUE(made.level.ropes.empty());
  EXPECT_LE(made.checks, 1u);
}

}  // namespace
