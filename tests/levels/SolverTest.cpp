// The solver against known puzzles and against plain enumeration of every solution.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "Check.h"
#include "Solver.h"

using namespace levels;

namespace {

// Counts every solution by trying every simple path for each rope in turn, self-touching
// paths included: slow, obviously right, fine for boards of up to 16 cells.
int enumerate(const Puzzle& p) {
  const int cells = p.columns * p.rows;
  std::vector<int> owner(static_cast<size_t>(cells), -1);
  for (size_t c = 0; c < p.ends.size(); ++c) owner[size_t(p.ends[c].first)] = owner[size_t(p.ends[c].second)] = int(c);
  int count = 0;
  std::function<void(size_t, int)> grow = [&](size_t c, int at) {
    if (c == p.ends.size()) {
      for (int o : owner) if (o < 0) return;
      ++count;
      return;
    }
    const int x = at % p.columns, y = at / p.columns;
    const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& n : next) {
      if (n[0] < 0 || n[0] >= p.columns || n[1] < 0 || n[1] >= p.rows) continue;
      const int k = n[0] + n[1] * p.columns;
      if (k == p.ends[c].second) {
        grow(c + 1, c + 1 < p.ends.size() ? p.ends[c + 1].first : 0);
      } else if (owner[size_t(k)] == -1) {
        owner[size_t(k)] = int(c);
        grow(c, k);
        owner[size_t(k)] = -1;
      }
    }
  };
  grow(0, p.ends[0].first);
  return count;
}

TEST(Solver, CountsKnownPuzzles) {
  struct Case { Puzzle puzzle; int solutions; };
  const Case cases[] = {
      {{2, 2, {{2, 0}, {3, 1}}}, 1},
      {{3, 3, {{0, 8}}}, 2},                   // two snakes from corner to corner, both self-touching
      {{3, 3, {{0, 8}, {1, 2}}}, 2},           // the rope from 1 may take 4 and 5 or not
      {{3, 3, {{0, 6}, {2, 8}}}, 0},           // the middle column is left over
      {{4, 3, {{8, 1}, {11, 2}}}, 3},
  };
  for (const Case& c : cases) {
    const SolveResult r = solve(c.puzzle, 1000);
    EXPECT_EQ(r.count, c.solutions) << c.puzzle.columns << "x" << c.puzzle.rows;
    EXPECT_TRUE(r.exhausted);
    EXPECT_EQ(r.found.size(), size_t(std::min(c.solutions, 2)));
  }
}

TEST(Solver, FoundSolutionsAreSoundAndJoinTheEndpoints) {
  const Puzzle p{4, 3, {{8, 1}, {11, 2}}};
  const SolveResult r = solve(p, 10);
  ASSERT_EQ(r.found.size(), 2u);
  for (const auto& ropes : r.found) {
    ASSERT_EQ(ropes.size(), 2u);
    Level level{4, 3, {}, ropes};
    Level back;
    EXPECT_EQ(checkShape(parseLine(formatLine(level)), back), "");
    EXPECT_EQ(ropes[0].front(), 8);
    EXPECT_EQ(ropes[0].back(), 1);
    EXPECT_EQ(ropes[1].front(), 11);
    EXPECT_EQ(ropes[1].back(), 2);
  }
  EXPECT_NE(r.found[0], r.found[1]);
}

TEST(Solver, AgreesWithEnumerationOnRandomSmallBoards) {
  std::mt19937 rng(7);
  int compared = 0, solvable = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const int columns = 2 + int(rng() % 3), rows = 2 + int(rng() % 3);
    const int cells = columns * rows;
    std::vector<int> keys(static_cast<size_t>(cells));
    for (int k = 0; k < cells; ++k) keys[size_t(k)] = k;
    std::shuffle(keys.begin(), keys.end(), rng);
    const int ropes = 1 + int(rng() % std::min(4, cells / 2));
    Puzzle p{columns, rows, {}};
    for (int c = 0; c < ropes; ++c) p.ends.push_back({keys[size_t(2 * c)], keys[size_t(2 * c + 1)]});
    const int expected = enumerate(p);
    EXPECT_EQ(solve(p, 100000).count, expected) << "trial " << trial;
    // Stopping at two tells the same story as the full count.
    EXPECT_EQ(solve(p, 2).count, std::min(expected, 2)) << "trial " << trial;
    ++compared;
    solvable += expected > 0;
  }
  EXPECT_EQ(compared, 600);
  EXPECT_GT(solvable, 50) << "the random boards should include many solvable ones";
}

TEST(Solver, CountsEveryRouteOfOneRopeOverAWholeBoard) {
  // One rope must visit every cell: its routes run alongside themselves all the time.
  int total = 0;
  for (int a = 0; a < 16; ++a) {
    for (int b = a + 1; b < 16; ++b) {
      const Puzzle p{4, 4, {{a, b}}};
      const int expected = enumerate(p);
      EXPECT_EQ(solve(p, 100000).count, expected) << a << " to " << b;
      total += expected;
    }
  }
  EXPECT_GT(total, 100);
}

TEST(Solver, RejectsMalformedPuzzlesQuietly) {
  EXPECT_EQ(solve({3, 3, {{0, 0}}}).count, 0);            // a rope from a cell to itself
  EXPECT_EQ(solve({3, 3, {{0, 9}}}).count, 0);            // off the board
  EXPECT_EQ(solve({3, 3, {{0, 1}, {1, 2}}}).count, 0);    // a shared endpoint
  EXPECT_EQ(solve({3, 3, {}}).count, 0);
  EXPECT_EQ(solve({20, 20, {{0, 1}}}).count, 0);          // larger than the solver's board
}

TEST(Solver, NodeBudgetStopsTheSearchAndSaysSo) {
  const SolveResult r = solve({5, 5, {{0, 24}}}, 1000000, 3);
  EXPECT_FALSE(r.exhausted);
  EXPECT_LE(r.nodes, 3u);
}

}  // namespace
