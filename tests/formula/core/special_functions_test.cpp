/*
 * Checks the special functions of FormulaArithmetic (gamma, polygamma, binomial, max and min,
 * polar form, AGM, elliptic K and zeta) in real and in complex evaluation. Each group pairs edge
 * cases, where the function reports failure by returning false, with accuracy sweeps against
 * Boost.Math when its headers are found, and otherwise against std::tgamma or closed forms.
 * Accuracy tests keep the worst error seen, print it, record it as a test property and then
 * compare it with a threshold. Engines supplies one real-mode and one complex-mode instance, and
 * Rel is the error measure used throughout.
 */
#include "formula/core/special_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>

#include "formula/core/complex_math.h"
#include "formula/core/constants.h"
#include "tests/support/core/long_double_expect.h"

#if __has_include(<boost/math/special_functions/gamma.hpp>)
#include <boost/math/special_functions/ellint_1.hpp>
#include <boost/math/special_functions/ellint_rf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/math/special_functions/polygamma.hpp>
#include <boost/math/special_functions/zeta.hpp>
// Set only when the Boost gamma header exists, so the Boost reference loops compile only on
// machines that have Boost.Math.
#define MARLITH_HAVE_BOOST_MATH 1
#endif

namespace marlith {
namespace {

using C = std::complex<long double>;
// acos(-1) in long double gives pi to full extended precision, which the tight 1e-18 tolerances
// below need.
const long double kPi = std::acos(-1.0L);

// One engine per evaluation mode, so the same input can be compared between the real and complex
// paths.
struct Engines {
    FormulaArithmetic real;
    FormulaArithmetic cplx;
    // Only the second engine switches to complex evaluation; the first keeps the default real
    // mode.
    Engines() { cplx.ComplexEval = true; }
};

// Relative error of got against want, falling back to the absolute value of got when want is
// exactly 0, so zero expectations do not divide by zero.
long double Rel(long double got, long double want) {
    return want == 0 ? std::fabs(got) : std::fabs(got / want - 1);
}

// ---- gamma ---------------------------------------------------------------------------------

TEST(Gamma, EdgeCases) {
    Engines e;
    Complex out;
    std::int32_t piece = 0;
    struct Case { Real x; bool ok; Real expected; };
    // The cases show 861 accepted and 862 refused, 1e-17 refused as a pole while 1e-15 is
    // accepted, and Gamma(1e-15) checked against 1/x minus Euler's constant.
    const Case cases[] = {
        {5, true, 24}, {0.5L, true, std::sqrt(kPi)}, {4, true, 6}, {-0.5L, true, -2 * std::sqrt(kPi)},
        {0, false, 0}, {-1, false, 0}, {-2, false, 0}, {1e-17L, false, 0}, {862, false, 0},
        {1e-15L, true, 1e15L - 0.5772156649015329L},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.real.EvalGamma({c.x, 0}, out, piece), c.ok) << static_cast<double>(c.x);
        if (c.ok) { EXPECT_LE(Rel(out.re, c.expected), 3e-13L) << static_cast<double>(c.x); }
    }
    // Next to a pole: Gamma(-1 - d) is about 1/d.
    const Real nearPole = -1 - 1e-12L;
    EXPECT_TRUE(e.real.EvalGamma({nearPole, 0}, out, piece));
    // Gamma(-1 + e) is about -1/e - (1 - Euler's constant); with e = -1e-12 this is 1e12 -
    // 0.42278..., which is the value written here.
    EXPECT_LE(Rel(out.re, -1 / (nearPole + 1) - 0.4227843350984671L), 1e-12L);
    EXPECT_TRUE(e.real.EvalGamma({861, 0}, out, piece));
    // In these cases piece is the floor of x: 861 for 861 and -3 for -2.5.
    EXPECT_EQ(piece, 861);
    EXPECT_TRUE(e.real.EvalGamma({-2.5L, 0}, out, piece));
    EXPECT_EQ(piece, -3);
    EXPECT_FALSE(e.real.EvalGamma({1e19L, 0}, out, piece));   // no 64-bit piece number
    // At 2e18 the spacing of long double values is 8, so every representable value there is a
    // whole number.
    EXPECT_FALSE(e.real.EvalGamma({-2e18L, 0}, out, piece));  // every such number is a pole

