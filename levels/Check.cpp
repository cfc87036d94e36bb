/*
 * Judges a level line in stages and returns the first failure as text. The parsed ropes must pass
 * the shape check and solve the game's board before the puzzle is rebuilt from their ends alone
 * and solved for uniqueness.
 */
#include "levels/Check.h"

#include "board/model/Board.h"

namespace levels {

// Each rope must have at least one cell, as front() and back() are undefined on an empty vector.
Puzzle puzzleOf(const Level& level) {
  Puzzle p{level.columns, level.rows, {}};
  for (const auto& rope : level.ropes) p.ends.push_back({rope.front(), rope.back()});
  return p;
}

SolveResult prove(const Puzzle& puzzle, uint64_t budget) {
  // The limit of 2 suffices, since a second solution already disproves uniqueness.
  SolveResult quick = search(puzzle, 2, kQuickSearchBudget);
  if (quick.exhausted) return quick;
  return solve(puzzle, 2, budget);
}

LineVerdict judge(const std::string& line, uint64_t budget) {
  if (line.size() > kMaxLineBytes) return {"a line longer than " + std::to_string(kMaxLineBytes) + " characters"};
  Level level;
  const std::string shape = checkShape(parseLine(line), level);
  if (!shape.empty()) return {shape};
  // The rows, laid as the game lays a hint, must solve the game's own board.
  const std::string laid = board::Board::whySolutionsFail(level.columns, level.rows, level.tunnels, level.ropes);
  if (!laid.empty()) return {"the stored rows do not solve the board: " + laid};
  const SolveResult r = prove(puzzleOf(level), budget);
  // Tested before the count, because 0 or 1 found by an unfinished search proves nothing.
  if (!r.exhausted) return {"search budget exhausted before uniqueness was proved", true};
  if (r.count == 0) return {"the solver finds no solution, yet the rows are one (solver fault)"};
  if (r.count > 1) return {"more than one solution from these endpoints"};
  if (r.found[0] != level.ropes) return {"the one solution differs from the stored rows (solver fault)"};
  return {};
}

std::string judgeLine(const std::string& line, uint64_t budget) { return judge(line, budget).reason; }

}  // namespace levels
