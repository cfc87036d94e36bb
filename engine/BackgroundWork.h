#pragma once
/// Where the engine's background work runs: the font files read ahead, the images decoded ahead
/// and the store's log fold. The one place that decides it; the three ask here before they start
/// a thread.
///
/// On threads of their own wherever the build has threads. In a build without them (the
/// single-threaded browser build) a started thread never runs, so waiting for one hangs the
/// game: there the work that only reads ahead is not done at all (the file is read, the image
/// decoded, when it is first needed) and the log is folded inline, at the commit that made it
/// long.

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

}  // namespace engine
