#pragma once
// Plane and space vector geometry on 80-bit reals, the magnitude tests on complex values and the
// pen records. Every operation is a pure function of its arguments or changes only the vector it
// is given; nothing here allocates.

#include <cstdint>

#include "base/types.h"
#include "base/vectors.h"

namespace marlith {

// ---- plane vectors -------------------------------------------------------------------------

// Scales v to length 1. Fails (v unchanged) when its length is below 1e-16.
bool Vec2Normalize(Vec2& v);
// Normalises v and then scales it to length s; returns the normalisation's result.
bool Vec2SetLength(Vec2& v, Real s);
// Rotates v by the angle a (radians, counter-clockwise).
void Vec2Rotate(Vec2& v, Real a);
Real Vec2Dot(const Vec2& a, const Vec2& b);
Real Vec2Cross(const Vec2& a, const Vec2& b);
// Euclidean distance; 0 when the squared distance is below 1e-31.
Real Vec2Distance(const Vec2& a, const Vec2& b);
Real Vec2ManhattanDistance(const Vec2& a, const Vec2& b);
Vec2 Vec2Midpoint(const Vec2& a, const Vec2& b);
// (r cos a, r sin a) into out; (0, 0) and false when abs(a) exceeds the largest usable angle.
bool PolarToCartesian(Real r, Real a, Vec2& out);
// v holds (r, a) and is replaced by its Cartesian form, (0, 0) on failure.
bool PolarToCartesianInPlace(Vec2& v);
// As PolarToCartesianInPlace, but v stays unchanged on failure.
bool PolarToCartesianBounded(Vec2& v);
// Angle of the vector (x, y) in (-pi, pi].
Real VectorAngle(Real x, Real y);
// Foot of the perpendicular from p onto the line through a and b, with its parameter t along
// a->b. Fails (outputs untouched) when a and b (nearly) coincide.
bool ProjectOnLine(const Vec2& p, const Vec2& a, const Vec2& b, Vec2& foot, Real& t);
// Angle at the vertex v from p0 to p2, in (-pi, pi], negative when turning clockwise.
Real SignedAngle(const Vec2& p0, const Vec2& v, const Vec2& p2);
// Widens the box [boxMin, boxMax] to hold p; true when anything changed.
bool UpdateBox2(Vec2& boxMin, const Vec2& p, Vec2& boxMax);
bool PointInBox2(const Vec2& p, Real xLow, Real xHigh, Real yLow, Real yHigh);
// Whether p lies in the triangle a, b, c (edges a-b and b-c count as inside, edge c-a does not).
bool PointInTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& p);

// ---- space vectors -------------------------------------------------------------------------

bool Vec3Normalize(Vec3& v);
bool Vec3SetLength(Vec3& v, Real s);
// Divides v by the smallest of its component magnitudes above 1e-16 (first of x, y, z on a tie).
void Vec3NormalizeMax(Vec3& v);
Real Vec3Dot(const Vec3& a, const Vec3& b);
Vec3 Vec3Cross(const Vec3& a, const Vec3& b);
// a . (b x c)
Real Vec3Triple(const Vec3& a, const Vec3& b, const Vec3& c);
Real Vec3Distance(const Vec3& a, const Vec3& b);
Real Vec3ManhattanDistance(const Vec3& a, const Vec3& b);
Vec3 Vec3Midpoint(const Vec3& a, const Vec3& b);
Vec3 Vec3Max(const Vec3& a, const Vec3& b);
Vec3 Vec3Min(const Vec3& a, const Vec3& b);
void UpdateBox3(Vec3& boxMin, const Vec3& p, Vec3& boxMax);
// v holds (r, theta, phi): theta in the xy plane, phi from the z axis. Unchanged on failure.
bool SphericalToCartesian(Vec3& v);
// Foot of the perpendicular from p onto the line a-b. On failure foot is p and t receives the
// squared length of b - a.
bool ProjectOnLine3(const Vec3& p, const Vec3& a, const Vec3& b, Vec3& foot, Real& t);
// Normal (p2 - p1) x (p0 - p1) of the plane through the three points, normalised when asked.
// False, with a fallback normal, when the points span no plane.
bool PlaneNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2, bool normalise, Vec3& normal);
// Two vectors perpendicular to the axis (the second also to the first), scaled to the axis's
// length when asked.
void PerpendicularFrame(const Vec3& axis, bool scale, Vec3& first, Vec3& second);

// ---- complex magnitudes --------------------------------------------------------------------

// Size class of abs(re) + abs(im): 1 below e^-5000, 2 below 1e-16, 5 above e^5000, 4 above the
// complex bound (e^42), else 3 (also for a value that is not a number).
int MagnitudeClass(const Complex& z);
// The real part rounded to an int (always written into n); true when z lies within 1e-9 of it.
bool NearInteger(const Complex& z, int& n);

// ---- pen records ---------------------------------------------------------------------------

// Line types of a pen.
enum : int16_t {
    LineSolid = 0,
    LineDotted = 1,
    LineDashed = 2,
    LineDashDot = 3,
    LineDashDotDot = 4,
    LineNone = -1,
};

// Pen description by palette colour index.
struct LineStyle {
    int16_t ColourIndex = 0;
    int16_t Width = 1;
    int32_t LineType = LineSolid;  // only the low 16 bits are meaningful
    // Colour index and width read together: the index in the low half, the width in the high.
    uint32_t Packed() const {
        return static_cast<uint16_t>(ColourIndex) | (static_cast<uint32_t>(static_cast<uint16_t>(Width)) << 16);
    }
};

// Pen description by colour value (0x00BBGGRR), for the export writers.
struct RgbLineStyle {
    TColor Colour;
    int16_t Width = 1;
    int16_t LineType = LineSolid;
};

void SetPenSpec(LineStyle& style, int16_t colourIndex, int16_t width, int16_t lineType);
void SetPenSpecRgb(RgbLineStyle& style, TColor colour, int16_t width, int16_t lineType);

}  // namespace marlith
