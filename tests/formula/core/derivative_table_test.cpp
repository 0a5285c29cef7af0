// Symbolic derivatives against numbers: every differentiable keyword against a difference
// quotient of its formula, and the orders 1 to 9 of ordinary formulas, each order against the
// difference quotient of the order before it and against closed forms where there are some.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "formula/core/collect_terms.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::Engine;

namespace {

struct Value {
    bool ok = false;
    Complex z;
};

// The value of a compiled text at X = x (Y = 0).
Value ValueAt(FormulaEngine& e, const std::string& text, Real x) {
    Value v;
    if (e.Compile(text) != 0) return v;
    ExprTree t(e.TakeCompileResult());
    e.SetParam(ParamIndexX, x);
    e.SetParam(ParamIndexY, 0);
    v.ok = e.Evaluate(t.get());
    v.z = t->value;
    return v;
}

// The derivative of text at x from central difference quotients, with one Richardson step
// (error of order h^4); false when a value is undefined.
bool Slope(FormulaEngine& e, const std::string& text, Real x, Complex& out) {
    const Real h = 1e-3L * std::max<Real>(1, std::fabs(x));
    Complex d[2];
    for (int k = 0; k < 2; ++k) {
        const Real step = k == 0 ? h : h / 2;
        const Value a = ValueAt(e, text, x + step);
        const Value b = ValueAt(e, text, x - step);
        if (!a.ok || !b.ok) return false;
        d[k] = Complex((a.z.re - b.z.re) / (2 * step), (a.z.im - b.z.im) / (2 * step));
    }
    out = Complex((4 * d[1].re - d[0].re) / 3, (4 * d[1].im - d[0].im) / 3);
    return true;
}

std::string Show(const Complex& z) {
    std::ostringstream o;
    o.precision(18);
    o << "(" << z.re << "," << z.im << ")";
    return o.str();
}

// The symbolic derivative of text in X at x against the difference quotient; "" when they agree
// to tol relative to the larger of 1 and the value.
std::string CheckFirstDerivative(FormulaEngine& e, const std::string& text, Real x, Real tol) {
    const std::string d = "derx(1," + text + ")";
    const int code = e.Compile(d);
    ExprTree unused(e.TakeCompileResult());
    if (code != 0) return d + ": message " + std::to_string(code) + "\n";
    const Value v = ValueAt(e, d, x);
    Complex q;
    if (!Slope(e, text, x, q)) return text + ": a value near x is undefined\n";
    if (!v.ok) return d + " is undefined at " + std::to_string(static_cast<double>(x)) + "\n";
    const Real scale = std::max<Real>(1, std::hypot(q.re, q.im));
    if (std::hypot(v.z.re - q.re, v.z.im - q.im) > tol * scale) {
        return d + " at " + std::to_string(static_cast<double>(x)) + ": " + Show(v.z) + " vs quotient " + Show(q) + "\n";
    }
    return "";
}

struct Row {
    const char* f;
    Real x;
};

// Every keyword that has a derivative (and the operators and the compiler's rewrites into them),
// at points where the formula is smooth.
const Row kKeywords[] = {
    {"x+x^2-3", 0.7L},       {"x*sin(x)", 0.7L},      {"x/(1+x)", 0.7L},       {"2^x", 0.7L},
    {"x^2.5", 1.3L},         {"x^x", 1.3L},           {"x\xfd", 1.1L},         {"x*pi+deg*x+phi*e", 1},
    {"atn(x)", 0.4L},        {"arctan(x)", 0.4L},     {"tan(x)", 0.4L},        {"cos(x)", 0.7L},
    {"exp(x)", 0.3L},        {"int(3x)*x", 0.5L},     {"sinh(x)", 0.6L},       {"cosh(x)", 0.6L},
    {"tanh(x)", 0.6L},       {"arccos(x)", 0.3L},     {"arcsin(x)", 0.3L},     {"ln(x)", 1.7L},
    {"abs(x)", -0.8L},       {"abs(x^3)", 0.8L},      {"sin(x)", 0.7L},        {"sec(x)", 0.5L},
    {"csc(x)", 0.5L},        {"cot(x)", 0.5L},        {"sgn(x-1)*x", 0.5L},    {"frac(x)", 1.3L},
    {"log(x)", 2.2L},        {"iter(3,x^2/2+0.1)", 0.4L},                      {"root(3,x)", 2},
    {"root(3,x)", -2},       {"root(-2,x)", 3},       {"max(x,1-x)", 0.8L},    {"max(x,1-x)", 0.2L},
    {"min(x*x,x)", 0.5L},    {"min(x*x,x)", 2},       {"max(x,2,x^2)", 1.7L},  {"sech(x)", 0.7L},
    {"coth(x)", 0.7L},       {"csch(x)", 0.7L},       {"pow(4,x)", 1.2L},      {"power(3,sin(x))", 1.2L},
    {"binom(x,3)", 2.5L},    {"sum(x^k/k,k,1,4)", 0.6L},                       {"prod(x+k,k,1,3)", 0.6L},
    {"erf(x)", 0.5L},        {"hvs(x)*x^2", 0.5L},    {"ifpos(x^2|x,sin(x))", 0.5L},
    {"ifpos(x^2|x,sin(x))", -0.5L},                   {"gamma(x)", 2.5L},      {"x!", 2.5L},
    {"fact(x^2)", 1.2L},     {"gauss(x)", 0.8L},      {"chi(0,1,x)*x^2", 0.5L},
    {"joinx(x^2|1,3x-1)", 0.5L},                      {"joinx(x^2|1,3x-1)", 1.5L},
    {"floor(x)*x", 1.5L},    {"ceil(x)*x", 1.5L},     {"lamb(0,x)", 1.5L},     {"lamb(-1,x)", -0.2L},
    {"psi(0,x)", 2.5L},      {"psi(1,x)", 2.5L},      {"mod(x^2,3)", 1.3L},    {"argsinh(x)", 0.6L},
    {"argcosh(x)", 1.6L},    {"argtanh(x)", 0.4L},    {"argcoth(x)", 2.1L},    {"arccot(x)", 0.4L},
    {"2lg(x)", 3},           {"log(3,x)", 2},         {"log(x,7)", 2},         {"arcsec(x)", 2},
    {"arccsc(x)", 2},        {"argsech(x)", 0.5L},    {"argcsch(x)", 0.7L},    {"sqr(x)", 2},
    {"sqrt(x)", 2},          {"abs(x,2x+1)", 0.7L},   {"arg(x,1)", 0.7L},      {"arg(1,x)", -0.7L},
    {"intt(t*x,0,x)", 0.8L}, {"intt(sin(t),0,x^2)", 0.8L},                     {"intx(x^2,0,1)*x", 0.5L},
    {"derx(1,x^3)", 0.7L},   {"dery(1,x*y^2)+x", 0.7L},                        {"sq(sin(x))", 0.9L},
    {"ln(mod(x,7))", 2.5L},  {"mod(x,7)^3", 2.5L},    {"pow(3,1*mod(x,7))", 2.5L},
};

}  // namespace

