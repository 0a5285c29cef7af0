// Compiling and evaluating formula texts: one table of texts with their values or message codes.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formula/core/constants.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::Engine;
using marlith::test::TreeText;

namespace {

// Sentinel for the re column. 1e300 lies far outside every value the table expects, so runCases
// reads it as "the evaluation must return false" and not as a number to compare.
constexpr Real kFails = 1e300L;  // marks "compiles, but the evaluation is undefined"

// One table row. A non-zero code means compilation must fail, and then x, re and im are not used.
// im defaults to 0, so real rows list only three numbers after the text.
struct Case {
    const char* text;
    int code;       // expected compile code
    Real x;         // value of X for the evaluation
    Real re;        // expected real part (kFails: evaluation fails)
    Real im = 0;    // expected imaginary part
};

// Parameters that the table relies on besides X.
void setLetters(FormulaEngine& e) {
    // A letter's parameter index is its offset from '@', so 'A' is 1 and 'G' is 7. Expected values
    // in the table are products of these numbers: "arg(x)" at x = 3 reads A·R·G·X = 2·17·19·3. A
    // letter not set here, such as I, enters as the 0 seen in entries like 5 * 0 * 11 * 7 for
    // "sinx".
    e.SetParam('A' - '@', 2);
    e.SetParam('B' - '@', 3);
    e.SetParam('N' - '@', 11);
    e.SetParam('P' - '@', 13);
    e.SetParam('S' - '@', 5);
    e.SetParam('R' - '@', 17);
    e.SetParam('G' - '@', 19);
}

// Runs one table through compile, then evaluate. An ASSERT inside the loop returns from this
// helper at the first wrong code or failed evaluation, ending the table. EXPECT mismatches of
// values let the remaining rows run.
void runCases(FormulaEngine& e, const Case* cases, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string("formula \"") + c.text + "\"");
        // The letters are set again before every row, so no row depends on what an earlier row's
        // compile or evaluation did to the parameters.
        setLetters(e);
        const int code = e.Compile(c.text);
        // A wrong code stops the table, because every later step depends on whether a tree exists.
        ASSERT_EQ(c.code, code);
        // The result is taken even after a failed compile, so the next check can require that a
        // failure produced no tree.
        ExprTree tree(e.TakeCompileResult());
        if (code != 0) {
            EXPECT_EQ(nullptr, tree.get());
            continue;
        }
        ASSERT_NE(nullptr, tree.get());
        // X is set only now, after compiling; the letters set above are left as they were.
        e.SetParam(ParamIndexX, c.x);
        const bool ok = e.Evaluate(tree.get());
        // A kFails row passes only if Evaluate reports failure; its value is not looked at.
        if (c.re == kFails) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        // The tolerance is relative for large values and absolute for small ones: re = 14 allows
        // 1.4e-11, and re = 0.5 allows 1e-12. The imaginary part is held to a fixed 1e-15. Both
        // comparisons run in double, so digits beyond double precision go unchecked.
        const Real tol = 1e-12L * std::max<Real>(1, std::fabs(c.re));
        EXPECT_NEAR(static_cast<double>(c.re), static_cast<double>(tree->value.re), static_cast<double>(tol));
        EXPECT_NEAR(static_cast<double>(c.im), static_cast<double>(tree->value.im), 1e-15);
    }
}

const Real kPi = Pi;

