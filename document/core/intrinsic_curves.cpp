/*
 * Traces curves given by curvature (and in space torsion) as functions of arc length, either as a
 * whole run handed point by point to a sink or as a single point-at-s query. Each entry point
 * follows one path: runSteps fixes the step count and length and checks the budget, the curvature
 * (and torsion) trees are wrapped in EvalProgram objects, planeStart or spaceStart builds the
 * state at arc length 0 from the item's start fields, and IntrinsicStep2D or IntrinsicStep3D is
 * repeated. The evaluation programs set the arc-length parameter S in the shared FormulaEngine
 * each time they run. Queries retrace from 0 on every call, and traces run forward and backward
 * separately, both starting at 0.
 */
#include "document/core/intrinsic_curves.h"

#include <algorithm>
#include <cmath>

#include "base/geometry.h"
#include "canvas/core/canvas_geometry.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 scaled(Real c, const Vec3& a) { return {c * a.x, c * a.y, c * a.z}; }
// a + c b
Vec3 addScaled(const Vec3& a, Real c, const Vec3& b) { return {a.x + c * b.x, a.y + c * b.y, a.z + c * b.z}; }

// The item's k-th tree as a borrowed pointer, null when that slot holds no tree.
ExprNode* tree(const PlotItem& item, int k) { return item.Trees[std::size_t(k)].get(); }

// False for a missing tree or a failed evaluation, and out is then left as it was; only the real
// part of the value is used.
bool evaluate(FormulaEngine& e, ExprNode* t, Real& out) {
    if (!t || !e.Evaluate(t)) return false;
    out = t->value.re;
    return true;
}

// The frame as three vectors stepped together.
struct Frame {
    // T, N and B are stepped as one state so that a Runge-Kutta stage can advance all three
    // together.
    Vec3 T, N, B;
};

// The slope of the frame at one Runge-Kutta stage, taking the curvature and torsion that belong to
// that stage.
Frame derivatives(const Frame& x, Real k, Real t) {
    Frame d;
    FrenetDerivatives(x.T, x.N, x.B, k, t, d.T, d.N, d.B);
    return d;
}

// x + c d for each of the three vectors; this forms the stage states and the weighted sum of the
// slopes.
Frame addScaled(const Frame& x, Real c, const Frame& d) {
    return {addScaled(x.T, c, d.T), addScaled(x.N, c, d.N), addScaled(x.B, c, d.B)};
}

// The start of a plane run: curvature at 0, point and unit direction. 0, or the start code.
int planeStart(FormulaEngine& e, const PlotItem& item, EvalProgram& kappa, PlaneIntrinsicState& st,
               bool defaultDirection) {
    // The state is built in a local and copied to st only when every field evaluates, so a failed
    // start leaves st as it was.
    PlaneIntrinsicState s;
    Real px = 0, py = 0, dx = 0, dy = 0;
    // The curvature at S = 0 is evaluated first, then trees 1 to 4 in order; the first failure
    // stops the rest and gives kIntrinsicUndefinedStart.
    if (!kappa.RunAt(e, kArcLengthParam, 0, s.k) || !evaluate(e, tree(item, 1), px) ||
        !evaluate(e, tree(item, 2), py) || !evaluate(e, tree(item, 3), dx) || !evaluate(e, tree(item, 4), dy))
        return kIntrinsicUndefinedStart;
    s.P = Vec2(px, py);
    s.T = Vec2(dx, dy);
    // A zero start direction is turned into (1, 0) for the queries (defaultDirection) and refused
    // with kIntrinsicDegenerateStart for a drawn run.
    if (!Vec2Normalize(s.T)) {
        if (!defaultDirection) return kIntrinsicDegenerateStart;
        s.T = Vec2(1, 0);
    }
    // The plane step advances this angle, not the vector, so theta must match the unit tangent
    // from the start.
    s.theta = AngleOfVec2(s.T);
    st = s;
    return 0;
}

