// Roulettes on the drawing surface: see roulette.h.

#include "plot2d/roulette.h"

#include <algorithm>

#include "canvas/core/drawing_surface.h"
#include "document/core/item_options.h"
#include "document/plot_win.h"
#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/plane_pass.h"
#include "plot2d/scene_samples.h"

namespace marlith {

namespace {

constexpr std::size_t kBaseX = 0, kBaseY = 1, kBaseXPrime = 4, kBaseYPrime = 5;
constexpr std::size_t kStartValue = 0, kRadiusValue = 1, kTurningValue = 3, kArmValue = 4;
// Spare room in each pass's path, beyond the steps + 1 points the pass adds.
constexpr int kPathReserve = 10;

RouletteWheel WheelOf(const PlotItem& item) {
    return {item.Values[kRadiusValue], item.Values[kTurningValue], item.Values[kArmValue], item.Opt55 != 0};
}

// The four base trees as flat programs, run at the current parameters.
struct BasePrograms {
    explicit BasePrograms(PlotItem& item)
        : x(item.Trees[kBaseX].get()), y(item.Trees[kBaseY].get()), dx(item.Trees[kBaseXPrime].get()),
          dy(item.Trees[kBaseYPrime].get()) {}
    EvalProgram x, y, dx, dy;

    // All four programs must exist and run; the first failure returns false with p and v
    // unchanged. Otherwise p is the base point and v the vector from the derivative trees.
    bool Run(FormulaEngine& e, Vec2& p, Vec2& v) {
        for (EvalProgram* prog : {&x, &y, &dx, &dy})
            if (!prog->Tree() || !prog->Run(e)) return false;
        p = Vec2(x.Tree()->value.re, y.Tree()->value.re);
        v = Vec2(dx.Tree()->value.re, dy.Tree()->value.re);
        return true;
    }
};

int PointOf(TPlotWin& w, const RouletteWheel& wheel, BasePrograms& base, RouletteTrack& track, Vec2& p, Vec2& q,
            bool backward) {
    Vec2 v;
    // A base that fails to evaluate gives kRouletteUndefined; otherwise the wheel geometry's own
    // code is returned, 0 meaning q was found.
    if (!base.Run(w.engine, p, v)) return kRouletteUndefined;
    return RoulettePointAt(wheel, p, v, backward, track, q);
}

// The steps a pass over `span` of the parameter asks for.
std::int32_t PassSteps(const TPlotWin& w, const PlotItem& item, Real span) {
    return RouletteStepCount(span, w.view.pixelsPerUnitX, item.StepDivisor);
}

}  // namespace

SampleRequest RouletteSampleRequest(const TPlotWin& w, int n) {
    const PlotItem& item = w.Item(n);
    const Real start = item.Values[kStartValue];
    // The larger count of the forward pass (start to upper bound) and the backward pass (start to
    // lower bound), with two passes for each family member.
    const std::int32_t steps =
        std::max(PassSteps(w, item, item.RangeTo.re - start), PassSteps(w, item, item.RangeFrom.re - start));
    return {steps, std::int64_t(2) * FamilyMemberCount(w, n)};
}

int RoulettePoint(TPlotWin& w, int n, RouletteTrack& track, Vec2& p, Vec2& q, bool backward) {
    PlotItem& item = w.Item(n);
    // Builds the programs afresh for this single point.
    BasePrograms base(item);
    return PointOf(w, WheelOf(item), base, track, p, q, backward);
}

int DrawRouletteOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options) {
    PlotItem& item = w.Item(n);
    const LineStyle style = ItemLineStyle(w, item);
    FormulaEngine& e = w.engine;
    s.Save();
    SelectStylePen(w, s, style);
    BasePrograms base(item);
    LoopControl loop = w.DrawingLoop();
    // A dense scene is held to the budget of samples; the two passes of every member count as
    // two members.
    const std::int64_t level = DrawingStepLevel(w, options);
    const int key = ForEachFamilyMember(w, n, options, [&] {
        const RouletteWheel wheel = WheelOf(item);
        const Real start = item.Values[kStartValue];
        int taken = 0;
        // The forward pass comes first, then the backward one; a key taken in the first skips the
        // second.
        for (int pass = 0; pass < 2 && taken == 0; ++pass) {
            const bool backward = pass == 1;
            const Real end = backward ? item.RangeFrom.re : item.RangeTo.re;
            const std::int32_t steps = BudgetedSteps(PassSteps(w, item, end - start), w.Area().width, level);
            // A pass that is given no step draws nothing.
            if (steps < 1) continue;
            // h is negative in the backward pass, so T walks from the start down to the lower
            // bound.
            const Real h = (end - start) / steps;
            CurveTrace trace(w, s, style, DrawnAsDots(item));
            trace.Begin(std::int64_t(steps) + kPathReserve);
            // A fresh track for each pass, so the arc length starts again at the start value in
            // both directions.
            RouletteTrack track;
            for (std::int32_t m = 0; m <= steps && taken == 0; ++m) {
                // The last sample is set to the bound itself, so rounding in start + m·h cannot
                // stop short of it.
                e.SetParam(ParamIndexT, m == steps ? end : start + m * h);
                Vec2 p, q;
                bool good = PointOf(w, wheel, base, track, p, q, backward) == 0;
                // The transform is tested on the base point p, but the traced point q is what gets
                // added; a bad point breaks the line.
                if (good) good = w.TransformPoint(p);
                trace.Add(q, good, false);
                // A key is polled after each point; a nonzero result ends both loops and is
                // returned for the member.
                taken = loop.Poll();
            }
            trace.End();
        }
        return taken;
    });
    s.Restore();
    return key;
}

int DrawRoulette(TPlotWin& w, TPlanePass& pass, int n) { return DrawRouletteOn(w, pass.Surface(), n, pass.Options()); }

}  // namespace marlith
