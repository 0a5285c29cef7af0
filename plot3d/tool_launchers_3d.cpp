// The 3D window's launchers of the curve-surface dialog (710) and the section tool (766): each
// made on first use and kept, shown again and raised on later use.

#include "plot3d/curve_surface_dialog.h"
#include "plot3d/plot3_win.h"
#include "plot3d/section_dialog.h"

namespace marlith {

namespace {

constexpr int kDisplayLayer = 0;

// `made` created modeless into `slot`; false, and the slot empty, when it could not be.
template <class Dialog>
bool MakeDialog(Dialog*& slot, Dialog* made) {
    slot = made;
    if (made->CreateModeless()) return true;
    delete slot;  // its window goes with it
    slot = nullptr;
    return false;
}

void Raise(TDlg& d) {
    d.ClearClosedFlag();
    d.Show(TShowCmd::Show);
    d.BringToTop();
}

}  // namespace

void TPlotRWin::CmCurveSurface() {
    if (!surfaceTools.CurveSurfaceDialog) {
        // Its set-up searches the first crossing.
        if (!MakeDialog(surfaceTools.CurveSurfaceDialog, new TIntCSDlg(*this))) return;
        Raise(*surfaceTools.CurveSurfaceDialog);
        return;
    }
    Raise(*surfaceTools.CurveSurfaceDialog);
    surfaceTools.CurveSurfaceDialog->FindNextIntersection();
}

void TPlotRWin::CmSurfaceTrace() {
    if (!surfaceTools.SectionDialog && !MakeDialog(surfaceTools.SectionDialog, new TSliceDlg(*this))) return;
    Raise(*surfaceTools.SectionDialog);
    InvalidateLayer(kDisplayLayer);
    if (IsCreated()) Invalidate(false);
}

}  // namespace marlith
