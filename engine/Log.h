#pragma once
/// The engine's log, for files that only log: they need not include the whole runtime.
namespace engine {

/// The engine log: printf-style, one line per call, to stderr (and whatever sink is set).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Redirects log lines (tests capture them); null restores stderr.
void setLogSink(void (*sink)(const char* line));

}  // namespace engine
