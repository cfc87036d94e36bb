// Exact solver for rope puzzles under the game's rules: every rope joins its two
// endpoints through orthogonal neighbours, every cell is covered by exactly one rope,
// and a rope may run alongside itself (self-touching paths are legal).
//
// Depth-first search in which every rope grows from both of its endpoints until its two
// tips join, with propagation after every move: forced tip moves (one way on), forced
// cell moves (a free cell with only two possible neighbours, a tip among them), dead
// ends (a free cell with fewer than two), and regions: a rope may enter a free region only
// when both of its tips touch it, so a region no rope can cross, or a rope whose tips share
// no region, ends the branch. It branches on the tip with the fewest ways on.
#pragma once

#include <cstdint>
#include <vector>

namespace levels {

/// A puzzle: a board and the endpoint pairs of its ropes.
struct Puzzle {
  int columns = 0;
  int rows = 0;
  std::vector<std::pair<int, int>> ends;  ///< per rope: first and last key
};

/// What one search found.
struct SolveResult {
  int count = 0;                                     ///< solutions found, at most the limit asked for
  bool exhausted = true;                             ///< false when the node budget ran out first
  uint64_t nodes = 0;                                ///< search nodes visited (branch points), the effort measure
  std::vector<std::vector<std::vector<int>>> found;  ///< the first solutions (up to 2), each rope first key to last key
};

/// Counts solutions of `puzzle` up to `limit` (stops at `limit`), visiting at most
/// `nodeBudget` branch points (0 = no budget). Keeps the first two solutions found.
SolveResult solve(const Puzzle& puzzle, int limit = 2, uint64_t nodeBudget = 0);

}  // namespace levels
