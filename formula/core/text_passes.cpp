// Text rewriting passes of the compiler and the text substitutions of the plot windows.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "formula/core/formula_engine.h"
#include "base/text_helpers.h"

namespace marlith {

namespace {

constexpr std::size_t npos = std::string::npos;

// Letters are the codes '@' through 'Z' (64..90), the same range as the letters class table.
// Lowercase text must be uppercased first, and mask bytes 1..31 and codes from 128 up never count
// as letters.
bool isLetter(unsigned char c) { return c >= '@' && c <= 'Z'; }

// Uppercases ASCII letters only and drops every space, so a stored name such as "sq x" compares as
// "SQX".
std::string upperNoBlanks(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (unsigned char c : s) {
        if (c == ' ') continue;
        r.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c));
    }
    return r;
}

// Positions of the commas at depth 0 between the bracket at open and its partner at close.
std::vector<std::size_t> topLevelCommas(const std::string& text, std::size_t open, std::size_t close) {
    std::vector<std::size_t> commas;
    int depth = 0;
    // Depth counts the brackets opened after open, so commas inside nested calls are skipped.
    for (std::size_t i = open + 1; i < close && i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == ',' && depth == 0) commas.push_back(i);
    }
    return commas;
}

// Bytes of a code in the working text: one byte, or a family byte and an index byte.
std::string codeBytes(int code) {
    std::string b;
    // Ranges are tested from the highest base down, so each code falls into the first family whose
    // base it exceeds. For example DERX, 2088, is above 2000 but not above 3000, so it becomes
    // KwDer followed by 88, the byte 'X'.
    if (code < 256) {
        b.push_back(static_cast<char>(code));
    } else if (code > 5000) {
        b.push_back(static_cast<char>(OpReserved184));
        b.push_back(static_cast<char>(code - 5000));
    } else if (code > IntegralCodeBase) {
        b.push_back(static_cast<char>(KwIntegral));
        b.push_back(static_cast<char>(code - IntegralCodeBase));
    } else if (code > UdfnCodeBase) {
        b.push_back(static_cast<char>(KwUdfn));
        b.push_back(static_cast<char>(code - UdfnCodeBase));
    } else if (code > DerCodeBase) {
        b.push_back(static_cast<char>(KwDer));
        b.push_back(static_cast<char>(code - DerCodeBase));
    } else {
        b.push_back(static_cast<char>(KwJoin));
        b.push_back(static_cast<char>(code - JoinCodeBase));
    }
    return b;
}

// Positions covered by reserved names, longest names first, as the masking pass finds them.
// Each entry's occurrences are recorded with the entry index.
std::vector<int> reservedCover(const std::vector<std::string>& names, const std::string& text) {
    // Each position holds the index of the entry that covers it, or -1. Longer names are tried
    // first and a covered position is never claimed again, so a shorter name lying inside a longer
    // match is not matched separately; among names of equal length, earlier entries win.
    std::vector<int> cover(text.size(), -1);
    std::size_t longest = 0;
    for (const auto& n : names) longest = std::max(longest, n.size());
    for (std::size_t len = longest; len > 0; --len) {
        for (std::size_t e = 0; e < names.size(); ++e) {
            const std::string& name = names[e];
            if (name.size() != len) continue;
            for (std::size_t p = 0; p + len <= text.size(); ++p) {
                bool match = true;
                for (std::size_t k = 0; k < len && match; ++k) match = cover[p + k] < 0 && text[p + k] == name[k];
                if (!match) continue;
                for (std::size_t k = 0; k < len; ++k) cover[p + k] = static_cast<int>(e);
                // Jumping past the match keeps occurrences of one name from overlapping.
                p += len - 1;
            }
        }
    }
    return cover;
}

}  // namespace

// Returns the bracket that closes the one at open, or npos when open is not '(', when no partner
// exists, or when the brackets are empty. For "F()" with open 1, the partner at 2 has nothing
// before it, so the result is npos; "F(1)" gives 3.
std::size_t MatchingParen(const std::string& text, std::size_t open) {
    if (open >= text.size() || text[open] != '(') return npos;
    int depth = 0;
    bool onlyClosers = true;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0) return onlyClosers ? npos : i;
            continue;
        }
        if (i > open) onlyClosers = false;
    }
    return npos;
}

// Returns the first comma at the bracket's own depth. It gives npos when the bracket closes first,
// when the text ends, or when the comma follows the bracket directly, as in "LOG(,2)".
std::size_t NextTopLevelComma(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0) return npos;
            --depth;
        } else if (c == ',' && depth == 0) {
            return i == open + 1 ? npos : i;
        }
    }
    return npos;
}

// Skips non-letters from from, then measures the letter run; length gets its size, or 0 with npos
// when no letter is left.
std::size_t NextLetterRun(const std::string& text, std::size_t from, std::size_t& length) {
    std::size_t p = from;
    while (p < text.size() && !isLetter(static_cast<unsigned char>(text[p]))) ++p;
    if (p >= text.size()) {
        length = 0;
        return npos;
    }
    std::size_t e = p;
    while (e < text.size() && isLetter(static_cast<unsigned char>(text[e]))) ++e;
    length = e - p;
    return p;
}

