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
//   svg/mesh       the 30-frame SVG series of the turn (the export command with "\vturn", its
//                  own time), against gnuplot drawing the same frames in one process (a loop over
//                  "set view" with "set hidden3d", warm: the scene plotted once before, timed with
//                  time(0.0) inside gnuplot; Debian gnuplot-nox); target: no slower. gnuplot
//                  plots the surface in its ordinary form, splot f(x,y), its fastest. Same grid
//                  (31 x 31 lines of 31 samples), same box (its heights as gnuplot's z range,
//                  the surface's square as its x and y ranges, "set view equal xyz"), same views
//                  (our observer far off, so that its perspective is gnuplot's parallel
//                  projection; gnuplot's view turned 12 degrees a frame the way ours turns), no
//                  axes, box or labels in either: every frame of ours is compared with gnuplot's
//                  (bench/svg_pictures.h, SameMesh: the same lines, the same grid, the hidden
//                  parts hidden, which the series drawn once more with nothing hidden shows),
//                  and frames that differ refuse the comparison (status 3). Also by processor
//                  time: ours of the whole process (the
//                  export's thread and the one that syncs the frame files), gnuplot's its run
//                  less a run without the series. gnuplot's whole process is shown for reference
//                  only. Without gnuplot the row says "gnuplot not measured" and our 30 files are
//                  still checked (each a picture with lines).
//   The mesh scene has 31 samples a line here (gnuplot's grid); the short run of the test suite
//   (MARLITH_BENCH_SHORT) plays 30 frames and runs one round of each.
//
//   build-rel/bench/bench_plot3d_spin --benchmark_min_time=0.05

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "bench/agreement.h"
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

#include "bench/svg_pictures.h"

