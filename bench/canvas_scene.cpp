// Drawing speed of the graph canvas: the background layer (rectangular and polar grid, grid
// marks, axes, ticks, arrowheads, tick labels and axis names) of a 1920 x 1080 scene into a
// memory bitmap, its computation alone on a counting device, and a 100000-segment polyline
// clipped to the view. Nothing here is timed against a peer; the checks: the background layer
// leaves pixels drawn, and the polyline's clipping draws the same segments onto the bitmap as it
// counts without drawing (otherwise status 3).
#include <benchmark/benchmark.h>

#include "bench/agreement.h"

#include <QApplication>
#include <cmath>
#include <cstdlib>

#include "canvas/canvas_dc.h"
#include "platform/gdi/bitmap.h"

using namespace marlith;

namespace {

CanvasState Scene(std::int16_t gridFlags, bool marks) {
    CanvasState st;
    st.area.width = 1920;
    st.area.height = 1080;
    RecomputeView(st.view, st.area);
    SetView(st.view, st.area, 0, 0, 8, 0, false);
    AxisSettings& s = st.axis;
    s.arrows = s.ticks = s.axes = s.labels = 1;
    s.decimalsX = s.decimalsY = 0;
    s.scaleFlags = kNumbersOnX | kNumbersOnY;
    s.labelsWithAxesX = s.labelsWithAxesY = 1;
    s.gridFlags = gridFlags;
    s.gridPoints = marks;
    s.tickIntervalX = s.tickIntervalY = 0.25L;
    s.labelFreqX = s.labelFreqY = 4;
    st.render.arrowFill = 1;
    st.colours.gridColour = TColor(0xc0c0c0);
    FitTickSpacing(st.view, st.area, st.axis, st.ticks);
    st.geom = ComputeTickGeometry(st.view, st.axis, st.render.gridMarkSize);
    return st;
}

CanvasTools Tools() {
    CanvasTools t;
    t.fonts[1] = TFont("Arial", 13);
    t.fonts[5] = TFont("Times New Roman", 16);
    return t;
}

// Counts calls only: the cost of the canvas computations without the rasteriser.
class CountingDevice final : public DeviceSurfaceOf<CountingDevice> {
public:
    explicit CountingDevice(const CanvasState& st) : DeviceSurfaceOf(st.view, st.area) {}
    long calls = 0;
    void Save() override {}
    void Restore() override {}
    void SelectPen(const SurfacePen&) override {}
    void SelectBrush(const SurfaceBrush&) override {}
    void SelectFont(int) override {}
    void SelectFont(const SurfaceFont&) override {}
    void SetTextColour(TColor) override {}
    void SetTextBackground(TColor) override {}
    void SetOpaqueText(bool) override {}
    void AlignTextTopLeft() override {}
    TSize TextExtent(std::string_view t) override { return {int(t.size()) * 7, 13}; }
    void MoveTo(int, int) { ++calls; }
    void LineTo(int, int) { ++calls; }
    void Rectangle(int, int, int, int) { ++calls; }
    void Ellipse(int, int, int, int) { ++calls; }
    void PolygonPixels(const TPoint*, int) { ++calls; }
    void ArcPixels(const TRect&, TPoint, TPoint) { ++calls; }
    void TextAt(int, int, std::string_view) { ++calls; }
    void Frame(const TRect&, int) { ++calls; }
};

void BM_BackgroundLayer1920x1080(benchmark::State& state) {
    const std::int16_t flags = std::int16_t(state.range(0));
    const CanvasState st = Scene(flags, state.range(1) != 0);
    TMemoryBitmap bmp(st.area.width, st.area.height);
    for (auto _ : state) {
        bmp.Fill(TColor(255, 255, 255));
        TDC dc(bmp);
        TRect first;
        const CanvasTools tools = Tools();
        TDeviceSurface surface(dc, tools, st.view, st.area);
        DrawBackgroundLayer(surface, st, first);
        DrawTickLabelOverlay(surface, st, first);
    }
    int drawn = 0;
    for (int y = 0; y < bmp.Height() && !drawn; y += 7)
        for (int x = 0; x < bmp.Width() && !drawn; ++x) drawn = bmp.Pixel(x, y) != TColor(255, 255, 255);
    if (!drawn) bench::Refuse(state, "background layer", "nothing was drawn");
    state.SetLabel(flags & kGridPolar ? "rectangular + polar grid" : "rectangular grid");
}
BENCHMARK(BM_BackgroundLayer1920x1080)->Args({15 + 16, 0})->Args({15 + 16 + 32, 1})->Unit(benchmark::kMillisecond);

void BM_BackgroundLayerComputationOnly(benchmark::State& state) {
    const CanvasState st = Scene(15 + 16 + 32, true);
    for (auto _ : state) {
        CountingDevice dev(st);
        TRect first;
        AxesRenderer r(st, dev, first);
        r.DrawBackground(ComputeAxisPens(st));
        r.DrawTickLabels();
        benchmark::DoNotOptimize(dev.calls);
    }
}
BENCHMARK(BM_BackgroundLayerComputationOnly)->Unit(benchmark::kMillisecond);

// A wiggly curve of 100000 segments, about half of it outside the view, each segment clipped
// to the view before it is drawn.
void BM_ClippedPolyline100k(benchmark::State& state) {
    const CanvasState st = Scene(15, false);
    const int n = 100000;
    std::vector<Vec2> pts(n + 1);
    for (int i = 0; i <= n; ++i) {
        const Real x = -16 + 32 * Real(i) / n;
        pts[i] = {x, 6 * std::sin(x * 3) + 0.5L * std::sin(x * 200)};
    }
    const bool draw = state.range(0) != 0;
    TMemoryBitmap bmp(st.area.width, st.area.height);
    static int drawnBy[2] = {-1, -1};  // segments drawn: clip only, clip and draw
    for (auto _ : state) {
        TDC dc(bmp);
        dc.SelectPen(TPen(TColor(255, 0, 0), 1));
        CountingDevice counter(st);
        CanvasTools tools;
        TDeviceSurface device(dc, tools, st.view, st.area);
        DrawingSurface& surface = draw ? static_cast<DrawingSurface&>(device) : counter;
        TRect first;
        AxesRenderer r(st, surface, first);
        int drawn = 0;
        for (int i = 0; i < n; ++i) drawn += r.DrawWorldSegment(pts[i], pts[i + 1], true);
        benchmark::DoNotOptimize(drawn);
        drawnBy[draw ? 1 : 0] = drawn;
    }
    state.counters["segments"] = drawnBy[draw ? 1 : 0];
    if (drawnBy[0] >= 0 && drawnBy[1] >= 0 && drawnBy[0] != drawnBy[1])
        bench::Refuse(state, "clipped polyline", "drawing and counting keep different numbers of segments");
    state.SetLabel(draw ? "clip and draw" : "clip only");
}
BENCHMARK(BM_ClippedPolyline100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bench::ExitStatus();
}
