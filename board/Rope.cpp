/*
 * Turns a drag into an ordered path of square keys and settles what happens when two ropes meet. A
 * move is split into single steps; in each, cut trims the path where the finger went back and make
 * extends it, while the squares show the result provisionally until apply commits it. The path
 * holds only the cells between the endpoints, which are kept apart and swap roles with the drag
 * direction. Committing over another rope calls that rope's onCrossApply, while onCrossStart and
 * onCrossEnd hide and restore its line during the drag. Grid and world are looked up on each use,
 * so a rope stores no pointer to either.
 */
#include "board/Rope.h"

#include <cmath>
#include <utility>

#include "board/BoardEvents.h"
#include "board/Grid.h"
#include "board/Square.h"
#include "board/World.h"
#include "progress/LevelLine.h"

namespace {

Grid* grid() { return Grid::getInstance(); }

int keyOf(const engine::Vec2& location) { return grid()->getKey(location); }

// The location is checked before it becomes a key, because off the board the key can name a real
// cell: with 5 columns, (-1, 1) gives 4, which is (4, 0).
Square* squareAt(const engine::Vec2& location) {
    Grid* g = grid();
    return g->isValid(location) ? g->getSquare(g->getKey(location)) : nullptr;
}

Square* squareOf(int key) { return grid()->getSquare(key); }

Rope* ropeOf(int color) { return color < 0 ? nullptr : World::getInstance()->getRope(color); }

/// Truncates toward zero, keeping wild values (a point far off the board) inside int range.
int truncSafe(float v) {
    if (!std::isfinite(v)) return 0;
    if (v > 1e8f) return 100000000;
    if (v < -1e8f) return -100000000;
    return static_cast<int>(v);
}

}  // namespace

// ---- accessors -------------------------------------------------------------------------------
bool Rope::getSaved() const { return saved_; }
void Rope::setSaved(bool saved) { saved_ = saved; }
bool Rope::getTouchEnable() const { return touchEnable_; }
void Rope::setTouchEnable(bool enable) { touchEnable_ = enable; }
bool Rope::getCompleted() const { return completed_; }
void Rope::setCompleted(bool completed) { completed_ = completed; }
bool Rope::getIsCrossing() const { return isCrossing_; }
void Rope::setIsCrossing(bool crossing) { isCrossing_ = crossing; }
bool Rope::getIsHelped() const { return isHelped_; }
void Rope::setIsHelped(bool helped) { isHelped_ = helped; }

// ---- set-up and queries ----------------------------------------------------------------------
void Rope::setup(const engine::Vec2& start, const engine::Vec2& end, const std::vector<int>& solution, int color) {
    saved_ = true;
    touchEnable_ = true;
    completed_ = false;
    isCrossing_ = false;
    isHelped_ = false;
    solution_ = solution;
    path_.clear();
    color_ = color;
    start_ = start;
    end_ = end;
    // Neither this location nor its four neighbours lie on the board, and getNextPosition returns
    // it unchanged, so a move before any drag has begun takes no step.
    last_ = engine::Vec2(-1, -1);
}

int Rope::getSize() const { return static_cast<int>(path_.size()) + 2; }

// The map is ordered by drawing index, so its last entry is the newest cell. A completed rope
// still reports that cell and not end_, since endpoints are not stored in path_.
int Rope::getLastSquare() const { return path_.empty() ? keyOf(start_) : path_.rbegin()->second; }

bool Rope::containsSquare(const engine::Vec2& location) const {
    if (isStart(location) || isEnd(location)) return true;
    const int key = keyOf(location);
    for (const auto& entry : path_)
        if (entry.second == key) return true;
    return false;
}

void Rope::markDone(bool done) {
    for (const engine::Vec2& endpoint : {start_, end_}) {
        if (Square* square = squareAt(endpoint)) done ? square->setOk() : square->unsetOk();
    }
}

