// Intrinsic curves: the plane and space steps, the start frames, the point-at-s queries, the runs
// in both directions with their step counts, stops and budgets, the Frenet indicatrices, and
// what undefined or degenerate start fields and curvatures do.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "document/core/intrinsic_curves.h"
#include "base/geometry.h"
#include "formula/core/eval_program.h"
#include "tests/document/core/compiled_items.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {


constexpr Real kPi = std::numbers::pi_v<long double>;

struct SpaceStart {
    const char* p;
    const char* t;
    const char* n;
};

// A window's items: plane and space intrinsic curves compiled from their texts.
class Curves : public test::CompiledItems {
public:
    PlotItem& Plane(const char* kappa, const char* start, const char* direction, Real sMin, Real sMax, int divisor) {
        PlotItem& item = Item(kItemIntrinsic, {kappa, "", "", "", start, direction});
        return Ranged(item, sMin, sMax, divisor);
    }
    PlotItem& Space(const char* kappa, const char* tau, const SpaceStart& s, Real sMin, Real sMax, int divisor) {
        settings.dimension = 3;
        PlotItem& item = Item(kItemIntrinsic3D, {kappa, tau, "", "", s.p, s.t, s.n});
        return Ranged(item, sMin, sMax, divisor);
    }

private:
    static PlotItem& Ranged(PlotItem& item, Real sMin, Real sMax, int divisor) {
        item.RangeFrom.re = sMin;
        item.RangeTo.re = sMax;
        item.StepDivisor = static_cast<std::int16_t>(divisor);
        return item;
    }
};

const SpaceStart kOriginFrame{"0,0,0", "1,0,0", "0,1,0"};

// What a run showed: 'S' a start, 'P' a step point, '|' the change of direction.
struct Recorder : IntrinsicPathSink {
    struct Entry {
        char kind;
        Real s;
        Vec3 w;
    };
    std::vector<Entry> entries;
    void StartPoint(Real s, const Vec3& w) override { entries.push_back({'S', s, w}); }
    void StepPoint(Real s, const Vec3& w) override { entries.push_back({'P', s, w}); }
    void BetweenDirections() override { entries.push_back({'|', 0, {}}); }
    std::string Shape() const {
        std::string out;
        int steps = 0;
        for (const Entry& en : entries) {
            if (en.kind == 'P') {
                ++steps;
                continue;
            }
            if (steps) out += std::to_string(steps);
            steps = 0;
            out += en.kind;
        }
        if (steps) out += std::to_string(steps);
        return out;
    }
};

LoopControl FreeLoop() { return LoopControl({}, kIntrinsicStepBudget); }

Real Distance(const Vec3& a, const Vec3& b) { return Vec3Distance(a, b); }

// Distance of p from the line through c along the unit vector d.
Real DistanceFromLine(const Vec3& p, const Vec3& c, const Vec3& d) {
    const Vec3 v{p.x - c.x, p.y - c.y, p.z - c.z};
    const Real along = Vec3Dot(v, d);
    return std::sqrt(Vec3Dot(v, v) - along * along);
}

// The Euler spiral from the origin along x: (C(s), S(s)) with the integrands cos(u^2/2) and
// sin(u^2/2), by Simpson's rule in 20000 steps.
Vec2 EulerSpiralPoint(Real s) {
    const int n = 20000;
    const Real h = s / n;
    Real cx = 0, cy = 0;
    for (int i = 0; i < n; ++i) {
        const Real u0 = i * h, um = u0 + h / 2, u1 = u0 + h;
        cx += std::cos(u0 * u0 / 2) + 4 * std::cos(um * um / 2) + std::cos(u1 * u1 / 2);
        cy += std::sin(u0 * u0 / 2) + 4 * std::sin(um * um / 2) + std::sin(u1 * u1 / 2);
    }
    return {cx * h / 6, cy * h / 6};
}

Real PlaneError(FormulaEngine& e, const PlotItem& item, Real s, const Vec2& exact) {
    Real k = 0;
    Vec2 P, T;
    EXPECT_TRUE(IntrinsicPointAt2D(e, item, s, k, P, T));
    return std::hypot(P.x - exact.x, P.y - exact.y);
}

