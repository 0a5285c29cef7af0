#pragma once
// Plane geometry of the graph canvas: segment clipping against a rectangle, the angle function,
// the stored plane of the hidden-point tests, arrowhead corners, the grid-range clamp of axis
// segments and the angle and radius ranges of the polar grid.

#include "canvas/core/world_view.h"

namespace marlith {

inline constexpr Real kCanvasEpsilon = 1e-16L;    // Epsilon
inline constexpr Real kCanvasTolerance = 1e-13L;  // Tolerance
inline constexpr Real kPi = Real(3.14159265358979323846);  // the double value widened
inline constexpr Real kHalfPi = 1.57079632679489661923132169163975144L;
inline constexpr Real kArrowWidthRatio = 0.9L;

// One crossing of a segment with a side line, at segment parameter t.
struct Crossing {
    Vec2 point;
    Real t = 0;
};

// The crossings of one segment: at most the two ends and four side lines.
struct CrossingList {
    Crossing items[6];
    int count = 0;
};

// Inserts in ascending t; an element equal to an existing t goes after it (but a t below the
// head's becomes the head). Without force only 0 <= t <= 1 is inserted.
void InsertCrossingSorted(CrossingList& list, Vec2 point, Real t, bool force);

// Clips segment a-b to x1 <= x <= x2, y1 <= y <= y2. False, ends unchanged, when nothing is left.
// With force the ends move out to the border along their line even when they lie inside.
// (Without force, a segment that SegmentMissesBox is refused at once.)
bool ClipSegment(Real x1, Real x2, Real y1, Real y2, Vec2& a, Vec2& b, bool force);
bool ClipSegmentByValue(Real x1, Real x2, Real y1, Real y2, Vec2 a, Vec2 b, bool force);

// Whether both ends of a-b lie beyond one side of the box by more than the clip's tolerance
// (and far more than the rounding of its arithmetic), so that nothing of it can be left.
bool SegmentMissesBox(Real x1, Real x2, Real y1, Real y2, const Vec2& a, const Vec2& b);

// Clips to the view shrunk by one pixel on every side unless both ends are in view.
bool ClipSegmentToView(const WorldView& v, Vec2& a, Vec2& b);

// Angle in (-pi, pi]; pi/2 or -pi/2 when |x| < 1e-16.
Real AngleOf(Real x, Real y);
inline Real AngleOfVec2(Vec2 p) { return AngleOf(p.x, p.y); }

// Plane stored for the hidden-point tests of 3D windows.
struct StoredPlane {
    Vec3 normal{0, 0, 1};
    Real offset = 0;
    // False, plane unchanged, when the three points do not span a plane.
    bool SetThroughPoints(Vec3 p1, Vec3 p2, Vec3 p3);
    Real SignedDistance(Vec3 p) const;
};

// Base corners of an arrowhead as offsets from its tip for an arrow along `direction`, of
// length `length` in x units, drawn with the view's aspect ratio. False, outputs untouched,
// for a degenerate direction.
bool ArrowheadPoints(Vec2 direction, Real length, Real aspect, Vec2& left, Vec2& right);

// Limits a (lower end) and b (upper end) to the grid range along x (or y); false when nothing
// of the segment is left. With the grid range off: true, nothing changed.
bool ClampToGridRange(const WorldView& v, bool alongX, Vec2& a, Vec2& b);

// Directions (from < to, radians) under which the rectangle is seen from the centre; true with
// (0, 2 pi) when the centre lies in the rectangle (border included).
bool PolarAngleRange(Real xMin, Real xMax, Real yMin, Real yMax, Real cx, Real cy, Real& from, Real& to);

// Nearest and farthest distance from the centre to the rectangle; true when the nearest is
// below 1e-16. `viewCentre` decides the farther side across a band.
bool PolarRadiusRange(Real xMin, Real xMax, Real yMin, Real yMax, Real cx, Real cy, Vec2 viewCentre,
                      Real& nearest, Real& farthest);

}  // namespace marlith
