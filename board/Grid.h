#pragma once
/// The puzzle board: C columns by R rows of 140-unit squares, fitted into an area.
///
/// Built from the level rows: row 0 is the header (columns, rows (0 = square), -, -, tunnel
/// count, tunnel keys...), rows 1..N are the ropes (square keys from one endpoint to the other).
/// A square's key is column + row * C, 0 at the bottom-left.
///
/// The board of the puzzle on screen is the current grid (`getInstance`). The grid owns the
/// board's model (cells and ropes, `model()`), its squares (the cells' appearance) and its root
/// node "grid", under which everything of the board is drawn: backgrounds at z-order 0, then the
/// mask (10), point (11), line (12) and tunnel (13) layers. It follows the model's events: what a
/// cell shows goes to its square, a rope joined or cut to the board's sounds.
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "board/model/Board.h"
#include "engine/DrawNode.h"
#include "engine/Ref.h"
#include "engine/Types.h"

class Square;

class Grid : private board::BoardListener {
public:
    /// The parsed level line: row 0 the header, then one row of square keys per rope.
    using Rows = std::vector<std::vector<int>>;
    /// Design size of one square, before the board scale.
    static constexpr int kSquareSize = 140;
    /// Square codes by key.
    static constexpr int kPlain = 0, kTunnel = 2, kPoint = 3;
    /// The drawing layers of the square images, by their z-order under the root.
    enum class Layer { Mask = 10, Point = 11, Line = 12, Tunnel = 13 };

    /// A new, empty grid that becomes the current grid; the caller owns it.
    static std::unique_ptr<Grid> create();
    /// The current grid: the board of the puzzle on screen, or null when there is none.
    static Grid* getInstance();
    /// The same as `getInstance`.
    static Grid* current();
    ~Grid() override;
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    /// Builds the board from the level rows into an area of `availableWidth` by
    /// `availableHeight` design units (the board keeps its aspect and fits inside).
    void setup(const Rows& rows, float availableWidth, float availableHeight);

    /// key = x + y * columns (x, y truncated toward zero).
    int getKey(int x, int y) const;
    int getKey(const engine::Vec2& location) const;
    /// The square under `key`, or null.
    Square* getSquare(int key) const;
    /// Stores and retains `square` under `key` (an existing entry is released and replaced).
    void addSquare(int key, Square* square);
    bool containsKey(int key) const;
    /// True when 0 <= x < columns and 0 <= y < rows.
    bool isValid(const engine::Vec2& location) const;
    /// The four orthogonal neighbours, always (x, y+1), (x+1, y), (x, y-1), (x-1, y); they may
    /// lie off the board.
    std::array<engine::Vec2, 4> get4Nodes(const engine::Vec2& location) const;
    /// The root's bottom-left corner in its parent's space (where touches arrive); (0, 0) before
    /// `setup`.
    engine::Vec2 getOrigin() const;
    /// Where a cell is drawn inside the root node: its background picture as placed, or
    /// location * 140 * scale and 140 * scale square for a cell without one.
    engine::Rect cellRect(const engine::Vec2& location) const;
    /// A finger on the board: the cell under it and where it is in the board's own units.
    struct Touch {
        board::Loc cell;
        board::Finger finger;
    };
    /// The one place where a point in the root's parent space (where touches arrive) becomes a
    /// cell of the board.
    Touch touchAt(const engine::Vec2& point) const;
    /// The cell location under a point in the root's parent space (where touches arrive).
    engine::Vec2 getLocByAbsolutePosition(const engine::Vec2& point) const;
    /// A location as the model's cell, and back.
    static board::Loc toLoc(const engine::Vec2& location);
    static engine::Vec2 toVec(const board::Loc& location);
    /// The centre of a cell in the root's parent space.
    engine::Vec2 getAbsolutePosition(const engine::Vec2& location) const;
    /// The cell's bottom-left corner inside the root node: location * 140 * scale.
    engine::Vec2 getPosition(const engine::Vec2& location) const;
    /// The square code (0 plain, 2 tunnel, 3 endpoint), or -1 off the board.
    int getState(int key) const;
    int getState(const engine::Vec2& location) const;
    /// True when the location is valid and its code is 0 or 1.
    bool canGo(const engine::Vec2& location) const;

    /// The root drawing node "grid" (null before `setup`); retained by the grid.
    engine::DrawNode* getRoot() const { return root_.get(); }
    engine::DrawNode* getMaskLayer() const { return maskLayer_.get(); }
    engine::DrawNode* getPointLayer() const { return pointLayer_.get(); }
    engine::DrawNode* getLineLayer() const { return lineLayer_.get(); }
    engine::DrawNode* getTunnelLayer() const { return tunnelLayer_.get(); }
    engine::DrawNode* getLayer(Layer layer) const;

    /// Screen pixels a unit of the board's space (the window's units) spans; 0 without a view.
    static float pixelsPerUnit();
    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }
    int getSquareWidth() const { return squareWidth_; }
    int getSquareHeight() const { return squareHeight_; }
    /// Factor applied to the 140-unit squares; 1.0 until `setup`.
    float getScale() const { return scale_; }
    /// Square codes by key.
    const std::vector<int>& getSquareCodes() const { return codes_; }
    /// Every square by key.
    const std::map<int, engine::RefPtr<Square>>& getSquares() const { return squares_; }
    /// The board's model: cells, ropes and their rules.
    board::Board& model() { return model_; }
    const board::Board& model() const { return model_; }

private:
    Grid() = default;
    // What the model says, shown.
    void cellShown(int key, board::Image image, int color, board::Turn turn) override;
    void cellCommitted(int key, int color, board::Turn turn) override;
    void lineHidden(int key) override;
    void doneMarked(int color, bool done) override;
    void ropeJoined(int color) override;
    void ropeCut(int color) override;

    board::Board model_;
    engine::RefPtr<engine::DrawNode> root_;
    engine::RefPtr<engine::DrawNode> maskLayer_;
    engine::RefPtr<engine::DrawNode> pointLayer_;
    engine::RefPtr<engine::DrawNode> lineLayer_;
    engine::RefPtr<engine::DrawNode> tunnelLayer_;
    int columns_ = 0;
    int rows_ = 0;
    int squareWidth_ = kSquareSize;
    int squareHeight_ = kSquareSize;
    float scale_ = 1.f;
    std::vector<int> codes_;
    std::map<int, engine::RefPtr<Square>> squares_;
    /// squares_ by key for keys below kIndexedKeys (null where none).
    std::vector<Square*> byKey_;
    static constexpr int kIndexedKeys = 1 << 16;
};