// ---- plane ----

using PlaneIntrinsic = Curves;

TEST_F(PlaneIntrinsic, UnitCurvatureTracesTheUnitCircle) {
    PlotItem& circle = Plane("1", "1,0", "0,1", 0, 1, 100);
    for (auto [s, x, y, tx, ty] : {std::tuple{kPi / 2, 0.0L, 1.0L, -1.0L, 0.0L},
                                  std::tuple{-kPi / 2, 0.0L, -1.0L, 1.0L, 0.0L},
                                  std::tuple{kPi, -1.0L, 0.0L, 0.0L, -1.0L}}) {
        SCOPED_TRACE(test::LongDoubleText(s));
        Real k = 0;
        Vec2 P, T;
        ASSERT_TRUE(IntrinsicPointAt2D(engine, circle, s, k, P, T));
        EXPECT_LD_NEAR(x, P.x, 1e-5L);
        EXPECT_LD_NEAR(y, P.y, 1e-5L);
        EXPECT_LD_NEAR(tx, T.x, 1e-15L);
        EXPECT_LD_NEAR(ty, T.y, 1e-15L);
        EXPECT_EQ(1, k);
    }
}

TEST_F(PlaneIntrinsic, ZeroCurvatureGivesStraightLines) {
    static const struct {
        const char* direction;
        Real s;
        Vec2 point, tangent;
    } kCases[] = {
        {"3,4", 2, {2 + 1.2L, -1 + 1.6L}, {0.6L, 0.8L}},
        {"3,4", -2, {2 - 1.2L, -1 - 1.6L}, {0.6L, 0.8L}},  // backwards
        {"0,0", 1.5L, {3.5L, -1}, {1, 0}},                  // no direction: along x
        {"3,4", 0, {2, -1}, {0.6L, 0.8L}},                  // ten steps of length 0
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(test::LongDoubleText(c.s));
        PlotItem& line = Plane("0", "2,-1", c.direction, 0, 1, 10);
        Real k = 7;
        Vec2 P, T;
        ASSERT_TRUE(IntrinsicPointAt2D(engine, line, c.s, k, P, T));
        EXPECT_LD_NEAR(c.point.x, P.x, 1e-17L);
        EXPECT_LD_NEAR(c.point.y, P.y, 1e-17L);
        EXPECT_LD_NEAR(c.tangent.x, T.x, 1e-18L);
        EXPECT_LD_NEAR(c.tangent.y, T.y, 1e-18L);
        EXPECT_EQ(0, k);
    }
}

TEST_F(PlaneIntrinsic, CurvatureEqualToArcLengthIsTheEulerSpiral) {
    PlotItem& spiral = Plane("s", "0,0", "1,0", 0, 1, 200);
    const Vec2 at3 = EulerSpiralPoint(3);
    EXPECT_LT(PlaneError(engine, spiral, 3, at3), 1e-5L);
    // Towards the limit point (sqrt(pi)/2, sqrt(pi)/2), at about 1/s from it.
    spiral.StepDivisor = 1000;
    const Real half = std::sqrt(kPi) / 2;
    for (Real s : {10.0L, 20.0L}) {
        const Real d = PlaneError(engine, spiral, s, Vec2(half, half));
        EXPECT_GT(d, 0.9L / s) << s;
        EXPECT_LT(d, 1.1L / s) << s;
    }
}

TEST_F(PlaneIntrinsic, TheStepIsOfSecondOrder) {
    PlotItem& spiral = Plane("s", "0,0", "1,0", 0, 1, 10);
    const Vec2 exact = EulerSpiralPoint(2);
    const Real coarse = PlaneError(engine, spiral, 2, exact);
    spiral.StepDivisor = 20;
    const Real fine = PlaneError(engine, spiral, 2, exact);
    EXPECT_GT(coarse / fine, 3.6L);
    EXPECT_LT(coarse / fine, 4.4L);
}

