// The drawing pass of the 2D item drawers: see plane_pass.h.

#include "plot2d/plane_pass.h"

#include "document/loop_environment.h"
#include "document/plot0_win.h"
#include "document/plot11_win.h"
#include "document/point_items.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/web_diagram.h"

namespace marlith {

// The unused int only keeps these private constructors apart from the public ones. Both run Begin,
// so every pass gets the window-kind options.
TPlanePass::TPlanePass(TPlotWin& w, TDC& dc, int) : TSurfacePass(w, dc), w_(w), loop_(w.DrawingLoop()) {
    Begin(w);
}

TPlanePass::TPlanePass(TPlotWin& w, TSurfacePass& outer, int)
    : TSurfacePass(w, outer), w_(w), loop_(w.DrawingLoop()) {
    Begin(w);
}

void TPlanePass::Begin(TPlotWin& w) {
    // The range window of a mapping pair draws the domain's items as their images.
    options_.rangeWindow = w.windowKind.IsRangeWindow;
    // The callbacks capture this, so options_ may be used only while the pass exists.
    options_.deviceWidth = [this](int r) { return DeviceLineWidth(r); };
    options_.pollKey = [this] { return loop_.Poll(); };
    // A family member is shown as drawn so far, then the window pauses for the delay; any key ends
    // the pause.
    options_.showMember = [this, &w](int delay) {
        w.ShowDrawingSoFar(*this);
        return w.WatchedPause(delay, PauseEnds::AtAnyKey);
    };
}

TPlanePass::TPlanePass(TPlotWin& w, TDC& dc) : TPlanePass(w, dc, 0) {}

// A graph window adds web diagrams and its slope option on top of the plain setup.
TPlanePass::TPlanePass(TPlot0Win& w, TDC& dc) : TPlanePass(static_cast<TPlotWin&>(w), dc, 0) { BeginGraph(w); }

void TPlanePass::BeginGraph(TPlot0Win& w) {
    options_.webDiagram = [this, &w](DrawingSurface& on, int item) { return DrawWebDiagram(w, on, item, loop_); };
    // With the infinite-slopes option on, dy/dx solutions no longer stop before a vertical
    // asymptote; the default is to stop.
    stopBeforeAsymptote_ = w.windowOptions.Display.infiniteSlopes != 0;
}

// Delegating to the graph constructor gives the graph features first; the point drawer is added
// after.
TPlanePass::TPlanePass(TPlot11Win& w, TDC& dc) : TPlanePass(static_cast<TPlot0Win&>(w), dc) {
    points_ = [&w](TPlanePass& pass, int n) { return w.DrawPointItemByIndex(pass, n); };
}

// The graph setup is called here directly, because the graph constructor takes a device context,
// not an outer pass.
TPlanePass::TPlanePass(TPlot11Win& w, TSurfacePass& outer) : TPlanePass(static_cast<TPlotWin&>(w), outer, 0) {
    BeginGraph(w);
    points_ = [&w](TPlanePass& pass, int n) { return w.DrawPointItemByIndex(pass, n); };
}

int TPlanePass::ForEachMember(int n, const std::function<int()>& member) {
    return ForEachFamilyMember(w_, n, options_, member);
}

// A pass without a point drawer draws nothing for point items and returns 0.
int TPlanePass::DrawPointItem(int n) { return points_ ? points_(*this, n) : 0; }

}  // namespace marlith
