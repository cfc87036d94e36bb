/*
 * Validates a puzzle, then counts its solutions by running a search over rules and a start state
 * built from it.
 */
#include "levels/Solver.h"

#include <vector>

#include "levels/Deduction.h"

namespace levels {

using detail::Deduction;
using detail::kMaxCells;
using detail::kMaxColours;

bool wellFormed(const Puzzle& p) {
  const int cells = p.columns * p.rows;
  const int colours = int(p.ends.size());
  // The sides are tested apart from the product, since -3 by -4 would give 12 cells.
  if (p.columns < 1 || p.rows < 1 || p.columns > kMaxCells || p.rows > kMaxCells || cells > kMaxCells || colours < 1 ||
      colours > kMaxColours)
    return false;
  std::vector<bool> used(size_t(cells), false);
  for (const auto& e : p.ends) {
    for (int k : {e.first, e.second}) {
      // The range test must precede the lookup it guards; a pair {5, 5} fails on its second key.
      if (k < 0 || k >= cells || used[size_t(k)]) return false;
      used[size_t(k)] = true;
    }
  }
  return true;
}

SolveResult search(const Puzzle& puzzle, int limit, uint64_t budget) {
  if (limit < 1) limit = 1;
  if (!wellFormed(puzzle)) return {};
  const Deduction rules(puzzle);
  return detail::Search(rules, limit, budget).run(rules.start(puzzle));
}

}  // namespace levels
