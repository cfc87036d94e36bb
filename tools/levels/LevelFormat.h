// Level lines: reading them exactly as the game does, checking them, writing them.
//
// A level file holds one puzzle per line. The game splits the file at LF (empty
// pieces dropped, everything after the first NUL ignored), trims each line, splits it
// at ";" into rows and each row at "," into whole-text decimal integers; pieces that
// are not such integers are dropped silently. Row 0 is the header
// (columns, rows or 0 for square, two unused values, tunnel count, tunnel keys);
// every further row is one rope in path order. Keys are x + y * columns with row 0
// at the bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace levels {

/// Most rope colours the game ships images for.
constexpr int kMaxRopes = 16;
/// Smallest and largest board side the tool accepts.
constexpr int kMinSide = 2;
constexpr int kMaxSide = 15;

/// The rows of one level line as the game reads them, plus what the game dropped.
struct ParsedLine {
  std::vector<std::vector<int32_t>> rows;  ///< header first, then one row per rope
  std::vector<std::string> droppedPieces;  ///< pieces that were not whole-text integers
};

/// One puzzle in structured form.
struct Level {
  int columns = 0;
  int rows = 0;
  std::vector<int> tunnels;             ///< keys of tunnel cells
  std::vector<std::vector<int>> ropes;  ///< each rope's keys in path order, endpoint to endpoint
};

/// The game's whole-text integer rule: optional leading white space and sign, decimal
/// digits to the very end, within signed 32 bits. Returns false (value untouched) otherwise.
bool strToInt(const std::string& piece, int32_t& value);

/// Splits `text` at every `sep`, dropping empty pieces (the game's splitting rule).
std::vector<std::string> explode(const std::string& text, char sep);

/// Removes " \t\n\r\f\v" from both ends.
std::string trim(const std::string& text);

/// The lines of a level file in the game's numbering (cut at NUL, split at LF, empty
/// pieces dropped, lines not trimmed).
std::vector<std::string> splitLevelFile(const std::string& fileText);

/// Parses one level line into rows exactly as the game does.
ParsedLine parseLine(const std::string& line);

/// The game's tunnel rule: the header's tunnel keys, or none when the header has fewer
/// than six values or its count does not match the keys that follow.
std::vector<int> headerTunnels(const std::vector<int32_t>& header);

/// Checks the shape of a parsed line (header, board size, tunnels, ropes as orthogonal
/// paths covering every cell once). Returns the empty text and fills `level` when the
/// line is sound, else the reason. Uniqueness is not judged here.
std::string checkShape(const ParsedLine& parsed, Level& level);

/// Writes a level as a line the game reads back to the same level.
std::string formatLine(const Level& level);

}  // namespace levels
