#pragma once
/// The line of one colour between its two endpoints, and the rules for drawing it.
///
/// A drag starts on an endpoint (erasing the line and drawing from there) or on a cell of the
/// path (cutting back to it), grows cell by cell, shrinks when the finger goes back over it,
/// and completes on reaching the other endpoint. What a drag shows is committed when the finger
/// lifts or the rope completes. A drag may run over another rope's committed line: that rope
/// hides its line beyond the crossing and ignores touches; when the drag withdraws it is
/// restored, and when the drag commits it is cut at the first crossed cell.
///
/// A rope is a view of one rope of the board's model (board/model/Board.h), which holds its
/// state and its rules; this class turns the cell locations and screen points of the game into
/// the model's cells. It finds the model through the grid it was made for.
#include <map>
#include <vector>

#include "board/model/Board.h"
#include "engine/Types.h"

class Grid;

class Rope {
public:
    /// A rope of the board of `grid` (not owned); its colour is given by `setup`.
    explicit Rope(Grid* grid) : grid_(grid) {}
    virtual ~Rope() = default;
    Rope(const Rope&) = delete;
    Rope& operator=(const Rope&) = delete;

    // ---- accessors ----------------------------------------------------------------------------
    /// The path has been committed since it last changed.
    virtual bool getSaved() const;
    virtual void setSaved(bool saved);
    /// The rope accepts drags; false from reaching the far endpoint until the finger lifts.
    virtual bool getTouchEnable() const;
    virtual void setTouchEnable(bool enable);
    /// The rope joins its two endpoints.
    virtual bool getCompleted() const;
    virtual void setCompleted(bool completed);
    /// Another colour's drag is over this rope's committed line; touches are ignored.
    virtual bool getIsCrossing() const;
    virtual void setIsCrossing(bool crossing);
    /// The rope was laid by a hint.
    virtual bool getIsHelped() const;
    virtual void setIsHelped(bool helped);

    // ---- set-up and queries -------------------------------------------------------------------
    /// Endpoint locations, the solution (square keys endpoint to endpoint) and colour index:
    /// the model's rope of that colour starts afresh with them.
    void setup(const engine::Vec2& start, const engine::Vec2& end, const std::vector<int>& solution, int color);
    /// Cells covered when both endpoints are counted: path entries + 2.
    int getSize() const;
    /// Key of the tip: the path cell with the highest index, or the start when the path is empty.
    int getLastSquare() const;
    /// True when the location is the start, the end or a path cell.
    bool containsSquare(const engine::Vec2& location) const;

    int getColor() const { return color_; }
    /// Endpoint the rope is drawn from (swapped when a drag starts on the other one).
    engine::Vec2 getStart() const;
    engine::Vec2 getEnd() const;
    /// The most recent cell of the current drag; (-1, -1) before any.
    engine::Vec2 getLast() const;
    /// Path cells without the endpoints: drawing index -> square key.
    const std::map<int, int>& getPath() const;
    /// Square keys of the level row, endpoint to endpoint.
    const std::vector<int>& getSolution() const;

    // ---- the drag -----------------------------------------------------------------------------
    /// Starts a drag at `location` (cell under the finger); `screenPoint` in the board's parent space.
    void onTouchBegan(const engine::Vec2& location, const engine::Vec2& screenPoint);
    /// Follows the finger to the cell under it, one neighbouring cell per step (each step cuts,
    /// crosses and completes by the drag rules); stops early where no step is possible.
    void onTouchMoved(const engine::Vec2& location, const engine::Vec2& screenPoint);
    /// Ends the drag: commits the path unless the rope is being crossed.
    void onTouchEnded(const engine::Vec2& location, const engine::Vec2& screenPoint);
    /// Drops everything drawn after `location` (everything when it is an endpoint).
    void cut(const engine::Vec2& location);
    /// Extends the rope by the cell at `location`; completes it at the far endpoint.
    void make(const engine::Vec2& location);
    /// Commits every path cell, cutting the ropes this one runs over.
    void apply();
    /// The rope is complete and its path equals the solution read in either direction.
    bool isCorrect() const;
    /// Lays the solution down as a drag (a hint); the rope is fixed from then on.
    void makeSolution();
    /// The neighbour of `from` to step into when the finger at `screenPoint` jumped beyond the
    /// neighbours; `from` itself when neither candidate accepts the colour.
    engine::Vec2 getNextPosition(const engine::Vec2& from, const engine::Vec2& screenPoint) const;

    // ---- crossing protocol (called by the squares and by the crossing rope) --------------------
    /// Another drag entered this rope's cell at `location`: hide the line beyond it, block touches.
    void onCrossStart(const engine::Vec2& location);
    /// The crossed cell at `location` was committed to this rope: show its later cells again.
    void onCrossEnd(const engine::Vec2& location);
    /// The crossing rope commits over `location`: cut this rope there.
    void onCrossApply(const engine::Vec2& location);

private:
    /// The model's rope; a rope of no board reads as a fresh one.
    board::Line& line() const;
    board::Board* model() const;

    Grid* grid_ = nullptr;
    int color_ = -1;
};
