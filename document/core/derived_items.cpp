/*
 * Classifies derived kinds, reads an item's parents, and keeps parent links consistent when the
 * inventory is reordered or shrunk. DerivedRebuildOrder, DeleteInventoryItems and
 * SwapInventoryItems all rely on parents having smaller indexes than their dependants, so one
 * forward walk meets every parent before any item derived from it. Deletion and swapping update
 * the inventory's parallel per-slot arrays together (items, names, group flags, five side trees,
 * colours). They then rewrite every index reachable through InventoryLinks with the same
 * old-to-new mapping.
 */
#include "document/core/derived_items.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "formula/core/token_codes.h"

namespace marlith {

bool IsArithmeticKind(int code) {
    return code == kDerivedProduct || code == kDerivedSum || code == kDerivedDifference ||
           code == kDerivedQuotient || code == kDerivedPower;
}

bool IsCombinationKind(int code) {
    return IsArithmeticKind(code) || code == kDerivedCrossProduct || code == kDerivedProjection ||
           code == kDerivedPerpendicular || code == kDerivedComposition;
}

// None and the axes marker are never rebuilt, and power only in 2D. The other arithmetic kinds,
// projections, perpendiculars, gradient systems, curve tangents, trajectory items, point lists and
// marked points are rebuilt in both dimensions. Cross products, surface tangents, Frenet items and
// both intersection ranges are rebuilt only in 3D, and every other code falls through to 2D.
bool IsRebuiltIn(int code, int dimension) {
    const bool in2D = dimension == 2;
    switch (code) {
        case kDerivedNone:
        case kDerivedAxesMarker: return false;
        case kDerivedPower: return in2D;
        case kDerivedProduct:
        case kDerivedSum:
        case kDerivedDifference:
        case kDerivedQuotient:
        case kDerivedProjection:
        case kDerivedPerpendicular:
        case kDerivedGradientSystem:
        case kDerivedCurveTangent:
        case kDerivedTrajectoryPoint:
        case kDerivedTrajectoryVector:
        case kDerivedTrajectoryLine:
        case kDerivedPointList:
        case kDerivedMarkedPoint: return true;
        case kDerivedCrossProduct:
        case kDerivedSurfaceTangentPlane:
        case kDerivedSurfaceTangentLines:
        case kDerivedFrenet: return !in2D;
        default: break;
    }
    if (code >= kDerivedIntersectionFirst && code <= kDerivedIntersectionLast) return !in2D;
    if (code >= kDerivedIntersection2First && code <= kDerivedIntersection2Last) return !in2D;
    // The plane kinds: Taylor polynomials, derivatives, integral curves, roulettes, evolutes,
    // reflections and the other transformations, |f(x)|, segment end points, frozen copies and
    // the composition.
    return in2D;
}

// Parent is read only when Derivation is positive; any other item reports no parent (-1).
int FirstParent(const PlotItem& item) { return item.Derivation > 0 ? item.Parent : -1; }

int SecondParent(const PlotItem& item) {
    if (item.Derivation <= 0 || item.Derivation == kDerivedSegmentEnd) return -1;
    return item.Parent2;
}

bool DerivesFrom(const PlotItem& item, int p) {
    // The p >= 0 test keeps a missing parent (-1) from matching p = -1.
    return p >= 0 && (FirstParent(item) == p || SecondParent(item) == p);
}

bool IsTreeDifferentiable(const ExprNode* tree) {
    for (const int code : {int(KwCis), int(KwRe), int(KwIm), int(OpArg2)})
        if (ExprContainsOpLR(tree, code)) return false;
    return true;
}

FamilySweep FamilySweepOf(const PlotItem& item) {
    FamilySweep f;
    if (!item.IsFamily) return f;
    f.members = std::abs(int(item.FamilySteps));
    if (f.members >= 1) f.step = (item.FamilyTo - item.FamilyFrom) / f.members;
    return f;
}

std::vector<int> DerivedRebuildOrder(const Inventory& inv, int n) {
    std::vector<int> order;
    const int last = inv.LastIndex;
    // An n past the last index names no item, so there is nothing to rebuild.
    if (n > last) return order;
    // For n < 0 every slot starts marked, so every derived item is listed. max(..., 0) keeps an
    // empty inventory (LastIndex -1) from giving a negative size.
    std::vector<char> mark(std::size_t(std::max(last + 1, 0)), n < 0 ? 1 : 0);
    if (n >= 0) mark[std::size_t(n)] = 1;
    auto marked = [&](int p) { return p >= 0 && p <= last && mark[std::size_t(p)]; };
    // The walk starts at n because no earlier item can derive from n. A marked item passes its
    // mark on: with 4 derived from 2 and 6 from 4, n = 2 lists 4 then 6 (and 2 first when it is
    // derived itself). Non-derived items are skipped but keep their mark.
    for (int k = std::max(n, 0); k <= last; ++k) {
        const PlotItem& it = inv.Items[std::size_t(k)];
        if (it.Derivation <= 0) continue;
        if (mark[std::size_t(k)] || marked(FirstParent(it)) || marked(SecondParent(it))) {
            mark[std::size_t(k)] = 1;
            order.push_back(k);
        }
    }
    return order;
}

namespace {

// Indexes outside the map, such as -1 for no item, pass through unchanged.
int Mapped(const std::vector<int>& map, int index) {
    return index >= 0 && std::size_t(index) < map.size() ? map[std::size_t(index)] : index;
}

// Releases the five side trees of a deleted slot.
void FreeSideTrees(Inventory& inv, std::size_t k) {
    inv.SightTrees[k].reset();
    inv.RangeFromTrees[k].reset();
    inv.RangeToTrees[k].reset();
    inv.ArrowTrees[k].reset();
    inv.TransformTrees[k].reset();
}

// Moves everything of slot `from` to the empty slot `to`.
void MoveSlot(Inventory& inv, std::size_t from, std::size_t to) {
    inv.Items[to] = std::move(inv.Items[from]);
    inv.Items[from] = PlotItem{};
    inv.ItemNames[to] = std::move(inv.ItemNames[from]);
    inv.ItemNames[from].clear();
    inv.ItemGroup[to] = inv.ItemGroup[from];
    inv.ItemGroup[from] = 0;
    inv.SightTrees[to] = std::move(inv.SightTrees[from]);
    inv.RangeFromTrees[to] = std::move(inv.RangeFromTrees[from]);
    inv.RangeToTrees[to] = std::move(inv.RangeToTrees[from]);
    inv.ArrowTrees[to] = std::move(inv.ArrowTrees[from]);
    inv.TransformTrees[to] = std::move(inv.TransformTrees[from]);
    inv.ItemColours[to] = inv.ItemColours[from];
}

// Exchanges the two slots in every parallel per-slot array, so no part of an item is left at its
// old index.
void SwapSlots(Inventory& inv, std::size_t i, std::size_t j) {
    std::swap(inv.Items[i], inv.Items[j]);
    std::swap(inv.ItemNames[i], inv.ItemNames[j]);
    std::swap(inv.ItemGroup[i], inv.ItemGroup[j]);
    std::swap(inv.SightTrees[i], inv.SightTrees[j]);
    std::swap(inv.RangeFromTrees[i], inv.RangeFromTrees[j]);
    std::swap(inv.RangeToTrees[i], inv.RangeToTrees[j]);
    std::swap(inv.ArrowTrees[i], inv.ArrowTrees[j]);
    std::swap(inv.TransformTrees[i], inv.TransformTrees[j]);
    std::swap(inv.ItemColours[i], inv.ItemColours[j]);
}

}  // namespace

DeletionResult DeleteInventoryItems(Inventory& inv, const std::vector<int>& list, InventoryLinks& links) {
    DeletionResult result;
    const int last = inv.LastIndex;
    std::vector<int>& map = result.map;
    // The map starts as the identity over the old indexes; listed items become -1.
    map.resize(std::size_t(std::max(last + 1, 0)));
    for (int k = 0; k <= last; ++k) map[std::size_t(k)] = k;
    for (int k : list)
        if (k >= 0 && k <= last) map[std::size_t(k)] = -1;
    // One forward pass reaches every dependant: parents come first.
    for (int k = 0; k <= last; ++k) {
        const PlotItem& it = inv.Items[std::size_t(k)];
        const int p = FirstParent(it), q = SecondParent(it);
        // Parents outside 0..last are ignored. A deleted parent's -1 is already in the map by the
        // time its child is reached, so whole chains go in this pass.
        if ((p >= 0 && p <= last && map[std::size_t(p)] < 0) || (q >= 0 && q <= last && map[std::size_t(q)] < 0))
            map[std::size_t(k)] = -1;
    }
    // Read against the old indexes, before compaction overwrites the map with new ones.
    if (links.activeMapItem) {
        const int a = *links.activeMapItem;
        result.activeMapDeleted = a >= 0 && a <= last && map[std::size_t(a)] < 0;
    }

    // Item labels: those of deleted items go, the others are numbered again in list order.
    if (links.itemLabels) {
        LabelList& labels = *links.itemLabels;
        // Labels are removed by their old item index. Each survivor's index then becomes its
        // position, which is right because the list keeps one label per item in inventory order.
        std::erase_if(labels, [&](const TextLabel& l) {
            return l.index >= 0 && l.index <= last && map[std::size_t(l.index)] < 0;
        });
        for (std::size_t k = 0; k < labels.size(); ++k) labels[k].index = std::int16_t(k);
    }

    // Compaction.
    int w = -1;
    // w counts survivors, so each kept item's map entry becomes its new index. Example: last 4,
    // list {1}, item 3 derived from 1; the map {0,-1,2,-1,4} becomes {0,-1,1,-1,2}, with LastIndex
    // 2 and 2 deleted.
    for (int k = 0; k <= last; ++k) {
        const auto kk = std::size_t(k);
        if (map[kk] < 0) {
            // A deleted slot is emptied in place, so a later survivor can move into it.
            FreePlotItem(inv.Items[kk]);
            inv.Items[kk] = PlotItem{};
            inv.ItemNames[kk].clear();
            inv.ItemGroup[kk] = 0;
            FreeSideTrees(inv, kk);
            ++result.deleted;
            continue;
        }
        ++w;
        map[kk] = w;
        PlotItem& it = inv.Items[kk];
        if (it.Derivation > 0) {
            // Parents lie at smaller indexes whose map entries this loop has already rewritten, so
            // Mapped returns each parent's new position.
            if (FirstParent(it) >= 0) it.Parent = std::int16_t(Mapped(map, it.Parent));
            if (SecondParent(it) >= 0) it.Parent2 = std::int16_t(Mapped(map, it.Parent2));
        }
        // Slot w is empty here: since w < k, it was either emptied as deleted or vacated by an
        // earlier move.
        if (w != k) MoveSlot(inv, kk, std::size_t(w));
    }
    inv.LastIndex = std::int16_t(w);

    // The label colours: the colour of the item now at each index.
    if (links.paletteColour) {
        // Each surviving index gets its colour recomputed from its item's pen colour through the
        // callback. Without the callback, the colours carried along by MoveSlot stay as they are.
        for (int k = 0; k <= w; ++k)
            inv.ItemColours[std::size_t(k)] = links.paletteColour(inv.Items[std::size_t(k)].Pen.Colour);
    }

    // gone still works after compaction: deleted entries keep -1 while surviving entries hold new
    // indexes.
    auto gone = [&](int index) { return index >= 0 && index <= last && map[std::size_t(index)] < 0; };
    if (links.shades) {
        // A shade goes when its curve or its bound went; a negative Bound means none and is not
        // remapped.
        std::erase_if(*links.shades, [&](const ShadeRecord& s) { return gone(s.Curve) || gone(s.Bound); });
        for (ShadeRecord& s : *links.shades) {
            s.Curve = std::int16_t(Mapped(map, s.Curve));
            if (s.Bound >= 0) s.Bound = std::int16_t(Mapped(map, s.Bound));
        }
    }
    if (links.regions) {
        std::erase_if(*links.regions, [&](const RegionRecord& r) {
            // A region goes as a whole when any one of its members went.
            return std::any_of(r.Members.begin(), r.Members.end(), gone);
        });
        for (RegionRecord& r : *links.regions)
            for (std::int16_t& m : r.Members) m = std::int16_t(Mapped(map, m));
    }
    for (LabelList* labels : links.anchoredLabels) {
        if (!labels) continue;
        for (TextLabel& l : *labels) {
            if (l.anchor < 0) continue;
            // Labels anchored to a deleted item fall back to the frame; unanchored labels
            // (negative anchor) are skipped.
            l.anchor = gone(l.anchor) ? kAnchorFrame : LabelAnchor(Mapped(map, l.anchor));
        }
    }
    if (links.activeMapItem && *links.activeMapItem >= 0)
        *links.activeMapItem = result.activeMapDeleted ? -1 : std::int16_t(Mapped(map, *links.activeMapItem));
    for (int* index : links.toolItems)
        if (index && *index >= 0) *index = *index <= last ? map[std::size_t(*index)] : -1;
    return result;
}

bool SwapInventoryItems(Inventory& inv, int a, int b, InventoryLinks& links) {
    const int last = inv.LastIndex;
    if (a < 0 || b < 0 || a > last || b > last) return false;
    if (a == b) return true;
    // i is the earlier slot: the item at j moves to i, and the item at i moves to j.
    const int i = std::min(a, b), j = std::max(a, b);
    auto between = [&](int p) { return p >= i && p < j; };
    const PlotItem& later = inv.Items[std::size_t(j)];
    // The item moving to i must not have a parent in i..j-1, because that parent would then lie
    // after it; a parent at i itself would move to j.
    if (between(FirstParent(later)) || between(SecondParent(later))) return false;
    // An item between the two that derives from the earlier one would come before it.
    for (int k = i + 1; k < j; ++k)
        if (DerivesFrom(inv.Items[std::size_t(k)], i)) return false;

    // No item between i and j derives from i (checked above) or from j (which lies after them).
    // The two swapped items' own parents lie before i, so only items after j need their parent
    // indexes rewritten.
    SwapSlots(inv, std::size_t(i), std::size_t(j));
    // Maps i to j, j to i, and any other index, -1 included, to itself.
    auto swapped = [&](int index) { return index == i ? j : index == j ? i : index; };
    for (int k = j + 1; k <= last; ++k) {
        PlotItem& it = inv.Items[std::size_t(k)];
        if (FirstParent(it) >= 0) it.Parent = std::int16_t(swapped(it.Parent));
        if (SecondParent(it) >= 0) it.Parent2 = std::int16_t(swapped(it.Parent2));
    }
    if (links.shades)
        for (ShadeRecord& s : *links.shades) {
            s.Curve = std::int16_t(swapped(s.Curve));
            if (s.Bound >= 0) s.Bound = std::int16_t(swapped(s.Bound));
        }
    // Every member follows its item, so that each keeps its side of the region.
    if (links.regions)
        for (RegionRecord& r : *links.regions)
            for (std::int16_t& m : r.Members) m = std::int16_t(swapped(m));
    for (LabelList* labels : links.anchoredLabels) {
        if (!labels) continue;
        for (TextLabel& l : *labels)
            if (l.anchor >= 0) l.anchor = LabelAnchor(swapped(l.anchor));
    }
    // The item labels are exchanged only when the list reaches j, then renumbered to their new
    // slots.
    if (links.itemLabels && std::size_t(j) < links.itemLabels->size()) {
        LabelList& labels = *links.itemLabels;
        std::swap(labels[std::size_t(i)], labels[std::size_t(j)]);
        labels[std::size_t(i)].index = std::int16_t(i);
        labels[std::size_t(j)].index = std::int16_t(j);
    }
    if (links.activeMapItem && *links.activeMapItem >= 0)
        *links.activeMapItem = std::int16_t(swapped(*links.activeMapItem));
    // Tool indexes of -1 stay -1, because swapped leaves any index other than i and j alone.
    for (int* index : links.toolItems)
        if (index) *index = swapped(*index);
    return true;
}

}  // namespace marlith
