// The 3D window's double integral dialogs and its random-dot stereogram: made on first use,
// kept for the window's life, shown again and brought to the top on later uses, refreshed after
// inventory changes and closed when no item of their kinds is left.

#include "plot3d/plot3_win.h"
#include "plot3d/riem3_dialog.h"
#include "plot3d/stereogram_dialog.h"
#include "plot3d/stereogram_window.h"

namespace marlith {

namespace {

void OpenDoubleIntegralDialog(TPlotRWin& w, TRiem3Dlg*& dialog, int mode) {
    if (!dialog) {
        dialog = new TRiem3Dlg(w, mode);  // a child window: it goes with the 3D window
        dialog->CreateModeless();
    }
    dialog->ClearClosedFlag();
    dialog->Show(TShowCmd::Show);
    dialog->BringToTop();
}

void DropDoubleIntegralDialog(TRiem3Dlg*& dialog) {
    delete dialog;  // its window goes with it
    dialog = nullptr;
}

}  // namespace

void TPlotRWin::CmIntegrate() { OpenDoubleIntegralDialog(*this, DoubleIntegralDialogs[kRiem3Integral], kRiem3Integral); }

void TPlotRWin::CmSurfaceArea() {
    OpenDoubleIntegralDialog(*this, DoubleIntegralDialogs[kRiem3SurfaceArea], kRiem3SurfaceArea);
}

void TPlotRWin::CmPolarIntegrate() { OpenDoubleIntegralDialog(*this, DoubleIntegralDialogs[kRiem3Polar], kRiem3Polar); }

void TPlotRWin::CmStereogram() { OpenStereogramOf(*this, StereogramDialog, StereogramWindow); }

void TPlotRWin::ShowStereogram() { ShowStereogramOf(StereogramWindow); }

void TPlotRWin::HideStereogram() { HideStereogramOf(StereogramWindow); }

void TPlotRWin::RefreshIntegralTools() {
    for (TRiem3Dlg* d : DoubleIntegralDialogs)
        if (d && d->IsCreated()) d->Refresh();
    if (StereogramDialog && StereogramDialog->IsCreated()) StereogramDialog->FillItemList();
}

void TPlotRWin::CloseStaleIntegralTools(bool force) {
    const bool explicitOnes = HasItemOfTypes({kItemExplicitSurface});
    const bool cylindrical = HasItemOfTypes({kItemCylindrical});
    const bool parametric = HasItemOfTypes({kItemParametricSurface});
    const bool stale[3] = {!explicitOnes, !explicitOnes && !cylindrical && !parametric, !cylindrical};
    for (int mode = 0; mode < 3; ++mode)
        if (DoubleIntegralDialogs[std::size_t(mode)] && (force || stale[mode]))
            DropDoubleIntegralDialog(DoubleIntegralDialogs[std::size_t(mode)]);
    if (force || (!explicitOnes && !cylindrical)) {
        HideStereogram();
        if (StereogramDialog) {
            delete StereogramDialog;
            StereogramDialog = nullptr;
        }
    }
}

}  // namespace marlith
