/*
 * Holds the colour, number-format and settings rules that the plot windows share, without window
 * calls. Colour choice passes an index through EffectiveColourIndex or ContrastColourIndex to a
 * palette colour, and a monochrome printer gets grey instead. FormatValue and ParsePictureSize
 * convert between values and text. PackBaseSettings and UnpackBaseSettings keep the animation
 * delay and the item colour table in the first int row of SettingsArrays. The slider and placement
 * checks replace unusable values.
 */
#include "shell/core/plot_base.h"

#include "base/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace marlith {

ItemColourTable DefaultItemColourTable() { return {24, 6, 7, 0, 10, 8, 13, 2, 14, 17}; }

std::int16_t DefaultItemColour(const ItemColourTable& table, int n) {
    // The C++ % operator keeps the sign, so a negative n gives a negative remainder, and the
    // fix-up maps n = -1 to the last entry.
    int m = n % kDefaultItemColourCount;
    if (m < 0) m += kDefaultItemColourCount;
    return table[m];
}

std::int16_t EffectiveColourIndex(int index, bool printing, bool colourPrinter) {
    // Index 0 and anything outside 1..kPaletteSize-1 become 0, and so does every index when
    // printing on a printer without colour.
    if (index >= 1 && index < kPaletteSize && (!printing || colourPrinter)) return static_cast<std::int16_t>(index);
    return 0;
}

int ContrastColourIndex(int index, int backgroundIndex, bool printing) {
    // On screen, a colour equal to the background changes to 0, or to 1 when the background is 0,
    // so the item stands out; printing keeps the colour as it is.
    if (index == backgroundIndex && !printing) return index == 0 ? 1 : 0;
    return index;
}

std::uint32_t DrawColour(const Palette& palette, int index, bool contrast, int backgroundIndex, bool printing,
                         bool colourPrinter) {
    // A printer without colour always gets the grey shade, whatever contrast asks.
    if (printing && !colourPrinter) return palette.GreyColour(index);
    if (contrast) return palette.PaletteColour(ContrastColourIndex(index, backgroundIndex, printing));
    return palette.PaletteColour(index);
}

std::string FormatValue(long double value, int decimals, int width, bool compact) {
    if (decimals < 0) decimals = 0;
    if (decimals > 30) decimals = 30;
    // Compact output sets the width to decimals + 2; for example, 3 decimals give width 5.
    if (compact) width = decimals + 2;
    if (width < 0) width = 0;
    if (width > 60) width = 60;
    char buf[96];
    // Fixed notation is used only for finite values smaller than 1e30 in magnitude whose text also
    // fits kMaxFixedText; otherwise the exponent form follows.
    if (std::isfinite(value) && std::fabs(value) < 1e30L) {
        const int n = std::snprintf(buf, sizeof buf, "%*.*Lf", width, decimals, value);
        if (n > 0 && static_cast<std::size_t>(n) <= kMaxFixedText) return std::string(buf, static_cast<std::size_t>(n));
    }
    const int n = std::snprintf(buf, sizeof buf, "%*.*Le", width, decimals, value);
    // snprintf returns the untruncated length, so the copy is capped at the buffer's 95
    // characters.
    return n > 0 ? std::string(buf, std::min(static_cast<std::size_t>(n), sizeof buf - 1)) : std::string();
}

namespace {
bool ParseReal(const std::string& text, long double& out) {
    const char* s = text.c_str();
    char* end = nullptr;
    out = std::strtold(s, &end);
    // Trailing blanks and tabs are allowed and any other leftover fails; infinities and NaN fail
    // too.
    if (end == s) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0' && std::isfinite(out);
}
}  // namespace

int ParsePictureSize(std::string w, std::string h, const PictureSizeLimits& lim, int& clientWidth,
                     int& clientHeight) {
    bool pixels = false;
    auto strip = [&](std::string& t) {
        // A trailing @ on either number switches both to pixels; a lone "@" is kept and then fails
        // to parse.
        if (t.size() > 1 && t.back() == '@') {
            t.pop_back();
            pixels = true;
        }
    };
    strip(w);
    strip(h);
    long double a = 0, b = 0;
    if (!ParseReal(w, a) || !ParseReal(h, b)) return 17;
    if (pixels) {
        if (a < 50 || b < 50) return 17;
        // A pixel size must leave room for the frame extra plus 8 within the screen.
        if (lim.frameExtraX + a + 8 > lim.screenWidth || lim.frameExtraY + b + 8 > lim.screenHeight) return 17;
        clientWidth = static_cast<int>(std::lround(a));
        clientHeight = static_cast<int>(std::lround(b));
        return 0;
    }
    if (a < 0.5L || a > 27 || b < 0.5L || b > 27) return 17;
    // Centimetres become pixels at 2.54 cm per inch: 10 cm at 96 pixels per inch gives 378.
    clientWidth = static_cast<int>(std::lround(a / 2.54L * lim.pixelsPerInchX));
    clientHeight = static_cast<int>(std::lround(b / 2.54L * lim.pixelsPerInchY));
    return 0;
}

void PackBaseSettings(SettingsArrays& arrays, std::int32_t animationDelay, const ItemColourTable& colours) {
    auto& a = arrays.ints[0];
    a[0] = animationDelay;
    // Slot 1 records the count, so UnpackBaseSettings reads no more entries than were written.
    a[1] = kDefaultItemColourCount;
    for (int i = 0; i < kDefaultItemColourCount; ++i) a[2 + i] = colours[i];
}

void UnpackBaseSettings(const SettingsArrays& arrays, std::int32_t& animationDelay, ItemColourTable& colours) {
    const auto& a = arrays.ints[0];
    // A negative delay becomes 0.
    animationDelay = a[0] < 0 ? 0 : a[0];
    // The count is clamped to 0..kDefaultItemColourCount, and stored values that are not palette
    // indices are skipped, so those entries keep their current colours.
    const int count = std::min<std::int32_t>(std::max<std::int32_t>(a[1], 0), kDefaultItemColourCount);
    for (int i = 0; i < count; ++i)
        if (IsPaletteIndex(a[2 + i])) colours[i] = static_cast<std::int16_t>(a[2 + i]);
}

void TakeSliderUnits(long double& units, long double& page, std::int32_t& firstUnits, std::int32_t& firstPage) {
    // Written so that a value that is not a number fails the test too.
    const bool usable = units >= 2 && units <= 2147483647.0L && page >= 1 && units >= 2 * page;
    // The caller's values are overwritten as well; for example, 15 units with a page of 10 fail,
    // because 15 < 20.
    if (!usable) {
        units = 100;
        page = 10;
    }
    firstUnits = RoundToInt(units);
    firstPage = RoundToInt(page);
}

bool PlacementNeedsReplacing(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                             std::int32_t screenWidth, std::int32_t screenHeight) {
    // Unlike PlacementFits, the minimum here is 60 by 60 and the answer is true when the placement
    // does not fit; the sums are widened to long long so they cannot overflow.
    return x < 0 || y < 0 || width < 60 || height < 60 || static_cast<long long>(x) + width > screenWidth ||
           static_cast<long long>(y) + height > screenHeight;
}

}  // namespace marlith