// A real window: every operator, precedence level, implicit product, letter splitting,
// keyword family and error code of the compiler.
const Case kRealCases[] = {
    // operators and precedence
    {"2+3*4", 0, 0, 14},
    {"2*3+4", 0, 0, 10},
    {"10-4-3", 0, 0, 3},
    {"100/10/5", 0, 0, 2},
    {"2^3^2", 0, 0, 512},
    {"-x^2", 0, 3, -9},
    {"2^-x", 0, 1, 0.5},
    {"2x^2", 0, 3, 18},
    {"2*-3", 0, 0, -6},
    {"--2", 0, 0, 2},
    {"2--2", 0, 0, 4},
    {"-(2+3)*2", 0, 0, -10},
    {"1+2*3^2/9-1", 0, 0, 2},
    {"x/0", 0, 1, kFails},
    {"1/(x-2)", 0, 2, kFails},
    // implicit multiplication and letter splitting
    {"x(x+1)", 0, 2, 6},
    {"(x+1)(x-1)", 0, 3, 8},
    {"2(3)", 0, 0, 6},
    {"[2]{3}", 0, 0, 6},
    {"2sin(x)", 0, 0.5, 2 * std::sin(0.5L)},
    {"xsin(x)", 0, 2, 2 * std::sin(2.0L)},
    {"xpi", 0, 2, 2 * kPi},
    {"pix", 0, 2, 13 * 0 * 2},
    {"sin x", 0, 7, 5 * 0 * 11 * 7},
    {"sinx", 0, 7, 5 * 0 * 11 * 7},
    {"ab", 0, 0, 6},
    {"2ab", 0, 0, 12},
    {"arg(x)", 0, 3, 2 * 17 * 19 * 3},
    // numbers and named constants
    {"1.2.3", 0, 0, 1.2L},
    {".", 0, 0, 0},
    {".5x", 0, 4, 2},
    {"1E5", 0, 0, std::exp(1.0L) * 5},
    {"2pi", 0, 0, 2 * kPi},
    {"deg", 0, 0, DegreeValue},
    {"phi", 0, 0, GoldenRatio},
    {"pinf", 0, 0, BigValue},
    {"ninf", 0, 0, -BigValue},
    {"e", 0, 0, EulerNumber},
    // one-argument functions and their rewrites
    {"sqrt(9)+sqr(4)", 0, 0, 5},
    {"ln(e)", 0, 0, 1},
    {"log(1000)", 0, 0, 3},
    {"log(2,8)", 0, 0, 3},
    {"2lg(8)", 0, 0, 3},
    {"exp(1)", 0, 0, EulerNumber},
    {"atn(1)*4", 0, 0, kPi},
    {"arctan(1)*4", 0, 0, kPi},
    {"arcsec(2)", 0, 0, kPi / 3},
    {"arccsc(2)", 0, 0, kPi / 6},
    {"argsech(0.5)", 0, 0, std::log(2 + std::sqrt(3.0L))},
    {"argcsch(1)", 0, 0, std::log(1 + std::sqrt(2.0L))},
    {"abs(-3)", 0, 0, 3},
    {"abs(3,4)", 0, 0, 5},
    {"abs(1,2,2)", 0, 0, 3},
    {"abs(0,0)", 0, 0, 0},
    {"arg(0,1)", 0, 0, kPi / 2},
    {"arg(-1,0)", 0, 0, kPi},
    {"sqrt(-4)", 0, 0, kFails},
    {"ln(-1)", 0, 0, kFails},
    {"x^2", 0, -3, 9},
    {"pow(3,x)", 0, 2, 8},
    {"power(3,x)", 0, 2, 8},
    {"root(3,-8)", 0, 0, -2},
    {"root(2,-4)", 0, 0, kFails},
    {"pow(2.5,x)", 0, 2, kFails},
    {"pow(3,mod(x,7))", 0, 5, 6},
    {"pow(2,mod(x,1))", 0, 5, kFails},
    {"pow(3,mod(5,7))", 0, 0, 6},  // folding keeps the modular power
    // piecewise, special and rounding functions
    {"max(1,2,3)", 0, 0, 3},
    {"min(4,x,3)", 0, 2, 2},
    {"2max3", 0, 0, 3},
    {"(a)max(b)", 0, 0, 3},
    {"3!", 0, 0, 6},
    {"x!", 0, 4, 24},
    {"(x-1)!", 0, 4, 6},
    {"2x!", 0, 3, 12},
    {"fact(3)", 0, 0, 6},
    {"gamma(0.5)^2", 0, 0, kPi},
    {"gamma(0)", 0, 0, kFails},
    {"int(-2.3)", 0, 0, -2},
    {"frac(-2.5)", 0, 0, -0.5},
    {"floor(-2.3)+ceil(-2.3)", 0, 0, -5},
    {"mod(-1,3)", 0, 0, 2},
    {"mod(5,0)", 0, 0, kFails},
    {"sgn(-2)+sgn(0)", 0, 0, -1},
    {"hvs(0)+hvs(-1)", 0, 0, 1},
    {"chi(0,1,x)", 0, 0.5, 1},
    {"chi(0,1,x)", 0, 2, 0},
    {"gcd(12,18)", 0, 0, 6},
    {"gcd(12,0.2)", 0, 0, 0},
    {"binom(5,2)", 0, 0, 10},
    {"binom(5,2.5)", 0, 0, kFails},
    {"erf(7)", 0, 0, 1},
    {"gauss(0)", 0, 0, InvSqrtTwoPi},
    {"psi(0,1)", 0, 0, -0.57721566490153286061L},
    {"agm(1,1)", 0, 0, 1},
    {"eif(0)", 0, 0, kPi / 2},
    {"lamb(0,e)", 0, 0, 1},
    {"zeta(2)", 0, 0, kPi * kPi / 6},
    {"zeta(1)", 0, 0, kFails},
    {"rand(0)", 0, 0, 0},
    // loops and pieces
    {"sum(n^2,n,1,3)", 0, 0, 14},
    {"prod(n,n,1,4)", 0, 0, 24},
    {"sum(n,n,1,0)", 0, 0, kFails},
    {"sum(n,n,1.5,3)", 0, 0, kFails},
    {"sum(x*k,k,1,3)", 0, 2, 12},
    {"iter(3,x^2)", 0, 2, 256},
    {"iter(0,x^2)", 0, 2, 2},
    {"joinx(x+1|0,1-xx|2,-1)", 0, 0, 1},
    {"joinx(x+1|0,1-xx|2,-1)", 0, 1, 0},
    {"joinx(x+1|0,1-xx|2,-1)", 0, 2, -3},
    {"joinx(x+1|0,1-xx|2,-1)", 0, 2.5, -1},
    {"joinx(x+1|0,1-xx|2,-1)", 0, -1, 0},
    {"joinx(sqrt(-1)|0,x)", 0, 3, 3},
    {"joinx(sqrt(-1)|0,x)", 0, -3, kFails},
    {"joinx(1/0|0,x)", 0, -1, kFails},
    {"ifpos(1|x,2)", 0, 1, 1},
    {"ifpos(1|x,2)", 0, -1, 2},
    {"ifpos(1|x,2|x-3,4)", 0, -1, 4},
    {"hail(7)", 0, 0, 22},
    {"hail(6)", 0, 0, 3},
    {"hail(-3)", 0, 0, -8},
    {"hail(10^30)", 0, 0, kFails},
    {"hail(1e30)", 0, 0, 244},  // no exponent notation: 1*E*30 truncates to 81, odd
    {"eis(x)", 0, 0, kFails},
    {"xdot(2)", 0, 0, 0},
    {"xdot(3)", 0, 0, kFails},
    {"intt(1,0,x)", 0, 3, 3},
    {"intx(x,0,1)", 0, 0, 0.5},
    {"intt(t^2,0,x)", 0, 3, 9},
    {"intt(t^2,0,x,200)", 0, 3, 9},
    {"intt(x*t,0,1)", 0, 4, 2},
    {"intt(sqrt(t),-1,1)", 0, 0, kFails},
    {"inta(x,0,2)", 0, 4, 8},
    {"derx(2,x^3)", 0, 2, 12},
    {"derx(0,x^2)", 0, 3, 9},
    {"derx(1,sin(x))", 0, 0, 1},
    {"derx(1,x*y)", 0, 5, 0},
    {"dery(1,x*y)", 0, 5, 5},
    {"derx(1,e^(2x))", 0, 0, 2},
    {"derx(2,x*x)", 0, 7, 2},
    {"derx(8,x^3)", 0, 2, 0},
    {"derx(9,x^9)", 0, 0.5L, 362880},
    {"derx(4,sin(x))", 0, 0.5, std::sin(0.5L)},
    // error codes
    {"", 9, 0, 0},
    {"   ", 9, 0, 0},
    {"(x", 108, 0, 0},
    {"x)", 108, 0, 0},
    {"(x))(", 108, 0, 0},
    {"x#2", 1, 0, 0},
    {"x\x01", 1, 0, 0},
    // bytes above 127 are not keywords: the degree sign, y with diaeresis, the pound sign, e acute
    {"180\xb0", 1, 0, 0},
    {"sin(30\xb0)", 1, 0, 0},
    {"\xff", 1, 0, 0},
    {"\xa3(1)", 1, 0, 0},
    {"\xe9(7)", 1, 0, 0},
    {"1,2", 1, 0, 0},
    {"sin(1,2)", 1, 0, 0},
    {"!2", 1, 0, 0},
    {"sum(f,nn,1,2)", 1, 0, 0},
    {"sum(n,n,1)", 1, 0, 0},
    {"sum(sum(k,k,1,n),n,1,2)", 1, 0, 0},
    {"intx(x,0)", 1, 0, 0},
    {"intx(x,0,1,2,3)", 1, 0, 0},
    {"derx(10,x)", 1, 0, 0},
    {"derx(x)", 1, 0, 0},
    {"chi", 2, 0, 0},
    {"chi()", 2, 0, 0},
    {"sin2", 6, 0, 0},
    {"max(1)", 6, 0, 0},
    {"lg(x)", 6, 0, 0},
    {"x+", 6, 0, 0},
    {"*x", 6, 0, 0},
    {"()", 6, 0, 0},
    {"x|2", 6, 0, 0},
    {"intx(x,0,x)", 6, 0, 0},
    {"intx(x,0,1,x)", 6, 0, 0},
    {"sum(x,1,1,2)", 17, 0, 0},
    {"sum(x,@,1,2)", 17, 0, 0},
    {"intx(1,0,1,0)", 17, 0, 0},
    {"intx(1,0,1,40000)", 17, 0, 0},
    {"chi(0,1)", 24, 0, 0},
    {"root(2,9,1)", 101, 0, 0},
    {"pow(1,2,3)", 101, 0, 0},
    {"intx(x,0,1)+inty(y,0,1)", 116, 0, 0},
};

}  // namespace