TEST_F(PlaneIntrinsic, RunsGoBothWaysWithTheirStepCountsAndASeparator) {
    static const struct {
        Real sMin, sMax;
        int divisor;
        const char* shape;
        Real lastForward, lastBackward;
    } kCases[] = {
        {-2, 3, 10, "S30|S20", 3, -2},
        {0, 0.5L, 4, "S10", 0.5L, 0},  // at least ten steps
        {-1, 0, 4, "S10", 0, -1},       // no positive part: backward only, no separator
        {-1, -0.5L, 4, "S10", 0, -1},
        {0, 2, 0, "S10", 2, 0},         // no density still makes ten steps
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.shape);
        PlotItem& circle = Plane("1", "0,0", "1,0", c.sMin, c.sMax, c.divisor);
        Recorder r;
        LoopControl loop = FreeLoop();
        ASSERT_EQ(0, TraceIntrinsic(engine, loop, circle, r));
        EXPECT_EQ(c.shape, r.Shape());
        const auto sep = std::find_if(r.entries.begin(), r.entries.end(), [](auto& e) { return e.kind == '|'; });
        if (c.sMax > 0) {
            EXPECT_LD_NEAR(c.lastForward, std::prev(sep)->s, 1e-17L);
        }
        if (c.sMin < 0) {
            EXPECT_LD_NEAR(c.lastBackward, r.entries.back().s, 1e-17L);
        }
    }
}

TEST_F(PlaneIntrinsic, SStopsTheRunAndTheOtherDirectionIsNotTraced) {
    PlotItem& circle = Plane("1", "0,0", "1,0", -2, 3, 10);
    int calls = 0;
    LoopControl loop([&] { return ++calls == 5 ? kStopKey : 'Q'; }, kIntrinsicStepBudget);
    Recorder r;
    EXPECT_EQ(kStopKey, TraceIntrinsic(engine, loop, circle, r));
    EXPECT_EQ("S5", r.Shape());
}

TEST_F(PlaneIntrinsic, RunsBeyondTheBudgetShowNothing) {
    PlotItem& circle = Plane("1", "0,0", "1,0", -2, 3, 10);
    LoopControl loop({}, 29);
    Recorder r;
    EXPECT_EQ(kTooManySteps, TraceIntrinsic(engine, loop, circle, r));
    EXPECT_EQ("", r.Shape());
    circle.RangeTo.re = 1e30L;  // beyond any count
    LoopControl free = FreeLoop();
    EXPECT_EQ(kTooManySteps, TraceIntrinsic(engine, free, circle, r));
    Real k = 0;
    Vec2 P, T;
    EXPECT_FALSE(IntrinsicPointAt2D(engine, circle, 1e30L, k, P, T));
}

// A curvature undefined beyond s = 1.05 ends the forward run at s = 1; the backward run is drawn.
TEST_F(PlaneIntrinsic, AnUndefinedCurvatureEndsTheRunAtTheLastGoodPoint) {
    PlotItem& item = Plane("sqrt(1.05-s)", "0,0", "1,0", -2, 3, 10);
    Recorder r;
    LoopControl loop = FreeLoop();
    EXPECT_EQ(0, TraceIntrinsic(engine, loop, item, r));
    EXPECT_EQ("S10|S20", r.Shape());
    EXPECT_LD_NEAR(1, r.entries[10].s, 1e-17L);
    Real k = 0;
    Vec2 P(5, 5), T;
    EXPECT_FALSE(IntrinsicPointAt2D(engine, item, 2, k, P, T));
    EXPECT_EQ(5, P.x);
    EXPECT_TRUE(IntrinsicPointAt2D(engine, item, 0.5L, k, P, T));
    EXPECT_LD_NEAR(std::sqrt(0.55L), k, 1e-17L);

    // One step that meets it changes nothing.
    EvalProgram kappa(item.Trees[0].get());
    PlaneIntrinsicState st;
    st.s = 1;
    st.k = 0.2L;
    st.theta = 0.5L;
    st.T = Vec2(std::cos(0.5L), std::sin(0.5L));
    st.P = Vec2(3, 4);
    const PlaneIntrinsicState before = st;
    EXPECT_FALSE(IntrinsicStep2D(engine, kappa, 0.1L, st));
    EXPECT_EQ(before.s, st.s);
    EXPECT_EQ(before.theta, st.theta);
    EXPECT_EQ(before.k, st.k);
    EXPECT_EQ(before.P.x, st.P.x);
    EXPECT_EQ(before.T.y, st.T.y);
}

