// The section tool's animation ("auto cicl" of the first value) on a 640 x 480 3D window showing
// sin(xx+yy)/(xx+yy+0.0001) over [-3, 3]^2 as 31 x 31 mesh lines of 101 samples with hidden parts
// removed. The sections are overlays: a frame draws the display copy again (the scene bitmap is
// copied, the two section curves drawn over it), not the scene.
// Columns:
//   overlay   frames per second of the animation itself (200 frames, no delay);
//   full      frames per second when every frame draws the whole scene again as well (the same
//             loop with the scene marked stale at each frame);
//   ratio     an animation frame's time over a full frame's (target: at most 0.1).
// An overlay frame must show what a whole frame shows: after each run the window's display copy
// (the last frame) is compared pixel for pixel with the same view drawn whole again (the scene
// marked stale, the window repainted, the sections where they stand); pictures that differ are
// not compared (status 3).
//
//   build-rel/bench/bench_section_animation --benchmark_min_time=0.05

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/agreement.h"
#include "document/loop_environment.h"
#include "formula/core/constants.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "plot3d/plot3_win.h"
#include "plot3d/section_dialog.h"

// Last: Qt's keyword macros (emit) would break the project's headers.
#include <QApplication>

namespace marlith {
namespace {

using Clock = std::chrono::steady_clock;

// 20 frames in the short run of the test suite.
const int kFrames = bench::ShortMode() ? 20 : 200;
constexpr int kScene = 1;

// No keys until the frames are shown, then S; with `fullFrames` the scene goes stale at each
// poll, so that the next frame draws it again.
class TBenchLoop : public TLoopEnvironment {
public:
    explicit TBenchLoop(TPlotRWin& w, bool full) : w_(w), full_(full) {}
    int PollKey(TPlotWin&) override {
        if (full_) w_.InvalidateLayer(kScene);
        return ++polls >= kFrames ? 'S' : 0;
    }
    std::int64_t StepBudget() override { return 1000000; }
    int polls = 0;

private:
    TPlotRWin& w_;
    bool full_;
};

class TBenchWin : public TPlot3Win {
public:
    TBenchWin() : TPlot3Win(nullptr, "secciones.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
};

struct Bench {
    Bench() {
        w.Create();
        w.Show();
        w.SetClientSize(TSize(640, 480));
        ProcessPendingEvents();
        w.AddItem(kItemExplicitSurface, -3, 3, "", "", "sin(xx+yy)/(xx+yy+0.0001)");
        const int n = w.LastIndex();
        w.CompileItem(n);
        PlotItem& it = w.Item(n);
        it.RangeFrom = Complex(-3, -3);
        it.RangeTo = Complex(3, 3);
        it.MeshT = it.MeshU = 30;
        it.Density1 = it.Density2 = 100;
        it.Opt58 = 1;
        w.UpdateItemGeometry(n);
        // The box's corner coordinates are left out: drawn again with the section tool open they
        // take the surface's colour, not the labels' colour of the first drawing, and the frames
        // are compared pixel for pixel.
        w.SceneOptions.BoxCoordinates = 0;
        w.InventoryChanged(true);
        w.Observer = Vec3(30, 40, 20);
        w.ClampObserverDistance();
        w.FitWindowToBox();
        w.ComputeViewConstants();
        w.animation.PauseLength = 0;
        w.animation.SliderUnits[kSliderEntrySection] = 100;
        w.RedrawView(false);
        w.ProcessCommand(kCmSurfaceTrace);
        ProcessPendingEvents();
    }
    ~Bench() { w.Destroy(); }

    // The animation's time per frame in ms.
    double Animate(bool full) {
        TBenchLoop loop(w, full);
        w.SetLoopEnvironment(&loop);
        const auto t0 = Clock::now();
        w.surfaceTools.SectionDialog->PressButton(kCmSectionFirstCycle);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        w.SetLoopEnvironment(nullptr);
        ProcessPendingEvents();
        if (const TMemoryBitmap* shown = w.DisplayBitmap()) lastShown = *shown;
        // The same view drawn whole.
        w.InvalidateLayer(kScene);
        w.Invalidate();
        w.UpdateWindow();
        ProcessPendingEvents();
        if (const TMemoryBitmap* whole = w.DisplayBitmap()) lastWhole = *whole;
        return ms / loop.polls;
    }
    TBenchWin w;
    TMemoryBitmap lastShown;  // the display copy after the last run
    TMemoryBitmap lastWhole;  // and the same view drawn whole
};

std::int64_t DifferingPixels(const TMemoryBitmap& a, const TMemoryBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.IsEmpty()) return -1;
    std::int64_t n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    return n;
}

void BM_SectionAnimation(benchmark::State& state) {
    Bench b;
    double overlay = 1e300, full = 1e300;
    std::int64_t differing = 0;
    for (auto _ : state) {
        for (const bool whole : {false, true}) {
            const double ms = b.Animate(whole);
            (whole ? full : overlay) = std::min(whole ? full : overlay, ms);
            const std::int64_t d = DifferingPixels(b.lastShown, b.lastWhole);
            differing = d < 0 || differing < 0 ? -1 : std::max(differing, d);
            if (d != 0 && std::getenv("MARLITH_SHOT_DIR")) {
                b.lastShown.SaveBmp(std::string(std::getenv("MARLITH_SHOT_DIR")) + "/section_shown.bmp");
                b.lastWhole.SaveBmp(std::string(std::getenv("MARLITH_SHOT_DIR")) + "/section_whole.bmp");
            }
        }
    }
    if (differing != 0) {
        bench::Refuse(state, "section animation",
                      differing < 0 ? "a run left no picture"
                                    : "the last frame and the same view drawn whole differ in " +
                                          std::to_string(differing) + " pixels");
        return;
    }
    state.counters["overlay_fps"] = 1000 / overlay;
    state.counters["full_fps"] = 1000 / full;
    state.counters["ratio"] = overlay / full;
}

BENCHMARK(BM_SectionAnimation)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Rounds(3));

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return marlith::bench::ExitStatus();
}
