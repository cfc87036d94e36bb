/*
 * Reads a text holding any mix of level lines and drawn boards, and turns each into a puzzle of
 * endpoint pairs. A line with a comma is a level line; other non-blank lines pile up as rows of
 * one picture until something ends it. A problem is stored in the entry it belongs to, so the rest
 * of the text is still read. Endpoints are checked last, and only for entries without an error,
 * whose board size is therefore known to be in range.
 */
#include "levels/Puzzles.h"

#include <cctype>
#include <map>
#include <sstream>

#include "levels/LevelFormat.h"

namespace levels {

namespace {

// Keeps just the first and last key of each rope: 0,1,2,7 becomes the pair 0 and 7, and the path
// between is not checked.
PuzzleInput fromLevelLine(const std::string& line) {
  PuzzleInput in;
  const ParsedLine parsed = parseLine(line);
  if (parsed.rows.empty() || parsed.rows[0].size() < 2) {
    in.error = "header needs columns and rows";
    return in;
  }
  const auto& h = parsed.rows[0];
  in.puzzle.columns = h[0];
  // A height of 0 means a square board, so 7,0 is read as 7x7.
  in.puzzle.rows = h[1] == 0 ? h[0] : h[1];
  if (in.puzzle.columns < kMinSide || in.puzzle.columns > kMaxSide || in.puzzle.rows < kMinSide ||
      in.puzzle.rows > kMaxSide) {
    in.error = "board size outside 2..15";
    return in;
  }
  in.tunnels = headerTunnels(h);
  for (size_t r = 1; r < parsed.rows.size(); ++r) {
    if (parsed.rows[r].size() < 2) {
      in.error = "rope " + std::to_string(r) + " has fewer than two keys";
      return in;
    }
    in.puzzle.ends.push_back({parsed.rows[r].front(), parsed.rows[r].back()});
  }
  return in;
}

// `picture` must hold at least one row, since the first one sets the width; `flush` sees to that.
PuzzleInput fromPicture(const std::vector<std::string>& picture) {
  PuzzleInput in;
  in.puzzle.rows = int(picture.size());
  in.puzzle.columns = int(picture[0].size());
  std::map<char, std::vector<int>> seen;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (int(picture[i].size()) != in.puzzle.columns) {
      in.error = "picture rows differ in length";
      return in;
    }
    // The top line of a picture is the highest row: in three lines of four characters, the second
    // character of the first line has y = 2 and key 1 + 2 * 4 = 9.
    const int y = in.puzzle.rows - 1 - int(i);
    for (int x = 0; x < in.puzzle.columns; ++x) {
      const char c = picture[i][size_t(x)];
      if (c == '.') continue;
      // The cast matters because `isalnum` is undefined for negative values, which a plain char
      // may hold.
      if (!std::isalnum(static_cast<unsigned char>(c))) {
        in.error = std::string("unexpected character '") + c + "'";
        return in;
      }
      // Symbols are kept in order of first appearance, so `symbols` and `ends` share their
      // indices; walking the map would sort them instead.
      if (!seen.count(c)) in.symbols.push_back(c);
      seen[c].push_back(x + y * in.puzzle.columns);
    }
  }
  for (char c : in.symbols) {
    if (seen[c].size() != 2) {
      in.error = std::string("symbol '") + c + "' appears " + std::to_string(seen[c].size()) + " times, not twice";
      return in;
    }
    in.puzzle.ends.push_back({seen[c][0], seen[c][1]});
  }
  if (in.puzzle.columns < kMinSide || in.puzzle.columns > kMaxSide || in.puzzle.rows < kMinSide ||
      in.puzzle.rows > kMaxSide)
    in.error = "board size outside 2..15";
  return in;
}

// Endpoints must lie on the board and belong to one rope each.
std::string endpointProblem(const Puzzle& p) {
  std::vector<bool> used(static_cast<size_t>(p.columns * p.rows), false);
  for (size_t r = 0; r < p.ends.size(); ++r) {
    // Both ends go through the same marks, so a rope whose two ends are one cell is refused too.
    for (int k : {p.ends[r].first, p.ends[r].second}) {
      if (k < 0 || k >= p.columns * p.rows) return "rope " + std::to_string(r + 1) + ": endpoint " + std::to_string(k) + " is off the board";
      if (used[size_t(k)]) return "rope " + std::to_string(r + 1) + ": endpoint " + std::to_string(k) + " is used twice";
      used[size_t(k)] = true;
    }
  }
  if (p.ends.empty()) return "no ropes";
  if (p.ends.size() > size_t(kMaxRopes) * 2) return "too many ropes";
  return "";
}

}  // namespace

std::vector<PuzzleInput> readPuzzles(const std::string& text) {
  std::vector<PuzzleInput> inputs;
  std::vector<std::string> picture;
  std::istringstream lines(text);
  std::string line;
  // Does nothing when no rows are waiting, so several blank lines in a row add no entries.
  auto flush = [&] {
    if (!picture.empty()) inputs.push_back(fromPicture(picture));
    picture.clear();
  };
  while (std::getline(lines, line)) {
    if (line.size() > kMaxLineBytes) {
      // Closing the picture first keeps the entries in text order and stops rows on either side of
      // the refused line from joining.
      flush();
      PuzzleInput refused;
      refused.error = "a line longer than " + std::to_string(kMaxLineBytes) + " characters";
      inputs.push_back(refused);
      continue;
    }
    line = trim(line);
    if (line.empty()) {
      flush();
    } else if (line.find(',') != std::string::npos) {
      flush();
      inputs.push_back(fromLevelLine(line));
    } else {
      picture.push_back(line);
    }
  }
  // The last picture may end with the text, with no blank line to close it.
  flush();
  for (PuzzleInput& in : inputs)
    if (in.error.empty()) in.error = endpointProblem(in.puzzle);
  return inputs;
}

}  // namespace levels
