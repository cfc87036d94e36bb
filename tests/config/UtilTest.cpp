/*
 * Pins down the parsing and container helpers of Util, chiefly what they do with bad input. The
 * number tests fix one strict rule for a single value, and the list, vector and colour tests build
 * on it: a piece that fails the rule is dropped, or the caller's default is returned. The map
 * tests check that the helpers work on copies. Only the day test changes shared state, by
 * replacing the process-wide clock, and it puts the clock back before it ends.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "config/Util.h"

namespace {

using Ints = std::vector<int>;

// The whole text must be a decimal integer that fits an int. Leading white space and a sign are
// accepted, while trailing characters, even one space, make it fail.
TEST(UtilNumbersTest, WholeTextIntegerRule) {
    struct Case {
        std::string text;
        bool ok;
        int value;
    } cases[] = {
        {"12", true, 12},           {" 12", true, 12},      {"12 ", false, 0},   {"+5", true, 5},
        {"-12", true, -12},         {"0x10", false, 0},     {"7x", false, 0},    {"", false, 0},
        {"1 2", false, 0},          {"-", false, 0},        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN}, {"2147483648", false, 0}, {"\t\n9", true, 9},
        {std::string("5\0x", 3), false, 0},
    };
    for (const Case& c : cases) {
        // A start value that no case produces, so a write to the output on failure would show.
        int out = 4242;
        // The text goes in as a byte string so an embedded NUL counts as trailing input.
        std::vector<int> parsed = Util::parseInt(c.text);
        // strToInt takes a C string and would see just "5" in the case with an embedded NUL, so
        // that case is left to parseInt alone.
        if (c.text.find('\0') == std::string::npos) {
            EXPECT_EQ(Util::strToInt(out, c.text.c_str()), c.ok) << '"' << c.text << '"';
            EXPECT_EQ(out, c.ok ? c.value : 4242) << "output untouched on failure: " << c.text;
        }
        // No case contains a comma, so parseInt sees a single piece and returns either one number
        // or an empty list.
        EXPECT_EQ(parsed, c.ok ? Ints{c.value} : Ints{}) << '"' << c.text << '"';
    }
    int out = 1;
    EXPECT_FALSE(Util::strToInt(out, nullptr));
    EXPECT_EQ(out, 1);
}

// The same whole-text rule for floats: exponents and a missing leading zero are fine, a trailing
// space or an "f" suffix is not. "1e999" is well formed but beyond the range of float, and counts
// as a failure.
TEST(UtilNumbersTest, WholeTextFloatRule) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"1.5", true, 1.5f}, {" -2.25", true, -2.25f}, {"1e3", true, 1000.f}, {".5", true, 0.5f},
        {"3", true, 3.f},    {"1.5 ", false, 0.f},     {"1.5f", false, 0.f},  {"abc", false, 0.f},
        {"", false, 0.f},    {"1e999", false, 0.f},
    };
    for (const Case& c : cases) {
        float out = -7.f;
        EXPECT_EQ(Util::strToFloat(out, c.text), c.ok) << c.text;
        EXPECT_FLOAT_EQ(out, c.ok ? c.value : -7.f) << c.text;
    }
}

TEST(UtilNumbersTest, HugeInputsFailQuietly) {
    // Ten thousand nines overflow both int and float; neither output may change, and nothing may
    // be thrown.
    const std::string digits(10000, '9');
    int i = 3;
    float f = 3.f;
    EXPECT_FALSE(Util::strToInt(i, digits.c_str()));
    EXPECT_EQ(i, 3);
    EXPECT_FALSE(Util::strToFloat(f, digits.c_str()));
    // The oversized piece is dropped like any other bad one, and the piece after it is still read.
    EXPECT_EQ(Util::parseInt(digits + ",4"), (Ints{4}));
    // Gives 100001 empty pieces, all of which are skipped.
    const std::string commas(100000, ',');
    EXPECT_TRUE(Util::parseInt(commas).empty());
    EXPECT_TRUE(Util::explode(commas, ',').empty());
}

TEST(UtilListsTest, IntegerListsDropBadPieces) {
    EXPECT_EQ(Util::parseInt("1,x,3"), (Ints{1, 3}));
    // The index counts the numbers that survived, not the pieces of the text: "x" is dropped, so
    // index 1 is the 3.
    EXPECT_EQ(Util::parseQuickInt("1,x,3", -1, 1), 3);
    EXPECT_EQ(Util::parseInt("1, 2"), (Ints{1, 2}));
    // A space before a number is accepted and one after it is not, so "1 " is lost here while " 2"
    // above was kept.
    EXPECT_EQ(Util::parseInt("1 ,2"), (Ints{2}));
    EXPECT_EQ(Util::parseInt(",,4,,"), (Ints{4}));
    EXPECT_EQ(Util::parseQuickInt("", 7, 0), 7);
    EXPECT_EQ(Util::parseQuickInt("1,2", 7, -1), 7);
    // Index 2 is one past the end of a list of two. Like a negative index, it gives the default.
    EXPECT_EQ(Util::parseQuickInt("1,2", 7, 2), 7);
    EXPECT_EQ(Util::parseFloat("0.5,y,-1"), (std::vector<float>{0.5f, -1.f}));
    EXPECT_FLOAT_EQ(Util::parseQuickFloat("0.5,y,-1", 9.f, 1), -1.f);
    EXPECT_FLOAT_EQ(Util::parseQuickFloat("0.5", 9.f, 1), 9.f);
    EXPECT_FLOAT_EQ(Util::parseQuickFloat("0.5", 9.f, INT_MIN), 9.f);
}

TEST(UtilListsTest, Vectors) {
    // A group counts only with exactly two numbers, so "3" and "4,5,6" are dropped and "7,8" moves
    // up to index 1.
    auto points = Util::parseVec2("1,2;3;4,5,6;7,8");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], engine::Vec2(1, 2));
    EXPECT_EQ(points[1], engine::Vec2(7, 8));
    EXPECT_EQ(Util::parseQuickVec2("10,20", 0), engine::Vec2(10, 20));
    // There is no default argument for vectors; an index out of range gives the zero vector.
    EXPECT_EQ(Util::parseQuickVec2("10,20", 1), engine::Vec2(0, 0));
    EXPECT_EQ(Util::parseQuickVec2("10,20", -1), engine::Vec2(0, 0));
    EXPECT_EQ(Util::parseVec2("1,a;2, 3"), (std::vector<engine::Vec2>{{2, 3}}));  // "a" fails; " 3" is fine
    // Exactly three numbers are needed, so the groups of two and four are dropped and the last one
    // becomes index 1.
    auto triples = Util::parseVec3("1,2,3;4,5;6,7,8,9;-1,0.5,2");
    ASSERT_EQ(triples.size(), 2u);
    EXPECT_EQ(triples[0], Vec3(1, 2, 3));
    EXPECT_EQ(triples[1], Vec3(-1, 0.5f, 2));
    EXPECT_EQ(Util::parseQuickVec3("1,2,3", 1), Vec3());
}

TEST(UtilColoursTest, ChannelCountsAndLowBits) {
    const engine::Color4B def4(9, 9, 9, 9);
    // With three channels the alpha becomes 1, neither the default's 9 nor the opaque 255. Opaque
    // colours have to spell out the fourth channel.
    EXPECT_EQ(Util::parseColor4B("255,0,0", def4), engine::Color4B(255, 0, 0, 1));
    EXPECT_EQ(Util::parseColor4B("255,0,0,255", def4), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(Util::parseColor4B("1,2,3,4,5", def4), def4);
    EXPECT_EQ(Util::parseColor4B("1,2", def4), def4);
    EXPECT_EQ(Util::parseColor4B("", def4), def4);
    // Channels are not clamped; the low eight bits are kept. So 256 becomes 0, 257 becomes 1, and
    // both -1 and 511 become 255.
    EXPECT_EQ(Util::parseColor4B("256,257,-1,511", def4), engine::Color4B(0, 1, 255, 255));
    const engine::Color3B def3(7, 7, 7);
    EXPECT_EQ(Util::parseColor3B("256,-1,10", def3), engine::Color3B(0, 255, 10));
    // A fourth channel is ignored here, whereas parseColor4B rejects a fifth and returns its
    // default.
    EXPECT_EQ(Util::parseColor3B("1,2,3,4", def3), engine::Color3B(1, 2, 3));
    EXPECT_EQ(Util::parseColor3B("1,2", def3), def3);
}

TEST(UtilTextTest, ExplodeTrimContains) {
    // Empty pieces are skipped, so leading, doubled and trailing separators leave no trace.
    EXPECT_EQ(Util::explode(";;a;;b;", ';'), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Util::explode("", ';').empty());
    EXPECT_EQ(Util::quickExplode("a.b.c", '.', 2), "c");
    EXPECT_EQ(Util::quickExplode("a.b.c", '.', 3), "");
    EXPECT_EQ(Util::quickExplode("a.b.c", '.', -1), "");

    // Holds all six ASCII white-space characters at each end, and one space inside that must stay.
    std::string s = " \t\r\n\f\vab c\v\f\n\r\t ";
    EXPECT_EQ(Util::strTrim(s), "ab c");
    EXPECT_EQ(s, "ab c");  // trimmed in place too
    std::string blank = " \r\n";
    EXPECT_EQ(Util::strTrim(blank), "");
    EXPECT_TRUE(blank.empty());

    EXPECT_TRUE(Util::strContains("flow/bg.png", "bg"));
    // Empty text counts as contained in any text, as with std::string::find.
    EXPECT_TRUE(Util::strContains("abc", ""));
    EXPECT_FALSE(Util::strContains("abc", "abcd"));
    EXPECT_EQ(toString<int>(-12), "-12");
    EXPECT_EQ(toString<int>(0), "0");
    EXPECT_EQ(toString<int>(345), "345");
    EXPECT_FLOAT_EQ(Util::getValNum(-2.5f), 2.5f);
}

TEST(UtilMapsTest, IntegerAndTextMapsNeverChangeTheCallersMap) {
    // Declared const, and its size is checked again after the first addition: each helper returns
    // a changed copy.
    const Util::IntMap m{{1, 10}, {2, 20}};
    Util::IntMap added = Util::addVal(3, 30, m);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(Util::getVal(3, added), 30);
    EXPECT_EQ(Util::getVal(1, Util::addVal(1, 11, m)), 11);
    // The answer for a missing key. A map that really stores -999 looks the same, so containsKey()
    // is the way to tell them apart.
    EXPECT_EQ(Util::getVal(5, m), -999);
    EXPECT_TRUE(Util::containsKey(2, m));
    EXPECT_TRUE(Util::containsVal(20, m));
    EXPECT_FALSE(Util::containsVal(2, m));
    EXPECT_FALSE(Util::containsKey(1, Util::removeByKey(1, m)));
    // Removing an unknown key returns an equal copy.
    EXPECT_EQ(Util::removeByKey(9, m), m);

    const Util::TextMap t{{0, "a"}};
    EXPECT_EQ(Util::getVal(1, Util::addVal(1, "b", t)), "b");
    EXPECT_EQ(Util::getVal(1, t), "");
    EXPECT_TRUE(Util::containsVal("a", t));
    EXPECT_FALSE(Util::containsVal("A", t));
    EXPECT_TRUE(Util::removeByKey(0, t).empty());
    EXPECT_EQ(t.size(), 1u);
}

TEST(UtilDaysTest, DayChangesAtMidnightUtc) {
    // A day key is the number of whole days since the Unix epoch, so this is the first second of
    // day 20000, and one second earlier still belongs to 19999.
    const int64_t midnight = 20000LL * 86400;  // 2024-10-04 00:00:00 UTC
    Util::setClock([&] { return midnight - 1; });
    const int before = Util::getKeyForThisDay();
    Util::setClock([&] { return midnight; });
    const int after = Util::getKeyForThisDay();
    // The clock callback refers to a local variable, so it must be replaced before this function
    // returns. The last check also needs the system clock back.
    Util::setClock(nullptr);
    EXPECT_EQ(before, 19999);
    EXPECT_EQ(after, 20000);
    EXPECT_EQ(Util::dayForTime(0), 0);
    // Days are rounded down, not towards zero. Plain integer division of -1 by 86400 would give 0
    // and merge the day before the epoch with the first one.
    EXPECT_EQ(Util::dayForTime(-1), -1);
    // The system clock gives today (well after 2020-01-01, day 18262).
    EXPECT_GT(Util::getKeyForThisDay(), 18262);
}

}  // namespace
