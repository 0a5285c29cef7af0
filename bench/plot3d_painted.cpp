// Painted surfaces: the default explicit surface "sin(xx+yy)/(xx+yy)" over -pi..pi on grids of
// 50 x 50, 100 x 100 and 200 x 200 patches, in one run against gnuplot (splot with pm3d
// depthorder on the same grid, writing SVG):
//
//   sample          the grid through the item's flat program (SampleSurfaceMesh)
//   paint           projection, keys, the far-to-near sort and the fills on a 1000 x 800 bitmap:
//                   a redraw without resampling
//   svg             the same painting into the SVG writer
//   text to file    compile the formula, sample, paint into SVG and write the file
//   gnuplot         the gnuplot process doing the same from its formula text to its SVG file
//
// The table takes the lowest wall-clock time of each (the gnuplot column includes starting its
// process, as a user's run of it would).
#include <benchmark/benchmark.h>

#include "bench/lowest_times.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "canvas/canvas_dc.h"
#include "canvas/core/export_surfaces.h"
#include "canvas/core/export_svg.h"
#include "document/core/usage_map.h"
#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/core/painted_surfaces.h"
#include "plot3d/core/view_geometry.h"

using namespace marlith;

namespace {

constexpr int kWidth = 1000, kHeight = 800;
const char* const kFormula = "sin(xx+yy)/(xx+yy)";
const std::string kOut = "/tmp/marlith_bench_painted";

// Texts are not measured here: the scene has none.
class NoTexts : public TextMeasure {
public:
    TSize SlotExtent(std::string_view text, int) override { return {7 * int(text.size()), 13}; }
    TSize FontExtent(std::string_view text, const LogFont&) override { return {7 * int(text.size()), 13}; }
    ExportFont SlotFont(int) override { return ExportFont{}; }
};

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
    void Sample() { RecomputeItemGeometry(engine, items.Items[0], false); }
    void Fit() {
        Real sight = 0;
        ComputeSceneBox(state, items, SceneAxes(), sight);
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

void BM_TextToFile(benchmark::State& st) {
    const int n = int(st.range(0));
    for (auto _ : st) {
        Scene scene(n);
        scene.Sample();
        scene.Fit();
        std::ofstream(kOut + ".svg", std::ios::binary) << scene.Svg();
    }
}

void BM_Gnuplot(benchmark::State& st) {
    const int n = int(st.range(0));
    // n intervals: n + 1 samples each way.
    const std::string cmd = "gnuplot -e \"set terminal svg size " + std::to_string(kWidth) + "," +
                            std::to_string(kHeight) + "; set output '" + kOut + "-gnuplot.svg'; set samples " +
                            std::to_string(n + 1) + "; set isosamples " + std::to_string(n + 1) +
                            "; set pm3d depthorder; unset colorbox; splot [-pi+1e-5:pi][-pi+1e-5:pi] "
                            "sin(x*x+y*y)/(x*x+y*y) with pm3d\" 2>/dev/null";
    for (auto _ : st)
        if (std::system(cmd.c_str()) != 0) st.SkipWithError("gnuplot failed or is missing");
    // Its file must hold the whole grid, or the times compare unlike work.
    std::ifstream in(kOut + "-gnuplot.svg", std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    long polygons = 0;
    for (std::size_t at = svg.find("<polygon"); at != std::string::npos; at = svg.find("<polygon", at + 1)) ++polygons;
    st.counters["polygons"] = double(polygons);
    if (polygons < long(n) * n) st.SkipWithError("gnuplot drew less than the whole grid");
}

BENCHMARK(BM_Sample)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Paint)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Svg)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextToFile)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gnuplot)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    bench::LowestTimes rep(true);
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n\"%s\" painted (lowest wall-clock ms; ratio = ours from text to file / gnuplot)\n", kFormula);
    std::printf("%8s %10s %10s %10s %12s %10s %8s\n", "patches", "sample", "paint", "svg", "text->file", "gnuplot",
                "ratio");
    // The reporter's key of a benchmark: its name and arguments as the library prints them.
    const auto ms = [&rep](const std::string& name, int n) {
        const std::string prefix = name + "/" + std::to_string(n);
        for (const auto& [key, t] : rep.ms)
            if (key.rfind(prefix, 0) == 0 || key.find(prefix) != std::string::npos) return t;
        return 0.0;
    };
    for (int n : {50, 100, 200}) {
        const double g = ms("BM_Gnuplot", n), t = ms("BM_TextToFile", n);
        std::printf("%5dx%-3d %10.2f %10.2f %10.2f %12.2f %10.2f %8.2f\n", n, n, ms("BM_Sample", n),
                    ms("BM_Paint", n), ms("BM_Svg", n), t, g, g > 0 ? t / g : 0);
    }
    benchmark::Shutdown();
    return 0;
}