// A default-constructed Engine runs this table. The complex table below needs Engine(true)
// together with ComplexEval.
TEST(FormulaCompiler, RealWindowTable) {
    Engine w;
    runCases(w.e, kRealCases, std::size(kRealCases));
}

TEST(FormulaCompiler, ComplexWindowTable) {
    static const Case kCases[] = {
        {"i*i", 0, 0, -1, 0},
        {"sqrt(-4)", 0, 0, 0, 2},
        {"(1+i)^2", 0, 0, 0, 2},
        {"conj(1+2i)", 0, 0, 1, -2},
        {"re(2+3i)+im(2+3i)", 0, 0, 5, 0},
        {"abs(3+4i)", 0, 0, 5, 0},
        {"arg(i)", 0, 0, kPi / 2, 0},
        {"ln(-1)", 0, 0, 0, kPi},
        {"1/i", 0, 0, 0, -1},
        {"exp(i*pi)", 0, 0, -1, 0},
        {"cis(pi/2)", 0, 0, 0, 1},
        {"x+iy", 0, 2, 2, 0},
        {"sum(i^k,k,1,4)", 0, 0, 0, 0},
        {"prod(i,k,1,2)", 0, 0, -1, 0},
    };
    // The complex table needs both the constructor argument and ComplexEval. In the table, "x+iy"
    // comes out as 2 + 0i because setLetters gives Y no value; below, setting Y = 3 moves the
    // result to 2 + 3i.
    Engine w(true);
    w.e.ComplexEval = true;
    runCases(w.e, kCases, std::size(kCases));
    // Y is an ordinary letter: x+iy at y = 3.
    ASSERT_EQ(0, w.e.Compile("x+iy"));
    ExprTree t(w.e.TakeCompileResult());
    w.e.SetParam(ParamIndexX, 2);
    // Y has its own parameter index and is set like X. With X = 2 and Y = 3, the tree must give
    // exactly 2 + 3i, compared with EXPECT_EQ and no tolerance.
    w.e.SetParam(ParamIndexY, 3);
    ASSERT_TRUE(w.e.Evaluate(t.get()));
    EXPECT_EQ(Complex(2, 3).re, t->value.re);
    EXPECT_EQ(Complex(2, 3).im, t->value.im);
}

