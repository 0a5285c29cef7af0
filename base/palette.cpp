/*
 * Holds the 61 default colours and derives, for each entry, a grey level and a shade amount from
 * its luminance. The tables are computed from colours_ only in RebuildGreyTables, which
 * LoadDefaults calls; SetEntry and SetEntries change colours_ alone, so RebuildGreyTables must
 * follow them before Grey, Shade and GreyColour match the colours.
 */
#include "base/palette.h"

#include <cstdio>

namespace marlith {

namespace {
constexpr std::array<std::uint32_t, kPaletteSize> kDefaults = {
    RgbColour(0, 0, 0),       RgbColour(255, 255, 255), RgbColour(255, 0, 255),   RgbColour(255, 255, 0),
    RgbColour(255, 0, 0),     RgbColour(0, 191, 63),    RgbColour(0, 0, 255),     RgbColour(0, 127, 127),
    RgbColour(255, 127, 0),   RgbColour(255, 0, 127),   RgbColour(160, 47, 0),    RgbColour(0, 255, 255),
    RgbColour(191, 191, 127), RgbColour(127, 0, 127),   RgbColour(32, 255, 0),    RgbColour(255, 127, 127),
    RgbColour(135, 135, 0),   RgbColour(0, 60, 160),    RgbColour(224, 224, 224), RgbColour(192, 192, 192),
    RgbColour(160, 160, 160), RgbColour(128, 128, 128), RgbColour(96, 96, 96),    RgbColour(64, 64, 64),
    RgbColour(191, 0, 63),    RgbColour(126, 222, 255), RgbColour(255, 204, 204), RgbColour(255, 126, 222),
    RgbColour(255, 222, 126), RgbColour(222, 255, 126), RgbColour(126, 255, 222), RgbColour(255, 255, 191),
    RgbColour(255, 191, 255), RgbColour(191, 255, 255), RgbColour(255, 255, 222), RgbColour(255, 222, 255),
    RgbColour(222, 255, 255), RgbColour(177, 222, 212), RgbColour(177, 212, 222), RgbColour(212, 177, 222),
    RgbColour(212, 222, 177), RgbColour(222, 177, 212), RgbColour(222, 212, 177), RgbColour(191, 241, 222),
    RgbColour(191, 222, 241), RgbColour(222, 241, 191), RgbColour(222, 191, 241), RgbColour(241, 222, 191),
    RgbColour(241, 191, 222), RgbColour(255, 150, 234), RgbColour(150, 234, 255), RgbColour(204, 204, 204),
    RgbColour(200, 112, 0),   RgbColour(222, 205, 0),   RgbColour(222, 104, 32),  RgbColour(20, 130, 40),
    RgbColour(192, 0, 160),   RgbColour(212, 40, 40),   RgbColour(80, 132, 176),  RgbColour(100, 160, 200),
    RgbColour(20, 100, 20),
};
}  // namespace

const std::array<std::uint32_t, kPaletteSize>& DefaultPaletteColours() { return kDefaults; }

Palette::Palette() { LoadDefaults(); }

void Palette::LoadDefaults() {
    colours_ = kDefaults;
    RebuildGreyTables();
}

void Palette::RebuildGreyTables() {
    // Entries 0 and 1 get fixed values whatever colours they hold: black with shade 64 and white
    // with shade 0.
    grey_[0] = 0;
    shade_[0] = 64;
    grey_[1] = 255;
    shade_[1] = 0;
    for (int i = 2; i < kPaletteSize; ++i) {
        // Luminance lies in 0..255, so g runs from 180 to just over 255 (0.29412 * 255 is
        // 75.0006), which the upper clamp catches; the cast truncates. Shade is (255 - gi) * 32 /
        // 75 in integers, 32 at 180 down to 0 at 255. Example: red 255 alone has luminance 76.5, g
        // 202.5, gi 202, shade 1696 / 75 = 22.
        const long double g = 180.0L + 0.29412L * Luminance(colours_[i]);
        int gi = static_cast<int>(g);
        if (gi < 180) gi = 180;
        if (gi > 255) gi = 255;
        grey_[i] = static_cast<std::int16_t>(gi);
        shade_[i] = static_cast<std::int16_t>((255 - gi) * 32 / 75);
    }
}

std::uint32_t Palette::PaletteColour(int index) const {
    return (index >= 1 && index < kPaletteSize) ? colours_[index] : colours_[0];
}

std::uint32_t Palette::GreyColour(int index) const {
    // Wrap maps any int into 0..60, e.g. -1 to 60 and 61 to 0, so no index reads outside the
    // table.
    const int g = grey_[Wrap(index)];
    return RgbColour(g, g, g);
}

void Palette::SetEntry(int index, std::uint32_t colour) {
    if (IsPaletteIndex(index)) colours_[index] = colour & 0x00FFFFFFu;
}

long double Luminance(std::uint32_t c) {
    return 0.30L * RedOf(c) + 0.59L * GreenOf(c) + 0.11L * BlueOf(c);
}

std::string ColourToHex(std::uint32_t c) {
    // Eight bytes hold "#", six hex digits and the NUL; each channel is 0..255, so it takes
    // exactly two digits.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
    return buf;
}

bool BitmapNameFor(std::string& out, const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.rfind('.');
    // A dot before the last '/' or '\' belongs to a folder, not the file name, so it does not
    // count. Example: "plots/a.b.plt" gives "plots/a.b1.bmp".
    if (dot == std::string::npos || dot < start) return false;
    out = name.substr(0, dot) + "1.bmp";
    return true;
}

ElementColours::ElementColours() {
    index.fill(kDefaultElementColour);
    titleId.fill(-1);
    titleId[0] = 0;
    changeCode.fill(0);
}

}  // namespace marlith
