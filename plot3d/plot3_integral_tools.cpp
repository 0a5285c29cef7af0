// The 3D window's double integral dialogs and its random-dot stereogram: made on first use,
// kept for the window's life, shown again and brought to the top on later uses, refreshed after
// inventory changes and closed when no item of their kinds is left.

#include <utility>

#include "document/integral_dialogs.h"
#include "plot3d/plot3_win.h"
#include "plot3d/riem3_dialog.h"
#include "plot3d/stereogram_dialog.h"
#include "plot3d/stereogram_window.h"

namespace marlith {

namespace {

// Makes the dialog in `slot` on first use (a child window: it goes with the 3D window), then shows
// it and brings it to the top.
template <class D, class Slot, class... A>
void OpenKeptDialog(Slot*& slot, A&&... args) {
    if (!slot) {
        slot = new D(std::forward<A>(args)...);
        slot->CreateModeless();
    }
    slot->ClearClosedFlag();
    slot->Show(TShowCmd::Show);
    slot->BringToTop();
}

void DropDoubleIntegralDialog(TRiem3Dlg*& dialog) {
    delete dialog;  // its window goes with it
    dialog = nullptr;
}

}  // namespace

void TPlotRWin::CmIntegrate() {
    OpenKeptDialog<TRiem3Dlg>(integralTools.DoubleIntegralDialogs[kRiem3Integral], *this, kRiem3Integral);
}

void TPlotRWin::CmSurfaceArea() {
    OpenKeptDialog<TRiem3Dlg>(integralTools.DoubleIntegralDialogs[kRiem3SurfaceArea], *this, kRiem3SurfaceArea);
}

void TPlotRWin::CmPolarIntegrate() {
    OpenKeptDialog<TRiem3Dlg>(integralTools.DoubleIntegralDialogs[kRiem3Polar], *this, kRiem3Polar);
}

void TPlotRWin::OpenLineIntegral() { OpenKeptDialog<TLineDlg>(toolWindows.LineIntegralDialog, this); }

void TPlotRWin::CmSurfaceIntegral() { OpenKeptDialog<TFluxDlg>(toolWindows.FluxDialog, this); }

void TPlotRWin::CmStereogram() {
    OpenStereogramOf(*this, integralTools.StereogramDialog, integralTools.StereogramWindow);
}

void TPlotRWin::ShowStereogram() { ShowStereogramOf(integralTools.StereogramWindow); }

void TPlotRWin::HideStereogram() { HideStereogramOf(integralTools.StereogramWindow); }

void TPlotRWin::RefreshIntegralTools() {
    for (TRiem3Dlg* d : integralTools.DoubleIntegralDialogs)
        if (d && d->IsCreated()) d->Refresh();
    if (integralTools.StereogramDialog && integralTools.StereogramDialog->IsCreated())
        integralTools.StereogramDialog->FillItemList();
}

void TPlotRWin::CloseStaleIntegralTools(bool force) {
    const bool explicitOnes = HasItemOfTypes({kItemExplicitSurface});
    const bool cylindrical = HasItemOfTypes({kItemCylindrical});
    const bool parametric = HasItemOfTypes({kItemParametricSurface});
    const bool stale[3] = {!explicitOnes, !explicitOnes && !cylindrical && !parametric, !cylindrical};
    for (int mode = 0; mode < 3; ++mode)
        if (integralTools.DoubleIntegralDialogs[std::size_t(mode)] && (force || stale[mode]))
            DropDoubleIntegralDialog(integralTools.DoubleIntegralDialogs[std::size_t(mode)]);
    if (force || (!explicitOnes && !cylindrical)) {
        HideStereogram();
        if (integralTools.StereogramDialog) {
            delete integralTools.StereogramDialog;
            integralTools.StereogramDialog = nullptr;
        }
    }
}

}  // namespace marlith
