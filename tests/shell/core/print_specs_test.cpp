/*
 * Tests two dialog handlers. The print-specs handler checks centimetre entries, stores them in
 * inches and keeps both width and interval, with the one not chosen stored negated. The
 * number-format handler picks a dialog template from a bit mask, validates decimals and width, and
 * derives the tolerance as ten to the minus decimals. Refused entries return a message code, 17 or
 * 6, and leave the stored values untouched.
 */
#include <gtest/gtest.h>

#include "shell/core/print_specs.h"

using namespace marlith;

TEST(PrintSpecs, OkStoresInchesAndNegatesTheUnchosenMeasure) {
    PrintSpecs s;
    PrintSpecsEntry e;
    e.widthCm = 10;
    e.intervalCm = 2.54L;
    e.cornerXCm = 2.54L;
    e.cornerYCm = 5.08L;
    e.widthChosen = true;
    e.frame = true;
    ASSERT_EQ(0, ApplyPrintSpecsEntry(e, s));
    // 10 cm / 2.54 gives about 3.937 inches. The interval of 2.54 cm is one inch, stored as -1
    // because width was chosen, and 5.08 cm gives a corner of 2 inches.
    EXPECT_NEAR(10 / 2.54, static_cast<double>(s.width), 1e-12);
    EXPECT_NEAR(-1.0, static_cast<double>(s.interval), 1e-12);
    EXPECT_NEAR(2.0, static_cast<double>(s.cornerY), 1e-12);
    EXPECT_TRUE(s.frame);
    e.widthChosen = false;
    ASSERT_EQ(0, ApplyPrintSpecsEntry(e, s));
    // Choosing the interval instead flips both signs: the width goes negative and the interval
    // positive.
    EXPECT_LT(s.width, 0);
    EXPECT_GT(s.interval, 0);
    // Converting back takes centimetres from the magnitude, so the width reads 10 cm again, and
    // the negative width marks it as not chosen.
    const PrintSpecsEntry back = PrintSpecsEntryFor(s);
    EXPECT_FALSE(back.widthChosen);
    EXPECT_NEAR(10.0, static_cast<double>(back.widthCm), 1e-12);
}

TEST(PrintSpecs, ValuesOutOfRangeGiveMessage17AndChangeNothing) {
    const PrintSpecs original;
    struct Case {
        long double w, i, x, y;
    } cases[] = {
        {0.5L, 1, 3, 3},   // 0.197 inch wide
        {3, 0, 3, 3},      // no interval
        {3, 1, 0.6L, 3},   // corner below a quarter inch
        {3, 1, 3, 0.6L},   // the other corner below a quarter inch
        {3, 1, 3, -1},
        {3, 1, 3, std::numeric_limits<long double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        PrintSpecs s = original;
        PrintSpecsEntry e;
        e.widthCm = c.w;
        e.intervalCm = c.i;
        e.cornerXCm = c.x;
        e.cornerYCm = c.y;
        EXPECT_EQ(17, ApplyPrintSpecsEntry(e, s));
        EXPECT_EQ(original, s);
    }
}

TEST(NumberFormat, TemplatesByMask) {
    // Bit 0 adds DP, bit 1 FW, bit 2 SN and bit 4 TAB. Combinations without a template of their
    // own, such as 7 and 0, fall back to DP.
    EXPECT_EQ("DP", NumberFormatTemplate(1));
    EXPECT_EQ("FW", NumberFormatTemplate(2));
    EXPECT_EQ("FWDP", NumberFormatTemplate(3));
    EXPECT_EQ("DPSN", NumberFormatTemplate(5));
    EXPECT_EQ("FWDPSN", NumberFormatTemplate(15));
    EXPECT_EQ("FWDPTAB", NumberFormatTemplate(19));
    EXPECT_EQ("DP", NumberFormatTemplate(7));
    EXPECT_EQ("DP", NumberFormatTemplate(0));
}

TEST(NumberFormat, DialogChecksAndWidthRules) {
    struct Case {
        std::int32_t mask;
        long long decimals, width;
        bool scientific;
        int code;
        int storedWidth;
    } cases[] = {
        {15, 4, 6, true, 0, 13},   // scientific needs decimals + 9
        {15, 4, 6, false, 0, 6},
        {1, 16, 0, false, 17, 0},
        {1, -1, 0, false, 17, 0},
        {3, 5, 6, false, 6, 0},    // narrower than decimals + 2
        {3, 5, 2, false, 17, 0},   // below the minimum width 3
        {2, 0, 9, false, 0, 9},    // width only; the decimals stay 5 and the width keeps them
        {1, 8, 0, false, 0, 10},   // width raised to decimals + 2
    };
    for (const Case& c : cases) {
        NumberFormat f;
        f.mask = c.mask;
        const NumberFormat before = f;
        NumberFormatEntry e;
        e.decimals = c.decimals;
        e.width = c.width;
        e.scientific = c.scientific;
        EXPECT_EQ(c.code, ApplyNumberFormatEntry(e, f)) << c.mask << " " << c.decimals << " " << c.width;
        if (c.code == 0) {
            // In the scientific case, 4 decimals need a width of 4 + 9 = 13, which replaces the 6
            // that was entered.
            EXPECT_EQ(c.storedWidth, f.width) << c.mask;
        } else {
            EXPECT_EQ(before.width, f.width);
            EXPECT_EQ(before.decimals, f.decimals);
        }
    }
}

TEST(NumberFormat, ToleranceIsTenToMinusDecimals) {
    NumberFormat f;
    f.decimals = 0;
    f.UpdateTolerance();
    EXPECT_EQ(1.0L, f.tolerance);
    f.decimals = 3;
    f.UpdateTolerance();
    EXPECT_NEAR(1e-3, static_cast<double>(f.tolerance), 1e-18);
    // The default tolerance of 1e-5 matches five decimals.
    EXPECT_EQ(1e-5L, NumberFormat{}.tolerance);
}
