#pragma once
/// The board layer of the game screen: builds the puzzle of the current level (a new current
/// controller and world), places the board between the screen's bottom padding and its top
/// band, and feeds the board every touch that the buttons did not take (a swallowing listener
/// at fixed priority 100). The layer owns its world and controller; destroying it removes its
/// listener and destroys both, so no current-instance reference outlives them.
#include <memory>

#include "board/TouchForgiveness.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Touch.h"
#include "uikit/NLayer.h"

class FingerHalo;
class World;
class WorldController;

class WorldLayer : public NLayer {
public:
    /// A new board layer named "world" with the current level set up (autoreleased), or null
    /// when initialisation fails.
    static WorldLayer* create();
    bool init() override;
    /// Removes the board's listener and destroys the world (with its ropes and board) and the
    /// controller.
    ~WorldLayer() override;
    /// Registers the board's listener again if it was removed when the layer left the screen.
    void onEnter() override;
    /// Removes the board's listener, so a board that left the screen takes no touches.
    void onExit() override;

    /// Touch handlers: pass the touch location (in this layer's space, so a parent that zooms
    /// or pans the board is followed) to the controller, then let the finger's halo follow the
    /// drag. The board draws with one finger: while it is down, other fingers are claimed and
    /// ignored. A cancelled touch calls the drag off (the rope as it was before it).
    bool touchBegan(engine::Touch* touch, engine::Event* event);
    void touchMoved(engine::Touch* touch, engine::Event* event);
    void touchEnded(engine::Touch* touch, engine::Event* event);
    void touchCancelled(engine::Touch* touch, engine::Event* event);

    /// The area the board was laid out in (this layer's space): the band between the screen's
    /// bottom buttons and its header, the window's width across.
    engine::Rect getBand() const { return band_; }

    WorldController* getController() const { return controller_.get(); }
    World* getWorld() const { return world_.get(); }
    /// The halo over the board that follows the finger while a rope is dragged (a child of the
    /// layer, drawn above the board).
    FingerHalo* getHalo() const { return halo_; }
    /// The board's swallowing listener (retained by the layer).
    engine::EventListenerTouchOneByOne* getTouchListener() const { return listener_.get(); }

    /// Fixed priority of the board's touch listener (after the scene-graph listeners).
    static constexpr int kTouchPriority = 100;
    /// Local z-order of the halo: above the board's root (0).
    static constexpr int kHaloZOrder = 5;

private:
    WorldLayer();
    /// The touch's location in this layer's space, as the drawing finger means it (the point
    /// a drag begins with when `began`).
    engine::Vec2 boardPoint(engine::Touch* touch, bool began);
    /// This layer's units per millimetre on the display (0 when nothing is known of it).
    float unitsPerMm() const;
    /// Shows the halo at `touch` in the active rope's colour, or hides it when no drag is active.
    void followFinger(engine::Touch* touch);
    std::unique_ptr<WorldController> controller_;
    std::unique_ptr<World> world_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    FingerHalo* halo_ = nullptr;  // owned by the node tree
    int drawingTouch_ = -1;        // id of the finger the board draws with; -1 none
    TouchForgiveness forgiveness_;  // where the drawing finger means to be
    engine::Rect band_;
};
