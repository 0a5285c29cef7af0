// Frames per second of the parameter animation of a 1920 x 1080 plane window showing a curve and
// eight items derived from it (its derivative, its reflections in both axes, in y = x and in the
// line x + y = 1, its half-turn about (1, 0), its turn by pi/3 about the origin and its
// translation by [1, 1]), against a second window showing the same nine curves typed as
// formulas, in one run. The curve is y = A x^2/8 + sin(x) and A is animated; both windows draw
// their whole scene (axes, grid and every item through the program's drawers) for each frame.
//
//   derived   AnimateParameters of A for 60 frames in the window of derived items
//   typed     the same in the window of typed formulas (both scenes are drawn once first and must
//             be the same picture pixel for pixel, or the ratio is not given and the status is 3)
//
// Targets: the derived window at least 60 frames per second and at most 1.5 times the typed
// window's frame time. Every benchmark runs three times, interleaved; the table takes the lowest
// wall-clock time of each.
#include <benchmark/benchmark.h>

#include "bench/agreement.h"
#include "bench/hand_frames.h"
#include "bench/lowest_times.h"
#include "bench/shown_window.h"

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "document/loop_environment.h"
#include "plot2d/plot2_win.h"

#include <QApplication>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

using namespace marlith;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFrames = 60;
constexpr int kAnimated = 1;  // A
const char* const kCurve = "A*x^2/8+sin(x)";
// How many pixels the two windows' scenes may differ in and still count as the same picture.
constexpr std::int64_t kDifferingPixels = 0;

// The eight items typed as formulas: type, texts 0 and 1 (text 1 of a graph is its formula).
struct Typed {
    int type;
    const char* x;
    const char* y;
};
const Typed kTyped[8] = {
    {201, "", "A*x/4+cos(x)"},
    {201, "", "-(A*x^2/8+sin(x))"},
    {201, "", "A*(-x)^2/8+sin(-x)"},
    {203, "A*t^2/8+sin(t)", "t"},
    {203, "1-(A*t^2/8+sin(t))", "1-t"},
    {201, "", "-(A*(2-x)^2/8+sin(2-x))"},
    {203, "t*cos(pi/3)-(A*t^2/8+sin(t))*sin(pi/3)", "t*sin(pi/3)+(A*t^2/8+sin(t))*cos(pi/3)"},
    {201, "", "A*(x-1)^2/8+sin(x-1)+1"},
};

class TCountedFrames : public TLoopEnvironment {
public:
    std::int64_t frames = kFrames;
    std::int64_t StepBudget() override { return frames; }
};

class TBenchWin : public TPlot2Win {
public:
    TBenchWin() : TPlot2Win(nullptr, "bench.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
    int Add(int type, const std::string& t0, const std::string& t1) {
        if (!AddItem(type, -8, 8, t0, t1)) std::abort();
        const int n = LastIndex();
        Item(n).Shown = 1;
        if (type == kItemParametric) Item(n).Texts[6] = "-8;8";
        CompileItem(n);
        AddItemLabel();
        return n;
    }
    TCountedFrames loop;
};

struct Bench {
    std::array<TBenchWin, 2> w;  // derived, typed

    Bench() {
        for (TBenchWin& x : w) {
            bench::ShowAtSize(x, kWidth, kHeight);
            x.RecomputeView();
            x.SetLoopEnvironment(&x.loop);
            x.SetParam(kAnimated, 1);
        }
        TBenchWin& d = w[0];
        const int f = d.Add(kItemExplicit, "", kCurve);
        d.AddDerivative(f);
        d.TransformSelected({f}, 101, "", "", "", false, false);
        d.TransformSelected({f}, 102, "", "", "", false, false);
        d.TransformSelected({f}, 103, "", "", "", false, false);
        d.TransformSelected({f}, 104, "1", "1", "1", false, false);
        d.TransformSelected({f}, 105, "pi", "1", "0", false, false);
        d.TransformSelected({f}, 106, "pi/3", "0", "0", false, false);
        d.TransformSelected({f}, 110, "1", "1", "", false, false);
        TBenchWin& t = w[1];
        t.Add(kItemExplicit, "", kCurve);
        for (const Typed& k : kTyped) t.Add(k.type, k.x, k.y);
        if (d.LastIndex() != 8 || t.LastIndex() != 8) {
            std::fprintf(stderr, "%d derived and %d typed items, not 8\n", d.LastIndex(), t.LastIndex());
            std::exit(1);
        }
        // The same drawing density and pen for each pair.
        for (int n = 1; n <= 8; ++n) {
            if (d.Item(n).Type != t.Item(n).Type) {
                std::fprintf(stderr, "item %d: derived type %d, typed %d\n", n, d.Item(n).Type, t.Item(n).Type);
                std::exit(1);
            }
            t.Item(n).StepDivisor = d.Item(n).StepDivisor;
            t.Item(n).TableSteps = d.Item(n).TableSteps;
            t.Item(n).Pen = d.Item(n).Pen;
        }
        for (TBenchWin& x : w) {
            x.RecomputeView();
            x.UpdateWindow();
        }
    }
};

std::unique_ptr<Bench> theBench;

void BM_Animate(benchmark::State& state) {
    TBenchWin& w = theBench->w[std::size_t(state.range(0))];
    w.loop.frames = kFrames;
    for (auto _ : state) w.AnimateParameters(kAnimated, false);
    state.counters["frames"] = kFrames;
}

BENCHMARK(BM_Animate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    theBench = std::make_unique<Bench>();

    // Both windows must show the same picture: their scenes drawn once at A = 1.
    std::array<TMemoryBitmap, 2> scenes{TMemoryBitmap(kWidth, kHeight), TMemoryBitmap(kWidth, kHeight)};
    for (std::size_t k = 0; k < 2; ++k) {
        TDC dc(scenes[k]);
        theBench->w[k].DrawScene(dc);
    }
    std::string why;
    const bool same = bench::SamePicture(scenes[0], scenes[1], kDifferingPixels, why);
    std::printf("the two scenes differ in %lld pixels\n", static_cast<long long>(bench::DifferingPixels(scenes[0], scenes[1])));
    if (!same) bench::Refuse("derived against typed", why);

    bench::LowestTimes rep(true);
    benchmark::RunSpecifiedBenchmarks(&rep);
    const double derived = rep.ms["BM_Animate/0"] / kFrames;
    const double typed = rep.ms["BM_Animate/1"] / kFrames;
    std::printf("\nParameter animation of a 1920 x 1080 plane window: y = %s and eight curves made from it;\n"
                "lowest wall-clock ms per frame\n",
                kCurve);
    std::printf("  derived and transformed items  %7.3f ms  %6.1f frames/s  (target at least 60)\n", derived,
                1000 / derived);
    std::printf("  the same typed as formulas     %7.3f ms  %6.1f frames/s\n", typed, 1000 / typed);
    if (same)
        std::printf("  ratio                          %7.3f                     (target at most 1.5)\n", derived / typed);
    else
        std::printf("  ratio                          not compared: the two windows draw different pictures\n");
    theBench.reset();
    benchmark::Shutdown();
    return bench::ExitStatus();
}
