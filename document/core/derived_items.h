#pragma once
// Derived items: the codes of the operations that make an item from one or two other items of
// the same inventory (its `DerivedKind`, held in `Derivation`, with `Parent` and `Parent2`), and
// the operations on the whole inventory that keep the relations right: the order of a recompute
// after a change, deleting items with everything derived from them, and swapping two items.
//
// Invariant: a derived item lies after its parents (a larger index). The recompute walks the
// inventory once forwards because of it, and deleting and swapping keep it: a swap that would
// put a derived item before one of its parents is refused.
//
// The end points of a segment (125) keep in `Parent2` the index of the first of the segment's two
// texts that hold their coordinates, not an item; SecondParent says which field is an item.

#include <cstdint>
#include <functional>
#include <vector>

#include "canvas/core/label_records.h"
#include "document/core/inventory.h"
#include "document/core/shading.h"

namespace marlith {

// ---- DerivedKind codes ----
enum DerivedKind : std::int16_t {
    kDerivedNone = 0,
    kDerivedProduct = 42,        // f * g
    kDerivedSum = 43,            // f + g
    kDerivedDifference = 45,     // f - g
    kDerivedQuotient = 47,       // f / g
    kDerivedTaylorExplicit = 65,
    kDerivedTaylorIntegral = 66,
    kDerivedDerivative = 68,
    kDerivedGradientSystem = 71,
    kDerivedIntegralCurve = 73,
    kDerivedCurveTangent = 76,   // tangent line of a curve at a parameter value
    kDerivedSurfaceTangentPlane = 77,
    kDerivedTrajectoryPoint = 78,
    kDerivedTrajectoryVector = 79,
    kDerivedTrajectoryLine = 80,
    kDerivedSurfaceTangentLines = 81,
    kDerivedRoulette = 82,
    kDerivedEvoluteCurve = 83,
    kDerivedPower = 94,          // f ^ g
    kDerivedPointList = 99,
    kDerivedMirrorLine = 100,
    kDerivedReflectionFirst = 101,
    kDerivedReflectionLast = 104,
    kDerivedHalfTurn = 105,
    kDerivedRotation = 106,
    kDerivedMarkedPoint = 109,
    kDerivedTranslation = 110,
    kDerivedAbsoluteValue = 111,
    kDerivedAxesMarker = 120,
    kDerivedSegmentEnd = 125,
    kDerivedCrossProduct = 142,
    kDerivedIntersectionFirst = 143,
    kDerivedIntersectionLast = 147,
    kDerivedProjection = 150,    // f proy g
    kDerivedPerpendicular = 151, // f perp g
    kDerivedIntersection2First = 152,
    kDerivedIntersection2Last = 154,
    kDerivedComposition = 177,   // f <-- g
    kDerivedFrozenCopy = 180,
    kDerivedFrenet = 190,
};

// The arithmetic combinations (42, 43, 45, 47, 94).
bool IsArithmeticKind(int code);
// Every combination of two items: the arithmetic ones, 142, 150, 151 and 177.
bool IsCombinationKind(int code);
// Whether the recompute of a window of that dimension (2 or 3) rebuilds the kind; the kinds the
// 2D or 3D plotting build are listed too, so that the one table answers for every code.
bool IsRebuiltIn(int code, int dimension);

// The parent indexes of an item as items: -1 for none (and for the text index a segment end
// point keeps in Parent2).
int FirstParent(const PlotItem& item);
int SecondParent(const PlotItem& item);
// Whether the item derives directly from item p.
bool DerivesFrom(const PlotItem& item, int p);

// Whether a derivative of the tree can be formed symbolically: it holds none of CIS, RE, IM and
// the two-argument ARG (through left and right links, at any depth).
bool IsTreeDifferentiable(const ExprNode* tree);

// The members of an item's family: the count past the first (|FamilySteps|, 0 without a family)
// and the step of the family letter between them. `Start` puts the letter at its first value.
struct FamilySweep {
    int members = 0;
    Real step = 0;
};
FamilySweep FamilySweepOf(const PlotItem& item);

// The derived items to rebuild after a change of item n (every item for n < 0), in the order to
// rebuild them: the walk marks n and then every derived item whose own mark or a parent's mark is
// set. Item n itself is listed when it is derived (for n < 0 every derived item is).
std::vector<int> DerivedRebuildOrder(const Inventory& inventory, int n);

// What refers to items by index, besides the inventory itself. Null members are left alone.
struct InventoryLinks {
    ShadeList* shades = nullptr;
    RegionList* regions = nullptr;
    // Lists of text labels anchored to an item (anchor >= 0).
    std::vector<LabelList*> anchoredLabels;
    // One label per item in inventory order (the item labels); `index` is the item.
    LabelList* itemLabels = nullptr;
    // The RGB value of a palette colour index (for the label colours after a compaction).
    std::function<std::uint32_t(int)> paletteColour;
    std::int16_t* activeMapItem = nullptr;
    // Item indexes kept by tool windows and dialogs: each follows its item, -1 when it went.
    std::vector<int*> toolItems;
};

// The outcome of a deletion.
struct DeletionResult {
    // Old index -> new index, -1 for a deleted item (entries up to the old last index).
    std::vector<int> map;
    int deleted = 0;
    bool activeMapDeleted = false;
};

// Deletes the listed items (indexes outside the inventory are ignored) and every item derived
// from them, at any depth; compacts the inventory keeping the order, and brings the links up to
// date: shades and regions that name a deleted item go, the others follow their items; labels
// anchored to a deleted item go to the frame; item labels of deleted items go and the others are
// renumbered; the colour arrays hold each item's colour at its new index; the active mapping item
// becomes -1 when deleted.
DeletionResult DeleteInventoryItems(Inventory& inventory, const std::vector<int>& list, InventoryLinks& links);

// Exchanges items a and b with their names, group flags, side trees, colours, item labels,
// anchored labels, shades and regions. Refused (false, nothing changed) when the exchange would
// put a derived item before a parent: when the later item derives from an item between the two
// (the earlier included), or an item between the two (the later included) derives from the
// earlier one.
bool SwapInventoryItems(Inventory& inventory, int a, int b, InventoryLinks& links);

}  // namespace marlith
