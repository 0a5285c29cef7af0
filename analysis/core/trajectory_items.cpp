/*
 * Builds and rebuilds the point, velocity-vector and tangent-line items that are taken from one
 * trajectory record. FillDerivedTexts copies the record's start, time, method, letter and kind
 * into the new item. PointAtItemTime turns those stored values back into a start record and
 * integrates the parent's equation up to the item's time through
 * SolutionEngine::TrajectoryPointAt. The two rebuilds then turn the point reached into constant
 * trees (a point) or trees in the letter t (a vector or a line). Each Add method appends an item,
 * fills it and rebuilds it, and drops the item again when the rebuild fails.
 */
#include "analysis/core/trajectory_items.h"

#include <cmath>

#include "base/text_helpers.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {
// Width and decimals used to write the start coordinates and time into texts 0..3.
constexpr int kStartTextWidth = 17;
constexpr int kStartTextDecimals = 15;
}  // namespace

TrajectoryItems::TrajectoryItems(SolutionEngine& solver, FormulaEngine& engine, DerivedBuilder& builder,
                                 Inventory& inventory)
    : solver_(solver), engine_(engine), builder_(builder), inventory_(inventory) {}

// A record of kind kFormulaStartKind or below has its start written out as numbers; above that,
// the record's four texts are copied, and a missing text becomes empty. Values 12..16 hold what
// PointAtItemTime reads back.
void TrajectoryItems::FillDerivedTexts(const InitialPoint& record, int n, int parent, Real t) {
    PlotItem& it = Item(n);
    if (record.Kind <= kFormulaStartKind) {
        const Real values[4] = {record.Start.x, record.Start.y, record.Start.z, record.T0};
        for (int k = 0; k < 4; ++k)
            it.Texts[std::size_t(k)] = FormatLongDouble(values[k], kStartTextWidth, kStartTextDecimals);
    } else {
        for (int k = 0; k < 4; ++k) it.Texts[std::size_t(k)] = record.Texts[std::size_t(k)].value_or(std::string());
    }
    it.Parent = std::int16_t(parent);
    it.Parent2 = -1;
    it.Values[12] = record.Start.x;
    it.Values[13] = record.Start.y;
    it.Values[14] = record.Start.z;
    it.Values[15] = t;
    it.Values[16] = record.T0;
    it.SubKind = record.Method;
    it.ToolState = record.Letter;
    it.Count28 = record.Kind;
}

bool TrajectoryItems::PointAtItemTime(int n, Vec3& out) {
    PlotItem& it = Item(n);
    const int parent = it.Parent;
    // The parent must be an earlier item; a negative or later index fails without integrating.
    if (parent < 0 || parent >= n) return false;
    Vec3 start(it.Values[12], it.Values[13], it.Values[14]);
    Real t0 = it.Values[16];
    // With formula starts the texts are evaluated again, so the start follows what the formulas
    // give now. The z text is skipped in the plane and z is then 0. Any failing text makes the
    // whole lookup fail.
    if (it.Count28 > kFormulaStartKind) {
        const int dimension = solver_.Settings().Dimension == 3 ? 3 : 2;
        Real v[4] = {start.x, start.y, start.z, t0};
        for (int k : {0, 1, 2, 3}) {
            if (k == 2 && dimension == 2) continue;
            if (engine_.TextToNumber(it.Texts[std::size_t(k)], v[k]) != 0) return false;
        }
        start = Vec3(v[0], v[1], dimension == 3 ? v[2] : 0);
        t0 = v[3];
    }
    const Real t = it.Values[15];
    InitialPoint record;
    InitInitialPoint(record, Item(parent).Type, 0, 1, 2, it.SubKind, it.ToolState, 0);
    record.Start = start;
    record.T0 = t0;
    // The run is given twice the distance from the start time to the item's time. For example t0 =
    // 1 and t = 4 give End = 7.
    record.End = 2 * (t - t0) + t0;
    // Only letters 1 up to ParamCount - 1 take their current value from the engine.
    if (record.Letter >= 1 && record.Letter < ParamCount) record.LetterValue = engine_.GetParam(record.Letter);
    const int code = solver_.TrajectoryPointAt(parent, record, t, out);
    // A stop key or an exhausted step budget counts as failure; any other code counts as reaching
    // the time.
    return code != kStopKey && code != kTooManySteps;
}

bool TrajectoryItems::RebuildTrajectoryPoint(int n) {
    Vec3 p;
    if (!PointAtItemTime(n, p)) return false;
    auto& T = Item(n).Trees;
    T[0].reset(ExprNumber(p.x));
    T[1].reset(ExprNumber(p.y));
    T[2].reset(ExprNumber(p.z));
    return true;
}

