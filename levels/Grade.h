// Grading a puzzle the way a player solves it: by the hardest technique it needs and how
// much of each. The techniques, easiest first:
//  - forced moves: a rope end with one way on takes it; a free cell with only two possible
//    neighbours, a rope end among them, draws that end in;
//  - regions: a rope can enter a free region only if both of its ends touch it, so ends whose
//    other ways lead into regions they cannot cross have fewer ways on;
//  - a one-step trial: a rope end tries each way on; every way but one runs into a
//    contradiction by the two techniques above, so the one left is taken;
//  - search: guesses nested deeper, counted as the branch points of the direct search from
//    where the techniques above leave the board.
#pragma once

#include <cstdint>
#include <string>

#include "levels/LevelFormat.h"
#include "levels/Solver.h"

namespace levels {

enum class Technique { Forced = 0, Regions = 1, Trial = 2, Search = 3 };

/// What a puzzle asks of a player.
struct Grade {
  Technique hardest = Technique::Forced;  ///< the hardest technique it needs
  uint64_t forced = 0;    ///< moves made by forced moves
  uint64_t regions = 0;   ///< moves made once regions were reasoned about
  uint64_t trials = 0;    ///< moves made by a one-step trial
  uint64_t branches = 0;  ///< branch points of the search once the techniques ran out
  bool solved = false;    ///< false when the puzzle has no solution, more than one, or the search gave up

  /// One figure to order levels by: thought, not length. Forced moves are free, a region
  /// move costs 1, a trial move 4 and a branch point 16 (a guess that a player must hold in
  /// mind and may have to undo).
  uint64_t score() const { return regions + 4 * trials + 16 * branches; }
};

/// Most branch points the grader's search spends; a puzzle needing more is graded unsolved.
constexpr uint64_t kGradeSearchBudget = 200000;

/// Grades a puzzle; `solved` is false for a puzzle without exactly one solution.
Grade grade(const Puzzle& puzzle);

/// The shape of a level's ropes, which the grade leaves out: long ropes add length, not thought.
struct Shape {
  int longest = 0;   ///< cells of the longest rope
  int shortest = 0;  ///< cells of the shortest rope
  int blocks = 0;    ///< squares of four cells held by one rope (it runs alongside itself there)
};

Shape shapeOf(const Level& level);

/// The name of a technique as the level tool prints it: "forced", "regions", "trial", "search".
const char* techniqueName(Technique t);

/// One line for the level tool: "grade 37 trial: forced 40 regions 9 trial 7 search 0".
std::string describe(const Grade& g);

}  // namespace levels
