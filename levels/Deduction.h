// The direct search's reasoning, shared by the solver (levels/Solver.cpp) and the grader
// (levels/Grade.cpp): the state of a partly drawn board, the deductions a player makes on
// it, and the depth-first search that branches when they run out. Internal to levels/.
#pragma once

#include <algorithm>
#include <climits>
#include <cstring>

#include "levels/Solver.h"

namespace levels::detail {

constexpr int kMaxCells = 256;
constexpr int kMaxColours = 32;
constexpr uint8_t kEmpty = 0xFF;
constexpr int kJoin = -2;  // the move that joins a rope's two tips

// Each rope grows from both of its endpoints; the two tips meet when the rope is joined.
struct State {
  uint8_t owner[kMaxCells];      // colour owning the cell, kEmpty when free
  int16_t parent[kMaxCells];     // the cell a tip came from when it entered this one (-1 at endpoints)
  int16_t tip[2][kMaxColours];   // the growing tips of each rope: [0] from the first key, [1] from the last
  uint32_t done = 0;             // ropes whose tips are joined
};

// The rules of the direct search: the state of a partly drawn board and the deductions a
// player makes on it. The solver's search and the grader share them.
class Deduction {
 public:
  explicit Deduction(const Puzzle& p) {
    columns_ = p.columns;
    cells_ = p.columns * p.rows;
    colours_ = int(p.ends.size());
    if (p.columns < 1 || p.rows < 1 || cells_ > kMaxCells) return;
    for (int k = 0; k < cells_; ++k) {
      const int x = k % columns_, y = k / columns_;
      int n = 0;
      if (y + 1 < p.rows) nbr_[k][n++] = int16_t(k + columns_);
      if (x + 1 < columns_) nbr_[k][n++] = int16_t(k + 1);
      if (y > 0) nbr_[k][n++] = int16_t(k - columns_);
      if (x > 0) nbr_[k][n++] = int16_t(k - 1);
      nbrCount_[k] = uint8_t(n);
    }
  }

  /// The board with only the endpoints drawn; the puzzle must be well formed.
  State start(const Puzzle& p) const {
    State s;
    std::memset(s.owner, kEmpty, sizeof s.owner);
    std::memset(s.parent, 0xFF, sizeof s.parent);
    for (int c = 0; c < colours_; ++c) {
      s.tip[0][c] = int16_t(p.ends[c].first);
      s.tip[1][c] = int16_t(p.ends[c].second);
      s.owner[p.ends[c].first] = s.owner[p.ends[c].second] = uint8_t(c);
    }
    return s;
  }

  int colours() const { return colours_; }
  int cells() const { return cells_; }
  int neighbourCount(int k) const { return nbrCount_[k]; }
  int neighbour(int k, int i) const { return nbr_[k][i]; }

  bool open(const State& s, int c) const { return !(s.done >> c & 1u); }

  bool adjacent(int a, int b) const {
    for (int i = 0; i < nbrCount_[a]; ++i)
      if (nbr_[a][i] == b) return true;
    return false;
  }

  // The free regions of a state: a rope can enter a region only if both of its tips
  // touch it, because a rope that goes in must come out again at its other tip.
  struct Regions {
    int16_t of[kMaxCells];
    uint32_t crossing[kMaxCells];  // per region: the ropes with both tips beside it
  };

  bool enters(const State& s, const Regions& r, int c, int cell) const {
    return s.owner[cell] == kEmpty && (r.crossing[r.of[cell]] >> c & 1u);
  }

  // Ways on for one tip: free neighbours it may enter, plus the join when the other tip is beside it.
  int options(const State& s, const Regions& r, int c, int side, int& only) const {
    const int t = s.tip[side][c];
    int n = 0;
    for (int i = 0; i < nbrCount_[t]; ++i) {
      const int k = nbr_[t][i];
      if (enters(s, r, c, k)) ++n, only = k;
      else if (k == s.tip[1 - side][c]) ++n, only = kJoin;
    }
    return n;
  }

