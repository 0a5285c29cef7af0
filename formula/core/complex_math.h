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
// - Real products and quotients saturate at +-ExpMax and flush to 0 below ExpMin. Complex
//   products and quotients fail when an operand or the result has abs(re) + abs(im) above
//   BigValue; a complex result below Epsilon in that measure becomes 0.
// - Each routine has a real path (real parts only) and a complex path, chosen by ComplexEval.
//
// FormulaArithmetic carries the evaluation mode. The formula layer's evaluation state derives
// from it, so the routines are members of every formula window.

#include <cstdint>

#include "shell/core/vectors.h"

namespace marlith {

class FormulaArithmetic {
public:
    // Complex evaluation (set around the evaluation of complex mappings); real otherwise.
    bool ComplexEval = false;

    // ---- products and quotients ----
    // a/b; branch = -1 when exactly one of a, b is negative (0 counts as non-negative), else +1.
    bool EvalRealDiv(Real a, Real b, Real& out, std::int32_t& branch) const;
    bool EvalRealMul(Real a, Real b, Real& out) const;
    // z/w by scaled division; fails only for w = 0, a dividend above BigValue or a result above it.
    bool EvalComplexDiv(const Complex& z, const Complex& w, Complex& out) const;
    // z*w (real evaluation: the real parts through EvalRealMul).
    bool EvalMul(const Complex& z, const Complex& w, Complex& out) const;

    // ---- exponential and circular functions ----
    bool EvalExp(const Complex& z, Complex& out) const;
    // (cos t, sin t); always true.
    bool EvalCisKernel(Real t, Complex& out) const;
    bool EvalCis(const Complex& z, Complex& out) const;
    bool EvalCos(const Complex& z, Complex& out) const;
    bool EvalSin(const Complex& z, Complex& out) const;
    // The quotient members write the sign of their denominator into branch (real path only).
    bool EvalTan(const Complex& z, Complex& out, std::int32_t& branch) const;
    bool EvalSec(const Complex& z, Complex& out, std::int32_t& branch) const;
    bool EvalCsc(const Complex& z, Complex& out, std::int32_t& branch) const;
    bool EvalCot(const Complex& z, Complex& out, std::int32_t& branch) const;
    bool EvalArccos(const Complex& z, Complex& out) const;
    bool EvalArcsin(const Complex& z, Complex& out) const;
    bool EvalArctan(const Complex& z, Complex& out) const;
    bool EvalArccot(const Complex& z, Complex& out) const;

    // ---- hyperbolic functions ----
    bool EvalCosh(const Complex& z, Complex& out) const;
    bool EvalSinh(const Complex& z, Complex& out) const;
    bool EvalTanh(const Complex& z, Complex& out) const;
    bool EvalSech(const Complex& z, Complex& out) const;
    bool EvalCoth(const Complex& z, Complex& out, std::int32_t& branch) const;
    bool EvalCsch(const Complex& z, Complex& out, std::int32_t& branch) const;
    bool EvalArgsinh(const Complex& z, Complex& out) const;
    bool EvalArgcosh(const Complex& z, Complex& out) const;
    bool EvalArgtanh(const Complex& z, Complex& out) const;
    bool EvalArgcoth(const Complex& z, Complex& out) const;

    // ---- powers, roots, logarithms ----
    // x^n by square-and-multiply with guarded products.
    bool EvalIntPower(int n, Real x, Real& out) const;
    bool EvalComplexIntPower(int n, const Complex& z, Complex& out) const;
    // a^n mod m for POW(n, MOD(a, m)): a and m are the values of the MOD node's two arguments;
    // both must lie within 1e-9 of integers and m must be at least 2. The remainder takes the
    // sign of a^n (as a running remainder of a dividend would); n <= 0 gives 1.
    bool EvalModPower(int n, const Complex& a, const Complex& m, Real& out) const;
    // x^y for real x >= 0; 0^y is 0 for y > 0 and undefined for y <= 0.
    bool EvalRealPower(Real x, Real y, Real& out) const;
    // z^w for the operator ^ (an exponent within 1e-9 of an integer takes the integer path).
    bool EvalPower(const Complex& z, const Complex& w, Complex& out) const;
    bool EvalSqrt(const Complex& z, Complex& out) const;
    // n-th root: real odd roots of negative numbers are negative; complex: principal root.
    bool EvalRoot(int n, const Complex& z, Complex& out) const;
    bool EvalLn(const Complex& z, Complex& out) const;
    bool EvalLog10(const Complex& z, Complex& out) const;
};

// Angle of (x, y) in (-pi, pi]; a zero y (also -0) on the negative x axis gives +pi.
Real ComplexAngle(Real x, Real y);

}  // namespace marlith
