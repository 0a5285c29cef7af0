// Numeric integrals: the six sums, Simpson in one and two variables, the polar form, and the
// arc-length, line, flux and surface integrals of items; undefined samples, stops, budgets.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "base/random.h"
#include "document/core/numeric_integrals.h"
#include "formula/core/eval_program.h"
#include "formula/core/expr_node.h"
#include "formula/core/token_codes.h"
#include "tests/document/core/compiled_items.h"
#include "tests/document/core/plain_nested_simpson.h"
#include "tests/formula/core/formula_test_util.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

using test::CompileTree;
using test::Engine;
using test::PlainNestedSimpson;

constexpr Real kPi = std::numbers::pi_v<long double>;

// A key poll that answers 'S' at the given call (counting from 1) and 'A' at every other, so a
// loop that stopped on any key would show.
struct ScriptedStop {
    int at = 0;
    int calls = 0;
    LoopControl Loop(std::int64_t budget = kIntegralStepBudget) {
        return LoopControl([this] { return ++calls == at ? kStopKey : 'A'; }, budget);
    }
};

LoopControl FreeLoop() { return LoopControl({}, kIntegralStepBudget); }

TEST(IntervalSums, SquareOnZeroToThreeInThreeSteps) {
    Engine w;
    ExprTree f = CompileTree(w.e, "x^2");
    SeedRandom(7);
    LoopControl loop = FreeLoop();
    IntervalSums s;
    ASSERT_EQ(0, IntegrateOverInterval(w.e, loop, f.get(), kVariableX, 0, 3, 3, s));
    const Real expected[] = {5, 8.75L, 14, 9.5L, 9};
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(s.Defined[std::size_t(k)]) << k;
        EXPECT_LD_NEAR(expected[k], s.Values[std::size_t(k)], 1e-17L) << k;
    }
    // One random point in each unit step of an increasing function: between the left and right sums.
    EXPECT_TRUE(s.Defined[kSumRandom]);
    EXPECT_GT(s.Values[kSumRandom], 5);
    EXPECT_LT(s.Values[kSumRandom], 14);
    EXPECT_EQ(kIntegralStepBudget - 3, loop.StepsLeft);
}

TEST(IntervalSums, OneStepSamplesTheEndsTheMiddleAndOneRandomPoint) {
    Engine w;
    ExprTree f = CompileTree(w.e, "x^3");
    LoopControl loop = FreeLoop();
    IntervalSums s;
    ASSERT_EQ(0, IntegrateOverInterval(w.e, loop, f.get(), kVariableX, 1, 3, 1, s));
    EXPECT_LD_NEAR(2, s.Values[kSumLeft], 1e-17L);
    EXPECT_LD_NEAR(16, s.Values[kSumMidpoint], 1e-17L);
    EXPECT_LD_NEAR(54, s.Values[kSumRight], 1e-17L);
    EXPECT_LD_NEAR(28, s.Values[kSumTrapezoid], 1e-17L);
    EXPECT_LD_NEAR(20, s.Values[kSumSimpson], 1e-16L);  // exact for a cubic
    EXPECT_GT(s.Values[kSumRandom], 2);
    EXPECT_LT(s.Values[kSumRandom], 54);
}

// A sum that meets an undefined sample is undefined; the others keep their true values (the
// undefined point is never given a neighbour's value).
TEST(IntervalSums, UndefinedSamplesMakeOnlyTheSumsThatMeetThemUndefined) {
    static const struct {
        const char* f;
        Real a, b;
        std::int32_t n;
        bool left, mid, right, trap, simp;
        Real midValue, rightValue;
    } kCases[] = {
        // 1/x at the left end: left, trapezoid and Simpson meet it.
        {"1/x", 0, 2, 2, false, true, true, false, false, 2 + 2 / 3.0L, 1 + 0.5L},
        // At the right end.
        {"1/(x-2)", 0, 2, 2, true, true, false, false, false, -2 / 3.0L - 2, 0},
        // At a midpoint only: left and right stay defined.
        {"1/(x-0.5)", 0, 2, 2, true, false, true, true, false, 0, 2 + 2 / 3.0L},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.f);
        Engine w;
        ExprTree f = CompileTree(w.e, c.f);
        LoopControl loop = FreeLoop();
        IntervalSums s;
        ASSERT_EQ(0, IntegrateOverInterval(w.e, loop, f.get(), kVariableX, c.a, c.b, c.n, s));
        EXPECT_EQ(c.left, s.Defined[kSumLeft]);
        EXPECT_EQ(c.mid, s.Defined[kSumMidpoint]);
        EXPECT_EQ(c.right, s.Defined[kSumRight]);
        EXPECT_EQ(c.trap, s.Defined[kSumTrapezoid]);
        EXPECT_EQ(c.simp, s.Defined[kSumSimpson]);
        if (c.mid) {
            EXPECT_LD_NEAR(c.midValue, s.Values[kSumMidpoint], 1e-17L);
        }
        if (c.right) {
            EXPECT_LD_NEAR(c.rightValue, s.Values[kSumRight], 1e-17L);
        }
    }
}

