// Integral curves on the drawing surface: see integral_curve.h.

#include "plot2d/integral_curve.h"

#include <algorithm>
#include <cmath>

#include "canvas/core/drawing_surface.h"
#include "document/core/item_options.h"
#include "document/core/loop_control.h"
#include "document/plot_win.h"
#include "formula/core/params.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/plane_pass.h"
#include "plot2d/scene_samples.h"

namespace marlith {

namespace {

constexpr std::size_t kBaseTree = 0, kIntegrandTree = 1;
constexpr std::size_t kLowerArrow = 3, kUpperArrow = 4, kLowerCircle = 15, kUpperCircle = 16;
// Simpson sub-intervals per unit of length.
constexpr Real kSimpsonDensity = 40;
constexpr int kPathReserve = 10;

int MarkCode(Real v) { return std::isfinite(v) ? RoundToInt(v) : 0; }

// The part of the item's interval in view, [lo, hi], and the steps of half a pixel (at density
// 1) a member asks for over it; 0 steps when it has none to take.
struct IntegralSpan {
    Real lo = 0, hi = 0;
    std::int32_t steps = 0;
};

IntegralSpan SpanOf(const TPlotWin& w, const PlotItem& item) {
    IntegralSpan span;
    if (!item.Trees[kIntegrandTree] || item.StepDivisor == 0) return span;
    const ViewBox2D& v = w.view.corners;
    const Real unit = w.view.unitsPerPixelX;
    const int d = item.StepDivisor;
    const Real h0 = d > 0 ? 0.5L * unit / d : 0.5L * unit * -d;
    span.lo = std::max(item.RangeFrom.re, v.xLow);
    span.hi = std::min(item.RangeTo.re, v.xHigh);
    if (!(span.hi > span.lo) || !(h0 > 0)) return span;
    // An interval shorter than half a step has no step to take.
    const Real count = std::round((span.hi - span.lo) / h0);
    if (count >= 1) span.steps = std::int32_t(std::min<Real>(count, kMaxExplicitSteps));
    return span;
}

}  // namespace

SampleRequest IntegralCurveSampleRequest(const TPlotWin& w, int n) {
    return {SpanOf(w, w.Item(n)).steps, FamilyMemberCount(w, n)};
}

int DrawIntegralCurveOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options) {
    PlotItem& item = w.Item(n);
    ExprNode* f = item.Trees[kIntegrandTree].get();
    const IntegralSpan span = SpanOf(w, item);
    if (span.steps < 1) return 0;
    const Real lo = span.lo, hi = span.hi;
    const ViewBox2D& v = w.view.corners;
    // A dense scene is held to the budget of samples.
    const std::int32_t steps = BudgetedSteps(span.steps, w.Area().width, DrawingStepLevel(w, options));
    const Real h = (hi - lo) / steps;
    const std::int64_t pathPoints = std::int64_t(std::min<Real>(std::round(2 * w.view.halfWidth / h), kMaxExplicitSteps)) + kPathReserve;

    const LineStyle style = ItemLineStyle(w, item);
    FormulaEngine& e = w.engine;
    s.Save();
    SelectStylePen(w, s, style);
    const bool locked = item.RangeLocked && !options.rangeWindow;
    // The integrals take a step of the drawing's budget and a key after each of their own steps:
    // S ends the curve at the last point integrated whole.
    LoopControl loop = w.DrawingLoop();
    const LoopStopHook stop(e.StopRequested, loop, [&w, &options] { return PollDrawingKey(w, options); });
    const int key = ForEachFamilyMember(w, n, options, [&] {
        Real slopeLow = 0, slopeHigh = 0;
        if (!e.EvaluateAt(f, ParamIndexX, item.RangeFrom.re, slopeLow)) slopeLow = 0;
        if (!e.EvaluateAt(f, ParamIndexX, item.RangeTo.re, slopeHigh)) slopeHigh = 0;
        ExprNode* base = item.Trees[kBaseTree].get();
        const Real x0 = base && e.Evaluate(base) ? base->value.re : 0;
        const bool forward = x0 < (lo + hi) / 2;
        const Real start = forward ? lo : hi, end = forward ? hi : lo, step = forward ? h : -h;
        Real y = 0;
        bool defined = e.SimpsonIntegral(f, ParamIndexX, x0, start, kSimpsonDensity, y);
        if (stop.Stopped()) return stop.Key();
        CurveTrace trace(w, s, style, DrawnAsDots(item));
        trace.Begin(pathPoints);
        Vec2 first, last;
        Real x = start;
        // Each step integrates the formula afresh: a key after each, and S ends the curve there.
        int key = 0;
        for (std::int32_t i = 0; i <= steps && key != kStopKey; ++i) {
            if (i > 0) {
                const Real next = i == steps ? end : start + i * step;
                Real piece = 0;
                defined = e.SimpsonIntegral(f, ParamIndexX, x, next, kSimpsonDensity, piece);
                if (stop.Stopped()) break;
                y += piece;
                x = next;
            }
            const Vec2 p(x, y);
            if (i == 0) first = p;
            if (i == steps) last = p;
            trace.Add(p, defined, false);
            if (const int k = PollDrawingKey(w, options)) key = k;
        }
        trace.End();
        if (stop.Stopped()) return stop.Key();
        if (key == kStopKey) return key;
        if (locked) {
            const Vec2 left = forward ? first : last, right = forward ? last : first;
            auto marks = [&](Vec2 at, std::size_t circleValue, std::size_t arrowValue, Vec2 direction) {
                const int circle = MarkCode(item.Values[circleValue]), arrow = MarkCode(item.Values[arrowValue]);
                auto width = [&](int c) { return options.deviceWidth ? options.deviceWidth(std::abs(c)) : std::abs(c); };
                DrawEndPoint(w, s, at, circle, style, width(circle));
                DrawEndArrow(w, s, at, arrow, direction, style, width(arrow));
            };
            if (item.RangeFrom.re >= v.xLow) marks(left, kLowerCircle, kLowerArrow, Vec2(-1, -slopeLow));
            if (item.RangeTo.re <= v.xHigh) marks(right, kUpperCircle, kUpperArrow, Vec2(1, slopeHigh));
        }
        return key;
    });
    s.Restore();
    return key;
}

int DrawIntegralCurve(TPlotWin& w, TPlanePass& pass, int n) {
    return DrawIntegralCurveOn(w, pass.Surface(), n, pass.Options());
}

}  // namespace marlith
