// Exact solvers for rope puzzles under the game's rules: every rope joins its two
// endpoints through orthogonal neighbours, every cell is covered by exactly one rope,
// and a rope may run alongside itself (self-touching paths are legal).
//
// `solve` is the fast path, a SAT encoding answered by CaDiCaL: one variable per cell and
// colour, one per pair of neighbouring cells (the rope runs between them). Every cell has
// one colour (an endpoint its own), an endpoint one used edge and every other cell two,
// and a used edge joins two cells of one colour. What that leaves out is a loop no endpoint
// reaches; loops are cut lazily, one clause per loop found (some edge must leave its
// cells). A solution is then blocked by a clause over its edges, and the search goes on
// until the limit is reached or no model is left.
//
// `search` is the direct search, which reasons the way a player does and so measures how
// hard a level is: a depth-first search in which every rope grows from both of its
// endpoints until its two tips join, with propagation after every move: forced tip moves
// (one way on), forced
// cell moves (a free cell with only two possible neighbours, a tip among them), dead
// ends (a free cell with fewer than two), and regions: a rope may enter a free region only
// when both of its tips touch it, so a region no rope can cross, or a rope whose tips share
// no region, ends the branch. It branches on the tip with the fewest ways on.
#pragma once

#include <cstdint>
#include <memory>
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
  uint64_t nodes = 0;                                ///< effort: conflicts of `solve`, branch points of `search`
  std::vector<std::vector<std::vector<int>>> found;  ///< the first solutions (up to 2), each rope first key to last key
};

/// True when the puzzle can be searched: a board of at most 256 cells, 1 to 32 ropes, every
/// endpoint on the board and no cell the endpoint of two ropes.
bool wellFormed(const Puzzle& puzzle);

/// Counts solutions of `puzzle` up to `limit` (stops at `limit`) with the SAT encoding,
/// spending at most `budget` conflicts (0 = no budget). Keeps the first two solutions found.
/// The budget is counted, not timed, so a run gives up at the same point on every machine.
SolveResult solve(const Puzzle& puzzle, int limit = 2, uint64_t budget = 0);

/// The same count by the direct search, visiting at most `budget` branch points (0 = no
/// budget); `nodes` is the number of branch points, the generator's measure of difficulty.
SolveResult search(const Puzzle& puzzle, int limit = 2, uint64_t budget = 0);

class OpenEncoding;

/// Asks, many times over one board, whether a cover of it is the only solution of its own
/// endpoints. One SAT solver answers every question: its clauses are added once with the
/// endpoints left open, each question is asked under assumptions (which cells are endpoints,
/// of which rope) and one clause that shuts out the cover itself, retired afterwards; the loops
/// cut on the way hold for every question and stay. The generator asks a candidate's many
/// variants this way instead of building a solver for each.
class CoverCheck {
 public:
  enum class Verdict { Unique, Ambiguous, Undecided };

  CoverCheck(int columns, int rows);
  ~CoverCheck();
  CoverCheck(const CoverCheck&) = delete;
  CoverCheck& operator=(const CoverCheck&) = delete;

  /// Whether `ropes`, a cover of the whole board (each rope first key to last, at most 32),
  /// is the only solution of its endpoints, spending at most `budget` conflicts (0 = no
  /// budget; Undecided when spent). When ambiguous, `other` (if given) receives another solution.
  Verdict operator()(const std::vector<std::vector<int>>& ropes, uint64_t budget,
                     std::vector<std::vector<int>>* other = nullptr);

  /// Conflicts spent on every question so far.
  uint64_t conflicts() const;

 private:
  int columns_, rows_;
  std::unique_ptr<OpenEncoding> encoding_;
  uint64_t spent_ = 0;
};

}  // namespace levels
