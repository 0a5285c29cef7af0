/*
 * Builds the table of item kinds at compile time and answers lookups on it. Small tables, one per
 * aspect, are merged into the rows by MakeRows: entry-dialog text fields, checks and number edits,
 * derivative steps, table columns, hidden-part tests, formula forms and solution methods. MakeRows
 * first adds one row per kind in increasing type, then patches members by type. The finished rows
 * become kItemKindRows, and kItemKindRowOfType maps each type code to its row position for the
 * header's inline lookups. At run time, KindsOfTool builds its per-tool, per-dimension lists once
 * from those rows, while DescribeByPattern and KindTextFields read single rows through
 * FindItemKind.
 */
#include "document/core/item_kinds.h"

#include <algorithm>
#include <array>

#include "document/core/window_state.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

using R = TextRule;

// ---- the entry dialogs' text fields ----

constexpr TextField kExplicitFields[] = {{212, 1, R::Formula}};
// Each entry is {control id, item text it shows, read rule}, with an optional fourth member naming
// an Equation's target text. This one shows text 1 through control 212 but never reads it back.
constexpr TextField kShownFields[] = {{212, 1, R::ShownOnly}};
constexpr TextField kText2Fields[] = {{213, 2, R::Formula}};
constexpr TextField kText0Fields[] = {{211, 0, R::Formula}};
// The arrow edit 234 shows text 5 and, by its Arrow rule, is read only while check 271 is on.
constexpr TextField kParametricFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {234, 5, R::Arrow}};
// Control 218 shows text 4 as "lhs = rhs". The Equation rule writes rhs-(lhs) into text 2, the
// tree that kImplicitSteps differentiates and ItemForm::Equation names as F(x, y).
constexpr TextField kImplicitFields[] = {{218, 4, R::Equation, 2}, {214, 3, R::Restriction}};
constexpr TextField kFourFields[] = {
    {211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula}, {214, 3, R::Formula}};
constexpr TextField kThreeFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula}};
constexpr TextField kTwoFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}};
constexpr TextField kPlaneFieldFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {214, 3, R::Restriction}};
constexpr TextField kPointListFields[] = {{214, 3, R::NumberList}};
// Control 211, a formula edit for most kinds, here holds the series' single index letter.
constexpr TextField kSeriesFields[] = {{212, 1, R::Formula}, {211, 0, R::SeriesIndex}};
constexpr TextField kIntrinsicFields[] = {{211, 0, R::Formula}, {225, 4, R::List2}, {226, 5, R::List2}};
constexpr TextField kSpaceCurveFields[] = {
    {211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula}, {234, 5, R::Arrow}};
// Works like the implicit curve's equation, but the expression goes to text 3, the tree
// kImplicitSurfaceSteps differentiates.
constexpr TextField kImplicitSurfaceFields[] = {{218, 4, R::Equation, 3}};
constexpr TextField kSpaceSegmentFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula},
                                             {214, 3, R::Formula}, {215, 5, R::Formula}, {216, 6, R::Formula}};
constexpr TextField kSpaceFieldFields[] = {
    {211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula}, {214, 3, R::Restriction}};
constexpr TextField kPlaneFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula},
                                      {214, 3, R::List3}, {215, 5, R::Always}};
// The spherical surface's only edit, 214, holds its radius in text 3, which its description "r =
// {3}" shows.
constexpr TextField kSphericalFields[] = {{214, 3, R::Radius}};
constexpr TextField kIntrinsic3DFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {218, 4, R::List3},
                                            {225, 5, R::List3}, {226, 6, R::List3}};

// ---- the entry dialogs' checks, radios and own number edits ----

constexpr CheckField CheckFlag(int id, std::uint8_t PlotItem::*flag, std::uint8_t options = 0, int other = 0) {
    // Fills CheckField in member order: id, rule, flag, number, lo, hi, other, options. A Flag
    // check leaves `number` null and the bounds at 0.
    return {std::int16_t(id), CheckRule::Flag, flag, nullptr, 0, 0, std::int16_t(other), options};
}
constexpr CheckField CheckNotFlag(int id, std::uint8_t PlotItem::*flag) {
    return {std::int16_t(id), CheckRule::NotFlag, flag, nullptr, 0, 0, 0, 0};
}
// Radios id+lo .. id+hi select the value of `number`. For example, CheckRadio(251,
// &PlotItem::FieldType, 0, 2) spans controls 251 to 253.
constexpr CheckField CheckRadio(int id, std::int16_t PlotItem::*number, int lo, int hi, std::uint8_t options = 0) {
    return {std::int16_t(id), CheckRule::Radio, nullptr, number, std::int16_t(lo), std::int16_t(hi), 0, options};
}
// The compared value goes in `lo`. For example, with CheckEquals(252, FieldType, 1, 251), check
// 252 is on when FieldType is 1 and check 251 otherwise.
constexpr CheckField CheckEquals(int id, std::int16_t PlotItem::*number, int value, int other = 0,
                            std::uint8_t options = 0) {
    return {std::int16_t(id), CheckRule::Equals, nullptr, number, std::int16_t(value), 0, std::int16_t(other), options};
}

