/*
 * Runs timers and queued functions from update. Timers live in one vector, and byTarget_ maps each
 * target to the positions of its live timers, so per-target calls need not scan the rest. Removal
 * only marks a timer and drops its position; compact later erases the marked ones and rebuilds the
 * map. While update is running compaction is held back, so positions stay valid even when
 * callbacks add or remove timers. The mutex guards just the queued functions, not the timers.
 */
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
    // Scheduling a key again replaces that target's old timer and restarts its elapsed time.
    unschedule(key, target);
    add({callback, target, key, std::max(0.f, interval), 0.f, paused || isTargetPaused(target), false, false});
}

void Scheduler::scheduleOnce(const std::function<void()>& callback, const void* target, float delay,
                             const std::string& key) {
    if (!callback) return;
    unschedule(key, target);
    add({[callback](float) { callback(); }, target, key, std::max(0.f, delay), 0.f, isTargetPaused(target), true,
         false});
}

void Scheduler::add(Timer timer) {
    // The position is the size before the push, and the target is read before the timer is moved
    // away.
    byTarget_[timer.target].push_back(timers_.size());
    timers_.push_back(std::move(timer));
}

void Scheduler::removeWhere(const void* target, const std::string* key) {
    auto entry = byTarget_.find(target);
    if (entry == byTarget_.end()) return;  // the common case: a node without timers
    std::vector<size_t>& positions = entry->second;
    positions.erase(std::remove_if(positions.begin(), positions.end(),
                                   [&](size_t i) {
                                       Timer& t = timers_[i];
                                       if (key && t.key != *key) return false;
                                       t.removed = true;
                                       ++removed_;
                                       return true;
                                   }),
                    positions.end());
    if (positions.empty()) byTarget_.erase(entry);
    compact();
}

void Scheduler::compact() {
    // Waits until at least half the entries are marked, which spreads the cost of the rebuild: of
    // 10 timers, 4 removed gives 8 < 10 and returns, 5 removed goes on.
    if (updating_ || removed_ == 0 || removed_ * 2 < timers_.size()) return;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
    removed_ = 0;
    // Erasing shifts the later timers, so every stored position is out of date.
    byTarget_.clear();
    for (size_t i = 0; i < timers_.size(); ++i) byTarget_[timers_[i].target].push_back(i);
}

void Scheduler::unschedule(const std::string& key, const void* target) { removeWhere(target, &key); }

void Scheduler::unscheduleAllForTarget(const void* target) {
    // Forgets the pause as well, so timers added later for this target start running.
    pausedTargets_.erase(target);
    removeWhere(target, nullptr);
}

void Scheduler::unscheduleAll() {
    for (Timer& t : timers_) t.removed = true;
    // Counts all entries, including those marked earlier, so outside an update compact empties the
    // vector at once.
    removed_ = timers_.size();
    byTarget_.clear();
    pausedTargets_.clear();
    compact();
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.clear();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto entry = byTarget_.find(target);
    if (entry == byTarget_.end()) return false;
    for (size_t i : entry->second)
        if (timers_[i].key == key) return true;
    return false;
}

void Scheduler::pauseTarget(const void* target) {
    // Remembered even for a target without timers, so that ones scheduled later start paused.
    pausedTargets_.insert(target);
    auto entry = byTarget_.find(target);
    if (entry != byTarget_.end())
        for (size_t i : entry->second) timers_[i].paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    pausedTargets_.erase(target);
    auto entry = byTarget_.find(target);
    if (entry != byTarget_.end())
        for (size_t i : entry->second) timers_[i].paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const { return pausedTargets_.count(target) != 0; }

void Scheduler::performInMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.push_back(std::move(fn));
}

void Scheduler::update(float dt) {
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Swapped out so the functions run without the lock: one that queues another does not
        // deadlock, and the new one waits for the next update.
        queued.swap(queued_);
    }
    for (auto& fn : queued) fn();

    // A callback may call update again; only the outermost call clears the flag and compacts.
    const bool outer = !updating_;
    updating_ = true;
    // Timers added by callbacks are appended and first fire on the next update.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count && i < timers_.size(); ++i) {
        if (timers_[i].removed || timers_[i].paused) continue;
        timers_[i].elapsed += dt;
        const float interval = timers_[i].interval;
        // A repeating timer with no interval fires once per update and receives the frame time.
        if (interval <= 0.f && !timers_[i].once) {
            Callback cb = timers_[i].callback;  // the vector may grow while it runs
            cb(dt);
            continue;
        }
        int fired = 0;
        // Removal and pause are checked again each round because the callback may have changed
        // them. With interval 0.5 and dt 1.2 it fires twice, passing 0.5 each time, and keeps 0.2.
        while (i < timers_.size() && !timers_[i].removed && !timers_[i].paused &&
               timers_[i].elapsed + kTimeEpsilon >= interval && fired < kMaxCatchUp) {
            const float passed = interval > 0.f ? interval : timers_[i].elapsed;
            // The tolerance can fire a timer slightly early, so the remainder is held at zero.
            timers_[i].elapsed = std::max(0.f, timers_[i].elapsed - passed);
            Callback cb = timers_[i].callback;
            // Removed before the call, so the callback can schedule the same key again without
            // losing the new timer. The key pointer stays valid because compaction is held back.
            if (timers_[i].once) removeWhere(timers_[i].target, &timers_[i].key);
            cb(passed);
            ++fired;
            if (interval <= 0.f) break;
        }
        // Drops the missed rounds but keeps the phase: interval 0.5 and dt 3.2 fire 4 times,
        // leaving 1.2, which becomes 0.2.
        if (fired == kMaxCatchUp && i < timers_.size() && !timers_[i].removed && interval > 0.f)
            timers_[i].elapsed = std::fmod(timers_[i].elapsed, interval);
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

}  // namespace engine
