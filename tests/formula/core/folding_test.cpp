// The optimiser against the same formulas compiled without it: folding constants, dropping
// factors 1 and terms 0 and the other rewrites never change a value, also where a node's meaning
// depends on the shape of its child (the modulus of a modular power, the letters of loops,
// integrals and pieces).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formula/core/eval_program.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::Engine;
using marlith::test::TreeText;

namespace {

struct Folded {
    const char* text;
    const char* shape;  // the optimised tree ("" when not checked)
    bool complexWindow = false;
};

const Folded kFolded[] = {
    // POW reads a MOD second argument as a modular power
    {"pow(3,mod(5,7))", "#6"},
    {"pow(3,mod(2+3,14/2))", "#6"},
    {"pow(3,mod(x,7))", "POW(#3,208(X,#7))"},
    {"pow(1+2,mod(x,3+4))", ""},
    {"pow(1+2,mod(5,3+4))+x", "+(#6,X)"},
    {"pow(3,1*mod(x,7))", "POW(#3,*(#1,208(X,#7)))"},  // an ordinary power of the remainder
    {"pow(3,mod(x,7)*1)", ""},
    {"pow(3,mod(x,7)/1)", ""},
    {"pow(3,0+mod(x,7))", ""},
    {"pow(3,mod(x,7)+0)", ""},
    {"pow(3,mod(x,7)-0)", ""},
    {"pow(3,mod(x,7)^1)", ""},
    {"pow(2,mod(x,1))", ""},
    {"mod(x,7)^2", "^(208(X,#7),#2)"},  // the square of the remainder, not x^2 mod 7
    {"2*mod(x,7)^3", ""},
    {"mod(x,7)^-1", ""},
    {"pow(2,pow(1,mod(x,5)))", ""},
    // loops and integrals keep their letters and ranges
    {"sum(n^2+0*n,n,1,3)", ""},
    {"sum(1*k*x,k,2*1,1+2)", ""},
    {"prod(k+0,k,1,2+2)", ""},
    {"iter(2,1*x^2+0)", ""},
    {"intx(2*3*x,0,1)", ""},
    {"intt(1*t+x*0,0,x)", ""},
    {"intt(t*x,0*1,2/2)", ""},
    {"joinx(1*x|0+0,2*3)", ""},
    {"joinx(x+1|1*0,1-x*x|2,-1)", ""},
    {"ifpos(1*x|x-0,2^1)", ""},
    {"derx(2,x^3*1)", ""},
    // factors 1, terms 0 and divisions only where they are exact
    {"10^-1000*10^-2000", ""},
    {"0.00000000000000001*x", "*(#1e-17,X)"},
    {"1.00000000000000001*x", ""},
    {"x+0.00000000000000001", ""},
    {"x/4", "*(#0.25,X)"},
    {"x/3", "/(X,#3)"},
    {"x/0.1+x/10", ""},
    {"1/tan(x)+2/sinh(x)", ""},
    {"x^0.00000000000000001", "#1"},  // the evaluator takes the power 0 too
    {"(1+0.00000000000000001)^x", ""},
    // complex windows: I is the imaginary unit except where a loop or integral runs over it
    {"sum(i*i,i,1,3)", "", true},
    {"prod(i,i,1,3)+i", "", true},
    {"inti(i*x,0,1)", "", true},
    {"i*i+sum(i,k,1,2)", "", true},
    {"pow(3,mod(5,7))*i", "", true},
    {"x/4+x/3", "", true},
    {"joini(x|0,2)+i", "+(180(X,#2,#0,I),#0+1i)", true},  // the letter of a JOIN stays a letter
};

// Same success, same value (a zero of either sign counts as equal).
std::string Compare(bool okA, const Complex& a, bool okB, const Complex& b) {
    if (okA != okB) return "defined " + std::to_string(okA) + " vs " + std::to_string(okB);
    if (!okA) return "";
    if (a.re != b.re || a.im != b.im) {
        return "value (" + std::to_string(static_cast<double>(a.re)) + "," + std::to_string(static_cast<double>(a.im)) +
               ") vs (" + std::to_string(static_cast<double>(b.re)) + "," + std::to_string(static_cast<double>(b.im)) + ")";
    }
    return "";
}

}  // namespace

TEST(Folding, KeepsEveryValueAndTheShapesThatCarryMeaning) {
    static const Real kPoints[] = {-2.5L, -1, 0, 0.5L, 1, 5, 6.5L, 12};
    std::string report;
    for (const Folded& f : kFolded) {
        Engine on(f.complexWindow), off(f.complexWindow);
        on.e.OptimizeAfterCompile = true;
        off.e.OptimizeAfterCompile = false;
        on.e.ComplexEval = off.e.ComplexEval = f.complexWindow;
        ASSERT_EQ(0, on.e.Compile(f.text)) << f.text;
        ExprTree folded(on.e.TakeCompileResult());
        ASSERT_EQ(0, off.e.Compile(f.text)) << f.text;
        ExprTree plain(off.e.TakeCompileResult());
        if (*f.shape) {
            EXPECT_EQ(f.shape, TreeText(folded.get())) << f.text;
        }
        // A flat program of the folded tree runs beside it.
        ExprTree copy(ExprClone(folded.get()));
        EvalProgram program(copy.get());
        for (Real x : kPoints) {
            on.e.SetParam(ParamIndexX, x);
            off.e.SetParam(ParamIndexX, x);
            const bool okOn = on.e.Evaluate(folded.get());
            const bool okOff = off.e.Evaluate(plain.get());
            std::string d = Compare(okOff, plain->value, okOn, folded->value);
            if (!f.complexWindow) {
                Real v = 0;
                const bool okProgram = program.RunAt(on.e, ParamIndexX, x, v);
                if (okProgram != okOn || (okOn && v != folded->value.re)) d += " program differs";
            }
            if (!d.empty()) report += std::string(f.text) + " at x=" + std::to_string(static_cast<double>(x)) + ": " + d + "\n";
        }
    }
    EXPECT_EQ("", report);
}

// The cases of the issue by value.
TEST(Folding, ValuesOfTheModularPowerAndSmallProducts) {
    Engine w;
    Real v = 0;
    ASSERT_EQ(0, w.e.TextToNumber("pow(3,mod(5,7))", v));
    EXPECT_EQ(6, v);
    ASSERT_EQ(0, w.e.TextToNumber("pow(3,1*mod(5,7))", v));
    EXPECT_EQ(125, v);
    ASSERT_EQ(0, w.e.TextToNumber("mod(5,7)^3", v));
    EXPECT_EQ(125, v);
    ASSERT_EQ(0, w.e.TextToNumber("10^-1000*10^-2000", v));
    EXPECT_LE(std::fabs(v / 1e-3000L - 1), 1e-15L);  // the powers are built by squaring
    Engine c(true);
    c.e.ComplexEval = true;
    ASSERT_EQ(0, c.e.Compile("sum(i*i,i,1,3)"));
    ExprTree t(c.e.TakeCompileResult());
    ASSERT_TRUE(c.e.Evaluate(t.get()));
    EXPECT_EQ(14, t->value.re);
    EXPECT_EQ(0, t->value.im);
}

// A factor 0 still drops a part that alone is undefined (the derivative rules rely on it).
TEST(Folding, AZeroFactorDropsItsPartner) {
    Engine w;
    ExprTree t = marlith::test::CompileTree(w.e, "0*ln(x)+x");
    EXPECT_EQ("X", TreeText(t.get()));
}
