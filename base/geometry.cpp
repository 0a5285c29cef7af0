/*
 * Plane and space vector arithmetic, angle and projection helpers, magnitude bands for complex
 * values and small setters for pen records, all on the Real type. The tolerances at the top decide
 * when a length counts as zero. Functions that would divide by a length or a squared length check
 * it first and report failure through a bool, each filling or leaving its output as described at
 * that function. Angles given to sin and cos are bounded by kTrigArgLimit, and the functions keep
 * no state between calls.
 */
#include "base/geometry.h"

#include <cmath>
#include <initializer_list>

#include "base/text_helpers.h"

namespace marlith {

namespace {

// The engine's tolerances, with the same values and derivation as formula/core/constants.h
// (which this layer cannot link).
constexpr Real kEpsilon = 1e-16;
// Compared with sums of squares, so a squared length below it is taken as zero without calling
// sqrt.
constexpr Real kSquareEpsilon = 1e-31;
// Largest angle magnitude passed to sin or cos; a larger or NaN angle makes the polar and
// spherical conversions return false.
constexpr Real kTrigArgLimit = 5e18;
constexpr Real kPi = 3.14159265358979323846;  // the double value, widened
constexpr Real kHalfPi = 1.57079632679489661923;
// Written out (the correctly rounded 80-bit values): not every compiler folds std::exp.
constinit const Real kExpMax = 0xb.1ef4b7bf715d351p+7210L;  // std::exp(5000.0L)
constinit const Real kExpMin = 0xb.8284b537225ea68p-7217L;  // std::exp(-5000.0L)
constinit const Real kBigValue = 0xc.1192ac1008ac8p+57L;  // std::exp(42.0)

// Difference a - b, used below for edge vectors and offsets from a vertex.
Vec2 Sub(const Vec2& a, const Vec2& b) { return {a.x - b.x, a.y - b.y}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

// ---- plane vectors -------------------------------------------------------------------------

bool Vec2Normalize(Vec2& v) {
    const Real q = v.x * v.x + v.y * v.y;
    const Real len = q < kSquareEpsilon ? 0 : std::sqrt(q);
    // The negated comparison also rejects a NaN length, so a zero, tiny or NaN vector returns
    // false and is left unchanged.
    if (!(len >= kEpsilon)) return false;
    const Real inv = 1 / len;
    v.x *= inv;
    v.y *= inv;
    return true;
}

bool Vec2SetLength(Vec2& v, Real s) {
    const bool ok = Vec2Normalize(v);
    if (ok) {
        v.x *= s;
        v.y *= s;
    }
    return ok;
}

void Vec2Rotate(Vec2& v, Real a) {
    const Real c = std::cos(a), s = std::sin(a);
    // Both coordinates are computed from the old values before either is stored; (1, 0) turned by
    // pi/2 gives (0, 1).
    const Real x = v.x * c - v.y * s;
    const Real y = v.y * c + v.x * s;
    v.x = x;
    v.y = y;
}

Real Vec2Dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }

Real Vec2Cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

Real Vec2Distance(const Vec2& a, const Vec2& b) {
    const Real dx = b.x - a.x, dy = b.y - a.y;
    const Real q = dx * dx + dy * dy;
    return q < kSquareEpsilon ? 0 : std::sqrt(q);
}

Real Vec2ManhattanDistance(const Vec2& a, const Vec2& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

Vec2 Vec2Midpoint(const Vec2& a, const Vec2& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

bool PolarToCartesian(Real r, Real a, Vec2& out) {
    if (!(std::fabs(a) <= kTrigArgLimit)) {
        // On a rejected angle the output is zeroed before false is returned.
        out = Vec2{0, 0};
        return false;
    }
    out = Vec2{r * std::cos(a), r * std::sin(a)};
    return true;
}

bool PolarToCartesianInPlace(Vec2& v) {
    Vec2 out;
    const bool ok = PolarToCartesian(v.x, v.y, out);
    // The output is copied back even on failure, so v becomes (0, 0); PolarToCartesianBounded
    // instead leaves v unchanged.
    v = out;
    return ok;
}

bool PolarToCartesianBounded(Vec2& v) {
    if (!(std::fabs(v.y) <= kTrigArgLimit)) return false;
    const Real r = v.x, a = v.y;
    v = Vec2{r * std::cos(a), r * std::sin(a)};
    return true;
}

Real VectorAngle(Real x, Real y) {
    // A near-vertical vector skips the division: negative y gives -pi/2, anything else pi/2, so
    // (0, 0) gives pi/2.
    if (std::fabs(x) < kEpsilon) return y < 0 ? -kHalfPi : kHalfPi;
    Real t = std::atan(y / x);
    // Moves atan's (-pi/2, pi/2) result into the left half-plane: (-1, 1) gives atan(-1) = -pi/4,
    // plus pi is 3pi/4.
    if (x < 0) t += y >= 0 ? kPi : -kPi;
    return t;
}

// Foot of the perpendicular from p to line ab, with t = 0 at a and t = 1 at b; when a and b nearly
// coincide, false is returned and foot and t stay untouched.
bool ProjectOnLine(const Vec2& p, const Vec2& a, const Vec2& b, Vec2& foot, Real& t) {
    const Vec2 e = Sub(b, a), d = Sub(p, a);
    const Real ee = Vec2Dot(e, e);
    if (!(ee >= kEpsilon)) return false;
    t = Vec2Dot(d, e) / ee;
    foot = Vec2{a.x + t * e.x, a.y + t * e.y};
    return true;
}

// Angle at v from p0 to p2, in [-pi, pi], negative when the cross product of u and w is negative.
Real SignedAngle(const Vec2& p0, const Vec2& v, const Vec2& p2) {
    const Vec2 u = Sub(p0, v), w = Sub(p2, v);
    const Real q = Vec2Dot(u, u) * Vec2Dot(w, w);
    if (!(q >= kEpsilon)) return 0;
    const Real c = Vec2Dot(u, w) / std::sqrt(q);
    // Cosines within 1e-13 of -1 or 1 are snapped to pi or 0 before the sqrt and atan.
    if (c < -0.9999999999999L) return kPi;
    if (c > 0.9999999999999L) return 0;
    Real angle;
    if (std::fabs(c) <= kEpsilon) {
        angle = kHalfPi;
    } else {
        const Real s = std::sqrt(1 - c * c);
        angle = std::atan(s / c);
        // For an obtuse angle atan(s / c) is negative; adding pi lifts it: c = -0.5 gives
        // atan(-1.732) = -pi/3, then 2pi/3.
        if (angle < 0) angle += kPi;
    }
    return Vec2Cross(u, w) < 0 ? -angle : angle;
}

// Grows the box to take in p and tells whether any bound moved.
bool UpdateBox2(Vec2& boxMin, const Vec2& p, Vec2& boxMax) {
    bool changed = false;
    if (boxMin.x > p.x) { boxMin.x = p.x; changed = true; }
    if (boxMin.y > p.y) { boxMin.y = p.y; changed = true; }
    if (boxMax.x < p.x) { boxMax.x = p.x; changed = true; }
    if (boxMax.y < p.y) { boxMax.y = p.y; changed = true; }
    return changed;
}

bool PointInBox2(const Vec2& p, Real xLow, Real xHigh, Real yLow, Real yHigh) {
    return xLow <= p.x && p.x <= xHigh && yLow <= p.y && p.y <= yHigh;
}

bool PointInTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& p) {
    const Vec2 e1 = Sub(b, a), e2 = Sub(c, b), e3 = Sub(a, c);
    // Each test compares, by the signs of two cross products, the side of an edge that p lies on
    // with the side of the triangle's third vertex.
    if (Vec2Cross(e1, Sub(p, a)) * Vec2Cross(e1, e3) > 0) return false;
    if (Vec2Cross(e2, Sub(p, b)) * Vec2Cross(e2, e1) > 0) return false;
    return Vec2Cross(e3, Sub(p, c)) * Vec2Cross(e3, e2) < 0;
}

// ---- space vectors -------------------------------------------------------------------------

bool Vec3Normalize(Vec3& v) {
    const Real len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(len >= kEpsilon)) return false;
    const Real inv = 1 / len;
    v.x *= inv;
    v.y *= inv;
    v.z *= inv;
    return true;
}

bool Vec3SetLength(Vec3& v, Real s) {
    const bool ok = Vec3Normalize(v);
    if (ok) {
        v.x *= s;
        v.y *= s;
        v.z *= s;
    }
    return ok;
}

// Divides by the smallest component magnitude above kEpsilon, keeping signs: (2, -4, 0) becomes
// (1, -2, 0); with no such component v is left as it is.
void Vec3NormalizeMax(Vec3& v) {
    Real smallest = 0;
    for (Real c : {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}) {
        if (c > kEpsilon && (smallest == 0 || c < smallest)) smallest = c;
    }
    if (smallest == 0) return;
    v.x /= smallest;
    v.y /= smallest;
    v.z /= smallest;
}

Real Vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Vec3Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Real Vec3Triple(const Vec3& a, const Vec3& b, const Vec3& c) { return Vec3Dot(a, Vec3Cross(b, c)); }

Real Vec3Distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = Sub(b, a);
    return std::sqrt(Vec3Dot(d, d));
}

Real Vec3ManhattanDistance(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

Vec3 Vec3Midpoint(const Vec3& a, const Vec3& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

Vec3 Vec3Max(const Vec3& a, const Vec3& b) {
    Vec3 r = a;
    if (b.x > r.x) r.x = b.x;
    if (b.y > r.y) r.y = b.y;
    if (b.z > r.z) r.z = b.z;
    return r;
}

Vec3 Vec3Min(const Vec3& a, const Vec3& b) {
    Vec3 r = a;
    if (b.x < r.x) r.x = b.x;
    if (b.y < r.y) r.y = b.y;
    if (b.z < r.z) r.z = b.z;
    return r;
}

void UpdateBox3(Vec3& boxMin, const Vec3& p, Vec3& boxMax) {
    boxMin = Vec3Min(boxMin, p);
    boxMax = Vec3Max(boxMax, p);
}

bool SphericalToCartesian(Vec3& v) {
    const Real r = v.x, theta = v.y, phi = v.z;
    if (!(std::fabs(theta) <= kTrigArgLimit && std::fabs(phi) <= kTrigArgLimit)) return false;
    const Real sp = std::sin(phi);
    v = Vec3{r * sp * std::cos(theta), r * sp * std::sin(theta), r * std::cos(phi)};
    return true;
}

bool ProjectOnLine3(const Vec3& p, const Vec3& a, const Vec3& b, Vec3& foot, Real& t) {
    foot = p;
    const Vec3 e = Sub(b, a), d = Sub(p, a);
    const Real ee = Vec3Dot(e, e);
    if (!(ee >= kEpsilon)) {
        // A degenerate line leaves foot at p and returns the squared length in t.
        t = ee;
        return false;
    }
    t = Vec3Dot(d, e) / ee;
    foot = Vec3{a.x + t * e.x, a.y + t * e.y, a.z + t * e.z};
    return true;
}

bool PlaneNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2, bool normalise, Vec3& normal) {
    const Vec3 u = Sub(p0, p1), w = Sub(p2, p1);
    // n = w × u.
    const Vec3 n = Vec3Cross(w, u);
    Vec3 unit = n;
    const bool ok = Vec3Normalize(unit);
    normal = normalise ? unit : n;
    if (ok) return true;
    // Collinear points: the normal falls back to a vector in the xy-plane perpendicular to u,
    // normalized, or to the x axis when u has no xy part; false is returned either way.
    if (std::fabs(u.x) > kEpsilon || std::fabs(u.y) > kEpsilon) {
        normal = Vec3{-u.y, u.x, 0};
        Vec3Normalize(normal);
    } else {
        normal = Vec3{1, 0, 0};
    }
    return false;
}

// For a nonzero axis, first is perpendicular to it in the xy-plane (the x axis when the axis
// points along z) and second = axis × first; with scale both take the axis' length.
void PerpendicularFrame(const Vec3& axis, bool scale, Vec3& first, Vec3& second) {
    if (std::fabs(axis.x) <= kEpsilon && std::fabs(axis.y) <= kEpsilon) {
        first = Vec3{1, 0, 0};
    } else {
        first = Vec3{-axis.y, axis.x, 0};
    }
    second = Vec3Cross(axis, first);
    if (scale) {
        const Real len = std::sqrt(Vec3Dot(axis, axis));
        Vec3SetLength(first, len);
        Vec3SetLength(second, len);
    }
}

// ---- complex magnitudes --------------------------------------------------------------------

int MagnitudeClass(const Complex& z) {
    // Sorts |re| + |im| into bands: 1 below kExpMin, 2 below kEpsilon, 5 above kExpMax, 4 above
    // kBigValue, 3 otherwise.
    const Real s = std::fabs(z.re) + std::fabs(z.im);
    if (s < kExpMin) return 1;
    if (s < kEpsilon) return 2;
    if (s > kExpMax) return 5;
    if (s > kBigValue) return 4;
    return 3;
}

bool NearInteger(const Complex& z, int& n) {
    n = RoundToInt(z.re);
    // n is set even when false is returned; true needs |re| below the int limit, re within 1e-9 of
    // n and im within 1e-9 of zero.
    return std::fabs(z.re) < 2147483647.0L && std::fabs(n - z.re) < 1e-9L && std::fabs(z.im) < 1e-9L;
}

// ---- pen records ---------------------------------------------------------------------------

void SetPenSpec(LineStyle& style, int16_t colourIndex, int16_t width, int16_t lineType) {
    // Fills an indexed-colour pen; SetPenSpecRgb below does the same with a direct colour.
    style.ColourIndex = colourIndex;
    style.Width = width;
    style.LineType = lineType;
}

void SetPenSpecRgb(RgbLineStyle& style, TColor colour, int16_t width, int16_t lineType) {
    style.Colour = colour;
    style.Width = width;
    style.LineType = lineType;
}

}  // namespace marlith
