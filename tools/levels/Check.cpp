#include "Check.h"

namespace levels {

Puzzle puzzleOf(const Level& level) {
  Puzzle p{level.columns, level.rows, {}};
  for (const auto& rope : level.ropes) p.ends.push_back({rope.front(), rope.back()});
  return p;
}

std::string judgeLine(const std::string& line, uint64_t budget) {
  Level level;
  const std::string shape = checkShape(parseLine(line), level);
  if (!shape.empty()) return shape;
  // The direct search settles most shipped levels within a few thousand branch points,
  // faster than the SAT proof costs to set up; when it gives up, the SAT check decides.
  const Puzzle puzzle = puzzleOf(level);
  SolveResult r = search(puzzle, 2, kQuickSearchBudget);
  if (!r.exhausted) r = solve(puzzle, 2, budget);
  if (!r.exhausted) return "search budget exhausted before uniqueness was proved";
  if (r.count == 0) return "the solver finds no solution, yet the rows are one (solver fault)";
  if (r.count > 1) return "more than one solution from these endpoints";
  if (r.found[0] != level.ropes) return "the one solution differs from the stored rows (solver fault)";
  return "";
}

}  // namespace levels
