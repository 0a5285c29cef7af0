// What the open tools draw over the 2D scene: the definition points of polynomials, the marks of
// found points, the secant, tangent and circle of curvature of the trace dialog and the velocity
// of the trajectory trace dialog (the rows of the tools: plot2d/tool_rows.h).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/trace_dialog.h"
#include "analysis/trajectory_trace_dialog.h"
#include "canvas/core/canvas_geometry.h"
#include "canvas/core/drawing_surface.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/plot_layers_2d.h"
#include "plot2d/tool_rows.h"

namespace marlith {

namespace {

// Below this, a vector counts as zero and a curvature as none.
constexpr Real kTiny = 1e-16L;
constexpr Real kTwoPi = 2 * std::numbers::pi_v<Real>;
constexpr std::int16_t kModeDefinitionPoints = 126;
constexpr int kMarkElement = 1;
constexpr int kTangentElement = 4;
constexpr int kSecantElement = 5;
// Chords of the circle of curvature.
constexpr int kCurvatureChords = 50;

}  // namespace

// Drawn in order, so later parts lie on top: tool rows of step 4, the definition points, steps 6
// and 7, the found points, then steps 9 and 10.
void TPlotCWin::DrawToolOverlays(TSurfacePass& pass) {
    const auto rows = [&](int from, int to) {
        for (const ToolOverlayRow& row : ToolOverlayRows())
            if (row.step >= from && row.step <= to) row.draw(*this, pass);
    };
    rows(4, 4);
    for (int n = 0; n <= LastIndex(); ++n) {
        const PlotItem& it = Item(n);
        // Definition points appear for shown polynomial items while the mouse is in
        // definition-point mode, or at any time when the item's Opt55 is set.
        if (IsPolynomialItem(n) && it.Shown && (mouseMode == kModeDefinitionPoints || it.Opt55))
            DrawDefinitionPoints(pass, n);
    }
    rows(6, 7);
    DrawFoundPoints(pass);
    rows(9, 10);
}

void TPlotCWin::DrawFoundPoints(TSurfacePass& pass) {
    const bool exporting = pass.Exporting();
    DrawingSurface& s = pass.Surface();
    const std::int16_t colour = drawInBlack ? std::int16_t(0) : elementColours.index[kMarkElement];
    const LineStyle style{colour, 1, LineSolid};
    s.Save();
    s.SelectPen(SurfacePen{DrawColour(colour, true), 1, LineSolid});
    s.SelectBrush(SurfaceBrush{DrawColour(colour, true), false});
    for (const FoundPointRow& row : FoundPointRows()) {
        Vec2 p;
        // A row whose point is undefined is skipped. A mapped point that TransformPoint rejects is
        // skipped too.
        if (!row.point(*this, p)) continue;
        if (row.mapped && !TransformPoint(p)) continue;
        // During an export the view test applies only to rows that ask for it with exportTest.
        if (row.viewTest && (!exporting || row.exportTest) && !IsInView(p)) continue;
        TPoint pixel(WorldToPixelX(p.x), WorldToPixelY(p.y));
        s.Marker(p, pixel, row.shape, row.halfSize, style);
    }
    s.Restore();
}

void TPlotCWin::DrawWorldArc(TSurfacePass& pass, Vec2 centre, Real radius, Real a0, Real a1, int n,
                             const LineStyle& style) {
    // Each chord rotates the offset by a fixed step using one cosine and one sine, so no angle is
    // evaluated per chord. For example, 0 to 2π in 50 chords turns 7.2° per chord. Fewer than one
    // chord draws nothing.
    if (n < 1) return;
    DrawingSurface& s = pass.Surface();
    Vec2 offset(radius * std::cos(a0), radius * std::sin(a0));
    const Real step = (a1 - a0) / n;
    const Real c = std::cos(step), sn = std::sin(step);
    for (int k = 0; k < n; ++k) {
        const Vec2 next(offset.x * c - offset.y * sn, offset.x * sn + offset.y * c);
        marlith::DrawWorldSegment(*this, s, Vec2(centre.x + offset.x, centre.y + offset.y),
                         Vec2(centre.x + next.x, centre.y + next.y), style);
        offset = next;
    }
}

std::int16_t TPlotCWin::VectorPenWidth() const {
    // A metafile takes the print scale, so that its vectors keep their weight when played large.
    if (metafileDrawing) return std::int16_t(std::max(1L, std::lround(double(printScale))));
    return toolDialogs.ThickVectors ? 2 : 1;
}

void TPlotCWin::DrawTraceOverlay(TSurfacePass& pass, bool instantaneous) {
    auto* d = toolWindows.CurveTraceDialog ? dynamic_cast<TTraceDlg*>(&toolWindows.CurveTraceDialog->TraceDialog())
                                            : nullptr;
    if (!d) return;
    const TraceState& st = d->State();
    if (!st.pointDefined) return;
    const bool secantShown = d->ShowsAverageVelocity();
    const Vec2 P(st.point.x, st.point.y), B(st.base.x, st.base.y);
    const Vec2 VP(st.velocity.x, st.velocity.y), VB(st.baseVelocity.x, st.baseVelocity.y);
    // The tangent needs the velocity at the point it is drawn from: the base point when the secant
    // is shown, the traced point otherwise.
    if (instantaneous && !(secantShown ? st.baseVelocityDefined : st.velocityDefined)) return;
    const std::int16_t colour =
        drawInBlack ? std::int16_t(0) : elementColours.index[instantaneous ? kTangentElement : kSecantElement];
    const std::int16_t width = VectorPenWidth();
    const LineStyle style{colour, width, LineSolid};
    const int dot = pass.DeviceLineWidth(3);
    Vec2 S, V;
    if (!instantaneous) {
        S = B;
        V = Vec2(st.secant.x, st.secant.y);
        // For a non-explicit item the secant arrow starts from whichever of the two points has the
        // smaller parameter.
        if (!st.explicitItem && st.baseT > st.t) S = P;
    } else if (secantShown) {
        S = B;
        V = VB;
    } else {
        S = P;
        V = VP;
    }
    {
        DrawingSurface& s = pass.Surface();
        s.Save();
        // An element in the background's own colour is drawn in contrast to it.
        s.SelectPen(SurfacePen{DrawColour(colour, true), width, LineSolid});
        s.SelectBrush(SurfaceBrush{DrawColour(colour, true), false});
        if (!instantaneous) s.Dot(B, TPoint(WorldToPixelX(B.x), WorldToPixelY(B.y)), dot, style);
        // Explicit items, and start points out of view, get the whole line through S clipped to
        // the view instead of an arrow.
        if (!st.explicitItem && IsInView(S)) {
            DrawArrow(s, S, Vec2(S.x + V.x, S.y + V.y), 4 * tickGeometry.halfTickX, style, true, 3);
        } else if (std::fabs(V.x) + std::fabs(V.y) > kTiny) {
            // The line through S along V across the view widened by a pixel each way.
            const Real span = 4 * (view.halfWidth + view.halfHeight + std::fabs(S.x - view.centreX) +
                                   std::fabs(S.y - view.centreY)) /
                              std::hypot(V.x, V.y);
            Vec2 a(S.x - span * V.x, S.y - span * V.y), b(S.x + span * V.x, S.y + span * V.y);
            const ViewBox2D& box = view.corners;
            const Real px = view.unitsPerPixelX, py = view.unitsPerPixelY;
            if (ClipSegment(box.xLow - px, box.xHigh + px, box.yLow - py, box.yHigh + py, a, b, false) &&
                std::fabs(b.x - a.x) + std::fabs(b.y - a.y) > kTiny)
                marlith::DrawWorldSegment(*this, s, a, b, style);
        }
        s.Restore();
    }
    // The circle of curvature, for a Taylor degree beyond the second entry of the list.
    if (!instantaneous || d->GetSelIndex(kTraceDegreeList) < 2) return;
    // A zero vector or no positive curvature draws no circle. The radius is 1/curvature, e.g.
    // curvature 0.5 gives radius 2.
    if (std::fabs(V.x) + std::fabs(V.y) <= kTiny || !st.curvatureDefined || st.curvature <= kTiny) return;
    const Real radius = 1 / st.curvature;
    const Real len = std::hypot(V.x, V.y);
    // N is V turned a quarter left and scaled to the radius. It is flipped when it does not point
    // along the second derivative, so the centre lies on the concave side.
    Vec2 N(-V.y / len * radius, V.x / len * radius);
    if (N.x * st.secondDerivative.x + N.y * st.secondDerivative.y <= kTiny) N = Vec2(-N.x, -N.y);
    const Vec2 C(P.x + N.x, P.y + N.y);
    Real a0 = 0, a1 = kTwoPi;
    if (!IsInView(C)) {
        // The angles under which the view's corners are seen from the centre, about the
        // direction of the view's centre.
        const ViewBox2D& box = view.corners;
        const Real base = std::atan2(view.centreY - C.y, view.centreX - C.x);
        a0 = base;
        a1 = base;
        for (const Vec2 corner : {Vec2(box.xLow, box.yLow), Vec2(box.xHigh, box.yLow), Vec2(box.xHigh, box.yHigh),
                                  Vec2(box.xLow, box.yHigh)}) {
            // std::remainder keeps each corner's angle within π of base, so a0..a1 is one
            // contiguous span covering the view, with no wrap at ±π.
            const Real a = base + std::remainder(std::atan2(corner.y - C.y, corner.x - C.x) - base, kTwoPi);
            a0 = std::min(a0, a);
            a1 = std::max(a1, a);
        }
    }
    // The fixed chord count spreads over the whole span, whether it is a full circle or just the
    // arc facing the view.
    DrawWorldArc(pass, C, radius, a0, a1, kCurvatureChords, LineStyle{colour, width, LineSolid});
}

void TPlotCWin::DrawTrajectoryTraceOverlay(TSurfacePass& pass) {
    auto* d = toolWindows.TrajectoryTraceDialog
                  ? dynamic_cast<TTraceTrajDlg*>(&toolWindows.TrajectoryTraceDialog->TraceDialog())
                  : nullptr;
    // Nothing is drawn unless the trajectory trace dialog exists, is shown and has a traced
    // record.
    if (!d || !ToolShown(d)) return;
    const InitialPoint* record = d->TracedRecord;
    if (!record) return;
    const std::int16_t colour = drawInBlack ? std::int16_t(0) : record->Pen.Colour;
    const std::int16_t width = VectorPenWidth();
    const LineStyle style{colour, width, record->Pen.LineType};
    const int dot = pass.DeviceLineWidth(3);
    const Vec2 P(d->TracedPoint.x, d->TracedPoint.y);
    const Vec2 Q(P.x + d->TracedVelocity.x, P.y + d->TracedVelocity.y);
    DrawingSurface& s = pass.Surface();
    s.Save();
    s.SelectPen(SurfacePen{DrawColour(colour, true), width, LineSolid});
    s.SelectBrush(SurfaceBrush{DrawColour(colour, true), false});
    TPoint pixel;
    if (WorldToPixel(P, pixel)) s.Dot(P, pixel, dot, style);
    Vec2 a = P, b = Q;
    // The velocity segment is clipped to the view, but the arrowhead is drawn only when its tip Q
    // is in view.
    if (ClipSegmentToView(a, b)) marlith::DrawWorldSegment(*this, s, a, b, style);
    if (IsInView(Q)) DrawArrow(s, P, Q, 4 * tickGeometry.halfTickX, style, true, 2);
    s.Restore();
}

}  // namespace marlith
