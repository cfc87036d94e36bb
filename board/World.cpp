/*
 * Joins one level's grid and ropes to the game: it builds them from the level's rows, turns touch
 * points into cells for the grid's model, and reads back counts such as flows and steps. Until a
 * setup call has made the grid, touches do nothing and the counts read 0. A finished or cancelled
 * drag, laid help and a successful undo share one path: the model changes, `recountFlow` compares
 * the fill and may notify the controller, then `keepBoard` stores the model's saved text under
 * `slug_` and `level_`.
 */
#include "board/World.h"

#include "board/BoardEvents.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/WorldController.h"
#include "config/Util.h"
#include "engine/Log.h"
#include "progress/Level.h"
#include "progress/LevelLine.h"
#include "progress/LvlWorld.h"

namespace {

// Not owning: it points at the world `create` made last, whose owner is the caller's unique_ptr.
World* g_current = nullptr;

}  // namespace

World::World() = default;

std::unique_ptr<World> World::create() {
    std::unique_ptr<World> world(new World());
    g_current = world.get();
    return world;
}

World* World::getInstance() { return g_current; }

World* World::current() { return g_current; }

World::~World() {
    // A newer world may already be current, as when `create` runs before the old world is
    // destroyed; only the world still registered clears the pointer.
    if (g_current == this) g_current = nullptr;
    // Ropes are built with a raw pointer to the grid, so they go first.
    ropes_.clear();
    grid_.reset();
}

int World::getScore() const { return score_; }
void World::setScore(int score) { score_ = score; }

void World::setup(float availableWidth, float availableHeight) {
    std::vector<std::vector<int>> rows;
    int level = Level::getInstance()->getCurrentLevel();
    LvlWorld* levels = Level::getInstance()->getWL("");
    if (levels) {
        levels->processLevelData(level);
        rows = levels->levelRows;
    }
    setupRows(rows, availableWidth, availableHeight);
    if (!levels || rows.empty()) return;

    // The record is the best step count of the level's stored result "level,steps,stars,extra".
    levels->loadProgress();
    auto entry = levels->progress.find(level);
    if (entry != levels->progress.end()) record_ = Util::parseQuickInt(entry->second, 0, 1);

    // Without ropes `level_` stays -1, so `keepBoard` and `forgetBoard` do nothing for this level.
    if (getRopesCount() == 0) return;
    // Set only now because `setupRows` resets both.
    slug_ = levels->getSlug();
    level_ = level;
    const std::string kept = levels->loadBoard(level);
    if (kept.empty()) return;
    if (grid_->model().load(kept)) {
        // Taken directly, not through `recountFlow`, so restoring a board does not call
        // `onChange`.
        fill_ = grid_->model().fill();
        return;
    }
    engine::log("%s", ("kept board of " + slug_ + " level " + std::to_string(level) +
                       " does not fit the level; it starts fresh").c_str());
    levels->dropBoard(level);
}

void World::setupRows(const std::vector<std::vector<int>>& rows, float availableWidth, float availableHeight) {
    ropes_.clear();
    grid_ = Grid::create();
    slug_.clear();
    level_ = -1;
    if (rows.empty()) return;
    // A level that cannot be laid out (no board size, a rope without two ends on the board) is
    // left without board and ropes rather than building ropes that point off the board.
    const LevelLine level = LevelLine::ofRows(rows);
    if (level.malformation()) return;
    grid_->setup(rows, availableWidth, availableHeight);
    for (int color = 0; color < grid_->model().ropeCount(); ++color) {
        auto rope = std::make_unique<Rope>(grid_.get());
        // Row 0 describes no rope: colour 0 reads row 1, colour 2 reads row 3. Ropes are pushed in
        // colour order, so `getRope` can index by colour.
        const std::vector<int>& row = rows[static_cast<size_t>(color) + 1];
        rope->setup(level.locationOf(row.front()), level.locationOf(row.back()), row, color);
        ropes_.push_back(std::move(rope));
    }
}

Rope* World::getRope(int color) const {
    if (color < 0 || color >= static_cast<int>(ropes_.size())) return nullptr;
    return ropes_[color].get();
}

Rope* World::getActiveRope() const { return grid_ ? getRope(grid_->model().activeColor()) : nullptr; }

int World::getFlows() const { return grid_ ? grid_->model().flows() : 0; }
int World::getSteps() const { return grid_ ? grid_->model().steps() : 0; }
void World::setSteps(int steps) {
    if (grid_) grid_->model().setSteps(steps);
}
int World::getLastRopeColor() const { return grid_ ? grid_->model().lastRopeColor() : -1; }
void World::setLastRopeColor(int color) {
    if (grid_) grid_->model().setLastRopeColor(color);
}

void World::touchBegan(const engine::Vec2& screenPoint) {
    if (!grid_) return;
    const Grid::Touch touch = grid_->touchAt(screenPoint);
    grid_->model().touchBegan(touch.cell, touch.finger);
}

void World::touchMoved(const engine::Vec2& screenPoint) {
    if (!grid_) return;
    const Grid::Touch touch = grid_->touchAt(screenPoint);
    grid_->model().touchMoved(touch.cell, touch.finger);
}

void World::touchEnded(const engine::Vec2& /*screenPoint*/) {
    // Wherever the finger lifts (off the board too), the drag ends at the rope's tip.
    if (!grid_ || grid_->model().activeColor() < 0) return;
    // The model ends the drag before the recount and the save, so both see its result.
    grid_->model().touchEnded();
    recountFlow();
    keepBoard();
}

void World::touchCancelled() {
    if (!grid_ || grid_->model().activeColor() < 0) return;
    grid_->model().touchCancelled();
    recountFlow();
    keepBoard();
}

int World::recountFlow() {
    const int fill = grid_ ? grid_->model().recount() : 0;
    if (fill != fill_) {
        // `onChange` runs while `fill_` still holds the old value. A fill going from 40 to 55
        // notifies once; another recount at 55 does not.
        if (WorldController* controller = WorldController::current()) controller->onChange();
    }
    fill_ = fill;
    return fill_;
}

bool World::canHelp() const { return grid_ && grid_->model().canHelp(); }

int World::makeHelp() {
    if (!grid_) return 0;
    const int laid = grid_->model().makeHelp();
    recountFlow();
    if (laid) keepBoard();
    return laid;
}

bool World::undo() {
    if (!grid_ || !grid_->model().undo()) return false;
    recountFlow();
    keepBoard();
    return true;
}

int World::getUndoCount() const { return grid_ ? grid_->model().undoCount() : 0; }

void World::keepBoard() {
    if (level_ < 0 || !grid_) return;
    if (LvlWorld* levels = Level::getInstance()->getWL(slug_)) levels->storeBoard(level_, grid_->model().save());
}

// Drops only the stored copy; the board in play is unchanged, and a later `keepBoard` stores it
// again.
void World::forgetBoard() {
    if (level_ < 0) return;
    if (LvlWorld* levels = Level::getInstance()->getWL(slug_)) levels->dropBoard(level_);
}
