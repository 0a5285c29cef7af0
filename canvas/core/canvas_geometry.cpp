/*
 * Plane geometry for the canvas. ClipSegment cuts a segment to an axis-aligned box:
 * SegmentMissesBox rejects it early, and InsertCrossingSorted gathers the inside ends and the
 * side-line crossings in parameter order. ClipSegmentToView applies this to the view shrunk by one
 * pixel. The arrowhead corners and the polar grid's angle and radius ranges are computed from the
 * view's aspect ratio and the rectangle's position relative to the centre. AngleOf underlies the
 * polar ranges. There is no shared state; each routine works only on its arguments.
 */
#include "canvas/core/canvas_geometry.h"

#include <cmath>
#include <initializer_list>

#include "base/geometry.h"

namespace marlith {

void InsertCrossingSorted(CrossingList& list, Vec2 point, Real t, bool force) {
    // Without force, crossings outside the segment itself are dropped.
    if (!force && !(t >= 0 && t <= 1)) return;
    // Six slots are enough for two ends and four sides; further crossings are ignored.
    if (list.count >= 6) return;
    int at = 0;
    // A t not below the head's is placed after the head, before the first later item whose t is
    // not below it.
    if (list.count > 0 && !(t < list.items[0].t)) {
        at = 1;
        while (at < list.count && list.items[at].t < t) ++at;
    }
    for (int k = list.count; k > at; --k) list.items[k] = list.items[k - 1];
    list.items[at] = Crossing{point, t};
    ++list.count;
}

bool SegmentMissesBox(Real x1, Real x2, Real y1, Real y2, const Vec2& a, const Vec2& b) {
    auto margin = [](Real side, Real p, Real q) {
        // The margin grows with the magnitudes involved. For side 10 and ends 11 and 12 it is
        // 2e-13 + 1e-9*33, about 3.3e-8, so above(10, 11, 12) holds.
        return 2 * kCanvasTolerance + 1e-9L * (std::fabs(side) + std::fabs(p) + std::fabs(q));
    };
    auto below = [&](Real side, Real p, Real q) { return p < side - margin(side, p, q) && q < side - margin(side, p, q); };
    auto above = [&](Real side, Real p, Real q) { return p > side + margin(side, p, q) && q > side + margin(side, p, q); };
    return below(x1, a.x, b.x) || above(x2, a.x, b.x) || below(y1, a.y, b.y) || above(y2, a.y, b.y);
}

bool ClipSegment(Real x1, Real x2, Real y1, Real y2, Vec2& a, Vec2& b, bool force) {
    if (!force && SegmentMissesBox(x1, x2, y1, y2, a, b)) return false;
    auto inside = [&](Vec2 p) { return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2; };
    const bool aIn = inside(a);
    const bool bIn = inside(b);
    // Both ends inside: the segment is returned unchanged. Force skips this and moves the ends out
    // to the border.
    if (aIn && bIn && !force) return true;
    CrossingList list;
    if (aIn) InsertCrossingSorted(list, a, 0, force);
    // Example with box [0,10]x[0,10], a=(-5,5), b=(5,5): line x2 gives t=1.5 and is dropped; line
    // x1 gives t=0.5 at (0,5). Then b is added at t=1, so the result is (0,5)-(5,5).
    const Vec2 d{b.x - a.x, b.y - a.y};
    if (std::fabs(d.x) > kCanvasEpsilon) {
        for (Real X : {x2, x1}) {
            const Real t = (X - a.x) / d.x;
            const Real y = t * d.y + a.y;
            // The crossing counts only where it falls on the side itself, within the tolerance.
            if (y1 <= y + kCanvasTolerance && y <= y2 + kCanvasTolerance) InsertCrossingSorted(list, {X, y}, t, force);
        }
    }
    if (std::fabs(d.y) > kCanvasEpsilon) {
        for (Real Y : {y2, y1}) {
            const Real t = (Y - a.y) / d.y;
            const Real x = t * d.x + a.x;
            if (x1 <= x + kCanvasTolerance && x <= x2 + kCanvasTolerance) InsertCrossingSorted(list, {x, Y}, t, force);
        }
    }
    // No crossing and no inside start: a and b are left as they were.
    if (list.count == 0) return false;
    if (bIn) InsertCrossingSorted(list, b, 1, force);
    // The first and last entries in t order become the new ends.
    a = list.items[0].point;
    b = list.items[list.count - 1].point;
    return true;
}

bool ClipSegmentByValue(Real x1, Real x2, Real y1, Real y2, Vec2 a, Vec2 b, bool force) {
    // a and b are copies here, so only the answer of whether anything remains reaches the caller.
    return ClipSegment(x1, x2, y1, y2, a, b, force);
}

bool ClipSegmentToView(const WorldView& v, Vec2& a, Vec2& b) {
    if (IsInView(v, a) && IsInView(v, b)) return true;
    const ViewBox2D& c = v.corners;
    return ClipSegment(c.xLow + v.unitsPerPixelX, c.xHigh - v.unitsPerPixelX, c.yLow + v.unitsPerPixelY,
                       c.yHigh - v.unitsPerPixelY, a, b, false);
}

Real AngleOf(Real x, Real y) {
    if (std::fabs(x) >= kCanvasEpsilon) {
        // The quadrant is fixed after atan. For x=-1, y=1: atan(-1) = -pi/4, plus pi gives 3pi/4.
        Real r = std::atan(y / x);
        if (x < 0 && y >= 0) r += kPi;
        if (x < 0 && y < 0) r -= kPi;
        return r;
    }
    return y >= 0 ? kHalfPi : -kHalfPi;
}

bool StoredPlane::SetThroughPoints(Vec3 p1, Vec3 p2, Vec3 p3) {
    Vec3 n;
    if (!PlaneNormal(p1, p2, p3, true, n)) return false;
    normal = n;
    // Points on the plane give SignedDistance 0; the sign says which side of the normal a point is
    // on.
    offset = Vec3Dot(n, p1);
    return true;
}

Real StoredPlane::SignedDistance(Vec3 p) const {
    return normal.x * p.x + normal.y * p.y + normal.z * p.z - offset;
}

bool ArrowheadPoints(Vec2 d, Real length, Real a, Vec2& left, Vec2& right) {
    Vec2 n{-d.y, d.x};
    Real m;
    if (std::fabs(a - 1) < kCanvasTolerance) {
        const Real s = d.x * d.x + d.y * d.y;
        m = s < 1e-31L ? 0 : std::sqrt(s);
    } else {
        // With an aspect other than 1, the perpendicular and the length are measured in
        // aspect-corrected units.
        n.y *= a * a;
        const double dx = double(d.x), dy = double(d.y / a);
        m = Real(std::sqrt(dx * dx + dy * dy));
    }
    // A NaN length fails the >= test, so a degenerate direction also returns false.
    if (!(m >= kCanvasTolerance) || !(a != 0) || !std::isfinite(m)) return false;
    const Real ds = length / m;
    // Example with aspect 1, d=(1,0), length 2: back=(-2,0), n=(0,0.9), so left=(-2,0.9) and
    // right=(-2,-0.9).
    const Real ns = kArrowWidthRatio * 0.5L * length / (a * m);
    const Vec2 back{-d.x * ds, -d.y * ds};
    n = {n.x * ns, n.y * ns};
    left = {back.x + n.x, back.y + n.y};
    right = {back.x - n.x, back.y - n.y};
    return true;
}

bool ClampToGridRange(const WorldView& v, bool alongX, Vec2& a, Vec2& b) {
    if (!v.gridRangeOn) return true;
    const ViewBox2D& g = v.gridRange;
    if (alongX) {
        if (a.x < g.xLow) a.x = g.xLow;
        if (b.x > g.xHigh) b.x = g.xHigh;
        // The ends are clamped before this test, so they may already be changed when false is
        // returned.
        return !(b.x < g.xLow || a.x > g.xHigh);
    }
    if (a.y < g.yLow) a.y = g.yLow;
    if (b.y > g.yHigh) b.y = g.yHigh;
    return !(b.y < g.yLow || a.y > g.yHigh);
}

bool PolarAngleRange(Real xMin, Real xMax, Real yMin, Real yMax, Real cx, Real cy, Real& from, Real& to) {
    // Strict comparisons: a centre on the border counts as inside.
    const bool right = xMin > cx, left = xMax < cx, above = yMin > cy, below = yMax < cy;
    if (!right && !left && !above && !below) {
        from = 0;
        to = 2 * kPi;
        return true;
    }
    auto ang = [&](Real x, Real y) { return AngleOf(x - cx, y - cy); };
    // Corners by their sides.
    const Real bl = ang(xMin, yMin), br = ang(xMax, yMin), tl = ang(xMin, yMax), tr = ang(xMax, yMax);
    if (right && below) {
        from = bl;
        to = tr;
    } else if (right && above) {
        from = br;
        to = tl;
    } else if (right) {
        from = bl;
        to = tl;
    } else if (left && below) {
        from = tl;
        to = br;
    } else if (left && above) {
        from = tr;
        to = bl;
    } else if (left) {
        // Only a rectangle wholly to the left straddles the ±pi cut. Example with centre 0 and x
        // in [-3,-1], y in [-1,1]: from 3pi/4, to -3pi/4+2pi = 5pi/4.
        from = tr;
        to = br + 2 * kPi;
    } else if (above) {
        from = br;
        to = bl;
    } else {
        from = tl;
        to = tr;
    }
    // Each partial range returns false; true means the full circle.
    return false;
}

bool PolarRadiusRange(Real xMin, Real xMax, Real yMin, Real yMax, Real cx, Real cy, Vec2 viewCentre,
                      Real& nearest, Real& farthest) {
    auto dist = [](Real dx, Real dy) { return std::sqrt(dx * dx + dy * dy); };
    const bool inXBand = xMin <= cx && cx <= xMax;
    const bool inYBand = yMin <= cy && cy <= yMax;
    // Farther side across each band, chosen against the view's centre.
    const Real farY = cy <= viewCentre.y ? yMax : yMin;
    // Example: rectangle [0,4]x[0,2], centre (1,1), view centre (2,1). The centre lies in both
    // bands, so nearest=0; farX=4, farY=2, and farthest=√10.
    const Real farX = cx < viewCentre.x ? xMax : xMin;
    if (inXBand && inYBand) {
        nearest = 0;
    } else if (inXBand) {
        nearest = std::min(std::fabs(yMin - cy), std::fabs(yMax - cy));
    } else if (inYBand) {
        nearest = std::min(std::fabs(xMin - cx), std::fabs(xMax - cx));
    } else {
        const Real nx = cx < xMin ? xMin : xMax;
        const Real ny = cy < yMin ? yMin : yMax;
        nearest = dist(nx - cx, ny - cy);
    }
    // Farthest corner: the farther x side and the farther y side.
    const Real fx = inXBand ? farX : (std::fabs(xMin - cx) > std::fabs(xMax - cx) ? xMin : xMax);
    const Real fy = inYBand ? farY : (std::fabs(yMin - cy) > std::fabs(yMax - cy) ? yMin : yMax);
    farthest = dist(fx - cx, fy - cy);
    return nearest < kCanvasEpsilon;
}

}  // namespace marlith
