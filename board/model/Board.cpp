/*
 * Applies the rules of a rope puzzle on a grid of cells: drawing, running over other ropes,
 * joining, undoing, hinting and saving. A cell holds a committed colour and turn beside temporary
 * ones; a drag writes the temporary pair through `cut` and `make`, and the lift, or the joining of
 * the rope, commits it through `apply`. A rope that is run over keeps its path until then, so
 * drawing back can restore it. Snapshots taken before a drag serve both cancel and undo. Hints and
 * saved boards are replayed through the same rope rules instead of being written into the cells,
 * so the board must be set up first.
 */
#include "board/model/Board.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace board {

namespace {

/// Truncates toward zero, keeping wild values (a finger far off the board) inside int range.
int truncSafe(float v) {
    // Converting NaN, an infinity or a value outside int's range to int is undefined in C++, so
    // these cases are settled before the cast.
    if (!std::isfinite(v)) return 0;
    if (v > 1e8f) return 100000000;
    if (v < -1e8f) return -100000000;
    return static_cast<int>(v);
}

// The distances along both axes must add up to one, so a diagonal cell (1 + 1 = 2) and the cell
// itself (0) are not neighbours.
bool neighbours(const Loc& a, const Loc& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

/// A whole decimal number that is all of `text`.
bool readInt(const std::string& text, int& value) {
    // `from_chars` skips no blanks and reports overflow as an error. It stops at the first
    // character that is no digit, so "12x" parses as 12 but ends before `last` and is refused. A
    // leading minus is accepted, which the saved last rope of -1 relies on.
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last;
}

// Empty parts are kept: n separators give n + 1 parts, and an empty text gives one empty part.
// `load` counts on this when it compares the number of fields and ropes.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(sep, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// The saved board's first field: the format, so a later change of it is told from damage.
constexpr const char* kFormat = "b1";
// Most drags kept for undo; older ones are forgotten.
constexpr size_t kHistory = 1000;

}  // namespace

// ---- set-up ----------------------------------------------------------------------------------
void Board::setup(int columns, int rows, const std::vector<int>& tunnels, const std::vector<std::vector<int>>& solutions) {
    columns_ = columns > 0 ? columns : 0;
    rows_ = rows > 0 ? rows : 0;
    tunnels_ = tunnels;
    ropes_.assign(solutions.size(), Line());
    for (size_t i = 0; i < solutions.size(); ++i) {
        Line& r = ropes_[i];
        r.solution = solutions[i];
        r.color = static_cast<int>(i);
        if (!r.solution.empty()) {
            // The two ends come from the solution's first and last key. Which of them is `start`
            // is provisional: `ropeBegan` swaps them when a drag begins at the other one.
            r.start = locOf(r.solution.front());
            r.end = locOf(r.solution.back());
        }
    }
    cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), Cell());
    for (const Line& r : ropes_) {
        if (r.solution.empty()) continue;
        for (int key : {r.solution.front(), r.solution.back()}) {
            Cell* c = cell(key);
            if (!c) continue;
            // An endpoint carries its rope's colour from here on. `commit` leaves the colour of a
            // point cell alone, so the colour survives whatever is drawn and withdrawn.
            c->point = true;
            c->color = c->tempColor = r.color;
            show(key, Image::Point, r.color);
        }
    }
    for (int key : tunnels_) {
        Cell* c = cell(key);
        if (!c) continue;
        c->tunnel = true;
        show(key, Image::Tunnel, -1);
    }
    active_ = -1;
    steps_ = flows_ = fill_ = 0;
    lastRopeColor_ = -1;
    wasSolved_ = false;
    history_.clear();
}

// Sets the board up again from its own data. The solutions are copied out first because `setup`
// rebuilds `ropes_`, which holds them.
void Board::reset() {
    BoardListener* listener = listener_;
    listener_ = nullptr;  // the dots and tunnels are already shown
    std::vector<std::vector<int>> solutions;
    for (const Line& r : ropes_) solutions.push_back(r.solution);
    const std::vector<int> tunnels = tunnels_;
    setup(columns_, rows_, tunnels, solutions);
    listener_ = listener;
}

Loc Board::locOf(int key) const {
    // Keys run along a row and then on to the next: with 5 columns, key 13 is x = 3, y = 2.
    // Without columns the division below would be by zero.
    if (columns_ <= 0) return Loc{0, 0};
    return Loc{key % columns_, key / columns_};
}

Line* Board::rope(int color) {
    return color >= 0 && color < ropeCount() ? &ropes_[static_cast<size_t>(color)] : nullptr;
}

const Line* Board::rope(int color) const {
    return color >= 0 && color < ropeCount() ? &ropes_[static_cast<size_t>(color)] : nullptr;
}