// kCheckGuarded marks controls read only where the dialog template has them; check 272 also
// redraws the geometry when it changes.
constexpr CheckField kExplicitChecks[] = {
    CheckFlag(271, &PlotItem::RangeLocked, kCheckGuarded),
    CheckFlag(272, &PlotItem::Opt57, kCheckGuarded | kCheckGeometry),
};
constexpr CheckField kPolynomialChecks[] = {CheckFlag(271, &PlotItem::RangeLocked), CheckFlag(272, &PlotItem::Opt55)};
constexpr CheckField kPolarChecks[] = {CheckFlag(272, &PlotItem::HasCondition)};
constexpr CheckField kParametricChecks[] = {
    CheckFlag(276, &PlotItem::Opt60, kCheckGuarded | kCheckGeometry),
    CheckFlag(271, &PlotItem::Opt58, kCheckGuarded),
};
constexpr CheckField kImplicitChecks[] = {
    CheckFlag(271, &PlotItem::Opt55),
    CheckFlag(273, &PlotItem::Opt57),
    CheckFlag(274, &PlotItem::Flag52),
    CheckFlag(272, &PlotItem::HasCondition, kCheckGeometry),
};
constexpr CheckField kSegmentChecks[] = {
    CheckFlag(275, &PlotItem::Opt59, kCheckGuarded),
    CheckRadio(251, &PlotItem::FieldType, 0, 2, kCheckPenLineType),
    CheckRadio(254, &PlotItem::Mode32, 0, 3),
};
constexpr CheckField kIntegralChecks[] = {CheckFlag(271, &PlotItem::RangeLocked)};
// With `other` set to 252, check 251 is on while Opt55 is set and check 252 otherwise, so the pair
// behaves as two radios over one byte.
constexpr CheckField kRouletteChecks[] = {CheckFlag(251, &PlotItem::Opt55, 0, 252)};
constexpr CheckField kLineChecks[] = {CheckRadio(251, &PlotItem::FieldType, 0, 2, kCheckPenLineType)};
constexpr CheckField kPointChecks[] = {
    CheckEquals(252, &PlotItem::FieldType, 1, 251, kCheckPenLineType),
    CheckFlag(275, &PlotItem::Opt59, kCheckGuarded),
};
// The NotFlag entry only shows check 276 on while Flag53 is clear; by its rule, OK reads that
// check for every kind rather than through this list.
constexpr CheckField kDxDtChecks[] = {
    CheckRadio(251, &PlotItem::FieldType, 0, 2),
    CheckFlag(272, &PlotItem::HasCondition, kCheckGeometry),
    CheckNotFlag(276, &PlotItem::Flag53),
    CheckFlag(274, &PlotItem::Flag52),
};
constexpr CheckField kDyDxChecks[] = {
    CheckEquals(252, &PlotItem::FieldType, 1, 251),
    CheckFlag(274, &PlotItem::Flag52),
};
constexpr CheckField kRecursionChecks[] = {
    CheckFlag(276, &PlotItem::Opt60, kCheckGuarded),
    CheckFlag(271, &PlotItem::Opt59, kCheckGuarded),
    CheckFlag(274, &PlotItem::Flag52),
};
constexpr CheckField kSeriesChecks[] = {CheckFlag(276, &PlotItem::Opt60), CheckFlag(272, &PlotItem::Opt56)};
// Radios 252 to 260 (250 + 2 .. 250 + 10) select the equation's order 2 to 10, clamped to that
// range, and a change redraws the geometry.
constexpr CheckField kOrderNChecks[] = {
    CheckRadio(250, &PlotItem::Order, 2, 10, kCheckGeometry),
    CheckFlag(274, &PlotItem::Flag52),
};
constexpr CheckField kSpaceCurveChecks[] = {CheckFlag(271, &PlotItem::Opt58, kCheckGuarded)};
constexpr CheckField kSpaceSegmentChecks[] = {CheckRadio(251, &PlotItem::Mode32, 0, 3)};
// Check 271 is on while FieldType equals 2; on OK, FieldType becomes 2 or 0.
constexpr CheckField kSystemChecks[] = {
    CheckEquals(271, &PlotItem::FieldType, 2),
    CheckFlag(272, &PlotItem::HasCondition, kCheckGeometry),
    CheckNotFlag(276, &PlotItem::Flag53),
};
constexpr CheckField kRecursion3Checks[] = {CheckFlag(276, &PlotItem::Opt60), CheckFlag(271, &PlotItem::Opt59)};

