// Level lines: read with the game's own reader (progress/LevelLine.h, which describes the
// grammar), checked, written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/Util.h"
#include "progress/LevelLine.h"

namespace levels {

/// Most rope colours the game ships images for.
constexpr int kMaxRopes = 16;
/// Smallest and largest board side the tool accepts.
constexpr int kMinSide = 2;
constexpr int kMaxSide = 15;
/// Longest line read as a level or a picture row: a 15x15 level line is under 1,000 characters.
constexpr size_t kMaxLineBytes = 8192;

/// The rows of one level line as the game reads them, plus what the game dropped.
using ParsedLine = LevelLine;

/// One puzzle in structured form.
struct Level {
  int columns = 0;
  int rows = 0;
  std::vector<int> tunnels;             ///< keys of tunnel cells
  std::vector<std::vector<int>> ropes;  ///< each rope's keys in path order, endpoint to endpoint
};

/// The game's whole-text integer rule (Util::strToInt). Returns false (value untouched) otherwise.
inline bool strToInt(const std::string& piece, int32_t& value) { return Util::strToInt(value, piece); }

/// Splits `text` at every `sep`, dropping empty pieces (the game's splitting rule).
inline std::vector<std::string> explode(const std::string& text, char sep) { return Util::explode(text, sep); }

/// Removes " \t\n\r\f\v" from both ends.
inline std::string trim(std::string text) { return Util::strTrim(text); }

/// The lines of a level file in the game's numbering.
inline std::vector<std::string> splitLevelFile(const std::string& fileText) { return LevelLine::splitFile(fileText); }

/// Parses one level line into rows exactly as the game does.
inline ParsedLine parseLine(const std::string& line) { return LevelLine::parse(line); }

/// The game's tunnel rule applied to a header row.
inline std::vector<int> headerTunnels(const std::vector<int32_t>& header) { return LevelLine::ofRows({header}).tunnels(); }

/// Checks the shape of a parsed line (header, board size, tunnels, ropes as orthogonal
/// paths covering every cell once). Returns the empty text and fills `level` when the
/// line is sound, else the reason. Uniqueness is not judged here.
std::string checkShape(const ParsedLine& parsed, Level& level);

/// Writes a level as a line the game reads back to the same level.
std::string formatLine(const Level& level);

}  // namespace levels
