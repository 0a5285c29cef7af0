// Painted surfaces: the default explicit surface "sin(xx+yy)/(xx+yy)" over -pi..pi on grids of
// 50 x 50, 100 x 100 and 200 x 200 patches, in one run against gnuplot (splot f(x,y) with pm3d
// depthorder on the same grid, writing SVG: the function in its ordinary form, gnuplot's fastest;
// the same surface written as a parametric one took 1.9 to 2.7 times as long):
//
//   sample          the grid through the item's flat program (SampleSurfaceMesh), under the key
//                   poll of a window as the 3D window samples it
//   paint           projection, keys, the far-to-near sort and the fills on a 1000 x 800 bitmap:
//                   a redraw without resampling
//   svg             the same painting into the SVG writer
//   text to file    compile the formula, sample, paint into SVG and write the file
//   gnuplot         the gnuplot process doing the same from its formula text to its SVG file
//   gnuplot draw    gnuplot's drawing alone, warm: in one process the scene is plotted once, then
//                   replotted into the SVG file several times between two readings of its own
//                   clock (time(0.0)); a replot samples, sorts, paints and writes the file
//
// The table takes the lowest wall-clock time of each; `ratio` is ours from text to file over
// gnuplot's drawing alone (its whole process, start and parse included, is shown for reference and
// is no speed ratio). Both files must hold the grid (a polygon per patch, no more, no less), and
// both pictures the same painted area: gnuplot gets our scene box's heights as its z range and
// the surface's square as its x and y ranges, which its functions are sampled over ("set view
// equal xyz", the base plane at the bottom of the box) and our view (our observer 10^4 units
// away: its perspective is gnuplot's parallel projection to a fraction of a pixel), neither draws
// axes, box, key or colour box, and after rasterising both SVG files (bench/svg_pictures.h)
// gnuplot's painted area, stretched onto the bounding box of ours, must cover ours within 2
// pixels, all but kStrayShare of either (0 to 0.3% as they are; gnuplot turned by 3 degrees
// leaves 1.4%). The colours are not compared: the two colour scales differ. A picture of another
// grid or another area is not compared and the program ends with status 3. Without gnuplot its columns say "not measured". The short run of the
// test suite (MARLITH_BENCH_SHORT) takes the 50 x 50 grid only.
#include <benchmark/benchmark.h>

#include "bench/agreement.h"
#include "bench/lowest_times.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas_dc.h"
#include "canvas/core/export_surfaces.h"
#include "canvas/core/export_svg.h"
#include "document/core/intrinsic_curves.h"
#include "document/core/loop_control.h"
#include "document/core/usage_map.h"
#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "platform/window.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/core/painted_surfaces.h"
#include "plot3d/core/view_geometry.h"

#include "bench/svg_pictures.h"

using namespace marlith;

namespace {

constexpr int kWidth = 1000, kHeight = 800;
const char* const kFormula = "sin(xx+yy)/(xx+yy)";
const std::string kOut = "/tmp/marlith_bench_painted";
// Our observer's direction from the box centre, and gnuplot's view angles for it: the angle from
// the vertical, and the turn about the vertical (gnuplot's viewer stands at -y when it is 0). Our
// observer stands 10^4 units away: its perspective is gnuplot's parallel projection to a fraction
// of a pixel.
const Vec3 kSight(30, 40, 20);
const double kViewFromVertical = std::acos(20 / std::sqrt(2900.0)) * 180 / M_PI;
const double kViewTurn = std::atan2(30.0, -40.0) * 180 / M_PI;
constexpr Real kObserverDistance = 10000;
// The share of the painted pixels of either picture that may lie over 2 pixels from the other's
// painted area.
constexpr double kStrayShare = 0.01;

// Texts are not measured here: the scene has none.
class NoTexts : public TextMeasure {
public:
    TSize SlotExtent(std::string_view text, int) override { return {7 * int(text.size()), 13}; }
    TSize FontExtent(std::string_view text, const LogFont&) override { return {7 * int(text.size()), 13}; }
    ExportFont SlotFont(int) override { return ExportFont{}; }
};

// The scene box of our last fit: gnuplot's ranges.
Vec3 theBoxMin, theBoxMax;

struct Scene {
    FormulaEngine engine;
    Inventory items{3};
    ViewState3D state;
    WorldView view;
    DrawingArea area;
    Palette palette;

