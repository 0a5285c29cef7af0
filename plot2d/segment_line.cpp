// Segments and lines on the drawing surface: see segment_line.h.

#include "plot2d/segment_line.h"

#include <algorithm>
#include <cmath>

#include "canvas/core/canvas_geometry.h"
#include "canvas/core/drawing_surface.h"
#include "document/plot_win.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/plane_pass.h"
#include "plot2d/polar_parametric.h"

namespace marlith {

namespace {

// Below this, a line coefficient counts as zero and a segment as vertical.
constexpr Real kEpsilon = 1e-16L;
// A mapped segment is drawn in 100 equal steps, which is 101 points, with room reserved for 110.
constexpr int kMappedSteps = 100;
constexpr int kMappedPathPoints = 110;

// The rectangle segments and lines are clipped to, shrunk by `pixels` pixels on each side: the
// view, or in a logarithmic-axes window its data rectangle.
ViewBox2D ClipBox(const TPlotWin& w, Real pixels) {
    ViewBox2D r = w.view.logAxes != 0 ? w.logViewLimits : w.view.corners;
    // For example, 1 pixel at 0.02 units per pixel moves each side 0.02 inward; 0 pixels gives the
    // rectangle itself.
    const Real dx = pixels * w.view.unitsPerPixelX, dy = pixels * w.view.unitsPerPixelY;
    return {r.xLow + dx, r.xHigh - dx, r.yLow + dy, r.yHigh - dy};
}

void RecordExtent(PlotItem& item, Vec2 a, Vec2 b, bool vertical) {
    // The box of the drawn ends, taken after clipping, and Flag53 set for a vertical segment.
    item.BoxMin.x = std::min(a.x, b.x);
    item.BoxMax.x = std::max(a.x, b.x);
    item.BoxMin.y = std::min(a.y, b.y);
    item.BoxMax.y = std::max(a.y, b.y);
    item.Flag53 = vertical ? 1 : 0;
}

}  // namespace

void DrawMappedSegment(TPlotWin& w, DrawingSurface& s, Vec2 p1, Vec2 p2, const LineStyle& style) {
    CurveTrace trace(w, s, style, false);
    trace.Begin(kMappedPathPoints);
    // Points go through a CurveTrace one step at a time instead of as one straight stroke; the
    // last point is set to p2 so the summed steps cannot end short of it.
    const Vec2 d((p2.x - p1.x) / kMappedSteps, (p2.y - p1.y) / kMappedSteps);
    Vec2 q = p1;
    for (int i = 0; i <= kMappedSteps; ++i) {
        if (i == kMappedSteps) q = p2;
        trace.Add(q, true);
        q = Vec2(q.x + d.x, q.y + d.y);
    }
    trace.End();
}

int DrawSegmentOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options) {
    PlotItem& item = w.Item(n);
    const LineStyle style = ItemLineStyle(w, item);
    const bool log = w.view.logAxes != 0;
    const ViewBox2D box = ClipBox(w, log ? 1 : 0);
    s.Save();
    SelectStylePen(w, s, style);
    const int result = ForEachFamilyMember(w, n, options, [&]() -> int {
        Vec2 p1, p2;
        // Ends that don't evaluate give kSegmentUndefined; a segment with no part in the shrunk
        // box gives kSegmentOutOfView.
        if (w.EvaluateSegmentEnds(n, p1, p2) != 0) return kSegmentUndefined;
        // Tested before clipping, so an arrowhead is drawn only at an end that lay inside the
        // view.
        const bool in1 = w.IsInView(p1), in2 = w.IsInView(p2);
        if (!options.rangeWindow && !ClipSegment(box.xLow, box.xHigh, box.yLow, box.yHigh, p1, p2, false))
            return kSegmentOutOfView;
        // The range window skips clipping. There and in a logarithmic window the segment is drawn
        // stepwise, with no extent and no arrowheads.
        if (log || options.rangeWindow) {
            DrawMappedSegment(w, s, p1, p2, style);
            return 0;
        }
        DrawWorldSegment(w, s, p1, p2, style);
        RecordExtent(item, p1, p2, std::fabs(p1.x - p2.x) < kEpsilon);
        // Mode32 1 puts an arrowhead at p1, 2 puts one at p2, and 3 puts one at both.
        if (item.Mode32 > 0) {
            const Real length = ItemArrowLength(w, item);
            if ((item.Mode32 == 2 || item.Mode32 == 3) && in2) w.DrawArrow(s, p1, p2, length, style, false, 3);
            if ((item.Mode32 == 1 || item.Mode32 == 3) && in1) w.DrawArrow(s, p2, p1, length, style, false, 3);
        }
        return 0;
    });
    s.Restore();
    return result;
}

int DrawLineOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options) {
    PlotItem& item = w.Item(n);
    const LineStyle style = ItemLineStyle(w, item);
    const bool log = w.view.logAxes != 0;
    // A length that reaches beyond the view in every direction: in a logarithmic-axes window the
    // line's own units are those of the data rectangle, not the logarithms the view shows.
    const ViewBox2D& v = log ? w.logViewLimits : w.view.corners;
    // For example, x from -10 to 10 and y from -5 to 5 give m = 30.
    const Real m = std::fabs(v.xLow) + std::fabs(v.xHigh) + std::fabs(v.yHigh) + std::fabs(v.yLow);
    const ViewBox2D box = ClipBox(w, 1);
    s.Save();
    SelectStylePen(w, s, style);
    const int key = ForEachFamilyMember(w, n, options, [&]() -> int {
        if (options.rangeWindow) {
            // The image of the part the domain window drew last.
            if (item.Flag54) {
                const Real* e = &item.Values[kLineDrawnEnds];
                DrawMappedSegment(w, s, Vec2(e[0], e[1]), Vec2(e[2], e[3]), style);
            }
            return PollDrawingKey(w, options);
        }
        Real c[3] = {0, 0, 0};
        bool defined = true;
        for (int k = 0; k < 3 && defined; ++k) {
            ExprNode* tree = item.Trees[std::size_t(k)].get();
            defined = tree && w.engine.Evaluate(tree);
            if (defined) c[k] = tree->value.re;
        }
        // The line is a·x + b·y = c, with c from tree 2; any tree that fails leaves the line
        // undrawn.
        const Real a = c[0], b = c[1], cc = c[2];
        Vec2 p1, p2;
        bool drawable = defined;
        // With a nonzero, the ends lie at y = m and y = -m: a·x + b·m = c gives x = (c - b·m)/a.
        if (drawable && std::fabs(a) > kEpsilon) {
            p1 = Vec2((cc - b * m) / a, m);
            p2 = Vec2((cc + b * m) / a, -m);
        } else if (drawable && std::fabs(b) > kEpsilon) {
            p1 = Vec2(m, cc / b);
            p2 = Vec2(-m, cc / b);
        } else {
            drawable = false;
        }
        if (drawable) drawable = ClipSegment(box.xLow, box.xHigh, box.yLow, box.yHigh, p1, p2, false);
        if (drawable) {
            if (log)
                DrawMappedSegment(w, s, p1, p2, style);
            else
                DrawWorldSegment(w, s, p1, p2, style);
            // The clipped ends are kept for the range window, which draws their image.
            Real* e = &item.Values[kLineDrawnEnds];
            e[0] = p1.x, e[1] = p1.y, e[2] = p2.x, e[3] = p2.y;
            item.Flag54 = 1;
            // b near zero means a vertical line.
            RecordExtent(item, p1, p2, std::fabs(b) < kEpsilon);
        }
        return PollDrawingKey(w, options);
    });
    s.Restore();
    return key;
}

int DrawSegment(TPlotWin& w, TPlanePass& pass, int n) { return DrawSegmentOn(w, pass.Surface(), n, pass.Options()); }

int DrawLine(TPlotWin& w, TPlanePass& pass, int n) { return DrawLineOn(w, pass.Surface(), n, pass.Options()); }

}  // namespace marlith
