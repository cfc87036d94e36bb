// Both solvers (the SAT fast path and the direct search) against known puzzles, against
// plain enumeration of every solution, and against each other on the shipped levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "levels/Check.h"
#include "levels/Generator.h"
#include "levels/Solver.h"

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

using SolveFn = SolveResult (*)(const Puzzle&, int, uint64_t);
struct Named { const char* name; SolveFn fn; };
const Named kSolvers[] = {{"sat", &solve}, {"search", &search}};

TEST(SolverTest, CountsKnownPuzzles) {
  struct Case { Puzzle puzzle; int solutions; };
  const Case cases[] = {
      {{2, 2, {{2, 0}, {3, 1}}}, 1},
      {{3, 3, {{0, 8}}}, 2},                   // two snakes from corner to corner, both self-touching
      {{3, 3, {{0, 8}, {1, 2}}}, 2},           // the rope from 1 may take 4 and 5 or not
      {{3, 3, {{0, 6}, {2, 8}}}, 0},           // the middle column is left over
      {{4, 3, {{8, 1}, {11, 2}}}, 3},
  };
  for (const Named& s : kSolvers) {
    for (const Case& c : cases) {
      const SolveResult r = s.fn(c.puzzle, 1000, 0);
      EXPECT_EQ(r.count, c.solutions) << s.name << " " << c.puzzle.columns << "x" << c.puzzle.rows;
      EXPECT_TRUE(r.exhausted);
      EXPECT_EQ(r.found.size(), size_t(std::min(c.solutions, 2)));
    }
  }
}

TEST(SolverTest, FoundSolutionsAreSoundAndJoinTheEndpoints) {
  const Puzzle p{4, 3, {{8, 1}, {11, 2}}};
  for (const Named& s : kSolvers) {
    SCOPED_TRACE(s.name);
    const SolveResult r = s.fn(p, 10, 0);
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
}

TEST(SolverTest, AgreesWithEnumerationOnRandomSmallBoards) {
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
    for (const Named& s : kSolvers) {
      EXPECT_EQ(s.fn(p, 100000, 0).count, expected) << s.name << " trial " << trial;
      // Stopping at two tells the same story as the full count.
      EXPECT_EQ(s.fn(p, 2, 0).count, std::min(expected, 2)) << s.name << " trial " << trial;
    }
    ++compared;
    solvable += expected > 0;
  }
  EXPECT_EQ(compared, 600);
  EXPECT_GT(solvable, 50) << "the random boards should include many solvable ones";
}

TEST(SolverTest, CountsEveryRouteOfOneRopeOverAWholeBoard) {
  // One rope must visit every cell: its routes run alongside themselves all the time.
  int total = 0;
  for (int a = 0; a < 16; ++a) {
    for (int b = a + 1; b < 16; ++b) {
      const Puzzle p{4, 4, {{a, b}}};
      const int expected = enumerate(p);
      for (const Named& s : kSolvers) EXPECT_EQ(s.fn(p, 100000, 0).count, expected) << s.name << " " << a << " to " << b;
      total += expected;
    }
  }
  EXPECT_GT(total, 100);
}

TEST(SolverTest, RejectsMalformedPuzzlesQuietly) {
  const Puzzle bad[] = {
      {3, 3, {{0, 0}}},          // a rope from a cell to itself
      {3, 3, {{0, 9}}},          // off the board
      {3, 3, {{0, 1}, {1, 2}}},  // a shared endpoint
      {3, 3, {}},
      {20, 20, {{0, 1}}},        // larger than the solvers' board
  };
  for (const Named& s : kSolvers)
    for (const Puzzle& p : bad) EXPECT_EQ(s.fn(p, 2, 0).count, 0) << s.name;
}

