// Trajectories: the Heun step against known solutions, every stop rule, backward and reversed
// records, the end time a first run fixes, the stroboscope, watch mode, logarithmic axes, the
// parameter plane of intersection curves, the implicit tracer's stop, and the queries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "formula/core/constants.h"
#include "tests/analysis/core/solution_fixture.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

constexpr Real kPi = std::numbers::pi_v<long double>;

using Trajectory = test::SolutionFixture;

Real Radius(const Vec3& p) { return std::hypot(p.x, p.y); }
Real CircleError(const Vec3& p, Real t) { return std::hypot(p.x - std::cos(t), p.y - std::sin(t)); }

// ---- accuracy ----

TEST_F(Trajectory, TheCircleIsFollowedToSecondOrder) {
    Field("-y", "x");
    Real errors[3];
    for (int k = 0; k < 3; ++k) {
        inventory.Items[0].StepDivisor = std::int16_t(1 << k);
        InitialPoint& r = Record(Vec3(1, 0, 0), 0, 3);
        ASSERT_EQ(0, Integrate(r));
        EXPECT_EQ(3, T());
        EXPECT_EQ(3, time);
        errors[k] = CircleError(last, 3);
        // The last segment ends at the end time, on the circle.
        const auto segments = canvas.Of("T");
        ASSERT_FALSE(segments.empty());
        EXPECT_EQ(3, segments.back().t);
        for (const auto& c : segments) EXPECT_NEAR(1.0, double(Radius(c.q)), 1e-4);
        canvas.calls.clear();
    }
    EXPECT_LT(errors[0], 1e-4L);
    for (int k = 0; k < 2; ++k) {
        const Real ratio = errors[k] / errors[k + 1];
        EXPECT_GT(ratio, 3.6L) << k;
        EXPECT_LT(ratio, 4.4L) << k;
    }
}

// Every drawn point of a run is the point of plain Heun steps written out here on the tree
// evaluator, to the last bit: letters alone, constant components, compiled formulas, fields that
// read the time (T at the step's start for the first field, at its end for the second), time and
// arc-length steps, forward and backward, the last step cut to land on the end time.
TEST_F(Trajectory, EveryDrawnPointIsThePlainHeunStepToTheLastBit) {
    struct Case {
        const char* name;
        int dimension;
        const char* f[3];
        bool arcLength;
        Vec3 start;
        Real end;
    } kCases[] = {
        {"Van der Pol", 2, {"y", "(1-x^2)y-x", ""}, false, {2, 0, 0}, 3.3L},
        {"Van der Pol backward", 2, {"y", "(1-x^2)y-x", ""}, false, {2, 0, 0}, -2.1L},
        {"spiral, arc length", 2, {"-y-x/10", "x-y/10", ""}, true, {1, 0, 0}, 3.1L},
        {"Lorenz, arc length", 3, {"10(y-x)", "x(28-z)-y", "xy-8z/3"}, true, {1, 1, 1}, 0.35L},
        {"helix", 3, {"-y", "x", "0.5"}, false, {1, 0, 0}, 2.9L},
        {"forced oscillator", 2, {"y", "cos(t)-x/4", ""}, false, {1, 0, 0}, 3.2L},
        {"helix rising with t, backward, arc length", 3, {"-y", "x", "t/2"}, true, {1, 0, 0}, -2.6L},
    };
    win.StopOnReversal = false;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotItem& item = c.dimension == 3 ? Field3(c.f[0], c.f[1], c.f[2]) : Field(c.f[0], c.f[1]);
        item.Flag53 = c.arcLength;
        item.BoxMin = canvas.boxMin = Vec3(-1e6L, -1e6L, -1e6L);
        item.BoxMax = canvas.boxMax = Vec3(1e6L, 1e6L, 1e6L);
        InitialPoint& r = Record(c.start, 0, c.end, 0, 1, c.dimension == 3 ? 2 : -1);
        canvas.calls.clear();
        ASSERT_EQ(0, Integrate(r));
        const auto drawn = canvas.Of("T");

        auto& v = engine.Params.values;
        auto field = [&](const Vec3& p) {
            v[ParamIndexX].re = p.x;
            v[ParamIndexY].re = p.y;
            v[ParamIndexZ].re = p.z;
            Real out[3] = {0, 0, 0};
            for (std::size_t k = 0; k < std::size_t(c.dimension); ++k) {
                EXPECT_TRUE(engine.Evaluate(item.Trees[k].get()));
                out[k] = item.Trees[k]->value.re;
            }
            return Vec3(out[0], out[1], out[2]);
        };
        Real h = win.BaseStep, t = 0;
        if (c.end < 0) h = -h;
        Vec3 p = c.start;
        std::size_t n = 0;
        for (bool cut = false; !cut; ++n) {
            v[ParamIndexT].re = t;
            const Vec3 v1 = field(p);
            const Real s1 = std::sqrt(v1.x * v1.x + v1.y * v1.y + v1.z * v1.z);
            Real dt = c.arcLength ? h / (s1 + Epsilon) : h / (s1 + 1);
            Real next = t + dt;
            cut = h > 0 ? next > c.end : next < c.end;
            if (cut) {
                dt *= (c.end - t) / dt;
                next = c.end;
            }
            t = next;
            v[ParamIndexT].re = t;
            const Vec3 v2 = field(Vec3(p.x + dt * v1.x, p.y + dt * v1.y, p.z + dt * v1.z));
            p.x = p.x + (dt * v1.x + dt * v2.x) / 2;
            p.y = p.y + (dt * v1.y + dt * v2.y) / 2;
            p.z = p.z + (dt * v1.z + dt * v2.z) / 2;
            ASSERT_LT(n, drawn.size());
            ASSERT_EQ(p.x, drawn[n].q.x) << n;
            ASSERT_EQ(p.y, drawn[n].q.y) << n;
            ASSERT_EQ(p.z, drawn[n].q.z) << n;
            ASSERT_EQ(t, drawn[n].t) << n;
        }
        EXPECT_EQ(n, drawn.size());
        EXPECT_GT(n, 100u);
        EXPECT_EQ(c.end, r.End);
    }
}