    explicit Scene(int n) {
        engine.SetupEngine();
        area.width = kWidth;
        area.height = kHeight;
        items.LastIndex = 0;
        PlotItem& it = items.Items[0];
        InitPlotItem(it, kItemExplicitSurface, 4, 50);
        it.Opt59 = 1;  // height shading, as gnuplot's pm3d colours by height
        Compile(n);
    }
    void Compile(int n) {
        PlotItem& it = items.Items[0];
        CompileDocumentText(engine, kFormula, it.Trees[2]);
        it.RangeFrom = Complex(-Pi + 1e-5L, -Pi + 1e-5L);
        it.RangeTo = Complex(Pi, Pi);
        it.MeshT = it.MeshU = std::int16_t(n);
    }
    // As the window samples: its keys polled and its budget of steps spent.
    void Sample() {
        LoopControl loop([this] { return PollKey(window); }, kIntrinsicStepBudget);
        RecomputeItemGeometry(engine, items.Items[0], false, kItemBoxCheckFactor, &loop);
    }
    TWindow window;
    void Fit() {
        Real sight = 0;
        ComputeSceneBox(state, items, SceneAxes(), sight);
        const Vec3 c = state.ViewBoxCentre;
        const Real d = kObserverDistance / std::sqrt(kSight.x * kSight.x + kSight.y * kSight.y + kSight.z * kSight.z);
        state.Observer = Vec3(c.x + kSight.x * d, c.y + kSight.y * d, c.z + kSight.z * d);
        theBoxMin = state.ViewBoxMin;
        theBoxMax = state.ViewBoxMax;
        const BoxFit f = ComputeBoxFit(state, state.ViewBoxMin, state.ViewBoxMax);
        SetView(view, area, f.CentreX, f.CentreY, f.HalfWidth, f.HalfHeight, false);
    }
    int Paint(DrawingSurface& s) {
        return PaintSurfacePatches(s, items, {state, view, area}, {palette, false, false, true, 0});
    }
    std::string Svg() {
        SvgSetup setup;
        setup.width = kWidth;
        setup.height = kHeight;
        SvgWriter w(setup);
        w.BeginFrame(ExportViewOf(view, area));
        NoTexts measure;
        SvgSurface s(w, palette, measure);
        Paint(s);
        return w.FinishFrame();
    }
};

void BM_Sample(benchmark::State& st) {
    Scene scene(int(st.range(0)));
    for (auto _ : st) scene.Sample();
}

void BM_Paint(benchmark::State& st) {
    Scene scene(int(st.range(0)));
    scene.Sample();
    scene.Fit();
    TMemoryBitmap bitmap(kWidth, kHeight);
    TDC dc(bitmap);
    CanvasTools tools;
    TDeviceSurface surface(dc, tools, scene.view, scene.area);
    for (auto _ : st) benchmark::DoNotOptimize(scene.Paint(surface));
}

void BM_Svg(benchmark::State& st) {
    Scene scene(int(st.range(0)));
    scene.Sample();
    scene.Fit();
    for (auto _ : st) benchmark::DoNotOptimize(scene.Svg().size());
}

// The polygons in an SVG file, outside its definitions (point symbols): a painted patch is one.
long PolygonsIn(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at = svg.find("<defs"); at != std::string::npos; at = svg.find("<defs", at)) {
        const std::size_t end = svg.find("</defs>", at);
        svg.erase(at, end == std::string::npos ? std::string::npos : end + 7 - at);
    }
    long polygons = 0;
    for (std::size_t at = svg.find("<polygon"); at != std::string::npos; at = svg.find("<polygon", at + 1)) ++polygons;
    for (std::size_t at = svg.find("<path"); at != std::string::npos; at = svg.find("<path", at + 1)) ++polygons;
    return polygons;
}

// Pictures not of the grid, by benchmark name; gnuplot's drawing alone by grid size.
std::map<std::string, bool> theOtherGrid;
std::map<int, double> theGnuplotDrawMs;

// The picture holds a polygon per patch of the n x n grid, no more, no less.
void MarkGrid(benchmark::State& st, const std::string& name, const std::string& file, int n) {
    const long polygons = PolygonsIn(file);
    st.counters["polygons"] = double(polygons);
    theOtherGrid[name + "/" + std::to_string(n)] = polygons != long(n) * n;
    if (polygons != long(n) * n)
        bench::Refuse(st, name,
                      "its picture holds " + std::to_string(polygons) + " polygons, not the " + std::to_string(n) +
                          " x " + std::to_string(n) + " patches of the grid");
}

