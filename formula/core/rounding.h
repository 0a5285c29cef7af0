#pragma once
// Tables and the generic integrator behind the piecewise functions, ERF and integrals.

#include <functional>

#include "base/vectors.h"

namespace marlith {

inline constexpr int ErfTableSize = 641;
// erf(k/100) for k = 0..640.
extern const Real ErfTable[ErfTableSize];
// e^(-(k/100)^2) for k = 0..640.
extern const Real ErfSampleTable[ErfTableSize];

// erf(x): the table's value at the cell's start plus Simpson's rule over the rest of the cell
// (FormulaArithmetic::EvalErf); false for NaN.
bool RealErf(Real x, Real& out);
// RealErf's own tables, for code that computes erf as RealErf does: the start k/100 of cell k and
// e^(-(k/100)^2) there, for k = 0..ErfTableSize-1.
const Real* ErfCellStarts();
const Real* ErfSampleStarts();

// Token codes of the step functions whose derivative EvalStepDerivative evaluates.
inline constexpr int StepCodeSgn = 148;
inline constexpr int StepCodeFrac = 149;
inline constexpr int StepCodeHvs = 165;
inline constexpr int StepCodeFloor = 195;
inline constexpr int StepCodeCeil = 196;

// Composite Simpson rule over [a, b] (b < a integrates backwards) with RoundToInt(abs(b - a)
// * density) sub-intervals, clamped to 1..32767: 2n + 1 evaluations of integrand(x, value).
// stopRequested is asked once per sub-interval (it may be empty) and must only report whether
// the user asked to stop; it never runs commands. The value (the partial sum when stopped
// early) is written in every case; the result is true when every evaluation succeeded and no
// stop was requested.
bool SimpsonIntegrate(const std::function<bool(Real x, Real& value)>& integrand, Real a, Real b,
                      Real density, const std::function<bool()>& stopRequested, Real& out);

// SimpsonIntegrate's rule over n sub-intervals (1..32767, as SimpsonIntegrate counts them), with
// the integrand and the stop test called directly (the loop of integrals evaluated again and
// again): the same steps in the same order, so the same value to the last bit.
template <class Integrand, class Stop>
bool SimpsonIntegrateSteps(Integrand&& integrand, Real a, Real b, int n, Stop&& stopRequested, Real& out) {
    const Real h = (b - a) / n;
    Real f0 = 0, fm = 0, f1 = 0, sum = 0;
    bool ok = integrand(a, f0);
    bool running = true;
    for (int i = 1; i <= n && ok && running; ++i) {
        const Real x1 = i == n ? b : a + h;
        ok = integrand(a + h / 2, fm) && integrand(x1, f1);
        if (ok) {
            sum += f0 + 4 * fm + f1;
            f0 = f1;
        }
        a = x1;
        if (stopRequested()) running = false;
    }
    out = sum * h / 6;
    return ok && running;
}

}  // namespace marlith
