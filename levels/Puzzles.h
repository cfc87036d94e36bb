// The puzzles `solve` reads: level lines and grid pictures.
#pragma once
#include <string>
#include <vector>

#include "levels/Solver.h"

namespace levels {

/// One puzzle read by `solve`, with the symbols to print it back with.
struct PuzzleInput {
  Puzzle puzzle;
  std::vector<int> tunnels;
  std::vector<char> symbols;  // per rope; empty for level-line input
  std::string error;          // why it cannot be solved; empty when it can
};

/// The puzzles of a text, in order: a line holding a "," is a level line (its header's board
/// and each rope row's first and last key); other lines make grid pictures (one board row a
/// line, top row first, a letter or digit per endpoint, each exactly twice, "." per free cell),
/// separated by blank lines or level lines. Lines are trimmed. A puzzle that cannot be solved
/// (a board outside 2..15, endpoints off the board or shared, malformed text) carries the reason.
std::vector<PuzzleInput> readPuzzles(const std::string& text);

}  // namespace levels