    // Complex evaluation: the real value on the real axis, poles, and Gamma(i).
    EXPECT_TRUE(e.cplx.EvalGamma({-0.5L, 0}, out, piece));
    EXPECT_LD_NEAR(out.re, -2 * std::sqrt(kPi), 1e-14L);
    EXPECT_TRUE(e.cplx.EvalGamma({0, 1}, out, piece));
    EXPECT_LD_NEAR(out.re, -0.154949828301810685124955130484L, 1e-13L);
    EXPECT_LD_NEAR(out.im, -0.498015668118356042713691117462L, 1e-13L);
    EXPECT_FALSE(e.cplx.EvalGamma({-2, 1e-17L}, out, piece));
    EXPECT_FALSE(e.cplx.EvalGamma({0, 0}, out, piece));
    EXPECT_TRUE(e.cplx.EvalGamma({-2, 1e-10L}, out, piece));
    // Values up to the complex bound are reached even though e^(t ln t - t) alone exceeds it.
    EXPECT_TRUE(e.cplx.EvalGamma({20, 0}, out, piece));
    // Gamma(20) = 19! = 121645100408832000, which is still within the complex bound.
    EXPECT_LE(Rel(out.re, 121645100408832000.0L), 1e-13L);
    EXPECT_FALSE(e.cplx.EvalGamma({25, 0}, out, piece));  // 6.2e23 is above the complex bound
}

// Left of 0 through the reflection: the sign of every piece and the halves, where the nearest
// whole number is a tie: Gamma(1/2 - n) = (-4)^n n! / (2n)! sqrt(pi), and a piece far out.
TEST(Gamma, ReflectionKeepsTheSignOfEveryPiece) {
    Engines e;
    Complex out;
    std::int32_t piece = 0;
    Real factor = 1;
    for (int n = 1; n <= 12; ++n) {
        // Builds (-4)^n n! / (2n)! one step at a time: n = 1 gives -2 (Gamma(-1/2) = -2 sqrt(pi)),
        // and n = 2 gives -2 * -8 / 12 = 4/3.
        factor *= Real(-4) * n / ((2 * n - 1) * (2 * n));
        ASSERT_TRUE(e.real.EvalGamma({Real(0.5L) - n, 0}, out, piece)) << n;
        EXPECT_NEAR(1.0, static_cast<double>(out.re / (factor * std::sqrt(kPi))), 1e-12) << n;
        // Just past the half, on the next piece's side: the same sign.
        ASSERT_TRUE(e.real.EvalGamma({Real(0.5L) - n - 1e-9L, 0}, out, piece)) << n;
        // A positive product means the value just past the half has the same sign as the value at
        // the half.
        EXPECT_GT(out.re * factor, 0) << n;
    }
    // Far out, where Gamma(x) is tiny: the sign of the piece, (-1)^(n+1) for x in (-n-1, -n).
    for (const Real x : {-120.25L, -121.25L, -99.75L, -100.75L}) {
        ASSERT_TRUE(e.real.EvalGamma({x, 0}, out, piece)) << static_cast<double>(x);
        // An even floor means a positive value: -99.75 has floor -100, so it should be positive,
        // and -120.25 has floor -121, so it should be negative.
        const bool evenPiece = std::fmod(std::floor(x), 2.0L) == 0;
        EXPECT_EQ(evenPiece, out.re > 0) << static_cast<double>(x);
    }
}

TEST(Gamma, AccuracyAgainstReferences) {
    Engines e;
    Complex out;
    std::int32_t piece = 0;
    long double worst = 0;
#ifdef MARLITH_HAVE_BOOST_MATH
    // The sweep covers negative pieces and runs up to just below the 861 limit seen above; ASSERT
    // stops at the first refused point.
    for (Real x = -30.37L; x < 860; x += 0.1371L) {
        ASSERT_TRUE(e.real.EvalGamma({x, 0}, out, piece)) << static_cast<double>(x);
        worst = std::max(worst, Rel(out.re, boost::math::tgamma(x)));
    }
#else
    // Without Boost, std::tgamma is the reference on the same grid.
    for (Real x = -30.37L; x < 860; x += 0.1371L) {
        ASSERT_TRUE(e.real.EvalGamma({x, 0}, out, piece));
        worst = std::max(worst, Rel(out.re, std::tgamma(x)));
    }
#endif
    // Complex arguments against closed forms: |Gamma(1/2 + iy)|^2 = pi / cosh(pi y),
    // |Gamma(1 + iy)|^2 = pi y / sinh(pi y), and the recurrence Gamma(z + 1) = z Gamma(z).
    for (Real y : {0.1L, 0.7L, 1.5L, 3.0L, 6.0L, -2.5L}) {
        ASSERT_TRUE(e.cplx.EvalGamma({0.5L, y}, out, piece));
        worst = std::max(worst, Rel(out.re * out.re + out.im * out.im, kPi / std::cosh(kPi * y)));
        ASSERT_TRUE(e.cplx.EvalGamma({1, y}, out, piece));
        worst = std::max(worst, Rel(out.re * out.re + out.im * out.im, kPi * y / std::sinh(kPi * y)));
    }
    for (const Complex& z : {Complex{2.3L, -1.7L}, Complex{-3.4L, 0.6L}, Complex{0.2L, 4}}) {
        Complex g0, g1;
        ASSERT_TRUE(e.cplx.EvalGamma(z, g0, piece));
        ASSERT_TRUE(e.cplx.EvalGamma({z.re + 1, z.im}, g1, piece));
        // z * Gamma(z) should equal Gamma(z + 1). The error is taken relative to its modulus,
        // since complex values cannot use Rel.
        const C want = C(z.re, z.im) * C(g0.re, g0.im);
        worst = std::max(worst, std::abs(C(g1.re, g1.im) - want) / std::abs(want));
    }
    std::printf("GAMMA worst relative error: %.3Lg\n", worst);
    RecordProperty("gamma_worst_relative_error", std::to_string(static_cast<double>(worst)));
    // One threshold covers real values, the complex moduli and the recurrence together.
    EXPECT_LT(worst, 2e-13L);
}

// ---- polygamma -----------------------------------------------------------------------------

TEST(Polygamma, EdgeCases) {
    Engines e;
    Real out = 0;
    std::int32_t piece = 0;
    // The arguments are the value, the result, the order and the piece; order 0 is psi itself, and
    // psi(1) is minus Euler's constant.
    EXPECT_TRUE(e.real.EvalRealPsi(1, out, 0, piece));
    EXPECT_LD_NEAR(out, -0.577215664901532860606512090082L, 1e-18L);
    EXPECT_TRUE(e.real.EvalRealPsi(1, out, 1, piece));
    EXPECT_LD_NEAR(out, kPi * kPi / 6, 1e-17L);
    EXPECT_TRUE(e.real.EvalRealPsi(-0.5L, out, 0, piece));
    EXPECT_LD_NEAR(out, 0.0364899739785765205590236L, 1e-15L);
    // -0.5 lies on the piece whose floor is -1.
    EXPECT_EQ(piece, -1);
    EXPECT_FALSE(e.real.EvalRealPsi(-1, out, 0, piece));
    EXPECT_FALSE(e.real.EvalRealPsi(0, out, 0, piece));
    EXPECT_FALSE(e.real.EvalRealPsi(1e-17L, out, 0, piece));
    // out is set to 5 first, so the following checks prove that orders 7 and -1 write 0 rather
    // than leaving out unchanged.
    out = 5;
    EXPECT_TRUE(e.real.EvalRealPsi(1, out, 7, piece));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(e.real.EvalRealPsi(1, out, -1, piece));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(e.real.EvalRealPsi(1, out, 6.4L, piece));  // order rounded to 6
    EXPECT_LD_NEAR(out, -726.011479714984435324654235891L, 1e-13L);  // -6! zeta(7)

    Complex c;
    EXPECT_TRUE(e.cplx.EvalPsi({1, 0}, c, {0, 0}, piece));
    EXPECT_LD_NEAR(c.re, -0.577215664901532860606512090082L, 1e-17L);
    // A real part of 5e-17 with a nonzero imaginary part is still refused.
    EXPECT_FALSE(e.cplx.EvalPsi({5e-17L, 3}, c, {0, 0}, piece));
    EXPECT_TRUE(e.real.EvalPsi({2, 0}, c, {1, 0}, piece));  // real evaluation through EvalPsi
    // psi_1(2) = psi_1(1) - 1 = pi^2/6 - 1.
    EXPECT_LD_NEAR(c.re, kPi * kPi / 6 - 1, 1e-17L);
}

TEST(Polygamma, AccuracyAgainstReferences) {
    Engines e;
    // One slot per order from 0 to 6, which are the orders the loops test.
    long double worstByOrder[7] = {};
    std::int32_t piece = 0;
#ifdef MARLITH_HAVE_BOOST_MATH
    for (int n = 0; n <= 6; ++n) {
        for (Real x = -9.87L; x < 60; x += 0.0917L) {
            if (std::fabs(x - std::round(x)) < 0.01L) continue;  // stay off the poles
            Real out = 0;
            ASSERT_TRUE(e.real.EvalRealPsi(x, out, n, piece)) << n << " " << static_cast<double>(x);
            const long double ref = boost::math::polygamma(n, x);
            // Near a zero of psi the relative error is meaningless: measure against the size of
            // the terms that cancel there (about 1).
            const long double err = std::fabs(out - ref) / std::max(std::fabs(ref), 1.0L);
            worstByOrder[n] = std::max(worstByOrder[n], err);
        }
    }
#endif
    // Complex: on the real axis the same as real; Im psi(1/2 + iy) = (pi/2) tanh(pi y);
    // psi(z + 1) = psi(z) + 1/z.
    for (Real y : {0.3L, 1.0L, 4.0L, 12.0L}) {
        Complex c;
        ASSERT_TRUE(e.cplx.EvalPsi({0.5L, y}, c, {0, 0}, piece));
        // Only the imaginary part is checked, against (pi/2) tanh(pi y).
        worstByOrder[0] = std::max(worstByOrder[0], Rel(c.im, kPi / 2 * std::tanh(kPi * y)));
    }
    for (int n = 0; n <= 6; ++n) {
        for (const Complex& z : {Complex{2.5L, 1.5L}, Complex{-2.3L, 0.8L}, Complex{0.4L, -3}}) {
            Complex a, b;
            ASSERT_TRUE(e.cplx.EvalPsi(z, a, {Real(n), 0}, piece));
            ASSERT_TRUE(e.cplx.EvalPsi({z.re + 1, z.im}, b, {Real(n), 0}, piece));
            // psi_n(z + 1) - psi_n(z) = (-1)^n n! / z^(n+1)
            const C step = (n % 2 ? -1.0L : 1.0L) * static_cast<long double>(FactorialTable[n]) /
                           std::pow(C(z.re, z.im), n + 1);
            const C diff = C(b.re, b.im) - C(a.re, a.im);
            // The scale is at least 1 and grows with the size of psi_n(z) and of the step, so
            // cancellation in diff is not judged by relative error alone.
            const long double scale = std::max({std::abs(C(a.re, a.im)), std::abs(step), 1.0L});
            worstByOrder[n] = std::max(worstByOrder[n], std::abs(diff - step) / scale);
        }
        Real r = 0;
        Complex c;
        ASSERT_TRUE(e.real.EvalRealPsi(3.7L, r, n, piece));
        ASSERT_TRUE(e.cplx.EvalPsi({3.7L, 0}, c, {Real(n), 0}, piece));
        // Checks that the complex path on the real axis agrees with the real path at 3.7 for each
        // order.
        worstByOrder[n] = std::max(worstByOrder[n], Rel(c.re, r));
    }
    for (int n = 0; n <= 6; ++n) {
        std::printf("PSI order %d worst relative error: %.3Lg\n", n, worstByOrder[n]);
        RecordProperty("psi" + std::to_string(n) + "_worst_relative_error",
                       std::to_string(static_cast<double>(worstByOrder[n])));
        EXPECT_LT(worstByOrder[n], 1e-14L) << "order " << n;
    }
}

// ---- binomial, max, min, polar form ----------------------------------------------------------

TEST(Binomial, Values) {
    const FormulaArithmetic w;
    struct Case { Real x; int r; bool ok; Real expected; };
    // 0.5 choose 2 = 0.5 * -0.5 / 2 = -0.125; a negative r gives 1 like r = 0; -1 choose 7 = -1;
    // 200 choose 100 and -200 choose 99 are refused.
    const Case cases[] = {
        {5, 2, true, 10}, {0.5L, 2, true, -0.125L}, {5, 0, true, 1}, {5, -3, true, 1},
        {200, 100, false, 0}, {-200, 99, false, 0}, {60, 30, true, 118264581564861424.0L},
        {5, 2000000000, true, 0},  // ends as soon as the product is 0
        {-1, 7, true, -1},
    };
    for (const Case& c : cases) {
        Real out = 0;
        EXPECT_EQ(w.EvalBinom(c.x, c.r, out), c.ok) << static_cast<double>(c.x) << " " << c.r;
        // A 1e-17 tolerance demands an almost exact result; 60 choose 30 is below 2^64, so long
        // double holds it exactly.
        if (c.ok) { EXPECT_LE(Rel(out, c.expected), 1e-17L) << static_cast<double>(c.x) << " " << c.r; }
    }
    EXPECT_EQ(w.MaxValue(1, 2), 2);
    EXPECT_EQ(w.MinValue(1, 2), 1);
    EXPECT_EQ(w.MaxValue(-3, -3), -3);

    Complex polar;
    // The polar form puts the modulus in re and the angle in im; the origin gives modulus 0.
    EXPECT_TRUE(w.ComplexToPolar({0, 0}, polar));
    EXPECT_EQ(polar.re, 0);
    EXPECT_TRUE(w.ComplexToPolar({-1, 0}, polar));
    EXPECT_EQ(polar.re, 1);
    EXPECT_LD_NEAR(polar.im, kPi, 1e-18L);
    EXPECT_TRUE(w.ComplexToPolar({3, -4}, polar));
    EXPECT_EQ(polar.re, 5);
}

// ---- AGM and elliptic integrals --------------------------------------------------------------

TEST(Agm, EdgesAndAccuracy) {
    const FormulaArithmetic w;
    Real out = 0;
    EXPECT_TRUE(w.EvalAgm(1, 1, out, Tolerance));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(w.EvalAgm(1, 0, out, Tolerance));
    EXPECT_LT(out, 1e-13L);
    EXPECT_FALSE(w.EvalAgm(-1, 1, out, Tolerance));
    EXPECT_FALSE(w.EvalAgm(1, -1e-30L, out, Tolerance));
    EXPECT_TRUE(w.EvalAgm(1e300L, 1e-300L, out, Tolerance));  // large arguments still end
    // AGM scales linearly: AGM(1e3000, 3e3000) = 1e3000 * AGM(1, 3) = 1.8636...e3000, which needs
    // the long double exponent range.
    EXPECT_TRUE(w.EvalAgm(1e3000L, 3e3000L, out, Tolerance));
    EXPECT_LE(Rel(out, 1.8636167832448965424e3000L), 1e-15L);
    // 1 / AGM(1, sqrt 2) is Gauss's constant.
    EXPECT_TRUE(w.EvalAgm(1, std::sqrt(2.0L), out, Tolerance));
    EXPECT_LD_NEAR(1 / out, 0.834626841674073186281429732800L, 1e-18L);

    EXPECT_TRUE(w.EvalEllipticK(0, out, Tolerance));
    EXPECT_LD_NEAR(out, kPi / 2, 1e-18L);
    // The parameter m must lie in [0, 1), so 1.5 and -0.1 are refused.
    EXPECT_FALSE(w.EvalEllipticK(1.5L, out, Tolerance));
    EXPECT_FALSE(w.EvalEllipticK(-0.1L, out, Tolerance));
    EXPECT_FALSE(w.EvalEllipticK(1, out, Tolerance));  // K(1) is infinite, not 5.5e13
    // Even 1 - 1e-18 gives a finite value.
    EXPECT_TRUE(w.EvalEllipticK(1 - 1e-18L, out, Tolerance));
    EXPECT_TRUE(std::isfinite(out));
    out = 42;
    EXPECT_FALSE(w.EvalEis(0.5L, out, Tolerance));
    EXPECT_EQ(out, 42);  // writes nothing

    long double worst = 0;
#ifdef MARLITH_HAVE_BOOST_MATH
    // pi / (2 AGM(a, b)) is Carlson's R_F(0, a^2, b^2).
    for (Real a : {0.01L, 1.0L, 37.5L, 1e6L}) {
        for (Real b = 0.001L; b < 5; b += 0.0491L) {
            ASSERT_TRUE(w.EvalAgm(a, a * b, out, Tolerance));
            // Boost's Carlson R_F serves as the AGM reference through this identity.
            const Real ref = kPi / (2 * boost::math::ellint_rf(0.0L, a * a, a * a * b * b));
            worst = std::max(worst, Rel(out, ref));
        }
    }
    for (Real m = 0; m < 0.999L; m += 0.0123L) {
        ASSERT_TRUE(w.EvalEllipticK(m, out, Tolerance));
        // Boost's ellint_1 takes the modulus k while EvalEllipticK takes m = k^2, hence the square
        // root.
        worst = std::max(worst, Rel(out, boost::math::ellint_1(std::sqrt(m))));
    }
#endif
    std::printf("AGM worst relative error: %.3Lg\n", worst);
    RecordProperty("agm_worst_relative_error", std::to_string(static_cast<double>(worst)));
    EXPECT_LT(worst, 1e-15L);
}

// ---- zeta ----------------------------------------------------------------------------------

TEST(Zeta, ValuesPoleAndZeros) {
    Engines e;
    Complex out;
    struct Case { Real s, expected, tol; };
    // A negative tol marks a case that the table loop skips; an expected value of 0 is checked for
    // exact equality.
    const Case cases[] = {
        {2, kPi * kPi / 6, 1e-18L},
        {3, 1.20205690315959428539973816151L, 1e-18L},
        {0, -0.5L, 1e-18L},
        {-1, -1.0L / 12, 1e-15L},
        {-2, 0, 0},
        {0.5L, -1.46035450880958681288949915252L, 1e-17L},
        {-13, -1.0L / 12, 1e-15L},  // B14 / 14 with a sign: -(-1)^13 B14/14 = -1/12
        {200, 1, 1e-18L},
        {1 + 1e-10L, 1e10L + 0.5772156649015329L, 1e-8L},
        {-31, 0.0L, -1},  // checked below against Boost
    };
    for (const Case& c : cases) {
        if (c.tol < 0) continue;
        ASSERT_TRUE(e.real.EvalZeta({c.s, 0}, out)) << static_cast<double>(c.s);
        if (c.expected == 0) {
            EXPECT_EQ(out.re, 0);
        } else {
            EXPECT_LE(Rel(out.re, c.expected), c.tol) << static_cast<double>(c.s);
        }
    }
    EXPECT_FALSE(e.real.EvalZeta({1, 0}, out));
    // 1 + 1e-17 counts as the pole itself, just as 1 does.
    EXPECT_FALSE(e.real.EvalZeta({1 + 1e-17L, 0}, out));
    EXPECT_FALSE(e.real.EvalZeta({-2001, 0}, out));  // beyond the exponent range
    EXPECT_TRUE(e.real.EvalZeta({-2000, 0}, out));   // a trivial zero
    EXPECT_EQ(out.re, 0);
    // The first non-trivial zero.
    ASSERT_TRUE(e.cplx.EvalZeta({0.5L, 14.134725141734693790457251983562L}, out));
    // The modulus of the result must be below 1e-15 at the first zero on the critical line.
    EXPECT_LT(std::hypot(out.re, out.im), 1e-15L);
    ASSERT_TRUE(e.cplx.EvalZeta({-3.5L, 2}, out));  // the functional equation, complex
    EXPECT_LT(std::hypot(out.re - -0.003560979964919072343L, out.im - 0.04262253731477640727L), 1e-13L)
        << static_cast<double>(out.re) << " " << static_cast<double>(out.im);
    ASSERT_TRUE(e.cplx.EvalZeta({2, 0}, out));
    EXPECT_LD_NEAR(out.re, kPi * kPi / 6, 1e-18L);
#ifdef MARLITH_HAVE_BOOST_MATH
    long double worst = 0;
    for (Real s = -60.3L; s < 80; s += 0.377L) {
        ASSERT_TRUE(e.real.EvalZeta({s, 0}, out)) << static_cast<double>(s);
        const long double ref = boost::math::zeta(s);
        // As for psi, the error is divided by at least 1 so that the sweep near trivial zeros does
        // not give huge relative errors.
        worst = std::max(worst, std::fabs(out.re - ref) / std::max(std::fabs(ref), 1.0L));
    }
    std::printf("ZETA worst relative error: %.3Lg\n", worst);
    EXPECT_LT(worst, 1e-14L);
#endif
}

}  // namespace
}  // namespace marlith
