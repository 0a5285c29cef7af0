#pragma once
// World view of a graph canvas and its mapping to device pixels.
//
// World coordinates are 80-bit reals with y upwards; pixel coordinates are 32-bit integers with
// y downwards that already include the drawing area's left and top offsets. Points outside the
// drawing area map to the off-area values one pixel beyond each edge (shifted by the offsets, so
// they stay outside the area also while printing at a page offset).

#include <cstdint>

#include "base/text_helpers.h"
#include "base/types.h"
#include "base/vectors.h"

namespace marlith {

// Rectangle of four reals: x low, x high, y low, y high.
struct ViewBox2D {
    Real xLow = -5;
    Real xHigh = 5;
    Real yLow = -5;
    Real yHigh = 5;
    constexpr ViewBox2D() = default;
    constexpr ViewBox2D(Real xl, Real xh, Real yl, Real yh) : xLow(xl), xHigh(xh), yLow(yl), yHigh(yh) {}
};

// Pixel points and rectangles are the project's TPoint and TRect (base/types.h); a label box
// keeps right = left + width.

// The part of the drawing surface that the mapping reads.
struct DrawingArea {
    int width = 501;
    int height = 501;
    int left = 0;        // page offsets while printing, else 0
    int top = 0;
    int metafileScale = 1;
    bool metafile = false;  // an enhanced metafile is being recorded
    bool printing = false;
    Real printScale = 1;
};

enum : std::uint8_t { kViewCentre = 0, kViewCorners = 1 };

// View state of a graph window.
struct WorldView {
    std::int32_t logAxes = 0;  // 0 none, 1 x, 2 y, 3 both
    Real centreX = 0;
    Real centreY = 0;
    Real halfWidth = 5;
    Real halfHeight = 5;
    Real unitsPerPixelX = 0.02L;
    Real unitsPerPixelY = 0.02L;
    Real pixelsPerUnitX = 50;
    Real pixelsPerUnitY = 50;
    ViewBox2D corners{-5, 5, -5, 5};
    ViewBox2D gridRange{-5, 5, -5, 5};
    Real aspect = 1;
    Real zoomFactor = 1.1L;
    Real panFraction = 0.01L;
    std::uint8_t gridRangeOn = 0;
    std::uint8_t viewMode = kViewCentre;

    bool LogX() const { return logAxes == 1 || logAxes == 3; }
    bool LogY() const { return logAxes == 2 || logAxes == 3; }
    // The rectangle the axes, ticks and grid use: the grid range while it is on, else the view.
    const ViewBox2D& RectInUse() const { return gridRangeOn ? gridRange : corners; }
};

// Limits that keep every view finite and resolvable. Half extents stay within
// [max(kMinHalfExtent, kMinRelativeHalfExtent * |centre|), kMaxHalfExtent], the centre within
// +-kMaxCentre, the zoom factor within [kMinZoomFactor, kMaxZoomFactor].
inline constexpr Real kMinHalfExtent = 1e-12L;
inline constexpr Real kMinRelativeHalfExtent = 1e-12L;
inline constexpr Real kMaxHalfExtent = 1e300L;
inline constexpr Real kMaxCentre = 1e300L;
inline constexpr Real kMinZoomFactor = 1e-16L;
inline constexpr Real kMaxZoomFactor = 1e16L;

// Nearest int32: exact halves toward zero, saturating at +-2147483647; not-a-number gives 0.
int RoundToPixel(Real x);

// Clamp helpers for the view limits (non-finite values become the nearest limit, NaN the
// default given).
Real ClampCentre(Real c);
Real ClampHalfExtent(Real h, Real centre);
Real ClampZoomFactor(Real f);

// Units and pixels per unit from the half extents and the area (guards an area below two
// pixels and zero half extents).
void UpdateScales(WorldView& v, const DrawingArea& a);

// Re-derives the view from its primary values (corners in corners mode, centre, half-width and
// aspect ratio in centre mode), keeping the view limits, then updates the scales. The grid range
// is not touched.
void RecomputeView(WorldView& v, const DrawingArea& a);

// The non-undoable core of every view change.
void SetView(WorldView& v, const DrawingArea& a, Real cx, Real cy, Real hw, Real hh, bool corners);

// World to pixel.
int WorldToPixelX(const WorldView& v, const DrawingArea& a, Real x);
int WorldToPixelY(const WorldView& v, const DrawingArea& a, Real y);
bool WorldToPixelXChecked(const WorldView& v, const DrawingArea& a, Real x, int& out);
bool WorldToPixelYChecked(const WorldView& v, const DrawingArea& a, Real y, int& out);
Real WorldToPixelXRaw(const WorldView& v, const DrawingArea& a, Real x);
Real WorldToPixelYRaw(const WorldView& v, const DrawingArea& a, Real y);
// The point's pixel; false when it lies off the area (either coordinate at its off-area value).
// Inline: curves map every sample.
inline bool WorldToPixel(const WorldView& v, const DrawingArea& a, Vec2 p, TPoint& out);

// Pixel to world.
Real PixelToWorldX(const WorldView& v, const DrawingArea& a, int px);
Real PixelToWorldY(const WorldView& v, const DrawingArea& a, int py);
Vec2 PixelToWorld(const WorldView& v, const DrawingArea& a, TPoint p);

// Rectangles.
TRect WorldRectToPixels(const WorldView& v, const DrawingArea& a, const ViewBox2D& r);
ViewBox2D PixelRectToWorld(const WorldView& v, const DrawingArea& a, const TRect& r);

// Inside the view corners (bounds included), or inside the grid range while that is on.
inline bool IsInView(const WorldView& v, Vec2 p) {
    const ViewBox2D& r = v.RectInUse();
    return r.xLow <= p.x && p.x <= r.xHigh && r.yLow <= p.y && p.y <= r.yHigh;
}

namespace world_view_detail {

// Nearest integer of 0 <= a <= 2147483647, an exact half downwards. The integer part comes from
// the FPU's own rounding to nearest (a cast would switch the FPU's rounding mode for every pixel,
// and the library's llrint is a call); a half that it rounded up is stepped down. The difference
// of the two is exact (they are within a half of each other).
inline int RoundNonNegative(Real a) {
    std::int64_t i = NearestInt64(a);
    if (Real(i) - a == 0.5L) --i;
    return int(i);
}

// Maps an offset p within an extent n to a device coordinate; off-area values are one pixel
// outside the area on either side, shifted by the area's origin like the inside values.
inline bool MapOffset(Real p, int n, int origin, int& out) {
    if (p > n) {
        out = origin + n + 1;
        return false;
    }
    if (!(p >= 0)) {
        out = origin - 1;
        return false;
    }
    out = origin + RoundNonNegative(p);  // 0 <= p <= n
    return true;
}

}  // namespace world_view_detail

inline bool WorldToPixel(const WorldView& v, const DrawingArea& a, Vec2 p, TPoint& out) {
    using namespace world_view_detail;
    const bool inX = MapOffset((p.x - v.corners.xLow) * v.pixelsPerUnitX, a.width, a.left, out.x);
    const bool inY = MapOffset((v.corners.yHigh - p.y) * v.pixelsPerUnitY, a.height, a.top, out.y);
    return inX && inY;
}

}  // namespace marlith