TEST_F(Trajectory, StrongFieldsTakeShorterTimeSteps) {
    // dt = h / (|v| + 1): a field of length 9 moves the point by 0.9 h per step.
    Field("9", "0");
    InitialPoint& r = Record(Vec3(-4, 0, 0), 0, 0.1L);
    Integrate(r);
    const auto segments = canvas.Of("T");
    ASSERT_GE(segments.size(), 2u);
    EXPECT_LD_NEAR(0.9L * 0.02L, segments[1].b.x - segments[0].b.x, 1e-18L);
    EXPECT_LD_NEAR(0.002L, segments[1].t - segments[0].t, 1e-18L);
}

// ---- stop rules ----

struct StopCase {
    const char* name;
    const char* dx;
    const char* dy;
    const char* stop;
    Vec3 start;
    bool arcLength, edgeStop, reversal;
    Real end;
    // Expected: where the run ends, and the time it fixes (both within tol; NaN: not checked).
    Real x, y, t, tol;
};

TEST_F(Trajectory, EveryStopRuleEndsTheRunAndFixesItsEnd) {
    const Real nan = std::nan("");
    const StopCase kCases[] = {
        {"end time", "1", "0", "", {0, 0, 0}, false, false, true, 2, 2, 0, 2, 1e-15L},
        {"stop formula", "-y", "x", "x-0.5", {1, 0, 0}, false, false, true, 10, 0.5L, 0.866L, kPi / 3, 0.02L},
        {"view edge", "1", "0", "", {0, 0, 0}, false, true, true, 100, 5, 0, nan, 0.02L},
        {"vanishing field", "0", "0", "", {1, 1, 0}, true, false, true, 100, 1, 1, nan, 0},
        {"reversal", "sgn(1-x)", "0", "", {0, 0, 0}, false, false, true, 100, 1, 0, nan, 0.02L},
        {"closed curve", "-y", "x", "", {1, 0, 0}, true, false, true, 100, 1, 0, 2 * kPi, 0.02L},
    };
    for (const StopCase& c : kCases) {
        SCOPED_TRACE(c.name);
        PlotItem& item = Field(c.dx, c.dy, c.stop);
        item.Flag53 = c.arcLength;
        item.Flag52 = c.edgeStop;
        win.StopOnReversal = c.reversal;
        InitialPoint& r = Record(c.start, 0, c.end);
        ASSERT_EQ(0, Integrate(r));
        EXPECT_LD_NEAR(c.x, last.x, c.tol);
        EXPECT_LD_NEAR(c.y, last.y, c.tol + (std::string(c.name) == "stop formula" ? 0.001L : 0));
        if (!std::isnan(c.t)) {
            EXPECT_LD_NEAR(c.t, r.End, c.tol);
        }
        EXPECT_EQ(0, r.Fresh);
        EXPECT_EQ(T(), r.End);
        EXPECT_EQ(std::string(c.name) == "closed curve", closed);
        canvas.calls.clear();
    }
}

TEST_F(Trajectory, WithoutTheRulesTheSameRunsGoOnToTheEndTime) {
    // No arc length: the equilibrium runs in place; no reversal test: it zigzags across x = 1; no
    // edge stop: it leaves the view and goes on; the closed orbit runs past its first turn.
    struct Case {
        const char* dx;
        const char* dy;
        Vec3 start;
    } kCases[] = {{"0", "0", {1, 1, 0}}, {"sgn(1-x)", "0", {0, 0, 0}}, {"1", "0", {0, 0, 0}}, {"-y", "x", {1, 0, 0}}};
    win.StopOnReversal = false;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.dx);
        Field(c.dx, c.dy);
        InitialPoint& r = Record(c.start, 0, 8);
        ASSERT_EQ(0, Integrate(r));
        EXPECT_EQ(8, r.End);
        EXPECT_FALSE(closed);
    }
    EXPECT_NEAR(1.0, double(Radius(last)), 1e-4);  // the last orbit ended on the circle
}

