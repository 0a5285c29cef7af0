// Cost of the zeros, extremes and intersections searches (plot2d/core/curve_searches.h) against
// the same searches hand-written in long double C++ with the functions written as C++, over the
// same 101 subintervals of [-5, 5], in the same run:
// - all zeros of sin(10x), of a polynomial of degree 8 and of x^2 - 2 (one round of "siguiente":
//   the searches called until they have gone once across the range), with the derivative as the
//   zeros dialog gives it for touching zeros;
// - the extremes of x^3 - 3x (the zeros of its derivative);
// - the intersections of y = x with y = x^2 (the zeros of their difference).
// Both sides make the same clicks over the same subintervals: a round ends with the click that
// comes round to the first root again, which scans the subintervals up to it a second time.
// Ours is timed in the first round of a dialog (its programs laid out and translated to machine
// code during the round) and in a later one (the programs kept from the rounds before).
// Each iteration runs ours and then the hand-written loop; the counters keep the lowest time of
// each, their ratio (target: at most 1.5) and whether both found the same roots within the
// bisection tolerance. The rows of BM_EvaluationsOfAZerosCase split the polynomial's search into
// its evaluations: the function and its derivative alone at the points the search evaluates them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "plot2d/core/curve_searches.h"

namespace {

using namespace marlith;
using bench::Pair;

constexpr Real kA = -5, kB = 5;
constexpr Real kTolerance = (kB - kA) * 1e-16L;
constexpr Real kCrossingLimit = 5;  // half the height of a view -5..5

ExprTree Compile(FormulaEngine& e, const char* text) {
    if (e.Compile(text) != 0) std::abort();
    return ExprTree(e.TakeCompileResult());
}

// ---- hand-written: the engine's bisection rule on a C++ function ----

using Fn = std::function<Real(Real)>;

// 0 root in x; 2 no zero at the last midpoint; 104 no sign change.
int HandBisect(const Fn& f, Real a, Real& x, Real b, Real tolerance) {
    const Real fa = f(a);
    if (std::fabs(fa) < 1e-16L) return x = a, 0;
    const Real fb = f(b);
    if (std::fabs(fb) < 1e-16L) return x = b, 0;
    const bool positive = fa > 0;
    if ((fb > 0) == positive) return 104;
    Real fx = 0;
    for (int halvings = 0;;) {
        x = (a + b) / 2;
        fx = f(x);
        if ((fx > 0) == positive) a = x;
        else b = x;
        if (b - a < tolerance || ++halvings >= 101) break;
    }
    return std::fabs(fx) > 1e-5L ? 2 : 0;
}

// One click of the zeros dialog: from the counter, at most 101 subintervals, up to the first
// root the scan accepts (the counter moves past every subinterval scanned, 101 wraps to 0).
bool HandScan(const Fn& f, const Fn& d, Real crossingLimit, Real touchingLimit, int& counter, Real& root) {
    const Real h = (kB - kA) * kScanStepFactor;
    bool found = false;
    for (int scanned = 0; scanned < kScanSubintervals && !found; ++scanned) {
        const Real lo = kA + Real(counter) * h, hi = lo + h;
        Real x = lo;
        if (HandBisect(f, lo, x, hi, kTolerance) == 0) {
            found = std::isinf(crossingLimit) || std::fabs(f(x)) < crossingLimit;
        } else if (d && touchingLimit >= 0 && HandBisect(d, lo, x, hi, kTolerance) == 0) {
            found = std::fabs(f(x)) < touchingLimit;
        }
        if (found) root = x;
        if (++counter >= kScanSubintervals) counter = 0;
    }
    return found;
}

// Every root of one round of clicks, as OurZeros makes them: the last click is the one that
// comes round to the first root again (only then is the round known to be over).
std::vector<Real> HandZeros(const Fn& f, const Fn& d, Real crossingLimit, Real touchingLimit) {
    std::vector<Real> roots;
    int counter = 0;
    for (int scanned = 0; scanned < kScanSubintervals;) {
        const int before = counter;
        Real x = 0;
        if (!HandScan(f, d, crossingLimit, touchingLimit, counter, x)) break;
        const int advance = (counter - before + kScanSubintervals) % kScanSubintervals;
        scanned += advance == 0 ? kScanSubintervals : advance;
        if (scanned <= kScanSubintervals) roots.push_back(x);
    }
    return roots;
}

// The extremes of a graph over an unlocked range, clicked until the first one comes round again.
std::vector<Real> HandExtremes(const Fn& d) {
    std::vector<Real> roots;
    const Real h = (kB - kA) * kScanStepFactor;
    int k = 0;
    for (;;) {
        bool found = false;
        Real x = 0;
        for (int scanned = 0; scanned < kScanSubintervals && !found; ++scanned) {
            const Real lo = kA + Real(k) * h;
            x = lo;
            found = HandBisect(d, lo, x, lo + h, kTolerance) == 0;
            if (++k >= kScanSubintervals) k = 0;
        }
        if (!found || (!roots.empty() && x <= roots.back())) break;
        roots.push_back(x);
    }
    return roots;
}

// ---- ours: the searches called as the dialogs call them, once across the range ----

// programs: what the dialog keeps over its clicks (see Kept below).
std::vector<Real> OurZeros(FormulaEngine& e, ExprNode* f, ExprNode* d, Real crossingLimit, Real touchingLimit,
                           SearchPrograms& programs) {
    SubintervalScan scan;
    scan.start = kA;
    scan.step = (kB - kA) * kScanStepFactor;
    scan.tolerance = kTolerance;
    scan.crossingLimit = crossingLimit;
    scan.touchingLimit = touchingLimit;
    std::vector<Real> roots;
    std::int16_t counter = 0;
    for (int scanned = 0; scanned < kScanSubintervals;) {
        const int before = counter;
        Real x = 0;
        const bool found = ScanSubintervals(e, f, d, ParamIndexX, scan, counter, x, programs);
        if (!found) break;
        const int advance = (counter - before + kScanSubintervals) % kScanSubintervals;
        scanned += advance == 0 ? kScanSubintervals : advance;
        if (scanned <= kScanSubintervals) roots.push_back(x);
    }
    return roots;
}

std::vector<Real> OurExtremes(FormulaEngine& e, ExprNode* d, KeptProgram& program) {
    std::vector<Real> roots;
    ExtremeScanState state;
    Real x = 0;
    while (NextExtreme(e, d, ParamIndexX, kA, kB, false, kTolerance, state, x, program)) {
        if (!roots.empty() && x <= roots.back()) break;  // round again
        roots.push_back(x);
    }
    return roots;
}

// The last argument of each benchmark: 0 a round of a dialog just opened (its programs are laid
// out in the round), 1 a later round (the dialog keeps its programs from the rounds before).
constexpr const char* kRoundNames[] = {"first round", "later round"};

bool Same(const std::vector<Real>& a, const std::vector<Real>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::fabs(a[k] - b[k]) > 1e-12L) return false;
    return true;
}

