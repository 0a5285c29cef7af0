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

// Integrands without branch memory are sampled and summed in rows of steps inside their machine
// code: every integral, stepped or in code, from a new engine or one that has run the integrand
// many times, is the tree's to the last bit; so is a failure (a sample without value part-way
// through a row) and the partial sum a stop leaves.
TEST(KeptIntegrand, IntegralsInRowsGiveTheTreesValues) {
    struct Case {
        const char* text;
        Real a, b;
        Real density;
        bool defined;
    };
    const Case cases[] = {
        {"exp(-xx)", 0, 0.01L, 40, true},          // one step
        {"exp(-xx)", -5, 5, 40, true},             // 400 steps: rows of 64 and a short last row
        {"exp(-xx)", 3, -2.5L, 40, true},          // backwards
        {"exp(-xx)", 0, 1e-310L, 40, true},        // samples below the ordinary range
        {"sin(3x)+x*x", -1e12L, 2e12L, 1e-10L, true},  // nodes beyond 2^40
        {"sqrt(x)", -0.2L, 1, 40, false},          // the first sample without value
        {"ln(x)", 3, -1, 40, false},               // a sample without value part-way through a row
        {"sqrt(1-x*x)*cosh(x)", -1, 1, 333, true},
        {"arctan(x)^3-tanh(x)", 7, 9, 40, true},
    };
    for (const int after : {-1, 0, 3}) {
        test::NativeAfter native(after);
        Engine w;
        for (const Case& c : cases) {
            ExprTree f = CompileTree(w.e, c.text);
            for (int round = 0; round < 3; ++round) {
                Real v = 0, tree = 0;
                auto g = [&](Real x, Real& out) { return w.e.EvaluateAt(f.get(), ParamIndexX, x, out); };
                EXPECT_EQ(c.defined, SimpsonIntegrate(g, c.a, c.b, c.density, {}, tree)) << c.text;
                EXPECT_EQ(c.defined, w.e.SimpsonIntegral(f.get(), ParamIndexX, c.a, c.b, c.density, v)) << c.text;
                EXPECT_TRUE(SameBits(tree, v)) << c.text << " after " << after << " round " << round << ": "
                                               << test::Show(tree) << " " << test::Show(v);
            }
        }

        // An integrand that reads the curve's x besides its own letter, as a curve samples it.
        ExprTree t = CompileTree(w.e, "intt(cos(xt)+x,0,1)");
        ExprTree g = CompileTree(w.e, "cos(xt)+x");
        for (int i = 0; i < 60; ++i) {
            const Real x = -3 + i / 10.0L;
            Real v = 0, tree = 0;
            ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, x, v));
            w.e.SetParam(ParamIndexX, x);
            auto h = [&](Real s, Real& out) { return w.e.EvaluateAt(g.get(), 'T' - '@', s, out); };
            ASSERT_TRUE(SimpsonIntegrate(h, 0, 1, 40, {}, tree));
            EXPECT_TRUE(SameBits(tree, v)) << static_cast<double>(x);
        }

        // A stop asked for during a long integral: the integral fails, with the sum of the steps
        // taken so far (whole rows when sampled in rows).
        ExprTree f = CompileTree(w.e, "exp(-xx)");
        int asked = 0;
        w.e.StopRequested = [&] { return ++asked >= 2; };
        Real v = 0;
        EXPECT_FALSE(w.e.SimpsonIntegral(f.get(), ParamIndexX, 0, 100, 40, v));
        w.e.StopRequested = nullptr;
        EXPECT_GT(v, 0);
        EXPECT_LE(v, 0.8863L);
    }
}
