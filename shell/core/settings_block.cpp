/*
 * Reads and writes the settings block that heads per-kind settings files and plot documents, and
 * the whole per-kind settings file that appends the SettingsArrays after it. KindSettingsHeader
 * carries twenty 32-bit words, and Write and Read must walk them in the same order.
 * WriteSettingsBlock fills that header from a SettingsBlock and turns print lengths into
 * hundredths. It then writes the font points, fonts, font colours, reserved zeros, element colours
 * and palette. ReadSettingsBlock checks length, kind, version and counts before reading anything
 * else, and works on a copy so the caller's block changes only on success; ReadSettingsFile
 * applies the same copy-then-commit rule to the arrays.
 */
#include "shell/core/settings_block.h"

#include <algorithm>
#include <cmath>

namespace marlith {

void KindSettingsHeader::Write(ByteWriter& w) const {
    // This list is the on-disk order and must match the pointer list in Read; twenty words of 4
    // bytes make up the 80-byte header.
    for (std::int32_t v : {fileKind, version, left, top, width, height, maximised, coloursMarkModified,
                           paletteCount, intervalHundredths, widthHundredths, cornerXHundredths,
                           cornerYHundredths, frame, colourPrinter, fontCount, elementColourCount,
                           formatMark1, formatMark2, layout})
        w.i32(v);
}

void KindSettingsHeader::Read(ByteReader& r) {
    std::int32_t* words[] = {&fileKind,          &version,           &left,          &top,
                             &width,             &height,            &maximised,     &coloursMarkModified,
                             &paletteCount,      &intervalHundredths, &widthHundredths, &cornerXHundredths,
                             &cornerYHundredths, &frame,             &colourPrinter, &fontCount,
                             &elementColourCount, &formatMark1,      &formatMark2,   &layout};
    // Fills the fields in the order Write emits them; ReadSettingsBlock checks that 80 bytes
    // remain before calling this.
    for (std::int32_t* p : words) *p = r.i32();
}

// Starts from the default font table, the default colour in every element slot and the default
// palette, so a reader that leaves parts unread still holds usable values.
SettingsBlock::SettingsBlock() {
    fonts = DefaultFontTable(96);
    elementColours.fill(kDefaultElementColour);
    palette = DefaultPaletteColours();
}

std::int32_t InchesToHundredths(long double inches) {
    const long double v = inches * 100.0L;
    if (std::isnan(v)) return 0;
    // Rounds the magnitude so halves go away from zero: 2.345 inches gives 234.5 and then 235, and
    // -2.345 gives -235.
    const long double r = v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L);
    // Saturation is checked in long double before the cast, since converting an out-of-range value
    // to int32 is undefined; infinities land on these limits.
    if (r >= 2147483647.0L) return 2147483647;
    if (r <= -2147483647.0L) return -2147483647;
    return static_cast<std::int32_t>(r);
}

// paletteCount, fontCount, elementColourCount and both format marks keep KindSettingsHeader's
// defaults, so the written counts are always this program's own.
void WriteSettingsBlock(ByteWriter& w, const SettingsBlock& b) {
    KindSettingsHeader h;
    h.fileKind = b.fileKind;
    h.version = b.version;
    h.left = b.left;
    h.top = b.top;
    h.width = b.width;
    h.height = b.height;
    h.maximised = b.maximised ? 1 : 0;
    h.coloursMarkModified = b.coloursMarkModified ? 1 : 0;
    h.intervalHundredths = InchesToHundredths(b.print.interval);
    h.widthHundredths = InchesToHundredths(b.print.width);
    h.cornerXHundredths = InchesToHundredths(b.print.cornerX);
    h.cornerYHundredths = InchesToHundredths(b.print.cornerY);
    h.frame = b.print.frame ? 1 : 0;
    h.colourPrinter = b.print.colourPrinter ? 1 : 0;
    // Always the current layout, whatever layout the block was read with, because
    // WriteSettingsFile always appends both array groups.
    h.layout = kSettingsLayout;
    h.Write(w);
    for (std::int32_t p : b.fonts.points) w.i32(p);
    for (const LogFont& f : b.fonts.fonts) f.Write(w);
    for (std::uint32_t c : b.fonts.colours) w.u32(c);
    // Reserved bytes go out as zeros and are skipped on reading.
    w.zeros(kReservedBlockBytes);
    for (std::int16_t e : b.elementColours) w.i16(e);
    for (std::uint32_t c : b.palette) w.u32(c);
}

