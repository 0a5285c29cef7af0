#pragma once
// Numeric integrals of the plot windows: the six classic sums over an interval, composite
// Simpson in one variable, nested Simpson over a rectangle and its polar form, and the integrals
// built from items: arc length, line integral, flux through a parametric surface, surface area.
//
// Each kernel builds its integrand once, lays it out as a flat evaluation program and samples it
// by setting a variable (its letter index in the parameter table: R 18, T 20, U 21, X 24, Y 25)
// and running the program; the variables are left at the last value sampled. A kernel polls one
// key per step through the loop control (a Simpson pass of an integrand without branch memory,
// sampled in rows, one per row of 64 steps) and stops on S (kStopKey), keeping the partial result;
// it refuses a count of steps beyond the control's budget (kTooManySteps) before it starts.
//
// A point where the integrand is undefined is never given another point's value: a sum that met
// one is marked undefined, and the Simpson, double, line, flux and surface kernels fail with
// kIntegralUndefined and leave their result untouched. An empty tree counts as undefined
// everywhere.
//
// Results: 0 done; kStopKey stopped by S (the partial result written); kIntegralUndefined;
// kTooManySteps; kBadCount (a count below 1); kBadItem (an item of a kind the kernel does not
// take); a derivative the surface needs and the engine cannot form gives the engine's code
// (17 or 117).

#include <array>
#include <cstdint>

#include "document/core/loop_control.h"
#include "document/core/plot_item.h"
#include "formula/core/expr_node.h"

namespace marlith {

class FormulaEngine;

constexpr int kIntegralUndefined = 1;  // "no entiendo": an integrand sample is undefined
constexpr int kBadItem = 6;            // "datos inconsistentes"
constexpr int kBadCount = 17;          // "fuera de límites"

// Steps an integral of a window may take: a one-variable integral with any count the dialogs
// accept, or a double integral of about 46,000 by 46,000.
constexpr std::int64_t kIntegralStepBudget = 2147483647;

// Letter indexes of the integration variables.
constexpr int kVariableR = 18;
constexpr int kVariableT = 20;
constexpr int kVariableU = 21;
constexpr int kVariableX = 24;
constexpr int kVariableY = 25;

// The six sums of IntegrateOverInterval, in the order windows keep them.
enum IntervalSumKind : int {
    kSumLeft,
    kSumMidpoint,
    kSumRight,
    kSumTrapezoid,
    kSumSimpson,
    kSumRandom,
    kIntervalSumCount
};

struct IntervalSums {
    std::array<Real, kIntervalSumCount> Values{};
    // False for a sum that met a point where the integrand is undefined (shown "indefinido").
    std::array<bool, kIntervalSumCount> Defined{};
};

// One parameter interval and its count of Simpson steps.
struct SimpsonRange {
    std::int32_t Count = 1000;
    Real From = 0;
    Real To = 5;
};

// A parameter rectangle: the inner variable's range and the outer one's.
struct SimpsonGrid {
    SimpsonRange Inner{100, 0, 5};
    SimpsonRange Outer{100, 0, 5};
};

// The six sums of f over [a, b] in n subintervals of the variable: left, midpoint, right and
// random-point sums (the random point drawn from the program's random generator in each
// subinterval), trapezoid and Simpson. A stop keeps the sums of the subintervals done.
int IntegrateOverInterval(FormulaEngine& engine, LoopControl& loop, ExprNode* f, int variable, Real a, Real b,
                          std::int32_t n, IntervalSums& out);

// Composite Simpson of f over the range in the variable.
int IntegrateInVariable(FormulaEngine& engine, LoopControl& loop, ExprNode* f, int variable,
                        const SimpsonRange& range, Real& out);

// Nested Simpson of f: in the inner variable over grid.Inner for each Simpson node of the outer
// variable over grid.Outer. A stop keeps the outer steps completed.
int DoubleIntegral(FormulaEngine& engine, LoopControl& loop, ExprNode* f, int inner, int outer,
                   const SimpsonGrid& grid, Real& out);

// DoubleIntegral of R times f, R inner over grid.Inner and T outer over grid.Outer.
int DoubleIntegralPolar(FormulaEngine& engine, LoopControl& loop, const ExprNode* f, const SimpsonGrid& grid,
                        Real& out);

// ---- integrands from items (null when a tree they need is empty) ----

// The speed of a curve (201, 202, 203; 304 in a space window) from its derivative trees 4, 5
// (and 6 with dimension 3), optimised; its variable is X for an explicit curve, T otherwise.
ExprTree ArcLengthIntegrand(FormulaEngine& engine, const PlotItem& curve, int dimension, int& variable);
// F(r(T)) . r'(T): the field's trees 0.. (dimension - 1) with X, Y (and Z) replaced, all at once,
// by the curve's trees 0, 1 (and 2), against the curve's derivative trees 4, 5 (and 6).
ExprTree LineIntegrand(FormulaEngine& engine, const PlotItem& field, const PlotItem& curve, int dimension);
// F(r(T, U)) . (r_T x r_U) of a field (310) and a parametric surface (303). code: the engine's
// code when a partial derivative of the surface cannot be formed.
ExprTree FluxIntegrand(FormulaEngine& engine, const PlotItem& field, const PlotItem& surface, int& code);
// The area element of a surface, with its inner and outer variables: X, Y for z = f(x, y) (301);
// R, T for z = f(r, t) (302), as sqrt((R f_r)^2 + f_t^2 + R^2), which is R sqrt(f_r^2 + (f_t/R)^2
// + 1) for R >= 0 and stays defined at R = 0; T, U for a parametric surface (303). code as above,
// or kBadItem for another kind.
ExprTree SurfaceAreaIntegrand(FormulaEngine& engine, const PlotItem& surface, int& inner, int& outer, int& code);

// ---- integrals of items ----

// The six sums of the arc length of a curve over [a, b] in n subintervals. An empty derivative
// tree leaves every sum undefined.
int ComputeArcLength(FormulaEngine& engine, LoopControl& loop, const PlotItem& curve, int dimension, Real a, Real b,
                     std::int32_t n, IntervalSums& out);
// The line integral of a field (210 in the plane, 310 in space) along a curve (203, 304) over T.
int ComputeLineIntegral(FormulaEngine& engine, LoopControl& loop, const PlotItem& field, const PlotItem& curve,
                        int dimension, const SimpsonRange& range, Real& out);
// The flux of a field (310) through a parametric surface (303): T inner, U outer.
int FluxIntegral(FormulaEngine& engine, LoopControl& loop, const PlotItem& field, const PlotItem& surface,
                 const SimpsonGrid& grid, Real& out);
// The area of a surface (301, 302, 303) over the grid of its own variables (SurfaceAreaIntegrand).
int SurfaceIntegral(FormulaEngine& engine, LoopControl& loop, const PlotItem& surface, const SimpsonGrid& grid,
                    Real& out);

}  // namespace marlith
