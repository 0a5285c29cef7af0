/*
 * Builds and resizes an Inventory's parallel per-item arrays. A complete set of arrays of one
 * length is built in an Arrays object and then swapped into the inventory in one go, so the
 * inventory ends up with either all new arrays or its old ones. Resizing can move the first
 * LastIndex + 1 entries of every array into the new set before the swap.
 */
#include "document/core/inventory.h"

#include <memory>
#include <new>
#include <utility>

namespace marlith {

namespace {

// The arrays of an inventory, built apart and then swapped in.
struct Arrays {
    std::vector<PlotItem> items;
    std::vector<std::string> names;
    std::vector<std::uint8_t> group;
    std::vector<ExprTree> sight, from, to, arrow, transform;
    std::vector<std::uint32_t> colours;

    // Every array gets length n; group flags and colours start at 0, and the tree slots start
    // empty.
    explicit Arrays(std::size_t n)
        : items(n), names(n), group(n, 0), sight(n), from(n), to(n), arrow(n), transform(n), colours(n, 0) {}

    // A swap: the inventory takes these arrays and this object takes the old ones, which are freed
    // when it is destroyed. LastIndex and MaxIndex are left to the caller.
    void SwapWith(Inventory& inv) {
        inv.Items.swap(items);
        inv.ItemNames.swap(names);
        inv.ItemGroup.swap(group);
        inv.SightTrees.swap(sight);
        inv.RangeFromTrees.swap(from);
        inv.RangeToTrees.swap(to);
        inv.ArrowTrees.swap(arrow);
        inv.TransformTrees.swap(transform);
        inv.ItemColours.swap(colours);
    }
};

}  // namespace

Inventory::Inventory(int maxIndex) {
    // A maximum out of range falls back to kInitialMaxIndex, so a bad argument still gives 36
    // slots.
    if (maxIndex < 0 || maxIndex > kLargestMaxIndex) maxIndex = kInitialMaxIndex;
    Arrays(std::size_t(maxIndex) + 1).SwapWith(*this);
    MaxIndex = std::int16_t(maxIndex);
}

void Inventory::SetItemName(int index, std::string_view name) {
    // The name is cut to its first 20 bytes before it is stored. The index is not checked here.
    if (name.size() > kItemNameLimit) name = name.substr(0, kItemNameLimit);
    ItemNames[std::size_t(index)].assign(name);
}

bool ResizeInventory(Inventory& inv, int maxIndex, bool carryOver) {
    // LastIndex is -1 for an empty inventory, so any maximum from 0 up to kLargestMaxIndex passes.
    if (maxIndex < 0 || maxIndex < inv.LastIndex || maxIndex > kLargestMaxIndex) return false;
    std::unique_ptr<Arrays> fresh;
    // Only building the new arrays can fail for lack of memory; the inventory has not been touched
    // yet, so returning false leaves it whole.
    try {
        fresh = std::make_unique<Arrays>(std::size_t(maxIndex) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (carryOver) {
        // The records and trees move to the new arrays: the new slots own them, the old ones
        // are left empty and go with the old arrays.
        for (int i = 0; i <= inv.LastIndex; ++i) {
            const auto k = std::size_t(i);
            fresh->items[k] = std::move(inv.Items[k]);
            fresh->names[k] = std::move(inv.ItemNames[k]);
            fresh->group[k] = inv.ItemGroup[k];
            fresh->sight[k] = std::move(inv.SightTrees[k]);
            fresh->from[k] = std::move(inv.RangeFromTrees[k]);
            fresh->to[k] = std::move(inv.RangeToTrees[k]);
            fresh->arrow[k] = std::move(inv.ArrowTrees[k]);
            fresh->transform[k] = std::move(inv.TransformTrees[k]);
            fresh->colours[k] = inv.ItemColours[k];
        }
    }
    // After the swap, fresh holds the old arrays and frees them when it goes out of scope.
    fresh->SwapWith(inv);
    inv.MaxIndex = std::int16_t(maxIndex);
    return true;
}

}  // namespace marlith
