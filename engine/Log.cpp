/*
 * Measures each message, formats it into a buffer of that size and passes it to the sink, or to
 * stderr without one.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
void (*logSink)(const char*) = nullptr;
}

void setLogSink(void (*sink)(const char* line)) { logSink = sink; }

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring uses up a va_list, so args stays unread for the second pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // n excludes the terminator: 3 characters take 4 bytes. An empty or failed format yields an
    // empty line.
    std::vector<char> line(n > 0 ? static_cast<size_t>(n) + 1 : 1, '\0');
    if (n > 0) std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    if (logSink) logSink(line.data());
    else std::fprintf(stderr, "%s\n", line.data());
}

}  // namespace engine
