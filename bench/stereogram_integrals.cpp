// The random-dot stereogram and the double integral dialog of the 3D window against the same
// loops hand-written in compiled long double C++ (the surface as a C++ function, not the
// program's formulas), each pair timed side by side (bench/paired_runs.h).
//
//   stereogram   the stereogram window's whole drawing of z = exp(-(x^2 + y^2)/2) on 1000 x 800
//                pixels, density 60, 8 strips, dot size 1 (every dot through the drawing surface
//                onto the window's bitmap), against the same rows, seeds and chains written as
//                one loop that sets the pixels of a plain 32-bit image: dots per second of each;
//                the two agree on the count of dots and on every dotted pixel
//   area 201^2   TRiem3Dlg mode 1 ("valor =", 100 x 100 divisions: 201 x 201 samples) on the
//                same surface over [-3, 3]^2, against nested Simpson of sqrt(1 + f_x^2 + f_y^2)
//   polar 201^2  TRiem3Dlg mode 2 on z = r^2 cos(t) + 1 over [0, 2] x [0, 2 pi], against nested
//                Simpson of r f(r, t)
//
// Target: within 1.5 times the hand-written loops.
#include <benchmark/benchmark.h>

#include "bench/paired_runs.h"

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "document/loop_environment.h"
#include "plot3d/plot3_win.h"
#include "plot3d/riem3_dialog.h"
#include "plot3d/stereogram_dialog.h"
#include "plot3d/stereogram_window.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "base/random.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

using namespace marlith;

