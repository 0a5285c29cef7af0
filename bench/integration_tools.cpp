// The 2D integration tools against the same rules hand-written in compiled long double C++
// (the integrands as C++ expressions, not the program's formulas), and the Riemann figure's
// drawing time on a 1920 x 1080 window.
//
//   sums       ComputeRiemannSums of f - g, f = x^2 sin(x) + 1, g = cos(x), over [0, 3] with
//              n = 10^4 (the six rules), against the six rules in C++
//   volume     ComputeRevolutionVolume of f about the x-axis over [0, 3] with n = 10^4, against
//              the six rules of f(x)^2 in C++ (the explicit curve's integrand (0 x + 1 y)^2 (1 y' - 0))
//   overlay    DrawRiemannOverlay of f - g with the midpoint rule, n = 10^4, [0, 3] across a
//              1920-pixel-wide window (480 pieces): ms per repaint
//
// Target: the sums and the volume within 1.5 times the hand-written rules.
#include <benchmark/benchmark.h>

#include "bench/lowest_times.h"

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "document/loop_environment.h"
#include "plot2d/plot2_win.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/random.h"
#include "base/text_helpers.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"

using namespace marlith;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr std::int32_t kSteps = 10000;
constexpr Real kA = 0, kB = 3;

class TBenchWin : public TPlot2Win {
public:
    TBenchWin() : TPlot2Win(nullptr, "bench.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
    int Add(const std::string& text) {
        if (!AddItem(kItemExplicit, -8, 8, "", text)) std::abort();
        const int n = LastIndex();
        Item(n).Shown = 1;
        CompileItem(n);
        return n;
    }
};

struct Bench {
    TBenchWin w;
    int f = -1, g = -1;
    Bench() {
        w.Create();
        w.Show();
        w.SetClientSize(TSize(kWidth, kHeight));
        ProcessPendingEvents();
        w.MeasureDrawingArea();
        w.SetViewCentreWidth(0, 0, 8);
        w.RecomputeView();
        f = w.Add("x^2*sin(x)+1");
        g = w.Add("cos(x)");
        w.IntegralLower = kA;
        w.IntegralUpper = kB;
        w.IntegralSubdivisions[0] = kSteps;
        w.RiemannMethod = 2;
    }
};
std::unique_ptr<Bench> theBench;

Real F(Real x) { return x * x * std::sin(x) + 1; }
Real G(Real x) { return std::cos(x); }

// The six rules as the program runs them: left, midpoint, right, trapezoid, Simpson, random.
template <class H>
Real SixRules(H h, Real a, Real b, std::int32_t n) {
    const Real w = (b - a) / Real(n);
    Real left = 0, mid = 0, right = 0, random = 0;
    Real x = a, ha = h(a);
    for (std::int32_t i = 1; i <= n; ++i) {
        const Real r = i == n ? b : a + Real(i) * w;
        const Real hm = h((x + r) / 2), hr = h(r), hx = h(x + RandomBetween(0, 1) * w);
        left += ha;
        mid += hm;
        right += hr;
        random += hx;
        x = r;
        ha = hr;
    }
    const Real trapezoid = (left + right) / 2 * w;
    const Real simpson = (trapezoid + 2 * mid * w) / 3;
    return left * w + mid * w + right * w + trapezoid + simpson + random * w;
}

void BM_Sums(benchmark::State& state) {
    Bench& b = *theBench;
    for (auto _ : state) benchmark::DoNotOptimize(b.w.ComputeRiemannSums(b.f, b.g));
}
void BM_SumsCpp(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SixRules([](Real x) { return F(x) - G(x); }, kA, kB, kSteps));
}
void BM_Volume(benchmark::State& state) {
    Bench& b = *theBench;
    for (auto _ : state) benchmark::DoNotOptimize(b.w.ComputeRevolutionVolume(b.f, 0, 1, 0));
}
void BM_VolumeCpp(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SixRules([](Real x) { const Real y = F(x); return y * y; }, kA, kB, kSteps));
}
void BM_Overlay(benchmark::State& state) {
    Bench& b = *theBench;
    // [0, 3] across the whole width: 480 pieces of four pixels.
    b.w.SetViewCentreWidth(1.5L, 0, 1.6L);
    b.w.RecomputeView();
    TMemoryBitmap bmp(kWidth, kHeight);
    TDC dc(bmp);
    for (auto _ : state) benchmark::DoNotOptimize(b.w.DrawRiemannOverlay(dc, b.f, b.g));
    state.counters["pieces"] = b.w.RiemannPiecesDrawn();
}

BENCHMARK(BM_Sums)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SumsCpp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Volume)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VolumeCpp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Overlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    SeedRandom(1);
    theBench = std::make_unique<Bench>();
    bench::LowestTimes rep(true);
    benchmark::RunSpecifiedBenchmarks(&rep);
    const double sums = rep.ms["BM_Sums"], sumsCpp = rep.ms["BM_SumsCpp"];
    const double volume = rep.ms["BM_Volume"], volumeCpp = rep.ms["BM_VolumeCpp"];
    std::printf("\nThe six rules at n = 10^4, lowest wall-clock ms\n");
    std::printf("  Riemann sums of f - g      %8.3f  C++ %8.3f  ratio %5.2f  (target at most 1.5)\n", sums, sumsCpp,
                sums / sumsCpp);
    std::printf("  volume of revolution of f  %8.3f  C++ %8.3f  ratio %5.2f  (target at most 1.5)\n", volume,
                volumeCpp, volume / volumeCpp);
    std::printf("  Riemann figure, 1920 px    %8.3f ms per repaint\n", rep.ms["BM_Overlay"]);
    theBench.reset();
    benchmark::Shutdown();
    return 0;
}
