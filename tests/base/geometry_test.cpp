/*
 * Unit tests for the planar and spatial vector helpers, polar and spherical conversions, angle and
 * projection routines, bounding boxes, triangle membership, complex magnitude classes and
 * pen-style records. Each test builds small literal inputs, calls one helper and compares its
 * outputs and return flag. Failing cases also check what the helper leaves in its outputs. No
 * state is shared between tests.
 */
#include "base/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

constexpr Real kPi = 3.14159265358979323846;  // double value, as the library uses
// Near 1 this is far below the spacing of double values, so comparisons at kTol need Real to hold
// more precision than double.
constexpr Real kTol = 1e-18L;

TEST(Vec2Geometry, NormalizeAndLength) {
    Vec2 v{3, 4};
    EXPECT_TRUE(Vec2Normalize(v));
    EXPECT_LD_NEAR(v.x, 0.6L, kTol);
    EXPECT_LD_NEAR(v.y, 0.8L, kTol);

    // A squared length below 1e-31 counts as 0: 3e-16 fails, 4e-16 succeeds.
    Vec2 tiny{3e-17L, 0};
    // A failed normalize must leave the vector as it was, which the next check confirms.
    EXPECT_FALSE(Vec2Normalize(tiny));
    EXPECT_EQ(tiny.x, 3e-17L);
    Vec2 below{3e-16L, 0};
    EXPECT_FALSE(Vec2Normalize(below));
    Vec2 small{4e-16L, 0};
    EXPECT_TRUE(Vec2Normalize(small));
    EXPECT_LD_NEAR(small.x, 1, kTol);

    Vec2 s{0, -2};
    EXPECT_TRUE(Vec2SetLength(s, 5));
    EXPECT_LD_NEAR(s.y, -5, kTol);
    Vec2 z{0, 0};
    // A zero vector has no direction to scale, so SetLength fails and leaves the vector as it was.
    EXPECT_FALSE(Vec2SetLength(z, 5));
    EXPECT_EQ(z.x, 0);
}

TEST(Vec2Geometry, ProductsDistancesRotation) {
    EXPECT_EQ(Vec2Dot({1, 2}, {3, 4}), 11);
    // For (1,2) and (3,4): 1*4 - 2*3 = -2.
    EXPECT_EQ(Vec2Cross({1, 2}, {3, 4}), -2);
    EXPECT_EQ(Vec2ManhattanDistance({1, 2}, {-2, 6}), 7);
    const Vec2 m = Vec2Midpoint({1, 2}, {3, -6});
    EXPECT_EQ(m.x, 2);
    EXPECT_EQ(m.y, -2);
    EXPECT_EQ(Vec2Distance({0, 0}, {3, 4}), 5);

    // Points 1e-16 apart: the plane distance flushes to 0, the space distance does not.
    EXPECT_EQ(Vec2Distance({1, 0}, {1 + 1e-16L, 0}), 0);
    EXPECT_LD_NEAR(Vec3Distance({0, 0, 0}, {1e-16L, 0, 0}), 1e-16L, 1e-30L);

    Vec2 r{1, 0};
    // kPi is only accurate to double precision, so cos(kPi/2) is not exactly 0 and x is checked
    // against the looser 1e-16.
    Vec2Rotate(r, kPi / 2);
    EXPECT_LD_NEAR(r.x, 0, 1e-16L);
    EXPECT_LD_NEAR(r.y, 1, kTol);
}

TEST(Vec2Geometry, PolarConversions) {
    Vec2 out{9, 9};
    EXPECT_TRUE(PolarToCartesian(2, kPi, out));
    EXPECT_LD_NEAR(out.x, -2, kTol);
    // An angle of 1e19 is past the allowed range, so the call fails and the output is zeroed
    // rather than left at its old value.
    EXPECT_FALSE(PolarToCartesian(2, 1e19L, out));
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_TRUE(PolarToCartesian(1, 5e18L, out));  // the limit itself is allowed

    Vec2 a{2, 1e19L};
    // The in-place form zeroes the vector on failure, while the bounded form below leaves it
    // untouched.
    EXPECT_FALSE(PolarToCartesianInPlace(a));
    EXPECT_EQ(a.x, 0);
    Vec2 b{2, 1e19L};
    EXPECT_FALSE(PolarToCartesianBounded(b));
    EXPECT_EQ(b.x, 2);
    Vec2 c{2, 0};
    EXPECT_TRUE(PolarToCartesianBounded(c));
    EXPECT_EQ(c.x, 2);
}

