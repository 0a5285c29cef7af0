#pragma once
// TLBDatDlg: the modal dialog "datos boton izquierda" (LBDATA) of a 2D window, which chooses the
// item whose data records take the points clicked with the left button in mouse mode 125:
// "no datos" (radio 251) for none, or the item chosen in the list (combo 295, radio 252).

#include <cstdint>

#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TPlotWin;

constexpr int kMouseDataList = 295;
constexpr int kMouseDataNone = 251;
constexpr int kMouseDataItem = 252;

class TLBDatDlg : public TDlg {
public:
    // `entry`: the window's item index for the clicked points, -1 for none.
    TLBDatDlg(TPlotWin& window, std::int16_t& entry);

    void SetupWindow() override;
    // Any notice of the list or of either radio button: the entry becomes -1 with "no datos",
    // else the list's position (every item is listed, so the position is the item).
    void EvControlNotify(int id, TNotify code) override;

private:
    TPlotWin& window_;
    std::int16_t& entry_;
};

}  // namespace marlith
