// Surfaces drawn as mesh lines with hidden parts removed, from the formula's text to an SVG file,
// against gnuplot's hidden3d (Debian gnuplot-nox) doing the same in the same run, on the same
// grid, in the same box, from the same direction:
//   - sinc31: sin(xx+yy)/(xx+yy+0.0001) over [-3, 3]^2, 31 x 31 lines of 31 samples (gnuplot: the
//     same function in its ordinary form, splot f(x,y), sampled over the same square, 31
//     isosamples each way: its fastest form; the same surface written as a parametric one took
//     1.3 to 1.9 times as long);
//   - surfaces/k: k = 1..3 surfaces that cross one another (the sinc surface, its mirror image and
//     a tilted plane), at 12 sight-line steps;
//   - steps/N: one surface at N = 6, 12, 24 sight-line steps (gnuplot has no such knob: its column
//     is the one-surface run each time);
//   - sphere/N: the unit sphere as a parametric surface with "avoid parametrics" on, N x N
//     patches and N samples per line, beside gnuplot's parametric sphere of N + 1 isosamples (a
//     sphere has no ordinary form);
//   - sinc: the sinc surface in 31 x 31 lines of 101 samples, ours alone (gnuplot's hidden3d
//     draws its isosample grid only: no gnuplot run has this grid).
// Both scenes leave out axes, box and labels; gnuplot gets our scene box's heights as its z range
// (its x and y ranges: the square its functions are sampled over, or for the sphere our box;
// "set view equal xyz", the base plane at the bottom of the box) and the view angles of our
// observer, which stands 10^4 units away so that our perspective matches gnuplot's parallel
// projection to a fraction of a pixel. After each row the two SVG files are compared
// (bench/svg_pictures.h, SameMesh, gnuplot's picture stretched onto the bounding box of ours):
// their rasterised lines (every line pixel of either within 2 pixels of the other's lines, all
// but 7.5% of them), the grid (the pieces of line between the grid's points that each draws, the
// other draws too: not a grid of other lines, nor a finer one), and the hidden parts (ours drawn
// once more with nothing hidden shows the pieces it hides: gnuplot must not draw them); pictures
// that differ are not compared: the row is marked and the program ends with status 3.
//
// gnuplot is timed on its drawing alone, warm (the scene plotted once, then replotted into the
// SVG file several times, each replot between two readings of its own clock, time(0.0)), which is
// what ratio compares with ours, timed the same way: the scene drawn once (ours_first_ms, right
// after gnuplot's process ran), then as many drawings back to back, each timed (the window stays,
// the items are made anew each time). Its whole process (start, parse, first plot) is shown for
// reference (gnuplot_process_ms) and is no speed ratio. Without gnuplot the row says "gnuplot not
// measured" and only our picture is checked (it must hold lines).
// Each row runs five rounds (one in the short run of the test suite, MARLITH_BENCH_SHORT): ours,
// then a gnuplot process. Of all the drawings of all rounds ours_ms and gnuplot_draw_ms are the
// fastest single drawing of each (ratio compares them), and
// ours_median_ms and gnuplot_draw_median_ms the middle one (ratio_median): one slow spell of the
// shared machine then moves neither.
// On a loaded machine the wall clocks swing with the load, so both are also timed in processor
// time: ours around the drawing (cpu_ms), gnuplot's drawing as the processor time of a run with
// the replots less that of a run without them, per replot (gnuplot_draw_cpu_ms); ratio_cpu.
//
//   build-rel/bench/bench_hidden_lines --benchmark_min_time=0.05

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <time.h>
#include <unistd.h>

#include "base/palette.h"
#include "bench/agreement.h"
#include "bench/paired_runs.h"
#include "canvas/core/export_surfaces.h"
#include "canvas/core/export_svg.h"
#include "formula/core/constants.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "plot3d/plot3_win.h"

// Last: Qt's keyword macros (emit) would break the project's headers.
#include <QApplication>

#include "bench/svg_pictures.h"

