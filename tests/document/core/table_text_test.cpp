// The text of the table window: function, coordinate, grid, web and n-body tables, cells in
// exponent form where the field is too narrow, the row budget, tabs, sections and the title.

#include "document/core/table_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/document/core/compiled_items.h"

namespace marlith::test {
namespace {

// Splits at each CRLF; a final CRLF adds no empty line, so a header and n rows give n + 1 lines,
// while a tail without CRLF becomes the last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// Expected cell text for a small value: width d + 2 holds one digit, the point and d decimals,
// e.g. 1.081 for 2cos(1) at d = 3; the caller pads it to the field.
std::string Fixed(Real v, int d) { return FormatLongDouble(v, d + 2, d); }

class TableText : public CompiledItems {
public:
    // Texts fill the item's text slots in order before Compile; the range and step count are set
    // afterwards, and steps intervals give steps + 1 rows (-5 to 5 in 10 steps gives 11).
    PlotItem& Ranged(int type, const std::vector<std::string>& texts, Real from, Real to, int steps) {
        PlotItem& it = Add(type);
        for (std::size_t k = 0; k < texts.size(); ++k) it.Texts[k] = texts[k];
        Compile(Last(), settings);
        it.SavedFrom = from;
        it.SavedTo = to;
        it.TableSteps = std::int16_t(steps);
        return it;
    }
    TableTexts texts;
};

TEST_F(TableText, ExplicitCurveOverMinusFiveToFiveInTenSteps) {
    PlotItem& it = Ranged(201, {"", "x^2"}, -5, 5, 10);
    // x is set to 7 before the table samples it, so the check after the table shows the value is
    // put back.
    engine.Params.values[ParamIndexX] = Complex(7);
    std::string out;
    // Settings are field width, decimals and tabs: here 10-character cells with 5 decimals, and
    // the header names right-aligned in the same width.
    AppendFunctionTable(out, it, engine, {10, 5, false}, texts);
    EXPECT_EQ("         x         y\r\n"
              "  -5.00000  25.00000\r\n"
              "  -4.00000  16.00000\r\n"
              "  -3.00000   9.00000\r\n"
              "  -2.00000   4.00000\r\n"
              "  -1.00000   1.00000\r\n"
              "   0.00000   0.00000\r\n"
              "   1.00000   1.00000\r\n"
              "   2.00000   4.00000\r\n"
              "   3.00000   9.00000\r\n"
              "   4.00000  16.00000\r\n"
              "   5.00000  25.00000\r\n",
              out);
    // The sampled letter gets its value back.
    EXPECT_EQ(7, engine.Params.values[ParamIndexX].re);
}

TEST_F(TableText, ColumnsOfPolarParametricAndSpaceCurves) {
    struct Case {
        int type;
        std::vector<std::string> texts;
        std::vector<std::string> row;  // the row at t = 1
        std::string header;
    };
    const std::vector<Case> cases = {
        {202, {"", "", "2*t"}, {"1.000", "2.000", Fixed(2 * std::cos(1.0L), 3), Fixed(2 * std::sin(1.0L), 3)},
         "t r x y"},
        {203, {"t+1", "3*t"}, {"1.000", "2.000", "3.000"}, "t x y"},
        {304, {"t", "t^2", "-t"}, {"1.000", "1.000", "1.000", "-1.000"}, "t x y z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // 0 to 1 in one step gives rows at t = 0 and t = 1, so the output holds the header and two
        // rows.
        PlotItem& it = Ranged(c.type, c.texts, 0, 1, 1);
        std::string out;
        // The space curve takes the coordinate table; the polar and parametric curves take the
        // function table.
        if (c.type == 304)
            AppendCoordinateTable(out, it, engine, {8, 3, false}, texts);
        else
            AppendFunctionTable(out, it, engine, {8, 3, false}, texts);
        const auto lines = Lines(out);
        ASSERT_EQ(3u, lines.size());
        std::string header, row;
        for (const char* name : {"t", "r", "x", "y", "z"}) {
            const std::string n = name;
            // Header names keep the order t, r, x, y, z, and each is right-aligned in the
            // 8-character field: seven blanks and the letter.
            if (c.header.find(n) != std::string::npos) header += std::string(7, ' ') + n;
        }
        for (const std::string& cell : c.row) row += std::string(8 - cell.size(), ' ') + cell;
        EXPECT_EQ(header, lines[0]);
        EXPECT_EQ(row, lines[2]);
    }
}

TEST_F(TableText, UndefinedPointsShowIndefinido) {
    PlotItem& it = Ranged(201, {"", "sqrt(x)"}, -1, 1, 2);
    std::string out;
    AppendFunctionTable(out, it, engine, {10, 2, false}, texts);
    // sqrt(-1) has no value, and indefinido, ten letters, fills the 10-character field exactly.
    EXPECT_EQ("         x         y\r\n"
              "     -1.00indefinido\r\n"
              "      0.00      0.00\r\n"
              "      1.00      1.00\r\n",
              out);
    PlotItem& curve = Ranged(304, {"t", "ln(t)", "1"}, 0, 1, 1);
    out.clear();
    // With tabs the row at t = 0 stops after the undefined cell, ln(0), with no later cells;
    // header names are padded only to the 2 decimals.
    AppendCoordinateTable(out, curve, engine, {12, 2, true}, texts);
    EXPECT_EQ(" t\t x\t y\t z\r\n"
              "        0.00\tindefinido\r\n"
              "        1.00\t1.00\t0.00\t1.00\r\n",
              out);
}

TEST_F(TableText, WithTabsTheCellsAfterTheFirstFollowOneTabUnpadded) {
    PlotItem& it = Ranged(201, {"", "x*10"}, 0, 1, 1);
    std::string out;
    // The first cell is padded to the 8-character field; later cells follow a tab unpadded, so
    // 10.000 may be wider than the header's 3.
    AppendFunctionTable(out, it, engine, {8, 3, true}, texts);
    EXPECT_EQ("  x\t  y\r\n"
              "   0.000\t0.000\r\n"
              "   1.000\t10.000\r\n",
              out);
}

// A value of e^5000 has some 2,170 digits in fixed point: it used to flood the row (and the
// million-character buffer the row budget counts on).
TEST_F(TableText, AHugeValueIsWrittenInExponentFormWithinItsField) {
    // 0 to 1 in 4 steps samples x = 0, 0.25, 0.5, 0.75 and 1; with the header that makes six lines
    // of two 10-character fields each.
    PlotItem& it = Ranged(201, {"", "exp(4990*x)"}, 0, 1, 4);
    std::string out;
    AppendFunctionTable(out, it, engine, {10, 5, false}, texts);
    const auto lines = Lines(out);
    ASSERT_EQ(6u, lines.size());
    for (const std::string& line : lines) EXPECT_EQ(20u, line.size()) << line;
    EXPECT_EQ("   1.00000 1.3e+2167", lines[5]);
    EXPECT_EQ("   0.75000 2.2e+1625", lines[4]);
    // A blank stays between the cells; narrower than the shortest exponent form, the whole text,
    // never cut.
    EXPECT_EQ("1.00e+300", TableNumberText(1e300L, 10, 5));
    // TableNumberText takes value, width and decimals; its exponent form is one character shorter
    // than the width: 9 characters for width 10, 10 for width 11.
    EXPECT_EQ("1.000e+300", TableNumberText(1e300L, 11, 5));
    // Width 3 is narrower than any exponent form, so the shortest one, 3e+2171, is returned whole.
    EXPECT_EQ("3e+2171", TableNumberText(std::exp(5000.0L), 3, 5));
    EXPECT_EQ("-1.0e+20", TableNumberText(-1e20L, 9, 5));
    // A fixed-point text that fits, 12345.0 in width 7, stays fixed and uses the full width.
    EXPECT_EQ("12345.0", TableNumberText(12345, 7, 1));
    // Infinity is not put in exponent form: it comes out as inf, padded to six characters.
    EXPECT_EQ("   inf", TableNumberText(HUGE_VALL, 2, 4));
}

TEST_F(TableText, TheRowBudgetStopsTheTableBeforeTheMillionthCharacter) {
    PlotItem& it = Ranged(201, {"", "x"}, 0, 1000, 1000);
    std::string out(999'000, '.');
    AppendFunctionTable(out, it, engine, {10, 5, false}, texts);
    // Header 22 characters, then (1,000,000 - 999,022) / 22 = 44 rows' worth, less two: rows 0..42.
    EXPECT_EQ(1u + 43u, Lines(out.substr(999'000)).size());
    EXPECT_LT(out.size(), kTableTextBudget);
    // With nothing used, the 1000 requested steps are the limit; with the whole budget used, the
    // same subtraction of two gives -2.
    EXPECT_EQ(1000, TableRowBudget(0, 1000, 22));
    EXPECT_EQ(-2, TableRowBudget(kTableTextBudget, 1000, 22));
}

TEST_F(TableText, TwoThousandRowsAtTenDecimalsMakeThreeSections) {
    PlotItem& it = Ranged(201, {"", "x/3"}, 0, 1, 2000);
    std::string out;
    AppendFunctionTable(out, it, engine, {15, 10, false}, texts);
    // 2001 rows plus the header, each 32 characters: two 15-character fields and CRLF.
    ASSERT_EQ(2002u * 32u, out.size());
    const auto starts = SplitTableSections(out);
    // 937 lines take 29,984 characters and 938 would take 30,016, so with whole lines in sections
    // of at most 30,000 characters the 2002 lines split into 937, 937 and 128.
    ASSERT_EQ(3u, starts.size());
    EXPECT_EQ(0u, starts[0]);
    EXPECT_EQ(937u * 32u, starts[1]);
    EXPECT_EQ(2u * 937u * 32u, starts[2]);
    EXPECT_EQ("   1.0000000000   0.3333333333\r\n", out.substr(out.size() - 32));
}

TEST(TableSections, ALineLongerThanASectionIsCutAtItsLimit) {
    const std::string text = std::string(30'001, 'a') + "\r\n" + std::string(10, 'b');
    const auto starts = SplitTableSections(text);
    ASSERT_EQ(2u, starts.size());
    // With no CRLF within the first 30,000 characters, the section is cut there; exactly 30,000
    // characters, or none at all, make a single section starting at 0.
    EXPECT_EQ(30'000u, starts[1]);
    EXPECT_EQ(std::vector<std::size_t>{0}, SplitTableSections(std::string(30'000, 'x')));
    EXPECT_EQ(std::vector<std::size_t>{0}, SplitTableSections(""));
}

TEST(TableGrid, RowsRunFromTheLargestYAcrossTheXValues) {
    PlotItem it;
    InitPlotItem(it, 301, 3, 50);
    // A 2 by 2 mesh gives 3 by 3 points over -1 to 1; point j*3 + k gets z = 10j + k.
    it.MeshT = 2;
    it.MeshU = 2;
    it.RangeFrom = Complex(-1, -1);
    it.RangeTo = Complex(1, 1);
    it.Points.assign(9, Vec3{});
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) it.Points[std::size_t(j * 3 + k)].z = 10 * j + k;
    std::string out;
    AppendGridTable(out, it, {6, 1, false}, TableTexts{});
    // Columns follow j (x = -1, 0, 1) and rows follow k from 2 down to 0, so the first row, y = 1,
    // holds 2, 12 and 22.
    EXPECT_EQ(" y \\ x  -1.0   0.0   1.0\r\n"
              "   1.0   2.0  12.0  22.0\r\n"
              "   0.0   1.0  11.0  21.0\r\n"
              "  -1.0   0.0  10.0  20.0\r\n",
              out);
    it.Type = 302;
    out.clear();
    AppendGridTable(out, it, {6, 1, true}, TableTexts{});
    // Type 302 names its axes t and r in the corner cell; with tabs the header values are
    // unpadded.
    EXPECT_EQ(" t \\ r\t-1.0\t0.0\t1.0\r\n", out.substr(0, out.find('\n') + 1));
    it.MeshT = it.MeshU = 1000;
    out.clear();
    AppendGridTable(out, it, {6, 1, false}, TableTexts{});
    // A 1000 by 1000 mesh is refused, and the message, without CRLF, is the whole output.
    EXPECT_EQ("demasiados datos", out);
}

TEST(TableWeb, IndexAndIterateColumns) {
    const auto format = [](Real v) { return FormatLongDouble(v, 7, 5); };
    std::string out;
    // Three values with 2 steps give rows n = 0, 1 and 2, each value formatted by the given
    // function.
    AppendWebTable(out, {0.5L, 0.25L, 0.125L}, 2, {10, 5, false}, format);
    EXPECT_EQ(" n        x(n)\r\n"
              " 0     0.50000\r\n"
              " 1     0.25000\r\n"
              " 2     0.12500\r\n",
              out);
    // The index column is as wide as the step count has digits, at least 2: 99 gives 2, 100 and
    // 999 give 3, and 10000 gives 5.
    for (auto [steps, width] : {std::pair{99, 2}, {100, 3}, {999, 3}, {1000, 4}, {9999, 4}, {10000, 5}}) {
        out.clear();
        AppendWebTable(out, {1}, steps, {10, 5, false}, format);
        EXPECT_EQ(std::string(std::size_t(width) - 1, ' ') + "n", out.substr(0, std::size_t(width))) << steps;
    }
}

TEST(TableOrbital, BodiesThenTheCentreOfGravityThenTheSettings) {
    PlotItem it;
    InitPlotItem(it, 219, 3, 50);
    it.Option8 = 1;
    it.Points.assign(120, Vec3{});
    for (int s = 0; s < 2; ++s) {
        // Each block reads slot s at offsets 60, 72, 0, 12 and 24 of Points: starting x and y,
        // their primes, current x and y, their primes, and the mass as x; slot 1 differs only in
        // x0, which marks the second block.
        it.Points[std::size_t(60 + s)] = Vec3{1.0L + s, 2, 0};
        it.Points[std::size_t(72 + s)] = Vec3{3, 4, 0};
        it.Points[std::size_t(s)] = Vec3{5, 6, 0};
        it.Points[std::size_t(12 + s)] = Vec3{7, 8, 0};
        it.Points[std::size_t(24 + s)] = Vec3{9, 0, 0};
    }
    // Values[0] and Values[1] are listed as the gravitational constant and the interval, and
    // RangeTo's real and imaginary parts as points and calculations.
    it.Values[0] = 1;
    it.Values[1] = 0.5L;
    it.RangeTo = Complex(100, 7);
    // Width 0 with one decimal, so numbers are printed unpadded, e.g. 1.0.
    const auto format = [](Real v) { return FormatLongDouble(v, 0, 1); };
    std::string out;
    AppendOrbitalListing(out, it, 5, TableTexts{}, format);
    const std::string body = "\r\n\r\nx0    %s\r\ny0    2.0\r\nx0'   3.0\r\ny0'   4.0\r\nx     5.0\r\ny     6.0\r\n"
                             "x'    7.0\r\ny'    8.0\r\nmasa  9.0\r\n---------------------------\r\n";
    auto block = [&](const std::string& head, const char* x0) {
        std::string b = body;
        b.replace(b.find("%s"), 2, x0);
        return head + b;
    };
    EXPECT_EQ(block("cuerpo 0", "1.0") + block("centro de gravedad", "2.0") +
                  "constante gravitacional 1.0\r\nintervalo 0.5\r\npuntos 100\r\nc\xE1lculos 7\r\n",
              out);
}

TEST(TableKinds, WhichTableAnItemGets) {
    struct Case {
        int type;
        int dimension;
        bool record;
        int web;
        TableKind kind;
    };
    // 201 gets the web table when Opt60 is 1; 211 and 317 get a solution table only when record is
    // true; 225 and 325 get the intrinsic table in both dimensions.
    const Case cases[] = {
        {201, 2, false, 0, TableKind::Function},   {201, 2, false, 1, TableKind::Web},
        {202, 2, false, 0, TableKind::Function},   {203, 2, false, 0, TableKind::Function},
        {204, 2, false, 0, TableKind::None},       {209, 2, false, 0, TableKind::None},
        {206, 2, false, 0, TableKind::Integral},   {219, 2, false, 0, TableKind::Orbital},
        {225, 2, false, 0, TableKind::Intrinsic},  {325, 3, false, 0, TableKind::Intrinsic},
        {211, 2, true, 0, TableKind::Solution},    {211, 2, false, 0, TableKind::None},
        {317, 3, true, 0, TableKind::Solution},    {301, 3, false, 0, TableKind::Grid},
        {302, 3, false, 0, TableKind::Grid},       {303, 3, false, 0, TableKind::None},
        {304, 3, false, 0, TableKind::Coordinates}, {308, 3, false, 0, TableKind::Coordinates},
        {305, 3, false, 0, TableKind::None},       {402, 2, false, 0, TableKind::None},
    };
    for (const Case& c : cases) {
        PlotItem it;
        it.Type = std::int16_t(c.type);
        it.Opt60 = std::uint8_t(c.web);
        EXPECT_EQ(c.kind, TableKindOf(it, c.dimension, c.record)) << c.type;
    }
}

TEST(TableHeaders, ColumnNamesPaddedToTheFieldOrToTheDecimalsWithTabs) {
    std::string out;
    // Without tabs each name is right-aligned in the 6-character field.
    AppendTableHeader(out, 220, {6, 3, false});
    EXPECT_EQ("     t     x    x'\r\n", out);
    out.clear();
    // With tabs the names are padded to the 3 decimals instead and joined by tabs.
    AppendTableHeader(out, 312, {6, 3, true});
    EXPECT_EQ("  n\t  x\t  y\t  z\r\n", out);
    out.clear();
    // Type 226 yields no column names: the header is just CRLF.
    AppendTableHeader(out, 226, {6, 3, false});
    EXPECT_EQ("\r\n", out);
}

TEST(TableTitles, DescriptionMethodAndSection) {
    EXPECT_EQ("tabla [y = x^2]", TableTitle("tabla", "y = x^2", "", "secci\xF3n", 0, 0));
    // Method and section parts appear only when given; the section numbers 1 and 2 are shown one
    // higher, as 2/3.
    EXPECT_EQ("tabla [y' = x; Euler] [secci\xF3n 2/3]", TableTitle("tabla", "y' = x", "Euler", "secci\xF3n", 1, 2));
}

}  // namespace
}  // namespace marlith::test
