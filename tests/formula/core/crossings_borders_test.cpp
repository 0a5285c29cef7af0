// Crossings that fall on the border of two search steps, and the bisection tolerance that a
// search leaves behind.

#include <gtest/gtest.h>

#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::Engine;

TEST(Roots, CrossingOnAStepBorderIsReportedOnceAndTheToleranceComesBack) {
    Engine w;
    ASSERT_EQ(0, w.e.Compile("x-2"));
    ExprTree f(w.e.TakeCompileResult());
    ASSERT_EQ(0, w.e.Compile("0"));
    ExprTree g(w.e.TakeCompileResult());
    const Real tolerance = w.e.BisectTolerance;
    Real roots[4] = {};
    int count = 4;
    // Steps of 1 from 0: the root 2 ends the second step and starts the third.
    ASSERT_TRUE(w.e.FindCrossings(f.get(), g.get(), 0, 4, roots, count, 4, ParamIndexX));
    EXPECT_EQ(1, count);
    EXPECT_EQ(2, roots[0]);
    EXPECT_EQ(tolerance, w.e.BisectTolerance);
}
