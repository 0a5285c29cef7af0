#pragma once
// The text of a plot window's table of values: number cells, header lines, the function,
// coordinate, grid, web and n-body tables of an item, the title of the table window and the cut
// of a long table into sections.
//
// A table is plain text with CR LF line ends. Its cells are right-aligned in a field of `width`
// characters, or, with tabs on, preceded by a tab and not padded (the first cell of a row is
// always padded). A cell whose fixed-point text would be wider than its field is written in
// exponent form, with as many of its decimals as the field holds, so that a huge value (up to
// about e^5000, some 2,170 digits in fixed point) cannot flood a row. The builders keep the rows
// of the function and coordinate tables within a budget of a million characters; the text is a
// string that grows, so a row that comes out wider than the budget assumed is never cut.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/vectors.h"
#include "document/core/item_kinds.h"
#include "document/core/loop_control.h"
#include "document/core/plot_item.h"

namespace marlith {

class FormulaEngine;

// The characters the builders plan a table for.
constexpr std::size_t kTableTextBudget = 1'000'000;
// The most characters of one section shown at a time.
constexpr std::size_t kTableSectionChars = 30'000;

// The table's number format: field width, decimals and the tab option.
struct TableFormat {
    int width = 10;
    int decimals = 5;
    bool tabs = false;
};

// The texts of the string table the tables show (Windows-1252).
struct TableTexts {
    std::string undefined = "indefinido";                  // a point where the item is undefined
    std::string noTable = "ninguna tabla para este ejemplo";
    std::string tooMuchData = "demasiados datos";
    std::string body = "cuerpo";
    std::string centre = "centro de gravedad";
    std::string mass = "masa";
    std::string gravitation = "constante gravitacional";
    std::string interval = "intervalo";
    std::string points = "puntos";
    std::string steps = "c\xE1lculos";
};

// ---- kinds ----

// Differential equations, recursions and intersection curves: their table is a solution from one
// of their start records.
bool IsSolutionKind(int type);
// Which table an item of `type` gets in a window of `dimension` (TableKind: item_kinds.h).
TableKind TableKindOf(const PlotItem& item, int dimension, bool hasStartRecord);

// ---- cells and lines ----

// The value with `decimals` decimals in at least decimals + 2 characters; in exponent form when
// that is wider than `width`.
std::string TableNumberText(Real value, int width, int decimals);
// Appends `text` right-aligned in `width` characters (a longer text is kept whole).
void AppendPadded(std::string& out, std::string_view text, int width);
// One number cell; the first cell of a row is padded even with tabs on.
void AppendTableCell(std::string& out, Real value, const TableFormat& f, bool first);
// A text cell after the first: padded to the field, or after a tab.
void AppendTableTextCell(std::string& out, std::string_view text, const TableFormat& f);
// The column names of the header of a table of `type` ("x y", "t r x y", ...); none for other types.
std::vector<std::string> TableColumnNames(int type);
// The header line: each name padded to the field width, or with tabs on padded to the decimals
// and separated by tabs; an empty line for a type without column names.
void AppendTableHeader(std::string& out, int type, const TableFormat& f);
// How many rows after the first a table of `steps` steps takes when each row needs `rowChars`
// characters and `length` are used: `steps`, or fewer (possibly negative: no rows) when the
// budget runs out first.
int TableRowBudget(std::size_t length, int steps, int rowChars);

// ---- tables ----

// The function table of a 201 (y against X), 202 (r, x, y against T) or 203 (x, y against T) over
// its table range, header included; every parameter keeps its value. With a `loop`, each row
// takes a step of its budget and then a key: S (or the budget spent) ends the table there.
void AppendFunctionTable(std::string& out, PlotItem& item, FormulaEngine& engine, const TableFormat& f,
                         const TableTexts& texts, LoopControl* loop = nullptr);
// The coordinate table of a 304 or 308: x, y, z against T, header included; `loop` as above.
void AppendCoordinateTable(std::string& out, PlotItem& item, FormulaEngine& engine, const TableFormat& f,
                           const TableTexts& texts, LoopControl* loop = nullptr);
// The grid of a 301 or 302 from its sampled points: the x values across, a row per y from the
// largest down. "demasiados datos" when the grid would not fit the budget.
void AppendGridTable(std::string& out, const PlotItem& item, const TableFormat& f, const TableTexts& texts);
// The web iterates x0 .. x(n) (n + 1 values, fewer when an iterate could not be evaluated) under
// "n" and "x(n)": the index right-aligned in 2 to 5 characters by the web's step count, the value
// in the window's number format (`format`) padded to the field width + 2.
void AppendWebTable(std::string& out, const std::vector<Real>& iterates, int stepCount, const TableFormat& f,
                    const std::function<std::string(Real)>& format);
// The bodies of an n-body system (219), their centre of gravity and the system's settings, each
// value in the window's number format padded to `valueWidth`.
void AppendOrbitalListing(std::string& out, const PlotItem& item, int valueWidth, const TableTexts& texts,
                          const std::function<std::string(Real)>& format);

// ---- sections and title ----

// Where the sections of the text start: the first at 0; while a section holds more than
// kTableSectionChars characters, the next starts right after the last line end within its first
// kTableSectionChars characters (or just after them when there is none).
std::vector<std::size_t> SplitTableSections(const std::string& text);
// "tabla [<description>(; <method>)]( [sección <current + 1>/<last + 1>])".
std::string TableTitle(const std::string& name, const std::string& description, const std::string& method,
                       const std::string& sectionWord, int current, int last);

}  // namespace marlith
