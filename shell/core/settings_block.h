#pragma once
// The settings block at the head of every per-kind settings file and every plot document
// (`KindSettingsHeader`, font slots, element colours, palette: 1102 bytes), and the per-kind
// settings file that adds the window's `SettingsArrays` (2992 bytes in the current layout).

#include <array>
#include <cstdint>
#include <vector>

#include "base/binary_codec.h"
#include "base/log_font.h"
#include "base/palette.h"
#include "shell/core/print_specs.h"

namespace marlith {

constexpr std::int32_t kProgramVersion = 55;
constexpr std::size_t kKindHeaderBytes = 80;
constexpr std::size_t kSettingsBlockBytes = 1102;
constexpr std::size_t kSettingsFileBytes = 2992;
constexpr std::size_t kReservedBlockBytes = 68;
constexpr std::int32_t kFormatMark1 = 19451947;  // 0x0128D02B
constexpr std::int32_t kFormatMark2 = 19471945;  // 0x01291E49
constexpr std::int32_t kSettingsLayout = 2;
constexpr int kSettingsArrayLength = 21;
constexpr int kSettingsArraysPerType = 6;
constexpr std::size_t kOldLayoutTrailerBytes = 256;

// File-kind numbers of the window classes that have their own.
constexpr std::int32_t kFileKind2D = 841;
constexpr std::int32_t kFileKindPlanets = 842;
constexpr std::int32_t kFileKind3D = 961;

// The twenty words of the header, as plain fields.
struct KindSettingsHeader {
    std::int32_t fileKind = 0;
    std::int32_t version = 1;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t maximised = 0;
    std::int32_t coloursMarkModified = 1;
    std::int32_t paletteCount = kPaletteSize;
    std::int32_t intervalHundredths = 0;
    std::int32_t widthHundredths = 0;
    std::int32_t cornerXHundredths = 0;
    std::int32_t cornerYHundredths = 0;
    std::int32_t frame = 0;
    std::int32_t colourPrinter = 0;
    std::int32_t fontCount = kFontSlotCount;
    std::int32_t elementColourCount = kElementColourCount;
    std::int32_t formatMark1 = kFormatMark1;
    std::int32_t formatMark2 = kFormatMark2;
    std::int32_t layout = kSettingsLayout;

    void Write(ByteWriter& w) const;
    void Read(ByteReader& r);
    friend bool operator==(const KindSettingsHeader&, const KindSettingsHeader&) = default;
};

// What a window puts into the block and takes back from it.
struct SettingsBlock {
    std::int32_t fileKind = 0;
    std::int32_t version = 1;
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    bool maximised = false;
    bool coloursMarkModified = true;
    PrintSpecs print;
    FontTable fonts;
    std::array<std::int16_t, kElementColourCount> elementColours{};
    std::array<std::uint32_t, kPaletteSize> palette{};
    std::int32_t layout = kSettingsLayout;
    // Set by the reader: the format marks matched, so the palette is to be taken.
    bool paletteValid = true;

    SettingsBlock();
};

struct SettingsArrays {
    std::array<std::array<std::int32_t, kSettingsArrayLength>, kSettingsArraysPerType> ints{};
    std::array<std::array<long double, kSettingsArrayLength>, kSettingsArraysPerType> reals{};
    std::array<std::array<std::uint8_t, kSettingsArrayLength>, kSettingsArraysPerType> bytes{};
    static constexpr std::int32_t kIntArrayBytes = 84;
    static constexpr std::int32_t kRealArrayBytes = 210;
    static constexpr std::int32_t kByteArrayBytes = 21;
};

enum class SettingsReadStatus {
    Ok,
    Unreadable,    // the file does not open
    WrongKind,     // another window class's file
    NewerVersion,  // written by a newer program
    Damaged,       // truncated, or counts and layout not this program's
};

// Length in inches to the header's hundredths: rounded to the nearest, halves away from zero,
// saturating at +-2147483647.
std::int32_t InchesToHundredths(long double inches);

void WriteSettingsBlock(ByteWriter& w, const SettingsBlock& b);
// Reads and checks the block: 1102 bytes with the 61 colours this program writes, 4 bytes more
// or fewer for each colour a palette count above or below 61 gives. `out` changes only with Ok,
// and, with NewerVersion, only its version field tells the caller which version it was.
SettingsReadStatus ReadSettingsBlock(ByteReader& r, std::int32_t expectedKind, SettingsBlock& out);

void WriteSettingsFile(ByteWriter& w, const SettingsBlock& b, const SettingsArrays& a);
// Reads a whole per-kind settings file of layout 0, 1 or 2; arrays a file does not hold keep their
// values. Both outputs change only with Ok.
SettingsReadStatus ReadSettingsFile(const std::vector<std::uint8_t>& file, std::int32_t expectedKind,
                                    SettingsBlock& block, SettingsArrays& arrays);

// Brings a stored window placement fully onto a screen of the given size: too large a size is cut
// to the screen (and at least 60 pixels kept), a window that would stick out moves to 50 or, when
// that is not enough, as far as it must.
void ClampPlacementToScreen(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height,
                            std::int32_t screenWidth, std::int32_t screenHeight);

}  // namespace marlith
