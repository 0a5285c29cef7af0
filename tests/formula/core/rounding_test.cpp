/*
 * Checks FormulaArithmetic's piecewise functions, each of which returns a success flag, a value
 * and a piece number for the piece of the function that x fell in. It also checks their step
 * slopes, the error function, the normal density and SimpsonIntegrate. Table tests drive one
 * member through a member pointer or a case list and compare it with hand-worked values. Floor and
 * ceil are also matched bit for bit against the C runtime. Erf is matched against the runtime's
 * erf and, when its header is found, against Boost's. The Simpson test counts integrand calls and
 * stop polls to pin down how many points are taken.
 */
#include "formula/core/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "formula/core/complex_math.h"
#include "formula/core/constants.h"
#include "tests/support/core/long_double_expect.h"

#if __has_include(<boost/math/special_functions/erf.hpp>)
#include <boost/math/special_functions/erf.hpp>
// Set only when Boost's erf header exists; the erf accuracy loop then checks against a second
// reference.
#define MARLITH_HAVE_BOOST_MATH 1
#endif

namespace marlith {
namespace {

using Piecewise = bool (FormulaArithmetic::*)(Real, Real&, std::int32_t&) const;

TEST(Piecewise, ValuesPiecesAndLimits) {
    const FormulaArithmetic w;
    struct Case { const char* name; Piecewise fn; Real x; bool ok; Real value; std::int32_t piece; };
    // At -2.3, INT and FRAC report piece 2, while FLOOR and CEIL report the whole number itself.
    // FRAC keeps the sign of x.
    const Case cases[] = {
        {"INT", &FormulaArithmetic::EvalIntPart, -2.3L, true, -2, 2},
        {"FRAC", &FormulaArithmetic::EvalFrac, -2.3L, true, -0.3L, 2},
        {"FLOOR", &FormulaArithmetic::EvalFloor, -2.3L, true, -3, -3},
        {"CEIL", &FormulaArithmetic::EvalCeil, -2.3L, true, -2, -2},
        {"INT", &FormulaArithmetic::EvalIntPart, -0.5L, true, 0, 0},
        {"INT", &FormulaArithmetic::EvalIntPart, 0.5L, true, 0, 0},
        {"FLOOR", &FormulaArithmetic::EvalFloor, -1e-20L, true, -1, -1},
        {"FLOOR", &FormulaArithmetic::EvalFloor, 0, true, 0, 0},
        {"FRAC", &FormulaArithmetic::EvalFrac, 7.25L, true, 0.25L, 7},
        // Just inside and outside the 64-bit conversion limit 2^63.
        {"FRAC", &FormulaArithmetic::EvalFrac, 9.2e18L, true, 0, static_cast<std::int32_t>(9200000000000000000LL & 0xFFFFFFFF)},
        {"FRAC", &FormulaArithmetic::EvalFrac, 9.3e18L, false, 0, 0},
        {"INT", &FormulaArithmetic::EvalIntPart, -9.3e18L, false, 0, 0},
        {"FLOOR", &FormulaArithmetic::EvalFloor, 1e300L, false, 0, 0},
        {"CEIL", &FormulaArithmetic::EvalCeil, -9.3e18L, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Sentinel values; out and piece are compared only when the call succeeds.
        Real out = 99;
        std::int32_t piece = 12345;
        EXPECT_EQ((w.*c.fn)(c.x, out, piece), c.ok) << c.name << " " << static_cast<double>(c.x);
        if (c.ok) {
            EXPECT_LD_NEAR(out, c.value, 1e-18L) << c.name;
            EXPECT_EQ(piece, c.piece) << c.name << " " << static_cast<double>(c.x);
        }
    }
}

// FLOOR and CEIL round through the nearest whole number; they must agree with the runtime's floor
// and ceil bit for bit (the sign of a zero included), and their piece is the low half of the
// whole number.
TEST(Piecewise, FloorAndCeilMatchTheRuntime) {
    const FormulaArithmetic w;
    const Real big = 9223372036854775807.0L;  // 2^63 - 1, the largest whole number accepted
    const Real values[] = {0.0L, -0.0L, 0.3L, -0.3L, 0.5L, -0.5L, 1.5L, -1.5L, 2.5L, -2.5L, 0.9999999999999999999L,
                           -0.9999999999999999999L, 1e-4000L, -1e-4000L, 3, -3, 1e18L + 0.5L, -1e18L - 0.5L,
                           4294967296.5L, -4294967296.5L, big, -big, big - 1, 123456.789L, -123456.789L};
    // Only the first 10 bytes hold the 80-bit value. Comparing them tells -0 from +0, which ==
    // would not.
    auto sameBits = [](Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; };
    for (Real x : values) {
        Real out = 99;
        std::int32_t piece = 0;
        ASSERT_TRUE(w.EvalFloor(x, out, piece)) << static_cast<double>(x);
        EXPECT_TRUE(sameBits(out, std::floor(x))) << "floor " << static_cast<double>(x);
        // The piece is the low 32 bits of the 64-bit whole number, read as signed. At 4294967296.5
        // the floor is 2^32, so the piece is 0.
        EXPECT_EQ(piece, static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(x)))));
        ASSERT_TRUE(w.EvalCeil(x, out, piece)) << static_cast<double>(x);
        EXPECT_TRUE(sameBits(out, std::ceil(x))) << "ceil " << static_cast<double>(x);
        EXPECT_EQ(piece, static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::ceil(x)))));
    }
}

