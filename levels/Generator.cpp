#include "levels/Generator.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <thread>

#include "levels/Check.h"

namespace levels {

namespace {

// Small, portable generator: the same seed gives the same levels with any standard library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, n).
  int below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  uint64_t state_;
};

struct Board {
  int columns, rows;
  int cells() const { return columns * rows; }
  bool adjacent(int a, int b) const {
    const int dx = std::abs(a % columns - b % columns), dy = std::abs(a / columns - b / columns);
    return dx + dy == 1;
  }
  int neighbours(int k, int out[4]) const {
    const int x = k % columns, y = k / columns;
    int n = 0;
    if (y + 1 < rows) out[n++] = k + columns;
    if (x + 1 < columns) out[n++] = k + 1;
    if (y > 0) out[n++] = k - columns;
    if (x > 0) out[n++] = k - 1;
    return n;
  }
};

// A rope that runs alongside itself with two parallel steps taken the same way round
// (a-b early, c-d later, a beside c and b beside d) has a second route through the same
// cells: a, c, back down to b, d. Such covers can never be unique.
bool hasShortcut(const Board& board, const std::vector<int>& path, std::vector<int>& indexOf) {
  for (size_t i = 0; i < path.size(); ++i) indexOf[size_t(path[i])] = int(i);
  bool found = false;
  for (size_t i = 0; i + 1 < path.size() && !found; ++i) {
    int nb[4];
    const int n = board.neighbours(path[i], nb);
    for (int k = 0; k < n && !found; ++k) {
      const int j = indexOf[size_t(nb[k])];
      if (j > int(i) + 1 && size_t(j) + 1 < path.size() && path[size_t(j)] == nb[k] &&
          board.adjacent(path[i + 1], path[size_t(j) + 1]))
        found = true;
    }
  }
  for (int cell : path) indexOf[size_t(cell)] = -1;
  return found;
}

// Joining two paths end to end would let the new path run alongside itself when a cell
// of one touches a cell of the other anywhere but at the joint; such paths invite other
// solutions, so the cover prefers paths that never touch themselves.
bool touchesAfterJoin(const Board& board, const std::vector<int>& pathOf, const std::deque<int>& a,
                      const std::deque<int>& b, int joinA, int joinB) {
  const int idB = pathOf[size_t(b.front())];
  for (int cell : a) {
    int nb[4];
    const int n = board.neighbours(cell, nb);
    for (int i = 0; i < n; ++i)
      if (pathOf[size_t(nb[i])] == idB && !(cell == joinA && nb[i] == joinB)) return true;
  }
  return false;
}

std::vector<int> joined(const std::deque<int>& a, const std::deque<int>& b, int endA, int endB) {
  std::vector<int> out(a.begin(), a.end());
  if (a.front() == endA && a.size() > 1) std::reverse(out.begin(), out.end());
  if (b.back() == endB && b.size() > 1) out.insert(out.end(), b.rbegin(), b.rend());
  else out.insert(out.end(), b.begin(), b.end());
  return out;
}

// The limits a cover keeps to while it is made: rope length and square blocks of one rope.
struct ShapeLimits {
  int longest = 0;  // 0: none
  int blocks = -1;  // -1: none