bool TrajectoryItems::RebuildTrajectoryVectorOrLine(int n) {
    Vec3 p;
    if (!PointAtItemTime(n, p)) return false;
    PlotItem& it = Item(n);
    PlotItem& parent = Item(it.Parent);
    const bool space = solver_.Settings().Dimension == 3;
    Vec3 v;
    bool ok = true;
    {
        // The guard's block encloses SetXYZ and the evaluation of the parent's field formulas at
        // p. Evaluation stops at the first missing or failing formula, which leaves the item's
        // trees as they were.
        ParamGuard params(engine_.Params);
        solver_.SetXYZ(p);
        Real* out[3] = {&v.x, &v.y, &v.z};
        for (int k = 0; k < (space ? 3 : 2) && ok; ++k) {
            ExprNode* tree = parent.Trees[std::size_t(k)].get();
            ok = tree && engine_.Evaluate(tree);
            if (ok) *out[k] = tree->value.re;
        }
    }
    if (!ok) return false;
    auto& T = it.Trees;
    // Each coordinate tree is built from the field value, the letter t and the coordinate of p; in
    // the plane z becomes the number 0.
    T[0].reset(ExprLinearLeaf(v.x, OpLetterT, p.x));
    T[1].reset(ExprLinearLeaf(v.y, OpLetterT, p.y));
    T[2].reset(space ? ExprLinearLeaf(v.z, OpLetterT, p.z) : ExprNumber(0));
    // The trees have to exist before the derivative trees are built, and both come before the
    // space-curve node or the curvature tree.
    ItemCompiler& c = builder_.Compiler();
    c.BuildDerivativeTrees(n);
    if (space)
        c.BuildSpaceCurveNode(n);
    else
        c.BuildCurvatureTree(n);
    return true;
}

bool TrajectoryItems::Rebuild(int n) {
    // Items of any other derivation need no rebuild and report success.
    switch (Item(n).Derivation) {
        case kDerivedTrajectoryPoint: return RebuildTrajectoryPoint(n);
        case kDerivedTrajectoryVector:
        case kDerivedTrajectoryLine: return RebuildTrajectoryVectorOrLine(n);
        default: return true;
    }
}

int TrajectoryItems::AddTrajectoryPointItem(int parent, const InitialPoint& record, Real t, int pointSize) {
    const int n = builder_.Append(solver_.Settings().Dimension == 3 ? kItemPoint3D : kItemPoint2D);
    if (n < 0) return -1;
    FillDerivedTexts(record, n, parent, t);
    PlotItem& it = Item(n);
    it.Derivation = kDerivedTrajectoryPoint;
    it.Pen.Width = std::int16_t(pointSize);
    // A point that cannot be reached leaves no half-built item: it is dropped and -1 is returned.
    if (!RebuildTrajectoryPoint(n)) {
        builder_.Drop(n);
        return -1;
    }
    return n;
}

int TrajectoryItems::AddTrajectoryVectorOrLine(int parent, const InitialPoint& record, Real t, int kind,
                                               Real length, Real speed, Real viewSpan) {
    const int dimension = solver_.Settings().Dimension == 3 ? 3 : 2;
    // The item type is dimension·101 + 1, so 203 in the plane and 304 in space.
    const int n = builder_.Append(dimension * 101 + 1);
    if (n < 0) return -1;
    FillDerivedTexts(record, n, parent, t);
    PlotItem& it = Item(n);
    it.Derivation = std::int16_t(kind);
    if (kind == kDerivedTrajectoryVector) {
        // The vector runs over 0..length/speed only when both values are above their thresholds,
        // otherwise over 0..1. For example length 2 and speed 4 give 0..0.5.
        const Real upper = length > 1e-16L && speed > 1e-13L ? length / speed : 1;
        it.RangeFrom.re = 0;
        it.RangeTo.re = upper;
        it.Values[9] = upper;
        it.Count30 = 0;
        it.Opt58 = 1;
    } else {
        // For example viewSpan 10 and speed 7 give the range -0.5..0.5; a speed of 1e-13 or less
        // gives -2..2.
        const Real upper = speed > 1e-13L ? 0.35L * viewSpan / speed : 2;
        it.RangeFrom.re = -upper;
        it.RangeTo.re = upper;
    }
    if (!RebuildTrajectoryVectorOrLine(n)) {
        builder_.Drop(n);
        return -1;
    }
    return n;
}

}  // namespace marlith