// ---- cell transitions ------------------------------------------------------------------------
bool Board::canGo(int key, int color) const {
    const Cell* c = cell(key);
    if (!c) return false;
    // An endpoint admits its own rope and no other, so a drag can neither run over a foreign dot
    // nor end on one.
    if (c->point) return c->color == color;
    // A hinted rope is fixed: no other rope runs over it.
    const Line* owner = rope(c->color);
    // The hinted rope itself may still enter its own cells; without that exception `laySolution`,
    // which marks the rope as hinted first, could not draw over a part already laid.
    return !(owner && owner->helped && c->color != color);
}

// Draws one step of a drag from `fromKey` into `key`, touching only the temporary colour and turn.
// The committed pair stays as it was, and `withdraw` reads it to give a crossed cell back.
void Board::enter(int key, int fromKey) {
    Cell* to = cell(key);
    Cell* from = cell(fromKey);
    if (!to || !from) return;
    if (from->point) show(fromKey, Image::Mask, from->tempColor);

    int shown;
    if (to->point) {
        shown = to->color;
    } else {
        if (to->color == -1) {
            to->crossed = false;
        } else {
            // Entering a cell that is committed to the same rope is no crossing. The flag is set
            // before `crossStart` runs, so that `hideLine` skips this cell, where the dragged
            // rope's line is about to show.
            to->crossed = to->color != from->tempColor;
            if (to->crossed && rope(to->color)) crossStart(to->color, locOf(key));
        }
        shown = from->tempColor;
    }
    to->tempColor = shown;

    // The line turns toward the cell it came from.
    const Loc t = locOf(key), f = locOf(fromKey);
    // Going from (2,1) to (3,1) gives FromLeft; y grows upward. When a drag begins on an endpoint
    // both keys are the same, no branch matches and the turn stays as it was.
    if (f.x == t.x - 1) to->tempTurn = Turn::FromLeft;
    else if (f.x == t.x + 1) to->tempTurn = Turn::FromRight;
    else if (f.y == t.y - 1) to->tempTurn = Turn::FromBelow;
    else if (f.y == t.y + 1) to->tempTurn = Turn::FromAbove;

    show(key, Image::Line, to->tempColor, to->tempTurn);
    show(key, Image::Mask, to->tempColor);
}

// Turns a cell's temporary state into its committed state. It serves both directions: after
// `enter` it makes the drag's line permanent, and after `withdraw` it makes the freed or returned
// cell permanent.
void Board::commit(int key) {
    Cell* c = cell(key);
    if (!c) return;
    if (!c->point) c->color = c->tempColor;
    c->turn = c->tempTurn;
    // The listener is told before the next line restores an endpoint's colour: an endpoint just
    // withdrawn is reported with -1, yet holds its own colour again when the next drag starts from
    // it.
    if (listener_) listener_->cellCommitted(key, c->tempColor, c->turn);
    if (c->point) c->tempColor = c->color;
    // By now `color` names whoever keeps the cell. After a withdrawal that is the rope that was
    // run over, which may now be restored; after `apply` it is the dragged rope, whose uncrossed
    // cells further on get committed.
    if (c->crossed && rope(c->color)) crossEnd(c->color, locOf(key));
    c->crossed = false;
}

// Takes the drag's line off a cell, in the temporary state only; callers that free the cell follow
// with `commit`. With `keepTemp` the colour and tint stay and just the line goes, as needed at a
// rope's start, whose colour `enter` passes on to the next cell.
void Board::withdraw(int key, bool keepTemp) {
    Cell* c = cell(key);
    if (!c) return;
    // `crossed` is left set on purpose: the `commit` that follows needs it to call `crossEnd` for
    // the rope that gets the cell back.
    if (c->crossed) {
        // Give the cell back to the rope whose committed line is under the drag.
        c->tempTurn = c->turn;
        c->tempColor = c->color;
        show(key, Image::Mask, c->color);
        show(key, Image::Line, c->tempColor, c->tempTurn);
        return;
    }
    if (!keepTemp) {
        c->tempColor = -1;
        show(key, Image::Mask, -1);
    }
    show(key, Image::Line, -1, c->tempTurn);
}

void Board::hideLine(int key) {
    const Cell* c = cell(key);
    // On a crossed cell the line in view belongs to the rope running over it, so hiding it would
    // punch a hole in the drag.
    if (!c || c->crossed) return;
    if (listener_) listener_->lineHidden(key);
}

// ---- one rope's rules ------------------------------------------------------------------------
int Board::lastKey(int color) const {
    const Line* r = rope(color);
    if (!r) return -1;
    // The path holds just the cells between the endpoints, so a rope without one has its tip at
    // the start. For a joined rope this is the last cell before the end, not the end itself.
    return r->path.empty() ? keyOf(r->start) : r->path.rbegin()->second;
}

bool Board::containsSquare(int color, const Loc& l) const {
    const Line* r = rope(color);
    if (!r) return false;
    if (isStart(*r, l) || isEnd(*r, l)) return true;
    const int key = keyOf(l);
    for (const auto& entry : r->path)
        if (entry.second == key) return true;
    return false;
}

