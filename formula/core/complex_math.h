#pragma once
// Guarded real and complex arithmetic of the formula engine: products, quotients, powers, roots,
// exponentials, logarithms, the circular and hyperbolic functions and their inverses.
//
// Conventions shared by every routine:
// - The result goes through an out-parameter; the return value says whether the function is
//   defined at the argument (false: undefined, no message). What the result holds after a false
//   return is of no use to callers.
// - Arguments are tested before any runtime mathematical function is called, so nothing depends
//   on floating-point exceptions: exponents below 5000 in magnitude, real angles up to 5e18, no
//   square root of a negative real, no logarithm of a non-positive real.
// - Real products and quotients saturate at +-ExpMax; they are 0 when both factors (dividend and
//   reciprocal divisor) lie below ExpMin, and keep a smaller result of other operands. Complex
//   products and quotients fail when an operand or the result has abs(re) + abs(im) above
//   BigValue; a complex result below Epsilon in that measure becomes 0.
// - Each routine has a real path (real parts only) and a complex path, chosen by ComplexEval.
//
// FormulaArithmetic carries the evaluation mode. The formula layer's evaluation state derives
// from it, so the routines are members of every formula window.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "formula/core/constants.h"
#include "base/text_helpers.h"
#include "base/vectors.h"

namespace marlith {

// Coefficients of the asymptotic polygamma series, orders 0..6 (entry 0 unused).
using PolygammaTables = std::array<std::array<Real, 10>, 7>;

class FormulaArithmetic {
public:
    FormulaArithmetic() { BuildSeriesTables(); }

    // Complex evaluation (set around the evaluation of complex mappings); real otherwise.
    bool ComplexEval = false;
    // Filled by BuildSeriesTables (the constructor already does so).
    PolygammaTables Polygamma{};

    // ---- products and quotients ----
    // a/b; branch = -1 when exactly one of a, b is negative (0 counts as non-negative), else +1.
    bool EvalRealDiv(Real a, Real b, Real& out, std::int32_t& branch) const;
    bool EvalRealMul(Real a, Real b, Real& out) const;
    // z/w by scaled division; fails only for w = 0, a dividend above BigValue or a result above it.
    bool EvalComplexDiv(Complex z, Complex w, Complex& out) const;
    // z*w (real evaluation: the real parts through EvalRealMul).
    bool EvalMul(Complex z, Complex w, Complex& out) const;

    // ---- exponential and circular functions ----
    bool EvalExp(Complex z, Complex& out) const;
    // (cos t, sin t); always true.
    bool EvalCisKernel(Real t, Complex& out) const;
    bool EvalCis(Complex z, Complex& out) const;
    bool EvalCos(Complex z, Complex& out) const;
    bool EvalSin(Complex z, Complex& out) const;
    // The quotient members write the sign of their denominator into branch (real path only).
    bool EvalTan(Complex z, Complex& out, std::int32_t& branch) const;
    bool EvalSec(Complex z, Complex& out, std::int32_t& branch) const;
    bool EvalCsc(Complex z, Complex& out, std::int32_t& branch) const;
    bool EvalCot(Complex z, Complex& out, std::int32_t& branch) const;
    bool EvalArccos(Complex z, Complex& out) const;
    bool EvalArcsin(Complex z, Complex& out) const;
    bool EvalArctan(Complex z, Complex& out) const;
    bool EvalArccot(Complex z, Complex& out) const;

    // ---- hyperbolic functions ----
    bool EvalCosh(Complex z, Complex& out) const;
    bool EvalSinh(Complex z, Complex& out) const;
    bool EvalTanh(Complex z, Complex& out) const;
    bool EvalSech(Complex z, Complex& out) const;
    bool EvalCoth(Complex z, Complex& out, std::int32_t& branch) const;
    bool EvalCsch(Complex z, Complex& out, std::int32_t& branch) const;
    bool EvalReciprocalHyperbolic(Complex z, Complex& out, std::int32_t& branch, Real (*realFn)(Real), Real farValue,
                                  bool (FormulaArithmetic::*complexFn)(Complex, Complex&) const) const;
    bool EvalArgsinh(Complex z, Complex& out) const;
    bool EvalArgcosh(Complex z, Complex& out) const;
    bool EvalArgtanh(Complex z, Complex& out) const;
    bool EvalArgcoth(Complex z, Complex& out) const;