TEST_F(PlaneIntrinsic, StartsThatCannotBeEvaluatedOrHaveNoDirectionDrawNothing) {
    static const struct {
        const char *kappa, *start, *direction;
        int code;
        bool queryDefined;
    } kCases[] = {
        {"1", "sqrt(-1),0", "1,0", kIntrinsicUndefinedStart, false},  // a start point field
        {"1", "0,0", "1,ln(0)", kIntrinsicUndefinedStart, false},     // a direction field
        {"1/s", "0,0", "1,0", kIntrinsicUndefinedStart, false},       // the curvature at 0
        {"1", "0", "1,0", kIntrinsicUndefinedStart, false},           // "x(0), y(0)" without y(0)
        {"1", "0,0", "0,0", kIntrinsicDegenerateStart, true},         // no direction
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.kappa) + " " + c.start + " " + c.direction);
        PlotItem& item = Plane(c.kappa, c.start, c.direction, -1, 1, 10);
        Recorder r;
        LoopControl loop = FreeLoop();
        EXPECT_EQ(c.code, TraceIntrinsic(engine, loop, item, r));
        EXPECT_EQ("", r.Shape());
        Real k = 0;
        Vec2 P, T;
        EXPECT_EQ(c.queryDefined, IntrinsicPointAt2D(engine, item, 1, k, P, T));
    }
}

// ---- space ----

using SpaceIntrinsic = Curves;

