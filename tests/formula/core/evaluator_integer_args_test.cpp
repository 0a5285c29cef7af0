// Integer arguments read by the evaluator (POW order, SUM bounds, XDOT index): accepted exactly
// when NearInteger accepts them, with the integer it gives, whatever rounding the evaluator uses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/geometry.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::Engine;

namespace {

ExprTree compile(FormulaEngine& e, const char* text) {
    EXPECT_EQ(0, e.Compile(text)) << text;
    return ExprTree(e.TakeCompileResult());
}

constexpr int kA = 'A' - '@';
constexpr int kB = 'B' - '@';

// Values around integers, exact halves, the 1e-9 margin and the 32-bit limits.
const Complex kCases[] = {
    {3},
    {3 + 5e-10L},
    {3 - 5e-10L},
    {3 + 2e-9L},
    {-3 - 5e-10L},
    {2.5L},
    {3.5L},
    {-2.5L},
    {0.5L},
    {0},
    {-0.0L},
    {1e-10L},
    {-1e-300L},
    {0.4999999999L},
    {2147483646},
    {2147483646.9999999999L},
    {2147483646.5L},
    {2147483647},
    {-2147483647},
    {-2147483646.9999999999L},
    {2147483648.0L},
    {1e30L},
    {std::numeric_limits<Real>::infinity()},
    {std::numeric_limits<Real>::quiet_NaN()},
    {2, 5e-10L},
    {2, 2e-9L},
    {2, -5e-10L},
};

}  // namespace

TEST(EvaluatorIntegerArgs, PowOrderAndSumBoundsFollowNearInteger) {
    Engine w;
    // pow(a, b) with b = 1 is 1 for every accepted order (1 / 1 for negative ones).
    ExprTree pow = compile(w.e, "pow(a,b)");
    // The number of terms from a to 3.
    ExprTree sum = compile(w.e, "sum(1,k,a,3)");
    for (const Complex& a : kCases) {
        SCOPED_TRACE(testing::Message() << "a = " << static_cast<double>(a.re) << " + " << static_cast<double>(a.im)
                                        << "i");
        int n = 0;
        const bool accepted = NearInteger(a, n);
        w.e.Params.values[kA] = a;
        w.e.Params.values[kB] = Complex(1, 0);
        const bool powOk = w.e.Evaluate(pow.get());
        EXPECT_EQ(accepted, powOk);
        if (accepted && powOk) {
            EXPECT_EQ(1, pow->value.re);
        }
        w.e.Params.values[kA] = a;
        const bool sumOk = w.e.Evaluate(sum.get());
        // A range beyond the loop budget is refused too.
        EXPECT_EQ(accepted && n <= 3 && 3 - static_cast<std::int64_t>(n) < FormulaEngine::LoopBudget, sumOk);
        if (accepted && sumOk) {
            EXPECT_EQ(3 - n + 1, sum->value.re);
        }
    }
}

TEST(EvaluatorIntegerArgs, TheAcceptedIntegerIsTheOneUsed) {
    Engine w;
    ExprTree pow = compile(w.e, "pow(a,b)");
    ExprTree xdot = compile(w.e, "xdot(a)");
    w.e.XdotCount = 2;
    w.e.XdotValues = {10, 11, 12};
    const struct {
        Real order;
        Real value;
    } pows[] = {{3 + 5e-10L, 8}, {3 - 5e-10L, 8}, {-2 + 5e-10L, 0.25L}, {-0.0L, 1}, {1e-10L, 1}};
    for (const auto& c : pows) {
        w.e.Params.values[kA] = Complex(c.order, 0);
        w.e.Params.values[kB] = Complex(2, 0);
        ASSERT_TRUE(w.e.Evaluate(pow.get())) << static_cast<double>(c.order);
        EXPECT_EQ(c.value, pow->value.re) << static_cast<double>(c.order);
    }
    const struct {
        Real index;
        bool ok;
        Real value;
    } xdots[] = {{2 - 5e-10L, true, 12}, {5e-10L, true, 10}, {-5e-10L, true, 10}, {2.5L, false, 0}, {-1, false, 0}};
    for (const auto& c : xdots) {
        w.e.Params.values[kA] = Complex(c.index, 0);
        EXPECT_EQ(c.ok, w.e.Evaluate(xdot.get())) << static_cast<double>(c.index);
        if (c.ok) {
            EXPECT_EQ(c.value, xdot->value.re);
        }
    }
}