// The start of a space run: curvature and torsion at 0 and the frame from the start fields.
// 0, or the start code. With defaults, a tangent too short becomes (1, 0, 0) and a normal along
// the tangent a unit perpendicular of it.
int spaceStart(FormulaEngine& e, const PlotItem& item, EvalProgram& kappa, EvalProgram& tau, SpaceIntrinsicState& st,
               bool defaults) {
    SpaceIntrinsicState s;
    // Tree 2 is the outer triple whose three children hold the start point, the start tangent and
    // the start normal.
    ExprNode* fields = tree(item, 2);
    Vec3 V;
    if (!kappa.RunAt(e, kArcLengthParam, 0, s.k) || !tau.RunAt(e, kArcLengthParam, 0, s.t) || !fields ||
        fields->op != OpTriple || EvaluateTripleNode(e, s.P, fields->left) != 0 ||
        EvaluateTripleNode(e, s.T, fields->right) != 0 || EvaluateTripleNode(e, V, fields->third) != 0)
        return kIntrinsicUndefinedStart;
    if (!Vec3Normalize(s.T)) {
        if (!defaults) return kIntrinsicDegenerateStart;
        s.T = Vec3(1, 0, 0);
    }
    Vec3 foot;
    Real along = 0;
    // Only the part of V perpendicular to T is kept as the normal. Example: T = (1, 0, 0) and V =
    // (1, 2, 0) give foot (1, 0, 0), so N = (0, 2, 0), which becomes (0, 1, 0).
    const bool projected = ProjectOnLine3(V, Vec3(), s.T, foot, along);
    s.N = Vec3(V.x - foot.x, V.y - foot.y, V.z - foot.z);
    if (!projected || !Vec3Normalize(s.N)) {
        if (!defaults) return kIntrinsicDegenerateStart;
        Vec3 second;
        // Only the first perpendicular is used as the normal; the second is discarded, and B is
        // rebuilt below.
        PerpendicularFrame(s.T, false, s.N, second);
        Vec3Normalize(s.N);
    }
    // B is derived as T x N, so the frame is right-handed whatever start normal was given.
    s.B = Vec3Cross(s.T, s.N);
    st = s;
    return 0;
}

// The vector a space run shows: the point, or the frame vector of an indicatrix.
Vec3 drawnVector(const PlotItem& item, const SpaceIntrinsicState& st) {
    // A space curve draws its point; an indicatrix draws the frame vector that Count36 selects,
    // with the binormal for any value other than 1 or 2.
    if (item.Derivation != kDerivedFrenetIndicatrix) return st.P;
    switch (item.Count36) {
        case 1: return st.T;
        case 2: return st.N;
        default: return st.B;
    }
}

// m and h of a run to sEnd; false when the steps exceed the budget.
bool runSteps(Real sEnd, int divisor, std::int64_t budget, std::int64_t& m, Real& h) {
    // Example: sEnd = 2.5 with divisor 100 gives m = 250 and h = 0.01; sEnd = -0.05 gives |s| x
    // 100 = 5, raised to m = 10, so h = -0.005 and the run goes backward.
    m = IntrinsicStepCount(sEnd, divisor);
    // The budget is checked before anything is evaluated, so a run that is too long shows nothing
    // at all.
    if (m > budget) return false;
    h = sEnd / static_cast<Real>(m);
    return true;
}

// The steps a point-at-s query may take: those its loop has left, at most kIntrinsicStepBudget.
std::int64_t queryBudget(const LoopControl* loop) {
    // Without a loop, the fixed budget kIntrinsicStepBudget applies.
    return loop ? std::min(loop->StepsLeft, kIntrinsicStepBudget) : kIntrinsicStepBudget;
}

// Before each step of a query: a step of its loop's budget and a key; false at S.
bool queryStep(LoopControl* loop) { return !loop || (loop->Spend() && loop->Poll() != kStopKey); }

}  // namespace

std::int64_t IntrinsicStepCount(Real s, int divisor) {
    // The magnitude is used, so a backward run takes as many steps as a forward run of the same
    // length.
    const Real q = std::fabs(s) * divisor;
    // The negated test also catches NaN and infinity. Staying below 9e18 keeps the cast under
    // INT64_MAX, and INT64_MAX in turn exceeds any budget.
    if (!(q < 9e18L)) return INT64_MAX;
    const auto m = static_cast<std::int64_t>(q);
    // A run has at least 10 steps, even at s = 0.
    return m < 10 ? 10 : m;
}

// The three children are evaluated into a local array, and out is written only after all three
// succeed.
int EvaluateTripleNode(FormulaEngine& e, Vec3& out, ExprNode* node) {
    if (!node || node->op != OpTriple) return 1;
    Real v[3] = {0, 0, 0};
    ExprNode* children[3] = {node->left, node->right, node->third};
    for (int k = 0; k < 3; ++k)
        if (!evaluate(e, children[k], v[k])) return 1;
    out = Vec3(v[0], v[1], v[2]);
    return 0;
}

