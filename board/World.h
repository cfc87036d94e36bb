#pragma once
/// One puzzle in play: the current level's board and ropes, the board touch, and the counters
/// the game screen shows and the victory test reads.
///
/// The puzzle on screen is the current world (`getInstance`). The world owns its ropes (views of
/// the model's ropes) and its board (which holds the model); destroying it clears the
/// current-world reference (and the grid clears its own). The counters are the model's.
///
/// A level left half-solved keeps its board: it is stored at every lift, hint and undo, and laid
/// again when the level is set up next; a board that no longer fits its level is dropped with one
/// log line and the level starts fresh.
#include <memory>
#include <string>
#include <vector>

#include "engine/Types.h"

class Grid;
class Rope;

class World {
public:
    /// A new world that becomes the current world; the caller owns it.
    static std::unique_ptr<World> create();
    /// The current world: the puzzle on screen, or null when there is none.
    static World* getInstance();
    /// The same as `getInstance`.
    static World* current();
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Reserved; no part of the game reads or writes it.
    virtual int getScore() const;
    virtual void setScore(int score);

    /// Loads the current level of the current world of levels and builds its board (a new
    /// current grid) and ropes into an area of `availableWidth` by `availableHeight` units.
    void setup(float availableWidth, float availableHeight);
    /// Builds the board and ropes from level rows already parsed (row 0 the header); no board is
    /// kept for them.
    void setupRows(const std::vector<std::vector<int>>& rows, float availableWidth, float availableHeight);

    /// The board; null before `setup`. Without level rows it has no root node.
    Grid* getGrid() const { return grid_.get(); }
    /// The rope of a colour index, or null when out of range.
    Rope* getRope(int color) const;
    int getRopesCount() const { return static_cast<int>(ropes_.size()); }
    /// The rope of the drag in progress, or null.
    Rope* getActiveRope() const;

    /// Board touch, in the space of the board's parent (engine touch locations).
    void touchBegan(const engine::Vec2& screenPoint);
    void touchMoved(const engine::Vec2& screenPoint);
    void touchEnded(const engine::Vec2& screenPoint);
    /// The drag in flight is called off (another gesture took the finger over): its rope is put
    /// back as it was before the drag began, the ropes it ran over get their cells back, and the
    /// step counter is as before. A drag that already completed its rope had committed it, and
    /// ends as a lift would.
    void touchCancelled();

    /// Recomputes flows and fill (telling the current controller when fill changed); returns fill.
    int recountFlow();
    /// True when some rope is neither laid by a hint nor correct.
    bool canHelp() const;
    /// Lays the lowest such rope along its solution; 1 if it did, else 0.
    int makeHelp();
    /// Takes back the last drag (never a hint); false when there is none or a drag is active.
    bool undo();
    /// Drags that `undo` can take back.
    int getUndoCount() const;
    /// Forgets the kept board of this level, so that it starts clean next time (a restart, a
    /// solve).
    void forgetBoard();

    /// Completed ropes, as of the last recount.
    int getFlows() const;
    /// Drags begun on an endpoint of a rope other than the last one touched.
    int getSteps() const;
    void setSteps(int steps);
    /// Best steps stored for this level; 0 when never solved.
    int getRecord() const { return record_; }
    void setRecord(int record) { record_ = record; }
    /// Covered cells as a whole percentage, as of the last recount.
    int getFill() const { return fill_; }
    /// Colour index of the rope that received the last drag start; -1 none.
    int getLastRopeColor() const;
    void setLastRopeColor(int color);

private:
    World();
    /// Stores the board as it is now for the level it was loaded from.
    void keepBoard();
    int score_ = 0;
    int record_ = 0;
    int fill_ = 0;
    std::vector<std::unique_ptr<Rope>> ropes_;
    std::unique_ptr<Grid> grid_;
    /// Where the board is kept: the world of levels' slug and the level; none for boards set up
    /// from rows.
    std::string slug_;
    int level_ = -1;
};
