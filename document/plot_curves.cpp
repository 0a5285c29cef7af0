// The small drawing operations that the curve drawers share: a dot, one projected step of a curve
// drawn as it is computed, one step against time or arc length, and an arrow. They draw on the
// surface they are given (the device's, or the running export's) and allocate nothing.

#include "document/plot_win.h"

#include "canvas/core/canvas_geometry.h"
#include "canvas/core/drawing_surface.h"

namespace marlith {

namespace {

// The parameter slot that the intrinsic drawers read as arc length s. The drawers against time
// read ParamIndexT instead.
constexpr int kParamIndexS = 19;

}  // namespace

// Ignores the success flag of WorldToPixel, so callers always get a pixel, even for a point that
// WorldToPixel refuses. DrawDot checks the flag itself.
TPoint TPlotWin::PixelOfWorld(Vec2 p) const {
    TPoint px;
    WorldToPixel(p, px);
    return px;
}

// The surface gets each end twice, in world and in pixel form.
void TPlotWin::WorldSegment(DrawingSurface& s, Vec2 a, Vec2 b, const LineStyle& style) const {
    s.Segment(a, b, PixelOfWorld(a), PixelOfWorld(b), style);
}

// Returns false and draws nothing when the point has no pixel. Otherwise it draws a dot of `size`
// with a solid pen of width 1.
bool TPlotWin::DrawDot(DrawingSurface& s, Vec2 p, std::int16_t colour, int size) {
    TPoint px;
    if (!WorldToPixel(p, px)) return false;
    s.Dot(p, px, size, LineStyle{colour, 1, LineSolid});
    return true;
}

// previous and current are the caller's own variables. ClipSegmentToView may move them, and they
// stay moved after the call. A rejected segment draws nothing. In stroboscope mode only the
// clipped end point is drawn, as a dot on both surfaces.
void TPlotWin::DrawClippedStep(DrawingSurface& s, DrawingSurface* live, Vec2& previous, Vec2& current,
                               std::int16_t colour, int size, bool strobe) {
    if (!ClipSegmentToView(previous, current)) return;
    if (strobe) {
        DrawDot(s, current, colour, size);
        if (live) DrawDot(*live, current, colour, size);
        return;
    }
    const LineStyle style{colour, 1, LineSolid};
    // The step is a leg of the curve being drawn: the exports write its points.
    s.CurveLeg(previous, current, PixelOfWorld(previous), PixelOfWorld(current), style);
    // The live surface gets a plain segment, not a curve leg, so only `s` is told that this step
    // belongs to the curve.
    if (live) WorldSegment(*live, previous, current, style);
}

// Projects p into current at the present value of t. The live surface is used only while
// LiveDrawing is on, and the Stroboscope setting chooses dots over lines.
void TPlotWin::DrawTrajectorySegment(DrawingSurface& s, DrawingSurface* live, const Vec3& p, Vec2& current,
                                     Vec2& previous, std::int16_t colour, int size) {
    ProjectForDrawing(p, current, GetParam(ParamIndexT));
    DrawClippedStep(s, trajectories.LiveDrawing ? live : nullptr, previous, current, colour, size,
                    trajectories.Stroboscope);
}

// XY draws the curve itself, while TX and TY draw s against x or y. Any other projection mode
// leaves current as the caller had it. Intrinsic steps always use colour 0, size 0, no strobe and
// no live surface.
void TPlotWin::DrawIntrinsicSegment2D(DrawingSurface& s, const Vec2& p, Vec2& current, Vec2& previous) {
    switch (viewState.ProjectionMode) {
        case kProjectXY: current = p; break;
        case kProjectTX: current = {GetParam(kParamIndexS), p.x}; break;
        case kProjectTY: current = {GetParam(kParamIndexS), p.y}; break;
        default: break;
    }
    DrawClippedStep(s, nullptr, previous, current, 0, 0, false);
}

void TPlotWin::DrawIntrinsicSegment3D(DrawingSurface& s, const Vec3& p, Vec2& current, Vec2& previous) {
    ProjectForDrawing(p, current, GetParam(kParamIndexS));
    DrawClippedStep(s, nullptr, previous, current, 0, 0, false);
}

// Each of the first `coordinates` components (at most 3) becomes its own unclipped segment.
// Example: previousT 0.5, t 0.6, previous (1,2,3), current (1.1,2.2,3.3), coordinates 2 gives
// (0.5,1)-(0.6,1.1) and (0.5,2)-(0.6,2.2).
void TPlotWin::DrawStepsAgainst(DrawingSurface& s, DrawingSurface* live, Real previousT, Real t, const Vec3& current,
                                const Vec3& previous, int coordinates, const LineStyle& style) {
    const Real now[3] = {current.x, current.y, current.z};
    const Real before[3] = {previous.x, previous.y, previous.z};
    for (int k = 0; k < coordinates; ++k) {
        const Vec2 a(previousT, before[k]), b(t, now[k]);
        WorldSegment(s, a, b, style);
        if (live) WorldSegment(*live, a, b, style);
    }
}

// The z curve is drawn only when the view's Dimension is 3.
void TPlotWin::DrawStepAgainstT(DrawingSurface& s, DrawingSurface* live, Real previousT, const Vec3& current,
                                const Vec3& previous, const LineStyle& style) {
    DrawStepsAgainst(s, trajectories.LiveDrawing ? live : nullptr, previousT, GetParam(ParamIndexT), current, previous,
                     viewState.Dimension == 3 ? 3 : 2, style);
}

// The zero z components only fill the Vec3; they are never drawn, because coordinates is 2.
void TPlotWin::DrawIntrinsicStepAgainstS2D(DrawingSurface& s, Real previousS, const Vec2& current,
                                           const Vec2& previous, const LineStyle& style) {
    DrawStepsAgainst(s, nullptr, previousS, GetParam(kParamIndexS), Vec3(current.x, current.y, 0),
                     Vec3(previous.x, previous.y, 0), 2, style);
}

void TPlotWin::DrawIntrinsicStepAgainstS3D(DrawingSurface& s, Real previousS, const Vec3& current,
                                           const Vec3& previous, const LineStyle& style) {
    DrawStepsAgainst(s, nullptr, previousS, GetParam(kParamIndexS), current, previous, 3, style);
}

// Bit 1 of parts draws the shaft, and parts of 2 or more draws the head: 1 gives the shaft only, 2
// the head only, 3 both. d and tip come from the unclipped ends, so clipping never turns or moves
// the head.
void TPlotWin::DrawArrow(DrawingSurface& s, Vec2 a, Vec2 b, Real headSize, const LineStyle& style, bool clip,
                         int parts) {
    Vec2 d(b.x - a.x, b.y - a.y);
    const Vec2 tip = b;
    if (clip) ClipSegmentToView(a, b);
    if (parts & 1) WorldSegment(s, a, b, style);
    // The head is skipped when the tip is out of view, or when d cannot be scaled to headSize.
    if (parts < 2 || !IsInView(tip) || !Vec2SetLength(d, headSize)) return;
    Vec2 p1, p2;
    if (!ArrowheadPoints(d, headSize, view.aspect, p1, p2)) return;
    SurfaceArrowhead head;
    head.tip = tip;
    head.direction = d;
    head.length = headSize;
    head.left = {tip.x + p2.x, tip.y + p2.y};
    head.right = {tip.x + p1.x, tip.y + p1.y};
    head.filled = render.arrowFill != 0;
    // The pixels run left, tip, right, matching the world points above.
    head.pixels[0] = PixelOfWorld(head.left);
    head.pixels[1] = PixelOfWorld(tip);
    head.pixels[2] = PixelOfWorld(head.right);
    LineStyle pen = style;
    // A filled head is stroked at least 1 wide.
    if (head.filled && pen.Width < 1) pen.Width = 1;
    s.Arrowhead(head, pen);
}

}  // namespace marlith