bool IntrinsicStep2D(FormulaEngine& e, EvalProgram& kappa, Real h, PlaneIntrinsicState& st) {
    Real km = 0, k1 = 0;
    const Real s1 = st.s + h;
    // Both curvatures are evaluated before the state is touched, so an undefined value leaves the
    // whole state unchanged.
    if (!kappa.RunAt(e, kArcLengthParam, st.s + h / 2, km) || !kappa.RunAt(e, kArcLengthParam, s1, k1)) return false;
    // The weights 1/4, 1/2, 1/4 are applied to the curvature at the start, middle and end of the
    // step. Example: constant curvature 1 with h = 0.1 turns the angle by exactly 0.1.
    st.theta += h * (st.k + 2 * km + k1) / 4;
    const Vec2 T1(std::cos(st.theta), std::sin(st.theta));
    Vec2 w((st.T.x + T1.x) / 2, (st.T.y + T1.y) / 2);
    // When the average of the old and new tangents cannot be given length h, the point stays where
    // it is, while the tangent, curvature and s still advance.
    if (Vec2SetLength(w, h)) {
        st.P.x += w.x;
        st.P.y += w.y;
    }
    // The new tangent comes from the accumulated angle, so the stored T stays unit length with no
    // drift.
    st.T = T1;
    st.k = k1;
    st.s = s1;
    return true;
}

void FrenetDerivatives(const Vec3& T, const Vec3& N, const Vec3& B, Real k, Real t, Vec3& dT, Vec3& dN, Vec3& dB) {
    dT = scaled(k, N);
    dN = add(scaled(-k, T), scaled(t, B));
    dB = scaled(-t, N);
}

// The incoming N is ignored: N is rebuilt from B x T and B from T x N. Each output is assigned
// only once its own normalisation succeeds.
bool OrthonormalizeFrame(Vec3& T, Vec3& N, Vec3& B) {
    Vec3 t = T;
    if (!Vec3Normalize(t)) return false;
    T = t;
    Vec3 n = Vec3Cross(B, T);
    if (!Vec3Normalize(n)) return false;
    N = n;
    B = Vec3Cross(T, N);
    return true;
}

bool IntrinsicStep3D(FormulaEngine& e, EvalProgram& kappa, EvalProgram& tau, Real h, SpaceIntrinsicState& st) {
    const Real sm = st.s + h / 2, s1 = st.s + h;
    Real km = 0, tm = 0, k1 = 0, t1 = 0;
    // All four values (curvature and torsion at the midpoint and at the end) are evaluated before
    // the state changes; the midpoint pair serves both middle stages.
    if (!kappa.RunAt(e, kArcLengthParam, sm, km) || !tau.RunAt(e, kArcLengthParam, sm, tm) ||
        !kappa.RunAt(e, kArcLengthParam, s1, k1) || !tau.RunAt(e, kArcLengthParam, s1, t1))
        return false;
    const Frame x{st.T, st.N, st.B};
    const Frame d1 = derivatives(x, st.k, st.t);
    const Frame d2 = derivatives(addScaled(x, h / 2, d1), km, tm);
    const Frame d3 = derivatives(addScaled(x, h / 2, d2), km, tm);
    const Frame d4 = derivatives(addScaled(x, h, d3), k1, t1);
    // d1 + 2 d2 + 2 d3 + d4, the classical fourth-order weights; scaling by h/6 on the next line
    // completes the step.
    const Frame sum = addScaled(addScaled(addScaled(d1, 2, d2), 2, d3), 1, d4);
    Frame next = addScaled(x, h * (Real(1) / 6), sum);
    // The Runge-Kutta result is only nearly orthonormal, so it is rebuilt here. The return value
    // is not checked.
    OrthonormalizeFrame(next.T, next.N, next.B);
    st.T = next.T;
    st.N = next.N;
    st.B = next.B;
    // The point moves by h along the tangent after the frame update, so the move uses the tangent
    // at the end of the step.
    st.P = addScaled(st.P, h, st.T);
    st.k = k1;
    st.t = t1;
    st.s = s1;
    return true;
}

// Retraces from arc length 0 on every call. The outputs are written only after all m steps
// succeed.
bool IntrinsicPointAt2D(FormulaEngine& e, const PlotItem& item, Real s, Real& k, Vec2& P, Vec2& T, LoopControl* loop) {
    std::int64_t m = 0;
    Real h = 0;
    if (!runSteps(s, item.StepDivisor, queryBudget(loop), m, h)) return false;
    EvalProgram kappa(tree(item, 0));
    // An item with no curvature tree has no point.
    if (!kappa.Tree()) return false;
    PlaneIntrinsicState st;
    // With defaults, a zero start direction still gives a point.
    if (planeStart(e, item, kappa, st, true) != 0) return false;
    for (std::int64_t i = 0; i < m; ++i)
        if (!queryStep(loop) || !IntrinsicStep2D(e, kappa, h, st)) return false;
    k = st.k;
    P = st.P;
    T = st.T;
    return true;
}

