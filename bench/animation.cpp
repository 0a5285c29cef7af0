// Frames per second of the parameter animation of a plot window against a hand-written frame
// loop doing the same work, in one run. The window is 1920 x 1080 and shows an explicit family
// of 20 members, K = -2.5, -2.25, ..., 2.25, each sampled once per pixel column through its flat
// evaluation program; A is animated. Two families:
//
//   polynomial     y = (1 + A/20)·x²/8 - x/2 + K
//   trigonometric  y = sin(x(1 + A/20))·2 + K   (its cost is mostly the 80-bit sine's)
//
//   animate    AnimateParameters of A for 60 frames (the program's key polling, interrupt test,
//              frame sequence and block transfer to the window), and the window's repaint at the
//              end
//   hand       60 frames of: step A, fill the background, draw the 20 members (the family written as
//              long double C++, the same columns, pixels and colours, joined by plain QPainter
//              polylines, nothing of the program's drawing) into an image, and show the image in
//              the window (its paint copies it with a plain QPainter); a frame of each is
//              compared pixel for pixel first, and a hand-written frame that looks different is
//              not compared (status 3)
//   slides     the slide show's preparation of 30 slides, per slide
//
// and, in a plane window of the program, the trigonometric family typed as one explicit item
// with the family letter K (20 members, -2.5 to 2.25): AnimateParameters of A for 60 frames,
// each frame the window's whole scene (axes, the members through the explicit-curve drawer at
// the density of a new item).
//
// Targets: the animation at least 60 frames per second and at most 1.2 times the hand-written
// frame time; the program's window at least 120 frames per second. Every benchmark runs three
// times (unless --benchmark_repetitions says otherwise), interleaved; the table takes the lowest
// time of each (wall clock: the animation waits for nothing, and what it shows counts).
#include <benchmark/benchmark.h>

#include "bench/agreement.h"
#include "bench/hand_frames.h"
#include "bench/lowest_times.h"
#include "bench/shown_window.h"

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "document/loop_environment.h"
#include "document/plot_win.h"
#include "formula/core/eval_program.h"

#include <QApplication>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "plot2d/plot2_win.h"

using namespace marlith;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kMembers = 20;
// 10 frames and 5 slides in the short run of the test suite.
const int kFrames = bench::ShortMode() ? 10 : 60;
const int kSlides = bench::ShortMode() ? 5 : 30;
constexpr int kAnimated = 1;   // A
constexpr int kMember = 11;    // K
const char* const kFamilies[] = {"(1+a/20)*x^2/8-x/2+k", "sin(x*(1+a/20))*2+k"};
const char* const kFamilyNames[] = {"polynomial", "trigonometric"};
constexpr int kFamilyCount = 2;

// The family drawn into a device context: each member sampled at every pixel column.
void DrawFamily(TDC& dc, FormulaEngine& e, EvalProgram& program, const WorldView& v, int width) {
    std::vector<TPoint> run;
    run.reserve(std::size_t(width));
    for (int k = 0; k < kMembers; ++k) {
        e.SetParam(kMember, -2.5L + 0.25L * k);
        dc.SelectPen(TPen(TColor(std::uint8_t(40 * (k % 6)), std::uint8_t(20 * (k % 11)), 160), 1));
        run.clear();
        for (int i = 0; i < width; ++i) {
            const Real x = v.corners.xLow + (v.corners.xHigh - v.corners.xLow) * i / (width - 1);
            Real y = 0;
            if (!program.RunAt(e, ParamIndexX, x, y)) continue;
            run.emplace_back(i, RoundToInt((v.corners.yHigh - y) * v.pixelsPerUnitY));
        }
        if (run.size() >= 2) dc.Polyline(run);
    }
}

// The families written as long double C++, and the members' colours, for the hand-written frames.
long double Polynomial(long double x, long double k, long double a) { return (1 + a / 20) * (x * x) / 8 - x / 2 + k; }
long double Trigonometric(long double x, long double k, long double a) { return std::sin(x * (1 + a / 20)) * 2 + k; }
QRgb MemberColour(int k) { return qRgb(40 * (k % 6), 20 * (k % 11), 160); }
QRgb Rgb(TColor c) { return qRgb(c.Red(), c.Green(), c.Blue()); }