TEST(IntervalSums, AnEmptyIntegrandLeavesEverySumUndefined) {
    Engine w;
    LoopControl loop = FreeLoop();
    IntervalSums s;
    s.Defined.fill(true);
    ASSERT_EQ(0, IntegrateOverInterval(w.e, loop, nullptr, kVariableX, 0, 1, 10, s));
    for (bool d : s.Defined) EXPECT_FALSE(d);
}

TEST(IntervalSums, SStopsWithThePartialSums) {
    Engine w;
    ExprTree f = CompileTree(w.e, "x^2");
    ScriptedStop stop{2};
    LoopControl loop = stop.Loop();
    IntervalSums s;
    ASSERT_EQ(kStopKey, IntegrateOverInterval(w.e, loop, f.get(), kVariableX, 0, 3, 3, s));
    EXPECT_EQ(2, stop.calls);
    EXPECT_LD_NEAR(1, s.Values[kSumLeft], 1e-17L);   // f(0) + f(1)
    EXPECT_LD_NEAR(5, s.Values[kSumRight], 1e-17L);  // f(1) + f(2)
    EXPECT_LD_NEAR(8.0L / 3, s.Values[kSumSimpson], 1e-17L);
}

// The six sums written out step by step, each sample one run of the program: right end, random
// point, midpoint. steps: the sums of that many steps only (what a stop after them keeps); the
// variable ends at the last sample taken.
IntervalSums PlainIntervalSums(FormulaEngine& e, ExprNode* f, Real a, Real b, std::int32_t n, std::int32_t steps) {
    EvalProgram p(f);
    std::array<Real, 6> sum{};
    std::array<bool, 6> ok;
    ok.fill(true);
    const Real h = (b - a) / n;
    Real x0 = a, f0 = 0;
    bool d0 = p.RunAt(e, kVariableX, x0, f0);
    for (std::int32_t i = 1; i <= steps; ++i) {
        const Real x1 = i == n ? b : x0 + h, xm = (x0 + x1) / 2, xr = x0 + h * RandomBetween(0, 1);
        Real f1 = 0, fr = 0, fm = 0;
        const bool d1 = p.RunAt(e, kVariableX, x1, f1), dr = p.RunAt(e, kVariableX, xr, fr),
                   dm = p.RunAt(e, kVariableX, xm, fm);
        const Real terms[6] = {f0, fm, f1, f0 + f1, f0 + 4 * fm + f1, fr};
        const bool defined[6] = {d0, dm, d1, d0 && d1, d0 && dm && d1, dr};
        for (std::size_t k = 0; k < 6; ++k) {
            if (defined[k]) sum[k] += terms[k];
            ok[k] = ok[k] && defined[k];
        }
        x0 = x1;
        f0 = f1;
        d0 = d1;
    }
    IntervalSums s;
    s.Values = {sum[0] * h, sum[1] * h, sum[2] * h, sum[3] * h * Real(0.5), sum[4] * h / 6, sum[5] * h};
    s.Defined = ok;
    for (std::size_t k = 0; k < 6; ++k)
        if (!ok[k]) s.Values[k] = 0;
    return s;
}