// The arrow length in 225 accepts brackets here. This list also serves the 3D system, while dy/dx
// below reads the same edit without brackets. Edit 226 takes the arrows per side.
constexpr NumberField kDxDtNumbers[] = {{225, NumberRule::FieldLength}, {226, NumberRule::FieldDensity}};
constexpr NumberField kDyDxNumbers[] = {{225, NumberRule::FieldLengthPlain}, {226, NumberRule::FieldDensity}};
constexpr NumberField kPolynomialNumbers[] = {{225, NumberRule::FieldDensity}};
constexpr NumberField kArrowNumbers[] = {{235, NumberRule::ArrowSize}};
constexpr NumberField kRouletteNumbers[] = {{234, NumberRule::RouletteCircles}};
constexpr NumberField kSeriesNumbers[] = {{235, NumberRule::Count}};
constexpr NumberField kRevolutionNumbers[] = {{234, NumberRule::Values}};
// For points, edit 214 holds the letters that label the point rather than a formula.
constexpr NumberField kPointNumbers[] = {{214, NumberRule::Letters}};

// Per kind: checks, number edits, what OK stores and what the window remembers.
constexpr struct {
    std::int16_t type;
    std::span<const CheckField> checks;
    std::span<const NumberField> numbers;
    EntryStoreStep store = EntryStoreStep::None;
    EntryMemory memory = EntryMemory::None;
    // A NewItemSetting index read together with `memory`. It is -1 where the kind remembers
    // nothing, and also for the order entry, which names no slot.
    std::int8_t slot = -1;
} kEntryControls[] = {
    {kItemExplicit, kExplicitChecks, {}},
    {kItemPolar, kPolarChecks, {}},
    {kItemParametric, kParametricChecks, kArrowNumbers, EntryStoreStep::None, EntryMemory::ArrowSize,
     kNewParametricArrow},
    {kItemImplicit, kImplicitChecks, {}, EntryStoreStep::ImplicitCurve},
    {kItemSegment, kSegmentChecks, kArrowNumbers, EntryStoreStep::None, EntryMemory::ArrowSize, kNewSegmentArrow},
    {kItemIntegral, kIntegralChecks, {}},
    {kItemRoulette, kRouletteChecks, kRouletteNumbers, EntryStoreStep::Roulette},
    {kItemLine, kLineChecks, {}},
    {kItemPoint2D, kPointChecks, kPointNumbers, EntryStoreStep::None, EntryMemory::PenLineType, kNewPointLineType},
    {kItemOdeDxDt, kDxDtChecks, kDxDtNumbers, EntryStoreStep::None, EntryMemory::FieldEntry, kNewFieldDensity2D},
    {kItemOdeDyDx, kDyDxChecks, kDyDxNumbers, EntryStoreStep::None, EntryMemory::FieldEntry, kNewFieldDensity2D},
    {kItemRecursion, kRecursionChecks, {}},
    {kItemPolynomial, kPolynomialChecks, kPolynomialNumbers},
    {kItemPointList, {}, {}, EntryStoreStep::PointList},
    {kItemSeries, kSeriesChecks, kSeriesNumbers},
    {kItemOdeOrderN, kOrderNChecks, {}, EntryStoreStep::None, EntryMemory::Order},
    {kItemTransformMarker, kLineChecks, {}},
    {kItemSpaceCurve, kSpaceCurveChecks, kArrowNumbers, EntryStoreStep::None, EntryMemory::ArrowSize,
     kNewSpaceCurveArrow},
    {kItemImplicitSurface, {}, {}, EntryStoreStep::ImplicitSurface},
    {kItemRevolution, {}, kRevolutionNumbers},
    {kItemSpaceSegment, kSpaceSegmentChecks, kArrowNumbers, EntryStoreStep::None, EntryMemory::ArrowSize,
     kNewSpaceSegmentArrow},
    {kItemPoint3D, kPointChecks, kPointNumbers, EntryStoreStep::None, EntryMemory::PenLineType, kNewPointLineType},
    {kItemOdeSystem3D, kSystemChecks, kDxDtNumbers, EntryStoreStep::None, EntryMemory::FieldEntry,
     kNewFieldDensity3D},
    {kItemRecursion3D, kRecursion3Checks, {}},
    {kItemComplexMap, {}, {}, EntryStoreStep::Mapping},
    {kItemPlaneMap, {}, {}, EntryStoreStep::Mapping},
};

// ---- the compile's derivative trees ----