    // ---- powers, roots, logarithms ----
    // x^n by square-and-multiply with guarded products.
    bool EvalIntPower(int n, Real x, Real& out) const;
    bool EvalComplexIntPower(int n, Complex z, Complex& out) const;
    // a^n mod m for POW(n, MOD(a, m)): a and m are the values of the MOD node's two arguments;
    // both must lie within 1e-9 of integers and m must be at least 2. The remainder takes the
    // sign of a^n (as a running remainder of a dividend would); n <= 0 gives 1.
    bool EvalModPower(int n, Complex a, Complex m, Real& out) const;
    // x^y for real x >= 0; 0^y is 0 for y > 0 and undefined for y <= 0.
    bool EvalRealPower(Real x, Real y, Real& out) const;
    // z^w for the operator ^ (an exponent within 1e-9 of an integer takes the integer path).
    bool EvalPower(Complex z, Complex w, Complex& out) const;
    bool EvalSqrt(Complex z, Complex& out) const;
    // n-th root: real odd roots of negative numbers are negative; complex: principal root.
    bool EvalRoot(int n, Complex z, Complex& out) const;
    bool EvalLn(Complex z, Complex& out) const;
    bool EvalLog10(Complex z, Complex& out) const;

    // ---- piecewise functions (rounding.cpp) ----
    // The piece number is the low 32 bits of the integer the function switches on; it changes
    // where the function jumps. The rounding functions fail for abs(x) >= 2^63.
    bool EvalFrac(Real x, Real& out, std::int32_t& piece) const;     // x - INT x
    bool EvalIntPart(Real x, Real& out, std::int32_t& piece) const;  // truncation toward 0
    // x mod abs(y) in [0, abs(y)); fails for abs(y) < ExpMin or abs(x / y) >= 2^63.
    bool EvalMod(Real x, Real y, Real& out, std::int32_t& piece) const;
    bool EvalFloor(Real x, Real& out, std::int32_t& piece) const;
    bool EvalCeil(Real x, Real& out, std::int32_t& piece) const;
    // Real: -1, 0, +1 (piece = the value). Complex: z / abs(z), or z itself when abs(z) is tiny
    // (piece untouched). Always true.
    bool EvalSgn(Complex z, Complex& out, std::int32_t& piece) const;
    // 1 for x >= 0, else 0 (piece = the value). Always true.
    bool EvalHvs(Real x, Real& out, std::int32_t& piece) const;
    // Derivative of the step function with token code stepCode (SGN, FRAC, HVS, FLOOR, CEIL):
    // 1 for FRAC, 0 for the others; undefined within 1e-13 of a jump.
    bool EvalStepDerivative(Real x, int stepCode, Real& out) const;
    // Error function from a table of erf(k/100) and a 20-interval Simpson correction. Always true.
    bool EvalErf(Real x, Real& out) const;
    // Normal density e^(-x^2/2)/sqrt(2 pi); 0 for abs(x) > 10. Always true.
    bool EvalGauss(Real x, Real& out) const;

