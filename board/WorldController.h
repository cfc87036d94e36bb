#pragma once
/// The game loop of one puzzle: forwards board touches to the world until the puzzle is
/// solved, and runs the victory test on every tick (computing stars and the record, storing the
/// result and reporting the solve through BoardEvents::solved, which counts it and opens the
/// level-completed dialog).
///
/// States: playing (finished false, changed true) -> solved (finished true) -> playing again
/// once a dialog's close button resets both flags (finished false, changed false); a solved
/// board then counts as a new victory only after the fill changes.
#include <memory>

#include "board/BoardEvents.h"
#include "engine/Types.h"

class World;

class WorldController {
public:
    /// A new controller that becomes the current controller; the caller owns it.
    static std::unique_ptr<WorldController> create();
    /// The current controller: the one of the puzzle on screen, or null when there is none.
    static WorldController* getInstance();
    /// The same as `getInstance`.
    static WorldController* current();
    ~WorldController();
    WorldController(const WorldController&) = delete;
    WorldController& operator=(const WorldController&) = delete;

    /// Attaches the world it controls (not owned).
    void setup(World* world);
    World* getWorld() const { return world_; }
    /// The world reports a new fill percentage.
    void onChange();

    /// Board touch (engine touch locations); dropped once the puzzle is solved.
    void touchBegan(const engine::Vec2& point);
    void touchMoved(const engine::Vec2& point);
    void touchEnded(const engine::Vec2& point);
    /// The drag in flight is called off (World::touchCancelled).
    void touchCancelled();

    /// The victory test, called every tick; `dt` (seconds) is not used.
    void updateWorld(float dt);

    /// The puzzle has been solved; touches are dropped and the victory test is quiet.
    bool getFinished() const { return finished_; }
    void setFinished(bool finished) { finished_ = finished; }
    /// The fill changed since the last reset; the victory test requires it.
    bool getChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

    /// Stars (0..3) for a board of `rows` rows with `ropes` ropes solved in `steps` steps.
    static int starsFor(int rows, int steps, int ropes);
    /// The level's new record: `steps` when `record` is 0 or `steps` is lower, else `record`.
    static int bestSteps(int record, int steps);
    /// What solving a board of `rows` rows and `ropes` ropes in `steps` steps earns, against the
    /// level's `record` so far.
    static SolveResult resultOf(int rows, int ropes, int steps, int record);

private:
    WorldController() = default;
    World* world_ = nullptr;
    bool finished_ = false;
    bool changed_ = true;
};