TEST(Piecewise, Modulo) {
    const FormulaArithmetic w;
    struct Case { Real x, y; bool ok; Real value; std::int32_t piece; };
    const Case cases[] = {
        {-1, 3, true, 2, -1}, {-1, -3, true, 2, -1}, {7, 3, true, 1, 2}, {6, 3, true, 0, 2},
        {5.5L, 2, true, 1.5L, 2}, {5, 0, false, 0, 0}, {5, ExpMin / 2, false, 0, 0},
        {1e19L, 1, false, 0, 0},
        {-1e-30L, 3, true, 0, -1},  // 3 - 1e-30 rounds to 3, which wraps to 0
        {100000000000000003.0L, 7, true, 100000000000000003ULL % 7, 0},
    };
    for (const Case& c : cases) {
        Real out = 99;
        std::int32_t piece = 0;
        EXPECT_EQ(w.EvalMod(c.x, c.y, out, piece), c.ok) << static_cast<double>(c.x) << " mod " << static_cast<double>(c.y);
        if (!c.ok) continue;
        EXPECT_LD_NEAR(out, c.value, 1e-18L) << static_cast<double>(c.x) << " mod " << static_cast<double>(c.y);
        EXPECT_GE(out, 0);
        EXPECT_LT(out, std::fabs(c.y));
        // Pieces are not compared for huge x.
        if (std::fabs(c.x) < 1e6L) { EXPECT_EQ(piece, c.piece); }
    }
}

TEST(Piecewise, SignAndHeaviside) {
    FormulaArithmetic w;
    struct Case { Real x; Real sgn; std::int32_t piece; };
    // Real sgn gives -1, 0 or 1 and reports the same number as the piece. Even 1e-30 counts as
    // positive.
    for (const Case& c : {Case{0, 0, 0}, Case{1e-30L, 1, 1}, Case{-2, -1, -1}}) {
        Complex out;
        std::int32_t piece = 9;
        EXPECT_TRUE(w.EvalSgn({c.x, 0}, out, piece));
        EXPECT_EQ(out.re, c.sgn);
        EXPECT_EQ(piece, c.piece);
    }
    Real h;
    std::int32_t piece = 9;
    // Heaviside is 1 at 0 itself and 0 just below it.
    EXPECT_TRUE(w.EvalHvs(0, h, piece));
    EXPECT_EQ(h, 1);
    EXPECT_EQ(piece, 1);
    EXPECT_TRUE(w.EvalHvs(-1e-20L, h, piece));
    EXPECT_EQ(h, 0);
    EXPECT_EQ(piece, 0);

    w.ComplexEval = true;
    Complex out;
    piece = 77;
    // Complex sgn divides by the modulus: (3 + 4i)/5 = 0.6 + 0.8i.
    EXPECT_TRUE(w.EvalSgn({3, 4}, out, piece));
    EXPECT_LD_NEAR(out.re, 0.6L, 1e-18L);
    EXPECT_LD_NEAR(out.im, 0.8L, 1e-18L);
    EXPECT_EQ(piece, 77);  // no piece number in complex evaluation
    EXPECT_TRUE(w.EvalSgn({0, 1e-20L}, out, piece));
    EXPECT_EQ(out.im, 1e-20L);
}

