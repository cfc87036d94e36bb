#pragma once
/// The game screen: the board of the current level with its counters, previous / replay / next,
/// the hint button (one diamond a hint) and the rewarded-video button, laid out from
/// "config.ui.play". Every 0.1 s it refreshes its labels and runs the victory test, which opens
/// the level-completed dialog.
#include "engine/Label.h"
#include "uikit/NLayer.h"

class NButton;
namespace engine {
class Scene;
}

class GameLayer : public NLayer {
public:
    /// A new scene (autoreleased) holding a game layer named "current_layer", configuration name
    /// "play", paddings read.
    static engine::Scene* createScene();
    static GameLayer* create();
    /// Only the engine layer's initialisation; the screen is built when it has appeared.
    bool init() override;
    /// Stops the layer's actions, removes its children and empties the texture cache.
    ~GameLayer() override;
    /// Builds the buttons, the board layer, the labels and the header, then starts the tick.
    void onEnterTransitionDidFinish() override;
    /// The tick (every kTickInterval s): counters, the video button's wobble and pulse, the
    /// diamond badge, then the victory test.
    void updateWorld(float dt);

    /// Diamonds a watched video earns after `solvedCount` solves this session: 1 up to 18,
    /// 2 from 19 to 54, 3 from 55.
    static int rewardFor(int solvedCount);

    /// How far the board may be zoomed when its cells are `cellWorldUnits` wide: cells smaller
    /// on the display than a comfortable target for a finger (from the display's DPI; unknown,
    /// the frame is taken for a phone's, View::kAssumedFrameWidthMm across) may grow to
    /// kMaxZoomCellMm, up to kMaxBoardZoom; 1 (no zoom) where they are comfortable already.
    static float boardZoomLimit(float cellWorldUnits);
    static constexpr float kComfortableCellMm = 7.f;
    static constexpr float kMaxZoomCellMm = 10.f;
    static constexpr float kMaxBoardZoom = 4.f;

    /// Tag of the video button's wobble while a video is pending.
    static constexpr int kWobbleTag = 77;
    /// Tag of the video button's pulse while no diamond is left.
    static constexpr int kPulseTag = 88;
    /// Seconds between ticks.
    static constexpr float kTickInterval = 0.1f;

    engine::Label* flowsLabel = nullptr;   ///< "lbl_flow" (a child of the layer), or null
    engine::Label* stepsLabel = nullptr;   ///< "lbl_step", or null
    engine::Label* recordLabel = nullptr;  ///< "lbl_prog", or null
    NButton* hintButton = nullptr;         ///< "btn_help", or null
    NButton* videoButton = nullptr;        ///< "btn_video", or null

protected:
    GameLayer() = default;

private:
    void onVideo(NButton* button);
    void onHint();
};
