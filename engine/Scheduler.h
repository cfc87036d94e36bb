#pragma once
/// Timers: per-target callbacks with an interval, paused with their target; advanced once per
/// frame by the Runtime in simulated seconds. Also the hand-over point for work that arrives from
/// other threads (platform callbacks): it runs on the main thread at the next update.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    /// Calls `callback(elapsed)` every `interval` seconds (0 = every frame) for `target` under
    /// `key`, replacing a timer with the same target and key. A timer added during an update
    /// first fires on the next update.
    void schedule(const Callback& callback, const void* target, float interval, bool paused,
                  const std::string& key);
    /// Calls `callback` once after `delay` seconds.
    void scheduleOnce(const std::function<void()>& callback, const void* target, float delay,
                      const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    /// Thread-safe: queues `fn` to run on the main thread at the start of the next update.
    void performInMainThread(std::function<void()> fn);

    void update(float dt);
    void unscheduleAll();

private:
    struct Timer {
        Callback callback;
        const void* target;
        std::string key;
        float interval;
        float elapsed;
        bool paused;
        bool once;
        bool removed;
    };
    std::vector<Timer> timers_;
    std::vector<const void*> pausedTargets_;
    bool updating_ = false;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
};

}  // namespace engine