TEST(Piecewise, StepSlopes) {
    const FormulaArithmetic w;
    struct Case { int code; Real x; bool ok; Real value; };
    // The slope is refused at a jump or within a small band around it. Points 1e-15 below 1 and
    // 5e-14 below 0 are refused, while points 2e-13 and 1e-12 away are accepted. out still gets
    // the slope even when refused: 1 for FRAC and 0 for the others. Code 142 gives false and 0.
    const Case cases[] = {
        {StepCodeFrac, 0.5L, true, 1}, {StepCodeFrac, 0, true, 1}, {StepCodeFrac, 1, false, 1},
        {StepCodeFrac, -3, false, 1}, {StepCodeFrac, 1 - 1e-15L, false, 1},  // just below a jump
        {StepCodeFrac, 1 + 2e-13L, true, 1},
        {StepCodeSgn, 0, false, 0}, {StepCodeSgn, 2, true, 0},  // sgn jumps only at 0
        {StepCodeSgn, 1e-12L, true, 0},
        {StepCodeHvs, 0, false, 0}, {StepCodeHvs, 1, true, 0}, {StepCodeHvs, -5e-14L, false, 0},
        {StepCodeFloor, 2, false, 0}, {StepCodeFloor, 2 - 1e-15L, false, 0}, {StepCodeFloor, 0, false, 0},
        {StepCodeFloor, 2.5L, true, 0}, {StepCodeCeil, -1, false, 0}, {StepCodeCeil, -1.5L, true, 0},
        {142, 0.5L, false, 0},  // not a step function
    };
    for (const Case& c : cases) {
        Real out = 99;
        EXPECT_EQ(w.EvalStepDerivative(c.x, c.code, out), c.ok) << c.code << " at " << static_cast<double>(c.x);
        EXPECT_EQ(out, c.value) << c.code;
    }
}

TEST(ErrorFunction, EdgesAndAccuracy) {
    const FormulaArithmetic w;
    Real out = 0;
    struct Case { Real x, expected; };
    // Far out in the tails the value is exactly plus or minus 1, and 0 maps to exactly 0.
    for (const Case& c : {Case{7, 1}, Case{-7, -1}, Case{0, 0}, Case{6.41L, 1}}) {
        EXPECT_TRUE(w.EvalErf(c.x, out));
        EXPECT_EQ(out, c.expected) << static_cast<double>(c.x);
    }
    EXPECT_TRUE(w.EvalErf(0.5L, out));
    EXPECT_LD_NEAR(out, 0.520499877813046537682746653892L, 1e-18L);
    EXPECT_TRUE(w.EvalErf(6.409999L, out));  // from table entry 640
    EXPECT_LD_NEAR(out, 1, 1e-18L);
    EXPECT_TRUE(w.EvalErf(0.01L, out));
    EXPECT_LD_NEAR(out, 0.0112834155558496169159L, 1e-21L);
    EXPECT_EQ(ErfTable[0], 0);

    // Against the runtime's 80-bit erf (and Boost where installed) over the whole table range.
    // The 20-interval Simpson step leaves at most about 5e-17 absolute inside each table cell,
    // which is up to about 4e-15 relative for the small values of the first cell.
    Real worstRel = 0, worstAbs = 0;
    // Compares the value left in out by the call just made, not a value computed from x.
    auto check = [&](Real x, Real ref) {
        worstAbs = std::max(worstAbs, std::fabs(out - ref));
        if (ref != 0) worstRel = std::max(worstRel, std::fabs(out / ref - 1));
    };
    // About 1779 points at a step of 0.00731 across [-6.5, 6.5].
    for (Real x = -6.5L; x <= 6.5L; x += 0.00731L) {
        ASSERT_TRUE(w.EvalErf(x, out));
        check(x, std::erf(x));
#ifdef MARLITH_HAVE_BOOST_MATH
        check(x, boost::math::erf(x));
#endif
    }
    std::printf("ERF worst relative error: %.3Lg, worst absolute error: %.3Lg\n", worstRel, worstAbs);
    // Stores the worst relative error as a property in the test report.
    RecordProperty("erf_worst_relative_error", std::to_string(static_cast<double>(worstRel)));
    EXPECT_LT(worstAbs, 1e-16L);
    EXPECT_LT(worstRel, 5e-15L);
}

