/*
 * Turns script text into checked commands and lays out the command list for the help, both driven
 * by the table that scriptVerbs returns. For each line parseScript finds the row by its first word
 * and hands a ScriptArgs to the row's check, which fills the command's numbers and texts. It then
 * carries the finger's state from line to line. Nothing is run here: a command keeps a pointer to
 * its row, so the table must outlive the commands. A failed check leaves its reason in `error`,
 * which parseScript prefixes with the script name and line.
 */
#include "hosts/desktop/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "hosts/desktop/SceneScript.h"

namespace desktop {

std::string ScriptCommand::name() const { return verb ? verb->name : ""; }

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

ScriptArgs::ScriptArgs(const ScriptVerb& verb, std::vector<std::string> words, std::string line)
    : verb_(verb), words_(std::move(words)), line_(std::move(line)) {}

bool ScriptArgs::fail(std::string message) {
    error = std::move(message);
    return false;
}

bool ScriptArgs::count(size_t n) {
    if (size() == n) return true;
    const std::string name = verb_.name;
    return fail(*verb_.form ? "'" + name + "' wants " + verb_.form : "'" + name + "' takes nothing after it");
}

bool ScriptArgs::number(size_t i, float& out) {
    const std::string& s = (*this)[i];
    char* end = nullptr;
    const double v = s.empty() ? 0.0 : std::strtod(s.c_str(), &end);
    // `*end` refuses trailing characters as in "3x", and the finite test refuses "inf" and "nan",
    // which strtod would accept.
    if (s.empty() || end == s.c_str() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e6)
        return fail("'" + s + "' is not a number");
    out = static_cast<float>(v);
    return true;
}

bool ScriptArgs::whole(size_t i, int lo, int hi, const std::string& what, float& out) {
    float v = 0.f;
    // A failure inside `number` is reported with the WHAT wording instead, since `fail` replaces
    // the message. The 1e6 limit keeps whole numbers exact in a float.
    if (!number(i, v) || v != std::floor(v) || v < static_cast<float>(lo) || v > static_cast<float>(hi))
        return fail("'" + (*this)[i] + "' is not a " + what);
    out = v;
    return true;
}

bool ScriptArgs::path(size_t i, std::string& out) {
    if (!scene::validPath((*this)[i]))
        return fail("'" + (*this)[i] + "' is not a node path (NAME, =TEXT, @FILE or .. joined by '/')");
    out = (*this)[i];
    return true;
}

std::string ScriptArgs::rest(size_t skip) const {
    const char* const blanks = " \t\r";
    size_t at = 0;
    for (size_t i = 0; i < skip; ++i) {
        at = line_.find_first_not_of(blanks, at);
        // Stops on the blank after the skipped word; a line that ends there has no rest.
        if (at != std::string::npos) at = line_.find_first_of(blanks, at);
        if (at == std::string::npos) return "";
    }
    const size_t a = line_.find_first_not_of(blanks, at);
    if (a == std::string::npos) return "";
    std::string text = line_.substr(a, line_.find_last_not_of(blanks) - a + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
}

std::string scriptForms(size_t width) {
    std::string out, line;
    for (const ScriptVerb& v : scriptVerbs()) {
        std::string form = std::string(v.name) + (*v.form ? std::string(" ") + v.form : "");
        // The 3 is the length of " | ". A form wider than `width` on its own still gets a line,
        // unbroken.
        if (!line.empty() && line.size() + 3 + form.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "  " : " | ") + form;
    }
    return out + line + "\n";
}

bool parseScript(const std::string& text, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    bool fingerDown = false;
    while (std::getline(in, raw)) {
        ++lineNo;
        // With no '#', find gives npos and substr keeps the whole line. A '#' between quotes
        // starts a comment too.
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string w; split >> w;) words.push_back(w);
        if (words.empty()) continue;
        auto fail = [&](const std::string& what) {
            error = name + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        };
        const ScriptVerb* verb = nullptr;
        for (const ScriptVerb& v : scriptVerbs())
            if (words[0] == v.name) verb = &v;
        if (!verb) return fail("unknown command '" + words[0] + "'");
        ScriptCommand c;
        c.verb = verb;
        c.line = lineNo;
        ScriptArgs args(*verb, words, line);
        // Arguments are checked before the finger, so a line wrong in both ways reports its
        // arguments.
        if (!verb->check(args, c)) return fail(args.error);
        if (verb->needs == ScriptVerb::Finger::Free && fingerDown) return fail(words[0] + " while the finger is down");
        if (verb->needs == ScriptVerb::Finger::Down && !fingerDown) return fail(words[0] + " without a finger down");
        // -1 keeps the state: after "down" (1) and "move" (-1) the finger is still down, and "up"
        // (0) lifts it.
        if (verb->leavesDown >= 0) fingerDown = verb->leavesDown == 1;
        // On a later bad line `out` still holds the commands before it, so callers must heed the
        // return value.
        out.push_back(std::move(c));
    }
    return true;
}

}  // namespace desktop