TEST(Vec2Geometry, Angles) {
    struct Case { Real x, y, expected; };
    const Case cases[] = {
        {-1, 0, kPi}, {-1, -0.0L, kPi}, {0, -2, -kPi / 2}, {0, 2, kPi / 2}, {1, 1, kPi / 4},
        {-1, -1, -3 * kPi / 4}, {1e-17L, -5, -kPi / 2},
    };
    for (const Case& c : cases) {
        // Negative zero for y still gives +pi, not -pi, and a tiny positive x with negative y
        // gives -pi/2.
        EXPECT_LD_NEAR(VectorAngle(c.x, c.y), c.expected, 1e-16L) << c.x << "," << c.y;
    }

    struct Signed { Vec2 p0, v, p2; Real expected; };
    const Signed sc[] = {
        {{1, 0}, {0, 0}, {0, 1}, kPi / 2},
        {{1, 0}, {0, 0}, {0, -1}, -kPi / 2},
        {{1, 0}, {0, 0}, {-1, 0}, kPi},
        {{1, 0}, {0, 0}, {2, 0}, 0},
        {{1, 0}, {0, 0}, {-1, 1}, 3 * kPi / 4},
        {{0, 0}, {0, 0}, {1, 1}, 0},  // degenerate
    };
    for (const Signed& c : sc) {
        // Angle from p0-v to p2-v, positive counterclockwise: opposite rays give pi, and a
        // zero-length arm gives 0.
        EXPECT_LD_NEAR(SignedAngle(c.p0, c.v, c.p2), c.expected, 1e-15L);
    }
}

TEST(Vec2Geometry, Projection) {
    Vec2 foot{7, 7};
    Real t = 9;
    // Point (1,5) onto the line from (0,0) to (2,0): the foot is (1,0) and t is 1/2 of the way
    // along.
    EXPECT_TRUE(ProjectOnLine({1, 5}, {0, 0}, {2, 0}, foot, t));
    EXPECT_EQ(foot.x, 1);
    EXPECT_EQ(foot.y, 0);
    EXPECT_EQ(t, 0.5L);
    foot = {7, 7};
    t = 9;
    // A segment 1e-9 long is too short: the 2D form fails without writing foot or t.
    EXPECT_FALSE(ProjectOnLine({1, 5}, {0, 0}, {1e-9L, 0}, foot, t));
    EXPECT_EQ(foot.x, 7);  // untouched
    EXPECT_EQ(t, 9);

    Vec3 f3;
    EXPECT_TRUE(ProjectOnLine3({1, 5, 3}, {0, 0, 0}, {0, 0, 2}, f3, t));
    EXPECT_EQ(f3.z, 3);
    EXPECT_EQ(t, 1.5L);
    // The 3D form also fails on the short segment, but it sets the foot to p and still writes t.
    EXPECT_FALSE(ProjectOnLine3({1, 5, 3}, {0, 0, 0}, {0, 0, 1e-9L}, f3, t));
    EXPECT_EQ(f3.x, 1);  // the foot stays p
    EXPECT_LD_NEAR(t, 1e-18L, 1e-30L);
}

TEST(Vec2Geometry, BoxesAndTriangles) {
    Vec2 lo{0, 0}, hi{1, 1};
    // Returns true only when the point widens the box; (0.5,0.5) is already inside.
    EXPECT_FALSE(UpdateBox2(lo, {0.5L, 0.5L}, hi));
    EXPECT_TRUE(UpdateBox2(lo, {-1, 2}, hi));
    EXPECT_EQ(lo.x, -1);
    EXPECT_EQ(hi.y, 2);
    EXPECT_TRUE(PointInBox2({1, 1}, 0, 1, 0, 1));
    // The box bounds are inclusive, so (1,1) is in and a point just past 1 is out.
    EXPECT_FALSE(PointInBox2({1.0000001L, 1}, 0, 1, 0, 1));

    const Vec2 a{0, 0}, b{1, 0}, c{0, 1};
    struct Case { Vec2 p; bool inside; };
    // Points on edge a-b and on the hypotenuse count as inside, but a point on edge a-c does not.
    const Case cases[] = {
        {{0.5L, 0}, true}, {{0, 0.5L}, false}, {{0.2L, 0.2L}, true}, {{1, 1}, false},
        {{-0.1L, 0.2L}, false}, {{0.5L, 0.5L}, true},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(PointInTriangle(a, b, c, k.p), k.inside) << k.p.x << "," << k.p.y;
    }
    EXPECT_FALSE(PointInTriangle({0, 0}, {1, 1}, {2, 2}, {1, 1}));  // degenerate
}

