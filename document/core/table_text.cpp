/*
 * Turns plot items into plain-text tables. TableKindOf picks the table for an item. The cell and
 * line helpers write each number right-aligned in a fixed width, or after a tab. The function and
 * coordinate tables sample the item's formula trees through the FormulaEngine over its saved
 * range, while the grid, web and orbital tables write stored points and values. TableRowBudget
 * keeps sampled tables within kTableTextBudget characters, and SplitTableSections and TableTitle
 * cut a long text into sections and name each one.
 */
#include "document/core/table_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "document/core/item_kinds.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "base/text_helpers.h"

namespace marlith {

namespace {

constexpr const char* kLineEnd = "\r\n";
// The corner of the grid table: its middle character becomes a backslash.
constexpr const char* kGridCornerExplicit = "y * x";
constexpr const char* kGridCornerCylindrical = "t * r";
// The n-body record: bodies at Points 0.., velocities at 12.., masses at 24.., start positions at
// 60.. and start velocities at 72...
constexpr int kOrbitalVelocity = 12;
constexpr int kOrbitalMass = 24;
constexpr int kOrbitalStart = 60;
constexpr int kOrbitalStartVelocity = 72;
constexpr int kOrbitalMaxBodies = 11;  // the centre of gravity takes the twelfth place
constexpr int kOrbitalDashes = 27;

// Decimals beyond what a field can be asked for are of no use and would only slow the output.
int ClampDecimals(int d) { return std::clamp(d, 0, 40); }

bool HasTree(const PlotItem& item, int k) { return item.Trees[std::size_t(k)] != nullptr; }

// The value of each column tree at `value` of the letter; false at the first tree that fails.
template <std::size_t N>
bool EvaluateColumns(std::array<EvalProgram, N>& programs, const std::array<bool, N>& present,
                     FormulaEngine& engine, int letter, Real value, std::array<Real, N>& out) {
    // A missing tree counts as a failure, so the row gets one undefined cell instead of partial
    // values.
    for (std::size_t k = 0; k < N; ++k) {
        if (!present[k]) return false;
        if (!programs[k].RunAt(engine, letter, value, out[k])) return false;
    }
    return true;
}

// Rows of a table of `columns` value columns against one letter over the item's table range.
// `evaluated` lists the trees evaluated in order, `shown` which of them are written and in what
// order; `budgetColumns` is the column count the row budget assumes.
template <std::size_t N>
void AppendSampledRows(std::string& out, PlotItem& item, FormulaEngine& engine, const TableFormat& f,
                       const TableTexts& texts, int letter, const std::array<int, N>& evaluated,
                       const std::vector<int>& shown, int rowChars, LoopControl* loop) {
    // Only present trees are compiled; a missing one is caught for each row by EvaluateColumns.
    std::array<EvalProgram, N> programs;
    std::array<bool, N> present{};
    for (std::size_t k = 0; k < N; ++k) {
        present[k] = HasTree(item, evaluated[k]);
        if (present[k]) programs[k].Build(item.Trees[std::size_t(evaluated[k])].get());
    }
    const int steps = item.TableSteps;
    // With SavedFrom 0, SavedTo 1 and 4 steps, step is 0.25 and the rows fall at 0, 0.25, ..., 1;
    // zero steps give step 0 and a single row.
    const Real step = steps != 0 ? (item.SavedTo - item.SavedFrom) / steps : 0;
    const int rows = TableRowBudget(out.size(), steps, rowChars);
    ParamGuard keep(engine.Params);
    std::array<Real, N> values{};
    // The bound is inclusive, so steps + 1 rows are written when the budget allows.
    for (int i = 0; i <= rows; ++i) {
        // A refused Spend ends the table before this row; a stop key ends it after the finished
        // row.
        if (loop && !loop->Spend()) return;
        const Real v = item.SavedFrom + i * step;
        AppendTableCell(out, v, f, true);
        if (!EvaluateColumns(programs, present, engine, letter, v, values)) {
            AppendTableTextCell(out, texts.undefined, f);
        } else {
            // Values were computed in evaluated order, and shown picks which of them to write and
            // in what order.
            for (int k : shown) AppendTableCell(out, values[std::size_t(k)], f, false);
        }
        out += kLineEnd;
        if (loop && loop->Poll() == kStopKey) return;
    }
}

}  // namespace

// ---------------------------------------------------------------- kinds

bool IsSolutionKind(int type) { return KindHas(type, kTraitSolution); }

// A solution table needs a start record, function tables exist only in 2D, and grid and coordinate
// tables only in 3D; an explicit graph with Opt60 set gets the web table instead.
TableKind TableKindOf(const PlotItem& item, int dimension, bool hasStartRecord) {
    const ItemKind* kind = FindItemKind(item.Type);
    const TableKind table = kind ? kind->table : TableKind::None;
    switch (table) {
        case TableKind::Solution: return hasStartRecord ? TableKind::Solution : TableKind::None;
        case TableKind::Integral:
        case TableKind::Orbital:
        case TableKind::Intrinsic: return table;
        case TableKind::Function:
            if (dimension == 3) return TableKind::None;
            return item.Type == kItemExplicit && item.Opt60 ? TableKind::Web : TableKind::Function;
        case TableKind::Grid:
        case TableKind::Coordinates: return dimension == 3 ? table : TableKind::None;
        default: return TableKind::None;
    }
}

// ---------------------------------------------------------------- cells and lines

std::string TableNumberText(Real value, int width, int decimals) {
    decimals = ClampDecimals(decimals);
    char buffer[128];
    // snprintf reports the whole length even when the text did not fit the buffer.
    const int n = std::snprintf(buffer, sizeof buffer, "%*.*Lf", decimals + 2, decimals, value);
    // Fixed form is kept when it fits the width, for infinities and NaN at any length, and only if
    // the buffer held the whole text; the minimum field of decimals + 2 only pads short numbers.
    if (n >= 0 && (n <= width || !std::isfinite(value)) && std::size_t(n) < sizeof buffer)
        return std::string(buffer, std::size_t(n));
    // Exponent form: as many decimals as the field holds with a blank before them (none at the
    // least), so that the cell stays apart from the one before it.
    for (int p = decimals;; --p) {
        // For example, 1e20 with width 10 and 2 decimals gives fixed text of 24 characters, so the
        // loop tries p = 2 and returns 1.00e+20, which is 8 characters.
        const int m = std::snprintf(buffer, sizeof buffer, "%.*Le", p, value);
        if (m < width || p == 0) return std::string(buffer, std::size_t(std::max(m, 0)));
    }
}

// Right-aligns by padding on the left up to width; a longer text is appended whole and never cut.
void AppendPadded(std::string& out, std::string_view text, int width) {
    if (int(text.size()) < width) out.append(std::size_t(width) - text.size(), ' ');
    out.append(text);
}

// In tab mode, every cell but the first of a line is a tab followed by the bare text; otherwise
// every cell is padded to the width.
void AppendTableCell(std::string& out, Real value, const TableFormat& f, bool first) {
    const std::string text = TableNumberText(value, f.width, f.decimals);
    if (f.tabs && !first) {
        out += '\t';
        out += text;
    } else {
        AppendPadded(out, text, f.width);
    }
}

// In tab mode this always starts with a tab, so it fits cells after the first.
void AppendTableTextCell(std::string& out, std::string_view text, const TableFormat& f) {
    if (f.tabs) {
        out += '\t';
        out.append(text);
    } else {
        AppendPadded(out, text, f.width);
    }
}

// Splits the kind's column string at spaces, skipping runs of them; an unknown type gives no
// names.
std::vector<std::string> TableColumnNames(int type) {
    const ItemKind* kind = FindItemKind(type);
    std::vector<std::string> names;
    for (const char* c = kind ? kind->tableColumns : ""; *c; ++c) {
        if (*c == ' ') continue;
        std::string name;
        while (*c && *c != ' ') name += *c++;
        names.push_back(name);
        // The inner loop stops on the terminator, and breaking here keeps ++c from stepping past
        // it.
        if (!*c) break;
    }
    return names;
}

void AppendTableHeader(std::string& out, int type, const TableFormat& f) {
    bool first = true;
    for (const std::string& name : TableColumnNames(type)) {
        if (f.tabs) {
            if (!first) out += '\t';
            AppendPadded(out, name, f.decimals);
        } else {
            AppendPadded(out, name, f.width);
        }
        first = false;
    }
    out += kLineEnd;
}

// Returns steps when every row fits in the characters left before kTableTextBudget, and otherwise
// the number that fit minus two. For example, 1000 characters left, rowChars 26 and 100 steps give
// quotient 38 and return 36.
int TableRowBudget(std::size_t length, int steps, int rowChars) {
    if (rowChars < 1) rowChars = 1;
    const long long left = length < kTableTextBudget ? (long long)(kTableTextBudget - length) : 0;
    const long long quotient = left / rowChars;
    if (quotient < steps) return int(quotient - 2);
    return steps;
}

// ---------------------------------------------------------------- tables

void AppendFunctionTable(std::string& out, PlotItem& item, FormulaEngine& engine, const TableFormat& f,
                         const TableTexts& texts, LoopControl* loop) {
    AppendTableHeader(out, item.Type, f);
    // A row is the letter column plus the value columns, each at width, plus 2 for the line end:
    // width 12 and one column give 26.
    const auto rowChars = [&](int columns) { return (columns + 1) * f.width + 2; };
    switch (FormOf(item.Type)) {
        case ItemForm::Graph:
            AppendSampledRows<1>(out, item, engine, f, texts, ParamIndexX, {1}, {0}, rowChars(1), loop);
            break;
        case ItemForm::Polar:
            // r, x and y: trees 2, 0 and 1.
            AppendSampledRows<3>(out, item, engine, f, texts, ParamIndexT, {0, 1, 2}, {2, 0, 1}, rowChars(3), loop);
            break;
        case ItemForm::Curve:
            AppendSampledRows<2>(out, item, engine, f, texts, ParamIndexT, {0, 1}, {0, 1}, rowChars(2), loop);
            break;
        default:
            break;
    }
}

void AppendCoordinateTable(std::string& out, PlotItem& item, FormulaEngine& engine, const TableFormat& f,
                           const TableTexts& texts, LoopControl* loop) {
    AppendTableHeader(out, item.Type, f);
    AppendSampledRows<3>(out, item, engine, f, texts, ParamIndexT, {0, 1, 2}, {0, 1, 2}, f.width * 4 + 2, loop);
}

void AppendGridTable(std::string& out, const PlotItem& item, const TableFormat& f, const TableTexts& texts) {
    const int columns = item.MeshT;
    const int rows = item.MeshU;
    // Computed in long long so that a large mesh cannot overflow before the budget check.
    const long long size = (long long)(rows + 2) * f.width * (columns + 2);
    if (columns < 1 || rows < 1 || size > (long long)kTableTextBudget) {
        out += texts.tooMuchData;
        return;
    }
    const Real x0 = item.RangeFrom.re;
    const Real dx = (item.RangeTo.re - item.RangeFrom.re) / columns;
    const Real y1 = item.RangeTo.im;
    const Real dy = (item.RangeTo.im - item.RangeFrom.im) / rows;
    std::string corner = item.Type == kItemCylindrical ? kGridCornerCylindrical : kGridCornerExplicit;
    corner[corner.size() / 2] = '\\';
    AppendPadded(out, corner, f.width);
    for (int j = 0; j <= columns; ++j) AppendTableCell(out, x0 + j * dx, f, false);
    out += kLineEnd;
    // The surface's points run column by column of x, rows + 1 to a column, lowest y first.
    for (int i = 0; i <= rows; ++i) {
        AppendTableCell(out, y1 - i * dy, f, true);
        for (int j = 0; j <= columns; ++j) {
            // With rows 2, column j holds indexes 3j to 3j+2, lowest y first; row i = 0 is the top
            // y1, so j = 1 reads index 5.
            const std::size_t at = std::size_t(rows + j * (rows + 1) - i);
            if (at < item.Points.size())
                AppendTableCell(out, item.Points[at].z, f, false);
            else
                AppendTableTextCell(out, texts.undefined, f);
        }
        out += kLineEnd;
    }
}

void AppendWebTable(std::string& out, const std::vector<Real>& iterates, int stepCount, const TableFormat& f,
                    const std::function<std::string(Real)>& format) {
    // The index column widens with the step count: 250 steps give width 3, and 10000 give 5.
    const int indexWidth = stepCount < 100 ? 2 : stepCount < 1000 ? 3 : stepCount <= 9999 ? 4 : 5;
    const int valueWidth = f.width + 2;
    AppendPadded(out, "n", indexWidth);
    AppendPadded(out, "x(n)", valueWidth);
    out += kLineEnd;
    for (std::size_t k = 0; k < iterates.size(); ++k) {
        AppendPadded(out, std::to_string(k), indexWidth);
        AppendPadded(out, format(iterates[k]), valueWidth);
        out += kLineEnd;
    }
}

void AppendOrbitalListing(std::string& out, const PlotItem& item, int valueWidth, const TableTexts& texts,
                          const std::function<std::string(Real)>& format) {
    // Points missing from the item read as a zero vector.
    const auto point = [&](int k) {
        return std::size_t(k) < item.Points.size() ? item.Points[std::size_t(k)] : Vec3{};
    };
    const auto line = [&](std::string_view label, Real value) {
        out.append(label);
        AppendPadded(out, format(value), valueWidth);
        out += kLineEnd;
    };
    // At most 11 bodies; the loop's extra pass, with s equal to bodies, writes the centre of
    // gravity.
    const int bodies = std::clamp<int>(item.Option8, 0, kOrbitalMaxBodies);
    for (int s = 0; s <= bodies; ++s) {
        out += s < bodies ? texts.body + " " + std::to_string(s) : texts.centre;
        out += kLineEnd;
        out += kLineEnd;
        const Vec3 start = point(kOrbitalStart + s), startVelocity = point(kOrbitalStartVelocity + s);
        const Vec3 position = point(s), velocity = point(kOrbitalVelocity + s);
        line("x0  ", start.x);
        line("y0  ", start.y);
        line("x0' ", startVelocity.x);
        line("y0' ", startVelocity.y);
        line("x   ", position.x);
        line("y   ", position.y);
        line("x'  ", velocity.x);
        line("y'  ", velocity.y);
        line(texts.mass, point(kOrbitalMass + s).x);
        out.append(std::size_t(kOrbitalDashes), '-');
        out += kLineEnd;
    }
    const auto setting = [&](const std::string& label, const std::string& value) {
        out += label;
        out += ' ';
        out += value;
        out += kLineEnd;
    };
    setting(texts.gravitation, format(item.Values[0]));
    setting(texts.interval, format(item.Values[1]));
    // The point and step counts are kept in RangeTo and printed rounded.
    setting(texts.points, std::to_string(RoundToInt(item.RangeTo.re)));
    setting(texts.steps, std::to_string(RoundToInt(item.RangeTo.im)));
}

// ---------------------------------------------------------------- sections and title

std::vector<std::size_t> SplitTableSections(const std::string& text) {
    std::vector<std::size_t> starts{0};
    std::size_t start = 0;
    // Each pass cuts at most kTableSectionChars characters and ends after the last line end inside
    // the section; a section with no line end of its own is cut at its full length.
    while (text.size() - start > kTableSectionChars) {
        // The last line end at or before the section's last character.
        const std::size_t lastChar = start + kTableSectionChars - 1;
        std::size_t end = text.rfind('\n', lastChar);
        // rfind may find a line end before start, which belongs to the previous section, so it
        // counts as none.
        std::size_t next = (end == std::string::npos || end < start) ? start + kTableSectionChars : end + 1;
        starts.push_back(next);
        start = next;
    }
    return starts;
}

std::string TableTitle(const std::string& name, const std::string& description, const std::string& method,
                       const std::string& sectionWord, int current, int last) {
    std::string title = name + " [" + description;
    if (!method.empty()) title += "; " + method;
    title += "]";
    // The section part appears only when there is more than one section: current 0 and last 2 give
    // 1/3 after the section word.
    if (last > 0)
        title += " [" + sectionWord + " " + std::to_string(current + 1) + "/" + std::to_string(last + 1) + "]";
    return title;
}

}  // namespace marlith
