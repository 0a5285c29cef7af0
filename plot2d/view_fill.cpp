// View changes of a 2D window and the fill command: see view_fill.h.

#include "plot2d/view_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/geometry.h"
#include "document/core/item_compile.h"
#include "document/core/item_kinds.h"
#include "document/core/item_options.h"
#include "document/core/loop_control.h"
#include "document/plot_win.h"
#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/core/map_pair.h"

namespace marlith {

namespace {

constexpr Real kFirstSampleOffset = 1e-16L;
constexpr Real kSamplesPerColumn = 0.2L;
constexpr Real kMargin = 1.03L;
constexpr Real kSinglePointHalfSize = 5;
constexpr Real kNothingMeasurable = 1e-13L;
// The most samples one "Llenar ventana" takes over all its curves, whatever their densities
// and their number.
constexpr std::int64_t kFillSampleBudget = std::int64_t(1) << 22;

struct Box {
    Vec2 min, max;
    bool found = false;
    void Widen(Vec2 p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        min = Vec2(std::min(min.x, p.x), std::min(min.y, p.y));
        max = Vec2(std::max(max.x, p.x), std::max(max.y, p.y));
    }
    bool Empty() const { return !(min.x <= max.x && min.y <= max.y); }
};

// A curve the command samples: item n along `letter`, with the grid family's letter set to
// `family` first when `grid`.
struct FillCurve {
    int n = 0;
    int letter = 0;
    bool grid = false;
    Real family = 0;
};

// The curves whose samples widen the box, in inventory order: the visible explicit, polar and
// parametric ones; the grid families of a mapping pair twice, at their first and last line.
std::vector<FillCurve> CurvesToSample(TPlotWin& w) {
    std::vector<FillCurve> curves;
    for (int n = 0; n <= w.LastIndex(); ++n) {
        const PlotItem& item = w.Item(n);
        const ItemForm form = FormOf(item.Type);
        if (!item.Shown || (form != ItemForm::Graph && form != ItemForm::Polar && form != ItemForm::Curve)) continue;
        if (n < 2 && w.compileOptions.GridCurves && item.Type == kItemParametric) {
            // A grid family of a mapping pair runs along its own t; it covers the ground between
            // its first and its last line.
            for (const Real k : {item.FamilyFrom, item.FamilyTo}) curves.push_back({n, kGridCurveVariable, true, k});
        } else {
            curves.push_back({n, item.Type == kItemExplicit ? ParamIndexX : ParamIndexT, false, 0});
        }
    }
    return curves;
}

// The step of a curve's samples over [lower, upper]: 0.2 |density| samples a pixel column of the
// area; not a positive finite number when the curve has none to take.
Real SampleStep(TPlotWin& w, const PlotItem& item) {
    const Real lower = item.RangeFrom.re, upper = item.RangeTo.re;
    return (upper - lower) / ((w.Area().width + 1) * kSamplesPerColumn * std::abs(int(item.StepDivisor)));
}

// The samples a curve asks for at its step.
std::int64_t SamplesAsked(TPlotWin& w, const PlotItem& item) {
    if (item.StepDivisor == 0) return 0;
    const Real step = SampleStep(w, item);
    if (!(step > 0) || !std::isfinite(step)) return 0;
    const Real samples = std::ceil((item.RangeTo.re - item.RangeFrom.re) / step);
    return samples < Real(kNoStepLevel) ? std::int64_t(samples) : kNoStepLevel;
}

// The samples of one curve widen the box; a curve asking for more than `level` samples takes
// `level` over its whole range. kStopKey when S stopped it, else 0.
int WidenByCurve(TPlotWin& w, PlotItem& item, Box& box, int letter, std::int64_t level, LoopControl& loop) {
    box.found = true;
    if (item.StepDivisor == 0) return 0;
    const bool graph = item.Type == kItemExplicit;
    EvalProgram x(graph ? nullptr : item.Trees[0].get()), y(item.Trees[1].get());
    if (!y.Tree() || (!graph && !x.Tree())) return 0;
    const Real lower = item.RangeFrom.re, upper = item.RangeTo.re;
    const std::int64_t asked = SamplesAsked(w, item);
    if (asked < 1) return 0;
    const bool thinned = asked > level;
    const Real step = thinned ? (upper - lower) / Real(level) : SampleStep(w, item);
    // A thinned curve takes `level` samples; the sum of the steps of one that is not may fall
    // short of `upper` by a rounding, which gives one sample more.
    const std::int64_t most = thinned ? level : asked + 1;
    FormulaEngine& e = w.engine;
    std::int64_t k = 0;
    for (Real t = lower + kFirstSampleOffset; t < upper && k < most; t += step, ++k) {
        if (loop.Poll() == kStopKey) return kStopKey;
        Vec2 p(t, 0);
        if (!y.RunAt(e, letter, t, p.y)) continue;
        if (!graph && !x.RunAt(e, letter, t, p.x)) continue;
        box.Widen(p);
    }
    return 0;
}

void WidenByPoint(TPlotWin& w, PlotItem& item, Box& box) {
    FormulaEngine& e = w.engine;
    ExprNode* a = item.Trees[0].get();
    ExprNode* b = item.Trees[1].get();
    if (!a || !e.Evaluate(a)) return;
    Vec2 p(a->value.re, a->value.im);  // a complex point: z alone
    if (!item.Opt55) {
        if (!b || !e.Evaluate(b)) return;
        p.y = b->value.re;
        if (TypedInPolarForm(item) && !PolarToCartesianInPlace(p)) return;
    }
    box.Widen(p);
    box.found = true;
}

// The partial sums of a series item of a complex window (index letter in tree 0, term in tree
// 1, indices MeshT..MeshU), each through the window's point transform, as the series drawer
// takes them; they end at the first term or image that fails. A series with a partial sum in
// the box counts as found, so that a window of series alone is filled too. Each term is a step
// of the fill's loop, polled after it: kStopKey when S (or the budget spent) ended the sums.
int WidenBySeries(TPlotWin& w, PlotItem& item, Box& box, LoopControl& loop) {
    const ExprNode* index = item.Trees[0].get();
    ExprNode* term = item.Trees[1].get();
    if (!index || !term || !IsLetterCode(index->op)) return 0;
    int key = 0;
    FormulaEngine& e = w.engine;
    const std::size_t letter = std::size_t(index->op - OpLetterAt);
    const bool complexBefore = e.ComplexEval;
    ForEachPartialSum(
        item.MeshT, item.MeshU,
        [&](std::int32_t k, Complex& t) {
            if (!loop.Spend()) {
                key = kStopKey;
                return false;
            }
            e.Params.values[letter] = Complex(Real(k), 0);
            e.ComplexEval = true;
            const bool ok = e.Evaluate(term);
            e.ComplexEval = complexBefore;
            if (ok) t = term->value;
            return ok;
        },
        [&](const Complex& sum) {
            Vec2 p(sum.re, sum.im);
            if (!w.TransformPoint(p)) return false;
            box.Widen(p);
            if (std::isfinite(p.x) && std::isfinite(p.y)) box.found = true;
            if (loop.Poll() == kStopKey) key = kStopKey;
            return key != kStopKey;
        });
    e.ComplexEval = complexBefore;
    return key;
}

}  // namespace

void MarkImplicitStale(TPlotWin& w) { w.ResetImplicitCurves(-1); }

void FollowViewRange(TPlotWin& w) {
    const bool logX = w.view.LogX();
    const Real low = logX ? w.logViewLimits.xLow : w.view.corners.xLow;
    const Real high = logX ? w.logViewLimits.xHigh : w.view.corners.xHigh;
    for (int n = 0; n <= w.LastIndex(); ++n) {
        PlotItem& item = w.Item(n);
        if ((item.Type == kItemExplicit || item.Type == kItemIntegral) && !item.RangeLocked) {
            item.RangeFrom.re = low;
            item.RangeTo.re = high;
        }
    }
    for (int n = 0; n <= w.LastIndex(); ++n) w.UpdateTransformedGraphRange(n);
}

bool PrepareViewMove(TPlotWin& w, bool autoRedrawImplicit) {
    if (w.view.logAxes != 0) return false;
    if (autoRedrawImplicit) MarkImplicitStale(w);
    return true;
}

bool RecentreAt(TPlotWin& w, bool autoRedrawImplicit, TPoint pixel, Real factor) {
    if (!PrepareViewMove(w, autoRedrawImplicit)) return false;
    const Vec2 centre = w.PixelToWorld(pixel);
    w.SetViewCentreWidth(centre.x, centre.y, factor * w.view.halfWidth);
    return true;
}

bool FillWindow(TPlotWin& w, bool autoRedrawImplicit) {
    if (w.LastIndex() < 0) return false;
    const Real e42 = std::exp(42.0L);
    Box box{Vec2(e42, e42), Vec2(-e42, -e42)};
    // The curves share one budget of samples: a curve asking for more than the level samples
    // its whole range more coarsely.
    const std::vector<FillCurve> curves = CurvesToSample(w);
    std::vector<SampleRequest> requests;
    for (const FillCurve& c : curves) requests.push_back({SamplesAsked(w, w.Item(c.n)), 1});
    const std::int64_t level = StepLevel(std::move(requests), kFillSampleBudget);
    LoopControl loop = w.DrawingLoop();
    w.SaveParams();
    std::size_t next = 0;
    int key = 0;
    for (int n = 0; n <= w.LastIndex() && key != kStopKey; ++n) {
        PlotItem& item = w.Item(n);
        if (!item.Shown) continue;
        switch (FormOf(item.Type)) {
            case ItemForm::Graph:
            case ItemForm::Polar:
            case ItemForm::Curve:
                for (; next < curves.size() && curves[next].n == n && key != kStopKey; ++next) {
                    const FillCurve& c = curves[next];
                    if (c.grid) w.engine.SetParam(kGridFamilyVariable, c.family);
                    key = WidenByCurve(w, item, box, c.letter, level, loop);
                }
                break;
            case ItemForm::Segment: {
                Vec2 a, b;
                if (w.EvaluateSegmentEnds(n, a, b) == 0) {
                    box.Widen(a);
                    box.Widen(b);
                    box.found = true;
                }
                break;
            }
            case ItemForm::Point: WidenByPoint(w, item, box); break;
            default:
                if (item.Type == kItemSeries && w.engine.ComplexWindow) key = WidenBySeries(w, item, box, loop);
                break;
        }
    }
    w.RestoreParams();
    // S stops the command: the view stays as it was.
    if (key == kStopKey) return false;
    // A box that holds no point (every sample failed) gives no view.
    if (!box.found || box.Empty()) return false;
    if (autoRedrawImplicit) MarkImplicitStale(w);
    const Vec2 m((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2);
    Real hw = box.max.x - m.x, hh = box.max.y - m.y;
    if (std::fabs(hw) + std::fabs(hh) < kNothingMeasurable) hw = hh = kSinglePointHalfSize;
    w.SetViewExtents(m.x, m.y, hw * kMargin, hh * kMargin, true);
    return true;
}

}  // namespace marlith
