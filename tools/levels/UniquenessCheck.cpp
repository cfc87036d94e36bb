/*
 * Decides whether a given cover of a board is the sole solution of its endpoints, by solving one
 * growing SAT formula under assumptions. The constructor numbers the variables and writes the
 * board's rules. Each check then adds a switchable clause that forbids the cover and alternates
 * solving with decoding, cutting loops until a loop-free model, a refutation or the spent budget
 * ends it. Clauses stay in the solver between calls, so whatever is added for good must hold for
 * every puzzle on the board, and facts about one puzzle go in as assumptions.
 */
#include "UniquenessCheck.h"

#include <cadical.hpp>

#include <algorithm>

namespace levels {

namespace {

// Counts conflicts (one learned clause each) and stops a question when its share is spent.
class ConflictMeter : public CaDiCaL::Learner, public CaDiCaL::Terminator {
 public:
  // Returning false declines the clause's literals, so the solver does not pass them to learn,
  // which can stay empty.
  bool learning(int) override {
    ++conflicts;
    return false;
  }
  void learn(int) override {}
  bool terminate() override { return limit && conflicts >= limit; }
  uint64_t conflicts = 0;
  uint64_t limit = 0;  // 0: none
};

}  // namespace

struct UniquenessCheck::Impl {
  int columns, rows, cells, colours;
  std::vector<std::pair<int, int>> edges;
  std::vector<std::vector<int>> incident;  // per cell: its edges
  std::vector<int> edgeAt;                 // cell * 4 + direction -> edge, -1 off the board
  int nextVar;
  CaDiCaL::Solver solver;
  ConflictMeter meter;

  // At least one colour is kept: with none, each cell's colour clause would be empty and the
  // formula unsatisfiable for good.
  Impl(int c, int r, int k) : columns(c), rows(r), cells(c * r), colours(std::max(1, k)) {
    incident.assign(size_t(cells), {});
    for (int x = 0; x < cells; ++x) {
      if (x % columns + 1 < columns) addEdge(x, x + 1);
      if (x / columns + 1 < rows) addEdge(x, x + columns);
    }
    // The edges must be complete by now, because endVar and unusedVar count from edges.size().
    nextVar = unusedVar(colours - 1) + 1;
    solver.set("quiet", 1);
    solver.connect_learner(&meter);
    solver.connect_terminator(&meter);
    emit();
  }

  // The meter is declared after the solver and so destroyed before it; the solver has to let go of
  // it first.
  ~Impl() {
    solver.disconnect_terminator();
    solver.disconnect_learner();
  }

  // Variables lie in consecutive blocks from 1: cell colours, edges, endpoint flags, unused
  // colours. On a 2x2 board with 3 colours these are 1-12, 13-16, 17-20 and 21-23, and nextVar
  // starts at 24.
  int colourVar(int cell, int k) const { return 1 + cell * colours + k; }
  int edgeVar(int e) const { return 1 + cells * colours + e; }
  int endVar(int cell) const { return 1 + cells * colours + int(edges.size()) + cell; }
  int unusedVar(int k) const { return 1 + cells * colours + int(edges.size()) + cells + k; }

  void addEdge(int a, int b) {
    incident[size_t(a)].push_back(int(edges.size()));
    incident[size_t(b)].push_back(int(edges.size()));
    edges.push_back({a, b});
  }

  // The -1 for cells that are not neighbours must not reach edgeVar, which would turn it into the
  // number of the last colour variable.
  int edgeBetween(int a, int b) const {
    for (int e : incident[size_t(a)])
      if (edges[size_t(e)].first == b || edges[size_t(e)].second == b) return e;
    return -1;
  }

  void clause(std::initializer_list<int> lits) {
    for (int l : lits) solver.add(l);
    solver.add(0);
  }

