// `solve`: the SAT encoding of a rope puzzle, answered by CaDiCaL (Solver.h says what is
// encoded and why loops are cut lazily).
#include "levels/Solver.h"

#include <cadical.hpp>

#include <algorithm>
#include <memory>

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
  void reset(uint64_t budget) { budget_ = budget, conflicts = 0; }
  uint64_t conflicts = 0;

 private:
  uint64_t budget_;
};

// The board's edges (pairs of neighbouring cells) and the clauses both encodings build from them.
class BoardEdges {
 public:
  BoardEdges(int columns, int rows) : columns_(columns), rows_(rows), cells_(columns * rows) {
    incident_.assign(size_t(cells_), {});
    for (int k = 0; k < cells_; ++k) {
      const int x = k % columns_, y = k / columns_;
      if (x + 1 < columns_) addEdge(k, k + 1);
      if (y + 1 < rows_) addEdge(k, k + columns_);
    }
  }

  int edgeBetween(int a, int b) const {
    for (int e : incident_[size_t(a)])
      if (edges_[size_t(e)].first == b || edges_[size_t(e)].second == b) return e;
    return -1;
  }

  /// Exactly `k` (1 or 2) of the edges `es` are used, unless `guard` (when not 0) is false:
  /// every set of k + 1 holds an unused one, every set of n - k + 1 a used one.
  template <class EdgeVar>
  void exactly(CaDiCaL::Solver& s, const std::vector<int>& es, int k, int guard, EdgeVar edgeVar) const {
    const int n = int(es.size());
    for (int mask = 0; mask < 1 << n; ++mask) {
      const int bits = __builtin_popcount(unsigned(mask));
      if (bits == k + 1) {
        if (guard) s.add(-guard);
        for (int i = 0; i < n; ++i)
          if (mask >> i & 1) s.add(-edgeVar(es[size_t(i)]));
        s.add(0);
      }
      if (bits == n - k + 1) {
        if (guard) s.add(-guard);
        for (int i = 0; i < n; ++i)
          if (mask >> i & 1) s.add(edgeVar(es[size_t(i)]));
        s.add(0);
      }
    }
  }

