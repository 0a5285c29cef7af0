/*
 * Checks the Lambert W function of FormulaArithmetic on real arguments. A table of branch,
 * argument, expected success and value is run through LambertW, first in real mode and then with
 * ComplexEval set. A second test sweeps the principal and lower branches through LambertPrincipal
 * and LambertLower. It keeps each branch's worst relative error, measured by the residual w e^w
 * against x and, where Boost's header is found, by Boost's own values. Both worst errors are
 * printed, recorded as test properties, and must stay below 1e-15.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "formula/core/complex_math.h"
#include "formula/core/constants.h"
#include "tests/support/core/long_double_expect.h"

#if __has_include(<boost/math/special_functions/lambert_w.hpp>)
#include <boost/math/special_functions/lambert_w.hpp>
// Defined only when the header exists; without it the sweeps check the residual alone.
#define MARLITH_HAVE_BOOST_MATH 1
#endif

namespace marlith {
namespace {

TEST(LambertW, EdgeCases) {
    FormulaArithmetic w;
    const Real e = std::exp(1.0L);
    // n is the branch, passed as the real part of a complex; ok is whether LambertW should
    // succeed; tol is an absolute bound, and 0 demands the exact value.
    struct Case { Real n, x; bool ok; Real expected; Real tol; };
    const Case cases[] = {
        {0, 0, true, 0, 0},
        {0, e, true, 1, 1e-18L},
        {0, 1, true, 0.567143290409783872999968662210L, 1e-18L},
        {0, -InvEulerNumber, true, -1, 1e-18L},  // the branch-point series
        {0, -0.4L, false, 0, 0},
        {0, 2e18L, false, 0, 0},
        {0, 1e18L, true, 37.8138560755887632283391L, 1e-17L},
        {0, 1e-17L, true, 0, 0},                 // below Epsilon: 0
        {0, -0.367L, true, -0.9323991847479282166778362L, 1e-15L},
        {-1, -0.1L, true, -3.577152063957297218409391963511L, 1e-17L},
        {-1, -InvEulerNumber, true, -1, 1e-18L},
        {-1, 0, false, 0, 0},
        {-1, 0.5L, false, 0, 0},
        {-1, -0.4L, false, 0, 0},
        {-1, -1e-14L, true, -35.8145454091523209817295L, 1e-17L},  // the logarithmic start
        {-1, -2e-16L, true, -39.83290770475487447623652L, 1e-16L},
        {-1, -1e-7L, true, -19.06600242206554994367215L, 1e-16L},  // between the two start regions
        {-1, -5e-17L, false, 0, 0},              // above -Epsilon
        {1, 1, false, 0, 0},                     // no such branch
        {0.4L, 1, true, 0.567143290409783872999968662210L, 1e-18L},  // rounded to branch 0
        {-1.4L, -0.1L, true, -3.577152063957297218409391963511L, 1e-17L},
    };
    for (const Case& c : cases) {
        Complex out;
        // Printing n and x identifies the failing row, since the loop gives no other trace.
        EXPECT_EQ(w.LambertW({c.x, 0}, out, {c.n, 0}), c.ok) << static_cast<double>(c.n) << ", " << static_cast<double>(c.x);
        if (c.ok) {
            EXPECT_LD_NEAR(out.re, c.expected, c.tol) << static_cast<double>(c.n) << ", " << static_cast<double>(c.x);
            // A real result must carry no imaginary part.
            EXPECT_EQ(out.im, 0);
        }
    }
    // Complex evaluation computes on real arguments and refuses others: never a made-up value.
    w.ComplexEval = true;
    Complex out;
    EXPECT_TRUE(w.LambertW({1, 0}, out, {0, 0}));
    EXPECT_LD_NEAR(out.re, 0.567143290409783872999968662210L, 1e-18L);
    EXPECT_FALSE(w.LambertW({1, 0.5L}, out, {0, 0}));
}

TEST(LambertW, AccuracyBothBranches) {
    const FormulaArithmetic w;
    long double worst0 = 0, worstM1 = 0;
    // Falls back to absolute error when want is 0; for example got 1.0000001 against want 1 gives
    // 1e-7.
    auto rel = [](Real got, Real want) { return want == 0 ? std::fabs(got) : std::fabs(got / want - 1); };
    // Principal branch: from next to the branch point to 1e18; the residual w e^w = x is checked
    // everywhere, Boost's values where installed.
    for (Real x = -0.3678L; x < 1e18L; x = x < 0 ? x + 0.00731L : (x < 10 ? x + 0.0377L : x * 1.37L)) {
        Real v = 0;
        ASSERT_TRUE(w.LambertPrincipal(x, v, 0)) << static_cast<double>(x);
        // Below Epsilon the principal branch returns 0, so v e^v is 0 against a tiny x and the
        // relative residual would be 1.
        if (std::fabs(x) >= Epsilon) worst0 = std::max(worst0, rel(v * std::exp(v), x));
#ifdef MARLITH_HAVE_BOOST_MATH
        worst0 = std::max(worst0, rel(v, boost::math::lambert_w0(x)));
#endif
    }
    // Steps linearly by 0.00371 up to -1e-3, then multiplies by 0.71 toward zero down to -1e-16,
    // reaching the near-zero arguments of the logarithmic start.
    for (Real x = -0.3678L; x <= -1e-16L; x = x < -1e-3L ? x + 0.00371L : x * 0.71L) {
        Real v = 0;
        ASSERT_TRUE(w.LambertLower(x, v)) << static_cast<double>(x);
        worstM1 = std::max(worstM1, rel(v * std::exp(v), x));
#ifdef MARLITH_HAVE_BOOST_MATH
        worstM1 = std::max(worstM1, rel(v, boost::math::lambert_wm1(x)));
#endif
    }
    std::printf("LAMB branch 0 worst relative error: %.3Lg\n", worst0);
    std::printf("LAMB branch -1 worst relative error: %.3Lg\n", worstM1);
    // RecordProperty takes strings, and the values appear in the test's XML output.
    RecordProperty("lambert_w0_worst_relative_error", std::to_string(static_cast<double>(worst0)));
    RecordProperty("lambert_wm1_worst_relative_error", std::to_string(static_cast<double>(worstM1)));
    EXPECT_LT(worst0, 1e-15L);
    EXPECT_LT(worstM1, 1e-15L);
}

}  // namespace
}  // namespace marlith
