#pragma once
// The logical-font record of the font slots, in the 60-byte ANSI layout that settings files and
// plot documents store (five int32, eight bytes, a 32-byte face name), and the ten default slots.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/binary_codec.h"

namespace marlith {

constexpr std::size_t kLogFontBytes = 60;
constexpr std::size_t kFaceNameBytes = 32;
constexpr int kFontSlotCount = 10;

// Character sets, precisions, qualities and pitch/family codes as the record stores them.
constexpr std::uint8_t kLfAnsiCharset = 0;
constexpr std::uint8_t kLfSymbolCharset = 2;
constexpr std::uint8_t kLfOutlinePrecision = 8;
constexpr std::uint8_t kLfStrokeClipPrecision = 2;
constexpr std::uint8_t kLfDraftQuality = 1;
constexpr std::uint8_t kLfFixedPitch = 1;
constexpr std::uint8_t kLfVariablePitch = 2;
constexpr std::uint8_t kLfModernFamily = 0x30;
constexpr std::int32_t kLfNormalWeight = 400;

// Point sizes a font slot may hold; anything else read from a file is brought into this range.
constexpr std::int32_t kMinPointSize = 1;
constexpr std::int32_t kMaxPointSize = 999;

struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = kLfNormalWeight;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = kLfAnsiCharset;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    // Raw face field; always holds a terminating NUL (the last byte at the latest).
    std::array<char, kFaceNameBytes> faceName{};

    std::string Face() const;
    // Sets the face, cut to 31 bytes, the rest of the field zero.
    void SetFace(std::string_view face);

    void Write(ByteWriter& w) const;
    // Reads 60 bytes; a face field without a NUL gets one in its last byte. False when the bytes
    // run out (the record is then left as it was).
    bool Read(ByteReader& r);

    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// Height of a font of `points` points on a device of `pixelsPerInch`: -MulDiv(points, ppi, 72).
std::int32_t FontHeightForPoints(std::int32_t points, std::int32_t pixelsPerInch);
// Windows' MulDiv: a*b/c rounded to the nearest, halves away from zero; -1 when c is 0.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c);

std::int32_t ClampPointSize(std::int32_t points);

// The ten font slots: record, point size and colour (0x00BBGGRR) each.
struct FontTable {
    std::array<LogFont, kFontSlotCount> fonts{};
    std::array<std::int32_t, kFontSlotCount> points{};
    std::array<std::uint32_t, kFontSlotCount> colours{};
    friend bool operator==(const FontTable&, const FontTable&) = default;
};

// The default slot `slot` (0..9) for a screen of `pixelsPerInch` logical pixels per inch.
LogFont DefaultLogFont(int slot, std::int32_t pixelsPerInch);
std::int32_t DefaultPointSize(int slot);
FontTable DefaultFontTable(std::int32_t pixelsPerInch);

}  // namespace marlith