namespace {

constexpr int kWidth = 1000, kHeight = 800;
constexpr Real kPi = std::numbers::pi_v<long double>;

class TBench3Win : public TPlot3Win {
public:
    TBench3Win() : TPlot3Win(nullptr, "bench.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
    int Surface(int command, const char* dialog, const std::string& z, const char* from1, const char* to1,
                const char* from2, const char* to2) {
        TDialogDriver d;
        d.Expect(dialog).SetText(213, z).SetText(221, from1).SetText(223, to1).SetText(222, from2).SetText(224, to2).Press(IDOK);
        d.Expect("AUTOBOXb").Press(IDOK);
        ProcessCommand(command);
        return LastIndex();
    }
};

struct Bench {
    TBench3Win w;
    int bump = -1, polar = -1;
    Bench() {
        w.Create();
        w.Show();
        w.SetClientSize(TSize(600, 500));
        ProcessPendingEvents();
        bump = w.Surface(kCmExplicitSurface, "EQUA301", "exp(-(xx+yy)/2)", "-3", "3", "-3", "3");
        polar = w.Surface(kCmCylindricalSurface, "EQUA302", "rrcos(t)+1", "0", "2", "0", "2pi");
        w.ProcessCommand(kCmStereograms);
        TRDSDlg& d = *w.integralTools.StereogramDialog;
        d.SetSel(kRdsItemList, 0, true);
        d.PressButton(kRdsDraw);
        TRDSWin& s = *w.integralTools.StereogramWindow;
        s.SetClientSize(TSize(kWidth, kHeight));
        ProcessPendingEvents();
        s.MeasureDrawingArea();
        s.RecomputeView();
        s.animation.Animating = true;  // no key polls in either loop
    }
};
std::unique_ptr<Bench> theBench;

Real Bump(Real x, Real y) { return std::exp(-(x * x + y * y) / 2); }

// The stereogram's rows written out by hand: the same layout, the same generator, the surface
// as C++, each dot one pixel of a plain image. Returns the dots drawn.
long long HandStereogram(const StereogramLayout& l, Real zMin, Real zMax, Real topY, std::vector<std::uint32_t>& image) {
    long long dots = 0;
    Real y = topY;
    int row = 0;
    const auto next = [&](Real x) {
        Real z = Bump(x + l.halfStrip, y);
        if (!std::isfinite(z)) z = l.boxMax.z;
        z = std::clamp(z, zMin, zMax);
        return x + l.stripWidth - l.depthFactor * (z - l.centre.z);
    };
    for (int r = 0; r <= l.rows; ++r) {
        const Real limit = next(l.boxMin.x);
        for (Real x = l.boxMin.x; x < limit; x += l.columnStep) {
            if (Rand() % 100 >= l.settings.density) continue;
            Real at = x;
            for (int k = 0; k <= l.chainLength; ++k) {
                if (at < l.boxMin.x) break;
                const Real left = (at - l.boxMin.x) * l.pixelsPerUnit;
                if (!(left + l.settings.dotSize <= l.width)) break;
                const int px = int(left + Real(0.5));
                if (row >= 0 && row < kHeight && px < kWidth) image[std::size_t(row) * kWidth + std::size_t(px)] = 0xFF000000u;
                ++dots;
                at = next(at);
            }
        }
        y -= l.rowStep;
        row += l.pitch;
    }
    return dots;
}

void BM_Stereogram(benchmark::State& state) {
    Bench& b = *theBench;
    TRDSWin& s = *b.w.integralTools.StereogramWindow;
    TMemoryBitmap bmp(s.areaWidth, s.areaHeight);
    TDC dc(bmp);
    std::vector<std::uint32_t> image(std::size_t(kWidth) * kHeight);
    const PlotItem& it = b.w.Item(b.bump);
    long long ours = 0, hand = 0;
    // The same picture: every dot of the hand loop is a dot of ours at the same place (rows of
    // one-pixel dots two pixels apart: the pixel below a dot is background), and no other.
    const auto samePicture = [&] {
        const int left = s.Area().left, top = s.WorldToPixelY(s.view.corners.yHigh);
        for (int r = 0; r <= s.run.Layout_.rows; ++r) {
            const int row = r * s.run.Layout_.pitch;
            if (row >= kHeight || top + row + 1 >= bmp.Height()) break;
            for (int x = 0; x < kWidth && left + x < bmp.Width(); ++x) {
                const bool mine = bmp.Pixel(left + x, top + row) != bmp.Pixel(left + x, top + row + 1);
                if (mine != (image[std::size_t(row) * kWidth + std::size_t(x)] != 0)) return false;
            }
        }
        return true;
    };
    bench::Pair(
        state,
        [&] {
            s.run.RandomNumber = Rand;
            SeedRandom(5);
            s.DrawScene(dc);
            ours = s.run.DotsDrawn - 2;  // less the guide marks
        },
        [&] {
            SeedRandom(5);
            hand = HandStereogram(s.run.Layout_, it.BoxMin.z, it.BoxMax.z, s.view.corners.yHigh, image);
        },
        [&] { return ours == hand && samePicture(); });
    state.counters["dots"] = double(ours);
    state.counters["ours_Mdots_s"] = double(ours) / state.counters["ours_ms"] / 1e3;
    state.counters["hand_Mdots_s"] = double(hand) / state.counters["hand_ms"] / 1e3;
    state.SetLabel(std::to_string(s.areaWidth) + "x" + std::to_string(s.areaHeight));
}
BENCHMARK(BM_Stereogram)->Unit(benchmark::kMillisecond)->Iterations(10);

// Nested composite Simpson, inner variable over [a1, b1] in m steps for each outer node.
template <class F>
Real NestedSimpson(F f, Real a1, Real b1, int m, Real a2, Real b2, int n) {
    const auto simpson = [](auto g, Real a, Real b, int steps) {
        const Real h = (b - a) / steps;
        Real x0 = a, f0 = g(a), sum = 0;
        for (int i = 1; i <= steps; ++i) {
            const Real x1 = i == steps ? b : x0 + h;
            const Real f1 = g(x1);
            sum += f0 + 4 * g(x0 + h / 2) + f1;
            x0 = x1;
            f0 = f1;
        }
        return sum * h / 6;
    };
    return simpson([&](Real v) { return simpson([&](Real u) { return f(u, v); }, a1, b1, m); }, a2, b2, n);
}

void Integral(benchmark::State& state, int mode, int item) {
    Bench& b = *theBench;
    b.w.ProcessCommand(mode == kRiem3SurfaceArea ? kCmSurfaceArea : kCmIntegratePolar);
    TRiem3Dlg& d = *b.w.integralTools.DoubleIntegralDialogs[std::size_t(mode)];
    const int position = mode == kRiem3SurfaceArea ? item : 0;
    d.SetSelIndex(kRiem3ItemCombo, position);
    d.ItemChanged();
    d.SetItemText(kRiem3SecondHigh, mode == kRiem3Polar ? "2pi" : "3");
    Real hand = 0;
    const auto area = [](Real x, Real y) {
        const Real e = Bump(x, y);
        const Real fx = -x * e, fy = -y * e;
        return std::sqrt(1 + fx * fx + fy * fy);
    };
    const auto polarRf = [](Real r, Real t) { return r * (r * r * std::cos(t) + 1); };
    bench::Pair(
        state, [&] { d.PressButton(kRiem3Value); },
        [&] {
            hand = mode == kRiem3SurfaceArea ? NestedSimpson(area, -3, 3, 100, -3, 3, 100)
                                             : NestedSimpson(polarRf, 0, 2, 100, 0, 2 * kPi, 100);
        },
        [&] { return std::fabs(d.Value - hand) <= 1e-12L * std::fabs(hand); });
    state.counters["value"] = double(d.Value);
    state.counters["relative_difference"] = double(std::fabs(d.Value - hand) / std::fabs(hand));
}
void BM_AreaMode1(benchmark::State& state) { Integral(state, kRiem3SurfaceArea, 0); }
void BM_PolarMode2(benchmark::State& state) { Integral(state, kRiem3Polar, 1); }
BENCHMARK(BM_AreaMode1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_PolarMode2)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SeedRandom(1);
    theBench = std::make_unique<Bench>();
    benchmark::RunSpecifiedBenchmarks();
    theBench.reset();
    benchmark::Shutdown();
    return ::marlith::bench::ExitStatus();
}
