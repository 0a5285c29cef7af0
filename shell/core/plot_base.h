#pragma once
// The computations of the base plot window that need no window: default item colours, the colour
// rules while printing, the number display, the picture-size entry, the base settings arrays and
// the placement test of a loaded document.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/palette.h"
#include "shell/core/settings_block.h"

namespace marlith {

constexpr int kDefaultItemColourCount = 10;
using ItemColourTable = std::array<std::int16_t, kDefaultItemColourCount>;
ItemColourTable DefaultItemColourTable();

// Entry n mod 10 of the table (n taken non-negative).
std::int16_t DefaultItemColour(const ItemColourTable& table, int n);

// The palette index to draw with: the index itself when it lies in 1..60 and the output is the
// screen or a colour printer; 0 (black) otherwise.
std::int16_t EffectiveColourIndex(int index, bool printing, bool colourPrinter);
// The index after the contrast rule: on the screen, the background's own index becomes 1 (for a
// background of 0) or 0, so it stays visible.
int ContrastColourIndex(int index, int backgroundIndex, bool printing);
// The colour of a palette index for drawing: the grey table while printing in black and white,
// else the palette colour, after the contrast rule when asked.
std::uint32_t DrawColour(const Palette& palette, int index, bool contrast, int backgroundIndex, bool printing,
                         bool colourPrinter);

// Longest text the number display gives in fixed point; larger values are shown in exponent form
// in the same field width, so that no number floods a dialog or a title.
constexpr std::size_t kMaxFixedText = 40;
// The value in fixed point with `decimals` decimals, right-aligned in at least `width` characters
// (decimals + 2 when compact).
std::string FormatValue(long double value, int decimals, int width, bool compact);

// Picture size entered as two texts: centimetres, or pixels when either text is longer than one
// character and ends in "@" (that "@" is dropped). Gives 0 and the client size in pixels, or 17.
struct PictureSizeLimits {
    int pixelsPerInchX = 96;
    int pixelsPerInchY = 96;
    int frameExtraX = 0;  // window size minus client size
    int frameExtraY = 0;
    int screenWidth = 1024;
    int screenHeight = 768;
};
int ParsePictureSize(std::string widthText, std::string heightText, const PictureSizeLimits& limits,
                     int& clientWidth, int& clientHeight);

// The base window's settings in int32 array 1: the animation delay, the count (10) and the
// default item colours.
void PackBaseSettings(SettingsArrays& arrays, std::int32_t animationDelay, const ItemColourTable& colours);
// Takes them back; all-zero arrays are accepted. Only palette indexes are taken as item colours,
// and at most ten of them.
void UnpackBaseSettings(const SettingsArrays& arrays, std::int32_t& animationDelay, ItemColourTable& colours);

// The slider units and page step of the first parameter slider as a settings file holds them:
// usable when the units lie within 2..2147483647, the page is at least 1 and the units are at
// least twice the page; otherwise both are put back to 100 and 10 in place. Then both rounded to
// integers (RoundToInt: halves toward zero).
void TakeSliderUnits(long double& units, long double& page, std::int32_t& firstUnits, std::int32_t& firstPage);

// A document placement that must be drawn afresh: off the screen's top-left, smaller than 60
// pixels, or reaching beyond the screen.
bool PlacementNeedsReplacing(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                             std::int32_t screenWidth, std::int32_t screenHeight);

}  // namespace marlith
