// Painting speed of a plot window: a 1920 x 1080 scene of 100 explicit curves sampled across the
// view through their flat evaluation programs, with the axes and the items' labels. Three kinds
// of paint, each against what it cannot avoid doing, in one run:
//
//   copy-only      nothing changed: the display copy goes to the screen
//                  limit: a bare copy of that bitmap (plain QPainter, nothing of the program's
//                  drawing); the screen after a copy-only paint must be the display copy pixel for
//                  pixel
//   overlay-only   a label moved: the display copy becomes the scene again (where the last
//                  overlays were drawn, the scene's pixels are put back), the overlays are drawn
//                  on it, and the display copy goes to the screen (and the scene is not drawn)
//                  limit: that bare copy plus the overlays drawn alone (the measure),
//                  and, for information, two copies plus the overlays (copying the scene whole)
//   stale scene    the view changed: the whole scene is drawn, then as overlay-only
//                  target: under 33 ms (a frame at 30 per second)
//
// The stale scene is measured twice: in the test window above, whose scene is a plain loop
// sampling each curve at every pixel column, and in a plane window of the program holding the
// same 100 curves, whose scene is the program's own (axes and grid, every curve through the
// explicit-curve drawer at the density of a new item, the window's pens and labels).
//
// The screen is a 1920 x 1080 memory bitmap. Every benchmark is repeated (three times unless
// --benchmark_repetitions says otherwise) with the repetitions interleaved; the table takes the
// lowest CPU time of each, the figure least disturbed by other work on a shared machine. A paint
// that draws what it should not (a copy-only paint that draws, an overlay refresh that draws the
// scene) or a screen that is not the display copy refuses the comparison (status 3).
#include <benchmark/benchmark.h>

#include "bench/agreement.h"
#include "bench/lowest_times.h"
#include "bench/shown_window.h"

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "tests/document/scene_plot_window.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "plot2d/plot2_win.h"

#include <QPainter>

#include "bench/hand_frames.h"

using namespace marlith;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kItems = 100;

const char* const kForms[] = {"sin(x*%g)*%g", "%g*x^2/10-%g", "exp(-x^2/%g)*%g", "cos(x)+sin(%g*x)/%g",
                              "x^3/(%g*40)-x/%g", "sqrt(abs(x))*%g-%g/2", "ln(x^2+1)/%g+%g/5-2"};

std::string FormulaOf(int k) {
    char text[96];
    std::snprintf(text, sizeof text, kForms[k % 7], 1 + k / 7 * 0.35, 0.5 + (k % 5) * 0.4);
    return text;
}

// The window and its screen, made once.
struct Scene {
    test::TScenePlotWin w{"bench.kx2"};
    TMemoryBitmap screen{kWidth, kHeight};
    TMemoryBitmap scratch{kWidth, kHeight};

    Scene() {
        bench::ShowAtSize(w, kWidth, kHeight);
        w.axis.axes = w.axis.ticks = w.axis.arrows = w.axis.labels = 1;
        for (int k = 0; k < kItems; ++k) w.AddExplicit(FormulaOf(k), std::int16_t(2 + k % 12));
        Refresh();  // everything current
        const TMemoryBitmap* display = w.Layer(0);
        if (!display || display->Width() != kWidth || display->Height() != kHeight) {
            std::fprintf(stderr, "the display copy is not %d x %d\n", kWidth, kHeight);
            std::exit(1);
        }
    }
    void Refresh() {
        TDC dc(screen);
        w.RefreshFromBitmap(dc);
    }
};

// A plane window of the program with the same curves, drawn by its own scene.
using TProgramWin = bench::TBenchPlaneWin;

struct ProgramScene {
    TProgramWin w;
    TMemoryBitmap screen{kWidth, kHeight};

    ProgramScene() {
        bench::ShowAtSize(w, kWidth, kHeight);
        w.RecomputeView();
        if (!w.ResizeInventory(kItems + 10, true)) std::abort();
        for (int k = 0; k < kItems; ++k) {
            if (!w.AddItem(kItemExplicit, -8, 8, "", FormulaOf(k))) std::abort();
            const int n = w.LastIndex();
            w.Item(n).Shown = 1;
            w.Item(n).Pen.Colour = std::int16_t(2 + k % 12);
            w.CompileItem(n);
            w.AddItemLabel();
        }
        if (w.LastIndex() != kItems - 1) {
            std::fprintf(stderr, "the program's window holds %d items\n", w.LastIndex() + 1);
            std::exit(1);
        }
        Refresh();
    }
    void Refresh() {
        TDC dc(screen);
        w.RefreshFromBitmap(dc);
    }
};

