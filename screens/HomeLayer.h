#pragma once
/// The home screen: background, title, play, the daily puzzle, the sound switch, more apps (only
/// when a link is configured) and settings, all laid out from "config.ui.home". The background shows at once;
/// the rest is built 0.02 s after the scene has appeared.
#include <cstdint>

#include "uikit/NLayer.h"

namespace engine {
class Scene;
}

class HomeLayer : public NLayer {
public:
    /// A new scene (autoreleased) holding a home layer named "current_layer", configuration
    /// name "home", paddings read.
    static engine::Scene* createScene();
    /// A new, empty home layer (autoreleased), or null when the layer cannot be initialised.
    static HomeLayer* create();
    bool init() override;
    /// Stops the layer's actions, removes its children and empties the texture cache.
    ~HomeLayer() override;
    /// Builds the background, then runs addControls() after a delay of kControlsDelay seconds.
    void onEnterTransitionDidFinish() override;
    /// Builds the title and the buttons (paddings are read again first).
    void addControls();
    /// Starts making today's daily puzzle and lays out its button (with the streak), which opens
    /// the daily calendar.
    void addDaily();
    /// Opens `day`'s daily puzzle, at once when it is made, else as soon as it is.
    void openDaily(int64_t day);
    /// Seconds between looks for a daily pressed before it was made.
    static constexpr float kDailyPoll = 0.1f;
    /// Seconds between the scene appearing and the controls being built.
    static constexpr float kControlsDelay = 0.02f;
    /// The catalogue is read this long after the controls are built (the frames right after
    /// them make the first copies of their pictures).
    static constexpr float kCatalogueDelay = 0.2f;

protected:
    HomeLayer() = default;
};
