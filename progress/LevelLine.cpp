/*
 * Turns level text into rows of integers and answers questions about them. Text is split into
 * lines, a line is parsed into rows, and the accessors read the header from those rows on each
 * call. Parsing itself rejects nothing, so the malformation check has to come before the rows are
 * treated as a board.
 */
#include "progress/LevelLine.h"

#include <algorithm>
#include <cstdint>

#include "config/Util.h"

namespace {

// The largest board side a level may ask for: far beyond any board a phone can show, small
// enough that the board's squares can always be allocated and keys never overflow.
constexpr int kMaxBoardSide = 100;

}  // namespace

std::vector<std::string> LevelLine::splitFile(const std::string& text) {
    const size_t nul = text.find('\0');
    return Util::explode(nul == std::string::npos ? text : text.substr(0, nul), '\n');
}

size_t LevelLine::countLines(const std::string& text) {
    const size_t end = std::min(text.size(), text.find('\0'));
    size_t lines = 0;
    for (size_t start = 0; start < end;) {
        size_t nl = std::min(end, text.find('\n', start));
        // Only a non-empty piece counts: in "a\n\nb" the pieces end at 1, 2 and 4, which gives 2
        // lines.
        lines += nl > start;
        start = nl + 1;
    }
    return lines;
}

LevelLine LevelLine::parse(const std::string& line) {
    LevelLine level;
    std::string trimmed = line;
    Util::strTrim(trimmed);
    for (const std::string& segment : Util::explode(trimmed, ';')) {
        std::vector<int> row;
        for (const std::string& piece : Util::explode(segment, ',')) {
            int value = 0;
            if (Util::strToInt(value, piece))
                row.push_back(value);
            else
                level.droppedPieces.push_back(piece);
        }
        // The row is kept even when all its pieces were dropped, so later ropes keep their index
        // and colour.
        level.rows.push_back(std::move(row));
    }
    return level;
}

LevelLine LevelLine::ofRows(Rows rows) {
    LevelLine level;
    level.rows = std::move(rows);
    return level;
}

engine::Vec2 LevelLine::locationOf(int key, int columns) {
    if (columns <= 0) return engine::Vec2();
    // Key 7 on 5 columns gives column 2, row 1.
    return engine::Vec2(static_cast<float>(key % columns), static_cast<float>(key / columns));
}

int LevelLine::columns() const { return rows.empty() || rows[0].empty() ? 0 : rows[0][0]; }

int LevelLine::height() const {
    return rows.empty() || rows[0].size() < 2 || rows[0][1] == 0 ? columns() : rows[0][1];
}

std::vector<int> LevelLine::tunnels() const {
    if (rows.empty()) return {};
    const std::vector<int>& header = rows[0];
    // Summed in 64 bits, since a count near the int limit would overflow. The header
    // 5,5,0,0,2,3,21 has 7 values, 5 + 2, so its tunnels are 3 and 21.
    if (header.size() < 6 || static_cast<int64_t>(header.size()) != 5 + static_cast<int64_t>(header[4])) return {};
    return std::vector<int>(header.begin() + 5, header.end());
}

int LevelLine::ropeCount() const { return rows.empty() ? 0 : static_cast<int>(rows.size()) - 1; }

const char* LevelLine::malformation() const {
    if (rows.empty() || rows[0].size() < 2) return "header has fewer than two values";
    const int width = columns();
    const int tall = height();
    if (width <= 0 || tall <= 0 || width > kMaxBoardSide || tall > kMaxBoardSide) return "board size out of range";
    // The range check above keeps this product at 10000 or less; a 5 by 5 board accepts rope ends
    // 0 to 24.
    const int squares = width * tall;
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<int>& rope = rows[i];
        if (rope.size() < 2) return "rope row with fewer than two keys";
        if (rope.front() < 0 || rope.front() >= squares || rope.back() < 0 || rope.back() >= squares)
            return "rope end off the board";
    }
    return nullptr;
}