void Board::markDone(int color, bool done) {
    if (listener_) listener_->doneMarked(color, done);
}

void Board::ropeBegan(int color, const Loc& l) {
    Line* r = rope(color);
    // A rope under another drag, or one that has joined and not been lifted, takes no new start.
    if (!r || r->crossing || !r->touchEnable) return;
    r->last = l;
    const bool onEndpoint = isStart(*r, l) || isEnd(*r, l);
    // Always draw from the endpoint under the finger.
    if (isEnd(*r, l)) std::swap(r->start, r->end);
    // A step is counted on an endpoint when the rope differs from the last one touched: starting
    // red, red, blue, red counts three. A touch in the middle of a line counts none, but still
    // makes its rope the last one.
    if (onEndpoint && color != lastRopeColor_) ++steps_;
    // `cut` drops the touched cell along with what follows it, and `make` then enters it afresh
    // from the cell before. The two belong together in this order, here and in `stepToward`.
    cut(color, l);
    make(color, l);
    lastRopeColor_ = color;
}

void Board::ropeMoved(int color, const Loc& l, const Finger& finger) {
    // A fast finger crosses several cells between two move events: the rope follows it one
    // cell at a time, each step with its own cutting, crossing and completion, until its tip is
    // under the finger or no step is possible. Every step brings the tip one cell nearer to the
    // finger's cell, so the walk ends within columns + rows steps; the bound only guards that.
    for (int steps = columns_ + rows_; steps > 0; --steps)
        if (!stepToward(color, l, finger)) return;
}

bool Board::stepToward(int color, const Loc& l, const Finger& finger) {
    Line* r = rope(color);
    if (!r || !r->touchEnable || r->crossing || l == r->last) return false;
    Loc target = l;
    if (!neighbours(target, r->last)) {
        // The finger is beyond the neighbours: step into the neighbour toward it.
        target = nextPosition(r->last, finger);
        // Neither neighbour toward the finger accepts the rope, so the walk ends here and the tip
        // waits for the next move.
        if (target == r->last) return false;
    }
    const Loc before = r->last;
    // Stepping onto a cell of its own line shortens the rope to that cell, which is how drawing
    // back and closing a loop work. The end is left out because `cut` takes an endpoint as a
    // restart and would clear the whole path just before the rope joins.
    if (!isEnd(*r, target)) cut(color, target);
    make(color, target);
    // Once joined, the rope stops following the finger, so an overshoot cannot undo the join;
    // `ropeEnded` enables it again at the lift.
    if (isEnd(*r, target)) r->touchEnable = false;
    return r->last != before;  // a refused cell leaves the tip where it was
}

void Board::ropeEnded(int color) {
    Line* r = rope(color);
    if (!r || r->crossing) return;
    apply(color);
    r->touchEnable = true;
}

// Shortens a rope so that `l` can be entered again. From an endpoint the whole path goes; from a
// path cell, that cell and those after it; a cell outside the rope changes nothing, since
// `cutIndex` stays -1.
void Board::cut(int color, const Loc& l) {
    Line* r = rope(color);
    if (!r) return;
    bool clearing = isStart(*r, l) || isEnd(*r, l);
    int cutIndex = clearing ? 0 : -1;
    const int key = keyOf(l);
    for (const auto& entry : r->path) {
        if (clearing) {
            // Withdraw and commit: frees the cell, or gives it back to the rope it crossed.
            withdraw(entry.second, false);
            commit(entry.second);
        } else if (entry.second == key) {
            clearing = true;
            cutIndex = entry.first;
        }
    }
    // A shortened rope no longer reaches its end, so the end loses its tint and line too. It is
    // not part of the path, hence the separate step.
    if (clearing && !isEnd(*r, l) && isValid(r->end)) {
        withdraw(keyOf(r->end), false);
        commit(keyOf(r->end));
    }
    // With path {0:5, 1:6, 2:7} and `l` at key 6, the loop withdraws 7 and this erases entries 1
    // and 2. Key 6 itself is not withdrawn, because `make` puts it back at index 1.
    if (cutIndex >= 0) r->path.erase(r->path.lower_bound(cutIndex), r->path.end());
}

void Board::make(int color, const Loc& l) {
    Line* r = rope(color);
    if (!r || !isValid(l) || !canGo(keyOf(l), color)) return;
    const int key = keyOf(l);
    // Since `cut` has already run, the last path entry is the cell before `l` even when the finger
    // goes back over the line, and the turn is worked out from the right neighbour.
    const int tip = lastKey(color);
    r->last = l;
    if (isEnd(*r, l)) {
        r->completed = true;
        enter(key, tip);
        // Joining commits at once, without waiting for the lift, and cuts the ropes that were run
        // over for good. That is why `touchCancelled` treats a joined rope as lifted.
        apply(color);
        if (r->helped && isCorrect(color)) markDone(color, true);
        if (listener_ && !quiet_) listener_->ropeJoined(color);
    } else {
        if (r->helped && r->completed) markDone(color, false);
        r->saved = false;
        r->completed = false;
        enter(key, tip);
        // The path's size is the next free index as long as the indices run from 0 without a gap,
        // which holds because `cut` erases through to the end. Neither endpoint gets an entry.
        if (!isStart(*r, l)) r->path[static_cast<int>(r->path.size())] = key;
    }
    // No line arrives at the start, so the one `enter` just drew is hidden while the colour stays
    // for the next step.
    if (isStart(*r, l)) withdraw(key, true);
}

