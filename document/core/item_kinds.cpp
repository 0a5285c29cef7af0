#include "document/core/item_kinds.h"

#include <algorithm>
#include <array>

#include "formula/core/token_codes.h"

namespace marlith {

namespace {

using R = TextRule;

// ---- the entry dialogs' text fields ----

constexpr TextField kExplicitFields[] = {{212, 1, R::Formula}};
constexpr TextField kShownFields[] = {{212, 1, R::ShownOnly}};
constexpr TextField kText2Fields[] = {{213, 2, R::Formula}};
constexpr TextField kText0Fields[] = {{211, 0, R::Formula}};
constexpr TextField kParametricFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {234, 5, R::Arrow}};
constexpr TextField kImplicitFields[] = {{218, 4, R::Equation, 2}, {214, 3, R::Restriction}};
constexpr TextField kFourFields[] = {
    {211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula}, {214, 3, R::Formula}};
constexpr TextField kThreeFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula}};
constexpr TextField kTwoFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}};
constexpr TextField kPlaneFieldFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {214, 3, R::Restriction}};
constexpr TextField kPointListFields[] = {{214, 3, R::NumberList}};
constexpr TextField kSeriesFields[] = {{212, 1, R::Formula}, {211, 0, R::SeriesIndex}};
constexpr TextField kIntrinsicFields[] = {{211, 0, R::Formula}, {225, 4, R::List2}, {226, 5, R::List2}};
constexpr TextField kSpaceCurveFields[] = {
    {211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula}, {234, 5, R::Arrow}};
constexpr TextField kImplicitSurfaceFields[] = {{218, 4, R::Equation, 3}};
constexpr TextField kSpaceSegmentFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula},
                                             {214, 3, R::Formula}, {215, 5, R::Formula}, {216, 6, R::Formula}};
constexpr TextField kSpaceFieldFields[] = {
    {211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula}, {214, 3, R::Restriction}};
constexpr TextField kPlaneFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {213, 2, R::Formula},
                                      {214, 3, R::List3}, {215, 5, R::Always}};
constexpr TextField kSphericalFields[] = {{214, 3, R::Radius}};
constexpr TextField kIntrinsic3DFields[] = {{211, 0, R::Formula}, {212, 1, R::Formula}, {218, 4, R::List3},
                                            {225, 5, R::List3}, {226, 6, R::List3}};

// ---- the compile's derivative trees ----

constexpr std::int16_t kX = OpLetterX, kY = OpLetterY, kZ = OpLetterZ, kT = OpLetterT, kR = OpLetterR;
// y' by x in tree 5, 1 in tree 4 (dx/dx), y'' in tree 6.
constexpr DerivativeStep kExplicitSteps[] = {{5, 1, kX}, {4, -1, 0, 1}, {6, 5, kX}};
// The derivatives of trees 0, 1 and 2 by t in trees 4, 5 and 6.
constexpr DerivativeStep kCurveSteps[] = {{4, 0, kT}, {5, 1, kT}, {6, 2, kT}};
// The gradient of tree 2 by x and y (a surface z = f(x, y) adds -1 for z).
constexpr DerivativeStep kImplicitSteps[] = {{4, 2, kX}, {5, 2, kY}};
constexpr DerivativeStep kExplicitSurfaceSteps[] = {{4, 2, kX}, {5, 2, kY}, {6, -1, 0, -1}};
constexpr DerivativeStep kCylindricalSteps[] = {{4, 2, kR}, {5, 2, kT}};
// The gradient of tree 3 by x, y and z.
constexpr DerivativeStep kImplicitSurfaceSteps[] = {{4, 3, kX}, {5, 3, kY}, {6, 3, kZ}};
// The Jacobian of trees 0 and 1 by x and y in trees 3 to 6.
constexpr DerivativeStep kPlaneMapSteps[] = {{3, 0, kX}, {4, 0, kY}, {5, 1, kX}, {6, 1, kY}};

// ---- the rows ----

constexpr std::uint32_t kCurveTraits = kTraitCurve | kTraitDotsOption | kTraitStepDivisor;
constexpr std::uint32_t kSurfaceTraits = kTraitSurface | kTraitMeshCounts;
constexpr std::uint32_t kSolutionTraits = kTraitSolution | kTraitTabulated;
constexpr std::uint32_t kPlaneCurveTools = kToolPointList | kToolCombine | kToolCombineCommand | kToolTraceList |
                                           kToolTraceCommand | kToolPlaneCurve | kToolRevolve |
                                           kToolRevolveSurface | kToolIntersect | kToolTransform;
constexpr std::uint32_t kPlaneFieldTools = kToolCombine | kToolCombineCommand | kToolTransform;
constexpr std::uint32_t kSpaceTools = kToolCombine | kToolCombineCommand;
constexpr std::int16_t kCurveTitle = 110, kPointTitle = 262, kLineTitle = 337, kSegmentTitle = 244,
                       kPlaneTitle = 330, kSurfaceTitle = 336;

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
    k.fieldsOpt55 = fields;
    return k;
}

// Room for the rows.
constexpr std::size_t kKindRoom = 64;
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

