// The full judgement of one level line: sound shape and exactly one solution.
#pragma once

#include <string>

#include "LevelFormat.h"
#include "Solver.h"

namespace levels {

/// Most search nodes one check may spend before it gives up on proving uniqueness.
constexpr uint64_t kCheckBudget = 50000000;

/// The puzzle (endpoints only) of a level.
Puzzle puzzleOf(const Level& level);

/// Judges a level line: the empty text when it is a sound puzzle whose endpoints admit
/// exactly one solution, equal to its rope rows; otherwise the reason.
std::string judgeLine(const std::string& line);

}  // namespace levels
