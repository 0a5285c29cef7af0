#pragma once
// The table of item kinds: one row per item type, holding what the program knows of a kind apart
// from how it is drawn: its entry dialog and that dialog's help topic and text fields, the title
// of its pen-colour dialog, what sort of item it is (curve, surface, solution, mapping ...), the
// tools whose item lists take it, the table it gets, the slot of the newest item of its kind and
// the start of its one-line description. The windows register a drawer per kind beside it
// (`ItemDrawerTable`).
//
// A new kind is a new row here, its drawer and its entry dialog.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/core/plot_item.h"
#include "document/core/visibility.h"

namespace marlith {

// What sort of item a kind is: bits of ItemKind::traits.
enum ItemTrait : std::uint32_t {
    kTraitCurve = 1u << 0,            // a plane curve of one variable or parameter
    kTraitParametric = 1u << 1,       // always drawn over a parameter range
    kTraitSurface = 1u << 2,          // a surface drawn as a mesh of lines (or painted)
    kTraitMeshSurface = 1u << 3,      // a surface of two parameters t, u
    kTraitImplicitSurface = 1u << 4,  // a surface F(x, y, z) = 0
    kTraitSolution = 1u << 5,         // drawn from start records: equations, recursions, crossings
    kTraitStepDivisor = 1u << 6,      // its entry dialog takes the drawing density
    kTraitMeshCounts = 1u << 7,       // its entry dialog takes the two mesh counts
    kTraitDotsOption = 1u << 8,       // a "?" after the pen width draws it as dots (Opt58)
    kTraitTabulated = 1u << 9,        // has a table of values (solutions: once they have a start)
    kTraitTableRange = 1u << 10,      // its table's range can be changed
    kTraitNoCombinedSlot = 1u << 11,  // sums, differences and products make no item of its kind
    kTraitMapping = 1u << 12,         // a mapping of a mapping pair
    kTraitAsksForBox = 1u << 13,      // a new item's box is asked for after its entry (3D window)
    kTraitIntrinsic = 1u << 14,       // an intrinsic curve (curvature and torsion by arc length)
};

// The tools (and tool commands) whose item lists take a kind: bits of ItemKind::tools.
enum ItemTool : std::uint32_t {
    kToolPointList = 1u << 0,       // point list and arc length of curves
    kToolCombine = 1u << 1,         // the combination dialog's lists
    kToolCombineCommand = 1u << 2,  // items that enable the combination command
    kToolDistance = 1u << 3,        // distance between points
    kToolTraceList = 1u << 4,       // the curve trace dialog's list
    kToolTraceCommand = 1u << 5,    // items that enable the 2D curve trace command
    kToolPlaneCurve = 1u << 6,      // tools on plane curves: roulettes, evolutes, derivatives
    kToolRevolve = 1u << 7,         // volume and area of revolution
    kToolRevolveSurface = 1u << 8,  // surface of revolution
    kToolIntersect = 1u << 9,       // intersections of plane curves
    kToolTransform = 1u << 10,      // reflections and rotations
    kToolTranslate = 1u << 11,      // translations
};

// How a text edit of the entry dialog is read.
enum class TextRule : std::uint8_t {
    Formula,      // compiled; not read back for a derived item
    ShownOnly,    // shown, never read
    Equation,     // "lhs = rhs": the expression rhs-(lhs) goes to `target`
    List2,        // a list of two formulas
    List3,        // a list of three formulas
    NumberList,   // numbers, not compiled; read also for a derived item
    SeriesIndex,  // a single parameter letter
    Arrow,        // a number, read only while check 271 is on
    Restriction,  // compiled, read only while check 272 is on
    Always,       // compiled, read also for a derived item
    Radius,       // the spherical surface's radius, compiled
};

// A text edit of the entry dialog: the control, the item text it shows, how it is read.
struct TextField {
    int id;
    int text;
    TextRule rule;
    int target = -1;  // Equation: the text that receives the expression
};

// A compile step that builds one of an item's derivative trees: tree `target` becomes the
// derivative of tree `source` by the letter `letter` (a formula letter code), or the number
// `constant` when `letter` is 0. The steps of a kind run in their order.
struct DerivativeStep {
    std::int8_t target;
    std::int8_t source;
    std::int16_t letter;
    std::int8_t constant = 0;
};

// What an item's formulas describe, for the tools that work on the formulas themselves (images,
// compositions, derivatives, tables of values, intersections, integrals).
enum class ItemForm : std::uint8_t {
    Other,
    Graph,            // y = f(x) in tree 1
    Polar,            // r = f(t) in tree 2
    Curve,            // x(t), y(t) in trees 0, 1
    Equation,         // F(x, y) = 0 in tree 2
    Segment,          // the end points in trees 0 to 3
    Line,             // a, b, c of ax + by = c in trees 0 to 2
    Point,            // x, y in trees 0, 1
    Field,            // formulas in x, y of a differential equation or a recursion
    Height,           // z = f(x, y) in tree 2
    Cylindrical,      // z = f(r, t) in tree 2
    Patch,            // x, y, z of t, u in trees 0 to 2
    ImplicitSurface,  // F(x, y, z) = 0 in tree 3
    Plane,            // a plane through a point
    ComplexMap,       // w = f(z) in tree 0
    PlaneMap,         // (x, y) ==> (f, g) in trees 0, 1
};

// How the points of a solution are found from a start record.
enum class SolutionMethod : std::uint8_t {
    None,
    Trajectory,  // integrated in time: x' = f, y' = g (z' = h), and the surfaces' crossings
    Slope,       // dy/dx = f, from x in both directions
    Sequence,    // a recursion, point by point
    Xdot,        // xdot(n) = f, a scalar equation of order n
};

// How a check box or radio button of the entry dialog shows a field of the item and sets it
// back on OK.
enum class CheckRule : std::uint8_t {
    Flag,     // check `id` on while byte `flag` is set (with `other`: `id` on if set, else `other`)
    NotFlag,  // check `id` on while byte `flag` is clear; only shown (OK reads it for every kind)
    Radio,    // the radios `id` + lo .. `id` + hi: the one of `number` (clamped) is on
    Equals,   // check `id` on while `number` is `lo` (with `other`: `id` if so, else `other`);
              // OK sets `number` to `lo` or 0
};
enum CheckOption : std::uint8_t {
    kCheckGuarded = 1,      // read only where the template has the control
    kCheckGeometry = 2,     // a change redraws the item's geometry
    kCheckPenLineType = 4,  // the pen's line type follows the field
};
struct CheckField {
    std::int16_t id;
    CheckRule rule;
    std::uint8_t PlotItem::*flag = nullptr;
    std::int16_t PlotItem::*number = nullptr;
    std::int16_t lo = 0, hi = 0;
    std::int16_t other = 0;
    std::uint8_t options = 0;
};

// A number edit of the entry dialog beyond the common ones (densities, mesh, pen width).
enum class NumberRule : std::uint8_t {
    FieldLength,       // the direction field's arrow length, "[...]" allowed (FieldLength, Mode32, Opt55)
    FieldLengthPlain,  // ... without brackets
    FieldDensity,      // arrows per side, 1 to 100 (read before the pen width)
    ArrowSize,         // Count30 + 10, 1 to 1000
    Count,             // SubKind, 1 to 1000
    RouletteCircles,   // Values 0..2 in `id` .. `id` + 2: start, radius (> 0), arm
    Values,            // Values 0..2 in `id` .. `id` + 2, each read where present
    Letters,           // the letters that label a point (SubKind)
};
struct NumberField {
    std::int16_t id;
    NumberRule rule;
};

// What OK does to a stored item of the kind beyond copying the entered fields.
enum class EntryStoreStep : std::uint8_t { None, ImplicitCurve, ImplicitSurface, Roulette, PointList, Mapping };
// What the window remembers of an entered item for the next new item of the kind.
enum class EntryMemory : std::uint8_t {
    None,
    ArrowSize,     // Count30 in `memorySlot`
    PenLineType,   // the pen's line type in `memorySlot`
    FieldEntry,    // FieldLength (its slot) and FieldDensity in `memorySlot`
    Order,         // the order of xdot(n), as the default order
};

// Which table an item gets (the web table is the function table's variant for an explicit curve
// with its web diagram on; grid and coordinate tables are those of a 3D window).
enum class TableKind { None, Solution, Intrinsic, Integral, Orbital, Function, Web, Grid, Coordinates };

struct ItemKind {
    std::int16_t type = 0;
    const char* entryDialog = "";  // the template of its entry dialog; empty: it has none
    std::int16_t helpTopic = 0;    // the entry dialog's help topic (0: none)
    std::int16_t penTitle = 110;   // string of the pen-colour dialog's title
    std::uint32_t traits = 0;      // ItemTrait bits
    std::uint32_t tools = 0;       // ItemTool bits
    TableKind table = TableKind::None;
    std::int16_t newestSlot = -1;  // the window's slot of the newest item of the kind (-1: none)
    const char* prefix = "";       // the description's start; ',' stands for the list separator
    // The one-line description of a typed item, where it follows from the texts alone: {0} to {6}
    // stand for the item's texts, {s} for the list separator (empty: the describer computes it).
    const char* description = "";
    std::span<const TextField> fields;         // the entry dialog's text edits
    std::span<const TextField> fieldsOpt55;    // ... when Opt55 is set, if they differ
    std::span<const DerivativeStep> derivatives;  // the compile's derivative trees
    const char* tableColumns = "";  // the names of its table's columns, separated by blanks
    HiddenTest hiddenTest = HiddenTest::None;  // the surface's test in the hidden-part test
    // The entry dialog's checks and radios, its own number edits, what OK stores and remembers.
    std::span<const CheckField> checks;
    std::span<const NumberField> numbers;
    EntryStoreStep storeStep = EntryStoreStep::None;
    EntryMemory memory = EntryMemory::None;
    std::int8_t memorySlot = -1;  // a NewItemSetting
    ItemForm form = ItemForm::Other;
    SolutionMethod solution = SolutionMethod::None;
};

// The rows in increasing type and the row of each type code (constant data, item_kinds.cpp).
constexpr int kItemTypeLimit = 500;
extern const std::span<const ItemKind> kItemKindRows;
extern const std::array<std::int8_t, kItemTypeLimit> kItemKindRowOfType;

// Every row, in increasing type.
inline std::span<const ItemKind> ItemKinds() { return kItemKindRows; }
// The row's position in ItemKinds() (-1 for a type that is no kind).
inline int ItemKindIndex(int type) {
    return type >= 0 && type < kItemTypeLimit ? kItemKindRowOfType[std::size_t(type)] : -1;
}
// The row of `type`; null for a type that is no kind.
inline const ItemKind* FindItemKind(int type) {
    const int k = ItemKindIndex(type);
    return k >= 0 ? &kItemKindRows[std::size_t(k)] : nullptr;
}

// Any of the bits.
inline bool KindHas(int type, std::uint32_t traits) {
    const ItemKind* k = FindItemKind(type);
    return k && (k->traits & traits) != 0;
}
inline bool KindHas(const PlotItem& item, std::uint32_t traits) { return KindHas(item.Type, traits); }
// Whether drawing the item reads its density (StepDivisor): the kinds whose entry dialog takes
// it, every derived item (drawn as its own kind's curve) and the intersection curves, traced as
// solutions. Other kinds carry the field untouched.
inline bool DrawsWithStepDivisor(const PlotItem& item) {
    return item.Derivation != 0 || item.Type == kItemIntersection || KindHas(item.Type, kTraitStepDivisor);
}
// The kinds a tool lists, ended by -1, in increasing type: every kind (dimension 0), those of a
// 3D window (3) or those of the other windows (2).
const std::int16_t* KindsOfTool(std::uint32_t tool, int dimension = 0);
bool ToolTakes(std::uint32_t tool, int type);

// The description pattern of `type` filled in with the texts and the list separator; false
// when the kind's description is not a pattern.
bool DescribeByPattern(int type, const std::array<std::string, kItemTextCount>& texts, const std::string& separator,
                       std::string& line);

// The entry dialog's text fields of an item of `type` (its Opt55 picks the variant).
std::span<const TextField> KindTextFields(int type, const PlotItem& item);

// The form of `type`'s formulas (Other for a type that is no kind).
inline ItemForm FormOf(int type) {
    const ItemKind* k = FindItemKind(type);
    return k ? k->form : ItemForm::Other;
}

// A drawer per kind, registered by the window family that draws it (plot2d for the plane kinds,
// plot3d for the space kinds); a kind without a drawer draws nothing.
template <class Drawer>
class ItemDrawerTable {
public:
    ItemDrawerTable() { drawers_.assign(ItemKinds().size(), Drawer{}); }
    void Register(int type, Drawer drawer) {
        const int k = ItemKindIndex(type);
        if (k >= 0) drawers_[std::size_t(k)] = drawer;
    }
    Drawer Find(int type) const {
        const int k = ItemKindIndex(type);
        return k >= 0 ? drawers_[std::size_t(k)] : Drawer{};
    }

private:
    std::vector<Drawer> drawers_;
};

// A function per kind, of any use, found as drawers are.
template <class Fn>
using ItemFunctionTable = ItemDrawerTable<Fn>;

}  // namespace marlith
