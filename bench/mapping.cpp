// The range window of a mapping pair redrawing the image of a 200 x 200 grid (two families of
// 201 lines, each sampled as the parametric drawer samples it on a 1000-pixel window) under the
// xy map (2x-y, x+y) and under the z map zz, against hand-written long double loops that take the
// same samples and carry them through the same maps written as C++:
//
//   ours            TRan2Win::DrawScene on a memory bitmap (the range window never takes keys)
//   hand: map       the grid's samples through the map written in C++
//   hand: + draw    and each image mapped to its pixel, tested against the view and joined by
//                   one-pixel lines drawn by the bench's own line drawer (bench/pictures.h) into an
//                   image of its own, nothing of the program's drawing
//
// Before the timing both pictures are drawn once and compared line for line (every line pixel of
// each within a pixel of the other's lines, all but kStrayShare of them, and all but kOffShare on
// a line pixel of the other: the two line drawers differ where a line runs between two pixels,
// a map changed by 1% moves a third of the pixels); pictures that differ
// are not compared: the ratios are left out and the program ends with status 3. Each benchmark
// is repeated with the repetitions interleaved; the table takes the lowest CPU time of each.
#include <benchmark/benchmark.h>

#include "bench/lowest_times.h"

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/mapping/map2_win.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/agreement.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

#include "bench/pictures.h"

using namespace marlith;

namespace {

constexpr int kPixels = 1000;
// The short run of the test suite draws a 20 x 20 grid.
const int kLines = bench::ShortMode() ? 20 : 200;
// The share of line pixels of either picture that may lie over a pixel from the other's lines
// (where a line leaves the view, the window draws it to the edge; the hand-written loop stops).
constexpr double kStrayShare = 0.005;
constexpr double kOffShare = 0.2;

struct PairScene {
    TDom2Win d;
    TRan2Win r;
    TMemoryBitmap bitmap{kPixels, kPixels};
    bool z;