constexpr std::int16_t kX = OpLetterX, kY = OpLetterY, kZ = OpLetterZ, kT = OpLetterT, kR = OpLetterR;
// y' by x in tree 5, 1 in tree 4 (dx/dx), y'' in tree 6.
constexpr DerivativeStep kExplicitSteps[] = {{5, 1, kX}, {4, -1, 0, 1}, {6, 5, kX}};
// The derivatives of trees 0, 1 and 2 by t in trees 4, 5 and 6.
constexpr DerivativeStep kCurveSteps[] = {{4, 0, kT}, {5, 1, kT}, {6, 2, kT}};
// The gradient of tree 2 by x and y (a surface z = f(x, y) adds -1 for z).
constexpr DerivativeStep kImplicitSteps[] = {{4, 2, kX}, {5, 2, kY}};
// Letter 0 makes this a constant step: tree 6 becomes the number -1, the z part of the gradient
// that the comment above describes for z = f(x, y).
constexpr DerivativeStep kExplicitSurfaceSteps[] = {{4, 2, kX}, {5, 2, kY}, {6, -1, 0, -1}};
// Cylindrical surfaces differentiate tree 2 by r and t instead of x and y.
constexpr DerivativeStep kCylindricalSteps[] = {{4, 2, kR}, {5, 2, kT}};
// The gradient of tree 3 by x, y and z.
constexpr DerivativeStep kImplicitSurfaceSteps[] = {{4, 3, kX}, {5, 3, kY}, {6, 3, kZ}};
// The Jacobian of trees 0 and 1 by x and y in trees 3 to 6.
constexpr DerivativeStep kPlaneMapSteps[] = {{3, 0, kX}, {4, 0, kY}, {5, 1, kX}, {6, 1, kY}};

// ---- the rows ----

constexpr std::uint32_t kCurveTraits = kTraitCurve | kTraitDotsOption | kTraitStepDivisor;
constexpr std::uint32_t kSurfaceTraits = kTraitSurface | kTraitMeshCounts;
constexpr std::uint32_t kSolutionTraits = kTraitSolution | kTraitTabulated;
// The tool set shared by the plane curve kinds; the explicit and parametric curves add
// kToolTranslate to it.
constexpr std::uint32_t kPlaneCurveTools = kToolPointList | kToolCombine | kToolCombineCommand | kToolTraceList |
                                           kToolTraceCommand | kToolPlaneCurve | kToolRevolve |
                                           kToolRevolveSurface | kToolIntersect | kToolTransform;
constexpr std::uint32_t kPlaneFieldTools = kToolCombine | kToolCombineCommand | kToolTransform;
constexpr std::uint32_t kSpaceTools = kToolCombine | kToolCombineCommand;
constexpr std::int16_t kCurveTitle = 110, kPointTitle = 262, kLineTitle = 337, kSegmentTitle = 244,
                       kPlaneTitle = 330, kSurfaceTitle = 336;

// Sets the members every kind has and leaves the rest at ItemKind's defaults, for MakeRows and the
// patch loops to fill. `fields` defaults to empty for kinds given no text edits here.
constexpr ItemKind Row(std::int16_t type, const char* dialog, std::int16_t help, std::int16_t title, std::uint32_t traits,
             std::uint32_t tools, std::span<const TextField> fields = {}) {
    ItemKind k;
    k.type = type;
    k.entryDialog = dialog;
    k.helpTopic = help;
    k.penTitle = title;
    k.traits = traits;
    k.tools = tools;
    k.fields = fields;
    // The Opt55 variant starts equal to the plain fields. KindTextFields therefore returns the
    // same span whatever Opt55 is, unless a row overrides it, as the point and recursion rows do.
    k.fieldsOpt55 = fields;
    return k;
}

// Room for the rows.
constexpr std::size_t kKindRoom = 64;
// A fixed array plus the used count, so the built result can be a constant. Rows past `count` stay
// default and lie outside the span published as kItemKindRows.
struct BuiltRows {
    std::array<ItemKind, kKindRoom> rows{};
    std::size_t count = 0;
};

// The columns of the tables of values.
constexpr struct {
    std::int16_t type;
    const char* columns;
} kColumns[] = {
    {kItemExplicit, "x y"},          {kItemIntegral, "x y"},         {kItemOdeDyDx, "x y"},
    {kItemPolar, "t r x y"},         {kItemParametric, "t x y"},     {kItemOdeDxDt, "t x y"},
    {kItemRecursion, "n x y"},       {kItemOdeOrderN, "t x x'"},     {kItemIntrinsic, "s x y"},
    {kItemSpaceCurve, "t x y z"},    {kItemSpaceSegment, "t x y z"}, {kItemOdeSystem3D, "t x y z"},
    {kItemRecursion3D, "n x y z"},   {kItemIntersection, "x y z"},   {kItemIntrinsic3D, "s x y z"},
};
// The surfaces' tests in the hidden-part test (implicit surfaces answer theirs by the profile).
constexpr struct {
    std::int16_t type;
    HiddenTest test;
} kHiddenTests[] = {
    {kItemExplicitSurface, HiddenTest::Explicit}, {kItemCylindrical, HiddenTest::Cylindrical},
    {kItemPlane, HiddenTest::Plane},              {kItemParametricSurface, HiddenTest::Parametric},
    {kItemTube, HiddenTest::Parametric},          {kItemRevolution, HiddenTest::Parametric},
    {kItemSpherical, HiddenTest::Parametric},     {kItemImplicitSurface, HiddenTest::Implicit},
};