TEST_F(Trajectory, TheClosedOrbitDrawsItsClosingSegmentToTheStart) {
    PlotItem& item = Field("-y", "x");
    item.Flag53 = 1;
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, 100);
    Integrate(r);
    EXPECT_TRUE(closed);
    const auto segments = canvas.Of("T");
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(1, segments.back().b.x);
    EXPECT_EQ(0, segments.back().b.y);
    // In arc-length mode each step covers a path of h: one turn takes about 2 pi / h steps.
    EXPECT_NEAR(2 * kPi / 0.02L, double(segments.size()), 2);
}

TEST_F(Trajectory, SStopsTheRunAndItsTimeBecomesTheEnd) {
    Field("-y", "x");
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, BigValue);
    StopAtPoll(25);
    EXPECT_EQ(kStopKey, Integrate(r));
    EXPECT_EQ(25, polls);
    EXPECT_EQ(T(), r.End);
    EXPECT_LD_NEAR(25 * 0.01L, r.End, 1e-6L);
    // Other keys do not stop it; the last key taken is the result.
    keys = {'A', 'B'};
    next = 0;
    InitialPoint& again = Record(Vec3(1, 0, 0), 0, 0.5L);
    EXPECT_EQ(0, Integrate(again));
    EXPECT_EQ(0.5L, again.End);
}

TEST_F(Trajectory, StartsOutsideTheViewOrRejectedByTheStopFormulaDrawNothing) {
    Field("1", "0", "x");
    for (Vec3 start : {Vec3(6, 0, 0), Vec3(-1, 0, 0)}) {
        InitialPoint& r = Record(start, 0, 3);
        EXPECT_EQ(0, Integrate(r));
        EXPECT_TRUE(canvas.calls.empty());
        EXPECT_EQ(0, r.End);  // not integrated: the run stopped at its start time
        EXPECT_EQ(start.x, last.x);
    }
}

TEST_F(Trajectory, AnUndefinedFieldHoldsThePointStill) {
    // sqrt(x) is undefined left of 0: the field counts as zero there, time still advances.
    Field("sqrt(x)", "1");
    InitialPoint& r = Record(Vec3(-1, 0, 0), 0, 1);
    Integrate(r);
    EXPECT_EQ(-1, last.x);
    EXPECT_EQ(0, last.y);
    EXPECT_EQ(1, r.End);
}

// ---- direction and repeatability ----

TEST_F(Trajectory, BackwardRecordsMatchReversedSelectorsExactly) {
    Field("-y+0.1x", "x");
    InitialPoint& backward = Record(Vec3(1, 0.5L, 0), 0, -4);
    Integrate(backward);
    const auto a = canvas.Of("T");
    const Vec3 endA = last;
    canvas.calls.clear();
    InitialPoint& reversed = Record(Vec3(1, 0.5L, 0), 0, 4, 8, 9, 10);
    Integrate(reversed);
    const auto b = canvas.Of("T");
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].q.x, b[i].q.x) << i;
        EXPECT_EQ(a[i].q.y, b[i].q.y) << i;
        EXPECT_EQ(-a[i].t, b[i].t) << i;
    }
    EXPECT_EQ(endA.x, last.x);
    EXPECT_EQ(endA.y, last.y);
    EXPECT_EQ(-4, backward.End);
    EXPECT_EQ(4, reversed.End);
}

TEST_F(Trajectory, ASecondRunRepeatsTheFirst) {
    PlotItem& item = Field("y", "-sin(x)-0.2y", "");
    for (bool strobe : {false, true}) {
        SCOPED_TRACE(strobe);
        win.Stroboscope = strobe;
        win.StroboscopeInterval = 0.3L;
        item.Flag52 = 1;
        InitialPoint& r = Record(Vec3(2, 0, 0), 0, BigValue);
        StopAtPoll(strobe ? 30 : 200);
        next = 0;
        EXPECT_EQ(kStopKey, Integrate(r));
        const Real end = r.End;
        const auto first = canvas.calls;
        canvas.calls.clear();
        keys.clear();
        EXPECT_EQ(0, Integrate(r));
        EXPECT_EQ(end, r.End);
        EXPECT_EQ(end, T());
        ASSERT_EQ(first.size(), canvas.calls.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].kind, canvas.calls[i].kind) << i;
            EXPECT_EQ(first[i].b.x, canvas.calls[i].b.x) << i;
            EXPECT_EQ(first[i].b.y, canvas.calls[i].b.y) << i;
        }
        canvas.calls.clear();
    }
}

// ---- the step ----

