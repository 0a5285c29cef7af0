#pragma once
// Small helpers used throughout the program: building texts, formatting 80-bit reals, rounding,
// random numbers, splitting file names, pausing, the clock, and a few fixed records.
// Texts are std::string (Windows-1252 for document texts, file-system bytes for names), so no
// helper can write past a buffer; callers that keep a fixed-size field cut to its limit.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "base/vectors.h"

namespace marlith {

// ---- fixed records ----

// A window's placement: position and size in screen pixels and the maximised flag.
struct PlacementRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t maximised = 0;
    PlacementRecord& Set(std::int32_t x_, std::int32_t y_, std::int32_t w, std::int32_t h, std::uint8_t max) {
        x = x_;
        y = y_;
        width = w;
        height = h;
        maximised = max;
        return *this;
    }
    friend bool operator==(const PlacementRecord&, const PlacementRecord&) = default;
};

// Four reals in the order x low, x high, y low, y high.
struct Real4 {
    Real a = 0, b = 0, c = 0, d = 0;
    Real4& Set(Real a_, Real b_, Real c_, Real d_) {
        a = a_;
        b = b_;
        c = c_;
        d = d_;
        return *this;
    }
};

struct IntTriple {
    std::int32_t a = 0, b = 0, c = 0;
    IntTriple& Set(std::int32_t a_, std::int32_t b_, std::int32_t c_) {
        a = a_;
        b = b_;
        c = c_;
        return *this;
    }
};

// ---- text building ----

// The eight pieces in order (pass "" for unused places).
std::string StrCat8(std::string_view s1, std::string_view s2 = "", std::string_view s3 = "", std::string_view s4 = "",
                    std::string_view s5 = "", std::string_view s6 = "", std::string_view s7 = "",
                    std::string_view s8 = "");
void AppendChar(std::string& text, char c);
// Makes the text exactly `width` characters: fill characters in front, or cut after `width`.
void PadLeft(int width, std::string& text, char fill);
// Deletes every occurrence of the character; a null text is allowed and does nothing.
void RemoveChar(std::string* text, char c);
inline void RemoveChar(std::string& text, char c) { RemoveChar(&text, c); }
// Replaces every '-' by the character.
void ReplaceMinusSign(std::string& text, char c);
// A copy of the source with every blank replaced by '-'.
std::string CopyBlanksToDashes(std::string_view source);
// The text with the letters a..z made capitals (other bytes unchanged).
std::string UpperAscii(std::string_view text);
// Splits "f1,f2,...," into the first `count` (at most 6) fields; each field ends at a comma, and
// a field with no comma left is empty. Fields past `count` are left empty.
std::array<std::string, 6> SplitCommaList(std::string_view text, int count);
// Appends the folder separator '/' when the path is not empty and does not end in one.
void EnsureTrailingSeparator(std::string& path);
// The file name of the path without its folder, with its extension (from the last dot of the
// last component) unless `noExtension`.
std::string FileNamePart(std::string_view path, bool noExtension);

// ---- numbers ----

// "%<width>.<decimals>Lf": fixed point, right-aligned in at least `width` characters (negative
// width or decimals count as 0). The whole text is returned however long it is.
std::string FormatLongDouble(Real value, int width, int decimals);
// The value with n decimals, switching to a short scientific form ("1.23450E-4") for magnitudes
// up to 0.1 whose leading zeros reach n / 2; a magnitude below e^-5000 prints as zero with n + 2
// decimals (with '-' when negative).
std::string RealToText(Real x, int n);
// Decimal text to real: leading blanks, sign, digits, decimal point, exponent; 0 when nothing
// converts. Independent of the process locale.
Real TextToLongDouble(std::string_view text);
// Nearest int32: an exact half goes toward zero; saturates at +-2147483647.
std::int32_t RoundToInt(Real x);
// x rounded to the nearest 64-bit integer, halves to even, for abs(x) < 2^63: one conversion in
// the FPU's rounding mode (round to nearest; the program never changes it), with no switch of
// the control word and no library call.
inline std::int64_t NearestInt64(Real x) {
#if defined(__x86_64__) || defined(__i386__)
    std::int64_t r;
    __asm__("fistpll %0" : "=m"(r) : "t"(x) : "st");
    return r;
#else
    return static_cast<std::int64_t>(std::llrint(x));
#endif
}
// A real in [a, b] on a grid of one million cells (the centre of a random cell).
Real RandomBetween(Real a, Real b);
// Euclid's algorithm; Gcd(a, 0) = a; the sign follows the remainder of negative arguments.
std::int32_t Gcd(std::int32_t a, std::int32_t b);

// ---- other ----

// The file's length in bytes; the position is left where it was. -1 on error.
long FileLength(std::FILE* file);
// Waits by computing 2000 * n cosines (nothing for n <= 0); never yields or sleeps.
void BusyDelay(int n);
// Time of day in hundredths of a second (hours * 360000 + minutes * 6000 + seconds * 100 + hundredths).
std::int32_t ClockHundredths();

}  // namespace marlith