// In a real window, re, cis and the like split into letters. "re(1)" is R·E·1 = 2·3 = 6, and
// "cis(1)" is C·I·S·1 = 5·7·11. TextToNumber returns the code, 0 here, and writes the value to v.
TEST(FormulaCompiler, KeywordsOfComplexWindowsAreLettersInRealWindows) {
    Engine real;
    real.e.SetParam('R' - '@', 2);
    real.e.SetParam('E' - '@', 3);
    real.e.SetParam('C' - '@', 5);
    real.e.SetParam('I' - '@', 7);
    real.e.SetParam('S' - '@', 11);
    Real v = 0;
    EXPECT_EQ(0, real.e.TextToNumber("re(1)", v));
    EXPECT_EQ(6, v);
    EXPECT_EQ(0, real.e.TextToNumber("cis(1)", v));
    EXPECT_EQ(5 * 7 * 11, v);
}

// The shape of trees, with folding off, for the precedence rules.
TEST(FormulaCompiler, TreeShapes) {
    // Each row pairs a text with its printed tree: an operator or op number, then its operands in
    // parentheses. # marks a number, capitals are letters, and _ fills the first slot of nodes
    // with one operand, as in log and arcsec.
    static const struct {
        const char* text;
        const char* tree;
    } kShapes[] = {
        {"2x^2", "*(#2,^(X,#2))"},
        {"-x^2", "*(#-1,^(X,#2))"},
        {"-2", "#-2"},
        {"2^-x", "^(#2,*(#-1,X))"},
        {"a^b^c", "^(A,^(B,C))"},
        {"a-b-c", "-(-(A,B),C)"},
        {"a/b*c", "*(/(A,B),C)"},
        {"max(a,b,c)", "153(153(A,B),C)"},
        {"2max3", "153(#2,#3)"},
        {"3!", "169(_,+(#1,#3))"},
        {"2x!", "*(#2,169(_,+(#1,X)))"},
        {"(x+1)!", "169(_,+(#1,+(X,#1)))"},
        {"log(b,x)", "/(138(_,X),138(_,B))"},
        {"abs(x,y,z)", "190(190(X,Y),Z)"},
        {"arcsec(x)", "137(_,/(#1,X))"},
        {"joinx(a|0,b)", "180(A,B,#0,X)"},
        {"ifpos(a|x,b)", "166(A,B,X)"},
        {"sum(k,k,1,3)", "161(220(K,K),221(#1,#3))"},
        {"x\xfd", "^(X,#2)"},
    };
    Engine w;
    // With folding off, the trees show the compiler's own output. Unary minus is a product with
    // #-1, a-b-c groups from the left and a^b^c from the right. Max of three becomes nested
    // two-operand nodes, and log(b,x) becomes a quotient of two one-operand logarithms.
    w.e.OptimizeAfterCompile = false;
    for (const auto& s : kShapes) {
        SCOPED_TRACE(s.text);
        ASSERT_EQ(0, w.e.Compile(s.text));
        ExprTree t(w.e.TakeCompileResult());
        EXPECT_EQ(s.tree, TreeText(t.get()));
    }
}

