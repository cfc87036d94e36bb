// The full judgement of one level line: sound shape and exactly one solution.
#pragma once

#include <string>

#include "levels/LevelFormat.h"
#include "levels/Solver.h"

namespace levels {

/// Most conflicts one check (or one puzzle of `solve`) may spend before it gives up: about
/// half a minute, some thirty times what the hardest random 15x15 cover needs.
constexpr uint64_t kCheckBudget = 1000000;

/// Branch points the direct search may spend on a puzzle before `prove` hands it to the SAT path.
constexpr uint64_t kQuickSearchBudget = 2000;

/// Counts the solutions of `puzzle` up to two, the quickest way known: the direct search
/// first, which settles tightly pinned levels (every shipped one so far) in a fraction of
/// the SAT path's time, and when it has not settled the puzzle within kQuickSearchBudget
/// branch points, the SAT path with `budget` conflicts. Both are exact, so the answer is
/// the same either way; `nodes` is the effort of the solver that answered.
SolveResult prove(const Puzzle& puzzle, uint64_t budget = kCheckBudget);

/// The puzzle (endpoints only) of a level.
Puzzle puzzleOf(const Level& level);

/// The judgement of one level line.
struct LineVerdict {
  std::string reason;   ///< empty when the line is a sound puzzle with exactly one solution, equal to its rope rows
  bool gaveUp = false;  ///< the budget ran out before uniqueness was proved (neither sound nor shown bad)
};

/// Judges a level line, giving up after `budget` conflicts of the SAT path.
LineVerdict judge(const std::string& line, uint64_t budget = kCheckBudget);

/// The reason of `judge` alone: the empty text when the line is sound and unique.
std::string judgeLine(const std::string& line, uint64_t budget = kCheckBudget);

}  // namespace levels