// ---- the drag --------------------------------------------------------------------------------
void Rope::onTouchBegan(const engine::Vec2& location, const engine::Vec2& /*screenPoint*/) {
    if (isCrossing_ || !touchEnable_) return;
    last_ = location;
    const bool onEndpoint = isStart(location) || isEnd(location);
    // Always draw from the endpoint under the finger.
    if (isEnd(location)) std::swap(start_, end_);
    World* world = World::getInstance();
    // A step is counted when a drag starts on an endpoint of a colour other than the last one
    // touched. Redrawing the same rope again and again costs nothing more, and picking a rope up
    // in mid-path counts no step but does make it the last colour.
    if (onEndpoint && color_ != world->getLastRopeColor()) world->setSteps(world->getSteps() + 1);
    // On a path cell, cut removes that cell with everything after it and make puts it back as the
    // tip. On an endpoint, cut empties the path and make starts again from there.
    cut(location);
    make(location);
    world->setLastRopeColor(color_);
}

void Rope::onTouchMoved(const engine::Vec2& location, const engine::Vec2& screenPoint) {
    // A fast finger crosses several cells between two move events: the rope follows it one
    // cell at a time, each step with its own cutting, crossing and completion, until its tip is
    // under the finger or no step is possible. Every step brings the tip one cell nearer to the
    // finger's cell, so the walk ends within columns + rows steps; the bound only guards that.
    Grid* g = grid();
    for (int steps = g->getColumns() + g->getRows(); steps > 0; --steps)
        if (!stepToward(location, screenPoint)) return;
}

bool Rope::stepToward(const engine::Vec2& location, const engine::Vec2& screenPoint) {
    if (!touchEnable_ || isCrossing_ || location == last_) return false;
    engine::Vec2 target = location;
    bool neighbour = false;
    for (const engine::Vec2& n : grid()->get4Nodes(last_))
        if (n == target) neighbour = true;
    if (!neighbour) {
        // The finger is beyond the neighbours: step into the neighbour toward it.
        target = getNextPosition(last_, screenPoint);
        if (target == last_) return false;
    }
    const engine::Vec2 before = last_;
    // cut treats an endpoint as a request to drop the whole path, so it must not run when the rope
    // arrives at its far end. Going back onto the start does run it, which erases the line.
    if (!isEnd(target)) cut(target);
    make(target);
    if (isEnd(target)) touchEnable_ = false;
    return last_ != before;  // a refused cell leaves the tip where it was
}

void Rope::onTouchEnded(const engine::Vec2& /*location*/, const engine::Vec2& /*screenPoint*/) {
    if (isCrossing_) return;
    apply();
    touchEnable_ = true;
}

// With path {0:7, 1:12, 2:13}, cutting at 12 withdraws square 13 and erases entries 1 and 2,
// leaving {0:7}. A location that is not on the rope leaves cutIndex at -1 and changes nothing.
void Rope::cut(const engine::Vec2& location) {
    bool clearing = isStart(location) || isEnd(location);
    int cutIndex = clearing ? 0 : -1;
    const int key = keyOf(location);
    for (const auto& entry : path_) {
        if (clearing) {
            // Withdraw and commit: frees the cell, or gives it back to the rope it crossed.
            if (Square* square = squareOf(entry.second)) {
                square->clear(false);
                square->apply();
            }
        } else if (entry.second == key) {
            // The cell itself leaves the map but its square is not cleared, because the make that
            // follows in a drag enters the same square again.
            clearing = true;
            cutIndex = entry.first;
        }
    }
    // A shortened rope no longer reaches the far endpoint, so that square is withdrawn as well.
    if (clearing && !isEnd(location)) {
        if (Square* endSquare = squareAt(end_)) {
            endSquare->clear(false);
            endSquare->apply();
        }
    }
    if (cutIndex >= 0) path_.erase(path_.lower_bound(cutIndex), path_.end());
}

