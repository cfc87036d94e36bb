/*
 * Turns text into numbers, points and colours, and adds small map and day helpers. Every number
 * passes through parseWhole, and list parsing first cuts the text with explode, which drops empty
 * pieces. The quick accessors parse the whole text again on each call and then pick one element,
 * so an index counts the pieces that survived parsing, not their positions in the text. The one
 * piece of shared state is the replaceable clock behind getKeyForThisDay.
 */
#include "config/Util.h"

#include <chrono>
#include <cstring>
#include <utility>

namespace {

// The whole-text rule: a default-configured stream extracts one number, and the text must end
// right after it. Works on the full byte string, so an embedded NUL is "something after".
template <typename T>
bool parseWhole(T& out, const std::string& text) {
    std::istringstream in(text);
    T value{};
    // Extraction skips leading white space and fails on overflow, so " 12" gives 12 while
    // "2147483648" is rejected as an int; `out` is not yet touched.
    if (!(in >> value)) return false;
    char extra;
    // Unlike >>, get() does not skip white space, so "7 " fails just as "7x" does, and "12.5"
    // fails as an int because ".5" is left over.
    if (in.get(extra)) return false;
    out = value;
    return true;
}

bool intPiece(int& out, const std::string& piece) { return parseWhole(out, piece); }
bool floatPiece(float& out, const std::string& piece) { return parseWhole(out, piece); }

// A function-local static is built on first use, so the clock can be set or read at any point of
// start-up. It starts empty, which means the system clock.
std::function<int64_t()>& clockOverride() {
    static std::function<int64_t()> clock;
    return clock;
}

}  // namespace

bool Util::strToInt(int& out, const char* text) {
    // Building a std::string from a null pointer is undefined, so null is turned away first.
    if (!text) return false;
    return intPiece(out, std::string(text));
}

bool Util::strToInt(int& out, const std::string& text) { return intPiece(out, text); }

bool Util::strToFloat(float& out, const char* text) {
    if (!text) return false;
    return floatPiece(out, std::string(text));
}

// NaN and negative zero both fail the comparison and come back unchanged.
float Util::getValNum(float x) { return x < 0.f ? -x : x; }

std::vector<std::string> Util::explode(const std::string& s, const char& sep) {
    std::vector<std::string> pieces;
    size_t start = 0;
    const size_t n = s.size();
    while (start <= n) {
        size_t end = s.find(sep, start);
        if (end == std::string::npos) end = n;
        // Adjacent, leading and trailing separators give empty ranges, which are skipped: "a,,b"
        // yields "a" and "b", so "b" has index 1.
        if (end > start) pieces.emplace_back(s, start, end - start);
        // When no separator is left, end is n, so start becomes n + 1 and the loop stops.
        start = end + 1;
    }
    return pieces;
}

std::string Util::quickExplode(const std::string& s, const char& sep, int index) {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // number.
    if (index < 0) return "";
    std::vector<std::string> pieces = explode(s, sep);
    return static_cast<size_t>(index) < pieces.size() ? pieces[static_cast<size_t>(index)] : std::string();
}

std::string Util::strTrim(std::string& s) {
    static const char* const kSpace = " \t\n\r\f\v";
    const size_t last = s.find_last_not_of(kSpace);
    // Text made only of white space, or empty, has no last character to keep. Past this point one
    // exists, so the search from the front below always finds a position.
    if (last == std::string::npos) {
        s.clear();
        return s;
    }
    s.erase(last + 1);
    s.erase(0, s.find_first_not_of(kSpace));
    return s;
}

bool Util::strContains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::vector<int> Util::parseInt(const std::string& s) {
    std::vector<int> values;
    for (const std::string& piece : explode(s, ',')) {
        int v = 0;
        // A bad piece leaves no gap: "1,x,3" gives {1, 3}, so parseQuickInt with index 1 returns 3
        // and not the default.
        if (intPiece(v, piece)) values.push_back(v);
    }
    return values;
}

std::vector<float> Util::parseFloat(const std::string& s) {
    std::vector<float> values;
    for (const std::string& piece : explode(s, ',')) {
        float v = 0.f;
        if (floatPiece(v, piece)) values.push_back(v);
    }
    return values;
}

int Util::parseQuickInt(const std::string& s, int def, int index) {
    if (index < 0) return def;
    std::vector<int> values = parseInt(s);
    return static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : def;
}

float Util::parseQuickFloat(const std::string& s, float def, int index) {
    if (index < 0) return def;
    std::vector<float> values = parseFloat(s);
    return static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : def;
}

namespace {

// The groups of `s` that hold exactly `count` pieces which all parse as floats.
std::vector<std::vector<float>> floatGroups(const std::string& s, size_t count) {
    std::vector<std::vector<float>> groups;
    for (const std::string& group : Util::explode(s, ';')) {
        std::vector<std::string> pieces = Util::explode(group, ',');
        // Empty pieces are already gone, so "1,,2" counts as two pieces and passes for a count of
        // 2.
        if (pieces.size() != count) continue;
        std::vector<float> values(count);
        bool ok = true;
        for (size_t i = 0; i < count && ok; ++i) ok = floatPiece(values[i], pieces[i]);
        // One bad number drops its whole group: with count 2, "1,2;3,x;4,5" gives (1, 2) and (4,
        // 5), and later groups move up one index.
        if (ok) groups.push_back(std::move(values));
    }
    return groups;
}

}  // namespace

