/*
 * Runs a piece of work either on a thread of its own or, later, on the caller's thread. The choice
 * is made once, when a task is constructed, from the build's thread support and a process-wide
 * switch, so flipping the switch leaves existing tasks as they are.
 */
#include "engine/BackgroundWork.h"

#include <atomic>
#include <thread>
#include <utility>

namespace engine {

namespace {

// WebAssembly built without -pthread links stubs in place of threads.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kBuildHasThreads = false;
#else
constexpr bool kBuildHasThreads = true;
#endif

std::atomic<bool> allowed{true};

}  // namespace

bool BackgroundWork::buildHasThreads() { return kBuildHasThreads; }

bool BackgroundWork::onThreads() { return kBuildHasThreads && allowed.load(std::memory_order_relaxed); }

void BackgroundWork::setOnThreads(bool allow) { allowed.store(allow, std::memory_order_relaxed); }

struct BackgroundTask::Thread {
    std::atomic<bool> finished{false};
    std::thread worker;
};

BackgroundTask::BackgroundTask(std::function<void()> work) {
    if (!BackgroundWork::onThreads()) {
        deferred_ = std::move(work);
        return;
    }
    thread_ = std::make_unique<Thread>();
    // The thread holds this raw pointer, which stays valid because the destructor joins before
    // thread_ is freed.
    Thread* t = thread_.get();
    t->worker = std::thread([t, work = std::move(work)] {
        work();
        // Pairs with the acquire load in done(): a caller that sees true also sees what the work
        // wrote.
        t->finished.store(true, std::memory_order_release);
    });
}

BackgroundTask::~BackgroundTask() {
    if (thread_ && thread_->worker.joinable()) thread_->worker.join();
}

bool BackgroundTask::done() {
    if (thread_) return thread_->finished.load(std::memory_order_acquire);
    if (deferred_) {
        // Taken out first: work that asks its own task again finds it done.
        std::function<void()> work = std::move(deferred_);
        // A moved-from std::function may still hold its target, so it is emptied explicitly.
        deferred_ = nullptr;
        work();
    }
    return true;
}

bool BackgroundTask::onThread() const { return thread_ != nullptr; }

}  // namespace engine
