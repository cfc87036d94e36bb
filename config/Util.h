#pragma once
/// Text → value parsing with one strict rule: a number must make up its whole piece of text.
/// Lists use "," between items and ";" between groups; white space is never a separator. Bad
/// pieces are skipped silently and every quick accessor returns its default when the value is
/// missing. Also: integer- and text-keyed map helpers, a trimmer and the UTC day counter.
/// Stateless (apart from the replaceable clock used by the day counter).
#include <cstdint>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Types.h"

/// Three floats (x, y, z).
struct Vec3 {
    float x = 0.f, y = 0.f, z = 0.f;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

/// The decimal (or default stream) form of a value, e.g. toString<int>(-12) == "-12".
template <typename T>
std::string toString(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

class Util {
public:
    using IntMap = std::map<int, int>;
    using TextMap = std::map<int, std::string>;

    // ---- scalars ----
    /// Parses the whole text as a decimal 32-bit integer (leading white space and a sign allowed,
    /// nothing after the digits); on success stores it in `out`, otherwise leaves `out` alone.
    static bool strToInt(int& out, const char* text);
    /// The same for a piece of text that may hold NUL bytes (they make it fail).
    static bool strToInt(int& out, const std::string& text);
    /// The same as strToInt(const char*) for a float (decimal notation, optional fraction and
    /// exponent).
    static bool strToFloat(float& out, const char* text);
    /// The absolute value of x.
    static float getValNum(float x);

    // ---- splitting and text ----
    /// The non-empty pieces of `s` between occurrences of `sep`, in order.
    static std::vector<std::string> explode(const std::string& s, const char& sep);
    /// Piece `index` (from 0) of explode(s, sep), or the empty text.
    static std::string quickExplode(const std::string& s, const char& sep, int index);
    /// Trims " \t\n\r\f\v" from both ends of `s` in place and returns a copy of the result.
    static std::string strTrim(std::string& s);
    /// Whether `part` occurs in `s` (true for an empty part).
    static bool strContains(const std::string& s, const std::string& part);

    // ---- lists of numbers ----
    /// The comma-separated pieces that parse as whole integers; the others are dropped.
    static std::vector<int> parseInt(const std::string& s);
    /// The comma-separated pieces that parse as whole floats; the others are dropped.
    static std::vector<float> parseFloat(const std::string& s);
    /// Element `index` of parseInt(s), or `def` when out of range (negative included).
    static int parseQuickInt(const std::string& s, int def, int index);
    /// Element `index` of parseFloat(s), or `def` when out of range.
    static float parseQuickFloat(const std::string& s, float def, int index);

    // ---- vectors ----
    /// Points from ";"-separated groups of exactly two whole floats; other groups are dropped.
    static std::vector<engine::Vec2> parseVec2(const std::string& s);
    /// Element `index` of parseVec2(s), or (0, 0).
    static engine::Vec2 parseQuickVec2(const std::string& s, int index);
    /// Triples from ";"-separated groups of exactly three whole floats.
    static std::vector<Vec3> parseVec3(const std::string& s);
    /// Element `index` of parseVec3(s), or (0, 0, 0).
    static Vec3 parseQuickVec3(const std::string& s, int index);

    // ---- colours ----
    /// The first three integers of `s` (low 8 bits each), or `def` when fewer than three.
    static engine::Color3B parseColor3B(const std::string& s, engine::Color3B def);
    /// Four integers → (r, g, b, a); three → (r, g, b) with alpha 1 (not 255); any other
    /// count → `def`. Low 8 bits of each value.
    static engine::Color4B parseColor4B(const std::string& s, engine::Color4B def);

    // ---- integer-keyed maps (taken by value; the caller's map is never changed) ----
    /// `m` with `key` set to `value`.
    static IntMap addVal(int key, int value, IntMap m);
    /// The value under `key`, or -999.
    static int getVal(int key, IntMap m);
    static bool containsKey(int key, IntMap m);
    static bool containsVal(int value, IntMap m);
    /// `m` without `key`.
    static IntMap removeByKey(int key, IntMap m);
    /// `m` with `key` set to `value`.
    static TextMap addVal(int key, std::string value, TextMap m);
    /// The text under `key`, or the empty text.
    static std::string getVal(int key, TextMap m);
    static bool containsKey(int key, TextMap m);
    static bool containsVal(std::string value, TextMap m);
    /// `m` without `key`.
    static TextMap removeByKey(int key, TextMap m);

    // ---- days ----
    /// Whole days since 1 January 1970 00:00 UTC now (changes at midnight UTC).
    static int getKeyForThisDay();
    /// Whole days since the epoch at `unixSeconds` (floor division, so times before 1970 work too).
    static int dayForTime(int64_t unixSeconds);
    /// Replaces the wall clock (seconds since the epoch) used by getKeyForThisDay; an empty
    /// function restores the system clock. For tests.
    static void setClock(std::function<int64_t()> secondsSinceEpoch);
};