std::vector<engine::Vec2> Util::parseVec2(const std::string& s) {
    std::vector<engine::Vec2> points;
    for (const auto& g : floatGroups(s, 2)) points.emplace_back(g[0], g[1]);
    return points;
}

engine::Vec2 Util::parseQuickVec2(const std::string& s, int index) {
    if (index < 0) return engine::Vec2();
    std::vector<engine::Vec2> points = parseVec2(s);
    return static_cast<size_t>(index) < points.size() ? points[static_cast<size_t>(index)] : engine::Vec2();
}

std::vector<Vec3> Util::parseVec3(const std::string& s) {
    std::vector<Vec3> triples;
    for (const auto& g : floatGroups(s, 3)) triples.emplace_back(g[0], g[1], g[2]);
    return triples;
}

Vec3 Util::parseQuickVec3(const std::string& s, int index) {
    if (index < 0) return Vec3();
    std::vector<Vec3> triples = parseVec3(s);
    return static_cast<size_t>(index) < triples.size() ? triples[static_cast<size_t>(index)] : Vec3();
}

namespace {
// Going through unsigned makes the wrap well defined for negatives: 300 becomes 44 and -1 becomes
// 255.
uint8_t low8(int v) { return static_cast<uint8_t>(static_cast<unsigned>(v) & 0xFFu); }
}  // namespace

engine::Color3B Util::parseColor3B(const std::string& s, engine::Color3B def) {
    std::vector<int> v = parseInt(s);
    // Counts parsed integers, so bad pieces do not count and values after the third are ignored.
    if (v.size() < 3) return def;
    return engine::Color3B(low8(v[0]), low8(v[1]), low8(v[2]));
}

engine::Color4B Util::parseColor4B(const std::string& s, engine::Color4B def) {
    std::vector<int> v = parseInt(s);
    if (v.size() == 4) return engine::Color4B(low8(v[0]), low8(v[1]), low8(v[2]), low8(v[3]));
    // Three values get alpha 1 (of 255): stored configurations rely on this exact value.
    if (v.size() == 3) return engine::Color4B(low8(v[0]), low8(v[1]), low8(v[2]), 1);
    return def;
}

namespace {

// The two map kinds differ only in their value type and in what a missing key reads as.
template <class Map>
Map withVal(int key, typename Map::mapped_type value, Map m) {
    // `m` is the function's own copy; the public wrappers move theirs in, so the map is copied at
    // most once per call.
    m[key] = std::move(value);
    return m;
}

template <class Map>
typename Map::mapped_type valOr(int key, const Map& m, typename Map::mapped_type missing) {
    // find() leaves the map as it is, whereas operator[] would insert a missing key and cannot be
    // used on a const map.
    auto it = m.find(key);
    return it == m.end() ? missing : it->second;
}

template <class Map>
bool holdsVal(const typename Map::mapped_type& value, const Map& m) {
    // Values are not indexed, so this is a linear scan over the map.
    for (const auto& kv : m)
        if (kv.second == value) return true;
    return false;
}

template <class Map>
Map withoutKey(int key, Map m) {
    m.erase(key);
    return m;
}

}  // namespace

Util::IntMap Util::addVal(int key, int value, IntMap m) { return withVal(key, value, std::move(m)); }
// A stored -999 reads the same as a missing key; containsKey tells them apart.
int Util::getVal(int key, IntMap m) { return valOr(key, m, -999); }
bool Util::containsKey(int key, IntMap m) { return m.count(key) != 0; }
bool Util::containsVal(int value, IntMap m) { return holdsVal(value, m); }
Util::IntMap Util::removeByKey(int key, IntMap m) { return withoutKey(key, std::move(m)); }

Util::TextMap Util::addVal(int key, std::string value, TextMap m) {
    return withVal(key, std::move(value), std::move(m));
}
std::string Util::getVal(int key, TextMap m) { return valOr(key, m, std::string()); }
bool Util::containsKey(int key, TextMap m) { return m.count(key) != 0; }
bool Util::containsVal(std::string value, TextMap m) { return holdsVal(value, m); }
Util::TextMap Util::removeByKey(int key, TextMap m) { return withoutKey(key, std::move(m)); }

int Util::dayForTime(int64_t unixSeconds) {
    int64_t day = unixSeconds / 86400;
    // Division truncates toward zero, so a negative remainder means the day is one too high: -1
    // second gives 0, corrected to -1, while -86400 divides evenly and stays -1.
    if (unixSeconds % 86400 < 0) --day;
    return static_cast<int>(day);
}

int Util::getKeyForThisDay() {
    const std::function<int64_t()>& clock = clockOverride();
    // The override is looked up on every call, so a clock set later takes effect at once.
    int64_t now = clock ? clock()
                        : std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    return dayForTime(now);
}

void Util::setClock(std::function<int64_t()> secondsSinceEpoch) { clockOverride() = std::move(secondsSinceEpoch); }