void Board::apply(int color) {
    Line* r = rope(color);
    if (!r) return;
    for (const auto& entry : r->path) {
        Cell* c = cell(entry.second);
        if (!c) continue;
        if (c->crossed && c->color != color && rope(c->color)) {
            // The rope being run over is cut here before the cell changes hands.
            crossApply(c->color, locOf(entry.second));
        }
        commit(entry.second);
    }
    r->saved = true;
}

// Tells whether the rope is joined along exactly its solution, in either direction. `size()`
// counts both endpoints, so equal sizes mean the path has n - 2 cells and the indexing below stays
// in range.
bool Board::isCorrect(int color) const {
    const Line* r = rope(color);
    if (!r) return false;
    const size_t n = r->solution.size();
    if (!r->completed || static_cast<size_t>(r->size()) != n) return false;
    // A solution of two cells or fewer has nothing between its ends to compare.
    if (n <= 2) return true;
    std::vector<int> drawn;
    drawn.reserve(r->path.size());
    for (const auto& entry : r->path) drawn.push_back(entry.second);
    // For solution 0, 1, 2, 7 drawn from 7, the path is 2, 1. With n = 4, k = 1 reads drawn[1] = 1
    // and k = 2 reads drawn[0] = 2, which matches.
    const bool reversed = r->solution[0] == keyOf(r->end);
    for (size_t k = 1; k + 1 < n; ++k) {
        const int expected = reversed ? drawn[n - 2 - k] : drawn[k - 1];
        if (r->solution[k] != expected) return false;
    }
    return true;
}

// Picks the neighbour of `from` to enter when the finger is further away: first along the axis
// with the larger distance, then along the other if the finger lies outside the cell's span there.
// `from` comes back when neither can be entered.
Loc Board::nextPosition(const Loc& from, const Finger& p) const {
    const Cell* s = isValid(from) ? cell(keyOf(from)) : nullptr;
    if (!s) return from;
    const float w = cellSize_, h = cellSize_;
    const float cx = from.x * w + w * 0.5f, cy = from.y * h + h * 0.5f;
    // Positive means the finger is left of (for `dy`, below) the centre. With cells of 10, from
    // (1,1) and the finger at (38,27), dx is -23 and dy -12: right to (2,1) is tried first, then
    // up to (1,2), as 27 lies beyond the cell's edge at 20.
    const int dx = truncSafe(cx - p.x);
    const int dy = truncSafe(cy - p.y);
    // The tip's temporary colour is the dragged rope's, even on a cell still committed to a rope
    // being run over.
    const int color = s->tempColor;
    auto accepts = [&](const Loc& l) { return isValid(l) && canGo(keyOf(l), color); };

    Loc first, second;
    bool haveSecond = true;
    if (std::abs(dx) > std::abs(dy)) {
        first = dx < 1 ? Loc{from.x + 1, from.y} : Loc{from.x - 1, from.y};
        if (p.y < cy - h / 2) second = Loc{from.x, from.y - 1};
        else if (p.y > cy + h / 2) second = Loc{from.x, from.y + 1};
        else haveSecond = false;
    } else {
        first = dy < 1 ? Loc{from.x, from.y + 1} : Loc{from.x, from.y - 1};
        if (p.x < cx - w / 2) second = Loc{from.x - 1, from.y};
        else if (p.x > cx + w / 2) second = Loc{from.x + 1, from.y};
        else haveSecond = false;
    }
    if (accepts(first)) return first;
    if (haveSecond && accepts(second)) return second;
    return from;
}

// ---- crossing protocol -----------------------------------------------------------------------
void Board::crossStart(int color, const Loc& l) {
    Line* r = rope(color);
    if (!r) return;
    const int key = keyOf(l);
    bool onward = false;
    for (const auto& entry : r->path) {
        if (entry.second == key) onward = true;
        if (onward) hideLine(entry.second);
    }
    if (isValid(r->end)) hideLine(keyOf(r->end));
    const bool was = r->crossing;
    r->crossing = true;
    // A drag may run over the same rope in several places; the listener hears of it at the first.
    if (!was && listener_) listener_->ropeCrossed(color);
}