namespace marlith {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 30;
const int kPlayed = bench::ShortMode() ? 30 : 300;
const int kRounds = bench::Rounds(3);
// Our observer's direction from the box centre for the mesh scene, and gnuplot's view angles for
// it: the angle from the vertical, and the turn about the vertical (gnuplot's viewer stands at -y
// when it is 0). A frame of our spin is gnuplot's second view angle grown by 12 degrees.
const Vec3 kSight(30, 40, 20);
const double kViewFromVertical = std::acos(20 / std::sqrt(2900.0)) * 180 / M_PI;
const double kViewTurn = std::atan2(30.0, -40.0) * 180 / M_PI;
constexpr double kTurnPerFrame = 12;
// The turns of the first frame of the series (it shows the view as it stands).
constexpr int kFirstFrameTurns = 0;
constexpr Real kObserverDistance = 10000;

// The processor time of the whole process in ms: the export's thread and the one that syncs its
// files.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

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
        it.Density1 = it.Density2 = std::int16_t(mesh ? 30 : 100);
        it.Opt58 = mesh ? 1 : 0;
        w.UpdateItemGeometry(n);
        w.Observer = Vec3(30, 40, 20);
        if (mesh) {
            // The lines alone, seen from far off: gnuplot's picture of the same scene.
            w.axis.axes = 0;
            w.SceneOptions.BoxShown = 0;
            const Vec3 c = w.ViewBoxCentre;
            const Real d = kObserverDistance / std::sqrt(kSight.x * kSight.x + kSight.y * kSight.y + kSight.z * kSight.z);
            w.Observer = Vec3(c.x + kSight.x * d, c.y + kSight.y * d, c.z + kSight.z * d);
        }
        w.ClampObserverDistance();
        w.FitWindowToBox();
        w.ComputeViewConstants();
        w.viewSpin.SpinFrames = kFrames;
        w.animation.PauseLength = 0;
        boxMin = w.ViewBoxMin;
        boxMax = w.ViewBoxMax;
    }
    Vec3 boxMin, boxMax;  // the scene box, gnuplot's ranges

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

    // The export command's own time (ms), the process's processor time in lastSeriesCpuMs; the
    // files are counted and moved to the folder "ours" (for the comparison) afterwards.
    double lastSeriesCpuMs = 0;
    int lastSeriesFiles = 0;
    // With hide off the series draws the hidden parts too, into the folder "all" (for the check
    // of gnuplot's hiding).
    double SvgSeries(bool hide = true) {
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, (dir / "giro.svg").string()).Press(IDOK);
        driver.Expect("SVG").SetCheck(271, 1).SetText(213, std::to_string(kFrames)).SetText(214, "\\vturn").Press(IDOK);
        driver.Expect("YNCMBOX").Press(IDYES);
        driver.Expect("OKMBOX").Press(IDOK);
        w.visibility.HiddenParts = hide ? 1 : 0;
        const double c0 = ProcessCpuMs();
        const auto t0 = Clock::now();
        w.ProcessCommand(kCmExportSvg);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        lastSeriesCpuMs = ProcessCpuMs() - c0;
        w.visibility.HiddenParts = 1;
        const fs::path kept = dir / (hide ? "ours" : "all");
        fs::remove_all(kept);
        fs::create_directories(kept);
        int files = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("giro", 0) != 0) continue;
            files += e.path().extension() == ".svg";
            // MARLITH_SHOT_DIR keeps the frames for a look by eye.
            if (const char* keep = std::getenv("MARLITH_SHOT_DIR"))
                fs::copy_file(e.path(), fs::path(keep) / ((hide ? "" : "all_") + name),
                              fs::copy_options::overwrite_existing);
            fs::rename(e.path(), kept / name);
        }
        lastSeriesFiles = files;
        if (files < kFrames || !driver.Unexpected().empty())
            std::fprintf(stderr, "svg series: %d files, unexpected %s\n", files,
                         driver.Unexpected().empty() ? "-" : driver.Unexpected().front().c_str());
        return ms;
    }
    std::string OurFrame(int k, const char* folder = "ours") const {
        char name[32];
        std::snprintf(name, sizeof name, "giro%02d.svg", k);
        return (dir / folder / name).string();
    }
    std::string GnuplotFrame(int k) const { return (dir / ("g" + std::to_string(k) + ".svg")).string(); }

    // gnuplot's own time for the same 30 frames, measured inside its process with its clock
    // (ms), warm: the scene is plotted once before the clock starts. Its whole process's wall
    // time in lastGnuplotProcessMs; the processor time of the 30 frames (the run's less that of
    // a run without them) in lastGnuplotCpuMs. 0 without gnuplot.
    double lastGnuplotProcessMs = 0, lastGnuplotCpuMs = 0;
    double GnuplotSeries() {
        if (!gnuplot) return 0;
        const double withFrames = GnuplotRun(true);
        const double processMs = lastGnuplotProcessMs;
        const double without = GnuplotRun(false);
        lastGnuplotProcessMs = processMs;
        lastGnuplotCpuMs = withFrames > 0 && without > 0 ? std::max(0.0, withFrames - without) : 0;
        double ms = 0;
        std::ifstream(dir / "gnuplot_time.txt") >> ms;
        return ms;
    }
    // One gnuplot process: the scene plotted once, then (frames) the series timed by its clock;
    // its processor time (ms), 0 when it fails.
    double GnuplotRun(bool frames) {
        const fs::path timeFile = dir / "gnuplot_time.txt";
        std::ofstream script(dir / "series.gp");
        char setup[640];
        std::snprintf(setup, sizeof setup,
                      "set terminal svg size 640,480\nunset border\nunset tics\nunset key\nset xyplane relative 0\n"
                      "set view equal xyz\nset hidden3d\nset isosamples 31,31\nset samples 31,31\n"
                      "set xrange [-3:3]\nset yrange [-3:3]\nset zrange [%.10Lg:%.10Lg]\n"
                      "f(x,y) = sin(x*x+y*y)/(x*x+y*y+0.0001)\nrx = %.6f\nrz = %.6f\nturn = %.6f\n",
                      boxMin.z, boxMax.z, kViewFromVertical, kViewTurn < 0 ? kViewTurn + 360 : kViewTurn,
                      kTurnPerFrame);
        script << setup << "set output '" << (dir / "gwarm.svg").string()
               << "'\nset view rx, rz\nsplot f(x,y) with lines\n";
        // Frame i shows the view turned i times (and kFirstFrameTurns), as our series does.
        if (frames)
            script << "t0 = time(0.0)\n"
                   << "do for [i=0:" << kFrames - 1 << "] {\n"
                   << "  set output sprintf('" << (dir / "g").string() << "%d.svg', i)\n"
                   << "  a = rz + (i + " << kFirstFrameTurns << ") * turn\n"
                   << "  set view rx, a - 360 * floor(a / 360)\n"
                   << "  splot f(x,y) with lines\n}\n"
                   << "set print '" << timeFile.string() << "'\nprint (time(0.0) - t0) * 1000\n";
        script.close();
        const std::string cmd = "gnuplot '" + (dir / "series.gp").string() + "' > /dev/null 2>&1";
        const double c0 = ChildrenCpuMs();
        const auto t0 = Clock::now();
        if (std::system(cmd.c_str()) != 0) return 0;
        lastGnuplotProcessMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        return ChildrenCpuMs() - c0;
    }
    static double ChildrenCpuMs() {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
               double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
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
    // The bare loop shows the played frames; the spin shows them too, and paints the window once
    // more at each end.
    const double spinPaints = state.counters["spin_paints"], barePaints = state.counters["bare_paints"];
    if (barePaints != kPlayed || spinPaints < kPlayed || spinPaints > kPlayed + 2)
        bench::Refuse(state, "playback", "the spin and the bare loop put different numbers of frames on the window");
    state.counters["fps"] = kPlayed / (bestPlay / 1000);
    state.counters["bare_fps"] = kPlayed / (bestBare / 1000);
    state.counters["ratio"] = bestPlay / bestBare;
    // The same by processor time, which a loaded machine disturbs far less.
    state.counters["cpu_ratio"] = bestPlayCpu / bestBareCpu;
}

