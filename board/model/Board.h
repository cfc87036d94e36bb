#pragma once
/// The puzzle board as a model: cells, ropes, the drag in progress and the rules that move them,
/// as plain functions of cells. It draws nothing and knows no engine: every change it makes to
/// what a cell shows is raised as an event (`BoardListener`), which the board's appearance
/// follows, and so are the moments the screens care about (a rope joined, cut, run over or
/// restored, the board solved).
///
/// Locations are (column, row), row 0 at the bottom; key = column + row * columns. Colours are
/// rope indices (0, 1, 2 ...), -1 none.
///
/// A cell keeps committed values (what the last finished drag left) and temp values (what the
/// current drag shows). Its transitions: `enter` (a drag steps in), `commit` (temp becomes
/// committed), `withdraw` (the drag's line leaves). A rope is drawn from an endpoint or from one
/// of its cells, is committed when the finger lifts or it reaches its twin, and may run over the
/// committed line of another rope: that rope hides its line beyond the crossing and ignores
/// touches; when the drag withdraws it comes back, when the drag commits it is cut at the first
/// crossed cell. A rope laid by a hint is fixed: no touch starts on it and no rope runs over it.
#include <map>
#include <string>
#include <vector>

namespace board {

/// A cell location (column, row); (-1, -1) for none.
struct Loc {
    int x = -1;
    int y = -1;
    bool operator==(const Loc& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Loc& o) const { return !(*this == o); }
};

/// Where a cell's line comes from: the neighbour the rope entered it from. A fresh cell is
/// turned as if entered from the right (the line picture as drawn, unturned).
enum class Turn : unsigned char { FromRight, FromLeft, FromBelow, FromAbove };

/// The kinds of picture a cell shows: line, mask (tint), endpoint dot, tunnel.
enum class Image : char { Line = 'L', Mask = 'M', Point = 'P', Tunnel = 'T' };

/// The finger, in the board's own units measured from its bottom-left corner (a cell is
/// `Board::cellSize()` units wide): only a finger that jumped past the neighbours of the rope's
/// tip needs it, to choose the neighbour to step into.
struct Finger {
    float x = 0.f;
    float y = 0.f;
};

struct Cell {
    int color = -1;      ///< committed colour of the rope that owns the cell
    int tempColor = -1;  ///< colour shown while a drag is in progress
    Turn turn = Turn::FromRight;
    Turn tempTurn = Turn::FromRight;
    bool point = false;    ///< an endpoint
    bool tunnel = false;   ///< a tunnel
    bool crossed = false;  ///< a drag of another colour is over this committed cell
};

/// One rope.
struct Line {
    bool saved = true;        ///< committed since it last changed
    bool touchEnable = true;  ///< accepts a drag; false from reaching the twin until the lift
    bool completed = false;   ///< joins its two endpoints
    bool crossing = false;    ///< another drag runs over its committed line; touches are ignored
    bool helped = false;      ///< laid by a hint: fixed
    std::vector<int> solution;  ///< keys endpoint to endpoint, as the level stores them
    std::map<int, int> path;    ///< drawing index -> key, without the endpoints
    int color = -1;
    Loc start;  ///< the endpoint it is drawn from
    Loc end;
    Loc last;  ///< the most recent cell of the current drag
    /// Cells covered with both endpoints counted.
    int size() const { return static_cast<int>(path.size()) + 2; }
};

/// What the board tells its appearance and the screens. Every function does nothing by default.
class BoardListener {
public:
    virtual ~BoardListener() = default;
    /// The cell at `key` shows `image` in `color` (-1 hides it), its line turned by `turn`.
    virtual void cellShown(int /*key*/, Image /*image*/, int /*color*/, Turn /*turn*/) {}
    /// The cell at `key` shows its line and its tint in `color`, the line turned by `turn`: the
    /// two `cellShown` calls of a cell committed, in one.
    virtual void cellCommitted(int key, int color, Turn turn) {
        cellShown(key, Image::Line, color, turn);
        cellShown(key, Image::Mask, color, turn);
    }
    /// The line of the cell at `key` is hidden for a while (a crossing drag passes): its
    /// picture is kept for when it shows again.
    virtual void lineHidden(int /*key*/) {}
    /// Both endpoints of the rope show (or stop showing) the mark of a hinted rope laid right.
    virtual void doneMarked(int /*color*/, bool /*done*/) {}
    /// The rope reached its twin.
    virtual void ropeJoined(int /*color*/) {}
    /// The rope was cut where another rope ran over it.
    virtual void ropeCut(int /*color*/) {}
    /// A drag of another colour started to run over the rope.
    virtual void ropeCrossed(int /*color*/) {}
    /// The drag that ran over the rope has gone: its line shows again.
    virtual void ropeRestored(int /*color*/) {}
    /// Every rope joined and every cell covered (raised by the recount that finds it so).
    virtual void boardSolved() {}
};

class Board {
public:
    /// The default width of a cell in board units.
    static constexpr float kCellSize = 140.f;

