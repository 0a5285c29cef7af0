// Drawing an explicit curve: "xsin(x)" across a 1000-pixel view at densities 1, 10 and 100
// (1001, 10010 and 100100 steps), in one run against hand-written long double loops that take the
// same samples and map them to the same pixels:
//
//   ours, end to end        DrawExplicit on a memory bitmap, the window animating (no key taken)
//   ours, with key polls    the same with a key taken after every sample (PollKey's cost)
//   ours, evaluation alone  the same samples through the item's flat program
//   hand: eval              x sin x in long double at the same samples
//   hand: eval + map        and each point mapped to its pixel and tested against the view
//   hand: eval + map + draw and joined by plain QPainter polylines (one-pixel pen, no
//                           antialiasing) in an image of the bench's own, nothing of the program's
//                           drawing
//
// and the redraw of a 1920-pixel scene with its axes and the curve, the window animating, against
// a frame at 60 per second (16.7 ms). Then, each beside its evaluation alone (the same samples or
// steps through the items' flat programs, nothing drawn):
//
//   polar rose             r = 4 sin(a t) over [0, 2 pi], a family of 21 members (a = 1..3)
//   parametric rose        (4 cos(a t) cos t, 4 cos(a t) sin t), the same family
//   slope field            y' = y sin x - x/4 on a 20-row grid with ten Runge-Kutta solutions
//
// and the two roses against hand-written long double loops taking the same samples of the same
// curves written as C++, mapping them to pixels and joining them by plain QPainter polylines.
//
// Before the timing, the hand-written curves' values are compared with the flat programs' at every
// sample (within 1e-15 relative, or 1e-15 near zero: the engine's 80-bit sine and the runtime's may
// differ in the last bits), and the hand-written pictures with the window's (bench/pictures.h:
// every line pixel of each within a pixel of the other's lines); a curve whose values or picture
// differ is not compared (its ratio is left out and the program ends with status 3). Each
// benchmark is repeated with the repetitions interleaved; the tables take the lowest CPU time of
// each.
#include <benchmark/benchmark.h>

#include "bench/agreement.h"
#include "bench/lowest_times.h"

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "tests/document/item_window.h"
#include "tests/document/scene_plot_window.h"

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formula/core/params.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "plot2d/plane_pass.h"
#include "plot2d/core/dydx_step.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/dydx_items.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/polar_parametric.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include "bench/hand_frames.h"
#include "bench/pictures.h"

using namespace marlith;

namespace {

// A window of the width showing x and y from -5 to 5 with "xsin(x)" across the view.
struct Scene {
    test::TScenePlotWin w{"bench.kx2"};
    TMemoryBitmap bitmap;
    int item = -1;
    int width;

