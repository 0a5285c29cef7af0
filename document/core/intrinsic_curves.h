#pragma once
// Intrinsic curves: curves given by their curvature (and in space their torsion) as functions of
// the arc length, traced from a start point and start direction (in space also a start normal)
// at arc length 0.
//
// Item trees (225 in the plane): 0 the curvature, 1 and 2 the start point, 3 and 4 the start
// direction. In space (325): 0 the curvature, 1 the torsion, 2 a triple node (code 223) whose
// three children are the triple nodes of the start point, the start tangent and the start
// normal. The formulas read the arc length as the parameter S, which the steps leave at the last
// arc length they used. A Frenet indicatrix (derived kind 190 of a 325 item) has the same trees
// and shows the unit tangent (Count36 1), normal (2) or binormal (any other value).
//
// A run to arc length s takes m = max(10, integer part of |s| x StepDivisor) steps of s / m.
// The plane step advances the tangent angle by the curvature averaged with the weights 1/4, 1/2,
// 1/4 at the start, middle and end of the step, and moves along the bisector of the old and the
// new tangent; the space step is a classical Runge-Kutta step of the Frenet equations on the
// frame, made orthonormal again, followed by a move along the new tangent.
//
// A curvature, torsion or start field that cannot be evaluated is never replaced by a stale
// value: a step that meets one changes nothing and reports it, a run ends at the last good point,
// a run whose start cannot be evaluated draws nothing (kIntrinsicUndefinedStart), and the
// point-at-s queries report the point undefined.

#include <cstdint>

#include "base/vectors.h"
#include "document/core/loop_control.h"
#include "document/core/plot_item.h"

namespace marlith {

class EvalProgram;
class FormulaEngine;
struct ExprNode;

// The letter index of S, the arc length.
constexpr int kArcLengthParam = 'S' - '@';
// The derived kind of a Frenet indicatrix.
constexpr std::int16_t kDerivedFrenetIndicatrix = 190;

// Results of the runs besides 0 and kStopKey.
constexpr int kIntrinsicUndefinedStart = 1;   // a start field or the curvature at 0 is undefined
constexpr int kIntrinsicDegenerateStart = 6;  // no start direction, or a normal along the tangent

// Steps one run or query may take (about ten seconds of the plainest curve).
constexpr std::int64_t kIntrinsicStepBudget = 100'000'000;

// The steps of a run to arc length s: max(10, integer part of |s| x divisor); a count beyond any
// budget when that is not a finite number.
std::int64_t IntrinsicStepCount(Real s, int divisor);

// State of a plane integration: arc length, tangent angle (radians), curvature at s, unit
// tangent and point.
struct PlaneIntrinsicState {
    Real s = 0;
    Real theta = 0;
    Real k = 0;
    Vec2 T{1, 0};
    Vec2 P;
};

// State of a space integration: arc length, curvature and torsion at s, the right-handed
// orthonormal frame (B = T x N) and the point.
struct SpaceIntrinsicState {
    Real s = 0;
    Real k = 0;
    Real t = 0;
    Vec3 T{1, 0, 0};
    Vec3 N{0, 1, 0};
    Vec3 B{0, 0, 1};
    Vec3 P;
};

// 0 with the three real parts in out; 1 when the node is not a triple node or a child cannot be
// evaluated (the children are evaluated in order up to the first failure; out is untouched).
int EvaluateTripleNode(FormulaEngine& engine, Vec3& out, ExprNode* node);

// One plane step of length h (negative: backward). The state must hold the curvature at s. False,
// state unchanged, when the curvature is undefined in the middle or at the end of the step.
bool IntrinsicStep2D(FormulaEngine& engine, EvalProgram& kappa, Real h, PlaneIntrinsicState& state);

// The Frenet equations: dT = kN, dN = -kT + tB, dB = -tN.
void FrenetDerivatives(const Vec3& T, const Vec3& N, const Vec3& B, Real k, Real t, Vec3& dT, Vec3& dN, Vec3& dB);

// T := T / |T|; N := (B x T) / |B x T|; B := T x N (the incoming N is not used). False when T or
// B x T is too short to normalise; the vectors not yet rebuilt keep their values.
bool OrthonormalizeFrame(Vec3& T, Vec3& N, Vec3& B);

// One space step of length h. The state must hold the curvature and torsion at s; on return they
// are those at the new s. False, state unchanged, when the curvature or torsion is undefined in
// the middle or at the end of the step.
bool IntrinsicStep3D(FormulaEngine& engine, EvalProgram& kappa, EvalProgram& tau, Real h, SpaceIntrinsicState& state);

// The point, unit tangent and curvature of a plane intrinsic curve (225) at arc length s, traced
// from 0. A start direction too short to normalise is taken as (1, 0). False (outputs untouched)
// when a start field or the curvature somewhere on the way is undefined, or the steps exceed the
// budget (kIntrinsicStepBudget, or what `loop` has left when that is less). With a loop, each step
// spends a step of its budget and polls a key first: S ends the query, false.
bool IntrinsicPointAt2D(FormulaEngine& engine, const PlotItem& item, Real s, Real& k, Vec2& P, Vec2& T,
                        LoopControl* loop = nullptr);

// The same in space (325): point, unit tangent and normal, curvature and torsion at s. A start
// tangent too short to normalise is taken as (1, 0, 0); a start normal along the tangent as a
// unit vector perpendicular to it.
bool IntrinsicPointAt3D(FormulaEngine& engine, const PlotItem& item, Real s, Real& k, Real& t, Vec3& P, Vec3& T,
                        Vec3& N, LoopControl* loop = nullptr);

// What a run shows: the start, then each step's arc length and drawn vector (the point, z = 0 in
// the plane; for an indicatrix the unit vector it shows).
class IntrinsicPathSink {
public:
    virtual ~IntrinsicPathSink() = default;
    virtual void StartPoint(Real s, const Vec3& w) {}
    virtual void StepPoint(Real s, const Vec3& w) = 0;
    // A plane curve traced both ways: the forward run to s max is done and the backward run to
    // s min follows.
    virtual void BetweenDirections() {}
};

// One run from arc length 0 to sEnd of a plane (225) or space (325, or its indicatrix) item. One
// key is polled per step; 0 when the run is done or ended at an undefined curvature, kStopKey
// when S stopped it, kIntrinsicUndefinedStart, kIntrinsicDegenerateStart (nothing shown), or
// kTooManySteps when the steps exceed the loop's budget (nothing shown).
int TraceIntrinsicArc2D(FormulaEngine& engine, LoopControl& loop, const PlotItem& item, Real sEnd,
                        IntrinsicPathSink& sink);
int TraceIntrinsicArc3D(FormulaEngine& engine, LoopControl& loop, const PlotItem& item, Real sEnd,
                        IntrinsicPathSink& sink);

// Both directions of an intrinsic item: the run to s max (the real part of RangeTo) when it is
// positive, then, unless that ended with a code, the run to s min (RangeFrom) when it is
// negative. A plane curve traced both ways tells the sink between the two runs.
int TraceIntrinsic(FormulaEngine& engine, LoopControl& loop, const PlotItem& item, IntrinsicPathSink& sink);

}  // namespace marlith
