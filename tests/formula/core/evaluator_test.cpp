// The evaluator's branch memory, loops and budgets, the parameters and numbers typed as formulas.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "formula/core/constants.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::Engine;

namespace {
ExprTree compile(FormulaEngine& e, const char* text) { return marlith::test::CompileTree(e, text); }
}  // namespace

// The first evaluation at X = -1 only records which piece of the JOIN is in use, and any flag it
// raised is cleared so later checks see only changes. X = -0.5 stays below the bound 0, and X = 1
// moves to the piece between 0 and 2.
TEST(Evaluator, JoinRaisesJumpsWhenItsBranchChanges) {
    Engine w;
    ExprTree t = compile(w.e, "joinx(x+1|0,1-xx|2,-1)");
    Real v;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, -1, v));
    w.e.JumpSeen = false;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, -1, v));
    EXPECT_FALSE(w.e.JumpSeen);
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, -0.5, v));
    EXPECT_FALSE(w.e.JumpSeen);
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, 1, v));
    EXPECT_TRUE(w.e.JumpSeen);
    w.e.JumpSeen = false;
    // Going from X = 1 back to -1 changes the piece again, but with WatchJumps off the flag must
    // stay down.
    w.e.WatchJumps = false;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, -1, v));
    EXPECT_FALSE(w.e.JumpSeen);
}

TEST(Evaluator, RealDivisionWatchesSmallDivisors) {
    Engine w;
    ExprTree t = compile(w.e, "1/x");
    Real v;
    // The divisor crosses zero between -0.0001 and 0.0001, which counts as a jump even though 1/x
    // has no piece to change.
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, -0.0001, v));
    w.e.JumpSeen = false;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, 0.0001, v));
    EXPECT_TRUE(w.e.JumpSeen);
    // A sign change of a large divisor is no jump.
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, -5, v));
    w.e.JumpSeen = false;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, 5, v));
    EXPECT_FALSE(w.e.JumpSeen);
}

TEST(Evaluator, SumRestoresItsLetterAndKeepsOtherJumps) {
    Engine w;
    // K holds 7 before SUM borrows it as its counting letter, so the test can check that the old
    // value comes back.
    w.e.SetParam('K' - '@', 7);
    ExprTree t = compile(w.e, "joinx(1|0,2)+sum(k,k,1,4)");
    Real v;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, -1, v));
    w.e.JumpSeen = false;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, 1, v));  // the JOIN changes its piece
    // At X = 1 the JOIN gives 2 and sum(k,k,1,4) gives 1+2+3+4 = 10, so the total is 12.
    EXPECT_EQ(12, v);
    EXPECT_TRUE(w.e.JumpSeen);
    EXPECT_EQ(7, w.e.GetParam('K' - '@'));
    // Jumps inside the summand are not reported.
    ExprTree s = compile(w.e, "sum(joink(0|2,1),k,1,4)");
    w.e.JumpSeen = false;
    ASSERT_TRUE(w.e.Evaluate(s.get()));
    // The summand is 0 for k = 1 and 2 and 1 for k = 3 and 4, giving 2. Its piece changes inside
    // the loop, yet JumpSeen must stay false.
    EXPECT_EQ(2, s->value.re);
    EXPECT_FALSE(w.e.JumpSeen);
    // A failing summand also gives the letter back.
    ExprTree f = compile(w.e, "prod(1/(k-2),k,1,4)");
    // k = 2 makes the divisor zero, so PROD fails partway through its loop. K must still read 7
    // afterwards.
    EXPECT_FALSE(w.e.Evaluate(f.get()));
    EXPECT_EQ(7, w.e.GetParam('K' - '@'));
}

TEST(Evaluator, IterRestoresX) {
    Engine w;
    ExprTree t = compile(w.e, "iter(3,x^2)");
    Real v;
    // Squaring three times from 2 gives 4, 16 and then 256, and X must read 2 again afterwards.
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, 2, v));
    EXPECT_EQ(256, v);
    EXPECT_EQ(2, w.e.GetParam(ParamIndexX));
    ExprTree f = compile(w.e, "iter(4,1/(x-16))");
    // From 16.0625 the first step gives 1/0.0625 = 16, so the second step divides by zero and ITER
    // fails. X is still put back.
    EXPECT_FALSE(w.e.EvaluateAt(f.get(), ParamIndexX, 16.0625, v));
    EXPECT_EQ(16.0625, w.e.GetParam(ParamIndexX));
}