// Only a whole letter run counts, so "EXPX" does not contain the word "EXP".
std::size_t FindWord(const std::string& text, const std::string& word) {
    std::size_t len = 0;
    for (std::size_t p = NextLetterRun(text, 0, len); p != npos; p = NextLetterRun(text, p + len, len)) {
        if (text.compare(p, len, word) == 0 && len == word.size()) return p;
    }
    return npos;
}

// Rebuilds the list from scratch, so it must run again after any change to UserFunctions.
void FormulaEngine::BuildReservedNames() {
    static const char* const kFixed[] = {"EXP", "MAX", "JOINX", "JOINY", "JOINZ",
                                         "ZETA", "DERX", "DERY", "DERZ", "XDOT"};
    ReservedNames.assign(std::begin(kFixed), std::end(kFixed));
    FixedReservedCount = 9;
    // The list grows with the user functions: every name that holds X, Y or Z stays protected.
    for (const UserFunction& f : UserFunctions) {
        const std::string name = UpperAscii(f.name);
        if (name.find_first_of("XYZ") != npos) ReservedNames.push_back(name);
    }
    LastReservedIndex = static_cast<std::int16_t>(ReservedNames.size() - 1);
}

// Overwrites each byte of an occurrence with its entry index plus one, so "EXP(X)" becomes three
// bytes of 1 followed by "(X)", and the X of EXP is no longer a letter for later passes. Returns
// the highest index used, or -1, which UnmaskReservedNames needs.
int FormulaEngine::MaskReservedNames(std::string& text) const {
    // Markers are the bytes 1..31: entries beyond the 31st are covered by SubstituteXYZ only.
    const std::size_t n = std::min<std::size_t>(ReservedNames.size(), 31);
    const std::vector<std::string> names(ReservedNames.begin(), ReservedNames.begin() + static_cast<long>(n));
    const std::vector<int> cover = reservedCover(names, text);
    int highest = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (cover[i] < 0) continue;
        text[i] = static_cast<char>(cover[i] + 1);
        highest = std::max(highest, cover[i]);
    }
    return highest;
}

// Writes back the whole name for a mask byte and skips its length. Masking wrote exactly that many
// bytes per occurrence, so back-to-back occurrences such as two EXPs line up again.
void FormulaEngine::UnmaskReservedNames(std::string& text, int highest) const {
    for (std::size_t i = 0; i < text.size();) {
        const int b = static_cast<unsigned char>(text[i]);
        if (b >= 1 && b <= highest + 1 && static_cast<std::size_t>(b - 1) < ReservedNames.size()) {
            const std::string& name = ReservedNames[static_cast<std::size_t>(b - 1)];
            for (std::size_t k = 0; k < name.size() && i + k < text.size(); ++k) text[i + k] = name[k];
            i += std::max<std::size_t>(name.size(), 1);
        } else {
            ++i;
        }
    }
}

// Replaces each X, Y and Z lying outside every reserved name (all entries, not only the 31 the
// masking covers) with tx, ty and tz. A null or empty replacement keeps the letter: with tx "T",
// "EXP(X)" becomes "EXP(T)".
int FormulaEngine::SubstituteXYZ(std::string& text, std::size_t size, const char* tx, const char* ty,
                                 const char* tz) const {
    const std::vector<int> cover = reservedCover(ReservedNames, text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char* rep = nullptr;
        if (cover[i] < 0) {
            if (c == 'X') rep = tx;
            else if (c == 'Y') rep = ty;
            else if (c == 'Z') rep = tz;
        }
        if (rep && *rep) out += rep;
        else out.push_back(c);
    }
    // A result that does not fit leaves the text as it was.
    if (out.size() > size) return ErrOutOfLimits;
    text = out;
    return 0;
}

// The first entry with an exact name decides; 0 means no keyword, and CIS, RE and IM are unknown
// outside a complex window.
int FormulaEngine::LookupKeyword(const std::string& run) const {
    for (const KeywordEntry& e : Keywords) {
        if (run == e.name) {
            if (!ComplexWindow && (e.code == KwCis || e.code == KwRe || e.code == KwIm)) return 0;
            return e.code;
        }
    }
    return 0;
}

