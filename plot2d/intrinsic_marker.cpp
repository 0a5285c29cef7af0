// Intrinsic curves and axes markers on the drawing surface: see intrinsic_marker.h.

#include "plot2d/intrinsic_marker.h"

#include "canvas/core/canvas_geometry.h"
#include "canvas/core/drawing_surface.h"
#include "document/plot_win.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/plane_pass.h"

namespace marlith {

// The lambda's value goes back to ForEachFamilyMember for each member: a nonzero tracer code as it
// is, otherwise the result of one key poll.
int DrawIntrinsicOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options) {
    return ForEachFamilyMember(w, n, options, [&] {
        const int code = w.PlotIntrinsic2D(&s, n, nullptr, 0, 0);
        return code != 0 ? code : PollDrawingKey(w, options);
    });
}

int DrawMarkerOn(TPlotWin& w, DrawingSurface& s, int n) {
    const PlotItem& item = w.Item(n);
    // The range window of a mapping pair leaves out the items excluded from it.
    if (w.windowKind.IsRangeWindow && item.MapExcluded) return 0;
    // A parent index outside 0..LastIndex has no reference points to read, so the marker draws
    // nothing.
    if (item.Parent < 0 || item.Parent > w.LastIndex()) return 0;
    const auto& ref = w.Item(item.Parent).ReferencePoints;
    const LineStyle style = ItemLineStyle(w, item);
    const ViewBox2D& v = w.view.corners;
    const Real dx = w.view.unitsPerPixelX, dy = w.view.unitsPerPixelY;
    s.Save();
    SelectStylePen(w, s, style);
    // k = 1 and k = 2 give the segments from ref[0] to ref[1] and to ref[2]; a and b are copies,
    // so clipping leaves the parent's points as they are.
    for (int k = 1; k <= 2; ++k) {
        Vec2 a = ref[0], b = ref[std::size_t(k)];
        // dx and dy are world units per pixel, so the clip box is the view corners moved one pixel
        // inward on each side.
        if (ClipSegment(v.xLow + dx, v.xHigh - dx, v.yLow + dy, v.yHigh - dy, a, b, false))
            DrawWorldSegment(w, s, a, b, style);
    }
    s.Restore();
    return 0;
}

int DrawIntrinsic(TPlotWin& w, TPlanePass& pass, int n) { return DrawIntrinsicOn(w, pass.Surface(), n, pass.Options()); }

int DrawMarker(TPlotWin& w, TPlanePass& pass, int n) { return DrawMarkerOn(w, pass.Surface(), n); }

}  // namespace marlith
