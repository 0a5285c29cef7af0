// What the plot-file reader and writer do to single items: data records and their duplicates,
// the stored copies refreshed before writing (an n-body system's velocities written so that they
// read back as the very same 80-bit values), the texts of older files, the coordinate letters of
// old point items, and the shading and region sections.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

#include "document/core/plot_file_items.h"
#include "document/core/shading_file.h"
#include "shell/core/plot_base.h"
#include "tests/document/core/record_fixtures.h"

namespace marlith {
namespace {

using test::RealOfBits;

Real ParseC(const std::string& text) {
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(text.c_str(), nullptr, c);
}

// ---------------------------------------------------------------- data records

TEST(DataRecords, ADuplicateWithinTheToleranceIsRefusedAndAnotherKindIsAdded) {
    PlotItem item;
    InitPlotItem(item, kItemExplicit, 1, 50);
    const Real first[] = {2.5L, 7, 0, 0};
    EXPECT_FALSE(AddDataRecord(item, 5, first, 1, "cero"));
    const Real near[] = {2.5L + 1e-14L, 99, 0, 0};
    EXPECT_TRUE(AddDataRecord(item, 5, near, 1, "otro")) << "within 1e-13 of the first value";
    EXPECT_FALSE(AddDataRecord(item, 6, near, 1, "otro")) << "another kind";
    EXPECT_FALSE(AddDataRecord(item, 5, near, 2, "dos")) << "the second value differs";
    const Real far[] = {2.5L + 2e-13L, 7, 0, 0};
    EXPECT_FALSE(AddDataRecord(item, 5, far, 1, "lejos"));
    ASSERT_EQ(4, CountDataRecords(item.DataRecords.get()));
    const DataRecord& newest = *item.DataRecords;
    EXPECT_EQ("lejos", newest.Name);
    EXPECT_EQ(1, newest.Count);
    EXPECT_REAL_BITS(0.0L, newest.Values[1]) << "values beyond the count are zero";
}

TEST(DataRecords, ANameIsCutToItsField) {
    PlotItem item;
    InitPlotItem(item, kItemExplicit, 1, 50);
    const Real v[] = {1, 2, 3, 4};
    AddDataRecord(item, 1, v, 4, std::string(40, 'n'));
    EXPECT_EQ(std::string(29, 'n'), item.DataRecords->Name);
}

// ---------------------------------------------------------------- exact decimals

TEST(ExactDecimals, EveryValueReadsBackAsTheSameBits) {
    std::vector<Real> values = {1.0L / 3, -std::sqrt(2.0L) * 1e-7L, 1e-30L, 123456.789L, std::exp(40.0L), -0.1L,
                                Real(1) / 7e20L, 6.02214076e23L, 0.5L, 3, -1e-200L};
    values.push_back(std::nextafter(1.0L, 2.0L));
    values.push_back(std::nextafter(1.0L, 0.0L));
    for (Real v : values) {
        const std::string text = ExactDecimalText(v);
        ASSERT_FALSE(text.empty()) << double(v);
        EXPECT_EQ(std::string::npos, text.find_first_not_of("-.0123456789")) << text;
        EXPECT_LE(text.size(), kItemTextLimit);
        const bool negative = text[0] == '-';
        const Real back = ParseC(negative ? text.substr(1) : text);
        EXPECT_REAL_BITS(v, negative ? -back : back) << text;
    }
}

TEST(ExactDecimals, ShortValuesStayShortAndOutOfReachValuesGiveNothing) {
    EXPECT_EQ("0", ExactDecimalText(0));
    EXPECT_EQ("0.25", ExactDecimalText(0.25L));
    EXPECT_EQ("-1500", ExactDecimalText(-1500));
    EXPECT_EQ("", ExactDecimalText(1e-300L)) << "beyond an item text";
    EXPECT_EQ("", ExactDecimalText(std::exp(5000.0L)));
    EXPECT_EQ("", ExactDecimalText(RealOfBits(0x7FFF, 0xC000000000000000ULL)));
}

// ---------------------------------------------------------------- stored copies

TEST(StoredCopies, APolynomialStoresItsDefinitionPointsInItsValues) {
    PlotItem item;
    InitPlotItem(item, kItemPolynomial, 1, 50);
    for (std::size_t k = 0; k < kPolynomialPoints; ++k) item.Points[k] = Vec3(Real(k), Real(k) * 0.5L, 9);
    PrepareItemForSave(item);
    for (std::size_t k = 0; k < kPolynomialPoints; ++k) {
        EXPECT_REAL_BITS(Real(k), item.Values[2 * k]);
        EXPECT_REAL_BITS(Real(k) * 0.5L, item.Values[2 * k + 1]);
    }
}

TEST(StoredCopies, AnNBodySystemStoresItsBodiesInItsStartRecords) {
    PlotItem item;
    InitPlotItem(item, kItemOrbital, 1, 50);
    for (int body = 0; body < 2; ++body) {
        auto p = std::make_unique<InitialPoint>();
        InitInitialPoint(*p, kItemOrbital + kFormulaStartKind, 0, 1, -1, 0, 0, 1);
        PushInitialPoint(item.SubCurves, std::move(p));
    }
    const Real vy = 29.78L / 3, vz = -std::sqrt(3.0L) / 1e5L;
    item.Points[60] = Vec3(1, 2, 3);
    item.Points[24] = Vec3(5.972e24L, 0, 0);
    item.Points[72] = Vec3(0, vy, vz);
    item.Points[61] = Vec3(-1, 0, 0);
    item.Points[73] = Vec3(0.125L, 0, 0);
    ASSERT_TRUE(PrepareBodyItemForSave(item));
    const InitialPoint& first = *item.SubCurves;
    EXPECT_REAL_BITS(2.0L, first.Start.y);
    EXPECT_REAL_BITS(5.972e24L, first.Step) << "the mass";
    EXPECT_EQ("0", *first.Texts[0]);
    EXPECT_REAL_BITS(vy, ParseC(*first.Texts[1]));
    EXPECT_REAL_BITS(vz, -ParseC(first.Texts[2]->substr(1)));
    EXPECT_EQ("0.125", *first.Next->Texts[0]);
}

TEST(StoredCopies, AVelocityWithoutAnExactTextMakesTheSaveFail) {
    PlotItem item;
    InitPlotItem(item, kItemOrbital, 1, 50);
    auto p = std::make_unique<InitialPoint>();
    InitInitialPoint(*p, kItemOrbital + kFormulaStartKind, 0, 1, -1, 0, 0, 1);
    PushInitialPoint(item.SubCurves, std::move(p));
    item.Points[72] = Vec3(1e-300L, 0, 0);
    EXPECT_FALSE(PrepareBodyItemForSave(item));
}

// ---------------------------------------------------------------- texts of older files

TEST(OldTexts, EachRebuildWritesItsTextFromTheStoredValues) {
    const ItemTextFormat f{3, 7, 2};
    auto n = [&](Real v) { return FormatValue(v, f.decimals, f.width, false); };
    struct Case {
        const char* what;
        void (*setup)(PlotItem&);
        void (*rebuild)(PlotItem&, const ItemTextFormat&);
        int text;
        std::string expected;
    };
    const Case cases[] = {
        {"shift of a parametric curve",
         [](PlotItem& it) { it.Type = kItemParametric; it.RangeFrom = Complex(-1, 0); it.RangeTo = Complex(4, 0); },
         RebuildShiftText, 6, n(-1) + ";" + n(4)},
        {"shift with Opt57",
         [](PlotItem& it) { it.Type = kItemPolar; it.Opt57 = 1; it.Values[6] = 2; it.Values[7] = 0.5L; },
         RebuildShiftText, 6, n(2) + ";" + n(2.5L)},
        {"tangent plane over letters",
         [](PlotItem& it) { it.Type = kItemPlane; it.Derivation = 77; it.Count36 = 'A'; it.Count38 = 'B'; },
         RebuildRangeText, 6, "A;B"},
        {"tangent lines over values",
         [](PlotItem& it) { it.Type = kItemSpaceCurve; it.Derivation = 81; it.Values[0] = 1; it.Values[1] = -2; },
         RebuildRangeText, 6, n(1) + ";" + n(-2)},
        {"integral curve over a letter",
         [](PlotItem& it) { it.Type = kItemIntegral; it.Derivation = 73; it.SubKind = 3; }, RebuildParamText, 0, "C"},
        {"integral curve from a value",
         [](PlotItem& it) { it.Type = kItemIntegral; it.Derivation = 73; it.SubKind = 0; it.Values[0] = 1.5L; },
         RebuildParamText, 0, n(1.5L)},
        {"arrow of a space curve",
         [](PlotItem& it) { it.Type = kItemSpaceCurve; it.Opt58 = 1; it.Values[9] = 0.25L; }, RebuildParamRangeText, 5,
         n(0.25L)},
        {"interval of a Taylor approximation",
         [](PlotItem& it) { it.Type = kItemParametric; it.Derivation = 76; it.RangeFrom = Complex(0, 0); it.RangeTo = Complex(3, 0); },
         RebuildIntervalText, 6, n(0) + ";" + n(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlotItem item;
        InitPlotItem(item, kItemExplicit, 1, 50);
        c.setup(item);
        c.rebuild(item, f);
        EXPECT_EQ(c.expected, item.Texts[std::size_t(c.text)]);
    }
}

TEST(OldTexts, ItemsARebuildDoesNotConcernAreLeftAlone) {
    const ItemTextFormat f{3, 7, 2};
    PlotItem item;
    InitPlotItem(item, kItemExplicit, 1, 50);
    item.Texts = {"a", "b", "c", "d", "e", "f", "g"};
    const auto kept = item.Texts;
    RebuildOldTexts(item, 1, f);  // an explicit graph is none of theirs
    EXPECT_EQ(kept, item.Texts);
    item.Type = kItemSpaceCurve;  // its interval text is text 4 in a 3D window
    RebuildIntervalText(item, ItemTextFormat{3, 7, 3});
    EXPECT_EQ("g", item.Texts[6]);
    EXPECT_NE("e", item.Texts[4]);
    item.Type = kItemParametric;  // shifts are a 2D matter
    item.Texts[6] = "g";
    RebuildShiftText(item, ItemTextFormat{3, 7, 3});
    EXPECT_EQ("g", item.Texts[6]);
}

TEST(OldPointLetters, TheOptionBytesGiveTheLetterSpecification) {
    struct Case {
        int dimension;
        std::uint8_t opt56, opt57, opt59, opt60, hollow;
        const char* spec;
    };
    const Case cases[] = {
        {2, 1, 1, 1, 0, 0, "XY/RT"},  {2, 1, 1, 1, 0, 1, "//XY/RT"}, {2, 1, 1, 1, 1, 0, "/XYRT"},
        {2, 0, 1, 1, 1, 0, "RT/XY"},  {3, 0, 1, 1, 0, 0, "XYZRTP"},  {3, 0, 0, 1, 0, 0, "XYZ"},
        {2, 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        PlotItem item;
        InitPlotItem(item, kItemPoint2D, 1, 50);
        item.Opt56 = c.opt56;
        item.Opt57 = c.opt57;
        item.Opt59 = c.opt59;
        item.Opt60 = c.opt60;
        item.Hollow = c.hollow;
        EXPECT_EQ(c.spec, OldPointLetterSpec(item, c.dimension));
    }
}

// ---------------------------------------------------------------- shadings and regions

TEST(ShadingFile, ShadingsAndRegionsRoundTripAndOldHatchesLoseTheirLetters) {
    ShadeList shades(2);
    shades[0].Curve = 1;
    shades[0].Bound = kShadeToAxis;
    shades[0].Packed = 4 + 9 * 3 + 225 * 5;
    shades[0].Left = -2;
    shades[0].Right = 2;
    shades[0].Reserved[2] = 7;
    shades[1].Curve = 0;
    shades[1].Bound = 1;
    RegionList regions(1);
    regions[0].Members = {0, 1};
    regions[0].Senses = {1, 0};
    regions[0].Pen = ItemPen{11, 2, 3};
    ByteWriter w;
    ASSERT_TRUE(WriteShadeList(w, shades));
    ASSERT_TRUE(WriteRegionList(w, regions));
    EXPECT_EQ(2 + 2 * kShadeRecordBytes + 2 + 2 + 4 + 2 + 1 + 6, w.size());
    for (int version : {8, 9}) {
        ByteReader r(w.data());
        ShadeList s;
        RegionList g;
        ASSERT_TRUE(ReadShadeList(r, version, 2, s));
        ASSERT_TRUE(ReadRegionList(r, 2, g));
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(version < 9 ? 4 : shades[0].Packed, s[0].Packed);
        EXPECT_EQ(7, s[0].Reserved[2]);
        EXPECT_REAL_BITS(2.0L, s[0].Right);
        EXPECT_EQ(regions[0].Members, g[0].Members);
        EXPECT_EQ(regions[0].Senses, g[0].Senses);
        EXPECT_EQ(regions[0].Pen, g[0].Pen);
    }
    ByteReader r(w.data());
    ShadeList kept(1);
    EXPECT_FALSE(ReadShadeList(r, 55, 1, kept)) << "a second curve beyond one item";
    EXPECT_EQ(1u, kept.size());
}

TEST(ShadingFile, OldImplicitShadingsBecomeRegions) {
    std::vector<PlotItem> items(3);
    InitPlotItem(items[0], kItemImplicit, 1, 50);
    InitPlotItem(items[1], kItemExplicit, 2, 50);
    InitPlotItem(items[2], kItemImplicit, 3, 50);
    items[0].SubKind = 1;
    items[0].ToolState = 12;
    items[2].SubKind = -1;
    items[2].ToolState = 14;
    items[1].SubKind = 1;  // not implicit: no region
    for (std::int16_t option : {0, 1}) {
        SCOPED_TRACE(option);
        std::vector<PlotItem> it(3);
        for (int k = 0; k < 3; ++k) ClonePlotItem(it[std::size_t(k)], items[std::size_t(k)], false);
        RegionList regions(1);
        EXPECT_EQ(2, ConvertImplicitRegions(it, 3, option, regions));
        EXPECT_EQ(0, it[0].SubKind);
        EXPECT_EQ(0, it[2].SubKind);
        EXPECT_EQ(1, it[1].SubKind);
        ASSERT_EQ(option == 0 ? 3u : 2u, regions.size());
        const RegionRecord* single = option == 0 ? &regions[1] : &regions[0];
        EXPECT_EQ(std::vector<std::int16_t>{2}, single[0].Members);
        EXPECT_EQ(std::vector<std::uint8_t>{0}, single[0].Senses);
        EXPECT_EQ(14, single[0].Pen.Colour);
        EXPECT_EQ(std::vector<std::int16_t>{0}, single[1].Members);
        EXPECT_EQ(12, single[1].Pen.Colour);
        EXPECT_EQ(option == 0 ? 0 : 1, single[0].Shown);
        if (option == 0) {
            EXPECT_EQ((std::vector<std::int16_t>{2, 0}), regions[0].Members);
            EXPECT_EQ((std::vector<std::uint8_t>{0, 1}), regions[0].Senses);
            EXPECT_EQ(1, regions[0].Shown);
            EXPECT_EQ(14, regions[0].Pen.Colour);
        }
    }
}

}  // namespace
}  // namespace marlith
