/*
 * Builds the short texts and screen positions a plot window needs: number pairs or complex
 * numbers, where a click's read-out and each item's label go, the two-bit group codes of
 * coordinate letters, and a one-line description of a start record. The functions share no state.
 * ItemLabelPosition takes its row count from ItemLabelRowsPerColumn, so both always agree on one
 * layout. DecodeCoordinateLetters rebuilds a text in X, Y, Z, R, T, P order from the code that
 * EncodeCoordinateLetters makes.
 */
#include "document/core/item_texts.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/text_helpers.h"
#include "document/core/initial_point.h"
#include "document/core/plot_item.h"
#include "document/core/transforms.h"
#include "resources/core/resources.h"
#include "shell/core/plot_base.h"

namespace marlith {

namespace {

// String-table texts of the descriptions.
constexpr int kStrLevelCurve = 100;  // "-curva de nivel"
constexpr int kStrTerms = 101;       // "terminos"
constexpr int kStrSteps = 135;       // "pasos"
constexpr int kStrModifiedEuler = 180;
constexpr int kStrEuler = 181;
constexpr int kStrRungeKutta = 200;
constexpr int kStrForward = 207;   // "fwd"
constexpr int kStrBackward = 208;  // "bkw"

// A letter's index is its slot in the code: X uses bits 0-1 and P uses bits 10-11.
constexpr char kCoordinateLetters[] = {'X', 'Y', 'Z', 'R', 'T', 'P'};
constexpr int kCoordinateLetterCount = 6;

}  // namespace

std::string FormatNumberText(Real a, Real b, const NumberTextFormat& f, char open, char close) {
    std::string text;
    if (open) text += open;
    // In a complex window the sign of b goes into the separator, so b = -2.5 shows " - " and then
    // 2.5.
    if (f.complexWindow) {
        text += FormatValue(a, f.decimals, f.width, false);
        text += b < 0 ? " - " : " + ";
        text += FormatValue(std::fabs(b), f.decimals, f.width, false);
        text += 'i';
        if (close) text += close;
        return text;
    }
    text += RealToText(a, f.decimals);
    if (close) {
        text += ',';
        text += RealToText(b, f.decimals);
        text += close;
    } else {
        text += ' ';
        text += RealToText(b, f.decimals);
    }
    return text;
}

TPoint ReadoutPlacement(TPoint click, TSize text, int areaWidth) {
    int x = click.x - text.cx / 2;
    int y = click.y;
    // Example: click x 100, text 60 wide, area 120: x = 70, which overflows, so x = 120 - 4 - 60 =
    // 56.
    if (x + text.cx > areaWidth) x = areaWidth - 4 - text.cx;
    // A text wider than the area still gets x = 4 here.
    if (x < 0) x = 4;
    const int below = 3 * text.cy / 2;
    // y is the text's bottom. With h 16, below is 24; a click at y 20 has 28 > 20, so the text
    // moves to y 44.
    if (below + 4 > y) y += below;
    return {x, y};
}

int ItemLabelRowsPerColumn(int lineHeight, int areaHeight) {
    // A line height of zero or less would divide by zero, so it counts as 1.
    const int h = std::max(lineHeight, 1);
    // Example: area 100 high, h 16: 94 / 16 gives 5 rows.
    return std::max((areaHeight - 6) / h, 1);
}

TPoint ItemLabelPosition(int n, int lineHeight, int areaWidth, int areaHeight) {
    const int h = std::max(lineHeight, 1);
    const int rows = ItemLabelRowsPerColumn(h, areaHeight);
    // With 5 rows, n = 7 lands in column 1, row 2.
    const int column = n / rows, row = n % rows;
    return {column * ((areaWidth - 6) / 4) + 3, row * h + 3};
}

std::string ItemLabelText(const std::string& description) {
    return description.substr(0, std::min(description.size(), kItemLabelTextLimit));
}

std::int32_t EncodeCoordinateLetters(std::string& text) {
    RemoveChar(text, ' ');
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t first = text.find('/');
    const std::size_t second = first == std::string::npos ? std::string::npos : text.find('/', first + 1);
    const std::string group1 = text.substr(0, first);
    // group2 keeps its leading '/' and group3 keeps everything from the second '/', but letters
    // are what matter. With no '/', both groups are empty.
    const std::string group2 = first == std::string::npos ? std::string() : text.substr(first, second - first);
    const std::string group3 = second == std::string::npos ? std::string() : text.substr(second);
    std::int32_t code = 0;
    for (int k = 0; k < kCoordinateLetterCount; ++k) {
        const char letter = kCoordinateLetters[k];
        std::int32_t group = 0;
        if (group1.find(letter) != std::string::npos) group = 1;
        if (group2.find(letter) != std::string::npos) group = 2;
        // A letter found in several groups takes the last group tested.
        if (group3.find(letter) != std::string::npos) group = 3;
        // Example: "xy/z" gives X = 1, Y = 1, Z = 2, so the code is 1 + 4 + 32 = 37.
        code += group << (2 * k);
    }
    return code;
}

std::string DecodeCoordinateLetters(std::int32_t code) {
    // Both groups start with '/', so a size above 1 means a letter was added.
    std::string text, group2 = "/", group3 = "/";
    for (int k = 0; k < kCoordinateLetterCount; ++k) {
        const char letter = kCoordinateLetters[k];
        switch ((code >> (2 * k)) & 3) {
            case 1: text += letter; break;
            case 2: group2 += letter; break;
            case 3: group3 += letter; break;
            default: break;
        }
    }
    // Group 3 keeps its own slash even when group 2 is empty. A code with only P in group 3
    // decodes to "//P".
    if (group3.size() > 1) group2 += group3;
    if (group2.size() > 1) text += group2;
    return text;
}

std::string DescribeTrajectory(const InitialPoint& r, const TrajectoryTextContext& c) {
    auto number = [&](Real v) { return FormatValue(v, c.decimals, 0, true); };
    // Taking the remainder lets records started from formulas use the same kind branches as
    // numeric ones.
    const int k = r.Kind % kFormulaStartKind;
    auto method = [&] {
        const int name = r.Method == 0 ? kStrEuler : r.Method == 1 ? kStrModifiedEuler : kStrRungeKutta;
        return StrCat8(res::LoadString(kStrSteps), " ", number(r.Step), " ", res::LoadString(name));
    };
    if (k == kItemOdeOrderN) {
        std::string values = r.Texts[0].value_or(std::string());
        // Dropping the last character assumes the list ends in ';'.
        if (!values.empty()) values.pop_back();  // the list's final ';'
        return StrCat8("(", values, ") t = ", number(r.T0), " ", method());
    }
    std::string text = "(";
    // Records above kFormulaStartKind show their typed start texts. The others show the numeric
    // start, undone from log axes.
    if (r.Kind > kFormulaStartKind) {
        text += StrCat8(r.Texts[0].value_or(std::string()), ",", r.Texts[1].value_or(std::string()));
        if (c.dimension == 3) text += StrCat8(",", r.Texts[2].value_or(std::string()));
    } else {
        Vec2 start(r.Start.x, r.Start.y);
        FromLogCoordinates(c.logMode, start);
        text += StrCat8(number(start.x), ",", number(start.y));
        if (c.dimension == 3) text += StrCat8(",", number(r.Start.z));
    }
    if (k == kItemOdeDyDx) return text + StrCat8(") ", method());
    if (k == kItemRecursion)
        return text + StrCat8(") --> ", std::to_string(std::int64_t(RoundToInt(r.End)) + 1), " ", res::LoadString(kStrTerms));
    // End equal to T0 counts as backward.
    const std::string direction = res::LoadString(r.End > r.T0 ? kStrForward : kStrBackward);
    if (r.Kind == kItemIntersection) return text + StrCat8(") ", direction);
    if (r.Kind == kItemExplicitSurface || r.Kind == kItemImplicitSurface)
        return text + StrCat8(std::string(1, char(r.Method + 96)), " ", res::LoadString(kStrLevelCurve));
    return text + StrCat8(") t = ", number(r.T0), " ", direction, " t = ", number(r.End));
}

}  // namespace marlith
