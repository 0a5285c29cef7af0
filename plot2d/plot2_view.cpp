// The 2D window's part in view changes, "Redibujar", "Redibujar implícitos" and "Llenar ventana".

#include "plot2d/plot_layers_2d.h"
#include "plot2d/view_fill.h"

namespace marlith {

// When PrepareViewMove refuses, nothing moves and ViewMoved keeps its value; otherwise ViewMoved
// is set before the base class shifts the view.
void TPlotCWin::PanView(Real fx, Real fy) {
    if (!PrepareViewMove(*this, AutoRedrawImplicit)) return;
    viewState.ViewMoved = true;
    TPlotBWin::PanView(fx, fy);
}

void TPlotCWin::ZoomByFactor(bool out) {
    if (!PrepareViewMove(*this, AutoRedrawImplicit)) return;
    viewState.ViewMoved = true;
    TPlotBWin::ZoomByFactor(out);
}

// With logarithmic axes (logAxes nonzero) recentring is skipped entirely; otherwise RecentreAt
// does the move and receives the auto-redraw flag itself rather than going through
// PrepareViewMove.
void TPlotCWin::RecentreAtPixel(TPoint p, Real factor) {
    if (view.logAxes != 0) return;
    viewState.ViewMoved = true;
    RecentreAt(*this, AutoRedrawImplicit, p, factor);
}

// Implicit items are marked stale only when auto-redraw is on; unlike pan and zoom, ViewMoved is
// not set here.
void TPlotCWin::PreviousView() {
    if (AutoRedrawImplicit) MarkImplicitStale(*this);
    TPlotBWin::PreviousView();
}

void TPlotCWin::DefaultView() {
    if (AutoRedrawImplicit) MarkImplicitStale(*this);
    TPlotBWin::DefaultView();
}

// The base view is computed first so that FollowViewRange works from the new range.
void TPlotCWin::RecomputeView() {
    TPlotBWin::RecomputeView();
    FollowViewRange(*this);
}

void TPlotCWin::FillWindow() { marlith::FillWindow(*this, AutoRedrawImplicit); }

void TPlotCWin::CmRedraw() {
    if (AutoRedrawImplicit) MarkImplicitStale(*this);
    RepaintScene();
}

// UpdateMenuChecks re-reads AutoRedrawImplicit for the kCmRedrawImplicit check, so the menu mark
// follows the toggle.
void TPlotCWin::CmRedrawImplicit() {
    AutoRedrawImplicit = !AutoRedrawImplicit;
    UpdateMenuChecks(false);
}

}  // namespace marlith
