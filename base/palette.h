#pragma once
// The 61-colour palette of a drawing window with its grey and shade tables, the element colours
// (palette indexes naming the parts of a graph; element 0 is the background) and the colour
// helpers the exporters use. Colours are 0x00BBGGRR values.

#include <array>
#include <cstdint>
#include <string>

namespace marlith {

constexpr int kPaletteSize = 61;
constexpr int kElementColourCount = 15;
constexpr std::int16_t kDefaultElementColour = 19;  // light grey

constexpr std::uint32_t RgbColour(int r, int g, int b) {
    return std::uint32_t(r & 255) | (std::uint32_t(g & 255) << 8) | (std::uint32_t(b & 255) << 16);
}
constexpr int RedOf(std::uint32_t c) { return int(c & 255); }
constexpr int GreenOf(std::uint32_t c) { return int((c >> 8) & 255); }
constexpr int BlueOf(std::uint32_t c) { return int((c >> 16) & 255); }

// The 61 default colours.
const std::array<std::uint32_t, kPaletteSize>& DefaultPaletteColours();

// Whether `index` names a palette entry (0..60).
constexpr bool IsPaletteIndex(int index) { return index >= 0 && index < kPaletteSize; }

class Palette {
public:
    Palette();  // the defaults, tables built

    // Loads the 61 defaults and rebuilds the tables.
    void LoadDefaults();
    void RebuildGreyTables();

    // Entry for indexes 1..60; entry 0 for any other index.
    std::uint32_t PaletteColour(int index) const;
    // The grey of entry (index mod 61, taken non-negative) as an RGB grey.
    std::uint32_t GreyColour(int index) const;
    std::int16_t Grey(int index) const { return grey_[Wrap(index)]; }
    std::int16_t Shade(int index) const { return shade_[Wrap(index)]; }

    // Sets entry `index` (ignored outside 0..60); the tables are not rebuilt.
    void SetEntry(int index, std::uint32_t colour);
    std::uint32_t Entry(int index) const { return IsPaletteIndex(index) ? colours_[index] : colours_[0]; }
    const std::array<std::uint32_t, kPaletteSize>& Entries() const { return colours_; }
    void SetEntries(const std::array<std::uint32_t, kPaletteSize>& c) { colours_ = c; }

private:
    static int Wrap(int index) {
        int m = index % kPaletteSize;
        return m < 0 ? m + kPaletteSize : m;
    }
    std::array<std::uint32_t, kPaletteSize> colours_{};
    std::array<std::int16_t, kPaletteSize> grey_{};
    std::array<std::int16_t, kPaletteSize> shade_{};
};

// 0.30 red + 0.59 green + 0.11 blue.
long double Luminance(std::uint32_t colour);
// "#rrggbb" in lower-case hexadecimal.
std::string ColourToHex(std::uint32_t colour);

// The background-picture name next to a document: everything from the last "." of the file-name
// component replaced by "1.bmp". False (output untouched) when the file name has no dot.
bool BitmapNameFor(std::string& out, const std::string& documentName);

// Element colours with their per-element colour-window data.
struct ElementColours {
    std::array<std::int16_t, kElementColourCount> index{};
    std::array<std::int32_t, kElementColourCount> titleId{};     // 0 for element 0, -1 unused
    std::array<std::int32_t, kElementColourCount> changeCode{};  // passed back on a change
    ElementColours();
};

}  // namespace marlith
