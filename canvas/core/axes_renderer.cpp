/*
 * Draws a graph's axes, grids and tick labels onto a DrawingSurface from a CanvasState.
 * ComputeAxisPens turns colour and width settings into line styles and device pens, which each
 * AxesRenderer computes once when it is built. DrawBackgroundLayer draws rectangular and polar
 * grid lines, grid marks, both axes with ticks and, for non-opaque labels, the axis names.
 * DrawTickLabelOverlay then draws the tick label rows, the origin letter and, for opaque labels,
 * the axis names. Both passes share a caller-owned box of the first x label, which a y label must
 * not overlap.
 */
#include "canvas/core/axes_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "canvas/core/canvas_geometry.h"
#include "base/text_helpers.h"

namespace marlith {

namespace {

// A tick within this distance of zero counts as the origin: its tick is skipped unless this axis
// is shown alone, and its label unless the other axis is hidden or the axes are logarithmic.
constexpr Real kZeroTick = 1e-13L;

// Keeps a tick index loop within the indexes whose positions can fall inside [lo, hi], so stale
// or foreign bounds can never make a loop run for billions of steps.
void LimitIndexRange(long long& first, long long& last, Real lo, Real hi, Real origin, Real interval) {
    // A zero, negative, NaN or infinite interval empties the range by putting last below first.
    if (!(interval > 0) || !std::isfinite(interval)) {
        last = first - 1;
        return;
    }
    // One extra index is kept past each end. Example: lo -3, hi 7, origin 0, interval 2 gives a =
    // -3 and b = 5. The bounds only narrow, never widen.
    const Real a = std::floor((lo - origin) / interval) - 1;
    const Real b = std::ceil((hi - origin) / interval) + 1;
    // Clamped to ±4e18 before the cast so it cannot overflow long long; a non-finite bound leaves
    // that index as it was.
    if (std::isfinite(a) && a > Real(first)) first = a > 4e18L ? (long long)4e18 : (long long)a;
    if (std::isfinite(b) && b < Real(last)) last = b < -4e18L ? (long long)-4e18 : (long long)b;
}

bool MultipleOf(long long i, int freq) {
    // A frequency below 1 counts as 1, so every index is a multiple; negative indexes pass
    // whenever divisible.
    if (freq < 1) freq = 1;
    return i % freq == 0;
}

}  // namespace

// Axis colour: palette entry zero on a printer without colour, black when everything is drawn
// black, else the contrast colour. Print or screen widths are multiplied by the metafile scale for
// metafiles.
AxisPens ComputeAxisPens(const CanvasState& st) {
    const CanvasColours& c = st.colours;
    const DrawingArea& a = st.area;
    const RendererSettings& r = st.render;
    AxisPens p;
    if (a.printing && !c.colourPrinter)
        p.axisColour = c.paletteZero;
    else if (c.drawAllBlack)
        p.axisColour = TColor(0);
    else
        p.axisColour = c.axisContrast;
    int aw = a.printing ? r.axisWidthPrint : r.axisWidthScreen;
    if (a.metafile) aw *= a.metafileScale;
    p.axisStyle = {std::int16_t(c.drawAllBlack ? 0 : c.axisIndex), std::int16_t(aw), LineSolid};

    // With drawAllBlack set the grid stays black, or palette zero on a colour-less printer;
    // otherwise the grid colour setting replaces both.
    p.gridColour = TColor(0);
    if (a.printing && !c.colourPrinter) p.gridColour = c.paletteZero;
    if (!c.drawAllBlack) p.gridColour = c.gridColour;
    const std::int16_t gi = c.drawAllBlack ? 0 : c.gridIndex;
    int gw = a.printing ? r.gridWidthPrint : r.gridWidthScreen;
    // The minor width is one less than the grid width but never 0: width 3 gives 2, width 1 gives
    // 1.
    int thin = gw - 1;
    if (thin == 0) thin = 1;
    if (a.metafile) {
        gw *= a.metafileScale;
        thin *= a.metafileScale;
    }
    const std::int16_t type = (st.axis.gridFlags & kGridDotted) ? LineDashed : LineSolid;
    p.gridStyle = {gi, std::int16_t(gw), type};
    p.thinStyle = {gi, std::int16_t(thin), type};
    // A dotted grid is a dashed LineStyle but a dotted device pen.
    const int deviceGridType = type == LineDashed ? LineDotted : LineSolid;
    p.axisPen = {p.axisColour, p.axisStyle.Width, LineSolid};
    p.gridPen = {p.gridColour, p.gridStyle.Width, deviceGridType};
    p.thinGridPen = {p.gridColour, p.thinStyle.Width, deviceGridType};
    p.labelPen = {p.axisColour, 1, LineSolid};
    p.axisBrush = {p.axisColour, false};
    return p;
}

// Device pixels for width w at resolution horzRes are (horzRes·(2w+1) − 1023)/2048, at least 1.
// Example: horzRes 600, w 1 gives about 0.38, raised to 1; horzRes 4800, w 2 gives about 11.2.
int DeviceLineWidth(int horzRes, int w, const DrawingArea& a) {
    int r = RoundToPixel((Real(horzRes) * (2 * Real(w) + 1) - 1023) / 2048);
    if (r < 1) r = 1;
    if (a.metafile) r *= a.metafileScale;
    return r;
}

// The pens are computed once here; firstLabelBox is held by reference, so it belongs to the caller
// and outlasts this renderer.
AxesRenderer::AxesRenderer(const CanvasState& st, DrawingSurface& surface, TRect& firstLabelBox)
    : st_(st), surface_(surface), firstLabelBox_(firstLabelBox), pens_(ComputeAxisPens(st)) {}

// ---------------------------------------------------------------------------------------------
// Primitives

TPoint AxesRenderer::PixelOf(const Vec2& p) const {
    TPoint px;
    WorldToPixel(st_.view, st_.area, p, px);
    return px;
}

// The surface gets both the world ends and their pixels.
void AxesRenderer::Segment(const Vec2& a, const Vec2& b, const LineStyle& style, SegmentRole role) {
    TPoint pa, pb;
    WorldToPixel(st_.view, st_.area, a, pa);
    WorldToPixel(st_.view, st_.area, b, pb);
    surface_.Segment(a, b, pa, pb, style, role);
}

// Returns false and draws nothing when clipping is asked for and ClipSegmentToView rejects the
// segment.
bool AxesRenderer::DrawWorldSegment(Vec2 a, Vec2 b, bool clip, const LineStyle& style) {
    if (clip && !ClipSegmentToView(st_.view, a, b)) return false;
    Segment(a, b, style);
    return true;
}

void AxesRenderer::DrawMarker(int x, int y, int shape, int r, const LineStyle& style) {
    // On a printer the marker's half-size is multiplied by the print scale before drawing.
    if (st_.area.printing) r = RoundToPixel(Real(r) * st_.area.printScale);
    const TPoint p{x, y};
    surface_.Marker(PixelToWorld(st_.view, st_.area, p), p, shape, r, style);
}

void AxesRenderer::DrawMarkerAt(Vec2 p, int shape, int halfSize, const LineStyle& style) {
    const TPoint px = PixelOf(p);
    DrawMarker(px.x, px.y, shape, halfSize, style);
}

// Places the text's extent relative to the anchor pixel: h −1, 0, 1 puts the box left of, centred
// on or right of it; v −1, 0, 1 puts it below, centred on or above it. The anchor moves to the
// box's top-left in world units, and the minus sign may be replaced in text. True only when the
// box lies wholly inside the drawing area.
bool AxesRenderer::LabelBox(std::string& text, Vec2& anchor, int h, int v, TRect& box) {
    if (st_.render.minusOn) ReplaceMinusSign(text, char(static_cast<unsigned char>(st_.render.minusChar)));
    const WorldView& w = st_.view;
    const DrawingArea& a = st_.area;
    box.left = WorldToPixelX(w, a, anchor.x);
    box.top = WorldToPixelY(w, a, anchor.y);
    const TSize e = surface_.TextExtent(text);
    box.left += ((h - 1) * e.cx) / 2;
    box.top -= ((v + 1) * e.cy) / 2;
    box.right = box.left + e.cx;
    box.bottom = box.top + e.cy;
    anchor = {PixelToWorldX(w, a, box.left), PixelToWorldY(w, a, box.top)};
    return box.left >= a.left && box.top >= a.top && box.right < a.left + a.width && box.bottom < a.top + a.height;
}

bool AxesRenderer::LabelBoxVisible(const TRect& box) const {
    return marlith::LabelBoxVisible(st_.view, st_.area, box);
}

// Without a grid range every box counts as visible; otherwise it must sit at least one pixel
// inside the grid range's pixel rectangle, whose top comes from yHigh.
bool LabelBoxVisible(const WorldView& w, const DrawingArea& a, const TRect& box) {
    if (!w.gridRangeOn) return true;
    const ViewBox2D& g = w.gridRange;
    return box.left >= WorldToPixelX(w, a, g.xLow) + 1 && box.right <= WorldToPixelX(w, a, g.xHigh) - 1 &&
           box.top >= WorldToPixelY(w, a, g.yHigh) + 1 && box.bottom <= WorldToPixelY(w, a, g.yLow) - 1;
}

void AxesRenderer::DrawLabel(const std::string& text, Vec2 anchor, const TRect& box, TextSide side,
                             TColor colour, const TColor* background) {
    surface_.AlignTextTopLeft();
    surface_.SetTextColour(colour);
    // A background pointer makes the text opaque over that colour; null draws it transparent.
    if (background) {
        surface_.SetTextBackground(*background);
        surface_.SetOpaqueText(true);
    } else {
        surface_.SetOpaqueText(false);
    }
    SurfaceText t;
    t.text = text;
    t.anchor = anchor;
    t.pixel = {box.left, box.top};
    t.side = side;
    t.math = true;
    surface_.Text(t);
}

// ArrowheadPoints gives the side points as offsets from the tip, using the view's aspect.
void AxesRenderer::DrawArrowhead(Vec2 tip, Vec2 direction, Real length, bool filled, const LineStyle& style) {
    Vec2 l{0, 0}, r{0, 0};
    ArrowheadPoints(direction, length, st_.view.aspect, l, r);
    SurfaceArrowhead head;
    head.tip = tip;
    head.direction = direction;
    head.length = length;
    head.left = {tip.x + l.x, tip.y + l.y};
    head.right = {tip.x + r.x, tip.y + r.y};
    head.filled = filled;
    head.pixels[0] = PixelOf(head.left);
    head.pixels[1] = PixelOf(tip);
    head.pixels[2] = PixelOf(head.right);
    LineStyle pen = style;
    // A filled head gets a pen at least 1 wide.
    if (filled && pen.Width < 1) pen.Width = 1;
    surface_.Arrowhead(head, pen);
}

// The corners are given directly, so direction and length keep their defaults.
void AxesRenderer::DrawArrowheadCorners(Vec2 left, Vec2 tip, Vec2 right, bool filled, const LineStyle& style) {
    SurfaceArrowhead head;
    head.tip = tip;
    head.left = left;
    head.right = right;
    head.filled = filled;
    head.pixels[0] = PixelOf(left);
    head.pixels[1] = PixelOf(tip);
    head.pixels[2] = PixelOf(right);
    LineStyle pen = style;
    if (filled && pen.Width < 1) pen.Width = 1;
    surface_.Arrowhead(head, pen);
}

// ---------------------------------------------------------------------------------------------
// Background layer

void AxesRenderer::DrawBackground(const AxisPens& pens) {
    // Dotted mode covers only the rectangular and polar grid lines; marks and axes are drawn after
    // it is switched off.
    const bool dotted = (st_.axis.gridFlags & kGridDotted) != 0;
    if (dotted) surface_.UseDottedLines(true);
    DrawGridLines(pens.gridStyle, pens.thinStyle);
    DrawPolarGrid(pens.gridStyle);
    if (dotted) surface_.UseDottedLines(false);
    DrawGridMarks(pens.gridStyle);
    DrawAxis(Axis::X, pens.axisStyle);
    DrawAxis(Axis::Y, pens.axisStyle);
    // Non-opaque names are drawn here; opaque ones are drawn by DrawTickLabels after the tick
    // labels.
    if (!st_.render.opaque) DrawAxisLabels();
}

void AxesRenderer::DrawGridLines(const LineStyle& grid, const LineStyle& thin) {
    const AxisSettings& s = st_.axis;
    if (!(s.gridFlags & kGridRectangular)) return;
    const WorldView& v = st_.view;
    const ViewBox2D& R = v.RectInUse();
    // Lines stop 0.2% of the half-width or half-height short of the view's edges.
    const Real e = 0.002L * v.halfWidth, f = 0.002L * v.halfHeight;
    const bool q1 = s.gridFlags & kGridQuadrant1, q2 = s.gridFlags & kGridQuadrant2;
    const bool q3 = s.gridFlags & kGridQuadrant3, q4 = s.gridFlags & kGridQuadrant4;
    const Real ox = st_.render.tickOriginX, oy = st_.render.tickOriginY;
    const bool printing = st_.area.printing;

    auto line = [&](Vec2 a, Vec2 b, bool minor) {
        // Minor lines take the thin pen only on screen; on a printer they keep the grid pen while
        // the style passed on is still the thin one.
        surface_.SelectPen(minor && !printing ? pens_.thinGridPen : pens_.gridPen);
        Segment(a, b, minor ? thin : grid);
    };
    surface_.Save();
    // The lines across `axis`, spaced along the other axis, between its ends a and b.
    auto lines = [&](Axis axis, long long i0, long long i1, bool fromZero, bool toZero) {
        const bool x = axis == Axis::X;
        // fromZero and toZero start or end a line at the other axis instead of the view edge, for
        // a quadrant that is off on that side.
        Vec2 a = x ? Vec2{fromZero ? 0 : R.xLow + e, 0} : Vec2{0, fromZero ? 0 : R.yLow + f};
        Vec2 b = x ? Vec2{toZero ? 0 : R.xHigh - e, 0} : Vec2{0, toZero ? 0 : R.yHigh - f};
        if (!ClampToGridRange(v, x, a, b)) return;
        const Real lo = x ? R.yLow : R.xLow, hi = x ? R.yHigh : R.xHigh;
        const Real origin = x ? oy : ox, interval = x ? s.tickIntervalY : s.tickIntervalX;
        const int freq = x ? s.labelFreqY : s.labelFreqX;
        LimitIndexRange(i0, i1, lo, hi, origin, interval);
        for (long long i = i0; i <= i1; ++i) {
            const Real t = origin + Real(i) * interval;
            // Positions at or below the low edge are skipped, and NaN fails this test too.
            if (!(t > lo)) continue;
            // Example with frequency 5: indexes 0, ±5, ±10 are major lines and the rest minor.
            const bool minor = freq > 1 && !MultipleOf(i, freq);
            if (x)
                line({a.x, t}, {b.x, t}, minor);
            else
                line({t, a.y}, {t, b.y}, minor);
        }
    };
    const TickBounds& tb = st_.ticks;
    // Lines below the origin serve quadrants 3 (left) and 4 (right): with q3 off they start at x =
    // 0, with q4 off they end there. Index 0 is in both calls of an axis.
    if ((q3 || q4) && tb.firstY < 0) lines(Axis::X, tb.firstY, 0, !q3, !q4);
    if ((q1 || q2) && tb.lastY > 0) lines(Axis::X, 0, tb.lastY, !q2, !q1);
    if ((q2 || q3) && tb.firstX < 0) lines(Axis::Y, tb.firstX, 0, !q3, !q2);
    if ((q1 || q4) && tb.lastX > 0) lines(Axis::Y, 0, tb.lastX, !q4, !q1);
    surface_.Restore();
}

void AxesRenderer::DrawPolarCircles(Vec2 c, Real radius, Real start, Real end) {
    surface_.Arc(SurfaceArc{c, radius, start, end});
}

void AxesRenderer::DrawPolarGrid(const LineStyle& grid) {
    const AxisSettings& s = st_.axis;
    if (!(s.gridFlags & kGridPolar)) return;
    const WorldView& v = st_.view;
    const ViewBox2D& R = v.RectInUse();
    Real from = 0, to = 0, rn = 0, rf = 0;
    const bool inside = PolarAngleRange(R.xLow, R.xHigh, R.yLow, R.yHigh, 0, 0, from, to);
    PolarRadiusRange(R.xLow, R.xHigh, R.yLow, R.yHigh, 0, 0, {v.centreX, v.centreY}, rn, rf);
    surface_.Save();
    surface_.SelectPen(pens_.gridPen);
    const Real ix = s.tickIntervalX;
    if (ix > 0 && std::isfinite(ix)) {
        // Circle k has radius k·ix. Example: rn 0.5, rf 3.2, ix 1 gives k 1 to 4; radii 1, 2 and 3
        // are drawn and 4 fails rho < rf.
        long long k0 = (long long)std::clamp(std::floor(rn / ix) + 1, Real(-4e18), Real(4e18));
        long long k1 = (long long)std::clamp(std::floor(rf / ix) + 1, Real(-4e18), Real(4e18));
        if (k1 - k0 > 100000) k1 = k0 + 100000;  // never more circles than a screen can hold
        for (long long k = k0; k <= k1; ++k) {
            const Real rho = Real(k) * ix;
            if (rn < rho && rho < rf) DrawPolarCircles({0, 0}, rho, from, to);
        }
    }
    // At least one sector, so delta is at most a full turn.
    const int sectors = std::max<int>(s.polarSectors, 1);
    const Real delta = 2 * kPi / sectors;
    // When PolarAngleRange returns true the rays run round the whole turn; 6.283 is just under 2π,
    // so with 12 sectors j1 is 11 and the ray at 2π does not repeat angle 0.
    if (inside) to = 6.283L;
    long long j0 = (long long)std::floor(from / delta) + 1;
    const long long j1 = (long long)std::floor(to / delta);
    // In these axes modes the ray at angle 0 is drawn as well; otherwise j starts after the start
    // angle.
    if (j0 == 1 && (s.axesMode == kAxesNone || s.axesMode == kAxesYOnly || s.axesMode == kAxesPolar)) j0 = 0;
    const Real ux = v.unitsPerPixelX, uy = v.unitsPerPixelY;
    for (long long j = j0; j <= j1; ++j) {
        Vec2 a{0, 0}, b{rf * std::cos(Real(j) * delta), rf * std::sin(Real(j) * delta)};
        // Rays are clipped to the view shrunk by one pixel on each side; a ray wholly outside is
        // skipped.
        if (!ClipSegment(R.xLow + ux, R.xHigh - ux, R.yLow + uy, R.yHigh - uy, a, b, false)) continue;
        Segment(a, b, grid, SegmentRole::PolarRay);
    }
    surface_.Restore();
}

void AxesRenderer::DrawGridMarks(const LineStyle& grid) {
    const AxisSettings& s = st_.axis;
    if (!s.gridPoints) return;
    const WorldView& v = st_.view;
    const DrawingArea& a = st_.area;
    const ViewBox2D& R = v.RectInUse();
    const int size = st_.render.gridMarkSize;
    // Truncated, with a little slack so that a whole number of pixels is not lost to rounding.
    const int hx = int(std::fabs(size * 0.5L * v.unitsPerPixelX) * v.pixelsPerUnitX + 1e-9L);
    // Roughly half the mark size in pixels: size 7 gives 3.
    const int hy = int(std::fabs(size * 0.5L * v.unitsPerPixelY) * v.pixelsPerUnitY + 1e-9L);
    // Example: grid width 2 gives 2, width 1 gives 0.
    const int extra = 2 * grid.Width - 2;
    const Real ox = st_.render.tickOriginX, oy = st_.render.tickOriginY;
    surface_.Save();
    surface_.SelectPen(pens_.gridPen);
    // The columns of the marks, the same in every row: the ticks of x inside the range.
    std::vector<Real> xs;
    std::vector<int> columns;
    long long x0 = st_.ticks.firstX, x1 = st_.ticks.lastX;
    LimitIndexRange(x0, x1, R.xLow, R.xHigh, ox, s.tickIntervalX);
    for (long long i = x0; i <= x1; ++i) {
        const Real x = ox + Real(i) * s.tickIntervalX;
        // Columns include the range edges; rows below must lie strictly inside.
        if (!(R.xLow <= x && x <= R.xHigh)) continue;
        xs.push_back(x);
        columns.push_back(WorldToPixelX(v, a, x));
    }
    // Row by row, the ticks of y strictly inside the range.
    std::vector<Vec2> points(xs.size());
    std::vector<TPoint> pixels(xs.size());
    long long y0 = st_.ticks.firstY, y1 = st_.ticks.lastY;
    LimitIndexRange(y0, y1, R.yLow, R.yHigh, oy, s.tickIntervalY);
    for (long long j = y0; j <= y1; ++j) {
        const Real y = oy + Real(j) * s.tickIntervalY;
        if (!(R.yLow < y && y < R.yHigh)) continue;
        const int py = WorldToPixelY(v, a, y);
        for (std::size_t k = 0; k < xs.size(); ++k) {
            points[k] = {xs[k], y};
            pixels[k] = {columns[k], py};
        }
        surface_.GridMarks(points.data(), pixels.data(), int(pixels.size()), hx, hy, extra, grid);
    }
    surface_.Restore();
}

AxesRenderer::AxisWalk AxesRenderer::Walk(Axis axis) const {
    const bool x = axis == Axis::X;
    const WorldView& v = st_.view;
    const AxisSettings& s = st_.axis;
    AxisWalk w;
    // Pixels from the far edge of the view across the axis to the axis.
    const Real offset = x ? (v.corners.yHigh - 0) * v.pixelsPerUnitY : (0 - v.corners.xLow) * v.pixelsPerUnitX;
    const int extent = x ? st_.area.height : st_.area.width;
    const std::int16_t alone = x ? kAxesXOnly : kAxesYOnly, otherAlone = x ? kAxesYOnly : kAxesXOnly;
    const bool modeOk = s.axesMode == alone || s.axesMode == kAxesBoth || (x && s.axesMode == kAxesPolar);
    // Shown only with axes on, a mode that includes this axis (polar counts for x only) and the
    // zero line's pixel offset within the area.
    w.shown = s.axes && offset >= 0 && offset <= extent && modeOk;
    w.otherShown = s.axes && (s.axesMode == otherAlone || s.axesMode == kAxesBoth);
    const Real low = x ? v.gridRange.yLow : v.gridRange.xLow, high = x ? v.gridRange.yHigh : v.gridRange.xHigh;
    // With a grid range on, zero must also lie within it across the axis.
    if (v.gridRangeOn && (0 < low || 0 > high)) w.shown = false;
    w.first = x ? st_.ticks.firstX : st_.ticks.firstY;
    // For this exact combination of the low five grid flags, as for x in polar mode below, ticks
    // on the negative side are dropped; polar x also starts past index 0.
    if ((s.gridFlags & 31) == 17 && w.first < 0) w.first = 0;
    if (x && s.axesMode == kAxesPolar && w.first < 0) w.first = 1;
    w.last = x ? st_.ticks.lastX : st_.ticks.lastY;
    const bool onFrame = s.scaleFlags & kNumbersOnFrame;
    const Real halfTick = x ? st_.geom.halfTickY : st_.geom.halfTickX;
    const Real printOffset = st_.area.printing ? halfTick : 0;
    // Across the axis the labels sit at the view's low edge when numbers are on the frame without
    // a grid range, at the grid range's low edge (half a tick lower when printing) with one, else
    // half a tick below or left of the axis.
    if (onFrame && !v.gridRangeOn)
        w.anchor = x ? v.corners.yLow : v.corners.xLow;
    else if (onFrame)
        w.anchor = low - printOffset;
    else
        w.anchor = -halfTick;
    return w;
}

// The texts of the axes follow their lines: black where the lines are (everything drawn in
// black, or a page printed without colour), else the contrast colour of the axes.
TColor AxesRenderer::TextColour() const {
    const CanvasColours& c = st_.colours;
    if (st_.area.printing && !c.colourPrinter) return c.paletteZero;
    return c.drawAllBlack ? TColor(0) : c.axisContrast;
}

// The result points into the caller's storage, so it is valid only while storage lives. On-frame
// numbers with a grid range use the window background.
const TColor* AxesRenderer::LabelBackground(TColor& storage) const {
    storage = st_.colours.labelBackground;
    if (st_.view.gridRangeOn && (st_.axis.scaleFlags & kNumbersOnFrame)) storage = st_.colours.background;
    return &storage;
}

// The line of an axis from a to b, with its arrowhead at b.
void AxesRenderer::DrawAxisLine(Axis axis, Vec2 a, Vec2 b, const LineStyle& style) {
    const bool x = axis == Axis::X;
    const WorldView& v = st_.view;
    surface_.Comment(x ? "x axis begin" : "y axis begin");
    Segment(a, b, style);
    if (st_.axis.arrows) {
        const Real len = st_.geom.arrowLength;
        // The tip sits one pixel, times the metafile scale, before b.
        const Real step = (x ? v.unitsPerPixelX : v.unitsPerPixelY) * MetaScale();
        const Vec2 tip = x ? Vec2{b.x - step, b.y} : Vec2{b.x, b.y - step};
        const Vec2 dir = x ? Vec2{len, 0} : Vec2{0, v.aspect * len};
        // The brush fills the head when arrowFill is set.
        surface_.SelectBrush(pens_.axisBrush);
        DrawArrowhead(tip, dir, len, st_.render.arrowFill, style);
    }
    surface_.Comment(x ? "x axis end" : "y axis end");
}

// The ticks across an axis, each from pixel `from` to pixel `to` across the axis, then the
// labels drawn with the axis.
void AxesRenderer::DrawAxisTicks(Axis axis, const AxisWalk& w, const LineStyle& style, int from, int to) {
    const bool x = axis == Axis::X;
    const WorldView& v = st_.view;
    const DrawingArea& ar = st_.area;
    const AxisSettings& s = st_.axis;
    const ViewBox2D& R = v.RectInUse();
    const Real h = x ? st_.geom.halfTickY : st_.geom.halfTickX;
    const Real origin = x ? st_.render.tickOriginX : st_.render.tickOriginY;
    const Real interval = x ? s.tickIntervalX : s.tickIntervalY;
    const bool ticks = s.ticks && w.shown;
    if (ticks) surface_.Comment(x ? "x-ticks begin" : "y-ticks begin");
    // The first x label's box is reset before x labels are drawn, so y labels later compare only
    // with this pass's box.
    if (x) firstLabelBox_.left = -1;
    long long i0 = w.first, i1 = w.last;
    LimitIndexRange(i0, i1, x ? R.xLow : R.yLow, x ? R.xHigh : R.yHigh, origin, interval);
    // Logarithmic views get no ticks here.
    if (ticks && v.logAxes == 0) {
        for (long long i = i0; i <= i1; ++i) {
            const Real t = origin + Real(i) * interval;
            // The origin's tick is skipped unless this axis is shown alone.
            if (!(std::fabs(t) > kZeroTick || s.axesMode == (x ? kAxesXOnly : kAxesYOnly))) continue;
            const Vec2 ta = x ? Vec2{t, -h} : Vec2{-h, t};
            const Vec2 tb = x ? Vec2{t, h} : Vec2{h, t};
            const int along = x ? WorldToPixelX(v, ar, t) : WorldToPixelY(v, ar, t);
            // Pixels along the axis come from t and across it from the shared from and to span, so
            // every tick spans the same pixel rows or columns.
            const TPoint pa = x ? TPoint{along, from} : TPoint{from, along};
            const TPoint pb = x ? TPoint{along, to} : TPoint{to, along};
            surface_.Segment(ta, tb, pa, pb, style);
        }
    }
    // Labels drawn with the axis use font 1, as the overlay does.
    if (x ? s.labelsWithAxesX : s.labelsWithAxesY) {
        surface_.SelectFont(1);
        LabelsAt(axis, w);
    }
    if (ticks) surface_.Comment(x ? "x-ticks end" : "y-ticks end");
}

void AxesRenderer::DrawAxis(Axis axis, const LineStyle& style) {
    const bool x = axis == Axis::X;
    const WorldView& v = st_.view;
    const DrawingArea& ar = st_.area;
    const AxisSettings& s = st_.axis;
    const ViewBox2D& R = v.RectInUse();
    AxisWalk w = Walk(axis);
    Vec2 a = x ? Vec2{R.xLow + 0.002L * v.halfWidth, 0} : Vec2{0, R.yLow + 0.002L * v.halfHeight};
    Vec2 b = x ? Vec2{R.xHigh - 0.002L * v.halfWidth, 0} : Vec2{0, R.yHigh - 0.002L * v.halfHeight};
    Real& start = x ? a.x : a.y;
    // For the flag combination checked in Walk, and x in polar mode, the line starts at 0 instead
    // of on the negative side; start refers into a or b.
    if (((s.gridFlags & 31) == 17 || (x && s.axesMode == kAxesPolar)) && start < 0) start = 0;
    ClampToGridRange(v, x, a, b);
    surface_.Save();
    surface_.SelectPen(pens_.axisPen);
    if (w.shown) DrawAxisLine(axis, a, b, style);
    // The ticks' pixel span across the axis, from the lower world end to one pixel past the
    // upper, cut to the grid range.
    int from, to;
    // Example: axis at pixel row 200, half tick 3 pixels: x ticks span rows 203 to 196, one pixel
    // past the upper end, then are cut to the grid range.
    if (x) {
        const int p0 = WorldToPixelY(v, ar, 0);
        const int half = int(st_.geom.halfTickY * v.pixelsPerUnitY + 1e-9L);
        from = p0 + half;
        to = p0 - half - 1;
        if (v.gridRangeOn) {
            from = std::min(from, WorldToPixelY(v, ar, v.gridRange.yLow));
            to = std::max(to, WorldToPixelY(v, ar, v.gridRange.yHigh));
        }
    } else {
        const int p0 = WorldToPixelX(v, ar, 0);
        const int half = int(st_.geom.halfTickX * v.pixelsPerUnitX + 1e-9L);
        from = p0 - half;
        to = p0 + half + 1;
        if (v.gridRangeOn) {
            from = std::max(from, WorldToPixelX(v, ar, v.gridRange.xLow));
            to = std::min(to, WorldToPixelX(v, ar, v.gridRange.xHigh));
        }
    }
    DrawAxisTicks(axis, w, style, from, to);
    surface_.Restore();
}

void AxesRenderer::LabelsAt(Axis axis, const AxisWalk& w) {
    const bool x = axis == Axis::X;
    const AxisSettings& s = st_.axis;
    const bool onFrame = s.scaleFlags & kNumbersOnFrame;
    // Labels need the axis shown, unless numbers sit on the frame.
    if (!(w.shown || onFrame)) return;
    const ViewBox2D& R = st_.view.RectInUse();
    TColor bgStore;
    const TColor* bg = LabelBackground(bgStore);
    const TColor colour = TextColour();
    // A π axis with a plain interval gets stacked fraction labels.
    const bool stacked = x ? s.piX && s.plainIntervalX : s.piY && s.plainIntervalY;
    const LineStyle bar{st_.colours.axisIndex, 1, LineSolid};
    const bool log = st_.view.logAxes != 0;
    const Real origin = x ? st_.render.tickOriginX : st_.render.tickOriginY;
    const Real interval = x ? s.tickIntervalX : s.tickIntervalY;
    const int freq = x ? s.labelFreqX : s.labelFreqY;
    long long i0 = w.first, i1 = w.last;
    LimitIndexRange(i0, i1, x ? R.xLow : R.yLow, x ? R.xHigh : R.yHigh, origin, interval);
    for (long long i = i0; i <= i1; ++i) {
        const Real t = origin + Real(i) * interval;
        if (!MultipleOf(i, freq)) continue;
        // The origin's label is dropped while the other axis is shown, unless the axes are
        // logarithmic.
        if (!(std::fabs(t) > kZeroTick || !w.otherShown || log)) continue;
        // For logarithmic views the grid range is off for each label and restored after it, so
        // visibility and side rules ignore it.
        const std::uint8_t savedRange = st_.view.gridRangeOn;
        if (log) st_.view.gridRangeOn = 0;
        // first compares with the walk's first index, not the narrowed i0.
        const bool first = i == w.first;
        const Vec2 anchor = x ? Vec2{t, w.anchor} : Vec2{w.anchor, t};
        if (stacked)
            DrawPiTickLabel(axis, anchor, onFrame, first, colour, bg, bar);
        else
            DrawTickLabel(axis, anchor, onFrame, first, colour, bg);
        st_.view.gridRangeOn = savedRange;
    }
}

// ---------------------------------------------------------------------------------------------
// Tick labels

std::string AxesRenderer::PiSign() const {
    return surface_.PiSign(char(static_cast<unsigned char>(st_.render.piSymbol)));
}

std::string AxesRenderer::FormatTickLabel(Axis axis, Real value) const {
    const bool x = axis == Axis::X;
    TickLabelFormat f;
    f.decimals = x ? st_.axis.decimalsX : st_.axis.decimalsY;
    f.logarithmic = x ? st_.view.LogX() : st_.view.LogY();
    f.pi = x ? st_.axis.piX : st_.axis.piY;
    f.piSign = PiSign();
    f.suffixChar = st_.axis.suffixChar;
    return marlith::FormatTickLabel(value, f);
}

int AxesRenderer::LabelSide(bool onFrame) const {
    // 1 puts labels on the inner side of a frame, above an x anchor or right of a y anchor; −1
    // puts them below the x axis or left of the y axis.
    return (onFrame && !st_.view.gridRangeOn && st_.view.logAxes == 0) ? 1 : -1;
}

void AxesRenderer::ShiftLabelAnchor(Axis axis, int side, Vec2& anchor) const {
    // x labels move by the label gap in pixels, times the metafile scale, y labels by 3 pixels,
    // towards the side.
    if (axis == Axis::X)
        anchor.y += side * st_.render.xLabelGap * st_.view.unitsPerPixelY * MetaScale();
    else
        anchor.x += side * 3 * st_.view.unitsPerPixelX;
}

bool AxesRenderer::CoversFirstLabel(bool first, int bottom, int right) const {
    // Only with scaleFlags exactly 7: a y label is dropped when its bottom-right corner reaches
    // into the first x label's box; left −1 means no box.
    return st_.axis.scaleFlags == 7 && first && firstLabelBox_.left != -1 && bottom + 1 > firstLabelBox_.top &&
           right > firstLabelBox_.left;
}

void AxesRenderer::DrawTickLabel(Axis axis, Vec2 anchor, bool onFrame, bool first, TColor colour,
                                 const TColor* background) {
    const bool x = axis == Axis::X;
    // y labels below the view's low corner are skipped.
    if (!x && anchor.y < st_.view.corners.yLow) return;
    const int s = LabelSide(onFrame);
    ShiftLabelAnchor(axis, s, anchor);
    // The shift moves only the coordinate across the axis, so the value formatted is still the
    // tick's.
    std::string text = FormatTickLabel(axis, x ? anchor.x : anchor.y);
    if (!st_.render.opaque) background = nullptr;
    TRect box;
    // Skipped when it leaves the drawing area, or when off the frame and outside the grid range.
    if (!LabelBox(text, anchor, x ? 0 : s, x ? s : 0, box) || !(onFrame || LabelBoxVisible(box))) return;
    if (x && first) firstLabelBox_ = box;
    if (!x && CoversFirstLabel(first, box.bottom, box.right)) return;
    DrawLabel(text, anchor, box, x ? TextSide::Top : TextSide::Left, colour, background);
}

namespace {

void MoveBox(TRect& b, int dx, int dy) {
    b.left += dx;
    b.right += dx;
    b.top += dy;
    b.bottom += dy;
}

}  // namespace

// Below an x tick the numerator goes over the denominator, upwards from a frame; right (left)
// of a y tick the narrower part is centred on the wider one.
void AxesRenderer::DrawPiTickLabel(Axis axis, Vec2 anchor, bool onFrame, bool first, TColor colour,
                                   const TColor* background, const LineStyle& bar) {
    const bool x = axis == Axis::X;
    if (!x && anchor.y < st_.view.corners.yLow) return;
    const int s = LabelSide(onFrame);
    const Real t = x ? anchor.x : anchor.y;
    ShiftLabelAnchor(axis, s, anchor);
    if (!st_.render.opaque) background = nullptr;
    std::string num, den;
    // An empty denominator means one text, set in the middle of the two-line slot.
    PiMultipleLabel(num, den, t, 100, PiSign());
    const int h0 = x ? 0 : s, v0 = x ? s : 1;
    Vec2 an = anchor, ad = anchor;
    TRect bn, bd;
    const bool vn = LabelBox(num, an, h0, v0, bn) && (onFrame || LabelBoxVisible(bn));
    const bool vd = LabelBox(den, ad, h0, v0, bd) && (onFrame || LabelBoxVisible(bd));
    if (!vn || !vd) return;
    const Real upx = st_.view.unitsPerPixelX, upy = st_.view.unitsPerPixelY;
    const int h = bn.bottom - bn.top;
    // Example with text height 14: below an x axis the numerator's top is at the anchor and the
    // denominator 14 pixels lower; above a frame the denominator sits just over the anchor and the
    // numerator 14 pixels higher.
    if (!x || s < 0) {
        MoveBox(bd, 0, h);
        ad.y = an.y - h * upy;
    } else {
        MoveBox(bn, 0, -h);
        an.y += h * upy;
    }
    if (!x) {
        const int wn = bn.right - bn.left, wd = bd.right - bd.left;
        // Example: numerator 10 wide, denominator 24: the numerator moves to the denominator's
        // left plus 7, so both are centred.
        if (wn < wd) {
            const int dx = bd.left - bn.left + (wd - wn) / 2;
            MoveBox(bn, dx, 0);
            an.x += dx * upx;
        } else if (wd < wn) {
            const int dx = bn.left - bd.left + (wn - wd) / 2;
            MoveBox(bd, dx, 0);
            ad.x += dx * upx;
        }
    }
    // The bar spans the box further left, which after centring is the wider one, on the
    // numerator's bottom row.
    const TRect& wide = bn.left <= bd.left ? bn : bd;
    const int barLeft = wide.left, barRight = wide.right;
    const int barRow = bn.bottom;
    // Without a denominator the numerator moves down half a line and no bar is drawn.
    if (den.empty()) {
        MoveBox(bn, 0, h / 2);
        an.y -= (h / 2) * upy;
    }
    // The first x label's box covers both lines and the bar's width.
    if (x && first) firstLabelBox_ = {barLeft, bn.top, barRight, bd.bottom};
    if (!x && CoversFirstLabel(first, bd.bottom, barRight)) return;
    const TextSide side = x ? TextSide::Top : TextSide::Left;
    if (surface_.TypesetsTexts()) {
        // The reader sets the fraction on one line.
        std::string line = den.empty() ? num : num + "/" + den;
        Vec2 la = anchor;
        TRect lb;
        if (LabelBox(line, la, x ? 0 : s, x ? s : 0, lb)) DrawLabel(line, la, lb, side, colour, background);
        return;
    }
    DrawLabel(num, an, bn, side, colour, background);
    if (!den.empty()) {
        DrawLabel(den, ad, bd, side, colour, background);
        surface_.PixelSegment({barLeft, barRow}, {barRight, barRow}, bar);
    }
}

// ---------------------------------------------------------------------------------------------
// Overlay route and axis names

void AxesRenderer::DrawTickLabelRow(Axis axis) {
    if (!(st_.axis.scaleFlags & (axis == Axis::X ? kNumbersOnX : kNumbersOnY))) return;
    LabelsAt(axis, Walk(axis));
}

void AxesRenderer::DrawTickLabels() {
    const AxisSettings& s = st_.axis;
    surface_.Save();
    surface_.SelectPen(pens_.labelPen);
    surface_.SelectFont(1);
    // Reset so a y label is compared only with an x label from this overlay.
    firstLabelBox_.left = -1;
    // Rows are drawn here only for axes whose labels are not drawn with the axis.
    if (!s.labelsWithAxesX) DrawTickLabelRow(Axis::X);
    if (!s.labelsWithAxesY) DrawTickLabelRow(Axis::Y);
    // The letter O goes left of and below the point half a tick left and below the origin.
    if (s.originLetter && !(s.scaleFlags & kNumbersOnFrame)) {
        std::string text = "O";
        Vec2 anchor{-st_.geom.halfTickX, -st_.geom.halfTickY};
        TRect box;
        TColor bgStore;
        const TColor* bg = st_.render.opaque ? LabelBackground(bgStore) : nullptr;
        if (LabelBox(text, anchor, -1, -1, box)) DrawLabel(text, anchor, box, TextSide::RightTop, TextColour(), bg);
    }
    surface_.Restore();
    // Opaque names come after the tick labels.
    if (st_.render.opaque) DrawAxisLabels();
}

void AxesRenderer::DrawAxisLabels() {
    const AxisSettings& s = st_.axis;
    if (!s.labels || !s.axes) return;
    const WorldView& v = st_.view;
    const ViewBox2D& R = v.RectInUse();
    const Real ux = v.unitsPerPixelX * MetaScale(), uy = v.unitsPerPixelY * MetaScale();
    const Real hx = st_.geom.halfTickX, hy = st_.geom.halfTickY;
    surface_.Save();
    surface_.SelectFont(5);
    const TColor colour = TextColour();
    const TColor bg = st_.colours.labelBackground;
    // An m's width and an h's height in world units, plus a tick, are the room a name needs beside
    // a grid range.
    const Real mx = surface_.TextExtent("m").cx * ux + 2 * hx;
    const Real my = surface_.TextExtent("h").cy * uy + 2 * hy;
    const bool onFrame = s.scaleFlags & kNumbersOnFrame;
    const bool gr = v.gridRangeOn;

    auto place = [&](std::string text, Vec2 anchor, int h, int vAlign, TextSide side) {
        TRect box;
        if (LabelBox(text, anchor, h, vAlign, box)) DrawLabel(text, anchor, box, side, colour, &bg);
    };
    {  // x name
        Vec2 anchor{R.xHigh - 4 * ux, 0};
        bool shown;
        int va;
        TextSide side;
        // With x numbers on the axis, not the frame, the name goes above the x axis; otherwise
        // below it.
        if ((s.scaleFlags & kNumbersOnX) && !onFrame) {
            anchor.y = 4 * uy + hy;
            va = 1;
            side = TextSide::Bottom;
            // Shown only when the view reaches down to y = 0 and, with a grid range, leaves room
            // above.
            shown = R.yLow <= 1e-16L && (!gr || R.yHigh >= my);
        } else {
            anchor.y = -hy - 4 * uy;
            va = -1;
            side = TextSide::Top;
            shown = R.yHigh >= -1e-16L && (!gr || R.yLow + my <= 0);
        }
        // The x name is hidden when y is logarithmic, and the y name when x is.
        if (v.LogY()) shown = false;
        if (shown) place(st_.render.axisNames[0], anchor, -1, va, side);
    }
    {  // y name
        Vec2 anchor{0, R.yHigh - 2 * uy};
        bool shown;
        int ha;
        TextSide side;
        if ((s.scaleFlags & kNumbersOnY) && !onFrame) {
            anchor.x = 4 * ux + hx;
            ha = 1;
            side = TextSide::LeftTop;
            shown = R.xLow <= -1e-16L && (!gr || R.xHigh >= mx);
        } else {
            anchor.x = -hx - 4 * ux;
            ha = -1;
            side = TextSide::RightTop;
            shown = R.xHigh >= 1e-16L && (!gr || R.xLow + mx <= 0);
        }
        if (v.LogX()) shown = false;
        if (shown) place(st_.render.axisNames[1], anchor, ha, -1, side);
    }
    surface_.Restore();
}

// ---------------------------------------------------------------------------------------------
// Drawing passes

void DrawBackgroundLayer(DrawingSurface& surface, const CanvasState& st, TRect& firstLabelBox) {
    const AxisSettings& s = st.axis;
    // Nothing is drawn when axes, grid marks and grid flags are all off.
    if (!s.axes && !s.gridPoints && s.gridFlags == 0) return;
    surface.Save();
    // A fresh renderer per pass; the first label box it writes outlives it for the overlay.
    AxesRenderer r(st, surface, firstLabelBox);
    r.DrawBackground(r.Pens());
    surface.Restore();
}

void DrawTickLabelOverlay(DrawingSurface& surface, const CanvasState& st, TRect& firstLabelBox) {
    surface.Save();
    // The overlay must come after the background layer, since y labels are checked against the box
    // of the first x label.
    AxesRenderer r(st, surface, firstLabelBox);
    r.DrawTickLabels();
    surface.Restore();
}

}  // namespace marlith
