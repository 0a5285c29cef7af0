/*
 * Adds the grid and view dialogs to the graph window, along with the reset, square and
 * logarithmic-view commands. Each dialog is created on first use, kept as a raw pointer, and
 * deleted and nulled in Destroy or whenever its window has gone. View changes reach the view
 * dialog through RecomputeView, which refills it only while it is created and not closed. Tick
 * refits reach the grid dialog through AdjustTickSpacing, and only when an interval changed.
 */
#include "canvas/grid_win.h"

#include "canvas/core/grid_view_values.h"
#include "canvas/grid_dialogs.h"

namespace marlith {

namespace {
}  // namespace

DEFINE_RESPONSE_TABLE(TGridWin, TOsbWing)
    EV_COMMAND(kCmResetView, CmResetView),
    EV_COMMAND(kCmViewDialog, CmView),
    EV_COMMAND(kCmSquare, CmSquare),
    EV_COMMAND_ENABLE(kCmSquare, CeSquare),
    EV_COMMAND(kCmGridDialog, CmGridDialog),
    EV_COMMAND(kCmZoomOut, CmZoomOut),
    EV_COMMAND_ENABLE(kCmZoomOut, CeZoom),
    EV_COMMAND(kCmZoomIn, CmZoomIn),
    EV_COMMAND_ENABLE(kCmZoomIn, CeZoom),
    EV_COMMAND(kCmPreviousView, CmPreviousView),
    EV_COMMAND_ENABLE(kCmPreviousView, CePreviousView),
END_RESPONSE_TABLE;

TGridWin::TGridWin(TWindow* parent, const std::string& title) : TOsbWing(parent, title) {}

// The dialogs are child windows: the base deletes whatever Destroy left.
TGridWin::~TGridWin() = default;

void TGridWin::Destroy() {
    // The dialogs go with the window; they are child windows, so deleting them unlinks them.
    delete gridDlg;
    gridDlg = nullptr;
    delete viewDlg;
    viewDlg = nullptr;
    // The base Destroy runs only after both pointers are cleared, so nothing later reaches a
    // deleted dialog.
    TOsbWing::Destroy();
}

void TGridWin::RecomputeView() {
    TOsbWing::RecomputeView();
    // A dialog the user has closed, or one whose window is gone, is not refilled.
    if (viewDlg && viewDlg->IsCreated() && !viewDlg->IsClosedFlag()) viewDlg->Fill(false);
}

int TGridWin::AdjustTickSpacing() {
    const TickFitResult r =
        FitTickSpacing(view, Area(), axis, tickBounds, render.tickOriginX, render.tickOriginY);
    // The return code goes back whether or not an interval changed; the notice state and the
    // dialog's interval fields move only on a change.
    if (r.changed) {
        noticeState = NoticeAfterIntervalChange(noticeState);
        if (gridDlg) gridDlg->RefreshIntervals();
    }
    return r.code;
}

void TGridWin::OpenGridDialog() {
    if (gridDlg && !gridDlg->IsCreated()) {  // its window went without the window's knowledge
        delete gridDlg;
        gridDlg = nullptr;
    }
    if (!gridDlg) {
        gridDlg = new TGridDlg(this, gridDialogName);
        // A failed Create leaves the pointer null, so the next call tries again from scratch.
        if (!gridDlg->Create()) {
            delete gridDlg;
            gridDlg = nullptr;
            return;
        }
    }
    gridDlg->Show(TShowCmd::Show);
}

void TGridWin::DefaultView() {
    // The history is emptied first, so the default view cannot be undone.
    ViewHistory(0);
    view.centreX = 0;
    view.centreY = 0;
    view.halfWidth = 5;
    view.halfHeight = 5;
    view.aspect = 1;
    view.viewMode = kViewCentre;
    axis.tickLength = 10;
    axis.arrowLength = 7;
    // RecomputeView already caches tick geometry, but ApplyDefaultAxisSettings changes the axis
    // afterwards, so the geometry is cached again on the next line.
    RecomputeView();
    ApplyDefaultAxisSettings(axis);
    CacheTickGeometry();
    if (gridDlg) gridDlg->Refresh();
}

void TGridWin::CmResetView() {
    DefaultView();
    InvalidateLayer(currentLayer);
    SetModified();
    Invalidate(false);
}

void TGridWin::CmView() {
    if (viewDlg && !viewDlg->IsCreated()) {
        delete viewDlg;
        viewDlg = nullptr;
    }
    if (!viewDlg) {
        viewDlg = new TViewDlg(this, ViewDialogTemplate(viewDialogForm), viewDialogForm);
        if (!viewDlg->Create()) {
            delete viewDlg;
            viewDlg = nullptr;
            return;
        }
    }
    // Clearing the flag lets RecomputeView refill the dialog again; this first fill passes true,
    // where later refills pass false.
    viewDlg->ClearClosedFlag();
    viewDlg->Show(TShowCmd::Show);
    viewDlg->Fill(true);
}

void TGridWin::CmSquare() {
    // Only the corners mode is squared, matching CeSquare; in centre mode the command does
    // nothing.
    if (view.viewMode != kViewCorners) return;
    // The centre view sets the aspect ratio to 1.
    const Real halfWidth = SquareHalfWidth(view);
    // Goes through SetViewCentreWidth, so the old view is pushed on the history and the mode
    // becomes centre.
    SetViewCentreWidth(view.centreX, view.centreY, halfWidth);
}

void TGridWin::SetLogViewFromValues(Real minX, Real maxX, Real minY, Real maxY) {
    ViewBox2D given(minX, maxX, minY, maxY);
    ViewBox2D range = view.gridRange;
    // The fit works on a copy of gridRange, so a refusal leaves the view, the limits and the
    // history untouched.
    if (!FitLogViewLimits(view.logAxes, range, given)) return;
    // The history is saved before gridRange changes, so PreviousView returns to the earlier range.
    ViewHistory(1);
    view.gridRange = range;
    logViewLimits = given;
    ReserveLabelMargins();
    if (viewDlg && viewDlg->IsCreated() && !viewDlg->IsClosedFlag()) viewDlg->Fill(false);
    InvalidateLayer(kCanvasLayer);
    Invalidate(false);
    SetModified();
}

}  // namespace marlith