TEST(FrenetFrame, DerivativesAndOrthonormalization) {
    Vec3 dT, dN, dB;
    FrenetDerivatives({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 2, 3, dT, dN, dB);
    EXPECT_EQ(0, dT.x);
    EXPECT_EQ(2, dT.y);
    EXPECT_EQ(-2, dN.x);
    EXPECT_EQ(3, dN.z);
    EXPECT_EQ(-3, dB.y);

    static const struct {
        Vec3 T, N, B;
        bool ok;
        Vec3 outT, outN, outB;
    } kCases[] = {
        // The incoming N plays no part.
        {{2, 0, 0}, {5, 5, 5}, {0, 0, 3}, true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {5, 5, 5}, {0, 0, 3}, false, {0, 0, 0}, {5, 5, 5}, {0, 0, 3}},
        // B along T: T is rebuilt, N and B keep their values.
        {{2, 0, 0}, {5, 5, 5}, {1, 0, 0}, false, {1, 0, 0}, {5, 5, 5}, {1, 0, 0}},
    };
    for (const auto& c : kCases) {
        Vec3 T = c.T, N = c.N, B = c.B;
        EXPECT_EQ(c.ok, OrthonormalizeFrame(T, N, B));
        for (auto [got, want] : {std::pair{T, c.outT}, std::pair{N, c.outN}, std::pair{B, c.outB}}) {
            EXPECT_LD_NEAR(want.x, got.x, 1e-18L);
            EXPECT_LD_NEAR(want.y, got.y, 1e-18L);
            EXPECT_LD_NEAR(want.z, got.z, 1e-18L);
        }
    }
}

TEST_F(SpaceIntrinsic, TripleNodesEvaluateUpToTheFirstFailingChild) {
    PlotItem& item = Space("1", "0", {"1,2+3,-7/2", "1,sqrt(-1),2", "0,1,0"}, 0, 1, 10);
    ExprNode* fields = item.Trees[2].get();
    Vec3 out(9, 9, 9);
    EXPECT_EQ(0, EvaluateTripleNode(engine, out, fields->left));
    EXPECT_EQ(5, out.y);
    EXPECT_EQ(-3.5L, out.z);

    ExprNode* bad = fields->right;
    bad->third->value = Complex(77, 0);
    out = Vec3(9, 9, 9);
    EXPECT_EQ(1, EvaluateTripleNode(engine, out, bad));
    EXPECT_EQ(9, out.x);
    EXPECT_EQ(77, bad->third->value.re);  // not evaluated
    EXPECT_EQ(1, EvaluateTripleNode(engine, out, item.Trees[0].get()));
    EXPECT_EQ(1, EvaluateTripleNode(engine, out, nullptr));
}

TEST_F(SpaceIntrinsic, NoTorsionStaysOnACircleInAPlaneParallelToXY) {
    PlotItem& circle = Space("1", "0", {"0,0,2", "1,0,0", "0,1,0"}, 0, 7, 1000);
    Recorder r;
    LoopControl loop = FreeLoop();
    ASSERT_EQ(0, TraceIntrinsic(engine, loop, circle, r));
    ASSERT_EQ(7001u, r.entries.size());
    for (const auto& en : r.entries) {
        EXPECT_LD_NEAR(2, en.w.z, 1e-15L);
        EXPECT_LD_NEAR(1, Distance(en.w, {0, 1, 2}), 1e-3L);
    }
}

// Curvature 1 and torsion 1/2: a helix about the axis along tau T + kappa B through the centre of
// curvature, of radius kappa / (kappa^2 + tau^2) and pitch 2 pi tau / (kappa^2 + tau^2).
struct Helix : Curves {
    static constexpr Real kappa = 1, tau = 0.5L;
    const Real omega = std::sqrt(kappa * kappa + tau * tau);
    const Vec3 axis{tau / omega, 0, kappa / omega};
    const Real radius = kappa / (omega * omega);
    const Real pitch = 2 * kPi * tau / (omega * omega);
    PlotItem& Curve(int divisor, Real sMax) { return Space("1", "0.5", kOriginFrame, 0, sMax, divisor); }
};

TEST_F(Helix, RadiusAndPitch) {
    PlotItem& helix = Curve(1000, 4 * kPi);
    Recorder r;
    LoopControl loop = FreeLoop();
    ASSERT_EQ(0, TraceIntrinsic(engine, loop, helix, r));
    const Vec3 centre{0, radius, 0};
    for (const auto& en : r.entries) {
        EXPECT_LD_NEAR(radius, DistanceFromLine(en.w, centre, axis), 1e-3L);
        EXPECT_LD_NEAR(en.s * tau / omega, Vec3Dot(en.w, axis), 1e-12L);  // the rise along the axis
    }
    // After one turn the point has risen by the pitch along the axis.
    Real k = 0, t = 0;
    Vec3 P, T, N;
    helix.StepDivisor = 100;
    ASSERT_TRUE(IntrinsicPointAt3D(engine, helix, 2 * kPi / omega, k, t, P, T, N));
    EXPECT_LD_NEAR(pitch * axis.x, P.x, 1e-9L);
    EXPECT_LD_NEAR(0, P.y, 1e-9L);
    EXPECT_LD_NEAR(pitch * axis.z, P.z, 1e-9L);
    EXPECT_LD_NEAR(1, T.x, 1e-9L);
    EXPECT_LD_NEAR(1, N.y, 1e-9L);
    EXPECT_EQ(1, k);
    EXPECT_EQ(0.5L, t);
}

// The indicatrices of a helix are circles on the unit sphere at a fixed angle to the axis.
TEST_F(Helix, FrenetIndicatricesLieOnTheUnitSphere) {
    static const struct {
        int count36;
        Real alongAxis;
    } kCases[] = {{1, tau}, {2, 0}, {3, kappa}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.count36);
        PlotItem& indicatrix = Curve(50, 10);
        indicatrix.Derivation = kDerivedFrenetIndicatrix;
        indicatrix.Count36 = static_cast<std::int16_t>(c.count36);
        Recorder r;
        LoopControl loop = FreeLoop();
        ASSERT_EQ(0, TraceIntrinsic(engine, loop, indicatrix, r));
        ASSERT_EQ(501u, r.entries.size());
        for (const auto& en : r.entries) {
            EXPECT_LD_NEAR(1, std::sqrt(Vec3Dot(en.w, en.w)), 1e-15L);
            EXPECT_LD_NEAR(c.alongAxis / omega, Vec3Dot(en.w, axis), 1e-9L);
        }
    }
}

