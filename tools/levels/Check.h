// The full judgement of one level line: sound shape and exactly one solution.
#pragma once

#include <string>

#include "LevelFormat.h"
#include "Solver.h"

namespace levels {

/// Most conflicts one check (or one puzzle of `solve`) may spend before it gives up: about
/// half a minute, some thirty times what the hardest random 15x15 cover needs.
constexpr uint64_t kCheckBudget = 1000000;

/// Branch points the direct search may spend on a check before the SAT check takes over.
constexpr uint64_t kQuickSearchBudget = 2000;

/// The puzzle (endpoints only) of a level.
Puzzle puzzleOf(const Level& level);

/// Judges a level line: the empty text when it is a sound puzzle whose endpoints admit
/// exactly one solution, equal to its rope rows; otherwise the reason. The direct search tries
/// first, within kQuickSearchBudget branch points; then the SAT check, giving up after `budget`
/// conflicts.
std::string judgeLine(const std::string& line, uint64_t budget = kCheckBudget);

}  // namespace levels
