#include "board/TouchForgiveness.h"

#include <algorithm>
#include <cmath>

#include "board/Grid.h"
#include "board/Square.h"

namespace {

// World units of one cell of `grid`.
float cellSize(const Grid& grid) { return static_cast<float>(Grid::kSquareSize) * grid.getScale(); }

bool holdsRope(const Grid& grid, const engine::Vec2& cell) {
    const Square* square = grid.isValid(cell) ? grid.getSquare(grid.getKey(cell)) : nullptr;
    return square && (square->getIsPoint() || square->getColor() >= 0 || square->getTempColor() >= 0);
}

bool neighbours(const engine::Vec2& a, const engine::Vec2& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) == 1.f;
}

}  // namespace

engine::Vec2 TouchForgiveness::began(const Grid& grid, const engine::Vec2& point, float worldPerMm) {
    cell_ = grid.getLocByAbsolutePosition(point);
    passed_ = engine::Vec2(-1.f, -1.f);
    const float size = cellSize(grid);
    if (size <= 0.f || holdsRope(grid, cell_)) return point;
    float radius = kStartCells * size;
    if (worldPerMm > 0.f) radius = std::min(radius, kStartMm * worldPerMm);
    // The nearest dot within the radius; only cells up to two away can be that near.
    const int reach = static_cast<int>(std::ceil(radius / size));
    float best = radius;
    engine::Vec2 chosen = point;
    bool found = false;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const engine::Vec2 cell(cell_.x + static_cast<float>(dx), cell_.y + static_cast<float>(dy));
            const Square* square = grid.isValid(cell) ? grid.getSquare(grid.getKey(cell)) : nullptr;
            if (!square || !square->getIsPoint()) continue;
            const engine::Vec2 centre = grid.getAbsolutePosition(cell);
            const float d = (centre - point).length();
            if (d <= best) {
                best = d;
                chosen = centre;
                found = true;
            }
        }
    }
    if (found) cell_ = grid.getLocByAbsolutePosition(chosen);
    return chosen;
}

engine::Vec2 TouchForgiveness::moved(const Grid& grid, const engine::Vec2& point) {
    const engine::Vec2 under = grid.getLocByAbsolutePosition(point);
    if (under == cell_ || !grid.isValid(cell_)) {
        cell_ = under;
        passed_ = engine::Vec2(-1.f, -1.f);
        return point;
    }
    // Still within the held cell grown by the hold margin: held there, at the nearest point
    // inside it (a hair inside the edge, so that the board reads the held cell).
    const engine::Rect r = grid.cellRect(cell_);
    const engine::Vec2 lo = grid.getOrigin() + r.origin;
    const float hold = kHoldCells * cellSize(grid);
    const float x0 = lo.x, y0 = lo.y, x1 = lo.x + r.size.width, y1 = lo.y + r.size.height;
    if (point.x >= x0 - hold && point.x <= x1 + hold && point.y >= y0 - hold && point.y <= y1 + hold) {
        if (!grid.isValid(passed_) && neighbours(under, cell_)) passed_ = under;
        const float in = std::min(r.size.width, r.size.height) * 0.01f;
        return engine::Vec2(std::clamp(point.x, x0 + in, x1 - in), std::clamp(point.y, y0 + in, y1 - in));
    }
    // Let go. A finger that turned a corner while held is now diagonal to the held cell: it
    // passed through the neighbour it was held from, so the rope goes there first.
    const engine::Vec2 passed = passed_;
    passed_ = engine::Vec2(-1.f, -1.f);
    if (!neighbours(under, cell_) && grid.isValid(passed) && neighbours(passed, under)) {
        cell_ = passed;
        return grid.getAbsolutePosition(passed);
    }
    cell_ = under;
    return point;
}

bool TouchForgiveness::liftNeedsMove(const Grid& grid, const engine::Vec2& point) const {
    return grid.isValid(cell_) && grid.getLocByAbsolutePosition(point) != cell_;
}
