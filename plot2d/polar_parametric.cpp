// Polar and parametric curves on the drawing surface: see polar_parametric.h.

#include "plot2d/polar_parametric.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "canvas/core/drawing_surface.h"
#include "document/core/item_compile.h"
#include "document/core/item_options.h"
#include "document/plot_win.h"
#include "formula/core/eval_program.h"
#include "formula/core/expr_node.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/mapping/map2_rows.h"
#include "plot2d/plane_pass.h"
#include "plot2d/scene_samples.h"

namespace marlith {

namespace {

// Trees of both kinds: x, y; of a polar item r; the derivatives of x and y.
constexpr std::size_t kXTree = 0, kYTree = 1, kRTree = 2, kXPrimeTree = 4, kYPrimeTree = 5;
constexpr std::size_t kLowerCircle = 15;
constexpr std::size_t kUpperCircle = 16;
constexpr std::size_t kArrowParameter = 9;
// Room the export path keeps beyond the samples.
constexpr int kPathReserve = 10;
// The arrow's shaft, in pixels: only its head shows.
constexpr Real kArrowShaftPixels = 0.01L;

int MarkCode(Real v) { return std::isfinite(v) ? RoundToInt(v) : 0; }

enum class CurveKind { Polar, Parametric };

struct CurveEnds {
    Vec2 first, last;
    bool hasFirst = false, hasLast = false;
};

// The variable a tree of one node reads (a parameter, or one of the engine's extra values,
// numbered on from the parameters as the engine numbers them); false for any other tree.
bool LeafVariable(const ExprNode* tree, int& variable) {
    if (!tree || tree->left || tree->right) return false;
    if (IsLetterCode(tree->op)) {
        variable = tree->op - OpLetterAt;
        return true;
    }
    if (tree->op >= OpExtraComplexFirst && tree->op <= OpExtraComplexLast) {
        variable = ParamCount + (tree->op - OpExtraComplexFirst);
        return true;
    }
    return false;
}

// A coordinate at parameter t, carried by variable `letter`. A formula of one letter (no program
// is laid out for a leaf) is read off the variables as the tree evaluator reads it, without the
// evaluator's entry: the grid lines of a mapping pair are "k" and "t".
bool CoordinateAt(FormulaEngine& e, EvalProgram& program, int letter, Real t, Real& out) {
    ExprNode* tree = program.Tree();
    int variable = -1;
    if (LeafVariable(tree, variable)) {
        e.SetParam(letter, t);
        if (variable == letter) {
            // t itself, not read back from where it was just stored
            tree->value.re = t;
            tree->value.im = 0;
            out = t;
        } else {
            tree->value = variable < ParamCount ? e.Params.values[std::size_t(variable)]
                                                : e.ExtraComplex[std::size_t(variable - ParamCount)];
            out = tree->value.re;
        }
        return true;
    }
    return program.RunAt(e, letter, t, out);
}

// One member of a grid line whose samples go through the window's map in rows: the samples
// taken first, then mapped, then drawn, with the points, breaks and key of SampleMember.
int SampleMemberInRows(TPlotWin& w, DrawingSurface& s, PlotItem& item, const GridRowMapping& rows, int letter,
                       const LineStyle& style, Real a, Real b, std::int32_t steps, CurveEnds& ends) {
    FormulaEngine& e = w.engine;
    ExprResetIntegrals(item.Trees[kXTree].get(), OpLetterT);
    ExprResetIntegrals(item.Trees[kYTree].get(), OpLetterT);
    EvalProgram x(item.Trees[kXTree].get()), y(item.Trees[kYTree].get());
    thread_local std::vector<Vec2> points;
    thread_local std::vector<std::uint8_t> good;
    points.clear();
    good.clear();
    LoopControl loop = w.DrawingLoop();
    int key = 0;
    ForEachExplicitSample(a, b, steps, [&](std::int32_t i, Real t) {
        e.JumpSeen = false;
        Vec2 p;
        bool g = CoordinateAt(e, y, letter, t, p.y) && CoordinateAt(e, x, letter, t, p.x);
        if (e.JumpSeen && i != 0) g = false;
        if (g && i == 0) ends.first = p, ends.hasFirst = true;
        if (g && i == steps) ends.last = p, ends.hasLast = true;
        points.push_back(p);
        good.push_back(g ? 1 : 0);
        const int k = loop.Poll();
        if (k != 0) key = k;
        return k != kStopKey;
    });
    MapGridRow(e, rows, points.data(), good.data(), points.size());
    CurveTrace trace(w, s, style, item.Option8 == 1);
    trace.Begin(std::int64_t(steps) + kPathReserve);
    for (std::size_t i = 0; i < points.size(); ++i) trace.Add(points[i], good[i] != 0, false);
    trace.End();
    return key;
}

// One member sampled over [a, b] in `steps` steps; the key taken (kStopKey when stopped).
int SampleMember(TPlotWin& w, DrawingSurface& s, PlotItem& item, CurveKind kind, int letter, const LineStyle& style,
                 Real a, Real b, std::int32_t steps, CurveEnds& ends) {
    if (kind == CurveKind::Parametric)
        if (const std::optional<GridRowMapping> rows = GridRowMappingFor(w, item, letter))
            return SampleMemberInRows(w, s, item, *rows, letter, style, a, b, steps, ends);
    FormulaEngine& e = w.engine;
    ExprResetIntegrals(item.Trees[kXTree].get(), OpLetterT);
    ExprResetIntegrals(item.Trees[kYTree].get(), OpLetterT);
    EvalProgram x(item.Trees[kXTree].get()), y(item.Trees[kYTree].get());
    EvalProgram r(kind == CurveKind::Polar && item.HasCondition ? item.Trees[kRTree].get() : nullptr);
    const bool dots = kind == CurveKind::Polar ? DrawnAsDots(item) : item.Option8 == 1;
    CurveTrace trace(w, s, style, dots);
    trace.Begin(std::int64_t(steps) + kPathReserve);
    LoopControl loop = w.DrawingLoop();
    int key = 0;
    ForEachExplicitSample(a, b, steps, [&](std::int32_t i, Real t) {
        e.JumpSeen = false;
        Vec2 p;
        bool good = y.Tree() && x.Tree() && CoordinateAt(e, y, letter, t, p.y) && CoordinateAt(e, x, letter, t, p.x);
        // A jump is a change of piece since the previous sample; the first sample has none.
        if (e.JumpSeen && i != 0) good = false;
        if (good && r.Tree()) {
            Real radius = 0;
            good = r.RunAt(e, ParamIndexT, t, radius) && radius > 0;
        }
        if (good && i == 0) ends.first = p, ends.hasFirst = true;
        if (good && i == steps) ends.last = p, ends.hasLast = true;
        trace.Add(p, good);
        const int k = loop.Poll();
        if (k != 0) key = k;
        return k != kStopKey;
    });
    trace.End();
    return key;
}

// The steps a member asks for over the item's whole t interval; 0 when it has none to draw.
std::int32_t StepsAsked(const TPlotWin& w, const PlotItem& item) {
    const Real a = item.RangeFrom.re, b = item.RangeTo.re;
    if (!std::isfinite(a) || !std::isfinite(b)) return 0;
    return ExplicitStepCount(item.StepDivisor, w.Area().width, false, a, b, w.view.halfWidth);
}

// The arrowhead on a parametric curve at its arrow parameter, pointing along the curve.
void DrawCurveArrow(TPlotWin& w, DrawingSurface& s, PlotItem& item, const LineStyle& style, Real a, Real b) {
    const Real length = ItemArrowLength(w, item);
    const Real ta = item.Values[kArrowParameter];
    if (!(ta >= std::min(a, b) && ta <= std::max(a, b))) return;
    FormulaEngine& e = w.engine;
    Vec2 p, d;
    for (auto [slot, out] : {std::pair{kXTree, &p.x}, {kYTree, &p.y}, {kXPrimeTree, &d.x}, {kYPrimeTree, &d.y}}) {
        ExprNode* tree = item.Trees[slot].get();
        if (!tree || !e.EvaluateAt(tree, ParamIndexT, ta, *out)) return;
    }
    if (!Vec2SetLength(d, kArrowShaftPixels * w.view.unitsPerPixelX)) return;
    w.DrawArrow(s, p, Vec2(p.x + d.x, p.y + d.y), length, style, false, 3);
}

int DrawCurveOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options, CurveKind kind) {
    PlotItem& item = w.Item(n);
    if (!item.Trees[kXTree] || !item.Trees[kYTree]) return 0;
    const Real a = item.RangeFrom.re, b = item.RangeTo.re;
    // A density of 0 (a damaged file can hold one) draws nothing; a dense scene is held to the
    // budget of samples.
    const std::int32_t steps = BudgetedSteps(StepsAsked(w, item), w.Area().width, DrawingStepLevel(w, options));
    if (steps < 1) return 0;
    // The variable that carries t: T, or for the grid curves of a mapping pair their own. A grid
    // curve is drawn as wide as the canvas draws its grid lines (on paper, as wide as printed).
    const bool gridCurve = kind == CurveKind::Parametric && w.compileOptions.GridCurves && n < 2;
    const int letter = gridCurve ? kGridCurveVariable : ParamIndexT;
    if (gridCurve) item.Pen.Width = w.Area().printing ? w.render.gridWidthPrint : w.render.gridWidthScreen;
    const LineStyle style = ItemLineStyle(w, item);
    FormulaEngine& e = w.engine;
    s.Save();
    SelectStylePen(w, s, style);
    e.WatchJumps = item.Hollow == 0;
    CurveEnds ends;
    int key = 0;
    key = ForEachFamilyMember(w, n, options, [&] {
        ends = CurveEnds{};
        const int k = SampleMember(w, s, item, kind, letter, style, a, b, steps, ends);
        if (k != kStopKey && kind == CurveKind::Parametric && HasArrowParameter(item)) DrawCurveArrow(w, s, item, style, a, b);
        return k;
    });
    if (key != kStopKey && !options.rangeWindow) {
        const int codes[2] = {MarkCode(item.Values[kLowerCircle]), MarkCode(item.Values[kUpperCircle])};
        const Vec2 points[2] = {ends.first, ends.last};
        const bool have[2] = {ends.hasFirst, ends.hasLast};
        for (int k = 0; k < 2; ++k) {
            if (!have[k] || codes[k] == 0) continue;
            // A polar end circle shows only where its point lies in the view.
            if (kind == CurveKind::Polar && !w.IsInView(points[k])) continue;
            const int radius = options.deviceWidth ? options.deviceWidth(std::abs(codes[k])) : std::abs(codes[k]);
            DrawEndPoint(w, s, points[k], codes[k], style, radius);
        }
    }
    s.Restore();
    e.WatchJumps = true;
    return key;
}

}  // namespace

SampleRequest CurveSampleRequest(const TPlotWin& w, int n) {
    const PlotItem& item = w.Item(n);
    if (!item.Trees[kXTree] || !item.Trees[kYTree]) return {};
    return {StepsAsked(w, item), FamilyMemberCount(w, n)};
}

Real ItemArrowLength(TPlotWin& w, PlotItem& item) {
    const DrawingArea area = w.Area();
    if (!area.printing && !area.metafile)
        item.Values[kArrowLengthValue] = (item.Count30 + 10) * w.view.unitsPerPixelX;
    return item.Values[kArrowLengthValue];
}

int DrawPolarOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options) {
    return DrawCurveOn(w, s, n, options, CurveKind::Polar);
}

int DrawParametricOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options) {
    return DrawCurveOn(w, s, n, options, CurveKind::Parametric);
}

int DrawPolar(TPlotWin& w, TPlanePass& pass, int n) { return DrawPolarOn(w, pass.Surface(), n, pass.Options()); }

int DrawParametric(TPlotWin& w, TPlanePass& pass, int n) {
    return DrawParametricOn(w, pass.Surface(), n, pass.Options());
}

}  // namespace marlith