TEST_F(Trajectory, TheStepDivisorDividesMultipliesAndNeverMakesAZeroStep) {
    PlotItem& item = Field("1", "0");
    SolutionEngine e = Engine();
    for (auto [divisor, step] : {std::pair{4, 0.005L}, std::pair{1, 0.02L}, std::pair{0, 0.02L}, std::pair{-3, 0.06L}}) {
        item.StepDivisor = std::int16_t(divisor);
        EXPECT_LD_NEAR(step, e.TrajectoryStepOf(0), 1e-20L) << divisor;
        EXPECT_EQ(item.Values[15], e.TrajectoryStepOf(0));  // kept in the item
    }
    // A mapping's range window takes the kept step; none kept yet: its own.
    win.UsesPointTransform = true;
    SolutionEngine range = Engine();
    item.Values[15] = 0.5L;
    EXPECT_EQ(0.5L, range.TrajectoryStepOf(0));
    item.Values[15] = 0;
    item.StepDivisor = 2;
    EXPECT_EQ(0.01L, range.TrajectoryStepOf(0));
    EXPECT_EQ(0, item.Values[15]);
}

TEST_F(Trajectory, AStepThatCannotAdvanceTheTimeEndsTheRun) {
    Field("-y", "x");
    InitialPoint& r = Record(Vec3(1, 0, 0), 1e30L, BigValue);
    EXPECT_EQ(0, Integrate(r));
    EXPECT_EQ(1e30L, r.End);
    EXPECT_EQ(1, last.x);
}

TEST_F(Trajectory, EndlessRunsEndAtTheStepBudget) {
    // An equilibrium in time mode with no end time, and a curve escaping without the edge stop.
    for (const char* dx : {"0", "1"}) {
        SCOPED_TRACE(dx);
        Field(dx, "0");
        InitialPoint& r = Record(Vec3(0, 0, 0), 0, BigValue);
        EXPECT_EQ(0, Integrate(r, nullptr, 1000));
        EXPECT_LD_NEAR(1000 * 0.02L / (dx[0] == '0' ? 1 : 2), r.End, 1e-12L);
        EXPECT_EQ(1000, polls);
        polls = 0;
    }
}

// ---- the stroboscope ----

TEST_F(Trajectory, TheStroboscopeDrawsADotPerIntervalUpToTheFirstPastTheEnd) {
    Field("-y", "x");
    win.Stroboscope = true;
    for (auto [end, dots] : {std::pair{20.0L, 5}, std::pair{-20.0L, 5}, std::pair{4 * TwoPi, 5}}) {
        SCOPED_TRACE(test::LongDoubleText(end));
        InitialPoint& r = Record(Vec3(1, 0, 0), 0, end);
        ASSERT_EQ(0, Integrate(r));
        const auto d = canvas.Of("T");
        ASSERT_EQ(std::size_t(dots), d.size());
        for (std::size_t i = 0; i < d.size(); ++i) {
            const Real t = (end < 0 ? -TwoPi : TwoPi) * Real(i);
            EXPECT_LD_NEAR(t, d[i].t, 1e-12L);
            EXPECT_EQ(2, d[i].value);  // the dot size
            // Each dot lands on the time of its interval: back at the start of the circle.
            EXPECT_NEAR(1.0, double(d[i].q.x), 1e-3);
        }
        canvas.calls.clear();
    }
}

TEST_F(Trajectory, ABackwardStroboscopeRunPollsKeysInsideItsIntervals) {
    Field("-y", "x");
    win.Stroboscope = true;
    win.StroboscopeInterval = 100;
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, -1000);
    StopAtPoll(50);
    EXPECT_EQ(kStopKey, Integrate(r));
    EXPECT_EQ(50, polls);
    EXPECT_LT(T(), 0);  // it went backward ...
    EXPECT_EQ(0, r.End);  // ... and, stopped between two dots, ends at the last dot
}

// ---- watch mode ----

TEST_F(Trajectory, WatchModeForwardsEachStepAndPausesThroughTheCanvas) {
    Field("1", "0");
    win.BaseStep = 1.0L / 64;  // time steps of 1/128: exactly 20 to the end
    win.LiveDrawing = true;
    win.TrajectoryDelay = 7;
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, 20.0L / 128);
    Integrate(r);
    EXPECT_EQ(20u, canvas.Count('T'));
    EXPECT_EQ(20, canvas.forwards);
    EXPECT_EQ(21, canvas.pauses);  // and the step that finds the end reached
    EXPECT_EQ(7, canvas.lastDelay);
    EXPECT_EQ(1, canvas.starts);
    EXPECT_EQ(canvas.pens, canvas.restores);
}

// ---- outputs ----

TEST_F(Trajectory, AgainstTimeAllCoordinatesAreDrawnAsSteps) {
    Field("1", "0");
    win.BaseStep = 1.0L / 64;
    win.ProjectionMode = 11;  // all coordinates against t in a plane window
    win.IsTimeWindow = true;
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, 10.0L / 128);
    Integrate(r);
    EXPECT_EQ(0u, canvas.Count('T'));
    const auto steps = canvas.Of("S");
    ASSERT_EQ(10u, steps.size());
    EXPECT_EQ(0, steps[0].a.x);
    EXPECT_EQ(steps[0].b.x, steps[1].a.x);
}

