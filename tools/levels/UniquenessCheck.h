// Asks, again and again on one board, whether a cover of the board is the only solution of
// its endpoints: the question the generator puts after every change it tries.
//
// One CaDiCaL instance serves every question. The board's rules are its clauses, written
// once for all puzzles on the board: which cells are endpoints and of which colour is not
// among them but given with each question as assumptions (an endpoint has one rope
// neighbour, every other cell two). A loop found in a model is cut by a clause that holds for
// every puzzle (some edge leaves the loop's cells, or one of them is an endpoint), and the
// cover asked about is blocked by a clause behind an activation literal that only that
// question assumes. So what the solver learns on one question carries over to the next.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace levels {

class UniquenessCheck {
 public:
  enum class Verdict { Unique, Ambiguous, GaveUp };

  /// A check for covers of a `columns` x `rows` board by at most `colours` ropes.
  UniquenessCheck(int columns, int rows, int colours);
  ~UniquenessCheck();
  UniquenessCheck(const UniquenessCheck&) = delete;
  UniquenessCheck& operator=(const UniquenessCheck&) = delete;

  /// Whether `ropes` (paths covering every cell once, at most `colours` of them) is the only
  /// solution of its endpoints. On `Ambiguous`, `other` (when given) receives a second
  /// solution, rope by rope in the same order and direction. Gives up after `budget`
  /// conflicts (0: no budget); the count is deterministic, so a run gives up at the same
  /// point on every machine.
  Verdict check(const std::vector<std::vector<int>>& ropes, uint64_t budget,
                std::vector<std::vector<int>>* other = nullptr, const std::vector<bool>* window = nullptr);

  /// Conflicts spent by all questions so far.
  uint64_t conflicts() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace levels
