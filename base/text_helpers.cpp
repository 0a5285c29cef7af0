/*
 * Implements the text, number and file helpers as free functions with no state of their own;
 * RandomBetween draws from the shared generator of base/random and ClockHundredths reads
 * base/clock. RealToText formats through FormatLongDouble, and RoundToInt rounds through
 * NearestInt64.
 */
#include "base/text_helpers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/clock.h"
#include "base/random.h"

namespace marlith {

std::string StrCat8(std::string_view s1, std::string_view s2, std::string_view s3, std::string_view s4,
                    std::string_view s5, std::string_view s6, std::string_view s7, std::string_view s8) {
    std::string out;
    out.reserve(s1.size() + s2.size() + s3.size() + s4.size() + s5.size() + s6.size() + s7.size() + s8.size());
    for (std::string_view s : {s1, s2, s3, s4, s5, s6, s7, s8}) out.append(s);
    return out;
}

void AppendChar(std::string& text, char c) { text.push_back(c); }

void PadLeft(int width, std::string& text, char fill) {
    if (width < 0) width = 0;
    std::size_t w = std::size_t(width);
    // Example: width 5 turns "42" into "   42" with fill ' ', and "1234567" into "12345"; a
    // negative width empties the text.
    if (text.size() > w) text.resize(w);
    else text.insert(0, w - text.size(), fill);
}

void RemoveChar(std::string* text, char c) {
    if (!text) return;
    std::erase(*text, c);
}

void ReplaceMinusSign(std::string& text, char c) {
    for (char& ch : text)
        if (ch == '-') ch = c;
}

std::string UpperAscii(std::string_view text) {
    std::string r(text);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string CopyBlanksToDashes(std::string_view source) {
    std::string out(source);
    for (char& ch : out)
        if (ch == ' ') ch = '-';
    return out;
}

std::array<std::string, 6> SplitCommaList(std::string_view text, int count) {
    std::array<std::string, 6> out;
    if (count > 6) count = 6;
    std::size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        // Once a field lacks its comma, pos is set past the end, so every later field is empty
        // too. Example: "a,b" with count 3 gives "a", "", "" because "b" has no closing comma.
        std::size_t comma = pos <= text.size() ? text.find(',', pos) : std::string_view::npos;
        if (comma == std::string_view::npos) {
            out[std::size_t(i)].clear();
            pos = text.size() + 1;
            continue;
        }
        out[std::size_t(i)] = std::string(text.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return out;
}

void EnsureTrailingSeparator(std::string& path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
}

std::string FileNamePart(std::string_view path, bool noExtension) {
    std::size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (noExtension) {
        // Only '/' separates folders here. Example: "dir/name.tar.gz" gives "name.tar" without the
        // extension, and "dir/.cfg" gives an empty name.
        std::size_t dot = name.find_last_of('.');
        if (dot != std::string_view::npos) name = name.substr(0, dot);
    }
    return std::string(name);
}

std::string FormatLongDouble(Real value, int width, int decimals) {
    if (width < 0) width = 0;
    if (decimals < 0) decimals = 0;
    // Large enough for the usual case; otherwise measure and format again.
    char small[128];
    int n = std::snprintf(small, sizeof small, "%*.*Lf", width, decimals, value);
    // snprintf returns the length the whole text needs, so a result of 128 or more is formatted
    // again into a buffer of exactly that length plus the NUL.
    if (n < 0) return {};
    if (std::size_t(n) < sizeof small) return std::string(small, std::size_t(n));
    std::vector<char> big(std::size_t(n) + 1);
    std::snprintf(big.data(), big.size(), "%*.*Lf", width, decimals, value);
    return std::string(big.data(), std::size_t(n));
}

std::string RealToText(Real x, int n) {
    if (n < 0) n = 0;
    static const Real expMin = std::exp(Real(-5000));
    Real ax = std::fabs(x);
    if (!(ax >= expMin)) {  // tiny (NaN also lands here and prints as zero)
        return std::string(x < 0 ? "-" : "") + FormatLongDouble(0, n, n + 2);
    }
    Real lg = std::log(ax) / std::log(Real(10));
    // z counts the zeros between the decimal point and the first digit; the 1e-13 keeps an exact
    // power of ten, whose logarithm may come out as -3 or a hair below, from counting one zero too
    // many. Example: 0.00012345 with n = 5 has lg about -3.91, z = 3, and 6 >= 5, so it is scaled
    // by 10^4 to "1.23450E-4".
    long long z = std::isfinite(lg) ? (long long)std::floor(std::fabs(lg + Real(1e-13))) : 0;
    if (ax <= Real(0.1) && 2 * z >= n) {
        Real scaled = x * std::pow(Real(10), Real(z + 1));
        return FormatLongDouble(scaled, n + 2, n) + "E-" + std::to_string(z + 1);
    }
    return FormatLongDouble(x, n + 2, n);
}

Real TextToLongDouble(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool neg = false;
    // std::from_chars takes no '+' and skips no blanks, so both are handled here; blanks after the
    // sign, as in "- 5", leave nothing convertible and give 0. Text after the number is ignored:
    // "12.5abc" gives 12.5.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0;  // a second sign
    Real v = 0;
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return 0;
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow gives the largest magnitude, underflow zero, as the runtime's conversion.
        std::string s(first, r.ptr);
        v = std::strtold(s.c_str(), nullptr);
    }
    return neg ? -v : v;
}

std::int32_t RoundToInt(Real x) {
    int s = x >= 0 ? 1 : -1;
    Real ax = std::fabs(x);
    if (std::isnan(x)) return 0;
    // Infinities saturate as well, and -2147483648 itself is never returned.
    if (ax > Real(2147483647)) return s * 2147483647;
    // Nearest, and a half toward zero: the conversion rounds halves to even, so a half that went
    // up comes back down (the difference is exact below 2^32).
    std::int64_t i = NearestInt64(ax);
    // Example: 3.5 converts to 4, which is 0.5 above, so it becomes 3; 2.5 converts to 2 and
    // stays; -2.5 works on 2.5 and gives -2.
    if (static_cast<Real>(i) - ax == Real(0.5)) --i;
    return std::int32_t(s * i);
}

Real RandomBetween(Real a, Real b) {
    int k = Rand() % 1000000;
    // (2k + 1) * 5e-7 is (k + 0.5) / 1e6, the centre of cell k, so for a < b the result lies
    // strictly between them: k = 0 gives a + (b - a) / 2e6.
    return a + Real(2 * k + 1) * (b - a) * Real(5e-7);
}

std::int32_t Gcd(std::int32_t a, std::int32_t b) {
    // Example: Gcd(12, 18) steps 12, 18 to 18, 12 to 12, 6 to 6, 0 and returns 6; Gcd(12, -18)
    // ends with -6.
    while (b != 0) {
        // INT_MIN % -1 is undefined: the remainder is 0 there.
        std::int32_t r = (b == -1) ? 0 : a % b;
        a = b;
        b = r;
    }
    return a;
}

long FileLength(std::FILE* file) {
    if (!file) return -1;
    long pos = std::ftell(file);
    if (pos < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long len = std::ftell(file);
    std::fseek(file, pos, SEEK_SET);
    return len;
}

void BusyDelay(int n) {
    if (n <= 0) return;
    // volatile makes each assignment an observable write, so the loop is not optimised away.
    volatile double x = 3.14159265358979323846;
    long long count = 2000LL * n;
    for (long long i = 0; i < count; ++i) x = std::cos(x);
}

std::int32_t ClockHundredths() {
    TTimeOfDay t = TimeOfDay();
    return t.hours * 360000 + t.minutes * 6000 + t.seconds * 100 + t.hundredths;
}

}  // namespace marlith
