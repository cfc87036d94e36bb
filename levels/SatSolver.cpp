// `solve`: the SAT encoding of a rope puzzle, answered by CaDiCaL (Solver.h says what is
// encoded and why loops are cut lazily).
#include "levels/Solver.h"

#include <cadical.hpp>

#include <algorithm>

namespace levels {

namespace {

// Counts learned clauses (one per conflict) and stops the search when the budget is
// spent: a count, not a clock, so a puzzle gives up at the same point on every machine.
class ConflictBudget : public CaDiCaL::Learner, public CaDiCaL::Terminator {
 public:
  explicit ConflictBudget(uint64_t budget) : budget_(budget) {}
  bool learning(int) override {
    ++conflicts;
    return false;
  }
  void learn(int) override {}
  bool terminate() override { return budget_ && conflicts >= budget_; }
  uint64_t conflicts = 0;

 private:
  uint64_t budget_;
};

class Encoding {
 public:
  explicit Encoding(const Puzzle& p) : columns_(p.columns), rows_(p.rows), cells_(p.columns * p.rows), colours_(int(p.ends.size())) {
    endColour_.assign(size_t(cells_), -1);
    for (int c = 0; c < colours_; ++c) endColour_[size_t(p.ends[c].first)] = endColour_[size_t(p.ends[c].second)] = c;
    incident_.assign(size_t(cells_), {});
    for (int k = 0; k < cells_; ++k) {
      const int x = k % columns_, y = k / columns_;
      if (x + 1 < columns_) addEdge(k, k + 1);
      if (y + 1 < rows_) addEdge(k, k + columns_);
    }
  }

  int colourVar(int cell, int c) const { return 1 + cell * colours_ + c; }
  int edgeVar(int e) const { return 1 + cells_ * colours_ + e; }

  void emit(CaDiCaL::Solver& s) const {
    for (int k = 0; k < cells_; ++k) {
      const int fixed = endColour_[size_t(k)];
      if (fixed >= 0) {
        s.add(colourVar(k, fixed)), s.add(0);
      }
      for (int c = 0; c < colours_; ++c) s.add(colourVar(k, c));
      s.add(0);
      for (int a = 0; a < colours_; ++a)
        for (int b = a + 1; b < colours_; ++b) s.add(-colourVar(k, a)), s.add(-colourVar(k, b)), s.add(0);
      // An endpoint has one rope neighbour, every other cell two.
      exactly(s, incident_[size_t(k)], fixed >= 0 ? 1 : 2);
    }
    // A used edge joins two cells of one colour.
    for (size_t e = 0; e < edges_.size(); ++e) {
      const auto [a, b] = edges_[e];
      for (int c = 0; c < colours_; ++c) {
        s.add(-edgeVar(int(e))), s.add(-colourVar(a, c)), s.add(colourVar(b, c)), s.add(0);
        s.add(-edgeVar(int(e))), s.add(colourVar(a, c)), s.add(-colourVar(b, c)), s.add(0);
      }
    }
    // No four edges round one square: the smallest loop, cut before the search finds it.
    for (int y = 0; y + 1 < rows_; ++y) {
      for (int x = 0; x + 1 < columns_; ++x) {
        const int k = x + y * columns_;
        for (int e : {edgeBetween(k, k + 1), edgeBetween(k, k + columns_), edgeBetween(k + 1, k + 1 + columns_),
                      edgeBetween(k + columns_, k + 1 + columns_)})
          s.add(-edgeVar(e));
        s.add(0);
      }
    }
  }

  /// Reads the ropes of a model, or the loops it holds instead (each a set of cells that
  /// no endpoint reaches). Ropes are filled only when there are no loops.
  void decode(CaDiCaL::Solver& s, std::vector<std::vector<int>>& ropes, std::vector<std::vector<int>>& loops,
              std::vector<int>& usedEdges, const Puzzle& p) const {
    std::vector<std::vector<int>> next{size_t(cells_)};
    usedEdges.clear();
    for (size_t e = 0; e < edges_.size(); ++e) {
      if (s.val(edgeVar(int(e))) > 0) {
        usedEdges.push_back(int(e));
        next[size_t(edges_[e].first)].push_back(edges_[e].second);
        next[size_t(edges_[e].second)].push_back(edges_[e].first);
      }
    }
    std::vector<bool> seen(size_t(cells_), false);
    ropes.assign(size_t(colours_), {});
    for (int c = 0; c < colours_; ++c) {
      int prev = -1, at = p.ends[c].first;
      for (;;) {
        ropes[size_t(c)].push_back(at);
        seen[size_t(at)] = true;
        int step = -1;
        for (int n : next[size_t(at)])
          if (n != prev) step = n;
        if (step < 0 || at == p.ends[c].second) break;
        prev = at, at = step;
      }
    }
    loops.clear();
    for (int k = 0; k < cells_; ++k) {
      if (seen[size_t(k)]) continue;
      std::vector<int> loop;
      int prev = -1, at = k;
      while (!seen[size_t(at)]) {
        seen[size_t(at)] = true;
        loop.push_back(at);
        const int step = next[size_t(at)][0] != prev ? next[size_t(at)][0] : next[size_t(at)][1];
        prev = at, at = step;
      }
      loops.push_back(std::move(loop));
    }
  }

