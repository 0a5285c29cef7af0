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
        EXPECT_EQ(std::uint32_t(table[i][0] | table[i][1] << 8 | table[i][2] << 16), c) << i;
    }
}

TEST(Palette, ColourOutsideOneToSixtyIsEntryZero) {
    Palette p;
    p.SetEntry(0, RgbColour(1, 2, 3));
    for (int i : {0, 61, -5, 1000, -2147483647 - 1}) EXPECT_EQ(RgbColour(1, 2, 3), p.PaletteColour(i)) << i;
    EXPECT_EQ(RgbColour(255, 0, 0), p.PaletteColour(4));
}

TEST(Palette, GreyTable) {
    const Palette p;
    EXPECT_EQ(RgbColour(255, 255, 255), p.GreyColour(1));
    EXPECT_EQ(RgbColour(0, 0, 0), p.GreyColour(0));
    EXPECT_EQ(202, p.Grey(4));  // 180 + 0.29412 * 76.5
    EXPECT_EQ((255 - 202) * 32 / 75, p.Shade(4));
    EXPECT_EQ(64, p.Shade(0));
    EXPECT_EQ(0, p.Shade(1));
    for (int i = 2; i < 61; ++i) {
        EXPECT_GE(p.Grey(i), 180) << i;
        EXPECT_LE(p.Grey(i), 255) << i;
    }
    // Any index, negative or beyond the palette, reads an entry inside the table.
    EXPECT_EQ(p.GreyColour(4), p.GreyColour(65));
    EXPECT_EQ(p.GreyColour(57), p.GreyColour(-4));
    EXPECT_EQ(p.GreyColour(2), p.GreyColour(-2147483647 - 1));  // INT_MIN = 2 (mod 61)
}

TEST(Palette, HexAndLuminance) {
    EXPECT_EQ("#0a00ff", ColourToHex(RgbColour(10, 0, 255)));
    EXPECT_EQ("#ff0000", ColourToHex(RgbColour(255, 0, 0)));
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
        EXPECT_EQ(i == 0 ? 0 : -1, e.titleId[i]);
        EXPECT_EQ(0, e.changeCode[i]);
    }
}
