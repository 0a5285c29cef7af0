// The drawers of the 2D item kinds. A kind whose drawer is not here draws nothing; the drawers
// of the curves, segments, lines, integral curves, roulettes, slope fields, intrinsic curves,
// markers and implicit curves join this table as they are written.

#include "plot2d/item_drawers.h"

#include "analysis/solution_window.h"
#include "document/plot11_win.h"
#include "plot2d/explicit_curve.h"

namespace marlith {

namespace {

int DrawPoints(TPlotWin& w, TDC& dc, int n) {
    auto* window = dynamic_cast<TPlot11Win*>(&w);
    return window ? window->DrawPointItemByIndex(dc, n) : 0;
}

}  // namespace

ItemDrawer Plot2DItemDrawer(int type) {
    switch (type) {
        case kItemExplicit: return &DrawExplicit;
        case kItemImplicit: return &DrawLevelCurves;
        case kItemPoint2D:
        case kItemPointList: return &DrawPoints;
        case kItemOdeDxDt: return &PlotTrajectoryFamily;
        case kItemRecursion: return &PlotSequenceFamily;
        case kItemOdeOrderN: return &PlotXdotFamily;
        default: return nullptr;
    }
}

SceneStepDrawer Plot2DWebDiagonalDrawer() { return nullptr; }

}  // namespace marlith
