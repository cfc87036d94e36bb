#include "platform/NAd.h"

#include "engine/Runtime.h"
#include "platform/Sound.h"

NAd* NAd::getInstance() {
    static NAd* instance = new NAd();  // never destroyed: the plug-in may call it until exit
    return instance;
}

NAd::NAd(std::shared_ptr<AdPlugin> plugin) : plugin_(std::move(plugin)) {}

NAd::~NAd() {
    engine::Runtime::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    if (plugin_) plugin_->setListener(nullptr);
}

void NAd::setPlugin(std::shared_ptr<AdPlugin> plugin) {
    if (plugin_) plugin_->setListener(nullptr);
    plugin_ = std::move(plugin);
}

void NAd::setup() {
    if (!plugin_) return;
    plugin_->init();
    plugin_->setListener(this);
    request(kInterstitial);
    request(kBanner);
}

bool NAd::showVideo() {
    // A video already on screen is not shown again: that would clear a reward it has earned and
    // stop the music twice.
    if (videoShowing_) {
        videoRequested_ = true;
        return true;
    }
    videoRewarded_ = false;
    if (plugin_ && plugin_->isAvailable(kRewardedVideo)) {
        Sound::off();  // the video has its own sound
        videoShowing_ = true;
        plugin_->show(kRewardedVideo);
    }
    videoRequested_ = true;
    return true;
}

void NAd::cancelVideo() { videoRequested_ = false; }

void NAd::requestNewVideo() { request(kRewardedVideo); }

void NAd::request(const std::string& name) {
    if (!plugin_) return;
    requesting_ = true;
    plugin_->cache(name);
    requesting_ = false;
}

void NAd::adViewDidReceiveAd(const std::string& name) {
    if (name == kInterstitial) {
        interstitialLoaded_ = true;
    } else if (name == kRewardedVideo) {
        if (videoRequested_ && !videoShowing_) showVideo();  // the waiting request is served now
    }
    // "banner": the game shows no banner.
}

void NAd::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) {
    (void)message;
    if (name == kInterstitial) {
        interstitialLoaded_ = false;
        const int failuresBefore = interstitialFailures_++;
        if (failuresBefore < kInterstitialRetries) request(kInterstitial);
    } else if (name == kRewardedVideo) {
        videoRequested_ = false;
        retryVideo();
    }
}

void NAd::retryVideo() {
    if (!requesting_) {
        requestNewVideo();
        return;
    }
    // The plug-in failed inside our own request: asking again right here would recurse without
    // end while the network is down, so the retry goes to the next frame instead.
    if (retryQueued_) return;
    retryQueued_ = true;
    engine::Runtime::getInstance()->getScheduler()->scheduleOnce(
        [this] {
            retryQueued_ = false;
            requestNewVideo();
        },
        this, 0.f, "nad_video_retry");
}

void NAd::adViewWillPresentScreen(const std::string& name) { (void)name; }

void NAd::adViewDidDismissScreen(const std::string& name) {
    if (name != kRewardedVideo) return;  // no other placement is ever shown
    Sound::on();
    // Taken out before the call, so a callback that asks for the next video keeps its own.
    RewardCallback callback = std::move(rewardCallback);
    rewardCallback = nullptr;
    engine::RefPtr<engine::Node> node = std::move(rewardNode);
    rewardNode.reset();
    if (callback) callback(videoRewarded_, node.get());
    videoRequested_ = false;
    videoShowing_ = false;
    requestNewVideo();
}

void NAd::adViewWillDismissScreen(const std::string& name) { (void)name; }

void NAd::adViewWillLeaveApplication(const std::string& name) { (void)name; }

void NAd::reward(const std::string& name, const std::string& currency, double amount) {
    (void)name; (void)currency; (void)amount;
    videoRewarded_ = true;
}

void NAd::adViewDidFailToPresentWithError(const std::string& name, const std::string& message) {
    (void)message;
    if (name != kRewardedVideo || !videoShowing_) return;
    // Without this the facade would wait for a dismissal that never comes: the music would stay
    // off and no further video could be shown.
    Sound::on();
    videoShowing_ = false;
    videoRequested_ = false;
    requestNewVideo();
}