TEST(DerivativeTable, EveryKeywordMatchesDifferenceQuotients) {
    Engine w;
    w.e.UserFunctions.push_back({"x*x", "sq", 1});
    w.e.BuildReservedNames();
    std::string report;
    for (const Row& r : kKeywords) report += CheckFirstDerivative(w.e, r.f, r.x, 1e-9L);
    EXPECT_EQ("", report);
}

// The keywords of complex windows, and ABS and ARG by their complex rules: derivatives in X
// along the real axis, complex values against complex difference quotients.
TEST(DerivativeTable, ComplexWindowKeywords) {
    Engine w(true);
    w.e.ComplexEval = true;
    std::string report;
    for (const Row& r : {Row{"cis(x)", 0.7L}, Row{"cis(x^2)*x", 0.4L}, Row{"re(x*x+i*x)", 0.7L},
                         Row{"im(i*x*x+x)", 0.7L}, Row{"conj(i*x^3)", 0.7L}, Row{"abs(x+2i)", 0.7L},
                         Row{"arg(x+i)", 0.7L}, Row{"exp(i*x)", 0.7L}, Row{"sin(x)*i+x^3", 0.7L}}) {
        report += CheckFirstDerivative(w.e, r.f, r.x, 1e-9L);
    }
    EXPECT_EQ("", report);
}