// The form of each kind's formulas (the rest: Other).
constexpr struct {
    std::int16_t type;
    ItemForm form;
} kForms[] = {
    {kItemExplicit, ItemForm::Graph},        {kItemPolar, ItemForm::Polar},
    {kItemParametric, ItemForm::Curve},      {kItemImplicit, ItemForm::Equation},
    {kItemSegment, ItemForm::Segment},       {kItemLine, ItemForm::Line},
    {kItemPoint2D, ItemForm::Point},         {kItemOdeDxDt, ItemForm::Field},
    {kItemOdeDyDx, ItemForm::Field},         {kItemRecursion, ItemForm::Field},
    {kItemExplicitSurface, ItemForm::Height}, {kItemCylindrical, ItemForm::Cylindrical},
    {kItemParametricSurface, ItemForm::Patch}, {kItemImplicitSurface, ItemForm::ImplicitSurface},
    {kItemPlane, ItemForm::Plane},           {kItemComplexMap, ItemForm::ComplexMap},
    {kItemPlaneMap, ItemForm::PlaneMap},
};

// How the solutions of each kind are found.
constexpr struct {
    std::int16_t type;
    SolutionMethod method;
} kSolutionMethods[] = {
    {kItemOdeDxDt, SolutionMethod::Trajectory},     {kItemOdeSystem3D, SolutionMethod::Trajectory},
    {kItemIntersection, SolutionMethod::Trajectory}, {kItemOdeDyDx, SolutionMethod::Slope},
    {kItemRecursion, SolutionMethod::Sequence},      {kItemRecursion3D, SolutionMethod::Sequence},
    {kItemOdeOrderN, SolutionMethod::Xdot},
};

