#pragma once
/// Where the engine's background work runs: the font files read ahead, the images decoded ahead,
/// the store's log fold, and the game's own long jobs (BackgroundTask, such as the daily puzzle
/// made ahead). The one place that decides it; each asks here before it starts a thread.
///
/// On threads of their own wherever the build has threads. In a build without them (the
/// single-threaded browser build) a started thread never runs, so waiting for one hangs the
/// game: there the work that only reads ahead is not done at all (the file is read, the image
/// decoded, when it is first needed) and the log is folded inline, at the commit that made it
/// long.

#include <functional>
#include <memory>

namespace engine {

class BackgroundWork {
public:
    /// Whether background work may start threads: the build has them and no one said otherwise.
    static bool onThreads();
    /// False makes background work run inline from now on (as in a build without threads), true
    /// lets it use threads again where the build has them. For hosts and tests; threads already
    /// started finish their work.
    static void setOnThreads(bool allowed);
    /// Whether this build can start threads at all.
    static bool buildHasThreads();
};

/// One piece of work that must not hold up the frame it is asked for in: on a thread of its own
/// where background work may use threads (onThreads() when it is made), else deferred and done
/// on the caller's thread the first time done() is asked, which the caller does from a later
/// frame. Work run that way takes one frame, so it must bound itself (a budget of steps).
class BackgroundTask {
public:
    explicit BackgroundTask(std::function<void()> work);
    /// Waits for work in flight on its thread; deferred work that never ran is dropped.
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    /// Whether the work has finished (deferred work runs now, to its end, on this thread).
    bool done();
    /// Whether the work runs on a thread of its own.
    bool onThread() const;

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;   // set when the work runs on its own thread
    std::function<void()> deferred_;  // set while deferred work waits for done()
};

}  // namespace engine