// Many steps (rows of them are sampled at once) give the step by step sums bit for bit, random
// points included, with undefined samples inside; a stop inside a row keeps the sums of the
// steps done and leaves the variable at the stopping step's midpoint, its last sample.
TEST(IntervalSums, ManyStepsGiveTheStepByStepSumsBitForBit) {
    static const struct {
        const char* f;
        Real a, b;
        std::int32_t n, stopAt;  // stopAt 0: no stop
    } kCases[] = {
        {"x^2", 0, 3, 1000, 0},
        {"ln(x)", -1, 2, 301, 0},            // undefined for a third of the steps, at 0 too
        {"sqrt(x-1)", 0, 3, 150, 0},         // undefined up to 1
        {"x^3-x", -1, 2, 1000, 100},         // S at the 100th step, inside the second row
        {"exp(x)", 0, 1, 1000, 128},         // S at a row's last step
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.f);
        Engine w;
        ExprTree f = CompileTree(w.e, c.f);
        SeedRandom(11);
        const std::int32_t steps = c.stopAt ? c.stopAt : c.n;
        const IntervalSums expected = PlainIntervalSums(w.e, f.get(), c.a, c.b, c.n, steps);
        const Real lastSample = w.e.GetParam(kVariableX);
        w.e.SetParam(kVariableX, 42);
        SeedRandom(11);
        ScriptedStop stop{c.stopAt};
        LoopControl loop = stop.Loop();
        IntervalSums s;
        ASSERT_EQ(c.stopAt ? kStopKey : 0, IntegrateOverInterval(w.e, loop, f.get(), kVariableX, c.a, c.b, c.n, s));
        EXPECT_EQ(steps, stop.calls);
        EXPECT_EQ(kIntegralStepBudget - steps, loop.StepsLeft);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(expected.Defined[k], s.Defined[k]) << k;
            EXPECT_EQ(0, std::memcmp(&expected.Values[k], &s.Values[k], 10)) << k << ": " << double(expected.Values[k])
                                                                            << " " << double(s.Values[k]);
        }
        EXPECT_EQ(0, std::memcmp(&lastSample, &w.e.Params.values[kVariableX].re, 10));
    }
}

TEST(IntegralLimits, CountsBelowOneAndStepsBeyondTheBudgetAreRefusedBeforeAnySample) {
    Engine w;
    ExprTree f = CompileTree(w.e, "x");
    IntervalSums s;
    Real out = 42;
    LoopControl none = FreeLoop();
    EXPECT_EQ(kBadCount, IntegrateOverInterval(w.e, none, f.get(), kVariableX, 0, 1, 0, s));
    EXPECT_EQ(kBadCount, IntegrateInVariable(w.e, none, f.get(), kVariableX, {0, 0, 1}, out));
    EXPECT_EQ(kBadCount, DoubleIntegral(w.e, none, f.get(), kVariableX, kVariableY, {{1, 0, 1}, {-3, 0, 1}}, out));

    LoopControl tight({}, 9);
    EXPECT_EQ(kTooManySteps, IntegrateOverInterval(w.e, tight, f.get(), kVariableX, 0, 1, 10, s));
    EXPECT_EQ(kTooManySteps, IntegrateInVariable(w.e, tight, f.get(), kVariableX, {10, 0, 1}, out));
    // A 2 x 2 grid takes (2 * 2 + 1) * 2 inner and 2 outer steps.
    LoopControl grid({}, 11);
    EXPECT_EQ(kTooManySteps, DoubleIntegral(w.e, grid, f.get(), kVariableX, kVariableY, {{2, 0, 1}, {2, 0, 1}}, out));
    EXPECT_EQ(42, out);
    EXPECT_EQ(9, tight.StepsLeft);
    LoopControl enough({}, 12);
    EXPECT_EQ(0, DoubleIntegral(w.e, enough, f.get(), kVariableX, kVariableY, {{2, 0, 1}, {2, 0, 1}}, out));
    EXPECT_EQ(0, enough.StepsLeft);
    EXPECT_LD_NEAR(0.5L, out, 1e-18L);
    // Counts whose product passes 64 bits.
    LoopControl large = FreeLoop();
    EXPECT_EQ(kTooManySteps, DoubleIntegral(w.e, large, f.get(), kVariableX, kVariableY,
                                            {{2147483647, 0, 1}, {2147483647, 0, 1}}, out));
}

TEST(Simpson, ExactForCubicsWithAnyCount) {
    Engine w;
    ExprTree f = CompileTree(w.e, "x^3-2x^2+x+1");
    for (std::int32_t n : {1, 2, 7}) {
        LoopControl loop = FreeLoop();
        Real out = 0;
        ASSERT_EQ(0, IntegrateInVariable(w.e, loop, f.get(), kVariableX, {n, -1, 2}, out));
        EXPECT_LD_NEAR(2.25L, out, 1e-17L) << n;
    }
}