// Brings a rope back into view after the drag has left the cell at `l`. Cells beyond `l` are
// committed again up to the next crossed one, and `crossing` ends when no crossed cell is left on
// the path.
void Board::crossEnd(int color, const Loc& l) {
    Line* r = rope(color);
    if (!r) return;
    const int key = keyOf(l);
    bool passed = false;
    for (const auto& entry : r->path) {
        // `commit` clears this cell's `crossed` after the call returns, so the cell is skipped
        // here; otherwise it would be mistaken for another crossing and the rope would stay
        // hidden.
        if (!passed && entry.second == key) {
            passed = true;
            continue;
        }
        const Cell* c = cell(entry.second);
        if (c && c->crossed) {
            // Still crossed further back: the rope stays hidden and blocked from there on, so the
            // cell given back at `l` (which its withdrawal just showed) is hidden again.
            if (!passed) {
                if (const Cell* back = cell(key)) show(key, Image::Line, -1, back->tempTurn);
            }
            return;
        }
        if (passed) commit(entry.second);
    }
    // The end shows an arriving line again only if the rope had been joined before it was run
    // over.
    if (r->completed && isValid(r->end)) commit(keyOf(r->end));
    const bool was = r->crossing;
    r->crossing = false;
    if (was && listener_) listener_->ropeRestored(color);
}

// Cuts a run-over rope for good at `l`, as the drag over it is applied. It frees the cells behind
// `l` as far as the next crossed one, which gets a call of its own from `apply`.
void Board::crossApply(int color, const Loc& l) {
    Line* r = rope(color);
    if (!r) return;
    const int key = keyOf(l);
    const bool atEndpoint = isStart(*r, l) || isEnd(*r, l);
    bool found = atEndpoint;
    bool walking = atEndpoint;  // from an endpoint the walk starts at the first entry
    bool stopped = false;
    int cutIndex = atEndpoint ? 0 : -1;
    int stopIndex = -1;
    for (const auto& entry : r->path) {
        if (!walking) {
            if (entry.second == key) {
                found = walking = true;
                cutIndex = entry.first;
            }
            continue;
        }
        const Cell* c = cell(entry.second);
        // With entries 0 to 9 crossed at 3 and 7, the call for 3 erases 3 to 6 and stops; the call
        // for 7 erases 7 to 9, leaving 0 to 2. Freeing entry 7 during the first call would hand it
        // back to the rope being cut.
        if (c && c->crossed) {
            stopped = true;
            stopIndex = entry.first;
            break;
        }
        withdraw(entry.second, false);
        commit(entry.second);
    }
    if (found && !isEnd(*r, l) && isValid(r->end)) {
        withdraw(keyOf(r->end), false);
        commit(keyOf(r->end));
    }
    if (found) {
        auto from = r->path.lower_bound(cutIndex);
        auto to = stopped ? r->path.lower_bound(stopIndex) : r->path.end();
        r->path.erase(from, to);
    }
    // While a crossed cell remains ahead, the rope's path has a gap in it, so it stays blocked
    // until that cell is settled.
    if (!stopped) r->crossing = false;
    if (r->helped && r->completed) markDone(color, false);
    if (listener_ && !quiet_) listener_->ropeCut(color);
    r->completed = false;
}

// ---- the board touch -------------------------------------------------------------------------
void Board::touchBegan(const Loc& l, const Finger& /*finger*/) {
    if (active_ >= 0 || !isValid(l)) return;
    for (const Line& r : ropes_) {
        if (!containsSquare(r.color, l)) continue;
        // A hinted rope is fixed: a touch on it does nothing.
        if (r.helped && !hinting_) return;
        // The state is copied before `ropeBegan` changes anything, since it may swap the ends,
        // count a step and clear the path. Hints take no copy, as they cannot be undone.
        if (!hinting_) before_ = Snapshot{cells_, ropes_, steps_, lastRopeColor_};
        active_ = r.color;
        ropeBegan(r.color, l);
        return;
    }
}

void Board::touchMoved(const Loc& l, const Finger& finger) {
    if (active_ < 0 || !isValid(l)) return;
    ropeMoved(active_, l, finger);
}

void Board::touchEnded() {
    if (active_ < 0) return;
    const int color = active_;
    active_ = -1;
    ropeEnded(color);
    recount();
    // A touch that left start, path and completion of the ropes as they were gives `undo` nothing
    // to take back, so it is not recorded.
    if (hinting_ || sameRopes(before_.ropes)) return;
    history_.push_back(std::move(before_));
    if (history_.size() > kHistory) history_.erase(history_.begin());
}

void Board::touchCancelled() {
    if (active_ < 0) return;
    const Line* r = rope(active_);
    // A joined rope has already been committed and its crossings cut, so cancelling it finishes
    // the drag, including its undo entry and the recount.
    if (hinting_ || (r && r->completed)) {
        touchEnded();
        return;
    }
    active_ = -1;
    cells_ = std::move(before_.cells);
    ropes_ = std::move(before_.ropes);
    steps_ = before_.steps;
    lastRopeColor_ = before_.lastRopeColor;
    before_ = Snapshot();
    // The listener still shows the abandoned drag, and restoring the data tells it nothing, so the
    // whole board is shown again.
    showAll();
    recount();
}

