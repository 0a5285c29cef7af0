// The 3D view transform: view-box normalisation, the perspective projection and its constants,
// the projection modes, and the observer's distance tests, with the degenerate boxes and
// observers that must not divide by zero.

#include <gtest/gtest.h>

#include <cmath>

#include "document/core/projection.h"
#include "tests/support/core/long_double_expect.h"

using namespace marlith;

namespace {

// A view with the box (lo, hi) centred at its midpoint and the observer at `observer`.
ViewState3D View(Vec3 lo, Vec3 hi, Vec3 observer, bool cubic = false) {
    ViewState3D v;
    v.ViewBoxMin = lo;
    v.ViewBoxMax = hi;
    v.ViewBoxCentre = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    ComputeViewBoxScale(v);
    v.Observer = observer;
    v.CubicView = cubic;
    if (cubic) {
        v.CubicObserver = observer;
        NormalizeToViewBox(v, v.CubicObserver);
    }
    ComputeViewConstants(v);
    return v;
}

TEST(ViewBox, ScaleNormaliseAndDenormalise) {
    ViewState3D v = View({-1, -2, 0}, {1, 2, 10}, {30, 40, 20});
    EXPECT_EQ(0.5L, v.ViewBoxScale.x);
    EXPECT_EQ(0.25L, v.ViewBoxScale.y);
    EXPECT_LD_NEAR(v.ViewBoxScale.z, 0.1L, 1e-19L);
    for (const Vec3& corner : {Vec3(-1, -2, 0), Vec3(1, 2, 10), Vec3(-1, 2, 10)}) {
        Vec3 p = corner;
        NormalizeToViewBox(v, p);
        EXPECT_LD_NEAR(std::fabs(p.x), 0.5L, 1e-18L);
        EXPECT_LD_NEAR(std::fabs(p.y), 0.5L, 1e-18L);
        EXPECT_LD_NEAR(std::fabs(p.z), 0.5L, 1e-18L);
        DenormalizeFromViewBox(v, p);
        EXPECT_LD_NEAR(p.x, corner.x, 1e-17L);
        EXPECT_LD_NEAR(p.y, corner.y, 1e-17L);
        EXPECT_LD_NEAR(p.z, corner.z, 1e-17L);
    }
}

TEST(ViewBox, FlatBoxGetsAMinimumExtentNotADivisionByZero) {
    ViewState3D v = View({-1, -1, 3}, {1, 1, 3}, {30, 40, 20});
    EXPECT_TRUE(std::isfinite(v.ViewBoxScale.z));
    EXPECT_EQ(1 / kMinViewBoxExtent, v.ViewBoxScale.z);
    Vec3 p(0.5L, 0.5L, 3);
    NormalizeToViewBox(v, p);
    EXPECT_EQ(0, p.z);
    DenormalizeFromViewBox(v, p);
    EXPECT_EQ(3, p.z);
}

TEST(Projection, ObserverOnTheXAxis) {
    const Real a = 8;
    ViewState3D v = View({-1, -1, -1}, {1, 1, 1}, {a, 0, 0});
    EXPECT_EQ(a, v.ViewVector.x);
    EXPECT_EQ(a, v.ViewScaleX);  // K1
    EXPECT_EQ(1, v.ViewScaleY);  // K2
    EXPECT_EQ(0, v.ViewHorizontalAxis.x);
    EXPECT_EQ(1, v.ViewHorizontalAxis.y);
    const Vec2 q = Project3D(v, {0, 0.3L, -0.7L});
    EXPECT_LD_NEAR(q.x, 0.3L, 1e-18L);
    EXPECT_LD_NEAR(q.y, -0.7L, 1e-18L);
    const Vec3 p(0.5L, 0.3L, -0.7L);
    const Vec2 r = Project3D(v, p);
    EXPECT_LD_NEAR(r.x, a * p.y / (a - p.x), 1e-17L);
    EXPECT_LD_NEAR(r.y, a * p.z / (a - p.x), 1e-17L);
}

TEST(Projection, BoxCentreProjectsToTheOriginInEveryView) {
    for (bool cubic : {false, true})
        for (const Vec3& observer : {Vec3(30, 40, 20), Vec3(-5, 3, -9), Vec3(0.1L, -70, 2)}) {
            const ViewState3D v = View({-2, 0, 1}, {4, 3, 9}, observer, cubic);
            const Vec2 q = Project3D(v, v.ViewBoxCentre);
            EXPECT_LD_NEAR(q.x, 0, 1e-15L);
            EXPECT_LD_NEAR(q.y, 0, 1e-15L);
        }
}

TEST(Projection, PointOnTheObserversPlaneGetsTheLargeFactorForEitherSign) {
    const ViewState3D v = View({-1, -1, -1}, {1, 1, 1}, {8, 0, 0});
    // d . V = 8 (8 - x): zero at x = 8, and a rounding error of either sign one step away.
    for (Real x : {Real(8), std::nextafter(Real(8), Real(9)), std::nextafter(Real(8), Real(7))}) {
        const Vec2 q = Project3D(v, {x, 1, 0});
        EXPECT_EQ(8 * 8 * kOnObserverPlaneFactor, q.x) << double(x - 8);  // (Vy dx - Vx dy) K1 f
    }
}

TEST(Projection, ObserverAboveTheCentreIsNudgedOffTheVertical) {
    for (bool cubic : {false, true}) {
        ViewState3D v = View({-1, -1, -1}, {1, 1, 1}, {0, 0, 50}, cubic);
        EXPECT_TRUE(std::isfinite(v.ViewScaleX)) << cubic;
        EXPECT_TRUE(std::isfinite(v.ViewScaleY));
        EXPECT_GT(v.HorizontalSquared, 0);
        const Vec3& moved = cubic ? v.CubicObserver : v.Observer;
        EXPECT_EQ(0, moved.x);
        EXPECT_LT(moved.y, 0);
        EXPECT_GT(moved.y, cubic ? -1e-3L : -1e-4L);
        // Seen from (nearly) straight above, world x runs to the right and world y up.
        const Vec2 px = Project3D(v, {0.5L, 0, 0});
        const Vec2 py = Project3D(v, {0, 0.5L, 0});
        EXPECT_GT(px.x, 0.2L);  // 0.25 in the cubic view, whose box is the unit cube
        EXPECT_LD_NEAR(px.y, 0, 1e-4L);
        EXPECT_GT(py.y, 0.2L);
        EXPECT_LD_NEAR(py.x, 0, 1e-4L);
        EXPECT_LD_NEAR(v.ViewHorizontalAxis.x, 1, 1e-18L);
    }
    // An observer at the box centre itself: finite constants, no division by zero.
    ViewState3D c = View({-1, -1, -1}, {1, 1, 1}, {0, 0, 0});
    EXPECT_TRUE(std::isfinite(c.ViewScaleX));
    const Vec2 q = Project3D(c, {0.5L, 0.5L, 0.5L});
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

TEST(Projection, HorizontalAxisOfUncomputedConstantsIsTheXDirection) {
    ViewState3D v;
    v.ViewVector = {0, 0, 5};
    ComputeViewHorizontalAxis(v);
    EXPECT_EQ(1, v.ViewHorizontalAxis.x);
    EXPECT_EQ(0, v.ViewHorizontalAxis.y);
}

TEST(ProjectForDrawing, EveryModeOfTheTable) {
    const ViewState3D v = View({-1, -1, -1}, {1, 1, 1}, {8, 0, 0});
    const Vec3 p(1, 2, 3);
    const Real t = 7;
    struct Case {
        int mode, dimension;
        Vec2 out;
    };
    const Vec2 untouched(-99, -98);
    const Case cases[] = {
        {3, 2, {1, 2}},  {5, 3, {3, 1}},  {6, 3, {2, 3}},  {9, 2, {7, 1}},        {10, 3, {7, 2}},
        {11, 3, {7, 3}}, {11, 2, {7, 1}}, {12, 3, {7, 3}}, {4, 3, untouched}, {8, 3, untouched},
        {0, 2, untouched},
    };
    for (const Case& c : cases) {
        Vec2 out = untouched;
        ProjectForDrawing(v, c.mode, c.dimension, p, t, out);
        EXPECT_EQ(c.out.x, out.x) << c.mode;
        EXPECT_EQ(c.out.y, out.y) << c.mode;
    }
    Vec2 out;
    ProjectForDrawing(v, 7, 3, p, t, out);
    const Vec2 direct = Project3D(v, p);
    EXPECT_EQ(direct.x, out.x);
    EXPECT_EQ(direct.y, out.y);
}

TEST(ObserverDistance, TooCloseCountsXAndYOnly) {
    const ViewState3D v = View({-1, -1, -1}, {1, 1, 1}, {30, 40, 20});
    // Straight above or below the box, however far: too close (z does not count).
    EXPECT_TRUE(IsTooCloseToBox(v, {0, 0, 100}));
    EXPECT_TRUE(IsTooCloseToBox(v, {1.9L, -1.9L, -1e6L}));
    EXPECT_TRUE(IsTooCloseToBox(v, {0, 0, 3.9L}));
    // Normalised x or y of 2 or more: outside the prism around the box.
    EXPECT_FALSE(IsTooCloseToBox(v, {4, 0, 0}));
    EXPECT_FALSE(IsTooCloseToBox(v, {0, -4, 0.5L}));
    // Doubling an observer's coordinates ends the "too close" state off the vertical, never on it.
    Vec3 o(0.01L, 0, 5);
    int doublings = 0;
    while (IsTooCloseToBox(v, o) && doublings < 100) {
        o = {2 * o.x, 2 * o.y, 2 * o.z};
        ++doublings;
    }
    EXPECT_EQ(9, doublings);
    EXPECT_TRUE(IsTooCloseToBox(v, {0, 0, 5 * std::pow(2.0L, 100)}));
}

TEST(ObserverDistance, TooFarBeyondTenThousandBoxSizes) {
    const ViewState3D v = View({0, 0, 0}, {1, 2, 3}, {30, 40, 20});  // Manhattan size 6
    const Vec3& c = v.ViewBoxCentre;
    EXPECT_FALSE(IsTooFarFromBox(v, {c.x + 60000, c.y, c.z}));
    EXPECT_TRUE(IsTooFarFromBox(v, {c.x + 60000.001L, c.y, c.z}));
    EXPECT_FALSE(IsTooFarFromBox(v, {c.x - 30000, c.y + 20000, c.z - 10000}));
}

}  // namespace