TEST(Vec3Geometry, Operations) {
    Vec3 v{0, 3, 4};
    EXPECT_TRUE(Vec3Normalize(v));
    EXPECT_LD_NEAR(v.z, 0.8L, kTol);
    Vec3 t{1e-17L, 0, 0};
    EXPECT_FALSE(Vec3SetLength(t, 2));
    EXPECT_EQ(t.x, 1e-17L);

    Vec3 m{4, 2, 1e-20L};
    Vec3NormalizeMax(m);
    // {4,2,1e-20} is expected to become {2,1,5e-21}: every component is halved.
    EXPECT_EQ(m.x, 2);
    EXPECT_EQ(m.y, 1);
    EXPECT_EQ(m.z, 5e-21L);
    Vec3 none{1e-17L, 0, -1e-18L};
    Vec3NormalizeMax(none);
    // With all components at most 1e-17 in size, the vector is left unchanged.
    EXPECT_EQ(none.x, 1e-17L);

    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    const Vec3 cr = Vec3Cross(x, y);
    EXPECT_EQ(cr.z, 1);
    EXPECT_EQ(Vec3Triple(x, y, z), 1);
    // Swapping the first two arguments flips the sign of the triple product.
    EXPECT_EQ(Vec3Triple(y, x, z), -1);
    EXPECT_EQ(Vec3Dot({1, 2, 3}, {4, 5, 6}), 32);
    EXPECT_EQ(Vec3ManhattanDistance({1, 2, 3}, {0, 0, 0}), 6);
    const Vec3 mx = Vec3Max({1, 5, -2}, {3, 0, -1}), mn = Vec3Min({1, 5, -2}, {3, 0, -1});
    EXPECT_EQ(mx.x, 3);
    EXPECT_EQ(mx.y, 5);
    EXPECT_EQ(mx.z, -1);
    EXPECT_EQ(mn.x, 1);
    EXPECT_EQ(mn.y, 0);
    EXPECT_EQ(mn.z, -2);
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    UpdateBox3(lo, {-1, 2, 0}, hi);
    EXPECT_EQ(lo.x, -1);
    EXPECT_EQ(hi.y, 2);
    const Vec3 mid = Vec3Midpoint({0, 2, 4}, {2, 2, 0});
    EXPECT_EQ(mid.x, 1);
    EXPECT_EQ(mid.z, 2);
}

TEST(Vec3Geometry, Spherical) {
    Vec3 s{2, kPi / 2, kPi / 2};
    EXPECT_TRUE(SphericalToCartesian(s));
    EXPECT_LD_NEAR(s.x, 0, 1e-15L);
    EXPECT_LD_NEAR(s.y, 2, kTol);
    EXPECT_LD_NEAR(s.z, 0, 1e-15L);
    Vec3 bad{2, 0, 6e18L};
    // The third component 6e18 is rejected and the input is left as it was.
    EXPECT_FALSE(SphericalToCartesian(bad));
    EXPECT_EQ(bad.z, 6e18L);
}

