// Cost of the numeric integrals against a hand-written long double loop of the same rule on the
// same compiled integrand (its flat program), in the same run:
// - the six sums of IntegrateOverInterval over 10^6 subintervals, for x^2 and for the arc-length
//   integrand of the curve y = x sin(x);
// - DoubleIntegral of the flux of (x, y, z) through the unit sphere on a 1000 x 1000 grid.
//
// Each iteration runs the kernel and the hand-written loop one after the other, so both meet the
// same spells of a shared machine; the counters keep the lowest time of each and their ratio
// (target: at most 1.5), and whether both gave the same numbers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>

#include "bench/paired_runs.h"
#include "base/random.h"
#include "base/text_helpers.h"
#include "document/core/numeric_integrals.h"
#include "formula/core/eval_program.h"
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

std::array<Real, 6> HandSums(FormulaEngine& e, EvalProgram& f, int v, Real a, Real b, std::int32_t n) {
    Real left = 0, mid = 0, right = 0, trap = 0, simp = 0, rand = 0;
    const Real h = (b - a) / n;
    Real x0 = a, f0 = 0;
    f.RunAt(e, v, x0, f0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const Real x1 = i == n ? b : x0 + h;
        const Real xm = (x0 + x1) / 2;
        const Real xr = x0 + h * RandomBetween(0, 1);
        Real f1 = 0, fr = 0, fm = 0;
        f.RunAt(e, v, x1, f1);
        f.RunAt(e, v, xr, fr);
        f.RunAt(e, v, xm, fm);
        left += f0;
        mid += fm;
        right += f1;
        rand += fr;
        trap += f0 + f1;
        simp += f0 + 4 * fm + f1;
        x0 = x1;
        f0 = f1;
    }
    return {left * h, mid * h, right * h, trap * h * Real(0.5), simp * h / 6, rand * h};
}

Real HandSimpson(FormulaEngine& e, EvalProgram& f, int v, const SimpsonRange& r) {
    const Real h = (r.To - r.From) / r.Count;
    Real x0 = r.From, f0 = 0, sum = 0;
    f.RunAt(e, v, x0, f0);
    for (std::int32_t i = 1; i <= r.Count; ++i) {
        const Real x1 = i == r.Count ? r.To : x0 + h;
        Real fm = 0, f1 = 0;
        f.RunAt(e, v, x0 + h * Real(0.5), fm);
        f.RunAt(e, v, x1, f1);
        sum += f0 + 4 * fm + f1;
        x0 = x1;
        f0 = f1;
    }
    return sum * h / 6;
}

Real HandDouble(FormulaEngine& e, EvalProgram& f, int inner, int outer, const SimpsonGrid& g) {
    const Real h = (g.Outer.To - g.Outer.From) / g.Outer.Count;
    Real w0 = g.Outer.From, sum = 0;
    e.SetParam(outer, w0);
    Real F0 = HandSimpson(e, f, inner, g.Inner);
    for (std::int32_t i = 1; i <= g.Outer.Count; ++i) {
        const Real w1 = i == g.Outer.Count ? g.Outer.To : w0 + h;
        e.SetParam(outer, w0 + h * Real(0.5));
        const Real Fm = HandSimpson(e, f, inner, g.Inner);
        e.SetParam(outer, w1);
        const Real F1 = HandSimpson(e, f, inner, g.Inner);
        sum += F0 + 4 * Fm + F1;
        w0 = w1;
        F0 = F1;
    }
    return sum * h / 6;
}

// ---- the pairs ----

void Sums(benchmark::State& state, const char* text, bool arcLength) {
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
    EvalProgram program(f.get());
    constexpr std::int32_t n = 1'000'000;
    IntervalSums ours;
    std::array<Real, 6> hand{};
    Pair(
        state,
        [&] {
            SeedRandom(1);
            LoopControl loop([] { return 0; }, kIntegralStepBudget);
            IntegrateOverInterval(e, loop, f.get(), v, 0, 3, n, ours);
        },
        [&] {
            SeedRandom(1);
            hand = HandSums(e, program, v, 0, 3, n);
        },
        [&] { return std::equal(hand.begin(), hand.end(), ours.Values.begin()); });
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
    EvalProgram program(f.get());
    const SimpsonGrid grid{{1000, 0, kPi}, {1000, 0, 2 * kPi}};
    Real ours = 0, hand = 0;
    Pair(
        state,
        [&] {
            LoopControl loop([] { return 0; }, kIntegralStepBudget);
            DoubleIntegral(e, loop, f.get(), kVariableT, kVariableU, grid, ours);
        },
        [&] { hand = HandDouble(e, program, kVariableT, kVariableU, grid); },
        [&] { return ours == hand && std::fabs(ours - 4 * kPi) < 1e-9L; });
}

}  // namespace

BENCHMARK_CAPTURE(Sums, square, "x^2", false)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK_CAPTURE(Sums, arc_length_xsinx, "xsin(x)", true)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(SphereFlux)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
