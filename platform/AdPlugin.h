#pragma once
/// The advertising plug-in as the game sees it: named placements ("banner", "interstitial",
/// "rewarded_video") that are loaded on request and shown on demand, and a listener that hears
/// what happened to each placement. The plug-in is a platform component; the desktop runner
/// installs a simulated network, tests install a scripted one.
///
/// Every listener event must arrive on the engine's main thread (a plug-in whose network works
/// on other threads hands its events over with `engine::Scheduler::performInMainThread`).
#include <string>

/// What a plug-in reports, placement by placement. Every `name` is a placement name. The
/// defaults do nothing, so a listener overrides only what it cares about.
class AdListener {
public:
    virtual ~AdListener() = default;
    /// The placement finished loading and can be shown.
    virtual void adViewDidReceiveAd(const std::string& name) { (void)name; }
    /// The placement could not be loaded; `message` says why (for logs only).
    virtual void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) {
        (void)name; (void)message;
    }
    /// The placement is about to cover the screen.
    virtual void adViewWillPresentScreen(const std::string& name) { (void)name; }
    /// The placement left the screen (the player closed it).
    virtual void adViewDidDismissScreen(const std::string& name) { (void)name; }
    /// The placement is about to leave the screen.
    virtual void adViewWillDismissScreen(const std::string& name) { (void)name; }
    /// The player followed the advertisement out of the application.
    virtual void adViewWillLeaveApplication(const std::string& name) { (void)name; }
    /// The player earned the placement's reward (`amount` of `currency`).
    virtual void reward(const std::string& name, const std::string& currency, double amount) {
        (void)name; (void)currency; (void)amount;
    }
    /// A loaded placement could not be put on screen.
    virtual void adViewDidFailToPresentWithError(const std::string& name, const std::string& message) {
        (void)name; (void)message;
    }
};

/// The operations the game calls on a plug-in.
class AdPlugin {
public:
    virtual ~AdPlugin() = default;
    /// Starts the plug-in (once, at launch).
    virtual void init() = 0;
    /// The listener that receives every event from now on (not owned; null stops events).
    virtual void setListener(AdListener* listener) = 0;
    /// Requests `name` to be loaded; the outcome arrives as adViewDidReceiveAd or
    /// adViewDidFailToReceiveAdWithError.
    virtual void cache(const std::string& name) = 0;
    /// Whether `name` is loaded and ready to be shown.
    virtual bool isAvailable(const std::string& name) = 0;
    /// Puts the loaded placement `name` on screen (nothing when it is not loaded).
    virtual void show(const std::string& name) = 0;
};
