#pragma once
// An advertising plug-in driven by the test: it records every call the facade makes and lets
// the test force loads, failures, rewards and dismissals in any order.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/AdPlugin.h"

class ScriptedAdPlugin : public AdPlugin {
public:
    std::vector<std::string> calls;  // "init", "listener", "cache:<name>", "show:<name>"
    std::set<std::string> ready;     // placements that are loaded
    AdListener* listener = nullptr;
    /// Runs inside cache(name), e.g. to fail synchronously like an offline network.
    std::function<void(const std::string&)> onCache;

    void init() override { calls.push_back("init"); }
    void setListener(AdListener* l) override {
        listener = l;
        if (l) calls.push_back("listener");
    }
    void cache(const std::string& name) override {
        calls.push_back("cache:" + name);
        if (onCache) onCache(name);
    }
    bool isAvailable(const std::string& name) override { return ready.count(name) != 0; }
    void show(const std::string& name) override {
        calls.push_back("show:" + name);
        ready.erase(name);
    }

    // ---- forced events -----------------------------------------------------------------------
    void load(const std::string& name) {
        ready.insert(name);
        listener->adViewDidReceiveAd(name);
    }
    void fail(const std::string& name) {
        ready.erase(name);
        listener->adViewDidFailToReceiveAdWithError(name, "no fill");
    }
    void reward(const std::string& name = "rewarded_video") { listener->reward(name, "diamonds", 1.0); }
    void dismiss(const std::string& name = "rewarded_video") {
        listener->adViewWillDismissScreen(name);
        listener->adViewDidDismissScreen(name);
    }

    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};
