// Item records: the defaults and buffers of each kind, the kind predicates, range texts and
// boxes, and the copies with what they own.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/core/plot_item.h"
#include "formula/core/expr_node.h"

namespace marlith {
namespace {

// Each row is one kind passed to InitPlotItem with a requested colour, and what the record then
// holds. storedType is the Type read back, so kind 213 is kept as 201 with Opt59 set and a 9-point
// buffer. Kinds 210 and 211 get pen colour 4 whatever colour was asked for. The last four columns
// are the expected sizes of Points, Pixels, Numbers and Flags, and zero means the kind gets no
// such buffer.
TEST(PlotItemDefaults, KindsTakeTheirTypeColourCountsAndBuffers) {
    static const struct {
        int type;
        int colour;
        int storedType;
        int opt59;
        int pen;
        int count34;
        int count28;
        std::size_t points, pixels, numbers, flags;
    } kKinds[] = {
        {201, 7, 201, 0, 7, 10, 50, 0, 0, 0, 0},
        {213, 7, 201, 1, 7, 0, 0, 9, 0, 0, 0},       // a polynomial through points
        {202, 7, 202, 0, 7, 0, 0, 0, 0, 0, 0},
        {210, 7, 210, 0, 4, 0, 0, 0, 0, 0, 0},       // differential equations take colour 4
        {211, 9, 211, 0, 4, 0, 0, 0, 0, 0, 0},
        {212, 9, 212, 0, 9, 0, 0, 0, 0, 0, 0},
        {215, 3, 215, 0, 3, 0, 0, 0, 0, 128, 0},
        {219, 3, 219, 0, 3, 0, 0, 120, 24, 288, 0},
        {301, 2, 301, 0, 2, 0, 0, 6000, 6000, 0, 6000},
        {302, 2, 302, 0, 2, 0, 0, 6000, 6000, 0, 6000},
        {303, 2, 303, 0, 2, 0, 0, 6000, 6000, 0, 6000},
        {304, 2, 304, 0, 2, 0, 0, 0, 0, 0, 0},
        {305, 2, 305, 0, 2, 0, 0, 0, 0, 0, 0},
        {306, 2, 306, 0, 2, 0, 0, 6000, 6000, 0, 6000},
        {307, 2, 307, 0, 2, 0, 0, 6000, 6000, 0, 6000},
        {310, 2, 310, 0, 2, 0, 0, 0, 0, 0, 0},
        {315, 2, 315, 0, 2, 0, 0, 6000, 6000, 0, 6000},
        {316, 2, 316, 0, 2, 0, 0, 6000, 6000, 0, 6000},
        {401, 2, 401, 0, 2, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& k : kKinds) {
        PlotItem item;
        InitPlotItem(item, k.type, k.colour, 77);
        // The trace names the failing row's kind, since every row runs the same expectations.
        SCOPED_TRACE(k.type);
        EXPECT_EQ(k.storedType, item.Type);
        EXPECT_EQ(k.opt59, item.Opt59);
        // The pen takes the row's colour, with 1 and 0 in its other two members for every kind.
        EXPECT_EQ((ItemPen{std::int16_t(k.pen), 1, 0}), item.Pen);
        EXPECT_EQ(k.count34, item.Count34);
        EXPECT_EQ(k.count28, item.Count28);
        EXPECT_EQ(k.points, item.Points.size());
        EXPECT_EQ(k.pixels, item.Pixels.size());
        EXPECT_EQ(k.numbers, item.Numbers.size());
        EXPECT_EQ(k.flags, item.Flags.size());
        // The 77 given as the third argument lands in TableSteps unchanged.
        EXPECT_EQ(77, item.TableSteps);
        EXPECT_FALSE(item.SubCurves);
        EXPECT_FALSE(item.DataRecords);
        // A new record owns nothing: no trees, no start or data chains and no texts.
        for (const auto& t : item.Trees) EXPECT_FALSE(t);
        for (const auto& t : item.Texts) EXPECT_TRUE(t.empty());
    }
}

// Kind 203 with colour 12 checks the fields that InitPlotItem sets apart from the kind.
TEST(PlotItemDefaults, EveryGenericFieldTakesItsDefault) {
    PlotItem item;
    InitPlotItem(item, 203, 12, 50);
    EXPECT_EQ(0, item.Derivation);
    EXPECT_EQ(-1, item.Parent);
    EXPECT_EQ(-1, item.Parent2);
    EXPECT_EQ(0, item.Option8);
    EXPECT_EQ(0, item.Order);
    EXPECT_EQ(1, item.StepDivisor);
    EXPECT_EQ(20, item.FieldDensity);
    EXPECT_EQ(1, item.FieldType);
    EXPECT_EQ(15, item.FieldLength);
    EXPECT_EQ(5, item.Colour2);
    EXPECT_EQ(22, item.Colour3);
    EXPECT_EQ(0, item.SubKind);
    EXPECT_EQ(0, item.ToolState);
    EXPECT_EQ(0, item.Count30);
    EXPECT_EQ(0, item.Mode32);
    EXPECT_EQ(0, item.Count36);
    EXPECT_EQ(0, item.Count38);
    EXPECT_EQ(1, item.FamilyLetter);
    EXPECT_EQ(20, item.FamilySteps);
    EXPECT_EQ(0, item.IsFamily);
    EXPECT_EQ(0, item.RangeLocked);
    EXPECT_EQ(1, item.Shown);
    EXPECT_EQ(0, item.Hollow);
    EXPECT_EQ(0, item.HasCondition);
    EXPECT_EQ(0, item.Flag51);
    EXPECT_EQ(1, item.Flag52);
    EXPECT_EQ(1, item.Flag53);
    EXPECT_EQ(1, item.Flag54);
    for (std::uint8_t o : {item.Opt55, item.Opt56, item.Opt57, item.Opt58, item.Opt59, item.Opt60}) EXPECT_EQ(0, o);
    // FieldScale must equal 0.2 as a double widened to Real, and the next line shows it is not the
    // long double 0.2. The default therefore keeps the double's rounding.
    EXPECT_EQ(static_cast<Real>(0.2), item.FieldScale);  // the double value, widened
    EXPECT_NE(0.2L, item.FieldScale);
    EXPECT_EQ(0, item.FamilyFrom);
    EXPECT_EQ(1, item.FamilyTo);
    EXPECT_EQ(-5, item.SavedFrom);
    EXPECT_EQ(5, item.SavedTo);
    for (std::int16_t m : {item.MeshT, item.MeshU, item.Mesh3}) EXPECT_EQ(36, m);
    EXPECT_EQ(150, item.Density1);
    EXPECT_EQ(150, item.Density2);
    // The range runs from 0 to 1 + 1i, with both parts given.
    EXPECT_EQ(0, item.RangeFrom.re);
    EXPECT_EQ(0, item.RangeFrom.im);
    EXPECT_EQ(1, item.RangeTo.re);
    EXPECT_EQ(1, item.RangeTo.im);
    // The box and the saved box both start as the unit cube from (0, 0, 0) to (1, 1, 1).
    for (const Vec3* v : {&item.BoxMin, &item.SavedBoxMin}) EXPECT_TRUE(v->x == 0 && v->y == 0 && v->z == 0);
    for (const Vec3* v : {&item.BoxMax, &item.SavedBoxMax}) EXPECT_TRUE(v->x == 1 && v->y == 1 && v->z == 1);
    for (Real v : item.Values) EXPECT_EQ(0, v);
    EXPECT_EQ(0, item.WebSeed);
}

// A record set up as kind 303 and filled with a text, a tree and both chains is set up again in
// place as kind 201.
TEST(PlotItemDefaults, InitialisingAUsedRecordReleasesWhatItHeld) {
    PlotItem item;
    InitPlotItem(item, 303, 1, 50);
    item.Texts[2] = "sin(t)";
    item.Trees[0].reset(ExprNumber(3));
    item.SubCurves.reset(new InitialPoint);
    item.DataRecords.reset(new DataRecord);
    item.ToolState = 7;
    // The second call must drop every owned part and the 6000-point buffer of kind 303, since kind
    // 201 has none. It must also reset scalars such as ToolState.
    InitPlotItem(item, 201, 1, 50);  // nothing leaks (the sanitizer build checks)
    EXPECT_EQ(201, item.Type);
    EXPECT_TRUE(item.Texts[2].empty());
    EXPECT_FALSE(item.Trees[0]);
    EXPECT_FALSE(item.SubCurves);
    EXPECT_FALSE(item.DataRecords);
    EXPECT_TRUE(item.Points.empty());
    EXPECT_EQ(0, item.ToolState);
}

// Kind 307 first gets kMeshPoints buffers, and its sub kind then decides whether
// AllocPlotItemBuffers keeps them.
TEST(PlotItemBuffers, RevolutionWithImplicitProfileHasNoMeshBuffers) {
    PlotItem item;
    InitPlotItem(item, 307, 1, 50);
    ASSERT_EQ(kMeshPoints, item.Points.size());
    item.SubKind = kItemImplicit;
    // Reallocating after SubKind becomes kItemImplicit empties Points, Pixels and Flags. The
    // predicates follow the sub kind: the item is implicit and counts as a surface, but not under
    // the explicit-only test.
    AllocPlotItemBuffers(item);
    EXPECT_TRUE(item.Points.empty());
    EXPECT_TRUE(item.Pixels.empty());
    EXPECT_TRUE(item.Flags.empty());
    EXPECT_TRUE(IsImplicitSurfaceItem(item));
    EXPECT_FALSE(IsMeshSurfaceItem(item));
    EXPECT_FALSE(IsSurfaceItem(item, true));
    EXPECT_TRUE(IsSurfaceItem(item, false));
    // Any of the profile kinds 201, 202, 203 and 205 brings the mesh buffers back on the next
    // allocation, so one record can switch both ways.
    for (int profile : {201, 202, 203, 205}) {
        item.SubKind = std::int16_t(profile);
        AllocPlotItemBuffers(item);
        EXPECT_EQ(kMeshPoints, item.Points.size()) << profile;
        EXPECT_TRUE(IsMeshSurfaceItem(item));
        EXPECT_FALSE(IsImplicitSurfaceItem(item));
    }
}

// The items are built by setting Type, SubKind, RangeLocked, Opt57 and Opt59 directly, so each
// predicate is seen reading those fields alone. Kind 201 is a plain curve until RangeLocked or
// Opt57 makes it parametric, or Opt59 makes it polynomial. Kind 213 with Opt59 set is neither
// curve nor polynomial, which is why InitPlotItem stores 213 as 201. Kind 307 follows its sub
// kind: 202 gives a mesh surface and 204 an implicit one.
TEST(PlotItemKinds, PredicatesReadTypeSubKindAndFlags) {
    static const struct {
        int type;
        int subKind;
        bool locked, periodic, polynomialFlag;
        bool surface, surfaceExplicitOnly, parametric, curve, mesh, implicitSurface, polynomial;
    } kCases[] = {
        {201, 0, false, false, false, false, false, false, true, false, false, false},
        {201, 0, true, false, false, false, false, true, true, false, false, false},
        {201, 0, false, true, false, false, false, true, true, false, false, false},
        {201, 0, false, false, true, false, false, false, true, false, false, true},
        {202, 0, false, false, false, false, false, true, true, false, false, false},
        {203, 0, false, false, false, false, false, true, true, false, false, false},
        {206, 0, false, false, false, false, false, false, true, false, false, false},
        {206, 0, true, false, false, false, false, true, true, false, false, false},
        {207, 0, false, false, false, false, false, false, true, false, false, false},
        {225, 0, false, false, false, false, false, false, true, false, false, false},
        {205, 0, false, false, false, false, false, false, false, false, false, false},
        {301, 0, false, false, false, true, true, false, false, false, false, false},
        {303, 0, false, false, false, true, true, false, false, true, false, false},
        {304, 0, false, false, false, false, false, true, false, false, false, false},
        {305, 0, false, false, false, true, false, false, false, false, true, false},
        {306, 0, false, false, false, true, true, false, false, true, false, false},
        {307, 202, false, false, false, true, true, false, false, true, false, false},
        {307, 204, false, false, false, true, false, false, false, false, true, false},
        {315, 0, false, false, false, true, true, false, false, false, false, false},
        {316, 0, false, false, false, true, true, false, false, true, false, false},
        {213, 0, false, false, true, false, false, false, false, false, false, false},
    };
    for (const auto& c : kCases) {
        PlotItem item;
        item.Type = std::int16_t(c.type);
        item.SubKind = std::int16_t(c.subKind);
        item.RangeLocked = c.locked;
        item.Opt57 = c.periodic;
        item.Opt59 = c.polynomialFlag;
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.subKind));
        EXPECT_EQ(c.surface, IsSurfaceItem(item, false));
        EXPECT_EQ(c.surfaceExplicitOnly, IsSurfaceItem(item, true));
        EXPECT_EQ(c.parametric, IsParametricItem(item));
        EXPECT_EQ(c.curve, IsCurveItem(item));
        EXPECT_EQ(c.mesh, IsMeshSurfaceItem(item));
        EXPECT_EQ(c.implicitSurface, IsImplicitSurfaceItem(item));
        EXPECT_EQ(c.polynomial, IsPolynomialItem(item));
    }
}

// SplitRangeText writes the text before the first semicolon to low and the rest to high, so
// "0;1;2" gives "0" and "1;2". A text without a semicolon, empty or not, gives "0.0" and "1.0".
TEST(PlotItemTexts, RangeTextSplitsAtItsFirstSemicolon) {
    static const struct {
        const char* text;
        const char* low;
        const char* high;
    } kCases[] = {
        {"-pi;2a+1", "-pi", "2a+1"},
        {"0;1;2", "0", "1;2"},
        {";5", "", "5"},
        {"sin(t)", "0.0", "1.0"},
        {"", "0.0", "1.0"},
    };
    for (const auto& c : kCases) {
        PlotItem item;
        InitPlotItem(item, 203, 1, 50);
        item.Texts[6] = c.text;
        // The outputs start as "x" and "y", so each case shows they are overwritten rather than
        // appended to.
        std::string low = "x", high = "y";
        SplitRangeText(item, 6, low, high);
        EXPECT_EQ(c.low, low) << c.text;
        EXPECT_EQ(c.high, high) << c.text;
        // The split leaves the item's own text as it was.
        EXPECT_EQ(c.text, item.Texts[6]);
    }
}

TEST(PlotItemBox, BoundsBelongToTheBox) {
    PlotItem item;
    InitPlotItem(item, 304, 1, 50);
    item.BoxMin = Vec3(-1, -2, -3);
    item.BoxMax = Vec3(1, 2, 3);
    static const struct {
        Vec3 p;
        bool inside;
    } kCases[] = {
        {Vec3(0, 0, 0), true},       {Vec3(-1, -2, -3), true},  {Vec3(1, 2, 3), true},
        {Vec3(1.0001L, 0, 0), false}, {Vec3(0, -2.5L, 0), false}, {Vec3(0, 0, 3.1L), false},
    };
    for (const auto& c : kCases) EXPECT_EQ(c.inside, ItemBoxContains(item, c.p)) << double(c.p.x) << " " << double(c.p.y);
}

// The dialog name does not always carry the item's own number: 209 maps to EQUA309 and 226 to
// EQUA208. Kind 213 has no dialog.
TEST(PlotItemTypes, EntryDialogNames) {
    EXPECT_EQ("EQUA201", ItemEntryDialog(201));
    EXPECT_EQ("EQUA309", ItemEntryDialog(209));
    EXPECT_EQ("EQUA208", ItemEntryDialog(226));
    EXPECT_EQ("EQUA317", ItemEntryDialog(317));
    EXPECT_EQ("", ItemEntryDialog(213));
}

// ---- copies ----

std::unique_ptr<InitialPoint> StartRecord(int kind, Real x, bool withTexts) {
    // A start record of the given kind at (x, 2x, 0), with texts and trees only when withTexts is
    // set.
    auto p = std::make_unique<InitialPoint>();
    InitInitialPoint(*p, std::int16_t(kind), 0, 1, -1, 2, 3, 1);
    p->Start = Vec3(x, 2 * x, 0);
    if (withTexts) {
        // The texts must be allocated before any is assigned, and HasTexts reports whether they
        // were.
        AllocInitialPointTexts(*p);
        p->Texts[0] = "a+" + std::to_string(int(x));
        p->Trees[0].reset(ExprBinary('+', ExprLeaf(65), ExprNumber(x)));
        // Tree slot 3 is filled and slot 1 left empty, so a copy can be seen keeping each slot as
        // it was.
        p->Trees[3].reset(ExprNumber(-x));
    }
    return p;
}

// An item of kind 210 that owns everything a record can own. It has two texts with their trees and
// three start records, of which only the middle one has texts. It also has two data records and
// non-default Values[5] and WebSeed.
PlotItem ItemWithEverything() {
    PlotItem item;
    InitPlotItem(item, 210, 1, 50);
    item.Texts[0] = "y";
    item.Texts[1] = "-x";
    item.Trees[0].reset(ExprLeaf(89));
    item.Trees[1].reset(ExprUnary('-', ExprLeaf(88)));
    PushInitialPoint(item.SubCurves, StartRecord(210, 1, false));
    PushInitialPoint(item.SubCurves, StartRecord(1210, 2, true));
    PushInitialPoint(item.SubCurves, StartRecord(210, 3, false));
    // Each data record is put at the head: it takes the current chain as Next and then becomes the
    // chain. The finished chain therefore holds kind 41 first and kind 40 second.
    for (int k = 0; k < 2; ++k) {
        auto d = std::make_unique<DataRecord>();
        d->Kind = std::int16_t(40 + k);
        d->Values = {Real(k), 2, 3, 4};
        d->Name = "longitud";
        d->Count = 2;
        d->Next = item.DataRecords.release();
        item.DataRecords.reset(d.release());
    }
    item.Values[5] = 0.5L;
    item.WebSeed = 1.25L;
    return item;
}

// A deep clone must copy every owned part into new storage while keeping the same contents and
// chain lengths.
TEST(PlotItemCopies, DeepCloneOwnsDistinctChainsOfEqualLength) {
    const PlotItem source = ItemWithEverything();
    PlotItem clone;
    ClonePlotItem(clone, source, true);
    EXPECT_EQ(210, clone.Type);
    EXPECT_EQ(source.Texts, clone.Texts);
    EXPECT_EQ(0.5L, clone.Values[5]);
    EXPECT_EQ(1.25L, clone.WebSeed);
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(clone.Trees[k]);
        // The trees are different objects with the same node count, so the clone built its own.
        EXPECT_NE(source.Trees[k].get(), clone.Trees[k].get());
        EXPECT_EQ(ExprCountNodes(source.Trees[k].get()), ExprCountNodes(clone.Trees[k].get()));
    }
    ASSERT_EQ(3, CountInitialPoints(clone.SubCurves.get()));
    const InitialPoint* s = source.SubCurves.get();
    // Both chains are walked in step; the count checked above keeps the source from running out
    // first.
    for (const InitialPoint* c = clone.SubCurves.get(); c; c = c->Next, s = s->Next) {
        EXPECT_NE(s, c);
        EXPECT_EQ(s->Number, c->Number);
        EXPECT_EQ(s->Start.x, c->Start.x);
        EXPECT_EQ(s->HasTexts(), c->HasTexts());
        if (s->HasTexts()) {
            EXPECT_EQ(*s->Texts[0], *c->Texts[0]);
            EXPECT_TRUE(c->Texts[1].has_value());  // the copy gets all four texts
            EXPECT_NE(s->Trees[0].get(), c->Trees[0].get());
            EXPECT_EQ(ExprCountNodes(s->Trees[0].get()), ExprCountNodes(c->Trees[0].get()));
            // Tree slots are copied as they were: slot 1 stays empty and slot 3 is filled, as in
            // StartRecord.
            EXPECT_FALSE(c->Trees[1]);
            EXPECT_TRUE(c->Trees[3]);
        }
    }
    ASSERT_EQ(2, CountDataRecords(clone.DataRecords.get()));
    const DataRecord* ds = source.DataRecords.get();
    for (const DataRecord* dc = clone.DataRecords.get(); dc; dc = dc->Next, ds = ds->Next) {
        EXPECT_NE(ds, dc);
        EXPECT_EQ(ds->Kind, dc->Kind);
        EXPECT_EQ(ds->Name, dc->Name);
        EXPECT_EQ(ds->Values, dc->Values);
    }
    // The clone lives on alone.
    PlotItem moved = std::move(clone);
    // Freeing the moved clone leaves the source's chains and texts whole, so the two share
    // nothing.
    FreePlotItem(moved);
    EXPECT_EQ(3, CountInitialPoints(source.SubCurves.get()));
    EXPECT_EQ("y", source.Texts[0]);
}

