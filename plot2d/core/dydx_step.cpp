// The test of a point against the view: see dydx_step.h.

#include "plot2d/core/dydx_step.h"

#include "canvas/core/world_view.h"

namespace marlith {

int ClassifyAgainstView(const ViewBox2D& v, Vec2 p) {
    if (!(p.x >= v.xLow && p.x <= v.xHigh)) return kBesideView;
    if (!(p.y >= v.yLow && p.y <= v.yHigh)) return kAboveOrBelowView;
    return kInView;
}

}  // namespace marlith