// These trees are printed the same way with the optimizer left on. Constants fold, and x^n with a
// constant n becomes a POW node. Division by 2 or 4 turns into multiplication by 0.5 or 0.25,
// whose values are exact. x/3 and x/1e-10 stay divisions. Undefined constant parts such as 1/0,
// sqrt(-1) and ln(-1) stay in the tree unfolded.
TEST(FormulaCompiler, OptimizerFoldsAndRewrites) {
    static const struct {
        const char* text;
        const char* tree;
    } kFolded[] = {
        {"2*3+x", "+(#6,X)"},
        {"x^3", "POW(#3,X)"},
        {"x^1", "POW(#1,X)"},
        {"1^x", "#1"},
        {"x^0", "#1"},
        {"0*x", "#0"},
        {"1*x+0", "X"},
        {"x/2", "*(#0.5,X)"},
        {"x/4", "*(#0.25,X)"},
        {"x/0.0000000001", "/(X,#1e-10)"},  // 1e10*x would round differently
        {"x/3", "/(X,#3)"},
        {"0.00000000000000001*x", "*(#1e-17,X)"},  // a small factor is not 0
        {"1/sin(x)", "144(_,X)"}, {"x/sin(x)", "*(X,144(_,X))"},
        {"x/0", "/(X,#0)"},
        {"sqrt(-1)+x", "+(251(_,#-1),X)"},
        {"ln(-1)", "138(_,#-1)"},
        {"joinx(sqrt(-1)|0,x)", "180(251(_,#-1),X,#0,X)"},
    };
    Engine w;
    for (const auto& s : kFolded) {
        SCOPED_TRACE(s.text);
        ASSERT_EQ(0, w.e.Compile(s.text));
        ExprTree t(w.e.TakeCompileResult());
        EXPECT_EQ(s.tree, TreeText(t.get()));
    }
}