// Made after the application object and destroyed before it goes (main).
std::unique_ptr<Scene> theScene;
std::unique_ptr<ProgramScene> theProgram;
Scene& TheScene() { return *theScene; }

void BM_BareCopy(benchmark::State& state) {
    Scene& s = TheScene();
    const QImage& display = s.w.Layer(0)->Image();
    QImage& screen = s.scratch.Image();
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, display);
    }
}

void BM_OverlaysAlone(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        TDC dc(s.scratch);
        s.w.DrawOverlays(dc);
    }
}

void BM_CopyOnlyPaint(benchmark::State& state) {
    Scene& s = TheScene();
    s.Refresh();
    const int scenes = s.w.scenes, overlays = s.w.overlays;
    for (auto _ : state) s.Refresh();
    if (s.w.scenes != scenes || s.w.overlays != overlays) bench::Refuse(state, "copy-only paint", "it drew");
    else if (const std::int64_t d = bench::DifferingPixels(s.screen.Image(), s.w.Layer(0)->Image()); d != 0)
        bench::Refuse(state, "copy-only paint", "the screen differs from the display copy in " + std::to_string(d) + " pixels");
}

void BM_OverlayRefresh(benchmark::State& state) {
    Scene& s = TheScene();
    s.Refresh();
    const int scenes = s.w.scenes;
    for (auto _ : state) {
        s.w.InvalidateLayer(0);
        s.Refresh();
    }
    if (s.w.scenes != scenes) bench::Refuse(state, "overlay refresh", "it drew the scene");
}

void BM_StaleSceneRedraw(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        s.w.viewState.ViewValid = false;
        s.Refresh();
    }
}

void BM_ProgramStaleScene(benchmark::State& state) {
    ProgramScene& s = *theProgram;
    for (auto _ : state) {
        s.w.viewState.ViewValid = false;
        s.Refresh();
    }
}

BENCHMARK(BM_BareCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlaysAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOnlyPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaleSceneRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramStaleScene)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    theScene = std::make_unique<Scene>();
    theProgram = std::make_unique<ProgramScene>();
    // The program window's picture, for comparing builds: MARLITH_BENCH_PICTURE=file.bmp.
    if (const char* picture = std::getenv("MARLITH_BENCH_PICTURE"))
        if (!theProgram->w.Layer(0) || !theProgram->w.Layer(0)->SaveBmp(picture)) return 1;

    bench::LowestTimes rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    const double copy = rep.ms["BM_BareCopy"], overlays = rep.ms["BM_OverlaysAlone"];
    const double copyOnly = rep.ms["BM_CopyOnlyPaint"], overlayOnly = rep.ms["BM_OverlayRefresh"];
    const double stale = rep.ms["BM_StaleSceneRedraw"];
    int flat = 0;
    for (int n = 0; n <= TheScene().w.LastIndex(); ++n)
        flat += EvalProgram(TheScene().w.Item(n).Trees[1].get()).IsFlat() ? 1 : 0;
    std::printf("\nPaint of a 1920 x 1080 scene of %d sampled items with labels (lowest CPU ms); %d items have\n"
                "flat programs\n",
                kItems, flat);
    std::printf("  bare copy %.3f, overlays alone %.3f\n", copy, overlays);
    std::printf("  copy-only paint    %8.3f ms  ratio to the bare copy            %.2f  (target 1.5)\n", copyOnly,
                copyOnly / copy);
    std::printf("  overlay-only       %8.3f ms  ratio to copy + overlays          %.2f  (target 1.2)\n", overlayOnly,
                overlayOnly / (copy + overlays));
    std::printf("                                  ratio to two copies + overlays    %.2f\n",
                overlayOnly / (2 * copy + overlays));
    std::printf("  stale scene        %8.3f ms  ratio to 33 ms                    %.2f  (target below 1)\n", stale,
                stale / 33);
    const double program = rep.ms["BM_ProgramStaleScene"];
    std::printf("  stale scene of the program's plane window, the same %d curves through its drawers\n", kItems);
    std::printf("                     %8.3f ms  ratio to 33 ms                    %.2f  (target below 1)\n", program,
                program / 33);
    theProgram.reset();
    theScene.reset();
    benchmark::Shutdown();
    return bench::ExitStatus();
}
