// The hidden functions of the guess window: exact texts for scripted random draws, the degree
// rules, the fallback after failed fits, the views and asymptotes of the families.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plot2d/core/guess_generator.h"

namespace marlith {
namespace {

using namespace guess;

// A generator giving `prefix`, then `cycle` over and over.
RandomSource Script(std::vector<int> prefix, std::vector<int> cycle = {0}) {
    auto k = std::make_shared<std::size_t>(0);
    return [=] {
        const std::size_t i = (*k)++;
        return i < prefix.size() ? prefix[i] : cycle[(i - prefix.size()) % cycle.size()];
    };
}

GuessRequest Request(int family, bool abs = false, int lo = 2, int hi = 2) {
    GuessRequest q;
    q.family = family;
    q.absoluteValues = abs;
    q.degreeMin = lo;
    q.degreeMax = hi;
    q.width = 500;
    q.height = 400;
    q.view = ViewFor(0, 0, 5, 0, 500, 400);
    return q;
}

TEST(GuessGenerator, ScriptedDrawsGiveExactTexts) {
    struct Case {
        const char* what;
        GuessRequest q;
        std::vector<int> draws;
        std::string text;
    } cases[] = {
        // degree 1 (r % 1), "+" p on a coin, "-" in front on a coin, p = r%4+1, q = r%5+1
        {"minus three halves", Request(kPolynomial, false, 1, 1), {0, 0, 0, 1, 2}, "-(3/2)(x+2)"},
        {"x-4 alone", Request(kPolynomial, false, 1, 1), {0, 1, 1, 3, 3}, "x-4"},
        {"a slope 2 over 4 halves", Request(kPolynomial, false, 1, 1), {0, 1, 1, 1, 3}, "2(x-2)"},
        {"abs with a half slope", Request(kPolynomial, true, 1, 1), {0, 0, 1, 1, 3, 1}, "(1/2)abs(x-4)"},
        // u = 1 (r 5), b = 2 (r 6), c = 3 (r 7); n = 1, d = 1; r%5 = 0 negates n.
        {"a quadratic keeps the minus of a negated n", Request(kQuadratic), {5, 6, 7, 0}, "2+-1(x-1)(x-1)"},
        {"a quadratic with a fraction", Request(kQuadratic), {2, 4, 7, 1}, "(3/4)(x+2)(x+2)"},
        // a = 2 (no coin), c = 1 (no coin), b = 3
        {"a sine", Request(kSine), {2, 1, 1, 1, 3}, "2sin(3x)+1"},
        {"a tangent", Request(kTangent), {3, 0, 2, 0, 0}, "-tan(x)-2"},
        // d = 1, b = 3, a = -2, c = 0: y = -2*3^x+1
        {"an exponential", Request(kExponential), {1, 1, 1, 2, 0, 0}, "-2*3^x+1"},
        // c = 2, d = -1, b = 2, "-"
        {"a logarithm", Request(kLogarithm), {2, 1, 1, 0, 0, 0}, "-1-log(x-2)/log(2)"},
        {"a mirrored logarithm", Request(kLogarithmMirrored), {2, 1, 1, 0, 0, 1}, "-1+log(2-x)/log(2)"},
        {"a logarithm of an absolute value", Request(kLogarithmAbsolute), {2, 0, 0, 1, 1, 1}, "0+log(abs(x+2))/log(3)"},
        // a = 3, b = 2, s = 1 "+", c = 2 "-"
        {"a power", Request(kPower), {2, 1, 1, 0, 2, 1}, "pow(3,root(2,x+1))-2"},
        // row 0 (-4,-3,3): k = r%3+1 = 2 -> n = 6, d = 4 -> 3/2
        {"a first-degree rational", Request(kRational, false, 1, 1), {0, 0, 1, 5}, "(3/2)(x+4)/(x+3)"},
    };
    for (const Case& c : cases) {
        const GuessFunction f = MakeGuessFunction(c.q, Script(c.draws));
        EXPECT_EQ(c.text, f.text) << c.what;
    }
}

TEST(GuessGenerator, ARationalOfDegreeTwoHasDegreeThreeAndPolesAsAsymptotes) {
    std::minstd_rand g(5);
    RandomSource r = [&g] { return int(g()); };
    for (int n = 0; n < 200; ++n) {
        const GuessFunction f = MakeGuessFunction(Request(kRational, false, 2, 2), r);
        if (f.fallback) continue;
        int factors = 0;
        for (std::size_t i = 0; i + 1 < f.text.size(); ++i) factors += f.text.compare(i, 2, "(x") == 0;
        EXPECT_EQ(3, factors) << f.text;
        EXPECT_FALSE(f.vertical.empty()) << f.text;
    }
}

TEST(GuessGenerator, AfterEveryFitFailsTheFixedFunctionIsShownInTheOldView) {
    // Degree 8: each attempt draws multiplicity 4 at x = 1 and at x = 2 (a tiny bump between two
    // high zeros), which no fit accepts.
    GuessRequest q = Request(kPolynomial, false, 8, 8);
    std::size_t draws = 0;
    auto inner = Script({0}, {3, 5, 3, 6, 3});
    RandomSource counted = [&] { ++draws; return inner(); };
    const GuessFunction f = MakeGuessFunction(q, counted);
    EXPECT_TRUE(f.fallback);
    EXPECT_EQ("(x-1)(x-2)(x+1)", f.text);
    EXPECT_EQ(q.view.halfWidth, f.view.halfWidth);
    EXPECT_EQ(1 + 5 * std::size_t(kFitAttempts), draws);
}

TEST(GuessGenerator, FitsAndFactorTexts) {
    Multiplicities m{};
    m[1 + 4] = 1;
    m[-2 + 4] = 2;
    m[3 + 4] = -1;
    std::vector<Real> poles;
    EXPECT_EQ("(x+2)(x+2)(x-1)/(x-3)", FactorText(m, &poles));
    EXPECT_EQ(std::vector<Real>{3}, poles);
    Multiplicities onlyPoles{};
    onlyPoles[2 + 4] = -1;
    onlyPoles[-1 + 4] = -1;
    EXPECT_EQ("1/((x+1)(x-2))", FactorText(onlyPoles, nullptr));
    Multiplicities cubic{};
    cubic[-1 + 4] = cubic[1 + 4] = cubic[2 + 4] = 1;
    // The coefficient scales the graph to the drawing area's shape: P(0) = 2, the values between
    // the zeros lie in -2 .. 2.109375, and s = 2 (H/W) 7 / 4.109375 is truncated.
    struct Shape {
        int width, height;
        std::int64_t k, d;
        Real ymin, ymax;
    } shapes[] = {
        {500, 400, 1, 1, -2, 2.109375L},
        {400, 500, 2, 1, -4, 4.21875L},
        {800, 300, 1, 2, -1, 1.0546875L},
    };
    for (const Shape& sh : shapes) {
        const PolynomialFit fit = FitPolynomial(cubic, sh.width, sh.height);
        ASSERT_TRUE(fit.ok) << sh.width << "x" << sh.height;
        EXPECT_EQ(sh.k, fit.k) << sh.width << "x" << sh.height;
        EXPECT_EQ(sh.d, fit.d) << sh.width << "x" << sh.height;
        EXPECT_EQ(sh.ymin, fit.ymin) << sh.width << "x" << sh.height;
        EXPECT_EQ(sh.ymax, fit.ymax) << sh.width << "x" << sh.height;
    }
}

// With absolute values an exponential whose a is negative is written reflected (a and d change
// sign), and its asymptote is |d|.
TEST(GuessGenerator, AnAbsoluteExponentialIsWrittenReflected) {
    // d = 1, b = 3, a = -2, c = 0, abs.
    const GuessFunction f = MakeGuessFunction(Request(kExponential, true), Script({1, 1, 1, 2, 0, 0, 1, 0}));
    EXPECT_EQ("abs(2*3^x-1)", f.text);
    EXPECT_EQ(std::vector<Real>{1}, f.horizontal);
    EXPECT_TRUE(f.success);
    // d = -2, b = 2, a = 3, c = 1: a positive a is kept.
    const GuessFunction g = MakeGuessFunction(Request(kExponential, true), Script({2, 0, 0, 3, 1, 1, 1, 0}));
    EXPECT_EQ("abs(3*2^(x-1)-2)", g.text);
    EXPECT_EQ(std::vector<Real>{2}, g.horizontal);
}

TEST(GuessGenerator, ViewsHoldTheGraphsAndTheAsymptotesLieInView) {
    std::minstd_rand g(17);
    RandomSource r = [&g] { return int(g()); };
    for (int family = kPolynomial; family <= kPower; ++family)
        for (int n = 0; n < 300; ++n) {
            GuessRequest q = Request(family, n % 2 == 1, 1, 8);
            const GuessFunction f = MakeGuessFunction(q, r);
            ASSERT_FALSE(f.text.empty()) << family;
            for (Real v : f.vertical) {
                EXPECT_GT(v, f.view.Left()) << f.text;
                EXPECT_LT(v, f.view.Right()) << f.text;
            }
            if (family == kSine || family == kCosine) {
                EXPECT_GT(f.view.halfHeight, 2) << f.text;
            }
        }
}

TEST(GuessGenerator, TheFamilyIsDrawnAmongTheFlagsOn) {
    std::array<bool, kFamilyCount> flags{};
    EXPECT_EQ(-1, ChooseFamily(flags, Script({0})));
    flags[kAbsoluteValues] = true;
    EXPECT_EQ(-1, ChooseFamily(flags, Script({0})));
    flags[kPower] = true;
    flags[kSine] = true;
    EXPECT_EQ(kSine, ChooseFamily(flags, Script({0, 1, 3})));
    EXPECT_EQ(kPower, ChooseFamily(flags, Script({13})));
}

}  // namespace
}  // namespace marlith