TEST(SolverTest, BudgetStopsTheSearchAndSaysSo) {
  const SolveResult r = search({5, 5, {{0, 24}}}, 1000000, 3);
  EXPECT_FALSE(r.exhausted);
  EXPECT_LE(r.nodes, 3u);
  // One rope that would have to cover a 12x12 board between two cells of one checkerboard
  // colour: no solution, and no quick proof of it.
  const SolveResult sat = solve({12, 12, {{0, 13}}}, 2, 500);
  EXPECT_FALSE(sat.exhausted);
  EXPECT_EQ(sat.count, 0);
  EXPECT_GE(sat.nodes, 500u);
  EXPECT_LT(sat.nodes, 600u);  // the budget is checked between conflicts
}

// The two solvers agree on every shipped level (one solution, the stored one) and on
// random covers of the larger boards (nearly all with several solutions).
TEST(SolverTest, FastPathAgreesWithTheSearchOnShippedLevelsAndLargeCovers) {
  int compared = 0;
  for (const char* slug : {"meadow", "classic", "tunnels", "grand", "expanse", "frontier", "summit"}) {
    std::ifstream in(std::string(STRANDIX_SOURCE_DIR "/assets/worlds/") + slug + ".wld", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const std::string& line : splitLevelFile(text.str())) {
      Level level;
      ASSERT_EQ(checkShape(parseLine(line), level), "") << line;
      const SolveResult fast = solve(puzzleOf(level), 2, 0);
      const SolveResult slow = search(puzzleOf(level), 2, kEffortBudget);
      if (!slow.exhausted) continue;  // the search's proof is out of reach; the checks cover it
      EXPECT_EQ(fast.count, slow.count) << slug << ": " << line;
      if (fast.count == 1 && slow.count == 1) {
        EXPECT_EQ(fast.found[0], slow.found[0]) << line;
      }
      ++compared;
    }
  }
  EXPECT_GE(compared, 980);
  int covers = 0;
  for (int side = 9; side <= 11; ++side) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      const Level cover = randomCoverLevel(side, side, side, seed);
      ASSERT_FALSE(cover.ropes.empty());
      const SolveResult slow = search(puzzleOf(cover), 2, kEffortBudget);
      if (!slow.exhausted) continue;
      EXPECT_EQ(solve(puzzleOf(cover), 2, 0).count, slow.count) << formatLine(cover);
      ++covers;
    }
  }
  std::printf("compared %d shipped levels and %d random covers\n", compared, covers);
  EXPECT_GE(covers, 9);
}

// The check's way to count: the direct search while it settles the puzzle within a few
// branch points, the SAT path past that. Either way the answer is the SAT path's.
TEST(SolverTest, ProveAnswersAsTheSatPathWhicheverSolverSettlesIt) {
  // A 13x13 level with one solution that the direct search cannot settle quickly.
  const std::string hard =
      "13,13,0,0,0;53,52,39,40,27,28,15,2,3,4;5,18,17,16,29,42,41,54,55,56,43,44,45;30,31,32,19,6,7,8,9,10,11,12,25;"
      "46,33,20,21,22,23,24,37,38,51,50,49,48,61,74,73,72,71,84,83,82,95,94,107,120,119;26,13,0,1,14;151,152,153,154,141;"
      "76,89,102,101,100,87,86,85,98,99,112,111,110,97,96;157,156,143,144,145,158,159,160,161;92,79,66,67;"
      "118,105,106,93,80,81,68,69,70,57,58,59,60,47,34,35,36;134,121,108,109,122,123,124,125,138,139,140,127,126,113,114,115,128;"
      "65,78,91,104,117,130,131,132,133,146,147,148,135,136,137,150,149,162,163,164,165,166,167,168,155,142,129,116,103,90,"
      "77,64,63,62,75,88";
  Level hardLevel;
  ASSERT_EQ(checkShape(parseLine(hard), hardLevel), "");
  struct Case { const char* name; Puzzle puzzle; bool searchSettles; };
  const Case cases[] = {
      {"small, two solutions", {3, 3, {{0, 8}}}, true},
      {"small, no solution", {3, 3, {{0, 6}, {2, 8}}}, true},
      {"hard 13x13, one solution", puzzleOf(hardLevel), false},
      {"open 15x15 cover, several", puzzleOf(randomCoverLevel(15, 15, 14, 3)), false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(search(c.puzzle, 2, kQuickSearchBudget).exhausted, c.searchSettles) << c.name;
    const SolveResult sat = solve(c.puzzle, 2, kCheckBudget), both = prove(c.puzzle);
    EXPECT_TRUE(both.exhausted) << c.name;
    EXPECT_EQ(both.count, sat.count) << c.name;
    if (sat.count == 1) {
      EXPECT_EQ(both.found, sat.found) << c.name;
    }
  }
  EXPECT_EQ(judgeLine(hard), "") << "the SAT path proves what the quick search leaves open";
  // Neither settles one rope over an open 12x12 board within a small budget: the check says so.
  EXPECT_FALSE(prove({12, 12, {{0, 13}}}, 500).exhausted);
}

}  // namespace

