// The 3D view: the projection against an independent look-at camera, the view plane, the scene
// box, the observer's range and the fit.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/geometry.h"
#include "plot3d/core/view_geometry.h"

namespace marlith {
namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Returns a normalised copy rather than changing the argument.
Vec3 Unit(Vec3 v) {
    Vec3Normalize(v);
    return v;
}

// A camera at the observer looking at the box centre, +z up, with its image plane through the
// centre: the image of p is where the sight line meets that plane, in the plane's right and up
// coordinates.
Vec2 LookAt(const Vec3& eye, const Vec3& target, const Vec3& p) {
    // The forward direction is f. Right is f crossed with +z, and up completes the frame, so the
    // image keeps +z pointing up on screen.
    const Vec3 f = Unit(Sub(target, eye));
    const Vec3 right = Unit(Vec3Cross(f, Vec3(0, 0, 1)));
    const Vec3 up = Vec3Cross(right, f);
    const Vec3 d = Sub(p, eye);
    const Real distance = Vec3Distance(eye, target);
    // This is the perspective divide. It scales the offset so that its component along f equals
    // the eye-to-target distance, which puts the point on the image plane through the target.
    const Real s = distance / Vec3Dot(d, f);
    return {Vec3Dot(d, right) * s, Vec3Dot(d, up) * s};
}

// The tolerance is relative: 1e-15 times a scale that the caller derives from the size of the
// values being compared.
void ExpectClose(Real expected, Real actual, Real scale) {
    EXPECT_LE(std::fabs(expected - actual), 1e-15L * scale) << double(expected) << " vs " << double(actual);
}

TEST(ViewGeometry, DefaultViewConstants) {
    ViewState3D v;
    ComputeViewConstants(v);
    // The view vector runs from the box centre (1, 1, 1) to the observer, so its x is 30 - 1 = 29.
    EXPECT_EQ(v.ViewVector.x, 29);
    EXPECT_EQ(v.ViewVector.y, 39);
    EXPECT_EQ(v.ViewVector.z, 19);
    // HorizontalSquared is 29² + 39² = 841 + 1521 = 2362, and adding 19² = 361 gives
    // ViewNormSquared 2723.
    EXPECT_EQ(v.HorizontalSquared, 2362);
    EXPECT_EQ(v.ViewNormSquared, 2723);
    const Vec2 c = Project3D(v, v.ViewBoxCentre);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
}

// Random observers, boxes and points: Project3D and ScreenToViewPlane agree with the camera.
TEST(ViewGeometry, ProjectionAgreesWithALookAtCamera) {
    // A fixed seed makes the 200 random trials repeat exactly from run to run.
    std::mt19937_64 rng(35);
    std::uniform_real_distribution<double> coord(-50, 50);
    for (int trial = 0; trial < 200; ++trial) {
        ViewState3D v;
        v.ViewBoxMin = Vec3(coord(rng), coord(rng), coord(rng));
        v.ViewBoxMax = Vec3(v.ViewBoxMin.x + 3, v.ViewBoxMin.y + 5, v.ViewBoxMin.z + 2);
        v.ViewBoxCentre = Vec3Midpoint(v.ViewBoxMin, v.ViewBoxMax);
        // The observer is up to 200 units away from the centre horizontally but only up to 50
        // vertically.
        v.Observer = Vec3(v.ViewBoxCentre.x + 4 * coord(rng), v.ViewBoxCentre.y + 4 * coord(rng),
                          v.ViewBoxCentre.z + coord(rng));
        ComputeViewConstants(v);
        for (int k = 0; k < 20; ++k) {
            // Test points lie within ±5 of the centre on each axis, close to the 3 by 5 by 2 box.
            const Vec3 p(v.ViewBoxCentre.x + coord(rng) / 10, v.ViewBoxCentre.y + coord(rng) / 10,
                         v.ViewBoxCentre.z + coord(rng) / 10);
            const Vec2 ours = Project3D(v, p);
            const Vec2 camera = LookAt(v.Observer, v.ViewBoxCentre, p);
            // The 1e-3 term keeps the tolerance above zero for points that project almost onto the
            // centre.
            const Real scale = std::fabs(camera.x) + std::fabs(camera.y) + 1e-3L;
            ExpectClose(camera.x, ours.x, scale);
            ExpectClose(camera.y, ours.y, scale);

            // A screen point mapped back must lie on the view plane, which passes through the
            // centre and is normal to ViewVector. The dot product is not normalised, so its
            // tolerance is scaled by ViewNormSquared.
            const Vec3 q = ScreenToViewPlane(v, ours.x, ours.y);
            EXPECT_LE(std::fabs(Vec3Dot(Sub(q, v.ViewBoxCentre), v.ViewVector)), 1e-15L * v.ViewNormSquared * scale);
            const Vec2 back = Project3D(v, q);
            ExpectClose(ours.x, back.x, scale);
            ExpectClose(ours.y, back.y, scale);
            // The point in the plane must also project to the same image through the independent
            // camera.
            const Vec2 seen = LookAt(v.Observer, v.ViewBoxCentre, q);
            ExpectClose(ours.x, seen.x, scale);
            ExpectClose(ours.y, seen.y, scale);
        }
    }
    // On the default box 0..2, screen origin (0, 0) maps back to the box centre (1, 1, 1).
    ViewState3D v;
    ComputeViewConstants(v);
    const Vec3 c = ScreenToViewPlane(v, 0, 0);
    EXPECT_EQ(c.x, 1);
    EXPECT_EQ(c.y, 1);
    EXPECT_EQ(c.z, 1);
}

struct SceneBoxCase {
    const char* name;
    bool withItem;
    Vec3 itemMin, itemMax;
    bool locked;
    Vec3 axisMax;
    Vec3 wantMin, wantMax;
};

TEST(ViewGeometry, SceneBoxFromItemsAndAxisTips) {
    // Hidden items do not count. Locked axis lengths make the box include the origin and the axis
    // tips. Any span that comes out as zero is widened by one unit at its maximum, for example z
    // from 5..5 to 5..6.
    const SceneBoxCase cases[] = {
        {"no item: the positive axis tips", false, {}, {}, false, {2, 2, 2}, {0, 0, 0}, {2, 2, 2}},
        {"locked -5..0 on x: x is 0..0, widened to one unit", false, {}, {}, true, {0, 3, 4}, {0, 0, 0}, {1, 3, 4}},
        {"a visible item alone", true, {-1, -2, -3}, {1, 2, 3}, false, {9, 9, 9}, {-1, -2, -3}, {1, 2, 3}},
        {"a flat item gets one unit of height", true, {-1, -1, 5}, {1, 1, 5}, false, {2, 2, 2}, {-1, -1, 5}, {1, 1, 6}},
        {"locked axes widen an item's box", true, {1, 1, 1}, {2, 2, 2}, true, {4, 0.5L, 0.5L}, {0, 0, 0}, {4, 2, 2}},
    };
    for (const SceneBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState3D v;
        // The starting box differs from every expected result, so ComputeSceneBox must report a
        // change and return true.
        v.ViewBoxMin = Vec3(-100, -100, -100);  // anything else: the box changes
        Inventory items(3);
        if (c.withItem) {
            items.LastIndex = 1;
            InitPlotItem(items.Items[0], kItemPoint3D, 1, 50);
            items.Items[0].BoxMin = c.itemMin;
            items.Items[0].BoxMax = c.itemMax;
            InitPlotItem(items.Items[1], kItemPoint3D, 1, 50);  // hidden: does not count
            items.Items[1].Shown = 0;
            items.Items[1].BoxMin = Vec3(-50, -50, -50);
            items.Items[1].BoxMax = Vec3(50, 50, 50);
        }
        SceneAxes axes;
        axes.LengthsLocked = c.locked;
        axes.Max = c.axisMax;
        Real sight = 0;
        ASSERT_TRUE(ComputeSceneBox(v, items, axes, sight));
        EXPECT_EQ(v.ViewBoxMin.x, c.wantMin.x);
        EXPECT_EQ(v.ViewBoxMin.y, c.wantMin.y);
        EXPECT_EQ(v.ViewBoxMin.z, c.wantMin.z);
        EXPECT_EQ(v.ViewBoxMax.x, c.wantMax.x);
        EXPECT_EQ(v.ViewBoxMax.y, c.wantMax.y);
        EXPECT_EQ(v.ViewBoxMax.z, c.wantMax.z);
        // The sight value is 0.001 times the sum of the x and y spans. With the positive axis
        // tips, for example, that is 0.001 × (2 + 2) = 0.004.
        EXPECT_EQ(sight, 0.001L * ((c.wantMax.x - c.wantMin.x) + (c.wantMax.y - c.wantMin.y)));
        EXPECT_EQ(v.ViewBoxScale.z, 1 / (c.wantMax.z - c.wantMin.z));
        // The cubic observer must match the observer normalised into the new box.
        Vec3 cubic = v.Observer;
        NormalizeToViewBox(v, cubic);
        EXPECT_EQ(v.CubicObserver.x, cubic.x);
    }
}

TEST(ViewGeometry, UnchangedSceneBoxTouchesNothing) {
    ViewState3D v;
    Inventory items(3);
    Real sight = 0;
    // When the box comes out unchanged, false is returned and the observer, the cubic observer and
    // the sight value are left untouched. This holds even when the observer is too close to the
    // box.
    ASSERT_FALSE(ComputeSceneBox(v, items, SceneAxes(), sight));  // the default box is 0..2 already
    v.Observer = Vec3(0.5L, 0.5L, 0.5L);  // too close, but nothing is recomputed
    v.CubicObserver = Vec3(7, 7, 7);
    EXPECT_FALSE(ComputeSceneBox(v, items, SceneAxes(), sight));
    EXPECT_EQ(v.Observer.x, 0.5L);
    EXPECT_EQ(v.CubicObserver.x, 7);
    EXPECT_EQ(sight, 0);
}

// A box read from a file is widened as a computed one is.
TEST(ViewGeometry, FlatStoredBoxIsWidened) {
    ViewState3D v;
    v.ViewBoxMin = Vec3(1, 2, 3);
    v.ViewBoxMax = Vec3(1, 5, 3 + 1e-14L);
    // x, with a span of 0, widens to 1..2, and z, with a span of 1e-14, also counts as flat and
    // widens to 3..4. y, with a span of 3, is kept.
    WidenFlatSceneBox(v);
    EXPECT_EQ(v.ViewBoxMax.x, 2);
    EXPECT_EQ(v.ViewBoxMax.y, 5);
    EXPECT_EQ(v.ViewBoxMax.z, 4);
}

struct ObserverCase {
    const char* name;
    Vec3 boxMin, boxMax, observer;
};

// Every observer ends in range, including those that scaling about the origin cannot bring there.
TEST(ViewGeometry, ObserverClampEndsInRange) {
    // The cases include observers inside the box, directly above or below it, at 1e30, and near
    // boxes lying far from the origin.
    const ObserverCase cases[] = {
        {"the default", {0, 0, 0}, {2, 2, 2}, {30, 40, 20}},
        {"straight above the centre", {-1, -1, -1}, {1, 1, 1}, {0, 0, 1.5L}},
        {"straight below a box on the z axis", {-1, -1, 3}, {1, 1, 5}, {0, 0, -0.5L}},
        {"at the origin inside the box", {-1, -1, -1}, {1, 1, 1}, {0, 0, 0}},
        {"far away", {0, 0, 0}, {1, 1, 1}, {1e30L, 2e30L, 1e30L}},
        {"a small box far from the origin", {1e9L, 1e9L, 1e9L}, {1e9L + 1e-3L, 1e9L + 1e-3L, 1e9L + 1e-3L}, {1, 1, 1}},
        {"too close to a box far from the origin", {1e6L, 1e6L, 0}, {1e6L + 1, 1e6L + 1, 1}, {1e6L, 1e6L, 0.5L}},
    };
    for (const ObserverCase& c : cases) {
        SCOPED_TRACE(c.name);
        ViewState3D v;
        v.ViewBoxMin = c.boxMin;
        v.ViewBoxMax = c.boxMax;
        v.ViewBoxCentre = Vec3Midpoint(c.boxMin, c.boxMax);
        ComputeViewBoxScale(v);
        v.Observer = c.observer;
        // After clamping, the observer must be neither too close nor too far, and the view
        // constants and a projected corner must stay finite.
        ClampObserverDistance(v);
        EXPECT_FALSE(IsTooCloseToBox(v, v.Observer));
        EXPECT_FALSE(IsTooFarFromBox(v, v.Observer));
        ComputeViewConstants(v);
        EXPECT_TRUE(std::isfinite(v.ViewScaleX) && std::isfinite(v.ViewScaleY));
        const Vec2 p = Project3D(v, v.ViewBoxMax);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    ViewState3D v;
    // The default observer is already in range, so the clamp returns false and leaves its x at 30.
    EXPECT_FALSE(ClampObserverDistance(v));  // the default observer is in range
    EXPECT_EQ(v.Observer.x, 30);
}

TEST(ViewGeometry, FitLeavesAMargin) {
    ViewState3D v;
    const BoxFit fit = ComputeBoxFit(v, v.ViewBoxMin, v.ViewBoxMax);
    Real xl = 1e30L, xh = -1e30L, yl = 1e30L, yh = -1e30L;
    for (int k = 0; k < 8; ++k) {
        // The bits of k choose 0 or 2 for each coordinate, which gives the eight corners of the
        // default box.
        const Vec2 p = Project3D(v, Vec3(k & 1 ? 0 : 2, k & 2 ? 0 : 2, k & 4 ? 0 : 2));
        xl = std::min(xl, p.x), xh = std::max(xh, p.x), yl = std::min(yl, p.y), yh = std::max(yh, p.y);
    }
    // Each half extent is 0.55 times the projected span plus 0.01, which is a tenth more than
    // exactly fitting the corners.
    EXPECT_EQ(fit.HalfWidth, 0.55L * (xh + 0.01L - xl));
    EXPECT_EQ(fit.HalfHeight, 0.55L * (yh + 0.01L - yl));
    EXPECT_EQ(fit.CentreX, (xl + xh) / 2);
    SceneAxes axes;
    axes.Shown = true;
    axes.Max = Vec3(5, 1, 1);
    axes.Min = Vec3(-1, 0, 0);
    Vec3 lo, hi;
    // With axes shown, the corners cover both the box and the axes. x runs from the axis minimum
    // -1 to the axis maximum 5, while y keeps the box's maximum of 2 because that exceeds the axis
    // maximum of 1.
    FitCorners(v, axes, lo, hi);
    EXPECT_EQ(lo.x, -1);
    EXPECT_EQ(hi.x, 5);
    EXPECT_EQ(hi.y, 2);
}

}  // namespace
}  // namespace marlith