bool Board::sameRopes(const std::vector<Line>& before) const {
    if (before.size() != ropes_.size()) return false;
    for (size_t i = 0; i < ropes_.size(); ++i) {
        const Line &a = before[i], &b = ropes_[i];
        if (a.start != b.start || a.completed != b.completed || a.path != b.path) return false;
    }
    return true;
}

// Recomputes flows and fill from the paths and reports the board solved when it becomes so, not
// again while it stays so.
int Board::recount() {
    int flows = 0, covered = 0;
    for (const Line& r : ropes_) {
        if (r.completed) {
            ++flows;
            covered += r.size();
        } else {
            // An unjoined rope covers just its path cells; its two endpoints count once it joins.
            // On a 5 by 5 board, a joined rope with 3 path cells gives 5 and an unjoined one with
            // 3 gives 3: 8 * 100 / 25 = 32.
            covered += r.size() - 2;
        }
    }
    const int cells = columns_ * rows_;
    flows_ = flows;
    // The division rounds down, so 100 is reached only with full coverage: 24 of 25 cells give 96.
    fill_ = ropes_.empty() || cells <= 0 ? 0 : covered * 100 / cells;
    const bool now = solved();
    if (now && !wasSolved_ && listener_) listener_->boardSolved();
    wasSolved_ = now;
    return fill_;
}

// Lists what contradicts itself in a board at rest; an empty text means nothing was found.
// `soundLevel` adds the checks of chains, shared cells, colours and totals, which presume level
// data that is itself consistent.
std::string Board::inconsistency(bool soundLevel) const {
    std::ostringstream err;
    std::map<int, int> owner;  // key -> rope colour
    int flows = 0, covered = 0;
    if (active_ >= 0) err << "a drag is still active after the lift; ";
    for (const Line& r : ropes_) {
        const int c = r.color;
        if (r.crossing) err << "rope " << c << " left crossing; ";
        if (!r.touchEnable) err << "rope " << c << " left without touch; ";
        int index = 0;
        // Starting from the rope's start makes the chain test cover the step into the first path
        // cell too.
        Loc prev = r.start;
        for (const auto& e : r.path) {
            if (e.first != index++) err << "rope " << c << " path index gap at " << e.first << "; ";
            const Loc l = locOf(e.second);
            if (!cell(e.second) || !isValid(l)) err << "rope " << c << " path off the board at key " << e.second << "; ";
            if (soundLevel && !neighbours(l, prev)) err << "rope " << c << " path not a chain at key " << e.second << "; ";
            if (!owner.emplace(e.second, c).second && soundLevel) err << "key " << e.second << " in two paths; ";
            prev = l;
        }
        if (r.completed) {
            if (soundLevel && !neighbours(r.end, prev))
                err << "rope " << c << " completed but its tip does not touch its end; ";
            ++flows;
            covered += r.size();
        } else {
            covered += r.size() - 2;
        }
    }
    for (int key = 0; key < static_cast<int>(cells_.size()); ++key) {
        const Cell& s = cells_[static_cast<size_t>(key)];
        if (s.crossed) err << "key " << key << " left crossed; ";
        if (!soundLevel || s.point) continue;
        auto it = owner.find(key);
        const int expected = it == owner.end() ? -1 : it->second;
        if (s.color != expected) err << "key " << key << " colour " << s.color << " but path says " << expected << "; ";
        if (s.tempColor != s.color) err << "key " << key << " temp colour " << s.tempColor << " differs; ";
    }
    if (soundLevel) {
        const int cells = columns_ * rows_;
        if (flows_ != flows) err << "flows " << flows_ << " expected " << flows << "; ";
        const int fill = ropes_.empty() || cells <= 0 ? 0 : covered * 100 / cells;
        if (fill_ != fill) err << "fill " << fill_ << " expected " << fill << "; ";
    }
    if (steps_ < 0) err << "negative steps; ";
    return err.str();
}

std::string Board::whySolutionsFail(int columns, int rows, const std::vector<int>& tunnels,
                                    const std::vector<std::vector<int>>& solutions) {
    Board board;
    board.setup(columns, rows, tunnels, solutions);
    // Laid ropes count as hinted, and `canGo` keeps others off them. Where two solutions share a
    // cell, the later rope cannot follow its row and `isCorrect` reports it below.
    for (int color = 0; color < board.ropeCount(); ++color) board.laySolution(color);
    std::string wrong = board.inconsistency(true);
    for (int color = 0; color < board.ropeCount(); ++color)
        if (!board.isCorrect(color)) wrong += "rope " + std::to_string(color + 1) + " is not joined along its row; ";
    if (wrong.empty() && !board.solved()) wrong = "the ropes leave cells uncovered";
    return wrong;
}

// ---- hints -----------------------------------------------------------------------------------
bool Board::canHelp() const {
    // This is the same condition by which `makeHelp` picks its rope; the two must stay in step, or
    // a hint would be offered that lays nothing.
    for (const Line& r : ropes_)
        if (!r.helped && !isCorrect(r.color)) return true;
    return false;
}