    // ---- special functions (special_functions.cpp) ----
    // Gamma; the piece number is floor(x) (real evaluation). Fails at the poles 0, -1, -2, ...,
    // for abs(x) < 1e-16 and when the value leaves the exponent range (x above about 861).
    bool EvalGamma(Complex z, Complex& out, std::int32_t& piece) const;
    bool EvalRealGamma(Real x, Real& out, std::int32_t& piece) const;
    // Polygamma of order RoundToInt(order) 0..6 at z (other orders give 0, true).
    bool EvalPsi(Complex z, Complex& out, Complex order, std::int32_t& piece) const;
    bool EvalRealPsi(Real x, Real& out, Real order, std::int32_t& piece) const;
    // Recurrence to x >= 11 and the asymptotic series, for x > 0 and n in 0..6.
    Real PolygammaSeries(Real x, int n, bool& ok) const;
    bool ComplexPolygammaSeries(Complex z, int n, Complex& out) const;
    void BuildSeriesTables();
    // Generalised binomial coefficient x over r (r <= 0 gives 1); fails above BigValue.
    // stepsLeft (when given) is the loop budget: each factor takes one step, and the function
    // fails, leaving -1 there, when the budget runs out (x near r keeps the product near 1 for
    // all r factors, up to 2^31 of them).
    bool EvalBinom(Real x, int r, Real& out, std::int64_t* stepsLeft = nullptr) const;
    Real MaxValue(Real a, Real b) const { return a < b ? b : a; }
    Real MinValue(Real a, Real b) const { return a < b ? a : b; }
    // (modulus, angle in (-pi, pi]) as a pair; always true.
    bool ComplexToPolar(Complex z, Complex& out) const;
    // Arithmetic-geometric mean of a, b >= 0.
    bool EvalAgm(Real a, Real b, Real& out, Real tolerance) const;
    // Complete elliptic integral of the first kind K(m) for 0 <= m < 1.
    bool EvalEllipticK(Real m, Real& out, Real tolerance) const;
    // EIS exists in the language and is never defined.
    bool EvalEis(Real m, Real& out, Real tolerance) const;
    // Riemann zeta function; undefined at s = 1.
    bool EvalZeta(Complex s, Complex& out) const;

