#pragma once
// How a window's items compile: derivatives skipped, the first two ranges kept, the template of
// the stop conditions, the trees the entry dialog compiled and keeps for the item it edited, and
// the usage map the compiled items mark their letters and functions in, and whether they are
// rebuilt after a file was read.

#include <cstdint>
#include <vector>

#include "document/core/item_compile.h"
#include "formula/core/expr_node.h"

namespace marlith {

struct ItemCompileOptions {
    bool SkipDerivatives = false;
    // Items 0 and 1 keep their ranges (mapping and logarithmic-axes windows).
    bool KeepsFirstTwoRanges = false;
    // Items 0 and 1 are the grid curves of a mapping pair: their t and k read variables of their
    // own (kGridCurveVariable, kGridFamilyVariable).
    bool GridCurves = false;
    ExprTree StopTemplate;
    // The trees the entry dialog compiled from what the user typed, held while the item it
    // edited is compiled after OK (RunEntryDialog), so that no typed formula compiles twice.
    KeptTrees KeptEntryTrees;
    // One byte per node code: set when an item, an evaluated text or a shading uses it
    // (RebuildUsageMap); kUsageMapBytes long while the window is set up.
    std::vector<std::uint8_t> UsageMap;
    // Set while the items are recompiled and rebuilt after a file was read.
    bool RecomputingAfterLoad = false;
};

}  // namespace marlith