TEST(Evaluator, LoopsHaveABudget) {
    Engine w;
    const auto start = std::chrono::steady_clock::now();
    // Each text would run far more steps than allowed, through a huge count, an infinite count,
    // nested loops or a long BINOM product. Every one must be refused. The nested cases expect the
    // steps of inner loops to count toward one shared total.
    for (const char* text : {"iter(100000000,x+1)", "iter(pinf,x^2)", "sum(k,k,1,2000000000)", "prod(1,k,-2000000000,2000000000)",
                             "iter(5000,iter(5000,x))", "sum(prod(1,k,1,10000),n,1,1000)",
                             "binom(2000000000.5,2000000000)", "sum(binom(k,k),k,1,1000)"}) {
        SCOPED_TRACE(text);
        ExprTree t = compile(w.e, text);
        EXPECT_FALSE(w.e.Evaluate(t.get()));
    }
    // All eight refusals together must finish within five seconds, so the budget must stop a loop
    // before it runs to the end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ExprTree ok = compile(w.e, "sum(k,k,1,100000)");  // within the budget
    ASSERT_TRUE(w.e.Evaluate(ok.get()));
    // 100000 · 100001 / 2 = 5000050000.
    EXPECT_EQ(5000050000.0L, ok->value.re);
    // A BINOM product that reaches 0 early ends there, whatever its length.
    ExprTree zero = compile(w.e, "binom(5,1000000000)+binom(10,3)");
    ASSERT_TRUE(w.e.Evaluate(zero.get()));
    // binom(5,1000000000) is 0 and binom(10,3) is 120.
    EXPECT_EQ(120, zero->value.re);
}

// The optimiser tries a new tree at up to a hundred random points until one evaluates; a loop
// that succeeds beside a part that never does (here LN of a negative number) ran each time, and
// typing such a formula held the window for seconds.
TEST(Evaluator, OptimiserAttemptsShareOneLoopBudget) {
    Engine w;
    const auto start = std::chrono::steady_clock::now();
    // Compiling runs the optimiser, so the time limit applies to Compile itself.
    ASSERT_EQ(0, w.e.Compile("sum(sin(k*x),k,1,240000)+ln(-1-x^2)"));
    ExprTree t(w.e.TakeCompileResult());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    Real v = 0;
    // ln(-1-x^2) takes a negative argument for every real X, so the formula can never evaluate.
    EXPECT_FALSE(w.e.EvaluateAt(t.get(), ParamIndexX, 1, v));
}

TEST(Evaluator, XdotReadsTheWindowValues) {
    Engine w;
    w.e.XdotValues[2] = 4.5;
    ExprTree t = compile(w.e, "xdot(x)");
    Real v;
    ASSERT_TRUE(w.e.EvaluateAt(t.get(), ParamIndexX, 2, v));
    EXPECT_EQ(4.5, v);
    // Index 3, a negative index and a non-integer index are all refused, while index 2 reads the
    // stored 4.5.
    EXPECT_FALSE(w.e.EvaluateAt(t.get(), ParamIndexX, 3, v));
    EXPECT_FALSE(w.e.EvaluateAt(t.get(), ParamIndexX, -1, v));
    EXPECT_FALSE(w.e.EvaluateAt(t.get(), ParamIndexX, 1.5, v));
}

TEST(Parameters, NewWindows) {
    Engine real;
    EXPECT_EQ(EulerNumber, real.e.Params.values['E' - '@'].re);
    EXPECT_EQ(0, real.e.Params.values['I' - '@'].im);
    for (int i = 0; i < ParamCount; ++i) {
        EXPECT_EQ(-10, real.e.Params.lower[static_cast<std::size_t>(i)].re);
        EXPECT_EQ(10, real.e.Params.upper[static_cast<std::size_t>(i)].re);
    }
    Engine complex(true);
    EXPECT_EQ(1, complex.e.Params.values['I' - '@'].im);
    // Index 30 is stored in ExtraComplex[3], and AddToParam adds to that same slot.
    real.e.SetParam(30, 2.5);
    EXPECT_EQ(2.5, real.e.ExtraComplex[3].re);
    real.e.AddToParam(30, 1);
    EXPECT_EQ(3.5, real.e.ExtraComplex[3].re);
    real.e.SetParam(40, 1);  // outside the tables: ignored
}