TEST(Simpson, NestedRuleIsExactForBicubics) {
    Engine w;
    ExprTree f = CompileTree(w.e, "x^3y^3+x^2y-y^3+1");
    for (std::int32_t n : {1, 3}) {
        LoopControl loop = FreeLoop();
        Real out = 0;
        ASSERT_EQ(0, DoubleIntegral(w.e, loop, f.get(), kVariableX, kVariableY, {{n, 0, 2}, {n + 1, 0, 1}}, out));
        EXPECT_LD_NEAR(23.0L / 6, out, 1e-17L) << n;
    }
}

TEST(Simpson, PolarFormIntegratesOverTheDisc) {
    Engine w;
    ExprTree f = CompileTree(w.e, "r^2");  // the moment of the unit disc: pi / 2
    LoopControl loop = FreeLoop();
    Real out = 0;
    ASSERT_EQ(0, DoubleIntegralPolar(w.e, loop, f.get(), {{4, 0, 1}, {64, 0, 2 * kPi}}, out));
    EXPECT_LD_NEAR(kPi / 2, out, 1e-15L);
}

TEST(Simpson, AnUndefinedSampleFailsAndWritesNothing) {
    Engine w;
    ExprTree one = CompileTree(w.e, "1/(x-1)");
    ExprTree two = CompileTree(w.e, "1/(y-0.5)");
    Real out = 42;
    LoopControl loop = FreeLoop();
    EXPECT_EQ(kIntegralUndefined, IntegrateInVariable(w.e, loop, one.get(), kVariableX, {2, 0, 2}, out));
    EXPECT_EQ(kIntegralUndefined, IntegrateInVariable(w.e, loop, nullptr, kVariableX, {2, 0, 2}, out));
    EXPECT_EQ(kIntegralUndefined,
              DoubleIntegral(w.e, loop, two.get(), kVariableX, kVariableY, {{2, 0, 1}, {2, 0, 2}}, out));
    EXPECT_EQ(42, out);
}

TEST(Simpson, SReturnsThePartialSum) {
    Engine w;
    ExprTree f = CompileTree(w.e, "1");
    {
        ScriptedStop stop{3};
        LoopControl loop = stop.Loop();
        Real out = 0;
        EXPECT_EQ(kStopKey, IntegrateInVariable(w.e, loop, f.get(), kVariableX, {10, 0, 10}, out));
        EXPECT_LD_NEAR(3, out, 1e-17L);
    }
    // Outer steps of 1 over [0, 10], four inner steps each: the first inner integral polls 4 keys,
    // each outer step 8 inner keys and its own. S at the outer poll of step 2 keeps two steps; S
    // inside step 2 keeps one.
    for (auto [at, kept] : {std::pair{22, 2}, std::pair{15, 1}, std::pair{3, 0}}) {
        ScriptedStop stop{at};
        LoopControl loop = stop.Loop();
        Real out = -1;
        EXPECT_EQ(kStopKey,
                  DoubleIntegral(w.e, loop, f.get(), kVariableX, kVariableY, {{4, 0, 1}, {10, 0, 10}}, out));
        EXPECT_LD_NEAR(kept, out, 1e-17L) << at;
        EXPECT_EQ(at, stop.calls);
    }
}

