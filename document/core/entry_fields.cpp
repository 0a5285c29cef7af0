/*
 * Decides which dialog controls an item's entry form shows, and converts that form's small typed
 * fields between text and values. Each control table holds, per item kind in kind order, a run of
 * control numbers closed by E. EntryControlTable picks the table from the type's hundreds,
 * FindControlList skips to the kind's run, and EntryControlIds adds the control's id base to each
 * number. The parsers trim blanks, accept optional marks such as brackets, '@' letters, '?' and a
 * trailing '@', and return 0 or an error code; the formatters rebuild the text.
 */
#include "document/core/entry_fields.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/text_helpers.h"
#include "document/core/item_kinds.h"

namespace marlith {

namespace {

// Separates the runs; control numbers are positive, so -1 cannot be mistaken for one.
constexpr int E = -1;  // separates the runs of two kinds

// 2D kinds 1..26 (201..226).
const std::vector<int> kEdits2D = {
    12, 15, 16, 17, 21, 23, 27, E,          // 201
    13, 15, 16, 17, 21, 23, 27, E,          // 202
    11, 12, 15, 16, 17, 21, 23, 27, 34, 35, E,  // 203
    14, 18, 27, E,                          // 204
    11, 12, 13, 14, 27, 35, E,              // 205
    12, 15, 16, 17, 21, 23, 27, E,          // 206
    15, 21, 23, 27, 34, 35, 36, E,          // 207
    11, 12, 13, 27, E,                      // 208
    11, 12, 13, 14, 27, E,                  // 209
    11, 12, 14, 15, 25, 26, 27, E,          // 210
    13, 25, 26, 27, E,                      // 211
    11, 12, E,                              // 212
    12, 15, 21, 23, 25, 27, E,              // 213
    E,                                      // 214
    14, 27, E,                              // 215
    E, E,                                   // 216, 217
    11, 12, 16, 17, 27, 35, E,              // 218
    E,                                      // 219
    13, E,                                  // 220
    E, E, E, E,                             // 221..224
    11, 15, 21, 23, 25, 26, 27, E,          // 225
    11, 12, 13, 27,                         // 226
};
// A kind past the table's last run (here 226) finds no run and gets an empty list.
const std::vector<int> kChecks2D = {
    1, 2, 3, 4, E,  // 201
    2, 3, 4, E,     // 202
    1, 3, 4, 6, E,  // 203
    1, 2, 3, 4, E,  // 204
    5, E,           // 205
    1, 3, 4, E,     // 206
    E, E,           // 207, 208
    5, E,           // 209
    2, 4, 6, E,     // 210
    4, E,           // 211
    1, 4, 6, E,     // 212
    1, 2, E,        // 213
    E, E, E, E,     // 214..217
    2, 6, E,        // 218
    E,              // 219
    4, E,           // 220
    E, E, E, E, E,  // 221..225
};
// Numbers here are added to the radio base 250, so the run of 201 yields ids 251..256.
const std::vector<int> kRadios2D = {
    1, 2, 3, 4, 5, 6, E,        // 201
    1, 2, 4, 5, E,              // 202
    1, 2, 4, 5, E,              // 203
    E,                          // 204
    1, 2, 3, 4, 5, 6, 7, E,     // 205
    1, 2, 3, 4, 5, 6, E,        // 206
    1, 2, E,                    // 207
    1, 2, 3, E,                 // 208
    1, 2, E,                    // 209
    1, 2, 3, E,                 // 210
    1, 2, E,                    // 211
    E, E, E, E, E, E, E, E,     // 212..219
    2, 3, 4, 5, 6, 7, 8, 9, 10, E,  // 220
    E, E, E, E, E,              // 221..225
    1, 2, 3,                    // 226
};
// Only kinds 201..206 have static controls. The run of 206 needs no closing separator because the
// table's end also ends a run.
const std::vector<int> kStatics2D = {
    1, 2, 3, 4, E,  // 201
    1, 2, 3, 4, E,  // 202
    1, 2, 3, 4, E,  // 203
    E, E,           // 204, 205
    1, 2, 3, 4,     // 206
};

// 3D kinds 1..25 (301..325).
const std::vector<int> kEdits3D = {
    13, 16, 17, 19, 20, 21, 22, 23, 24, 27, E,                  // 301
    13, 16, 17, 19, 20, 21, 22, 23, 24, 27, E,                  // 302
    11, 12, 13, 16, 17, 19, 20, 21, 22, 23, 24, 27, E,          // 303
    11, 12, 13, 19, 21, 23, 27, 34, 35, E,                      // 304
    18, 27, E,                                                  // 305
    11, 12, 13, 14, 16, 17, 19, 20, 21, 22, 23, 24, 27, E,      // 306
    11, 12, 13, 16, 17, 19, 20, 21, 22, 23, 24, 27, 34, 35, 36, E,  // 307
    11, 12, 13, 14, 15, 16, 19, 27, 35, E,                      // 308
    11, 12, 13, 14, 27, E,                                      // 309
    11, 12, 13, 14, 15, 25, 26, 27, E,                          // 310
    E,                                                          // 311
    11, 12, 13, E,                                              // 312
    E, E,                                                       // 313, 314
    11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24, 27, E,  // 315
    14, 16, 17, 19, 20, 21, 22, 23, 24, 27, E,                  // 316
    E, E, E, E, E, E, E, E,                                     // 317..324
    11, 12, 15, 18, 21, 23, 25, 26, 27,                         // 325
};
const std::vector<int> kChecks3D = {
    2, 4, 5, 6, E,  // 301
    2, 4, 5, 6, E,  // 302
    2, 4, 5, 6, E,  // 303
    1, E,           // 304
    E,              // 305
    2, 4, 5, 6, E,  // 306
    2, 4, 5, 6, E,  // 307
    E,              // 308
    5, E,           // 309
    1, 2, 6, E,     // 310
    E,              // 311
    1, 6, E,        // 312
    E, E,           // 313, 314
    2, 4, 5, 6, E,  // 315
    2, 4, 5, 6,     // 316
};
// Kinds 301..307 have empty runs; only 308 and 309 list radio buttons.
const std::vector<int> kRadios3D = {
    E, E, E, E, E, E, E,  // 301..307
    1, 2, 3, 4, E,        // 308
    1, 2,                 // 309
};
// No 3D kind has static controls, so every lookup here yields an empty list.
const std::vector<int> kStatics3D = {};

// The two map kinds: edit number 11 for the first, 11 and 12 for the second (ids 211 and 212).
const std::vector<int> kEditsMap = {11, E, 11, 12};
const std::vector<int> kNone = {};

// The base added to a table number, so check number 4 becomes id 274; a value outside the four
// controls gets base 0.
int IdBase(EntryControl control) {
    switch (control) {
        case EntryControl::Edit: return 200;
        case EntryControl::Check: return 270;
        case EntryControl::Radio: return 250;
        case EntryControl::Static: return 280;
    }
    return 0;
}


// A decimal integer with an optional sign and blanks around it.
bool PlainInteger(const std::string& text, long& out) {
    // Only an optional sign followed by digits passes; a lone sign or any other character fails.
    // More than nine digits are clamped to ±1000000000 instead of converted, so strtol is never
    // handed a value out of range: "12345678901" gives 1000000000.
    const std::string t = TrimBlanks(text);
    if (t.empty()) return false;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return false;
    for (std::size_t k = i; k < t.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
    if (t.size() - i > 9) {
        out = t[0] == '-' ? -1000000000L : 1000000000L;
        return true;
    }
    out = std::strtol(t.c_str(), nullptr, 10);
    return true;
}

}  // namespace

// Drops leading and trailing characters for which isspace holds; an all-blank text becomes empty.
std::string TrimBlanks(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

const std::vector<int>& EntryControlTable(int type, EntryControl control) {
    // Types above 400 are map kinds, 301..400 are 3D kinds and anything else is 2D; map kinds have
    // only edit controls.
    const bool map = type > 400, space = type > 300 && !map;
    switch (control) {
        case EntryControl::Edit: return map ? kEditsMap : space ? kEdits3D : kEdits2D;
        case EntryControl::Check: return map ? kNone : space ? kChecks3D : kChecks2D;
        case EntryControl::Radio: return map ? kNone : space ? kRadios3D : kRadios2D;
        case EntryControl::Static: return map ? kNone : space ? kStatics3D : kStatics2D;
    }
    return kNone;
}

std::size_t FindControlList(const std::vector<int>& table, int kind) {
    std::size_t i = 0;
    // The increment after each separator leaves i just past it, so after kind - 1 separators i
    // sits at the kind's first number: kind 3 in kEdits2D lands on the 11 of 203's run. Kind 1 or
    // less gives 0, and a kind beyond the table's runs gives table.size(), an empty run.
    for (int separators = 0; separators < kind - 1 && i < table.size(); ++i)
        if (table[i] == E) ++separators;
    return i;
}

std::vector<int> EntryControlIds(int type, EntryControl control) {
    const std::vector<int>& table = EntryControlTable(type, control);
    std::vector<int> ids;
    // The kind is type % 100, and the run ends at the next E or at the table's end. The edits of
    // 204 (14, 18 and 27) become ids 214, 218 and 227.
    for (std::size_t i = FindControlList(table, type % 100); i < table.size() && table[i] != E; ++i)
        ids.push_back(IdBase(control) + table[i]);
    return ids;
}

// Numbers the types consecutively: 201 gives 1, 225 gives 25, 301 gives 26, 325 gives 50 and 401
// gives 51.
int EntryTypeIndex(int type) { return (type / 100 - 2) * 25 + type % 100; }

int EntryHelpTopic(int type, bool polynomial) {
    // Polynomial entries share one help topic whatever their type; an unknown type gets topic 0.
    if (polynomial) return 204;
    const ItemKind* kind = FindItemKind(type);
    return kind ? kind->helpTopic : 0;
}

int PenColourTitle(int type) {
    const ItemKind* kind = FindItemKind(type);
    return kind ? kind->penTitle : 110;  // "curva"
}

// ---- field length ----

int ParseFieldLength(const std::string& text, bool bracketsAllowed, const EntryNumberFn& toNumber,
                     FieldLengthEntry& out) {
    // Accepts an optional bracketed form, a number and an optional "@letter"; out is written only
    // on success.
    std::string t = TrimBlanks(text);
    bool bracketed = false;
    // Only the text between '[' and the first ']' is kept, and anything after the ']' is ignored;
    // a missing ']' is error 6.
    if (bracketsAllowed && !t.empty() && t[0] == '[') {
        const std::size_t close = t.find(']');
        if (close == std::string::npos) return 6;
        t = TrimBlanks(t.substr(1, close - 1));
        bracketed = true;
    }
    std::string number = t;
    int letter = 0;
    const std::size_t at = t.find('@');
    if (at != std::string::npos) {
        const std::string rest = TrimBlanks(t.substr(at + 1));
        // Exactly one letter must follow the first '@', else error 1. Letters map A=1 through
        // Z=26, in either case.
        if (rest.size() != 1 || !std::isalpha(static_cast<unsigned char>(rest[0]))) return 1;
        letter = std::toupper(static_cast<unsigned char>(rest[0])) - '@';
        number = t.substr(0, at);
    }
    Real v = 0;
    // A nonzero code from the number converter is returned unchanged.
    if (const int code = toNumber(number, v)) return code;
    const Real tenths = std::round(v * 10);
    // The length is kept in tenths, from 2 (0.2) to 32767. A NaN fails the >= test, and letters Y
    // and Z (25, 26) are refused too, all with error 17. Example: "[1.5 @ b]" gives tenths 15,
    // letter 2, bracketed.
    if (!(tenths >= 2) || tenths > 32767 || letter > 24) return 17;
    out.tenths = std::int16_t(tenths);
    out.letter = std::int16_t(letter);
    out.bracketed = bracketed;
    return 0;
}

std::string FormatFieldLength(const FieldLengthEntry& entry, bool bracketsAllowed, Real letterValue) {
    std::string text;
    // With a letter, the text shows that letter's current value rather than the stored tenths,
    // followed by '@' and the letter (letter 2 prints 'B').
    if (entry.letter > 0) {
        text = TrimBlanks(FormatLongDouble(letterValue, 0, 1)) + "@" + char('@' + entry.letter);
    } else {
        text = TrimBlanks(FormatLongDouble(Real(entry.tenths) * 0.1L, 0, 1));
    }
    if (bracketsAllowed && entry.bracketed) text = "[" + text + "]";
    return text;
}

// ---- end markers ----

EndMarker EndMarkerFromValues(Real circle, Real arrow) {
    EndMarker m;
    // A circle wins when both values are nonzero. The size adds both magnitudes and truncates, and
    // the marker is solid when either value is positive: circle -3, arrow 0 gives a hollow circle
    // of size 3.
    m.style = circle != 0 ? kEndCircle : arrow != 0 ? kEndArrow : kEndNone;
    m.size = int(std::fabs(circle) + std::fabs(arrow));
    m.solid = circle > 0 || arrow > 0;
    return m;
}

void EndMarkerToValues(const EndMarker& marker, Real& circle, Real& arrow) {
    // The inverse: the size, negated when hollow, goes into the field of the marker's style;
    // kEndNone leaves both at 0.
    const Real v = marker.solid ? Real(marker.size) : -Real(marker.size);
    circle = marker.style == kEndCircle ? v : 0;
    arrow = marker.style == kEndArrow ? v : 0;
}

std::string EndMarkerSizeText(Real circle, Real arrow) {
    // An empty text stands for a zero sum; otherwise the text is the rounded sum of magnitudes.
    const long sum = std::lround(double(std::fabs(circle) + std::fabs(arrow)));
    return sum == 0 ? std::string() : std::to_string(sum);
}

// ---- range bounds ----

bool SplitBoundLetter(const std::string& part, std::string& number, int& letter) {
    // The last '@' splits the part. The text after it must be one letter and the text before it
    // non-empty, else the result is false and the outputs are untouched.
    const std::size_t at = part.rfind('@');
    if (at == std::string::npos) return false;
    const std::string rest = TrimBlanks(part.substr(at + 1));
    const std::string head = TrimBlanks(part.substr(0, at));
    if (rest.size() != 1 || !std::isalpha(static_cast<unsigned char>(rest[0])) || head.empty()) return false;
    number = head;
    letter = std::toupper(static_cast<unsigned char>(rest[0])) - '@';
    return true;
}

bool JoinRangeText(const std::string& low, const std::string& high, std::string& out) {
    // The joined "low;high" text may be at most 255 characters.
    if (low.size() + high.size() + 1 > 255) return false;
    out = low + ";" + high;
    return true;
}

// ---- texts built from other texts ----

std::array<std::string, 3> SphericalTexts(const std::string& r) {
    // r is parenthesised so that a compound radius such as 1+t multiplies as a whole.
    return {"(" + r + ")sin(u)cos(t)", "(" + r + ")sin(u)sin(t)", "(" + r + ")cos(u)"};
}

bool SplitAtSeparator(const std::string& text, const std::string& separator, std::string& first,
                      std::string& second) {
    if (separator.empty()) return false;
    // Round and square brackets share one depth counter, and a closer at depth 0 is ignored. The
    // first separator found at depth 0 splits the text: "f(a;b);c" with ";" gives "f(a;b)" and
    // "c".
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '[') ++depth;
        else if ((c == ')' || c == ']') && depth > 0) --depth;
        else if (depth == 0 && text.compare(i, separator.size(), separator) == 0) {
            first = text.substr(0, i);
            second = text.substr(i + separator.size());
            return true;
        }
    }
    return false;
}

int SplitMeshRefinement(const std::string& text, std::string& count) {
    const std::size_t at = text.find('@');
    // Without '@' the whole text is the count and there is no refinement code.
    if (at == std::string::npos) {
        count = text;
        return 0;
    }
    count = text.substr(0, at);
    long d = 0;
    if (!PlainInteger(text.substr(at + 1), d)) return 0;
    // Only 1, 2, 3, 11, 12 and 13 pass (units 1..3, tens 0 or 1). Anything else, including a
    // negative or unparsable suffix, gives 0, while count still holds the text before '@'.
    return (d % 10 >= 1 && d % 10 <= 3 && d / 10 >= 0 && d / 10 <= 1) ? int(d) : 0;
}

// ---- small numeric fields ----

void StripPenWidthMarks(std::string& text, bool& dots, bool& makeDefault) {
    // Both marks are detected anywhere in the text, and every occurrence is removed.
    dots = text.find('?') != std::string::npos;
    makeDefault = text.find('@') != std::string::npos;
    std::string t;
    for (char c : text)
        if (c != '?' && c != '@') t += c;
    text = t;
}

int ParseStepDivisor(const std::string& text, bool hollowAllowed, std::int16_t& out, bool& hollow) {
    std::string t = TrimBlanks(text);
    hollow = false;
    // Only a trailing '@' marks hollow, and only when hollowAllowed is set; it is removed before
    // the number is read.
    if (hollowAllowed && !t.empty() && t.back() == '@') {
        hollow = true;
        t.pop_back();
    }
    long v = 0;
    // Zero, out-of-limit and non-integer texts are error 17. out is written only on success, but
    // hollow may already have been set.
    if (!PlainInteger(t, v) || v == 0 || v > kStepDivisorLimit || v < -kStepDivisorLimit) return 17;
    out = std::int16_t(v);
    return 0;
}

}  // namespace marlith
