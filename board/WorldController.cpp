#include "board/WorldController.h"

#include "board/BoardEvents.h"
#include "board/Grid.h"
#include "board/World.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"

std::function<void(const std::string&)> BoardEvents::playSound;
std::function<void(const SolveResult&)> BoardEvents::solved;

namespace {

WorldController* g_current = nullptr;

}  // namespace

std::unique_ptr<WorldController> WorldController::create() {
    std::unique_ptr<WorldController> controller(new WorldController());
    g_current = controller.get();
    return controller;
}

WorldController* WorldController::getInstance() { return g_current; }

WorldController* WorldController::current() { return g_current; }

WorldController::~WorldController() {
    if (g_current == this) g_current = nullptr;
}

void WorldController::setup(World* world) { world_ = world; }

void WorldController::onChange() { changed_ = true; }

void WorldController::touchBegan(const engine::Vec2& point) {
    if (!finished_ && world_) world_->touchBegan(point);
}

void WorldController::touchMoved(const engine::Vec2& point) {
    if (!finished_ && world_) world_->touchMoved(point);
}

void WorldController::touchEnded(const engine::Vec2& point) {
    if (!finished_ && world_) world_->touchEnded(point);
}

void WorldController::touchCancelled() {
    if (!finished_ && world_) world_->touchCancelled();
}

int WorldController::starsFor(int rows, int steps, int ropes) {
    // Steps beyond one per rope, taken unsigned: fewer steps than ropes counts as very many.
    const unsigned d = static_cast<unsigned>(steps) - static_cast<unsigned>(ropes);
    if (rows >= 9) return d < 2 ? 3 : d < 5 ? 2 : d < 10 ? 1 : 0;
    if (rows == 8) return d < 2 ? 3 : d < 4 ? 2 : d < 8 ? 1 : 0;
    if (rows == 7) return d == 0 ? 3 : d < 3 ? 2 : d < 6 ? 1 : 0;
    if (rows == 6) return d == 0 ? 3 : d == 1 ? 2 : d < 5 ? 1 : 0;
    return d == 0 ? 3 : d == 1 ? 2 : d == 2 ? 1 : 0;
}

int WorldController::bestSteps(int record, int steps) { return record == 0 || steps < record ? steps : record; }

SolveResult WorldController::resultOf(int rows, int ropes, int steps, int record) {
    return SolveResult{steps, starsFor(rows, steps, ropes), bestSteps(record, steps)};
}

void WorldController::updateWorld(float /*dt*/) {
    if (finished_ || !world_) return;
    // Flows and fill are those of the last lift; a drag begun since may be undoing the solution,
    // and once finished its lift would be dropped, leaving the drag half done. Decide at rest.
    if (world_->getActiveRope()) return;
    if (world_->getFlows() != world_->getRopesCount() || world_->getFill() < 100) return;
    if (!changed_) return;
    finished_ = true;

    const int rows = world_->getGrid() ? world_->getGrid()->getRows() : 0;
    const SolveResult result = resultOf(rows, world_->getRopesCount(), world_->getSteps(), world_->getRecord());
    // The stored record is now the result's; keep the world's copy in step so that a second
    // solve of the same board (after the dialog is closed) can never store a worse record.
    world_->setRecord(result.record);

    Level* level = Level::getInstance();
    if (LvlWorld* levels = level->getWL(""))
        levels->onLevelCompleted(level->getCurrentLevel(), result.record, result.stars, 0);
    // A solved level starts clean next time.
    world_->forgetBoard();
    if (BoardEvents::solved) BoardEvents::solved(result);
}