TEST(Parameters, SavesNestAndCompilesDoNotDisturbThem) {
    Engine w;
    w.e.SetParam(1, 1);
    // The outer save holds A = 1. The guard below pushes a second save of A = 2 and pops it when
    // its scope ends.
    w.e.SaveParams();
    w.e.SetParam(1, 2);
    {
        ParamGuard inner(w.e.Params);
        w.e.SetParam(1, 3);
        // Optimising evaluates at random X, Y, Z and must leave every value and save alone.
        ExprTree t = compile(w.e, "a+x*y*z");
        EXPECT_EQ(3, w.e.GetParam(1));
        Real v = 0;
        // Evaluating a derivative through a number field must also leave A at 3.
        EXPECT_EQ(0, w.e.TextToNumber("derx(1,x^2)+a", v));
    }
    EXPECT_EQ(2, w.e.GetParam(1));
    w.e.RestoreParams();
    EXPECT_EQ(1, w.e.GetParam(1));
    EXPECT_EQ(0u, w.e.Params.SavedDepth());
}

TEST(TextToNumber, FormulasInNumberFields) {
    Engine w;
    Real v = -1;
    EXPECT_EQ(0, w.e.TextToNumber("2pi", v));
    EXPECT_EQ(static_cast<double>(2 * Pi), static_cast<double>(v));
    EXPECT_NEAR(6.283185307179586, static_cast<double>(v), 1e-15);
    // A formula that parses but fails to evaluate returns 1 and sets v to 0. A syntax error such
    // as an unmatched parenthesis returns 108.
    EXPECT_EQ(1, w.e.TextToNumber("ln(-1)", v));
    EXPECT_EQ(0, v);
    EXPECT_EQ(108, w.e.TextToNumber("(", v));
    EXPECT_EQ(0, w.e.TextToNumber("sqrt(2)", v));
    EXPECT_EQ(std::sqrt(2.0L), v);

    std::string t = "3@c";
    int letter = -1;
    // A trailing "@c" names letter 3. It is cut from the text, leaving "3", and the value is taken
    // from what remains.
    EXPECT_EQ(0, w.e.EvalTextWithLetter(t, v, letter));
    EXPECT_EQ(3, v);
    EXPECT_EQ(3, letter);
    EXPECT_EQ("3", t);
    t = "3@x";
    // "@x" is refused with code 1. Text with no letter suffix reports letter 0.
    EXPECT_EQ(1, w.e.EvalTextWithLetter(t, v, letter));
    t = "4";
    EXPECT_EQ(0, w.e.EvalTextWithLetter(t, v, letter));
    EXPECT_EQ(0, letter);

    std::int32_t n = 99;
    // 2.6 becomes 3 and 2.5 becomes 2. An out-of-range value or a NaN returns 17 and leaves n
    // unchanged.
    EXPECT_EQ(0, w.e.EvalIntInRange("2.6", 1, 10, n));
    EXPECT_EQ(3, n);
    EXPECT_EQ(0, w.e.EvalIntInRange("2.5", 1, 10, n));
    EXPECT_EQ(2, n);
    EXPECT_EQ(17, w.e.EvalIntInRange("11", 1, 10, n));
    EXPECT_EQ(2, n);
    EXPECT_EQ(17, w.e.EvalIntInRange("pinf-pinf+0/1", 1, 10, n));
    std::int16_t s = 5;
    EXPECT_EQ(0, w.e.EvalShortInRange("-2.5", -10, 10, s));
    EXPECT_EQ(-2, s);
    // An empty field returns 9 and leaves s unchanged. -2.5 becomes -2.
    EXPECT_EQ(9, w.e.EvalShortInRange("", -10, 10, s));
    EXPECT_EQ(-2, s);
}