  bool tooLong(size_t cells) const { return longest > 0 && cells > size_t(longest); }
  // A change from `before` to `after` may not add blocks beyond the cap (a start above the
  // cap may keep what it has, so that its joins can go on).
  bool blocksAllowed(const Board& board, const std::vector<std::vector<int>>& before,
                     const std::vector<std::vector<int>>& after) const {
    if (blocks < 0) return true;
    const int now = blocksOf(board, after);
    return now <= blocks || now <= blocksOf(board, before);
  }
  static int blocksOf(const Board& board, const std::vector<std::vector<int>>& ropes) {
    return shapeOf(Level{board.columns, board.rows, {}, ropes}).blocks;
  }
};

// Covers the board with paths by joining neighbouring paths end to end, starting from
// single cells, until `target` paths are left. Joins that keep every path clear of itself
// come first; when none is left, a join may let a path touch itself as long as it opens
// no shortcut. Returns false when it gets stuck.
bool randomCover(const Board& board, int target, Rng& rng, std::vector<std::vector<int>>& out,
                 const ShapeLimits& limits = {}) {
  const int cells = board.cells();
  std::vector<std::deque<int>> paths{static_cast<size_t>(cells)};
  std::vector<int> pathOf(static_cast<size_t>(cells)), indexOf(static_cast<size_t>(cells), -1);
  for (int k = 0; k < cells; ++k) paths[size_t(k)] = {k}, pathOf[size_t(k)] = k;
  int alive = cells;
  struct Join { int a, b, endA, endB; size_t size; };
  std::vector<Join> clear, touching;
  while (alive > target) {
    clear.clear();
    touching.clear();
    for (int id = 0; id < cells; ++id) {
      const std::deque<int>& p = paths[size_t(id)];
      if (p.empty()) continue;
      const int ends[2] = {p.front(), p.back()};
      for (int e = 0; e < (p.size() == 1 ? 1 : 2); ++e) {
        int nb[4];
        const int n = board.neighbours(ends[e], nb);
        for (int i = 0; i < n; ++i) {
          const int other = pathOf[size_t(nb[i])];
          if (other <= id) continue;
          const std::deque<int>& q = paths[size_t(other)];
          if (nb[i] != q.front() && nb[i] != q.back()) continue;
          const Join j{id, other, ends[e], nb[i], p.size() + q.size()};
          if (limits.tooLong(j.size)) continue;
          (touchesAfterJoin(board, pathOf, p, q, ends[e], nb[i]) ? touching : clear).push_back(j);
        }
      }
    }
    Join pick{-1, -1, -1, -1, 0};
    if (!clear.empty()) {
      // Mostly join the smallest paths so lengths stay even; sometimes any pair for variety.
      if (rng.chance(75)) {
        size_t smallest = clear[0].size;
        for (const Join& j : clear) smallest = std::min(smallest, j.size);
        std::vector<size_t> best;
        for (size_t i = 0; i < clear.size(); ++i)
          if (clear[i].size <= smallest + 1) best.push_back(i);
        pick = clear[best[size_t(rng.below(int(best.size())))]];
      } else {
        pick = clear[size_t(rng.below(int(clear.size())))];
      }
    } else {
      while (!touching.empty() && pick.a < 0) {
        const size_t i = size_t(rng.below(int(touching.size())));
        const Join j = touching[i];
        touching[i] = touching.back();
        touching.pop_back();
        if (!hasShortcut(board, joined(paths[size_t(j.a)], paths[size_t(j.b)], j.endA, j.endB), indexOf)) pick = j;
      }
      if (pick.a < 0) return false;
    }
    const std::vector<int> merged = joined(paths[size_t(pick.a)], paths[size_t(pick.b)], pick.endA, pick.endB);
    paths[size_t(pick.b)].clear();
    paths[size_t(pick.a)].assign(merged.begin(), merged.end());
    for (int cell : merged) pathOf[size_t(cell)] = pick.a;
    --alive;
  }
  out.clear();
  for (const std::deque<int>& p : paths) {
    if (p.empty()) continue;
    if (p.size() < 2) return false;
    out.emplace_back(p.begin(), p.end());
  }
  return true;
}

// Whether a cover is the only solution of its endpoints. By default the SAT check judges,
// within a conflict budget, one incremental solver for all the variants of a candidate (its
// splits, joins and walks): building a solver for each check cost most of the time. With an
// effort bound the direct search does, within that many branch points, so every level it
// accepts is one the search settles that quickly. On open boards the bounded search answers
// a hundred times faster than the SAT proof, which is what makes the walk below affordable.
class Judge {
 public:
  using Verdict = CoverCheck::Verdict;

