// Cost of the engine's guarded arithmetic and special functions against the runtime's and
// Boost's unguarded peers, in the same run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "formula/core/complex_math.h"
#include "formula/core/constants.h"
#include "formula/core/numeric_utils.h"

#if __has_include(<boost/math/special_functions/lambert_w.hpp>)
#include <boost/math/special_functions/lambert_w.hpp>
#include <boost/math/special_functions/polygamma.hpp>
#define MARLITH_BENCH_BOOST 1
#endif

namespace {

using marlith::Complex;
using marlith::FormulaArithmetic;
using marlith::Real;

std::vector<Real> Samples(Real lo, Real hi, int n = 1024) {
    std::vector<Real> v(n);
    for (int i = 0; i < n; ++i) v[i] = lo + (hi - lo) * (i + 0.5L) / n;
    return v;
}

void BM_ComplexDivEngine(benchmark::State& state) {
    FormulaArithmetic w;
    w.ComplexEval = true;
    const auto xs = Samples(-3, 3);
    Complex out;
    std::size_t i = 0;
    for (auto _ : state) {
        const Real a = xs[i++ & 1023];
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
    for (int i = 0; i < n * n; ++i) a[i] = std::sin(i * 1.3L) + (i % (n + 1) == 0 ? n : 0);
    Real det;
    for (auto _ : state) {
        benchmark::DoNotOptimize(marlith::InvertMatrix(a.data(), inv.data(), n, det));
        benchmark::DoNotOptimize(inv.data());
    }
}
BENCHMARK(BM_InvertMatrix)->Arg(3)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
