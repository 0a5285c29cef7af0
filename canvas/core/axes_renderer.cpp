#include "canvas/core/axes_renderer.h"

#include <algorithm>
#include <cmath>

#include "canvas/core/canvas_geometry.h"
#include "base/text_helpers.h"

namespace marlith {

namespace {

constexpr Real kZeroTick = 1e-13L;

// Keeps a tick index loop within the indexes whose positions can fall inside [lo, hi], so stale
// or foreign bounds can never make a loop run for billions of steps.
void LimitIndexRange(long long& first, long long& last, Real lo, Real hi, Real origin, Real interval) {
    if (!(interval > 0) || !std::isfinite(interval)) {
        last = first - 1;
        return;
    }
    const Real a = std::floor((lo - origin) / interval) - 1;
    const Real b = std::ceil((hi - origin) / interval) + 1;
    if (std::isfinite(a) && a > Real(first)) first = a > 4e18L ? (long long)4e18 : (long long)a;
    if (std::isfinite(b) && b < Real(last)) last = b < -4e18L ? (long long)-4e18 : (long long)b;
}

bool MultipleOf(long long i, int freq) {
    if (freq < 1) freq = 1;
    return i % freq == 0;
}

}  // namespace

AxisPens ComputeAxisPens(const CanvasState& st) {
    const CanvasColours& c = st.colours;
    const DrawingArea& a = st.area;
    const RendererSettings& r = st.render;
    AxisPens p;
    if (a.printing && !c.colourPrinter)
        p.axisColour = c.paletteZero;
    else if (c.drawAllBlack)
        p.axisColour = 0;
    else
        p.axisColour = c.axisContrast;
    int aw = a.printing ? r.axisWidthPrint : r.axisWidthScreen;
    if (a.metafile) aw *= a.metafileScale;
    p.axisStyle = {std::int16_t(c.drawAllBlack ? 0 : c.axisIndex), std::int16_t(aw), LineSolid};

    p.gridColour = 0;
    if (a.printing && !c.colourPrinter) p.gridColour = c.paletteZero;
    if (!c.drawAllBlack) p.gridColour = c.gridColour;
    const std::int16_t gi = c.drawAllBlack ? 0 : c.gridIndex;
    int gw = a.printing ? r.gridWidthPrint : r.gridWidthScreen;
    int thin = gw - 1;
    if (thin == 0) thin = 1;
    if (a.metafile) {
        gw *= a.metafileScale;
        thin *= a.metafileScale;
    }
    const std::int16_t type = (st.axis.gridFlags & kGridDotted) ? LineDashed : LineSolid;
    p.gridStyle = {gi, std::int16_t(gw), type};
    p.thinStyle = {gi, std::int16_t(thin), type};
    return p;
}

int DeviceLineWidth(int horzRes, int w, const DrawingArea& a) {
    int r = RoundToPixel((Real(horzRes) * (2 * Real(w) + 1) - 1023) / 2048);
    if (r < 1) r = 1;
    if (a.metafile) r *= a.metafileScale;
    return r;
}

AxesRenderer::AxesRenderer(const CanvasState& st, CanvasDevice& dev, CanvasWriter* writer, PixelBox& firstLabelBox)
    : st_(st), dev_(dev), writer_(writer), firstLabelBox_(firstLabelBox) {}

// ---------------------------------------------------------------------------------------------
// Primitives

bool AxesRenderer::DrawWorldSegment(Vec2 a, Vec2 b, bool clip) {
    if (clip && !ClipSegmentToView(st_.view, a, b)) return false;
    PixelPoint pa, pb;
    WorldToPixel(st_.view, st_.area, a, pa);
    WorldToPixel(st_.view, st_.area, b, pb);
    dev_.MoveTo(pa.x, pa.y);
    dev_.LineTo(pb.x, pb.y);
    return true;
}

void AxesRenderer::DrawMarker(int x, int y, int shape, int r) {
    if (st_.area.printing) r = RoundToPixel(Real(r) * st_.area.printScale);
    auto line = [&](int x0, int y0, int x1, int y1) {
        dev_.MoveTo(x0, y0);
        dev_.LineTo(x1, y1);
    };
    auto outline = [&] {
        dev_.MoveTo(x - r, y - r);
        dev_.LineTo(x + r, y - r);
        dev_.LineTo(x + r, y + r);
        dev_.LineTo(x - r, y + r);
        dev_.LineTo(x - r, y - r);
    };
    switch (shape) {
    case kMarkerFilledSquare:
        dev_.Rectangle(x - r, y - r, x + r + 1, y + r + 1);
        break;
    case kMarkerFilledCircle:
        dev_.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
        break;
    case kMarkerTriangleUp: {
        const PixelPoint p[3] = {{x - r, y + r}, {x + r, y + r}, {x, y - r}};
        dev_.Polygon(p, 3);
        break;
    }
    case kMarkerTriangleDown: {
        const PixelPoint p[3] = {{x - r, y - r}, {x + r, y - r}, {x, y + r}};
        dev_.Polygon(p, 3);
        break;
    }
    case kMarkerTriangleRight: {
        const PixelPoint p[3] = {{x - r, y - r}, {x - r, y + r}, {x + r, y}};
        dev_.Polygon(p, 3);
        break;
    }
    case kMarkerTriangleLeft: {
        const PixelPoint p[3] = {{x + r, y - r}, {x + r, y + r}, {x - r, y}};
        dev_.Polygon(p, 3);
        break;
    }
    case kMarkerPlusInSquare:
        line(x, y - r, x, y + r + 1);
        line(x - r, y, x + r + 1, y);
        outline();
        break;
    case kMarkerHollowSquare:
        outline();
        break;
    case kMarkerDiagonalCross:
        line(x - r, y - r, x + r + 1, y + r + 1);
        line(x - r, y + r, x + r + 1, y - r - 1);
        break;
    case kMarkerPlus:
        line(x, y - r, x, y + r);
        line(x - r, y, x + r, y);
        break;
    case kMarkerCrossInSquare:
        line(x - r, y - r, x + r, y + r);
        line(x - r, y + r, x + r, y - r);
        dev_.LineTo(x - r, y - r);
        dev_.LineTo(x - r, y + r);
        dev_.LineTo(x + r, y + r);
        dev_.LineTo(x + r, y - r);
        break;
    case kMarkerArrowFromAbove:
        line(x, y, x, y - 3 * r);
        line(x, y, x + r, y - r);
        line(x, y, x - r, y - r);
        break;
    case kMarkerArrowFromBelow:
        line(x, y, x, y + 3 * r);
        line(x, y, x + r, y + r);
        line(x, y, x - r, y + r);
        break;
    default:
        break;
    }
}

void AxesRenderer::DrawMarkerAt(Vec2 p, int shape, int halfSize) {
    PixelPoint px;
    WorldToPixel(st_.view, st_.area, p, px);
    DrawMarker(px.x, px.y, shape, halfSize);
}

bool AxesRenderer::DrawParallelogram(int x, int y, int ax, int ay, int bx, int by) {
    dev_.MoveTo(x, y);
    dev_.LineTo(x + ax, y + ay);
    dev_.LineTo(x + ax + bx, y + ay + by);
    dev_.LineTo(x + bx, y + by);
    return dev_.LineTo(x, y);
}

bool AxesRenderer::LabelBox(std::string& text, Vec2& anchor, int h, int v, PixelBox& box) {
    if (st_.render.minusOn) ReplaceMinusSign(text, char(static_cast<unsigned char>(st_.render.minusChar)));
    const WorldView& w = st_.view;
    const DrawingArea& a = st_.area;
    box.left = WorldToPixelX(w, a, anchor.x);
    box.top = WorldToPixelY(w, a, anchor.y);
    const PixelSize e = dev_.TextExtent(text);
    box.left += ((h - 1) * e.cx) / 2;
    box.top -= ((v + 1) * e.cy) / 2;
    box.right = box.left + e.cx;
    box.bottom = box.top + e.cy;
    anchor = {PixelToWorldX(w, a, box.left), PixelToWorldY(w, a, box.top)};
    return box.left >= a.left && box.top >= a.top && box.right < a.left + a.width && box.bottom < a.top + a.height;
}

bool AxesRenderer::LabelBoxVisible(const PixelBox& box) const {
    return marlith::LabelBoxVisible(st_.view, st_.area, box);
}

bool LabelBoxVisible(const WorldView& w, const DrawingArea& a, const PixelBox& box) {
    if (!w.gridRangeOn) return true;
    const ViewBox2D& g = w.gridRange;
    return box.left >= WorldToPixelX(w, a, g.xLow) + 1 && box.right <= WorldToPixelX(w, a, g.xHigh) - 1 &&
           box.top >= WorldToPixelY(w, a, g.yHigh) + 1 && box.bottom <= WorldToPixelY(w, a, g.yLow) - 1;
}

void AxesRenderer::DrawLabel(const std::string& text, PixelPoint at, ColourRef colour, int fontSlot,
                             const ColourRef* background) {
    dev_.Text(at.x, at.y, text, colour, background);
}

void AxesRenderer::Segment(Vec2 a, Vec2 b, const LineStyle& style, CanvasPen pen) {
    // Writers that draw world segments take the segment; the device draws it otherwise.
    switch (Export()) {
    case ExportFormat::Pictex:
        if (IsInView(st_.view, a) && IsInView(st_.view, b)) writer_->WorldSegment(a, b, style);
        return;
    case ExportFormat::Svg:
    case ExportFormat::Eps:
        writer_->WorldSegment(a, b, style);
        return;
    case ExportFormat::None:
        break;
    }
    dev_.SelectPen(pen);
    DrawWorldSegment(a, b, false);
}

void AxesRenderer::DrawArrowhead(Vec2 left, Vec2 tip, Vec2 right, bool filled, LineStyle style) {
    const ExportFormat ex = Export();
    if (!filled) {
        if (ex == ExportFormat::Svg || ex == ExportFormat::Eps) {
            writer_->WorldSegment(left, tip, style);
            writer_->WorldSegment(tip, right, style);
        } else {
            DrawWorldSegment(left, tip, false);
            DrawWorldSegment(tip, right, false);
        }
        return;
    }
    if (style.Width < 1) style.Width = 1;
    const Vec2 world[3] = {left, tip, right};
    PixelPoint px[3];
    for (int i = 0; i < 3; ++i) WorldToPixel(st_.view, st_.area, world[i], px[i]);
    if (ex == ExportFormat::Svg || ex == ExportFormat::Eps)
        writer_->FilledPolygon(world, px, 3, style);
    else
        dev_.Polygon(px, 3);
}

// ---------------------------------------------------------------------------------------------
// Background layer

void AxesRenderer::DrawBackground(const AxisPens& pens) {
    const bool dotted = (st_.axis.gridFlags & kGridDotted) != 0;
    if (dotted && Export() == ExportFormat::Pictex) writer_->DottedLines(true);
    DrawGridLines(pens.gridStyle, pens.thinStyle);
    DrawPolarGrid(pens.gridStyle);
    if (dotted && Export() == ExportFormat::Pictex) writer_->DottedLines(false);
    DrawGridMarks(pens.gridStyle);
    DrawXAxis(pens.axisStyle);
    DrawYAxis(pens.axisStyle);
    if (!st_.render.opaque) DrawAxisLabels();
}

void AxesRenderer::DrawGridLines(const LineStyle& grid, const LineStyle& thin) {
    const AxisSettings& s = st_.axis;
    if (!(s.gridFlags & kGridRectangular)) return;
    const WorldView& v = st_.view;
    const ViewBox2D& R = v.RectInUse();
    const Real e = 0.002L * v.halfWidth, f = 0.002L * v.halfHeight;
    const bool q1 = s.gridFlags & kGridQuadrant1, q2 = s.gridFlags & kGridQuadrant2;
    const bool q3 = s.gridFlags & kGridQuadrant3, q4 = s.gridFlags & kGridQuadrant4;
    const Real ox = st_.render.tickOriginX, oy = st_.render.tickOriginY;
    const bool printing = st_.area.printing;

    auto line = [&](Vec2 a, Vec2 b, bool minor) {
        Segment(a, b, minor ? thin : grid, minor && !printing ? CanvasPen::ThinGrid : CanvasPen::Grid);
    };
    dev_.Save();
    // Horizontal lines, spaced along y.
    auto horizontal = [&](long long i0, long long i1, bool fromZero, bool toZero) {
        Vec2 a{fromZero ? 0 : R.xLow + e, 0}, b{toZero ? 0 : R.xHigh - e, 0};
        if (!ClampToGridRange(v, true, a, b)) return;
        LimitIndexRange(i0, i1, R.yLow, R.yHigh, oy, s.tickIntervalY);
        for (long long i = i0; i <= i1; ++i) {
            const Real y = oy + Real(i) * s.tickIntervalY;
            if (!(y > R.yLow)) continue;
            const bool minor = s.labelFreqY > 1 && !MultipleOf(i, s.labelFreqY);
            line({a.x, y}, {b.x, y}, minor);
        }
    };
    auto vertical = [&](long long i0, long long i1, bool fromZero, bool toZero) {
        Vec2 a{0, fromZero ? 0 : R.yLow + f}, b{0, toZero ? 0 : R.yHigh - f};
        if (!ClampToGridRange(v, false, a, b)) return;
        LimitIndexRange(i0, i1, R.xLow, R.xHigh, ox, s.tickIntervalX);
        for (long long i = i0; i <= i1; ++i) {
            const Real x = ox + Real(i) * s.tickIntervalX;
            if (!(x > R.xLow)) continue;
            const bool minor = s.labelFreqX > 1 && !MultipleOf(i, s.labelFreqX);
            line({x, a.y}, {x, b.y}, minor);
        }
    };
    const TickBounds& tb = st_.ticks;
    if ((q3 || q4) && tb.firstY < 0) horizontal(tb.firstY, 0, !q3, !q4);
    if ((q1 || q2) && tb.lastY > 0) horizontal(0, tb.lastY, !q2, !q1);
    if ((q2 || q3) && tb.firstX < 0) vertical(tb.firstX, 0, !q3, !q2);
    if ((q1 || q4) && tb.lastX > 0) vertical(0, tb.lastX, !q4, !q1);
    dev_.Restore();
}

void AxesRenderer::DrawPolarCircles(Vec2 c, Real radius, Real start, Real end) {
    const WorldView& v = st_.view;
    const DrawingArea& a = st_.area;
    const Real rpx = std::max(radius * v.pixelsPerUnitX, radius * v.pixelsPerUnitY);
    if (rpx > 16384) {
        // A circle far larger than the device: its visible part is drawn as a polyline along the
        // arc (device arcs lose their precision at such sizes).
        Real span = end - start;
        if (std::fabs(span - 2 * kPi) < kCanvasEpsilon) span = 2 * kPi;
        const int n = int(std::clamp(span * rpx / 4, Real(8), Real(4096)));
        Vec2 prev{c.x + radius * std::cos(start), c.y + radius * std::sin(start)};
        for (int k = 1; k <= n; ++k) {
            const Real t = start + span * k / n;
            const Vec2 p{c.x + radius * std::cos(t), c.y + radius * std::sin(t)};
            Vec2 s0 = prev, s1 = p;
            if (ClipSegmentToView(v, s0, s1)) DrawWorldSegment(s0, s1, false);
            prev = p;
        }
        return;
    }
    PixelBox box;
    box.left = RoundToPixel(WorldToPixelXRaw(v, a, c.x - radius));
    box.right = RoundToPixel(WorldToPixelXRaw(v, a, c.x + radius)) + 1;
    box.top = RoundToPixel(WorldToPixelYRaw(v, a, c.y + radius));
    box.bottom = RoundToPixel(WorldToPixelYRaw(v, a, c.y - radius)) + 1;
    if (std::fabs(end - start - 2 * kPi) >= kCanvasEpsilon) {
        const PixelPoint p0{RoundToPixel(WorldToPixelXRaw(v, a, c.x + radius * std::cos(start))),
                            RoundToPixel(WorldToPixelYRaw(v, a, c.y + radius * std::sin(start)))};
        const PixelPoint p1{RoundToPixel(WorldToPixelXRaw(v, a, c.x + radius * std::cos(end))),
                            RoundToPixel(WorldToPixelYRaw(v, a, c.y + radius * std::sin(end)))};
        dev_.Arc(box, p0, p1);
    } else {
        dev_.SelectBrush(CanvasBrush::Hollow);
        dev_.Ellipse(box.left, box.top, box.right, box.bottom);
    }
}

void AxesRenderer::DrawPolarGrid(const LineStyle& grid) {
    const AxisSettings& s = st_.axis;
    if (!(s.gridFlags & kGridPolar)) return;
    const WorldView& v = st_.view;
    const ViewBox2D& R = v.RectInUse();
    Real from = 0, to = 0, rn = 0, rf = 0;
    const bool inside = PolarAngleRange(R.xLow, R.xHigh, R.yLow, R.yHigh, 0, 0, from, to);
    PolarRadiusRange(R.xLow, R.xHigh, R.yLow, R.yHigh, 0, 0, {v.centreX, v.centreY}, rn, rf);
    dev_.Save();
    dev_.SelectPen(CanvasPen::Grid);
    const Real ix = s.tickIntervalX;
    if (ix > 0 && std::isfinite(ix)) {
        long long k0 = (long long)std::clamp(std::floor(rn / ix) + 1, Real(-4e18), Real(4e18));
        long long k1 = (long long)std::clamp(std::floor(rf / ix) + 1, Real(-4e18), Real(4e18));
        if (k1 - k0 > 100000) k1 = k0 + 100000;  // never more circles than a screen can hold
        for (long long k = k0; k <= k1; ++k) {
            const Real rho = Real(k) * ix;
            if (rn < rho && rho < rf) DrawPolarCircles({0, 0}, rho, from, to);
        }
    }
    const int sectors = std::max<int>(s.polarSectors, 1);
    const Real delta = 2 * kPi / sectors;
    if (inside) to = 6.283L;
    long long j0 = (long long)std::floor(from / delta) + 1;
    const long long j1 = (long long)std::floor(to / delta);
    if (j0 == 1 && (s.axesMode == kAxesNone || s.axesMode == kAxesYOnly || s.axesMode == kAxesPolar)) j0 = 0;
    const Real ux = v.unitsPerPixelX, uy = v.unitsPerPixelY;
    for (long long j = j0; j <= j1; ++j) {
        Vec2 a{0, 0}, b{rf * std::cos(Real(j) * delta), rf * std::sin(Real(j) * delta)};
        if (!ClipSegment(R.xLow + ux, R.xHigh - ux, R.yLow + uy, R.yHigh - uy, a, b, false)) continue;
        if (Export() == ExportFormat::Svg)
            writer_->WorldSegment(a, b, grid);
        else
            DrawWorldSegment(a, b, false);
    }
    dev_.Restore();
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
    const int hy = int(std::fabs(size * 0.5L * v.unitsPerPixelY) * v.pixelsPerUnitY + 1e-9L);
    const int extra = 2 * grid.Width - 2;
    const Real ox = st_.render.tickOriginX, oy = st_.render.tickOriginY;
    dev_.Save();
    dev_.SelectPen(CanvasPen::Grid);
    long long y0 = st_.ticks.firstY, y1 = st_.ticks.lastY;
    LimitIndexRange(y0, y1, R.yLow, R.yHigh, oy, s.tickIntervalY);
    for (long long j = y0; j <= y1; ++j) {
        const Real y = oy + Real(j) * s.tickIntervalY;
        if (!(R.yLow < y && y < R.yHigh)) continue;
        const int py = WorldToPixelY(v, a, y);
        long long x0 = st_.ticks.firstX, x1 = st_.ticks.lastX;
        LimitIndexRange(x0, x1, R.xLow, R.xHigh, ox, s.tickIntervalX);
        for (long long i = x0; i <= x1; ++i) {
            const Real x = ox + Real(i) * s.tickIntervalX;
            if (!(R.xLow <= x && x <= R.xHigh)) continue;
            const int px = WorldToPixelX(v, a, x);
            switch (Export()) {
            case ExportFormat::Pictex:
                writer_->Marker({x, y}, {px, py}, 0, 0, false);
                break;
            case ExportFormat::Svg:
                writer_->GridMark({px, py}, hx, grid);
                break;
            default:
                dev_.MoveTo(px - hx - extra, py);
                dev_.LineTo(px + hx + 1, py);
                dev_.MoveTo(px, py - hy - extra);
                dev_.LineTo(px, py + hy + 1);
                break;
            }
        }
    }
    dev_.Restore();
}

AxesRenderer::AxisWalk AxesRenderer::WalkX() const {
    const WorldView& v = st_.view;
    const AxisSettings& s = st_.axis;
    AxisWalk w;
    const Real row = (v.corners.yHigh - 0) * v.pixelsPerUnitY;
    const bool modeOk = s.axesMode == kAxesXOnly || s.axesMode == kAxesBoth || s.axesMode == kAxesPolar;
    w.shown = s.axes && row >= 0 && row <= st_.area.height && modeOk;
    w.otherShown = s.axes && (s.axesMode == kAxesYOnly || s.axesMode == kAxesBoth);
    if (v.gridRangeOn && (0 < v.gridRange.yLow || 0 > v.gridRange.yHigh)) w.shown = false;
    w.first = st_.ticks.firstX;
    if ((s.gridFlags & 31) == 17 && w.first < 0) w.first = 0;
    if (s.axesMode == kAxesPolar && w.first < 0) w.first = 1;
    w.last = st_.ticks.lastX;
    const bool onFrame = s.scaleFlags & kNumbersOnFrame;
    const Real printOffset = st_.area.printing ? st_.geom.halfTickY : 0;
    if (onFrame && !v.gridRangeOn)
        w.anchor = v.corners.yLow;
    else if (onFrame)
        w.anchor = v.gridRange.yLow - printOffset;
    else
        w.anchor = -st_.geom.halfTickY;
    return w;
}

AxesRenderer::AxisWalk AxesRenderer::WalkY() const {
    const WorldView& v = st_.view;
    const AxisSettings& s = st_.axis;
    AxisWalk w;
    const Real col = (0 - v.corners.xLow) * v.pixelsPerUnitX;
    w.shown = s.axes && col >= 0 && col <= st_.area.width && (s.axesMode == kAxesYOnly || s.axesMode == kAxesBoth);
    w.otherShown = s.axes && (s.axesMode == kAxesXOnly || s.axesMode == kAxesBoth);
    if (v.gridRangeOn && (0 < v.gridRange.xLow || 0 > v.gridRange.xHigh)) w.shown = false;
    w.first = st_.ticks.firstY;
    if ((s.gridFlags & 31) == 17 && w.first < 0) w.first = 0;
    w.last = st_.ticks.lastY;
    const bool onFrame = s.scaleFlags & kNumbersOnFrame;
    const Real printOffset = st_.area.printing ? st_.geom.halfTickX : 0;
    if (onFrame && !v.gridRangeOn)
        w.anchor = v.corners.xLow;
    else if (onFrame)
        w.anchor = v.gridRange.xLow - printOffset;
    else
        w.anchor = -st_.geom.halfTickX;
    return w;
}

ColourRef AxesRenderer::TextColour() const {
    return st_.colours.drawAllBlack ? 0 : st_.colours.axisContrast;
}

const ColourRef* AxesRenderer::LabelBackground(ColourRef& storage) const {
    storage = st_.colours.labelBackground;
    if (st_.view.gridRangeOn && (st_.axis.scaleFlags & kNumbersOnFrame)) storage = st_.colours.background;
    return &storage;
}

// A segment of an axis in the running export. PiCTeX takes only segments that lie in the view
// (ticks are first cut to the grid range); the other formats take every segment.
void AxesRenderer::ExportAxisSegment(Vec2 a, Vec2 b, const LineStyle& style, bool clampTick, bool tickAlongX) {
    const ExportFormat ex = Export();
    const WorldView& v = st_.view;
    if (ex == ExportFormat::Pictex) {
        if (clampTick && !ClampToGridRange(v, tickAlongX, a, b)) return;
        if (IsInView(v, a) && IsInView(v, b)) writer_->WorldSegment(a, b, style);
    } else if (ex != ExportFormat::None) {
        writer_->WorldSegment(a, b, style);
    }
}

// The line of the x axis (alongX) or the y axis from a to b, with its arrowhead at b.
void AxesRenderer::DrawAxisLine(bool alongX, Vec2 a, Vec2 b, const LineStyle& axis) {
    const WorldView& v = st_.view;
    if (writer_) writer_->Comment(alongX ? "x axis begin" : "y axis begin");
    ExportAxisSegment(a, b, axis, false, false);
    DrawWorldSegment(a, b, false);
    if (st_.axis.arrows) {
        const Real len = st_.geom.arrowLength;
        const Real step = (alongX ? v.unitsPerPixelX : v.unitsPerPixelY) * MetaScale();
        const Vec2 tip = alongX ? Vec2{b.x - step, b.y} : Vec2{b.x, b.y - step};
        const Vec2 dir = alongX ? Vec2{len, 0} : Vec2{0, v.aspect * len};
        if (Export() == ExportFormat::Pictex) writer_->Arrowhead(tip, dir, len, st_.render.arrowFill);
        Vec2 l{0, 0}, r{0, 0};
        ArrowheadPoints(dir, len, v.aspect, l, r);
        dev_.SelectBrush(CanvasBrush::Axis);
        DrawArrowhead({tip.x + l.x, tip.y + l.y}, tip, {tip.x + r.x, tip.y + r.y}, st_.render.arrowFill, axis);
    }
    if (writer_) writer_->Comment(alongX ? "x axis end" : "y axis end");
}

// The ticks across the x axis (alongX) or the y axis, each from pixel `from` to pixel `to`
// across the axis, then the labels drawn with the axis.
void AxesRenderer::DrawAxisTicks(bool alongX, const AxisWalk& w, const LineStyle& axis, int from, int to) {
    const WorldView& v = st_.view;
    const DrawingArea& ar = st_.area;
    const AxisSettings& s = st_.axis;
    const ViewBox2D& R = v.RectInUse();
    const Real h = alongX ? st_.geom.halfTickY : st_.geom.halfTickX;
    const Real origin = alongX ? st_.render.tickOriginX : st_.render.tickOriginY;
    const Real interval = alongX ? s.tickIntervalX : s.tickIntervalY;
    const bool ticks = s.ticks && w.shown;
    if (ticks && writer_) writer_->Comment(alongX ? "x-ticks begin" : "y-ticks begin");
    if (alongX) firstLabelBox_.left = -1;
    long long i0 = w.first, i1 = w.last;
    LimitIndexRange(i0, i1, alongX ? R.xLow : R.yLow, alongX ? R.xHigh : R.yHigh, origin, interval);
    if (ticks && v.logAxes == 0) {
        for (long long i = i0; i <= i1; ++i) {
            const Real t = origin + Real(i) * interval;
            if (!(std::fabs(t) > kZeroTick || s.axesMode == (alongX ? kAxesXOnly : kAxesYOnly))) continue;
            const Vec2 ta = alongX ? Vec2{t, -h} : Vec2{-h, t};
            const Vec2 tb = alongX ? Vec2{t, h} : Vec2{h, t};
            ExportAxisSegment(ta, tb, axis, true, !alongX);
            if (alongX) {
                const int col = WorldToPixelX(v, ar, t);
                dev_.MoveTo(col, from);
                dev_.LineTo(col, to);
            } else {
                const int row = WorldToPixelY(v, ar, t);
                dev_.MoveTo(from, row);
                dev_.LineTo(to, row);
            }
        }
    }
    if (alongX ? s.labelsWithAxesX : s.labelsWithAxesY) {
        dev_.SelectFont(1);
        if (alongX)
            XLabelsAt(w);
        else
            YLabelsAt(w);
    }
    if (ticks && writer_) writer_->Comment(alongX ? "x-ticks end" : "y-ticks end");
}

void AxesRenderer::DrawXAxis(const LineStyle& axis) {
    const WorldView& v = st_.view;
    const DrawingArea& ar = st_.area;
    const AxisSettings& s = st_.axis;
    const ViewBox2D& R = v.RectInUse();
    AxisWalk w = WalkX();
    Vec2 a{R.xLow + 0.002L * v.halfWidth, 0}, b{R.xHigh - 0.002L * v.halfWidth, 0};
    if (((s.gridFlags & 31) == 17 || s.axesMode == kAxesPolar) && a.x < 0) a.x = 0;
    ClampToGridRange(v, true, a, b);
    dev_.Save();
    dev_.SelectPen(CanvasPen::Axis);
    if (w.shown) DrawAxisLine(true, a, b, axis);
    const int p0 = WorldToPixelY(v, ar, 0);
    const int half = int(st_.geom.halfTickY * v.pixelsPerUnitY + 1e-9L);
    int lower = p0 + half, upper = p0 - half - 1;
    if (v.gridRangeOn) {
        lower = std::min(lower, WorldToPixelY(v, ar, v.gridRange.yLow));
        upper = std::max(upper, WorldToPixelY(v, ar, v.gridRange.yHigh));
    }
    DrawAxisTicks(true, w, axis, lower, upper);
    dev_.Restore();
}

void AxesRenderer::DrawYAxis(const LineStyle& axis) {
    const WorldView& v = st_.view;
    const DrawingArea& ar = st_.area;
    const AxisSettings& s = st_.axis;
    const ViewBox2D& R = v.RectInUse();
    AxisWalk w = WalkY();
    Vec2 a{0, R.yLow + 0.002L * v.halfHeight}, b{0, R.yHigh - 0.002L * v.halfHeight};
    if ((s.gridFlags & 31) == 17 && a.y < 0) a.y = 0;
    ClampToGridRange(v, false, a, b);
    dev_.Save();
    dev_.SelectPen(CanvasPen::Axis);
    if (w.shown) DrawAxisLine(false, a, b, axis);
    const int p0 = WorldToPixelX(v, ar, 0);
    const int half = int(st_.geom.halfTickX * v.pixelsPerUnitX + 1e-9L);
    int left = p0 - half, right = p0 + half + 1;
    if (v.gridRangeOn) {
        left = std::max(left, WorldToPixelX(v, ar, v.gridRange.xLow));
        right = std::min(right, WorldToPixelX(v, ar, v.gridRange.xHigh));
    }
    DrawAxisTicks(false, w, axis, left, right);
    dev_.Restore();
}

void AxesRenderer::XLabelsAt(const AxisWalk& w) {
    const AxisSettings& s = st_.axis;
    const bool onFrame = s.scaleFlags & kNumbersOnFrame;
    if (!(w.shown || onFrame)) return;
    const ViewBox2D& R = st_.view.RectInUse();
    ColourRef bgStore;
    const ColourRef* bg = LabelBackground(bgStore);
    const ColourRef colour = TextColour();
    const bool stacked = s.piX && s.plainIntervalX;
    const LineStyle bar{st_.colours.axisIndex, 1, LineSolid};
    const bool log = st_.view.logAxes != 0;
    long long i0 = w.first, i1 = w.last;
    LimitIndexRange(i0, i1, R.xLow, R.xHigh, st_.render.tickOriginX, s.tickIntervalX);
    for (long long i = i0; i <= i1; ++i) {
        const Real t = st_.render.tickOriginX + Real(i) * s.tickIntervalX;
        if (!MultipleOf(i, s.labelFreqX)) continue;
        if (!(std::fabs(t) > kZeroTick || !w.otherShown || log)) continue;
        const std::uint8_t savedRange = st_.view.gridRangeOn;
        if (log) st_.view.gridRangeOn = 0;
        const bool first = i == w.first;
        if (stacked)
            DrawXPiTickLabel({t, w.anchor}, onFrame, first, colour, 1, bg, bar);
        else
            DrawXTickLabel({t, w.anchor}, onFrame, first, colour, 1, bg);
        st_.view.gridRangeOn = savedRange;
    }
}

void AxesRenderer::YLabelsAt(const AxisWalk& w) {
    const AxisSettings& s = st_.axis;
    const bool onFrame = s.scaleFlags & kNumbersOnFrame;
    if (!(w.shown || onFrame)) return;
    const ViewBox2D& R = st_.view.RectInUse();
    ColourRef bgStore;
    const ColourRef* bg = LabelBackground(bgStore);
    const ColourRef colour = TextColour();
    const bool stacked = s.piY && s.plainIntervalY;
    const LineStyle bar{st_.colours.axisIndex, 1, LineSolid};
    const bool log = st_.view.logAxes != 0;
    long long i0 = w.first, i1 = w.last;
    LimitIndexRange(i0, i1, R.yLow, R.yHigh, st_.render.tickOriginY, s.tickIntervalY);
    for (long long i = i0; i <= i1; ++i) {
        const Real t = st_.render.tickOriginY + Real(i) * s.tickIntervalY;
        if (!MultipleOf(i, s.labelFreqY)) continue;
        if (!(std::fabs(t) > kZeroTick || !w.otherShown || log)) continue;
        const std::uint8_t savedRange = st_.view.gridRangeOn;
        if (log) st_.view.gridRangeOn = 0;
        const bool first = i == w.first;
        if (stacked)
            DrawYPiTickLabel({w.anchor, t}, onFrame, first, colour, 1, bg, bar);
        else
            DrawYTickLabel({w.anchor, t}, onFrame, first, colour, 1, bg);
        st_.view.gridRangeOn = savedRange;
    }
}

// ---------------------------------------------------------------------------------------------
// Tick labels

std::string AxesRenderer::PiSign() const {
    switch (Export()) {
    case ExportFormat::Pictex:
        return "\\pi";
    case ExportFormat::Svg:
        return std::string(1, char(165));
    case ExportFormat::Eps:
        return "p";
    case ExportFormat::None:
        break;
    }
    return std::string(1, char(static_cast<unsigned char>(st_.render.piSymbol)));
}

std::string AxesRenderer::FormatXTickLabel(Real x) const {
    TickLabelFormat f;
    f.decimals = st_.axis.decimalsX;
    f.logarithmic = st_.view.LogX();
    f.pi = st_.axis.piX;
    f.piSign = PiSign();
    f.suffixChar = st_.axis.suffixChar;
    return FormatTickLabel(x, f);
}

std::string AxesRenderer::FormatYTickLabel(Real y) const {
    TickLabelFormat f;
    f.decimals = st_.axis.decimalsY;
    f.logarithmic = st_.view.LogY();
    f.pi = st_.axis.piY;
    f.piSign = PiSign();
    f.suffixChar = st_.axis.suffixChar;
    return FormatTickLabel(y, f);
}

void AxesRenderer::WriteText(const std::string& text, Vec2 anchor, const PixelBox& box, const char* pictexOption,
                             ColourRef colour, int fontSlot, const ColourRef* background) {
    const ExportFormat ex = Export();
    if (ex == ExportFormat::None) {
        DrawLabel(text, {box.left, box.top}, colour, fontSlot, background);
        return;
    }
    WriterText t;
    t.text = text;
    t.anchor = anchor;
    WorldToPixel(st_.view, st_.area, anchor, t.pixel);
    t.pictexOption = pictexOption;
    t.mathMode = true;
    t.colour = colour;
    t.fontSlot = fontSlot;
    t.opaque = background != nullptr;
    t.background = background ? *background : 0;
    writer_->Text(t);
}

void AxesRenderer::DrawXTickLabel(Vec2 anchor, bool onFrame, bool first, ColourRef colour, int fontSlot,
                                  const ColourRef* background) {
    const int s = (onFrame && !st_.view.gridRangeOn && st_.view.logAxes == 0) ? 1 : -1;
    anchor.y += s * st_.render.xLabelGap * st_.view.unitsPerPixelY * MetaScale();
    std::string text = FormatXTickLabel(anchor.x);
    if (!st_.render.opaque) background = nullptr;
    PixelBox box;
    if (!LabelBox(text, anchor, 0, s, box) || !(onFrame || LabelBoxVisible(box))) return;
    if (first) firstLabelBox_ = box;
    WriteText(text, anchor, box, "[t]", colour, fontSlot, background);
}

void AxesRenderer::DrawYTickLabel(Vec2 anchor, bool onFrame, bool first, ColourRef colour, int fontSlot,
                                  const ColourRef* background) {
    if (anchor.y < st_.view.corners.yLow) return;
    const int s = (onFrame && !st_.view.gridRangeOn && st_.view.logAxes == 0) ? 1 : -1;
    anchor.x += s * 3 * st_.view.unitsPerPixelX;
    std::string text = FormatYTickLabel(anchor.y);
    if (!st_.render.opaque) background = nullptr;
    PixelBox box;
    if (!LabelBox(text, anchor, s, 0, box) || !(onFrame || LabelBoxVisible(box))) return;
    if (st_.axis.scaleFlags == 7 && first && firstLabelBox_.left != -1 && box.bottom + 1 > firstLabelBox_.top &&
        box.right > firstLabelBox_.left)
        return;
    WriteText(text, anchor, box, "[l]", colour, fontSlot, background);
}

namespace {

void MoveBox(PixelBox& b, int dx, int dy) {
    b.left += dx;
    b.right += dx;
    b.top += dy;
    b.bottom += dy;
}

}  // namespace

void AxesRenderer::DrawXPiTickLabel(Vec2 anchor, bool onFrame, bool first, ColourRef colour, int fontSlot,
                                    const ColourRef* background, const LineStyle& bar) {
    const int s = (onFrame && !st_.view.gridRangeOn && st_.view.logAxes == 0) ? 1 : -1;
    const Real t = anchor.x;
    anchor.y += s * st_.render.xLabelGap * st_.view.unitsPerPixelY * MetaScale();
    if (!st_.render.opaque) background = nullptr;
    std::string num, den;
    PiMultipleLabel(num, den, t, 100, PiSign());
    Vec2 an = anchor, ad = anchor;
    PixelBox bn, bd;
    const bool vn = LabelBox(num, an, 0, s, bn) && (onFrame || LabelBoxVisible(bn));
    const bool vd = LabelBox(den, ad, 0, s, bd) && (onFrame || LabelBoxVisible(bd));
    if (!vn || !vd) return;
    const Real upy = st_.view.unitsPerPixelY;
    const int h = bn.bottom - bn.top;
    if (s < 0) {
        MoveBox(bd, 0, h);
        ad.y = an.y - h * upy;
    } else {
        MoveBox(bn, 0, -h);
        an.y += h * upy;
    }
    const PixelBox& wide = bn.left <= bd.left ? bn : bd;
    int barLeft = wide.left, barRight = wide.right;
    const int barRow = bn.bottom;
    if (den.empty()) {
        MoveBox(bn, 0, h / 2);
        an.y -= (h / 2) * upy;
    }
    if (first) firstLabelBox_ = {barLeft, bn.top, barRight, bd.bottom};
    const ExportFormat ex = Export();
    if (ex == ExportFormat::Pictex) {
        std::string line = den.empty() ? num : num + "/" + den;
        Vec2 la = anchor;
        PixelBox lb;
        if (LabelBox(line, la, 0, s, lb)) WriteText(line, la, lb, "[t]", colour, fontSlot, background);
        return;
    }
    WriteText(num, an, bn, "[t]", colour, fontSlot, background);
    if (!den.empty()) {
        WriteText(den, ad, bd, "[t]", colour, fontSlot, background);
        if (ex == ExportFormat::None) {
            dev_.MoveTo(barLeft, barRow);
            dev_.LineTo(barRight, barRow);
        } else {
            writer_->PixelLine({barLeft, barRow}, {barRight, barRow}, bar);
        }
    }
}

void AxesRenderer::DrawYPiTickLabel(Vec2 anchor, bool onFrame, bool first, ColourRef colour, int fontSlot,
                                    const ColourRef* background, const LineStyle& bar) {
    if (anchor.y < st_.view.corners.yLow) return;
    const int s = (onFrame && !st_.view.gridRangeOn && st_.view.logAxes == 0) ? 1 : -1;
    const Real t = anchor.y;
    anchor.x += s * 3 * st_.view.unitsPerPixelX;
    if (!st_.render.opaque) background = nullptr;
    std::string num, den;
    PiMultipleLabel(num, den, t, 100, PiSign());
    Vec2 an = anchor, ad = anchor;
    PixelBox bn, bd;
    const bool vn = LabelBox(num, an, s, 1, bn) && (onFrame || LabelBoxVisible(bn));
    const bool vd = LabelBox(den, ad, s, 1, bd) && (onFrame || LabelBoxVisible(bd));
    if (!vn || !vd) return;
    const Real upx = st_.view.unitsPerPixelX, upy = st_.view.unitsPerPixelY;
    const int h = bn.bottom - bn.top;
    MoveBox(bd, 0, h);
    ad.y = an.y - h * upy;
    // Centre the narrower part on the wider one.
    const int wn = bn.right - bn.left, wd = bd.right - bd.left;
    if (wn < wd) {
        const int dx = bd.left - bn.left + (wd - wn) / 2;
        MoveBox(bn, dx, 0);
        an.x += dx * upx;
    } else if (wd < wn) {
        const int dx = bn.left - bd.left + (wn - wd) / 2;
        MoveBox(bd, dx, 0);
        ad.x += dx * upx;
    }
    const PixelBox& wide = bn.left <= bd.left ? bn : bd;
    const int barLeft = wide.left, barRight = wide.right;
    const int barRow = bn.bottom;
    if (den.empty()) {
        MoveBox(bn, 0, h / 2);
        an.y -= (h / 2) * upy;
    }
    if (st_.axis.scaleFlags == 7 && first && firstLabelBox_.left != -1 && bd.bottom + 1 > firstLabelBox_.top &&
        barRight > firstLabelBox_.left)
        return;
    const ExportFormat ex = Export();
    if (ex == ExportFormat::Pictex) {
        std::string line = den.empty() ? num : num + "/" + den;
        Vec2 la = anchor;
        PixelBox lb;
        if (LabelBox(line, la, s, 0, lb)) WriteText(line, la, lb, "[l]", colour, fontSlot, background);
        return;
    }
    WriteText(num, an, bn, "[l]", colour, fontSlot, background);
    if (!den.empty()) {
        WriteText(den, ad, bd, "[l]", colour, fontSlot, background);
        if (ex == ExportFormat::None) {
            dev_.MoveTo(barLeft, barRow);
            dev_.LineTo(barRight, barRow);
        } else {
            writer_->PixelLine({barLeft, barRow}, {barRight, barRow}, bar);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Overlay route and axis names

void AxesRenderer::DrawXTickLabelRow() {
    if (!(st_.axis.scaleFlags & kNumbersOnX)) return;
    XLabelsAt(WalkX());
}

void AxesRenderer::DrawYTickLabelRow() {
    if (!(st_.axis.scaleFlags & kNumbersOnY)) return;
    YLabelsAt(WalkY());
}

void AxesRenderer::DrawTickLabels() {
    const AxisSettings& s = st_.axis;
    dev_.Save();
    dev_.SelectPen(CanvasPen::Label);
    dev_.SelectFont(1);
    firstLabelBox_.left = -1;
    if (!s.labelsWithAxesX) DrawXTickLabelRow();
    if (!s.labelsWithAxesY) DrawYTickLabelRow();
    if (s.originLetter && !(s.scaleFlags & kNumbersOnFrame)) {
        std::string text = "O";
        Vec2 anchor{-st_.geom.halfTickX, -st_.geom.halfTickY};
        PixelBox box;
        ColourRef bgStore;
        const ColourRef* bg = st_.render.opaque ? LabelBackground(bgStore) : nullptr;
        if (LabelBox(text, anchor, -1, -1, box)) {
            if (Export() == ExportFormat::None)
                DrawLabel(text, {box.left, box.top}, TextColour(), 1, bg);
            else
                WriteText(text, anchor, box, "[rt]", TextColour(), 1, bg);
        }
    }
    dev_.Restore();
    if (st_.render.opaque) DrawAxisLabels();
}

void AxesRenderer::DrawAxisLabels() {
    const AxisSettings& s = st_.axis;
    if (!s.labels || !s.axes) return;
    const WorldView& v = st_.view;
    const ViewBox2D& R = v.RectInUse();
    const Real ux = v.unitsPerPixelX * MetaScale(), uy = v.unitsPerPixelY * MetaScale();
    const Real hx = st_.geom.halfTickX, hy = st_.geom.halfTickY;
    dev_.Save();
    dev_.SelectFont(5);
    const ColourRef colour = TextColour();
    const ColourRef bg = st_.colours.labelBackground;
    const Real mx = dev_.TextExtent("m").cx * ux + 2 * hx;
    const Real my = dev_.TextExtent("h").cy * uy + 2 * hy;
    const bool onFrame = s.scaleFlags & kNumbersOnFrame;
    const bool gr = v.gridRangeOn;

    auto place = [&](std::string text, Vec2 anchor, int h, int vAlign, const char* option) {
        PixelBox box;
        if (LabelBox(text, anchor, h, vAlign, box)) WriteText(text, anchor, box, option, colour, 5, &bg);
    };
    {  // x name
        Vec2 anchor{R.xHigh - 4 * ux, 0};
        bool shown;
        int va;
        const char* option;
        if ((s.scaleFlags & kNumbersOnX) && !onFrame) {
            anchor.y = 4 * uy + hy;
            va = 1;
            option = "[b]";
            shown = R.yLow <= 1e-16L && (!gr || R.yHigh >= my);
        } else {
            anchor.y = -hy - 4 * uy;
            va = -1;
            option = "[t]";
            shown = R.yHigh >= -1e-16L && (!gr || R.yLow + my <= 0);
        }
        if (v.LogY()) shown = false;
        if (shown) place(st_.render.axisNames[0], anchor, -1, va, option);
    }
    {  // y name
        Vec2 anchor{0, R.yHigh - 2 * uy};
        bool shown;
        int ha;
        const char* option;
        if ((s.scaleFlags & kNumbersOnY) && !onFrame) {
            anchor.x = 4 * ux + hx;
            ha = 1;
            option = "[lt]";
            shown = R.xLow <= -1e-16L && (!gr || R.xHigh >= mx);
        } else {
            anchor.x = -hx - 4 * ux;
            ha = -1;
            option = "[rt]";
            shown = R.xHigh >= 1e-16L && (!gr || R.xLow + mx <= 0);
        }
        if (v.LogX()) shown = false;
        if (shown) place(st_.render.axisNames[1], anchor, ha, -1, option);
    }
    dev_.Restore();
}

}  // namespace marlith
