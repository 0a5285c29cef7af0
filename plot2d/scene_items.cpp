/*
 * Draws a 2D scene in two sweeps over the inventory, first every item that is not a point and then
 * the points, and frames one item's drawing by saving and restoring the parameters.
 */
#include "plot2d/scene_items.h"

#include "document/plot_win.h"

namespace marlith {

namespace {

bool IsPointKind(int type) { return type == kItemPoint2D || type == kItemPointList; }

}  // namespace

int DrawSceneItems(TPlotWin& w, const std::function<int(int)>& drawEquation) {
    int key = 0;
    for (bool points : {false, true}) {
        for (int n = 0; n <= w.LastIndex(); ++n) {
            if (IsPointKind(w.Item(n).Type) != points) continue;
            key = drawEquation(n);
            // S returns 0 at once, ending both sweeps.
            if (key == kStopKey) return 0;
        }
    }
    return key;
}

int DrawItemFramed(TPlotWin& w, int n, const std::function<int()>& drawer) {
    const PlotItem& item = w.Item(n);
    const bool point = IsPointKind(item.Type);
    if (!point && !item.Shown) return 0;
    w.SaveParams();
    int key = drawer();
    if (key == 0 && !point) key = w.DrawingLoop().Poll();
    w.RestoreParams();
    return key;
}

}  // namespace marlith
