#pragma once
/// One cell of the puzzle board, as shown: the view of one cell of the board's model.
///
/// The cell's values live in the model (board/model/Board.h): the committed ones (what the last
/// finished drag left: colour, how the line is turned) and the temp ones (what the current drag
/// shows). The transitions `go` (a drag enters it), `apply` (commit temp to committed) and
/// `clear` (withdraw the drag's line) are the model's; what they change reaches the square's
/// appearance through the one door `setImg`. The line offset and rotation are the model's turn
/// drawn with this cell's picture size.
///
/// Colours are rope colour indices (0, 1, 2 ...); -1 means none. Locations are (column, row)
/// with row 0 at the bottom, held as floats with whole values.
#include <string>

#include "board/Grid.h"
#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/Types.h"

class NSprite;

class Square : public engine::Ref {
public:
    /// A new square with no location and no images (autoreleased; the grid retains it).
    static Square* create();
    ~Square() override;

    // ---- accessors (committed and temp state) -------------------------------------------------
    /// Committed colour of the rope that owns the cell; -1 none.
    virtual int getColor() const;
    virtual void setColor(int color);
    /// Colour shown while a drag is in progress; -1 none.
    virtual int getTempColor() const;
    virtual void setTempColor(int color);
    /// Committed line offset inside the cell, in image units (not scaled).
    virtual engine::Vec2 getPosition() const;
    virtual void setPosition(const engine::Vec2& offset);
    /// Line offset while a drag is in progress.
    virtual engine::Vec2 getTempPosition() const;
    virtual void setTempPosition(const engine::Vec2& offset);
    /// Committed rotation of the line image, degrees clockwise.
    virtual int getRotation() const;
    virtual void setRotation(int degrees);
    /// Rotation of the line image while a drag is in progress.
    virtual int getTempRotation() const;
    virtual void setTempRotation(int degrees);
    /// The cell is an endpoint of a rope.
    virtual bool getIsPoint() const;
    virtual void setIsPoint(bool point);
    /// The cell is a tunnel.
    virtual bool getIsTunnel() const;
    virtual void setIsTunnel(bool tunnel);
    /// A drag of another colour is over this committed cell and not committed yet.
    virtual bool getIsCrossed() const;
    virtual void setIsCrossed(bool crossed);

    // ---- model --------------------------------------------------------------------------------
    /// Sets the location and creates the background sprite "flow/bg.png" (anchor (0, 0); the
    /// grid adds, places and scales it). The cell's values are the model's, fresh at set-up.
    void setup(const engine::Vec2& location);
    /// The cell's (column, row).
    const engine::Vec2& getLocation() const { return location_; }
    /// False only when the cell is an endpoint of another colour.
    bool canGo(int color) const;
    /// A drag whose tip is `from` enters this cell: tints it, turns the line toward `from`, and
    /// marks it crossed (telling the owner rope) when another rope's committed line is here.
    void go(Square* from);
    /// Commits the cell: temp values become the committed ones; a crossed cell tells the rope
    /// of its new colour that the crossing ended.
    void apply();
    /// Withdraws the drag's line from the cell: a crossed cell shows its owner's line again;
    /// any other cell loses its line (and, unless `keepTemp`, its temp colour and tint).
    void clear(bool keepTemp);
    /// Hides the line image of a cell that is not crossed; no state changes. The line's
    /// sprites are made invisible with their pictures kept (a tunnel's fill is blanked), so
    /// the next `setImg('L', ...)` shows the line again.
    void clearLineTemp();

    // ---- appearance ---------------------------------------------------------------------------
    /// Shows image kind 'L' (line), 'M' (mask), 'P' (point) or 'T' (tunnel) in `color` (-1
    /// hides it), with the line offset `offset` (image units) and `rotation` (degrees).
    void setImg(char kind, int color, const engine::Vec2& offset, int rotation);
    /// Shows the done tick on this endpoint's dot (created once, then only made visible).
    void setOk();
    /// Hides the done tick if there is one.
    void unsetOk();

    /// The grid this square belongs to (set by `Grid::addSquare`); null when not on a grid.
    Grid* getGrid() const { return grid_; }
    void setGrid(Grid* grid) { grid_ = grid; }
    /// The key the grid keeps the square under: its cell of the model.
    void setKey(int key) { key_ = key; }
    /// Size of the background image content (unscaled); 140 by 140 when there is none.
    engine::Size getImageSize() const;
    /// The line offset (image units) and rotation (degrees clockwise) that draw a turn: the
    /// segment runs from the centre to the right edge and is turned toward the previous cell.
    engine::Vec2 offsetOf(board::Turn turn) const;
    static int rotationOf(board::Turn turn);
    /// Hides the line's pictures for a while (a crossing drag passes over the cell).
    void hideLine();

    /// The cell's sprites; null until first used (the background exists after `setup` when
    /// "flow/bg.png" can be loaded). Not owning beyond the square's life.
    NSprite* getBackground() const { return background_.get(); }
    NSprite* getMaskSprite() const { return mask_.get(); }
    /// Shows the symbol of colour `color` ("flow/mark_" + c + ".png") over the endpoint dot,
    /// so the pair reads without its colour: in the line layer at local z-order 5, above the
    /// rope that leaves the dot. Once per dot; nothing on a cell without a dot or for no colour.
    void setMark(int color);

    NSprite* getPointSprite() const { return point_.get(); }
    NSprite* getLineSprite() const { return line_.get(); }
    NSprite* getLinePointSprite() const { return linePoint_.get(); }
    NSprite* getTunnelSprite() const { return tunnel_.get(); }
    NSprite* getTunnelFillSprite() const { return tunnelFill_.get(); }
    NSprite* getMarkSprite() const { return mark_.get(); }

private:
    /// What one sprite slot shows: the picture's id (Square.cpp) and the picture it showed
    /// before, kept so that a line hidden and shown again (as a crossing drag passes) swaps back
    /// without a lookup.
    struct Shown {
        int image = -1;
        int previousImage = -1;
        engine::RefPtr<engine::Texture2D> previous;
    };
    Square() = default;
    /// Shows the picture `image` in `*slot`, creating the sprite in `layer` at local z-order `z`
    /// first.
    NSprite* showImage(engine::RefPtr<NSprite>& slot, Shown& shown, int image, Grid::Layer layer, int z);

    /// The model's cell, or null when the square is on no board.
    board::Cell* cell() const { return grid_ ? grid_->model().cell(key_) : nullptr; }
    int key() const { return key_; }
    board::Turn turnOf(const engine::Vec2& offset) const;
    static board::Turn turnOfRotation(int degrees);

    Grid* grid_ = nullptr;
    int key_ = -1;
    engine::RefPtr<NSprite> background_;
    /// The background picture's size (unscaled), read once at set-up.
    engine::Size imageSize_{static_cast<float>(Grid::kSquareSize), static_cast<float>(Grid::kSquareSize)};
    engine::Vec2 location_;
    engine::RefPtr<NSprite> point_;
    engine::RefPtr<NSprite> mask_;
    engine::RefPtr<NSprite> line_;
    engine::RefPtr<NSprite> linePoint_;
    engine::RefPtr<NSprite> tunnel_;
    engine::RefPtr<NSprite> tunnelFill_;
    engine::RefPtr<NSprite> mark_;
    Shown markShown_;
    Shown pointShown_, maskShown_, lineShown_, linePointShown_, tunnelShown_, tunnelFillShown_;
};
