// The spin of a 3D scene about the vertical through its box centre ("Giro Eje Z", 30 frames) and
// its frame series, on two scenes in a 640 x 480 window:
//   painted  the default surface sin(xx+yy)/(xx+yy) painted on 100 x 100 patches;
//   mesh     sin(xx+yy)/(xx+yy+0.0001) over [-3, 3]^2 as 31 x 31 mesh lines of 101 samples with
//            hidden parts removed.
// Columns:
//   render/scene   the spin's rendering of its 30 frames into memory bitmaps, ms per frame;
//   play/scene     its playback: 300 frames shown from the bitmaps (key poll and interrupt test
//                  each frame, no delay), against a bare loop that puts the same 300 bitmaps on
//                  the window the same way (target: at most 1.2 times its time); also by the
//                  thread's processor time (cpu_ratio), steadier on a shared machine;
//   svg/mesh       the 30-frame SVG series of the turn (the export command with "\vturn"),
//                  against gnuplot drawing the same frames in one process (a loop over "set view"
//                  with "set hidden3d", same grid, timed with time(0.0) inside gnuplot; Debian
//                  gnuplot-nox; without it the peer column is 0); target: no slower.
//
//   build-rel/bench/bench_plot3d_spin --benchmark_min_time=0.05

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/paired_runs.h"
#include "document/loop_environment.h"
#include "formula/core/constants.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "plot3d/core/observer_moves.h"
#include "plot3d/plot3_win.h"

// Last: Qt's keyword macros (emit) would break the project's headers.
#include <QApplication>

namespace marlith {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 30;
constexpr int kPlayed = 300;

// The processor time of this thread in ms: on a shared, loaded machine the wall time of a short
// loop also holds the time other processes took the core away.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// No keys: the spin plays `played` frames and then reads S; the start of the playback is noted.
class TBenchLoop : public TLoopEnvironment {
public:
    int PollKey(TPlotWin&) override {
        ++polls;
        if (polls == kFrames + 1) {
            playStart = Clock::now();
            playStartCpu = ThreadCpuMs();
        }
        if (polls > kFrames + played) {
            // Only the poll that ends the playback: the redraw after the spin polls too.
            if (polls == kFrames + played + 1) {
                playEnd = Clock::now();
                playCpuMs = ThreadCpuMs() - playStartCpu;
            }
            return 'S';
        }
        return 0;
    }
    std::int64_t StepBudget() override { return 1000000; }
    int polls = 0;
    int played = kPlayed;
    // The playback runs from the first poll after the 30 frames to the poll that reads S (the
    // window's redraw after the spin is not part of it).
    Clock::time_point playStart, playEnd;
    double playStartCpu = 0, playCpuMs = 0;
};

class TBenchWin : public TPlot3Win {
public:
    void EvPaint() override {
        ++paints;
        TPlot3Win::EvPaint();
    }
    int paints = 0;
    TBenchWin() : TPlot3Win(nullptr, "giro.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
};

struct Bench {
    Bench() {
        dir = fs::temp_directory_path() / ("marlith_spin_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        w.Create();
        w.Show();
        w.SetClientSize(TSize(640, 480));
        ProcessPendingEvents();
        w.RecomputeView();
        gnuplot = std::system("gnuplot -e 'exit' > /dev/null 2>&1") == 0;
    }
    ~Bench() {
        w.SetLoopEnvironment(nullptr);
        w.Destroy();
        fs::remove_all(dir);
    }

    void Scene(bool mesh) {
        for (int n = 0; n <= w.LastIndex(); ++n) FreePlotItem(w.Item(n));
        w.Items().LastIndex = -1;
        const Real lo = mesh ? -3 : -Pi + 1e-5L, hi = mesh ? 3 : Pi;
        w.AddItem(kItemExplicitSurface, lo, hi, "", "", mesh ? "sin(xx+yy)/(xx+yy+0.0001)" : "sin(xx+yy)/(xx+yy)");
        const int n = w.LastIndex();
        w.CompileItem(n);
        PlotItem& it = w.Item(n);
        it.RangeFrom = Complex(lo, lo);
        it.RangeTo = Complex(hi, hi);
        it.MeshT = it.MeshU = std::int16_t(mesh ? 30 : 100);
        it.Density1 = it.Density2 = 100;
        it.Opt58 = mesh ? 1 : 0;
        w.UpdateItemGeometry(n);
        w.Observer = Vec3(30, 40, 20);
        w.ClampObserverDistance();
        w.FitWindowToBox();
        w.ComputeViewConstants();
        w.SpinFrames = kFrames;
        w.PauseLength = 0;
    }

    // One spin: the rendering's and the playback's times in ms.
    void Spin(int played, double& renderMs, double& playMs) {
        double afterMs = 0;
        Spin(played, renderMs, playMs, afterMs);
    }
    double lastPlayCpuMs = 0;
    void Spin(int played, double& renderMs, double& playMs, double& afterMs) {
        TBenchLoop loop;
        loop.played = played;
        w.SetLoopEnvironment(&loop);
        const auto t0 = Clock::now();
        w.SpinZ();
        const auto t1 = Clock::now();
        w.SetLoopEnvironment(nullptr);
        renderMs = std::chrono::duration<double, std::milli>(loop.playStart - t0).count();
        playMs = std::chrono::duration<double, std::milli>(loop.playEnd - loop.playStart).count();
        afterMs = std::chrono::duration<double, std::milli>(t1 - loop.playEnd).count();
        lastPlayCpuMs = loop.playCpuMs;
    }

    // The bare copies: the same bitmaps put on the window as the playback does, nothing else.
    void BareCopies(int count) {
        for (int i = 0; i < count; ++i) w.ShowScreenPicture(*bare[std::size_t(i % kFrames)]);
    }
    void MakeBareFrames() {
        bare.clear();
        // The same pictures as the spin's: the scene drawn into each, turned as the spin turns it.
        const Vec3 observer = w.Observer;
        for (int k = 0; k < kFrames; ++k) {
            bare.push_back(std::make_unique<TMemoryBitmap>(w.areaWidth, w.areaHeight));
            RotateAboutZ(w, TwoPi / kFrames, true);
            w.ComputeViewConstants();
            TDC dc(*bare.back());
            w.PaintBackground(dc);
            w.DrawScene(dc);
        }
        w.Observer = observer;
        w.ComputeViewConstants();
    }
    std::vector<std::unique_ptr<TMemoryBitmap>> bare;
    int paints = 0;

    void SvgSeries() {
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, (dir / "giro.svg").string()).Press(IDOK);
        driver.Expect("SVG").SetCheck(271, 1).SetText(213, std::to_string(kFrames)).SetText(214, "\\vturn").Press(IDOK);
        driver.Expect("YNCMBOX").Press(IDYES);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmExportSvg);
        int files = 0;
        for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().rfind("giro", 0) == 0;
        // MARLITH_SHOT_DIR keeps the frames for a look by eye (or a comparison).
        if (const char* keep = std::getenv("MARLITH_SHOT_DIR"))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().filename().string().rfind("giro", 0) == 0)
                    fs::copy_file(e.path(), fs::path(keep) / e.path().filename(), fs::copy_options::overwrite_existing);
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("giro", 0) == 0) fs::remove(e.path());
        if (files < kFrames || !driver.Unexpected().empty())
            std::fprintf(stderr, "svg series: %d files, unexpected %s\n", files,
                         driver.Unexpected().empty() ? "-" : driver.Unexpected().front().c_str());
    }

    // gnuplot's own time for the same 30 frames, measured inside its process (ms); 0 without it.
    double GnuplotSeries() {
        if (!gnuplot) return 0;
        const fs::path timeFile = dir / "gnuplot_time.txt";
        std::ofstream script(dir / "series.gp");
        script << "set terminal svg size 640,480\nset hidden3d\nset isosamples 31,31\nset samples 101,101\n"
               << "set xrange [-3:3]\nset yrange [-3:3]\nf(x,y) = sin(x*x+y*y)/(x*x+y*y+0.0001)\n"
               << "t0 = time(0.0)\n"
               << "do for [i=0:" << kFrames - 1 << "] {\n"
               << "  set output sprintf('" << (dir / "g").string() << "%d.svg', i)\n"
               << "  set view 60, (30 + i*12) % 360\n"
               << "  splot f(x,y) with lines\n}\n"
               << "set print '" << timeFile.string() << "'\nprint (time(0.0) - t0) * 1000\n";
        script.close();
        const std::string cmd = "gnuplot '" + (dir / "series.gp").string() + "' > /dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return 0;
        double ms = 0;
        std::ifstream(timeFile) >> ms;
        return ms;
    }

    fs::path dir;
    TBenchWin w;
    bool gnuplot = false;
};