TEST(NormalDensity, CutOff) {
    const FormulaArithmetic w;
    Real out = 0;
    EXPECT_TRUE(w.EvalGauss(10, out));
    // At 10 the density is still exp(-50)/sqrt(2 pi); just above 10 it is cut to exactly 0.
    EXPECT_LD_NEAR(out, std::exp(-50.0L) / std::sqrt(2 * std::acos(-1.0L)), 1e-37L);
    EXPECT_TRUE(w.EvalGauss(10.0001L, out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(w.EvalGauss(0, out));
    EXPECT_LD_NEAR(out, 0.398942280401432677940L, 1e-17L);  // 1/sqrt(2 pi) of the double pi
}

TEST(Simpson, SubIntervalsDirectionAndFailures) {
    int calls = 0;
    auto one = [&](Real, Real& v) { ++calls; v = 1; return true; };
    Real out = 0;
    EXPECT_TRUE(SimpsonIntegrate(one, 0, 1, 40, {}, out));
    EXPECT_LD_NEAR(out, 1, 1e-18L);
    // 40 sub-intervals over a unit length take 2*40 + 1 = 81 points, with neighbouring
    // sub-intervals sharing their ends.
    EXPECT_EQ(calls, 2 * 40 + 1);

    calls = 0;
    EXPECT_TRUE(SimpsonIntegrate(one, 0, 0, 40, {}, out));
    EXPECT_EQ(out, 0);
    // An empty interval still takes one sub-interval.
    EXPECT_EQ(calls, 3);  // one sub-interval
    EXPECT_TRUE(SimpsonIntegrate(one, 1, 0, 40, {}, out));
    EXPECT_LD_NEAR(out, -1, 1e-18L);

    calls = 0;
    // The number of sub-intervals grows with the length, 40 per unit here, and is capped at 32767.
    EXPECT_TRUE(SimpsonIntegrate(one, 0, 1000, 40, {}, out));  // 40000 capped at 32767
    EXPECT_EQ(calls, 2 * 32767 + 1);
    EXPECT_LD_NEAR(out, 1000, 1e-13L);

    auto cube = [](Real x, Real& v) { v = x * x * x - x; return true; };  // exact for cubics
    // The integral of x^3 - x from -1 to 2 is 15/4 - 3/2 = 2.25, and one sub-interval gives it
    // exactly.
    EXPECT_TRUE(SimpsonIntegrate(cube, -1, 2, 1, {}, out));
    EXPECT_LD_NEAR(out, 15.0L / 4 - 3.0L / 2, 1e-17L);

    auto holed = [](Real x, Real& v) { v = 1; return std::fabs(x - 0.5L) > 0.01L; };
    // The integrand fails near 0.5, and that makes the whole integral fail.
    EXPECT_FALSE(SimpsonIntegrate(holed, 0, 1, 40, {}, out));

    int polls = 0;
    auto stopAfterTen = [&] { return ++polls == 10; };
    // The stop check is polled once per sub-interval. It returns true on the tenth poll, which
    // ends the run with out holding 10/40 = 0.25.
    EXPECT_FALSE(SimpsonIntegrate(one, 0, 1, 40, stopAfterTen, out));
    EXPECT_EQ(polls, 10);
    EXPECT_LD_NEAR(out, 0.25L, 1e-18L);  // the partial sum of ten of forty sub-intervals
}

}  // namespace
}  // namespace marlith