namespace {

struct OrderRow {
    const char* f;
    Real x;
    std::function<Real(int, Real)> closed;  // the n-th derivative, when known
    int highest = 9;                         // the highest order that exists
};

Real Falling(Real a, int n) {  // a (a - 1) ... (a - n + 1)
    Real p = 1;
    for (int k = 0; k < n; ++k) p *= a - k;
    return p;
}

const Real kHalfPi = 1.57079632679489661923132169163975144L;

}  // namespace

TEST(DerivativeTable, OrdersOneToNine) {
    const OrderRow rows[] = {
        {"sin(x)", 0.7L, [](int n, Real x) { return std::sin(x + n * kHalfPi); }},
        {"exp(2x)", 0.3L, [](int n, Real x) { return std::pow(2.0L, n) * std::exp(2 * x); }},
        {"x^9", 1.3L, [](int n, Real x) { return Falling(9, n) * std::pow(x, static_cast<Real>(9 - n)); }},
        {"x^7-3x^2+x", 0.8L, [](int n, Real x) {
             return Falling(7, n) * std::pow(x, static_cast<Real>(7 - n)) - 3 * Falling(2, n) * std::pow(x, 2.0L - n) +
                    Falling(1, n) * std::pow(x, 1.0L - n);
         }},
        {"ln(x)", 1.7L, [](int n, Real x) { return Falling(-1, n - 1) * std::pow(x, static_cast<Real>(-n)); }},
        {"sqrt(x)", 2, [](int n, Real x) { return Falling(0.5L, n) * std::pow(x, 0.5L - n); }},
        {"1/(1+x^2)", 0.5L, nullptr},
        {"atn(x)", 0.5L, nullptr},
        {"tan(x)", 0.4L, nullptr},
        {"sin(x)/x", 1.2L, nullptr},
        {"x^x", 1.5L, nullptr},
        {"gamma(x)", 2.5L, nullptr, 7},  // the highest order of PSI is 6
        {"arcsin(x)", 0.3L, nullptr},
        {"gauss(x)", 0.8L, nullptr},
        {"e^(-x^2)", 0.6L, nullptr},
        {"sin(x)*cos(2x)*exp(3x)", 0.2L, nullptr},
        {"x*ln(x)", 1.4L, nullptr},
        {"sinh(x)*x^3", 0.5L, nullptr},
        {"(x^2+1)^(1/3)", 0.9L, nullptr},
        {"cosh(x)^2", 0.4L, nullptr},
        {"exp(sin(x))", 0.3L, nullptr},
        {"(2x)^-3", 0.7L, [](int n, Real x) { return Falling(-3, n) / 8 * std::pow(x, static_cast<Real>(-3 - n)); }},
        {"3/(2x+1)^2", 0.7L, [](int n, Real x) { return 3 * Falling(-2, n) * std::pow(2.0L, n) * std::pow(2 * x + 1, -2.0L - n); }},
    };
    Engine w;
    std::string report;
    for (const OrderRow& r : rows) {
        std::string previous = r.f;
        for (int n = 1; n <= 9; ++n) {
            const std::string d = "derx(" + std::to_string(n) + "," + r.f + ")";
            const int code = w.e.Compile(d);
            ExprTree t(w.e.TakeCompileResult());
            if (n > r.highest) {
                if (code != 117) report += d + ": message " + std::to_string(code) + " instead of 117\n";
                continue;
            }
            if (code != 0) {
                report += d + ": message " + std::to_string(code) + "\n";
                break;
            }
            const Value v = ValueAt(w.e, d, r.x);
            if (!v.ok) {
                report += d + " is undefined\n";
                break;
            }
            Complex q;
            if (!Slope(w.e, previous, r.x, q)) {
                report += previous + ": undefined near x\n";
                break;
            }
            const Real scale = std::max<Real>(1, std::fabs(q.re));
            if (std::fabs(v.z.re - q.re) > 1e-7L * scale) {
                report += d + ": " + Show(v.z) + " vs quotient of order " + std::to_string(n - 1) + " " + Show(q) + "\n";
            }
            if (r.closed) {
                const Real c = r.closed(n, r.x);
                if (std::fabs(v.z.re - c) > 1e-14L * std::max<Real>(1, std::fabs(c))) {
                    report += d + ": " + Show(v.z) + " vs closed form " + Show(Complex(c, 0)) + "\n";
                }
            }
            previous = d;
        }
    }
    EXPECT_EQ("", report);
}

