/*
 * Checks the small text, number and file helpers: padding and cutting strings, splitting comma
 * lists, taking names from paths, rounding and formatting long doubles, parsing numbers from text,
 * the seeded random range, Gcd, and the file length and clock helpers.
 */
#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "base/random.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

TEST(TextHelpers, Building) {
    EXPECT_EQ(StrCat8("a", "", "bc", "", "", "", "", "d"), "abcd");
    std::string s = "7";
    // PadLeft pads on the left up to the width and keeps only the first width characters of a
    // longer string.
    PadLeft(2, s, '0');
    EXPECT_EQ(s, "07");
    s = "abcde";
    PadLeft(3, s, ' ');
    EXPECT_EQ(s, "abc");
    s = "abcd";  // one character too long is cut too
    PadLeft(3, s, ' ');
    EXPECT_EQ(s, "abc");
    s = "abc";  // exactly the width: unchanged
    PadLeft(3, s, '0');
    EXPECT_EQ(s, "abc");
    s = "a-b-c";
    RemoveChar(s, '-');
    EXPECT_EQ(s, "abc");
    // A null pointer must be accepted and do nothing.
    RemoveChar(nullptr, 'x');
    s = "-1-2";
    ReplaceMinusSign(s, '\x96');
    // The literal is split because a hex escape takes every hex digit that follows: \x961 would be
    // one escape, not \x96 followed by 1.
    EXPECT_EQ(s, "\x96" "1\x96" "2");
    EXPECT_EQ(CopyBlanksToDashes("a b  c"), "a-b--c");
    AppendChar(s, 'z');
    EXPECT_EQ(s.back(), 'z');
}

TEST(TextHelpers, SplitCommaList) {
    auto two = SplitCommaList("a,b,", 2);
    EXPECT_EQ(two[0], "a");
    EXPECT_EQ(two[1], "b");
    auto three = SplitCommaList("a,b,", 3);
    EXPECT_EQ(three[2], "");
    // A field counts only when a comma closes it; y has none, so the second field is empty.
    auto noFinal = SplitCommaList("x,y", 2);
    EXPECT_EQ(noFinal[0], "x");
    EXPECT_EQ(noFinal[1], "");  // a field ends at a comma
    auto many = SplitCommaList("1,2,3,4,5,6,7,8,", 9);
    EXPECT_EQ(many[5], "6");
}

TEST(TextHelpers, FileNames) {
    struct Case {
        const char* path;
        bool noExt;
        const char* name;
    } cases[] = {
        {"/home/u/dir.v2/curva.kx2", false, "curva.kx2"},
        {"/home/u/dir.v2/curva.kx2", true, "curva"},
        {"/home/u/dir.v2/curva", true, "curva"},
        {"/home/u/", false, ""},
        {"a.b.c", true, "a.b"},
        {"plain", false, "plain"},
    };
    // The extension starts at the last dot of the last path part, so dir.v2 keeps its dot and
    // a.b.c loses only .c; a path ending in a separator has an empty name.
    for (const auto& c : cases) EXPECT_EQ(FileNamePart(c.path, c.noExt), c.name) << c.path;
    std::string p = "/x";
    // Adding the separator twice still leaves only one, and an empty path stays empty.
    EnsureTrailingSeparator(p);
    EXPECT_EQ(p, "/x/");
    EnsureTrailingSeparator(p);
    EXPECT_EQ(p, "/x/");
    std::string empty;
    EnsureTrailingSeparator(empty);
    EXPECT_EQ(empty, "");
}

TEST(Numbers, RoundToInt) {
    struct Case {
        Real x;
        int r;
    } cases[] = {{2.5L, 2}, {2.51L, 3}, {-2.5L, -2}, {-3.7L, -4}, {0.49L, 0}, {1e12L, 2147483647},
                 {-1e12L, -2147483647}, {2147483647.0L, 2147483647}, {-0.0L, 0}, {7.0L, 7}};
    // Halves go to 2 and -2 here, unlike MulDiv; values beyond int are clamped to plus or minus
    // 2147483647.
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.x), c.r) << double(c.x);
}

TEST(Numbers, FormatLongDoubleNeverCutsOrOverruns) {
    // Width 8 with 3 decimals pads on the left to eight characters; width 0 adds no padding.
    EXPECT_EQ(FormatLongDouble(3.14159L, 8, 3), "   3.142");
    EXPECT_EQ(FormatLongDouble(-2, 0, 0), "-2");
    // e^5000 in fixed point is more than two thousand characters: returned whole.
    std::string huge = FormatLongDouble(std::exp(Real(5000)), 7, 5);
    EXPECT_GT(huge.size(), 2000u);
    EXPECT_EQ(huge.substr(huge.size() - 6), ".00000");
}

TEST(Numbers, RealToText) {
    EXPECT_EQ(RealToText(0.05L, 5), "0.05000");
    // Small values switch to exponent form: 0.001234 with 3 decimals gives 1.234E-3, while 0.05
    // stays in fixed form.
    EXPECT_EQ(RealToText(0.001234L, 3), "1.234E-3");
    EXPECT_EQ(RealToText(0.00012345L, 5), "1.23450E-4");
    EXPECT_EQ(RealToText(-std::exp(Real(-6000)), 3), "-0.00000");
    EXPECT_EQ(RealToText(0, 2), "0.0000");
    EXPECT_EQ(RealToText(12.5L, 2), "12.50");
    EXPECT_GT(RealToText(std::exp(Real(4999)), 5).size(), 2000u);
}

TEST(Numbers, TextToLongDouble) {
    // Leading blanks are skipped and parsing stops at the first character that cannot continue the
    // number; text with no number gives 0.
    EXPECT_EQ(TextToLongDouble("  -1.5e2xyz"), -150.0L);
    EXPECT_EQ(TextToLongDouble("abc"), 0.0L);
    EXPECT_EQ(TextToLongDouble("+.25"), 0.25L);
    EXPECT_EQ(TextToLongDouble(""), 0.0L);
    EXPECT_EQ(TextToLongDouble("--1"), 0.0L);
}

TEST(Numbers, RandomBetweenAndGcd) {
    SeedRandom(7);
    // With seed 7, all 2000 draws from (0, 1) stay at least 5e-7 inside both ends.
    for (int i = 0; i < 2000; ++i) {
        Real r = RandomBetween(0, 1);
        EXPECT_GE(r, 5e-7L);
        EXPECT_LE(r, 1 - 5e-7L);
    }
    EXPECT_EQ(RandomBetween(3, 3), 3.0L);
    EXPECT_EQ(Gcd(12, 18), 6);
    EXPECT_EQ(Gcd(7, 0), 7);
    EXPECT_EQ(Gcd(0, 5), 5);
    EXPECT_EQ(Gcd(-2147483647 - 1, -1), -1);  // no division trap
}

TEST(Other, FileLengthKeepsPositionAndDelays) {
    test::TempDir tmp;
    std::FILE* f = std::fopen(tmp.file("f").c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    std::fputs("hello world", f);
    std::fseek(f, 3, SEEK_SET);
    EXPECT_EQ(FileLength(f), 11);
    // FileLength must put the position back, here 3, after measuring.
    EXPECT_EQ(std::ftell(f), 3);
    std::fclose(f);
    BusyDelay(0);
    BusyDelay(-1);
    BusyDelay(2);
    std::int32_t h = ClockHundredths();
    EXPECT_GE(h, 0);
    // A day has 24 hours of 360000 hundredths each, so the clock must stay within one day.
    EXPECT_LT(h, 24 * 360000);
}

}  // namespace
}  // namespace marlith
