// Cost of the numeric integrals against a hand-written long double loop of the same rule on the
// same integrand written as C++ (not the program's formulas), in the same run:
// - the six sums of IntegrateOverInterval over 10^6 subintervals, for x^2 and for the arc-length
//   integrand of the curve y = x sin(x);
// - DoubleIntegral of the flux of (x, y, z) through the unit sphere on a 1000 x 1000 grid.
//
// Each iteration runs the kernel and the hand-written loop one after the other, so both meet the
// same spells of a shared machine; the counters keep the lowest time of each and their ratio
// (target: at most 1.5), and whether both gave the same numbers (within 1e-12 relative: the
// engine's 80-bit sine and the runtime's may differ in the last bits). When they did not, the row
// is marked and the program ends with status 3.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>

#include "bench/hand_rules.h"
#include "bench/paired_runs.h"
#include "base/random.h"
#include "base/text_helpers.h"
#include "document/core/numeric_integrals.h"
#include "formula/core/formula_engine.h"
#include "formula/core/token_codes.h"

namespace {

using namespace marlith;
using bench::Pair;

constexpr Real kPi = std::numbers::pi_v<long double>;

ExprNode* Compile(FormulaEngine& e, const char* text) {
    if (e.Compile(text) != 0) std::abort();
    return e.TakeCompileResult();
}

// ---- hand-written loops of the kernels' rules ----

// Simpson's rule in the inner variable at a fixed outer value.
template <class F>
long double HandSimpson(F f, long double w, const SimpsonRange& r) {
    const long double h = (r.To - r.From) / r.Count;
    long double x0 = r.From, f0 = f(x0, w), sum = 0;
    for (std::int32_t i = 1; i <= r.Count; ++i) {
        const long double x1 = i == r.Count ? r.To : x0 + h;
        const long double fm = f(x0 + h * 0.5L, w), f1 = f(x1, w);
        sum += f0 + 4 * fm + f1;
        x0 = x1;
        f0 = f1;
    }
    return sum * h / 6;
}

template <class F>
long double HandDouble(F f, const SimpsonGrid& g) {
    const long double h = (g.Outer.To - g.Outer.From) / g.Outer.Count;
    long double w0 = g.Outer.From, sum = 0;
    long double F0 = HandSimpson(f, w0, g.Inner);
    for (std::int32_t i = 1; i <= g.Outer.Count; ++i) {
        const long double w1 = i == g.Outer.Count ? g.Outer.To : w0 + h;
        const long double Fm = HandSimpson(f, w0 + h * 0.5L, g.Inner);
        const long double F1 = HandSimpson(f, w1, g.Inner);
        sum += F0 + 4 * Fm + F1;
        w0 = w1;
        F0 = F1;
    }
    return sum * h / 6;
}

// The integrands written as C++.
long double Square(long double x) { return x * x; }
// The arc length of y = x sin x: |(1, y')| with y' = sin x + x cos x.
long double ArcLengthXSinX(long double x) {
    const long double d = std::sin(x) + x * std::cos(x);
    return std::sqrt(1 + d * d);
}
// The flux of (x, y, z) through the sphere (sin t cos u, sin t sin u, cos t): the field at the
// point dotted with the tangents' cross product r_t x r_u.
long double SphereFluxAt(long double t, long double u) {
    const long double st = std::sin(t), ct = std::cos(t), su = std::sin(u), cu = std::cos(u);
    const long double px = st * cu, py = st * su, pz = ct;
    const long double tx = ct * cu, ty = ct * su, tz = -st;
    const long double ux = -st * su, uy = st * cu, uz = 0;
    const long double nx = ty * uz - tz * uy, ny = tz * ux - tx * uz, nz = tx * uy - ty * ux;
    return px * nx + py * ny + pz * nz;
}

// ---- the pairs ----

void Sums(benchmark::State& state, const char* text, bool arcLength, long double (*cpp)(long double)) {
    FormulaEngine e;
    e.SetupEngine();
    ExprTree f;
    int v = kVariableX;
    if (arcLength) {
        PlotItem curve;
        InitPlotItem(curve, kItemExplicit, 1, 50);
        curve.Trees[1].reset(Compile(e, text));
        curve.Trees[4].reset(ExprNumber(1));
        ExprNode* d = nullptr;
        e.DeriveAndOptimize(curve.Trees[1].get(), OpLetterX, d);
        curve.Trees[5].reset(d);
        f = ArcLengthIntegrand(e, curve, 2, v);
    } else {
        f.reset(Compile(e, text));
    }
    // 10^4 subintervals in the short run of the test suite.
    const std::int32_t n = bench::ShortMode() ? 10'000 : 1'000'000;
    IntervalSums ours;
    std::array<long double, 6> hand{};
    Pair(
        state,
        [&] {
            SeedRandom(1);
            LoopControl loop([] { return 0; }, kIntegralStepBudget);
            IntegrateOverInterval(e, loop, f.get(), v, 0, 3, n, ours);
        },
        [&] {
            SeedRandom(1);
            hand = bench::HandSums(cpp, 0, 3, n);
        },
        [&] {
            return std::equal(hand.begin(), hand.end(), ours.Values.begin(),
                              [](long double a, Real b) { return bench::Near(a, b, 1e-12L); });
        });
}

void SphereFlux(benchmark::State& state) {
    FormulaEngine e;
    e.SetupEngine();
    PlotItem field, sphere;
    InitPlotItem(field, kItemOdeSystem3D, 1, 50);
    InitPlotItem(sphere, kItemParametricSurface, 1, 50);
    const char* fieldTexts[] = {"x", "y", "z"};
    const char* sphereTexts[] = {"sin(t)cos(u)", "sin(t)sin(u)", "cos(t)"};
    for (std::size_t k = 0; k < 3; ++k) {
        field.Trees[k].reset(Compile(e, fieldTexts[k]));
        sphere.Trees[k].reset(Compile(e, sphereTexts[k]));
    }
    int code = 0;
    ExprTree f = FluxIntegrand(e, field, sphere, code);
    const int side = bench::ShortMode() ? 300 : 1000;
    const SimpsonGrid grid{{side, 0, kPi}, {side, 0, 2 * kPi}};
    Real ours = 0;
    long double hand = 0;
    Pair(
        state,
        [&] {
            LoopControl loop([] { return 0; }, kIntegralStepBudget);
            DoubleIntegral(e, loop, f.get(), kVariableT, kVariableU, grid, ours);
        },
        [&] { hand = HandDouble(SphereFluxAt, grid); },
        [&] { return bench::Near(ours, hand, 1e-12L) && std::fabs(ours - 4 * kPi) < 1e-9L; });
}

}  // namespace

BENCHMARK_CAPTURE(Sums, square, "x^2", false, Square)->Unit(benchmark::kMillisecond)->Iterations(bench::Rounds(9));
BENCHMARK_CAPTURE(Sums, arc_length_xsinx, "xsin(x)", true, ArcLengthXSinX)->Unit(benchmark::kMillisecond)->Iterations(bench::Rounds(9));
BENCHMARK(SphereFlux)->Unit(benchmark::kMillisecond)->Iterations(bench::Rounds(5));

MARLITH_BENCH_MAIN();