int Board::makeHelp() {
    // A hint lays a whole drag; a finger still down on the board would otherwise receive its
    // moves. That drag ends first, at its tip, as a lift off the board would.
    if (active_ >= 0) touchEnded();
    for (const Line& r : ropes_) {
        if (!r.helped && !isCorrect(r.color)) {
            laySolution(r.color);
            return 1;
        }
    }
    return 0;
}

// Draws a rope along its solution as if by a finger passing through the cell centres, so it cuts
// what it runs over just as a drag does. No drag may be active, because `touchBegan` would ignore
// the start and the moves would go to the other rope.
void Board::laySolution(int color) {
    Line* r = rope(color);
    if (!r) return;
    r->helped = true;
    if (r->solution.empty() || columns_ <= 0) return;
    auto centre = [&](const Loc& l) { return Finger{(l.x + 0.5f) * cellSize_, (l.y + 0.5f) * cellSize_}; };
    const std::vector<int> solution = r->solution;
    // While this is set, `touchBegan` accepts the rope although it is marked as hinted, and
    // neither a snapshot nor an undo entry is made.
    hinting_ = true;
    const Loc first = locOf(solution.front());
    touchBegan(first, centre(first));
    for (int key : solution) touchMoved(locOf(key), centre(locOf(key)));
    touchEnded();
    hinting_ = false;
}

// ---- undo ------------------------------------------------------------------------------------
bool Board::undo() {
    if (active_ >= 0 || history_.empty()) return false;
    Snapshot back = std::move(history_.back());
    history_.pop_back();
    // Ropes hinted since that drag stay: they are laid again over the older board.
    std::vector<int> hinted;
    // Ropes already hinted in the snapshot come back with it, so only those hinted later need
    // laying again.
    for (const Line& r : ropes_)
        if (r.helped && !back.ropes[static_cast<size_t>(r.color)].helped) hinted.push_back(r.color);
    cells_ = std::move(back.cells);
    ropes_ = std::move(back.ropes);
    // Laying hints can count steps and changes the last rope, so both are put back afterwards.
    // They return to their values from just before the undo, not the snapshot's: a drag taken back
    // still counts as a step.
    const int steps = steps_, last = lastRopeColor_;
    // Keeps the listener from hearing of joins and cuts that are merely replayed.
    quiet_ = true;
    for (int color : hinted) laySolution(color);
    quiet_ = false;
    steps_ = steps;
    lastRopeColor_ = last;
    showAll();
    recount();
    return true;
}

// Shows lines, tints and hint marks again from the committed state, for use after the data was
// replaced without telling the listener. Dots and tunnels are not sent again.
void Board::showAll() {
    for (int key = 0; key < static_cast<int>(cells_.size()); ++key) {
        const Cell& c = cells_[static_cast<size_t>(key)];
        if (!c.point) {
            show(key, Image::Line, c.color, c.turn);
            show(key, Image::Mask, c.color);
            continue;
        }
        // An endpoint is tinted once its rope was touched there (the start) or reached it (the
        // end); only the end of a joined rope shows the line that arrives.
        const Line* r = rope(c.color);
        const Loc l = locOf(key);
        // `last` keeps its default value until the rope is first touched, which tells an untouched
        // start from one that was drawn from.
        const bool start = r && l == r->start && r->last != Loc{};
        const bool end = r && l == r->end && r->completed;
        show(key, Image::Mask, start || end ? c.color : -1);
        show(key, Image::Line, end ? c.color : -1, c.turn);
    }
    for (const Line& r : ropes_)
        if (r.helped) markDone(r.color, isCorrect(r.color));
}

// ---- the board as text -----------------------------------------------------------------------
unsigned long long Board::fingerprint() const {
    // FNV-1a over the set-up's numbers.
    unsigned long long h = 1469598103934665603ULL;
    // Each number is fed in as eight bytes, lowest first, whatever its size. Changing this or the
    // order of the calls below changes the result, and boards saved before would be refused.
    auto mix = [&h](long long v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<unsigned long long>(v >> (8 * i)) & 0xffULL;
            h *= 1099511628211ULL;
        }
    };
    mix(columns_);
    mix(rows_);
    mix(static_cast<long long>(tunnels_.size()));
    for (int t : tunnels_) mix(t);
    for (const Line& r : ropes_) {
        // Marks where a rope begins; without it, ropes {1,2},{3} and {1},{2,3} would give the same
        // value.
        mix(-1);
        for (int k : r.solution) mix(k);
    }
    return h;
}