TEST(Vec3Geometry, PlaneNormalAndFrame) {
    Vec3 n;
    // Three coincident points fail, and n falls back to the unit x axis.
    EXPECT_FALSE(PlaneNormal({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, true, n));
    EXPECT_EQ(n.x, 1);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(n.z, 0);
    EXPECT_TRUE(PlaneNormal({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, true, n));
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    // These points give a normal along -z, not +z.
    EXPECT_EQ(n.z, -1);
    EXPECT_TRUE(PlaneNormal({2, 0, 0}, {0, 0, 0}, {0, 3, 0}, false, n));
    // Unnormalized, the normal's length is the product of the two arm lengths, 2*3 = 6.
    EXPECT_EQ(n.z, -6);
    // Collinear points along x: the fallback is perpendicular to u in the xy plane.
    EXPECT_FALSE(PlaneNormal({2, 0, 0}, {0, 0, 0}, {4, 0, 0}, false, n));
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 1);

    for (const Vec3& axis : {Vec3{0, 0, 3}, Vec3{1, 2, 3}, Vec3{0, 4, 0}}) {
        Vec3 f, s;
        // With the flag set, both frame vectors are checked to be orthogonal to the axis and to
        // each other, and each has the axis's length.
        PerpendicularFrame(axis, true, f, s);
        const Real len = std::sqrt(Vec3Dot(axis, axis));
        EXPECT_LD_NEAR(Vec3Dot(f, axis), 0, 1e-15L);
        EXPECT_LD_NEAR(Vec3Dot(s, axis), 0, 1e-15L);
        EXPECT_LD_NEAR(Vec3Dot(f, s), 0, 1e-15L);
        EXPECT_LD_NEAR(std::sqrt(Vec3Dot(f, f)), len, 1e-15L);
        EXPECT_LD_NEAR(std::sqrt(Vec3Dot(s, s)), len, 1e-15L);
    }
    Vec3 f, s;
    PerpendicularFrame({0, 0, 2}, false, f, s);
    EXPECT_EQ(f.x, 1);
    EXPECT_EQ(s.y, 2);  // unscaled: axis x first
}

TEST(ComplexMagnitude, ClassesAndNearInteger) {
    struct Case { Complex z; int cls; };
    const Real e42 = std::exp(42.0);
    const Case cases[] = {
        {{0, 0}, 1}, {{1, -1}, 3}, {{1e-17L, 0}, 2}, {{0, 1e-16L}, 3},
        {{e42, 0}, 3}, {{e42, 1e3L}, 4}, {{1e2200L, 0}, 5}, {{1e-2200L, 0}, 1},
        {{std::nanl(""), 0}, 3},
    };
    // An underflowing 1e-2200 falls in the same class as zero, and NaN lands in class 3.
    for (const Case& c : cases) EXPECT_EQ(MagnitudeClass(c.z), c.cls) << c.z.re << "," << c.z.im;

    struct Near { Complex z; int n; bool ok; };
    const Near nc[] = {
        {{2.9999999999L, 0}, 3, true}, {{3, 1e-8L}, 3, false}, {{3e9L, 0}, 2147483647, false},
        {{-3e9L, 0}, -2147483647, false}, {{-4.0000000001L, 0}, -4, true}, {{2.5L, 0}, 2, false},
        {{3.00000001L, 0}, 3, false},
    };
    for (const Near& c : nc) {
        int n = 0;
        // 2.9999999999 passes but 3.00000001 fails, so the tolerance lies between 1e-10 and 1e-8.
        // Values beyond int range clamp n to plus or minus 2147483647 and fail.
        EXPECT_EQ(NearInteger(c.z, n), c.ok) << c.z.re;
        EXPECT_EQ(n, c.n) << c.z.re;
    }
}

TEST(PenRecords, Fillers) {
    LineStyle s;
    SetPenSpec(s, 5, 3, LineDashDot);
    EXPECT_EQ(s.ColourIndex, 5);
    EXPECT_EQ(s.Width, 3);
    EXPECT_EQ(s.LineType, 3);
    // The packed word is checked against the fields set just above.
    EXPECT_EQ(s.Packed(), 0x00030005u);
    EXPECT_EQ(sizeof(LineStyle), 8u);
    RgbLineStyle r;
    SetPenSpecRgb(r, TColor(0x00FF8040u), 2, LineNone);
    EXPECT_EQ(r.Colour, TColor(0x00FF8040u));
    EXPECT_EQ(r.Width, 2);
    // LineNone is stored as -1, where LineDashDot above stored 3.
    EXPECT_EQ(r.LineType, -1);
    EXPECT_EQ(sizeof(RgbLineStyle), 8u);
}

}  // namespace
}  // namespace marlith
