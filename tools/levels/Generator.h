// Generation of puzzles with exactly one solution, reproducible from a seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelFormat.h"

namespace levels {

/// What to generate.
struct GenerateOptions {
  int columns = 5;
  int rows = 5;
  int count = 1;
  uint64_t seed = 1;
  int tunnels = 0;   ///< tunnel cells per level (placed on straight path cells)
  int minRopes = 0;  ///< 0: chosen from the board size
  int maxRopes = 0;  ///< 0: chosen from the board size
  int threads = 1;   ///< worker threads; the output does not depend on it
};

/// One generated level with its measured difficulty.
struct GeneratedLevel {
  Level level;
  uint64_t effort = 0;  ///< solver nodes needed to solve and prove uniqueness
};

/// Generates `count` unique-solution levels, sorted by growing effort. The result depends
/// only on the options other than `threads`.
std::vector<GeneratedLevel> generate(const GenerateOptions& options);

/// Generates the single level number `index` of a run with `seed` (the unit `generate` is made of).
GeneratedLevel generateOne(const GenerateOptions& options, uint64_t index);

}  // namespace levels
