/*
 * Checks the evaluation routines of FormulaArithmetic one at a time: real and complex products and
 * quotients with their saturation and flushing rules, exponential, circular and hyperbolic
 * functions and their inverses, powers, modular powers, roots, square roots, logarithms and
 * ComplexAngle. Each routine takes Complex or Real operands, writes its result to an out parameter
 * and returns whether the value is defined. Several routines also report a branch sign in an
 * int32. The same class runs in two modes, as constructed and with ComplexEval set, and the tests
 * compare the modes where they differ. Complex results are measured against std::complex<long
 * double> through RelErr.
 */
#include "formula/core/complex_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>

#include "formula/core/constants.h"

#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

using C = std::complex<long double>;

// One instance per mode: real is used as constructed, and cplx has ComplexEval turned on. A test
// picks the mode by the member it calls.
struct Engines {
    FormulaArithmetic real;
    FormulaArithmetic cplx;
    Engines() { cplx.ComplexEval = true; }
};

// Relative distance between a Complex result and a library value. The scale has a floor of 1e-300,
// so a zero expected value yields the absolute error times 1e300 and never a division by zero.
long double RelErr(const Complex& got, const C& want) {
    const long double scale = std::max(std::abs(want), 1e-300L);
    return std::abs(C(got.re, got.im) - want) / scale;
}

// ---- products and quotients ----------------------------------------------------------------

TEST(RealDivision, GuardsSaturationAndBranch) {
    // These division and multiplication routines are const, so one const instance serves every
    // row.
    const FormulaArithmetic w;
    struct Case { Real a, b; bool ok; Real expected; int branch; };
    // branch is the sign the quotient would have: -1 when exactly one operand is negative, with 0
    // counted as non-negative. It is still 1 for 1/0, which fails.
    const Case cases[] = {
        {1, 4, true, 0.25L, 1},
        {-1, 0.5L, true, -2, -1},
        {0, -2, true, 0, -1},          // 0 counts as non-negative, the divisor is negative
        {-3, -2, true, 1.5L, 1},
        {1, 0, false, 0, 1},
        {1, ExpMin / 2, false, 0, 1},  // divisor below ExpMin
        {1, ExpMin, true, 0, 1},       // 1/ExpMin is ExpMax up to rounding: in range or saturated
        {1e2000L, 1e-1000L, true, ExpMax, 1},
        {-1e2000L, 1e-1000L, true, -ExpMax, -1},
        {1e-1500L, 1e1000L, true, 1e-2500L, 1},  // a quotient below ExpMin is kept ...
        {1e-2200L, 1e10L, true, 1e-2210L, 1},
        {1e-2200L, 1e2200L, true, 0, 1},          // ... unless the dividend and 1/divisor both are
        {ExpMax * 2, 1, false, 0, 1},
        {1, 1e-10L, true, 1e10L, 1},
    };
    for (const Case& c : cases) {
        Real out = 0;
        std::int32_t branch = 0;
        EXPECT_EQ(w.EvalRealDiv(c.a, c.b, out, branch), c.ok) << c.a << "/" << c.b;
        EXPECT_EQ(branch, c.branch) << c.a << "/" << c.b;
        // Non-zero expectations are relative to 1e-18, so 1/4 must be 0.25 within 2.5e-19.
        if (c.ok && c.expected != 0) { EXPECT_LE(std::fabs(out / c.expected - 1), 1e-18L) << c.a << "/" << c.b; }
        // Zero expectations are exact, except in rows with a = 1. There the 1/ExpMin result may be
        // either in range or saturated, and 1/0 has ok false anyway.
        if (c.ok && c.expected == 0 && c.a != 1) { EXPECT_EQ(out, 0) << c.a << "/" << c.b; }
    }
}

