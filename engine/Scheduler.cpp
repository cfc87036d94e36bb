#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Frame times arrive as floats (1/60 s is 0.016666668); six of them must make one 0.1 s tick,
// so interval checks forgive a rounding error far below a frame.
constexpr float kTimeEpsilon = 1e-4f;
// A long stall (a debugger, a slow disk) must not make a timer fire dozens of times at once.
constexpr int kMaxCatchUp = 4;
}  // namespace

void Scheduler::schedule(const Callback& callback, const void* target, float interval, bool paused,
                         const std::string& key) {
    if (!callback) return;
    unschedule(key, target);
    paused = paused || isTargetPaused(target);
    timers_.push_back({callback, target, key, std::max(0.f, interval), 0.f, paused, false, false});
}

void Scheduler::scheduleOnce(const std::function<void()>& callback, const void* target, float delay,
                             const std::string& key) {
    if (!callback) return;
    unschedule(key, target);
    timers_.push_back({[callback](float) { callback(); }, target, key, std::max(0.f, delay), 0.f,
                       isTargetPaused(target), true, false});
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (Timer& t : timers_)
        if (!t.removed && t.target == target && t.key == key) t.removed = true;
    if (!updating_) timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                                  timers_.end());
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (Timer& t : timers_)
        if (t.target == target) t.removed = true;
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
    if (!updating_) timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                                  timers_.end());
}

void Scheduler::unscheduleAll() {
    for (Timer& t : timers_) t.removed = true;
    pausedTargets_.clear();
    if (!updating_) timers_.clear();
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.clear();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const Timer& t : timers_)
        if (!t.removed && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::pauseTarget(const void* target) {
    if (!isTargetPaused(target)) pausedTargets_.push_back(target);
    for (Timer& t : timers_)
        if (t.target == target) t.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
    for (Timer& t : timers_)
        if (t.target == target) t.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::performInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.push_back(std::move(fn));
}

void Scheduler::update(float dt) {
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queued.swap(queued_);
    }
    for (auto& fn : queued) fn();

    const bool outer = !updating_;
    updating_ = true;
    // Timers added by callbacks are appended and first fire on the next update.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count && i < timers_.size(); ++i) {
        if (timers_[i].removed || timers_[i].paused) continue;
        timers_[i].elapsed += dt;
        const float interval = timers_[i].interval;
        if (interval <= 0.f && !timers_[i].once) {
            Callback cb = timers_[i].callback;  // the vector may grow while it runs
            cb(dt);
            continue;
        }
        int fired = 0;
        while (i < timers_.size() && !timers_[i].removed && !timers_[i].paused &&
               timers_[i].elapsed + kTimeEpsilon >= interval && fired < kMaxCatchUp) {
            const float passed = interval > 0.f ? interval : timers_[i].elapsed;
            timers_[i].elapsed = std::max(0.f, timers_[i].elapsed - passed);
            if (timers_[i].once) timers_[i].removed = true;
            Callback cb = timers_[i].callback;
            cb(passed);
            ++fired;
            if (interval <= 0.f) break;
        }
        if (fired == kMaxCatchUp && i < timers_.size() && !timers_[i].removed && interval > 0.f)
            timers_[i].elapsed = std::fmod(timers_[i].elapsed, interval);
    }
    if (outer) {
        updating_ = false;
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                      timers_.end());
    }
}

}  // namespace engine
