/*
 * Checks the engine's start-up long double constants in three ways: against the same formulas
 * recomputed at run time, against known mathematical values, and against the double arithmetic
 * some of them come from. It also checks that the geometry layer's MagnitudeClass changes class
 * exactly at BigValue, ExpMax, ExpMin and Epsilon.
 */
#include "formula/core/constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/geometry.h"

#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

// Relative distance in units of the 80-bit rounding (2^-64).
long double Ulps(long double a, long double b) {
    // The scale |b|·2^-63 is one or two 80-bit ulps of b, depending on where b sits in its binade.
    // So a result of 1 allows one ulp for b just above 1 and up to two ulps for b just below 2.
    return std::fabs(a - b) / std::ldexp(std::fabs(b), -63);
}

TEST(StartUpConstants, MatchTheRuntimeComputation) {
    // Recomputed at run time with the runtime's 80-bit functions from the same inputs.
    volatile long double pi = 3.14159265358979323846;  // the double value widened
    // Reading the volatile pi forces these square roots and logs to use the run-time functions, so
    // the compiler cannot fold them from a constant.
    const long double sqrtPi = std::sqrt(pi);
    struct Case { const char* name; long double stored, runtime; };
    const Case cases[] = {
        {"SqrtPi", SqrtPi, sqrtPi},
        {"LnSqrtPi", LnSqrtPi, std::log(sqrtPi)},
        {"TwoOverSqrtPi", TwoOverSqrtPi, 2 / sqrtPi},
        {"SqrtTwoPi", SqrtTwoPi, std::sqrt(2 * pi)},
        {"InvSqrtTwoPi", InvSqrtTwoPi, 1 / std::sqrt(2 * pi)},
        {"Sqrt2", Sqrt2, std::sqrt(static_cast<long double>(2))},
        {"Sqrt3", Sqrt3, std::sqrt(static_cast<long double>(3))},
        {"HalfSqrt3", HalfSqrt3, std::sqrt(static_cast<long double>(3)) * 0.5L},
        {"Sqrt12Over3", Sqrt12Over3, std::sqrt(12.0L) * static_cast<long double>(1.0 / 3.0)},
        {"GoldenRatio", GoldenRatio, (std::sqrt(5.0L) + 1) * 0.5L},
        {"Ln2", Ln2, std::log(2.0L)},
        {"Ln10", Ln10, std::log(10.0L)},
        {"LnTwoPi", LnTwoPi, std::log(2 * pi)},
        {"InvLn10", InvLn10, 1 / std::log(10.0L)},
        {"ExpMax", ExpMax, std::exp(5000.0L)},
        {"ExpMin", ExpMin, std::exp(-5000.0L)},
        {"RadToDeg", RadToDeg, static_cast<long double>(1.0 / 3.14159265358979323846) * 180},
        {"InvEulerNumber", InvEulerNumber, std::exp(-1.0L)},
        {"EulerNumber", EulerNumber, std::exp(1.0L)},
    };
    // A limit of 1 still passes when stored and recomputed values differ by one ulp of rounding in
    // the last bit.
    for (const Case& c : cases) EXPECT_LE(Ulps(c.stored, c.runtime), 1.0L) << c.name;
}

