#pragma once
/// A stand-in advertising network for the desktop runner.
///
/// Every placement loads after a short delay of simulated time. Showing "rewarded_video" puts a
/// full-screen panel with a countdown over the running scene; when the countdown ends the reward
/// is granted and the panel offers "Close"; closing it (early or not) dismisses the video, and
/// closing early earns nothing. Events reach the listener on the main thread through the engine
/// scheduler. Other placements load but never show anything.
#include <functional>
#include <map>
#include <string>

#include "engine/Ref.h"
#include "platform/AdPlugin.h"

class DesktopPanel;

class SimulatedAdNetwork : public AdPlugin {
public:
    struct Options {
        /// Seconds of simulated time a placement takes to load.
        float loadDelay = 1.5f;
        /// Seconds the video runs before the reward is granted.
        float countdown = 5.f;
        /// Panel z-order above everything the game shows.
        int zOrder = 10000;
    };

    SimulatedAdNetwork();
    explicit SimulatedAdNetwork(const Options& options);
    ~SimulatedAdNetwork() override;

    void init() override;
    void setListener(AdListener* listener) override;
    void cache(const std::string& name) override;
    bool isAvailable(const std::string& name) override;
    void show(const std::string& name) override;

    /// The panel of the video on screen, or null (tests and scripts find its button here).
    DesktopPanel* getPanel() const;
    /// Closes the video on screen as if the player pressed the close button.
    void closeVideo();
    /// Seconds left of the countdown of the video on screen (0 when done or none).
    float getSecondsLeft() const { return secondsLeft_; }
    const Options& getOptions() const { return options_; }

private:
    enum class State { Idle, Loading, Ready };
    void finishLoading(const std::string& name);
    void tick(float dt);
    void finishVideo();
    /// Delivers `event` to the listener at the next scheduler update (main thread).
    void post(const std::string& what, std::function<void(AdListener*)> event);

    Options options_;
    AdListener* listener_ = nullptr;
    std::map<std::string, State> placements_;
    engine::RefPtr<DesktopPanel> panel_;
    float secondsLeft_ = 0.f;
    bool rewarded_ = false;
    unsigned posted_ = 0;
};
