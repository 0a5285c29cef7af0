/*
 * Carries points of the special plane windows through logarithmic axes and through mapping items.
 * The log helpers change a Vec2 in place using decimal logarithms. MapPoint and MapPoint3 put the
 * point into the engine's X, Y and Z parameters and evaluate the map's trees; for a real mapping,
 * MapPoint first tries the flat programs of a MapProgramScope open on the same engine and item.
 * Scopes form a per-thread stack: each constructor pushes onto innermostScope and each destructor
 * restores the outer scope, so scopes must end in reverse order of their start.
 */
#include "document/core/transforms.h"

#include <cmath>

#include "document/core/map_programs.h"
#include "document/core/plot_item.h"
#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"

namespace marlith {

namespace {

// Both bounds count as inside; with the default low bound of 0.01, a zero or negative value fails
// before any logarithm is taken.
bool InRange(Real v, const AxisValueRange& r) { return r.low <= v && v <= r.high; }

// The value of item tree k, or false when the tree is missing or does not evaluate.
bool EvaluateTree(FormulaEngine& engine, PlotItem& map, int k, Complex& out) {
    ExprNode* tree = map.Trees[std::size_t(k)].get();
    if (!tree || !engine.Evaluate(tree)) return false;
    out = tree->value;
    return true;
}

// The complex mapping: Z := x + iy, the first tree in complex arithmetic.
bool MapComplex(FormulaEngine& engine, PlotItem& map, Real x, Real y, Complex& image) {
    engine.Params.values[ParamIndexZ] = Complex(x, y);
    // ComplexEval is set only for this one evaluation and cleared whatever the result, so later
    // real evaluations on the engine run in real arithmetic.
    engine.ComplexEval = true;
    const bool ok = EvaluateTree(engine, map, 0, image);
    engine.ComplexEval = false;
    return ok;
}

// The innermost scope of flat map programs (a drawing runs at most one at a time on a thread).
thread_local MapProgramScope* innermostScope = nullptr;

}  // namespace

MapProgramScope::MapProgramScope(FormulaEngine& engine, PlotItem& map)
    : engine_(engine), map_(map), outer_(innermostScope) {
    // Programs are built only for real mappings; in a complex window MapPoint takes the complex
    // path and never looks for them.
    if (!engine.ComplexWindow) {
        u.Build(map.Trees[0].get());
        v.Build(map.Trees[1].get());
    }
    innermostScope = this;
}

MapProgramScope::~MapProgramScope() { innermostScope = outer_; }

MapProgramScope* MapProgramScope::Find(const FormulaEngine& engine, const PlotItem& map) {
    // The first scope of this engine and item decides: when its programs were built from trees the
    // item no longer holds, the result is null and MapPoint evaluates the trees, even if an outer
    // scope would match.
    for (MapProgramScope* s = innermostScope; s; s = s->outer_)
        if (&s->engine_ == &engine && &s->map_ == &map) {
            // Programs of trees that are still the item's.
            if (s->u.Tree() != map.Trees[0].get() || s->v.Tree() != map.Trees[1].get()) return nullptr;
            return s;
        }
    return nullptr;
}

bool ToLogCoordinates(int logMode, const AxisValueRange& x, const AxisValueRange& y, Vec2& p) {
    if (LogModeHasX(logMode)) {
        if (!InRange(p.x, x)) return false;
        // log(x) * InvLn10 is the decimal logarithm: x = 100 becomes 2.
        p.x = std::log(p.x) * InvLn10;
    }
    if (LogModeHasY(logMode)) {
        if (!InRange(p.y, y)) return false;
        p.y = std::log(p.y) * InvLn10;
    }
    return true;
}

void FromLogCoordinates(int logMode, Vec2& p) {
    if (logMode < 1) return;
    // exp(v * Ln10) is 10 to the v, so 2 goes back to 100.
    if (LogModeHasX(logMode)) p.x = std::exp(p.x * Ln10);
    if (LogModeHasY(logMode)) p.y = std::exp(p.y * Ln10);
}

void ScaleDirectionToLogAxes(int logMode, const Vec2& point, Vec2& direction) {
    // The derivative of log10(x) is 1 / (x ln 10): a direction of 1 at x = 10 becomes about
    // 0.0434.
    if (logMode != 2) direction.x = direction.x * InvLn10 / point.x;
    if (logMode > 1) direction.y = direction.y * InvLn10 / point.y;
}

bool MapPoint(FormulaEngine& engine, PlotItem& map, Vec2& p) {
    if (engine.ComplexWindow) {
        Complex image;
        if (!MapComplex(engine, map, p.x, p.y, image)) return false;
        p = Vec2(image.re, image.im);
        return true;
    }
    engine.Params.values[ParamIndexX].re = p.x;
    engine.Params.values[ParamIndexY].re = p.y;
    if (MapProgramScope* programs = MapProgramScope::Find(engine, map); programs && programs->u.Tree() &&
                                                                         programs->v.Tree()) {
        Real u = 0, v = 0;
        // Both results are read before p is assigned, so a failure leaves the point as it was.
        if (!programs->u.RunAt(engine, ParamIndexX, p.x, u) || !programs->v.RunAt(engine, ParamIndexX, p.x, v))
            return false;
        p = Vec2(u, v);
        return true;
    }
    Complex u, v;
    if (!EvaluateTree(engine, map, 0, u) || !EvaluateTree(engine, map, 1, v)) return false;
    p = Vec2(u.re, v.re);
    return true;
}

bool MapPoint3(FormulaEngine& engine, PlotItem& map, Vec3& p) {
    if (engine.ComplexWindow) {
        Complex image;
        if (!MapComplex(engine, map, p.x, p.y, image)) return false;
        // The complex image lies in the plane, so z becomes 0.
        p = Vec3(image.re, image.im, 0);
        return true;
    }
    engine.Params.values[ParamIndexX].re = p.x;
    engine.Params.values[ParamIndexY].re = p.y;
    engine.Params.values[ParamIndexZ].re = p.z;
    // w starts as p.z, so a mapping without a third tree keeps z.
    Complex u, v, w(p.z);
    if (!EvaluateTree(engine, map, 0, u) || !EvaluateTree(engine, map, 1, v)) return false;
    if (map.Trees[2] && !EvaluateTree(engine, map, 2, w)) return false;
    p = Vec3(u.re, v.re, w.re);
    return true;
}

}  // namespace marlith
