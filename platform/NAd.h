#pragma once
/// The advertising facade: the game's single point of contact with the advertising plug-in.
///
/// The game shows one placement, the rewarded video, from the game screen. A video the player
/// asks for while none is loaded waits and is shown as soon as the plug-in reports it loaded
/// (or is dropped when loading fails). The game's sound is off while a video is on screen. When
/// the video is dismissed the reward callback is called once with whether a reward was earned,
/// and the next video is requested. "banner" and "interstitial" are preloaded at launch but
/// never shown.
///
/// Everything runs on the engine's main thread; nothing is locked.
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "platform/AdPlugin.h"

class NAd : public AdListener {
public:
    /// Called once when a video is dismissed: (reward earned, the reward node).
    using RewardCallback = std::function<void(bool rewarded, engine::Node* node)>;

    /// Placement names passed to the plug-in.
    static constexpr const char* kBanner = "banner";
    static constexpr const char* kInterstitial = "interstitial";
    static constexpr const char* kRewardedVideo = "rewarded_video";
    /// "interstitial" load failures in a row that are still retried.
    static constexpr int kInterstitialRetries = 7;

    /// The process-wide facade (created on first use, never destroyed).
    static NAd* getInstance();

    /// A facade over `plugin` (tests make their own; the game uses getInstance()).
    explicit NAd(std::shared_ptr<AdPlugin> plugin = nullptr);
    ~NAd() override;

    /// Installs the plug-in the facade talks to (the host does this before launch). With none
    /// installed every operation is a quiet no-op and no video ever loads.
    void setPlugin(std::shared_ptr<AdPlugin> plugin);
    AdPlugin* getPlugin() const { return plugin_.get(); }

    /// Once at launch: initialise the plug-in, listen to it, request "interstitial" and "banner".
    void setup();
    /// The player asks for a video: clears the reward flag; shows the video at once when it is
    /// loaded (switching the game's sound off), otherwise leaves the request waiting for the
    /// load. Always returns true.
    bool showVideo();
    /// Drops a waiting request, so a video that finishes loading later is not shown.
    void cancelVideo();
    /// Whether a reward was earned since the last request.
    bool getVideoResult() const { return videoRewarded_; }
    /// Asks the plug-in to load the next "rewarded_video".
    void requestNewVideo();

    /// The player asked for a video that has not been dismissed yet.
    bool isVideoRequested() const { return videoRequested_; }
    /// A video is on screen.
    bool isVideoShowing() const { return videoShowing_; }
    bool isInterstitialLoaded() const { return interstitialLoaded_; }
    /// "interstitial" load failures so far.
    int getInterstitialFailures() const { return interstitialFailures_; }

    /// Written by the game screen before it asks for a video: the node handed back to the
    /// callback (kept alive by the facade until the video is dismissed) and the callback itself.
    engine::RefPtr<engine::Node> rewardNode;
    RewardCallback rewardCallback;

    // ---- plug-in events (AdListener) -----------------------------------------------------------
    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) override;
    void adViewWillPresentScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;
    void reward(const std::string& name, const std::string& currency, double amount) override;
    /// A video that could not be put on screen ends like a failed load: the sound comes back,
    /// the request is dropped (the callback stays for the next video), the next one is requested.
    void adViewDidFailToPresentWithError(const std::string& name, const std::string& message) override;

private:
    void request(const std::string& name);
    void retryVideo();

    std::shared_ptr<AdPlugin> plugin_;
    bool interstitialLoaded_ = false;
    int interstitialFailures_ = 0;
    bool videoRewarded_ = false;
    bool videoShowing_ = false;
    bool videoRequested_ = false;
    bool requesting_ = false;   // inside plugin_->cache()
    bool retryQueued_ = false;  // a video retry waits for the next frame
};