  void emit() {
    for (int x = 0; x < cells; ++x) {
      for (int k = 0; k < colours; ++k) solver.add(colourVar(x, k));
      solver.add(0);
      for (int a = 0; a < colours; ++a)
        for (int b = a + 1; b < colours; ++b) clause({-colourVar(x, a), -colourVar(x, b)});
      // Rope neighbours: at least one and at most two; an endpoint at most one, any other
      // cell at least two.
      const std::vector<int>& es = incident[size_t(x)];
      const int n = int(es.size());
      for (int e : es) solver.add(edgeVar(e));
      solver.add(0);
      // Each mask picks a subset of the cell's edges. With four edges, every triple holds an
      // unused one, and every pair does too if endVar is true; if endVar is false, every triple
      // also holds a used one, which leaves exactly two used.
      for (int mask = 0; mask < 1 << n; ++mask) {
        const int bits = __builtin_popcount(unsigned(mask));
        if (bits == 3 || bits == 2) {
          if (bits == 2) solver.add(-endVar(x));
          for (int i = 0; i < n; ++i)
            if (mask >> i & 1) solver.add(-edgeVar(es[size_t(i)]));
          solver.add(0);
        }
        if (bits == n - 1 && n > 1) {
          solver.add(endVar(x));
          for (int i = 0; i < n; ++i)
            if (mask >> i & 1) solver.add(edgeVar(es[size_t(i)]));
          solver.add(0);
        }
      }
      // Assuming unusedVar(k) bars colour k from every cell; when it is not assumed it may be
      // false and restricts nothing.
      for (int k = 0; k < colours; ++k) clause({-unusedVar(k), -colourVar(x, k)});
    }
    // A used edge joins two cells of one colour.
    for (size_t e = 0; e < edges.size(); ++e) {
      const auto [a, b] = edges[e];
      for (int k = 0; k < colours; ++k) {
        clause({-edgeVar(int(e)), -colourVar(a, k), colourVar(b, k)});
        clause({-edgeVar(int(e)), colourVar(a, k), -colourVar(b, k)});
      }
    }
    // No four edges round one square (the smallest loop; an endpoint in it has one edge).
    for (int y = 0; y + 1 < rows; ++y) {
      for (int x = 0; x + 1 < columns; ++x) {
        const int k = x + y * columns;
        clause({-edgeVar(edgeBetween(k, k + 1)), -edgeVar(edgeBetween(k, k + columns)),
                -edgeVar(edgeBetween(k + 1, k + 1 + columns)), -edgeVar(edgeBetween(k + columns, k + 1 + columns))});
      }
    }
  }

  // Walks the model: each rope from its first endpoint, then the loops left over.
  void decode(const std::vector<std::vector<int>>& ropes, std::vector<std::vector<int>>& found,
              std::vector<std::vector<int>>& loops) {
    std::vector<std::vector<int>> next{size_t(cells)};
    for (size_t e = 0; e < edges.size(); ++e) {
      if (solver.val(edgeVar(int(e))) > 0) {
        next[size_t(edges[e].first)].push_back(edges[e].second);
        next[size_t(edges[e].second)].push_back(edges[e].first);
      }
    }
    std::vector<bool> seen(size_t(cells), false);
    found.assign(ropes.size(), {});
    for (size_t r = 0; r < ropes.size(); ++r) {
      // Used edges keep the colour and each endpoint's colour is fixed, so a walk from the front
      // of a rope can end only at the back of the same rope.
      int prev = -1, at = ropes[r].front();
      for (;;) {
        found[r].push_back(at);
        seen[size_t(at)] = true;
        int step = -1;
        for (int n : next[size_t(at)])
          if (n != prev) step = n;
        if (step < 0 || at == ropes[r].back()) break;
        prev = at, at = step;
      }
    }
    loops.clear();
    for (int k = 0; k < cells; ++k) {
      if (seen[size_t(k)]) continue;
      std::vector<int> loop;
      int prev = -1, at = k;
      // A cell no rope reached is not an endpoint, so the model gives it exactly two neighbours:
      // both indexes exist, and the walk comes back to k.
      while (!seen[size_t(at)]) {
        seen[size_t(at)] = true;
        loop.push_back(at);
        const int step = next[size_t(at)][0] != prev ? next[size_t(at)][0] : next[size_t(at)][1];
        prev = at, at = step;
      }
      loops.push_back(std::move(loop));
    }
  }

  // A loop's cells hold no endpoint of this puzzle; in any solution of any puzzle, either
  // one of them is an endpoint or a rope leaves them.
  void cutLoop(const std::vector<int>& loop) {
    std::vector<bool> inside(size_t(cells), false);
    for (int k : loop) inside[size_t(k)] = true;
    for (int k : loop) {
      solver.add(endVar(k));
      for (int e : incident[size_t(k)]) {
        const int other = edges[size_t(e)].first == k ? edges[size_t(e)].second : edges[size_t(e)].first;
        if (!inside[size_t(other)]) solver.add(edgeVar(e));
      }
    }
    solver.add(0);
  }