struct Case {
    const char* f;
    Fn hf, hd;
};

const Case kZeroCases[] = {
    {"sin(10x)", [](Real x) { return std::sin(10 * x); }, [](Real x) { return 10 * std::cos(10 * x); }},
    {"(xx-1)(xx-4)(xx-9)(xx-16)/1000",
     [](Real x) { return (x * x - 1) * (x * x - 4) * (x * x - 9) * (x * x - 16) / 1000; },
     [](Real x) {
         const Real u = x * x;
         // d/dx of the product of (u - c): 2x times the sum of the products of three factors.
         return 2 * x *
                ((u - 4) * (u - 9) * (u - 16) + (u - 1) * (u - 9) * (u - 16) + (u - 1) * (u - 4) * (u - 16) +
                 (u - 1) * (u - 4) * (u - 9)) /
                1000;
     }},
    {"xx-2", [](Real x) { return x * x - 2; }, [](Real x) { return 2 * x; }},
};

// A zeros case's function and its derivative, the derivative as the compilation of an explicit
// curve builds it.
struct CompiledCase {
    CompiledCase(FormulaEngine& e, const Case& c) : f(Compile(e, c.f)) {
        ExprNode* derivative = nullptr;
        e.DeriveAndOptimize(f.get(), OpLetterX, derivative);
        d.reset(derivative);
    }
    ExprTree f, d;
};

