#pragma once
// The field map of the equation-entry dialog: which controls each item type's dialog holds, and
// the small text rules its fields follow (field lengths, end markers, range bounds tied to a
// parameter letter, the spherical surface's generated texts, the segment profile of a surface of
// revolution, the refined mesh code, pen widths and drawing densities).
//
// Control ids follow one scheme: edit 200 + k, check box 270 + k, radio button 250 + k, static
// 280 + k. The control tables hold, per dimension (2D types 201..226, 3D types 301..325, mapping
// types 401/402), one run of numbers k per kind in type order, runs separated by -1; a kind
// without such controls has an empty run.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/vectors.h"

namespace marlith {

// Converts a formula text to a number: 0, or the message code.
using EntryNumberFn = std::function<int(const std::string& text, Real& out)>;

enum class EntryControl { Edit, Check, Radio, Static };

// The table of one control kind for the dimension of `type`.
const std::vector<int>& EntryControlTable(int type, EntryControl control);
// The start of the run of `kind` (1-based kind number: type mod 100) in a table: the position
// after kind - 1 separators. The run ends at the next -1 or at the end of the table.
std::size_t FindControlList(const std::vector<int>& table, int kind);
// The control ids of `type` (213 for the polynomial) of one control kind, in run order.
std::vector<int> EntryControlIds(int type, EntryControl control);

// Index of the remembered position of a type's dialog: (type / 100 - 2) * 25 + type mod 100.
int EntryTypeIndex(int type);
// String id of the help topic of a type's dialog (the polynomial's with `polynomial`); 0 when
// the type has none.
int EntryHelpTopic(int type, bool polynomial);
// String id of the colour window's title when the pen colour is edited.
int PenColourTitle(int type);

// ---- field length of slope and direction fields (edit 225 of 210, 211, 310) ----
struct FieldLengthEntry {
    std::int16_t tenths = 15;  // FieldLength
    std::int16_t letter = 0;   // the parameter letter giving the length (Mode32), 0 none
    bool bracketed = false;    // Opt55: vectors drawn in proportion
};
// "v", "v@L", "[v]" or "[v@L]" (brackets only when allowed): 0 with `out` set; 6 for "[" without
// "]", the number's code, 1 for a letter outside A..Z, 17 for a length below 2 tenths, one beyond
// the 16-bit field or a letter beyond X.
int ParseFieldLength(const std::string& text, bool bracketsAllowed, const EntryNumberFn& toNumber,
                     FieldLengthEntry& out);
// The length as shown: v with one decimal, or the letter's current value and the letter; in
// brackets when bracketed and allowed.
std::string FormatFieldLength(const FieldLengthEntry& entry, bool bracketsAllowed, Real letterValue);

// ---- end markers (types 201, 202, 203, 206) ----
enum EndMarkerStyle : int { kEndNone = 0, kEndCircle = 1, kEndArrow = 2 };
struct EndMarker {
    int style = kEndNone;
    int size = 0;  // 1..19 when a marker is drawn
    bool solid = false;
};
// From the circle and arrow values of one end (negative: not filled).
EndMarker EndMarkerFromValues(Real circle, Real arrow);
// Back into the circle and arrow values of that end.
void EndMarkerToValues(const EndMarker& marker, Real& circle, Real& arrow);
// The size as shown: the sum of the two magnitudes, empty when 0.
std::string EndMarkerSizeText(Real circle, Real arrow);
constexpr int kEndMarkerSizeLimit = 19;

// ---- range bounds ----
// "2.5@A" (the number may be a formula, the letter A..Z in either case): true with the number
// text and the letter index 1..26; false for any other text.
bool SplitBoundLetter(const std::string& part, std::string& number, int& letter);
// Joins the two parts of a range text with ';'; false when the result would not fit the item's
// 255-character text.
bool JoinRangeText(const std::string& low, const std::string& high, std::string& out);

// ---- texts built from other texts ----
// The parametric texts of a spherical surface r = f(t, u): "(r)sin(u)cos(t)", "(r)sin(u)sin(t)",
// "(r)cos(u)".
std::array<std::string, 3> SphericalTexts(const std::string& r);
// The longest radius text whose generated texts still fit an item text.
constexpr std::size_t kSphericalRadiusLimit = 255 - 14;
// Splits at the first occurrence of `separator` outside parentheses and brackets: false when
// there is none. The parts keep their blanks.
bool SplitAtSeparator(const std::string& text, const std::string& separator, std::string& first,
                      std::string& second);
// The refined-mesh code of a surface of revolution's divisions text "36@12": the text before "@"
// in `count` and the code d when d mod 10 is 1..3 and d / 10 is 0..1, else 0. Without "@" the code
// is 0 and `count` the whole text.
int SplitMeshRefinement(const std::string& text, std::string& count);

// The text without blanks at either end.
std::string TrimBlanks(const std::string& text);

// ---- small numeric fields ----
// A pen width text: the "?" (curve drawn as dots) and "@" (the window's default width) marks are
// reported and removed from `text`.
void StripPenWidthMarks(std::string& text, bool& dots, bool& makeDefault);
// The drawing density: a plain integer, not 0, magnitude at most 10,000 (else 17); with
// `hollowMark` allowed, a "@" after the number reports the hollow flag.
int ParseStepDivisor(const std::string& text, bool hollowAllowed, std::int16_t& out, bool& hollow);
constexpr int kStepDivisorLimit = 10000;

}  // namespace marlith
