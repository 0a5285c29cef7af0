// Live constants, integral caches and roots.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "formula/core/constants.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::Engine;

namespace {
ExprTree compile(FormulaEngine& e, const char* text) { return marlith::test::CompileTree(e, text); }
}  // namespace

TEST(Integrals, CachedSamplesAddOnlyTheNewPiece) {
    Engine w;
    ExprTree t = compile(w.e, "intt(t,0,x)");
    ExprResetIntegrals(t.get(), OpLetterX);
    ASSERT_EQ(0, t->aux);
    Real v;
    for (Real x : {1.0L, 1.5L, 2.0L, 1.25L, -1.0L}) {
        ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, x, v));
        EXPECT_NEAR(static_cast<double>(x * x / 2), static_cast<double>(v), 1e-15) << static_cast<double>(x);
        EXPECT_EQ(0, t->third->value.re);  // the lower bound stays cached
    }
    // A moving lower bound: the piece between the new and the cached lower bound is added, also
    // when the new lower bound lies where the old upper one was.
    ExprTree l = compile(w.e, "intt(t*t,x,2)");
    ExprResetIntegrals(l.get(), OpLetterX);
    for (Real x : {2.0L, 0.0L, 1.0L, 2.0L, -1.0L}) {
        ASSERT_TRUE(w.e.EvaluateAt(l.get(), ParamIndexX, x, v));
        EXPECT_NEAR(static_cast<double>((8 - x * x * x) / 3), static_cast<double>(v), 1e-15) << static_cast<double>(x);
        EXPECT_EQ(2, l->third->value.im);  // the upper bound stays cached
    }
    // Both bounds changed: integrated afresh.
    ExprTree u = compile(w.e, "intt(t,x,x+1)");
    ExprResetIntegrals(u.get(), OpLetterX);
    ASSERT_TRUE(w.e.EvaluateAt(u.get(), ParamIndexX, 1, v));
    EXPECT_NEAR(1.5, static_cast<double>(v), 1e-15);
    ASSERT_TRUE(w.e.EvaluateAt(u.get(), ParamIndexX, 3, v));
    EXPECT_NEAR(3.5, static_cast<double>(v), 1e-15);
}

TEST(Integrals, CacheIsNotTrustedAfterCompileOrAcrossOtherLetters) {
    Engine w;
    // The integrand depends on X: every X gets its own integral, without any reset by the caller.
    ExprTree t = compile(w.e, "intt(x*t,0,1)");
    Real v;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, 4, v));
    EXPECT_NEAR(2, static_cast<double>(v), 1e-15);
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, 6, v));
    EXPECT_NEAR(3, static_cast<double>(v), 1e-15);
    Real n = 0;
    w.e.SetParam(ParamIndexX, 10);
    ASSERT_EQ(0, w.e.TextToNumber("intt(x*t,0,1)", n));
    EXPECT_NEAR(5, static_cast<double>(n), 1e-15);
    // A copy computes afresh.
    ExprTree c(ExprClone(t.get()));
    ASSERT_TRUE(w.e.EvaluateAt(c.get(), ParamIndexX, 2, v));
    EXPECT_NEAR(1, static_cast<double>(v), 1e-15);
}

TEST(Integrals, StoppedIntegralFailsAndLeavesNoCache) {
    Engine w;
    ExprTree t = compile(w.e, "intt(t,0,x)");
    ExprResetIntegrals(t.get(), OpLetterX);
    int polls = 0;
    w.e.StopRequested = [&polls] { return ++polls == 3; };
    Real v;
    EXPECT_FALSE(w.e.EvaluateAt(t.get(), ParamIndexX, 1, v));
    w.e.StopRequested = nullptr;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, 2, v));
    EXPECT_NEAR(2, static_cast<double>(v), 1e-15);
}

TEST(LiveConstants, ValueAtPointAndTaylorTerm) {
    Engine w;
    ExprTree c(ExprNumber(7));
    c->aux = 100 * 3 + LiveValueAt;
    c->mark = ParamIndexX;
    c->left = ExprNumber(2);
    c->right = compile(w.e, "x^2+a").release();
    w.e.SetParam(ParamIndexX, 5);
    w.e.SetParam(1, 1);
    ASSERT_TRUE(w.e.Evaluate(c.get()));
    EXPECT_EQ(5, c->value.re);
    EXPECT_EQ(5, w.e.GetParam(ParamIndexX));
    // A failing tree keeps the previous value.
    ExprFree(c->right);
    c->right = compile(w.e, "1/(x-2)").release();
    EXPECT_FALSE(w.e.Evaluate(c.get()));
    EXPECT_EQ(5, c->value.re);
    // Mode A multiplies by its factor.
    ExprFree(c->right);
    c->right = compile(w.e, "x^3").release();
    c->aux = 100 * 2 + LiveTaylorTerm;
    c->third = ExprNumber(0.5);
    ASSERT_TRUE(w.e.Evaluate(c.get()));
    EXPECT_EQ(4, c->value.re);
    // Mode B integrates right over X from fourth to left.
    c->aux = LiveIntegral;
    c->fourth = ExprNumber(0);
    ASSERT_TRUE(w.e.Evaluate(c.get()));
    EXPECT_NEAR(4, static_cast<double>(c->value.re), 1e-15);
    // Any other aux is a plain constant.
    c->aux = 100 + 'Q';
    c->value = Complex(9, 0);
    ASSERT_TRUE(w.e.Evaluate(c.get()));
    EXPECT_EQ(9, c->value.re);
}

