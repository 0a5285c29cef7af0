/*
 * Works out how a device context draws a world arc. For a normal radius it gives the pixel
 * bounding box and the pixel end points. For a radius over 16384 pixels it gives clipped polyline
 * chords.
 */
#include "canvas/core/device_surface.h"

#include <algorithm>
#include <cmath>

#include "canvas/core/canvas_geometry.h"

namespace marlith {

DeviceArc DeviceArcOf(const WorldView& v, const DrawingArea& a, const SurfaceArc& arc) {
    DeviceArc d;
    const Vec2 c = arc.centre;
    const Real radius = arc.radius, start = arc.from, end = arc.to;
    // The larger of the two pixel scales decides the size, so aspect-distorted circles are judged
    // by their bigger axis.
    const Real rpx = std::max(radius * v.pixelsPerUnitX, radius * v.pixelsPerUnitY);
    if (rpx > 16384) {
        d.polyline = true;
        Real span = end - start;
        if (std::fabs(span - 2 * kPi) < kCanvasEpsilon) span = 2 * kPi;
        // Chord count is span*pixels/4, limited to 8..4096. A full circle of 20000 pixels would
        // need about 31416 chords and gets 4096.
        const int n = int(std::clamp(span * rpx / 4, Real(8), Real(4096)));
        Vec2 prev{c.x + radius * std::cos(start), c.y + radius * std::sin(start)};
        for (int k = 1; k <= n; ++k) {
            const Real t = start + span * k / n;
            const Vec2 p{c.x + radius * std::cos(t), c.y + radius * std::sin(t)};
            Vec2 s0 = prev, s1 = p;
            // Chords out of view are skipped, so the pieces are disjoint pairs rather than one
            // path.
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
    // The +1 makes the box exclusive on the right and bottom; top uses c.y+radius because pixel y
    // grows downwards.
    d.box.right = RoundToPixel(WorldToPixelXRaw(v, a, c.x + radius)) + 1;
    d.box.top = RoundToPixel(WorldToPixelYRaw(v, a, c.y + radius));
    d.box.bottom = RoundToPixel(WorldToPixelYRaw(v, a, c.y - radius)) + 1;
    // Spans within epsilon of 2 pi (or NaN) are drawn as whole ellipses, without end points.
    d.whole = !(std::fabs(end - start - 2 * kPi) >= kCanvasEpsilon);
    if (!d.whole) {
        d.start = {RoundToPixel(WorldToPixelXRaw(v, a, c.x + radius * std::cos(start))),
                   RoundToPixel(WorldToPixelYRaw(v, a, c.y + radius * std::sin(start)))};
        d.end = {RoundToPixel(WorldToPixelXRaw(v, a, c.x + radius * std::cos(end))),
                 RoundToPixel(WorldToPixelYRaw(v, a, c.y + radius * std::sin(end)))};
    }
    return d;
}

}  // namespace marlith
