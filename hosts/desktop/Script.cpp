#include "hosts/desktop/Script.h"

#include "hosts/desktop/SceneScript.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace desktop {

namespace {

bool parseNumber(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
    out = static_cast<float>(v);
    return true;
}

bool endsWithPng(const std::string& s) {
    if (s.size() <= 4) return false;
    std::string ext = s.substr(s.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

}  // namespace

bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool fingerDown = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        };
        ScriptCommand c;
        c.line = lineNo;
        const std::string& cmd = w[0];
        auto numbers = [&](size_t n, const char* form) {
            if (w.size() != n + 1) return fail("'" + cmd + "' wants " + form);
            for (size_t i = 0; i < n; ++i)
                if (!parseNumber(w[i + 1], c.args[i])) return fail("'" + w[i + 1] + "' is not a number");
            return true;
        };
        if (cmd == "wait") {
            if (!numbers(1, "SECONDS")) return false;
            if (c.args[0] < 0.f || c.args[0] > 3600.f) return fail("wait wants 0 to 3600 seconds");
            c.kind = ScriptCommand::Kind::Wait;
        } else if (cmd == "down" || cmd == "move" || cmd == "up" || cmd == "tap") {
            if (!numbers(2, "X Y")) return false;
            if (cmd == "down") {
                if (fingerDown) return fail("down while the finger is already down");
                fingerDown = true;
                c.kind = ScriptCommand::Kind::Down;
            } else if (cmd == "move") {
                if (!fingerDown) return fail("move without a finger down");
                c.kind = ScriptCommand::Kind::Move;
            } else if (cmd == "up") {
                if (!fingerDown) return fail("up without a finger down");
                fingerDown = false;
                c.kind = ScriptCommand::Kind::Up;
            } else {
                if (fingerDown) return fail("tap while the finger is down");
                c.kind = ScriptCommand::Kind::Tap;
            }
        } else if (cmd == "drag") {
            if (w.size() != 6) return fail("'drag' wants X1 Y1 X2 Y2 STEPS");
            for (int i = 0; i < 4; ++i)
                if (!parseNumber(w[i + 1], c.args[i])) return fail("'" + w[i + 1] + "' is not a number");
            float steps = 0.f;
            if (!parseNumber(w[5], steps) || steps != std::floor(steps) || steps < 1.f || steps > 10000.f)
                return fail("drag wants a whole number of 1 to 10000 STEPS, not '" + w[5] + "'");
            if (fingerDown) return fail("drag while the finger is down");
            c.steps = static_cast<int>(steps);
            c.kind = ScriptCommand::Kind::Drag;
        } else if (cmd == "shot") {
            if (w.size() != 2) return fail("'shot' wants one FILE.png (no spaces)");
            if (!endsWithPng(w[1])) return fail("shot wants a file name ending in .png, not '" + w[1] + "'");
            c.file = w[1];
            c.kind = ScriptCommand::Kind::Shot;
        } else if (cmd == "downcell" || cmd == "movecell" || cmd == "upcell" || cmd == "tapcell" ||
                   cmd == "dragcells") {
            bool drag = cmd == "dragcells";
            if (drag ? (w.size() < 5 || w.size() % 2 == 0) : w.size() != 3)
                return fail("'" + cmd + "' wants " + (drag ? "C1 R1 C2 R2 ... (two cells or more)" : "C R"));
            for (size_t i = 1; i < w.size(); ++i) {
                float v = 0.f;
                if (!parseNumber(w[i], v) || v != std::floor(v) || v < 0.f || v > 999.f)
                    return fail("'" + w[i] + "' is not a cell number (0 to 999)");
                c.cells.push_back(static_cast<int>(v));
            }
            bool needsFinger = cmd == "movecell" || cmd == "upcell";
            if (needsFinger && !fingerDown) return fail(cmd + " without a finger down");
            if (!needsFinger && fingerDown) return fail(cmd + " while the finger is down");
            if (cmd == "downcell") fingerDown = true;
            if (cmd == "upcell") fingerDown = false;
            c.kind = cmd == "downcell"   ? ScriptCommand::Kind::DownCell
                     : cmd == "movecell" ? ScriptCommand::Kind::MoveCell
                     : cmd == "upcell"   ? ScriptCommand::Kind::UpCell
                     : cmd == "tapcell"  ? ScriptCommand::Kind::TapCell
                                         : ScriptCommand::Kind::DragCells;
        } else if (cmd == "background" || cmd == "foreground") {
            if (w.size() != 1) return fail("'" + cmd + "' takes nothing after it");
            c.kind = cmd == "background" ? ScriptCommand::Kind::Background : ScriptCommand::Kind::Foreground;
        } else if (isSceneCommand(cmd)) {
            std::string why;
            if (!parseSceneCommand(w, line, fingerDown, c, why)) return fail(why);
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        out.push_back(c);
    }
    return true;
}

}  // namespace desktop