    explicit PairScene(bool zPlane) : d(nullptr, "bench.ma2", zPlane), r(nullptr, "bench.ma2", zPlane), z(zPlane) {
        for (TMap2Win* w : {static_cast<TMap2Win*>(&d), static_cast<TMap2Win*>(&r)}) {
            w->loadSettings = false;
            w->saveSettings = false;
            w->SetAutoDelete(false);
        }
        d.partners.RangeWindow = &r;
        r.LinkDomain(d);
        d.Create();
        r.Create();
        for (TMap2Win* w : {static_cast<TMap2Win*>(&d), static_cast<TMap2Win*>(&r)}) {
            w->Show();
            w->SetClientSize(TSize(kPixels, kPixels));
        }
        ProcessPendingEvents();
        d.doc.mapGrid.LineCounts[0] = d.doc.mapGrid.LineCounts[1] = kLines;
        d.SetGridFormulas();
        d.AddItem(z ? kItemComplexMap : kItemPlaneMap, 0, 0, z ? "zz" : "2x-y", z ? "" : "x+y");
        const int n = d.LastIndex();
        const bool before = d.engine.ComplexEval;
        d.engine.ComplexEval = z;
        d.CompileItem(n);
        d.engine.ComplexEval = before;
        d.doc.activeMapItem = std::int16_t(n);
        r.FitRangeToGrid();
        r.rangeDrawing.FirstDrawing = false;
        if (r.areaWidth != kPixels) {
            std::fprintf(stderr, "the range window's drawing area is %d wide, not %d\n", r.areaWidth, kPixels);
            std::exit(1);
        }
    }
    ~PairScene() {
        r.UnlinkDomain();
        r.Destroy();
        d.partners.RangeWindow = nullptr;
        d.Destroy();
    }
    // Samples of one line of grid item i as the parametric drawer takes them.
    std::int32_t Steps(int i) const {
        const PlotItem& it = d.Item(i);
        return ExplicitStepCount(it.StepDivisor, r.Area().width, false, it.RangeFrom.re, it.RangeTo.re,
                                 r.view.halfWidth);
    }
    std::int64_t Samples() const { return std::int64_t(kLines + 1) * (Steps(0) + 1 + Steps(1) + 1); }
};

std::unique_ptr<PairScene> theXY, theZ;

void Ours(benchmark::State& st, PairScene& s) {
    TDC dc(s.bitmap);
    for (auto _ : st) benchmark::DoNotOptimize(s.r.DrawScene(dc));
    st.counters["samples/s"] = benchmark::Counter(double(s.Samples()), benchmark::Counter::kIsIterationInvariantRate);
}
void BM_OursXY(benchmark::State& st) { Ours(st, *theXY); }
void BM_OursZ(benchmark::State& st) { Ours(st, *theZ); }

// The same samples: member k of family i steps its letter over the family range; t runs over the
// parameter range in the drawer's steps; the point (k, t) or (t, k) goes through the map. With
// a raster, each image inside the view is joined to the one before by the bench's own line
// drawer.
template <bool kZ>
void HandPass(const PairScene& s, bench::HandRaster* raster, Real& sum, long& pixels) {
    const ViewBox2D c = s.r.view.corners;
    const Real ppx = s.r.view.pixelsPerUnitX, ppy = s.r.view.pixelsPerUnitY;
    constexpr QRgb kInk = 0x000000;
    for (int i = 0; i < 2; ++i) {
        const PlotItem& it = s.d.Item(i);
        const Real a = it.RangeFrom.re, b = it.RangeTo.re;
        const std::int32_t n = s.Steps(i);
        const Real h = (b - a) / n, dk = (it.FamilyTo - it.FamilyFrom) / kLines;
        Real k = it.FamilyFrom;
        for (int member = 0; member <= kLines; ++member, k += dk) {
            bool down = false;
            Real t = a;
            for (std::int32_t j = 0; j <= n; ++j, t += h) {
                if (j == n) t = b;
                const Real x = i == 0 ? k : t, y = i == 0 ? t : k;
                const Real u = kZ ? x * x - y * y : 2 * x - y;
                const Real v = kZ ? 2 * x * y : x + y;
                if (!raster) {
                    sum += u + v;
                    continue;
                }
                if (!(u > c.xLow && u < c.xHigh && v > c.yLow && v < c.yHigh)) {
                    down = false;
                    continue;
                }
                const int px = int(std::lround(double((u - c.xLow) * ppx)));
                const int py = int(std::lround(double((c.yHigh - v) * ppy)));
                pixels += px + py;
                if (down)
                    raster->LineTo(px, py, kInk);
                else
                    raster->MoveTo(px, py);
                down = true;
            }
        }
    }
}

template <bool kZ, bool kDraw>
void Hand(benchmark::State& st, PairScene& s) {
    bench::HandRaster raster(kPixels, kPixels, 0xFFFFFF);
    for (auto _ : st) {
        Real sum = 0;
        long pixels = 0;
        HandPass<kZ>(s, kDraw ? &raster : nullptr, sum, pixels);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(pixels);
    }
    st.counters["samples/s"] = benchmark::Counter(double(s.Samples()), benchmark::Counter::kIsIterationInvariantRate);
}

// Both pictures drawn once on white and compared; false (the comparison refused) when they differ.
bool SamePictures(PairScene& s, const char* name) {
    s.bitmap.Fill(TColor(255, 255, 255));
    {
        TDC dc(s.bitmap);
        s.r.DrawScene(dc);
    }
    bench::HandRaster raster(kPixels, kPixels, 0xFFFFFF);
    Real sum = 0;
    long pixels = 0;
    if (s.z)
        HandPass<true>(s, &raster, sum, pixels);
    else
        HandPass<false>(s, &raster, sum, pixels);
    bench::KeepPicture(s.bitmap.Image(), std::string("mapping_ours_") + name);
    bench::KeepPicture(raster.image, std::string("mapping_hand_") + name);
    std::string why;
    double stray = 0, off = 0;
    const bool same = bench::SameLines(bench::InkOf(s.bitmap.Image(), 0xFFFFFF), bench::InkOf(raster.image, 0xFFFFFF), 1,
                                       kStrayShare, why, &stray, kOffShare, &off);
    std::printf("%s: of the line pixels of a picture %.3f%% lie over 1 px from the other's lines, %.1f%% off them\n",
                name, stray * 100, off * 100);
    if (!same) bench::Refuse(std::string("the range picture under ") + name, why);
    return same;
}

void BM_HandMapXY(benchmark::State& st) { Hand<false, false>(st, *theXY); }
void BM_HandDrawXY(benchmark::State& st) { Hand<false, true>(st, *theXY); }
void BM_HandMapZ(benchmark::State& st) { Hand<true, false>(st, *theZ); }
void BM_HandDrawZ(benchmark::State& st) { Hand<true, true>(st, *theZ); }

BENCHMARK(BM_OursXY)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandMapXY)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandDrawXY)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursZ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandMapZ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandDrawZ)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    theXY = std::make_unique<PairScene>(false);
    theZ = std::make_unique<PairScene>(true);
    const bool sameXY = SamePictures(*theXY, "2x-y"), sameZ = SamePictures(*theZ, "zz");
    bench::LowestTimes rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nrange redraw of a %d x %d grid on %d pixels (lowest CPU ms; ratios to the hand-written loops)\n",
                kLines, kLines, kPixels);
    std::printf("%-6s %10s %10s %10s %10s %12s %12s\n", "map", "samples", "ours", "hand", "+draw", "ours/+draw",
                "ours/hand");
    for (const char* m : {"XY", "Z"}) {
        const double ours = rep.ms[std::string("BM_Ours") + m], hand = rep.ms[std::string("BM_HandMap") + m],
                     draw = rep.ms[std::string("BM_HandDraw") + m];
        const long long samples = (m[0] == 'Z' ? theZ : theXY)->Samples();
        if (m[0] == 'Z' ? sameZ : sameXY)
            std::printf("%-6s %10lld %10.3f %10.3f %10.3f %12.2f %12.2f\n", m[0] == 'Z' ? "zz" : "2x-y", samples, ours,
                        hand, draw, ours / draw, ours / hand);
        else
            std::printf("%-6s %10lld not compared: the pictures differ\n", m[0] == 'Z' ? "zz" : "2x-y", samples);
    }
    theXY.reset();
    theZ.reset();
    benchmark::Shutdown();
    return bench::ExitStatus();
}