namespace {

// Why `ropes` is not a solution of the endpoints of `cover` on its board, or the empty text.
std::string notASolutionOf(const Level& cover, const std::vector<std::vector<int>>& ropes) {
  if (ropes.size() != cover.ropes.size()) return "another rope count";
  std::vector<int> owner(size_t(cover.columns * cover.rows), -1);
  for (size_t r = 0; r < ropes.size(); ++r) {
    const auto& rope = ropes[r];
    if (rope.front() != cover.ropes[r].front() || rope.back() != cover.ropes[r].back()) return "rope ends moved";
    for (size_t i = 0; i < rope.size(); ++i) {
      if (owner[size_t(rope[i])] >= 0) return "a cell used twice";
      owner[size_t(rope[i])] = int(r);
      if (i > 0 && std::abs(rope[i] % cover.columns - rope[i - 1] % cover.columns) +
                           std::abs(rope[i] / cover.columns - rope[i - 1] / cover.columns) != 1)
        return "a step between cells that are not neighbours";
    }
  }
  for (int o : owner)
    if (o < 0) return "a cell left uncovered";
  return "";
}

}  // namespace

// One incremental checker asked about many covers of its board in a row (rope counts rising
// past the colours it was built for, the same cover twice) answers every question as a fresh
// SAT count does, and an ambiguous answer comes with a true second solution.
TEST(SolverTest, CoverCheckAnswersEachQuestionAsAFreshCount) {
  int unique = 0, ambiguous = 0;
  for (int side = 5; side <= 8; ++side) {
    CoverCheck check(side, side);
    for (int ropes = 3; ropes <= side + 4; ++ropes) {
      for (uint64_t seed = 1; seed <= 4; ++seed) {
        const Level cover = randomCoverLevel(side, side, ropes, seed * 100 + uint64_t(ropes));
        if (cover.ropes.empty()) continue;
        const bool fresh = solve(puzzleOf(cover), 2, 0).count == 1;
        for (int again = 0; again < 2; ++again) {
          std::vector<std::vector<int>> other;
          const CoverCheck::Verdict verdict = check(cover.ropes, 0, &other);
          ASSERT_EQ(verdict == CoverCheck::Verdict::Unique, fresh) << formatLine(cover);
          if (verdict == CoverCheck::Verdict::Ambiguous) {
            EXPECT_NE(other, cover.ropes) << formatLine(cover);
            EXPECT_EQ(notASolutionOf(cover, other), "") << formatLine(cover);
          }
        }
        ++(fresh ? unique : ambiguous);
      }
    }
  }
  EXPECT_GE(unique, 10);
  EXPECT_GE(ambiguous, 10);
  // A spent budget is no verdict: a few long ropes over an open 15x15 board have no quick answer.
  CoverCheck open(15, 15);
  const Level few = randomCoverLevel(15, 15, 12, 15001);
  ASSERT_FALSE(few.ropes.empty());
  EXPECT_EQ(open(few.ropes, 20), CoverCheck::Verdict::Undecided) << formatLine(few);
}