// The polar form as the dialog runs it (100 inner steps: rows of 64 and 36, two polls a pass,
// then one after each outer step) against the step by step rule of R f, bit for bit: whole,
// failing part-way (along R in the first pass; along T, where a part fixed along R has no
// value), and stopped by S inside the first pass, at an outer step's poll and inside a pass.
TEST(Simpson, PolarIntegralsGiveTheStepByStepBits) {
    const struct {
        const char* f;
        SimpsonGrid grid;
        int stopAt;   // the poll that answers S (0: none)
        int code;
        int kept;     // outer steps a stop keeps
    } cases[] = {
        {"r r cos(t)+1", {{100, 0, 2}, {100, 0, 2 * kPi}}, 0, 0, 0},
        {"a r - r r r sin(t) + 2", {{100, -1, 3}, {30, 0, 5}}, 0, 0, 0},
        {"r r cos(t)+1", {{100, 0, 2}, {12, 0, 2 * kPi}}, 2, kStopKey, 0},   // after the first pass
        {"r r cos(t)+1", {{100, 0, 2}, {12, 0, 2 * kPi}}, 7, kStopKey, 1},   // the first outer step's
        {"r r cos(t)+1", {{100, 0, 2}, {12, 0, 2 * kPi}}, 15, kStopKey, 2},  // inside the third step
        {"a r t + r", {{100, 0, 2}, {12, 0, 2}}, 12, kStopKey, 2},          // the second outer step's
        {"sqrt(1.5-r) cos(t)", {{100, 0, 2}, {12, 0, 2 * kPi}}, 0, kIntegralUndefined, 0},
        {"sqrt(2-t) r", {{100, 0, 2}, {12, 0, 2 * kPi}}, 0, kIntegralUndefined, 0},
    };
    for (const auto& c : cases) {
        Engine w, plain;
        for (Engine* en : {&w, &plain}) en->e.SetParam(1, 0.75L);  // A
        ExprTree f = CompileTree(w.e, c.f);
        ExprTree rf(ExprBinary(OpMul, ExprLeaf(OpLetterR), ExprClone(f.get())));
        Real expected = 42;
        const int plainCode = PlainNestedSimpson(plain.e, rf.get(), kVariableR, kVariableT, c.grid, expected,
                                                 c.stopAt ? c.kept : -1);
        ScriptedStop stop{c.stopAt};
        LoopControl loop = stop.Loop();
        Real out = 42;
        const int code = DoubleIntegralPolar(w.e, loop, f.get(), c.grid, out);
        EXPECT_EQ(c.code, code) << c.f << " " << c.stopAt;
        if (c.code == kIntegralUndefined) {
            EXPECT_EQ(kIntegralUndefined, plainCode) << c.f;
            EXPECT_EQ(42, out) << c.f;
        } else {
            ASSERT_EQ(0, plainCode) << c.f;
            if (c.stopAt && c.kept == 0) expected = 0;
            EXPECT_EQ(0, std::memcmp(&expected, &out, 10))
                << c.f << " " << c.stopAt << ": " << double(expected) << " vs " << double(out);
        }
        if (c.code != kStopKey) {  // the letters where the step by step rule leaves them
            for (int k : {kVariableR, kVariableT}) {
                const Complex& mine = w.e.Params.values[std::size_t(k)];
                const Complex& theirs = plain.e.Params.values[std::size_t(k)];
                EXPECT_TRUE(std::memcmp(&mine.re, &theirs.re, 10) == 0 && std::memcmp(&mine.im, &theirs.im, 10) == 0)
                    << c.f << " letter " << k;
            }
        }
        if (c.stopAt) {
            EXPECT_EQ(c.stopAt, stop.calls) << c.f;
        }
    }
}

// The polar form with machine code from the first run (the rows' sums inside the code) against
// the form without machine code: the same code, the same bits, the letters left the same, for
// integrands defined throughout and for ones that fail part-way along R (ln of a negative number,
// a quotient by zero, a root of a negative number), at R = 0 or along T.
TEST(Simpson, PolarIntegralsGiveTheSameBitsWithAndWithoutMachineCode) {
    const struct {
        const char* f;
        SimpsonGrid grid;
    } cases[] = {
        {"r r cos(t)+1", {{100, 0, 2}, {100, 0, 2 * kPi}}},
        {"r r r - 3 r sin(t) + a", {{130, -1, 3}, {9, 0, 5}}},
        {"ln(1.3-r) cos(t)", {{100, 0, 2}, {8, 0, 2 * kPi}}},
        {"ln(r) r + t", {{100, 0, 2}, {8, 0, 1}}},
        {"1/(r-0.5) + t", {{4, 0, 2}, {8, 0, 1}}},
        {"sqrt(2-t) r r", {{100, 0, 2}, {12, 0, 2 * kPi}}},
        {"exp(r t) r", {{70, 0, 2}, {6, 0, 800}}},  // beyond the code's range part of the way
        {"r r cos(t)-1", {{100, 0, 2}, {10, 0, 2 * kPi}}},   // products of +0 and -0 at R = 0
        {"r r sin(t)+1", {{100, 0, 2}, {10, 0, 2 * kPi}}},   // the fixed part exactly 0 at T = 0
        {"ln(2-r) cos(t)", {{100, 0, 2}, {6, 0, 1}}},        // no value at the last sample
        {"ln(r) cos(t)", {{100, 0, 2}, {6, 0, 1}}},          // nor at the first
        {"ln(r+1) (r-1)", {{100, -0.5L, 2}, {6, -1, 1}}},
    };
    for (const auto& c : cases) {
        Engine native, steps;
        Real out[2] = {42, 42};
        int code[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            test::NativeAfter way(k == 0 ? 0 : -1);
            Engine& w = k == 0 ? native : steps;
            w.e.SetParam(1, 0.75L);  // A
            ExprTree f = CompileTree(w.e, c.f);
            LoopControl loop = FreeLoop();
            code[k] = DoubleIntegralPolar(w.e, loop, f.get(), c.grid, out[k]);
        }
        EXPECT_EQ(code[1], code[0]) << c.f;
        EXPECT_EQ(0, std::memcmp(&out[0], &out[1], 10)) << c.f << ": " << double(out[0]) << " vs " << double(out[1]);
        for (int k : {kVariableR, kVariableT}) {
            const Complex& a = native.e.Params.values[std::size_t(k)];
            const Complex& b = steps.e.Params.values[std::size_t(k)];
            EXPECT_TRUE(std::memcmp(&a.re, &b.re, 10) == 0 && std::memcmp(&a.im, &b.im, 10) == 0) << c.f << " " << k;
        }
    }
}