namespace marlith {
namespace {

namespace fs = std::filesystem;

const char* const kSinc = "sin(xx+yy)/(xx+yy+0.0001)";
// Our observer's direction from the box centre, and gnuplot's view angles for it: the angle from
// the vertical, and the turn about the vertical (gnuplot's viewer stands at -y when it is 0).
const Vec3 kSight(30, 40, 20);
const double kViewFromVertical = std::acos(20 / std::sqrt(2900.0)) * 180 / M_PI;
const double kViewTurn = std::atan2(30.0, -40.0) * 180 / M_PI;
constexpr Real kObserverDistance = 10000;

class FixedMeasure : public TextMeasure {
public:
    TSize SlotExtent(std::string_view text, int) override { return {7 * int(text.size()), 13}; }
    TSize FontExtent(std::string_view text, const LogFont&) override { return {7 * int(text.size()), 13}; }
    ExportFont SlotFont(int) override { return ExportFont{}; }
};

// The 3D window, "avoid parametrics" on.
class TBenchWin : public TPlot3Win {
public:
    TBenchWin() : TPlot3Win(nullptr, "bench.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
        Settings3.hideByParametrics = true;
    }
};

struct Bench {
    Bench() {
        dir = fs::temp_directory_path() / ("marlith_hidden_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        w.Create();
        w.Show();
        w.SetClientSize(TSize(640, 480));
        ProcessPendingEvents();
        w.RecomputeView();
        gnuplot = std::system("gnuplot -e 'exit' > /dev/null 2>&1") == 0;
    }
    ~Bench() {
        // MARLITH_SHOT_DIR keeps the last pictures of both for a look by eye.
        if (const char* keep = std::getenv("MARLITH_SHOT_DIR"))
            for (const char* f : {"ours.svg", "ours_all.svg", "gnuplot.svg"})
                if (fs::exists(dir / f)) fs::copy_file(dir / f, fs::path(keep) / (std::string("hidden_lines_") + f),
                                                       fs::copy_options::overwrite_existing);
        w.Destroy();
        fs::remove_all(dir);
    }

    // Our run: the items made from their texts, sampled, the scene drawn into an SVG file.
    // With hide off, the hidden parts are drawn too (into the file named), for the check of
    // gnuplot's hiding.
    void Ours(int surfaces, int steps, int sphere, int samples = 100, bool hide = true, const char* file = "ours.svg") {
        for (int n = 0; n <= w.LastIndex(); ++n) FreePlotItem(w.Item(n));
        w.Items().LastIndex = -1;
        w.viewSpin.SightSteps = std::int16_t(steps);
        for (int k = 0; k < (sphere ? 1 : surfaces); ++k) {
            if (sphere) {
                w.AddItem(kItemParametricSurface, 0, TwoPi, "sin(u)cos(t)", "sin(u)sin(t)", "cos(u)");
            } else {
                // Surfaces that cross: the sinc surface, its mirror image, a tilted plane.
                const std::string f = k == 0 ? kSinc : k == 1 ? "-(" + std::string(kSinc) + ")" : "0.1x-0.1y";
                w.AddItem(kItemExplicitSurface, -3, 3, "", "", f);
            }
            const int n = w.LastIndex();
            w.CompileItem(n);
            PlotItem& it = w.Item(n);
            it.RangeFrom = Complex(sphere ? 0 : -3, sphere ? 0 : -3);
            it.RangeTo = Complex(sphere ? TwoPi : 3, sphere ? Pi : 3);
            it.MeshT = it.MeshU = std::int16_t(sphere ? sphere : 30);
            it.Density1 = it.Density2 = std::int16_t(sphere ? sphere : samples);
            it.Opt58 = 1;
            w.UpdateItemGeometry(n);
        }
        // No axes, box or labels: the lines of the surfaces alone, as gnuplot draws them.
        w.axis.axes = 0;
        w.SceneOptions.BoxShown = 0;
        // Far off in the sight's direction: the perspective is gnuplot's parallel projection to a
        // fraction of a pixel.
        const Vec3 c = w.ViewBoxCentre;
        const Real n = std::sqrt(kSight.x * kSight.x + kSight.y * kSight.y + kSight.z * kSight.z);
        w.Observer = Vec3(c.x + kSight.x / n * kObserverDistance, c.y + kSight.y / n * kObserverDistance,
                          c.z + kSight.z / n * kObserverDistance);
        w.ClampObserverDistance();
        w.FitWindowToBox();
        w.ComputeViewConstants();
        boxMin = w.ViewBoxMin;
        boxMax = w.ViewBoxMax;
        SvgSetup setup;
        setup.width = w.areaWidth;
        setup.height = w.areaHeight;
        SvgWriter writer(setup);
        writer.BeginFrame(ExportViewOf(w.view, w.Area()));
        SvgSurface surface(writer, w.palette, measure);
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        TDC dc(bmp);
        w.visibility.HiddenParts = hide ? 1 : 0;
        std::optional<TOsbWing::TSurfacePass> exporting(std::in_place, w, surface);
        w.DrawScene(dc);
        exporting.reset();
        w.visibility.HiddenParts = 1;
        std::ofstream(dir / file) << writer.FinishFrame();
    }

    // gnuplot's run of the same scene: the whole process, and its drawing alone (warm) as it
    // measures it with its own clock.
    const int kReplots = bench::ShortMode() ? 2 : 20;
    static int Rounds() { return bench::Rounds(5); }
    Vec3 boxMin, boxMax;  // our scene box, gnuplot's ranges
    void Gnuplot(int surfaces, int sphere) {
        if (!gnuplot) return;
        const double withReplots = GnuplotProcessCpu(surfaces, sphere, kReplots);
        const double without = GnuplotProcessCpu(surfaces, sphere, 0);
        if (withReplots > 0 && without > 0) lastDrawCpuMs = std::max(0.0, withReplots - without) / kReplots;
    }
    // The processor time (ms) of one gnuplot process drawing the scene, then replotting it
    // `replots` times (the wall time of each replot in lastDrawMs when there are any); 0 when it
    // fails.
    double GnuplotProcessCpu(int surfaces, int sphere, int replots) {
        std::ofstream script(dir / "scene.gp");
        const std::string out = (dir / "gnuplot.svg").string();
        char setup[512];
        std::snprintf(setup, sizeof setup,
                      "set terminal svg size 640,480\nset output '%s'\n"
                      "unset border\nunset tics\nunset key\nset xyplane relative 0\nset view equal xyz\n"
                      "set view %.6f, %.6f\nset hidden3d\nset zrange [%.10Lg:%.10Lg]\n",
                      out.c_str(), kViewFromVertical, kViewTurn < 0 ? kViewTurn + 360 : kViewTurn, boxMin.z,
                      boxMax.z);
        script << setup;
        if (sphere) {
            // The sphere can only be parametric; our box as its ranges.
            std::snprintf(setup, sizeof setup, "set parametric\nset xrange [%.10Lg:%.10Lg]\nset yrange [%.10Lg:%.10Lg]\n",
                          boxMin.x, boxMax.x, boxMin.y, boxMax.y);
            script << setup << "set isosamples " << sphere + 1 << "," << sphere + 1 << "\nset samples " << sphere + 1
                   << "," << sphere + 1 << "\nset urange [0:2*pi]\nset vrange [0:pi]\n"
                   << "splot sin(v)*cos(u), sin(v)*sin(u), cos(v) with lines\n";
        } else {
            // Its ordinary form, its fastest: the functions of x and y sampled over the x and y
            // ranges, which are therefore our surfaces' square (not our box, which has margins:
            // the picture is stretched onto ours anyway, and "view equal xyz" keeps the shape).
            script << "set xrange [-3:3]\nset yrange [-3:3]\nset isosamples 31,31\nset samples 31,31\n"
                   << "f(x,y) = sin(x*x+y*y)/(x*x+y*y+0.0001)\nsplot f(x,y) with lines";
            if (surfaces > 1) script << ", -f(x,y) with lines";
            if (surfaces > 2) script << ", 0.1*x-0.1*y with lines";
            script << "\n";
        }
        // Warm: the first plot above made everything; now the drawing alone, several times.
        if (replots > 0)
            script << "set print '" << (dir / "draw.txt").string() << "'\n"
                   << "do for [i=1:" << replots << "] {\n"
                   << "  t0 = time(0.0)\n  set output '" << out << "'\n  replot\n  t1 = time(0.0)\n"
                   << "  print sprintf('%.6f', (t1 - t0) * 1000)\n}\n"
                   << "unset print\n";
        script.close();
        const std::string cmd = "gnuplot '" + (dir / "scene.gp").string() + "' > /dev/null 2>&1";
        const double before = ChildrenCpuMs();
        if (std::system(cmd.c_str()) != 0) {
            gnuplot = false;
            return 0;
        }
        const double cpu = ChildrenCpuMs() - before;
        if (replots > 0) {
            std::ifstream in(dir / "draw.txt");
            lastDrawMs.clear();
            for (double ms = 0; in >> ms;) lastDrawMs.push_back(ms);
        }
        return cpu;
    }
    static double ChildrenCpuMs() {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    }
    static double ProcessCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }

