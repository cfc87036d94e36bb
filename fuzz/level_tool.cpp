// The level tool's readers on any text: every line as a level line through the check (shape,
// then uniqueness with a small search budget), and the whole text as the puzzles `solve`
// reads (level lines and grid pictures), each solved with a small budget. A line the check
// passes must write back to itself; the check must never find the solver at fault; every
// solution the solver reports must be one: each rope an orthogonal path between its two
// endpoints, together covering every cell of the board once.
#include <string>
#include <vector>

#include "levels/Check.h"
#include "levels/LevelFormat.h"
#include "levels/Puzzles.h"
#include "levels/Solver.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr uint64_t kBudget = 2000;  // conflicts: enough for small boards, quick for any

// Why `ropes` is not a solution of `puzzle`, or the empty text.
std::string notASolution(const levels::Puzzle& puzzle, const std::vector<std::vector<int>>& ropes) {
    const int cells = puzzle.columns * puzzle.rows;
    if (ropes.size() != puzzle.ends.size()) return "a rope count other than the puzzle's";
    std::vector<int> owner(static_cast<size_t>(cells), -1);
    for (size_t r = 0; r < ropes.size(); ++r) {
        const std::vector<int>& rope = ropes[r];
        if (rope.size() < 2) return "a rope of fewer than two cells";
        const auto ends = puzzle.ends[r];
        if (!((rope.front() == ends.first && rope.back() == ends.second) ||
              (rope.front() == ends.second && rope.back() == ends.first)))
            return "rope " + std::to_string(r) + " does not join its endpoints";
        for (size_t i = 0; i < rope.size(); ++i) {
            const int k = rope[i];
            if (k < 0 || k >= cells) return "a key off the board";
            if (owner[static_cast<size_t>(k)] != -1) return "cell " + std::to_string(k) + " used twice";
            owner[static_cast<size_t>(k)] = static_cast<int>(r);
            if (i > 0) {
                const int p = rope[i - 1];
                const int dx = std::abs(k % puzzle.columns - p % puzzle.columns), dy = std::abs(k / puzzle.columns - p / puzzle.columns);
                if (dx + dy != 1) return "rope " + std::to_string(r) + " jumps from " + std::to_string(p) + " to " + std::to_string(k);
            }
        }
    }
    for (int k = 0; k < cells; ++k)
        if (owner[static_cast<size_t>(k)] == -1) return "cell " + std::to_string(k) + " uncovered";
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The check, line by line as a level file.
    int judged = 0;
    for (const std::string& line : levels::splitLevelFile(text)) {
        if (++judged > 8) break;
        const std::string reason = levels::judgeLine(line, kBudget);
        const bool solverFault = reason.rfind("the solver finds no solution", 0) == 0 ||
                                 reason.rfind("the one solution differs", 0) == 0;
        FUZZ_CHECK(!solverFault, reason + " on " + line);
        if (!reason.empty()) continue;
        levels::Level level;
        FUZZ_CHECK(levels::checkShape(levels::parseLine(line), level).empty(), "a line the check passes has a sound shape");
        levels::Level again;
        FUZZ_CHECK(levels::checkShape(levels::parseLine(levels::formatLine(level)), again).empty() &&
                       again.ropes == level.ropes && again.tunnels == level.tunnels,
                   "a sound line writes back to itself: " + line);
    }

    // The puzzles `solve` reads.
    int solved = 0;
    for (const levels::PuzzleInput& in : levels::readPuzzles(text)) {
        if (!in.error.empty()) continue;
        if (++solved > 4) break;
        FUZZ_CHECK(in.puzzle.columns >= levels::kMinSide && in.puzzle.columns <= levels::kMaxSide &&
                       in.puzzle.rows >= levels::kMinSide && in.puzzle.rows <= levels::kMaxSide,
                   "a puzzle without an error has a board the tool accepts");
        const levels::SolveResult r = levels::solve(in.puzzle, 2, kBudget);
        FUZZ_CHECK(r.count >= static_cast<int>(r.found.size()), "found solutions are counted");
        for (const auto& ropes : r.found) {
            const std::string why = notASolution(in.puzzle, ropes);
            FUZZ_CHECK(why.empty(), "the solver reported a solution that is none: " + why);
        }
    }
    return 0;
}