// The rows, built at compile time.
constexpr BuiltRows MakeRows() {
    BuiltRows built;
    auto& rows = built.rows;
    std::size_t& count = built.count;
    // Copies a row into the next free slot and returns a reference to the stored copy. A
    // std::array never reallocates, so the references taken below stay valid while later rows are
    // added.
    auto add = [&rows, &count](ItemKind k) -> ItemKind& { return rows[count++] = k; };
    // ---- plane items ----
    ItemKind& explicitCurve = add(Row(kItemExplicit, "EQUA201", 240, kCurveTitle,
                                      kCurveTraits | kTraitTabulated | kTraitTableRange,
                                      kPlaneCurveTools | kToolTranslate, kExplicitFields));
    explicitCurve.table = TableKind::Function;
    explicitCurve.prefix = "y = ";
    explicitCurve.derivatives = kExplicitSteps;
    ItemKind& polar = add(Row(kItemPolar, "EQUA202", 241, kCurveTitle,
                              kCurveTraits | kTraitParametric | kTraitTabulated | kTraitTableRange,
                              kPlaneCurveTools, kText2Fields));
    polar.table = TableKind::Function;
    polar.prefix = "r = ";
    polar.derivatives = kCurveSteps;
    // Unlike the other plane curves, the parametric curve drops kTraitDotsOption from the shared
    // curve traits.
    ItemKind& parametric = add(Row(kItemParametric, "EQUA203", 242, kCurveTitle,
                                   (kCurveTraits & ~kTraitDotsOption) | kTraitParametric | kTraitTabulated |
                                       kTraitTableRange,
                                   kPlaneCurveTools | kToolTranslate, kParametricFields));
    parametric.table = TableKind::Function;
    parametric.prefix = "(x,y) = ";
    parametric.derivatives = kCurveSteps;
    ItemKind& implicitCurve = add(Row(kItemImplicit, "EQUA204", 243, kCurveTitle, 0,
                                      kToolRevolveSurface | kToolIntersect | kToolTransform | kToolTranslate,
                                      kImplicitFields));
    implicitCurve.derivatives = kImplicitSteps;
    // The description is text 4 alone, that is, the equation as typed in edit 218.
    implicitCurve.description = "{4}";
    add(Row(kItemSegment, "EQUA205", 259, kSegmentTitle, 0,
            kToolRevolve | kToolRevolveSurface | kToolIntersect | kToolTransform | kToolTranslate, kFourFields));
    add(Row(kItemIntegral, "EQUA206", 153, kCurveTitle, kCurveTraits | kTraitTabulated | kTraitTableRange,
            kToolTraceList, kShownFields))
        .table = TableKind::Integral;
    add(Row(kItemRoulette, "EQUA207", 246, kCurveTitle, kCurveTraits, 0));
    add(Row(kItemLine, "EQUA208", 247, kLineTitle, 0, kToolIntersect | kToolTransform | kToolTranslate,
            kThreeFields))
        .description = "({0})x + ({1})y = {2}";
    ItemKind& point = add(Row(kItemPoint2D, "EQUA309", 248, kPointTitle, 0,
                              kToolDistance | kToolTransform | kToolTranslate, kTwoFields));
    // With Opt55 set, the point's dialog edits only text 0, through control 211.
    point.fieldsOpt55 = kText0Fields;
    ItemKind& dxdt = add(Row(kItemOdeDxDt, "EQUA210", 249, kCurveTitle, kSolutionTraits | kTraitStepDivisor,
                             kPlaneFieldTools, kPlaneFieldFields));
    dxdt.table = TableKind::Solution;
    // Slots are shared across dimensions: dx/dt and the 3D system both use slot 0, and the two
    // recursions both use slot 2.
    dxdt.newestSlot = 0;
    dxdt.description = "[x'{s}y'] = [{0}{s}{1}]";
    ItemKind& dydx =
        add(Row(kItemOdeDyDx, "EQUA211", 250, kCurveTitle, kSolutionTraits, kPlaneFieldTools, kText2Fields));
    dydx.table = TableKind::Solution;
    dydx.newestSlot = 1;
    dydx.description = "dy/dx = {2}";
    ItemKind& recursion =
        add(Row(kItemRecursion, "EQUA212", 251, kCurveTitle, kSolutionTraits, kPlaneFieldTools, kTwoFields));
    recursion.table = TableKind::Solution;
    recursion.newestSlot = 2;
    recursion.fieldsOpt55 = kText0Fields;
    // The polynomial through points is stored as an explicit curve; its row serves its editor.
    add(Row(kItemPolynomial, "", 0, kCurveTitle, kTraitStepDivisor, 0, kShownFields));
    add(Row(kItemPointList, "EQUA215", 248, kCurveTitle, 0, 0, kPointListFields));
    add(Row(kItemSeries, "EQUA218", 218, kCurveTitle, kTraitMeshCounts, 0, kSeriesFields));
    // The orbital kind gets no text fields and no tools, only the orbital table.
    add(Row(kItemOrbital, "EQUA219", 0, kCurveTitle, kTraitTabulated, 0)).table = TableKind::Orbital;
    ItemKind& xdot = add(Row(kItemOdeOrderN, "EQUA220", 379, kCurveTitle, kSolutionTraits, 0, kText2Fields));
    xdot.table = TableKind::Solution;
    xdot.newestSlot = 3;
    add(Row(kItemIntrinsic, "EQUA225", 378, kCurveTitle, kCurveTraits | kTraitTabulated,
            kToolTraceList | kToolTraceCommand, kIntrinsicFields))
        .table = TableKind::Intrinsic;
    // The transform marker reuses the line's dialog template and text fields, but has no help
    // topic and no tools.
    add(Row(kItemTransformMarker, "EQUA208", 0, kLineTitle, 0, 0, kThreeFields));
    // ---- space items ----
    ItemKind& explicitSurface = add(Row(kItemExplicitSurface, "EQUA301", 252, kSurfaceTitle,
                                        kSurfaceTraits | kTraitTabulated, kSpaceTools, kText2Fields));
    explicitSurface.table = TableKind::Grid;
    explicitSurface.derivatives = kExplicitSurfaceSteps;
    explicitSurface.description = "z = {2}";
    ItemKind& cylindrical = add(Row(kItemCylindrical, "EQUA302", 253, kSurfaceTitle,
                                    kSurfaceTraits | kTraitTabulated | kTraitNoCombinedSlot, kSpaceTools,
                                    kText2Fields));
    cylindrical.table = TableKind::Grid;
    cylindrical.derivatives = kCylindricalSteps;
    cylindrical.description = "z = {2}";
    add(Row(kItemParametricSurface, "EQUA303", 254, kSurfaceTitle,
            kSurfaceTraits | kTraitMeshSurface | kTraitNoCombinedSlot, kSpaceTools, kThreeFields))
        .description = "(x{s}y{s}z) = ({0}{s}{1}{s}{2})";
    ItemKind& spaceCurve = add(Row(kItemSpaceCurve, "EQUA304", 255, kCurveTitle,
                                   kTraitParametric | kTraitTabulated | kTraitTableRange,
                                   kSpaceTools | kToolPointList | kToolTraceList, kSpaceCurveFields));
    spaceCurve.table = TableKind::Coordinates;
    spaceCurve.prefix = "(x,y,z) = ";
    spaceCurve.derivatives = kCurveSteps;
    spaceCurve.description = "(x{s}y{s}z) = ({0}{s}{1}{s}{2})";
    // kTraitAsksForBox makes the 3D window ask for the new item's box after entry; this kind takes
    // no tools.
    ItemKind& implicitSurface = add(
        Row(kItemImplicitSurface, "EQUA305", 256, kSurfaceTitle, kTraitImplicitSurface | kTraitAsksForBox, 0, kImplicitSurfaceFields));
    implicitSurface.derivatives = kImplicitSurfaceSteps;
    implicitSurface.description = "{4}";
    add(Row(kItemTube, "EQUA306", 257, kSurfaceTitle, kSurfaceTraits | kTraitMeshSurface, 0, kFourFields));
    add(Row(kItemRevolution, "EQUA307", 258, kSurfaceTitle, kSurfaceTraits | kTraitMeshSurface, 0));
    add(Row(kItemSpaceSegment, "EQUA308", 259, kSegmentTitle, kTraitTabulated | kTraitTableRange, 0,
            kSpaceSegmentFields))
        .table = TableKind::Coordinates;
    // The space point takes only the distance tool, while the plane point also takes transforms
    // and translations.
    add(Row(kItemPoint3D, "EQUA309", 260, kPointTitle, 0, kToolDistance, kThreeFields));
    ItemKind& system = add(Row(kItemOdeSystem3D, "EQUA310", 261, kCurveTitle, kSolutionTraits | kTraitStepDivisor | kTraitAsksForBox,
                               kSpaceTools, kSpaceFieldFields));
    system.table = TableKind::Solution;
    system.newestSlot = 0;
    system.description = "[x'{s}y'{s}z'] = [{0}{s}{1}{s}{2}]";
    ItemKind& recursion3 = add(
        Row(kItemRecursion3D, "EQUA312", 263, kCurveTitle, kSolutionTraits | kTraitAsksForBox, kSpaceTools, kThreeFields));
    recursion3.table = TableKind::Solution;
    recursion3.newestSlot = 2;
    recursion3.description = "(x{s}y{s}z)==>({0}{s}{1}{s}{2})";
    add(Row(kItemPlane, "EQUA315", 330, kPlaneTitle, kSurfaceTraits | kTraitNoCombinedSlot, kSpaceTools,
            kPlaneFields));
    add(Row(kItemSpherical, "EQUA316", 277, kCurveTitle,
            kSurfaceTraits | kTraitMeshSurface | kTraitNoCombinedSlot, kSpaceTools, kSphericalFields))
        .description = "r = {3}";
    add(Row(kItemIntersection, "EQUA317", 0, kCurveTitle, kSolutionTraits, 0)).table = TableKind::Solution;
    add(Row(kItemIntrinsic3D, "EQUA325", 378, kCurveTitle, kTraitStepDivisor | kTraitTabulated, kToolTraceList,
            kIntrinsic3DFields))
        .table = TableKind::Intrinsic;
    // ---- mappings ----
    add(Row(kItemComplexMap, "EQUA401", 0, kCurveTitle, kTraitMapping, kToolCombine, kText0Fields)).description =
        "z==>{0}";
    ItemKind& planeMap = add(Row(kItemPlaneMap, "EQUA402", 0, kCurveTitle, kTraitMapping, kToolCombine, kTwoFields));
    planeMap.derivatives = kPlaneMapSteps;
    planeMap.description = "(x{s}y)==>({0}{s}{1})";
    // The space map has no entry dialog; its row carries only the mapping trait and its
    // description pattern.
    add(Row(kItemSpaceMap, "", 0, kCurveTitle, kTraitMapping, 0)).description = "(x{s}y{s}z)==>({0}{s}{1}{s}{2})";
    // Finds the row of a type among the rows added so far. The found iterator is dereferenced
    // directly, so every type named in the tables below must have a row added above.
    const auto row = [&rows, count](int type) -> ItemKind& {
        return *std::find_if(rows.begin(), rows.begin() + std::ptrdiff_t(count),
                             [type](const ItemKind& k) { return k.type == type; });
    };
    // Each patch pass runs after all rows exist and sets only its own member, so the passes do not
    // depend on one another's order.
    for (const auto& c : kColumns) row(c.type).tableColumns = c.columns;
    for (const auto& h : kHiddenTests) row(h.type).hiddenTest = h.test;
    for (const auto& f : kForms) row(f.type).form = f.form;
    for (const auto& m : kSolutionMethods) row(m.type).solution = m.method;
    // Kinds missing from kEntryControls keep empty checks and numbers, EntryStoreStep::None,
    // EntryMemory::None and memory slot -1.
    for (const auto& e : kEntryControls) {
        ItemKind& k = row(e.type);
        k.checks = e.checks;
        k.numbers = e.numbers;
        k.storeStep = e.store;
        k.memory = e.memory;
        k.memorySlot = e.slot;
    }
    // ORs kTraitIntrinsic into the two intrinsic rows, leaving the trait bits given to Row intact.
    for (int type : {kItemIntrinsic, kItemIntrinsic3D}) row(type).traits |= kTraitIntrinsic;
    // Requires strictly increasing types, so a duplicate type is rejected too. Since kBuilt is
    // constexpr, reaching the throw makes its constant evaluation fail and the build stops.
    // KindsOfTool's lists inherit this order.
    for (std::size_t k = 1; k < count; ++k)
        if (rows[k - 1].type >= rows[k].type) throw "the rows go in increasing type";
    return built;
}