bool IntrinsicPointAt3D(FormulaEngine& e, const PlotItem& item, Real s, Real& k, Real& t, Vec3& P, Vec3& T, Vec3& N,
                        LoopControl* loop) {
    std::int64_t m = 0;
    Real h = 0;
    if (!runSteps(s, item.StepDivisor, queryBudget(loop), m, h)) return false;
    // Tree 0 is the curvature and tree 1 the torsion; both are required.
    EvalProgram kappa(tree(item, 0)), tau(tree(item, 1));
    if (!kappa.Tree() || !tau.Tree()) return false;
    SpaceIntrinsicState st;
    if (spaceStart(e, item, kappa, tau, st, true) != 0) return false;
    for (std::int64_t i = 0; i < m; ++i)
        if (!queryStep(loop) || !IntrinsicStep3D(e, kappa, tau, h, st)) return false;
    k = st.k;
    t = st.t;
    P = st.P;
    T = st.T;
    N = st.N;
    return true;
}

int TraceIntrinsicArc2D(FormulaEngine& e, LoopControl& loop, const PlotItem& item, Real sEnd,
                        IntrinsicPathSink& sink) {
    std::int64_t m = 0;
    Real h = 0;
    // The budget is whatever the loop has left, without the kIntrinsicStepBudget cap that queries
    // apply.
    if (!runSteps(sEnd, item.StepDivisor, loop.StepsLeft, m, h)) return kTooManySteps;
    EvalProgram kappa(tree(item, 0));
    if (!kappa.Tree()) return kIntrinsicUndefinedStart;
    PlaneIntrinsicState st;
    // A start code (undefined or degenerate) is returned before the sink hears anything.
    if (const int code = planeStart(e, item, kappa, st, false)) return code;
    sink.StartPoint(st.s, Vec3(st.P.x, st.P.y, 0));
    int key = 0;
    // The run ends after m steps, on the stop key, when the loop's budget is spent, or at the
    // first undefined curvature. Only the stop key changes the result from 0.
    for (std::int64_t i = 0; i < m && key != kStopKey; ++i) {
        if (!loop.Spend() || !IntrinsicStep2D(e, kappa, h, st)) break;
        sink.StepPoint(st.s, Vec3(st.P.x, st.P.y, 0));
        // The poll follows each drawn step, so a stop takes effect before the next step is
        // evaluated.
        key = loop.Poll();
    }
    return key == kStopKey ? kStopKey : 0;
}

int TraceIntrinsicArc3D(FormulaEngine& e, LoopControl& loop, const PlotItem& item, Real sEnd,
                        IntrinsicPathSink& sink) {
    std::int64_t m = 0;
    Real h = 0;
    if (!runSteps(sEnd, item.StepDivisor, loop.StepsLeft, m, h)) return kTooManySteps;
    EvalProgram kappa(tree(item, 0)), tau(tree(item, 1));
    if (!kappa.Tree() || !tau.Tree()) return kIntrinsicUndefinedStart;
    SpaceIntrinsicState st;
    if (const int code = spaceStart(e, item, kappa, tau, st, false)) return code;
    // The start is reported with arc length 0 and the vector the item draws: the point, or a frame
    // vector for an indicatrix.
    sink.StartPoint(st.s, drawnVector(item, st));
    int key = 0;
    for (std::int64_t i = 0; i < m && key != kStopKey; ++i) {
        if (!loop.Spend() || !IntrinsicStep3D(e, kappa, tau, h, st)) break;
        sink.StepPoint(st.s, drawnVector(item, st));
        key = loop.Poll();
    }
    return key == kStopKey ? kStopKey : 0;
}

int TraceIntrinsic(FormulaEngine& e, LoopControl& loop, const PlotItem& item, IntrinsicPathSink& sink) {
    const bool plane = item.Type == kItemIntrinsic;
    // Items of other types trace nothing and report 0.
    if (!plane && item.Type != kItemIntrinsic3D) return 0;
    const auto run = plane ? TraceIntrinsicArc2D : TraceIntrinsicArc3D;
    // Example: RangeFrom -2 and RangeTo 3 give a run from 0 to 3, then BetweenDirections, then a
    // run from 0 to -2. RangeFrom 1 and RangeTo 3 give only the forward run.
    const Real sMin = item.RangeFrom.re, sMax = item.RangeTo.re;
    int result = 0;
    if (sMax > 0) result = run(e, loop, item, sMax, sink);
    // Only plane curves are told about the switch, and only when the forward run ended with 0.
    if (plane && sMin < 0 && sMax > 0 && result == 0) sink.BetweenDirections();
    // When sMax is not positive, result is still 0, so the backward run happens alone.
    if (result == 0 && sMin < 0) result = run(e, loop, item, sMin, sink);
    return result;
}

}  // namespace marlith
