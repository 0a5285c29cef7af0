#pragma once
// The direction of the level plotter's directional derivative: a modeless dialog on the parameter
// slider's template SPARAM, with only the value edit and the slider shown. The slider is a cyclic
// bar (TCycleBar): its position is an angle in [0, 2 pi); a typed angle is reduced into that
// turn. Moving the bar or typing an angle (Enter) sets the level plotter's theta and tells it;
// a position the program sets itself never feeds back into theta.

#include "base/vectors.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TPlotQWin;

constexpr int kDirectionValue = 211;
constexpr int kDirectionBar = 295;

class TPctDlg;

// The bar's logic on the dialog's scroll bar control.
class TCycleBar {
public:
    TCycleBar(TPlotQWin& window, TPctDlg& dialog, Real& angle) : window_(window), dialog_(dialog), angle_(angle) {}
    // The bar's position: unless busy or initialising, theta follows it and the window is told;
    // the edit shows theta in every case.
    void SetPosition(int position);
    bool Initialising = true;
    bool Busy = false;
    int Steps = 100;

private:
    TPlotQWin& window_;
    TPctDlg& dialog_;
    Real& angle_;
};

class TPctDlg : public TDlg {
public:
    TPctDlg(TPlotQWin& window, Real& angle);

    void SetupWindow() override;
    // Range 0..steps, the page step, and the position of theta (busy: no feedback).
    void SyncSlider();
    // Enter in the edit: the typed angle, reduced into one turn; message 1 when it is no number.
    void CmOk() override;
    void CmCancel() override {}
    void EvControlNotify(int id, TNotify code) override;
    // The edit shows theta with the window's decimals.
    void ShowAngle();

    TCycleBar Bar;

private:
    TPlotQWin& window_;
    Real& angle_;
};

}  // namespace marlith
