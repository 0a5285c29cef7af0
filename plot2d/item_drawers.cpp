// The drawers of the 2D item kinds. A kind whose drawer is not here draws nothing (series are
// drawn by the mapping windows only).

#include "plot2d/item_drawers.h"

#include "analysis/solution_window.h"
#include "document/plot11_win.h"
#include "document/plot0_win.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/dydx_items.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/integral_curve.h"
#include "plot2d/intrinsic_marker.h"
#include "plot2d/polar_parametric.h"
#include "plot2d/roulette.h"
#include "plot2d/segment_line.h"
#include "plot2d/web_diagram.h"

namespace marlith {

namespace {

int DrawPoints(TPlotWin& w, TDC& dc, int n) {
    auto* window = dynamic_cast<TPlot11Win*>(&w);
    return window ? window->DrawPointItemByIndex(dc, n) : 0;
}

// dy/dx items stop their solutions before a vertical asymptote when the window's option
// "pendientes infinitas" is on.
int DrawDyDxItem(TPlotWin& w, TDC& dc, int n) {
    const auto* window = dynamic_cast<const TPlot0Win*>(&w);
    return DrawDyDx(w, dc, n, !window || window->Display.infiniteSlopes != 0);
}

void DrawDiagonal(TPlotWin& w, TDC& dc) {
    DrawOnDevice(w, dc, [&w](DrawingSurface& s, const ExplicitDrawOptions&) {
        DrawWebDiagonal(w, s);
        return 0;
    });
}

}  // namespace

ItemDrawer Plot2DItemDrawer(int type) {
    switch (type) {
        case kItemExplicit: return &DrawExplicit;
        case kItemPolar: return &DrawPolar;
        case kItemParametric: return &DrawParametric;
        case kItemImplicit: return &DrawLevelCurves;
        case kItemSegment: return &DrawSegment;
        case kItemIntegral: return &DrawIntegralCurve;
        case kItemRoulette: return &DrawRoulette;
        case kItemLine: return &DrawLine;
        case kItemOdeDyDx: return &DrawDyDxItem;
        case kItemIntrinsic: return &DrawIntrinsic;
        case kItemTransformMarker: return &DrawMarker;
        case kItemPoint2D:
        case kItemPointList: return &DrawPoints;
        case kItemOdeDxDt: return &PlotTrajectoryFamily;
        case kItemRecursion: return &PlotSequenceFamily;
        case kItemOdeOrderN: return &PlotXdotFamily;
        default: return nullptr;
    }
}

SceneStepDrawer Plot2DWebDiagonalDrawer() { return &DrawDiagonal; }

}  // namespace marlith
