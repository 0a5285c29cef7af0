// The table of item kinds: a row for every type, entry dialogs whose templates hold the row's
// text fields, the tools' kind lists, the kind predicates read from it and the drawer tables.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/core/entry_fields.h"
#include "document/core/item_kinds.h"
#include "document/core/table_text.h"
#include "document/core/window_state.h"
#include "resources/core/resources.h"

namespace marlith {
namespace {

// Every item type that must have a row, in increasing order; the gaps (such as 214, 227 and 311)
// are types that must have none.
constexpr int kEveryType[] = {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213,
                              215, 218, 219, 220, 225, 226, 301, 302, 303, 304, 305, 306, 307,
                              308, 309, 310, 312, 315, 316, 317, 325, 401, 402, 403};

// The table's types are compared as one ordered vector, so a missing row, an extra row or a row
// out of order all fail here.
TEST(ItemKinds, EveryTypeHasOneRowInIncreasingOrder) {
    std::vector<int> types;
    for (const ItemKind& k : ItemKinds()) types.push_back(k.type);
    EXPECT_EQ(std::vector<int>(std::begin(kEveryType), std::end(kEveryType)), types);
    for (int t : kEveryType) {
        // Asserted rather than expected so that the dereference on the next line is never reached
        // with a null row.
        ASSERT_NE(nullptr, FindItemKind(t)) << t;
        EXPECT_EQ(t, FindItemKind(t)->type);
    }
    // Values below, between and just past the three runs of types: FindItemKind must answer null
    // for each, not the nearest row.
    for (int t : {0, 200, 214, 227, 311, 400, 404}) EXPECT_EQ(nullptr, FindItemKind(t)) << t;
}

// For every row with an entry dialog, the dialog resource must exist and have a control for each
// text field's id, and each field's text index must lie in [0, kItemTextCount).
TEST(ItemKinds, EntryDialogsHoldTheFieldsOfTheirRows) {
    for (const ItemKind& k : ItemKinds()) {
        const std::string name = ItemEntryDialog(k.type);
        // Polynomial and space-map rows have no entry dialog name at all, so they are skipped
        // after checking for the empty name.
        if (k.type == kItemPolynomial || k.type == kItemSpaceMap) {
            EXPECT_EQ("", name) << k.type;
            continue;
        }
        const res::DialogTemplate* d = res::FindDialog(name);
        ASSERT_NE(nullptr, d) << k.type << " " << name;
        // Both field lists are checked. The second is the form KindTextFields returns when the
        // item's Opt55 is set, as the next test shows for the plane point.
        for (const auto fields : {k.fields, k.fieldsOpt55})
            for (const TextField& f : fields) {
                EXPECT_NE(nullptr, d->Control(f.id)) << name << " has no field " << f.id;
                EXPECT_TRUE(f.text >= 0 && f.text < kItemTextCount) << k.type;
            }
    }
    // The point of a plane window shares the space point's dialog, the axes marker the line's.
    EXPECT_EQ("EQUA309", ItemEntryDialog(kItemPoint2D));
    EXPECT_EQ("EQUA208", ItemEntryDialog(kItemTransformMarker));
    // 214 has no row, yet it still gets a dialog name, so the name does not depend on the row
    // existing.
    EXPECT_EQ("EQUA214", ItemEntryDialog(214));
}

// KindTextFields picks the field list from the kind passed and the item's own settings. A plane
// point has two fields, or one (id 211) when Opt55 is 1. An unknown kind gives an empty list.
TEST(ItemKinds, TextFieldsFollowTheItemsOwnForm) {
    PlotItem point;
    point.Type = kItemPoint2D;
    EXPECT_EQ(2u, KindTextFields(kItemPoint2D, point).size());
    point.Opt55 = 1;  // a point typed as one complex number
    ASSERT_EQ(1u, KindTextFields(kItemPoint2D, point).size());
    EXPECT_EQ(211, KindTextFields(kItemPoint2D, point)[0].id);
    // The item is still the point here: the kind argument, not item.Type, chooses the row, while
    // the item only supplies settings such as Opt55.
    EXPECT_EQ(TextRule::Equation, KindTextFields(kItemImplicitSurface, point)[0].rule);
    EXPECT_EQ(3, KindTextFields(kItemImplicitSurface, point)[0].target);
    EXPECT_TRUE(KindTextFields(kItemRoulette, point).empty());
    EXPECT_TRUE(KindTextFields(999, point).empty());
}

// Each case names a tool bit, a window dimension and the exact kind list KindsOfTool must give for
// them. Dimension 0 is used for tools given one list here.
TEST(ItemKinds, ToolsListTheirKinds) {
    using L = std::vector<int>;
    static const struct {
        std::uint32_t tool;
        int dimension;
        L kinds;
    } kCases[] = {
        {kToolPointList, 0, {201, 202, 203, 304}},
        {kToolCombine, 2, {201, 202, 203, 210, 211, 212, 401, 402}},
        {kToolCombine, 3, {301, 302, 303, 304, 310, 312, 315, 316}},
        {kToolCombineCommand, 2, {201, 202, 203, 210, 211, 212}},
        {kToolCombineCommand, 3, {301, 302, 303, 304, 310, 312, 315, 316}},
        {kToolDistance, 2, {209}},
        {kToolDistance, 3, {309}},
        {kToolTraceList, 2, {201, 202, 203, 206, 225}},
        {kToolTraceList, 3, {304, 325}},
        {kToolTraceCommand, 0, {201, 202, 203, 225}},
        {kToolPlaneCurve, 0, {201, 202, 203}},
        {kToolRevolve, 0, {201, 202, 203, 205}},
        {kToolRevolveSurface, 0, {201, 202, 203, 204, 205}},
        {kToolIntersect, 0, {201, 202, 203, 204, 205, 208}},
        {kToolTransform, 0, {201, 202, 203, 204, 205, 208, 209, 210, 211, 212}},
        {kToolTranslate, 0, {201, 203, 204, 205, 208, 209}},
        {kToolPointList | kToolDistance, 0, {}},  // one tool at a time
    };
    for (const auto& c : kCases) {
        L got;
        // The returned list ends at the first negative entry, so an empty list is just that end
        // mark.
        for (const std::int16_t* k = KindsOfTool(c.tool, c.dimension); *k >= 0; ++k) got.push_back(*k);
        EXPECT_EQ(c.kinds, got) << "tool " << c.tool << " dimension " << c.dimension;
        // Each listed kind must also be accepted by ToolTakes. Kinds outside a list are not
        // checked against it.
        for (int t : c.kinds) EXPECT_TRUE(ToolTakes(c.tool, t)) << t;
    }
}

// Each case is a type and sub-kind with the five expected predicate results. The sub-kind matters
// only where a row depends on it: 307 with 203 counts as a mesh surface, 307 with 204 does not.
TEST(ItemKinds, PredicatesReadTheTable) {
    static const struct {
        int type;
        int subKind;
        bool curve, surface, surfaceNoImplicit, mesh, solution;
    } kCases[] = {
        {201, 0, true, false, false, false, false},   {206, 0, true, false, false, false, false},
        {225, 0, true, false, false, false, false},   {304, 0, false, false, false, false, false},
        {301, 0, false, true, true, false, false},    {303, 0, false, true, true, true, false},
        {305, 0, false, true, false, false, false},   {307, 203, false, true, true, true, false},
        {307, 204, false, true, false, false, false}, {316, 0, false, true, true, true, false},
        {210, 0, false, false, false, false, true},   {317, 0, false, false, false, false, true},
        {999, 0, false, false, false, false, false},
    };
    for (const auto& c : kCases) {
        PlotItem item;
        item.Type = std::int16_t(c.type);
        item.SubKind = std::int16_t(c.subKind);
        EXPECT_EQ(c.curve, IsCurveItem(item)) << c.type;
        // With the second argument true, implicit surfaces drop out: 305 and 307/204 are surfaces
        // only when it is false.
        EXPECT_EQ(c.surface, IsSurfaceItem(item, false)) << c.type;
        EXPECT_EQ(c.surfaceNoImplicit, IsSurfaceItem(item, true)) << c.type << "/" << c.subKind;
        EXPECT_EQ(c.mesh, IsMeshSurfaceItem(item)) << c.type << "/" << c.subKind;
        EXPECT_EQ(c.solution, IsSolutionKind(c.type)) << c.type;
    }
    // The rows' dialog data as the entry dialog and its pen-colour title read them.
    EXPECT_EQ(240, EntryHelpTopic(201, false));
    EXPECT_EQ(204, EntryHelpTopic(201, true));
    EXPECT_EQ(0, EntryHelpTopic(219, false));
    // Rows without their own pen-colour title, and the unknown type 0, fall back to 110.
    EXPECT_EQ(262, PenColourTitle(209));
    EXPECT_EQ(337, PenColourTitle(226));
    EXPECT_EQ(336, PenColourTitle(305));
    EXPECT_EQ(110, PenColourTitle(304));
    EXPECT_EQ(110, PenColourTitle(316));
    EXPECT_EQ(110, PenColourTitle(0));
}

// The same type can name different tables depending on the window's dimension and the start flag.
// 201 has a function table in 2D and none in 3D. 210 and 317 have solution tables only with start
// set.
TEST(ItemKinds, TablesDependOnTheWindow) {
    static const struct {
        int type;
        int dimension;
        bool start;
        TableKind table;
    } kCases[] = {
        {201, 2, false, TableKind::Function}, {201, 3, false, TableKind::None},
        {203, 2, false, TableKind::Function}, {204, 2, false, TableKind::None},
        {206, 3, false, TableKind::Integral}, {219, 2, false, TableKind::Orbital},
        {325, 3, false, TableKind::Intrinsic}, {301, 3, false, TableKind::Grid},
        {301, 2, false, TableKind::None},     {308, 3, false, TableKind::Coordinates},
        {210, 2, true, TableKind::Solution},  {210, 2, false, TableKind::None},
        {317, 3, true, TableKind::Solution},  {999, 2, true, TableKind::None},
    };
    for (const auto& c : kCases) {
        PlotItem item;
        item.Type = std::int16_t(c.type);
        EXPECT_EQ(c.table, TableKindOf(item, c.dimension, c.start)) << c.type << " in " << c.dimension;
    }
    // Opt60 on an explicit graph replaces its function table with a web table.
    PlotItem web;
    web.Type = kItemExplicit;
    web.Opt60 = 1;
    EXPECT_EQ(TableKind::Web, TableKindOf(web, 2, false));
    // The tables' column names.
    using Names = std::vector<std::string>;
    // Column names come from the kind alone. Kinds without columns and unknown types give an empty
    // list.
    EXPECT_EQ((Names{"x", "y"}), TableColumnNames(kItemExplicit));
    EXPECT_EQ((Names{"t", "r", "x", "y"}), TableColumnNames(kItemPolar));
    EXPECT_EQ((Names{"t", "x", "x'"}), TableColumnNames(kItemOdeOrderN));
    EXPECT_EQ((Names{"s", "x", "y", "z"}), TableColumnNames(kItemIntrinsic3D));
    EXPECT_EQ(Names{}, TableColumnNames(kItemImplicit));
    EXPECT_EQ(Names{}, TableColumnNames(999));
}

// The table command and the file's table records follow the trait: a kind whose row names a table
// without it loses its table (in one window and not in the other, as the 2D and 3D intrinsic
// curves would).
TEST(ItemKinds, EveryKindWhoseRowNamesATableIsTabulated) {
    // Counts the rows naming a table; each must carry kTraitTabulated, and the count of 18 catches
    // a row gaining or losing a table.
    int named = 0;
    for (const ItemKind& k : ItemKinds()) {
        if (k.table == TableKind::None) continue;
        ++named;
        EXPECT_NE(0u, k.traits & kTraitTabulated) << k.type;
    }
    EXPECT_EQ(18, named);
}

// Only rows with checks or numbers are visited. Every control id their rules expand to must exist
// in the row's entry dialog.
TEST(ItemKinds, EntryDialogsHoldTheChecksAndNumbersOfTheirRows) {
    int kindsWithChecks = 0;
    for (const ItemKind& k : ItemKinds()) {
        if (k.checks.empty() && k.numbers.empty()) continue;
        // ItemEntryDialog gives the polynomial no name, so its checks are looked up in EQUA213 by
        // hand.
        const std::string name = k.type == kItemPolynomial ? "EQUA213" : ItemEntryDialog(k.type);
        const res::DialogTemplate* d = res::FindDialog(name);
        ASSERT_NE(nullptr, d) << k.type;
        std::vector<int> ids;
        for (const CheckField& c : k.checks) {
            // A flag pointer is set exactly for Flag and NotFlag rules, and a number pointer
            // exactly for Radio and Equals; any other pairing fails.
            EXPECT_EQ(c.rule == CheckRule::Flag || c.rule == CheckRule::NotFlag, c.flag != nullptr) << k.type;
            EXPECT_EQ(c.rule == CheckRule::Radio || c.rule == CheckRule::Equals, c.number != nullptr) << k.type;
            // A radio group takes consecutive ids id+lo to id+hi. For example, lo 0 and hi 2 need
            // controls id, id+1 and id+2.
            if (c.rule == CheckRule::Radio)
                for (int v = c.lo; v <= c.hi; ++v) ids.push_back(c.id + v);
            else
                ids.push_back(c.id);
            // A zero other means the check has no second control.
            if (c.other) ids.push_back(c.other);
        }
        kindsWithChecks += !k.checks.empty();
        for (const NumberField& f : k.numbers) {
            // RouletteCircles and Values rules occupy three consecutive controls from f.id; every
            // other number rule occupies one.
            const bool three = f.rule == NumberRule::RouletteCircles || f.rule == NumberRule::Values;
            for (int i = 0; i < (three ? 3 : 1); ++i) ids.push_back(f.id + i);
        }
        for (int id : ids) EXPECT_NE(nullptr, d->Control(id)) << name << " has no control " << id;
    }
    // Rows with numbers but no checks are not counted, so 21 counts only rows that have checks.
    EXPECT_EQ(kindsWithChecks, 21);
    // What OK remembers goes to slots of the window's new-item settings.
    for (const ItemKind& k : ItemKinds()) {
        // Exactly these three memory kinds must name a slot in [0, kNewItemSettingCount); every
        // other kind must have a slot outside that range.
        const bool slotted = k.memory == EntryMemory::ArrowSize || k.memory == EntryMemory::PenLineType ||
                             k.memory == EntryMemory::FieldEntry;
        EXPECT_EQ(slotted, k.memorySlot >= 0 && k.memorySlot < kNewItemSettingCount) << k.type;
    }
}

// FormOf groups kinds whose formulas tools read alike. ODE fields and recursions give Field, an
// explicit graph gives Graph, and a parametric surface gives Patch.
TEST(ItemKinds, FormsGroupTheKindsWhoseFormulasAreTreatedAlike) {
    for (ItemType t : {kItemOdeDxDt, kItemOdeDyDx, kItemRecursion}) EXPECT_EQ(ItemForm::Field, FormOf(t)) << t;
    EXPECT_EQ(ItemForm::Graph, FormOf(kItemExplicit));
    EXPECT_EQ(ItemForm::Patch, FormOf(kItemParametricSurface));
    // Tubes, spheres and surfaces of revolution are parametric too, but no tool takes their
    // formulas as a patch of t and u.
    for (int t : {int(kItemTube), int(kItemSpherical), int(kItemRevolution), int(kItemPolynomial), 999})
        EXPECT_EQ(ItemForm::Other, FormOf(t)) << t;
    // The solution trait and a solution method other than None must appear together in every row.
    EXPECT_EQ(SolutionMethod::Trajectory, FindItemKind(kItemIntersection)->solution);
    EXPECT_EQ(SolutionMethod::Sequence, FindItemKind(kItemRecursion3D)->solution);
    for (const ItemKind& k : ItemKinds())
        EXPECT_EQ((k.traits & kTraitSolution) != 0, k.solution != SolutionMethod::None) << k.type;
}

// Two distinct functions, so comparing pointers shows which registration a lookup returned.
int DrawA(int n) { return n + 1; }
int DrawB(int n) { return n + 2; }

// Registering a type without a row (999) stores nothing. A kind never registered finds null.
// Registering a kind again replaces its entry.
TEST(ItemKinds, DrawerTablesFindWhatWasRegistered) {
    ItemDrawerTable<int (*)(int)> drawers;
    drawers.Register(kItemExplicit, &DrawA);
    drawers.Register(kItemSpaceCurve, &DrawB);
    drawers.Register(999, &DrawB);  // no kind: nothing to draw
    EXPECT_EQ(&DrawA, drawers.Find(kItemExplicit));
    EXPECT_EQ(&DrawB, drawers.Find(kItemSpaceCurve));
    EXPECT_EQ(nullptr, drawers.Find(kItemPolar));
    EXPECT_EQ(nullptr, drawers.Find(999));
    drawers.Register(kItemExplicit, &DrawB);  // the last registration counts
    EXPECT_EQ(&DrawB, drawers.Find(kItemExplicit));
}

}  // namespace
}  // namespace marlith
