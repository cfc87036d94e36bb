/*
 * Forwards one rope's calls to the board's model, turning float locations and screen points into
 * model cells on the way in and back into vectors on the way out. A rope keeps just its grid and
 * colour and looks the model's line up afresh on each call, so setup must give it the colour
 * first. Without a grid, reads return default values and actions do nothing.
 */
#include "board/Rope.h"

#include "board/Grid.h"
#include "progress/LevelLine.h"

namespace {

/// What a rope of no board reads as.
board::Line& detached() {
    // One line shared by all such ropes and reset on each call, so a value set on it is gone at
    // the next read, and a reference to its path or solution does not keep its contents.
    static board::Line line;
    line = board::Line();
    return line;
}

}  // namespace

board::Board* Rope::model() const { return grid_ ? &grid_->model() : nullptr; }

board::Line& Rope::line() const {
    board::Line* line = model() ? model()->rope(color_) : nullptr;
    return line ? *line : detached();
}

// ---- accessors -------------------------------------------------------------------------------
bool Rope::getSaved() const { return line().saved; }
// The setters write straight into the model's line and send no event, so the squares' images do
// not follow.
void Rope::setSaved(bool saved) { line().saved = saved; }
bool Rope::getTouchEnable() const { return line().touchEnable; }
void Rope::setTouchEnable(bool enable) { line().touchEnable = enable; }
bool Rope::getCompleted() const { return line().completed; }
void Rope::setCompleted(bool completed) { line().completed = completed; }
bool Rope::getIsCrossing() const { return line().crossing; }
void Rope::setIsCrossing(bool crossing) { line().crossing = crossing; }
bool Rope::getIsHelped() const { return line().helped; }
void Rope::setIsHelped(bool helped) { line().helped = helped; }

engine::Vec2 Rope::getStart() const { return Grid::toVec(line().start); }
engine::Vec2 Rope::getEnd() const { return Grid::toVec(line().end); }
engine::Vec2 Rope::getLast() const { return Grid::toVec(line().last); }
// This refers to the model's own map, which changes as the rope is drawn; copy it before altering
// the rope while looping.
const std::map<int, int>& Rope::getPath() const { return line().path; }
const std::vector<int>& Rope::getSolution() const { return line().solution; }

// ---- set-up and queries ----------------------------------------------------------------------
void Rope::setup(const engine::Vec2& start, const engine::Vec2& end, const std::vector<int>& solution, int color) {
    color_ = color;
    // The colour is kept even when the model has no such rope. Otherwise the line is reset whole,
    // which also drops its old path and flags.
    board::Line* line = model() ? model()->rope(color) : nullptr;
    if (!line) return;
    *line = board::Line();
    line->solution = solution;
    line->color = color;
    line->start = Grid::toLoc(start);
    line->end = Grid::toLoc(end);
}

int Rope::getSize() const { return line().size(); }

int Rope::getLastSquare() const { return model() ? model()->lastKey(color_) : -1; }

bool Rope::containsSquare(const engine::Vec2& location) const {
    return model() && model()->containsSquare(color_, Grid::toLoc(location));
}

// ---- the drag --------------------------------------------------------------------------------
void Rope::onTouchBegan(const engine::Vec2& location, const engine::Vec2& /*screenPoint*/) {
    if (model()) model()->ropeBegan(color_, Grid::toLoc(location));
}

void Rope::onTouchMoved(const engine::Vec2& location, const engine::Vec2& screenPoint) {
    // The cell comes from `location` and only the finger from `screenPoint`, so both must describe
    // the same touch.
    if (model()) model()->ropeMoved(color_, Grid::toLoc(location), grid_->touchAt(screenPoint).finger);
}

void Rope::onTouchEnded(const engine::Vec2& /*location*/, const engine::Vec2& /*screenPoint*/) {
    if (model()) model()->ropeEnded(color_);
}

void Rope::cut(const engine::Vec2& location) {
    if (model()) model()->cut(color_, Grid::toLoc(location));
}

void Rope::make(const engine::Vec2& location) {
    if (model()) model()->make(color_, Grid::toLoc(location));
}

void Rope::apply() {
    if (model()) model()->apply(color_);
}

bool Rope::isCorrect() const { return model() && model()->isCorrect(color_); }

void Rope::makeSolution() {
    if (model()) model()->laySolution(color_);
}

engine::Vec2 Rope::getNextPosition(const engine::Vec2& from, const engine::Vec2& screenPoint) const {
    // Returning the starting cell is also the answer for no possible step, so callers need no
    // separate case.
    if (!model()) return from;
    return Grid::toVec(model()->nextPosition(Grid::toLoc(from), grid_->touchAt(screenPoint).finger));
}

// ---- crossing protocol -----------------------------------------------------------------------
void Rope::onCrossStart(const engine::Vec2& location) {
    // In all three crossing calls the colour passed is that of the rope being crossed, not of the
    // one being dragged.
    if (model()) model()->crossStart(color_, Grid::toLoc(location));
}

void Rope::onCrossEnd(const engine::Vec2& location) {
    if (model()) model()->crossEnd(color_, Grid::toLoc(location));
}

void Rope::onCrossApply(const engine::Vec2& location) {
    if (model()) model()->crossApply(color_, Grid::toLoc(location));
}
