// Derivatives of MOD and BINOM against difference quotients, and the parts without a derivative
// in the letter, which give 117 "no puedo derivar esto" instead of a silent 0.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/formula/core/formula_test_util.h"
#include "tests/support/core/long_double_expect.h"

using namespace marlith;
using marlith::test::Engine;

namespace {

// The value of a compiled text at X = x; false when it does not compile or evaluate.
bool valueAt(FormulaEngine& e, const std::string& text, Real x, Real& out) {
    if (e.Compile(text) != 0) return false;
    ExprTree t(e.TakeCompileResult());
    return e.EvaluateAt(t.get(), ParamIndexX, x, out);
}

// Central difference quotient of f at x.
Real slope(FormulaEngine& e, const std::string& f, Real x) {
    const Real h = 1e-6L;
    Real a = 0, b = 0;
    EXPECT_TRUE(valueAt(e, f, x + h, a)) << f;
    EXPECT_TRUE(valueAt(e, f, x - h, b)) << f;
    return (a - b) / (2 * h);
}

}  // namespace

TEST(DerivativeRules, ModAndBinomMatchDifferenceQuotients) {
    Engine w;
    w.e.SetParam('N' - '@', 4);
    static const struct {
        const char* f;
        Real x;
    } kCases[] = {
        {"mod(x,3)", 1.3L},       {"mod(x,3)", -4.1L},       {"mod(x,-3)", 2.2L},   {"mod(x^2,2)", 1.2L},
        {"mod(5,x)", 2.1L},       {"mod(sin(x),x)", 0.7L},   {"binom(x,3)", 1.5L},  {"binom(x,3)", -2.25L},
        {"binom(x^2,2)", 1.1L},   {"binom(x,n)", 2.6L},      {"binom(x,1)", 9.5L},  {"x*binom(x,5)+mod(3x,1)", 0.4L},
        {"binom(binom(x,2),2)", 2.3L},
    };
    for (const auto& c : kCases) {
        const std::string d = std::string("derx(1,") + c.f + ")";
        Real v = 0;
        ASSERT_TRUE(valueAt(w.e, d, c.x, v)) << d;
        EXPECT_LD_NEAR(v, slope(w.e, c.f, c.x), 1e-6L) << c.f << " at " << double(c.x);
    }
}

TEST(DerivativeRules, ExactPointsAndJumps) {
    Engine w;
    static const struct {
        const char* text;
        Real x;
        bool defined;
        Real value;
    } kCases[] = {
        {"derx(1,mod(x,3))", 3, false, 0},         // the remainder jumps at multiples of 3
        {"derx(1,mod(x,3))", 1.5L, true, 1},
        {"derx(1,binom(x,3))", 1, true, -1.0L / 6},  // where the product vanishes: (3x^2-6x+2)/6
        {"derx(1,binom(x,3))", 0, true, 1.0L / 3},
        {"derx(2,binom(x,3))", 0.7L, true, -0.3L},   // x - 1
        {"derx(1,binom(x,0))", 2.5L, true, 0},
        {"derx(1,binom(x,-2))", 2.5L, true, 0},
        {"derx(1,binom(5,2)*x)", 7, true, 10},      // no letter inside: a constant
        {"dery(1,mod(x,3)+binom(x,4))", 1.3L, true, 0},
    };
    for (const auto& c : kCases) {
        Real v = 0;
        ASSERT_EQ(0, w.e.Compile(c.text)) << c.text;
        ExprTree t(w.e.TakeCompileResult());
        EXPECT_EQ(c.defined, w.e.EvaluateAt(t.get(), ParamIndexX, c.x, v)) << c.text;
        if (c.defined) {
            EXPECT_LD_NEAR(v, c.value, 1e-15L) << c.text;
        }
    }
}

TEST(DerivativeRules, PartsWithoutADerivativeGive117) {
    Engine w;
    for (const char* text : {"derx(1,binom(3,x))", "derx(1,zeta(x))", "derx(1,agm(1,x))", "derx(1,gcd(x,4))",
                             "derx(1,hail(x))", "derx(1,eif(x))", "derx(1,xdot(x))", "derx(1,pow(2,mod(x,5)))", "derx(1,3*pow(2,mod(x,5)))",
                             "derx(2,x*zeta(x))", "1+derx(1,sin(zeta(x^2)))"}) {
        EXPECT_EQ(117, w.e.Compile(text)) << text;
        EXPECT_EQ(nullptr, w.e.CompileResult) << text;
    }
    // Without the letter inside they are constants.
    Real v = 0;
    EXPECT_EQ(0, w.e.TextToNumber("derx(1,zeta(2)+agm(1,2)x)", v));
    Real agm = 0;
    ASSERT_EQ(0, w.e.TextToNumber("agm(1,2)", agm));
    EXPECT_LD_NEAR(v, agm, 1e-18L);

    // The window's own request: false, the constant 0, and the reason.
    ASSERT_EQ(0, w.e.Compile("x+zeta(x)"));
    ExprTree f(w.e.TakeCompileResult());
    ExprNode* d = nullptr;
    EXPECT_FALSE(w.e.DeriveAndOptimize(f.get(), OpLetterX, d));
    ExprTree dt(d);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(OpConst, d->op);
    EXPECT_EQ(117, w.e.DeriveCode);
    // In another letter the same tree has a derivative, and the reason is cleared.
    ExprNode* dy = nullptr;
    EXPECT_TRUE(w.e.DeriveAndOptimize(f.get(), OpLetterY, dy));
    ExprTree dyt(dy);
    EXPECT_EQ(0, w.e.DeriveCode);
    // A derivative that stays large after its orders are simplified is refused with 17.
    EXPECT_EQ(17, w.e.Compile("derx(9,sin(x)*ln(x)*sqrt(x)*tan(x)*exp(x)*atn(x))"));
    EXPECT_EQ(nullptr, w.e.CompileResult);
}
