#pragma once
/// SIGTERM and SIGINT end the desktop runner cleanly.
///
/// The signal handler only records the signal and wakes a watcher thread. The run loops ask
/// `stopRequested()` at every frame boundary and, once it answers true, end as a closed window
/// does; the runner then closes the store and exits with 128 + the signal number. A game that
/// does not reach a frame boundary within half a second of the signal (hung in a long frame),
/// or a second signal, makes the watcher fold the store's log into the store file from a
/// connection of its own and end the process with the same status.
#include <string>

namespace desktop::termination {

/// Takes SIGTERM and SIGINT over and starts the watcher; `storePath` is the store file the
/// watcher folds if it has to end the process itself. Once per process, before SDL starts
/// (which would otherwise turn the signals into a quit event that a headless run never reads).
void install(const std::string& storePath);
/// Whether a signal asked the runner to stop (answered at a frame boundary: from the first true
/// answer on, the runner ends the program itself and the watcher only waits).
bool stopRequested();
/// The signal that asked the runner to stop; 0 if none did.
int signalNumber();
/// "SIGINT" or "SIGTERM", the two signals taken over.
const char* signalName(int sig);

}  // namespace desktop::termination