  Judge(int columns, int rows, uint64_t effort, const std::atomic<bool>* cancel)
      : columns_(columns), rows_(rows), effort_(effort), cancel_(cancel) {}
  bool bounded() const { return effort_ > 0; }
  uint64_t checks() const { return checks_; }

  /// Forgets what the SAT check learnt: a new candidate has other endpoints altogether.
  void startCandidate() { check_.reset(); }

  /// The verdict on `ropes`; when ambiguous, `other` (if given) receives a second solution.
  Verdict operator()(const std::vector<std::vector<int>>& ropes, std::vector<std::vector<int>>* other = nullptr) {
    ++checks_;
    if (cancel_ && cancel_->load()) return Verdict::Undecided;
    {
      const SolveResult r = search(puzzleOf(Level{columns_, rows_, {}, ropes}), 2, bounded() ? effort_ : kJudgeSearchBudget);
      if (r.count >= 2) {
        if (other) *other = r.found[0] == ropes ? r.found[1] : r.found[0];
        return Verdict::Ambiguous;
      }
      if (r.exhausted || bounded()) return r.exhausted && r.count == 1 ? Verdict::Unique : Verdict::Undecided;
    }
    // A candidate whose SAT proof needs more than this is dropped (a fraction of a second on
    // 15x15); levels are made from the many candidates that are quick to judge.
    constexpr uint64_t kProofBudget = 60000;
    if (!check_) check_ = std::make_unique<CoverCheck>(columns_, rows_);
    return (*check_)(ropes, kProofBudget, other);
  }