    /// A board of `columns` by `rows` cells with tunnels at `tunnels` and one rope per solution
    /// (keys endpoint to endpoint; rope i has colour i). Keys off the board are skipped. Raises
    /// the endpoint dots and tunnels as events.
    void setup(int columns, int rows, const std::vector<int>& tunnels, const std::vector<std::vector<int>>& solutions);
    /// The listener (not owned; null for none).
    void setListener(BoardListener* listener) { listener_ = listener; }
    /// Width of a cell in the units of `Finger`.
    void setCellSize(float size) { cellSize_ = size; }
    float cellSize() const { return cellSize_; }

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool isValid(const Loc& l) const { return l.x >= 0 && l.x < columns_ && l.y >= 0 && l.y < rows_; }
    int keyOf(const Loc& l) const { return l.x + l.y * columns_; }
    Loc locOf(int key) const;
    /// The cell at `key`, or null off the board.
    Cell* cell(int key) {
        return key >= 0 && static_cast<size_t>(key) < cells_.size() ? &cells_[static_cast<size_t>(key)] : nullptr;
    }
    const Cell* cell(int key) const {
        return key >= 0 && static_cast<size_t>(key) < cells_.size() ? &cells_[static_cast<size_t>(key)] : nullptr;
    }
    Cell* cellAt(const Loc& l) { return isValid(l) ? cell(keyOf(l)) : nullptr; }
    const std::vector<Cell>& cells() const { return cells_; }
    /// The rope of a colour, or null.
    Line* rope(int color);
    const Line* rope(int color) const;
    int ropeCount() const { return static_cast<int>(ropes_.size()); }

    // ---- cell transitions ---------------------------------------------------------------------
    /// False when the cell is an endpoint of another colour or belongs to a hinted rope of
    /// another colour.
    bool canGo(int key, int color) const;
    /// A drag whose tip is `fromKey` enters the cell at `key`.
    void enter(int key, int fromKey);
    /// Commits the cell: temp values become the committed ones.
    void commit(int key);
    /// Withdraws the drag's line: a crossed cell shows its owner's line again; any other cell
    /// loses its line (and, unless `keepTemp`, its temp colour and tint).
    void withdraw(int key, bool keepTemp);
    /// Hides the line of a cell that is not crossed; no state changes.
    void hideLine(int key);

    // ---- one rope's rules ---------------------------------------------------------------------
    void ropeBegan(int color, const Loc& l);
    void ropeMoved(int color, const Loc& l, const Finger& finger);
    void ropeEnded(int color);
    /// Drops everything drawn after `l` (everything when it is an endpoint).
    void cut(int color, const Loc& l);
    /// Extends the rope by the cell at `l`; completes it at its twin.
    void make(int color, const Loc& l);
    /// Commits every path cell, cutting the ropes this one runs over.
    void apply(int color);
    /// Complete and equal to its solution read either way.
    bool isCorrect(int color) const;
    /// The rope's tip: the last path cell, or its start.
    int lastKey(int color) const;
    bool containsSquare(int color, const Loc& l) const;
    /// The neighbour of `from` to step into when the finger jumped beyond its neighbours;
    /// `from` when neither candidate accepts the colour.
    Loc nextPosition(const Loc& from, const Finger& finger) const;
    void crossStart(int color, const Loc& l);
    void crossEnd(int color, const Loc& l);
    void crossApply(int color, const Loc& l);

    // ---- the board touch ----------------------------------------------------------------------
    /// A finger down on the cell `l`: the first rope (in colour order) holding it takes the drag.
    void touchBegan(const Loc& l, const Finger& finger);
    /// The finger moved onto `l` (ignored off the board).
    void touchMoved(const Loc& l, const Finger& finger);
    /// The finger lifted: the drag is committed and flows and fill are counted again.
    void touchEnded();
    /// The drag is called off (a second finger took the gesture over, the game left the front):
    /// the board, steps and last rope go back to how they stood as it began. A drag that already
    /// joined its rope has committed it, so it ends as at a lift.
    void touchCancelled();
    /// The colour of the drag in progress, -1 none.
    int activeColor() const { return active_; }

