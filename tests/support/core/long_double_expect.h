/*
 * Gtest predicate-formatters that compare two long doubles by their absolute difference against a
 * tolerance without first rounding to double. On failure they print both values, the difference
 * and the tolerance to 21 significant digits.
 */
#pragma once
// Comparisons at 80-bit precision (EXPECT_NEAR rounds both sides to double first).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace marlith::test {

inline std::string LongDoubleText(long double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
}

inline ::testing::AssertionResult LongDoubleNear(const char* ae, const char* be, const char*,
                                                 long double a, long double b, long double tol) {
    // The bound is inclusive, so a difference equal to tol passes. A NaN on either side fails,
    // since the comparison is then false.
    if (std::fabs(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ae << " = " << LongDoubleText(a) << ", " << be << " = "
                                         << LongDoubleText(b) << ", difference "
                                         << LongDoubleText(std::fabs(a - b)) << " above "
                                         << LongDoubleText(tol);
}

}  // namespace marlith::test

#define EXPECT_LD_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::marlith::test::LongDoubleNear, a, b, tol)
#define ASSERT_LD_NEAR(a, b, tol) ASSERT_PRED_FORMAT3(::marlith::test::LongDoubleNear, a, b, tol)
