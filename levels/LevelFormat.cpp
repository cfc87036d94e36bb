/*
 * Checks a level line that has already been split into rows of numbers, and writes levels back as
 * text. The check runs from cheap to detailed: header and board size first, then each rope's path,
 * then full cover, then tunnels. Later steps index by values that earlier ones have bounded, so
 * the order matters. The first problem found is returned as text, and an empty text means the line
 * is sound.
 */
#include "levels/LevelFormat.h"

#include <cstdlib>
#include <sstream>

namespace levels {

namespace {

// Keys count along a row first, so on five columns key 7 is shown as "7 (2,1)": 7 % 5 is x and 7 /
// 5 is y.
std::string describeCell(int key, int columns) {
  std::ostringstream out;
  out << key << " (" << key % columns << "," << key / columns << ")";
  return out.str();
}

}  // namespace

// `level` is written only after the last check, so a refused line leaves the caller's level as it
// was.
std::string checkShape(const ParsedLine& parsed, Level& level) {
  std::ostringstream why;
  if (parsed.rows.empty()) return "empty line";
  if (!parsed.droppedPieces.empty()) {
    why << "not a number: '" << parsed.droppedPieces.front() << "'";
    return why.str();
  }
  const std::vector<int32_t>& header = parsed.rows[0];
  if (header.size() < 2) return "header needs columns and rows";
  const int columns = parsed.columns();
  const int rows = parsed.height();
  if (columns < kMinSide || columns > kMaxSide || rows < kMinSide || rows > kMaxSide) {
    why << "board " << header[0] << "x" << header[1] << " outside " << kMinSide << ".." << kMaxSide;
    return why.str();
  }
  const std::vector<int> tunnels = parsed.tunnels();
  // A header that names tunnels must list exactly that many keys; the game would
  // otherwise drop the whole tunnel list without a word.
  if (header.size() >= 5 && !(header.size() == 5 && header[4] == 0) && tunnels.empty()) {
    // The first five header numbers come before the tunnel keys, so 5,5,0,0,2,7 names 2 tunnels
    // but lists 1 key.
    why << "tunnel count " << header[4] << " does not match " << header.size() - 5 << " tunnel keys";
    return why.str();
  }
  const size_t ropeCount = parsed.rows.size() - 1;
  if (ropeCount == 0) return "no ropes";
  if (ropeCount > size_t(kMaxRopes)) {
    why << ropeCount << " ropes, more than the " << kMaxRopes << " colours";
    return why.str();
  }

  const int cells = columns * rows;
  // Holds the index of the rope on each cell, with -1 for a cell no rope has reached yet.
  std::vector<int> owner(cells, -1);
  for (size_t r = 0; r < ropeCount; ++r) {
    const std::vector<int32_t>& rope = parsed.rows[r + 1];
    const int number = int(r) + 1;
    if (rope.size() < 2) {
      why << "rope " << number << " has fewer than two keys";
      return why.str();
    }
    for (size_t i = 0; i < rope.size(); ++i) {
      const int key = rope[i];
      if (key < 0 || key >= cells) {
        why << "rope " << number << ": key " << key << " is off the board";
        return why.str();
      }
      if (owner[key] != -1) {
        if (owner[key] == int(r))
          why << "rope " << number << ": cell " << describeCell(key, columns) << " used twice";
        else
          why << "cell " << describeCell(key, columns) << " used by rope " << owner[key] + 1 << " and rope "
              << number;
        return why.str();
      }
      owner[key] = int(r);
      if (i > 0) {
        const int prev = rope[i - 1];
        // Columns and rows are compared apart because neighbouring keys need not be neighbouring
        // cells: on five columns, keys 4 and 5 give dx 4 and dy 1, a gap.
        const int dx = std::abs(key % columns - prev % columns);
        const int dy = std::abs(key / columns - prev / columns);
        if (dx + dy != 1) {
          why << "rope " << number << ": " << (dx == 1 && dy == 1 ? "diagonal step" : "gap") << " from "
              << describeCell(prev, columns) << " to " << describeCell(key, columns);
          return why.str();
        }
      }
    }
  }
  // Double use was refused above, so with no free cell left each cell belongs to exactly one rope.
  for (int key = 0; key < cells; ++key) {
    if (owner[key] == -1) {
      why << "cell " << describeCell(key, columns) << " not covered";
      return why.str();
    }
  }
  std::vector<bool> isTunnel(cells, false);
  for (int key : tunnels) {
    if (key < 0 || key >= cells) {
      why << "tunnel key " << key << " is off the board";
      return why.str();
    }
    if (isTunnel[key]) {
      why << "tunnel " << describeCell(key, columns) << " listed twice";
      return why.str();
    }
    isTunnel[key] = true;
    // Every cell has an owner by now, so the index is valid; the 1 added skips the header row.
    const std::vector<int32_t>& rope = parsed.rows[owner[key] + 1];
    if (rope.front() == key || rope.back() == key) {
      why << "tunnel " << describeCell(key, columns) << " on an endpoint";
      return why.str();
    }
  }

  level.columns = columns;
  level.rows = rows;
  level.tunnels = tunnels;
  level.ropes.clear();
  for (size_t r = 1; r < parsed.rows.size(); ++r) level.ropes.emplace_back(parsed.rows[r].begin(), parsed.rows[r].end());
  return "";
}

// Writes the level as it stands, without checking it. The tunnel count is written even when it is
// 0, a header that `checkShape` accepts. A 2x2 board with two ropes can give 2,2,0,0,0;0,1;2,3.
std::string formatLine(const Level& level) {
  std::ostringstream out;
  out << level.columns << "," << level.rows << ",0,0," << level.tunnels.size();
  for (int key : level.tunnels) out << "," << key;
  for (const std::vector<int>& rope : level.ropes) {
    out << ";";
    for (size_t i = 0; i < rope.size(); ++i) out << (i ? "," : "") << rope[i];
  }
  return out.str();
}

}  // namespace levels