 private:
  // Unbounded, the direct search is asked first with this few branch points: it settles the
  // tightly pinned covers of the early joins sooner than the SAT check (12x12, 20 seeds:
  // median 1.9 s a level against 2.1 s without it; 2,000 took it to 3.8 s).
  static constexpr uint64_t kJudgeSearchBudget = 200;
  int columns_, rows_;
  uint64_t effort_;
  const std::atomic<bool>* cancel_;
  std::unique_ptr<CoverCheck> check_;
  uint64_t checks_ = 0;
};

// A cover starts with a rope per this many cells, many more ropes than a level keeps.
constexpr int kStartCellsPerRope = 7;
// Splits tried to make the starting cover unique, and joins tried per step down.
constexpr int kRepairs = 24;
constexpr size_t kJoinTries = 400;
// Walks in a row without a join before a start is given up, and steps per walk (with the
// SAT check too: on 12x12 with the default ropes the joins stall at 17 to 22 ropes without
// it, and a level took minutes of new starts). Counting in a row, not in all, lets a start that still makes progress go
// on: on 15x15 that took the median time a level from 29 s to 5 s.
constexpr int kStalls = 30;
constexpr int kWalkSteps = 10;
// Times one level that repeats an earlier one is made again before the run gives up on it
// (a small board with narrow bounds may hold no more puzzles).
constexpr int kRemakes = 200;

// Splits the rope holding a cell that the other solution covers differently, so the new
// endpoints pin that part of the board down. Returns false when no rope can be split.
bool splitAtDifference(const Board& board, std::vector<std::vector<int>>& ropes,
                       const std::vector<std::vector<int>>& other, Rng& rng) {
  std::vector<int> theirs(static_cast<size_t>(board.cells()));
  for (size_t r = 0; r < other.size(); ++r)
    for (size_t i = 0; i < other[r].size(); ++i) theirs[other[r][i]] = int(r);
  struct Cut { size_t rope, at; };
  std::vector<Cut> cuts;
  for (size_t r = 0; r < ropes.size(); ++r) {
    const std::vector<int>& rope = ropes[r];
    for (size_t i = kShortestRope; i + kShortestRope <= rope.size(); ++i) {  // neither half shorter than a rope may be
      if (theirs[rope[i]] != int(r) || theirs[rope[i - 1]] != int(r)) cuts.push_back({r, i});
    }
  }
  if (cuts.empty()) return false;
  const Cut cut = cuts[rng.below(int(cuts.size()))];
  std::vector<int>& rope = ropes[cut.rope];
  std::vector<int> tail(rope.begin() + long(cut.at), rope.end());
  rope.resize(cut.at);
  ropes.push_back(tail);
  return true;
}

// Joins two ropes whose ends lie side by side into one, keeping the solution unique:
// candidate joins are tried shortest first (so ropes even out in length) until one leaves
// a puzzle with one solution. Returns false when none of the tried joins does.
bool joinKeepingUnique(const Board& board, std::vector<std::vector<int>>& ropes, Judge& judge, Rng& rng,
                       const ShapeLimits& limits) {
  std::vector<int> indexOf(static_cast<size_t>(board.cells()), -1);
  struct Join { size_t a, b; std::vector<int> path; };
  std::vector<Join> joins;
  for (size_t a = 0; a < ropes.size(); ++a) {
    for (size_t b = a + 1; b < ropes.size(); ++b) {
      for (const bool aFront : {false, true}) {
        for (const bool bFront : {false, true}) {
          const int endA = aFront ? ropes[a].front() : ropes[a].back();
          const int endB = bFront ? ropes[b].front() : ropes[b].back();
          if (!board.adjacent(endA, endB) || limits.tooLong(ropes[a].size() + ropes[b].size())) continue;
          std::vector<int> path = ropes[a];
          if (aFront) std::reverse(path.begin(), path.end());
          if (bFront) path.insert(path.end(), ropes[b].begin(), ropes[b].end());
          else path.insert(path.end(), ropes[b].rbegin(), ropes[b].rend());
          if (!hasShortcut(board, path, indexOf)) joins.push_back({a, b, std::move(path)});
        }
      }
    }
  }
  for (size_t i = joins.size(); i > 1; --i) std::swap(joins[i - 1], joins[size_t(rng.below(int(i)))]);
  std::stable_sort(joins.begin(), joins.end(), [](const Join& x, const Join& y) { return x.path.size() < y.path.size(); });
  const size_t tries = std::min<size_t>(joins.size(), kJoinTries);
  for (size_t i = 0; i < tries; ++i) {
    std::vector<std::vector<int>> next = ropes;
    next[joins[i].a] = joins[i].path;
    next.erase(next.begin() + long(joins[i].b));
    if (!limits.blocksAllowed(board, ropes, next)) continue;
    if (judge(next) == Judge::Verdict::Unique) {
      ropes = std::move(next);
      return true;
    }
  }
  return false;
}

// A step of the walk among unique covers keeps the rope count and changes the cover where
// a rope end touches a rope anywhere but at that rope's own ends:
//  - another rope: the end takes over the part of that rope beyond the touched cell, on
//    one side or the other, and that rope keeps the rest (neither may fall under three
//    cells);
//  - its own rope, two or more cells back: the rope turns into the touched cell and runs
//    back along the cells it skipped, so its end moves (a "backbite").
struct Step {
  size_t rope;   // the rope whose end moves
  bool front;    // which of its ends
  size_t other;  // the rope touched (== rope for a backbite)
  size_t at;     // the touched cell's index in `other`
  bool tail;     // another rope: take the part after `at` (else the part before it)
};

std::vector<Step> walkSteps(const Board& board, const std::vector<std::vector<int>>& ropes) {
  std::vector<size_t> owner(size_t(board.cells())), index(size_t(board.cells()));
  for (size_t r = 0; r < ropes.size(); ++r)
    for (size_t i = 0; i < ropes[r].size(); ++i) owner[size_t(ropes[r][i])] = r, index[size_t(ropes[r][i])] = i;
  std::vector<Step> steps;
  for (size_t r = 0; r < ropes.size(); ++r) {
    for (const bool front : {true, false}) {
      int nb[4];
      const int n = board.neighbours(front ? ropes[r].front() : ropes[r].back(), nb);
      for (int k = 0; k < n; ++k) {
        const size_t other = owner[size_t(nb[k])], at = index[size_t(nb[k])], last = ropes[other].size() - 1;
        if (other == r) {
          if ((front ? at : last - at) >= 2) steps.push_back({r, front, r, at, false});
          continue;
        }
        if (at == 0 || at == last) continue;  // an end: that is a join
        if (at >= size_t(kShortestRope)) steps.push_back({r, front, other, at, true});
        if (last - at >= size_t(kShortestRope)) steps.push_back({r, front, other, at, false});
      }
    }
  }
  return steps;
}

std::vector<std::vector<int>> stepped(const std::vector<std::vector<int>>& ropes, const Step& s) {
  std::vector<std::vector<int>> out = ropes;
  std::vector<int> moving = ropes[s.rope];  // oriented so that the moving end is its last cell
  if (s.front) std::reverse(moving.begin(), moving.end());
  if (s.other == s.rope) {
    // The end lies beside cell j: keep the path up to j, then run from the end back to j + 1.
    const size_t j = s.front ? moving.size() - 1 - s.at : s.at;
    std::reverse(moving.begin() + long(j) + 1, moving.end());
    out[s.rope] = moving;
    return out;
  }
  const std::vector<int>& touched = ropes[s.other];
  if (s.tail) {
    moving.insert(moving.end(), touched.begin() + long(s.at), touched.end());
    out[s.other].assign(touched.begin(), touched.begin() + long(s.at));
  } else {
    moving.insert(moving.end(), touched.rend() - long(s.at) - 1, touched.rend());
    out[s.other].assign(touched.begin() + long(s.at) + 1, touched.end());
  }
  out[s.rope] = moving;
  return out;
}

// Walks up to `steps` steps among covers the judge finds unique, trying at most five times
// as many: joins stall where every rope end is pinned down, and moving the ends elsewhere
// opens new joins.
void walk(const Board& board, std::vector<std::vector<int>>& ropes, Judge& judge, int steps, Rng& rng,
          const ShapeLimits& limits) {
  std::vector<int> indexOf(static_cast<size_t>(board.cells()), -1);
  int taken = 0;
  for (int tries = 0; tries < 5 * steps && taken < steps; ++tries) {
    const std::vector<Step> options = walkSteps(board, ropes);
    if (options.empty()) return;
    const Step& s = options[size_t(rng.below(int(options.size())))];
    std::vector<std::vector<int>> next = stepped(ropes, s);
    if (hasShortcut(board, next[s.rope], indexOf) || hasShortcut(board, next[s.other], indexOf)) continue;
    if (limits.tooLong(next[s.rope].size()) || !limits.blocksAllowed(board, ropes, next)) continue;
    if (judge(next) == Judge::Verdict::Unique) {
      ropes = std::move(next);
      ++taken;
    }
  }
}

// The nearest whole number to the square root of n >= 0, in integers (so it is the same on
// every machine): r with r * r <= n < (r + 1)^2, rounded up when n > r * r + r.
int roundedSquareRoot(int n) {
  int r = 0;
  while ((r + 1) * (r + 1) <= n) ++r;
  return n > r * r + r ? r + 1 : r;
}

int shortestRope(const std::vector<std::vector<int>>& ropes) {
  size_t shortest = SIZE_MAX;
  for (const auto& rope : ropes) shortest = std::min(shortest, rope.size());
  return int(shortest);
}

// Whether level `index` of the run must need a real decision: the asked share of the
// levels, spread evenly over the indices.
bool needsDecision(const GenerateOptions& o, uint64_t index) {
  return (index * uint64_t(o.decisions)) / 100 != ((index + 1) * uint64_t(o.decisions)) / 100;
}

void placeTunnels(const Board& board, Level& level, int count, Rng& rng) {
  std::vector<int> straight, bent;
  for (const auto& rope : level.ropes) {
    for (size_t i = 1; i + 1 < rope.size(); ++i) {
      const bool line = (rope[i - 1] % board.columns == rope[i + 1] % board.columns) ||
                        (rope[i - 1] / board.columns == rope[i + 1] / board.columns);
      (line ? straight : bent).push_back(rope[i]);
    }
  }
  std::vector<int> chosen;
  for (std::vector<int>* pool : {&straight, &bent}) {
    while (int(chosen.size()) < count && !pool->empty()) {
      const int i = rng.below(int(pool->size()));
      const int key = (*pool)[i];
      (*pool)[i] = pool->back();
      pool->pop_back();
      // Keep tunnels apart so each one reads as its own crossing.
      bool near = false;
      for (int t : chosen) near = near || board.adjacent(t, key);
      if (!near || pool == &bent) chosen.push_back(key);
    }
  }
  std::sort(chosen.begin(), chosen.end());
  level.tunnels = chosen;
}

// Sets levels sorted easiest first into pages of `page`: the pages take the sorted levels
// in turn, so each page is harder than the one before, and within a page every second pair
// is swapped (a breather after each harder level) while the page's hardest stays last.
void sawtooth(std::vector<GeneratedLevel>& levels, size_t page) {
  for (size_t first = 0; first < levels.size(); first += page) {
    const size_t last = std::min(levels.size(), first + page) - 1;  // the page's hardest, kept last
    for (size_t i = first + 1; i + 1 < last; i += 2) std::swap(levels[i], levels[i + 1]);
  }
}

}  // namespace

