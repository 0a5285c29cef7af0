/*
 * Converts single-byte texts to and from Unicode by table lookup. Windows-1252 bytes 80 to 9F, and
 * the Symbol font's letters and upper half, come from constant tables; most other bytes stand for
 * the code point of their own value. The reverse conversion goes through Win1252Byte, which
 * searches the same table. UTF-8 is built by appendUtf8 and parsed byte by byte, and anything that
 * cannot be represented becomes '?'.
 */
#include "base/codepage.h"

#include <array>
#include <cstdint>

namespace marlith {

namespace {

constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Symbol code page, letters A..Z and a..z.
constexpr std::array<char16_t, 26> kSymbolUpper = {
    0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1,
    0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4,
    0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396,
};
constexpr std::array<char16_t, 26> kSymbolLower = {
    0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5,
    0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4,
    0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6,
};
// Symbol code page, bytes A0..FF (0 for the unused FF and F0).
constexpr std::array<char16_t, 96> kSymbolHigh = {
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,  // A0-A7
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,  // A8-AF
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,  // B0-B7
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,  // B8-BF
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,  // C0-C7
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,  // C8-CF
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,  // D0-D7
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,  // D8-DF
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,  // E0-E7
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,  // E8-EF
    0x0000, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,  // F0-F7
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0x0000,  // F8-FF
};

// Picks 1 to 4 bytes by the size of the code point. For example, 0xE9 becomes C3 A9: the lead byte
// holds the bits above the low 6, and the follower holds the low 6.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Inverse of Win1252Char. The identity ranges return directly, and 80 to 9F is found by position
// in kHigh1252, where index i is byte 0x80 + i. Anything else, lone surrogates included, gives
// '?'.
char Win1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    for (std::size_t i = 0; i < kHigh1252.size(); ++i)
        if (kHigh1252[i] == c) return char(0x80 + i);
    return '?';
}

}  // namespace

char16_t Win1252Char(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return kHigh1252[c - 0x80];
    return char16_t(c);
}

// Letters go through the Greek tables, a handful of punctuation marks through the switch, and
// bytes A0 and above through kSymbolHigh, whose empty slots are drawn as a space. The remaining
// bytes, 80 to 9F among them, keep their own value.
char16_t SymbolChar(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return kSymbolUpper[c - 'A'];
    if (c >= 'a' && c <= 'z') return kSymbolLower[c - 'a'];
    switch (c) {
        case 0x22: return 0x2200;  // for all
        case 0x24: return 0x2203;  // there exists
        case 0x27: return 0x220B;  // such that
        case 0x2A: return 0x2217;  // asterisk operator
        case 0x2D: return 0x2212;  // minus
        case 0x40: return 0x2245;  // congruent
        case 0x5C: return 0x2234;  // therefore
        case 0x5E: return 0x22A5;  // perpendicular
        case 0x60: return 0x203E;  // radical extender
        case 0x7E: return 0x223C;  // similar
        default: break;
    }
    if (c >= 0xA0) {
        char16_t u = kSymbolHigh[c - 0xA0];
        return u ? u : char16_t(' ');
    }
    return char16_t(c);
}

std::u16string Win1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) out += Win1252Char(static_cast<unsigned char>(c));
    return out;
}

std::u16string SymbolToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) out += SymbolChar(static_cast<unsigned char>(c));
    return out;
}

std::string Utf16ToWin1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // A high surrogate followed by a low one is consumed as one unit and yields a single '?'.
        // An unpaired surrogate falls through to Win1252Byte, which also gives '?'.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            ++i;  // a pair stands for one character outside the code page
            out += '?';
        } else {
            out += Win1252Byte(c);
        }
    }
    return out;
}

std::string Win1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, Win1252Char(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToWin1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length. A stray continuation byte or an invalid lead
        // byte gives 0, and a sequence cut off by the end of the text overruns n.
        int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        // Only the bad lead byte is replaced and skipped, so the bytes after it are examined again
        // as possible lead bytes.
        if (len == 0 || i + len > n) {
            out += '?';
            ++i;
            continue;
        }
        // For example, C3 A9 gives len 2: c starts at 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9,
        // which Win1252Byte returns as the byte 0xE9.
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool good = true;
        for (int k = 1; k < len; ++k) {
            auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80) { good = false; break; }
            c = (c << 6) | (t & 0x3F);
        }
        if (!good) {
            out += '?';
            ++i;
            continue;
        }
        out += Win1252Byte(c);
        i += len;
    }
    return out;
}

// Checks only the lead-byte pattern and that enough continuation bytes follow, the same rule
// Utf8ToWin1252 decodes by. The empty text counts as UTF-8.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (len == 0 || i + std::size_t(len) > n) return false;
        for (int k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + std::size_t(k)]) & 0xC0) != 0x80) return false;
        i += std::size_t(len);
    }
    return true;
}

// Checking first keeps a Windows-1252 name from being decoded as UTF-8, which would turn its
// accented bytes into '?'.
std::string NameAsWin1252(std::string_view name) {
    return IsUtf8(name) ? Utf8ToWin1252(name) : std::string(name);
}

}  // namespace marlith
