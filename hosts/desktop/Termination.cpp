#include "hosts/desktop/Termination.h"

#include <SDL_hints.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/Store.h"

namespace desktop::termination {

namespace {

// How long a frame under way may still take after the signal before the game counts as hung,
// and how long the runner may take to tear down once it stopped at a frame boundary.
constexpr int kHungFrameMs = 500;
constexpr int kTeardownMs = 5000;

std::atomic<int> g_signal{0};
std::atomic<bool> g_seen{false};  // the runner saw the request at a frame boundary
int g_wake[2] = {-1, -1};         // the handler writes a byte here for every signal
std::string g_storePath;

void onSignal(int sig) {
    const int savedErrno = errno;
    int expected = 0;
    g_signal.compare_exchange_strong(expected, sig);
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(g_wake[1], &byte, 1);
    errno = savedErrno;
}

/// Waits up to `ms` for `done`, or for another signal (then returns false at once).
bool waitFor(const std::atomic<bool>& done, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{g_wake[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 10))) > 0 && (p.revents & POLLIN))
            return false;  // a second signal: the player insists
    }
    return true;
}

void endProcess(const char* why) {
    const int sig = g_signal.load();
    const bool folded = engine::Store::foldLog(g_storePath);
    std::fprintf(stderr, "strandix: stopped by %s %s; %s\n", signalName(sig), why,
                 folded ? "the store is folded and synced" : "the store keeps its log (nothing committed is lost)");
    std::fflush(stderr);
    _exit(128 + sig);
}

void watch() {
    char byte;
    while (read(g_wake[0], &byte, 1) != 1)
        if (errno != EINTR) return;
    if (!waitFor(g_seen, kHungFrameMs)) endProcess("while the game was not answering");
    // The runner stopped at a frame boundary and ends the program itself, unless its teardown
    // hangs or another signal comes.
    static const std::atomic<bool> never{false};
    waitFor(never, kTeardownMs);
    endProcess("while the runner was ending");
}

}  // namespace

void install(const std::string& storePath) {
    if (g_wake[0] >= 0) return;
    if (pipe2(g_wake, O_CLOEXEC) != 0) return;
    g_storePath = storePath;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::thread(watch).detach();
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool stopRequested() {
    if (g_signal.load() == 0) return false;
    g_seen = true;
    return true;
}

int signalNumber() { return g_signal.load(); }

const char* signalName(int sig) { return sig == SIGINT ? "SIGINT" : "SIGTERM"; }

}  // namespace desktop::termination
