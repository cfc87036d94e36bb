#pragma once
/// Where a finger means to be on the board, when the cells are small under it: the one place that
/// turns a touch point into the point the board's rules are given.
///
/// - A drag begins on a dot: a touch that lands on a cell holding no rope, within the start
///   radius of an endpoint dot (1.5 cells, but at most 4 mm on the display), is taken to the
///   nearest such dot's centre. A touch on a cell that holds a rope stays where it is (it may
///   mean to continue or cut that rope).
/// - The rope turns into a neighbour only when the finger is clearly inside it: while the finger
///   stays within a quarter cell past the edge of the cell it is in, it is held in that cell, so
///   that scatter along an edge does not make the rope zigzag. A finger further out goes where it
///   is (a fast finger still jumps), except that one that turned a corner while held (now in a
///   cell diagonal to the held one) goes first into the neighbour it passed through, and one that
///   lifts while held ends where it lifts.
///
/// Points are in the space of the board's root's parent (the board layer's), as the world's
/// touch entry points take them.
#include "engine/Types.h"

class Grid;

class TouchForgiveness {
public:
    /// Start radius, in cells, and its cap in millimetres on the display.
    static constexpr float kStartCells = 1.5f;
    static constexpr float kStartMm = 4.f;
    /// How far past a cell's edge the finger is still held in it, in cells.
    static constexpr float kHoldCells = 0.25f;

    /// The point a drag begins with, for a touch at `point` on `grid`; `worldPerMm` (units of
    /// `point` per millimetre on the display) converts the start radius's cap (0: none known,
    /// 1.5 cells).
    engine::Vec2 began(const Grid& grid, const engine::Vec2& point, float worldPerMm);
    /// The point a drag moves with.
    engine::Vec2 moved(const Grid& grid, const engine::Vec2& point);
    /// Whether a lift at `point` must first be given to the board as a move: the finger was held
    /// back (or let go through the cell it passed), so the board's drag has not reached the cell
    /// it lifts from. A drag ends in the cell it lifts from.
    bool liftNeedsMove(const Grid& grid, const engine::Vec2& point) const;

private:
    engine::Vec2 cell_{-1.f, -1.f};    // the cell the finger is held in; (-1, -1) before a drag
    engine::Vec2 passed_{-1.f, -1.f};  // the neighbour it was first in while held; (-1, -1) none
};