void Rope::make(const engine::Vec2& location) {
    Square* target = squareAt(location);
    // A refusal returns before last_ changes, and stepToward relies on that to see that the walk
    // is stuck.
    if (!target || !target->canGo(color_)) return;
    // Must be read before path_ grows; afterwards getLastSquare would return the target itself.
    Square* tip = squareOf(getLastSquare());
    last_ = location;
    if (isEnd(location)) {
        // Set before isCorrect is asked, which rejects an incomplete rope. Completion commits at
        // once through apply, so ropes run over are cut now and not when the finger lifts.
        completed_ = true;
        target->go(tip);
        apply();
        if (isHelped_ && isCorrect()) markDone(true);
        BoardEvents::play("complete");
    } else {
        // The tick is taken down while completed_ still tells that the rope was joined; the flag
        // is reset just below.
        if (isHelped_ && completed_) markDone(false);
        saved_ = false;
        completed_ = false;
        target->go(tip);
        // cut erases from one index to the end, so the size is the next index: after {0:7} the new
        // cell gets index 1.
        if (!isStart(location)) path_[static_cast<int>(path_.size())] = keyOf(location);
    }
    if (isStart(location)) target->clear(true);
}

void Rope::apply() {
    for (const auto& entry : path_) {
        Square* square = squareOf(entry.second);
        if (!square) continue;
        // The square's colour still leads to the rope underneath here, so that rope has to be told
        // before square->apply() runs.
        if (square->getIsCrossed()) {
            // The rope being run over is cut here before the cell changes hands.
            if (Rope* other = ropeOf(square->getColor())) other->onCrossApply(square->getLocation());
        }
        square->apply();
    }
    saved_ = true;
}

// The solution counts both endpoints and the path neither, so the sizes are compared through
// getSize and just the inner cells are checked. For solution {3, 8, 13, 14} drawn from 14, the
// path is 13, 8: k = 1 compares 8 with drawn[1] and k = 2 compares 13 with drawn[0].
bool Rope::isCorrect() const {
    const size_t n = solution_.size();
    if (!completed_ || static_cast<size_t>(getSize()) != n) return false;
    if (n <= 2) return true;
    std::vector<int> drawn;
    drawn.reserve(path_.size());
    for (const auto& entry : path_) drawn.push_back(entry.second);
    const bool reversed = solution_[0] == keyOf(end_);
    for (size_t k = 1; k + 1 < n; ++k) {
        const int expected = reversed ? drawn[n - 2 - k] : drawn[k - 1];
        if (solution_[k] != expected) return false;
    }
    return true;
}

void Rope::makeSolution() {
    // Set before the drag is played, because make reads it on completion to decide whether to show
    // the tick.
    isHelped_ = true;
    if (solution_.empty()) return;
    Grid* g = grid();
    const int columns = g->getColumns();
    if (columns <= 0) return;
    std::vector<engine::Vec2> points;
    points.reserve(solution_.size());
    for (int key : solution_) {
        points.push_back(g->getAbsolutePosition(LevelLine::locationOf(key, columns)));
    }
    World* world = World::getInstance();
    world->touchBegan(points.front());
    for (const engine::Vec2& p : points) world->touchMoved(p);
    world->touchEnded(points.back());
}

// Tries the axis with the larger offset first, the vertical one on a tie. The other axis is a
// second choice only if the finger is outside the cell's own band there. For a cell 100 wide and
// high centred on (150, 150) and a finger at (420, 260), dx is -270 and dy -110: right is tried
// first, then up, as 260 is above 200. With the finger at (420, 180) there is no second choice.
engine::Vec2 Rope::getNextPosition(const engine::Vec2& from, const engine::Vec2& screenPoint) const {
    Square* s = squareAt(from);
    if (!s) return from;
    Grid* g = grid();
    const engine::Vec2 p = screenPoint - g->getOrigin();
    const engine::Rect cell = g->cellRect(from);
    const float w = cell.size.width, h = cell.size.height;
    const engine::Vec2 c = cell.origin + engine::Vec2(w * 0.5f, h * 0.5f);
    const int dx = truncSafe(c.x - p.x);
    const int dy = truncSafe(c.y - p.y);
    const int color = s->getTempColor();
    auto accepts = [&](const engine::Vec2& l) {
        Square* q = squareAt(l);
        return q && q->canGo(color);
    };

    engine::Vec2 first, second;
    bool haveSecond = true;
    if (std::abs(dx) > std::abs(dy)) {
        first = dx < 1 ? engine::Vec2(from.x + 1, from.y) : engine::Vec2(from.x - 1, from.y);
        if (p.y < c.y - h / 2) second = engine::Vec2(from.x, from.y - 1);
        else if (p.y > c.y + h / 2) second = engine::Vec2(from.x, from.y + 1);
        else haveSecond = false;
    } else {
        first = dy < 1 ? engine::Vec2(from.x, from.y + 1) : engine::Vec2(from.x, from.y - 1);
        if (p.x < c.x - w / 2) second = engine::Vec2(from.x - 1, from.y);
        else if (p.x > c.x + w / 2) second = engine::Vec2(from.x + 1, from.y);
        else haveSecond = false;
    }
    if (accepts(first)) return first;
    if (haveSecond && accepts(second)) return second;
    return from;
}

