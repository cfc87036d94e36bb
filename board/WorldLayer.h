#pragma once
/// The board layer of the game screen: builds the puzzle of the current level (a new current
/// controller and world), places the board between the screen's bottom padding and its top
/// band, and feeds the board every touch that the buttons did not take (a swallowing listener
/// at fixed priority 100). The layer owns its world and controller; destroying it removes its
/// listener and destroys both, so no current-instance reference outlives them.
#include <memory>

#include "engine/Node.h"
#include "engine/Touch.h"

class World;
class WorldController;

class WorldLayer : public engine::Layer {
public:
    /// A new board layer named "world" with the current level set up (autoreleased), or null
    /// when initialisation fails.
    static WorldLayer* create();
    bool init() override;
    ~WorldLayer() override;

    /// Touch handlers: pass the touch location (world space) to the controller.
    bool touchBegan(engine::Touch* touch, engine::Event* event);
    void touchMoved(engine::Touch* touch, engine::Event* event);
    void touchEnded(engine::Touch* touch, engine::Event* event);

    WorldController* getController() const { return controller_.get(); }
    World* getWorld() const { return world_.get(); }
    engine::EventListenerTouchOneByOne* getTouchListener() const { return listener_; }

    /// Fixed priority of the board's touch listener (after the scene-graph listeners).
    static constexpr int kTouchPriority = 100;

private:
    WorldLayer();
    std::unique_ptr<WorldController> controller_;
    std::unique_ptr<World> world_;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;
};
