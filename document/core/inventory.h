#pragma once
// The inventory of a plot window: its items and the per-item side arrays, all of one length
// (MaxIndex + 1), with the index of the last item in use.
//
// A window that shows another window's inventory (time, phase, level, stereogram windows) refers
// to the owner's Inventory object; it never frees or resizes it. Because it holds the object and
// not the arrays, a resize by the owner never leaves it with a stale array.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "document/core/plot_item.h"
#include "formula/core/expr_node.h"

namespace marlith {

constexpr std::int16_t kInitialMaxIndex = 35;
constexpr std::int16_t kLargestMaxIndex = 32000;
// An item name is a 21-byte field: at most 20 characters.
constexpr std::size_t kItemNameBytes = 21;
constexpr std::size_t kItemNameLimit = kItemNameBytes - 1;

struct Inventory {
    // An empty inventory with room for maxIndex + 1 items.
    explicit Inventory(int maxIndex = kInitialMaxIndex);

    std::int16_t LastIndex = -1;  // the item count is LastIndex + 1
    std::int16_t MaxIndex = -1;   // highest index the arrays hold
    std::vector<PlotItem> Items;
    std::vector<std::string> ItemNames;         // at most kItemNameLimit characters each
    std::vector<std::uint8_t> ItemGroup;        // membership of the current item group
    // Per-item trees: the implicit form restricted to a line of sight (301, 305, 307 with an
    // implicit profile), the compiled bounds of the range text, the arrow position (203, 304),
    // and the tree of a reflected, rotated or translated copy.
    std::vector<ExprTree> SightTrees;
    std::vector<ExprTree> RangeFromTrees;
    std::vector<ExprTree> RangeToTrees;
    std::vector<ExprTree> ArrowTrees;
    std::vector<ExprTree> TransformTrees;
    std::vector<std::uint32_t> ItemColours;     // RGB colour of each item's on-screen label

    int Count() const { return LastIndex + 1; }
    bool HasRoom() const { return LastIndex < MaxIndex; }
    // The name, cut to its field.
    void SetItemName(int index, std::string_view name);
};

// Replaces the arrays by new ones for maxIndex + 1 items (empty names, group flags 0, no trees,
// colours 0). With `carryOver` the items 0..LastIndex keep their records, names, group flags,
// side trees and colours; without it nothing is carried over and LastIndex stays (a document
// reader resizes first and then reads the items). Refused (false, inventory unchanged) for a
// maximum below LastIndex, below 0 or above 32000, and when memory runs out.
bool ResizeInventory(Inventory& inventory, int maxIndex, bool carryOver);

}  // namespace marlith