TEST(Simpson, PartsFixedAlongTheInnerVariableGiveTheSameBitsAndLeaveTheLettersAsTheyWere) {
    const struct {
        const char* f;
        int inner, outer;
        SimpsonGrid grid;
        bool defined;
    } cases[] = {
        {"r r cos(t)+1", kVariableR, kVariableT, {{7, 0, 2}, {9, 0, 2 * kPi}}, true},
        {"sin(x) exp(-y y) + sqrt(y+2) ln(y+3) x - cos(y)^3", kVariableX, kVariableY, {{5, -1, 2}, {6, -1.5L, 1}}, true},
        {"a exp(sinh(y) x) - tanh(2 y + a) arctan(y) x", kVariableX, kVariableY, {{4, 0, 1}, {5, -2, 2}}, true},
        {"cos(sin(t) + u) + sqrt(t)", kVariableU, kVariableT, {{3, 0, 1}, {4, 0, 1}}, true},
        // a fixed part without a value on part of the outer range
        {"x + ln(y)", kVariableX, kVariableY, {{3, 0, 1}, {4, -1, 1}}, false},
        // tiny and huge values of the fixed parts
        {"x exp(y) + cos(y) x x", kVariableX, kVariableY, {{3, 0, 1}, {4, -700, 700}}, true},
        // operations with branch memory: worked out whole
        {"x/(cos(y)+2) + floor(y)", kVariableX, kVariableY, {{3, 0, 1}, {4, 0, 3}}, true},
    };
    for (const auto& c : cases) {
        Engine w;
        w.e.SetParam(1, 0.75L);  // A
        for (int k = 2; k < 27; ++k) w.e.SetParam(k, Real(k) / 8);
        ExprTree f = CompileTree(w.e, c.f);
        Real expected = -1, got = -2;
        const int plain = PlainNestedSimpson(w.e, f.get(), c.inner, c.outer, c.grid, expected);
        const auto lettersBefore = w.e.Params.values;
        LoopControl loop = FreeLoop();
        const int code = DoubleIntegral(w.e, loop, f.get(), c.inner, c.outer, c.grid, got);
        EXPECT_EQ(c.defined ? 0 : kIntegralUndefined, plain) << c.f;
        EXPECT_EQ(plain, code) << c.f;
        if (plain == 0) {
            EXPECT_EQ(0, std::memcmp(&expected, &got, 10)) << c.f << " " << double(expected) << " " << double(got);
        }
        for (int k = 0; k < 27; ++k) {
            if (k == c.inner || k == c.outer) continue;
            EXPECT_EQ(0, std::memcmp(&lettersBefore[std::size_t(k)], &w.e.Params.values[std::size_t(k)], sizeof(Complex)))
                << c.f << " letter " << k;
        }
    }
}