TEST(RealMultiplication, SaturatesAndFlushes) {
    const FormulaArithmetic w;
    Real out = 0;
    // Two factors above ExpMax fail, and BigValue is written to out.
    EXPECT_FALSE(w.EvalRealMul(ExpMax * 2, -ExpMax * 2, out));
    EXPECT_EQ(out, BigValue);
    // Two factors below ExpMin give exactly 0 and still succeed.
    EXPECT_TRUE(w.EvalRealMul(ExpMin / 2, ExpMin / 4, out));
    EXPECT_EQ(out, 0);
    // A product above ExpMax from in-range factors, or from a single huge factor times 0.5, is
    // clamped to ±ExpMax with success.
    EXPECT_TRUE(w.EvalRealMul(1e2000L, 1e2000L, out));
    EXPECT_EQ(out, ExpMax);
    EXPECT_TRUE(w.EvalRealMul(-1e2000L, 1e2000L, out));
    EXPECT_EQ(out, -ExpMax);
    EXPECT_TRUE(w.EvalRealMul(ExpMax * 4, 0.5L, out));  // one huge factor is clamped too
    EXPECT_EQ(out, ExpMax);
    // A product below ExpMin is 0 only when both factors are.
    EXPECT_TRUE(w.EvalRealMul(1e-2000L, 1e-2000L, out));
    EXPECT_EQ(out, 1e-2000L * 1e-2000L);
    EXPECT_TRUE(w.EvalRealMul(1e-1000L, 1e-2000L, out));
    EXPECT_EQ(out, 1e-1000L * 1e-2000L);
    EXPECT_TRUE(w.EvalRealMul(1e-10L, 1e-2200L, out));
    EXPECT_EQ(out, 1e-10L * 1e-2200L);
    // -1e-2200 and 1e-2190 are both below ExpMin, so this product flushes to 0. Above,
    // 1e-10·1e-2200 has one normal factor and keeps its tiny value.
    EXPECT_TRUE(w.EvalRealMul(-1e-2200L, 1e-2190L, out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(w.EvalRealMul(-3, 7, out));
    EXPECT_EQ(out, -21);
}

TEST(ComplexDivision, ScaledAndGuarded) {
    const FormulaArithmetic w;
    Complex out;
    // A small divisor is divided exactly, not replaced by a bound.
    EXPECT_TRUE(w.EvalComplexDiv({1, 0}, {1e-10L, 0}, out));
    EXPECT_LD_NEAR(out.re, 1e10L, 1e-8L);
    EXPECT_EQ(out.im, 0);
    // 1e-12 / (1e-20·i) = -1e8·i: this divisor is purely imaginary, the other orientation.
    EXPECT_TRUE(w.EvalComplexDiv({1e-12L, 0}, {0, 1e-20L}, out));
    EXPECT_LD_NEAR(out.im, -1e8L, 1e-10L);
    // Only a zero divisor or a too large operand or result fails.
    EXPECT_FALSE(w.EvalComplexDiv({1, 0}, {0, 0}, out));
    EXPECT_FALSE(w.EvalComplexDiv({1, 0}, {1e-30L, 0}, out));  // 1e30 is above BigValue
    EXPECT_FALSE(w.EvalComplexDiv({BigValue, 1}, {1, 0}, out));
    EXPECT_TRUE(w.EvalComplexDiv({BigValue, 0}, {1, 0}, out));
    EXPECT_TRUE(w.EvalComplexDiv({1, 0}, {1e30L, 1e30L}, out));  // a huge divisor gives 0
    EXPECT_EQ(out.re, 0);
    EXPECT_EQ(out.im, 0);
    EXPECT_TRUE(w.EvalComplexDiv({1e-17L, 0}, {1, 0}, out));     // tiny results become 0
    EXPECT_EQ(out.re, 0);
    // The quotient 1/(1+i) = 0.5 - 0.5i must come out in full, although both operands are near
    // 1e-300.
    EXPECT_TRUE(w.EvalComplexDiv({1e-300L, 0}, {1e-300L, 1e-300L}, out));
    EXPECT_LD_NEAR(out.re, 0.5L, 1e-18L);
    EXPECT_LD_NEAR(out.im, -0.5L, 1e-18L);

    // Against the library's complex division over divisors of both orientations.
    const Complex zs[] = {{1, 2}, {-3, 0.5L}, {1e5L, -1e-3L}, {0, -7}};
    // The divisors have parts of very different size in both orders, such as 1e-6 + 2i and -5 +
    // 1e-9·i, as well as equal parts. Every quotient must be within 4e-19 relative of the
    // library's, about four units of long double's 1.08e-19 epsilon.
    const Complex ws[] = {{3, -4}, {1e-6L, 2}, {-5, 1e-9L}, {1e8L, 1e8L}, {0.25L, 0.25L}};
    for (const Complex& z : zs) {
        for (const Complex& d : ws) {
            ASSERT_TRUE(w.EvalComplexDiv(z, d, out));
            EXPECT_LE(RelErr(out, C(z.re, z.im) / C(d.re, d.im)), 4e-19L);
        }
    }
}

TEST(ComplexMultiplication, SizeGuardsPerMode) {
    Engines e;
    Complex big, out{0, 0};
    // exp(45) ≈ 3.49e19 succeeds in both modes. Multiplying it by 1 succeeds in real mode, but
    // complex mode refuses the product and writes BigValue to both parts.
    ASSERT_TRUE(e.real.EvalExp({45, 0}, big));
    ASSERT_TRUE(e.cplx.EvalExp({45, 0}, big));
    EXPECT_TRUE(e.real.EvalMul(big, ComplexOne, out));
    EXPECT_FALSE(e.cplx.EvalMul(big, ComplexOne, out));
    EXPECT_EQ(out.re, BigValue);
    EXPECT_EQ(out.im, BigValue);
    EXPECT_FALSE(e.cplx.EvalMul({1e10L, 0}, {0, 1e9L}, out));  // result 1e19 too large
    EXPECT_TRUE(e.cplx.EvalMul({1e-9L, 0}, {0, 1e-9L}, out));  // result 1e-18 becomes 0
    EXPECT_EQ(out.im, 0);
    EXPECT_TRUE(e.cplx.EvalMul({1, 2}, {3, -4}, out));
    EXPECT_EQ(out.re, 11);
    EXPECT_EQ(out.im, 2);
    EXPECT_TRUE(e.real.EvalMul({1, 2}, {3, -4}, out));  // real evaluation ignores imaginary parts
    EXPECT_EQ(out.re, 3);
}

// ---- exponential, circular and hyperbolic functions ------------------------------------------

TEST(Exponential, Limits) {
    Engines e;
    Complex out;
    // Real exp succeeds just below 5000 and fails at 5000. A large negative argument gives 0 with
    // success.
    EXPECT_TRUE(e.real.EvalExp({4999.99L, 0}, out));
    EXPECT_LD_NEAR(out.re / std::exp(4999.99L), 1, 1e-17L);
    EXPECT_FALSE(e.real.EvalExp({5000, 0}, out));
    EXPECT_TRUE(e.real.EvalExp({-5000, 0}, out));
    EXPECT_EQ(out.re, 0);
    // Complex mode behaves the same way at ±6000 with an imaginary part of 1, and the underflowing
    // case gives 0 + 0i.
    EXPECT_FALSE(e.cplx.EvalExp({6000, 1}, out));
    EXPECT_TRUE(e.cplx.EvalExp({-6000, 1}, out));
    EXPECT_EQ(out.re, 0);
    EXPECT_EQ(out.im, 0);
    EXPECT_FALSE(e.cplx.EvalExp({0, 2 * BigValue}, out));  // argument above the complex bound
    EXPECT_TRUE(e.cplx.EvalExp({1, 2}, out));
    EXPECT_LE(RelErr(out, std::exp(C(1, 2))), 1e-18L);
}

TEST(Cis, BothPartsInEveryModeAndBoundedAngle) {
    Engines e;
    Complex out;
    // Cis fills both parts in real mode as well: cis(1) = cos 1 + i·sin 1, within 1e-19 each.
    EXPECT_TRUE(e.real.EvalCis({1, 0}, out));
    EXPECT_LD_NEAR(out.re, std::cos(1.0L), 1e-19L);
    EXPECT_LD_NEAR(out.im, std::sin(1.0L), 1e-19L);
    // A real angle of 1e19 is refused.
    EXPECT_FALSE(e.real.EvalCis({1e19L, 0}, out));
    EXPECT_TRUE(e.cplx.EvalCis({1, 2}, out));
    EXPECT_LE(RelErr(out, std::exp(C(0, 1) * C(1, 2))), 1e-18L);
}

TEST(RealCircular, ValuesGuardsAndBranches) {
    const FormulaArithmetic w;
    using Fn = bool (FormulaArithmetic::*)(Complex, Complex&, std::int32_t&) const;
    // Each row is reached through a member pointer and must match its real function within 1e-17
    // relative at five points, from 0.3 to -7e10.
    struct Quot { const char* name; Fn fn; std::function<long double(long double)> ref; };
    const Quot quots[] = {
        {"tan", &FormulaArithmetic::EvalTan, [](long double x) { return std::tan(x); }},
        {"sec", &FormulaArithmetic::EvalSec, [](long double x) { return 1 / std::cos(x); }},
        {"csc", &FormulaArithmetic::EvalCsc, [](long double x) { return 1 / std::sin(x); }},
        {"cot", &FormulaArithmetic::EvalCot, [](long double x) { return 1 / std::tan(x); }},
    };
    for (const Quot& q : quots) {
        for (long double x : {0.3L, -1.2L, 2.5L, 100.0L, -7e10L}) {
            Complex out;
            std::int32_t br = 0;
            ASSERT_TRUE((w.*q.fn)({x, 0}, out, br)) << q.name << " " << x;
            EXPECT_LE(std::fabs(out.re / q.ref(x) - 1), 1e-17L) << q.name << " " << x;
        }
        Complex out;
        std::int32_t br = 0;
        // An argument of 6e18 is refused by all four routines.
        EXPECT_FALSE((w.*q.fn)({6e18L, 0}, out, br)) << q.name;
    }
    Complex out;
    std::int32_t br = 0;
    // tan fails where |cos x| < 1e-16 and its branch flips from +1 to -1 across pi/2.
    const long double halfPi = std::acos(-1.0L) / 2;
    EXPECT_FALSE(w.EvalTan({halfPi, 0}, out, br));
    EXPECT_TRUE(w.EvalTan({halfPi - 1e-6L, 0}, out, br));
    EXPECT_EQ(br, 1);
    EXPECT_TRUE(w.EvalTan({halfPi + 1e-6L, 0}, out, br));
    EXPECT_EQ(br, -1);
    EXPECT_FALSE(w.EvalCot({0, 0}, out, br));
    EXPECT_FALSE(w.EvalCsc({0, 0}, out, br));
    // sin is computed at 5e18, while cos fails at 5.000001e18.
    EXPECT_TRUE(w.EvalSin({5e18L, 0}, out));
    EXPECT_FALSE(w.EvalCos({5.000001e18L, 0}, out));
}

TEST(RealInverseCircular, Domains) {
    const FormulaArithmetic w;
    const long double pi = std::acos(-1.0L);
    Complex out;
    EXPECT_FALSE(w.EvalArccos({1.0000001L, 0}, out));
    EXPECT_FALSE(w.EvalArcsin({0.5L, 1e-30L}, out));  // a non-real argument is refused
    EXPECT_TRUE(w.EvalArcsin({-1, 0}, out));
    EXPECT_LD_NEAR(out.re, -pi / 2, 1e-18L);
    EXPECT_TRUE(w.EvalArccos({-1, 0}, out));
    EXPECT_LD_NEAR(out.re, pi, 1e-18L);
    EXPECT_TRUE(w.EvalArccot({0, 0}, out));
    EXPECT_LD_NEAR(out.re, pi / 2, 1e-16L);
    EXPECT_TRUE(w.EvalArccot({-1, 0}, out));
    EXPECT_LD_NEAR(out.re, 3 * pi / 4, 1e-16L);
    EXPECT_TRUE(w.EvalArctan({1e300L, 0}, out));
    EXPECT_LD_NEAR(out.re, pi / 2, 1e-18L);
}

TEST(RealHyperbolic, LimitsAndNearZero) {
    const FormulaArithmetic w;
    Complex out;
    std::int32_t br = 0;
    // tanh saturates to exactly ±1 at ±6000. At that size cosh fails, sinh fails and writes
    // -BigValue, and sech gives 0.
    EXPECT_TRUE(w.EvalTanh({6000, 0}, out));
    EXPECT_EQ(out.re, 1);
    EXPECT_TRUE(w.EvalTanh({-6000, 0}, out));
    EXPECT_EQ(out.re, -1);
    EXPECT_FALSE(w.EvalCosh({6000, 0}, out));
    EXPECT_FALSE(w.EvalSinh({-6000, 0}, out));
    EXPECT_EQ(out.re, -BigValue);
    EXPECT_TRUE(w.EvalSech({6000, 0}, out));
    EXPECT_EQ(out.re, 0);
    // coth and csch fail just off 0 yet leave about ±1e16 in out, and csch still reports branch -1
    // for the negative argument. coth succeeds at 2e-16, so its threshold lies between 1e-17 and
    // 2e-16.
    EXPECT_FALSE(w.EvalCoth({1e-17L, 0}, out, br));
    EXPECT_LD_NEAR(out.re, 1e16L, 1);
    EXPECT_FALSE(w.EvalCsch({-1e-17L, 0}, out, br));
    EXPECT_LD_NEAR(out.re, -1e16L, 1);
    EXPECT_EQ(br, -1);
    EXPECT_TRUE(w.EvalCoth({2e-16L, 0}, out, br));
    EXPECT_TRUE(w.EvalCoth({-6000, 0}, out, br));
    EXPECT_EQ(out.re, -1);
    EXPECT_TRUE(w.EvalCsch({6000, 0}, out, br));
    EXPECT_EQ(out.re, 0);
    // Away from the limits, coth·tanh and csch·sinh must equal 1 within 1e-18, and csch reports
    // the sign of x as its branch.
    for (long double x : {0.5L, -2.0L, 30.0L}) {
        ASSERT_TRUE(w.EvalCoth({x, 0}, out, br));
        EXPECT_LE(std::fabs(out.re * std::tanh(x) - 1), 1e-18L);
        ASSERT_TRUE(w.EvalCsch({x, 0}, out, br));
        EXPECT_LE(std::fabs(out.re * std::sinh(x) - 1), 1e-18L);
        EXPECT_EQ(br, x > 0 ? 1 : -1);
    }
}

TEST(RealInverseHyperbolic, Domains) {
    Engines e;
    Complex out;
    // argtanh needs x below 1 by more than 1e-17, and argcoth needs x above 1 by more than that. 1
    // ± 1e-15 are accepted.
    EXPECT_FALSE(e.real.EvalArgtanh({1 - 1e-17L, 0}, out));
    EXPECT_TRUE(e.real.EvalArgtanh({1 - 1e-15L, 0}, out));
    EXPECT_FALSE(e.real.EvalArgcoth({1 + 1e-17L, 0}, out));
    EXPECT_TRUE(e.real.EvalArgcoth({1 + 1e-15L, 0}, out));
    // argcosh refuses 0.999 and gives exactly 0 at 1.
    EXPECT_FALSE(e.real.EvalArgcosh({0.999L, 0}, out));
    EXPECT_TRUE(e.real.EvalArgcosh({1, 0}, out));
    EXPECT_EQ(out.re, 0);
    EXPECT_TRUE(e.real.EvalArgsinh({-1e6L, 0}, out));
    EXPECT_LD_NEAR(out.re, std::asinh(-1e6L), 1e-17L);
    const long double half_ln3 = std::log(3.0L) / 2;
    EXPECT_TRUE(e.real.EvalArgcoth({2, 0}, out));
    EXPECT_LD_NEAR(out.re, half_ln3, 1e-18L);
    // Complex mode agrees with the real argcoth at 2 to 1e-16 and leaves an imaginary part below
    // 1e-16.
    EXPECT_TRUE(e.cplx.EvalArgcoth({2, 0}, out));
    EXPECT_LD_NEAR(out.re, half_ln3, 1e-16L);
    EXPECT_LD_NEAR(out.im, 0, 1e-16L);
    // On the real axis the complex path is -i arccos x: above 1 the negative of the real path.
    EXPECT_TRUE(e.cplx.EvalArgcosh({2, 0}, out));
    EXPECT_LD_NEAR(out.re, -std::acosh(2.0L), 1e-18L);
    EXPECT_EQ(out.im, 0);
    // Below 1 the complex result is purely imaginary: -i·arccos 0.5 = -i·pi/3.
    EXPECT_TRUE(e.cplx.EvalArgcosh({0.5L, 0}, out));
    EXPECT_LD_NEAR(out.re, 0, 1e-18L);
    EXPECT_LD_NEAR(out.im, -std::acos(0.5L), 1e-18L);
}

// Every complex routine against the library's complex functions, off the branch cuts.
TEST(ComplexFunctions, AgreeWithLibrary) {
    Engines e;
    using Plain = bool (FormulaArithmetic::*)(Complex, Complex&) const;
    using Branch = bool (FormulaArithmetic::*)(Complex, Complex&, std::int32_t&) const;
    // Each row sets exactly one of plain and branch, to match the routine's signature. tol is the
    // relative limit for that function and is loosest for the inverse functions.
    struct Fn {
        const char* name;
        Plain plain;
        Branch branch;
        std::function<C(C)> ref;
        long double tol;
    };
    const C one(1, 0);
    const Fn fns[] = {
        {"exp", &FormulaArithmetic::EvalExp, nullptr, [](C z) { return std::exp(z); }, 1e-17L},
        {"cos", &FormulaArithmetic::EvalCos, nullptr, [](C z) { return std::cos(z); }, 1e-16L},
        {"sin", &FormulaArithmetic::EvalSin, nullptr, [](C z) { return std::sin(z); }, 1e-16L},
        {"tan", nullptr, &FormulaArithmetic::EvalTan, [](C z) { return std::tan(z); }, 1e-16L},
        {"sec", nullptr, &FormulaArithmetic::EvalSec, [=](C z) { return one / std::cos(z); }, 1e-16L},
        {"csc", nullptr, &FormulaArithmetic::EvalCsc, [=](C z) { return one / std::sin(z); }, 1e-16L},
        {"cot", nullptr, &FormulaArithmetic::EvalCot, [=](C z) { return one / std::tan(z); }, 1e-16L},
        {"cosh", &FormulaArithmetic::EvalCosh, nullptr, [](C z) { return std::cosh(z); }, 1e-16L},
        {"sinh", &FormulaArithmetic::EvalSinh, nullptr, [](C z) { return std::sinh(z); }, 1e-16L},
        {"tanh", &FormulaArithmetic::EvalTanh, nullptr, [](C z) { return std::tanh(z); }, 1e-16L},
        {"sech", &FormulaArithmetic::EvalSech, nullptr, [=](C z) { return one / std::cosh(z); }, 1e-16L},
        {"coth", nullptr, &FormulaArithmetic::EvalCoth, [=](C z) { return one / std::tanh(z); }, 1e-16L},
        {"csch", nullptr, &FormulaArithmetic::EvalCsch, [=](C z) { return one / std::sinh(z); }, 1e-16L},
        {"ln", &FormulaArithmetic::EvalLn, nullptr, [](C z) { return std::log(z); }, 1e-18L},
        {"log", &FormulaArithmetic::EvalLog10, nullptr, [](C z) { return std::log10(z); }, 1e-18L},
        {"sqrt", &FormulaArithmetic::EvalSqrt, nullptr, [](C z) { return std::sqrt(z); }, 1e-18L},
        {"arcsin", &FormulaArithmetic::EvalArcsin, nullptr, [](C z) { return std::asin(z); }, 1e-15L},
        {"arccos", &FormulaArithmetic::EvalArccos, nullptr, [](C z) { return std::acos(z); }, 1e-15L},
        {"arctan", &FormulaArithmetic::EvalArctan, nullptr, [](C z) { return std::atan(z); }, 1e-15L},
        {"argsinh", &FormulaArithmetic::EvalArgsinh, nullptr, [](C z) { return std::asinh(z); }, 1e-15L},
        {"argcosh", &FormulaArithmetic::EvalArgcosh, nullptr, [](C z) { return std::acosh(z); }, 1e-15L},
        {"argtanh", &FormulaArithmetic::EvalArgtanh, nullptr, [](C z) { return std::atanh(z); }, 1e-15L},
    };
    // The points lie in all four quadrants and include a small one, 0.1 + 0.05i, and one of
    // modulus 5.
    const Complex points[] = {{0.3L, 0.7L}, {-1.2L, 0.4L}, {2.5L, -1.1L}, {-0.6L, -2.0L},
                              {0.1L, 0.05L}, {4, 3}, {-3, -0.2L}, {0.5L, -0.5L}};
    long double worst = 0;
    for (const Fn& f : fns) {
        for (const Complex& z : points) {
            Complex out;
            std::int32_t br = 0;
            // Branch routines get a local br whose value is not checked here.
            const bool ok = f.plain ? (e.cplx.*f.plain)(z, out) : (e.cplx.*f.branch)(z, out, br);
            ASSERT_TRUE(ok) << f.name << "(" << z.re << "," << z.im << ")";
            const long double err = RelErr(out, f.ref(C(z.re, z.im)));
            worst = std::max(worst, err);
            EXPECT_LE(err, f.tol) << f.name << "(" << z.re << "," << z.im << ")";
        }
    }
    // The worst error over all functions and points is recorded as a test property; it is not a
    // pass condition.
    RecordProperty("worst_relative_error", std::to_string(static_cast<double>(worst)));
}

// ARCCOS is -i ln(z + sqrt(z^2 - 1)) where that is the principal value (both axes, first and
// third quadrants) and its mirror image elsewhere; ARGCOSH is -i ARCCOS below the real axis and on
// it, i ARCCOS above. Off the real axis both are the library's principal values.
TEST(ComplexFunctions, ArccosAndArgcoshBranches) {
    Engines e;
    const long double pi = 3.14159265358979323846264338327950288L;
    const long double a2 = std::acosh(2.0L);
    // Expected arccos on the real axis: in [-1, 1] the real arccos, above 1 the value -i·acosh x,
    // and below -1 the value pi + i·acosh|x|.
    struct Axis { Real x; Real re, im; };  // arccos x on the real axis
    const Axis axis[] = {
        {2, 0, -a2},      {1e6L, 0, -std::acosh(1e6L)},  {1, 0, 0},    {0.5L, std::acos(0.5L), 0},
        {0, pi / 2, 0},   {-0.5L, std::acos(-0.5L), 0},   {-1, pi, 0},  {-2, pi, a2},
        {-1e6L, pi, std::acosh(1e6L)},
    };
    for (const Axis& c : axis) {
        // Both signed zeros of the imaginary part must give the same result on the axis.
        for (Real zeroIm : {0.0L, -0.0L}) {
            Complex acos, acosh;
            ASSERT_TRUE(e.cplx.EvalArccos({c.x, zeroIm}, acos)) << c.x;
            EXPECT_LE(std::fabs(acos.re - c.re), 1e-18L * std::max<long double>(1, std::fabs(c.re))) << c.x;
            EXPECT_LE(std::fabs(acos.im - c.im), 2e-18L * std::max<long double>(1, std::fabs(c.im))) << c.x;
            EXPECT_GE(acos.re, 0) << c.x;
            ASSERT_TRUE(e.cplx.EvalArgcosh({c.x, zeroIm}, acosh)) << c.x;
            // ARGCOSH must equal -i·ARCCOS exactly, because -i(a + bi) = b - ai. At x = 2, where
            // arccos is -i·acosh 2, argcosh is therefore -acosh 2 + 0i.
            EXPECT_EQ(acosh.re, acos.im) << c.x;  // -i arccos x
            EXPECT_EQ(acosh.im, -acos.re) << c.x;
        }
    }
    // The two cases of the issue exactly: no real part from mixing pi/2 of two precisions.
    Complex out;
    // At x = 2 the real part of arccos and the imaginary part of argcosh must be exactly 0, with
    // no rounding residue.
    ASSERT_TRUE(e.cplx.EvalArccos({2, 0}, out));
    EXPECT_EQ(0, out.re);
    ASSERT_TRUE(e.cplx.EvalArgcosh({2, 0}, out));
    EXPECT_EQ(0, out.im);
    EXPECT_LT(out.re, 0);

    // The four quadrants, the imaginary axis, points next to the cuts and far out.
    long double worst = 0;
    // A 14 by 12 grid of 168 points, with parts of ±1e-12 and ±1e-15 next to the axes and ±1e6 far
    // out. Every point must succeed, with the arccos real part in [0, pi] and a non-negative
    // argcosh real part.
    for (Real re : {-1e6L, -30.0L, -3.0L, -1.5L, -1.0L, -0.6L, -1e-12L, 0.0L, 1e-12L, 0.4L, 1.0L, 1.7L, 4.0L, 1e6L}) {
        for (Real im : {-1e6L, -25.0L, -2.0L, -0.3L, -1e-9L, -1e-15L, 1e-15L, 1e-9L, 0.2L, 1.0L, 7.0L, 1e6L}) {
            const C z(re, im);
            Complex acos, acosh;
            ASSERT_TRUE(e.cplx.EvalArccos({re, im}, acos)) << re << "," << im;
            ASSERT_TRUE(e.cplx.EvalArgcosh({re, im}, acosh)) << re << "," << im;
            EXPECT_GE(acos.re, 0) << re << "," << im;
            EXPECT_LE(acos.re, pi) << re << "," << im;
            EXPECT_GE(acosh.re, 0) << re << "," << im;
            // Relative to the value, or to 1 for small values: next to the branch points 1 and
            // -1 the logarithm of a number near 1 leaves an error of a few units of 1e-19.
            const auto err = [](const Complex& got, const C& want) {
                return std::abs(C(got.re, got.im) - want) / std::max(std::abs(want), 1.0L);
            };
            const long double errCos = err(acos, std::acos(z));
            const long double errCosh = err(acosh, std::acosh(z));
            worst = std::max({worst, errCos, errCosh});
            // 1e-17 is roughly ninety units of long double's epsilon.
            EXPECT_LE(errCos, 1e-17L) << "arccos(" << re << "," << im << ")";
            EXPECT_LE(errCosh, 1e-17L) << "argcosh(" << re << "," << im << ")";
        }
    }
    RecordProperty("worst_relative_error", std::to_string(static_cast<double>(worst)));
}

TEST(ComplexFunctions, LargeArgumentsAndPoles) {
    Engines e;
    Complex out;
    std::int32_t br = 0;
    // Far from the axis tanh and tan tend to +-1 and -+i instead of failing.
    EXPECT_TRUE(e.cplx.EvalTanh({50, 3}, out));
    EXPECT_LD_NEAR(out.re, 1, 1e-18L);
    EXPECT_TRUE(e.cplx.EvalTanh({-6000, 1}, out));
    EXPECT_LD_NEAR(out.re, -1, 1e-18L);
    // tan(1 - 25i) must be -i within 1e-18.
    EXPECT_TRUE(e.cplx.EvalTan({1, -25}, out, br));
    EXPECT_LD_NEAR(out.re, 0, 1e-18L);
    EXPECT_LD_NEAR(out.im, -1, 1e-18L);
    // Poles fail.
    EXPECT_FALSE(e.cplx.EvalCot({0, 0}, out, br));
    EXPECT_FALSE(e.cplx.EvalCsch({0, 0}, out, br));
    // arctan at i and argtanh at 1 are points where these functions are infinite, and both must
    // fail.
    EXPECT_FALSE(e.cplx.EvalArctan({0, 1}, out));
    EXPECT_FALSE(e.cplx.EvalArgtanh({1, 0}, out));
    // cosh beyond the complex bound fails through the quotient.
    EXPECT_FALSE(e.cplx.EvalCos({0, 5e18L}, out));
}

// ---- powers, roots and logarithms ----------------------------------------------------------

TEST(Powers, IntegerAndRealPaths) {
    Engines e;
    // Real-mode rows: base, exponent, whether the power is defined, and its value. Values are
    // compared relatively, or exactly when the value is 0.
    struct Case { Complex z, w; bool ok; Real expected; };
    const Case real[] = {
        {{2, 0}, {10, 0}, true, 1024},
        {{-2, 0}, {3, 0}, true, -8},
        {{2, 0}, {-2, 0}, true, 0.25L},
        {{-8, 0}, {1.0L / 3, 0}, false, 0},  // negative base, non-integer exponent
        {{0, 0}, {0, 0}, true, 1},
        {{0, 0}, {-1, 0}, false, 0},
        {{0, 0}, {0.5L, 0}, true, 0},        // 0^y is 0 for y > 0 ...
        {{0, 0}, {1.5L, 0}, true, 0},
        {{0, 0}, {-0.5L, 0}, false, 0},      // ... and undefined for y <= 0
        {{1e-20L, 0}, {0.5L, 0}, true, 1e-10L},
        {{1e-300L, 0}, {0.25L, 0}, true, 1e-75L},
        {{4, 0}, {2.5L, 0}, true, 32},
        {{1e17L, 0}, {-1, 0}, true, 1e-17L},  // a tiny real power is kept
        {{10, 0}, {2200.5L, 0}, false, 0},    // exponent above the limit
        {{10, 0}, {-2200.5L, 0}, true, 0},
    };
    for (const Case& c : real) {
        Complex out;
        EXPECT_EQ(e.real.EvalPower(c.z, c.w, out), c.ok) << c.z.re << "^" << c.w.re;
        if (c.ok) {
            if (c.expected == 0) {
                EXPECT_EQ(out.re, 0) << c.z.re << "^" << c.w.re;
            } else {
                EXPECT_LE(std::fabs(out.re / c.expected - 1), 1e-17L) << c.z.re << "^" << c.w.re;
            }
        }
    }
    Complex out;
    // In complex mode, 0^w depends on the real part of w: 0.5 + i gives 0, while -0.5 + i fails.
    EXPECT_TRUE(e.cplx.EvalPower({0, 0}, {0.5L, 1}, out));
    EXPECT_EQ(out.re, 0);
    EXPECT_FALSE(e.cplx.EvalPower({0, 0}, {-0.5L, 1}, out));
    // A negative base with a fractional exponent is refused in real mode but gives the principal
    // complex value here: (-8)^(1/3) = 1 + 1.732i.
    EXPECT_TRUE(e.cplx.EvalPower({-8, 0}, {1.0L / 3, 0}, out));
    EXPECT_LE(RelErr(out, std::pow(C(-8, 0), C(1.0L / 3, 0))), 1e-17L);
    EXPECT_TRUE(e.cplx.EvalPower({1, 2}, {0.3L, -0.7L}, out));
    EXPECT_LE(RelErr(out, std::pow(C(1, 2), C(0.3L, -0.7L))), 1e-17L);
    EXPECT_TRUE(e.cplx.EvalPower({0, 1}, {2, 0}, out));  // integer path
    EXPECT_EQ(out.re, -1);
    // EvalComplexIntPower takes the integer exponent first: (1+i)^-3 = 1/(-2 + 2i) = -0.25 -
    // 0.25i.
    EXPECT_TRUE(e.cplx.EvalComplexIntPower(-3, {1, 1}, out));
    EXPECT_LE(RelErr(out, std::pow(C(1, 1), -3)), 1e-18L);

    Real r = 0;
    // EvalIntPower takes the exponent, then the base. 1.0000001^1000000 ≈ e^0.1 ≈ 1.105, and the
    // 1e-13 tolerance allows for rounding that grows through the repeated squarings.
    EXPECT_TRUE(e.real.EvalIntPower(1000000, 1.0000001L, r));
    EXPECT_LE(std::fabs(r / std::pow(1.0000001L, 1000000.0L) - 1), 1e-13L);  // 20 squarings
    // 10^3000 saturates at ExpMax with success.
    EXPECT_TRUE(e.real.EvalIntPower(3000, 10, r));  // saturates at ExpMax
    EXPECT_EQ(r, ExpMax);
    // 0^-2 fails, while 1 to the power -2147483647 is exactly 1.
    EXPECT_FALSE(e.real.EvalIntPower(-2, 0, r));
    EXPECT_TRUE(e.real.EvalIntPower(-2147483647, 1, r));
    EXPECT_EQ(r, 1);
}

TEST(Powers, ModularPower) {
    const FormulaArithmetic w;
    // Rows of EvalModPower(n, a, m): exponent n, base a and modulus m. The base and modulus must
    // be integers, and the modulus must be at least 2. The exponents 0 and -4 both give 1.
    struct Case { int n; Real a, m; bool ok; Real expected; };
    const Case cases[] = {
        {3, 5, 7, true, 6},           // 125 mod 7
        {2, 5, 1, false, 0},          // modulus below 2
        {2, 5.5L, 7, false, 0},       // base not an integer
        {2, 5, 7.2L, false, 0},
        {0, 5, 7, true, 1},
        {-4, 5, 7, true, 1},
        {3, -2, 5, true, -3},         // -8: the remainder keeps the dividend's sign
        {2, -2, 5, true, 4},
        {5, 10, 5, true, 0},
    };
    for (const Case& c : cases) {
        Real out = -99;
        EXPECT_EQ(w.EvalModPower(c.n, {c.a, 0}, {c.m, 0}, out), c.ok) << c.a << "^" << c.n << " mod " << c.m;
        if (c.ok) { EXPECT_EQ(out, c.expected) << c.a << "^" << c.n << " mod " << c.m; }
    }
    // Large operands: products beyond 32 bits, compared with a plain running remainder.
    for (const auto& [a, m, n] : {std::tuple{2147483646LL, 2147483629LL, 1000003},
                                  std::tuple{-123456789LL, 1000000007LL, 777777},
                                  std::tuple{65537LL, 2147483629LL, 2000000}}) {
        long long d = 1;
        // The reference makes n single multiplications, each reduced through a 128-bit
        // intermediate so that the product of two values near 2^31 cannot overflow. C++'s % keeps
        // the dividend's sign, as the negative-base rows above require.
        for (int i = 0; i < n; ++i) d = static_cast<long long>((static_cast<__int128>(d) * a) % m);
        Real out = 0;
        ASSERT_TRUE(w.EvalModPower(n, {static_cast<Real>(a), 0}, {static_cast<Real>(m), 0}, out));
        EXPECT_EQ(out, static_cast<Real>(d)) << a << "^" << n << " mod " << m;
    }
}

TEST(Roots, RealAndComplex) {
    Engines e;
    struct Case { int n; Real x; bool ok; Real expected; };
    // Rows of EvalRoot(n, x) in real mode. Odd roots of negative numbers are real and even ones
    // fail, and n = 0 fails. A negative n gives the reciprocal root, so root(-2, 1e-20) = 1e10 and
    // root(-2, 0) fails.
    const Case cases[] = {
        {3, -8, true, -2},
        {2, -4, false, 0},
        {-2, 0, false, 0},
        {2, 0, true, 0},
        {0, 5, false, 0},
        {2, 1e-20L, true, 1e-10L},  // tiny arguments are computed, not flushed
        {3, -1e-30L, true, -1e-10L},
        {-2, 1e-20L, true, 1e10L},
        {5, 3e10L, true, std::pow(3e10L, 0.2L)},
    };
    for (const Case& c : cases) {
        Complex out;
        EXPECT_EQ(e.real.EvalRoot(c.n, {c.x, 0}, out), c.ok) << "root(" << c.n << "," << c.x << ")";
        if (c.ok && c.expected == 0) { EXPECT_EQ(out.re, 0); }
        if (c.ok && c.expected != 0) { EXPECT_LE(std::fabs(out.re / c.expected - 1), 1e-17L) << c.n << "," << c.x; }
    }
    Complex out;
    EXPECT_TRUE(e.cplx.EvalRoot(3, {-8, 0}, out));  // principal root
    // The principal cube root of -8 is 2·e^(i·pi/3) = 1 + 1.732i, not the real -2 that real mode
    // gives.
    EXPECT_LE(RelErr(out, std::polar(2.0L, std::acos(-1.0L) / 3)), 1e-18L);
    EXPECT_TRUE(e.cplx.EvalRoot(2, {0, 0}, out));
    EXPECT_EQ(out.re, 0);
    // A negative root of 0 fails in complex mode too. The square root of 1e-40 comes out as 1e-20
    // and is not flushed.
    EXPECT_FALSE(e.cplx.EvalRoot(-2, {0, 0}, out));
    EXPECT_TRUE(e.cplx.EvalRoot(2, {1e-40L, 0}, out));
    EXPECT_LD_NEAR(out.re, 1e-20L, 1e-37L);
}

TEST(SquareRootsAndLogarithms, CutsAndTinyArguments) {
    Engines e;
    const long double pi = std::acos(-1.0L);
    Complex out;
    // Real mode refuses sqrt(-4) and writes -BigValue to out.
    EXPECT_FALSE(e.real.EvalSqrt({-4, 0}, out));
    EXPECT_EQ(out.re, -BigValue);
    EXPECT_TRUE(e.cplx.EvalSqrt({-4, 0}, out));
    EXPECT_EQ(out.re, 0);
    EXPECT_EQ(out.im, 2);
    EXPECT_TRUE(e.cplx.EvalSqrt({-4, -0.0L}, out));  // -0 counts as the upper side of the cut
    EXPECT_EQ(out.im, 2);
    // A truly negative imaginary part, however small, selects the lower side of the cut and gives
    // -2i.
    EXPECT_TRUE(e.cplx.EvalSqrt({-4, -1e-30L}, out));
    EXPECT_LD_NEAR(out.im, -2, 1e-18L);
    EXPECT_TRUE(e.cplx.EvalSqrt({1e-40L, 1e-40L}, out));
    EXPECT_LE(RelErr(out, std::sqrt(C(1e-40L, 1e-40L))), 1e-18L);
    EXPECT_TRUE(e.real.EvalSqrt({0, 0}, out));

    // Real ln refuses negative numbers, 0 and any non-zero imaginary part, but accepts tiny
    // positive values down to 1e-4000.
    EXPECT_FALSE(e.real.EvalLn({-1, 0}, out));
    EXPECT_FALSE(e.real.EvalLn({0, 0}, out));
    EXPECT_FALSE(e.real.EvalLn({2, 1e-30L}, out));
    EXPECT_TRUE(e.real.EvalLn({1e-20L, 0}, out));
    EXPECT_LD_NEAR(out.re, std::log(1e-20L), 1e-17L);
    EXPECT_TRUE(e.real.EvalLn({1e-4000L, 0}, out));
    EXPECT_LD_NEAR(out.re, std::log(1e-4000L), 1e-14L);
    // Complex ln(-1) is 0 + pi·i with a real part of exactly 0, for both signed zeros of the
    // imaginary part. ln 0 still fails.
    EXPECT_TRUE(e.cplx.EvalLn({-1, 0}, out));
    EXPECT_EQ(out.re, 0);
    EXPECT_LD_NEAR(out.im, pi, 1e-18L);
    EXPECT_TRUE(e.cplx.EvalLn({-1, -0.0L}, out));
    EXPECT_LD_NEAR(out.im, pi, 1e-18L);
    EXPECT_TRUE(e.cplx.EvalLn({1e-9L, 1e-9L}, out));
    EXPECT_LE(RelErr(out, std::log(C(1e-9L, 1e-9L))), 1e-18L);
    EXPECT_FALSE(e.cplx.EvalLn({0, 0}, out));
    EXPECT_TRUE(e.real.EvalLog10({1000, 0}, out));
    EXPECT_LD_NEAR(out.re, 3, 1e-18L);
}

// ComplexAngle(re, im) returns values in (-pi, pi]. Both signed zeros on the negative axis give
// +pi, and the origin gives 0.
TEST(ComplexAngleTest, HalfOpenInterval) {
    const long double pi = std::acos(-1.0L);
    EXPECT_LD_NEAR(ComplexAngle(-1, 0), pi, 1e-19L);
    EXPECT_LD_NEAR(ComplexAngle(-1, -0.0L), pi, 1e-19L);
    EXPECT_LD_NEAR(ComplexAngle(-1, -1), -3 * pi / 4, 1e-18L);
    EXPECT_LD_NEAR(ComplexAngle(1e-17L, 2), pi / 2, 1e-17L);
    EXPECT_LD_NEAR(ComplexAngle(0, -3), -pi / 2, 1e-18L);
    EXPECT_EQ(ComplexAngle(0, 0), 0);
}

}  // namespace
}  // namespace marlith