void BM_SvgSeries(benchmark::State& state) {
    Bench& b = Shared();
    b.Scene(true);
    double bestOurs = 1e300, bestPeer = 1e300, bestOursCpu = 1e300, bestPeerCpu = 1e300, bestProcess = 1e300;
    for (auto _ : state) {
        bestOurs = std::min(bestOurs, b.SvgSeries());
        bestOursCpu = std::min(bestOursCpu, b.lastSeriesCpuMs);
        bestPeer = std::min(bestPeer, b.GnuplotSeries());
        bestPeerCpu = std::min(bestPeerCpu, b.lastGnuplotCpuMs);
        bestProcess = std::min(bestProcess, b.lastGnuplotProcessMs);
    }
    state.counters["ours_ms"] = bestOurs;
    state.counters["ours_cpu_ms"] = bestOursCpu;
    if (b.lastSeriesFiles != kFrames) {
        bench::Refuse(state, "svg series", "the series wrote " + std::to_string(b.lastSeriesFiles) + " frames, not " +
                                               std::to_string(kFrames));
        return;
    }
    if (!b.gnuplot || !(bestPeer > 0)) {
        // Not measured; every frame of ours must still be a picture with lines.
        for (int k = 0; k < kFrames; ++k) {
            const QImage picture = bench::RenderSvg(b.OurFrame(k), 640, 480);
            if (picture.isNull() || bench::DarkInk(picture).count == 0) {
                bench::Refuse(state, "svg series", "frame " + std::to_string(k) + " holds no lines");
                return;
            }
        }
        state.SetLabel("gnuplot not measured (not installed)");
        return;
    }
    // The frames of the last round, each against gnuplot's: the same lines, the same grid, the
    // parts ours hides hidden in gnuplot's too (the series drawn once more with nothing hidden
    // shows where they are): bench/svg_pictures.h.
    b.SvgSeries(false);
    bench::MeshAgreement worst;
    worst.oursMatched = worst.peerMatched = 1;
    for (int k = 0; k < kFrames; ++k) {
        std::string why;
        bench::MeshAgreement got;
        const bool same = bench::SameMesh(b.OurFrame(k), b.OurFrame(k, "all"), b.GnuplotFrame(k), 640, 480,
                                          "spin_frame" + std::to_string(k), why, got);
        worst.stray = std::max(worst.stray, got.stray);
        worst.oursMatched = std::min(worst.oursMatched, got.oursMatched);
        worst.peerMatched = std::min(worst.peerMatched, got.peerMatched);
        worst.hiddenShown = std::max(worst.hiddenShown, got.hiddenShown);
        if (!same) {
            bench::Refuse(state, "svg series against gnuplot", "frame " + std::to_string(k) + ": " + why);
            return;
        }
    }
    // The worst frame's figures.
    state.counters["stray_pct"] = worst.stray * 100;
    state.counters["ours_matched_pct"] = worst.oursMatched * 100;
    state.counters["gnuplot_matched_pct"] = worst.peerMatched * 100;
    state.counters["hidden_shown_pct"] = worst.hiddenShown * 100;
    state.counters["gnuplot_ms"] = bestPeer;
    state.counters["ratio"] = bestOurs / bestPeer;
    // By processor time, which a loaded machine disturbs far less; gnuplot's whole process (start,
    // first plot, the series) for reference, no ratio.
    if (bestPeerCpu > 0) {
        state.counters["gnuplot_cpu_ms"] = bestPeerCpu;
        state.counters["cpu_ratio"] = bestOursCpu / bestPeerCpu;
    } else {
        state.SetLabel("gnuplot's processor time not measured");
    }
    state.counters["gnuplot_process_ms"] = bestProcess;
}

BENCHMARK(BM_Render)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(BM_Play)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);
BENCHMARK(BM_SvgSeries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    marlith::Holder().reset();
    return marlith::bench::ExitStatus();
}
