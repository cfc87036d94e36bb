#pragma once
/// The one reader of level files: the game (LvlWorld, the board) and the level tool
/// (tools/levels) decode levels here.
///
/// A level file holds one puzzle per line. The file is cut at its first NUL and split at LF,
/// empty pieces dropped (a line holding only spaces or a lone CR counts). A line is trimmed,
/// split at ";" into segments (empty ones dropped), and each segment becomes one row: split at
/// "," (empty pieces dropped), each piece read as a whole-text signed 32-bit decimal integer
/// (Util::parseInt's rule); a piece that is not one is dropped, the row keeps the others.
///
/// Row 0 is the header: columns C, rows R (0 means R = C), two unused values, the tunnel count T
/// and T tunnel keys. Every further row is one rope's keys in path order, endpoint to endpoint;
/// row i is the rope of colour i - 1. A key is x + y * C, x the column from the left and y the
/// row from the bottom.
#include <string>
#include <vector>

#include "engine/Types.h"

struct LevelLine {
    using Rows = std::vector<std::vector<int>>;

    /// The lines of a level file's text, in the game's numbering (not trimmed).
    static std::vector<std::string> splitFile(const std::string& text);
    /// How many lines splitFile finds in `text`, without making them.
    static size_t countLines(const std::string& text);
    /// Reads one line.
    static LevelLine parse(const std::string& line);
    /// A line of already-read rows (the board is handed rows).
    static LevelLine ofRows(Rows rows);

    /// The cell (column, row) of `key` on a board of `columns` columns.
    static engine::Vec2 locationOf(int key, int columns);

    /// Header value 1, the columns; 0 without a header.
    int columns() const;
    /// The board's rows: header value 2, or the columns when it is 0 or missing.
    int height() const;
    /// The tunnel keys: taken only when the header holds at least 6 values and exactly 5 + T;
    /// otherwise none at all, not even the keys that are there.
    std::vector<int> tunnels() const;
    /// Rope rows (rows after the header).
    int ropeCount() const;
    /// The cell of `key` on this level's board.
    engine::Vec2 locationOf(int key) const { return locationOf(key, columns()); }
    /// Why the level cannot be set up as a board, or null when it can: a header of at least two
    /// values giving a board of 1 to 100 on each side, and every rope row with at least two keys
    /// whose ends are squares of the board.
    const char* malformation() const;

    Rows rows;                               ///< the header, then one row per rope
    std::vector<std::string> droppedPieces;  ///< pieces that were not whole-text integers, in order
};
