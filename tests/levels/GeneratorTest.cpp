// Generation: reproducible, unique, within the asked rope range and shape, easiest first by grade.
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
    EXPECT_EQ(made[i].grade.score(), grade(puzzleOf(level)).score()) << line;
    if (i > 0) {
      EXPECT_GE(made[i].grade.score(), made[i - 1].grade.score()) << "the grade must not fall along the output";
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

// The caps hold on every level made, not just on most: rope length, square blocks of one
// rope, and the grade range (levels outside it are made again, not shipped).
TEST(GeneratorTest, LevelsKeepToTheShapeAndGradeAsked) {
  GenerateOptions o;
  o.columns = o.rows = 8, o.count = 6, o.seed = 17, o.longest = 9, o.blocks = 0;
  o.gradeBounded = true, o.minGrade = 2, o.maxGrade = 80;
  for (const GeneratedLevel& g : generate(o)) {
    const std::string line = formatLine(g.level);
    ASSERT_FALSE(g.level.ropes.empty());
    EXPECT_EQ(judgeLine(line), "") << line;
    EXPECT_LE(shapeOf(g.level).longest, 9) << line;
    EXPECT_EQ(shapeOf(g.level).blocks, 0) << line;
    EXPECT_GE(g.grade.score(), 2u) << line;
    EXPECT_LE(g.grade.score(), 80u) << line;
  }
}

// In pages, each page is harder than the one before and ends with its hardest level, with
// easier levels set between the harder ones.
TEST(GeneratorTest, PagesRiseInASawtooth) {
  GenerateOptions o;
  o.columns = o.rows = 6, o.count = 12, o.seed = 8, o.page = 6;
  const std::vector<GeneratedLevel> made = generate(o);
  ASSERT_EQ(made.size(), 12u);
  std::vector<uint64_t> score;
  for (const GeneratedLevel& g : made) score.push_back(g.grade.score());
  EXPECT_EQ(*std::max_element(score.begin(), score.begin() + 6), score[5]);
  EXPECT_EQ(*std::max_element(score.begin() + 6, score.end()), score[11]);
  EXPECT_LE(*std::max_element(score.begin(), score.begin() + 6), *std::min_element(score.begin() + 6, score.end()));
  // The sorted order 0 1 2 3 4 5 is laid out 0 2 1 4 3 5.
  EXPECT_GE(score[1], score[2]);
  EXPECT_GE(score[3], score[4]);
}

// A level turned, mirrored or recoloured is the same puzzle: it is never made twice, nor
// made again when a run is told to avoid another run's levels.
TEST(GeneratorTest, NoLevelRepeatsAnotherTurnedMirroredOrRecoloured) {
  const Level level{3, 3, {}, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}}};
  const Level turned{3, 3, {}, {{8, 5, 2}, {1, 4, 7}, {0, 3, 6}}};
  EXPECT_EQ(likenessKey(level), likenessKey(turned));
  EXPECT_NE(likenessKey(level), likenessKey(Level{3, 3, {}, {{0, 1, 2, 5, 4, 3}, {6, 7, 8}}}));

  GenerateOptions o;
  o.columns = o.rows = 4, o.count = 8, o.seed = 41, o.minRopes = 2, o.maxRopes = 4;
  const std::vector<GeneratedLevel> first = generate(o);
  std::set<std::string> seen;
  for (const GeneratedLevel& g : first) {
    ASSERT_FALSE(g.level.ropes.empty());
    EXPECT_TRUE(seen.insert(likenessKey(g.level)).second) << formatLine(g.level);
    o.avoid.push_back(g.level);
  }
  o.seed = 42;
  for (const GeneratedLevel& g : generate(o)) {
    ASSERT_FALSE(g.level.ropes.empty());
    EXPECT_TRUE(seen.insert(likenessKey(g.level)).second) << formatLine(g.level);
  }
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
