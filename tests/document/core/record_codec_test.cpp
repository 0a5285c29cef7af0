// Byte forms of the document records against fixtures laid out from the documented offsets: a
// distinct value in every field, awkward reals, pointer slots written as zeros and never read.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/core/record_codec.h"
#include "tests/document/core/record_fixtures.h"

namespace marlith {
namespace {

using test::Bytes;
using test::FirstDifference;
using test::Put16;
using test::Put32;
using test::PutReal;
using test::SpecialReals;

// Each table row pairs a record offset with the member stored there, so one table both lays out
// the fixture and checks the read-back.
struct I16Field {
    std::size_t offset;
    std::int16_t PlotItem::*field;
};
struct U8Field {
    std::size_t offset;
    std::uint8_t PlotItem::*field;
};
struct RealField {
    std::size_t offset;
    Real PlotItem::*field;
};

// The int16 fields sit every two bytes from 0 to 44, and again from 111 to 119 after the flag
// bytes and the five reals.
const I16Field kI16Fields[] = {
    {0, &PlotItem::Type},          {2, &PlotItem::Derivation},    {4, &PlotItem::Parent},
    {6, &PlotItem::Parent2},       {8, &PlotItem::Option8},       {10, &PlotItem::Order},
    {12, &PlotItem::StepDivisor},  {14, &PlotItem::FieldDensity}, {16, &PlotItem::FieldType},
    {18, &PlotItem::FieldLength},  {20, &PlotItem::Colour2},      {22, &PlotItem::Colour3},
    {24, &PlotItem::SubKind},      {26, &PlotItem::ToolState},    {28, &PlotItem::Count28},
    {30, &PlotItem::Count30},      {32, &PlotItem::Mode32},       {34, &PlotItem::Count34},
    {36, &PlotItem::Count36},      {38, &PlotItem::Count38},      {40, &PlotItem::FamilyLetter},
    {42, &PlotItem::FamilySteps},  {44, &PlotItem::TableSteps},   {111, &PlotItem::MeshT},
    {113, &PlotItem::MeshU},       {115, &PlotItem::Mesh3},       {117, &PlotItem::Density1},
    {119, &PlotItem::Density2},
};
// One byte each, from 46 to 60.
const U8Field kU8Fields[] = {
    {46, &PlotItem::IsFamily}, {47, &PlotItem::RangeLocked},  {48, &PlotItem::Shown},  {49, &PlotItem::Hollow},
    {50, &PlotItem::HasCondition}, {51, &PlotItem::Flag51}, {52, &PlotItem::Flag52}, {53, &PlotItem::Flag53},
    {54, &PlotItem::Flag54},   {55, &PlotItem::Opt55},        {56, &PlotItem::Opt56},  {57, &PlotItem::Opt57},
    {58, &PlotItem::Opt58},    {59, &PlotItem::Opt59},        {60, &PlotItem::Opt60},
};
// Each real takes ten bytes, so they follow at 61, 71, 81, 91 and 101.
const RealField kRealFields[] = {
    {61, &PlotItem::FieldScale}, {71, &PlotItem::FamilyFrom}, {81, &PlotItem::FamilyTo},
    {91, &PlotItem::SavedFrom},  {101, &PlotItem::SavedTo},
};
// Every real of the record in offset order: the five above, the two complex ranges, the four
// boxes and the eighteen values.
std::vector<std::pair<std::size_t, Real*>> RealSlots(PlotItem& item) {
    // The two complex ranges take 121 to 151 and the four boxes' twelve coordinates take 161 to
    // 271. Values[k] then sits at 281 + 10k, whose last slot lands at 451 and ends at 461, where
    // the pen begins.
    std::vector<std::pair<std::size_t, Real*>> slots;
    for (const auto& f : kRealFields) slots.push_back({f.offset, &(item.*f.field)});
    slots.push_back({121, &item.RangeFrom.re});
    slots.push_back({131, &item.RangeFrom.im});
    slots.push_back({141, &item.RangeTo.re});
    slots.push_back({151, &item.RangeTo.im});
    std::size_t at = 161;
    for (Vec3* v : {&item.BoxMin, &item.BoxMax, &item.SavedBoxMin, &item.SavedBoxMax})
        for (Real* c : {&v->x, &v->y, &v->z}) {
            slots.push_back({at, c});
            at += 10;
        }
    for (int k = 0; k < kItemValueCount; ++k) slots.push_back({281 + 10 * std::size_t(k), &item.Values[std::size_t(k)]});
    return slots;
}

// An item of `type` with a distinct value in every field (the awkward reals first), and its
// record laid out by offset with the pointer slots filled by `pointerByte`.
PlotItem DistinctItem(int type, Bytes& record, std::uint8_t pointerByte) {
    PlotItem item;
    record.assign(kPlotItemRecordBytes, 0);
    int k = 0;
    for (const auto& f : kI16Fields) {
        // -300 + 37k gives each field its own value, starting from -300 and rising.
        item.*f.field = std::int16_t(-300 + 37 * k++);
        Put16(record, f.offset, item.*f.field);
    }
    // Type is set last from the argument, overwriting the table's value at offset 0, since the
    // codec's special cases depend on the kind.
    item.Type = std::int16_t(type);
    Put16(record, 0, type);
    k = 0;
    for (const auto& f : kU8Fields) {
        // 3 + 11k stays below 256 for all fifteen flags.
        item.*f.field = std::uint8_t(3 + 11 * k++);
        record[f.offset] = item.*f.field;
    }
    const std::vector<long double> special = SpecialReals();
    k = 0;
    for (auto& [offset, real] : RealSlots(item)) {
        *real = std::size_t(k) < special.size() ? special[std::size_t(k)] : -1.5L + 0.125L * k;
        ++k;
        PutReal(record, offset, *real);
    }
    // The pen's three int16 members follow the last value, at 461, 463 and 465.
    item.Pen = ItemPen{17, 3, 2};
    Put16(record, 461, 17);
    Put16(record, 463, 3);
    Put16(record, 465, 2);
    // Bytes from 467 to the end of the record are the pointer slots, and the fixture holds
    // pointerByte there.
    for (std::size_t i = 467; i < kPlotItemRecordBytes; ++i) record[i] = pointerByte;
    return item;
}

Bytes Written(const PlotItem& item, bool group = false) {
    ByteWriter w;
    WritePlotItemRecord(w, item, group);
    return w.data();
}

// For three kinds, the written record must equal the fixture byte for byte, and FirstDifference
// names the first byte that differs.
TEST(ItemRecord, MatchesTheDocumentedLayout) {
    for (int type : {303, 210, 402}) {
        Bytes fixture;
        const PlotItem item = DistinctItem(type, fixture, 0);
        const Bytes written = Written(item);
        ASSERT_EQ(kPlotItemRecordBytes, written.size());
        EXPECT_EQ(fixture, written) << type << ": " << FirstDifference(fixture, written);
    }
}

TEST(ItemRecord, ReadsBackEveryFieldAndNeverFollowsStoredPointers) {
    Bytes fixture;
    // 0xA7 in every pointer slot stands for stored addresses that the reader must skip.
    PlotItem expected = DistinctItem(303, fixture, 0xA7);  // pointer slots hold rubbish
    PlotItem item;
    // Owned data set before the read must come through untouched.
    item.Texts[3] = "kept";
    item.Trees[1].reset(ExprNumber(2));
    ByteReader r(fixture);
    // group starts true, so the read is seen clearing it for a colour below 1000.
    bool group = true;
    ASSERT_TRUE(ReadPlotItemRecord(r, item, group));
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(group);
    for (const auto& f : kI16Fields) EXPECT_EQ(expected.*f.field, item.*f.field) << f.offset;
    for (const auto& f : kU8Fields) EXPECT_EQ(expected.*f.field, item.*f.field) << f.offset;
    const auto want = RealSlots(expected);
    const auto got = RealSlots(item);
    // Reals are compared by their bits, so NaNs and signed zeros among the awkward values must
    // match too.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_REAL_BITS(*want[i].second, *got[i].second) << want[i].first;
    EXPECT_EQ(expected.Pen, item.Pen);
    // What the item owns is not touched by the record's pointer bytes.
    EXPECT_EQ("kept", item.Texts[3]);
    ASSERT_TRUE(item.Trees[1]);
    EXPECT_EQ(2, item.Trees[1]->value.re);
    EXPECT_FALSE(item.SubCurves);
    EXPECT_FALSE(item.DataRecords);
    // And written again it gives the record with zeroed slots.
    for (std::size_t i = 467; i < kPlotItemRecordBytes; ++i) fixture[i] = 0;
    EXPECT_EQ(fixture, Written(item));
}

// A group member with colour 23 is written as 1023 in the pen's first int16. Reading takes the
// 1000 off and sets group.
TEST(ItemRecord, GroupMembersStoreTheirColourPlus1000) {
    PlotItem item;
    InitPlotItem(item, 202, 23, 50);
    const Bytes written = Written(item, true);
    // The int16 is read little-endian from bytes 461 and 462.
    EXPECT_EQ(1023, std::int16_t(written[461] | (written[462] << 8)));
    ByteReader r(written);
    PlotItem back;
    bool group = false;
    ASSERT_TRUE(ReadPlotItemRecord(r, back, group));
    EXPECT_TRUE(group);
    EXPECT_EQ(23, back.Pen.Colour);
}

// A record one byte short is refused, and the item keeps its kind 201 and colour 4.
TEST(ItemRecord, ShortRecordIsRefused) {
    Bytes fixture;
    DistinctItem(303, fixture, 0);
    fixture.pop_back();
    PlotItem item;
    InitPlotItem(item, 201, 4, 50);
    ByteReader r(fixture);
    bool group = false;
    EXPECT_FALSE(ReadPlotItemRecord(r, item, group));
    EXPECT_EQ(201, item.Type);  // unchanged
    EXPECT_EQ(4, item.Pen.Colour);
}

// The web seed and the lower circle of an explicit curve.
TEST(ItemRecord, WebSeedAndLowerCircleKeepTheirOwnValues) {
    // legacy is the field scale the record holds when offset 61 carries nothing else.
    const Real legacy = kDefaultFieldScale;
    // fileR15 is what the record holds at Values[15] (offset 281 + 150), and fileOffset61 is what
    // it holds in the field-scale slot. With a web and no circle, the seed goes into r15 and
    // offset 61 keeps the default. With both, r15 keeps the circle and offset 61 takes the seed,
    // even a seed of 0. A polynomial keeps r15 as a value and puts the seed at 61.
    static const struct {
        const char* name;
        bool web, polynomial;
        Real circle, seed;
        Real fileR15, fileOffset61;
    } kCases[] = {
        {"plain curve", false, false, 0, 0, 0, legacy},
        {"circle only", false, false, -6, 0, -6, legacy},
        {"web without circle: seed in r15 as before", true, false, 0, 2.5L, 2.5L, legacy},
        {"web and circle", true, false, 7, 2.5L, 7, 2.5L},
        {"web and circle, seed 0", true, false, -3, 0, -3, 0},
        {"seed kept with the web off", false, false, 4, 1.75L, 4, 1.75L},
        {"polynomial with a web", true, true, 0, 0.5L, 0, 0.5L},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotItem item;
        InitPlotItem(item, c.polynomial ? kItemPolynomial : kItemExplicit, 1, 50);
        item.Opt60 = c.web;
        item.Values[15] = c.circle;
        item.WebSeed = c.seed;
        const Bytes written = Written(item);
        Bytes expected = written;
        // The expected record is the written one with only these two slots set, so a change in any
        // other byte also fails.
        PutReal(expected, 281 + 150, c.fileR15);
        PutReal(expected, 61, c.fileOffset61);
        EXPECT_EQ(expected, written) << FirstDifference(expected, written);
        ByteReader r(written);
        PlotItem back;
        bool group = false;
        ASSERT_TRUE(ReadPlotItemRecord(r, back, group));
        EXPECT_REAL_BITS(c.circle, back.Values[15]);
        EXPECT_REAL_BITS(c.seed, back.WebSeed);
        // Whatever offset 61 held, the field scale reads back as the default.
        EXPECT_REAL_BITS(kDefaultFieldScale, back.FieldScale);
    }
}

// An item excluded from the range window of a mapping pair: 30000 added to Count34 in the file
// only; in memory the web steps (or a field colour) keep their value.
TEST(ItemRecord, TheMappingExclusionIsMarkedInTheFileOnly) {
    // An excluded item has 30000 added to Count34 in the file, so 1000 is written as 31000 and 0
    // as 30000. Reading takes it off again and sets MapExcluded.
    static const struct {
        const char* name;
        bool excluded;
        std::int16_t count, file;
    } kCases[] = {
        {"kept", false, 1000, 1000},
        {"excluded, 1000 web steps", true, 1000, 31000},
        {"excluded, no steps", true, 0, 30000},
    };
    // Offset 34 read as a little-endian int16.
    auto countAt34 = [](const Bytes& b) { return std::int16_t(b[34] | (b[35] << 8)); };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotItem item;
        InitPlotItem(item, kItemExplicit, 1, 50);
        item.Count34 = c.count;
        item.MapExcluded = c.excluded;
        const Bytes written = Written(item);
        EXPECT_EQ(c.file, countAt34(written));
        ByteReader r(written);
        PlotItem back;
        bool group = false;
        ASSERT_TRUE(ReadPlotItemRecord(r, back, group));
        EXPECT_EQ(c.count, back.Count34);
        EXPECT_EQ(c.excluded, back.MapExcluded != 0);
    }
    // Copies keep the mark; a new item has none.
    PlotItem item, copy;
    InitPlotItem(item, kItemOdeDyDx, 1, 50);
    item.MapExcluded = 1;
    // ClonePlotItem copies the mark even without the deep flag, and InitPlotItem clears it.
    ClonePlotItem(copy, item, false);
    EXPECT_EQ(1, copy.MapExcluded);
    InitPlotItem(copy, kItemExplicit, 1, 50);
    EXPECT_EQ(0, copy.MapExcluded);
}

// A file whose offset 61 holds 0.2 as a widened double keeps 3.5 in r15 only. The reader gives it
// to WebSeed when the web flag is set and to Values[15] when not. A polynomial takes 3.5 as both.
TEST(ItemRecord, EarlierFilesKeepSeedAndCircleInR15) {
    static const struct {
        const char* name;
        bool web, polynomial;
        Real seed, circle;
    } kCases[] = {
        {"web: the seed, no circle", true, false, 3.5L, 0},
        {"no web: a circle", false, false, 0, 3.5L},
        {"polynomial: r15 is a point", true, true, 3.5L, 3.5L},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotItem item;
        InitPlotItem(item, c.polynomial ? kItemPolynomial : kItemExplicit, 1, 50);
        item.Opt60 = c.web;
        Bytes file = Written(item);
        PutReal(file, 281 + 150, 3.5L);
        PutReal(file, 61, static_cast<Real>(0.2));
        ByteReader r(file);
        PlotItem back;
        bool group = false;
        ASSERT_TRUE(ReadPlotItemRecord(r, back, group));
        EXPECT_EQ(c.seed, back.WebSeed);
        EXPECT_EQ(c.circle, back.Values[15]);
    }
}

// The grid flag and the profile's polar form of a surface of revolution.
TEST(ItemRecord, RevolutionGridAndPolarProfileKeepTheirOwnValues) {
    // Opt60 is the grid and ProfilePolar the profile's form. When the two agree, byte 60 carries
    // both and offset 61 keeps the default. When they differ, offset 61 takes kProfilePolarMark or
    // kProfileCartesianMark.
    static const struct {
        const char* name;
        bool grid, polar;
        Real fileOffset61;
    } kCases[] = {
        {"neither", false, false, kDefaultFieldScale},
        {"both: one byte as before", true, true, kDefaultFieldScale},
        {"a polar profile without the grid", false, true, kProfilePolarMark},
        {"the grid on a Cartesian profile", true, false, kProfileCartesianMark},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotItem item;
        InitPlotItem(item, kItemRevolution, 1, 50);
        item.Opt60 = c.grid;
        item.ProfilePolar = c.polar;
        const Bytes written = Written(item);
        EXPECT_EQ(written[60], c.grid ? 1 : 0);  // Opt60
        Bytes expected = written;
        PutReal(expected, 61, c.fileOffset61);
        EXPECT_EQ(expected, written) << FirstDifference(expected, written);
        ByteReader r(written);
        PlotItem back;
        bool group = false;
        ASSERT_TRUE(ReadPlotItemRecord(r, back, group));
        EXPECT_EQ(back.Opt60, c.grid ? 1 : 0);
        EXPECT_EQ(back.ProfilePolar, c.polar ? 1 : 0);
        // In every case, the field scale reads back as the default.
        EXPECT_REAL_BITS(kDefaultFieldScale, back.FieldScale);
    }
}

// With offset 61 holding 0.2 as a widened double, the profile's form is taken from byte 60, so
// ProfilePolar equals Opt60.
TEST(ItemRecord, EarlierRevolutionFilesTakeTheProfilesFormFromTheirOneByte) {
    for (bool flag : {false, true}) {
        PlotItem item;
        InitPlotItem(item, kItemRevolution, 1, 50);
        item.Opt60 = flag;
        Bytes file = Written(item);
        PutReal(file, 61, static_cast<Real>(0.2));
        ByteReader r(file);
        PlotItem back;
        bool group = false;
        ASSERT_TRUE(ReadPlotItemRecord(r, back, group));
        EXPECT_EQ(back.Opt60, flag ? 1 : 0);
        EXPECT_EQ(back.ProfilePolar, flag ? 1 : 0);
    }
}

// ---- start records ----

InitialPoint DistinctStart(Bytes& record, std::uint8_t linkByte) {
    // The start record holds reals at 0, 10, 20, 33, 43, 57 and 67, and int16 fields at 30, 53, 55
    // and 77 to 89. It has one byte at 32 and the link at 91 to 94.
    InitialPoint p;
    const std::vector<long double> special = SpecialReals();
    p.Start = Vec3(special[0], special[1], special[2]);
    p.Kind = 1310;
    p.Fresh = 7;
    p.T0 = special[5];
    p.End = special[6];
    p.Method = 25;
    p.Letter = -12;
    p.LetterValue = special[7];
    p.Step = special[3];
    p.Number = 31000;
    p.Pen = ItemPen{44, 5, 3};
    p.SelX = 9;
    p.SelY = -1;
    p.SelZ = 10;
    record.assign(kInitialPointRecordBytes, 0);
    PutReal(record, 0, p.Start.x);
    PutReal(record, 10, p.Start.y);
    PutReal(record, 20, p.Start.z);
    Put16(record, 30, 1310);
    record[32] = 7;
    PutReal(record, 33, p.T0);
    PutReal(record, 43, p.End);
    Put16(record, 53, 25);
    Put16(record, 55, -12);
    PutReal(record, 57, p.LetterValue);
    PutReal(record, 67, p.Step);
    Put16(record, 77, 31000);
    Put16(record, 79, 44);
    Put16(record, 81, 5);
    Put16(record, 83, 3);
    Put16(record, 85, 9);
    Put16(record, 87, -1);
    Put16(record, 89, 10);
    for (std::size_t i = 91; i < 95; ++i) record[i] = linkByte;
    return p;
}

TEST(StartRecord, MatchesTheDocumentedLayoutAndReadsBack) {
    Bytes fixture;
    const InitialPoint p = DistinctStart(fixture, 0);
    ByteWriter w;
    WriteInitialPointRecord(w, p);
    EXPECT_EQ(fixture, w.data()) << FirstDifference(fixture, w.data());

    Bytes withLink = fixture;
    // The link bytes are set to 0xEE, and the read must leave Next null.
    for (std::size_t i = 91; i < 95; ++i) withLink[i] = 0xEE;  // a stored link: never followed
    ByteReader r(withLink);
    InitialPoint back;
    ASSERT_TRUE(ReadInitialPointRecord(r, back));
    EXPECT_EQ(nullptr, back.Next);
    EXPECT_REAL_BITS(p.T0, back.T0);  // the NaN
    // Every field came back: written again it gives the record (with its link zeroed).
    ByteWriter again;
    WriteInitialPointRecord(again, back);
    // The record read back and written again matches the fixture, so every field survived and the
    // link comes out zero.
    EXPECT_EQ(fixture, again.data()) << FirstDifference(fixture, again.data());
}

// A start record of the kind at (n, -n, n/2) with pen colour 10 + n, so each record of a chain
// differs.
std::unique_ptr<InitialPoint> ChainRecord(int kind, int n) {
    auto p = std::make_unique<InitialPoint>();
    InitInitialPoint(*p, std::int16_t(kind), 0, 1, -1, 2, 0, 1);
    p->Start = Vec3(n, -n, 0.5L * n);
    p->Pen = ItemPen{std::int16_t(10 + n), 2, 1};
    return p;
}

TEST(SubCurveList, ChainWithTextsRoundTripsInOrder) {
    InitialPointChain chain;
    PushInitialPoint(chain, ChainRecord(210, 0));
    auto formula = ChainRecord(1210, 1);
    AllocInitialPointTexts(*formula);
    formula->Texts[0] = "a";
    formula->Texts[3] = "2pi";
    PushInitialPoint(chain, std::move(formula));
    auto order = ChainRecord(220, 2);
    order->Texts[0] = "1;0;-1;";
    PushInitialPoint(chain, std::move(order));

    ByteWriter w;
    ASSERT_TRUE(WriteSubCurveList(w, chain.get()));
    // Count, three records, and the texts after the records that carry them.
    const std::size_t size = 2 + 3 * kInitialPointRecordBytes + (2 + 8) + (2 + 2) + 2 * (2 + 1) + (2 + 4);
    ASSERT_EQ(size, w.size());
    EXPECT_EQ(3, w.data()[0]);
    // The link field at 91 of each record must be zero. The record starts skip the 10 text bytes
    // after the first record and the 16 after the second.
    for (std::size_t at : {2 + 91, 2 + 95 + 10 + 91, 2 + 95 + 10 + 95 + 16 + 91})
        for (std::size_t i = at; i < at + 4; ++i) EXPECT_EQ(0, w.data()[i]) << i;  // reserved link bytes

    ByteReader r(w.data());
    InitialPointChain back;
    ASSERT_TRUE(ReadSubCurveList(r, back));
    EXPECT_TRUE(r.atEnd());
    ASSERT_EQ(3, CountInitialPoints(back.get()));
    const InitialPoint* s = chain.get();
    for (const InitialPoint* b = back.get(); b; b = b->Next, s = s->Next) {
        EXPECT_EQ(s->Kind, b->Kind);
        EXPECT_EQ(s->Number, b->Number);
        EXPECT_EQ(s->Pen, b->Pen);
        EXPECT_EQ(s->Start.z, b->Start.z);
        EXPECT_EQ(s->HasTexts(), b->HasTexts());
        for (int k = 0; k < 4; ++k) EXPECT_EQ(s->Texts[k].value_or("-"), b->Texts[k].value_or("-")) << k;
        for (const auto& t : b->Trees) EXPECT_FALSE(t);  // compiled by the window
    }
}

// An empty list is a zero count and reads back as a null chain.
TEST(SubCurveList, EmptyListIsACountOfZero) {
    ByteWriter w;
    ASSERT_TRUE(WriteSubCurveList(w, nullptr));
    EXPECT_EQ((Bytes{0, 0}), w.data());
    ByteReader r(w.data());
    InitialPointChain back;
    ASSERT_TRUE(ReadSubCurveList(r, back));
    EXPECT_FALSE(back);
}

// Each case damages a good two-record list. The read must fail and leave out holding its one prior
// record of kind 212.
TEST(SubCurveList, DamagedListsAreRefusedWhole) {
    InitialPointChain chain;
    PushInitialPoint(chain, ChainRecord(210, 0));
    auto order = ChainRecord(220, 1);
    order->Texts[0] = "1;2;";
    PushInitialPoint(chain, std::move(order));
    ByteWriter w;
    ASSERT_TRUE(WriteSubCurveList(w, chain.get()));
    const Bytes good = w.data();
    static const struct {
        const char* name;
        std::size_t cut;      // bytes kept (0: all)
        std::size_t at;       // i16 patched at this offset
        int value;
    } kCases[] = {
        {"negative count", 0, 0, -1},
        {"count beyond the bytes", 0, 0, 3},
        {"cut inside a record", 50, 0, 2},
        {"list longer than its field", 0, 2 + 95, 20001},
        {"list longer than the bytes", 0, 2 + 95, 200},
    };
    for (const auto& c : kCases) {
        Bytes b = good;
        if (c.cut) b.resize(c.cut);
        // The cut case has at 0 and value 2, which would rewrite nothing, so its patch is skipped.
        // The count cases rewrite offset 0, and the length cases rewrite 2 + 95, the first int16
        // after the first record.
        if (c.at || c.value != 2) Put16(b, c.at, c.value);
        InitialPointChain out;
        PushInitialPoint(out, ChainRecord(212, 9));
        ByteReader r(b);
        EXPECT_FALSE(ReadSubCurveList(r, out)) << c.name;
        ASSERT_TRUE(out) << c.name;
        EXPECT_EQ(212, out->Kind) << c.name;  // unchanged
    }
}

// A 256-character text is too long to write: the call fails and writes nothing, so no partial list
// is left in the writer.
TEST(SubCurveList, OverlongStartTextIsNotWritten) {
    InitialPointChain chain;
    auto p = ChainRecord(1210, 0);
    AllocInitialPointTexts(*p);
    p->Texts[1] = std::string(256, 'x');
    PushInitialPoint(chain, std::move(p));
    ByteWriter w;
    EXPECT_FALSE(WriteSubCurveList(w, chain.get()));
    EXPECT_EQ(0u, w.size());
}

// ---- data records ----

TEST(DataRecordForm, MatchesTheDocumentedLayoutAndReadsBack) {
    // The data record holds the kind at 0, four reals from 2, the name from 42, the count at 72
    // and a 4-byte link at 74.
    const std::vector<long double> special = SpecialReals();
    DataRecord d;
    d.Kind = -77;
    d.Values = {special[1], special[4], special[5], special[6]};
    d.Name = "area bajo la curva";
    d.Count = 4;
    Bytes fixture(kDataRecordBytes, 0);
    Put16(fixture, 0, -77);
    for (int k = 0; k < 4; ++k) PutReal(fixture, 2 + 10 * std::size_t(k), d.Values[std::size_t(k)]);
    for (std::size_t i = 0; i < d.Name.size(); ++i) fixture[42 + i] = std::uint8_t(d.Name[i]);
    Put16(fixture, 72, 4);
    ByteWriter w;
    WriteDataRecord(w, d);
    EXPECT_EQ(fixture, w.data()) << FirstDifference(fixture, w.data());

    // A stored link value that the reader must not follow.
    Put32(fixture, 74, 0x12345678);  // a stored link
    ByteReader r(fixture);
    DataRecord back;
    ASSERT_TRUE(ReadDataRecord(r, back));
    EXPECT_EQ(nullptr, back.Next);
    EXPECT_EQ(-77, back.Kind);
    for (int k = 0; k < 4; ++k) EXPECT_REAL_BITS(d.Values[std::size_t(k)], back.Values[std::size_t(k)]);
    EXPECT_EQ(d.Name, back.Name);
    EXPECT_EQ(4, back.Count);
}

// A 40-character name is written as 29 characters followed by a zero at 42 + 29. Without that
// zero, the record is refused and back keeps its name.
TEST(DataRecordForm, NameIsCutToItsFieldAndAFieldWithoutEndIsRefused) {
    DataRecord d;
    d.Name = std::string(40, 'n');
    ByteWriter w;
    WriteDataRecord(w, d);
    ASSERT_EQ(kDataRecordBytes, w.size());
    EXPECT_EQ(0, w.data()[42 + 29]);
    ByteReader r(w.data());
    DataRecord back;
    ASSERT_TRUE(ReadDataRecord(r, back));
    EXPECT_EQ(std::string(29, 'n'), back.Name);

    Bytes damaged = w.data();
    damaged[42 + 29] = 'n';
    ByteReader bad(damaged);
    back.Name = "kept";
    EXPECT_FALSE(ReadDataRecord(bad, back));
    EXPECT_EQ("kept", back.Name);
}

TEST(DataRecordForm, ListRoundTripsInOrder) {
    DataRecordChain chain;
    // Each record is put at the head, so the chain holds kinds 2, 1 and 0 in that order and reads
    // back the same way.
    for (int k = 0; k < 3; ++k) {
        auto d = std::make_unique<DataRecord>();
        d->Kind = std::int16_t(k);
        d->Count = 1;
        d->Next = chain.release();
        chain.reset(d.release());
    }
    ByteWriter w;
    ASSERT_TRUE(WriteDataRecordList(w, chain.get()));
    EXPECT_EQ(2 + 3 * kDataRecordBytes, w.size());
    ByteReader r(w.data());
    DataRecordChain back;
    ASSERT_TRUE(ReadDataRecordList(r, back));
    ASSERT_EQ(3, CountDataRecords(back.get()));
    EXPECT_EQ(2, back->Kind);
    EXPECT_EQ(0, back->Next->Next->Kind);

    Bytes damaged = w.data();
    // A count of 4 over three records is refused, and back keeps the three records it already had.
    Put16(damaged, 0, 4);
    ByteReader bad(damaged);
    EXPECT_FALSE(ReadDataRecordList(bad, back));
    EXPECT_EQ(3, CountDataRecords(back.get()));
}

}  // namespace
}  // namespace marlith