  /// No four edges round one square: the smallest loop, cut before the search finds it.
  template <class EdgeVar>
  void noSquares(CaDiCaL::Solver& s, EdgeVar edgeVar) const {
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

  /// Follows the used edges of a model from each rope's first endpoint into `ropes`, and
  /// gathers the cells no endpoint reaches into `loops` (each one cycle).
  void trace(const std::vector<bool>& used, const std::vector<std::pair<int, int>>& ends,
             std::vector<std::vector<int>>& ropes, std::vector<std::vector<int>>& loops) const {
    std::vector<std::vector<int>> next{size_t(cells_)};
    for (size_t e = 0; e < edges_.size(); ++e) {
      if (used[e]) {
        next[size_t(edges_[e].first)].push_back(edges_[e].second);
        next[size_t(edges_[e].second)].push_back(edges_[e].first);
      }
    }
    std::vector<bool> seen(size_t(cells_), false);
    ropes.assign(ends.size(), {});
    for (size_t c = 0; c < ends.size(); ++c) {
      int prev = -1, at = ends[c].first;
      for (;;) {
        ropes[c].push_back(at);
        seen[size_t(at)] = true;
        int step = -1;
        for (int n : next[size_t(at)])
          if (n != prev) step = n;
        if (step < 0 || at == ends[c].second) break;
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

  /// The edges from a set of cells to the cells outside it.
  std::vector<int> leaving(const std::vector<int>& cells) const {
    std::vector<bool> inside(size_t(cells_), false);
    for (int k : cells) inside[size_t(k)] = true;
    std::vector<int> out;
    for (int k : cells)
      for (int e : incident_[size_t(k)]) {
        const int other = edges_[size_t(e)].first == k ? edges_[size_t(e)].second : edges_[size_t(e)].first;
        if (!inside[size_t(other)]) out.push_back(e);
      }
    return out;
  }

  int cells() const { return cells_; }
  size_t edgeCount() const { return edges_.size(); }
  const std::pair<int, int>& edge(size_t e) const { return edges_[e]; }
  const std::vector<int>& incident(int k) const { return incident_[size_t(k)]; }

 private:
  void addEdge(int a, int b) {
    incident_[size_t(a)].push_back(int(edges_.size()));
    incident_[size_t(b)].push_back(int(edges_.size()));
    edges_.push_back({a, b});
  }

  int columns_, rows_, cells_;
  std::vector<std::pair<int, int>> edges_;
  std::vector<std::vector<int>> incident_;
};

class Encoding {
 public:
  explicit Encoding(const Puzzle& p) : board_(p.columns, p.rows), cells_(p.columns * p.rows), colours_(int(p.ends.size())) {
    endColour_.assign(size_t(cells_), -1);
    for (int c = 0; c < colours_; ++c) endColour_[size_t(p.ends[c].first)] = endColour_[size_t(p.ends[c].second)] = c;
  }

  int colourVar(int cell, int c) const { return 1 + cell * colours_ + c; }
  int edgeVar(int e) const { return 1 + cells_ * colours_ + e; }

  void emit(CaDiCaL::Solver& s) const {
    const auto edgeVar = [this](int e) { return this->edgeVar(e); };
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
      board_.exactly(s, board_.incident(k), fixed >= 0 ? 1 : 2, 0, edgeVar);
    }
    // A used edge joins two cells of one colour.
    for (size_t e = 0; e < board_.edgeCount(); ++e) {
      const auto [a, b] = board_.edge(e);
      for (int c = 0; c < colours_; ++c) {
        s.add(-edgeVar(int(e))), s.add(-colourVar(a, c)), s.add(colourVar(b, c)), s.add(0);
        s.add(-edgeVar(int(e))), s.add(colourVar(a, c)), s.add(-colourVar(b, c)), s.add(0);
      }
    }
    board_.noSquares(s, edgeVar);
  }

  /// Reads the ropes of a model, or the loops it holds instead (each a set of cells that
  /// no endpoint reaches). Ropes are filled only when there are no loops.
  void decode(CaDiCaL::Solver& s, std::vector<std::vector<int>>& ropes, std::vector<std::vector<int>>& loops,
              std::vector<int>& usedEdges, const Puzzle& p) const {
    std::vector<bool> used(board_.edgeCount(), false);
    usedEdges.clear();
    for (size_t e = 0; e < board_.edgeCount(); ++e) {
      if (s.val(edgeVar(int(e))) > 0) {
        usedEdges.push_back(int(e));
        used[e] = true;
      }
    }
    board_.trace(used, p.ends, ropes, loops);
  }

  /// Cuts a loop: its cells hold no endpoint, so in any solution some rope must leave
  /// the set of them (an edge from inside to outside is used).
  void cutLoop(CaDiCaL::Solver& s, const std::vector<int>& loop) const {
    for (int e : board_.leaving(loop)) s.add(edgeVar(e));
    s.add(0);
  }

  void block(CaDiCaL::Solver& s, const std::vector<int>& usedEdges) const {
    for (int e : usedEdges) s.add(-edgeVar(e));
    s.add(0);
  }

 private:
  BoardEdges board_;
  int cells_, colours_;
  std::vector<int> endColour_;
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

// The incremental encoding of CoverCheck: the same constraints as Encoding, but with the
// endpoints left open, so that one solver answers for every set of endpoints on the board.
// Each cell has an endpoint variable (one rope neighbour when set, two when not) and a colour
// out of `slots`; a slot's cells imply the slot's "in use" variable, so the slots beyond a
// question's ropes are shut by one assumption each. A loop cut says that some edge leaves the
// loop's cells or one of them is an endpoint, which holds for every question, so the cuts
// stay. What is asked once is guarded by an activation variable, retired after the question.
class OpenEncoding {
 public:
  OpenEncoding(int columns, int rows, int slots) : board_(columns, rows), cells_(columns * rows), slots_(slots) {
    nextVar_ = inUseVar(slots_);
    solver_.set("quiet", 1);
    solver_.configure("sat");
    solver_.connect_learner(&counter_);
    solver_.connect_terminator(&counter_);
    const auto edgeVar = [this](int e) { return this->edgeVar(e); };
    for (int k = 0; k < cells_; ++k) {
      for (int c = 0; c < slots_; ++c) solver_.add(colourVar(k, c));
      solver_.add(0);
      for (int a = 0; a < slots_; ++a) {
        solver_.add(-colourVar(k, a)), solver_.add(inUseVar(a)), solver_.add(0);
        for (int b = a + 1; b < slots_; ++b) solver_.add(-colourVar(k, a)), solver_.add(-colourVar(k, b)), solver_.add(0);
      }
      board_.exactly(solver_, board_.incident(k), 1, endVar(k), edgeVar);
      board_.exactly(solver_, board_.incident(k), 2, -endVar(k), edgeVar);
    }
    for (size_t e = 0; e < board_.edgeCount(); ++e) {
      const auto [a, b] = board_.edge(e);
      for (int c = 0; c < slots_; ++c) {
        solver_.add(-edgeVar(int(e))), solver_.add(-colourVar(a, c)), solver_.add(colourVar(b, c)), solver_.add(0);
        solver_.add(-edgeVar(int(e))), solver_.add(colourVar(a, c)), solver_.add(-colourVar(b, c)), solver_.add(0);
      }
    }
    board_.noSquares(solver_, edgeVar);
  }

  ~OpenEncoding() {
    solver_.disconnect_terminator();
    solver_.disconnect_learner();
  }

  int slots() const { return slots_; }
  uint64_t conflicts() const { return conflicts_; }

  CoverCheck::Verdict ask(const std::vector<std::vector<int>>& ropes, uint64_t budget,
                          std::vector<std::vector<int>>* other) {
    std::vector<std::pair<int, int>> ends;
    std::vector<bool> isEnd(size_t(cells_), false);
    for (const auto& rope : ropes) {
      ends.push_back({rope.front(), rope.back()});
      isEnd[size_t(rope.front())] = isEnd[size_t(rope.back())] = true;
    }
    // This question: any solution that leaves out an edge of the cover.
    const int active = nextVar_++;
    solver_.add(-active);
    for (const auto& rope : ropes)
      for (size_t i = 1; i < rope.size(); ++i) solver_.add(-edgeVar(board_.edgeBetween(rope[i - 1], rope[i])));
    solver_.add(0);
    counter_.reset(budget);
    CoverCheck::Verdict verdict = CoverCheck::Verdict::Undecided;
    std::vector<bool> used(board_.edgeCount());
    std::vector<std::vector<int>> found, loops;
    for (;;) {
      solver_.assume(active);
      for (int k = 0; k < cells_; ++k) solver_.assume(isEnd[size_t(k)] ? endVar(k) : -endVar(k));
      for (size_t r = 0; r < ends.size(); ++r) {
        solver_.assume(colourVar(ends[r].first, int(r)));
        solver_.assume(colourVar(ends[r].second, int(r)));
      }
      for (int c = int(ends.size()); c < slots_; ++c) solver_.assume(-inUseVar(c));
      const int status = solver_.solve();
      if (status == 20) verdict = CoverCheck::Verdict::Unique;
      if (status != 10) break;
      for (size_t e = 0; e < board_.edgeCount(); ++e) used[e] = solver_.val(edgeVar(int(e))) > 0;
      board_.trace(used, ends, found, loops);
      if (loops.empty()) {
        verdict = CoverCheck::Verdict::Ambiguous;
        if (other) *other = found;
        break;
      }
      for (const auto& loop : loops) {
        for (int e : board_.leaving(loop)) solver_.add(edgeVar(e));
        for (int k : loop) solver_.add(endVar(k));
        solver_.add(0);
      }
    }
    conflicts_ += counter_.conflicts;
    solver_.add(-active), solver_.add(0);
    return verdict;
  }

 private:
  int colourVar(int cell, int c) const { return 1 + cell * slots_ + c; }
  int edgeVar(int e) const { return 1 + cells_ * slots_ + e; }
  int endVar(int cell) const { return 1 + cells_ * slots_ + int(board_.edgeCount()) + cell; }
  int inUseVar(int c) const { return 1 + cells_ * slots_ + int(board_.edgeCount()) + cells_ + c; }

  BoardEdges board_;
  int cells_, slots_;
  int nextVar_ = 0;
  CaDiCaL::Solver solver_;
  ConflictBudget counter_{0};
  uint64_t conflicts_ = 0;
};

// Questions with more ropes than the solver has colour slots for build it anew with this many
// to spare: the generator's repairs add a rope at a time, its joins take one away.
constexpr int kSpareSlots = 6;

CoverCheck::CoverCheck(int columns, int rows) : columns_(columns), rows_(rows) {}
CoverCheck::~CoverCheck() = default;

CoverCheck::Verdict CoverCheck::operator()(const std::vector<std::vector<int>>& ropes, uint64_t budget,
                                           std::vector<std::vector<int>>* other) {
  if (!encoding_ || encoding_->slots() < int(ropes.size())) {
    if (encoding_) spent_ += encoding_->conflicts();
    encoding_ = std::make_unique<OpenEncoding>(columns_, rows_, int(ropes.size()) + kSpareSlots);
  }
  return encoding_->ask(ropes, budget, other);
}

uint64_t CoverCheck::conflicts() const { return spent_ + (encoding_ ? encoding_->conflicts() : 0); }

}  // namespace levels
