#include "levels/Grade.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "levels/Deduction.h"

namespace levels {

namespace {

using detail::Deduction;
using detail::kJoin;
using detail::State;

// The ways on of one rope end: free cells it may enter, and the join when its other end is beside it.
int waysOn(const Deduction& rules, const State& s, const Deduction::Regions& r, int c, int side, int out[4]) {
  const int t = s.tip[side][c];
  int n = 0;
  for (int i = 0; i < rules.neighbourCount(t); ++i) {
    const int k = rules.neighbour(t, i);
    if (rules.enters(s, r, c, k)) out[n++] = k;
    else if (k == s.tip[1 - side][c]) out[n++] = kJoin;
  }
  return n;
}

// One move by a one-step trial: the first rope end (in colour order) all of whose ways on
// but one end in a contradiction by forced moves and regions takes the one left. `r` holds
// the regions of `s`. False when no rope end gives way.
bool trialMove(const Deduction& rules, State& s, const Deduction::Regions& r) {
  for (int c = 0; c < rules.colours(); ++c) {
    for (int side = 0; side < 2 && rules.open(s, c); ++side) {
      int ways[4];
      const int n = waysOn(rules, s, r, c, side, ways);
      if (n < 2) continue;
      int left = -1, alive = 0;
      for (int i = 0; i < n && alive < 2; ++i) {
        State tried = s;
        Deduction::Regions scratch;
        rules.move(tried, c, side, ways[i]);
        if (rules.propagate(tried, scratch)) ++alive, left = ways[i];
      }
      if (alive == 1) {
        rules.move(s, c, side, left);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

Grade grade(const Puzzle& puzzle) {
  Grade g;
  if (!wellFormed(puzzle)) return g;
  const Deduction rules(puzzle);
  State s = rules.start(puzzle);
  Deduction::Regions r;
  const auto needs = [&g](Technique t) { g.hardest = std::max(g.hardest, t); };
  for (;;) {
    uint64_t moves = 0;
    if (!rules.propagate(s, r, false, &moves)) return g;
    g.forced += moves;
    if (rules.solved(s)) break;
    // One round with regions, then back to the forced moves it opened up.
    moves = 0;
    if (!rules.propagate(s, r, true, &moves, 1)) return g;
    if (moves > 0) {
      g.regions += moves;
      needs(Technique::Regions);
      continue;
    }
    if (trialMove(rules, s, r)) {
      ++g.trials;
      needs(Technique::Trial);
      continue;
    }
    const SolveResult rest = detail::Search(rules, 2, kGradeSearchBudget).run(s);
    if (!rest.exhausted || rest.count != 1) return g;
    g.branches = rest.nodes;
    if (g.branches > 0) needs(Technique::Search);
    break;
  }
  // Every move so far was forced in every solution, so the board reached is the only one.
  g.solved = true;
  return g;
}

Shape shapeOf(const Level& level) {
  Shape shape;
  if (level.ropes.empty() || level.columns < 1 || level.rows < 1) return shape;
  std::vector<int> owner(size_t(level.columns * level.rows), -1);
  shape.shortest = INT_MAX;
  for (size_t r = 0; r < level.ropes.size(); ++r) {
    const int cells = int(level.ropes[r].size());
    shape.longest = std::max(shape.longest, cells);
    shape.shortest = std::min(shape.shortest, cells);
    for (int k : level.ropes[r])
      if (k >= 0 && k < int(owner.size())) owner[size_t(k)] = int(r);
  }
  for (int y = 0; y + 1 < level.rows; ++y) {
    for (int x = 0; x + 1 < level.columns; ++x) {
      const int k = x + y * level.columns, o = owner[size_t(k)];
      shape.blocks += o >= 0 && owner[size_t(k + 1)] == o && owner[size_t(k + level.columns)] == o &&
                      owner[size_t(k + level.columns + 1)] == o;
    }
  }
  return shape;
}

const char* techniqueName(Technique t) {
  switch (t) {
    case Technique::Forced: return "forced";
    case Technique::Regions: return "regions";
    case Technique::Trial: return "trial";
    case Technique::Search: return "search";
  }
  return "?";
}

std::string describe(const Grade& g) {
  if (!g.solved) return "grade - (not one solution)";
  return "grade " + std::to_string(g.score()) + " " + techniqueName(g.hardest) + ": forced " +
         std::to_string(g.forced) + " regions " + std::to_string(g.regions) + " trial " + std::to_string(g.trials) +
         " search " + std::to_string(g.branches);
}

}  // namespace levels
