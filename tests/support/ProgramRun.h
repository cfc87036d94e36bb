#pragma once
// Runs of the `strandix` program (STRANDIX_PROGRAM) from a test, and what they leave behind.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testrun {

struct Outcome {
    int status = -1;
    std::string output;  // stdout and stderr
};

/// `s` quoted for the shell.
inline std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

/// Runs `prefix` (environment settings, a wrapper) + the program + `args`, both output streams
/// collected.
inline Outcome run(const std::string& args, const std::string& prefix = "") {
    std::string cmd = prefix + " " + quote(STRANDIX_PROGRAM) + " " + args + " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

/// The whole file; empty when it is missing.
inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testrun
