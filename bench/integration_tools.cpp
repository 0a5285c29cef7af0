// The 2D integration tools against the same rules hand-written in compiled long double C++
// (the integrands as C++ expressions, not the program's formulas), and the Riemann figure's
// drawing time on a 1920 x 1080 window.
//
//   sums       ComputeRiemannSums of f - g, f = x^2 sin(x) + 1, g = cos(x), over [0, 3] with
//              n = 10^4 (the six rules), against the six rules in C++
//   volume     ComputeRevolutionVolume of f about the x-axis over [0, 3] with n = 10^4, against
//              the six rules of -f(x)^2 in C++ (the explicit curve's integrand (0 x + 1 y)^2 (0 y' - 1 x'),
//              x' = 1; the window takes the absolute value at the end)
//   overlay    DrawRiemannOverlay of f - g with the midpoint rule, n = 10^4, [0, 3] across a
//              1920-pixel-wide window (480 pieces): ms per repaint
//
// Target: the sums and the volume within 1.5 times the hand-written rules. Before the timing, both
// run once from the same seed and their six sums are compared (within 1e-12 relative: the engine's
// 80-bit sine and the runtime's may differ in the last bits); when they differ, the ratio is not
// printed and the program ends with status 3.
#include <benchmark/benchmark.h>

#include "bench/agreement.h"
#include "bench/hand_rules.h"
#include "bench/lowest_times.h"

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "document/loop_environment.h"
#include "plot2d/plot2_win.h"

#include <QApplication>
#include <array>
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
        w.integrals.IntegralLower = kA;
        w.integrals.IntegralUpper = kB;
        w.integrals.IntegralSubdivisions[0] = kSteps;
        w.integrals.RiemannMethod = 2;
    }
};
std::unique_ptr<Bench> theBench;

Real F(Real x) { return x * x * std::sin(x) + 1; }
Real G(Real x) { return std::cos(x); }

// The six rules' sums, as one number for the timing loops.
template <class H>
Real SixRules(H h, Real a, Real b, std::int32_t n) {
    const std::array<long double, 6> sums = bench::HandSums(h, a, b, n);
    return sums[0] + sums[1] + sums[2] + sums[3] + sums[4] + sums[5];
}

// Ours and the hand-written rules from the same seed: the six sums agree. The window's preparation
// of an integrand may draw from the generator first (the optimiser compares subtrees at random
// points), so the hand-written rules start after 0 to 64 draws, whichever meets the random sum.
template <class H>
bool SameSums(const IntervalSums& ours, H h) {
    std::array<long double, 6> hand{};
    for (int skip = 0; skip <= 64; ++skip) {
        SeedRandom(1);
        for (int k = 0; k < skip; ++k) Rand();
        hand = bench::HandSums(h, kA, kB, kSteps);
        if (bench::Near(ours.Values[kSumRandom], hand[kSumRandom], 1e-12L)) break;
    }
    for (std::size_t k = 0; k < hand.size(); ++k)
        if (!ours.Defined[k] || !bench::Near(ours.Values[k], hand[k], 1e-12L)) {
            std::fprintf(stderr, "sum %zu: ours %.17Lg, hand-written %.17Lg\n", k, ours.Values[k], hand[k]);
            return false;
        }
    return true;
}
Real Difference(Real x) { return F(x) - G(x); }
Real MinusSquareOfF(Real x) {
    const Real y = F(x);
    return -(y * y);
}

void BM_Sums(benchmark::State& state) {
    Bench& b = *theBench;
    for (auto _ : state) benchmark::DoNotOptimize(b.w.ComputeRiemannSums(b.f, b.g));
}
void BM_SumsCpp(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SixRules(Difference, kA, kB, kSteps));
}
void BM_Volume(benchmark::State& state) {
    Bench& b = *theBench;
    for (auto _ : state) benchmark::DoNotOptimize(b.w.ComputeRevolutionVolume(b.f, 0, 1, 0));
}
void BM_VolumeCpp(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(SixRules(MinusSquareOfF, kA, kB, kSteps));
}
void BM_Overlay(benchmark::State& state) {
    Bench& b = *theBench;
    // [0, 3] across the whole width: 480 pieces of four pixels.
    b.w.SetViewCentreWidth(1.5L, 0, 1.6L);
    b.w.RecomputeView();
    TMemoryBitmap bmp(kWidth, kHeight);
    TDC dc(bmp);
    for (auto _ : state) {
        TOsbWing::TSurfacePass pass(b.w, dc);
        benchmark::DoNotOptimize(b.w.DrawRiemannOverlay(pass, b.f, b.g));
    }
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
    Bench& b = *theBench;
    SeedRandom(1);
    b.w.ComputeRiemannSums(b.f, b.g);
    const bool sumsAgree = SameSums(b.w.integrals.IntegralSums, Difference);
    SeedRandom(1);
    b.w.ComputeRevolutionVolume(b.f, 0, 1, 0);
    const bool volumeAgrees = SameSums(b.w.integrals.IntegralSums, MinusSquareOfF);
    if (!sumsAgree) bench::Refuse("Riemann sums of f - g", "the six sums differ from the hand-written rules'");
    if (!volumeAgrees) bench::Refuse("volume of revolution", "the six sums differ from the hand-written rules'");
    bench::LowestTimes rep(true);
    benchmark::RunSpecifiedBenchmarks(&rep);
    const double sums = rep.ms["BM_Sums"], sumsCpp = rep.ms["BM_SumsCpp"];
    const double volume = rep.ms["BM_Volume"], volumeCpp = rep.ms["BM_VolumeCpp"];
    std::printf("\nThe six rules at n = 10^4, lowest wall-clock ms\n");
    const auto row = [](const char* what, double ours, double cpp, bool same) {
        if (same)
            std::printf("  %-26s %8.3f  C++ %8.3f  ratio %5.2f  (target at most 1.5)\n", what, ours, cpp, ours / cpp);
        else
            std::printf("  %-26s %8.3f  C++ %8.3f  not compared: the sums differ\n", what, ours, cpp);
    };
    row("Riemann sums of f - g", sums, sumsCpp, sumsAgree);
    row("volume of revolution of f", volume, volumeCpp, volumeAgrees);
    std::printf("  Riemann figure, 1920 px    %8.3f ms per repaint\n", rep.ms["BM_Overlay"]);
    theBench.reset();
    benchmark::Shutdown();
    return bench::ExitStatus();
}
