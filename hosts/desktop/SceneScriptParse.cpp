// Checking the lines of the scene commands (SceneScript.h). Kept apart from running them so
// that the script reader needs nothing of the game.
#include <cmath>
#include <cstdlib>

#include "hosts/desktop/SceneScript.h"
#include "hosts/desktop/Script.h"

namespace desktop {

namespace {

// A name listed here also needs a branch in parseSceneCommand; without one it is recognised as a
// scene command but ends in the "unknown command" error.
const char* const kCommands[] = {
    "press",          "tap-text",      "solve",         "dump",         "expect-screen", "expect-label",
    "expect-visible", "expect-hidden", "expect-count",  "expect-image", "expect-cell",   "expect-animated",
    "expect-still",   "expect-music",  "expect-volume", "expect-effects",
};

bool wholeNumber(const std::string& s, int lo, int hi, int& out) {
    // strtol reads an empty string as 0 and leaves `end` at the terminator, so the empty case has
    // to be refused beforehand.
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // The range is tested while the value is still a long, before the cast to int. "12x" fails on
    // the leftover 'x', and `out` changes only on success.
    if (*end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// A path is segments joined by '/'; none may be empty.
bool validPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find("//") != std::string::npos) return false;
    // For "a/=b" the first pass takes "a" and moves `at` to 2; the second takes "=b", finds no
    // further slash and stops.
    for (size_t at = 0; at < path.size();) {
        size_t slash = path.find('/', at);
        std::string seg = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (seg == "=" || seg == "@") return false;
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    return true;
}

std::string trim(const std::string& s) {
    // Counting '\r' as blank lets scripts with Windows line ends parse the same way.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The text after the first `skip` words of `line`: as it stands, or between double quotes
// (which keeps leading and trailing spaces).
bool restOfLine(const std::string& line, size_t skip, std::string& out) {
    size_t at = 0;
    for (size_t i = 0; i < skip; ++i) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string::npos) return false;
        // `at` stops on the blank after the word. A line that ends right after a skipped word
        // returns false, so "tap-text" alone has no rest.
        at = line.find_first_of(" \t\r", at);
        if (at == std::string::npos) return false;
    }
    std::string rest = trim(line.substr(at));
    // The size test keeps a single '"' from serving as both opening and closing quote. A pair with
    // nothing between gives an empty text.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    out = rest;
    return true;
}

}  // namespace

bool isSceneCommand(const std::string& word) {
    for (const char* c : kCommands)
        if (word == c) return true;
    return false;
}

bool parseSceneCommand(const std::vector<std::string>& w, const std::string& line, bool fingerDown,
                       ScriptCommand& out, std::string& error) {
    const std::string& cmd = w.at(0);
    out.kind = ScriptCommand::Kind::Scene;
    // The command's name is always word 0, and checked text arguments are appended after it.
    out.words = {cmd};
    auto wants = [&](size_t n, const char* form) {
        // `w` includes the command itself, hence n + 1.
        if (w.size() == n + 1) return true;
        error = "'" + cmd + "' wants " + form;
        return false;
    };
    auto path = [&](size_t i) {
        // `w[i]` is read without a bounds check, so callers must establish the word count first.
        if (validPath(w[i])) {
            out.words.push_back(w[i]);
            return true;
        }
        error = "'" + w[i] + "' is not a node path (NAME, =TEXT, @FILE or .. joined by '/')";
        return false;
    };
    const bool touches = cmd == "press" || cmd == "tap-text" || cmd == "solve";
    // Tested before the arguments, so a line wrong in both ways reports the finger.
    if (touches && fingerDown) {
        error = cmd + " while the finger is down";
        return false;
    }
    if (cmd == "press" || cmd == "expect-visible" || cmd == "expect-hidden" || cmd == "expect-animated" ||
        cmd == "expect-still") {
        // The order matters: `path(1)` runs only once `wants` has proved that `w[1]` exists.
        return wants(1, "PATH") && path(1);
    }
    if (cmd == "dump") return wants(0, "nothing after it");
    if (cmd == "tap-text") {
        std::string text;
        // A quoted empty text passes the word count, so emptiness is tested separately.
        if (w.size() < 2 || !restOfLine(line, 1, text) || text.empty()) {
            error = "'tap-text' wants TEXT";
            return false;
        }
        out.words.push_back(text);
        return true;
    }
    if (cmd == "solve") {
        // With more than two words `wants(1, ...)` is certain to fail; it is called for its
        // message.
        if (w.size() > 2) return wants(1, "nothing or a COLOUR index");
        int colour = -1;
        if (w.size() == 2 && !wholeNumber(w[1], 0, 999, colour)) {
            error = "'" + w[1] + "' is not a colour index (0 to 999)";
            return false;
        }
        // Without an argument this stays -1, which lies outside the accepted 0 to 999 and so
        // cannot be mistaken for a colour.
        out.steps = colour;
        return true;
    }
    if (cmd == "expect-screen") {
        if (!wants(1, "NAME")) return false;
        out.words.push_back(w[1]);
        return true;
    }
    if (cmd == "expect-label") {
        std::string text;
        if (w.size() < 2 || !path(1)) {
            // A malformed path has already written its own message; the general one is for a
            // missing path.
            if (error.empty()) error = "'expect-label' wants PATH TEXT";
            return false;
        }
        // The return value is ignored on purpose: with nothing after the path, `text` simply stays
        // empty.
        restOfLine(line, 2, text);  // an empty text is a valid expectation
        out.words.push_back(text);
        return true;
    }
    if (cmd == "expect-count") {
        int n = 0;
        if (!wants(2, "PATH N") || !path(1)) return false;
        if (!wholeNumber(w[2], 0, 100000, n)) {
            error = "'" + w[2] + "' is not a count";
            return false;
        }
        out.steps = n;
        return true;
    }
    if (cmd == "expect-image") {
        if (!wants(2, "PATH FILE") || !path(1)) return false;
        out.words.push_back(w[2]);
        return true;
    }
    if (cmd == "expect-cell") {
        if (!wants(3, "C R COLOUR")) return false;
        int v = 0;
        for (size_t i = 1; i <= 3; ++i) {
            // Only the third number may be -1. "expect-cell 2 0 -1" stores the cells 2, 0, -1 in
            // that order.
            if (!wholeNumber(w[i], i == 3 ? -1 : 0, 999, v)) {
                error = "'" + w[i] + "' is not a " + (i == 3 ? "colour index (-1 to 999)" : "cell number (0 to 999)");
                return false;
            }
            out.cells.push_back(v);
        }
        return true;
    }
    if (cmd == "expect-music") {
        if (!wants(1, "on or off")) return false;
        if (w[1] != "on" && w[1] != "off") {
            error = "'expect-music' wants on or off, not '" + w[1] + "'";
            return false;
        }
        out.words.push_back(w[1]);
        return true;
    }
    if (cmd == "expect-volume") {
        if (!wants(1, "V (0 to 1)")) return false;
        char* end = nullptr;
        double v = std::strtod(w[1].c_str(), &end);
        // The negated range also refuses "nan", which strtod accepts, since every comparison with
        // it is false.
        if (*end != '\0' || !(v >= 0.0 && v <= 1.0)) {
            error = "'" + w[1] + "' is not a volume from 0 to 1";
            return false;
        }
        out.args[0] = static_cast<float>(v);
        return true;
    }
    if (cmd == "expect-effects") {
        int n = 0;
        if (!wants(1, "N")) return false;
        if (!wholeNumber(w[1], 0, 100000, n)) {
            error = "'" + w[1] + "' is not a count";
            return false;
        }
        out.steps = n;
        return true;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

}  // namespace desktop