  void move(State& s, int c, int side, int cell) const {
    if (cell == kJoin) {
      s.done |= 1u << c;
      return;
    }
    s.owner[cell] = uint8_t(c);
    s.parent[cell] = s.tip[side][c];
    s.tip[side][c] = int16_t(cell);
  }

  // Repeats the local deductions until nothing changes; false on a contradiction. Moves
  // made during one round leave the region data a little stale, which only ever allows
  // more than the truth, so no deduction is wrong; the next round refreshes it.
  /// With `regions` false only the local deductions are made (every rope may enter every
  /// free cell); `moves`, when given, counts the moves made; at most `rounds` rounds run.
  bool propagate(State& s, Regions& r, bool regions = true, uint64_t* moves = nullptr, int rounds = INT_MAX) const {
    for (int round = 0; round < rounds; ++round) {
      if (regions ? !regionsSound(s, r) : !oneRegion(s, r)) return false;
      bool changed = false;
      for (int c = 0; c < colours_; ++c) {
        for (int side = 0; side < 2 && open(s, c); ++side) {
          int only = -1;
          const int n = options(s, r, c, side, only);
          if (n == 0) return false;
          if (n == 1) {
            move(s, c, side, only);
            changed = true;
            if (moves) ++*moves;
          }
        }
      }
      for (int e = 0; e < cells_; ++e) {
        if (s.owner[e] != kEmpty) continue;
        // A free cell needs two rope neighbours in the end: free cells or tips that may enter it.
        int possible = 0, tips = 0, tipColour[4], tipSide[4];
        const uint32_t crossing = r.crossing[r.of[e]];
        for (int i = 0; i < nbrCount_[e]; ++i) {
          const int k = nbr_[e][i];
          const uint8_t o = s.owner[k];
          if (o == kEmpty) {
            ++possible;
          } else if (open(s, o) && (crossing >> o & 1u)) {
            for (int side = 0; side < 2; ++side) {
              if (s.tip[side][o] == k) {
                tipColour[tips] = o, tipSide[tips] = side;
                ++tips, ++possible;
              }
            }
          }
        }
        if (possible < 2) return false;
        if (possible == 2 && tips > 0) {
          if (tips == 2) {
            // Two tips and nothing else: they must be the two tips of one rope, joined through e.
            if (tipColour[0] != tipColour[1]) return false;
            move(s, tipColour[0], tipSide[0], e);
            move(s, tipColour[0], tipSide[0], kJoin);
          } else {
            move(s, tipColour[0], tipSide[0], e);
          }
          changed = true;
          if (moves) ++*moves;
        }
      }
      if (!changed) return true;
    }
    return true;
  }

  // The view without region reasoning: one region that every open rope may cross.
  bool oneRegion(const State& s, Regions& r) const {
    uint32_t openRopes = 0;
    for (int c = 0; c < colours_; ++c) openRopes |= open(s, c) ? 1u << c : 0u;
    for (int k = 0; k < cells_; ++k) r.of[k] = 0;
    r.crossing[0] = openRopes;
    return true;
  }

  /// True when every rope is joined and no cell is free.
  bool solved(const State& s) const {
    for (int c = 0; c < colours_; ++c)
      if (open(s, c)) return false;
    for (int k = 0; k < cells_; ++k)
      if (s.owner[k] == kEmpty) return false;
    return true;
  }

