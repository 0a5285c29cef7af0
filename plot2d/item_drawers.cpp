// The drawers of the 2D item kinds. A kind whose drawer is not here draws nothing (series are
// drawn by the mapping windows only).

#include "plot2d/item_drawers.h"

#include "analysis/solution_window.h"
#include "document/core/item_kinds.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/dydx_items.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/integral_curve.h"
#include "plot2d/intrinsic_marker.h"
#include "plot2d/plane_pass.h"
#include "plot2d/polar_parametric.h"
#include "plot2d/roulette.h"
#include "plot2d/segment_line.h"
#include "plot2d/web_diagram.h"

namespace marlith {

namespace {

int DrawPoints(TPlotWin&, TPlanePass& pass, int n) { return pass.DrawPointItem(n); }

// The solution families and level curves of the analysis layer draw on the plane pass as on any
// drawing pass.
template <int (*Draw)(TPlotWin&, TOsbWing::TSurfacePass&, int)>
int OnPass(TPlotWin& w, TPlanePass& pass, int n) {
    return Draw(w, pass, n);
}

// dy/dx items stop their solutions before a vertical asymptote when the window's option
// "pendientes infinitas" is on.
int DrawDyDxItem(TPlotWin& w, TPlanePass& pass, int n) { return DrawDyDx(w, pass, n, pass.StopsBeforeAsymptote()); }

void DrawDiagonal(TPlotWin& w, TPlanePass& pass) { DrawWebDiagonal(w, pass.Surface()); }

}  // namespace

ItemDrawer Plot2DItemDrawer(int type) {
    // The drawers of the plane kinds, registered beside the kind table.
    static const ItemDrawerTable<ItemDrawer> table = [] {
        ItemDrawerTable<ItemDrawer> t;
        t.Register(kItemExplicit, &DrawExplicit);
        t.Register(kItemPolar, &DrawPolar);
        t.Register(kItemParametric, &DrawParametric);
        t.Register(kItemImplicit, &OnPass<&DrawLevelCurves>);
        t.Register(kItemSegment, &DrawSegment);
        t.Register(kItemIntegral, &DrawIntegralCurve);
        t.Register(kItemRoulette, &DrawRoulette);
        t.Register(kItemLine, &DrawLine);
        t.Register(kItemOdeDyDx, &DrawDyDxItem);
        t.Register(kItemIntrinsic, &DrawIntrinsic);
        t.Register(kItemTransformMarker, &DrawMarker);
        t.Register(kItemPoint2D, &DrawPoints);
        t.Register(kItemPointList, &DrawPoints);
        t.Register(kItemOdeDxDt, &OnPass<&PlotTrajectoryFamily>);
        t.Register(kItemRecursion, &OnPass<&PlotSequenceFamily>);
        t.Register(kItemOdeOrderN, &OnPass<&PlotXdotFamily>);
        return t;
    }();
    return table.Find(type);
}

SceneStepDrawer Plot2DWebDiagonalDrawer() { return &DrawDiagonal; }

}  // namespace marlith
