/*
 * Lists one line for every item of the window, then sets the two radio buttons from the entry.
 * After that, each notice of the list or of either radio button writes the choice straight into
 * the caller's entry as the user makes it, rather than when the dialog closes.
 */
#include "plot2d/mouse_data_dialog.h"

#include "document/plot_win.h"

namespace marlith {

namespace {
// The length limit passed to DescribeItem for each item's line in the list.
constexpr int kLineLimit = 255;
}  // namespace

TLBDatDlg::TLBDatDlg(TPlotWin& window, std::int16_t& entry) : TDlg(&window, "LBDATA"), window_(window), entry_(entry) {}

void TLBDatDlg::SetupWindow() {
    TDlg::SetupWindow();
    ClearList(kMouseDataList);
    for (int n = 0; n <= window_.LastIndex(); ++n) AddString(kMouseDataList, window_.DescribeItem(n, kLineLimit));
    // Position 0 is selected first, so the list shows an item even while "no datos" is checked.
    SetSelIndex(kMouseDataList, 0);
    // An entry left from an item that is gone stands for none.
    if (entry_ > window_.LastIndex()) entry_ = -1;
    // A negative entry, whether kept from before or just cleared above, checks "no datos" and
    // leaves the list at position 0.
    if (entry_ < 0) {
        SetCheck(kMouseDataNone, 1);
        SetCheck(kMouseDataItem, 0);
    } else {
        SetCheck(kMouseDataNone, 0);
        SetCheck(kMouseDataItem, 1);
        SetSelIndex(kMouseDataList, entry_);
    }
}

void TLBDatDlg::EvControlNotify(int id, TNotify code) {
    TDlg::EvControlNotify(id, code);
    if (id != kMouseDataList && id != kMouseDataNone && id != kMouseDataItem) return;
    // For example, with "no datos" unchecked and the third line selected, the entry becomes 2.
    entry_ = GetCheck(kMouseDataNone) == 1 ? std::int16_t(-1) : std::int16_t(GetSelIndex(kMouseDataList));
}

}  // namespace marlith
