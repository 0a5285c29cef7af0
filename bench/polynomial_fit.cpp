// Polynomials through points: nine-point fits (x equally spaced over the default view -5..5 and
// over 0..100) by the window's SolvePolynomial, against a hand-written long double Newton solve
// expanded to powers, and GSL's divided differences (gsl_poly_dd_init, gsl_poly_dd_taylor at 0;
// double) when GSL is installed. Each fit's largest miss at its points is printed relative to the
// y range (above 1e-8 the fit is another curve: its time is not compared, status 3). Then one
// step of a drag of a definition point in a 1920-pixel window: the refit, the scene and the
// overlays redrawn, against a frame at 60 per second (16.7 ms).
#include <benchmark/benchmark.h>

#include "bench/agreement.h"
#include "bench/lowest_times.h"

// Before Qt's headers: Qt's keyword macros would otherwise reach the formula engine's.
#include "platform/application.h"
#include "plot2d/core/polynomial_fit.h"
#include "plot2d/plot2_win.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef MARLITH_BENCH_GSL
#include <gsl/gsl_poly.h>
#endif

using namespace marlith;

namespace {

constexpr int kPoints = 9;

struct PointSet {
    std::array<Vec2, kPoints> p;
    Real lo = 0, hi = 0;
};

PointSet MakeSet(Real x0, Real x1) {
    PointSet s;
    for (int i = 0; i < kPoints; ++i) {
        const Real x = x0 + (x1 - x0) * i / (kPoints - 1);
        s.p[std::size_t(i)] = Vec2(x, 3 * std::sin(Real(i)) + Real(i % 3));
    }
    s.lo = s.hi = s.p[0].y;
    for (const Vec2& q : s.p) s.lo = std::min(s.lo, q.y), s.hi = std::max(s.hi, q.y);
    return s;
}

const PointSet& Set(int k) {
    static const PointSet sets[2] = {MakeSet(-5, 5), MakeSet(0, 100)};
    return sets[k];
}

// Newton's divided differences, then the Newton form expanded to powers, all in long double.
void HandNewton(const std::array<Vec2, kPoints>& p, std::array<long double, kPoints>& c) {
    long double a[kPoints];
    for (int i = 0; i < kPoints; ++i) a[i] = p[std::size_t(i)].y;
    for (int k = 1; k < kPoints; ++k)
        for (int i = kPoints - 1; i >= k; --i) a[i] = (a[i] - a[i - 1]) / (p[std::size_t(i)].x - p[std::size_t(i - k)].x);
    c.fill(0);
    c[0] = a[kPoints - 1];
    for (int k = kPoints - 2; k >= 0; --k) {
        const long double xk = p[std::size_t(k)].x;
        for (int j = kPoints - 1 - k; j >= 1; --j) c[std::size_t(j)] = c[std::size_t(j - 1)] - xk * c[std::size_t(j)];
        c[0] = -xk * c[0] + a[k];
    }
}

template <class C>
double Miss(const PointSet& s, const C& c) {
    long double miss = 0;
    for (const Vec2& q : s.p) {
        long double y = 0;
        for (int k = kPoints - 1; k >= 0; --k) y = y * q.x + c[std::size_t(k)];
        miss = std::max(miss, std::fabs(y - q.y));
    }
    return double(miss / (s.hi - s.lo));
}

// The largest miss (relative to the y range) of a fit that still passes through the points.
constexpr double kSameFit = 1e-8;

void BM_OursSolve(benchmark::State& state) {
    const PointSet& s = Set(int(state.range(0)));
    PolynomialCoefficients c{};
    for (auto _ : state) {
        SolvePolynomial(s.p.data(), kPoints - 1, c);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_OursSolve)->Arg(0)->Arg(1);

void BM_HandNewton(benchmark::State& state) {
    const PointSet& s = Set(int(state.range(0)));
    std::array<long double, kPoints> c{};
    for (auto _ : state) {
        HandNewton(s.p, c);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_HandNewton)->Arg(0)->Arg(1);

#ifdef MARLITH_BENCH_GSL
void GslFit(const PointSet& s, std::array<double, kPoints>& c) {
    double x[kPoints], y[kPoints], dd[kPoints], work[kPoints];
    for (int i = 0; i < kPoints; ++i) x[i] = double(s.p[std::size_t(i)].x), y[i] = double(s.p[std::size_t(i)].y);
    gsl_poly_dd_init(dd, x, y, kPoints);
    gsl_poly_dd_taylor(c.data(), 0.0, dd, x, kPoints, work);
}
void BM_Gsl(benchmark::State& state) {
    const PointSet& s = Set(int(state.range(0)));
    std::array<double, kPoints> c{};
    for (auto _ : state) {
        GslFit(s, c);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_Gsl)->Arg(0)->Arg(1);
#endif

// A 1920-pixel 2D window editing a new polynomial.
class TBenchWin : public TPlot2Win {
public:
    TBenchWin() : TPlot2Win(nullptr, "bench.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
};
std::unique_ptr<TBenchWin> theWindow;

void BM_DragStep(benchmark::State& state) {
    TBenchWin& w = *theWindow;
    const Vec3 middle = w.Item(w.polynomialEdit.EditedPolynomial).Points[1];
    const TPoint from(w.WorldToPixelX(middle.x), w.WorldToPixelY(middle.y));
    w.EvLButtonDown(MK_LBUTTON, from);
    if (!w.DraggingDefinitionPoint()) state.SkipWithError("no point under the button");
    int k = 0;
    for (auto _ : state) w.EvMouseMove(MK_LBUTTON, TPoint(from.x, from.y - (k++ % 400)));
    w.EvLButtonUp(0, from);
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    theWindow = std::make_unique<TBenchWin>();
    theWindow->Create();
    theWindow->Show();
    theWindow->SetClientSize(TSize(1920, 1080));
    ProcessPendingEvents();
    theWindow->RecomputeView();
    theWindow->ProcessCommand(kCmNewPolynomial);
    if (theWindow->areaWidth != 1920) std::fprintf(stderr, "the drawing area is %d wide\n", theWindow->areaWidth);

    bench::LowestTimes rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nnine-point fits (lowest CPU ns per fit; miss = largest miss at the points / y range)\n");
    std::printf("%-10s %10s %10s %12s %10s %12s %12s %12s\n", "x over", "ours", "newton", "gsl", "ours/newt",
                "miss ours", "miss newton", "miss gsl");
    for (int k = 0; k < 2; ++k) {
        const std::string a = "/" + std::to_string(k);
        const double ours = rep.ms["BM_OursSolve" + a] * 1e6, newton = rep.ms["BM_HandNewton" + a] * 1e6;
        PolynomialCoefficients c{};
        SolvePolynomial(Set(k).p.data(), kPoints - 1, c);
        std::array<long double, kPoints> h{};
        HandNewton(Set(k).p, h);
        // Without GSL its columns say "not measured".
        std::string gslTime = "not measured", gslMissText = "not measured";
        bool gslSame = true;
#ifdef MARLITH_BENCH_GSL
        std::array<double, kPoints> g{};
        GslFit(Set(k), g);
        const double gslMiss = Miss(Set(k), g);
        gslSame = gslMiss <= kSameFit;
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", rep.ms["BM_Gsl" + a] * 1e6);
        gslTime = text;
        std::snprintf(text, sizeof text, "%.3g", gslMiss);
        gslMissText = text;
#endif
        // All must be the polynomial through the points: a fit that misses them by more than the
        // target is another curve, and its time is not compared.
        const double oursMiss = Miss(Set(k), c), newtonMiss = Miss(Set(k), h);
        const char* range = k == 0 ? "-5..5" : "0..100";
        if (oursMiss <= kSameFit && newtonMiss <= kSameFit && gslSame)
            std::printf("%-10s %10.1f %10.1f %12s %10.2f %12.3g %12.3g %12s\n", range, ours, newton, gslTime.c_str(),
                        ours / newton, oursMiss, newtonMiss, gslMissText.c_str());
        else {
            std::printf("%-10s %10.1f %10.1f %12s  not compared %12.3g %12.3g %12s\n", range, ours, newton,
                        gslTime.c_str(), oursMiss, newtonMiss, gslMissText.c_str());
            bench::Refuse(k == 0 ? "fit over -5..5" : "fit over 0..100", "a fit misses its points by more than 1e-8");
        }
    }
    const double drag = rep.ms["BM_DragStep"];
    std::printf("drag step at 1920 px (refit, scene, overlays): %.3f ms, ratio to 16.7 ms %.2f\n", drag, drag / 16.7);
    theWindow->Destroy();
    theWindow.reset();
    benchmark::Shutdown();
    return bench::ExitStatus();
}