TEST(StartUpConstants, MathematicalValues) {
    // Values to 20 digits; the ones built on double-precision pi or 1/3 differ by that rounding.
    struct Case { const char* name; long double value, expected, relTol; };
    const Case cases[] = {
        {"SqrtPi", SqrtPi, 1.7724538509055160273L, 1e-16L},
        {"LnSqrtPi", LnSqrtPi, 0.5723649429247000870L, 1e-16L},
        {"TwoOverSqrtPi", TwoOverSqrtPi, 1.1283791670955125739L, 1e-16L},
        {"SqrtTwoPi", SqrtTwoPi, 2.5066282746310005024L, 1e-16L},
        {"InvSqrtTwoPi", InvSqrtTwoPi, 0.3989422804014326779L, 1e-16L},
        {"Sqrt2", Sqrt2, 1.4142135623730950488L, 2e-19L},
        {"Sqrt3", Sqrt3, 1.7320508075688772935L, 2e-19L},
        {"HalfSqrt3", HalfSqrt3, 0.8660254037844386468L, 2e-19L},
        {"Sqrt12Over3", Sqrt12Over3, 1.1547005383792515290L, 1e-16L},
        {"GoldenRatio", GoldenRatio, 1.6180339887498948482L, 2e-19L},
        {"Ln2", Ln2, 0.6931471805599453094L, 2e-19L},
        {"Ln10", Ln10, 2.3025850929940456840L, 2e-19L},
        {"LnTwoPi", LnTwoPi, 1.8378770664093454836L, 1e-16L},
        {"InvLn10", InvLn10, 0.4342944819032518277L, 2e-19L},
        {"ExpMax", ExpMax, 2.9676283840236670690e2171L, 1e-15L},
        {"ExpMin", ExpMin, 3.3696941483089175145e-2172L, 1e-15L},
        {"RadToDeg", RadToDeg, 57.29577951308232L, 1e-15L},
        {"InvEulerNumber", InvEulerNumber, 0.3678794411714423216L, 2e-19L},
        {"EulerNumber", EulerNumber, 2.7182818284590452354L, 2e-19L},
    };
    for (const Case& c : cases) {
        // Every expected value is positive, so dividing by it gives the relative error directly.
        EXPECT_LE(std::fabs(c.value - c.expected) / c.expected, c.relTol) << c.name;
    }
    EXPECT_TRUE(std::isfinite(ExpMax));
    EXPECT_GT(ExpMin, 0);
    EXPECT_EQ(ComplexOne.re, 1);
    EXPECT_EQ(ComplexOne.im, 0);
    EXPECT_EQ(ComplexZero.re, 0);
    EXPECT_EQ(Vec3Zero.z, 0);
    EXPECT_TRUE(InitGlobalConstants());
}

TEST(StartUpConstants, DoublePrecisionInputs) {
    // BigValue is e^42 of the double arithmetic: its 80-bit pattern ends in eleven zero bits.
    EXPECT_EQ(BigValue, static_cast<long double>(std::exp(42.0)));
    std::uint64_t mantissa = 0;
    // The first eight bytes of the x87 80-bit format hold the 64-bit significand. A widened double
    // fills only its top 53 bits, so the low 11 bits (mask 0x7FF) stay zero.
    std::memcpy(&mantissa, &BigValue, sizeof mantissa);
    EXPECT_EQ(mantissa & 0x7FF, 0u);
    // e^42 computed in long double keeps bits that the double result lost, so the two values
    // differ.
    EXPECT_NE(BigValue, std::exp(42.0L));
    // An absolute tolerance of 1e3 on a value near 1.74e18 is a relative tolerance of about 6e-16.
    EXPECT_LD_NEAR(static_cast<double>(BigValue), 1.739274941520501e18, 1e3);

    // Pi/2 radians converts to 90 degrees; RadToDeg carries double rounding, hence the loose
    // 1e-14.
    EXPECT_LD_NEAR(RadToDeg * HalfPi, 90, 1e-14L);
    EXPECT_EQ(Pi, static_cast<long double>(3.141592653589793));
    EXPECT_EQ(Epsilon, static_cast<long double>(1e-16));
    EXPECT_EQ(Tolerance, static_cast<long double>(1e-13));
}

TEST(StartUpConstants, GeometryUsesTheSameBounds) {
    // The geometry layer keeps its own copy of the bounds; its size classes must switch exactly
    // at the engine's values.
    EXPECT_EQ(MagnitudeClass({BigValue, 0}), 3);
    // Stepping toward 2*BigValue gives the next representable value above it. The expected classes
    // are: below ExpMin 1, [ExpMin, Epsilon) 2, [Epsilon, BigValue] 3, (BigValue, ExpMax] 4, above
    // ExpMax 5.
    EXPECT_EQ(MagnitudeClass({std::nextafter(BigValue, 2 * BigValue), 0}), 4);
    EXPECT_EQ(MagnitudeClass({ExpMax, 0}), 4);
    EXPECT_EQ(MagnitudeClass({std::nextafter(ExpMax, 2 * ExpMax), 0}), 5);
    EXPECT_EQ(MagnitudeClass({ExpMin, 0}), 2);
    // Stepping toward zero gives the value just below ExpMin, which falls into the lowest class.
    EXPECT_EQ(MagnitudeClass({std::nextafter(ExpMin, 0.0L), 0}), 1);
    EXPECT_EQ(MagnitudeClass({Epsilon, 0}), 3);
    EXPECT_EQ(MagnitudeClass({std::nextafter(Epsilon, 0.0L), 0}), 2);
}

}  // namespace
}  // namespace marlith
