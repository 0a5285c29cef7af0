// Cost of the engine's guarded arithmetic and special functions against the runtime's and
// Boost's unguarded peers, in the same run. Before the timing, each pair is run on its 1024
// samples and compared: a peer whose values differ from the engine's by more than the pair's
// stated tolerance (relative) computes something else: it is named as not compared and the
// program ends with status 3.

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/agreement.h"

#include "formula/core/complex_math.h"
#include "formula/core/constants.h"
#include "formula/core/numeric_utils.h"

#if __has_include(<boost/math/special_functions/lambert_w.hpp>)
#include <boost/math/special_functions/lambert_w.hpp>
#include <boost/math/special_functions/polygamma.hpp>
// Defined only when the Boost headers are found; it gates both the Boost benchmarks and their Psi
// and Lambert agreement checks, so without Boost those pairs are neither timed nor checked.
#define MARLITH_BENCH_BOOST 1
#endif

namespace {

using marlith::Complex;
using marlith::FormulaArithmetic;
using marlith::Real;

// Takes the midpoints of n equal cells of [lo, hi], so neither end is sampled; for (-3, 3) the two
// middle samples are about -0.00293 and +0.00293, so zero never appears. The 0.5L keeps the
// arithmetic in long double.
std::vector<Real> Samples(Real lo, Real hi, int n = 1024) {
    std::vector<Real> v(n);
    for (int i = 0; i < n; ++i) v[i] = lo + (hi - lo) * (i + 0.5L) / n;
    return v;
}

void BM_ComplexDivEngine(benchmark::State& state) {
    FormulaArithmetic w;
    // The complex calls run on an instance with ComplexEval set, as in CheckPairs, so the timed
    // path and the checked path use the same setting.
    w.ComplexEval = true;
    const auto xs = Samples(-3, 3);
    Complex out;
    std::size_t i = 0;
    for (auto _ : state) {
        // Masking with 1023 cycles through the samples and relies on Samples keeping its default
        // count of 1024; a smaller vector would be read past its end.
        const Real a = xs[i++ & 1023];
        // Both the returned flag and the out value pass through DoNotOptimize, so the optimizer
        // cannot remove the call or its result.
        benchmark::DoNotOptimize(w.EvalComplexDiv({a, 1.5L}, {0.3L, a}, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ComplexDivEngine);

void BM_ComplexDivStd(benchmark::State& state) {
    const auto xs = Samples(-3, 3);
    std::size_t i = 0;
    for (auto _ : state) {
        const Real a = xs[i++ & 1023];
        benchmark::DoNotOptimize(std::complex<Real>(a, 1.5L) / std::complex<Real>(0.3L, a));
    }
}
BENCHMARK(BM_ComplexDivStd);

void BM_ComplexSinEngine(benchmark::State& state) {
    FormulaArithmetic w;
    w.ComplexEval = true;
    const auto xs = Samples(-3, 3);
    Complex out;
    std::size_t i = 0;
    for (auto _ : state) {
        const Real a = xs[i++ & 1023];
        benchmark::DoNotOptimize(w.EvalSin({a, 0.7L}, out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ComplexSinEngine);

void BM_ComplexSinStd(benchmark::State& state) {
    const auto xs = Samples(-3, 3);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::sin(std::complex<Real>(xs[i++ & 1023], 0.7L)));
}
BENCHMARK(BM_ComplexSinStd);

void BM_GammaEngine(benchmark::State& state) {
    FormulaArithmetic w;
    const auto xs = Samples(-20.3L, 150);
    Real out;
    // Filled by the call and never read here; it exists only because the signature requires it.
    std::int32_t piece;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.EvalRealGamma(xs[i++ & 1023], out, piece));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_GammaEngine);

void BM_GammaStd(benchmark::State& state) {
    const auto xs = Samples(-20.3L, 150);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::tgamma(xs[i++ & 1023]));
}
BENCHMARK(BM_GammaStd);

void BM_ErfEngine(benchmark::State& state) {
    FormulaArithmetic w;
    const auto xs = Samples(-4, 4);
    Real out;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.EvalErf(xs[i++ & 1023], out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ErfEngine);

void BM_ErfStd(benchmark::State& state) {
    const auto xs = Samples(-4, 4);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::erf(xs[i++ & 1023]));
}
BENCHMARK(BM_ErfStd);

void BM_PsiEngine(benchmark::State& state) {
    FormulaArithmetic w;
    const auto xs = Samples(0.1L, 30);
    // The order comes from Arg, 0, 3 and 6, matching BM_PsiBoost's arguments so each engine row
    // has a Boost row with the same order.
    const int n = static_cast<int>(state.range(0));
    Real out;
    std::int32_t piece;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.EvalRealPsi(xs[i++ & 1023], out, n, piece));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PsiEngine)->Arg(0)->Arg(3)->Arg(6);

void BM_LambertEngine(benchmark::State& state) {
    FormulaArithmetic w;
    const auto xs = Samples(-0.36L, 50);
    Real out;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.LambertPrincipal(xs[i++ & 1023], out, 0));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LambertEngine);

#ifdef MARLITH_BENCH_BOOST
void BM_PsiBoost(benchmark::State& state) {
    const auto xs = Samples(0.1L, 30);
    const int n = static_cast<int>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(boost::math::polygamma(n, xs[i++ & 1023]));
}
BENCHMARK(BM_PsiBoost)->Arg(0)->Arg(3)->Arg(6);

void BM_LambertBoost(benchmark::State& state) {
    const auto xs = Samples(-0.36L, 50);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(boost::math::lambert_w0(xs[i++ & 1023]));
}
BENCHMARK(BM_LambertBoost);
#endif

void BM_InvertMatrix(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Real> a(n * n), inv(n * n);
    // Index i is on the diagonal exactly when i is a multiple of n + 1 (for n = 3: 0, 4, 8).
    // Adding n there makes each diagonal entry at least n - 1 in size, which is no smaller than
    // the sum of the other n - 1 entries in its row.
    for (int i = 0; i < n * n; ++i) a[i] = std::sin(i * 1.3L) + (i % (n + 1) == 0 ? n : 0);
    Real det;
    for (auto _ : state) {
        // Every iteration inverts the same input, so the timing does not depend on the data
        // changing between runs.
        benchmark::DoNotOptimize(marlith::InvertMatrix(a.data(), inv.data(), n, det));
        benchmark::DoNotOptimize(inv.data());
    }
}
BENCHMARK(BM_InvertMatrix)->Arg(3)->Arg(8)->Arg(32);

// The largest relative difference between the engine's values and the peer's on the samples;
// infinity where one is defined and the other is not.
template <class Ours, class Peer>
long double LargestDifference(const std::vector<Real>& xs, Ours ours, Peer peer) {
    // Starts at 0, so an empty sample list, or one where both sides are always undefined, counts
    // as full agreement.
    long double worst = 0;
    for (const Real x : xs) {
        long double a = 0;
        const bool defined = ours(x, a);
        const long double b = peer(x);
        if (!defined || !std::isfinite(b)) {
            // If exactly one side is defined, the result is infinite at once; this exceeds any
            // tolerance, so the pair is refused. Points where both sides are undefined are
            // skipped.
            if (defined != std::isfinite(b)) return INFINITY;
            continue;
        }
        // The difference is relative to the peer, with a floor of 1e-300 on the divisor so b = 0
        // does not divide by zero. For example, a = 1.0000000000001 and b = 1 give 1e-13.
        const long double d = std::fabs(a - b) / std::fmax(std::fabs(b), 1e-300L);
        worst = std::fmax(worst, d);
    }
    return worst;
}

// Refuses the pairs whose peer computes other values; their names, joined by "|".
std::string CheckPairs() {
    FormulaArithmetic w;
    struct Check {
        const char* name;
        long double difference, tolerance;
    };
    std::vector<Check> checks;
    {
        // A separate instance with ComplexEval set, so w keeps its default setting for the real
        // functions below.
        FormulaArithmetic c;
        c.ComplexEval = true;
        const auto xs = Samples(-3, 3);
        long double div = 0, sine = 0;
        for (const Real a : xs) {
            Complex q, s;
            c.EvalComplexDiv({a, 1.5L}, {0.3L, a}, q);
            c.EvalSin({a, 0.7L}, s);
            const std::complex<Real> pq = std::complex<Real>(a, 1.5L) / std::complex<Real>(0.3L, a);
            const std::complex<Real> ps = std::sin(std::complex<Real>(a, 0.7L));
            // No floor is needed in these divisions: pq has a numerator with imaginary part 1.5
            // and is never zero, and sin vanishes only on the real axis, so ps, with imaginary
            // part 0.7, is never zero.
            div = std::fmax(div, std::abs(std::complex<Real>(q.re, q.im) - pq) / std::abs(pq));
            sine = std::fmax(sine, std::abs(std::complex<Real>(s.re, s.im) - ps) / std::abs(ps));
        }
        checks.push_back({"ComplexDiv", div, 1e-15L});
        checks.push_back({"ComplexSin", sine, 1e-15L});
    }
    // Every engine lambda writes into this one variable by reference, and its value is never
    // checked.
    std::int32_t piece = 0;
    // Each lambda adapts the engine's out-parameter call to the (x, long double&) -> bool form
    // that LargestDifference expects, widening the Real result.
    const auto gamma = [&](Real x, long double& y) {
        Real o = 0;
        const bool ok = w.EvalRealGamma(x, o, piece);
        y = o;
        return ok;
    };
    const auto erf = [&](Real x, long double& y) {
        Real o = 0;
        const bool ok = w.EvalErf(x, o);
        y = o;
        return ok;
    };
    // The engine's special functions are good to about 1e-13; the peers to the last bits.
    const auto tgamma = [](Real x) { return std::tgamma(x); };
    const auto erfPeer = [](Real x) { return std::erf(x); };
    checks.push_back({"Gamma", LargestDifference(Samples(-20.3L, 150), gamma, tgamma), 1e-12L});
    checks.push_back({"Erf", LargestDifference(Samples(-4, 4), erf, erfPeer), 1e-12L});
#ifdef MARLITH_BENCH_BOOST
    // The orders match the Arg values of the Psi benchmarks, and the name on the next line repeats
    // each benchmark's suffix.
    for (const int n : {0, 3, 6}) {
        const auto psi = [&](Real x, long double& y) {
            Real o = 0;
            const bool ok = w.EvalRealPsi(x, o, n, piece);
            y = o;
            return ok;
        };
        // Captures n by value; the lambda is used only during this loop pass.
        const auto peer = [n](Real x) { return boost::math::polygamma(n, x); };
        const char* name = n == 0 ? "Psi/0" : n == 3 ? "Psi/3" : "Psi/6";
        checks.push_back({name, LargestDifference(Samples(0.1L, 30), psi, peer), 1e-12L});
    }
    const auto lambert = [&](Real x, long double& y) {
        Real o = 0;
        const bool ok = w.LambertPrincipal(x, o, 0);
        y = o;
        return ok;
    };
    const auto w0 = [](Real x) { return boost::math::lambert_w0(x); };
    // This tolerance is tighter than the 1e-12 used for the other special functions.
    checks.push_back({"Lambert", LargestDifference(Samples(-0.36L, 50), lambert, w0), 1e-15L});
#endif
    std::string refused;
    std::printf("largest relative difference to the peer on the samples (tolerance):\n");
    for (const Check& c : checks) {
        std::printf("  %-12s %10.3Lg (%.0Lg)\n", c.name, c.difference, c.tolerance);
        // The test is strictly greater, so a difference equal to the tolerance still passes.
        if (c.difference > c.tolerance) {
            marlith::bench::Refuse(c.name, "the peer's values differ from the engine's");
            // Joins the refused names with "|", for example "Gamma|Erf".
            refused += std::string(refused.empty() ? "" : "|") + c.name;
        }
    }
    return refused;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the program with status 1 before any check or timing.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The agreement check runs before the timing, so its table and any refusals print ahead of the
    // benchmark output.
    const std::string refused = CheckPairs();
    if (!refused.empty()) std::printf("not compared (the peer computes other values): %s\n", refused.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Ends with the status derived from the refusals recorded through Refuse rather than always
    // returning 0.
    return marlith::bench::ExitStatus();
}