// "b1|<fingerprint>|<steps>|<last rope>|<rope>;<rope>;..." where a rope untouched is "-" and a
// drawn one "<start key>[,<path key>...]/<flags>", flags 'j' joined and 'h' hinted.
std::string Board::save() const {
    std::string text = std::string(kFormat) + "|" + std::to_string(fingerprint()) + "|" + std::to_string(steps_) +
                       "|" + std::to_string(lastRopeColor_) + "|";
    for (size_t i = 0; i < ropes_.size(); ++i) {
        const Line& r = ropes_[i];
        if (i) text += ";";
        if (r.last == Loc{} && !r.helped) {
            text += "-";
            continue;
        }
        // The end is not written, being the endpoint other than the start: a joined rope from key
        // 0 over 1 and 2 becomes "0,1,2/j".
        text += std::to_string(keyOf(r.start));
        for (const auto& entry : r.path) text += "," + std::to_string(entry.second);
        text += "/";
        // The order of the flags matters, as `load` accepts "jh" but not "hj".
        if (r.completed) text += "j";
        if (r.helped) text += "h";
    }
    return text;
}

// Restores a board written by `save`, and expects one freshly set up for the same level. The text
// is parsed completely before a rope is touched, so a malformed one returns false with the board
// unchanged; one that parses but breaks the rules leaves the board reset.
bool Board::load(const std::string& text) {
    struct Saved {
        bool touched = false;
        int start = -1;
        std::vector<int> path;
        bool joined = false, hinted = false;
    };
    const std::vector<std::string> fields = split(text, '|');
    int steps = 0, last = -1;
    if (fields.size() != 5 || fields[0] != kFormat || fields[1] != std::to_string(fingerprint()) ||
        !readInt(fields[2], steps) || steps < 0 || !readInt(fields[3], last) || last < -1 || last >= ropeCount())
        return false;
    const std::vector<std::string> lines = split(fields[4], ';');
    if (static_cast<int>(lines.size()) != ropeCount()) return false;
    std::vector<Saved> saved(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "-") continue;
        const size_t slash = lines[i].find('/');
        if (slash == std::string::npos) return false;
        const std::string flags = lines[i].substr(slash + 1);
        if (flags != "" && flags != "j" && flags != "h" && flags != "jh") return false;
        Saved& s = saved[i];
        s.touched = true;
        s.joined = flags.find('j') != std::string::npos;
        s.hinted = flags.find('h') != std::string::npos;
        const std::vector<std::string> keys = split(lines[i].substr(0, slash), ',');
        for (size_t k = 0; k < keys.size(); ++k) {
            int key = 0;
            if (!readInt(keys[k], key) || !cell(key)) return false;
            if (k == 0) s.start = key;
            else s.path.push_back(key);
        }
    }

    // Lay each rope again through the rules; what they give must be what was saved.
    bool fits = true;
    quiet_ = true;
    for (size_t i = 0; i < saved.size() && fits; ++i) {
        const Saved& s = saved[i];
        Line& r = ropes_[i];
        if (!s.touched) continue;
        if (s.start != keyOf(r.start) && s.start != keyOf(r.end)) {
            fits = false;
            break;
        }
        const int color = static_cast<int>(i);
        // The rope is driven directly rather than through `touchBegan`, so no drag becomes active
        // and no undo entry arises.
        ropeBegan(color, locOf(s.start));
        Loc at = locOf(s.start);
        for (int key : s.path) {
            if (!neighbours(at, locOf(key))) {
                fits = false;
                break;
            }
            at = locOf(key);
            // With the tip on the previous key, this one is its neighbour, so the finger's
            // position is not read and an empty one will do.
            ropeMoved(color, at, Finger{});
        }
        if (fits && s.joined) {
            // `ropeBegan` has swapped the ends if needed, so `end` is now the endpoint opposite
            // the saved start.
            if (neighbours(at, r.end)) ropeMoved(color, r.end, Finger{});
            else fits = false;
        }
        ropeEnded(color);
        // Set after laying, so `make` sends no mark for the rope; the marks follow below, once the
        // whole board is accepted.
        if (s.hinted) r.helped = true;
    }
    // Compared only after the last rope is laid, because a later rope may have cut an earlier one
    // that looked right at the time.
    for (size_t i = 0; i < saved.size() && fits; ++i) {
        const Saved& s = saved[i];
        const Line& r = ropes_[i];
        std::vector<int> path;
        for (const auto& entry : r.path) path.push_back(entry.second);
        if (!s.touched) {
            fits = r.path.empty() && !r.completed && !s.hinted;
        } else {
            fits = path == s.path && r.completed == s.joined && keyOf(r.start) == s.start && !r.crossing;
        }
    }
    quiet_ = false;
    if (!fits) {
        reset();
        // The listener was shown the failed replay, and `reset` works with it detached, so the
        // clean board has to be shown explicitly.
        showAll();
        return false;
    }
    for (const Line& r : ropes_)
        if (r.helped && isCorrect(r.color)) markDone(r.color, true);
    // Replaying the ropes counted steps of its own; the saved numbers replace them.
    steps_ = steps;
    lastRopeColor_ = last;
    history_.clear();
    recount();
    return true;
}

}  // namespace board
