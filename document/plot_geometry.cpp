// The point transforms, the projection to pixels and the visibility tests of a plot window.

#include "document/plot_win.h"

namespace marlith {

namespace {

// The active mapping item of a window that transforms its points, or null.
PlotItem* ActiveMap(TPlotWin& w) {
    // Returns null when point transforms are off or the stored active index lies outside
    // 0..LastIndex(), so a stale index yields no mapping rather than an out-of-range item.
    if (!w.pointTransform.UsesPointTransform || w.doc.activeMapItem < 0 || w.doc.activeMapItem > w.LastIndex())
        return nullptr;
    return &w.Item(w.doc.activeMapItem);
}

}  // namespace

bool TPlotWin::TransformPoint(Vec2& p) {
    // Log axes take precedence: when logAxes is positive the active mapping item is not consulted,
    // and ToLogCoordinates alone decides the result.
    if (view.logAxes > 0)
        return ToLogCoordinates(view.logAxes, pointTransform.XValueRange, pointTransform.YValueRange, p);
    PlotItem* map = ActiveMap(*this);
    // Without an active mapping the point stays as it is and counts as transformed.
    return !map || MapPoint(engine, *map, p);
}

bool TPlotWin::TransformPoint3(Vec3& p) {
    if (view.logAxes > 0) {
        // Only x and y go through the log conversion; z passes unchanged, and x and y are written
        // back even when the conversion reports failure.
        Vec2 plane(p.x, p.y);
        const bool ok = ToLogCoordinates(view.logAxes, pointTransform.XValueRange, pointTransform.YValueRange, plane);
        p.x = plane.x;
        p.y = plane.y;
        return ok;
    }
    PlotItem* map = ActiveMap(*this);
    return !map || MapPoint3(engine, *map, p);
}

void TPlotWin::ProjectToPixel(const Vec3& p, TPoint& out) const {
    // A point that WorldToPixel rejects is marked by out.x = -1, so callers test that value
    // instead of a return code.
    if (!WorldToPixel(Project3D(p), out)) out.x = -1;
}

bool TPlotWin::IsProjectedPointInView(const Vec3& p) const {
    Vec2 plane;
    ProjectForDrawing(p, plane, 0);
    return IsInView(plane);
}

bool TPlotWin::IsPointVisible(const Vec3& p) {
    if (viewState.Dimension == 2) {
        const ViewBox2D& c = view.corners;
        // In 2D only x and y are tested, strictly inside the corners, so a point on an edge counts
        // as invisible and hidden parts are ignored.
        return IsStrictlyInRect(c.xLow, c.xHigh, c.yLow, c.yHigh, Vec2(p.x, p.y));
    }
    // The box test runs first, so the item loop is skipped for points outside.
    return IsInsideBox(p) && !IsPointHidden(p);
}

bool TPlotWin::IsPointHidden(const Vec3& p) {
    if (!visibility.HiddenParts) return false;
    const Vec3 q = HiddenTestPoint(Observer, p, visibility.HiddenTestOffset, IsMeshSurfaceShown());
    for (int n = 0; n <= LastIndex(); ++n) {
        bool hidden = false;
        switch (HiddenTestOf(Item(n))) {
            case HiddenTest::Implicit: hidden = HiddenByImplicit(n, q); break;
            case HiddenTest::Explicit: hidden = HiddenByExplicit(n, q); break;
            case HiddenTest::Cylindrical: hidden = HiddenByCylindrical(n, q); break;
            case HiddenTest::Plane: hidden = HiddenByPlane(n, q); break;
            case HiddenTest::Parametric: hidden = HiddenByParametric(n, q); break;
            case HiddenTest::None: break;
        }
        // The first item that hides q ends the search; items of HiddenTest::None never hide.
        if (hidden) return true;
    }
    return false;
}

bool TPlotWin::IsMeshSurfaceShown() {
    if (viewState.Dimension != 3) return false;
    for (int n = 0; n <= LastIndex(); ++n) {
        const PlotItem& it = Item(n);
        // An item counts only when shown, a mesh surface and listed.
        if (it.Shown && IsMeshSurfaceItem(it) && IsListedItem(n)) return true;
    }
    return false;
}

}  // namespace marlith