    // ---- Lambert W (lambert.cpp) ----
    // Real solution w of w e^w = x on branch n = RoundToInt(n.re): 0 principal (w >= -1),
    // -1 lower (w <= -1). Real arguments only, in either evaluation mode.
    bool LambertW(Complex x, Complex& out, Complex n) const;
    bool LambertPrincipal(Real x, Real& out, int n) const;
    bool LambertLower(Real x, Real& out) const;
};

// The smallest routines are inline: every product, quotient and integer power of an evaluation
// runs through them.
inline bool FormulaArithmetic::EvalRealDiv(Real a, Real b, Real& out, std::int32_t& branch) const {
    out = 1;
    branch = ((a < 0) != (b < 0)) ? -1 : 1;
    const Real fa = std::fabs(a), fb = std::fabs(b);
    // Operands of ordinary size: the quotient stays well inside the range.
    if (fa <= 1e300 && fb >= 1e-300 && fb <= 1e300) {
        out = a / b;
        return true;
    }
    if (!(fa <= ExpMax) || !(fb >= ExpMin)) return false;
    // As the product of a and 1/b: 0 only when both lie below ExpMin, else clamped to ExpMax.
    if (fa < ExpMin && fb > ExpMax) {
        out = 0;
        return true;
    }
    const Real q = a / b;
    if (std::fabs(q) > ExpMax) {
        out = branch < 0 ? -ExpMax : ExpMax;
    } else {
        out = q;
    }
    return true;
}

inline bool FormulaArithmetic::EvalRealMul(Real a, Real b, Real& out) const {
    const Real fa = std::fabs(a), fb = std::fabs(b);
    // Factors of ordinary size: the product cannot leave the range, only come near 0. (Same
    // result as the full tests below, decided against double constants, which load faster.)
    if (fa <= 1e300 && fb <= 1e300) {
        const Real p = a * b;
        if (std::fabs(p) >= 1e-300) {
            out = p;
            return true;
        }
    }
    if (fa > ExpMax && fb > ExpMax) {
        out = BigValue;
        return false;
    }
    // 0 only when both factors lie below ExpMin; a small product of other factors is kept.
    if (fa < ExpMin && fb < ExpMin) {
        out = 0;
        return true;
    }
    const Real p = a * b;
    if (std::isnan(p)) {
        out = BigValue;
        return false;
    }
    if (p > ExpMax) {
        out = ExpMax;
    } else if (p < -ExpMax) {
        out = -ExpMax;
    } else {
        out = p;
    }
    return true;
}

inline bool FormulaArithmetic::EvalIntPower(int n, Real x, Real& out) const {
    out = 1;
    Real base = x;
    if (n < 0) {
        std::int32_t branch = 0;
        if (!EvalRealDiv(1, x, base, branch)) return false;
    }
    Real acc = 1;
    for (long long k = std::llabs(static_cast<long long>(n)); k > 0; k >>= 1) {
        if (k & 1) {
            if (!EvalRealMul(acc, base, acc)) return false;
        }
        if (k > 1) {
            if (!EvalRealMul(base, base, base)) return false;
        }
    }
    out = acc;
    return true;
}

// The real paths of the routines that flat evaluation programs run without the complex
// signature; the members' real paths are these.
inline bool RealSqrt(Real x, Real& out) {
    if (!(x >= 0)) {
        out = -BigValue;
        return false;
    }
    out = std::sqrt(x);
    return true;
}

inline bool RealExp(Real x, Real& out) {
    out = 0;
    if (std::fabs(x) < ExpArgLimit) {
        out = std::exp(x);
        return true;
    }
    return x <= -ExpArgLimit;  // 0 below the limit, undefined above (and for NaN)
}

inline bool RealLn(Real x, Real& out) {
    out = 0;
    if (!(x > 0)) return false;
    out = std::log(x);
    return true;
}

inline bool RealTanh(Real x, Real& out) {
    out = 0;
    if (std::isnan(x)) return false;
    out = std::fabs(x) < ExpArgLimit ? std::tanh(x) : (x >= 0 ? 1 : -1);
    return true;
}

// Whether x converts to a 64-bit integer (the rounding functions fail beyond).
inline bool ConvertibleTo64(Real x) { return std::fabs(x) < 9223372036854775808.0L; }

// Low 32 bits of the whole number v (|v| < 2^63): the piece number of a rounding function. v is
// whole, so the conversion to nearest is exact and needs no switch to truncation.
inline std::int32_t PieceOf(Real v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(NearestInt64(v)));
}

// floor (above false) or ceil (above true) of x, abs(x) < 2^63, without switching the FPU to
// another rounding mode: the nearest whole number (the program never leaves round-to-nearest),
// moved by one where it lies on the wrong side. A zero result takes the sign that floor and ceil
// give it (floor(-0) is -0, ceil of (-1, -0] is -0). piece: the low 32 bits of the result.
inline bool EvalWhole(Real x, bool above, Real& out, std::int32_t& piece) {
    out = 0;
    if (!ConvertibleTo64(x)) return false;
    Real w = std::rint(x);
    if (above ? w < x : w > x) w += above ? 1 : -1;
    if (w == 0) {
        out = std::signbit(x) && (above || x == 0) ? -0.0L : 0.0L;
        piece = 0;
        return true;
    }
    out = w;
    piece = static_cast<std::int32_t>(static_cast<std::uint32_t>(NearestInt64(w)));
    return true;
}

inline bool FormulaArithmetic::EvalFloor(Real x, Real& out, std::int32_t& piece) const {
    return EvalWhole(x, false, out, piece);
}

inline bool FormulaArithmetic::EvalCeil(Real x, Real& out, std::int32_t& piece) const {
    return EvalWhole(x, true, out, piece);
}

// Angle of (x, y) in (-pi, pi]; a zero y (also -0) on the negative x axis gives +pi.
Real ComplexAngle(Real x, Real y);

}  // namespace marlith