SettingsReadStatus ReadSettingsBlock(ByteReader& r, std::int32_t expectedKind, SettingsBlock& out) {
    if (r.remaining() < kKindHeaderBytes) return SettingsReadStatus::Damaged;
    KindSettingsHeader h;
    h.Read(r);
    if (h.fileKind != expectedKind) return SettingsReadStatus::WrongKind;
    // A newer file is reported before the count and layout checks, since its layout may differ;
    // only its version is handed back.
    if (h.version > kProgramVersion) {
        out.version = h.version;
        return SettingsReadStatus::NewerVersion;
    }
    // The font and element-colour counts are fixed: a file with others is not one of ours. The
    // palette holds as many colours as its count says (none when it is 0 or below).
    if (h.version < 1 || h.fontCount != kFontSlotCount || h.elementColourCount != kElementColourCount ||
        h.layout < 0 || h.layout > kSettingsLayout)
        return SettingsReadStatus::Damaged;
    // A zero or negative count is treated as an empty palette.
    const std::size_t colours = h.paletteCount > 0 ? std::size_t(h.paletteCount) : 0;
    // Covers every byte after the header except the palette: font points, fonts, font colours,
    // reserved bytes and element colours. For example, a count of 70 needs at least fixedBytes +
    // 280 bytes to remain.
    const std::size_t fixedBytes = kSettingsBlockBytes - kKindHeaderBytes - 4 * std::size_t(kPaletteSize);
    // A count whose colours the file cannot hold: the file ends inside the block.
    if (r.remaining() < fixedBytes || (r.remaining() - fixedBytes) / 4 < colours) return SettingsReadStatus::Damaged;

    // Filled from a copy of out, so nothing reaches the caller until every read below has
    // succeeded.
    SettingsBlock b = out;
    b.fileKind = h.fileKind;
    b.version = h.version;
    b.layout = h.layout;
    b.left = h.left;
    b.top = h.top;
    b.width = h.width;
    b.height = h.height;
    b.maximised = h.maximised != 0;
    b.coloursMarkModified = h.coloursMarkModified != 0;
    // A stored interval of 0 becomes -kInchesPerCm rather than 0; any other value is in
    // hundredths, so 254 reads back as 2.54 inches.
    b.print.interval = h.intervalHundredths == 0 ? -kInchesPerCm : h.intervalHundredths * 0.01L;
    b.print.width = h.widthHundredths * 0.01L;
    b.print.cornerX = h.cornerXHundredths * 0.01L;
    b.print.cornerY = h.cornerYHundredths * 0.01L;
    b.print.frame = h.frame != 0;
    b.print.colourPrinter = h.colourPrinter != 0;
    // The palette colours are always read, which keeps the reader's position right, but they are
    // kept only when both marks match.
    b.paletteValid = h.formatMark1 == kFormatMark1 && h.formatMark2 == kFormatMark2;

    // Point sizes from the file pass through ClampPointSize before they reach the font table.
    for (std::int32_t& p : b.fonts.points) p = ClampPointSize(r.i32());
    for (LogFont& f : b.fonts.fonts) f.Read(r);
    for (std::uint32_t& c : b.fonts.colours) c = r.u32();
    r.skip(kReservedBlockBytes);
    // Element colours are palette indexes; one outside the palette draws as entry 0 anyway.
    for (std::int16_t& e : b.elementColours) {
        const std::int16_t v = r.i16();
        e = IsPaletteIndex(v) ? v : 0;
    }
    // The first 61 replace the palette's entries from 0 (with the format marks only); the rest
    // are passed over.
    std::array<std::uint32_t, kPaletteSize> pal = b.palette;
    // With a count of 10, only entries 0..9 are replaced, the rest keep their earlier colours, and
    // nothing is skipped.
    const std::size_t taken = std::min<std::size_t>(colours, kPaletteSize);
    for (std::size_t k = 0; k < taken; ++k) pal[k] = r.u32();
    r.skip(4 * (colours - taken));
    // Checked once after all the reads; a failed read anywhere above leaves out untouched.
    if (!r.ok()) return SettingsReadStatus::Damaged;
    if (b.paletteValid) b.palette = pal;
    out = b;
    return SettingsReadStatus::Ok;
}