// Drawing against time and watch mode both hand over each step's start: the point where the step
// before ended, never the run's start. xs: each step's x before and after.
static void ExpectStepsStartWhereTheStepBeforeEnded(const std::vector<std::pair<Real, Real>>& xs) {
    ASSERT_EQ(10u, xs.size());
    EXPECT_EQ(1, xs[0].first);
    for (std::size_t k = 1; k < xs.size(); ++k) {
        EXPECT_LT(xs[k - 1].first, xs[k - 1].second) << k;
        EXPECT_EQ(xs[k - 1].second, xs[k].first) << k;
    }
}

TEST_F(Trajectory, StepsDrawnAgainstTimeStartWhereTheStepBeforeEnded) {
    Field("1", "0");
    win.BaseStep = 1.0L / 64;
    win.ProjectionMode = 11;
    win.IsTimeWindow = true;
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, 10.0L / 128);
    Integrate(r);
    std::vector<std::pair<Real, Real>> xs;
    for (const auto& s : canvas.Of("S")) xs.push_back({s.a.y, s.b.y});
    ExpectStepsStartWhereTheStepBeforeEnded(xs);
}

TEST_F(Trajectory, StepsForwardedInWatchModeStartWhereTheStepBeforeEnded) {
    Field("1", "0");
    win.BaseStep = 1.0L / 64;
    win.LiveDrawing = true;
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, 10.0L / 128);
    Integrate(r);
    std::vector<std::pair<Real, Real>> xs;
    for (const auto& f : canvas.forwarded) xs.push_back({f.first.x, f.second.x});
    ExpectStepsStartWhereTheStepBeforeEnded(xs);
}

TEST_F(Trajectory, DataLinesListTheRunInsteadOfDrawingIt) {
    Field("1", "0");
    InitialPoint& r = Record(Vec3(0, 0, 0), 0, 0.02L);
    std::string data;
    Integrate(r, &data);
    EXPECT_EQ(0u, canvas.Count('T'));
    EXPECT_EQ(
        "   0.00000   0.00000   0.00000\r\n"
        "   0.01000   0.01000   0.00000\r\n"
        "   0.02000   0.02000   0.00000\r\n",
        data);
}

// ---- 3D ----

TEST_F(Trajectory, InSpaceTheCurveShowsWhileItIsInTheViewBoxAndTheItemsBox) {
    PlotItem& item = Field3("1", "0", "0");
    canvas.boxMin = Vec3(-1, -5, -5);
    item.BoxMax = Vec3(2, 5, 5);
    InitialPoint& r = Record(Vec3(-3, 0, 0), 0, 6);
    Integrate(r);
    // Undrawn up to x = -1, drawn to x = 2, then a break; integrated on to the end time.
    const auto s = canvas.Of("T");
    ASSERT_FALSE(s.empty());
    EXPECT_NEAR(-1, double(s.front().a.x), 0.011);
    EXPECT_NEAR(2, double(s.back().b.x), 0.011);
    EXPECT_EQ(1u, canvas.Count('B'));
    EXPECT_NEAR(3, double(last.x), 1e-12);
    EXPECT_EQ(6, r.End);
}

// ---- logarithmic axes ----

TEST_F(Trajectory, OnLogarithmicAxesTheEquationAsTypedIsSolved) {
    // dx/dt = x: x = e^t, drawn on a logarithmic x axis, listed in values.
    win.LogMode = 1;
    win.UsesPointTransform = true;
    win.View.corners = ViewBox2D(-2, 3, -5, 5);
    Field("x", "1");
    InitialPoint& r = Record(Vec3(0, 0, 0), 0, 2);  // x = 1 is log 0
    std::string data;
    Integrate(r, &data);
    EXPECT_LD_NEAR(2 / Ln10, last.x, 1e-4L);
    EXPECT_LD_NEAR(2, last.y, 1e-12L);
    const std::size_t lastLine = data.rfind("\r\n", data.size() - 3);
    EXPECT_EQ("   2.00000   7.38906   2.00000\r\n", data.substr(lastLine + 2));
    EXPECT_EQ(0, inventory.Items[0].Values[15]);  // no kept step on log axes
}

TEST_F(Trajectory, CloneForLogAxesSubstitutesAndScalesByChannel) {
    win.LogMode = 3;
    SolutionEngine e = Engine();
    ASSERT_EQ(0, engine.Compile("x*y"));
    ExprTree xy(engine.TakeCompileResult());
    const Real X = 0.5L, Y = -1;
    SetLetter('X', X);
    SetLetter('Y', Y);
    const Real x = std::pow(10.0L, X), y = std::pow(10.0L, Y);
    for (auto [channel, expected] : {std::pair{'X', x * y / (x * Ln10)}, std::pair{'Y', x * y / (y * Ln10)},
                                    std::pair{char(0), x * y}}) {
        ExprTree c = e.CloneForLogAxes(xy.get(), channel);
        ASSERT_TRUE(engine.Evaluate(c.get()));
        EXPECT_LD_NEAR(expected, c->value.re, 1e-17L) << int(channel);
    }
    EXPECT_FALSE(e.CloneForLogAxes(nullptr, 'X'));
}