void BM_TextToFile(benchmark::State& st) {
    const int n = int(st.range(0));
    for (auto _ : st) {
        Scene scene(n);
        scene.Sample();
        scene.Fit();
        std::ofstream(kOut + ".svg", std::ios::binary) << scene.Svg();
    }
    MarkGrid(st, "ours", kOut + ".svg", n);
}

// gnuplot's commands for the scene on n x n patches (n + 1 samples each way) into its SVG file:
// our box as its ranges, our view, no axes, box, key or colour box.
std::string GnuplotScene(int n) {
    char setup[640];
    std::snprintf(setup, sizeof setup,
                  "set terminal svg size %d,%d\nset output '%s-gnuplot.svg'\n"
                  "unset border\nunset tics\nunset key\nunset colorbox\nset xyplane relative 0\n"
                  "set view equal xyz\nset view %.6f, %.6f\nset samples %d\nset isosamples %d\n"
                  "set xrange [-pi+1e-5:pi]\nset yrange [-pi+1e-5:pi]\nset zrange [%.10Lg:%.10Lg]\n"
                  "set pm3d depthorder\nsplot sin(x*x+y*y)/(x*x+y*y) with pm3d\n",
                  kWidth, kHeight, kOut.c_str(), kViewFromVertical, kViewTurn, n + 1, n + 1, theBoxMin.z,
                  theBoxMax.z);
    return setup;
}

// The painted area of an SVG picture: every pixel not white.
bench::Ink PaintedOf(const QImage& picture) {
    return bench::InkWhere(picture, [](QRgb c) { return std::min({qRed(c), qGreen(c), qBlue(c)}) < 235; });
}

// Whether gnuplot runs here: without it its columns are not measured; with it, a failed run
// refuses the comparison.
bool GnuplotPresent() {
    static const bool present = std::system("gnuplot -e 'exit' > /dev/null 2>&1") == 0;
    return present;
}
void GnuplotFailed(benchmark::State& st) {
    if (GnuplotPresent()) bench::Refuse(st, "gnuplot", "its run failed");
    else st.SkipWithError("gnuplot not measured (not installed)");
}

// Our picture of the n x n grid for the comparison (its box then gives gnuplot's ranges).
std::string OurPictureFor(int n) {
    const std::string path = kOut + "-compared.svg";
    Scene scene(n);
    scene.Sample();
    scene.Fit();
    std::ofstream(path, std::ios::binary) << scene.Svg();
    return path;
}

// Our picture against gnuplot's of the same grid: the painted areas (the colour scales differ),
// gnuplot's stretched onto the bounding box of ours; false, the row refused, when they differ.
std::map<int, bool> theSameArea;
void CompareAreas(benchmark::State& st, int n) {
    const QImage ours = bench::RenderSvg(kOut + "-compared.svg", kWidth, kHeight);
    const QImage first = bench::RenderSvg(kOut + "-gnuplot.svg", kWidth, kHeight);
    std::string why = "a picture does not render";
    double stray = 0;
    bool same = false;
    if (!ours.isNull() && !first.isNull()) {
        const bench::Ink a = PaintedOf(ours), b0 = PaintedOf(first);
        const bench::InkBox boxA = bench::BoxOf(a), boxB = bench::BoxOf(b0);
        if (boxA.Empty() || boxB.Empty()) {
            why = "a picture is empty";
        } else {
            const double sx = double(boxA.right - boxA.left) / (boxB.right - boxB.left);
            const double sy = double(boxA.bottom - boxA.top) / (boxB.bottom - boxB.top);
            const QImage b = bench::RenderSvg(kOut + "-gnuplot.svg", kWidth, kHeight,
                                              QRectF(boxA.left - boxB.left * sx, boxA.top - boxB.top * sy,
                                                     kWidth * sx, kHeight * sy));
            bench::KeepPicture(ours, "painted_ours_" + std::to_string(n));
            bench::KeepPicture(b, "painted_gnuplot_" + std::to_string(n));
            same = bench::SameLines(a, PaintedOf(b), 2, kStrayShare, why, &stray);
        }
    }
    st.counters["stray_pct"] = stray * 100;
    theSameArea[n] = same;
    if (!same) bench::Refuse(st, "painted surface against gnuplot", why);
}

