// Drawing an explicit curve: "xsin(x)" across a 1000-pixel view at densities 1, 10 and 100
// (1001, 10010 and 100100 steps), in one run against hand-written long double loops that take the
// same samples and map them to the same pixels:
//
//   ours, end to end        DrawExplicit on a memory bitmap, the window animating (no key taken)
//   ours, with key polls    the same with a key taken after every sample (PollKey's cost)
//   ours, evaluation alone  the same samples through the item's flat program
//   hand: eval              x sin x in long double at the same samples
//   hand: eval + map        and each point mapped to its pixel and tested against the view
//   hand: eval + map + draw and joined by device lines on the same bitmap
//
// and the redraw of a 1920-pixel scene with its axes and the curve, the window animating, against
// a frame at 60 per second (16.7 ms). Each benchmark is repeated with the repetitions
// interleaved; the tables take the lowest CPU time of each.
#include <benchmark/benchmark.h>

#include "bench/lowest_times.h"

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "tests/document/scene_plot_window.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formula/core/params.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/explicit_curve.h"

using namespace marlith;

namespace {

// A window of the width showing x and y from -5 to 5 with "xsin(x)" across the view.
struct Scene {
    test::TScenePlotWin w{"bench.kx2"};
    TMemoryBitmap bitmap;
    int item = -1;
    int width;

