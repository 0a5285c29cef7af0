/*
 * Checks the palette's 61 default colours, how colour numbers out of range fall back or wrap, the
 * grey and shade tables derived from each entry's luminance, and the helpers for hex text, bitmap
 * file names and element colour defaults.
 */
#include <gtest/gtest.h>

#include "base/palette.h"

using namespace marlith;

TEST(Palette, DefaultsMatchTheTableValueByValue) {
    const int table[61][3] = {
        {0, 0, 0},       {255, 255, 255}, {255, 0, 255},   {255, 255, 0},   {255, 0, 0},     {0, 191, 63},
        {0, 0, 255},     {0, 127, 127},   {255, 127, 0},   {255, 0, 127},   {160, 47, 0},    {0, 255, 255},
        {191, 191, 127}, {127, 0, 127},   {32, 255, 0},    {255, 127, 127}, {135, 135, 0},   {0, 60, 160},
        {224, 224, 224}, {192, 192, 192}, {160, 160, 160}, {128, 128, 128}, {96, 96, 96},    {64, 64, 64},
        {191, 0, 63},    {126, 222, 255}, {255, 204, 204}, {255, 126, 222}, {255, 222, 126}, {222, 255, 126},
        {126, 255, 222}, {255, 255, 191}, {255, 191, 255}, {191, 255, 255}, {255, 255, 222}, {255, 222, 255},
        {222, 255, 255}, {177, 222, 212}, {177, 212, 222}, {212, 177, 222}, {212, 222, 177}, {222, 177, 212},
        {222, 212, 177}, {191, 241, 222}, {191, 222, 241}, {222, 241, 191}, {222, 191, 241}, {241, 222, 191},
        {241, 191, 222}, {255, 150, 234}, {150, 234, 255}, {204, 204, 204}, {200, 112, 0},   {222, 205, 0},
        {222, 104, 32},  {20, 130, 40},   {192, 0, 160},   {212, 40, 40},   {80, 132, 176},  {100, 160, 200},
        {20, 100, 20},
    };
    const Palette p;
    for (int i = 0; i < 61; ++i) {
        const std::uint32_t c = p.Entry(i);
        EXPECT_EQ(table[i][0], RedOf(c)) << i;
        EXPECT_EQ(table[i][1], GreenOf(c)) << i;
        EXPECT_EQ(table[i][2], BlueOf(c)) << i;
        // Packing puts red in bits 0-7, green in 8-15 and blue in 16-23, so this check and the
        // RedOf, GreenOf and BlueOf checks must agree.
        EXPECT_EQ(std::uint32_t(table[i][0] | table[i][1] << 8 | table[i][2] << 16), c) << i;
    }
}

TEST(Palette, ColourOutsideOneToSixtyIsEntryZero) {
    Palette p;
    p.SetEntry(0, RgbColour(1, 2, 3));
    // PaletteColour treats only 1 to 60 as palette numbers; 0, 61, negatives and INT_MIN all
    // return entry 0, set here to 1, 2, 3 so the fallback can be seen.
    for (int i : {0, 61, -5, 1000, -2147483647 - 1}) EXPECT_EQ(RgbColour(1, 2, 3), p.PaletteColour(i)) << i;
    EXPECT_EQ(RgbColour(255, 0, 0), p.PaletteColour(4));
}

