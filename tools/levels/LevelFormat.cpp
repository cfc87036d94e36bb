/*
 * Turns the text of a level file into checked puzzles and writes puzzles back as text.
 * splitLevelFile cuts the file into lines, parseLine turns one line into rows of numbers, and
 * checkShape judges those rows and fills a Level that formatLine can write out again. Parsing
 * itself reports no failure: it collects the pieces it could not read, and checkShape turns them
 * into a reason. The functions share no state, so the only order is that of the data.
 */
#include "LevelFormat.h"

#include <cstdlib>
#include <sstream>

namespace levels {

namespace {

// Compares against literal characters, so the answer does not hang on the locale and negative char
// values do no harm.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Key 7 on a board 5 columns wide reads "7 (2,1)": column 7 % 5, row 7 / 5.
std::string describeCell(int key, int columns) {
  std::ostringstream out;
  out << key << " (" << key % columns << "," << key / columns << ")";
  return out.str();
}

}  // namespace

bool strToInt(const std::string& piece, int32_t& value) {
  size_t i = 0;
  const size_t n = piece.size();
  while (i < n && isSpace(piece[i])) ++i;
  bool negative = false;
  if (i < n && (piece[i] == '+' || piece[i] == '-')) {
    negative = piece[i] == '-';
    ++i;
  }
  if (i >= n) return false;
  int64_t magnitude = 0;
  size_t digits = 0;
  for (; i < n && piece[i] >= '0' && piece[i] <= '9'; ++i, ++digits) {
    magnitude = magnitude * 10 + (piece[i] - '0');
    // The cap keeps the next multiplication by ten within 64 bits, while the loop still walks to
    // the last digit so that the test for trailing text below holds.
    if (magnitude > int64_t(1) << 32) magnitude = int64_t(1) << 32;  // saturate; out of range anyway
  }
  if (digits == 0 || i != n) return false;
  // The sign goes on before the range test, which lets -2147483648 through although 2147483648 is
  // refused.
  const int64_t result = negative ? -magnitude : magnitude;
  if (result < INT32_MIN || result > INT32_MAX) return false;
  value = static_cast<int32_t>(result);
  return true;
}

std::vector<std::string> explode(const std::string& text, char sep) {
  std::vector<std::string> pieces;
  std::string current;
  for (char c : text) {
    if (c == sep) {
      // Text "a;;b;" split at ";" gives "a" and "b", so neither doubled nor trailing separators
      // make a piece.
      if (!current.empty()) pieces.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) pieces.push_back(current);
  return pieces;
}

std::string trim(const std::string& text) {
  // The end is found first; for text of white space only it falls to 0, the second loop does not
  // run and the result is empty.
  size_t end = text.size();
  while (end > 0 && isSpace(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && isSpace(text[begin])) ++begin;
  return text.substr(begin, end - begin);
}

std::vector<std::string> splitLevelFile(const std::string& fileText) {
  const size_t nul = fileText.find('\0');
  return explode(nul == std::string::npos ? fileText : fileText.substr(0, nul), '\n');
}

ParsedLine parseLine(const std::string& line) {
  ParsedLine parsed;
  for (const std::string& segment : explode(trim(line), ';')) {
    std::vector<int32_t> row;
    for (const std::string& piece : explode(segment, ',')) {
      int32_t value = 0;
      if (strToInt(piece, value))
        row.push_back(value);
      else
        parsed.droppedPieces.push_back(piece);
    }
    // A row is kept even when it holds no number, as for the segment ",", so later ropes keep
    // their numbers and checkShape can refuse the short row.
    parsed.rows.push_back(row);
  }
  return parsed;
}

std::vector<int> headerTunnels(const std::vector<int32_t>& header) {
  if (header.size() < 6) return {};
  // Widened to 64 bits so that 5 + count cannot overflow for a huge count in the header.
  const int64_t count = header[4];
  if (int64_t(header.size()) != 5 + count) return {};
  return std::vector<int>(header.begin() + 5, header.end());
}

std::string checkShape(const ParsedLine& parsed, Level& level) {
  std::ostringstream why;
  if (parsed.rows.empty()) return "empty line";
  if (!parsed.droppedPieces.empty()) {
    why << "not a number: '" << parsed.droppedPieces.front() << "'";
    return why.str();
  }
  const std::vector<int32_t>& header = parsed.rows[0];
  if (header.size() < 2) return "header needs columns and rows";
  const int columns = header[0];
  // Only the rows may be 0, meaning square: "7,0" is a 7x7 board.
  const int rows = header[1] == 0 ? header[0] : header[1];
  if (columns < kMinSide || columns > kMaxSide || rows < kMinSide || rows > kMaxSide) {
    why << "board " << header[0] << "x" << header[1] << " outside " << kMinSide << ".." << kMaxSide;
    return why.str();
  }
  const std::vector<int> tunnels = headerTunnels(header);
  // A header that names tunnels must list exactly that many keys; the game would
  // otherwise drop the whole tunnel list without a word.
  if (header.size() >= 5 && !(header.size() == 5 && header[4] == 0) && tunnels.empty()) {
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
  // Index of the rope that holds each cell, or -1 while none does. It finds double use, then gaps,
  // and last the rope under each tunnel.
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
      // This has to come before the lookup in owner, which the key indexes.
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
        // Columns and rows are compared apart because neighbouring keys can lie on different
        // edges: with 5 columns, keys 4 and 5 give dx 4 and dy 1, a gap.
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
  // Once this loop passes, every cell has an owner, which the tunnel check relies on when it uses
  // owner[key] + 1 as a row index.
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
    const std::vector<int32_t>& rope = parsed.rows[owner[key] + 1];
    if (rope.front() == key || rope.back() == key) {
      why << "tunnel " << describeCell(key, columns) << " on an endpoint";
      return why.str();
    }
  }

  // The level is written only after the last check, so a refused line leaves the caller's level as
  // it was.
  level.columns = columns;
  level.rows = rows;
  level.tunnels = tunnels;
  level.ropes.clear();
  for (size_t r = 1; r < parsed.rows.size(); ++r) level.ropes.emplace_back(parsed.rows[r].begin(), parsed.rows[r].end());
  return "";
}

// The tunnel count is written even when it is 0, giving a header such as "5,5,0,0,0" that
// checkShape accepts as having no tunnels.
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