// Integrands without branch memory are sampled a row of 64 steps ahead of the sums and polled
// once a row, after its last step. Wherever the sums end (S at a row's end, a sample without
// value inside a row), the engine must end as the step by step rule leaves it: the inner variable
// at the last sample that rule takes, the outer one at its pass, the polls counted to the stop,
// JumpSeen untouched. Steps of 1 from 0 make every sample exact: S after step k leaves x = k; a
// failure at x = 130.5 leaves x = 130.5. A pass of 200 steps polls after steps 64, 128, 192, 200
// (2x-x: a lone letter is read, not run as a program).
TEST(Simpson, SamplesTakenAheadLeaveTheEngineAsTheStepByStepRule) {
    const struct {
        const char* f;
        bool twoVariables;
        int stopAt;  // 0: no stop
        int code;
        Real x, y, out;
        int polls;
    } cases[] = {
        {"2x-x", false, 1, kStopKey, 64, -7, 2048, 1},
        {"2x-x", false, 2, kStopKey, 128, -7, 8192, 2},          // S after the second row
        {"2x-x", false, 4, kStopKey, 200, -7, 20000, 4},         // after the last, short row
        {"2x-x", false, 0, 0, 200, -7, 20000, 4},
        {"sqrt(130.25-x)", false, 0, kIntegralUndefined, 130.5L, -7, 42, 2},
        // x + y: sampled whole; x cos(y): cos(y) worked out once per pass
        {"x+y", true, 1, kStopKey, 64, 0, 0, 1},
        {"x cos(y)", true, 3, kStopKey, 192, 0, 0, 3},
        {"x+y", true, 6, kStopKey, 128, 0.25L, 0, 6},         // inside the second pass
        {"sqrt(130.25-x) cos(y)", true, 0, kIntegralUndefined, 130.5L, 0, 42, 2},
        {"sqrt(130.25-x)+y", true, 0, kIntegralUndefined, 130.5L, 0, 42, 2},
    };
    for (const auto& c : cases) {
        Engine w;
        w.e.SetParam(kVariableY, -7);
        w.e.JumpSeen = true;
        ExprTree f = CompileTree(w.e, c.f);
        ScriptedStop stop{c.stopAt};
        LoopControl loop = stop.Loop();
        Real out = 42;
        const int code = c.twoVariables
                             ? DoubleIntegral(w.e, loop, f.get(), kVariableX, kVariableY, {{200, 0, 200}, {2, 0, 1}}, out)
                             : IntegrateInVariable(w.e, loop, f.get(), kVariableX, {200, 0, 200}, out);
        EXPECT_EQ(c.code, code) << c.f << " " << c.stopAt;
        EXPECT_EQ(c.out, out) << c.f << " " << c.stopAt;
        EXPECT_EQ(c.x, w.e.GetParam(kVariableX)) << c.f << " " << c.stopAt;
        EXPECT_EQ(0, w.e.Params.values[kVariableX].im) << c.f;
        EXPECT_EQ(c.y, w.e.GetParam(kVariableY)) << c.f << " " << c.stopAt;
        EXPECT_EQ(c.polls, stop.calls) << c.f << " " << c.stopAt;
        EXPECT_TRUE(w.e.JumpSeen) << c.f;
    }
}

// ---- integrals of items ----

using ItemIntegrals = test::CompiledItems;

TEST_F(ItemIntegrals, ArcLengths) {
    {
        const PlotItem& cosh = Item(kItemExplicit, {"", "cosh(x)"});
        LoopControl loop = FreeLoop();
        IntervalSums s;
        ASSERT_EQ(0, ComputeArcLength(engine, loop, cosh, 2, 0, 1, 1000, s));
        EXPECT_LD_NEAR(std::sinh(1.0L), s.Values[kSumSimpson], 1e-13L);
        EXPECT_LD_NEAR(std::sinh(1.0L), s.Values[kSumMidpoint], 1e-6L);
    }
    {
        const PlotItem& helix = Item(kItemSpaceCurve, {"cos(t)", "sin(t)", "t"});
        LoopControl loop = FreeLoop();
        IntervalSums s;
        ASSERT_EQ(0, ComputeArcLength(engine, loop, helix, 3, 0, 2 * kPi, 10, s));
        EXPECT_LD_NEAR(2 * kPi * std::sqrt(2.0L), s.Values[kSumSimpson], 1e-15L);
    }
    {
        PlotItem& noDerivative = Item(kItemParametric, {"t", "t"});
        noDerivative.Trees[5].reset();
        LoopControl loop = FreeLoop();
        IntervalSums s;
        ASSERT_EQ(0, ComputeArcLength(engine, loop, noDerivative, 2, 0, 1, 10, s));
        for (bool d : s.Defined) EXPECT_FALSE(d);
    }
}

