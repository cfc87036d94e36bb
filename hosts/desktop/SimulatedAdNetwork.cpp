/*
 * Plays a pretend rewarded video and reports it to the listener. A placement goes from Idle
 * through Loading to Ready, and show() spends it, so another cache() is needed before the next
 * show. While a video is up, panel_ is set; it also serves as the flag that blocks a second show.
 * The video can end by closing, by losing its panel or by failing to present, and all three paths
 * meet in finishVideo().
 */
#include "hosts/desktop/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "hosts/desktop/DesktopHost.h"

namespace {
const char* const kVideo = "rewarded_video";

engine::Scheduler* scheduler() { return engine::Runtime::getInstance()->getScheduler(); }

// Rounds up, so the text never reads zero while time remains: 4.2 gives "5 seconds" and 0.3 gives
// "1 second".
std::string countdownText(float secondsLeft) {
    const int s = static_cast<int>(std::ceil(secondsLeft));
    return "Reward in " + std::to_string(s) + (s == 1 ? " second" : " seconds");
}
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork() : SimulatedAdNetwork(Options()) {}

SimulatedAdNetwork::SimulatedAdNetwork(const Options& options) : options_(options) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // The scheduled callbacks capture this, so none may outlive the object.
    scheduler()->unscheduleAllForTarget(this);
    if (panel_) {
        panel_->onLost = nullptr;
        panel_->close();
    }
}

DesktopPanel* SimulatedAdNetwork::getPanel() const { return panel_.get(); }

void SimulatedAdNetwork::init() {
    // The network preloads the video on its own, as real networks do.
    cache(kVideo);
}

void SimulatedAdNetwork::setListener(AdListener* listener) { listener_ = listener; }

void SimulatedAdNetwork::cache(const std::string& name) {
    // A name seen for the first time is inserted as Idle, the enum's zero value, and so goes on to
    // load.
    State& state = placements_[name];
    if (state != State::Idle) return;  // already loading or loaded
    state = State::Loading;
    scheduler()->scheduleOnce([this, name] { finishLoading(name); }, this, options_.loadDelay, "load:" + name);
}

void SimulatedAdNetwork::finishLoading(const std::string& name) {
    placements_[name] = State::Ready;
    if (listener_) listener_->adViewDidReceiveAd(name);
}

bool SimulatedAdNetwork::isAvailable(const std::string& name) {
    auto found = placements_.find(name);
    return found != placements_.end() && found->second == State::Ready;
}

void SimulatedAdNetwork::post(const std::string& what, std::function<void(AdListener*)> event) {
    // The counter gives each event its own key: a first video posts "present:1", then
    // "will_dismiss:2" and "dismiss:3".
    scheduler()->scheduleOnce(
        [this, event = std::move(event)] {
            // The listener is read on delivery, so one replaced or cleared after posting is
            // respected.
            if (listener_) event(listener_);
        },
        this, 0.f, what + ":" + std::to_string(++posted_));
}

void SimulatedAdNetwork::show(const std::string& name) {
    if (name != kVideo) {
        engine::log("%s", ("simulated ads: \"" + name + "\" is never shown").c_str());
        return;
    }
    if (!isAvailable(name) || panel_) return;
    placements_[name] = State::Idle;  // a shown video is used up
    rewarded_ = false;
    secondsLeft_ = options_.countdown;

    panel_ = DesktopPanel::create("Rewarded video", countdownText(secondsLeft_), {"Close (no reward)"},
                                  [this](int) { closeVideo(); });
    post("present", [](AdListener* l) { l->adViewWillPresentScreen(kVideo); });
    if (panel_) {
        panel_->setProgress(0.f);
        panel_->onBack = [this] { closeVideo(); };  // as the close button does
    }
    if (!panel_ || !panel_->present(options_.zOrder)) {
        // Nothing to draw on: the video ends at once, unwatched.
        panel_.reset();
        finishVideo();
        return;
    }
    panel_->onLost = [this] {
        // The scene under the video was replaced: the video is over.
        panel_.reset();
        finishVideo();
    };
    // A countdown of zero or less grants the reward within show(), with no timer.
    if (secondsLeft_ <= 0.f) tick(0.f);
    else scheduler()->schedule([this](float dt) { tick(dt); }, this, 0.f, false, "countdown");
}

void SimulatedAdNetwork::tick(float dt) {
    if (!panel_ || rewarded_) return;
    secondsLeft_ = std::max(0.f, secondsLeft_ - dt);
    // With a countdown of 5 and 3 seconds left the bar stands at 0.4; a zero countdown shows full
    // instead of dividing by zero.
    panel_->setProgress(options_.countdown > 0.f ? 1.f - secondsLeft_ / options_.countdown : 1.f);
    if (secondsLeft_ > 0.f) {
        panel_->setMessage(countdownText(secondsLeft_));
        return;
    }
    scheduler()->unschedule("countdown", this);
    rewarded_ = true;
    panel_->setMessage("Reward earned!");
    panel_->setButtonText(0, "Close");
    // Comes last, so a listener that closes the video from here leaves no later step using panel_.
    if (listener_) listener_->reward(kVideo, "diamonds", 1.0);
}

void SimulatedAdNetwork::closeVideo() {
    if (!panel_) return;
    // The local reference keeps the panel alive through close(), while the emptied member makes a
    // nested closeVideo() return at once. Clearing onLost keeps the dismissal events from being
    // posted twice.
    engine::RefPtr<DesktopPanel> panel = std::move(panel_);
    panel_.reset();
    panel->onLost = nullptr;
    panel->close();
    finishVideo();
}

void SimulatedAdNetwork::finishVideo() {
    // A video closed early still has its countdown scheduled.
    scheduler()->unschedule("countdown", this);
    secondsLeft_ = 0.f;
    post("will_dismiss", [](AdListener* l) { l->adViewWillDismissScreen(kVideo); });
    post("dismiss", [](AdListener* l) { l->adViewDidDismissScreen(kVideo); });
}