    Scene(int width, int height) : bitmap(width, height), width(width) {
        w.Create();
        w.Show();
        w.SetClientSize(TSize(width, height));
        ProcessPendingEvents();
        w.MeasureDrawingArea();
        if (w.areaWidth != width) {
            std::fprintf(stderr, "the drawing area is %d wide, not %d\n", w.areaWidth, width);
            std::exit(1);
        }
        w.SetViewCentreWidth(0, 0, 5);
        w.axis.axes = w.axis.ticks = w.axis.arrows = w.axis.labels = 1;
        item = w.AddExplicit("xsin(x)", 4);
        PlotItem& it = w.Item(item);
        it.RangeFrom.re = w.view.corners.xLow;
        it.RangeTo.re = w.view.corners.xHigh;
    }
    std::int32_t Steps(int density) const {
        return ExplicitStepCount(density, w.Area().width, false, w.view.corners.xLow, w.view.corners.xHigh,
                                 w.view.halfWidth);
    }
};

std::unique_ptr<Scene> theView, theWide;

// The roses and the slope field on the 1000-pixel view.
constexpr int kRoseMembers = 20;
// How far the hand-written pictures' lines may lie from the window's (bench/pictures.h): the share
// of line pixels over a pixel away, and on no line pixel of the other (at 10 and 100 samples a
// pixel the window steps between a column's samples its own way, 16% of the pixels; a curve
// moved by a pixel has nearly all of them off).
constexpr double kStrayShare = 0.005, kOffShare = 0.3;
constexpr int kSolutions = 10;
int thePolar = -1, theParametric = -1, theField = -1;

int AddItem(test::TScenePlotWin& w, int type, std::initializer_list<const char*> texts, Real a, Real b) {
    const int n = test::AppendItem(w, type, texts, a, b, 1);
    PlotItem& item = w.Item(n);
    item.RangeFrom.re = a;  // the compilation took a curve's range from its (empty) range text
    item.RangeTo.re = b;
    item.Shown = 0;  // drawn only by its own benchmark
    if (type == kItemPolar || type == kItemParametric) {
        item.IsFamily = 1;
        item.FamilyLetter = 1;
        item.FamilyFrom = 1;
        item.FamilyTo = 3;
        item.FamilySteps = kRoseMembers;
    }
    return n;
}

void AddRosesAndField(Scene& s) {
    const Real twoPi = 2 * std::acos(Real(-1));
    thePolar = AddItem(s.w, kItemPolar, {"", "", "4sin(a*t)"}, 0, twoPi);
    theParametric = AddItem(s.w, kItemParametric, {"4cos(a*t)cos(t)", "4cos(a*t)sin(t)"}, 0, twoPi);
    theField = AddItem(s.w, kItemOdeDyDx, {"", "", "y*sin(x)-x/4"}, 0, 1);
    PlotItem& f = s.w.Item(theField);
    f.FieldType = 1;
    f.FieldDensity = 20;
    f.FieldLength = 15;
    InitialPoint* head = nullptr;
    for (int k = 0; k < kSolutions; ++k) {
        auto* r = new InitialPoint;
        r->Start = Vec3(-4.9L, -4.5L + k, 0);
        r->Step = 0.01L;
        r->Method = kDyDxRungeKutta;
        r->Pen = ItemPen{3, 1, LineSolid};
        r->Next = head;
        head = r;
    }
    f.SubCurves.reset(head);
}

void DrawKind(benchmark::State& st, int n) {
    Scene& s = *theView;
    s.w.animation.Animating = true;
    TDC dc(s.bitmap);
    for (auto _ : st) {
        s.w.SaveParams();
        TPlanePass pass(s.w, dc);
        switch (s.w.Item(n).Type) {
            case kItemPolar: benchmark::DoNotOptimize(DrawPolar(s.w, pass, n)); break;
            case kItemParametric: benchmark::DoNotOptimize(DrawParametric(s.w, pass, n)); break;
            default: benchmark::DoNotOptimize(DrawDyDx(s.w, pass, n, true)); break;
        }
        s.w.RestoreParams();
    }
    s.w.animation.Animating = false;
}
void BM_PolarRose(benchmark::State& st) { DrawKind(st, thePolar); }
void BM_ParametricRose(benchmark::State& st) { DrawKind(st, theParametric); }

// The family's samples through the two coordinate programs, nothing drawn.
void RoseEvaluation(benchmark::State& st, int n) {
    Scene& s = *theView;
    PlotItem& item = s.w.Item(n);
    EvalProgram x(item.Trees[0].get()), y(item.Trees[1].get());
    const std::int32_t steps = ExplicitStepCount(1, s.w.Area().width, false, item.RangeFrom.re, item.RangeTo.re, 5);
    for (auto _ : st) {
        Real sum = 0;
        for (int k = 0; k <= kRoseMembers; ++k) {
            s.w.engine.SetParam(1, 1 + Real(2 * k) / kRoseMembers);
            ForEachExplicitSample(item.RangeFrom.re, item.RangeTo.re, steps, [&](std::int32_t, Real t) {
                Real a = 0, b = 0;
                if (y.RunAt(s.w.engine, ParamIndexT, t, b) && x.RunAt(s.w.engine, ParamIndexT, t, a)) sum += a + b;
                return true;
            });
        }
        benchmark::DoNotOptimize(sum);
    }
}
void BM_PolarRoseEvaluation(benchmark::State& st) { RoseEvaluation(st, thePolar); }
void BM_ParametricRoseEvaluation(benchmark::State& st) { RoseEvaluation(st, theParametric); }

// The roses written as C++: the point at t of the member with letter a.
struct RosePoint {
    long double x, y;
};
RosePoint PolarRoseAt(long double a, long double t) {
    const long double r = 4 * std::sin(a * t);
    return {r * std::cos(t), r * std::sin(t)};
}
RosePoint ParametricRoseAt(long double a, long double t) {
    return {4 * std::cos(a * t) * std::cos(t), 4 * std::cos(a * t) * std::sin(t)};
}
using RoseFunction = RosePoint (*)(long double, long double);

// The same members and samples as the item's: a = 1 + 2k/20, t_0 = from, t_i = t_(i-1) + h,
// t_N = to; each point mapped to its nearest pixel, tested against the view and joined to the last
// one by a device line.
template <class OnPoint>
void ForEachHandRosePoint(const PlotItem& item, std::int32_t steps, RoseFunction rose, OnPoint&& onPoint) {
    const long double from = item.RangeFrom.re, to = item.RangeTo.re, h = (to - from) / steps;
    for (int k = 0; k <= kRoseMembers; ++k) {
        const long double a = 1 + (long double)(2 * k) / kRoseMembers;
        long double t = from;
        for (std::int32_t i = 0; i <= steps; ++i, t += h) {
            if (i == steps) t = to;
            onPoint(k, i, rose(a, t));
        }
    }
}

std::int32_t RoseSteps(const PlotItem& item) {
    return ExplicitStepCount(1, theView->w.Area().width, false, item.RangeFrom.re, item.RangeTo.re, 5);
}

// The hand-written roses drawn by the painter: each run of points inside the view one polyline.
void DrawHandRose(QPainter& painter, int n, RoseFunction rose) {
    Scene& s = *theView;
    const PlotItem& item = s.w.Item(n);
    const std::int32_t steps = RoseSteps(item);
    const long double xLow = s.w.view.corners.xLow, xHigh = s.w.view.corners.xHigh;
    const long double yLow = s.w.view.corners.yLow, yHigh = s.w.view.corners.yHigh;
    const long double ppx = s.w.view.pixelsPerUnitX, ppy = s.w.view.pixelsPerUnitY;
    painter.setPen(bench::HandPen(0x000000));
    QPolygon run;
    const auto flush = [&] {
        if (run.size() >= 2) painter.drawPolyline(run);
        run.clear();
    };
    ForEachHandRosePoint(item, steps, rose, [&](int, std::int32_t i, RosePoint p) {
        if (i == 0) flush();
        if (!(p.x > xLow && p.x < xHigh && p.y > yLow && p.y < yHigh)) {
            flush();
            return;
        }
        run << QPoint(int(std::lround(double((p.x - xLow) * ppx))), int(std::lround(double((yHigh - p.y) * ppy))));
    });
    flush();
}

void HandRose(benchmark::State& st, int n, RoseFunction rose) {
    QImage image(theView->width, theView->bitmap.Height(), QImage::Format_RGB32);
    image.fill(0xFFFFFF);
    QPainter painter(&image);
    bench::PreparePainter(painter);
    for (auto _ : st) DrawHandRose(painter, n, rose);
}
void BM_PolarRoseHand(benchmark::State& st) { HandRose(st, thePolar, PolarRoseAt); }
void BM_ParametricRoseHand(benchmark::State& st) { HandRose(st, theParametric, ParametricRoseAt); }

// The samples on which the item's programs and the hand-written curve disagree.
std::int64_t RoseDisagreements(int n, RoseFunction rose) {
    Scene& s = *theView;
    PlotItem& item = s.w.Item(n);
    EvalProgram x(item.Trees[0].get()), y(item.Trees[1].get());
    std::int64_t bad = 0;
    s.w.SaveParams();
    const std::int32_t steps = RoseSteps(item);
    for (int k = 0; k <= kRoseMembers; ++k) {
        s.w.engine.SetParam(1, 1 + Real(2 * k) / kRoseMembers);
        ForEachExplicitSample(item.RangeFrom.re, item.RangeTo.re, steps, [&](std::int32_t, Real t) {
            Real a = 0, b = 0;
            const RosePoint p = rose(1 + (long double)(2 * k) / kRoseMembers, t);
            const bool defined = x.RunAt(s.w.engine, ParamIndexT, t, a) && y.RunAt(s.w.engine, ParamIndexT, t, b);
            if (!defined || !bench::Near(a, p.x, 1e-15L, 1e-15L) || !bench::Near(b, p.y, 1e-15L, 1e-15L)) ++bad;
            return true;
        });
    }
    s.w.RestoreParams();
    return bad;
}

// The samples of "xsin(x)" on which the item's program and x sin x in C++ disagree.
std::int64_t CurveDisagreements(int density) {
    Scene& s = *theView;
    EvalProgram program(s.w.Item(s.item).Trees[1].get());
    std::int64_t bad = 0;
    ForEachExplicitSample(s.w.view.corners.xLow, s.w.view.corners.xHigh, s.Steps(density), [&](std::int32_t, Real x) {
        Real y = 0;
        if (!program.RunAt(s.w.engine, ParamIndexX, x, y) || !bench::Near(y, x * std::sin(x), 1e-15L, 1e-15L)) ++bad;
        return true;
    });
    return bad;
}

// The Runge-Kutta steps of the ten solutions until they leave the view, and the slopes at the
// field's nodes, nothing drawn. The steps of one scene.
std::int64_t FieldEvaluation(Real& sum) {
    Scene& s = *theView;
    PlotItem& item = s.w.Item(theField);
    EvalProgram slope(item.Trees[2].get());
    std::int64_t steps = 0;
    for (InitialPoint* r = item.SubCurves.get(); r; r = r->Next) {
        Vec2 p(r->Start.x, r->Start.y);
        while (DyDxStep(s.w, slope, kDyDxRungeKutta, p, r->Step, true) == kDyDxStepTaken &&
               ClassifyAgainstView(s.w, p) != kBesideView && ClassifyAgainstView(s.w, p) != kAboveOrBelowView) {
            sum += p.y;
            ++steps;
        }
    }
    const Real dy = 10.0L / item.FieldDensity;
    for (Real x = 0; x > -5; x -= dy)
        for (Real y = 0; y > -5; y -= dy)
            for (Vec2 q : {Vec2(x, y), Vec2(-x, y), Vec2(-x, -y), Vec2(x, -y)}) {
                Real m = 0;
                s.w.engine.SetParam(ParamIndexY, q.y);
                if (slope.RunAt(s.w.engine, ParamIndexX, q.x, m)) sum += m;
            }
    return steps;
}

void BM_SlopeField(benchmark::State& st) {
    DrawKind(st, theField);
    Real sum = 0;
    st.counters["steps/s"] = benchmark::Counter(double(FieldEvaluation(sum)), benchmark::Counter::kIsIterationInvariantRate);
}
void BM_SlopeFieldEvaluation(benchmark::State& st) {
    std::int64_t steps = 0;
    for (auto _ : st) {
        Real sum = 0;
        steps = FieldEvaluation(sum);
        benchmark::DoNotOptimize(sum);
    }
    st.counters["steps/s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsIterationInvariantRate);
}

void Draw(benchmark::State& st, bool polls) {
    Scene& s = *theView;
    s.w.Item(s.item).StepDivisor = std::int16_t(st.range(0));
    s.w.animation.Animating = !polls;
    TDC dc(s.bitmap);
    for (auto _ : st) {
        TPlanePass pass(s.w, dc);
        benchmark::DoNotOptimize(DrawExplicit(s.w, pass, s.item));
    }
    s.w.animation.Animating = false;
    st.counters["samples/s"] = benchmark::Counter(double(s.Steps(int(st.range(0))) + 1), benchmark::Counter::kIsIterationInvariantRate);
}
void BM_OursEndToEnd(benchmark::State& st) { Draw(st, false); }
void BM_OursWithKeyPolls(benchmark::State& st) { Draw(st, true); }

void BM_OursEvaluationAlone(benchmark::State& st) {
    Scene& s = *theView;
    EvalProgram program(s.w.Item(s.item).Trees[1].get());
    const Real a = s.w.view.corners.xLow, b = s.w.view.corners.xHigh;
    const std::int32_t n = s.Steps(int(st.range(0)));
    for (auto _ : st) {
        Real sum = 0;
        ForEachExplicitSample(a, b, n, [&](std::int32_t, Real x) {
            Real y = 0;
            if (program.RunAt(s.w.engine, ParamIndexX, x, y)) sum += y;
            return true;
        });
        benchmark::DoNotOptimize(sum);
    }
    st.counters["samples/s"] = benchmark::Counter(double(n + 1), benchmark::Counter::kIsIterationInvariantRate);
}

// The hand-written loop: x_0 = a, x_i = x_(i-1) + h, x_N = b; then, as asked, the pixel of the
// point (nearest pixel, as the view maps it) and whether it lies in the view, and a device line.
template <int kWork>
void HandCurve(QPainter* painter, int density, Real& sum, long& pixels) {
    Scene& s = *theView;
    const Real a = s.w.view.corners.xLow, b = s.w.view.corners.xHigh;
    const Real yLow = s.w.view.corners.yLow, yHigh = s.w.view.corners.yHigh;
    const Real ppx = s.w.view.pixelsPerUnitX, ppy = s.w.view.pixelsPerUnitY;
    const std::int32_t n = s.Steps(density);
    QPolygon run;
    const auto flush = [&] {
        if (run.size() >= 2) painter->drawPolyline(run);
        run.clear();
    };
    const Real h = (b - a) / n;
    Real x = a;
    for (std::int32_t i = 0; i <= n; ++i, x += h) {
        if (i == n) x = b;
        const Real y = x * std::sin(x);
        if constexpr (kWork == 0) {
            sum += y;
        } else {
            const bool in = x > a - 1 && x < b + 1 && y > yLow && y < yHigh;
            const int px = int(std::lround(double((x - a) * ppx)));
            const int py = int(std::lround(double((yHigh - y) * ppy)));
            if (!in) {
                if constexpr (kWork == 2) flush();
                continue;
            }
            pixels += px + py;
            // A sample on the pixel of the one before adds no line.
            if constexpr (kWork == 2)
                if (run.isEmpty() || run.constLast() != QPoint(px, py)) run << QPoint(px, py);
        }
    }
    if constexpr (kWork == 2) flush();
}

template <int kWork>
void BM_Hand(benchmark::State& st) {
    Scene& s = *theView;
    QImage image(s.width, s.bitmap.Height(), QImage::Format_RGB32);
    image.fill(0xFFFFFF);
    QPainter painter(&image);
    bench::PreparePainter(painter);
    painter.setPen(bench::HandPen(0x000000));
    for (auto _ : st) {
        Real sum = 0;
        long pixels = 0;
        HandCurve<kWork>(&painter, int(st.range(0)), sum, pixels);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(pixels);
    }
    st.counters["samples/s"] =
        benchmark::Counter(double(s.Steps(int(st.range(0))) + 1), benchmark::Counter::kIsIterationInvariantRate);
}

// The window's picture of item n (the curve at the density, or a rose) against the hand-written
// one; false, the comparison refused, when they differ.
bool SamePictures(const std::string& what, int n, int density, RoseFunction rose) {
    Scene& s = *theView;
    TMemoryBitmap ours(s.width, s.bitmap.Height());
    const std::int16_t divisor = s.w.Item(s.item).StepDivisor;
    s.w.Item(s.item).StepDivisor = std::int16_t(density);
    s.w.Item(n).Shown = 1;
    {
        TDC dc(ours);
        s.w.SaveParams();
        TPlanePass pass(s.w, dc);
        switch (s.w.Item(n).Type) {
            case kItemPolar: DrawPolar(s.w, pass, n); break;
            case kItemParametric: DrawParametric(s.w, pass, n); break;
            default: DrawExplicit(s.w, pass, n); break;
        }
        s.w.RestoreParams();
    }
    s.w.Item(n).Shown = n == s.item ? 1 : 0;
    s.w.Item(s.item).StepDivisor = divisor;
    QImage hand(s.width, s.bitmap.Height(), QImage::Format_RGB32);
    hand.fill(0xFFFFFF);
    {
        QPainter painter(&hand);
        bench::PreparePainter(painter);
        painter.setPen(bench::HandPen(0x000000));
        Real sum = 0;
        long pixels = 0;
        if (rose) DrawHandRose(painter, n, rose);
        else HandCurve<2>(&painter, density, sum, pixels);
    }
    bench::KeepPicture(ours.Image(), "plot2d_ours_" + what);
    bench::KeepPicture(hand, "plot2d_hand_" + what);
    std::string why;
    double stray = 0, off = 0;
    const bool same = bench::SameLines(bench::InkOf(ours.Image(), 0xFFFFFF), bench::InkOf(hand, 0xFFFFFF), 1,
                                       kStrayShare, why, &stray, kOffShare, &off);
    std::printf("%s: of the line pixels of a picture %.3f%% lie over 1 px from the other's lines, %.1f%% off them\n",
                what.c_str(), stray * 100, off * 100);
    if (!same) bench::Refuse(what + ": the pictures", why);
    return same;
}

void BM_HandEval(benchmark::State& st) { BM_Hand<0>(st); }
void BM_HandEvalMap(benchmark::State& st) { BM_Hand<1>(st); }
void BM_HandEvalMapDraw(benchmark::State& st) { BM_Hand<2>(st); }

void BM_WideSceneWithAxes(benchmark::State& st) {
    Scene& s = *theWide;
    s.w.animation.Animating = true;
    TDC dc(s.bitmap);
    for (auto _ : st) {
        {
            TOsbWing::TSurfacePass axes(s.w, dc);
            s.w.DrawAxesAndGrid(axes);
        }
        TPlanePass pass(s.w, dc);
        benchmark::DoNotOptimize(DrawExplicit(s.w, pass, s.item));
    }
    s.w.animation.Animating = false;
}

BENCHMARK(BM_OursEndToEnd)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursWithKeyPolls)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursEvaluationAlone)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandEval)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandEvalMap)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandEvalMapDraw)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WideSceneWithAxes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolarRose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolarRoseEvaluation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParametricRose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParametricRoseEvaluation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolarRoseHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParametricRoseHand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlopeField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlopeFieldEvaluation)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!bench::StartBenchmarks(argc, argv)) return 1;
    QApplication app(argc, argv);
    theView = std::make_unique<Scene>(1000, 1000);
    theWide = std::make_unique<Scene>(1920, 1080);
    AddRosesAndField(*theView);

    // The hand-written curves must compute what the items' programs compute.
    std::map<std::string, bool> same;
    const auto check = [&same](const std::string& what, std::int64_t bad) {
        same[what] = bad == 0;
        if (bad != 0) bench::Refuse(what, std::to_string(bad) + " samples differ from the hand-written curve's");
    };
    for (int d : {1, 10, 100}) check("/" + std::to_string(d), CurveDisagreements(d));
    check("PolarRose", RoseDisagreements(thePolar, PolarRoseAt));
    check("ParametricRose", RoseDisagreements(theParametric, ParametricRoseAt));
    for (int d : {1, 10, 100}) {
        bool& ok = same["/" + std::to_string(d)];
        ok = SamePictures("xsin(x) at density " + std::to_string(d), theView->item, d, nullptr) && ok;
    }
    same["PolarRose"] = SamePictures("PolarRose", thePolar, 1, PolarRoseAt) && same["PolarRose"];
    same["ParametricRose"] = SamePictures("ParametricRose", theParametric, 1, ParametricRoseAt) && same["ParametricRose"];

    bench::LowestTimes rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\n\"xsin(x)\" across 1000 pixels (lowest CPU ms per redraw; ratios to the hand-written loops)\n");
    std::printf("%8s %8s %10s %10s %10s %10s %10s %10s %12s %12s %14s\n", "density", "samples", "ours", "polling",
                "eval", "hand", "hand+map", "+draw", "ours/+draw", "eval/hand", "poll ns/key");
    for (int d : {1, 10, 100}) {
        const std::string a = "/" + std::to_string(d);
        const double ours = rep.ms["BM_OursEndToEnd" + a], polling = rep.ms["BM_OursWithKeyPolls" + a];
        const double eval = rep.ms["BM_OursEvaluationAlone" + a], hand = rep.ms["BM_HandEval" + a];
        const double map = rep.ms["BM_HandEvalMap" + a], draw = rep.ms["BM_HandEvalMapDraw" + a];
        const int samples = theView->Steps(d) + 1;
        if (same[a])
            std::printf("%8d %8d %10.3f %10.3f %10.3f %10.3f %10.3f %10.3f %12.2f %12.2f %14.1f\n", d, samples, ours,
                        polling, eval, hand, map, draw, ours / draw, eval / hand, (polling - ours) * 1e6 / samples);
        else
            std::printf("%8d %8d not compared: the hand-written curve's values or picture differ\n", d, samples);
    }
    const double wide = rep.ms["BM_WideSceneWithAxes"];
    std::printf("1920-pixel scene with axes, animating: %.3f ms, ratio to 16.7 ms %.2f\n", wide, wide / 16.7);
    std::printf("\n%-34s %10s %10s %8s %10s %10s\n", "scene (lowest CPU ms)", "drawn", "eval", "ratio", "hand",
                "drawn/hand");
    for (const char* kind : {"PolarRose", "ParametricRose", "SlopeField"}) {
        const std::string k = kind;
        const double drawn = rep.ms["BM_" + k], eval = rep.ms["BM_" + k + "Evaluation"];
        std::printf("%-34s %10.3f %10.3f %8.2f", kind, drawn, eval, drawn / eval);
        if (!rep.ms.count("BM_" + k + "Hand")) std::printf("\n");
        else if (same[k]) std::printf(" %10.3f %10.2f\n", rep.ms["BM_" + k + "Hand"], drawn / rep.ms["BM_" + k + "Hand"]);
        else std::printf(" not compared: the hand-written curve's values or picture differ\n");
    }
    Real sum = 0;
    const std::int64_t steps = FieldEvaluation(sum);
    std::printf("slope field: %lld Runge-Kutta steps a scene, %.0f steps/s drawn, %.0f steps/s evaluated\n",
                static_cast<long long>(steps), double(steps) / rep.ms["BM_SlopeField"] * 1e3,
                double(steps) / rep.ms["BM_SlopeFieldEvaluation"] * 1e3);
    theView.reset();
    theWide.reset();
    benchmark::Shutdown();
    return bench::ExitStatus();
}