// Each of the twelve reciprocal rewrites: a / f(x) becomes a * g(x), with the value of the quotient.
TEST(FormulaCompiler, EachReciprocalRewriteKeepsTheValue) {
    // Each row gives the function written in the text, the keyword its reciprocal is rewritten to,
    // and a reference for f(x), so that 3 / ref(x) is the expected quotient.
    static const struct {
        const char* f;
        int g;
        Real (*ref)(Real);
    } kRewrites[] = {
        {"tan", KwCot, [](Real x) { return std::tan(x); }},   {"cos", KwSec, [](Real x) { return std::cos(x); }},
        {"sinh", KwCsch, [](Real x) { return std::sinh(x); }}, {"cosh", KwSech, [](Real x) { return std::cosh(x); }},
        {"tanh", KwCoth, [](Real x) { return std::tanh(x); }}, {"sin", KwCsc, [](Real x) { return std::sin(x); }},
        {"sec", KwCos, [](Real x) { return 1 / std::cos(x); }}, {"csc", KwSin, [](Real x) { return 1 / std::sin(x); }},
        {"cot", KwTan, [](Real x) { return 1 / std::tan(x); }}, {"sech", KwCosh, [](Real x) { return 1 / std::cosh(x); }},
        {"coth", KwTanh, [](Real x) { return 1 / std::tanh(x); }},
        {"csch", KwSinh, [](Real x) { return 1 / std::sinh(x); }},
    };
    // w folds and rewrites, while plain keeps the division. The rewritten tree can then be
    // compared with the unrewritten one at the same points.
    Engine w, plain;
    plain.e.OptimizeAfterCompile = false;
    for (const auto& r : kRewrites) {
        const std::string text = std::string("3/") + r.f + "(x)";
        SCOPED_TRACE(text);
        ASSERT_EQ(0, w.e.Compile(text));
        ExprTree t(w.e.TakeCompileResult());
        // For "3/tan(x)" the tree must read *(#3,KwCot(_,X)), with the keyword's number printed in
        // decimal.
        EXPECT_EQ("*(#3," + std::to_string(r.g) + "(_,X))", TreeText(t.get()));
        ASSERT_EQ(0, plain.e.Compile(text));
        ExprTree q(plain.e.TakeCompileResult());
        // Without the optimizer the root stays OpDiv, so q computes the quotient itself and serves
        // as a second reference for v.
        EXPECT_EQ(OpDiv, q->op);
        for (Real x : {0.7L, -1.3L, 2.9L}) {
            Real v = 0, u = 0;
            ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, x, v));
            ASSERT_TRUE(plain.e.EvaluateAt(q.get(), ParamIndexX, x, u));
            const Real want = 3 / r.ref(x);
            // Both the rewritten value and its distance from the unrewritten one must lie within
            // 1e-18 of the quotient, relative. At x = 0.7, 3/tan(0.7) ≈ 3.56, so the allowed gap
            // is about 3.6e-18.
            EXPECT_LE(std::fabs(v - want), 1e-18L * std::fabs(want)) << x;
            EXPECT_LE(std::fabs(v - u), 1e-18L * std::fabs(want)) << x;
        }
    }
}

// The first tree is taken out before the failing compile. The null CompileResult checked at the
// end can therefore only come from "x+", which fails with code 6.
TEST(FormulaCompiler, FailedCompileLeavesNoTree) {
    Engine w;
    ASSERT_EQ(0, w.e.Compile("x+1"));
    ExprTree first(w.e.TakeCompileResult());
    EXPECT_EQ(6, w.e.Compile("x+"));
    EXPECT_EQ(nullptr, w.e.CompileResult);
}