TEST_F(ItemIntegrals, LineIntegrals) {
    SetLetter('Y', 5);
    static const struct {
        const char* name;
        int dimension;
        const char *fx, *fy, *fz;
        const char *cx, *cy, *cz;
        Real from, to, expected;
    } kCases[] = {
        {"circulation around the unit circle", 2, "-y", "x", "", "cos(t)", "sin(t)", "", 0, 2 * kPi, 2 * kPi},
        {"rise along a helix", 3, "0", "0", "1", "cos(t)", "sin(t)", "t", 0, 2 * kPi, 2 * kPi},
        // The curve reads the parameter Y: replacing X by it must not then replace that Y.
        {"letters replaced at once", 2, "x", "0", "", "t+y", "2t", "", 0, 1, 5.5L},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const bool space = c.dimension == 3;
        settings.dimension = c.dimension;
        const PlotItem& field = Item(space ? kItemOdeSystem3D : kItemOdeDxDt, {c.fx, c.fy, c.fz});
        const PlotItem& curve = Item(space ? kItemSpaceCurve : kItemParametric, {c.cx, c.cy, c.cz});
        LoopControl loop = FreeLoop();
        Real out = 0;
        ASSERT_EQ(0, ComputeLineIntegral(engine, loop, field, curve, c.dimension, {200, c.from, c.to}, out));
        EXPECT_LD_NEAR(c.expected, out, 1e-12L);
    }
}

TEST_F(ItemIntegrals, FluxesAndTheirOrientation) {
    settings.dimension = 3;
    static const struct {
        const char* name;
        const char *fx, *fy, *fz;
        const char *sx, *sy, *sz;
        SimpsonGrid grid;
        Real expected, tolerance;
    } kCases[] = {
        {"unit square", "0", "0", "1", "t", "u", "0", {{2, 0, 1}, {2, 0, 1}}, 1, 1e-18L},
        {"unit square, t and u swapped", "0", "0", "1", "u", "t", "0", {{2, 0, 1}, {2, 0, 1}}, -1, 1e-18L},
        {"unit sphere", "x", "y", "z", "sin(t)cos(u)", "sin(t)sin(u)", "cos(t)",
         {{100, 0, kPi}, {8, 0, 2 * kPi}}, 4 * kPi, 1e-6L},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const PlotItem& field = Item(kItemOdeSystem3D, {c.fx, c.fy, c.fz});
        const PlotItem& surface = Item(kItemParametricSurface, {c.sx, c.sy, c.sz});
        LoopControl loop = FreeLoop();
        Real out = 0;
        ASSERT_EQ(0, FluxIntegral(engine, loop, field, surface, c.grid, out));
        EXPECT_LD_NEAR(c.expected, out, c.tolerance);
    }
}

TEST_F(ItemIntegrals, AFluxThroughASurfaceWithoutDerivativesIsRefused) {
    settings.dimension = 3;
    const PlotItem& field = Item(kItemOdeSystem3D, {"0", "0", "1"});
    const PlotItem& surface = Item(kItemParametricSurface, {"t", "u", "zeta(t+3)"});
    LoopControl loop = FreeLoop();
    Real out = 42;
    EXPECT_EQ(ErrCannotDerive, FluxIntegral(engine, loop, field, surface, {{2, 0, 1}, {2, 0, 1}}, out));
    EXPECT_EQ(42, out);
}

TEST_F(ItemIntegrals, SurfaceAreas) {
    settings.dimension = 3;
    static const struct {
        const char* name;
        int type;
        const char *a, *b, *c;
        SimpsonGrid grid;
        Real expected, tolerance;
    } kCases[] = {
        {"plane z = 0", kItemExplicitSurface, "", "", "0", {{4, 0, 2}, {4, 0, 3}}, 6, 1e-17L},
        {"tilted plane", kItemExplicitSurface, "", "", "x+2y", {{4, 0, 2}, {4, 0, 3}}, 6 * std::sqrt(6.0L), 1e-16L},
        // A cone z = r over the unit disc: the element is defined at r = 0.
        {"cone", kItemCylindrical, "", "", "r", {{4, 0, 1}, {16, 0, 2 * kPi}}, kPi * std::sqrt(2.0L), 1e-15L},
        {"unit sphere", kItemParametricSurface, "sin(t)cos(u)", "sin(t)sin(u)", "cos(t)",
         {{100, 0, kPi}, {8, 0, 2 * kPi}}, 4 * kPi, 1e-6L},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const PlotItem& surface = Item(c.type, {c.a, c.b, c.c});
        LoopControl loop = FreeLoop();
        Real out = 0;
        ASSERT_EQ(0, SurfaceIntegral(engine, loop, surface, c.grid, out));
        EXPECT_LD_NEAR(c.expected, out, c.tolerance);
    }
    const PlotItem& curve = Item(kItemSpaceCurve, {"t", "t", "t"});
    LoopControl loop = FreeLoop();
    Real out = 0;
    EXPECT_EQ(kBadItem, SurfaceIntegral(engine, loop, curve, {}, out));
}

}  // namespace
}  // namespace marlith
