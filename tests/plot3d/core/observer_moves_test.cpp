// The observer moves of the 3D view commands, the observer dialog's spherical form, and the small
// computations of the spin, the slider animation, the direction field, the drop lines and the
// picking.

#include "plot3d/core/observer_moves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "formula/core/constants.h"
#include "plot3d/core/view_geometry.h"

namespace marlith {
namespace {

// Measures the angle of the observer's offset from the view centre above the xy-plane as atan2 of
// its z over its horizontal length: 0 when level, negative below, and close to pi/2 when nearly
// overhead.
Real Elevation(const ViewState3D& v) {
    const Vec3 d = ObserverOffset(v);
    return std::atan2(d.z, std::hypot(d.x, d.y));
}

TEST(ObserverMoves, UpApproachesTheZenithWithoutReachingIt) {
    ViewState3D v;
    // With the observer 30 units out along x and level with the centre, one step up gives an
    // elevation of 0.025 * HalfPi, which is 2.25 degrees.
    v.Observer = {31, 1, 1};  // level with the centre (1, 1, 1)
    ASSERT_TRUE(RotateUpDown(v, true));
    EXPECT_NEAR(double(Elevation(v)), double(0.025L * HalfPi), 1e-15);
    // After 3000 more up steps the horizontal offset must still be above zero and the elevation
    // must stay below HalfPi, though within 1e-6 of it. Repeated steps close in on the zenith but
    // never land on the vertical axis.
    for (int i = 0; i < 3000; ++i) ASSERT_TRUE(RotateUpDown(v, true)) << i;
    const Vec3 d = ObserverOffset(v);
    EXPECT_GT(std::hypot(d.x, d.y), 0);
    EXPECT_LT(Elevation(v), HalfPi);
    EXPECT_GT(Elevation(v), HalfPi - 1e-6L);
    // Down from above the horizon steps 2.25 degrees toward it.
    ViewState3D w;
    w.Observer = {31, 1, 1};
    ASSERT_TRUE(RotateUpDown(w, false));
    // One step down from level mirrors the step up and gives -2.25 degrees.
    EXPECT_NEAR(double(Elevation(w)), double(-0.025L * HalfPi), 1e-15);
}

TEST(ObserverMoves, UpOrDownOnTheVerticalDoesNothing) {
    ViewState3D v;
    // This observer stands straight above the centre. Here RotateUpDown returns false and leaves
    // the position as it was, in both directions.
    v.Observer = {1, 1, 50};
    for (bool up : {true, false}) {
        EXPECT_FALSE(RotateUpDown(v, up));
        EXPECT_EQ(v.Observer.x, 1);
        EXPECT_EQ(v.Observer.z, 50);
    }
}

TEST(ObserverMoves, TurnsAboutTheVerticalComeBack) {
    // Runs the check for both CubicView settings. A turn followed by the same angle with the flag
    // set must come back to the start within 1e-12.
    for (std::uint8_t cubic : {0, 1}) {
        ViewState3D v;
        v.CubicView = cubic;
        const Vec3 start = v.Observer;
        RotateAboutZ(v, Pi / 30, false);
        EXPECT_GT(std::fabs(v.Observer.x - start.x), 0.1);
        RotateAboutZ(v, Pi / 30, true);
        EXPECT_NEAR(double(v.Observer.x), double(start.x), 1e-12);
        EXPECT_NEAR(double(v.Observer.y), double(start.y), 1e-12);
        EXPECT_NEAR(double(v.Observer.z), double(start.z), 1e-12);
        // A quarter turn four times.
        for (int i = 0; i < 4; ++i) RotateAboutZ(v, 90 * Pi * (1 / Real(180)), false);
        EXPECT_NEAR(double(v.Observer.x), double(start.x), 1e-12);
        EXPECT_NEAR(double(v.Observer.y), double(start.y), 1e-12);
    }
}

TEST(ObserverMoves, IsometricThenTheClampTakesAQuarter) {
    ViewState3D v;  // box 0..2
    const Vec3 iso = IsometricObserver(v);
    // For the default box 0..2 the isometric observer is (48000, 48000, 48000). The clamp then
    // reports a change and leaves 12000 on each axis, a quarter of that.
    EXPECT_EQ(iso.x, 48000);
    EXPECT_EQ(iso.y, 48000);
    EXPECT_EQ(iso.z, 48000);
    v.Observer = iso;
    EXPECT_TRUE(ClampObserverDistance(v));
    EXPECT_EQ(v.Observer.x, 12000);
    EXPECT_EQ(v.Observer.z, 12000);
}

TEST(ObserverMoves, InfinityScalesBy6000AndTheClampHalvesFourTimes) {
    ViewState3D v;  // observer (30, 40, 20), box 0..2
    // The offset (29, 39, 19) from the centre 1 is scaled by 6000. The test expects each resulting
    // coordinate, centre included, divided by 16.
    EXPECT_EQ(InfiniteDistanceFactor(v), 6000);
    ScaleObserverDistance(v, InfiniteDistanceFactor(v));
    const Vec3 scaled(1 + 6000 * 29, 1 + 6000 * 39, 1 + 6000 * 19);
    EXPECT_EQ(v.Observer.x, scaled.x / 16);
    EXPECT_EQ(v.Observer.y, scaled.y / 16);
    EXPECT_EQ(v.Observer.z, scaled.z / 16);
    // Closer and farther scale the offset from the centre.
    ViewState3D w;
    // The factors 0.8 and then 1.25 multiply the offset from the centre. So x goes 1 + 0.8 * 29 =
    // 24.2 and then back to 1 + 29 = 30.
    ScaleObserverDistance(w, 0.8L);
    EXPECT_NEAR(double(w.Observer.x), 1 + 0.8 * 29, 1e-12);
    ScaleObserverDistance(w, 1.25L);
    EXPECT_NEAR(double(w.Observer.x), 30, 1e-12);
}

TEST(ObserverMoves, SphericalFormOfTheDefaultObserver) {
    // In degrees, (30, 40, 20) has radius sqrt(2900) ≈ 53.85, azimuth atan2(40, 30) ≈ 53.13 and
    // angle from the z axis acos(20 / 53.85) ≈ 68.20. Passing false gives radians. The zero vector
    // yields Pi for the polar angle.
    const Vec3 s = SphericalOfObserver({30, 40, 20}, true);
    EXPECT_NEAR(double(s.x), std::sqrt(2900.0), 1e-12);
    EXPECT_NEAR(double(s.y), 53.1301, 1e-4);
    EXPECT_NEAR(double(s.z), 68.1986, 1e-4);
    const Vec3 r = SphericalOfObserver({30, 40, 20}, false);
    EXPECT_NEAR(double(r.y), std::atan2(40.0, 30.0), 1e-15);
    EXPECT_EQ(SphericalOfObserver({0, 0, 0}, false).z, Pi);
}

TEST(ObserverMoves, ObserverPlacementRefusesOnlyTooCloseOrTooFar) {
    ViewState3D v;
    v.ViewBoxMin = {-1, -1, -1};
    v.ViewBoxMax = {1, 1, 1};
    v.ViewBoxCentre = {0, 0, 0};
    ComputeViewBoxScale(v);
    // The box scale has to be computed after the box is set, because placement is judged against
    // it. Code 115 rejects a point straight above the centre and a point 1.5 from it. Code 118
    // rejects one 60001 away. A slightly tilted far point gets 0.
    EXPECT_EQ(115, ObserverPlacementCode(v, {0, 0, 100}));  // straight above: refused
    EXPECT_EQ(0, ObserverPlacementCode(v, {4, 0, 100}));
    EXPECT_EQ(115, ObserverPlacementCode(v, {0, 0, 1.5L}));
    EXPECT_EQ(118, ObserverPlacementCode(v, {60001, 0, 0}));
}

TEST(SpinLoops, DelayKeysAndFrameSteps) {
    // 'R' brings a delay of 10 down to 5 and leaves 5 as it is. 'L' raises 5 to 10. Any other key
    // leaves the delay unchanged. Frames wrap modulo the count: 29 + 1 gives 0 and 0 - 1 gives 29
    // out of 30.
    EXPECT_EQ(5, SpinDelayAfterKey(5, 'R'));
    EXPECT_EQ(10, SpinDelayAfterKey(5, 'L'));
    EXPECT_EQ(5, SpinDelayAfterKey(10, 'R'));
    EXPECT_EQ(7, SpinDelayAfterKey(7, 'X'));
    EXPECT_EQ(0, NextSpinFrame(29, 1, 30));
    EXPECT_EQ(29, NextSpinFrame(0, -1, 30));
    EXPECT_EQ(5, NextSpinFrame(4, 1, 30));
}

TEST(SpinLoops, SliderRunsWrapOrTurn) {
    // Cyclic: from the upper bound back to the lower one.
    SliderStep s{4, 1};
    // In cyclic mode the bound 4 going up wraps to 0, and 0 going down wraps to 4.
    s = NextSliderPosition(s, 4, false);
    EXPECT_EQ(0, s.position);
    s = {0, -1};
    EXPECT_EQ(4, NextSliderPosition(s, 4, false).position);
    // Back and forth: turns without showing the bound twice.
    s = NextSliderPosition({4, 1}, 4, true);
    EXPECT_EQ(3, s.position);
    EXPECT_EQ(-1, s.direction);
    s = NextSliderPosition({0, -1}, 4, true);
    EXPECT_EQ(1, s.position);
    EXPECT_EQ(1, s.direction);
    // The value 0.5 on 0..1 with 4 steps lands on position 2. Equal bounds give position 0.
    EXPECT_EQ(2, SliderPositionOf(0, 0.5L, 1, 4));
    EXPECT_EQ(0, SliderPositionOf(1, 1, 1, 4));
}

TEST(DirectionFieldGrid, EveryAxisIsSteppedByItsOwnExtent) {
    // Four steps per axis give 5 points on each, so 5^3 = 125 points. A zero or negative step
    // count gives none.
    const std::vector<Vec3> g = FieldGridPoints({0, 0, 0}, {4, 2, 2}, 4);
    ASSERT_EQ(125u, g.size());
    Vec3 hi = g.front();
    for (const Vec3& p : g) hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    // The whole box is covered, not only a 2 x 2 x 2 cube at its minimum corner.
    EXPECT_EQ(hi.x, 4);
    EXPECT_EQ(hi.y, 2);
    EXPECT_EQ(hi.z, 2);
    EXPECT_TRUE(FieldGridPoints({0, 0, 0}, {1, 1, 1}, 0).empty());
    EXPECT_TRUE(FieldGridPoints({0, 0, 0}, {1, 1, 1}, -3).empty());
}

TEST(DropLines, DigitsAndArcSamples) {
    // The digits are base 4, lowest first. 1 + 2*4 + 3*16 gives 1, 2, 3, while 256 = 4^4 and
    // 2*1024 = 2*4^5 fill digits 4 and 5.
    EXPECT_EQ((std::array<int, 6>{1, 2, 3, 0, 0, 0}), DropLineDigits(1 + 2 * 4 + 3 * 16));
    EXPECT_EQ((std::array<int, 6>{0, 0, 0, 0, 1, 2}), DropLineDigits(256 + 2 * 1024));
    Real a = 0;
    // An angle of 7 exceeds TwoPi, so it is cut back to TwoPi through the out-parameter and takes
    // 122 samples. HalfPi passes unchanged and takes 32.
    EXPECT_EQ(122, ArcSampleCount(7, a));
    EXPECT_EQ(a, TwoPi);
    EXPECT_EQ(32, ArcSampleCount(HalfPi, a));
    EXPECT_EQ(a, HalfPi);
}

TEST(Picking, LineParametersComeFromTheLargestComponent) {
    const Vec3 o(1, -40, 20), d(0, 41, -19);
    // The sight direction (0, 41, -19) is largest in magnitude along y, so index 1 is used. The
    // parameter is then (-19.5 - (-40)) / 41 = 0.5. The last case shows that the comparison is by
    // absolute value.
    EXPECT_EQ(1, SightComponent(d));
    EXPECT_EQ(0.5L, SightParameter({1, -19.5L, 10.5L}, o, d));
    EXPECT_EQ(2, SightComponent({0.1L, 0.2L, -3}));
}

}  // namespace
}  // namespace marlith
