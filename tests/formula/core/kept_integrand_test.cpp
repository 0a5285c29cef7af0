// Integrands laid out once: an integrand whose tree is unchanged keeps its flat program from one
// integral to the next, a changed one is laid out again, and the values stay those of the tree.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "formula/core/eval_program.h"
#include "formula/core/rounding.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::CompileTree;
using marlith::test::Engine;

namespace {

bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

// The integral by the tree evaluator alone: what a program must give to the last bit.
Real TreeIntegral(FormulaEngine& e, ExprNode* integrand, Real a, Real b, Real density) {
    Real out = 0;
    auto f = [&](Real x, Real& v) { return e.EvaluateAt(integrand, ParamIndexX, x, v); };
    EXPECT_TRUE(SimpsonIntegrate(f, a, b, density, {}, out));
    return out;
}

ExprNode* FirstConstant(ExprNode* n) {
    if (!n) return nullptr;
    if (n->op == OpConst) return n;
    for (ExprNode* c : {n->left, n->right, n->third, n->fourth})
        if (ExprNode* k = FirstConstant(c)) return k;
    return nullptr;
}

}  // namespace

TEST(KeptIntegrand, CurveOfIntegralsLaysItsIntegrandOutOnce) {
    Engine w;
    // Straight through the engine: many integrals of one integrand, one layout.
    ExprTree f = CompileTree(w.e, "exp(-xx)/(1+x^2)");
    const std::int64_t before = EvalProgram::Layouts();
    for (int i = 0; i < 40; ++i) {
        const Real a = -2 + i / 10.0L, b = a + 0.37L;
        Real v = 0;
        ASSERT_TRUE(w.e.SimpsonIntegral(f.get(), ParamIndexX, a, b, 40, v));
        EXPECT_TRUE(SameBits(TreeIntegral(w.e, f.get(), a, b, 40), v)) << i;
    }
    EXPECT_EQ(1, EvalProgram::Layouts() - before);

    // As a curve of a window samples the integral from 0 to x: the cached piece grows, its integrand
    // is laid out once for the whole curve, and every value is the running sum of the tree's pieces.
    ExprTree t = CompileTree(w.e, "intt(exp(-tt),0,x)");
    ExprResetIntegrals(t.get(), OpLetterX);
    ExprTree g = CompileTree(w.e, "exp(-xx)");
    const std::int64_t start = EvalProgram::Layouts();
    Real sum = 0, last = 0;
    for (int i = 1; i <= 200; ++i) {
        const Real x = i / 40.0L;
        Real v = 0;
        ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, x, v));
        sum += TreeIntegral(w.e, g.get(), last, x, 40);
        last = x;
        EXPECT_TRUE(SameBits(sum, v)) << static_cast<double>(x);
    }
    EXPECT_LE(EvalProgram::Layouts() - start, 1);
}

TEST(KeptIntegrand, ChangedIntegrandIsLaidOutAgain) {
    Engine w;
    Real v = 0;
    ExprTree f = CompileTree(w.e, "3x+1");
    ASSERT_TRUE(w.e.SimpsonIntegral(f.get(), ParamIndexX, 0, 2, 40, v));
    EXPECT_NEAR(8.0, static_cast<double>(v), 1e-15);

    // A constant edited in place.
    ExprNode* k = FirstConstant(f.get());
    ASSERT_NE(nullptr, k);
    k->value = Complex(5, 0);
    std::int64_t before = EvalProgram::Layouts();
    ASSERT_TRUE(w.e.SimpsonIntegral(f.get(), ParamIndexX, 0, 2, 40, v));
    EXPECT_TRUE(SameBits(TreeIntegral(w.e, f.get(), 0, 2, 40), v));
    EXPECT_GT(std::fabs(v - 8), 1);
    EXPECT_EQ(1, EvalProgram::Layouts() - before);

    // A subtree replaced under the same root: the root's link changed.
    ExprNode* old = f->left;
    f->left = ExprNumber(0.5L);
    ExprFree(old);
    ASSERT_TRUE(w.e.SimpsonIntegral(f.get(), ParamIndexX, 0, 2, 40, v));
    EXPECT_TRUE(SameBits(TreeIntegral(w.e, f.get(), 0, 2, 40), v));

    // The tree freed and another compiled: whatever addresses the new nodes get, its own values.
    for (const char* text : {"x*x", "sin(x)+2", "x*x*x", "sqrt(x+1)"}) {
        f = CompileTree(w.e, text);
        ASSERT_TRUE(w.e.SimpsonIntegral(f.get(), ParamIndexX, 0, 2, 40, v)) << text;
        EXPECT_TRUE(SameBits(TreeIntegral(w.e, f.get(), 0, 2, 40), v)) << text;
    }

    // The same tree again after all that: laid out once, then kept.
    before = EvalProgram::Layouts();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.e.SimpsonIntegral(f.get(), ParamIndexX, 0, 2, 40, v));
    EXPECT_EQ(0, EvalProgram::Layouts() - before);
}