// ---- the parameter plane and the implicit tracer ----

// An intersection curve of the surface (t, u, z) run in the parameter plane from (0.5, 0.5) over
// the rectangle [0, 2] x [0, 1], inside the box [-5, 5]^3; its listed lines go to `data`.
void RunIntersectionCurve(test::SolutionFixture& f, const std::string& z, std::string& data) {
    f.settings.dimension = 3;
    f.win.Dimension = 3;
    f.win.ProjectionMode = 7;
    PlotItem& item = f.Add(kItemIntersection, {"T", "U", z, "", "1", "0"});
    f.Compile(f.Last(), f.settings);
    for (int k : {0, 1, 2, 4, 5}) {
        ASSERT_EQ(0, f.engine.Compile(item.Texts[std::size_t(k)]));
        item.Trees[std::size_t(k)].reset(f.engine.TakeCompileResult());
    }
    item.Derivation = 152;
    item.StepDivisor = 1;
    item.RangeFrom = Complex(0, 0);
    item.RangeTo = Complex(2, 1);
    item.BoxMin = Vec3(-5, -5, -5);
    item.BoxMax = Vec3(5, 5, 5);
    InitialPoint& r = f.Record(Vec3(0.5L, 0.5L, 0), 0, 100, 4, 5, -1);
    f.Integrate(r, &data);
}

TEST_F(Trajectory, IntersectionCurvesInTheParameterPlaneEndAtTheRectangle) {
    std::string data;
    RunIntersectionCurve(*this, "T*U", data);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NEAR(2.0, double(last.x), 0.03);  // (t, u) left the open rectangle at t = 2
    EXPECT_EQ(0.5L, last.y);
    // The lines list the surface point (t, u, t u), without a time.
    EXPECT_EQ("   0.50000   0.50000   0.25000\r\n", data.substr(0, 32));
}

// In space, whether a step is drawn is decided by the surface's point, not by (t, u): here
// (t, u) stays in the box while the surface climbs out of it at t = 1.
TEST_F(Trajectory, IntersectionCurvesAreDrawnWhileTheSurfacePointIsInTheBox) {
    std::string data;
    RunIntersectionCurve(*this, "10*T*U", data);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_NEAR(2.0, double(last.x), 0.03);  // the run goes on to the rectangle's edge ...
    ASSERT_GE(data.size(), 32u);
    // ... but lists only surface points inside the box (z = 5 t at most 5: t at most 1)
    const std::string lastLine = data.substr(data.size() - 32);
    EXPECT_LE(std::stod(lastLine.substr(0, 10)), 1.0) << lastLine;
}

TEST_F(Trajectory, TheImplicitTracerEndsWhereItsFormulaReachesOnePixel) {
    PlotItem& item = Add(kItemImplicit, {"1", "0", "x"});
    for (int k : {0, 1, 2}) {
        ASSERT_EQ(0, engine.Compile(item.Texts[std::size_t(k)]));
        item.Trees[std::size_t(k)].reset(engine.TakeCompileResult());
    }
    item.StepDivisor = 10;
    InitialPoint& r = Record(Vec3(0, 0, 0), 0, 100, 0, 1, -1);
    Integrate(r);
    EXPECT_NEAR(0.02, double(last.x), 0.002);
}

// ---- quick trace ----

// A quick trace stops after its steps, whatever the clock says: under a clock that races (a
// second per step) and one that stands still it draws the same curve.
TEST_F(Trajectory, AQuickTraceStopsAfterItsStepsWhateverTheClock) {
    Field("-y", "x");
    win.QuickTrace = true;
    std::vector<std::vector<Vec2>> curves;
    for (const int secondsPerStep : {1, 0}) {
        int polls = 0;
        FixClock(0, {10, 0, 0, 0});
        LoopControl loop(
            [&] {
                ++polls;
                FixClock(0, {10, 0, (polls * secondsPerStep) % 60, 0});
                return 0;
            },
            kSolutionStepBudget);
        canvas.calls.clear();
        SolutionEngine e(engine, inventory, canvas, win, loop);
        InitialPoint& r = Record(Vec3(1, 0, 0), 0, BigValue);
        bool isClosed = false;
        Real t = 0;
        EXPECT_EQ(kStopKey, e.IntegrateTrajectory(0, r, isClosed, t, nullptr, 10, 5));
        EXPECT_EQ(kQuickTraceSteps, polls);
        std::vector<Vec2> points;
        for (const auto& c : canvas.Of("T")) points.push_back(Vec2(c.q.x, c.q.y));
        curves.push_back(points);
        ReleaseClock();
    }
    ASSERT_GT(curves[0].size(), 100u);
    EXPECT_EQ(curves[0].size(), curves[1].size());
    EXPECT_TRUE(std::equal(curves[0].begin(), curves[0].end(), curves[1].begin(),
                           [](const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }));
}