    fs::path dir;
    TBenchWin w;
    FixedMeasure measure;
    bool gnuplot = false;
    std::vector<double> lastDrawMs;  // gnuplot's drawings alone in its last run, each
    double lastDrawCpuMs = 0;  // the same in processor time
};

double Lowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Made on first use, destroyed by main while the application still exists.
std::unique_ptr<Bench>& Holder() {
    static std::unique_ptr<Bench> b;
    return b;
}

Bench& Shared() {
    if (!Holder()) Holder() = std::make_unique<Bench>();
    return *Holder();
}

// Each iteration: ours, then gnuplot's process (which times its own warm drawing). ratio is ours
// over gnuplot's drawing alone; the two pictures are compared after the row.
void Run(benchmark::State& state, int surfaces, int steps, int sphere, int samples = 30, bool peer = true) {
    Bench& b = Shared();
    b.Ours(surfaces, steps, sphere, samples);  // warm-up: the window's first drawing
    // MARLITH_BENCH_OURS_ONLY: ours alone, no peer started (for a profiler: perf, callgrind); and
    // the rows that no gnuplot run can match.
    if (std::getenv("MARLITH_BENCH_OURS_ONLY") || !peer) {
        double best = 1e300;
        for (auto _ : state) {
            const double t0 = Bench::ProcessCpuMs();
            b.Ours(surfaces, steps, sphere, samples);
            best = std::min(best, Bench::ProcessCpuMs() - t0);
        }
        state.counters["cpu_ms"] = best;
        state.SetLabel("ours alone");
        return;
    }
    double drawCpu = 1e300, oursCpu = 1e300, oursFirst = 1e300;
    std::vector<double> oursDraws, peerDraws;  // every single drawing of every round
    bench::Pair(
        state,
        [&] {
            // In gnuplot's state: the scene drawn once after the other process ran (its first
            // plot, timed alone as ours_first_ms), then kReplots drawings back to back, each
            // timed.
            using Clock = std::chrono::steady_clock;
            const auto f0 = Clock::now();
            b.Ours(surfaces, steps, sphere, samples);
            oursFirst = std::min(oursFirst, std::chrono::duration<double, std::milli>(Clock::now() - f0).count());
            const double c0 = Bench::ProcessCpuMs();
            for (int k = 0; k < b.kReplots; ++k) {
                const auto t0 = Clock::now();
                b.Ours(surfaces, steps, sphere, samples);
                oursDraws.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            oursCpu = std::min(oursCpu, (Bench::ProcessCpuMs() - c0) / b.kReplots);
        },
        [&] {
            b.Gnuplot(surfaces, sphere);
            peerDraws.insert(peerDraws.end(), b.lastDrawMs.begin(), b.lastDrawMs.end());
            drawCpu = std::min(drawCpu, b.lastDrawCpuMs);
        },
        [&] { return fs::exists(b.dir / "ours.svg"); });
    const std::string ours = (b.dir / "ours.svg").string();
    std::string why;
    if (!b.gnuplot) {
        // Not measured; our picture must still hold lines.
        const QImage picture = bench::RenderSvg(ours, 640, 480);
        if (picture.isNull() || bench::DarkInk(picture).count == 0)
            bench::Refuse(state, "hidden lines", "our SVG file holds no lines");
        state.SetLabel("gnuplot not measured (not installed)");
        for (const char* c : {"hand_ms", "ratio", "same"}) state.counters.erase(c);
        return;
    }
    // The same lines, the same grid, the parts ours hides hidden in gnuplot's picture too (ours
    // drawn once more with nothing hidden shows where they are): bench/svg_pictures.h.
    b.Ours(surfaces, steps, sphere, samples, false, "ours_all.svg");
    bench::MeshAgreement got;
    const bool same = bench::SameMesh(ours, (b.dir / "ours_all.svg").string(), (b.dir / "gnuplot.svg").string(), 640,
                                      480, "hidden_lines", why, got);
    state.counters["stray_pct"] = got.stray * 100;
    state.counters["pieces_ours"] = double(got.piecesOurs);
    state.counters["pieces_gnuplot"] = double(got.piecesPeer);
    state.counters["ours_matched_pct"] = got.oursMatched * 100;
    state.counters["gnuplot_matched_pct"] = got.peerMatched * 100;
    state.counters["hidden_shown_pct"] = got.hiddenShown * 100;
    if (!same) {
        bench::Refuse(state, "hidden lines against gnuplot", why);
        return;
    }
    const double oursDraw = Lowest(oursDraws), draw = Lowest(peerDraws);
    const double oursMedian = Median(oursDraws), drawMedian = Median(peerDraws);
    state.counters["ours_ms"] = oursDraw;
    state.counters["ours_median_ms"] = oursMedian;
    state.counters["ours_first_ms"] = oursFirst;
    state.counters["gnuplot_process_ms"] = state.counters["hand_ms"];
    state.counters["gnuplot_draw_ms"] = draw;
    state.counters["gnuplot_draw_median_ms"] = drawMedian;
    state.counters["ratio"] = oursDraw / draw;
    state.counters["ratio_median"] = oursMedian / drawMedian;
    state.counters["cpu_ms"] = oursCpu;
    if (drawCpu > 0 && drawCpu < 1e300) {
        state.counters["gnuplot_draw_cpu_ms"] = drawCpu;
        state.counters["ratio_cpu"] = oursCpu / drawCpu;
    } else {
        state.SetLabel("gnuplot's processor time not measured");
    }
    state.counters.erase("hand_ms");
}

void BM_Sinc(benchmark::State& state) { Run(state, 1, 12, 0, 100, false); }
void BM_Sinc31(benchmark::State& state) { Run(state, 1, 12, 0); }
void BM_Surfaces(benchmark::State& state) { Run(state, int(state.range(0)), 12, 0); }
void BM_Steps(benchmark::State& state) { Run(state, 1, int(state.range(0)), 0); }
void BM_Sphere(benchmark::State& state) { Run(state, 1, 12, int(state.range(0))); }

// The short run of the test suite: one round of each kind at its smallest size.
const bool kShort = bench::ShortMode();
BENCHMARK(BM_Sinc31)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Bench::Rounds());
void Sizes(benchmark::internal::Benchmark* b, std::initializer_list<int> sizes, int shortSize) {
    if (kShort) b->Arg(shortSize);
    else
        for (int n : sizes) b->Arg(n);
}
BENCHMARK(BM_Surfaces)
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, {1, 2, 3}, 3); })
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Bench::Rounds());
BENCHMARK(BM_Steps)
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, {6, 12, 24}, 6); })
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Bench::Rounds());
BENCHMARK(BM_Sphere)
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, {10, 20, 40}, 10); })
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Bench::Rounds());
BENCHMARK(BM_Sinc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(Bench::Rounds());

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
