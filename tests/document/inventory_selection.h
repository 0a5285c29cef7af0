#pragma once
// The user's selection of rows in the inventory dialog's list, as clicks make it: the selection
// before cleared, the rows selected, and the list's notice of the change sent to the dialog.

#include <vector>

#include "document/inventory_dialog.h"
#include "platform/dialog.h"

namespace marlith::test {

inline void SelectRows(TFnListDlg& d, const std::vector<int>& rows) {
    d.SetSelIndex(kInventoryList, -1);
    for (const int r : rows) d.SetSel(kInventoryList, r, true);
    d.EvControlNotify(kInventoryList, TNotify::SelectionChanged);
}

}  // namespace marlith::test
