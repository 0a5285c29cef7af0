#pragma once
// How a window's items compile: derivatives skipped, the first two ranges kept, the template of
// the stop conditions, and the trees the entry dialog compiled and keeps for the item it edited.

#include "document/core/item_compile.h"
#include "formula/core/expr_node.h"

namespace marlith {

struct ItemCompileOptions {
    bool SkipDerivatives = false;
    // Items 0 and 1 keep their ranges (mapping and logarithmic-axes windows).
    bool KeepsFirstTwoRanges = false;
    ExprTree StopTemplate;
    // The trees the entry dialog compiled from what the user typed, held while the item it
    // edited is compiled after OK (RunEntryDialog), so that no typed formula compiles twice.
    KeptTrees KeptEntryTrees;
};

}  // namespace marlith