void DrawFamilyInCpp(QPainter& painter, int family, long double a, const WorldView& v, int width) {
    if (family == 0)
        bench::DrawFamilyByHand(painter, v, width, kMembers, -2.5L, 0.25L,
                                [a](long double x, long double k) { return Polynomial(x, k, a); }, MemberColour);
    else
        bench::DrawFamilyByHand(painter, v, width, kMembers, -2.5L, 0.25L,
                                [a](long double x, long double k) { return Trigonometric(x, k, a); }, MemberColour);
}

class TFamilyPlotWin : public TPlotWin {
public:
    TFamilyPlotWin() : TPlotWin(nullptr, "bench.kx2") {
        elementColours.index[0] = 1;
        SetDocumentName("bench.kx2");
        SetAutoDelete(false);
        for (int f = 0; f < kFamilyCount; ++f) {
            if (engine.Compile(kFamilies[f]) != 0) std::abort();
            trees[std::size_t(f)].reset(engine.TakeCompileResult());
            programs[std::size_t(f)].Build(trees[std::size_t(f)].get());
        }
    }
    EvalProgram& program() { return programs[std::size_t(family)]; }
    void Paint(TDC& dc, bool, const TRect&) override {
        // The hand-written frame goes to the window by a plain QPainter copy.
        if (handFrame) {
            if (QPainter* painter = dc.Painter()) {
                painter->setCompositionMode(QPainter::CompositionMode_Source);
                painter->drawImage(0, 0, handFrame->Image());
            }
            return;
        }
        if (DrawingAreaChanged()) RecomputeView();
        RefreshFromBitmap(dc);
    }
    int DrawScene(TDC& dc) override {
        ++scenes;
        DrawFamily(dc, engine, program(), view, areaWidth);
        return 0;
    }

    std::array<ExprTree, kFamilyCount> trees;
    std::array<EvalProgram, kFamilyCount> programs;
    int family = 0;
    const TMemoryBitmap* handFrame = nullptr;
    long scenes = 0;
};

// The program's own loop environment, ending a run after a number of frames.
class TCountedFrames : public TLoopEnvironment {
public:
    std::int64_t frames = kFrames;
    std::int64_t StepBudget() override { return frames; }
};

struct Bench {
    TFamilyPlotWin w;
    TCountedFrames loop;
    TMemoryBitmap hand{kWidth, kHeight};

    Bench() {
        bench::ShowAtSize(w, kWidth, kHeight);
        w.RecomputeView();
        w.SetLoopEnvironment(&loop);
        w.UpdateWindow();
    }
};

std::unique_ptr<Bench> theBench;

// The plane window of the program with the trigonometric family as one item.
class TFamilyItemWin : public bench::TBenchPlaneWin {
public:
    TCountedFrames loop;
};

struct WindowBench {
    TFamilyItemWin w;

    WindowBench() {
        bench::ShowAtSize(w, kWidth, kHeight);
        w.RecomputeView();
        w.SetLoopEnvironment(&w.loop);
        w.SetParam(kAnimated, 0);
        if (!w.AddItem(kItemExplicit, -8, 8, "", kFamilies[1])) std::abort();
        const int n = w.LastIndex();
        PlotItem& item = w.Item(n);
        item.Shown = 1;
        item.IsFamily = 1;
        item.FamilyLetter = kMember;
        item.FamilyFrom = -2.5L;
        item.FamilyTo = 2.25L;
        item.FamilySteps = kMembers - 1;  // members 0..19
        w.CompileItem(n);
        w.AddItemLabel();
        w.UpdateWindow();
    }
};

std::unique_ptr<WindowBench> theWindow;

void BM_WindowFamily(benchmark::State& state) {
    TFamilyItemWin& w = theWindow->w;
    w.loop.frames = kFrames;
    for (auto _ : state) w.AnimateParameters(kAnimated, false);
    state.counters["frames"] = kFrames;
}

void BM_AnimateParameters(benchmark::State& state) {
    Bench& b = *theBench;
    b.w.family = int(state.range(0));
    b.loop.frames = kFrames;
    const long before = b.w.scenes;
    for (auto _ : state) b.w.AnimateParameters(kAnimated, false);
    // Each run: its frames and the repaint from a fresh scene.
    if (b.w.scenes - before != long(state.iterations()) * (kFrames + 1))
        bench::Refuse(state, "AnimateParameters", "frames missing");
    state.counters["frames"] = kFrames;
}