// ---- evaluation helpers ----

TEST_F(Trajectory, SetXYZWritesThePointByWindowAndEvaluationMode) {
    SolutionEngine e = Engine();
    auto& v = engine.Params.values;
    v[ParamIndexZ] = Complex(7, 7);
    e.SetXYZ(Vec3(1, 2, 3));
    EXPECT_EQ(1, v[ParamIndexX].re);
    EXPECT_EQ(2, v[ParamIndexY].re);
    EXPECT_EQ(7, v[ParamIndexZ].re);  // a plane window leaves Z
    engine.ComplexEval = true;
    e.SetXYZ(Vec3(4, 5, 6));
    engine.ComplexEval = false;
    EXPECT_EQ(1, v[ParamIndexX].re);
    EXPECT_EQ(4, v[ParamIndexZ].re);
    EXPECT_EQ(5, v[ParamIndexZ].im);
    win.Dimension = 3;
    Engine().SetXYZ(Vec3(1, 2, 3));
    EXPECT_EQ(3, v[ParamIndexZ].re);
}

TEST_F(Trajectory, FieldsAndStopFormulasTreatUndefinedValuesAsTheRulesSay) {
    PlotItem& item = Field("x", "ln(x)", "ln(x)");
    InitialPoint& r = Record(Vec3(0, 0, 0), 0, 1);
    SolutionEngine e = Engine();
    TrajectoryField field;
    e.BuildTrajectoryField(0, r, false, field);
    Vec3 v(9, 9, 9);
    EXPECT_FALSE(e.EvaluateField3D(Vec3(-1, 0, 0), field, v));
    EXPECT_EQ(0, v.x + v.y + v.z);
    EXPECT_TRUE(e.EvaluateField3D(Vec3(Real(EulerNumber), 0, 0), field, v));
    EXPECT_LD_NEAR(1, v.y, 1e-18L);
    // The stop formula lets the curve go on where it is undefined or positive.
    EXPECT_TRUE(e.IsOutsideRegion(Vec3(-1, 0, 0), field.StopPrograms[0]));
    EXPECT_TRUE(e.IsOutsideRegion(Vec3(2, 0, 0), field.StopPrograms[0]));
    EXPECT_FALSE(e.IsOutsideRegion(Vec3(0.5L, 0, 0), field.StopPrograms[0]));
    EvalProgram fx(item.Trees[0].get()), fy(item.Trees[1].get());
    Vec2 w(9, 9);
    EXPECT_FALSE(e.EvaluateField2D(-1, 0, fx, fy, w));
    EXPECT_EQ(0, w.x);
    EXPECT_TRUE(e.EvaluateField2D(1, 0, fx, fy, w));
    EXPECT_EQ(1, w.x);
    EXPECT_EQ(0, w.y);
}

TEST_F(Trajectory, FormulaStartedRecordsTakeTheirStartFromTheirTrees) {
    Field("1", "0");
    InitialPoint& r = Record(Vec3(9, 9, 9), 9, 10);
    r.Kind = kItemOdeDxDt + kFormulaStartKind;
    AllocInitialPointTexts(r);
    const char* texts[] = {"A+1", "2", "ln(A-4)", "A"};
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(0, engine.Compile(texts[k]));
        r.Trees[std::size_t(k)].reset(engine.TakeCompileResult());
    }
    SetLetter('A', 3);
    Engine().EvaluateStartTrees(r);
    EXPECT_EQ(4, r.Start.x);
    EXPECT_EQ(2, r.Start.y);
    EXPECT_EQ(9, r.Start.z);  // undefined: left as it was
    EXPECT_EQ(3, r.T0);
}

TEST_F(Trajectory, SurfacePointsAreEvaluatedWithTAndURestored) {
    PlotItem& item = Add(kItemParametricSurface, {"T+U", "T*U", "T-U"});
    for (int k : {0, 1, 2}) {
        ASSERT_EQ(0, engine.Compile(item.Texts[std::size_t(k)]));
        item.Trees[std::size_t(k)].reset(engine.TakeCompileResult());
    }
    SetLetter('T', 7);
    SetLetter('U', 8);
    Vec3 out;
    Engine().EvaluateSurfacePoint(0, Vec3(2, 3, 0), out);
    EXPECT_EQ(5, out.x);
    EXPECT_EQ(6, out.y);
    EXPECT_EQ(-1, out.z);
    EXPECT_EQ(7, engine.GetParam('T' - '@'));
    EXPECT_EQ(8, engine.GetParam('U' - '@'));
}

// ---- queries ----