TEST(Palette, GreyTable) {
    // The grey of each default entry (180 + 0.29412 x luminance, cut to a whole number; entry 0
    // black, entry 1 white) and its shade ((255 - grey) x 32 / 75; 64 for entry 0).
    const int grey[61] = {0,   255, 210, 246, 202, 215, 188, 206, 224, 206, 202, 232, 234, 195, 227, 228,
                          215, 195, 245, 236, 227, 217, 208, 198, 198, 237, 244, 231, 245, 247, 242, 252,
                          243, 249, 253, 249, 252, 241, 239, 236, 242, 237, 242, 245, 243, 247, 240, 245,
                          241, 236, 242, 240, 217, 235, 218, 205, 202, 206, 215, 223, 199};
    // Worked for default entry 4, red with luminance 76.5: grey is 180 + 22.5 = 202.5, cut to 202;
    // shade is (255 - 202) x 32 / 75 = 22.6, cut to 22.
    const int shade[61] = {64, 0,  19, 3,  22, 17, 28, 20, 13, 20, 22, 9,  8,  25, 11, 11, 17, 25, 4,  8, 11,
                           16, 20, 24, 24, 7,  4,  10, 4,  3,  5,  1,  5,  2,  0,  2,  1,  5,  6,  8,  5,  7,
                           5,  4,  5,  3,  6,  4,  5,  8,  5,  6,  16, 8,  15, 21, 22, 20, 17, 13, 23};
    const Palette p;
    for (int i = 0; i < 61; ++i) {
        EXPECT_EQ(grey[i], p.Grey(i)) << i;
        EXPECT_EQ(shade[i], p.Shade(i)) << i;
        EXPECT_EQ(RgbColour(grey[i], grey[i], grey[i]), p.GreyColour(i)) << i;
    }
    // Any index, negative or beyond the palette, reads an entry inside the table.
    EXPECT_EQ(RgbColour(202, 202, 202), p.GreyColour(65));                // 65 = 4 (mod 61)
    EXPECT_EQ(RgbColour(206, 206, 206), p.GreyColour(-4));                // -4 = 57
    EXPECT_EQ(RgbColour(210, 210, 210), p.GreyColour(-2147483647 - 1));  // INT_MIN = 2
    // -59 wraps to 2, whose shade is 19.
    EXPECT_EQ(19, p.Shade(-59));
    // A changed entry takes effect when the tables are rebuilt: pure blue has luminance 28.05.
    Palette q;
    q.SetEntry(4, RgbColour(0, 0, 255));
    // SetEntry alone leaves the grey tables as they were built, so entry 4 still reads the old
    // red's 202.
    EXPECT_EQ(202, q.Grey(4));
    q.RebuildGreyTables();
    // After rebuilding, 180 + 0.29412 x 28.05 = 188.25 is cut to 188, and the shade 67 x 32 / 75 =
    // 28.6 is cut to 28.
    EXPECT_EQ(188, q.Grey(4));
    EXPECT_EQ(28, q.Shade(4));
}

TEST(Palette, HexAndLuminance) {
    EXPECT_EQ("#0a00ff", ColourToHex(RgbColour(10, 0, 255)));
    EXPECT_EQ("#ff0000", ColourToHex(RgbColour(255, 0, 0)));
    // 76.5 is 0.3 of 255, the weight red gets; white sums to the full 255.
    EXPECT_NEAR(76.5, static_cast<double>(Luminance(RgbColour(255, 0, 0))), 1e-12);
    EXPECT_NEAR(255.0, static_cast<double>(Luminance(RgbColour(255, 255, 255))), 1e-12);
}

TEST(Palette, BitmapNameNextToTheDocument) {
    struct Case {
        const char* name;
        bool ok;
        const char* result;
    } cases[] = {
        {"curva.kx2", true, "curva1.bmp"},
        {"/home/u/a.kx2", true, "/home/u/a1.bmp"},
        {"/home/my.dir/curva", false, ""},  // the dot of a folder is not the extension
        {"curva", false, ""},
        {"a.b.kx3", true, "a.b1.bmp"},
    };
    // On failure BitmapNameFor must leave out as it was. On success the extension of the last path
    // part is replaced by 1.bmp, so a.b.kx3 keeps its inner dot.
    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_EQ(c.ok, BitmapNameFor(out, c.name)) << c.name;
        EXPECT_EQ(c.ok ? c.result : "untouched", out) << c.name;
    }
}

TEST(Palette, ElementColourDefaults) {
    const ElementColours e;
    for (int i = 0; i < kElementColourCount; ++i) {
        EXPECT_EQ(19, e.index[i]);
        // Only the first element has title id 0, and the others start at -1; every element has
        // index 19 and change code 0.
        EXPECT_EQ(i == 0 ? 0 : -1, e.titleId[i]);
        EXPECT_EQ(0, e.changeCode[i]);
    }
}