std::unique_ptr<Bench>& Holder() {
    static std::unique_ptr<Bench> b;
    return b;
}

Bench& Shared() {
    if (!Holder()) Holder() = std::make_unique<Bench>();
    return *Holder();
}

void BM_Render(benchmark::State& state) {
    Bench& b = Shared();
    b.Scene(state.range(0) != 0);
    double best = 1e300;
    for (auto _ : state) {
        double render = 0, play = 0;
        b.Spin(0, render, play);
        best = std::min(best, render);
    }
    state.counters["ms_per_frame"] = best / kFrames;
}

void BM_Play(benchmark::State& state) {
    Bench& b = Shared();
    b.Scene(state.range(0) != 0);
    b.MakeBareFrames();
    double bestPlay = 1e300, bestBare = 1e300, bestPlayCpu = 1e300, bestBareCpu = 1e300;
    for (auto _ : state) {
        double render = 0, play = 0;
        const int before = b.w.paints;
        b.Spin(kPlayed, render, play);
        const int spinPaints = b.w.paints - before;
        const double c0 = ThreadCpuMs();
        const auto t0 = Clock::now();
        b.BareCopies(kPlayed);
        const double bare = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        const double bareCpu = ThreadCpuMs() - c0;
        state.counters["spin_paints"] = spinPaints;
        state.counters["bare_paints"] = b.w.paints - before - spinPaints;
        bestPlay = std::min(bestPlay, play);
        bestBare = std::min(bestBare, bare);
        bestPlayCpu = std::min(bestPlayCpu, b.lastPlayCpuMs);
        bestBareCpu = std::min(bestBareCpu, bareCpu);
    }
    state.counters["fps"] = kPlayed / (bestPlay / 1000);
    state.counters["bare_fps"] = kPlayed / (bestBare / 1000);
    state.counters["ratio"] = bestPlay / bestBare;
    // The same by processor time, which a loaded machine disturbs far less.
    state.counters["cpu_ratio"] = bestPlayCpu / bestBareCpu;
}

void BM_SvgSeries(benchmark::State& state) {
    Bench& b = Shared();
    b.Scene(true);
    double bestOurs = 1e300, bestPeer = 1e300;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        b.SvgSeries();
        bestOurs = std::min(bestOurs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        bestPeer = std::min(bestPeer, b.GnuplotSeries());
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["gnuplot_ms"] = b.gnuplot ? bestPeer : 0;
    state.counters["ratio"] = b.gnuplot && bestPeer > 0 ? bestOurs / bestPeer : 0;
}

BENCHMARK(BM_Render)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Play)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SvgSeries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    marlith::Holder().reset();
    return 0;
}
