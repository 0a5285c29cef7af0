/*
 * Converts the logical-font record to and from its 60-byte stored form, keeps the face field
 * NUL-terminated, and builds the default font slots. Write and Read move the fields in the same
 * order, so a written record reads back equal. DefaultFontTable fills each slot through
 * DefaultLogFont, whose height comes from DefaultPointSize through FontHeightForPoints and MulDiv.
 */
#include "base/log_font.h"

#include <algorithm>
#include <cstring>

namespace marlith {

std::string LogFont::Face() const {
    const auto* end = std::find(faceName.begin(), faceName.end(), '\0');
    return std::string(faceName.begin(), end);
}

void LogFont::SetFace(std::string_view face) {
    faceName.fill('\0');
    std::size_t n = std::min(face.size(), kFaceNameBytes - 1);
    // An embedded NUL ends the copy early, so Face() returns the given text up to that NUL; a
    // 40-byte name keeps its first 31 bytes, and byte 31 stays zero.
    if (auto nul = face.find('\0'); nul != std::string_view::npos) n = std::min(n, nul);
    std::memcpy(faceName.data(), face.data(), n);
}

void LogFont::Write(ByteWriter& w) const {
    w.i32(height);
    w.i32(width);
    w.i32(escapement);
    w.i32(orientation);
    w.i32(weight);
    w.u8(italic);
    w.u8(underline);
    w.u8(strikeOut);
    w.u8(charSet);
    w.u8(outPrecision);
    w.u8(clipPrecision);
    w.u8(quality);
    w.u8(pitchAndFamily);
    // The face field is written exactly as held, so a record read from a file goes back unchanged.
    w.bytes(faceName.data(), kFaceNameBytes);
}

bool LogFont::Read(ByteReader& r) {
    if (r.remaining() < kLogFontBytes) {
        r.fail();
        return false;
    }
    LogFont f;
    f.height = r.i32();
    f.width = r.i32();
    f.escapement = r.i32();
    f.orientation = r.i32();
    f.weight = r.i32();
    f.italic = r.u8();
    f.underline = r.u8();
    f.strikeOut = r.u8();
    f.charSet = r.u8();
    f.outPrecision = r.u8();
    f.clipPrecision = r.u8();
    f.quality = r.u8();
    f.pitchAndFamily = r.u8();
    r.bytes(f.faceName.data(), kFaceNameBytes);
    if (std::find(f.faceName.begin(), f.faceName.end(), '\0') == f.faceName.end())
        f.faceName.back() = '\0';
    // Checked only after every read, so a reader that failed part way leaves the temporary
    // discarded.
    if (!r.ok()) return false;
    *this = f;
    return true;
}

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) return -1;
    const long long num = static_cast<long long>(a) * b;
    long long den = c;
    long long q = num / den;
    long long rem = num % den;
    // Round half away from zero.
    if (2 * (rem < 0 ? -rem : rem) >= (den < 0 ? -den : den)) q += ((num < 0) != (den < 0)) ? -1 : 1;
    // The product of two int32 always fits a long long, so only the rounded quotient can overflow;
    // it then gives -1, the same value as c == 0.
    if (q > 2147483647LL || q < -2147483647LL - 1) return -1;
    return static_cast<std::int32_t>(q);
}

std::int32_t FontHeightForPoints(std::int32_t points, std::int32_t pixelsPerInch) {
    // Example: 10 points at 96 pixels per inch give 960 / 72 = 13 remainder 24; twice 24 is below
    // 72, so MulDiv gives 13 and the height is -13. 12 points give exactly 16, so -16.
    return -MulDiv(points, pixelsPerInch, 72);
}

std::int32_t ClampPointSize(std::int32_t points) {
    return std::clamp(points, kMinPointSize, kMaxPointSize);
}

std::int32_t DefaultPointSize(int slot) {
    switch (slot) {
        case 0: return 12;
        case 1: return 10;
        case 2: return 10;
        case 3: return 8;
        case 4: return 12;
        case 5: return 10;
        default: return 10;
    }
}

LogFont DefaultLogFont(int slot, std::int32_t pixelsPerInch) {
    LogFont f;
    f.height = FontHeightForPoints(DefaultPointSize(slot), pixelsPerInch);
    f.weight = kLfNormalWeight;
    f.outPrecision = kLfOutlinePrecision;
    f.clipPrecision = kLfStrokeClipPrecision;
    f.quality = kLfDraftQuality;
    f.charSet = kLfAnsiCharset;
    f.pitchAndFamily = kLfFixedPitch | kLfModernFamily;
    // Slot 1 keeps the fixed-pitch modern flags but takes the symbol character set; slots 4 and 5
    // replace the flags by variable pitch alone, dropping the family bits; every other slot is
    // Courier New.
    switch (slot) {
        case 1:
            f.SetFace("Symbol");
            f.charSet = kLfSymbolCharset;
            break;
        case 4:
        case 5:
            f.SetFace("Times");
            f.pitchAndFamily = kLfVariablePitch;
            break;
        default:
            f.SetFace("Courier New");
            break;
    }
    return f;
}

FontTable DefaultFontTable(std::int32_t pixelsPerInch) {
    FontTable t;
    for (int i = 0; i < kFontSlotCount; ++i) {
        t.fonts[i] = DefaultLogFont(i, pixelsPerInch);
        t.points[i] = DefaultPointSize(i);
        t.colours[i] = 0;
    }
    return t;
}

}  // namespace marlith