// Rewrites each call NAME( into UDFNX(, UDFNY( or UDFNZ( for arity 1, 2 or 3, followed by the
// formula and a comma. With SQ of arity 1 and formula X^2, "SQ(3)" becomes "UDFNX(X^2,3)".
// Functions go from last to first, so an inserted formula is still expanded for functions stored
// before it.
int FormulaEngine::InlineUserFunctions(std::string& text, std::size_t size) const {
    for (std::size_t fi = UserFunctions.size(); fi-- > 0;) {
        const UserFunction& f = UserFunctions[fi];
        const std::string name = upperNoBlanks(f.name);
        const std::string formula = upperNoBlanks(f.formula);
        const int k = f.arity;
        for (;;) {
            // The first occurrence of the name that is followed by a bracket.
            std::size_t pos = npos, len = 0;
            for (std::size_t p = NextLetterRun(text, 0, len); p != npos; p = NextLetterRun(text, p + len, len)) {
                if (len == name.size() && text.compare(p, len, name) == 0 && p + len < text.size() &&
                    text[p + len] == '(') {
                    pos = p;
                    break;
                }
            }
            // This is checked on every pass, even when no call is left. It also ends the loop when
            // a formula calls its own name, since each expansion then lengthens the text.
            if (text.size() + formula.size() + 10 > size) return ErrOutOfLimits;
            if (pos == npos) break;
            const std::size_t open = pos + name.size();
            const std::size_t close = MatchingParen(text, open);
            if (close == npos) return ErrMissingParen;
            // Arity k needs at least k-1 top-level commas; extra arguments pass here.
            if (k > 1 && topLevelCommas(text, open, close).size() < static_cast<std::size_t>(k - 1)) {
                return ErrMissingData;
            }
            const char letter = static_cast<char>('X' + std::clamp(k, 1, 3) - 1);
            text = text.substr(0, pos) + "UDFN" + letter + "(" + formula + "," + text.substr(open + 1);
        }
    }
    return 0;
}

// Expands each square-sign byte into "^2"; the text stays unchanged when the result would exceed
// size.
int FormulaEngine::ReplaceSquareSign(std::string& text, std::size_t size) const {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) == OpSquare) out += "^2";
        else out.push_back(c);
    }
    if (out.size() > size) return ErrOutOfLimits;
    text.swap(out);
    return 0;
}

// Replaces each keyword run by its code bytes. A longer unknown run gets a '*' after its first
// letter and is rescanned from the next letter, so "XSIN" becomes "X*" plus the code of SIN, and
// "AB" becomes "A*B".
int FormulaEngine::EncodeKeywords(std::string& text, std::size_t size) const {
    std::size_t pos = 0, len = 0;
    while ((pos = NextLetterRun(text, pos, len)) != npos) {
        int code = LookupKeyword(text.substr(pos, len));
        // ABS, LOG and ARG take their two-argument codes when their brackets hold a top-level
        // comma, as in "LOG(8,2)". Outside a complex window, ARG without one is dropped and split
        // like any unknown run.
        if (code == KwAbs || code == KwLog || code == KwArg) {
            const std::size_t after = pos + len;
            const bool comma = after < text.size() && text[after] == '(' && NextTopLevelComma(text, after) != npos;
            if (comma) code = code == KwAbs ? OpAbs2 : code == KwLog ? KwLogBase : OpArg2;
            else if (code == KwArg && !ComplexWindow) code = 0;
        }
        if (code != 0) {
            const std::string bytes = codeBytes(code);
            text.replace(pos, len, bytes);
            // Skipping the code bytes matters, since a family byte is followed by an index byte
            // such as 'X' that would otherwise be read as a letter.
            pos += bytes.size();
        } else if (len == 1) {
            pos += 1;
        } else {
            text.insert(pos + 1, 1, '*');
            pos += 2;
        }
        // The text is rewritten in place, so on ErrOutOfLimits it already holds part of the
        // rewrite.
        if (text.size() > size) return ErrOutOfLimits;
    }
    return 0;
}

// Puts byte 1 at each occurrence of letter letterIndex + '@' (24 gives 'X'), found case-blind
// through an uppercased copy, except inside keywords. Each run is retried from its next letter, so
// in "XEXP" the first X is marked but the X of EXP is not.
void FormulaEngine::MarkFreeLetter(std::string& text, int letterIndex) const {
    const std::string up = UpperAscii(text);
    const char letter = static_cast<char>(letterIndex + '@');
    std::size_t pos = 0, len = 0;
    while ((pos = NextLetterRun(up, pos, len)) != npos) {
        if (LookupKeyword(up.substr(pos, len)) != 0) {
            pos += len;
            continue;
        }
        if (up[pos] == letter) text[pos] = 1;
        pos += 1;
    }
}

// Expands each byte 1 into replacement; a result longer than limit is cut to limit rather than
// rejected.
void FormulaEngine::ReplaceMarked(std::string& text, const std::string& replacement, std::size_t limit) {
    std::string out;
    for (char c : text) {
        if (c == 1) out += replacement;
        else out.push_back(c);
    }
    if (out.size() > limit) out.resize(limit);
    text.swap(out);
}

// Byte 0xB2 becomes the square sign's code. Text holding the sign's own byte is rejected, because
// it could not be told apart from a converted sign. out changes only on success.
bool FormulaTextFromCodePage(const std::string& text, std::string& out) {
    std::string r;
    r.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case 0xB2:
            r.push_back(static_cast<char>(OpSquare));
            break;
        case OpSquare:  // "ý": its byte is the square sign's code
        case 0x81:      // the five bytes the code page leaves undefined
        case 0x8D:
        case 0x8F:
        case 0x90:
        case 0x9D:
            return false;
        default:
            r.push_back(ch);
        }
    }
    out.swap(r);
    return true;
}

}  // namespace marlith