    Scene(int width, int height) : bitmap(width, height), width(width) {
        w.Create();
        w.Show();
        w.SetClientSize(TSize(width, height));
        ProcessPendingEvents();
        w.MeasureDrawingArea();
        if (w.areaWidth != width) {
            std::fprintf(stderr, "the drawing area is %d wide, not %d\n", w.areaWidth, width);
            std::exit(1);
        }
        w.SetViewCentreWidth(0, 0, 5);
        w.axis.axes = w.axis.ticks = w.axis.arrows = w.axis.labels = 1;
        item = w.AddExplicit("xsin(x)", 4);
        PlotItem& it = w.Item(item);
        it.RangeFrom.re = w.view.corners.xLow;
        it.RangeTo.re = w.view.corners.xHigh;
    }
    std::int32_t Steps(int density) const {
        return ExplicitStepCount(density, w.Area().width, false, w.view.corners.xLow, w.view.corners.xHigh,
                                 w.view.halfWidth);
    }
};

std::unique_ptr<Scene> theView, theWide;

void Draw(benchmark::State& st, bool polls) {
    Scene& s = *theView;
    s.w.Item(s.item).StepDivisor = std::int16_t(st.range(0));
    s.w.Animating = !polls;
    TDC dc(s.bitmap);
    for (auto _ : st) benchmark::DoNotOptimize(DrawExplicit(s.w, dc, s.item));
    s.w.Animating = false;
    st.counters["samples/s"] = benchmark::Counter(double(s.Steps(int(st.range(0))) + 1), benchmark::Counter::kIsIterationInvariantRate);
}
void BM_OursEndToEnd(benchmark::State& st) { Draw(st, false); }
void BM_OursWithKeyPolls(benchmark::State& st) { Draw(st, true); }

void BM_OursEvaluationAlone(benchmark::State& st) {
    Scene& s = *theView;
    EvalProgram program(s.w.Item(s.item).Trees[1].get());
    const Real a = s.w.view.corners.xLow, b = s.w.view.corners.xHigh;
    const std::int32_t n = s.Steps(int(st.range(0)));
    for (auto _ : st) {
        Real sum = 0;
        ForEachExplicitSample(a, b, n, [&](std::int32_t, Real x) {
            Real y = 0;
            if (program.RunAt(s.w.engine, ParamIndexX, x, y)) sum += y;
            return true;
        });
        benchmark::DoNotOptimize(sum);
    }
    st.counters["samples/s"] = benchmark::Counter(double(n + 1), benchmark::Counter::kIsIterationInvariantRate);
}

// The hand-written loop: x_0 = a, x_i = x_(i-1) + h, x_N = b; then, as asked, the pixel of the
// point (nearest pixel, as the view maps it) and whether it lies in the view, and a device line.
template <int kWork>
void BM_Hand(benchmark::State& st) {
    Scene& s = *theView;
    const Real a = s.w.view.corners.xLow, b = s.w.view.corners.xHigh;
    const Real yLow = s.w.view.corners.yLow, yHigh = s.w.view.corners.yHigh;
    const Real ppx = s.w.view.pixelsPerUnitX, ppy = s.w.view.pixelsPerUnitY;
    const std::int32_t n = s.Steps(int(st.range(0)));
    TDC dc(s.bitmap);
    for (auto _ : st) {
        Real sum = 0;
        long pixels = 0;
        bool down = false;
        const Real h = (b - a) / n;
        Real x = a;
        for (std::int32_t i = 0; i <= n; ++i, x += h) {
            if (i == n) x = b;
            const Real y = x * std::sin(x);
            if constexpr (kWork == 0) {
                sum += y;
            } else {
                const bool in = x > a - 1 && x < b + 1 && y > yLow && y < yHigh;
                const int px = int(std::lround(double((x - a) * ppx)));
                const int py = int(std::lround(double((yHigh - y) * ppy)));
                if (!in) {
                    down = false;
                    continue;
                }
                pixels += px + py;
                if constexpr (kWork == 2) {
                    if (down) dc.LineTo(px, py);
                    else dc.MoveTo(px, py);
                }
                down = true;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(pixels);
    }
    st.counters["samples/s"] = benchmark::Counter(double(n + 1), benchmark::Counter::kIsIterationInvariantRate);
}
void BM_HandEval(benchmark::State& st) { BM_Hand<0>(st); }
void BM_HandEvalMap(benchmark::State& st) { BM_Hand<1>(st); }
void BM_HandEvalMapDraw(benchmark::State& st) { BM_Hand<2>(st); }

void BM_WideSceneWithAxes(benchmark::State& st) {
    Scene& s = *theWide;
    s.w.Animating = true;
    TDC dc(s.bitmap);
    for (auto _ : st) {
        s.w.DrawAxesAndGrid(dc);
        benchmark::DoNotOptimize(DrawExplicit(s.w, dc, s.item));
    }
    s.w.Animating = false;
}

BENCHMARK(BM_OursEndToEnd)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursWithKeyPolls)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursEvaluationAlone)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandEval)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandEvalMap)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandEvalMapDraw)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideSceneWithAxes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    theView = std::make_unique<Scene>(1000, 1000);
    theWide = std::make_unique<Scene>(1920, 1080);

    bench::LowestTimes rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n\"xsin(x)\" across 1000 pixels (lowest CPU ms per redraw; ratios to the hand-written loops)\n");
    std::printf("%8s %8s %10s %10s %10s %10s %10s %10s %12s %12s %14s\n", "density", "samples", "ours", "polling",
                "eval", "hand", "hand+map", "+draw", "ours/+draw", "eval/hand", "poll ns/key");
    for (int d : {1, 10, 100}) {
        const std::string a = "/" + std::to_string(d);
        const double ours = rep.ms["BM_OursEndToEnd" + a], polling = rep.ms["BM_OursWithKeyPolls" + a];
        const double eval = rep.ms["BM_OursEvaluationAlone" + a], hand = rep.ms["BM_HandEval" + a];
        const double map = rep.ms["BM_HandEvalMap" + a], draw = rep.ms["BM_HandEvalMapDraw" + a];
        const int samples = theView->Steps(d) + 1;
        std::printf("%8d %8d %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %12.2f %12.2f %14.1f\n", d, samples, ours,
                    polling, eval, hand, map, draw, ours / draw, eval / hand, (polling - ours) * 1e6 / samples);
    }
    const double wide = rep.ms["BM_WideSceneWithAxes"];
    std::printf("1920-pixel scene with axes, animating: %.3f ms, ratio to 16.7 ms %.2f\n", wide, wide / 16.7);
    theView.reset();
    theWide.reset();
    benchmark::Shutdown();
    return 0;
}
