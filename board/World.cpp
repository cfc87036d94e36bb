#include "board/World.h"

#include "board/BoardEvents.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/WorldController.h"
#include "config/Util.h"
#include "progress/Level.h"
#include "progress/LevelLine.h"
#include "progress/LvlWorld.h"

namespace {

World* g_current = nullptr;
// The world that getInstance() makes when no puzzle has made one; replaced by the next create().
std::unique_ptr<World> g_fallback;

}  // namespace

World::World() = default;

std::unique_ptr<World> World::create() {
    std::unique_ptr<World> world(new World());
    g_current = world.get();
    g_fallback.reset();
    return world;
}

World* World::getInstance() {
    if (!g_current) {
        g_fallback.reset(new World());
        g_current = g_fallback.get();
    }
    return g_current;
}

World* World::current() { return g_current; }

World::~World() {
    if (g_current == this) g_current = nullptr;
    active_ = nullptr;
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
}

void World::setupRows(const std::vector<std::vector<int>>& rows, float availableWidth, float availableHeight) {
    active_ = nullptr;
    ropes_.clear();
    grid_ = Grid::create();
    if (rows.empty()) return;
    // A level that cannot be laid out (no board size, a rope without two ends on the board) is
    // left without board and ropes rather than building ropes that point off the board.
    const LevelLine level = LevelLine::ofRows(rows);
    if (level.malformation()) return;
    grid_->setup(rows, availableWidth, availableHeight);
    for (size_t i = 1; i < rows.size(); ++i) {
        const std::vector<int>& row = rows[i];
        auto rope = std::make_unique<Rope>();
        rope->setup(level.locationOf(row.front()), level.locationOf(row.back()), row, static_cast<int>(i) - 1);
        ropes_.push_back(std::move(rope));
    }
}

Rope* World::getRope(int color) const {
    if (color < 0 || color >= static_cast<int>(ropes_.size())) return nullptr;
    return ropes_[color].get();
}

void World::touchBegan(const engine::Vec2& screenPoint) {
    if (active_ || !grid_) return;
    const engine::Vec2 location = grid_->getLocByAbsolutePosition(screenPoint);
    if (!grid_->isValid(location)) return;
    for (auto& rope : ropes_) {
        if (rope->containsSquare(location)) {
            active_ = rope.get();
            rememberDragStart();
            active_->onTouchBegan(location, screenPoint);
            return;
        }
    }
}

void World::touchMoved(const engine::Vec2& screenPoint) {
    if (!active_) return;
    const engine::Vec2 location = grid_->getLocByAbsolutePosition(screenPoint);
    if (!grid_->isValid(location)) return;
    active_->onTouchMoved(location, screenPoint);
}

void World::touchEnded(const engine::Vec2& screenPoint) {
    if (!active_) return;
    engine::Vec2 location = grid_->getLocByAbsolutePosition(screenPoint);
    if (!grid_->isValid(location)) location = LevelLine::locationOf(active_->getLastSquare(), grid_->getColumns());
    Rope* rope = active_;
    active_ = nullptr;
    rope->onTouchEnded(location, screenPoint);
    recountFlow();
}

void World::rememberDragStart() {
    dragStart_ = DragStart();
    dragStart_.keys.push_back(grid_->getKey(active_->getStart()));
    for (const auto& entry : active_->getPath()) dragStart_.keys.push_back(entry.second);
    dragStart_.completed = active_->getCompleted();
    if (dragStart_.completed) dragStart_.keys.push_back(grid_->getKey(active_->getEnd()));
    dragStart_.steps = steps_;
    dragStart_.lastRopeColor = lastRopeColor_;
}

void World::touchCancelled() {
    if (!active_) return;
    Rope* rope = active_;
    const int columns = grid_->getColumns();
    auto pointOf = [&](int key) { return grid_->getAbsolutePosition(LevelLine::locationOf(key, columns)); };
    if (!rope->getTouchEnable()) {
        // The drag reached the far endpoint, which committed the rope (and cut what it ran over).
        touchEnded(pointOf(rope->getLastSquare()));
        return;
    }
    // Withdraw: a tap on the endpoint the drag draws from gives back every cell it took.
    const engine::Vec2 start = pointOf(grid_->getKey(rope->getStart()));
    active_ = nullptr;
    rope->onTouchBegan(rope->getStart(), start);
    rope->onTouchEnded(rope->getStart(), start);
    // Lay the rope down again along its cells before the drag, without its sounds.
    const DragStart before = dragStart_;
    if (before.keys.size() >= 2) {
        auto sound = std::move(BoardEvents::playSound);
        BoardEvents::playSound = nullptr;
        touchBegan(pointOf(before.keys.front()));
        for (int key : before.keys) touchMoved(pointOf(key));
        if (active_) touchEnded(pointOf(before.keys.back()));
        BoardEvents::playSound = std::move(sound);
    }
    steps_ = before.steps;
    lastRopeColor_ = before.lastRopeColor;
    recountFlow();
}

int World::recountFlow() {
    int flows = 0;
    int covered = 0;
    for (const auto& rope : ropes_) {
        if (rope->getCompleted()) {
            ++flows;
            covered += rope->getSize();
        } else {
            covered += rope->getSize() - 2;
        }
    }
    const int cells = grid_ ? grid_->getColumns() * grid_->getRows() : 0;
    const int fill = ropes_.empty() || cells <= 0 ? 0 : covered * 100 / cells;
    flows_ = flows;
    if (fill != fill_) {
        if (WorldController* controller = WorldController::current()) controller->onChange();
    }
    fill_ = fill;
    return fill_;
}

bool World::canHelp() const {
    for (const auto& rope : ropes_)
        if (!rope->getIsHelped() && !rope->isCorrect()) return true;
    return false;
}

int World::makeHelp() {
    // A hint replays a whole drag through the touch entry points; a finger still down on the
    // board (another touch) would otherwise receive the hint's moves. End that drag first, at
    // its tip, as a lift off the board would.
    if (active_) touchEnded(grid_->getAbsolutePosition(LevelLine::locationOf(active_->getLastSquare(), grid_->getColumns())));
    for (auto& rope : ropes_) {
        if (!rope->getIsHelped() && !rope->isCorrect()) {
            rope->makeSolution();
            return 1;
        }
    }
    return 0;
}
