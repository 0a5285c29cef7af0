#include "canvas/core/device_surface.h"

#include <algorithm>
#include <cmath>

#include "canvas/core/canvas_geometry.h"

namespace marlith {

DeviceArc DeviceArcOf(const WorldView& v, const DrawingArea& a, const SurfaceArc& arc) {
    DeviceArc d;
    const Vec2 c = arc.centre;
    const Real radius = arc.radius, start = arc.from, end = arc.to;
    const Real rpx = std::max(radius * v.pixelsPerUnitX, radius * v.pixelsPerUnitY);
    if (rpx > 16384) {
        d.polyline = true;
        Real span = end - start;
        if (std::fabs(span - 2 * kPi) < kCanvasEpsilon) span = 2 * kPi;
        const int n = int(std::clamp(span * rpx / 4, Real(8), Real(4096)));
        Vec2 prev{c.x + radius * std::cos(start), c.y + radius * std::sin(start)};
        for (int k = 1; k <= n; ++k) {
            const Real t = start + span * k / n;
            const Vec2 p{c.x + radius * std::cos(t), c.y + radius * std::sin(t)};
            Vec2 s0 = prev, s1 = p;
            if (ClipSegmentToView(v, s0, s1)) {
                TPoint p0, p1;
                WorldToPixel(v, a, s0, p0);
                WorldToPixel(v, a, s1, p1);
                d.pieces.push_back(p0);
                d.pieces.push_back(p1);
            }
            prev = p;
        }
        return d;
    }
    d.box.left = RoundToPixel(WorldToPixelXRaw(v, a, c.x - radius));
    d.box.right = RoundToPixel(WorldToPixelXRaw(v, a, c.x + radius)) + 1;
    d.box.top = RoundToPixel(WorldToPixelYRaw(v, a, c.y + radius));
    d.box.bottom = RoundToPixel(WorldToPixelYRaw(v, a, c.y - radius)) + 1;
    d.whole = !(std::fabs(end - start - 2 * kPi) >= kCanvasEpsilon);
    if (!d.whole) {
        d.start = {RoundToPixel(WorldToPixelXRaw(v, a, c.x + radius * std::cos(start))),
                   RoundToPixel(WorldToPixelYRaw(v, a, c.y + radius * std::sin(start)))};
        d.end = {RoundToPixel(WorldToPixelXRaw(v, a, c.x + radius * std::cos(end))),
                 RoundToPixel(WorldToPixelYRaw(v, a, c.y + radius * std::sin(end)))};
    }
    return d;
}

void DeviceSurface::Segment(Vec2, Vec2, TPoint pa, TPoint pb, const LineStyle&, SegmentRole) {
    MoveTo(pa.x, pa.y);
    LineTo(pb.x, pb.y);
}

void DeviceSurface::PixelSegment(TPoint a, TPoint b, const LineStyle&) {
    MoveTo(a.x, a.y);
    LineTo(b.x, b.y);
}

void DeviceSurface::Polyline(const Vec2*, const TPoint* pixels, int count, const LineStyle&) {
    if (count >= 2) PolylinePixels(pixels, count);
}

void DeviceSurface::Polygon(const Vec2*, const TPoint* pixels, int count, const LineStyle&) {
    PolygonPixels(pixels, count);
}

void DeviceSurface::Marker(Vec2, TPoint pixel, int shape, int r, const LineStyle&) {
    const int x = pixel.x, y = pixel.y;
    auto line = [&](int x0, int y0, int x1, int y1) {
        MoveTo(x0, y0);
        LineTo(x1, y1);
    };
    auto outline = [&] {
        MoveTo(x - r, y - r);
        LineTo(x + r, y - r);
        LineTo(x + r, y + r);
        LineTo(x - r, y + r);
        LineTo(x - r, y - r);
    };
    auto triangle = [&](TPoint a, TPoint b, TPoint c) {
        const TPoint p[3] = {a, b, c};
        PolygonPixels(p, 3);
    };
    switch (shape) {
    case kMarkerFilledSquare:
        Rectangle(x - r, y - r, x + r + 1, y + r + 1);
        break;
    case kMarkerFilledCircle:
        Ellipse(x - r, y - r, x + r + 1, y + r + 1);
        break;
    case kMarkerTriangleUp:
        triangle({x - r, y + r}, {x + r, y + r}, {x, y - r});
        break;
    case kMarkerTriangleDown:
        triangle({x - r, y - r}, {x + r, y - r}, {x, y + r});
        break;
    case kMarkerTriangleRight:
        triangle({x - r, y - r}, {x - r, y + r}, {x + r, y});
        break;
    case kMarkerTriangleLeft:
        triangle({x + r, y - r}, {x + r, y + r}, {x - r, y});
        break;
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
        LineTo(x - r, y - r);
        LineTo(x - r, y + r);
        LineTo(x + r, y + r);
        LineTo(x + r, y - r);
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

void DeviceSurface::GridMark(Vec2, TPoint p, int hx, int hy, int lead, const LineStyle&) {
    MoveTo(p.x - hx - lead, p.y);
    LineTo(p.x + hx + 1, p.y);
    MoveTo(p.x, p.y - hy - lead);
    LineTo(p.x, p.y + hy + 1);
}

void DeviceSurface::Arrowhead(const SurfaceArrowhead& h, const LineStyle&) {
    if (h.filled) {
        PolygonPixels(h.pixels, 3);
        return;
    }
    MoveTo(h.pixels[0].x, h.pixels[0].y);
    LineTo(h.pixels[1].x, h.pixels[1].y);
    MoveTo(h.pixels[1].x, h.pixels[1].y);
    LineTo(h.pixels[2].x, h.pixels[2].y);
}

void DeviceSurface::Arc(const SurfaceArc& arc) {
    const DeviceArc d = DeviceArcOf(view_, area_, arc);
    if (d.polyline) {
        for (std::size_t i = 0; i + 1 < d.pieces.size(); i += 2) {
            MoveTo(d.pieces[i].x, d.pieces[i].y);
            LineTo(d.pieces[i + 1].x, d.pieces[i + 1].y);
        }
    } else if (d.whole) {
        SelectBrush(SurfaceBrush::Hollow());
        Ellipse(d.box.left, d.box.top, d.box.right, d.box.bottom);
    } else {
        ArcPixels(d.box, d.start, d.end);
    }
}

}  // namespace marlith