TEST_F(SpaceIntrinsic, StartFrames) {
    // A normal with a part along the tangent keeps only its perpendicular part.
    PlotItem& slanted = Space("1", "0", {"0,0,0", "1,0,0", "1,1,1"}, 0, 1, 10);
    Real k = 0, t = 0;
    Vec3 P, T, N;
    ASSERT_TRUE(IntrinsicPointAt3D(engine, slanted, 0, k, t, P, T, N));
    EXPECT_LD_NEAR(0, N.x, 1e-18L);
    EXPECT_LD_NEAR(std::sqrt(0.5L), N.y, 1e-18L);
    EXPECT_LD_NEAR(std::sqrt(0.5L), N.z, 1e-18L);

    // A normal along the tangent: the query takes a unit perpendicular of the tangent (not
    // (0, 1, 0), which lies along this tangent), so the curve is still a unit circle.
    PlotItem& along = Space("1", "0", {"0,0,0", "0,1,0", "0,2,0"}, 0, 1, 100);
    ASSERT_TRUE(IntrinsicPointAt3D(engine, along, 0, k, t, P, T, N));
    EXPECT_LD_NEAR(0, Vec3Dot(T, N), 1e-18L);
    EXPECT_LD_NEAR(1, Vec3Dot(N, N), 1e-18L);
    Vec3 P2, T2, N2;
    ASSERT_TRUE(IntrinsicPointAt3D(engine, along, kPi, k, t, P2, T2, N2));
    EXPECT_LD_NEAR(2, Distance(P, P2), 1e-4L);
    EXPECT_LD_NEAR(-1, T2.y, 1e-12L);
    // A run refuses that start, and one without a tangent.
    Recorder r;
    LoopControl loop = FreeLoop();
    EXPECT_EQ(kIntrinsicDegenerateStart, TraceIntrinsic(engine, loop, along, r));
    PlotItem& noTangent = Space("1", "0", {"0,0,0", "0,0,0", "0,1,0"}, 0, 1, 10);
    EXPECT_EQ(kIntrinsicDegenerateStart, TraceIntrinsic(engine, loop, noTangent, r));
    EXPECT_EQ("", r.Shape());
    // The query takes (1, 0, 0) for the missing tangent.
    ASSERT_TRUE(IntrinsicPointAt3D(engine, noTangent, 0, k, t, P, T, N));
    EXPECT_EQ(1, T.x);
}

TEST_F(SpaceIntrinsic, UndefinedFieldsEndTheRunOrRefuseTheStart) {
    static const struct {
        const char *kappa, *tau;
        SpaceStart start;
        int code;
        const char* shape;
        bool queryDefined;
    } kCases[] = {
        {"1", "0", {"0,sqrt(-1),0", "1,0,0", "0,1,0"}, kIntrinsicUndefinedStart, "", false},
        {"1", "0", {"0,0,0", "1,0,0", "0,1,ln(0)"}, kIntrinsicUndefinedStart, "", false},
        {"1", "0", {"0,0,0", "1,0", "0,1,0"}, kIntrinsicUndefinedStart, "", false},  // a missing part
        {"1", "1/s", kOriginFrame, kIntrinsicUndefinedStart, "", false},
        // A torsion undefined beyond s = 0.55: the run ends at s = 0.5, the query beyond fails.
        {"1", "sqrt(0.55-s)", kOriginFrame, 0, "S5", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.tau);
        PlotItem& item = Space(c.kappa, c.tau, c.start, 0, 1, 10);
        Recorder r;
        LoopControl loop = FreeLoop();
        EXPECT_EQ(c.code, TraceIntrinsic(engine, loop, item, r));
        EXPECT_EQ(c.shape, r.Shape());
        Real k = 0, t = 0;
        Vec3 P, T, N;
        EXPECT_EQ(c.queryDefined, IntrinsicPointAt3D(engine, item, 1, k, t, P, T, N));
    }
}

}  // namespace
}  // namespace marlith
