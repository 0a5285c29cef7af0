// Flat evaluation programs against the tree evaluator: the same success, the same 80-bit value,
// the same branch memory in every node and the same jump reports, point after point.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::Engine;
using marlith::test::TreeText;

namespace {

using marlith::test::NativeAfter;

constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
constexpr Real kInf = std::numeric_limits<Real>::infinity();
constexpr Real kPiL = 3.14159265358979323846264338327950288L;

// Parameters the formulas read besides X (A, B, C).
constexpr int kA = 'A' - '@', kB = 'B' - '@', kC = 'C' - '@';

// Points where steps fail, saturate, flush to 0 or jump, plus ordinary ones.
const std::vector<Real>& Grid() {
    static const std::vector<Real> g = [] {
        std::vector<Real> v = {
            -1e4000L, -3e2171L, -1e2171L, -1e300L, -9.3e18L, -2147483647.0L, -1e10L, -5000.1L, -5000,
            -4999.9L, -100, -10, -6.5L, -5, -3.5L, -3, -2.5L, -2, -1.5L, -1 - 1e-10L, -1, -0.75L,
            -0.5L, -0.25L, -1e-10L, -1e-2172L, -1e-4000L, -0.0L, 0, 1e-4000L, 1e-2172L, 1e-300L,
            1e-10L, 0.0005L, 0.25L, 0.5L, 0.75L, 1, 1 + 1e-10L, 1 + 1e-8L, 1.5L, 2, 2.5L, 3,
            3.5L, 5, 6.41L, 7.1L, 10, 10.0000001L, 100, 4999.9L, 5000, 5000.1L, 1e10L,
            2147483646.5L, 2147483647.0L, 9.3e18L, 1e300L, 1e2171L, 3e2171L, 1e4000L, kNaN, kInf,
            -kInf};
        for (int k = -4; k <= 4; ++k) v.push_back(k * kPiL / 2);  // poles of TAN, SEC, CSC, COT
        return v;
    }();
    return g;
}

// The grid in three orders, so that branch memory meets every kind of previous point.
std::vector<Real> Sequence() {
    const std::vector<Real>& g = Grid();
    std::vector<Real> s(g.begin(), g.end());
    s.insert(s.end(), g.rbegin(), g.rend());
    for (std::size_t i = 0; i < g.size(); ++i) s.push_back(g[(i * 7) % g.size()]);
    return s;
}

std::string Show(Real x) {
    std::ostringstream o;
    o.precision(21);
    o << x;
    return o.str();
}

bool SameBytes(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

// The steps alone (-1), and machine code from the first run (0).
constexpr int kBothWays[] = {-1, 0};
std::string WayName(int after) { return after < 0 ? "steps: " : "machine code: "; }

// Walks both trees through all four links: the same shape, the same branch memory.
void CompareNodes(const ExprNode* a, const ExprNode* b, const std::string& path, std::string& diff) {
    if (!diff.empty()) return;
    if (!a || !b) {
        if (a != b) diff = path + ": one tree has no node";
        return;
    }
    if (a->op != b->op) {
        diff = path + ": op " + std::to_string(a->op) + " vs " + std::to_string(b->op);
    } else if (a->aux != b->aux) {
        diff = path + " (op " + std::to_string(a->op) + "): aux " + std::to_string(a->aux) + " vs " +
               std::to_string(b->aux);
    } else if (a->mark != b->mark) {
        diff = path + " (op " + std::to_string(a->op) + "): mark " + std::to_string(a->mark) + " vs " +
               std::to_string(b->mark);
    }
    CompareNodes(a->left, b->left, path + "L", diff);
    CompareNodes(a->right, b->right, path + "R", diff);
    CompareNodes(a->third, b->third, path + "T", diff);
    CompareNodes(a->fourth, b->fourth, path + "F", diff);
}

// The derivative table XDOT reads: entries 0 .. XdotCount (2 by default) are in use.
constexpr Real kXdotTable[] = {1.5L, -2.25L, 1e-3L, 7, -0.0L};

void SetLetters(FormulaEngine& e) {
    e.SetParam(kA, 2.5L);
    e.SetParam(kB, -1.5L);
    e.SetParam(kC, 3);
    for (std::size_t k = 0; k < std::size(kXdotTable); ++k) e.XdotValues[k] = kXdotTable[k];
}

// Two windows with the same formula: one evaluates its tree, the other runs a program over its
// own copy.
struct Pair {
    // wrap: a one-argument code put over the compiled tree (0: none), for codes that only
    // complex windows or derivatives write.
    explicit Pair(const char* text, int wrap = 0) {
        SetLetters(tree.e);
        SetLetters(flat.e);
        // One compile: the optimiser tries random points, which leaves random branch memory.
        a = marlith::test::CompileTree(tree.e, text);
        if (wrap != 0) a.reset(ExprUnary(wrap, a.release()));
        b.reset(ExprClone(a.get()));
        program.Build(b.get());
    }
    // One point in both; the differences as text (empty when none).
    std::string Step(Real x) {
        tree.e.JumpSeen = false;
        flat.e.JumpSeen = false;
        Real va = 0, vb = 0;
        const bool oka = tree.e.EvaluateAt(a.get(), ParamIndexX, x, va);
        const bool okb = program.RunAt(flat.e, ParamIndexX, x, vb);
        return Differences(oka, okb, va, vb, false);
    }
    // After Evaluate(tree) and Run(program) with the parameters already set (rootWritten), or
    // after EvaluateAt and RunAt, which gives the value through its out-parameter only.
    std::string Differences(bool oka, bool okb, Real va, Real vb, bool rootWritten = true) {
        std::string d;
        if (oka != okb) d += " result " + std::to_string(oka) + " vs " + std::to_string(okb) + ";";
        if (rootWritten) {
            if (!SameBytes(a->value.re, b->value.re)) {
                d += " value " + Show(a->value.re) + " vs " + Show(b->value.re) + ";";
            }
            // The tree can leave -0 there (from a negative constant or ARCCOT's real path); a
            // program writes +0. Both are the zero imaginary part of a real value.
            if (a->value.im != b->value.im) {
                d += " imaginary part " + Show(a->value.im) + " vs " + Show(b->value.im) + ";";
            }
        } else if (!SameBytes(a->value.re, vb)) {
            d += " value " + Show(a->value.re) + " vs out " + Show(vb) + ";";
        }
        if (!SameBytes(va, vb)) d += " out " + Show(va) + " vs " + Show(vb) + ";";
        if (tree.e.JumpSeen != flat.e.JumpSeen) {
            d += " JumpSeen " + std::to_string(tree.e.JumpSeen) + " vs " + std::to_string(flat.e.JumpSeen) + ";";
        }
        std::string nodes;
        CompareNodes(a.get(), b.get(), "root", nodes);
        if (!nodes.empty()) d += " " + nodes + ";";
        return d;
    }
    // Runs the whole sequence; the first few differences, one per line.
    std::string RunSequence(const char* text, const std::vector<Real>& points = Sequence()) {
        std::string report;
        int found = 0;
        int i = 0;
        for (Real x : points) {
            const std::string d = Step(x);
            ++i;
            if (!d.empty() && ++found <= 3) report += std::string(text) + " at #" + std::to_string(i) + " x=" + Show(x) + ":" + d + "\n";
        }
        if (found > 3) report += "  (" + std::to_string(found - 3) + " more)\n";
        return report;
    }

    Engine tree, flat;
    ExprTree a, b;
    EvalProgram program;
};

struct FlatCase {
    const char* text;
    bool flat;     // whether the compiled tree gets a flat program
    int wrap = 0;  // see Pair
    // The points of the run in their order (empty: the grid's Sequence), for a formula whose
    // fault needs a run that the grid does not make.
    std::vector<Real> points = {};

    std::vector<Real> Points() const { return points.empty() ? Sequence() : points; }
};

const std::vector<FlatCase> kCases = {
    // arithmetic and division (sign memory), with parameters
    {"x+1/x", true},
    {"x-3*x", true},
    {"-1-x", true},  // the constant -1 holds the imaginary part -0
    {"(x+1)*(x-1)/(x-2)", true},
    {"a*x+b", true},
    {"x/a-c/x", true},
    // squares and powers: constant integer orders, fractional orders, negative and zero bases
    {"x\xFD", true},  // the square sign
    {"derx(1,1/x)", true},
    {"derx(1,tan(x))", true},
    {"x^2", true},
    {"x^3-x^-2", true},
    {"x^7-x^6+x^12", true},  // whole orders beyond 5, in squares and products
    {"(x+1)^9*x^1+x^64+x^65", true},
    {"(x-1)^5", true},
    {"x^4-3x^5+0.1x^7", true},  // orders written out (4, 5) and the general loop (7)
    // repeated subexpressions and SIN with COS of one operand
    {"(x^2-1)/(x^2+1)", true},
    {"sin(2x)*cos(2x)-cos(2x)+sin(x)", true},
    {"cos(x/a)+sin(x/a)+sin(x/a)", true},
    {"x^0.5", true},
    {"x^(1/3)", true},
    {"x^2.5+x^-1.5", true},
    {"x^x", true},
    {"(-2)^x", true},
    {"(x-3)^(x/2)", true},
    {"0^x", true},
    {"e^x", true},
    {"e^(x/3)-e^(-x*x)", true},
    {"2^x", true},
    {"a^x", true},
    {"b^x", true},
    {"x^a", true},
    {"x^c+x^b", true},
    {"pow(3,x)", true},
    {"pow(x,2)", true},
    {"pow(c,x-1)", true},
    {"root(3,x)", true},
    {"root(2,x)", true},
    {"root(-3,x)", true},
    {"root(x,8)", true},
    {"root(x,-8)", true},
    // elementary functions
    {"sqrt(x)", true},
    {"sqrt(1-x*x)", true},
    {"exp(x)", true},
    {"exp(1/x)", true},
    {"ln(x)", true},
    {"ln(abs(x))", true},
    {"abs(x-1)", true},
    {"x", true, KwArg},  // ARG of one argument is written in complex windows only
    {"1-x", true, KwArg},
    {"max(x,1-x)", true},
    {"min(x,x*x)", true},
    {"max(x,1,b)", true},
    // routines of complex signature
    {"sin(x)", true},
    {"cos(x)", true},
    {"arctan(x)", true},
    {"sinh(x)", true},
    {"cosh(x)", true},
    {"tanh(x)", true},
    {"arccos(x)", true},
    {"arcsin(x)", true},
    {"log(x)", true},
    {"sech(x)", true},
    {"argsinh(x)", true},
    {"argcosh(x)", true},
    {"argtanh(x)", true},
    {"argcoth(x)", true},
    {"arccot(x)", true},  // its routine gives the imaginary part -0
    // quotients with a remembered denominator sign
    {"tan(x)", true},
    {"sec(x)", true},
    {"csc(x)", true},
    {"cot(x)", true},
    {"coth(x)", true},
    {"csch(x)", true},
    {"tan(x)^2+sec(x)", true},
    // rounding, steps and special functions
    {"int(x)", true},
    {"frac(x)", true},
    {"floor(x)", true},
    {"ceil(x)", true},
    {"floor(2x)+ceil(x/2)", true},
    {"mod(x,3)", true},
    {"mod(3,x)", true},
    {"mod(x,-2.5)", true},
    {"sgn(x)", true},
    {"sgn(x-1)*x", true},
    {"hvs(x)", true},
    {"erf(x)", true},
    {"gauss(x)", true},
    {"gamma(x)", true},
    {"x!", true},
    // pieces, a failure in a piece that is not taken, and the sign selections of derivatives
    {"joinx(x+1|0,1-xx|2,-1)", true},  // the constant -1 holds the imaginary part -0
    {"joinx(x+1|0,1-xx|2,x)", true},
    {"joinx(ln(-x)|0,sqrt(x))", true},
    {"joinx(1/x|1,x)", true},
    {"ifpos(1|x,2)", true},
    {"ifpos(x|x-1,1/x)", true},
    {"ifpos(1|x,2|x-3,4)", true},
    {"derx(1,max(x,1-x))", true},
    {"derx(1,min(x*x,x))", true},
    // high derivatives, built from orders with collected terms
    {"derx(4,tan(x))", true},
    {"derx(5,sin(x)/x)", true},
    {"derx(3,x^x)", true},
    {"derx(6,1/(1+x^2))", true},
    {"derx(9,exp(2x))", true},
    // the derivative table of n-th order equations: a constant order, an order from x (whole
    // within 1e-9, in use, or not), an entry beyond those in use
    {"-xdot(0)", true},
    {"x*xdot(1)-xdot(2)/x", true},
    {"xdot(x)", true},
    {"xdot(2x-1)+xdot(0)*x", true},
    {"xdot(3)+x", true},
    {"xdot(-1)*x", true},
    {"xdot(1.0000000001)-x+xdot(0.5)", true},
    {"xdot(2.0000000001)-x", true},
    // mixtures
    {"sin(x)/x", true},
    {"x*ln(x)", true},
    {"1/(1+exp(-x))", true},
    {"sqrt(x)+joinx(floor(x)|2,tan(x))", true},
    // integrals: the bounds as steps, the integral through the engine (its cache, its failures,
    // a failure after it, integrands with branch memory and without a program of their own)
    {"x+intt(t,0,1)", true},
    {"intt(exp(-tt),0,arctan(x))", true},
    {"intt(t*t-x,arctan(x),0)", true},
    {"intt(tan(t),0,arctan(x))", true},
    {"1/intt(t,0,tanh(x))", true},
    {"intt(ln(t),1,tanh(x)+1)", true},
    {"intt(sum(k*t,k,1,3),0,sin(x))", true},
    // runs that fail in the integral or after it (a square root or FLOOR of its value), to x or
    // from x, its integrand with branch memory whose pieces are watched only in part (GAMMA's
    // below 1, a quotient's near its pole) or always: the tree decides the run from the branch
    // memory and jump report the run found, not from what the samples before the failure left
    {"intt((t)!,0,x)", true, 0, {-0.5L, 2000}},
    {"intt(1/t+sqrt(2-t),-0.0002,x)", true, 0, {-0.0005L, 3}},
    {"1/intt(sgn(t),-1,x)", true, 0, {0.5L, 1, 2, 1, -0.5L, 1}},
    {"sqrt(intt(1/t,-0.0002,x))", true, 0, {-0.0003L, 1.2L}},
    {"sqrt(intt(gamma(t),x,1))", true, 0, {0.3L, 100, 1e-5L}},
    {"floor(intt(gamma(t)+ln(3-t),-0.0002,x))", true, 0, {-1.0001L, 0.5L, 5}},
    {"intt(sqrt(t)*sgn(t-1),0,x)", true, 0, {2, -1, 3, 0.5L, -2, 1.5L}},
    {"ln(intt(joinx(t|0,1-t),-1,x))", true, 0, {1, -0.5L, 2, -0.9L, 0.25L}},
    {"intt(1/t,1,x)", true, 0, {2, -1, 3, 0.5L, -2, 1.5L}},
    {"intt(floor(t)+tan(t),0,x)", true, 0, {1, 1.6L, -1, 1.4L, 3, 2}},
    // trees without a program
    {"sum(k*x,k,1,3)", false},
    {"abs(x,1)", false},
    {"hail(x)", false},
    {"gcd(x,6)", false},
    {"pow(3,mod(x,7))", false},
    {"x^2147483647", false},  // an order beyond the integers the evaluator reads
    {"x", false},
    {"1+2", false},
};

TEST(EvalProgram, MatchesTheTreeEvaluatorPointByPoint) {
    std::string report;
    for (int after : kBothWays) {
        NativeAfter way(after);
        for (const FlatCase& c : kCases) {
            Pair p(c.text, c.wrap);
            ASSERT_TRUE(p.a && p.b) << c.text;
            EXPECT_EQ(c.flat, p.program.IsFlat()) << c.text << " " << TreeText(p.b.get());
            const std::string d = p.RunSequence(c.text, c.Points());
            if (!d.empty()) report += WayName(after) + d;
        }
    }
    EXPECT_EQ("", report);
}

// A row run gives what a loop of single runs gives, point by point, in rows of any length: the
// values, the successes, the jump reports and, after the row, the branch memory.
TEST(EvalProgram, RowsGiveWhatSingleRunsGive) {
    std::string report;
    for (int after : kBothWays) {
        NativeAfter way(after);
        for (const FlatCase& c : kCases)
        for (const std::vector<Real> xs = c.Points(); std::size_t chunk : {std::size_t(1), std::size_t(7), xs.size()}) {
            Pair p(c.text, c.wrap);
            ASSERT_TRUE(p.a && p.b) << c.text;
            std::vector<Real> out(xs.size(), -7);
            std::vector<std::uint8_t> flags(xs.size(), 0xff);
            std::string d;
            for (std::size_t at = 0; at < xs.size() && d.empty(); at += chunk) {
                const std::size_t count = std::min(chunk, xs.size() - at);
                p.program.RunRow(p.flat.e, ParamIndexX, xs.data() + at, count, out.data() + at, flags.data() + at);
                for (std::size_t i = at; i < at + count && d.empty(); ++i) {
                    p.tree.e.JumpSeen = false;
                    Real v = 0;
                    const bool ok = p.tree.e.EvaluateAt(p.a.get(), ParamIndexX, xs[i], v);
                    const std::uint8_t want = static_cast<std::uint8_t>((ok ? EvalProgram::RowDefined : 0) |
                                                                        (p.tree.e.JumpSeen ? EvalProgram::RowJumped : 0));
                    if (flags[i] != want) d += " flags " + std::to_string(want) + " vs " + std::to_string(flags[i]) + ";";
                    if (!SameBytes(v, out[i])) d += " out " + Show(v) + " vs " + Show(out[i]) + ";";
                    if (!d.empty()) d = std::string(c.text) + " at x=" + Show(xs[i]) + ":" + d;
                }
                if (d.empty()) {
                    std::string nodes;
                    CompareNodes(p.a.get(), p.b.get(), "root", nodes);
                    if (p.tree.e.JumpSeen != p.flat.e.JumpSeen) nodes += " JumpSeen;";
                    if (!nodes.empty()) d = std::string(c.text) + " after a row:" + nodes;
                }
            }
            if (!d.empty()) report += WayName(after) + " rows of " + std::to_string(chunk) + " " + d + "\n";
        }
    }
    EXPECT_EQ("", report);
}

// Every kind of step appears in some flat tree of the table (the optimiser decides what the
// texts become, so this keeps the table honest).
TEST(EvalProgram, TableReachesEveryStepKind) {
    std::set<int> ops;
    bool fractionalPower = false, variablePowOrder = false, constantPowOrder = false;
    std::vector<const ExprNode*> stack;
    std::vector<ExprTree> keep;
    for (const FlatCase& c : kCases) {
        if (!c.flat) continue;
        Pair p(c.text, c.wrap);
        keep.push_back(std::move(p.a));
        stack.push_back(keep.back().get());
        while (!stack.empty()) {
            const ExprNode* n = stack.back();
            stack.pop_back();
            if (!n) continue;
            ops.insert(n->op);
            if (n->op == OpPow) fractionalPower = true;
            if (n->op == KwPowN) {
                if (ExprIsPlainConstant(n->left)) constantPowOrder = true;
                else variablePowOrder = true;
            }
            stack.insert(stack.end(), {n->left, n->right, n->third, n->fourth});
        }
    }
    const int wanted[] = {OpAdd, OpSub, OpMul, OpDiv, OpPow, OpSquare, KwPowN, KwRoot, KwSqrt, KwExp, KwLn,
                          KwAbs, KwArg, KwMax, KwMin, KwSin, KwCos, KwArctan, KwSinh, KwCosh, KwTanh,
                          KwArccos, KwArcsin, KwLog, KwSech, KwArgsinh, KwArgcosh, KwArgtanh, KwArgcoth,
                          KwArccot, KwTan, KwSec, KwCsc, KwCot, KwCoth, KwCsch, KwInt, KwFrac, KwFloor,
                          KwCeil, KwMod, KwSgn, KwHvs, KwErf, KwGauss, KwGamma, KwJoin, KwIfpos,
                          OpSelectNonNeg, OpSelectNeg, KwXdot};
    for (int op : wanted) EXPECT_TRUE(ops.count(op)) << "no flat tree of the table has op " << op;
    EXPECT_TRUE(fractionalPower);
    EXPECT_TRUE(variablePowOrder);
    EXPECT_TRUE(constantPowOrder);
}

TEST(EvalProgram, LiveConstantsAndEmptyTreesHaveNoProgram) {
    Engine w;
    ExprTree t = marlith::test::CompileTree(w.e, "x*2+1");
    ASSERT_EQ(OpAdd, t->op);
    ASSERT_EQ(OpConst, t->right->op);
    t->right->aux = 100 * 3 + LiveValueAt;  // the value of x^2 at x = 3, kept live
    t->right->mark = ParamIndexX;
    t->right->left = ExprNumber(3);
    t->right->right = marlith::test::CompileTree(w.e, "x^2").release();
    EvalProgram p(t.get());
    EXPECT_FALSE(p.IsFlat());
    Real v = 0;
    ASSERT_TRUE(p.RunAt(w.e, ParamIndexX, 1, v));
    EXPECT_EQ(11, v);

    EvalProgram none;
    EXPECT_FALSE(none.Build(nullptr));
    EXPECT_TRUE(none.Run(w.e));
}

// A complex evaluation, and a parameter holding a complex value, go to the tree.
TEST(EvalProgram, ComplexRunsFallBackToTheTree) {
    std::string report;
    for (const char* text : {"a*x+b", "x^a", "sqrt(a-x)", "ln(x*a)", "joinx(a|0,x)", "x+1/x", "tan(x)"}) {
        Pair p(text);
        ASSERT_TRUE(p.program.IsFlat()) << text;
        p.tree.e.Params.values[kA].im = 0.5L;
        p.flat.e.Params.values[kA].im = 0.5L;
        report += p.RunSequence(text);
        p.tree.e.Params.values[kA].im = 0;
        p.flat.e.Params.values[kA].im = 0;
        p.tree.e.ComplexEval = true;
        p.flat.e.ComplexEval = true;
        // Real parameters too: a complex evaluation gives sqrt(a-x) and ln(x*a) values past a,
        // refuses products beyond 1e18 and keeps no division or TAN signs.
        for (Real im : {0.0L, 1.0L}) {
            for (Real x : {-2.0L, 0.0L, 0.5L, 3.0L, 1e30L, -1.0L}) {
                p.tree.e.Params.values[ParamIndexX] = Complex(x, im);
                p.flat.e.Params.values[ParamIndexX] = Complex(x, im);
                p.tree.e.JumpSeen = p.flat.e.JumpSeen = false;
                const bool oka = p.tree.e.Evaluate(p.a.get());
                const bool okb = p.program.Run(p.flat.e);
                const std::string d = p.Differences(oka, okb, 0, 0);
                if (!d.empty()) report += std::string(text) + " complex at x=" + Show(x) + "+" + Show(im) + "i:" + d + "\n";
            }
        }
    }
    EXPECT_EQ("", report);
}

// A parameter whose imaginary part is -0 equals 0, so the program reads it; only the sign of the
// root's zero imaginary part may differ from the tree's.
TEST(EvalProgram, NegativeZeroImaginaryPartOfAParameter) {
    std::string report;
    for (const char* text : {"a-x", "x*a", "joinx(a|0,x)"}) {
        Pair p(text);
        ASSERT_TRUE(p.program.IsFlat()) << text;
        p.tree.e.Params.values[kA].im = -0.0L;
        p.flat.e.Params.values[kA].im = -0.0L;
        for (Real x : {-1.0L, 0.5L, 2.0L}) {
            const std::string d = p.Step(x);
            if (!d.empty()) report += std::string(text) + " at x=" + Show(x) + ":" + d + "\n";
        }
    }
    EXPECT_EQ("", report);
}

// Parameters moved between points: the program reads them afresh (and its remembered logarithm
// of a ^ base follows them).
TEST(EvalProgram, FollowsParametersBetweenRuns) {
    std::string report;
    for (int after : kBothWays)
    for (const char* text : {"a^x", "x^a", "a^(x/2)+b*x", "pow(a,x)", "root(a,x)", "a*x*x+b/x-c", "max(a,x)*x^5"}) {
        NativeAfter way(after);
        Pair p(text);
        ASSERT_TRUE(p.program.IsFlat()) << text;
        for (Real a : {2.0L, 2.5L, 0.0L, -2.0L, 2.5L, 1e-10L, 3.0L, kNaN, 2.0L}) {
            p.tree.e.SetParam(kA, a);
            p.flat.e.SetParam(kA, a);
            for (Real x : {-1.5L, 0.0L, 0.5L, 2.0L, 3.0L}) {
                const std::string d = p.Step(x);
                if (!d.empty()) report += WayName(after) + text + " at a=" + Show(a) + " x=" + Show(x) + ":" + d + "\n";
            }
        }
    }
    EXPECT_EQ("", report);
}

// XDOT reads the table as it is at each run: its entries and how many are in use change between
// runs (an n-th order solution writes the table before every evaluation of its right side).
TEST(EvalProgram, FollowsTheDerivativeTableBetweenRuns) {
    std::string report;
    for (int after : kBothWays)
    for (const char* text : {"-xdot(0)", "xdot(3)-x*xdot(1)", "xdot(x)"}) {
        NativeAfter way(after);
        Pair p(text);
        ASSERT_TRUE(p.program.IsFlat()) << text;
        for (int count : {2, 3, 10, 0, 3}) {
            for (Real x : {-1.0L, 0.0L, 1.0L, 2.0L, 3.0L, 10.0L}) {
                for (FormulaEngine* e : {&p.tree.e, &p.flat.e}) {
                    e->XdotCount = static_cast<std::int16_t>(count);
                    for (std::size_t k = 0; k < e->XdotValues.size(); ++k) e->XdotValues[k] = x * Real(k) + Real(count);
                }
                const std::string d = p.Step(x);
                if (!d.empty()) {
                    report += WayName(after) + text + " with " + std::to_string(count) + " entries at x=" + Show(x) +
                              ":" + d + "\n";
                }
            }
        }
        // The last runs above read the table: a program that kept an earlier value would differ.
        Real v = 0;
        p.flat.e.XdotValues[3] = 0.125L;
        p.flat.e.XdotValues[1] = 4;
        EXPECT_TRUE(p.program.RunAt(p.flat.e, ParamIndexX, 3, v)) << text;
        const std::string t = text;
        const Real want = t == "xdot(x)" ? 0.125L : t == "-xdot(0)" ? -3.0L : 0.125L - 12;
        EXPECT_EQ(want, v) << WayName(after) << text;
    }
    EXPECT_EQ("", report);
}

TEST(EvalProgram, NoJumpsWhenJumpsAreNotWatched) {
    for (int after : kBothWays)
    for (const char* text : {"tan(x)", "floor(x)+1/x", "joinx(x+1|0,1-xx|2,x)", "derx(1,max(x,1-x))",
                             "sgn(x)*hvs(x-1)+gamma(x)", "ifpos(1|x,2)+mod(x,2)"}) {
        NativeAfter way(after);
        Pair p(text);
        ASSERT_TRUE(p.program.IsFlat()) << text;
        p.tree.e.WatchJumps = false;
        p.flat.e.WatchJumps = false;
        std::string report;
        for (Real x : Sequence()) {
            const std::string d = p.Step(x);
            if (!d.empty()) report += Show(x) + ":" + d + "\n";
            EXPECT_FALSE(p.flat.e.JumpSeen) << text << " at x=" + Show(x);
        }
        EXPECT_EQ("", report) << text;
    }
}

// A program is rebuilt after its tree changed and then follows the new tree.
TEST(EvalProgram, RebuiltProgramFollowsTheChangedTree) {
    Pair p("floor(x)*2+3");
    ASSERT_TRUE(p.program.IsFlat());
    EXPECT_EQ("", p.RunSequence("floor(x)*2+3"));
    // The same change in both trees: a new operator and a new constant.
    for (ExprNode* t : {p.a.get(), p.b.get()}) {
        ASSERT_EQ(OpAdd, t->op);
        ASSERT_EQ(OpConst, t->right->op);
        t->op = OpSub;
        t->right->value = Complex(7, 0);
    }
    EXPECT_TRUE(p.program.Build(p.b.get()));
    EXPECT_EQ("", p.RunSequence("floor(x)*2-7"));
    Real v = 0;
    ASSERT_TRUE(p.program.RunAt(p.flat.e, ParamIndexX, 2.5L, v));
    EXPECT_EQ(-3, v);
    // New left subtrees in both trees, then a rebuild.
    auto replaceLeft = [&p](const char* text) {
        ExprFree(p.a->left);
        ExprFree(p.b->left);
        p.a->left = marlith::test::CompileTree(p.tree.e, text).release();
        p.b->left = ExprClone(p.a->left);
        return p.program.Build(p.b.get());
    };
    EXPECT_TRUE(replaceLeft("tan(x)/x"));  // the program takes the new steps
    EXPECT_EQ("", p.RunSequence("tan(x)/x-7"));
    EXPECT_FALSE(replaceLeft("sum(k*x,k,1,3)"));  // no program: runs go to the tree
    EXPECT_EQ("", p.RunSequence("sum(k*x,k,1,3)-7"));
}

}  // namespace

namespace marlith {
namespace {

// Equal subexpressions are computed once, and SIN with COS of one operand in one call.
TEST(EvalProgram, SharedStepsAndSineWithCosine) {
    struct Case {
        const char* text;
        std::size_t steps;
    };
    const Case cases[] = {
        {"(x^2-1)/(x^2+1)", 4},      // x^2 once
        {"sin(x)+cos(x)", 2},        // one sine-and-cosine step and the sum
        {"sin(3x)*cos(3x)", 3},      // 3x once, then both functions of it in one step
        {"sin(x)+sin(x+1)", 4},      // different operands: nothing shared
        {"floor(x)+floor(x)", 3},    // steps with branch memory are never shared
        {"2^x+a^x+2^x", 4},          // powers with their remembered logarithms
    };
    Engine w;
    for (const Case& c : cases) {
        ExprTree t = marlith::test::CompileTree(w.e, c.text);
        EvalProgram p(t.get());
        ASSERT_TRUE(p.IsFlat()) << c.text;
        EXPECT_EQ(c.steps, p.StepCount()) << c.text;
    }
}

// The shared sine-and-cosine step relies on the runtime's sincos giving exactly its sin and cos
// (RealSinCos passes it the reduced argument or, outside the reduced range, the argument itself).
TEST(EvalProgram, RuntimeSinCosMatchesSinAndCos) {
    for (Real x = -1e4L; x <= 1e4L; x += 0.7310113L) {
        Real s = 0, c = 0;
        ::sincosl(x, &s, &c);
        const Real s1 = std::sin(x), c1 = std::cos(x);
        ASSERT_EQ(0, std::memcmp(&s, &s1, 10)) << static_cast<double>(x);
        ASSERT_EQ(0, std::memcmp(&c, &c1, 10)) << static_cast<double>(x);
    }
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// A program run often enough for one parameter runs as machine code where the build has it; a
// copy starts without.
TEST(EvalProgram, OftenRunProgramsRunAsMachineCode) {
    NativeAfter way(8);
    Engine w;
    ExprTree t = marlith::test::CompileTree(w.e, "x^3-2x^2+x-1");
    EvalProgram p(t.get());
    Real v = 0;
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(p.RunAt(w.e, ParamIndexX, i, v));
    EXPECT_FALSE(p.RunsNative());
    ASSERT_TRUE(p.RunAt(w.e, ParamIndexX, 2, v));
    EXPECT_EQ(EvalProgram::NativeAvailable(), p.RunsNative());
    EXPECT_EQ(1, v);
    EvalProgram copy(p);
    EXPECT_FALSE(copy.RunsNative());
    ASSERT_TRUE(copy.RunAt(w.e, ParamIndexX, 3, v));
    EXPECT_EQ(11, v);
    // Another parameter gets code of its own; the first one's is kept.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(p.RunAt(w.e, 'A' - '@', i, v));
    EXPECT_EQ(EvalProgram::NativeAvailable(), p.RunsNative());
    ASSERT_TRUE(p.RunAt(w.e, ParamIndexX, 3, v));
    EXPECT_EQ(EvalProgram::NativeAvailable(), p.RunsNative());
    EXPECT_EQ(11, v);

    // A program of one routine gets code that calls the routine itself.
    ExprTree f = marlith::test::CompileTree(w.e, "erf(x)");
    EvalProgram q(f.get());
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(q.RunAt(w.e, ParamIndexX, i / 4.0L, v));
    EXPECT_EQ(EvalProgram::NativeAvailable(), q.RunsNative());
    Real direct = 0;
    ASSERT_TRUE(w.e.EvalErf(0.5L, direct));
    ASSERT_TRUE(q.RunAt(w.e, ParamIndexX, 0.5L, v));
    EXPECT_TRUE(SameBytes(direct, v));
}

// A formula of two letters sampled in x and y in turn (a surface's rows and columns, a map of the
// plane) runs as machine code after as many runs as one of one letter, with the tree's values; a
// program laid out anew from an equal tree (a search or an integral lays out its formula for
// every scan) takes the code made before at its first run.
TEST(EvalProgram, TwoLetterAndLaidOutAgainProgramsRunAsMachineCode) {
    NativeAfter way(8);
    Engine w;
    Engine tw;
    for (const char* text : {"x*x-y*y*3", "sin(x)*cos(y)+x/y"}) {
        ExprTree t = marlith::test::CompileTree(w.e, text);
        ExprTree tree(ExprClone(t.get()));
        EvalProgram p(t.get());
        for (int i = 0; i < 12; ++i) {
            const Real x = 0.25L * i - 1, y = 0.5L + i / 7.0L;
            Real v = 0, u = 0;
            const int letter = i % 2 == 0 ? ParamIndexX : ParamIndexY;
            const Real at = letter == ParamIndexX ? x : y;
            w.e.SetParam(ParamIndexX, x);
            w.e.SetParam(ParamIndexY, y);
            tw.e.SetParam(ParamIndexX, x);
            tw.e.SetParam(ParamIndexY, y);
            ASSERT_TRUE(p.RunAt(w.e, letter, at, v)) << text;
            ASSERT_TRUE(tw.e.EvaluateAt(tree.get(), letter, at, u)) << text;
            EXPECT_TRUE(SameBytes(u, v)) << text << " at " << i << ": " << Show(u) << " vs " << Show(v);
        }
        // Once translated: the sampled letter holds a stale value (complex too) before the run, the
        // other letter is complex now and then; the value and both letters afterwards are the tree's.
        for (int i = 0; i < 12; ++i) {
            const int letter = i % 2 == 0 ? ParamIndexX : ParamIndexY;
            const int other = letter == ParamIndexX ? ParamIndexY : ParamIndexX;
            const Real at = 0.3L * i - 1.7L, set = 0.75L + i / 5.0L;
            const Complex stale = i % 4 < 2 ? Complex(i + 40.5L) : Complex(2, -1);
            for (Engine* en : {&w, &tw}) {
                en->e.Params.values[static_cast<std::size_t>(letter)] = stale;
                en->e.Params.values[static_cast<std::size_t>(other)] = i % 3 == 2 ? Complex(set, 0.5L) : Complex(set);
            }
            Real v = 0, u = 0;
            const bool ok = p.RunAt(w.e, letter, at, v);
            EXPECT_EQ(tw.e.EvaluateAt(tree.get(), letter, at, u), ok) << text << " at " << i;
            EXPECT_TRUE(SameBytes(u, v)) << text << " at " << i << ": " << Show(u) << " vs " << Show(v);
            for (int q : {letter, other}) {
                const Complex& mine = w.e.Params.values[static_cast<std::size_t>(q)];
                const Complex& theirs = tw.e.Params.values[static_cast<std::size_t>(q)];
                EXPECT_TRUE(SameBytes(mine.re, theirs.re) && SameBytes(mine.im, theirs.im))
                    << text << " at " << i << ", letter " << q << ": " << Show(mine.re) << "+" << Show(mine.im)
                    << "i vs " << Show(theirs.re) << "+" << Show(theirs.im) << "i";
            }
        }
        EXPECT_EQ(EvalProgram::NativeAvailable(), p.RunsNative()) << text;
    }
    ExprTree t = marlith::test::CompileTree(w.e, "x^3-2x^2+x/7");
    EvalProgram p(t.get());
    Real v = 0;
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(p.RunAt(w.e, ParamIndexX, i, v));
    ASSERT_EQ(EvalProgram::NativeAvailable(), p.RunsNative());
    ExprTree again = marlith::test::CompileTree(w.e, "x^3-2x^2+x/7");
    EvalProgram q(again.get());
    ASSERT_TRUE(q.RunAt(w.e, ParamIndexX, 3, v));
    EXPECT_EQ(EvalProgram::NativeAvailable(), q.RunsNative());
    EXPECT_EQ(27 - 18 + 3 / 7.0L, v);
    // A formula never run before waits for its runs.
    ExprTree other = marlith::test::CompileTree(w.e, "x^3-2x^2+x/9");
    EvalProgram r(other.get());
    ASSERT_TRUE(r.RunAt(w.e, ParamIndexX, 3, v));
    EXPECT_FALSE(r.RunsNative());
}

// Machine code leaves out the guards that the ranges of the sampled value, the parameters and
// the constants prove needless, keeps reused values on the FPU stack and reads the parameters
// itself: the same values at the edges of the ranges it assumes and beyond, with parameters that
// are 0, -0, tiny, huge, NaN or complex, through RunAt (x sampled) and Run (every letter read).
TEST(EvalProgram, MachineCodeMatchesAtTheEdgesOfItsRanges) {
    NativeAfter way(0);
    const Real two40 = 1099511627776.0L;
    std::vector<Real> xs = Grid();
    for (Real v : {two40, two40 * (1 + 1e-18L), -two40 * (1 + 1e-18L), 9.99999e-301L, -1e-150L, 1e-160L, 3e-1086L,
                   1e1000L, 7.5L, -0.3L, 2e-300L, -3e-300L})
        xs.push_back(v);
    // Below 2^63, next to 2^62, whose nearest whole numbers may lie beyond the integers.
    for (Real v : {9223372036854775807.5L, 9223372036854775807.0L, 4611686018427387904.0L,
                   4611686018427387903.75L, 4611686018427387904.5L, 2.5L, 0.5L, -0.5L, -2.5L}) {
        xs.insert(xs.end(), {v, -v});
    }
    const Real specials[] = {2.5L, 0.0L, -0.0L, 1e-300L, 9.9e-301L, two40, -two40 * (1 + 1e-18L), -1e150L,
                             1e-160L, 1e300L, 3e2171L, 1e-2172L, kNaN};
    std::string report;
    for (const char* text :
         {"x^3-2x^2+x-1", "(x^2-1)/(x^2+1)", "x^64*x^64", "x*x*x*x*x*x*x*x*x", "(x-a)*(x-a)*(x+b)", "a*b*c*x",
          "a*x^5/(b*x*x+c)", "abs(x*a)*b", "max(x*x,a)*min(x,b)*x", "joinx(x*a|0,x*x*b)", "floor(x*a)*b", "floor(x)", "ceil(x)", "floor(x)+ceil(x/2)",
          "sqrt(x*x*a)*x", "(a-x)*(b-x)/(c-x)", "x^9*a^9-(x*a)^9", "3x^5-4x^4+x^3-7x+2", "(x*a-b)*(x*b-c)*(x*c-a)",
          "x^64*x^64*x^64", "x^8*x^8",
          "(x*a)^8*(x*b)^8", "x^60*x^60/x^40", "sqrt(a-x)*b", "joinx(a|0,x*b)",
          // routines the code calls itself, with the operands it loaded and the letters it read
          "exp(x*a)*b", "ln(x*a)+b", "tanh(x)*a", "sin(x*a)+cos(x*b)", "arctan(x/a)*b", "a^x", "e^x*b",
          "erf(x)*a", "gamma(x)+a", "sin(x)*cos(x)*a", "tan(x)*a", "frac(x*a)+sinh(b)", "mod(x,a)*b"}) {
        Pair p(text);
        if (!p.program.IsFlat()) {
            report += std::string(text) + ": no program\n";
            continue;
        }
        int found = 0;
        const auto note = [&](const std::string& where, const std::string& d) {
            if (!d.empty() && ++found <= 3) report += std::string(text) + " " + where + ":" + d + "\n";
        };
        for (int k = 0; k < 2 * static_cast<int>(std::size(specials)) + 1; ++k) {
            // One parameter special at a time, the others ordinary; the last round makes A complex.
            Complex a(2.5L), b(-1.5L), c(3);
            const int i = k / 2;
            if (k == 2 * static_cast<int>(std::size(specials))) {
                a = Complex(2, 1);
            } else if (k % 2 == 0) {
                a = Complex(specials[i]);
            } else {
                b = Complex(specials[i]);
                c = Complex(specials[i]);
            }
            for (Engine* w : {&p.tree, &p.flat}) {
                w->e.Params.values[kA] = a;
                w->e.Params.values[kB] = b;
                w->e.Params.values[kC] = c;
            }
            const std::string letters = " a=" + Show(a.re) + "+" + Show(a.im) + "i b=" + Show(b.re);
            for (Real x : xs) {
                note("RunAt x=" + Show(x) + letters, p.Step(x));
                p.tree.e.SetParam(ParamIndexX, x);
                p.flat.e.SetParam(ParamIndexX, x);
                p.tree.e.JumpSeen = false;
                p.flat.e.JumpSeen = false;
                const bool oka = p.tree.e.Evaluate(p.a.get());
                const bool okb = p.program.Run(p.flat.e);
                note("Run x=" + Show(x) + letters, p.Differences(oka, okb, p.a->value.re, p.b->value.re));
            }
        }
        EXPECT_EQ(EvalProgram::NativeAvailable(), p.program.RunsNative()) << text;
    }
    EXPECT_EQ("", report);
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// Steps of constants alone, as the turned and mirrored copies of a curve write them (the compiler
// folds those it reads), are worked out when the program is laid out: fewer steps, the very values
// of the tree evaluator everywhere, by the steps and by machine code. A constant step that fails
// stays a step and fails where the tree fails; the root stays a step.
TEST(EvalProgram, StepsOfConstantsAloneAreConstants) {
    const Real third = kPiL / 3;
    const auto c = [](Real v) { return ExprNumber(v); };
    const auto x = [] { return ExprLeaf(OpLetterX); };
    struct Case {
        const char* name;
        ExprNode* tree;
        std::size_t steps;
    };
    const Case cases[] = {
        // 0 + ((x cos t + 0 sin t) - (0 cos t + a sin t)): a copy turned by t about the origin
        {"turned", ExprBinary(OpAdd, c(0), ExprBinary(OpSub,
             ExprBinary(OpAdd, ExprBinary(OpMul, x(), ExprUnary(KwCos, c(third))),
                        ExprBinary(OpMul, c(0), ExprUnary(KwSin, c(third)))),
             ExprBinary(OpAdd, ExprBinary(OpMul, c(0), ExprUnary(KwCos, c(third))),
                        ExprBinary(OpMul, ExprLeaf(OpLetterA), ExprUnary(KwSin, c(third)))))), 6},
        // ((1 1 - 1 1) x - 2 1 1 a + 2 1 1) / (1 1 + 1 1): mirrored in x + y = 1
        {"mirrored", ExprBinary(OpDiv, ExprBinary(OpAdd, ExprBinary(OpSub,
             ExprBinary(OpMul, ExprBinary(OpSub, ExprBinary(OpMul, c(1), c(1)), ExprBinary(OpMul, c(1), c(1))), x()),
             ExprBinary(OpMul, ExprBinary(OpMul, ExprBinary(OpMul, c(2), c(1)), c(1)), ExprLeaf(OpLetterA))),
             ExprBinary(OpMul, ExprBinary(OpMul, c(2), c(1)), c(1))),
             ExprBinary(OpAdd, ExprBinary(OpMul, c(1), c(1)), ExprBinary(OpMul, c(1), c(1)))), 5},
        {"exp ln sqrt tanh", ExprBinary(OpMul, x(), ExprBinary(OpAdd, ExprUnary(KwExp, c(0.5L)),
             ExprBinary(OpAdd, ExprUnary(KwLn, c(3)), ExprUnary(KwTanh, ExprUnary(KwSqrt, c(2)))))), 1},
        // failing constant steps: ln(-1), a sine beyond its argument limit
        {"ln(-1) x", ExprBinary(OpMul, ExprUnary(KwLn, c(-1)), x()), 2},
        {"sin(1e30) + x", ExprBinary(OpAdd, ExprUnary(KwSin, c(1e30L)), x()), 2},
        // all constants: the root is still the one step
        {"cos(t) 2", ExprBinary(OpMul, ExprUnary(KwCos, c(third)), c(2)), 1},
    };
    for (int after : kBothWays) {
        NativeAfter way(after);
        for (const Case& k : cases) {
            SCOPED_TRACE(WayName(after) + k.name);
            Engine tree, flat;
            SetLetters(tree.e);
            SetLetters(flat.e);
            ExprTree a(ExprClone(k.tree)), b(ExprClone(k.tree));
            EvalProgram p(b.get());
            ASSERT_TRUE(p.IsFlat());
            EXPECT_EQ(k.steps, p.StepCount());
            for (Real v : Grid()) {
                Real va = 0, vb = 0;
                const bool oka = tree.e.EvaluateAt(a.get(), ParamIndexX, v, va);
                const bool okb = p.RunAt(flat.e, ParamIndexX, v, vb);
                ASSERT_EQ(oka, okb) << Show(v);
                if (oka) {
                    ASSERT_TRUE(SameBytes(va, vb)) << Show(v) << ": " << Show(va) << " vs " << Show(vb);
                }
            }
        }
    }
    for (const Case& k : cases) ExprFree(k.tree);
}

}  // namespace
}  // namespace marlith