// The rows, built at compile time.
constexpr BuiltRows MakeRows() {
    BuiltRows built;
    auto& rows = built.rows;
    std::size_t& count = built.count;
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
    point.fieldsOpt55 = kText0Fields;
    ItemKind& dxdt = add(Row(kItemOdeDxDt, "EQUA210", 249, kCurveTitle, kSolutionTraits | kTraitStepDivisor,
                             kPlaneFieldTools, kPlaneFieldFields));
    dxdt.table = TableKind::Solution;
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
    add(Row(kItemOrbital, "EQUA219", 0, kCurveTitle, kTraitTabulated, 0)).table = TableKind::Orbital;
    ItemKind& xdot = add(Row(kItemOdeOrderN, "EQUA220", 379, kCurveTitle, kSolutionTraits, 0, kText2Fields));
    xdot.table = TableKind::Solution;
    xdot.newestSlot = 3;
    add(Row(kItemIntrinsic, "EQUA225", 378, kCurveTitle, kCurveTraits | kTraitTabulated,
            kToolTraceList | kToolTraceCommand, kIntrinsicFields))
        .table = TableKind::Intrinsic;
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
    ItemKind& implicitSurface = add(
        Row(kItemImplicitSurface, "EQUA305", 256, kSurfaceTitle, kTraitImplicitSurface | kTraitAsksForBox, 0, kImplicitSurfaceFields));
    implicitSurface.derivatives = kImplicitSurfaceSteps;
    implicitSurface.description = "{4}";
    add(Row(kItemTube, "EQUA306", 257, kSurfaceTitle, kSurfaceTraits | kTraitMeshSurface, 0, kFourFields));
    add(Row(kItemRevolution, "EQUA307", 258, kSurfaceTitle, kSurfaceTraits | kTraitMeshSurface, 0));
    add(Row(kItemSpaceSegment, "EQUA308", 259, kSegmentTitle, kTraitTabulated | kTraitTableRange, 0,
            kSpaceSegmentFields))
        .table = TableKind::Coordinates;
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
    add(Row(kItemSpaceMap, "", 0, kCurveTitle, kTraitMapping, 0)).description = "(x{s}y{s}z)==>({0}{s}{1}{s}{2})";
    const auto row = [&rows, count](int type) -> ItemKind& {
        return *std::find_if(rows.begin(), rows.begin() + std::ptrdiff_t(count),
                             [type](const ItemKind& k) { return k.type == type; });
    };
    for (const auto& c : kColumns) row(c.type).tableColumns = c.columns;
    for (const auto& h : kHiddenTests) row(h.type).hiddenTest = h.test;
    for (int type : {kItemIntrinsic, kItemIntrinsic3D}) row(type).traits |= kTraitIntrinsic;
    for (std::size_t k = 1; k < count; ++k)
        if (rows[k - 1].type >= rows[k].type) throw "the rows go in increasing type";
    return built;
}

constexpr BuiltRows kBuilt = MakeRows();

std::span<const ItemKind> Rows() { return kItemKindRows; }



// The tools' kind lists: [tool bit][dimension 0, 2, 3].
constexpr int kToolBits = 12;
using KindList = std::vector<std::int16_t>;

std::array<std::array<KindList, 3>, kToolBits> MakeToolLists() {
    std::array<std::array<KindList, 3>, kToolBits> lists;
    for (int bit = 0; bit < kToolBits; ++bit)
        for (int d = 0; d < 3; ++d) {
            KindList& list = lists[std::size_t(bit)][std::size_t(d)];
            for (const ItemKind& k : Rows()) {
                const bool space = k.type / 100 == 3;
                if (!(k.tools & (1u << bit)) || (d == 1 && space) || (d == 2 && !space)) continue;
                list.push_back(k.type);
            }
            list.push_back(-1);
        }
    return lists;
}

}  // namespace

constexpr std::span<const ItemKind> kItemKindRows(kBuilt.rows.data(), kBuilt.count);
constexpr std::array<std::int8_t, kItemTypeLimit> kItemKindRowOfType = [] {
    std::array<std::int8_t, kItemTypeLimit> a{};
    for (auto& k : a) k = -1;
    for (std::size_t k = 0; k < kItemKindRows.size(); ++k) a[std::size_t(kItemKindRows[k].type)] = std::int8_t(k);
    return a;
}();

const std::int16_t* KindsOfTool(std::uint32_t tool, int dimension) {
    static const auto lists = MakeToolLists();
    int bit = 0;
    while (bit < kToolBits && tool != (1u << bit)) ++bit;
    static const std::int16_t kNone[] = {-1};
    if (bit == kToolBits) return kNone;
    const int d = dimension == 3 ? 2 : dimension == 0 ? 0 : 1;
    return lists[std::size_t(bit)][std::size_t(d)].data();
}

bool ToolTakes(std::uint32_t tool, int type) {
    const ItemKind* k = FindItemKind(type);
    return k && (k->tools & tool) != 0;
}

bool DescribeByPattern(int type, const std::array<std::string, kItemTextCount>& texts, const std::string& separator,
                       std::string& line) {
    const ItemKind* kind = FindItemKind(type);
    if (!kind || !*kind->description) return false;
    line.clear();
    for (const char* c = kind->description; *c; ++c) {
        if (c[0] == '{' && c[1] && c[2] == '}') {
            if (c[1] == 's')
                line += separator;
            else
                line += texts[std::size_t(c[1] - '0')];
            c += 2;
            continue;
        }
        line += *c;
    }
    return true;
}

std::span<const TextField> KindTextFields(int type, const PlotItem& item) {
    const ItemKind* k = FindItemKind(type);
    if (!k) return {};
    return item.Opt55 ? k->fieldsOpt55 : k->fields;
}

}  // namespace marlith