// The orders of a polynomial run out to 0, and derx(9,x^9) is the constant 9!.
TEST(DerivativeTable, PolynomialOrdersAreSmall) {
    Engine w;
    ExprTree t = marlith::test::CompileTree(w.e, "derx(9,x^9)");
    EXPECT_EQ("#362880", marlith::test::TreeText(t.get()));
    ExprTree z = marlith::test::CompileTree(w.e, "derx(8,x^3+x)");
    EXPECT_EQ("#0", marlith::test::TreeText(z.get()));
    for (const char* f : {"derx(9,sin(x))", "derx(9,exp(2x))", "derx(7,x^9)"}) {
        ExprTree d = marlith::test::CompileTree(w.e, f);
        EXPECT_LE(ExprCountNodes(d.get()), 20u) << f;
    }
}

// The collector on its own: like terms and powers of one factor come together, a sum under a
// power or a divisor is a factor of its own, and the value stays.
TEST(DerivativeTable, CollectedTermsKeepTheValue) {
    static const struct {
        const char* text;
        const char* collected;
    } kCases[] = {
        {"x*x*x+2*x*x*x", "*(#3,POW(#3,X))"},
        {"2*x/(4*x^3)", "*(#0.5,POW(#-2,X))"},
        {"(3*x)^-2*x", "*(#0.111111,POW(#-1,X))"},
        {"sin(x)*cos(x)-cos(x)*sin(x)+1", "#1"},
        {"sin(x+x)*2+sin(2*x)", "*(#3,142(_,*(#2,X)))"},
        {"x/(1+x)+1/(1+x)", "+(*(X,POW(#-1,+(#1,X))),POW(#-1,+(#1,X)))"},
        {"mod(x,7)^2*mod(x,7)", "^(208(X,#7),#3)"},
    };
    Engine w;
    w.e.OptimizeAfterCompile = false;
    for (const auto& c : kCases) {
        ExprTree t = marlith::test::CompileTree(w.e, c.text);
        ExprTree k(CollectTerms(t.get()));
        ASSERT_TRUE(k) << c.text;
        EXPECT_EQ(c.collected, marlith::test::TreeText(k.get())) << c.text;
        for (Real x : {0.3L, 2.5L, -1.7L}) {
            Real a = 0, b = 0;
            ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, x, a)) << c.text;
            ASSERT_TRUE(w.e.EvaluateAt(k.get(), ParamIndexX, x, b)) << c.text;
            EXPECT_LE(std::fabs(a - b), 1e-17L * std::max<Real>(1, std::fabs(a))) << c.text << " at " << static_cast<double>(x);
        }
    }
}