// Without the deep flag, ClonePlotItem copies plain values and texts but leaves the copy with no
// trees, no start records and no data records.
TEST(PlotItemCopies, ShallowCopyTakesValuesAndTextsOnly) {
    const PlotItem source = ItemWithEverything();
    PlotItem copy;
    ClonePlotItem(copy, source, false);
    EXPECT_EQ(source.Texts, copy.Texts);
    EXPECT_EQ(0.5L, copy.Values[5]);
    for (const auto& t : copy.Trees) EXPECT_FALSE(t);
    EXPECT_FALSE(copy.SubCurves);
    EXPECT_FALSE(copy.DataRecords);
}

TEST(PlotItemCopies, PolynomialCloneKeepsItsDefinitionPoints) {
    PlotItem source;
    InitPlotItem(source, kItemPolynomial, 3, 50);
    // Point k is (k, k², 0), so point 8 reads back with y = 64.
    for (std::size_t k = 0; k < kPolynomialPoints; ++k) source.Points[k] = Vec3(Real(k), Real(k * k), 0);
    source.Mode32 = 8;
    PlotItem clone;
    ClonePlotItem(clone, source, true);
    EXPECT_TRUE(IsPolynomialItem(clone));
    ASSERT_EQ(kPolynomialPoints, clone.Points.size());
    EXPECT_EQ(64, clone.Points[8].y);
    EXPECT_EQ(8, clone.Mode32);
    EXPECT_EQ(3, clone.Pen.Colour);  // from the copy, not the 0 of the initialisation
}