    /// Counts flows and fill again (raising `boardSolved` when the board becomes solved);
    /// returns fill.
    int recount();
    int flows() const { return flows_; }
    /// Covered cells as a whole percentage.
    int fill() const { return fill_; }
    bool solved() const { return !ropes_.empty() && flows_ == ropeCount() && fill_ >= 100; }
    /// What is wrong with the board at rest; empty when it is consistent.
    ///
    /// Any level: no drag is active, no rope is left crossing or without touch, every path is
    /// indexed from 0 and stays on the board, no cell is left crossed, steps are not negative.
    /// A sound level (endpoints apart, solutions that are paths sharing no cell) also: every path
    /// is a chain of neighbours from its start, no cell is in two paths, a joined rope's tip
    /// touches its end, every cell's colour (and temp colour) names the rope whose path holds
    /// it, and flows and fill are what the ropes say. On other levels hints and drags may give a
    /// cell two claims; such content is the level tool's to refuse.
    std::string inconsistency(bool soundLevel = true) const;
    /// The board with every rope laid along its solution is solved and consistent: empty, or
    /// what is wrong. The one test of a level's stored solutions.
    static std::string whySolutionsFail(int columns, int rows, const std::vector<int>& tunnels,
                                        const std::vector<std::vector<int>>& solutions);
    int steps() const { return steps_; }
    void setSteps(int steps) { steps_ = steps; }
    int lastRopeColor() const { return lastRopeColor_; }
    void setLastRopeColor(int color) { lastRopeColor_ = color; }

    // ---- hints --------------------------------------------------------------------------------
    /// Some rope is neither hinted nor correct.
    bool canHelp() const;
    /// Lays the lowest such rope along its solution (ending a drag in progress first); 1 if it
    /// did, else 0.
    int makeHelp();
    /// Lays rope `color` along its solution as a drag and fixes it.
    void laySolution(int color);

    // ---- undo ---------------------------------------------------------------------------------
    /// Drags that can be taken back.
    int undoCount() const { return static_cast<int>(history_.size()); }
    /// Takes back the last drag as a whole: the rope drawn and the ropes it cut or ran over come
    /// back as they were. Hinted ropes stay (a rope that was later hinted is laid again over the
    /// older board); steps keep counting. False when there is nothing to take back or a drag is
    /// in progress.
    bool undo();

    // ---- the board as text --------------------------------------------------------------------
    /// The board at rest as one line: the ropes drawn (start, path, joined, hinted), steps and
    /// the last rope touched, tied to this level by a fingerprint of its set-up.
    std::string save() const;
    /// Lays the ropes of a `save` text again, through the same rules. False, with the board left
    /// as set up, when the text is damaged or belongs to another level.
    bool load(const std::string& text);
    /// A number that tells this board's set-up (size, tunnels, solutions) from others.
    unsigned long long fingerprint() const;

private:
    struct Snapshot {
        std::vector<Cell> cells;
        std::vector<Line> ropes;
        /// The counters as the drag began (only a called-off drag gives them back; undo does not).
        int steps = 0;
        int lastRopeColor = -1;
    };
    bool isStart(const Line& r, const Loc& l) const { return l == r.start; }
    bool isEnd(const Line& r, const Loc& l) const { return l == r.end; }
    bool stepToward(int color, const Loc& l, const Finger& finger);
    void markDone(int color, bool done);
    void show(int key, Image image, int color, Turn turn = Turn::FromRight) {
        if (listener_) listener_->cellShown(key, image, color, turn);
    }
    /// Every cell shown again from the model's state (after undo).
    void showAll();
    bool sameRopes(const std::vector<Line>& before) const;
    /// Back to the board as set up: no rope drawn, no counters.
    void reset();

    BoardListener* listener_ = nullptr;
    int columns_ = 0;
    int rows_ = 0;
    float cellSize_ = kCellSize;
    std::vector<Cell> cells_;
    std::vector<Line> ropes_;
    std::vector<int> tunnels_;
    int active_ = -1;
    int steps_ = 0;
    int lastRopeColor_ = -1;
    int flows_ = 0;
    int fill_ = 0;
    bool wasSolved_ = false;
    /// True while the board is being rebuilt (undo, load): no sounds.
    bool quiet_ = false;
    /// True while a hint lays its rope: the hinted rope takes the drag.
    bool hinting_ = false;
    std::vector<Snapshot> history_;
    Snapshot before_;
};

}  // namespace board
