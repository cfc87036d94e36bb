#include "engine/BackgroundWork.h"

#include <atomic>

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

}  // namespace engine