  Verdict check(const std::vector<std::vector<int>>& ropes, uint64_t budget, std::vector<std::vector<int>>* other,
                const std::vector<bool>* window) {
    // Ropes beyond `colours` have no variables to stand for them, so the question is refused
    // before anything is added to the solver.
    if (int(ropes.size()) > colours) return Verdict::GaveUp;
    std::vector<int> endpoint(size_t(cells), -1);
    for (size_t r = 0; r < ropes.size(); ++r) endpoint[size_t(ropes[r].front())] = endpoint[size_t(ropes[r].back())] = int(r);
    // This question's block: any solution but the cover asked about.
    const int active = nextVar++;
    // While active is assumed, some edge of the cover must go unused; once it is false the clause
    // is satisfied. Naming only used edges is enough: every solution has cells minus ropes of them
    // (25 cells and 4 ropes give 21), so no other solution contains them all.
    solver.add(-active);
    for (const auto& rope : ropes)
      for (size_t i = 0; i + 1 < rope.size(); ++i) solver.add(-edgeVar(edgeBetween(rope[i], rope[i + 1])));
    solver.add(0);
    const uint64_t start = meter.conflicts;
    // The meter never restarts, so the limit is a running total: 500 conflicts spent and a budget
    // of 200 give 700. All rounds of the loop below share it.
    meter.limit = budget ? start + budget : 0;
    Verdict verdict = Verdict::GaveUp;
    std::vector<std::vector<int>> found, loops;
    for (;;) {
      // Assumptions last for one solve call only, so every round states the whole puzzle again.
      solver.assume(active);
      for (int x = 0; x < cells; ++x) solver.assume(endpoint[size_t(x)] >= 0 ? endVar(x) : -endVar(x));
      for (size_t r = 0; r < ropes.size(); ++r) {
        solver.assume(colourVar(ropes[r].front(), int(r)));
        solver.assume(colourVar(ropes[r].back(), int(r)));
      }
      for (int k = int(ropes.size()); k < colours; ++k) solver.assume(unusedVar(k));
      // Outside the window the cover is pinned, so Unique then means that no other solution agrees
      // with it there. For a rope 3, 4, 5, 6 with only 5 in the window, cells 3, 4 and 6 keep
      // their colour and edge 3-4 is used, while edges 4-5 and 5-6 stay free.
      if (window) {
        for (size_t r = 0; r < ropes.size(); ++r)
          for (size_t i = 0; i < ropes[r].size(); ++i) {
            const int x = ropes[r][i];
            if ((*window)[size_t(x)]) continue;
            solver.assume(colourVar(x, int(r)));
            if (i + 1 < ropes[r].size() && !(*window)[size_t(ropes[r][i + 1])]) solver.assume(edgeVar(edgeBetween(x, ropes[r][i + 1])));
          }
      }
      const int status = solver.solve();
      // 20 is unsatisfiable and 10 satisfiable; any other status means the search was stopped,
      // which leaves the verdict at GaveUp.
      if (status == 20) {
        verdict = Verdict::Unique;
        break;
      }
      if (status != 10) break;
      // The model has to be read before cutLoop adds clauses, since values are available only
      // until the formula changes.
      decode(ropes, found, loops);
      if (loops.empty()) {
        verdict = Verdict::Ambiguous;
        if (other) *other = found;
        break;
      }
      for (const auto& loop : loops) cutLoop(loop);
    }
    meter.limit = 0;
    clause({-active});  // retired: the solver may drop the block
    return verdict;
  }
};

UniquenessCheck::UniquenessCheck(int columns, int rows, int colours) : impl_(new Impl(columns, rows, colours)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
UniquenessCheck::~UniquenessCheck() = default;

UniquenessCheck::Verdict UniquenessCheck::check(const std::vector<std::vector<int>>& ropes, uint64_t budget,
                                                std::vector<std::vector<int>>* other, const std::vector<bool>* window) {
  return impl_->check(ropes, budget, other, window);
}

uint64_t UniquenessCheck::conflicts() const { return impl_->meter.conflicts; }

}  // namespace levels
