// Geometry of the visibility tests: the view box, which hidden-part test a surface answers, the
// point moved toward the observer, and a line against a circle.

#include <gtest/gtest.h>

#include <cmath>

#include "document/core/plot_item.h"
#include "document/core/visibility.h"
#include "tests/support/core/long_double_expect.h"

using namespace marlith;

namespace {

// IsInsideBox counts the faces as inside, but even 1e-7 beyond a face or -1e-30 below one fails,
// so it has no tolerance. IsStrictlyInRect excludes the edges at ±5 on both axes.
TEST(Visibility, BoxFacesAreInsideAndTheViewEdgeIsNot) {
    const Vec3 lo(0, 0, 0), hi(2, 2, 2);
    EXPECT_TRUE(IsInsideBox(lo, hi, {2, 1, 1}));
    EXPECT_TRUE(IsInsideBox(lo, hi, {0, 0, 0}));
    EXPECT_FALSE(IsInsideBox(lo, hi, {1, 1, 2.0000001L}));
    EXPECT_FALSE(IsInsideBox(lo, hi, {-1e-30L, 1, 1}));
    EXPECT_FALSE(IsStrictlyInRect(-5, 5, -5, 5, {5, 0}));
    EXPECT_FALSE(IsStrictlyInRect(-5, 5, -5, 5, {0, -5}));
    EXPECT_TRUE(IsStrictlyInRect(-5, 5, -5, 5, {4.999L, -4.999L}));
}

TEST(Visibility, HiddenTestOfEachSurfaceKind) {
    struct Case {
        int type, subKind;
        HiddenTest test;
    };
    // Tubes, revolutions and spherical surfaces use the parametric test. A revolution whose
    // subKind is kItemImplicit uses the implicit test instead. Curves and points have no
    // hidden-part test.
    const Case cases[] = {
        {kItemExplicitSurface, 0, HiddenTest::Explicit},
        {kItemCylindrical, 0, HiddenTest::Cylindrical},
        {kItemParametricSurface, 0, HiddenTest::Parametric},
        {kItemImplicitSurface, 0, HiddenTest::Implicit},
        {kItemTube, 0, HiddenTest::Parametric},
        {kItemRevolution, 0, HiddenTest::Parametric},
        {kItemRevolution, kItemImplicit, HiddenTest::Implicit},
        {kItemPlane, 0, HiddenTest::Plane},
        {kItemSpherical, 0, HiddenTest::Parametric},
        {kItemSpaceCurve, 0, HiddenTest::None},
        {kItemPoint3D, 0, HiddenTest::None},
    };
    for (const Case& c : cases) {
        PlotItem item;
        InitPlotItem(item, c.type, 1, 50);
        item.SubKind = std::int16_t(c.subKind);
        // Each kind is checked three ways. When it is shown and not hollow it gets the table's
        // test. When it is hollow, or when it is not shown, it gets None.
        item.Shown = 1;
        item.Hollow = 0;
        EXPECT_EQ(c.test, HiddenTestOf(item)) << c.type << "/" << c.subKind;
        item.Hollow = 1;
        EXPECT_EQ(HiddenTest::None, HiddenTestOf(item)) << c.type;
        item.Hollow = 0;
        item.Shown = 0;
        EXPECT_EQ(HiddenTest::None, HiddenTestOf(item)) << c.type;
    }
}

TEST(Visibility, TestPointMovesTowardTheObserver) {
    const Vec3 observer(10, 0, 0), p(1, 2, 3);
    // With the observer at (10,0,0), the point moves a distance of 0.1 toward it, so x increases.
    Vec3 q = HiddenTestPoint(observer, p, 0.1L, false);
    EXPECT_LD_NEAR(std::hypot(std::hypot(q.x - p.x, q.y - p.y), q.z - p.z), 0.1L, 1e-18L);
    EXPECT_GT(q.x, p.x);
    // With the flag set, the distance moved is 1 and the 0.1 is not used.
    q = HiddenTestPoint(observer, p, 0.1L, true);
    EXPECT_LD_NEAR(std::hypot(std::hypot(q.x - p.x, q.y - p.y), q.z - p.z), 1, 1e-17L);
    q = HiddenTestPoint(p, p, 0.1L, false);  // the observer on the point: nowhere to move
    EXPECT_EQ(p.x, q.x);
}

TEST(LineCircle, ThroughTheCentreFromInside) {
    Vec2 p1(0, 0), p2(5, 0);
    // The segment runs from the centre of the unit circle outward. The call returns 0, the inside
    // end stays and the outer end is cut to (1,0). With the flag set, the first end also moves, to
    // (-1,0).
    EXPECT_EQ(0, IntersectLineCircle({0, 0}, 1, p1, p2, false));
    EXPECT_EQ(0, p1.x);  // inside: stays
    EXPECT_LD_NEAR(p2.x, 1, 1e-18L);
    EXPECT_LD_NEAR(p2.y, 0, 1e-18L);
    p1 = {0, 0};
    p2 = {5, 0};
    EXPECT_EQ(0, IntersectLineCircle({0, 0}, 1, p1, p2, true));
    EXPECT_LD_NEAR(p1.x, -1, 1e-18L);
    EXPECT_LD_NEAR(p2.x, 1, 1e-18L);
}

TEST(LineCircle, MissTouchAndDegenerateLine) {
    Vec2 p1(-3, 2), p2(3, 2);
    // The line y=2 misses the unit circle, so the call returns 1 and leaves the points unchanged.
    EXPECT_EQ(1, IntersectLineCircle({0, 0}, 1, p1, p2, true));
    EXPECT_EQ(-3, p1.x);
    p1 = {-3, 1};
    p2 = {3, 1};
    // The line y=1 touches the circle at (0,1). The call returns -1, and both ends collapse onto
    // that point.
    EXPECT_EQ(-1, IntersectLineCircle({0, 0}, 1, p1, p2, false));
    EXPECT_LD_NEAR(p1.x, 0, 1e-18L);
    EXPECT_EQ(p1.x, p2.x);
    EXPECT_EQ(p1.y, p2.y);
    // A segment with both ends at the same point gives 1, as a miss does, and the points are left
    // unchanged.
    p1 = p2 = {0.5L, 0.5L};
    EXPECT_EQ(1, IntersectLineCircle({0, 0}, 1, p1, p2, true));
    EXPECT_EQ(0.5L, p1.x);
}

}  // namespace
