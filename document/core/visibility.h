#pragma once
// Geometry of the point visibility tests: whether a point lies in the view box, which hidden-part
// test a surface item answers, the point the hidden-part test asks about, and the crossing of a
// line with a circle (the sight test of cylindrical surfaces).

#include <cstdint>

#include "base/vectors.h"

namespace marlith {

struct PlotItem;

// The visibility settings of a window's points.
struct VisibilitySettings {
    std::uint8_t HiddenParts = 0;      // the hidden-parts option of the 3D window
    Real HiddenTestOffset = 0.1L;      // recomputed by the 3D window from its scene box
    std::int16_t MarkSizePixels = 7;
    // The mark size in world units (UpdateMarkLength).
    Real ArrowHeadSize = 0.2L;
};

// ViewBoxMin <= p <= ViewBoxMax in x, y and z, bounds included.
bool IsInsideBox(const Vec3& boxMin, const Vec3& boxMax, const Vec3& p);
// Strictly inside the view rectangle.
bool IsStrictlyInRect(Real xLow, Real xHigh, Real yLow, Real yHigh, const Vec2& p);

// The per-surface test an item answers in the hidden-part test.
enum class HiddenTest : std::uint8_t { None, Implicit, Explicit, Cylindrical, Plane, Parametric };
// None unless the item is shown, a surface (implicit surfaces included) and not hollow; then by
// its kind: 305 and 307 with an implicit profile Implicit, 301 Explicit, 302 Cylindrical, 315
// Plane, 303, 306, 307 and 316 Parametric.
HiddenTest HiddenTestOf(const PlotItem& item);

// The point the hidden-part test asks about: p moved toward the observer by `offset` (ten times
// that while a mesh surface is shown), so that the surface p lies on does not hide it.
Vec3 HiddenTestPoint(const Vec3& observer, const Vec3& p, Real offset, bool meshShown);

// Line through p1 and p2 against the circle (centre, r). 1: no crossing (also for p1 = p2),
// nothing changed. -1: the line touches the circle; both ends become the touching point. 0: the
// crossings a (nearer p1) and b: with `replaceBoth` p1 := a and p2 := b; otherwise only an end
// farther than r + 0.001 from the centre moves, p1 to a and p2 to b.
int IntersectLineCircle(const Vec2& centre, Real r, Vec2& p1, Vec2& p2, bool replaceBoth);

}  // namespace marlith