void BM_HandWrittenFrames(benchmark::State& state) {
    Bench& b = *theBench;
    TFamilyPlotWin& w = b.w;
    w.family = int(state.range(0));
    Complex& a = w.engine.Params.values[kAnimated];
    for (auto _ : state) {
        for (int f = 0; f < kFrames; ++f) {
            a.re += 0.2L;
            if (a.re > 10) a.re = -10;
            {
                QImage& image = b.hand.Image();
                image.fill(Rgb(w.ElementColour(0)));
                QPainter painter(&image);
                bench::PreparePainter(painter);
                DrawFamilyInCpp(painter, w.family, a.re, w.view, kWidth);
            }
            w.handFrame = &b.hand;
            w.UpdateWindow();
        }
        w.handFrame = nullptr;
    }
    state.counters["frames"] = kFrames;
}

void BM_SlidePreparation(benchmark::State& state) {
    Bench& b = *theBench;
    b.w.family = int(state.range(0));
    b.loop.frames = 1000;
    b.w.animation.PauseLength = 0;
    for (auto _ : state) {
        ScriptKeyChar(b.w, 'S');  // taken at the first slide shown
        b.w.RunSlideShow(kAnimated, false, kSlides - 1);
    }
    state.counters["slides"] = kSlides;
}

BENCHMARK(BM_AnimateParameters)->DenseRange(0, kFamilyCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandWrittenFrames)->DenseRange(0, kFamilyCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SlidePreparation)->DenseRange(0, kFamilyCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowFamily)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    theBench = std::make_unique<Bench>();
    theWindow = std::make_unique<WindowBench>();
    // The program window's picture, for comparing builds: MARLITH_BENCH_PICTURE=file.bmp.
    if (const char* picture = std::getenv("MARLITH_BENCH_PICTURE"))
        if (!theWindow->w.Layer(0) || !theWindow->w.Layer(0)->SaveBmp(picture)) return 1;

    // The hand-written frame must look like the window's: both drawn once at A = 3.4.
    bool same[kFamilyCount];
    for (int f = 0; f < kFamilyCount; ++f) {
        TFamilyPlotWin& w = theBench->w;
        w.family = f;
        w.engine.SetParam(kAnimated, 3.4L);
        TMemoryBitmap ours(kWidth, kHeight);
        {
            TDC dc(ours);
            DrawFamily(dc, w.engine, w.program(), w.view, kWidth);
        }
        QImage hand(kWidth, kHeight, QImage::Format_RGB32);
        hand.fill(0xFFFFFF);
        {
            QPainter painter(&hand);
            bench::PreparePainter(painter);
            DrawFamilyInCpp(painter, f, 3.4L, w.view, kWidth);
        }
        const std::int64_t differing = bench::DifferingPixels(ours.Image(), hand);
        same[f] = differing == 0;
        if (!same[f])
            bench::Refuse(kFamilyNames[f], "the hand-written frame differs from the window's in " +
                                               std::to_string(differing) + " pixels");
    }

    bench::LowestTimes rep(true);
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nParameter animation of a 1920 x 1080 window, an explicit family of %d members sampled at\n"
                "every pixel column; lowest wall-clock ms per frame\n",
                kMembers);
    for (int f = 0; f < kFamilyCount; ++f) {
        const std::string arg = "/" + std::to_string(f);
        const double animate = rep.ms["BM_AnimateParameters" + arg] / kFrames;
        const double hand = rep.ms["BM_HandWrittenFrames" + arg] / kFrames;
        const double slide = rep.ms["BM_SlidePreparation" + arg] / kSlides;
        std::printf("%s family %s (flat program: %s)\n", kFamilyNames[f], kFamilies[f],
                    theBench->w.programs[std::size_t(f)].IsFlat() ? "yes" : "no");
        std::printf("  AnimateParameters   %7.3f ms  %6.1f frames/s  (target at least 60)\n", animate, 1000 / animate);
        std::printf("  hand-written frame  %7.3f ms  %6.1f frames/s\n", hand, 1000 / hand);
        if (same[f])
            std::printf("  ratio               %7.3f                     (target at most 1.2)\n", animate / hand);
        else
            std::printf("  ratio               not compared: the hand-written frame looks different\n");
        std::printf("  slide preparation   %7.3f ms per slide (%d slides)\n", slide, kSlides);
    }
    const double window = rep.ms["BM_WindowFamily"] / kFrames;
    std::printf("the trigonometric family as one item of the program's plane window (%d members)\n", kMembers);
    std::printf("  AnimateParameters   %7.3f ms  %6.1f frames/s  (target at least 120)\n", window, 1000 / window);
    theWindow.reset();
    theBench.reset();
    benchmark::Shutdown();
    return bench::ExitStatus();
}
