// The mapping pair's computations: grid checks, fits, report texts, the table's room, the labels
// and range settings the domain document carries, and the partial sums of a series.

#include "plot2d/core/map_pair.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/binary_codec.h"
#include "document/core/record_codec.h"
#include "formula/core/constants.h"

namespace marlith {
namespace {

// Each case holds the dialog values, whether the grid is polar, and a code the reader already
// reported. CheckGridValues returns a code and may correct the values in place, so the corrected
// firstLow and secondHigh are checked too. Equal or reversed bounds give 6. A division count of 0
// or 201 gives 17, and 17 wins over a range code ("count over a range fault"). A nonzero reader
// code comes back as it is. In polar mode a negative radius low becomes 0, and an angle high of 10
// is cut to TwoPi.
TEST(MapGridCheck, RangesAndCountsGiveTheirCodesAndAPolarGridKeepsOneTurnAndNoNegativeRadius) {
    const struct {
        const char* name;
        GridDialogValues in;
        bool polar;
        int readerCode;
        int code;
        Real firstLow, secondHigh;
    } cases[] = {
        {"good", {-5, 5, -5, 5, 10, 10}, false, 0, 0, -5, 5},
        {"inf 3 sup 3", {3, 3, -5, 5, 10, 10}, false, 0, 6, 3, 5},
        {"second pair inconsistent", {-5, 5, 2, 1, 10, 10}, false, 0, 6, -5, 1},
        {"no divisions", {-5, 5, -5, 5, 0, 10}, false, 0, 17, -5, 5},
        {"201 divisions", {-5, 5, -5, 5, 10, 201}, false, 0, 17, -5, 5},
        {"count over a range fault", {3, 3, -5, 5, 201, 10}, false, 0, 17, 3, 5},
        {"reader's fault kept", {-5, 5, -5, 5, 10, 10}, false, 1, 1, -5, 5},
        {"polar t to 10", {0, 5, 0, 10, 10, 12}, true, 0, 0, 0, TwoPi},
        {"polar r from -1", {-1, 5, 0, 3, 10, 12}, true, 0, 0, 0, 3},
    };
    // The case is taken by value: CheckGridValues writes into c.in, and the expected fields are
    // compared against that copy after the call.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.code, CheckGridValues(c.in, c.polar, c.readerCode));
        EXPECT_EQ(c.firstLow, c.in.firstLow);
        EXPECT_EQ(c.secondHigh, c.in.secondHigh);
    }
}

// With the flag true, the default settings become two families that swap k and t between their two
// texts, the first with 10 family steps. With the flag false they become polar circles and rays.
TEST(MapGridItems, TheGridBecomesTwoParametricFamiliesOverTheGridsRanges) {
    MapGridSettings g;
    PlotItem a, b;
    WriteGridItemFields(g, true, a, b);
    EXPECT_EQ("k", a.Texts[0]);
    EXPECT_EQ("t", a.Texts[1]);
    EXPECT_EQ("t", b.Texts[0]);
    EXPECT_EQ("k", b.Texts[1]);
    EXPECT_EQ(10, a.FamilySteps);
    EXPECT_EQ(-1, a.ToolState);
    EXPECT_EQ(1, a.IsFamily);
    // The same two items are written again, so every field checked below must be overwritten by
    // the polar call rather than left over from the first one.
    WriteGridItemFields(g, false, a, b);
    EXPECT_EQ("k*cos(t)", a.Texts[0]);
    EXPECT_EQ("t*sin(k)", b.Texts[1]);
    // In the polar case, a runs each circle over the full turn and its family k over the radius
    // range, while b draws 12 rays, each over the radius.
    EXPECT_EQ(TwoPi, a.RangeTo.re);   // circles over t
    EXPECT_EQ(5, a.FamilyTo);         // r = 0 .. 5
    EXPECT_EQ(12, b.FamilySteps);     // rays
    EXPECT_EQ(5, b.RangeTo.re);       // rays over r
}

// ForEachLatticePoint hands each lattice point as a mutable Vec2, so a callback can replace it by
// its image before adding it to the box. The -5..5 square is expected to give half-width 5.3,
// which is 5 widened by 6 percent.
TEST(MapFit, TheDefaultGridGivesHalfWidth53AndAConstantMap053) {
    FitBox box;
    ForEachLatticePoint(-5, 5, -5, 5, 10, 10, false, [&](Vec2& p) { box.Add(p); });
    CentreExtents f = FitFromBox(box);
    EXPECT_EQ(0, f.centre.x);
    EXPECT_EQ(0, f.centre.y);
    EXPECT_NEAR(5.3, double(f.half.x), 1e-15);
    EXPECT_NEAR(5.3, double(f.half.y), 1e-15);

    FitBox constant;
    ForEachLatticePoint(-5, 5, -5, 5, 10, 10, false, [&](Vec2& p) {
        // Every image is the same point (2,1), so the box has no extent. The fit is still expected
        // to centre there with half-width 0.53 rather than zero.
        p = Vec2(2, 1);
        constant.Add(p);
    });
    f = FitFromBox(constant);
    EXPECT_EQ(2, f.centre.x);
    EXPECT_EQ(1, f.centre.y);
    EXPECT_NEAR(0.53, double(f.half.x), 1e-15);
    EXPECT_NEAR(0.53, double(f.half.y), 1e-15);

    // A polar lattice of radius 5 over a full turn.
    FitBox polar;
    int points = 0;
    // 10 radius steps and 12 angle steps give 11 * 13 = 143 points, since both ends of each range
    // are visited. The circle of radius 5 spans -5..5, but cos and sin of the sampled angles are
    // inexact, hence the 1e-12 tolerance.
    ForEachLatticePoint(0, 5, 0, TwoPi, 10, 12, true, [&](Vec2& p) {
        polar.Add(p);
        ++points;
    });
    EXPECT_EQ(11 * 13, points);
    EXPECT_NEAR(5.3, double(FitFromBox(polar).half.x), 1e-12);
}

TEST(MapReports, ComplexNumbersAndTheJacobianTextsAreWrittenExactly) {
    // With the joined flag true, both parts are written at the given decimals and linked by the
    // imaginary part's sign and an 'i'. With 2 decimals, 1.5 and -0.25 give "1.50-0.25i".
    EXPECT_EQ("2.00000+2.00000i", FormatComplexNumber(2, 2, nullptr, true, 5));
    EXPECT_EQ("1.50-0.25i", FormatComplexNumber(1.5L, -0.25L, nullptr, true, 2));
    std::string second;
    // In decimals + 2 characters at least.
    EXPECT_EQ("1.50", FormatComplexNumber(1.5L, -2, &second, false, 2));
    EXPECT_EQ("-2.00", second);

    // Formula, point, derivative and modulus are separated by CRLF pairs. The modulus of 2+2i is
    // sqrt(8), which is 2.82843 at 5 decimals.
    EXPECT_EQ("F(z) = zz\r\n\r\nz = 1+i\r\n\r\nF'(z) = 2.00000+2.00000i\r\n\r\n|F'(z)| = 2.82843",
              JacobianTextZ("zz", "1+i", Complex(2, 2), true, 7, 5, "indefinido"));
    // When the derivative is not defined, both it and its modulus print the fallback text; the
    // Complex(7, 7) passed in never appears.
    EXPECT_EQ("F(z) = 1/z\r\n\r\nz = 0\r\n\r\nF'(z) = indefinido\r\n\r\n|F'(z)| = indefinido",
              JacobianTextZ("1/z", "0", Complex(7, 7), false, 7, 5, "indefinido"));
    // Each ReportValue pairs a value with a defined flag, in the order DxF, DyF, DxG, DyG. The
    // determinant is 2*1 - (-1)*1 = 3, printed like the partials at 3 decimals.
    const std::array<ReportValue, 4> d{{{2, true}, {-1, true}, {1, true}, {1, true}}};
    EXPECT_EQ("F(x,y) = 2x-y\r\nG(x,y) = x+y\r\n\r\nx = 1.000\r\ny = 2.000\r\n\r\nDxF = 2.000\r\nDyF = -1.000\r\n"
              "DxG = 1.000\r\nDyG = 1.000\r\n\r\ndet = 3.000",
              JacobianTextXY("2x-y", "x+y", 1, 2, d, 5, 3, "indefinido"));
    // A derivative that fails is "indefinido", and so is the determinant, never a stale value.
    const std::array<ReportValue, 4> failed{{{2, true}, {99, false}, {1, true}, {1, true}}};
    // The failed DyF carries 99 with the flag false. Neither that entry nor the determinant that
    // depends on it may print a number.
    const std::string t = JacobianTextXY("sqrt(x)", "y", -1, 0, failed, 5, 3, "indefinido");
    EXPECT_NE(std::string::npos, t.find("DyF = indefinido\r\n"));
    EXPECT_NE(std::string::npos, t.find("det = indefinido"));
    EXPECT_EQ(std::string::npos, t.find("99"));
}

// The image lambda maps (a, b) to (2a-b, a+b) and returns true, meaning the cell is defined.
TEST(MapTable, TheDefaultTableHasAHeaderAndElevenRowsOfElevenCells) {
    const auto image = [](Real a, Real b, Real& u, Real& v) {
        u = 2 * a - b;
        v = a + b;
        return true;
    };
    // Ten divisions each way over -5..5 give 11 row values and 11 column values, written with 5
    // decimals.
    const std::string t = MapTableText(10, 10, -5, 5, -5, 5, true, 7, 5, image, "indefinido");
    std::vector<std::string> lines;
    // The text is split at each CRLF. A final piece with no CRLF after it would be dropped, so the
    // count covers terminated lines only.
    for (std::size_t at = 0, end; (end = t.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(t.substr(at, end - at));
    // The header plus one row for each of the 11 x values.
    ASSERT_EQ(12u, lines.size());
    EXPECT_EQ("   x \\ y", lines[0].substr(0, 8));
    // Header: 8 characters, then 11 columns of 17 characters and four blanks.
    EXPECT_EQ(8u + 11u * 21u, lines[0].size());
    // The first column heading: y = -5 right-aligned in 17 characters, then four blanks, 21
    // characters in all.
    EXPECT_EQ("         -5.00000    ", lines[0].substr(8, 21));
    // Row 0 (x = -5), first cell (y = -5): (2x-y, x+y) = (-5, -10).
    EXPECT_EQ("-5.00000 (-5.00000,-10.00000)", lines[1].substr(0, 29));
    // The second cell is y = -4: (2*(-5) - (-4), -5 + (-4)) = (-6, -9), padded on the left to 21
    // characters.
    EXPECT_EQ("  (-6.00000,-9.00000)", lines[1].substr(29, 21));
    EXPECT_EQ(8u + 11u * 21u, lines[1].size());
    // The written text must fit the fixed buffer whose size the estimate is checked against.
    EXPECT_EQ(t.size() <= std::size_t(kMapTableBuffer), true);
    // The polar header.
    EXPECT_EQ("   r \\ t", MapTableText(1, 1, 0, 1, 0, 1, false, 7, 5, image, "?").substr(0, 8));
    // Undefined cells.
    const auto never = [](Real, Real, Real&, Real&) { return false; };
    // An image that always fails prints the fallback text in the cells.
    EXPECT_NE(std::string::npos, MapTableText(1, 1, 0, 1, 0, 1, true, 7, 5, never, "indefinido").find("indefinido"));
}

TEST(MapTable, TheTableIsRefusedWhenItsEstimateOrTheTextWrittenDoesNotFit) {
    // (n + 2) 2 (w + 4) (m + 2): 40 * 40 * 40 = 64000 fits, 64001 or more does not.
    EXPECT_EQ(64000, MapTableEstimate(38, 38, 16));
    // With a written length of 0, only the estimate decides. Width 17 gives 40 * 2 * 21 * 40 =
    // 67200, more than 64000, so the table is refused.
    EXPECT_FALSE(MapTableTooLarge(38, 38, 16, 0));
    EXPECT_TRUE(MapTableTooLarge(38, 38, 17, 0));
    // Numbers wider than the field make the text longer than the estimate: refused too.
    const auto wide = [](Real, Real, Real& u, Real& v) {
        u = 1e20L;
        v = -1e20L;
        return true;
    };
    // 1e20 at 5 decimals cannot fit a 16-wide field, so the real text outgrows the buffer even
    // though the estimate fits. Passing that length to MapTableTooLarge refuses the table.
    const std::string t = MapTableText(38, 38, -5, 5, -5, 5, true, 16, 5, wide, "indefinido");
    EXPECT_GT(t.size(), std::size_t(kMapTableBuffer));
    EXPECT_TRUE(MapTableTooLarge(38, 38, 16, t.size()));
}

TEST(MapLabels, LabelsAreJoinedWithCommasAndTooLongOnesFallBack) {
    // Domain and range labels are joined, each followed by a comma.
    EXPECT_EQ("x,u,", JoinAxisLabels("x", "u", "x"));
    // Each label that is too long is replaced by the fallback on its own: in the third case only
    // the range label falls back.
    EXPECT_EQ("x,x,", JoinAxisLabels("abcdefghij", "klmnopqrst", "x"));
    EXPECT_EQ("y,y,", JoinAxisLabels("y", "a very long label", "y"));
    std::string d, r;
    SplitAxisLabels("x,u,", d, r);
    EXPECT_EQ("x", d);
    EXPECT_EQ("u", r);
    // A text without commas gives the same label to both the domain and the range.
    SplitAxisLabels("x", d, r);
    EXPECT_EQ("x", d);
    EXPECT_EQ("x", r);
}

// The item record of grid item `item` with the range settings packed into it.
std::vector<std::uint8_t> RecordOf(const PlotItem& item) {
    ByteWriter w;
    WritePlotItemRecord(w, item, false);
    return w.data();
}

// Reads a little-endian 16-bit value; the cast to int16_t makes bytes 0x8000 and above negative.
std::int16_t I16At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::int16_t(b[at] | (b[at + 1] << 8));
}

// PackRangeState spreads the canvas settings over fields of two parametric items. The test then
// checks the byte offsets in each serialized record and reads the settings back.
TEST(MapRangeRecord, TheRangeSettingsLieAtTheirOffsetsOfTheGridItemRecordsAndReadBack) {
    RangeCanvasState s;
    s.width = 321;
    s.height = 234;
    s.scaleFlags = 5;
    s.gridFlags = 48;
    s.polarSectors = 9;
    s.piSymbol = 113;
    s.axisWidthScreen = 3;
    s.axisWidthPrint = 4;
    s.axes = 1;
    s.arrows = 1;
    s.tickLabels = 1;
    s.gridPoints = 1;
    s.ticks = 0;
    s.decimalsX = 2;
    s.decimalsY = 3;
    s.centreX = 1.25L;
    s.centreY = -2.5L;
    s.halfWidth = 7;
    s.tickX = 0.5L;
    s.tickY = 2;
    s.zoom = 1.5L;
    s.pan = 0.05L;
    s.colours = {0x00112233, 0x00445566, 0x00770000, 0x00AABBCC, 0x00018203};
    s.tickLength = 12;
    s.gridMarkSize = 6;
    s.minusChar = 151;
    s.axesMode = 4;
    s.gridWidthScreen = 2;
    s.gridWidthPrint = 3;
    s.opaque = 0;
    s.minusOn = 1;
    s.piX = 1;
    s.piY = 1;
    s.labelFreqX = 2;
    s.labelFreqY = 4;
    PlotItem a, b;
    // Both items are initialised alike, so each record has the fixed size kPlotItemRecordBytes.
    InitPlotItem(a, kItemParametric, 0, 50);
    InitPlotItem(b, kItemParametric, 0, 50);
    PackRangeState(s, a, b);
    const auto ra = RecordOf(a), rb = RecordOf(b);
    ASSERT_EQ(kPlotItemRecordBytes, ra.size());
    const struct {
        std::size_t at;
        int value;
    } item0[] = {{8, 321}, {10, 234}, {24, 5}, {28, 48}, {30, 9}, {34, 113}, {36, 3}, {38, 4}, {117, 2}, {119, 3}},
      item1[] = {{24, 12}, {28, 6}, {30, 151}, {34, 4}, {36, 2}, {38, 3}, {117, 2}, {119, 4}};
    // Item 0 holds the canvas size, flags, sectors, pi symbol, axis widths, and the two decimal
    // counts at 117 and 119. Item 1 holds the tick, mark, minus and grid settings, with the label
    // frequencies at the same 117 and 119.
    for (auto [at, value] : item0) EXPECT_EQ(value, I16At(ra, at)) << "item 0 offset " << at;
    for (auto [at, value] : item1) EXPECT_EQ(value, I16At(rb, at)) << "item 1 offset " << at;
    // One-byte settings lie at offsets 49, 55, 56, 57 and 59 of item 0. Item 1 uses 49, 55, 56 and
    // 57 for its own one-byte values.
    for (auto [at, value] : {std::pair{49, 1}, {55, 1}, {56, 1}, {57, 1}, {59, 0}}) EXPECT_EQ(value, ra[std::size_t(at)]);
    for (auto [at, value] : {std::pair{49, 0}, {55, 1}, {56, 1}, {57, 1}}) EXPECT_EQ(value, rb[std::size_t(at)]);
    const Real reals[7] = {1.25L, -2.5L, 7, 0.5L, 2, 1.5L, 0.05L};
    for (int k = 0; k < 7; ++k) {
        // Seven 10-byte extended reals start at 281, in the order centre x, centre y, half-width,
        // tick x, tick y, zoom and pan.
        ByteReader r(ra.data() + 281 + 10 * k, 10);
        EXPECT_EQ(reals[k], r.ext()) << "real at " << 281 + 10 * k;
    }
    // Colours start at 371, four bytes each, low byte first: 0x00112233 is stored as 33 22 11 00.
    const std::uint8_t colours[20] = {0x33, 0x22, 0x11, 0, 0x66, 0x55, 0x44, 0, 0, 0, 0x77, 0,
                                      0xCC, 0xBB, 0xAA, 0, 0x03, 0x82, 0x01, 0};
    for (int k = 0; k < 20; ++k) EXPECT_EQ(colours[k], ra[std::size_t(371 + k)]) << "colour byte " << k;

    // Read back from the records.
    ByteReader ia(ra.data(), ra.size()), ib(rb.data(), rb.size());
    PlotItem a2, b2;
    bool member = false;
    // The records must parse back. Unpacking them must then restore the values packed from the
    // first item (width, centreY) and from the second (minusChar, labelFreqY).
    ASSERT_TRUE(ReadPlotItemRecord(ia, a2, member));
    ASSERT_TRUE(ReadPlotItemRecord(ib, b2, member));
    const RangeCanvasState t = UnpackRangeState(a2, b2);
    EXPECT_EQ(321, t.width);
    EXPECT_EQ(151, t.minusChar);
    EXPECT_EQ(-2.5L, t.centreY);
    EXPECT_EQ(4, t.labelFreqY);
    // Colours read from the record's bytes, whatever they would be as reals: the default greys
    // (192 and 224) and white give patterns that are no number.
    const std::array<std::array<std::uint32_t, 5>, 3> colourSets = {{
        {0x00112233, 0x00445566, 0x00770000, 0x00AABBCC, 0x00018203},
        {0x00E0E0E0, 0x00C0C0C0, 0x00C0C0C0, 0x00C0C0C0, 0x00000000},
        {0x00FFFFFF, 0x00800000, 0x00FFFFFF, 0x0000FF00, 0x00FF00FF},
    }};
    // Each colour set is repacked, serialized and parsed. Its colour slots are then retaken from
    // the raw record bytes before unpacking, and the colours must compare exactly.
    for (const auto& colours : colourSets) {
        s.colours = colours;
        PackRangeState(s, a, b);
        const auto record = RecordOf(a);
        ByteReader ic(record.data(), record.size());
        ASSERT_TRUE(ReadPlotItemRecord(ic, a2, member));
        // A fresh reader from the record's start, separate from ic, which parsing has already
        // advanced.
        TakeRawColourSlots(ByteReader(record.data(), record.size()), a2);
        EXPECT_EQ(colours, UnpackRangeState(a2, b2).colours);
    }
}

// ForEachPartialSum asks for each term, adds it to a running complex sum and passes every partial
// sum to the sink. A lower index above the upper one gives no sums.
TEST(SeriesSums, TheSumsRunInThirtyTwoBitsAndEndAtAFailingTerm) {
    const auto one = [](std::int32_t, Complex& t) {
        t = Complex(1, 0);
        return true;
    };
    std::vector<Real> sums;
    const auto keep = [&](const Complex& s) {
        sums.push_back(s.re);
        return true;
    };
    ForEachPartialSum(3, 2, one, keep);
    EXPECT_TRUE(sums.empty());
    // An upper index of 32767 ends the sums.
    ForEachPartialSum(32765, 32767, one, keep);
    // The indices 32765, 32766 and 32767 give three sums of ones, and the run stops at 32767.
    EXPECT_EQ((std::vector<Real>{1, 2, 3}), sums);
    sums.clear();
    ForEachPartialSum(-32768, -32768 + 9, one, keep);
    // The indices -32768 through -32759 are ten terms.
    EXPECT_EQ(10u, sums.size());
    sums.clear();
    // 1/(n - 5) fails at n = 5: the sums end there.
    ForEachPartialSum(
        1, 10,
        [](std::int32_t k, Complex& t) {
            if (k == 5) return false;
            t = Complex(Real(1) / (k - 5), 0);
            return true;
        },
        keep);
    // Only k = 1..4 are summed; the failing term at k = 5 ends the series, and no sum follows it.
    EXPECT_EQ(4u, sums.size());
    // The 17 roots of unity sum to 0.
    Complex last;
    ForEachPartialSum(
        1, 17,
        [](std::int32_t k, Complex& t) {
            // For k = 1..17 the term is e^(2*pi*i*k/17); at k = 17 the angle is 2*pi, which gives
            // the term 1.
            const Real a = 2 * std::numbers::pi_v<Real> * k / 17;
            t = Complex(std::cos(a), std::sin(a));
            return true;
        },
        [&](const Complex& s) {
            last = s;
            return true;
        });
    EXPECT_NEAR(0, double(last.re), 1e-15);
    EXPECT_NEAR(0, double(last.im), 1e-15);
}

}  // namespace
}  // namespace marlith