// CopyPlotItem copies buffer contents only into buffers the destination already has. Kind 304 has
// no Points and gets none. A second 303 item takes the last point (index 5999), flag 17 and pixel
// 4.
TEST(PlotItemCopies, DeepCopyFillsOnlyTheBuffersTheDestinationHas) {
    PlotItem surface;
    InitPlotItem(surface, 303, 1, 50);
    surface.Points[5999] = Vec3(1, 2, 3);
    surface.Flags[17] = 9;
    surface.Pixels[4] = ProjectedPoint{7, 8};
    PlotItem curve;
    InitPlotItem(curve, 304, 1, 50);
    CopyPlotItem(curve, surface, true);
    EXPECT_TRUE(curve.Points.empty());
    PlotItem other;
    InitPlotItem(other, 303, 1, 50);
    CopyPlotItem(other, surface, true);
    EXPECT_EQ(3, other.Points[5999].z);
    EXPECT_EQ(9, other.Flags[17]);
    EXPECT_EQ((ProjectedPoint{7, 8}), other.Pixels[4]);
    EXPECT_EQ(304, curve.Type);  // a copy never changes the type
}

// FreePlotItem releases the chains, trees and texts but leaves scalar fields such as Derivation
// and Type, so the record can be set up or filled again.
TEST(PlotItemCopies, FreeingReleasesEverythingAndKeepsTheRecord) {
    PlotItem item = ItemWithEverything();
    item.Derivation = 68;
    FreePlotItem(item);
    EXPECT_FALSE(item.SubCurves);
    EXPECT_FALSE(item.DataRecords);
    for (const auto& t : item.Trees) EXPECT_FALSE(t);
    for (const auto& t : item.Texts) EXPECT_TRUE(t.empty());
    EXPECT_EQ(68, item.Derivation);
    EXPECT_EQ(210, item.Type);
}

TEST(DataRecords, ChainCopyHasItsOwnLinks) {
    // A null chain clones to nothing.
    EXPECT_FALSE(CloneDataRecordChain(nullptr));
    const PlotItem source = ItemWithEverything();
    DataRecord target;
    target.Next = new DataRecord;  // an old successor: freed by the copy
    // CopyDataRecordChain puts the source's first record into target and fresh copies of the rest
    // into target.Next, freeing the old successor. Target therefore takes kind 41, and its one
    // successor takes kind 40, apart from the source's own record.
    CopyDataRecordChain(source.DataRecords.get(), target);
    // The copied tail is handed to owner and the raw link cleared, so the tail has one owner and
    // is freed once at the end.
    DataRecordChain owner(target.Next);
    target.Next = nullptr;
    EXPECT_EQ(41, target.Kind);
    ASSERT_TRUE(owner);
    EXPECT_EQ(40, owner->Kind);
    EXPECT_NE(source.DataRecords->Next, owner.get());
    EXPECT_FALSE(owner->Next);
}

}  // namespace
}  // namespace marlith