namespace {
// Writes groups first..first+2 of ints, then of reals, then of bytes. Each call is 3 × (84 + 210 +
// 21) = 945 bytes, so the block and two calls make 1102 + 1890 = 2992 bytes.
void WriteArrays(ByteWriter& w, const SettingsArrays& a, int first) {
    for (int k = first; k < first + 3; ++k)
        for (std::int32_t v : a.ints[k]) w.i32(v);
    for (int k = first; k < first + 3; ++k)
        for (long double v : a.reals[k]) w.ext(v);
    for (int k = first; k < first + 3; ++k)
        for (std::uint8_t v : a.bytes[k]) w.u8(v);
}
// Mirror of WriteArrays; the element order must match it exactly.
void ReadArrays(ByteReader& r, SettingsArrays& a, int first) {
    for (int k = first; k < first + 3; ++k)
        for (std::int32_t& v : a.ints[k]) v = r.i32();
    for (int k = first; k < first + 3; ++k)
        for (long double& v : a.reals[k]) v = r.ext();
    for (int k = first; k < first + 3; ++k)
        for (std::uint8_t& v : a.bytes[k]) v = r.u8();
}
}  // namespace

// Always writes both groups of three, matching the layout that WriteSettingsBlock stamps.
void WriteSettingsFile(ByteWriter& w, const SettingsBlock& b, const SettingsArrays& a) {
    WriteSettingsBlock(w, b);
    WriteArrays(w, a, 0);
    WriteArrays(w, a, 3);
}

SettingsReadStatus ReadSettingsFile(const std::vector<std::uint8_t>& file, std::int32_t expectedKind,
                                    SettingsBlock& block, SettingsArrays& arrays) {
    ByteReader r(file);
    // Reads into copies of block and arrays and commits both only when everything checks out.
    SettingsBlock b = block;
    const SettingsReadStatus st = ReadSettingsBlock(r, expectedKind, b);
    if (st != SettingsReadStatus::Ok) {
        // On NewerVersion only the version is passed out, as ReadSettingsBlock does for its own
        // output.
        if (st == SettingsReadStatus::NewerVersion) block.version = b.version;
        return st;
    }
    SettingsArrays a = arrays;
    ReadArrays(r, a, 0);
    // Layout 0 holds only groups 0 to 2, so groups 3 to 5 keep the caller's values.
    if (b.layout > 0) ReadArrays(r, a, 3);
    // Layouts 0 and 1 end in 256 bytes that are skipped; a file cut there has lost nothing.
    if (!r.ok()) return SettingsReadStatus::Damaged;
    block = b;
    arrays = a;
    return SettingsReadStatus::Ok;
}

void ClampPlacementToScreen(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height,
                            std::int32_t screenWidth, std::int32_t screenHeight) {
    auto fit = [](std::int32_t& pos, std::int32_t& size, std::int32_t screen) {
        // A zero or negative screen size leaves position and size untouched.
        if (screen <= 0) return;
        // On a screen narrower than 60, the minimum becomes the screen size, which keeps clamp's
        // lower bound no higher than its upper bound.
        const std::int32_t minSize = std::min<std::int32_t>(60, screen);
        size = std::clamp(size, minSize, screen);
        // Widened to long long so pos + size cannot overflow. Example: screen 1024, size 800 and
        // pos 300 give 1100 > 1024, so pos becomes 50; with size 1000, 50 + 1000 is still too far
        // and pos becomes 24.
        if (pos < 0 || static_cast<long long>(pos) + size > screen) {
            pos = 50;
            if (static_cast<long long>(pos) + size > screen) pos = screen - size;
        }
    };
    fit(left, width, screenWidth);
    fit(top, height, screenHeight);
}

}  // namespace marlith