// A text of exactly FormulaTextLimit characters compiles, and one more character gives code 17.
// The limit is measured on the text as processed: blanks do not count, but letter splitting and
// SUM rewrites that lengthen it past the limit also give 17.
TEST(FormulaCompiler, TextsBeyondTheWorkingLimitAreRefused) {
    Engine w;
    std::string longest(FormulaTextLimit, '1');
    EXPECT_EQ(0, w.e.Compile(longest));
    ExprTree t(w.e.TakeCompileResult());
    EXPECT_EQ(17, w.e.Compile(longest + "1"));
    // Blanks do not count.
    EXPECT_EQ(0, w.e.Compile(longest + "    "));
    ExprTree t2(w.e.TakeCompileResult());
    // Letter runs grow by a "*" per letter when they are split: the limit still holds.
    std::string letters(3000, 'x');
    // 3000 letters become x*x*...*x, 5999 characters, once a "*" goes between each pair.
    EXPECT_EQ(17, w.e.Compile(letters));
    // Rewrites of SUM that grow the text past the limit.
    std::string sums;
    while (sums.size() < FormulaTextLimit - 20) sums += "+sum(k,k,1,2)";
    // The loop stops once sums reaches FormulaTextLimit - 20. Cutting at the last '+' drops the
    // term that crossed that mark, and "0" adds one character. The text itself stays below the
    // limit, so only its rewritten form can exceed it.
    EXPECT_EQ(17, w.e.Compile("0" + sums.substr(0, sums.rfind('+'))));
}

// User functions are entered as body, name and argument count, and BuildReservedNames runs after
// the last one is added. In the table, too many arguments give 101, too few give 24, and "rec",
// whose body calls itself, gives 17.
TEST(FormulaCompiler, UserFunctions) {
    Engine w;
    w.e.UserFunctions.push_back({"x*x", "sq", 1});
    w.e.UserFunctions.push_back({"x+2y", "fxy", 2});
    w.e.UserFunctions.push_back({"sq(x)+1", "g", 1});
    w.e.UserFunctions.push_back({"x+y+z", "hhh", 3});
    w.e.UserFunctions.push_back({"rec(x)+1", "rec", 1});
    w.e.BuildReservedNames();
    static const Case kCases[] = {
        {"sq(3)", 0, 0, 9},
        {"sq (x+1)", 0, 2, 9},
        {"fxy(1,x)", 0, 3, 7},
        {"fxy(x,sq(x))", 0, 2, 10},
        {"g(x)", 0, 3, 10},
        {"hhh(1,2,x)", 0, 4, 7},
        {"sq+sq(2)", 0, 0, 11 * 0 + 4},
        {"sq(3,4)", 101, 0, 0},
        {"fxy(1,2,3)", 101, 0, 0},
        {"fxy(1)", 24, 0, 0},
        {"hhh(1,2)", 24, 0, 0},
        {"sq(3", 108, 0, 0},
        {"rec(1)", 17, 0, 0},
    };
    runCases(w.e, kCases, std::size(kCases));
    // With sq standing after its caller, the call inside the caller is not expanded.
    Engine later;
    later.e.UserFunctions.push_back({"sq(x)+1", "gg", 1});
    later.e.UserFunctions.push_back({"x*x", "sq", 1});
    later.e.SetParam('S' - '@', 2);
    later.e.SetParam('Q' - '@', 3);
    Real v = 0;
    EXPECT_EQ(0, later.e.TextToNumber("gg(5)", v));
    EXPECT_EQ(2 * 3 * 5 + 1, v);
}

TEST(FormulaCompiler, TaylorTemplateIsBuiltAtSetUp) {
    Engine w;
    // Constructing the Engine is all that happens before this check; no compile has run.
    ASSERT_NE(nullptr, w.e.TaylorTemplate);
    // The constant term: coefficient 0 with its factor 1/0! = 1, mark X.
    const ExprNode* root = w.e.TaylorTemplate;
    // The root of the template is an addition whose left operand is the first term.
    ASSERT_EQ(OpAdd, root->op);
    EXPECT_EQ(LiveTaylorTerm, root->left->aux);
    EXPECT_EQ(ParamIndexX, root->left->mark);
}
