#pragma once
// What the tool and entry dialogs of a window share through it: where each kind of entry dialog
// was last placed, the order new n-th order equations take, and the one-shot requests a tool
// dialog leaves for the window's next step.

#include <cstdint>
#include <vector>

#include "base/types.h"

namespace marlith {

constexpr int kDialogPositionCount = 100;

struct ToolDialogState {
    // Set by a tool dialog just before it adds an item: the next refresh of the inventory lists
    // leaves most tool dialogs as they are (and clears it).
    bool AddedByTool = false;
    // The trace dialogs' vectors are drawn with a pen of width 2.
    bool ThickVectors = false;
    // One-shot request that the colour picker edit element 6 itself ("col 1"); the 3D window's
    // picker edits element 9 in its place otherwise, and clears the request when it reads it.
    bool EditElementSix = false;
    // The order of the last n-th order equation accepted (given to new ones).
    std::int16_t DefaultOrder = 2;
    // Last position of each kind of entry dialog; (-1, -1) when not yet placed.
    std::vector<TPoint> DialogPositions;
};

}  // namespace marlith
