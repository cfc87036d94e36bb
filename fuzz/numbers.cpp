// The text parsers of configuration values: whole-text numbers, comma lists, point and triple
// groups, colours, splitting and trimming. Beyond not crashing, each parser must agree with
// the simpler ones it is defined by.
#include <cmath>
#include <string>
#include <vector>

#include "config/Util.h"
#include "fuzz/FuzzSupport.h"

namespace {

// NaN compares unequal to itself, so a plain == would report a disagreement when both parsers
// yield NaN.
bool sameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Holds explode and quickExplode to each other for one separator. Empty pieces take no index:
// "a,,b" split on a comma passes as "a" and "b", so quickExplode at index 1 has to give "b" and
// not the empty text between the commas.
void checkSplitting(const std::string& s, char sep) {
    const std::vector<std::string> pieces = Util::explode(s, sep);
    size_t total = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        FUZZ_CHECK(!pieces[i].empty(), "explode keeps no empty piece");
        FUZZ_CHECK(pieces[i].find(sep) == std::string::npos, "a piece holds no separator");
        FUZZ_CHECK(Util::quickExplode(s, sep, static_cast<int>(i)) == pieces[i], "quickExplode agrees");
        total += pieces[i].size();
    }
    // Dropped separators make the sum smaller than the text, as in "a,,b" with 2 of 4 characters;
    // a larger sum would mean text was repeated.
    FUZZ_CHECK(total <= s.size(), "pieces are parts of the text");
    // The first index past the end is the piece count itself, which is 0 when the text has no
    // pieces.
    FUZZ_CHECK(Util::quickExplode(s, sep, static_cast<int>(pieces.size())).empty(), "past the last piece");
    FUZZ_CHECK(Util::quickExplode(s, sep, -1).empty(), "negative index");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built with its length, so zero bytes stay in the text. The parsers given c_str() see it only
    // up to the first of them, the others get the whole string.
    const std::string s(reinterpret_cast<const char*>(data), size);

    // Whole-text scalars: a parsed value prints and parses back to itself; a failure leaves
    // the output untouched.
    int i = 12345;
    if (Util::strToInt(i, s.c_str())) {
        int again = 0;
        // The values are compared, not the texts, so the input may be spelled differently from the
        // printed number.
        FUZZ_CHECK(Util::strToInt(again, toString<int>(i).c_str()) && again == i, s);
    } else {
        FUZZ_CHECK(i == 12345, "failed parse changed the output");
    }
    float f = 0.5f;
    if (!Util::strToFloat(f, s.c_str())) FUZZ_CHECK(f == 0.5f, "failed parse changed the output");

    checkSplitting(s, ',');
    checkSplitting(s, ';');
    checkSplitting(s, '\n');

    std::string trimmed = s;
    // strTrim changes its argument as well as returning it, so it works on a copy and s stays
    // whole for the checks below.
    const std::string copy = Util::strTrim(trimmed);
    FUZZ_CHECK(copy == trimmed, "strTrim returns its result");
    static const std::string kSpace = " \t\n\r\f\v";
    // An input of nothing but white space trims to empty, where front() and back() would be
    // undefined.
    if (!trimmed.empty()) {
        FUZZ_CHECK(kSpace.find(trimmed.front()) == std::string::npos, "trimmed front");
        FUZZ_CHECK(kSpace.find(trimmed.back()) == std::string::npos, "trimmed back");
        FUZZ_CHECK(Util::strContains(s, trimmed), "trimming only removes");
    }
    std::string twice = trimmed;
    FUZZ_CHECK(Util::strTrim(twice) == trimmed, "strTrim is idempotent");

    // Lists agree with their quick accessors and with the whole-number rule per piece.
    const std::vector<int> ints = Util::parseInt(s);
    FUZZ_CHECK(ints.size() <= Util::explode(s, ',').size(), "one value per piece at most");
    // Here k counts parsed values, not pieces, since the list may be shorter than the pieces.
    for (size_t k = 0; k < ints.size(); ++k)
        FUZZ_CHECK(Util::parseQuickInt(s, -7, static_cast<int>(k)) == ints[k], "parseQuickInt agrees");
    FUZZ_CHECK(Util::parseQuickInt(s, -7, static_cast<int>(ints.size())) == -7, "default past the end");
    const std::vector<float> floats = Util::parseFloat(s);
    FUZZ_CHECK(floats.size() <= Util::explode(s, ',').size(), "one value per piece at most");
    for (size_t k = 0; k < floats.size(); ++k)
        FUZZ_CHECK(sameFloat(Util::parseQuickFloat(s, -7.f, static_cast<int>(k)), floats[k]), "parseQuickFloat agrees");

    const std::vector<engine::Vec2> points = Util::parseVec2(s);
    FUZZ_CHECK(points.size() <= Util::explode(s, ';').size(), "one point per group at most");
    for (size_t k = 0; k < points.size(); ++k) {
        const engine::Vec2 q = Util::parseQuickVec2(s, static_cast<int>(k));
        FUZZ_CHECK(sameFloat(q.x, points[k].x) && sameFloat(q.y, points[k].y), "parseQuickVec2 agrees");
    }
    const std::vector<Vec3> triples = Util::parseVec3(s);
    FUZZ_CHECK(triples.size() <= Util::explode(s, ';').size(), "one triple per group at most");
    if (!triples.empty()) {
        const Vec3 t = Util::parseQuickVec3(s, 0);
        FUZZ_CHECK(sameFloat(t.x, triples[0].x) && sameFloat(t.z, triples[0].z), "parseQuickVec3 agrees");
    }

    // Colours: the low 8 bits of the listed integers; three values mean alpha 1.
    const engine::Color3B def3(1, 2, 3);
    const engine::Color3B c3 = Util::parseColor3B(s, def3);
    // The size test comes first because ints[0] and ints[2] exist only from three values on.
    // Masking wraps out-of-range numbers: 300 becomes 44 and -1 becomes 255.
    if (ints.size() < 3) FUZZ_CHECK(c3.r == 1 && c3.g == 2 && c3.b == 3, "too few values give the default");
    else FUZZ_CHECK(c3.r == (ints[0] & 0xFF) && c3.b == (ints[2] & 0xFF), "low 8 bits");
    const engine::Color4B def4(9, 8, 7, 6);
    const engine::Color4B c4 = Util::parseColor4B(s, def4);
    // The count must be exact here: five values give the default, while parseColor3B accepts any
    // count from three up.
    if (ints.size() == 3) FUZZ_CHECK(c4.a == 1, "three values give alpha 1");
    else if (ints.size() == 4) FUZZ_CHECK(c4.a == (ints[3] & 0xFF), "four values give their alpha");
    else FUZZ_CHECK(c4.r == 9 && c4.a == 6, "other counts give the default");
    return 0;
}