uint64_t effortOf(const Level& level) {
  const SolveResult r = search(puzzleOf(level), 2, kEffortBudget);
  return r.exhausted ? r.nodes : kEffortBudget;
}

Level randomCoverLevel(int columns, int rows, int ropes, uint64_t seed) {
  const Board board{columns, rows};
  Rng rng(Rng(seed).next());
  Level level{columns, rows, {}, {}};
  for (int attempt = 0; attempt < 100; ++attempt)
    if (randomCover(board, ropes, rng, level.ropes)) return level;
  level.ropes.clear();
  return level;
}

GeneratedLevel generateOne(const GenerateOptions& o, uint64_t index) {
  const Board board{o.columns, o.rows};
  const int side = roundedSquareRoot(board.cells());
  const int minRopes = o.minRopes > 0 ? o.minRopes : std::max(2, side - 1);
  const int maxRopes = std::min(kMaxRopes, o.maxRopes > 0 ? o.maxRopes : std::max(minRopes, side + 1));
  // Each level's stream is a scrambled function of seed and index: a plain sum would make the
  // stream of seed s + 1 that of seed s one draw later, and neighbouring seeds near-copies.
  Rng rng(Rng(Rng(o.seed).next() ^ index).next());
  const uint64_t effort = o.effort > 0 ? o.effort : board.cells() > kSatJudgedCells ? kBoundedEffort : 0;
  Judge judge(o.columns, o.rows, effort, o.cancel);
  const bool decision = needsDecision(o, index);
  const uint64_t checkBudget = o.checks > 0 ? o.checks : kLevelChecks;
  const auto cancelled = [&o] { return o.cancel && o.cancel->load(); };
  const ShapeLimits limits{o.longest, o.blocks};
  for (int attempt = 0; attempt < 100000 && judge.checks() < checkBudget && !cancelled(); ++attempt) {
    const int finalRopes = minRopes + rng.below(maxRopes - minRopes + 1);
    // Start from many short ropes, which pin the board down, and make that unique by
    // splitting a rope where a second solution differs from it.
    const int start = std::max(finalRopes, board.cells() / kStartCellsPerRope);
    std::vector<std::vector<int>> ropes;
    judge.startCandidate();
    if (!randomCover(board, start, rng, ropes, limits) || shortestRope(ropes) < kShortestRope) continue;
    bool unique = false;
    for (int fix = 0; fix < kRepairs && !unique; ++fix) {
      std::vector<std::vector<int>> other;
      const Judge::Verdict verdict = judge(ropes, &other);
      if (verdict == Judge::Verdict::Undecided) break;
      unique = verdict == Judge::Verdict::Unique;
      if (!unique && !splitAtDifference(board, ropes, other, rng)) break;
    }
    if (!unique) continue;
    // Then join ropes end to end down to the rope count asked for, keeping it unique; a
    // stall is met by a walk, up to kStalls times in a row.
    for (int stalls = 0; int(ropes.size()) > finalRopes;) {
      if (joinKeepingUnique(board, ropes, judge, rng, limits)) {
        stalls = 0;
        continue;
      }
      if (++stalls > kStalls) break;
      walk(board, ropes, judge, kWalkSteps, rng, limits);
    }
    if (int(ropes.size()) > maxRopes || int(ropes.size()) < minRopes) continue;
    Level level{o.columns, o.rows, {}, ropes};
    const int blocks = shapeOf(level).blocks;
    if ((limits.blocks >= 0 && blocks > limits.blocks) || blocks < o.minBlocks) continue;
    const uint64_t measured = effortOf(level);
    if (decision && measured == 0) continue;
    const Grade graded = grade(puzzleOf(level));
    // A level the grader cannot settle within its budget has no grade to keep to.
    if (o.gradeBounded && (!graded.solved || graded.score() < o.minGrade || graded.score() > o.maxGrade)) continue;
    if (o.tunnels > 0) placeTunnels(board, level, o.tunnels, rng);
    return {level, measured, judge.checks(), graded};
  }
  return {{}, 0, judge.checks(), {}};  // no level found: the caller reports it
}