TEST(Roots, BisectionOutcomes) {
    Engine w;
    w.e.SetParam(ParamIndexX, 7);
    ExprTree t = compile(w.e, "x^2-2");
    Real x = 0;
    // With the window's tolerance 0.01 the last midpoint is no zero within 1e-5.
    EXPECT_EQ(2, w.e.BisectRoot(t.get(), ParamIndexX, 0, x, 2));
    EXPECT_NEAR(std::sqrt(2.0), static_cast<double>(x), 0.01);
    w.e.BisectTolerance = 1e-9L;
    EXPECT_EQ(0, w.e.BisectRoot(t.get(), ParamIndexX, 0, x, 2));
    EXPECT_NEAR(std::sqrt(2.0), static_cast<double>(x), 1e-9);
    EXPECT_EQ(7, w.e.GetParam(ParamIndexX));
    EXPECT_EQ(104, w.e.BisectRoot(t.get(), ParamIndexX, 2, x, 3));
    ExprTree pole = compile(w.e, "1/x");
    EXPECT_EQ(2, w.e.BisectRoot(pole.get(), ParamIndexX, -1, x, 2));
    ExprTree exact = compile(w.e, "1/(x-0.5)");
    EXPECT_EQ(1, w.e.BisectRoot(exact.get(), ParamIndexX, 0, x, 1));
    ExprTree end = compile(w.e, "x-3");
    EXPECT_EQ(0, w.e.BisectRoot(end.get(), ParamIndexX, 0, x, 3));
    EXPECT_EQ(3, x);
}

namespace {
// The bisection rule written out plainly: halve [a, b] at (a + b) / 2, keep the half whose ends
// differ in sign, stop below the tolerance or after 101 halvings.
int PlainBisection(FormulaEngine& e, EvalProgram& p, Real a, Real& x, Real b, Real tolerance) {
    Real fa = 0, fb = 0, fx = 0;
    if (!p.RunAt(e, ParamIndexX, a, fa)) return 1;
    if (std::fabs(fa) < Epsilon) return x = a, 0;
    if (!p.RunAt(e, ParamIndexX, b, fb)) return 1;
    if (std::fabs(fb) < Epsilon) return x = b, 0;
    const bool aPositive = fa > 0;
    if ((fb > 0) == aPositive) return 104;
    for (int halvings = 0;;) {
        x = (a + b) / 2;
        if (!p.RunAt(e, ParamIndexX, x, fx)) return 1;
        if ((fx > 0) == aPositive) a = x;
        else b = x;
        if (b - a < tolerance || ++halvings >= 101) break;
    }
    return std::fabs(fx) > BisectZeroLimit ? 2 : 0;
}
}  // namespace

// The bisection on a program visits the very midpoints of the plain rule: the same outcome and
// the same last point, bit for bit, on machine code and on the steps, for roots, poles, points
// where the formula is undefined and a tolerance that only the halvings' budget ends.
TEST(Roots, BisectionVisitsThePlainRulesMidpoints) {
    struct Case {
        const char* f;
        Real a, b, tolerance;
    };
    const Case cases[] = {
        {"(xx-1)(xx-4)(xx-9)(xx-16)/1000", -3.3L, -1.9L, 1e-15L},
        {"(xx-1)(xx-4)(xx-9)(xx-16)/1000", 0.95L, 1.05L, 1e-12L},
        {"xx-2", 0, 2, 1e-9L},
        {"sin(10x)", 0.2L, 0.4L, 0},  // never below the tolerance: 101 halvings
        {"1/x", -1, 2, 1e-9L},
        {"1/(x-0.5)", 0, 1, 1e-9L},  // undefined at the first midpoint
        {"sqrt(x)-1", -3, 2, 1e-9L},  // undefined at the left end
        {"x-3", 0, 3, 1e-9L},
        {"xx+1", -1, 2, 1e-9L},
    };
    for (const int nativeAfter : {0, -1}) {
        const int kept = EvalProgram::NativeAfter();
        EvalProgram::SetNativeAfter(nativeAfter);
        for (const Case& c : cases) {
            Engine w;
            ExprTree t = compile(w.e, c.f);
            EvalProgram program(t.get()), plain(t.get());
            Real x = -7, expected = -7;
            const int outcome = w.e.BisectRootInPlace(program, ParamIndexX, c.a, x, c.b, c.tolerance);
            EXPECT_EQ(PlainBisection(w.e, plain, c.a, expected, c.b, c.tolerance), outcome)
                << c.f << " native after " << nativeAfter;
            EXPECT_EQ(0, std::memcmp(&x, &expected, 10)) << c.f << ": " << static_cast<double>(x) << " against "
                                                        << static_cast<double>(expected);
        }
        EvalProgram::SetNativeAfter(kept);
    }
}

TEST(Roots, Crossings) {
    Engine w;
    ExprTree f = compile(w.e, "sin(x)");
    ExprTree g = compile(w.e, "0");
    Real roots[8];
    int count = 8;
    ASSERT_TRUE(w.e.FindCrossings(f.get(), g.get(), 0.5, 10, roots, count, 19, ParamIndexX));
    ASSERT_EQ(3, count);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((i + 1) * 3.14159265358979, static_cast<double>(roots[i]), 1e-9);
    count = 2;
    ASSERT_TRUE(w.e.FindCrossings(f.get(), g.get(), 0.5, 10, roots, count, 19, ParamIndexX));
    EXPECT_EQ(2, count);
}
