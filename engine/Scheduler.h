#pragma once
/// Timers: per-target callbacks with an interval, paused with their target; advanced once per
/// frame by the Runtime in simulated seconds. Also the hand-over point for work that arrives from
/// other threads (platform callbacks): it runs on the main thread at the next update.
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    void add(Timer timer);
    /// Marks the timers of `target` (all, or the one under `key`) removed.
    void removeWhere(const void* target, const std::string* key);
    /// Drops removed timers once they are half of the list (never during an update).
    void compact();
    // Timers in the order they were scheduled, which is the order they fire; removed ones stay
    // (marked) until compact(). A node asks after its own timers on entering, leaving and dying,
    // so with thousands of nodes those questions go through the per-target index and the set of
    // paused targets, never through every timer or target: removal is constant time per node.
    std::vector<Timer> timers_;
    std::unordered_map<const void*, std::vector<size_t>> byTarget_;  // positions of live timers
    std::unordered_set<const void*> pausedTargets_;
    size_t removed_ = 0;
    bool updating_ = false;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
};

}  // namespace engine
