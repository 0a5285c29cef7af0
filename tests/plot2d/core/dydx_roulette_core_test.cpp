// The pure parts of the dy/dx solutions and the roulettes: one step of each method, the stop
// before a vertical asymptote, the test against the view, a roulette's traced point and the step
// count of a pass.

#include <gtest/gtest.h>

#include <cmath>

#include "canvas/core/world_view.h"
#include "plot2d/core/dydx_step.h"
#include "plot2d/core/roulette_geometry.h"

namespace marlith {
namespace {

TEST(DyDxStep, OneStepOfEachMethodOnYPrimeEqualsY) {
    struct Case {
        int method;
        Real h;
        Real y;
    } cases[] = {
        {kDyDxEuler, 0.1L, 1.1L},
        {kDyDxModifiedEuler, 0.1L, 1.105L},
        {kDyDxRungeKutta, 0.1L, 1.10517083L},
        {kDyDxRungeKutta, -0.1L, 0.90483750L},  // to the left
    };
    for (const Case& c : cases) {
        int evaluations = 0;
        auto slope = [&](Real, Real y, Real& m) {
            ++evaluations;
            m = y;
            return true;
        };
        Vec2 p(0, 1);
        ASSERT_EQ(kDyDxStepTaken, DyDxStep(slope, c.method, p, c.h, true)) << c.method;
        EXPECT_NEAR(double(c.h), double(p.x), 1e-18) << c.method;
        EXPECT_NEAR(double(c.y), double(p.y), 5e-9) << c.method;
        EXPECT_EQ(c.method == kDyDxRungeKutta ? 4 : 2, evaluations) << c.method;
    }
}

TEST(DyDxStep, FailuresAndTheStopBeforeAVerticalAsymptote) {
    // dy/dx = -x/y near (1, 0.01): the slopes at both ends of a step across y = 0 differ in sign.
    auto circle = [](Real x, Real y, Real& m) {
        if (y == 0) return false;
        m = -x / y;
        return true;
    };
    Vec2 p(0.99995L, 0.01L);
    EXPECT_EQ(kDyDxStepFailed, DyDxStep(circle, kDyDxEuler, p, 0.01L, true));
    p = Vec2(0.99995L, 0.01L);
    EXPECT_EQ(kDyDxStepTaken, DyDxStep(circle, kDyDxEuler, p, 0.01L, false));
    // A slope that cannot be evaluated at the start, or at a later stage of Runge-Kutta.
    auto undefinedRight = [](Real x, Real, Real& m) {
        m = 1;
        return x < 0.09L;
    };
    p = Vec2(0, 0);
    EXPECT_EQ(kDyDxStepFailed, DyDxStep(undefinedRight, kDyDxRungeKutta, p, 0.1L, false));
    auto never = [](Real, Real, Real&) { return false; };
    p = Vec2(0, 0);
    EXPECT_EQ(kDyDxStepFailed, DyDxStep(never, kDyDxEuler, p, 0.1L, false));
}

TEST(DyDxStep, ClassifyAgainstTheViewWithItsBorderInside) {
    const ViewBox2D v(-5, 5, -5, 5);
    EXPECT_EQ(kInView, ClassifyAgainstView(v, Vec2(5, -5)));
    EXPECT_EQ(kInView, ClassifyAgainstView(v, Vec2(0, 0)));
    EXPECT_EQ(kAboveOrBelowView, ClassifyAgainstView(v, Vec2(0, 5.01L)));
    EXPECT_EQ(kBesideView, ClassifyAgainstView(v, Vec2(-5.01L, 0)));
    EXPECT_EQ(kBesideView, ClassifyAgainstView(v, Vec2(6, 6)));
}

TEST(RouletteGeometry, TracedPointsOfTheCycloidAndTheCentre) {
    const RouletteWheel left{1, 1, 1, true};
    RouletteTrack track;
    Vec2 q;
    for (Real T : {0.0L, 0.5L, 1.0L, 2.0L}) {
        ASSERT_EQ(0, RoulettePointAt(left, Vec2(T, 0), Vec2(3, 0), false, track, q));
        EXPECT_NEAR(double(T - std::sin(T)), double(q.x), 1e-15);
        EXPECT_NEAR(double(1 - std::cos(T)), double(q.y), 1e-15);
    }
    // No tangent: the track stays where it was.
    const Real s = track.s;
    EXPECT_EQ(kRouletteNoTangent, RoulettePointAt(left, Vec2(3, 0), Vec2(0, 0), false, track, q));
    EXPECT_EQ(s, track.s);
    // On the right, with an arm of 0: the centre below the curve.
    RouletteTrack right;
    ASSERT_EQ(0, RoulettePointAt({2, 0.5L, 0, false}, Vec2(1, 0), Vec2(1, 0), false, right, q));
    EXPECT_EQ(1, q.x);
    EXPECT_EQ(-2, q.y);
}

TEST(RouletteGeometry, StepCountsOfAPass) {
    EXPECT_EQ(200, RouletteStepCount(4, 50, 1));
    EXPECT_EQ(200, RouletteStepCount(-4, 50, -1));
    EXPECT_EQ(2, RouletteStepCount(2.5L, 1, 1));  // an exact half rounds toward zero
    EXPECT_EQ(0, RouletteStepCount(0, 50, 1));
    // However long the range, a pass takes at most kMaxRouletteSteps.
    EXPECT_EQ(kMaxRouletteSteps, RouletteStepCount(1e12L, 50, 10000));
}

}  // namespace
}  // namespace marlith