std::string likenessKey(const Level& level) {
  const int w = level.columns, h = level.rows;
  std::string best;
  // The eight turns and mirrors of a square board; a rectangle keeps the four that keep its shape.
  for (int t = 0; t < 8; ++t) {
    const bool swapSides = t & 4;
    if (swapSides && w != h) continue;
    std::vector<std::pair<int, int>> pairs;
    for (const auto& rope : level.ropes) {
      int ends[2] = {rope.front(), rope.back()};
      for (int& k : ends) {
        int x = k % w, y = k / w;
        if (t & 1) x = w - 1 - x;
        if (t & 2) y = h - 1 - y;
        if (swapSides) std::swap(x, y);
        k = x + y * w;
      }
      pairs.push_back({std::min(ends[0], ends[1]), std::max(ends[0], ends[1])});
    }
    std::sort(pairs.begin(), pairs.end());
    std::string key = std::to_string(w) + "x" + std::to_string(h);
    for (const auto& [a, b] : pairs) key += ";" + std::to_string(a) + "," + std::to_string(b);
    if (best.empty() || key < best) best = key;
  }
  return best;
}

std::vector<GeneratedLevel> generate(const GenerateOptions& o) {
  std::vector<GeneratedLevel> out(size_t(std::max(0, o.count)));
  const int threads = std::max(1, std::min(o.threads, o.count));
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (int i = t; i < o.count; i += threads) out[size_t(i)] = generateOne(o, uint64_t(i));
    });
  }
  for (std::thread& th : pool) th.join();
  // A level like one made before is made again from the next unused index, in index order,
  // so the run stays the same whatever the threads.
  std::set<std::string> taken;
  for (const Level& level : o.avoid) taken.insert(likenessKey(level));
  uint64_t next = uint64_t(std::max(0, o.count));
  for (GeneratedLevel& g : out) {
    for (int tries = 0; !g.level.ropes.empty() && !taken.insert(likenessKey(g.level)).second; ++tries)
      g = tries < kRemakes ? generateOne(o, next++) : GeneratedLevel{{}, 0, g.checks, {}};
  }
  std::stable_sort(out.begin(), out.end(), [](const GeneratedLevel& a, const GeneratedLevel& b) {
    if (a.grade.score() != b.grade.score()) return a.grade.score() < b.grade.score();
    return a.level.ropes.size() > b.level.ropes.size();
  });
  if (o.page > 1) sawtooth(out, size_t(o.page));
  return out;
}

}  // namespace levels
