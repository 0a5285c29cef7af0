/*
 * Tests plot-window helpers. It covers default item colours in a cycle of ten, colour choices
 * while printing, fixed-width number formatting that switches to exponent form for huge values,
 * and parsing a picture size in centimetres or pixels against screen limits. It also covers
 * packing base settings into integer arrays and validating them on unpack, and the check that a
 * loaded window placement must be replaced.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "shell/core/plot_base.h"

using namespace marlith;

TEST(PlotBase, DefaultItemColoursCycleByTen) {
    const ItemColourTable t = DefaultItemColourTable();
    EXPECT_EQ(24, DefaultItemColour(t, 0));
    EXPECT_EQ(0, DefaultItemColour(t, 13));
    EXPECT_EQ(17, DefaultItemColour(t, 9));
    // Index -1 wraps to the same colour as index 9.
    EXPECT_EQ(17, DefaultItemColour(t, -1));
}

TEST(PlotBase, ColourRulesWhilePrinting) {
    // Colour 61 gives 0 just as 0 does. With the second flag on and the third off, 5 also becomes
    // 0; with both flags on, 5 is kept.
    EXPECT_EQ(0, EffectiveColourIndex(61, false, false));
    EXPECT_EQ(0, EffectiveColourIndex(0, false, false));
    EXPECT_EQ(5, EffectiveColourIndex(5, false, false));
    EXPECT_EQ(0, EffectiveColourIndex(5, true, false));
    EXPECT_EQ(5, EffectiveColourIndex(5, true, true));
    EXPECT_EQ(0, ContrastColourIndex(19, 19, false));
    EXPECT_EQ(1, ContrastColourIndex(0, 0, false));
    EXPECT_EQ(19, ContrastColourIndex(19, 19, true));
    const Palette p;
    // Printing in grey: entry 4 (red) as its grey.
    EXPECT_EQ(RgbColour(202, 202, 202), DrawColour(p, 4, true, 19, true, false));
    EXPECT_EQ(RgbColour(0, 0, 0), DrawColour(p, 19, true, 19, false, false));
    EXPECT_EQ(RgbColour(192, 192, 192), DrawColour(p, 19, false, 19, false, false));
}

TEST(PlotBase, FormatValue) {
    struct Case {
        long double v;
        int d, w;
        bool compact;
        const char* text;
    } cases[] = {
        {3.14159265L, 5, 7, false, "3.14159"},
        {3.14159265L, 2, 7, true, "3.14"},
        {-0.5L, 5, 7, false, "-0.50000"},
        {2, 0, 4, false, "   2"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, FormatValue(c.v, c.d, c.w, c.compact));
    // Saturated values (about e^5000) stay short.
    const std::string big = FormatValue(std::exp(5000.0L), 5, 7, false);
    // Even a value this large keeps within kMaxFixedText by using an exponent instead of a long
    // run of digits.
    EXPECT_LE(big.size(), kMaxFixedText);
    EXPECT_NE(std::string::npos, big.find('e'));
    EXPECT_LE(FormatValue(-1e300L, 15, 60, false).size(), 90u);
}

TEST(PlotBase, PictureSize) {
    PictureSizeLimits lim;
    lim.pixelsPerInchX = 96;
    lim.pixelsPerInchY = 96;
    lim.frameExtraX = 16;
    lim.frameExtraY = 60;
    lim.screenWidth = 1280;
    lim.screenHeight = 1024;
    int w = 0, h = 0;
    // An '@' after the width makes both values pixels, so 300@ and 200 give 300 by 200.
    EXPECT_EQ(0, ParsePictureSize("300@", "200", lim, w, h));
    EXPECT_EQ(300, w);
    EXPECT_EQ(200, h);
    // Plain values are centimetres converted at 96 pixels per inch: 2.54 cm is one inch, or 96
    // pixels, and 5.08 cm is 192 pixels.
    EXPECT_EQ(0, ParsePictureSize("2.54", "5.08", lim, w, h));
    EXPECT_EQ(96, w);
    EXPECT_EQ(192, h);
    for (auto [a, b] : {std::pair{"0.4", "10"}, {"28", "10"}, {"49@", "100"}, {"1257@", "100"}, {"x", "10"},
                        {"10", ""}, {"@", "10"}}) {
        w = h = -1;
        // Sizes outside the limits, text that is not a number and an empty field all return 17 and
        // leave w as it was.
        EXPECT_EQ(17, ParsePictureSize(a, b, lim, w, h)) << a << " " << b;
        EXPECT_EQ(-1, w);
    }
}

TEST(PlotBase, BaseSettingsArrays) {
    SettingsArrays a;
    // Slot 0 holds the delay, slot 1 the colour count of 10, and slots 2 to 11 the ten colours in
    // order.
    PackBaseSettings(a, 500, DefaultItemColourTable());
    EXPECT_EQ(500, a.ints[0][0]);
    EXPECT_EQ(10, a.ints[0][1]);
    EXPECT_EQ(24, a.ints[0][2]);
    EXPECT_EQ(17, a.ints[0][11]);
    std::int32_t delay = 0;
    ItemColourTable t{};
    UnpackBaseSettings(a, delay, t);
    EXPECT_EQ(500, delay);
    EXPECT_EQ(DefaultItemColourTable(), t);
    // All zeros: accepted, colours kept.
    SettingsArrays z;
    t = DefaultItemColourTable();
    UnpackBaseSettings(z, delay, t);
    EXPECT_EQ(0, delay);
    EXPECT_EQ(DefaultItemColourTable(), t);
    // A count above ten and colours outside the palette are not taken.
    a.ints[0][1] = 19;
    a.ints[0][3] = 99;
    a.ints[0][12] = 5;
    UnpackBaseSettings(a, delay, t);
    EXPECT_EQ(6, t[1]);
}

TEST(PlotBase, LoadedPlacementTest) {
    // The fourth case fits exactly: x 24 plus width 1000 is 1024 and height 768 matches the
    // screen. A 2000-wide window, a negative x or a width of 59 each need replacing.
    EXPECT_TRUE(PlacementNeedsReplacing(0, 0, 2000, 500, 1024, 768));
    EXPECT_TRUE(PlacementNeedsReplacing(-1, 0, 200, 200, 1024, 768));
    EXPECT_TRUE(PlacementNeedsReplacing(0, 0, 59, 200, 1024, 768));
    EXPECT_FALSE(PlacementNeedsReplacing(24, 0, 1000, 768, 1024, 768));
}
