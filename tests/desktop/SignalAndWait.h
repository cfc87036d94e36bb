#pragma once
// Ending a child process with a signal, as a test of how the runner takes signals needs it.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <thread>

namespace desktop_test {

/// Sends `sig` to `pid` and waits up to `limit` for it to end. Returns its wait status and, in
/// `took`, the time from the signal to its end; nothing when it went on (it is killed then).
inline std::optional<int> signalAndWait(pid_t pid, int sig, std::chrono::seconds limit,
                                        std::chrono::steady_clock::duration& took) {
    const auto sent = std::chrono::steady_clock::now();
    kill(pid, sig);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - sent > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    took = std::chrono::steady_clock::now() - sent;
    return status;
}

}  // namespace desktop_test