// ---- crossing protocol -----------------------------------------------------------------------
void Rope::onCrossStart(const engine::Vec2& location) {
    Grid* g = grid();
    const int key = g->getKey(location);
    bool onward = false;
    for (const auto& entry : path_) {
        if (entry.second == key) onward = true;
        if (!onward) continue;
        Square* square = g->getSquare(entry.second);
        // Cells already marked as crossed are left as they are; the others from the crossing
        // onward lose their visible line.
        if (square && !square->getIsCrossed()) square->clearLineTemp();
    }
    if (Square* endSquare = squareAt(end_)) endSquare->clearLineTemp();
    isCrossing_ = true;
}

// Shows cells again from the returned one up to the next crossing. With path A B C D E crossed at
// B and D, returning B restores C and stops at D, so E stays hidden and the rope stays blocked.
// Returning D first meets B, still crossed, and D is hidden again. Only a walk that meets no
// crossed cell ends the blocking.
void Rope::onCrossEnd(const engine::Vec2& location) {
    Grid* g = grid();
    const int key = g->getKey(location);
    bool passed = false;
    for (const auto& entry : path_) {
        Square* square = g->getSquare(entry.second);
        if (!passed && entry.second == key) {
            passed = true;
            continue;
        }
        if (square && square->getIsCrossed()) {
            // Still crossed further back: the rope stays hidden and blocked from there on, so the
            // cell given back at `location` (which its withdrawal just showed) is hidden again.
            if (!passed) {
                if (Square* back = squareOf(key)) back->setImg('L', -1, back->getTempPosition(), back->getTempRotation());
            }
            return;
        }
        if (passed && square) square->apply();
    }
    // An incomplete rope has no line at its far endpoint to bring back.
    if (completed_) {
        if (Square* endSquare = squareAt(end_)) endSquare->apply();
    }
    isCrossing_ = false;
}

// Removes the part from the crossed cell up to the next crossed one. With path A B C D E crossed
// at B and D, the call for B erases B and C and leaves the rope blocked; the call for D then
// erases D and E and frees it. The crossed square itself is not cleared here, since the calling
// rope's apply commits it next.
void Rope::onCrossApply(const engine::Vec2& location) {
    const int key = keyOf(location);
    const bool atEndpoint = isStart(location) || isEnd(location);
    bool found = atEndpoint;
    bool walking = atEndpoint;  // from an endpoint the walk starts at the first entry
    bool stopped = false;
    int cutIndex = atEndpoint ? 0 : -1;
    int stopIndex = -1;
    for (const auto& entry : path_) {
        if (!walking) {
            if (entry.second == key) {
                found = walking = true;
                cutIndex = entry.first;
            }
            continue;
        }
        Square* square = squareOf(entry.second);
        if (square && square->getIsCrossed()) {
            stopped = true;
            stopIndex = entry.first;
            break;
        }
        if (square) {
            square->clear(false);
            square->apply();
        }
    }
    // Whichever cell was cut, the rope no longer reaches its far endpoint, so that square is
    // withdrawn too.
    if (found && !isEnd(location)) {
        if (Square* endSquare = squareAt(end_)) {
            endSquare->clear(false);
            endSquare->apply();
        }
    }
    if (found) {
        auto from = path_.lower_bound(cutIndex);
        auto to = stopped ? path_.lower_bound(stopIndex) : path_.end();
        path_.erase(from, to);
    }
    if (!stopped) isCrossing_ = false;
    // Depends on completed_ still holding its old value, so it has to come before the reset at the
    // end.
    if (isHelped_ && completed_) markDone(false);
    BoardEvents::play("cross");
    completed_ = false;
}