void BM_Zeros(benchmark::State& state) {
    FormulaEngine e;
    e.SetupEngine();
    const Case& c = kZeroCases[state.range(0)];
    const CompiledCase compiled(e, c);
    const ExprTree &f = compiled.f, &d = compiled.d;
    const bool later = state.range(1) != 0;
    SearchPrograms kept;
    std::vector<Real> ours, hand;
    Pair(
        state,
        [&] {
            SearchPrograms fresh;
            ours = OurZeros(e, f.get(), d.get(), kCrossingLimit, kTolerance, later ? kept : fresh);
        },
        [&] { hand = HandZeros(c.hf, c.hd, kCrossingLimit, kTolerance); }, [&] { return Same(ours, hand); });
    state.counters["roots"] = double(ours.size());
    state.SetLabel(std::string(c.f) + ", " + kRoundNames[later]);
}
BENCHMARK(BM_Zeros)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

// Where a search's time goes: the function (0) or its derivative (1) of a zeros case evaluated at
// the very points one round of the hand-written search evaluates it at, ours one RunAt after
// another (way 0) or as one row (way 1), the hand-written function as the search calls it.
void BM_EvaluationsOfAZerosCase(benchmark::State& state) {
    FormulaEngine e;
    e.SetupEngine();
    const Case& c = kZeroCases[state.range(0)];
    const CompiledCase compiled(e, c);
    const ExprTree &f = compiled.f, &d = compiled.d;
    const bool slope = state.range(1) != 0, row = state.range(2) != 0;
    std::vector<Real> points[2];
    HandZeros([&](Real x) { return points[0].push_back(x), c.hf(x); },
              [&](Real x) { return points[1].push_back(x), c.hd(x); }, kCrossingLimit, kTolerance);
    const std::vector<Real>& xs = points[slope];
    const Fn& hand = slope ? c.hd : c.hf;
    KeptProgram kept;
    EvalProgram& program = kept.For(slope ? d.get() : f.get());
    std::vector<Real> ours(xs.size()), theirs(xs.size());
    std::vector<std::uint8_t> flags(xs.size());
    Pair(
        state,
        [&] {
            if (row) {
                program.RunRow(e, ParamIndexX, xs.data(), xs.size(), ours.data(), flags.data());
            } else {
                for (std::size_t i = 0; i < xs.size(); ++i) program.RunAt(e, ParamIndexX, xs[i], ours[i]);
            }
        },
        [&] {
            for (std::size_t i = 0; i < xs.size(); ++i) theirs[i] = hand(xs[i]);
        },
        [&] {
            for (std::size_t i = 0; i < xs.size(); ++i)
                if (!bench::Near(ours[i], theirs[i], 1e-15L, 1e-15L)) return false;
            return true;
        });
    state.counters["points"] = double(xs.size());
    state.SetLabel(std::string(slope ? "derivative of " : "") + c.f + (row ? ", one row" : ", one run a point"));
}
BENCHMARK(BM_EvaluationsOfAZerosCase)->ArgsProduct({{1}, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_ExtremesOfCubic(benchmark::State& state) {
    FormulaEngine e;
    e.SetupEngine();
    ExprTree d = Compile(e, "3xx-3");
    const bool later = state.range(0) != 0;
    KeptProgram kept;
    std::vector<Real> ours, hand;
    Pair(
        state,
        [&] {
            KeptProgram fresh;
            ours = OurExtremes(e, d.get(), later ? kept : fresh);
        },
        [&] { hand = HandExtremes([](Real x) { return 3 * x * x - 3; }); }, [&] { return Same(ours, hand); });
    state.counters["roots"] = double(ours.size());
    state.SetLabel(kRoundNames[later]);
}
BENCHMARK(BM_ExtremesOfCubic)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_IntersectionsOfTwoGraphs(benchmark::State& state) {
    FormulaEngine e;
    e.SetupEngine();
    ExprTree g = Compile(e, "x-xx"), dg = Compile(e, "1-2x");
    const bool later = state.range(0) != 0;
    SearchPrograms kept;
    std::vector<Real> ours, hand;
    const Real inf = std::numeric_limits<Real>::infinity();
    Pair(
        state,
        [&] {
            SearchPrograms fresh;
            ours = OurZeros(e, g.get(), dg.get(), inf, 1e-16L, later ? kept : fresh);
        },
        [&] { hand = HandZeros([](Real x) { return x - x * x; }, [](Real x) { return 1 - 2 * x; }, inf, 1e-16L); },
        [&] { return Same(ours, hand); });
    state.counters["roots"] = double(ours.size());
    state.SetLabel(kRoundNames[later]);
}
BENCHMARK(BM_IntersectionsOfTwoGraphs)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace

MARLITH_BENCH_MAIN();