void BM_Gnuplot(benchmark::State& st) {
    const int n = int(st.range(0));
    OurPictureFor(n);
    {
        std::ofstream(kOut + "-process.gp") << GnuplotScene(n);
    }
    const std::string cmd = "gnuplot '" + kOut + "-process.gp' > /dev/null 2>&1";
    for (auto _ : st)
        if (std::system(cmd.c_str()) != 0) {
            GnuplotFailed(st);
            return;
        }
    MarkGrid(st, "gnuplot", kOut + "-gnuplot.svg", n);
    CompareAreas(st, n);
}

// gnuplot's drawing alone, warm, timed by gnuplot: the wall-clock time of the whole process is not
// what counts here, its own reading is kept (the lowest of the iterations).
constexpr int kReplots = 5;
void BM_GnuplotDraw(benchmark::State& st) {
    const int n = int(st.range(0));
    OurPictureFor(n);
    {
        std::ofstream script(kOut + "-draw.gp");
        script << GnuplotScene(n) << "t0 = time(0.0)\n"
               << "do for [i=1:" << kReplots << "] { set output '" << kOut << "-gnuplot.svg'; replot }\n"
               << "t1 = time(0.0)\n"
               << "set print '" << kOut << "-draw.txt'\n"
               << "print sprintf('%.6f', (t1 - t0) * 1000 / " << kReplots << ")\n"
               << "unset print\n";
    }
    const std::string cmd = "gnuplot '" + kOut + "-draw.gp' > /dev/null 2>&1";
    double best = 1e300;
    for (auto _ : st) {
        if (std::system(cmd.c_str()) != 0) {
            GnuplotFailed(st);
            return;
        }
        std::ifstream in(kOut + "-draw.txt");
        double ms = 0;
        if (in >> ms) best = std::min(best, ms);
    }
    st.counters["draw_ms"] = best;
    if (!theGnuplotDrawMs.count(n) || best < theGnuplotDrawMs[n]) theGnuplotDrawMs[n] = best;
    MarkGrid(st, "gnuplot", kOut + "-gnuplot.svg", n);
}

// The grids: 50, 100 and 200 patches a side (50 in the short run of the test suite).
const std::vector<int> kGrids = bench::ShortMode() ? std::vector<int>{50} : std::vector<int>{50, 100, 200};
void Grids(benchmark::internal::Benchmark* b) {
    for (int n : kGrids) b->Arg(n);
}

BENCHMARK(BM_Sample)->Apply(Grids)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Paint)->Apply(Grids)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Svg)->Apply(Grids)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextToFile)->Apply(Grids)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gnuplot)->Apply(Grids)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GnuplotDraw)->Apply(Grids)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Rounds(2));

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    bench::LowestTimes rep(true);
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n\"%s\" painted (lowest wall-clock ms; ratio = ours from text to file / gnuplot's drawing alone;\n"
                "gnuplot process: its whole process, for reference)\n",
                kFormula);
    std::printf("%8s %10s %10s %10s %12s %16s %12s %8s\n", "patches", "sample", "paint", "svg", "text->file",
                "gnuplot process", "gnuplot draw", "ratio");
    // The reporter's key of a benchmark: its name and arguments as the library prints them.
    const auto ms = [&rep](const std::string& name, int n) {
        const std::string prefix = name + "/" + std::to_string(n);
        for (const auto& [key, t] : rep.ms)
            if (key.rfind(prefix, 0) == 0 || key.find(prefix) != std::string::npos) return t;
        return 0.0;
    };
    for (int n : kGrids) {
        const double g = ms("BM_Gnuplot", n), t = ms("BM_TextToFile", n);
        const double d = theGnuplotDrawMs.count(n) ? theGnuplotDrawMs[n] : 0;
        std::printf("%5dx%-3d %10.2f %10.2f %10.2f %12.2f", n, n, ms("BM_Sample", n), ms("BM_Paint", n), ms("BM_Svg", n),
                    t);
        if (g > 0) std::printf(" %16.2f", g);
        else std::printf(" %16s", "not measured");
        const std::string key = "/" + std::to_string(n);
        if (theOtherGrid["ours" + key] || theOtherGrid["gnuplot" + key])
            std::printf("  not compared: a picture is not of the grid\n");
        else if (g > 0 && !theSameArea[n])
            std::printf("  not compared: the pictures differ\n");
        else if (d > 0)
            std::printf(" %12.2f %8.2f\n", d, t / d);
        else
            std::printf(" %12s %8s\n", "not measured", "-");
    }
    benchmark::Shutdown();
    return bench::ExitStatus();
}
