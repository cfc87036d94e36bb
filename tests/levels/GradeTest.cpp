// The grader: the hardest technique a puzzle needs, the amount of each, and a verdict that
// agrees with the exact solvers.
#include <gtest/gtest.h>

#include "levels/Check.h"
#include "levels/Generator.h"
#include "levels/Grade.h"

using namespace levels;

namespace {

Level levelOf(const std::string& line) {
  Level level;
  EXPECT_EQ(checkShape(parseLine(line), level), "") << line;
  return level;
}

// Small boards of known technique, each the easiest puzzle found of its kind.
TEST(GradeTest, NamesTheHardestTechniqueAPuzzleNeeds) {
  struct Row {
    const char* line;
    Technique hardest;
    uint64_t regions, trials, branches;
  };
  const Row rows[] = {
      // Three straight rows: each corner forces its rope along.
      {"3,3,0,0,0;0,1,2;3,4,5;6,7,8", Technique::Forced, 0, 0, 0},
      // Four ropes round a 4x4 board: the middle cells are settled by who can reach them.
      {"4,4,0,0,0;0,4,8,9;6,7,11,15;10,14,13,12;5,1,2,3", Technique::Regions, 8, 0, 0},
      // A rope running alongside itself: one way on of an end runs into a dead end at once.
      {"5,5,0,0,0;8,7,12,11,6,1,0,5,10,15,20;19,24,23,18,17,22,21,16;2,3,4,9,14,13", Technique::Trial, 0, 1, 0},
      // Three ropes with no forced start: guesses nested deeper than one step.
      {"5,5,0,0,0;0,1,6,11,16,17;12,7,2,3,4,9,14,19,24;5,10,15,20,21,22,23,18,13,8", Technique::Search, 0, 0, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const Grade g = grade(puzzleOf(levelOf(row.line)));
    ASSERT_TRUE(g.solved);
    EXPECT_EQ(g.hardest, row.hardest) << describe(g);
    EXPECT_EQ(g.regions, row.regions);
    EXPECT_EQ(g.trials, row.trials);
    EXPECT_EQ(g.branches, row.branches);
    EXPECT_EQ(g.score(), g.regions + 4 * g.trials + 16 * g.branches);
  }
}

TEST(GradeTest, APuzzleWithoutExactlyOneSolutionIsNotGraded) {
  EXPECT_FALSE(grade(puzzleOf(levelOf("3,3,0,0,0;0,3,6,7,8;1,4,5,2"))).solved);  // several solutions
  EXPECT_FALSE(grade(Puzzle{2, 2, {{0, 3}}}).solved);  // none: a rope between opposite corners of 2x2
  EXPECT_FALSE(grade(Puzzle{3, 3, {{0, 0}}}).solved);  // not well formed
}

// Every technique is a deduction true of every solution, so the grader settles a puzzle
// exactly when the solver finds one solution; a move made on a guess would show up here as
// a puzzle with several solutions graded solved, or a unique one not.
TEST(GradeTest, AgreesWithTheSolverOnRandomCovers) {
  int unique = 0;
  for (uint64_t seed = 1; seed <= 80; ++seed) {
    const int side = 4 + int(seed % 3);
    const Level cover = randomCoverLevel(side, side, side - 1 + int(seed % 2), seed);
    if (cover.ropes.empty()) continue;
    const Puzzle p = puzzleOf(cover);
    const SolveResult exact = solve(p, 2);
    SCOPED_TRACE(formatLine(cover));
    EXPECT_EQ(grade(p).solved, exact.count == 1);
    unique += exact.count == 1;
  }
  EXPECT_GT(unique, 5) << "too few unique covers to compare";
}

TEST(GradeTest, ShapeCountsLengthsAndSquareBlocks) {
  // Three straight rows hold no square; one rope snaking over the board holds all four; a
  // rope doubled back once holds the two squares it runs alongside itself in.
  EXPECT_EQ(shapeOf(levelOf("3,3,0,0,0;0,1,2;3,4,5;6,7,8")).blocks, 0);
  const Shape snake = shapeOf(levelOf("3,3,0,0,0;0,1,2,5,4,3,6,7,8"));
  EXPECT_EQ(snake.longest, 9);
  EXPECT_EQ(snake.blocks, 4);
  const Shape doubled = shapeOf(levelOf("3,3,0,0,0;0,1,2,5,4,3;6,7,8"));
  EXPECT_EQ(doubled.longest, 6);
  EXPECT_EQ(doubled.shortest, 3);
  EXPECT_EQ(doubled.blocks, 2);
}

}  // namespace
