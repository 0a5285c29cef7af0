#pragma once
// Where a window's inventory dialog goes.

namespace marlith {

struct InventoryPlacement {
    // The inventory dialog is placed beside the window at its next showing.
    bool InventoryUnplaced = true;
    // The inventory dialog belongs beside the window: the settings dialog is first placed below
    // it. A window that keeps no inventory beside it clears this.
    bool InventoryAttached = true;
};

}  // namespace marlith
