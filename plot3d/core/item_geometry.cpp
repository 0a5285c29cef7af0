#include "plot3d/core/item_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/geometry.h"
#include "document/core/intrinsic_curves.h"
#include "document/core/item_kinds.h"
#include "document/core/loop_control.h"
#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "plot3d/core/surface_rows.h"

namespace marlith {

namespace {

constexpr Real kThin = 1e-13L;
constexpr Real kThinSurfaceMargin = 1e-5L;
constexpr int kLetterR = OpLetterR - OpLetterAt;
constexpr int kLetterU = OpLetterU - OpLetterAt;

void EmptyBox(PlotItem& item) {
    item.BoxMin = Vec3(BigValue, BigValue, BigValue);
    item.BoxMax = Vec3(-BigValue, -BigValue, -BigValue);
}

Real HoldTo(Real v, Real lo, Real hi) {
    if (v < lo) return lo - kThin;
    if (v > hi) return hi + kThin;
    return v;
}

// The saved parameter values come back however the sampling ends.
struct SavedParams {
    explicit SavedParams(FormulaEngine& e) : engine(e) { engine.SaveParams(); }
    ~SavedParams() { engine.RestoreParams(); }
    FormulaEngine& engine;
};

// Widens the box by each point the intrinsic curve passes through.
class BoxSink : public IntrinsicPathSink {
public:
    explicit BoxSink(PlotItem& item) : item_(item) {}
    void StepPoint(Real, const Vec3& p) override { UpdateBox3(item_.BoxMin, p, item_.BoxMax); }

private:
    PlotItem& item_;
};

}  // namespace

bool IsMeshedSurface(const PlotItem& item) { return IsSurfaceItem(item, true); }

std::size_t MeshPointCount(const PlotItem& item) {
    if (item.MeshT < 1 || item.MeshU < 1) return 0;
    const std::size_t n = std::size_t(item.MeshT + 1) * std::size_t(item.MeshU + 1);
    return n <= kMaxGridPoints ? n : 0;
}

bool IsGridPointValid(const PlotItem& item, std::size_t index) {
    return index >= item.Flags.size() || (item.Flags[index] & kGridPointFailed) == 0;
}

void PadBox(Vec3& lo, Vec3& hi) {
    const Vec3 d((hi.x - lo.x) / 10, (hi.y - lo.y) / 10, (hi.z - lo.z) / 10);
    lo = Vec3(lo.x - d.x, lo.y - d.y, lo.z - d.z);
    hi = Vec3(hi.x + d.x, hi.y + d.y, hi.z + d.z);
}

void WidenInterval(Real& lo, Real& hi, Real margin) {
    if (hi < lo + kThin) {
        lo -= margin;
        hi += margin;
    }
}

int SampleSurfaceMesh(FormulaEngine& engine, PlotItem& item, LoopControl* loop) {
    const std::size_t count = MeshPointCount(item);
    if (count == 0) return 0;
    const int nu = item.MeshT, nv = item.MeshU;
    if (item.Points.size() < count) item.Points.resize(count);
    if (item.Pixels.size() < count) item.Pixels.resize(count);
    if (item.Flags.size() < count) item.Flags.resize(count);
    const SavedParams saved(engine);
    auto& values = engine.Params.values;
    const Real u0 = item.RangeFrom.re, v0 = item.RangeFrom.im;
    const Real du = (item.RangeTo.re - u0) / nu, dv = (item.RangeTo.im - v0) / nv;
    const bool automatic = item.Flag54 != 0;
    const Vec3 lo = item.BoxMin, hi = item.BoxMax;
    if (automatic) EmptyBox(item);
    bool anyValid = false;

    // The first parameter's letter is set once per row, the second's by the programs' runs.
    int rowLetter = ParamIndexT, columnLetter = kLetterU;
    if (item.Type == kItemExplicitSurface) {
        rowLetter = ParamIndexX;
        columnLetter = ParamIndexY;
    } else if (item.Type == kItemCylindrical) {
        rowLetter = kLetterR;
        columnLetter = ParamIndexT;
    }
    const bool zOnly = item.Type == kItemExplicitSurface || item.Type == kItemCylindrical;
    EvalProgram program[3];
    for (int k = zOnly ? 2 : 0; k < 3; ++k) program[k].Build(item.Trees[std::size_t(k)].get());

    // Without a loop, flat programs take a whole row at a time (they run best over many points).
    // With one, a key is taken before each point's run: S is seen within a run of the formulas.
    bool rows = loop == nullptr;
    for (int k = zOnly ? 2 : 0; k < 3; ++k) rows = rows && RunsInAnyOrder(program[k]);
    std::vector<Real> columns(std::size_t(nv) + 1);
    for (int j = 0; j <= nv; ++j) columns[std::size_t(j)] = v0 + j * dv;
    SurfaceRow row;
    int stopped = 0;

    // Point (i, j) from its coordinates, or failed (ok false).
    const auto take = [&](int i, int j, bool ok, const Real (&c)[3]) {
        const Real u = u0 + i * du, v = v0 + j * dv;
        Vec3 p(u, v, 0);
        if (ok) {
            if (item.Type == kItemExplicitSurface)
                p = Vec3(u, v, c[2]);
            else if (item.Type == kItemCylindrical)
                p = Vec3(u * std::cos(v), u * std::sin(v), c[2]);
            else
                p = Vec3(c[0], c[1], c[2]);
            ok = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
            if (!ok) p = Vec3(u, v, 0);
        }
        const std::size_t index = std::size_t(i) * std::size_t(nv + 1) + std::size_t(j);
        if (ok) {
            anyValid = true;
            item.Flags[index] &= std::uint8_t(~kGridPointFailed);
            if (automatic)
                UpdateBox3(item.BoxMin, p, item.BoxMax);
            else
                p = Vec3(HoldTo(p.x, lo.x, hi.x), HoldTo(p.y, lo.y, hi.y), HoldTo(p.z, lo.z, hi.z));
        } else {
            // No point of the surface, and not drawn: it widens no box. (u, v, 0) would frame a
            // place where nothing is, and the box check could then cut the box back away from
            // the surface itself (z = 100 + ln(x) over -1..1 would lose every point it has.)
            item.Flags[index] |= kGridPointFailed;
        }
        item.Points[index] = p;
    };

    for (int i = 0; i <= nu && !stopped; ++i) {
        values[std::size_t(rowLetter)] = Complex(u0 + i * du);
        if (rows) {
            row.Run(engine, program, zOnly ? 2 : 0, columnLetter, columns.data(), columns.size());
            for (int j = 0; j <= nv; ++j) {
                Real c[3] = {0, 0, 0};
                const bool ok = row.Ok(std::size_t(j));
                for (int k = zOnly ? 2 : 0; k < 3 && ok; ++k) c[k] = row.Value(k, std::size_t(j));
                take(i, j, ok, c);
            }
            continue;
        }
        for (int j = 0; j <= nv; ++j) {
            // S, or a spent budget, leaves this point and the rest of the grid without points.
            if (loop && (loop->Poll() == kStopKey || !loop->Spend())) {
                stopped = kStopKey;
                for (int r = i; r <= nu; ++r)
                    for (int q = r == i ? j : 0; q <= nv; ++q) take(r, q, false, {0, 0, 0});
                break;
            }
            Real c[3] = {0, 0, 0};
            bool ok = true;
            for (int k = zOnly ? 2 : 0; k < 3 && ok; ++k)
                ok = program[k].Tree() && program[k].RunAt(engine, columnLetter, columns[std::size_t(j)], c[k]);
            take(i, j, ok, c);
        }
    }
    // A box S ended stays automatic and as it was: the few points sampled would frame only a
    // sliver of the surface.
    if (automatic && stopped) {
        item.BoxMin = lo;
        item.BoxMax = hi;
        return stopped;
    }
    // A surface without a single point keeps the box it had.
    if (automatic && !anyValid) {
        item.BoxMin = lo;
        item.BoxMax = hi;
    }
    WidenInterval(item.BoxMin.x, item.BoxMax.x, kThinSurfaceMargin);
    WidenInterval(item.BoxMin.y, item.BoxMax.y, kThinSurfaceMargin);
    WidenInterval(item.BoxMin.z, item.BoxMax.z, kThinSurfaceMargin);
    return stopped;
}

namespace {

// How each kind whose box follows from its formulas finds it.
// kStopKey when S ended it, 0 otherwise.
using BoxFinder = int (*)(FormulaEngine& engine, PlotItem& item, LoopControl* loop);

int PointBox(FormulaEngine& engine, PlotItem& item, LoopControl*) {
    Real c[3] = {0, 0, 0};
    for (std::size_t k = 0; k < 3; ++k) {
        ExprNode* tree = item.Trees[k].get();
        if (tree && engine.Evaluate(tree)) c[k] = tree->value.re;
    }
    Vec3 p(c[0], c[1], c[2]);
    if (item.Mode32 == 1) {
        Vec2 xy(p.x, p.y);
        if (PolarToCartesianBounded(xy)) p = Vec3(xy.x, xy.y, p.z);
    } else if (item.Mode32 == 2) {
        SphericalToCartesian(p);
    }
    item.BoxMin = Vec3(p.x - 0.25L, p.y - 0.25L, p.z - 0.25L);
    item.BoxMax = Vec3(p.x + 0.25L, p.y + 0.25L, p.z + 0.25L);
    return 0;
}

int IntrinsicCurveBox(FormulaEngine& engine, PlotItem& item, LoopControl* loop) {
    const Vec3 lo = item.BoxMin, hi = item.BoxMax;
    EmptyBox(item);
    const SavedParams saved(engine);
    // The trace takes the caller's key poll, and its own budget out of what the caller has left:
    // S ends it, and the box frames the points traced until then.
    const std::int64_t allowed = loop ? std::min(loop->StepsLeft, kIntrinsicBoxStepBudget) : kIntrinsicBoxStepBudget;
    LoopControl budget(loop ? loop->PollKey : std::function<int()>(), allowed);
    BoxSink sink(item);
    const int code = TraceIntrinsic(engine, budget, item, sink);
    if (loop) loop->StepsLeft -= allowed - budget.StepsLeft;
    // A curve that takes no step keeps the box it had.
    if (item.BoxMin.x > item.BoxMax.x) {
        item.BoxMin = lo;
        item.BoxMax = hi;
    }
    return code == kStopKey ? kStopKey : 0;
}

int SpaceCurveBox(FormulaEngine& engine, PlotItem& item, LoopControl* loop) {
    const Vec3 lo = item.BoxMin, hi = item.BoxMax;
    EmptyBox(item);
    const SavedParams saved(engine);
    const int n = item.Type == kItemSpaceCurve ? 100 : 1;
    const Real t0 = item.RangeFrom.re, t1 = item.RangeTo.re;
    EvalProgram program[3];
    for (std::size_t k = 0; k < 3; ++k) program[k].Build(item.Trees[k].get());
    for (int i = 0; i <= n; ++i) {
        // A key before each sample's run: S, or a spent budget, leaves the box as it was.
        if (loop && (loop->Poll() == kStopKey || !loop->Spend())) {
            item.BoxMin = lo;
            item.BoxMax = hi;
            return kStopKey;
        }
        const Real t = t0 + i * (t1 - t0) / n;
        const Vec3 mid = Vec3Midpoint(item.BoxMin, item.BoxMax);
        Real c[3] = {mid.x, mid.y, mid.z};
        for (std::size_t k = 0; k < 3; ++k) {
            Real value = 0;
            if (program[k].Tree() && program[k].RunAt(engine, ParamIndexT, t, value) && std::isfinite(value))
                c[k] = value;
        }
        UpdateBox3(item.BoxMin, Vec3(c[0], c[1], c[2]), item.BoxMax);
    }
    WidenInterval(item.BoxMin.x, item.BoxMax.x, 0.5L);
    WidenInterval(item.BoxMin.y, item.BoxMax.y, 0.5L);
    WidenInterval(item.BoxMin.z, item.BoxMax.z, 0.5L);
    PadBox(item.BoxMin, item.BoxMax);
    return 0;
}

const ItemFunctionTable<BoxFinder>& BoxFinders() {
    static const ItemFunctionTable<BoxFinder> table = [] {
        ItemFunctionTable<BoxFinder> t;
        t.Register(kItemPoint3D, &PointBox);
        t.Register(kItemIntrinsic3D, &IntrinsicCurveBox);
        t.Register(kItemSpaceCurve, &SpaceCurveBox);
        t.Register(kItemSpaceSegment, &SpaceCurveBox);
        return t;
    }();
    return table;
}

}  // namespace

int ComputeItemBox(FormulaEngine& engine, PlotItem& item, LoopControl* loop) {
    if (!item.Flag54) return 0;
    const BoxFinder find = BoxFinders().Find(item.Type);
    return find ? find(engine, item, loop) : 0;
}

bool CheckItemBox(PlotItem& item, Real factor) {
    if (item.IsFamily) return true;
    Real lo[3] = {item.BoxMin.x, item.BoxMin.y, item.BoxMin.z};
    Real hi[3] = {item.BoxMax.x, item.BoxMax.y, item.BoxMax.z};
    const Real e[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
    for (int k = 2; k >= 0; --k) {
        const Real others = e[(k + 1) % 3] + e[(k + 2) % 3];
        if (e[k] > factor * others) {
            const Real centre = (lo[k] + hi[k]) / 2;
            lo[k] = centre - 1.5L * others;
            hi[k] = centre + 1.5L * others;
            item.BoxMin = Vec3(lo[0], lo[1], lo[2]);
            item.BoxMax = Vec3(hi[0], hi[1], hi[2]);
            return false;
        }
    }
    return true;
}

int RecomputeItemGeometry(FormulaEngine& engine, PlotItem& item, bool axesShown, Real factor, LoopControl* loop) {
    const auto compute = [&] {
        return IsMeshedSurface(item) ? SampleSurfaceMesh(engine, item, loop) : ComputeItemBox(engine, item, loop);
    };
    int code = compute();
    // S ended the computation: a surface's or a space curve's box stays as it was, automatic or
    // fixed; an intrinsic curve's frames the steps traced, and is not cut back (and fixed) for
    // its shape.
    if (code == kStopKey && item.Type != kItemIntrinsic3D) return code;
    if (item.Flag54) PadBox(item.BoxMin, item.BoxMax);
    if (item.Flag54 && code != kStopKey && !CheckItemBox(item, factor)) {
        item.Flag54 = 0;
        code = compute();
    }
    if (axesShown) UpdateBox3(item.BoxMin, Vec3(), item.BoxMax);
    return code;
}

}  // namespace marlith
