/*
 * Keeps a graph window's world view within the view limits and maps between world coordinates and
 * device pixels. SetView writes the primary values for the chosen mode and calls RecomputeView,
 * which clamps them, derives the other representation and the aspect ratio, and ends with
 * UpdateScales. The mapping functions read only the corners and the per-pixel scales, so their
 * results follow the last recompute. Points off the area go through MapOffset to the values one
 * pixel past the nearer edge.
 */
#include "canvas/core/world_view.h"

#include <algorithm>
#include <cmath>

#include "base/text_helpers.h"

namespace marlith {

using world_view_detail::MapOffset;
using world_view_detail::RoundNonNegative;

int RoundToPixel(Real x) {
    if (std::isnan(x)) return 0;
    const bool negative = x < 0;
    const Real ax = negative ? -x : x;
    // Tested before rounding so the integer from RoundNonNegative always fits an int; both signs
    // saturate at 2147483647, so the negation stays representable.
    if (ax > 2147483647.0L) return negative ? -2147483647 : 2147483647;
    const int i = RoundNonNegative(ax);  // an exact half stays toward zero
    return negative ? -i : i;
}

Real ClampCentre(Real c) {
    if (std::isnan(c)) return 0;
    return std::clamp(c, -kMaxCentre, kMaxCentre);
}

// The floor grows with the centre: a centre of 1e6 gives max(1e-12, 1e-12 * 1e6) = 1e-6. A
// negative h is taken by its magnitude and an infinite one becomes kMaxHalfExtent; a non-finite
// centre leaves only the absolute floor.
Real ClampHalfExtent(Real h, Real centre) {
    Real lo = kMinHalfExtent;
    if (std::isfinite(centre)) lo = std::max(lo, kMinRelativeHalfExtent * std::fabs(centre));
    if (std::isnan(h)) return lo;
    return std::clamp(std::fabs(h), lo, kMaxHalfExtent);
}

Real ClampZoomFactor(Real f) {
    if (std::isnan(f)) return 1.1L;
    return std::clamp(f, kMinZoomFactor, kMaxZoomFactor);
}

// Dividing by width - 1 puts the two corners on the first and last pixel: width 501 and half-width
// 5 give 10 / 500 = 0.02 units per pixel. A zero or NaN extent falls back to the minimum half
// extent, so the reciprocals below never divide by zero.
void UpdateScales(WorldView& v, const DrawingArea& a) {
    const Real w1 = Real(std::max(a.width - 1, 1));
    const Real h1 = Real(std::max(a.height - 1, 1));
    v.unitsPerPixelX = 2 * v.halfWidth / w1;
    v.unitsPerPixelY = 2 * v.halfHeight / h1;
    if (!(v.unitsPerPixelX > 0)) v.unitsPerPixelX = 2 * kMinHalfExtent / w1;
    if (!(v.unitsPerPixelY > 0)) v.unitsPerPixelY = 2 * kMinHalfExtent / h1;
    v.pixelsPerUnitX = 1 / v.unitsPerPixelX;
    v.pixelsPerUnitY = 1 / v.unitsPerPixelY;
}

void RecomputeView(WorldView& v, const DrawingArea& a) {
    const Real w = Real(std::max(a.width, 1));
    const Real h = Real(std::max(a.height, 1));
    if (v.viewMode == kViewCorners) {
        ViewBox2D& c = v.corners;
        Real cx = ClampCentre((c.xLow + c.xHigh) * 0.5L);
        Real cy = ClampCentre((c.yHigh + c.yLow) * 0.5L);
        Real hw = (c.xHigh - c.xLow) * 0.5L;
        Real hh = (c.yHigh - c.yLow) * 0.5L;
        const Real chw = ClampHalfExtent(hw, cx);
        const Real chh = ClampHalfExtent(hh, cy);
        // The corners are rebuilt only when clamping moved the centre or a half extent, so a valid
        // rectangle keeps its exact bounds rather than being rewritten as centre plus or minus
        // half extent.
        if (!(chw == hw) || !(cx == (c.xLow + c.xHigh) * 0.5L)) {
            hw = chw;
            c.xLow = cx - hw;
            c.xHigh = cx + hw;
        }
        if (!(chh == hh) || !(cy == (c.yHigh + c.yLow) * 0.5L)) {
            hh = chh;
            c.yLow = cy - hh;
            c.yHigh = cy + hh;
        }
        // Aspect is world units per pixel in y over those in x: a 501 by 501 area with corners
        // -5..5 on both axes gives 1.
        v.aspect = w * (c.yHigh - c.yLow) / ((c.xHigh - c.xLow) * h);
        v.centreX = cx;
        v.centreY = cy;
        v.halfWidth = hw;
        v.halfHeight = hh;
    } else {
        v.centreX = ClampCentre(v.centreX);
        v.centreY = ClampCentre(v.centreY);
        v.halfWidth = ClampHalfExtent(v.halfWidth, v.centreX);
        if (!(v.aspect > 0) || !std::isfinite(v.aspect)) v.aspect = 1;
        // Centre mode derives the height from the width: a 1000 by 500 area with aspect 1 and
        // half-width 5 gives 500 * 1 * 5 / 1000 = 2.5.
        const Real hh = h * v.aspect * v.halfWidth / w;
        v.halfHeight = ClampHalfExtent(hh, v.centreY);
        // When the clamp moved the half-height, the aspect is taken from the stored height, so a
        // later recompute reproduces the same view.
        if (!(v.halfHeight == hh)) v.aspect = v.halfHeight * w / (h * v.halfWidth);
        v.corners.xLow = v.centreX - v.halfWidth;
        v.corners.xHigh = v.centreX + v.halfWidth;
        v.corners.yLow = v.centreY - v.halfHeight;
        v.corners.yHigh = v.centreY + v.halfHeight;
    }
    UpdateScales(v, a);
}

void SetView(WorldView& v, const DrawingArea& a, Real cx, Real cy, Real hw, Real hh, bool corners) {
    v.viewMode = corners ? kViewCorners : kViewCentre;
    if (corners) {
        cx = ClampCentre(cx);
        cy = ClampCentre(cy);
        hw = ClampHalfExtent(hw, cx);
        hh = ClampHalfExtent(hh, cy);
        v.corners.xLow = cx - hw;
        v.corners.xHigh = cx + hw;
        v.corners.yLow = cy - hh;
        v.corners.yHigh = cy + hh;
        RecomputeView(v, a);
        return;
    }
    v.centreX = cx;
    v.centreY = cy;
    v.halfWidth = hw;
    RecomputeView(v, a);
    // The first recompute derived the half-height from width and aspect; a larger requested
    // half-height widens the view by the same ratio so all of it fits. Example: hw 5 giving
    // half-height 2.5 with hh 4 asked becomes hw 4 * 5 / 2.5 = 8 and half-height 4.
    if (hh > v.halfHeight && v.halfHeight > 0) {
        v.halfWidth = hh * v.halfWidth / v.halfHeight;
        RecomputeView(v, a);
    }
}

namespace {

// Offset of a world value from the left (top) edge in pixels, unrounded.
Real OffsetX(const WorldView& v, Real x) { return (x - v.corners.xLow) * v.pixelsPerUnitX; }
Real OffsetY(const WorldView& v, Real y) { return (v.corners.yHigh - y) * v.pixelsPerUnitY; }

}  // namespace

int WorldToPixelX(const WorldView& v, const DrawingArea& a, Real x) {
    int out;
    // The off-area result is returned as it stands; the checked variants below report it.
    MapOffset(OffsetX(v, x), a.width, a.left, out);
    return out;
}

int WorldToPixelY(const WorldView& v, const DrawingArea& a, Real y) {
    int out;
    MapOffset(OffsetY(v, y), a.height, a.top, out);
    return out;
}

bool WorldToPixelXChecked(const WorldView& v, const DrawingArea& a, Real x, int& out) {
    return MapOffset(OffsetX(v, x), a.width, a.left, out);
}

bool WorldToPixelYChecked(const WorldView& v, const DrawingArea& a, Real y, int& out) {
    return MapOffset(OffsetY(v, y), a.height, a.top, out);
}

// The raw forms skip rounding and the off-area mapping, so they can lie far outside the area.
Real WorldToPixelXRaw(const WorldView& v, const DrawingArea& a, Real x) { return OffsetX(v, x) + a.left; }
Real WorldToPixelYRaw(const WorldView& v, const DrawingArea& a, Real y) { return OffsetY(v, y) + a.top; }

Real PixelToWorldX(const WorldView& v, const DrawingArea& a, int px) {
    return Real(px - a.left) * v.unitsPerPixelX + v.corners.xLow;
}

Real PixelToWorldY(const WorldView& v, const DrawingArea& a, int py) {
    // Pixel y runs downwards, so the row at a.top gives corners.yHigh.
    return v.corners.yHigh - Real(py - a.top) * v.unitsPerPixelY;
}

Vec2 PixelToWorld(const WorldView& v, const DrawingArea& a, TPoint p) {
    return {PixelToWorldX(v, a, p.x), PixelToWorldY(v, a, p.y)};
}

TRect WorldRectToPixels(const WorldView& v, const DrawingArea& a, const ViewBox2D& r) {
    TRect b;
    // Each edge is clipped to the area; a rectangle wholly off one side ends with left beyond
    // right or top beyond bottom.
    b.left = std::max(WorldToPixelX(v, a, r.xLow), a.left);
    b.right = std::min(WorldToPixelX(v, a, r.xHigh), a.left + a.width);
    b.top = std::max(WorldToPixelY(v, a, r.yHigh), a.top);
    b.bottom = std::min(WorldToPixelY(v, a, r.yLow), a.top + a.height);
    return b;
}

ViewBox2D PixelRectToWorld(const WorldView& v, const DrawingArea& a, const TRect& r) {
    // The pixel bottom gives the world y low and the pixel top the y high, since pixel y runs
    // downwards.
    return {PixelToWorldX(v, a, r.left), PixelToWorldX(v, a, r.right), PixelToWorldY(v, a, r.bottom),
            PixelToWorldY(v, a, r.top)};
}

}  // namespace marlith