  /// Cuts a loop: its cells hold no endpoint, so in any solution some rope must leave
  /// the set of them (an edge from inside to outside is used).
  void cutLoop(CaDiCaL::Solver& s, const std::vector<int>& loop) const {
    std::vector<bool> inside(size_t(cells_), false);
    for (int k : loop) inside[size_t(k)] = true;
    for (int k : loop)
      for (int e : incident_[size_t(k)]) {
        const int other = edges_[size_t(e)].first == k ? edges_[size_t(e)].second : edges_[size_t(e)].first;
        if (!inside[size_t(other)]) s.add(edgeVar(e));
      }
    s.add(0);
  }

  void block(CaDiCaL::Solver& s, const std::vector<int>& usedEdges) const {
    for (int e : usedEdges) s.add(-edgeVar(e));
    s.add(0);
  }

 private:
  void addEdge(int a, int b) {
    incident_[size_t(a)].push_back(int(edges_.size()));
    incident_[size_t(b)].push_back(int(edges_.size()));
    edges_.push_back({a, b});
  }

  int edgeBetween(int a, int b) const {
    for (int e : incident_[size_t(a)])
      if (edges_[size_t(e)].first == b || edges_[size_t(e)].second == b) return e;
    return -1;
  }

  // Exactly `k` (1 or 2) of the edges are used: every set of k + 1 holds an unused one,
  // every set of n - k + 1 a used one.
  void exactly(CaDiCaL::Solver& s, const std::vector<int>& es, int k) const {
    const int n = int(es.size());
    for (int mask = 0; mask < 1 << n; ++mask) {
      const int bits = __builtin_popcount(unsigned(mask));
      if (bits == k + 1) {
        for (int i = 0; i < n; ++i)
          if (mask >> i & 1) s.add(-edgeVar(es[size_t(i)]));
        s.add(0);
      }
      if (bits == n - k + 1) {
        for (int i = 0; i < n; ++i)
          if (mask >> i & 1) s.add(edgeVar(es[size_t(i)]));
        s.add(0);
      }
    }
  }

  int columns_, rows_, cells_, colours_;
  std::vector<int> endColour_;
  std::vector<std::pair<int, int>> edges_;
  std::vector<std::vector<int>> incident_;
};

}  // namespace

SolveResult solve(const Puzzle& p, int limit, uint64_t budget) {
  SolveResult result;
  if (!wellFormed(p)) return result;
  if (limit < 1) limit = 1;
  const Encoding enc(p);
  CaDiCaL::Solver solver;
  solver.set("quiet", 1);
  // Tuned for satisfiable formulas: finding the first solution is what takes the time on
  // open boards (the median over random 15x15 covers halves against the default).
  solver.configure("sat");
  ConflictBudget counter(budget);
  solver.connect_learner(&counter);
  solver.connect_terminator(&counter);
  enc.emit(solver);
  std::vector<std::vector<int>> ropes, loops;
  std::vector<int> used;
  while (result.count < limit) {
    const int status = solver.solve();
    if (status == 20) break;
    if (status != 10) {
      result.exhausted = false;
      break;
    }
    enc.decode(solver, ropes, loops, used, p);
    if (!loops.empty()) {
      for (const auto& loop : loops) enc.cutLoop(solver, loop);
      continue;
    }
    ++result.count;
    if (result.found.size() < 2) result.found.push_back(ropes);
    enc.block(solver, used);
  }
  result.nodes = counter.conflicts;
  solver.disconnect_terminator();
  solver.disconnect_learner();
  return result;
}

}  // namespace levels
