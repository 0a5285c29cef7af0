#pragma once
// Tables and the generic integrator behind the piecewise functions, ERF and integrals.

#include <functional>

#include "base/vectors.h"

namespace marlith {

inline constexpr int ErfTableSize = 641;
// erf(k/100) for k = 0..640.
extern const Real ErfTable[ErfTableSize];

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

}  // namespace marlith
