// Generation of puzzles with exactly one solution, reproducible from a seed.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "levels/Grade.h"
#include "levels/LevelFormat.h"

namespace levels {

/// What to generate.
struct GenerateOptions {
  int columns = 5;
  int rows = 5;
  int count = 1;
  uint64_t seed = 1;
  int tunnels = 0;   ///< tunnel cells per level (placed on straight path cells)
  int minRopes = 0;  ///< 0: chosen from the board size
  int maxRopes = 0;  ///< 0: chosen from the board size
  int threads = 1;   ///< worker threads; the output does not depend on it
  int decisions = 0; ///< percent of the levels (spread evenly) that must need a branch point of the search
  /// Most branch points the direct search may need to settle a level; 0: chosen from the
  /// board size (kBoundedEffort above kSatJudgedCells cells, else no bound). Bounded, the
  /// search judges every candidate, and when no join keeps a cover unique the generator
  /// walks among unique covers until one does; unbounded, the SAT check judges.
  uint64_t effort = 0;
  /// Most candidate checks (each a uniqueness question) one level may spend before the
  /// generator gives it up; 0: kLevelChecks. Counted, not timed, so a level gives up at the
  /// same point on every machine.
  uint64_t checks = 0;
  /// When given and set, the generator gives the level up at its next check (a game that ends
  /// while a level is being made for it).
  const std::atomic<bool>* cancel = nullptr;
  /// Most cells of one rope (0: no cap). Joins and walk steps that would make a longer rope
  /// are not taken, so the board is shared among ropes of like length.
  int longest = 0;
  /// Most squares of four cells held by one rope in a level (-1: no cap); a rope may still run
  /// alongside itself elsewhere.
  int blocks = -1;
  /// Fewest such squares a level must hold: a level that teaches a rope lying alongside itself.
  int minBlocks = 0;
  /// With `gradeBounded`, levels whose grade score (`Grade::score`) lies outside
  /// [minGrade, maxGrade] are dropped and others made in their place.
  bool gradeBounded = false;
  uint64_t minGrade = 0, maxGrade = 0;
  /// Levels per page of the level selection: with it the levels are set in pages of rising
  /// grade, each page rising in a sawtooth (a breather after each harder level) up to its
  /// hardest last; 0: simply easiest first.
  int page = 0;
  /// Levels already made elsewhere (earlier groups and packs): no level is made that is one
  /// of these, or one of its own run, turned, mirrored or with its colours renumbered.
  std::vector<Level> avoid;
};

/// Boards up to this many cells are judged by the SAT check unless an effort bound is given
/// (the shipped packs up to 12x12 are made so); larger ones by the direct search bounded to
/// kBoundedEffort branch points, since joins that keep a big open board unique by the SAT
/// check stall well above sixteen ropes.
constexpr int kSatJudgedCells = 144;
constexpr uint64_t kBoundedEffort = 200;

/// Ropes of fewer cells are never made: two-cell ropes (endpoints side by side) are no puzzle.
constexpr int kShortestRope = 3;
/// Most branch points the difficulty measure spends; a level that needs more counts as this.
constexpr uint64_t kEffortBudget = 200000;

/// Candidate checks a level may spend by default: a 12x12 level takes some 400, a 15x15 one of
/// the big packs 4,000 to 6,500.
constexpr uint64_t kLevelChecks = 100000;

/// One generated level with its measured difficulty; no ropes when none was found within the budget.
struct GeneratedLevel {
  Level level;
  uint64_t effort = 0;  ///< branch points the direct search needs to solve it and prove it unique
  uint64_t checks = 0;  ///< candidate checks spent on it
  Grade grade;          ///< what it asks of a player
};

/// The difficulty of a unique level: the branch points of the direct search (0 when
/// deduction alone solves it), at most kEffortBudget.
uint64_t effortOf(const Level& level);

/// Generates `count` unique-solution levels, ordered by growing grade (see `page`). The result depends
/// only on the options other than `threads`.
std::vector<GeneratedLevel> generate(const GenerateOptions& options);

/// A random cover of a `columns` x `rows` board by `ropes` paths, made from `seed` the way
/// the generator starts a level, but not judged: most such covers have many solutions.
/// Empty ropes when the cover got stuck. The solver benchmark and tests draw puzzles from it.
Level randomCoverLevel(int columns, int rows, int ropes, uint64_t seed);

/// The same text for two levels exactly when one is the other turned, mirrored or with its
/// colours renumbered (its endpoint pairs on the board, which fix a unique level's solution).
std::string likenessKey(const Level& level);

/// Generates the single level number `index` of a run with `seed` (the unit `generate` is made of).
GeneratedLevel generateOne(const GenerateOptions& options, uint64_t index);

}  // namespace levels