TEST_F(Trajectory, TrajectoryPointAtIntegratesToTheTimeHeldToTheSpan) {
    PlotItem& item = Field("-y", "x", "y+0.9");
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, 4);
    SolutionEngine e = Engine();
    ASSERT_EQ(0, item.Values[15]);  // not drawn yet: the window's step
    Vec3 p;
    EXPECT_EQ(0, e.TrajectoryPointAt(0, r, 1, p));
    EXPECT_LT(CircleError(p, 1), 1e-4L);
    EXPECT_EQ(1, T());
    e.TrajectoryPointAt(0, r, 50, p);  // beyond the end: at the end
    EXPECT_EQ(4, T());
    e.TrajectoryPointAt(0, r, -3, p);  // before the start: the start
    EXPECT_EQ(0, T());
    EXPECT_EQ(1, p.x);
    // The stop formula ends it at y = -0.9, before t = 4.
    r.End = 5;
    e.TrajectoryPointAt(0, r, 5, p);
    EXPECT_NEAR(-0.9, double(p.y), 0.02);
    EXPECT_LT(T(), 5);
    // A backward record runs from its start toward its end.
    InitialPoint& back = Record(Vec3(1, 0, 0), 0, -2);
    e.TrajectoryPointAt(0, back, -1, p);
    EXPECT_LT(CircleError(p, -1), 1e-4L);
}

TEST_F(Trajectory, ARecordWithoutAFiniteStartOrEndTimeTakesNoStep) {
    Field("-x", "1");
    const Real kInf = std::numeric_limits<Real>::infinity(), kNaN = std::numeric_limits<Real>::quiet_NaN();
    const struct {
        const char* what;
        Real t0, end;
    } cases[] = {{"end infinite", 0, kInf}, {"end -infinite", 0, -kInf}, {"end NaN", 0, kNaN},
                 {"start NaN", kNaN, 6}, {"start infinite", kInf, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InitialPoint& r = Record(Vec3(1, 0, 0), c.t0, c.end);
        polls = 0;
        canvas.calls.clear();
        EXPECT_EQ(0, Integrate(r, nullptr, 1000));
        EXPECT_EQ(0, polls);
        EXPECT_TRUE(canvas.Of("T").empty());
        Vec3 p;
        EXPECT_EQ(0, Engine(1000).TrajectoryPointAt(0, r, 1, p));
        EXPECT_EQ(0, polls);
        EXPECT_EQ(1, p.x);
    }
}

TEST_F(Trajectory, TrajectoryPointAtStopsOnSAndAtItsBudget) {
    Field("0", "0");
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, BigValue);
    StopAtPoll(3);
    Vec3 p;
    EXPECT_EQ(kStopKey, Engine().TrajectoryPointAt(0, r, BigValue, p));
    EXPECT_EQ(3, polls);
    keys.clear();
    polls = 0;
    EXPECT_EQ(kTooManySteps, Engine(500).TrajectoryPointAt(0, r, BigValue, p));
    EXPECT_EQ(500, polls);
}

TEST_F(Trajectory, ComputeTrajectoryEndRunsToTheGivenTimeAndLeavesTheRecord) {
    Field("-y", "x");
    InitialPoint& r = Record(Vec3(1, 0, 0), 0, BigValue);
    SetLetter('T', 42);
    Vec3 p;
    Real t = kPi / 2;
    SolutionEngine e = Engine();
    EXPECT_EQ(0, e.ComputeTrajectoryEnd(0, r, p, t, false));
    EXPECT_EQ(kPi / 2, t);
    EXPECT_LT(CircleError(p, kPi / 2), 1e-4L);
    EXPECT_EQ(BigValue, r.End);
    EXPECT_EQ(1, r.Fresh);
    EXPECT_EQ(42, T());  // parameters restored
    r.End = 1;
    t = 0;
    e.ComputeTrajectoryEnd(0, r, p, t, true);
    EXPECT_EQ(1, t);
    EXPECT_EQ(1, r.End);
}

TEST_F(Trajectory, AllRecordsOfAnItemRunOldestFirstUntilOneIsStopped) {
    Field("1", "0");
    win.BaseStep = 1.0L / 64;
    for (int y : {1, 2, 3}) Record(Vec3(0, y, 0), 0, 10.0L / 128);
    EXPECT_EQ(0, Engine().PlotTrajectoriesOf(0));
    const auto s = canvas.Of("T");
    ASSERT_EQ(30u, s.size());
    EXPECT_EQ(1, s.front().q.y);
    EXPECT_EQ(3, s.back().q.y);
    canvas.calls.clear();
    // The first record takes 11 polls (10 steps and the one that finds its end), the second
    // is stopped at its fourth.
    StopAtPoll(15);
    next = 0;
    EXPECT_EQ(kStopKey, Engine().PlotTrajectoriesOf(0));
    EXPECT_EQ(14u, canvas.Count('T'));
}

}  // namespace
}  // namespace marlith