constexpr BuiltRows kBuilt = MakeRows();

// Local accessor of kItemKindRows for the tool-list builder below.
std::span<const ItemKind> Rows() { return kItemKindRows; }



// The tools' kind lists: [tool bit][dimension 0, 2, 3].
constexpr int kToolBits = 12;
using KindList = std::vector<std::int16_t>;

// Builds, for each of the 12 tool bits and each dimension index, the types whose tools include
// that bit, in row order and so in increasing type. Index 0 takes every kind, 1 only non-space
// kinds, and 2 only space kinds.
std::array<std::array<KindList, 3>, kToolBits> MakeToolLists() {
    std::array<std::array<KindList, 3>, kToolBits> lists;
    for (int bit = 0; bit < kToolBits; ++bit)
        for (int d = 0; d < 3; ++d) {
            KindList& list = lists[std::size_t(bit)][std::size_t(d)];
            for (const ItemKind& k : Rows()) {
                // A kind counts as a space kind when its type divided by 100 is 3, i.e. a code
                // from 300 to 399.
                const bool space = k.type / 100 == 3;
                if (!(k.tools & (1u << bit)) || (d == 1 && space) || (d == 2 && !space)) continue;
                list.push_back(k.type);
            }
            // The -1 sentinel is pushed even onto an empty list, so every list's data() points at
            // a terminated array.
            list.push_back(-1);
        }
    return lists;
}

}  // namespace