  // Labels the free regions. Every region must be crossable by some rope, and every open
  // rope must have its tips side by side or on a common region.
  bool regionsSound(const State& s, Regions& r) const {
    int16_t queue[kMaxCells];
    uint32_t mask[2][kMaxCells];
    int regions = 0;
    for (int k = 0; k < cells_; ++k) r.of[k] = -1;
    for (int start = 0; start < cells_; ++start) {
      if (s.owner[start] != kEmpty || r.of[start] != -1) continue;
      int qh = 0, qt = 0;
      queue[qt++] = int16_t(start);
      r.of[start] = int16_t(regions);
      while (qh < qt) {
        const int k = queue[qh++];
        for (int i = 0; i < nbrCount_[k]; ++i) {
          const int n = nbr_[k][i];
          if (s.owner[n] == kEmpty && r.of[n] == -1) {
            r.of[n] = int16_t(regions);
            queue[qt++] = int16_t(n);
          }
        }
      }
      mask[0][regions] = mask[1][regions] = 0;
      ++regions;
    }
    for (int c = 0; c < colours_; ++c) {
      if (!open(s, c)) continue;
      for (int side = 0; side < 2; ++side) {
        const int t = s.tip[side][c];
        for (int i = 0; i < nbrCount_[t]; ++i) {
          const int g = r.of[nbr_[t][i]];
          if (g >= 0) mask[side][g] |= 1u << c;
        }
      }
    }
    uint32_t crossingAny = 0;
    for (int g = 0; g < regions; ++g) {
      r.crossing[g] = mask[0][g] & mask[1][g];
      if (!r.crossing[g]) return false;
      crossingAny |= r.crossing[g];
    }
    for (int c = 0; c < colours_; ++c) {
      if (open(s, c) && !(crossingAny >> c & 1u) && !adjacent(s.tip[0][c], s.tip[1][c])) return false;
    }
    return true;
  }

 private:
  int columns_ = 0, cells_ = 0, colours_ = 0;
  int16_t nbr_[kMaxCells][4];
  uint8_t nbrCount_[kMaxCells];
};

// The depth-first search over a Deduction: propagates, then branches on the open tip with
// the fewest ways on, counting solutions up to `limit` and branch points up to `budget`.
class Search {
 public:
  Search(const Deduction& rules, int limit, uint64_t budget) : rules_(rules), limit_(limit), budget_(budget) {}

  /// Searches on from `s` (a state of `rules`).
  SolveResult run(State s) {
    dfs(s);
    return result_;
  }

 private:
  using Regions = Deduction::Regions;

  void record(const State& s) {
    ++result_.count;
    if (result_.found.size() >= 2) return;
    std::vector<std::vector<int>> ropes(static_cast<size_t>(rules_.colours()));
    for (int c = 0; c < rules_.colours(); ++c) {
      std::vector<int>& rope = ropes[size_t(c)];
      for (int k = s.tip[0][c]; k != -1; k = s.parent[k]) rope.push_back(k);
      std::reverse(rope.begin(), rope.end());
      for (int k = s.tip[1][c]; k != -1; k = s.parent[k]) rope.push_back(k);
    }
    result_.found.push_back(std::move(ropes));
  }

  bool stop() const { return result_.count >= limit_ || !result_.exhausted; }

  void dfs(State& s) {
    Regions r;
    if (!rules_.propagate(s, r)) return;
    int best = -1, bestSide = 0, bestOptions = 6;
    for (int c = 0; c < rules_.colours(); ++c) {
      if (!rules_.open(s, c)) continue;
      for (int side = 0; side < 2; ++side) {
        int only = -1;
        const int n = rules_.options(s, r, c, side, only);
        if (n < bestOptions) best = c, bestSide = side, bestOptions = n;
      }
    }
    if (best < 0) {
      for (int k = 0; k < rules_.cells(); ++k)
        if (s.owner[k] == kEmpty) return;
      record(s);
      return;
    }
    if (budget_ && result_.nodes >= budget_) {
      result_.exhausted = false;
      return;
    }
    ++result_.nodes;
    const int t = s.tip[bestSide][best];
    for (int i = 0; i < rules_.neighbourCount(t) && !stop(); ++i) {
      const int k = rules_.neighbour(t, i);
      int step = -1;
      if (rules_.enters(s, r, best, k)) step = k;
      else if (k == s.tip[1 - bestSide][best]) step = kJoin;
      else continue;
      State child = s;
      rules_.move(child, best, bestSide, step);
      dfs(child);
    }
  }

  const Deduction& rules_;
  int limit_;
  uint64_t budget_;
  SolveResult result_;
};

}  // namespace levels::detail