// Exposes only the first `count` built rows; the span points into kBuilt, which lasts for the
// whole program.
constexpr std::span<const ItemKind> kItemKindRows(kBuilt.rows.data(), kBuilt.count);
// Every code starts at -1, and each row writes its position at its type. Row types must stay below
// kItemTypeLimit, and positions must fit in std::int8_t, for this map to hold them.
constexpr std::array<std::int8_t, kItemTypeLimit> kItemKindRowOfType = [] {
    std::array<std::int8_t, kItemTypeLimit> a{};
    for (auto& k : a) k = -1;
    for (std::size_t k = 0; k < kItemKindRows.size(); ++k) a[std::size_t(kItemKindRows[k].type)] = std::int8_t(k);
    return a;
}();

// Returns a -1-terminated list for a tool given as exactly one ItemTool bit. Zero, a combination
// of bits or a bit beyond the 12 gets the list holding only -1. For example, kToolIntersect with
// dimension 2 returns the non-space kinds that have that bit.
const std::int16_t* KindsOfTool(std::uint32_t tool, int dimension) {
    // Built on the first call and then kept. The returned pointers point into these vectors, which
    // are not changed afterwards.
    static const auto lists = MakeToolLists();
    int bit = 0;
    while (bit < kToolBits && tool != (1u << bit)) ++bit;
    static const std::int16_t kNone[] = {-1};
    if (bit == kToolBits) return kNone;
    // Dimension 3 picks the space list, 0 the full list, and any other value, such as 2, the list
    // without space kinds.
    const int d = dimension == 3 ? 2 : dimension == 0 ? 0 : 1;
    return lists[std::size_t(bit)][std::size_t(d)].data();
}

// Unlike KindsOfTool, any overlapping bit counts, so a mask of several tools is accepted; an
// unknown type gives false.
bool ToolTakes(std::uint32_t tool, int type) {
    const ItemKind* k = FindItemKind(type);
    return k && (k->tools & tool) != 0;
}

// Walks the kind's description, copying literal characters and replacing each three-character {s}
// by separator and any other {c} by texts[c - '0']. For example, pattern "dy/dx = {2}" with
// texts[2] "x*y" gives "dy/dx = x*y". The prefix member is not used here.
bool DescribeByPattern(int type, const std::array<std::string, kItemTextCount>& texts, const std::string& separator,
                       std::string& line) {
    const ItemKind* kind = FindItemKind(type);
    // An unknown type or an empty description returns false and leaves `line` as it was.
    if (!kind || !*kind->description) return false;
    line.clear();
    for (const char* c = kind->description; *c; ++c) {
        // Testing c[1] first stops at the string's end before c[2] is read. A '{' not followed by
        // one character and '}' is copied literally.
        if (c[0] == '{' && c[1] && c[2] == '}') {
            if (c[1] == 's')
                line += separator;
            else
                line += texts[std::size_t(c[1] - '0')];
            // Skips the placeholder's letter and closing brace; the loop's ++c then moves past the
            // '}'.
            c += 2;
            continue;
        }
        line += *c;
    }
    return true;
}

// Returns the Opt55 variant when the item's Opt55 byte is nonzero, else the plain fields; an
// unknown type gets an empty span.
std::span<const TextField> KindTextFields(int type, const PlotItem& item) {
    const ItemKind* k = FindItemKind(type);
    if (!k) return {};
    return item.Opt55 ? k->fieldsOpt55 : k->fields;
}

}  // namespace marlith
