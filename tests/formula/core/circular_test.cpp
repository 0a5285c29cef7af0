#include "formula/core/circular.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#ifdef MARLITH_QUADMATH
#include <quadmath.h>
#endif

namespace marlith {
namespace {

using Limits = std::numeric_limits<Real>;

bool SameBits(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

std::string Hex(Real x) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", x);
    return text;
}

// For every binade 2^e <= x < 2^(e+1), e = 0 .. 23, the 64-bit x closest to a multiple of pi/2
// (found from the convergents of pi/2 scaled to the binade's spacing): the reduced argument is
// between 2^-62.5 and 2^-67.2, most of the argument's bits cancel.
const Real kNearQuarterTurns[] = {
    0xC90FDAA22168C235P-63L, 0xC90FDAA22168C235P-62L, 0xFB53D14AA9C2F2C2P-61L,
    0xFB53D14AA9C2F2C2P-60L, 0xFB53D14AA9C2F2C2P-59L, 0xE87A54CB76A1208DP-58L,
    0xB3121EB865C14CF7P-57L, 0xB3121EB865C14CF7P-56L, 0xCDC639C1EE3136C2P-55L,
    0x8CFA9DCCAE6CF42CP-54L, 0x8CFA9DCCAE6CF42CP-53L, 0x8CFA9DCCAE6CF42CP-52L,
    0x8CFA9DCCAE6CF42CP-51L, 0x8CFA9DCCAE6CF42CP-50L, 0x8CFA9DCCAE6CF42CP-49L,
    0xF689068EA8831991P-48L, 0xD34A5F1B7CE7DC86P-47L, 0xB0171B0E337B83EAP-46L,
    0xB0171B0E337B83EAP-45L, 0xB0171B0E337B83EAP-44L, 0xB0171B0E337B83EAP-43L,
    0xC84D32B0CE81B9F1P-42L, 0xC84D32B0CE81B9F1P-41L, 0xAC3CC9666150BBF2P-40L,
};

// The arguments every check runs over: hard ones, then random ones (fixed seed).
std::vector<Real> Arguments(int randomCount) {
    std::vector<Real> xs;
    auto withNeighbours = [&](Real x, int steps) {
        xs.push_back(x);
        Real up = x, down = x;
        for (int i = 0; i < steps; ++i) {
            up = std::nextafter(up, Limits::infinity());
            down = std::nextafter(down, -Limits::infinity());
            xs.push_back(up);
            xs.push_back(down);
        }
    };
    for (Real x : kNearQuarterTurns) withNeighbours(x, 2);
    // The nearest 64-bit values to k·pi/2 and (k + 1/2)·pi/2 (the quadrant's edge, where n may
    // round either way), from small k to the bound.
    const Real halfPi = 1.57079632679489661923132169163975144L;
    for (Real k : {1.0L, 2.0L, 3.0L, 4.0L, 7.0L, 100.0L, 12345.0L, 1e6L, 1e7L, 10680707.0L}) {
        withNeighbours(k * halfPi, 1);
        withNeighbours((k + 0.5L) * halfPi, 1);
        withNeighbours((k - 0.5L) * halfPi, 1);
    }
    // Where the routine changes method: the unreduced range's end, pi/4, the bound.
    withNeighbours(0.75L, 1);
    withNeighbours(halfPi / 2, 2);
    withNeighbours(ReducedSinCosBound, 2);
    // Tiny, subnormal and the extremes; values for the runtime's own reduction.
    for (Real x : {Limits::denorm_min(), 3 * Limits::denorm_min(), Limits::min(), std::nextafter(Limits::min(), 0.0L),
                   1e-4000L, 1e-20L, 0x1p-33L, 1e-5L, 0.5L, 1.0L, 2.0L, 3.0L, 10.0L, 355.0L, 1e8L, 1e10L,
                   0x1p62L, 1e19L, 5e18L, 1e22L, 1e300L, 1e4000L, Limits::max()})
        xs.push_back(x);
    const std::size_t fixed = xs.size();
    for (std::size_t i = 0; i < fixed; ++i) xs.push_back(-xs[i]);

    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> exponent(-12.0, 24.0);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int i = 0; i < randomCount; ++i) {
        Real x = 0;
        switch (pick(random)) {
            case 0:  // spread over the magnitudes below the bound
                x = std::exp2(static_cast<Real>(exponent(random))) * (1 + static_cast<Real>(random() >> 11) * 0x1p-53L);
                break;
            case 1:  // the plotting range
                x = (static_cast<Real>(random()) * 0x1p-64L - 0.5L) * 200;
                break;
            case 2:  // every bit of the mantissa random, up to the bound
                x = static_cast<Real>(random() | (1ull << 63)) * 0x1p-63L * std::exp2(static_cast<Real>(random() % 25));
                break;
            default:  // beyond the bound
                x = std::exp2(static_cast<Real>(24 + random() % 40)) * (1 + static_cast<Real>(random() >> 11) * 0x1p-53L);
                break;
        }
        xs.push_back(random() & 1 ? -x : x);
    }
    return xs;
}

// The routine against what it stands for, on every argument class: sign of zero, non-numbers,
// symmetry, both-at-once equal to one-at-a-time, and the unreduced ranges equal to the runtime.
TEST(RealSinCos, IdentitiesAndTheUnreducedRanges) {
    for (Real x : {0.0L, -0.0L}) {
        Real s = 1, c = 0;
        RealSinCos(x, s, c);
        EXPECT_TRUE(SameBits(RealSin(x), x)) << Hex(x);  // sin(-0) = -0
        EXPECT_TRUE(SameBits(s, x)) << Hex(x);
        EXPECT_EQ(RealCos(x), 1.0L);
        EXPECT_EQ(c, 1.0L);
    }
    for (Real x : {Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN()}) {
        Real s = 0, c = 0;
        RealSinCos(x, s, c);
        EXPECT_TRUE(std::isnan(RealSin(x)) && std::isnan(RealCos(x)) && std::isnan(s) && std::isnan(c)) << Hex(x);
    }
    int mismatches = 0;
    for (Real x : Arguments(200000)) {
        const Real s = RealSin(x), c = RealCos(x);
        Real s2 = 0, c2 = 0;
        RealSinCos(x, s2, c2);
        const bool same = SameBits(s, s2) && SameBits(c, c2) && SameBits(RealSin(-x), -s) && SameBits(RealCos(-x), c);
        const bool unreduced = std::fabs(x) < 0.75L || std::fabs(x) >= ReducedSinCosBound;
        const bool asRuntime = !unreduced || (SameBits(s, ::sinl(x)) && SameBits(c, ::cosl(x)));
        if ((!same || !asRuntime) && ++mismatches <= 10)
            ADD_FAILURE() << Hex(x) << ": sin " << Hex(s) << " / " << Hex(s2) << ", cos " << Hex(c) << " / " << Hex(c2)
                          << (asRuntime ? "" : " (differs from the runtime where nothing is reduced)");
    }
    EXPECT_EQ(mismatches, 0);
}

#ifdef MARLITH_QUADMATH

// Error of an 80-bit value in units of the 64-bit format's last place at the exact value.
double UlpError(Real got, __float128 exact) {
    if (isnanq(exact)) return std::isnan(got) ? 0 : Limits::infinity();
    int e = 0;
    frexpq(exact, &e);  // exact = m·2^e, 1/2 <= |m| < 1
    const int ulpExponent = exact == 0 ? -16445 : std::max(e - 64, -16445);
    return static_cast<double>(fabsq(static_cast<__float128>(got) - exact) / ldexpq(1, ulpExponent));
}

struct ErrorTally {
    double worst = 0;
    Real at = 0;
    void Add(double err, Real x) {
        if (err > worst) worst = err, at = x;
    }
};

// Against quad precision over hard and random arguments: the routine may lose at most one unit
// in the last place to the runtime (whose own error is measured over the same arguments), and
// sin²+cos² stays as close to 1 as the runtime's.
TEST(RealSinCos, AccuracyAgainstQuadPrecision) {
    ErrorTally ourSin, ourCos, libSin, libCos, apart;
    long double ourPythagoras = 0, libPythagoras = 0;
    int differ = 0;
    const std::vector<Real> xs = Arguments(300000);
    for (Real x : xs) {
        const __float128 q = x;
        const __float128 exactSin = sinq(q), exactCos = cosq(q);
        const Real s = RealSin(x), c = RealCos(x), ls = ::sinl(x), lc = ::cosl(x);
        ourSin.Add(UlpError(s, exactSin), x);
        ourCos.Add(UlpError(c, exactCos), x);
        libSin.Add(UlpError(ls, exactSin), x);
        libCos.Add(UlpError(lc, exactCos), x);
        if (!SameBits(s, ls) || !SameBits(c, lc)) {
            ++differ;
            apart.Add(std::max(UlpError(s, ls), UlpError(c, lc)), x);
        }
        if (std::isfinite(x)) {
            ourPythagoras = std::max(ourPythagoras, std::fabs(s * s + c * c - 1));
            libPythagoras = std::max(libPythagoras, std::fabs(ls * ls + lc * lc - 1));
        }
    }
    std::printf("%zu arguments; largest error in ulp: sin %.3f (runtime %.3f), cos %.3f (runtime %.3f); "
                "largest |sin^2+cos^2-1|: %Lg (runtime %Lg); %d differ from the runtime, by at most %.3f ulp\n",
                xs.size(), ourSin.worst, libSin.worst, ourCos.worst, libCos.worst, ourPythagoras, libPythagoras, differ,
                apart.worst);
    EXPECT_LE(ourSin.worst, libSin.worst + 1) << "at " << Hex(ourSin.at);
    EXPECT_LE(ourCos.worst, libCos.worst + 1) << "at " << Hex(ourCos.at);
    EXPECT_LE(ourSin.worst, 1.5) << "at " << Hex(ourSin.at);
    EXPECT_LE(ourCos.worst, 1.5) << "at " << Hex(ourCos.at);
    EXPECT_LE(ourPythagoras, libPythagoras + 0x1p-64L);
}

// Where most of the argument cancels, the reduced argument must keep its full precision: the
// value at the closest multiples of pi/2 is tiny and wrong in its leading digits if it does not.
TEST(RealSinCos, NearMultiplesOfHalfPiKeepTheirLeadingDigits) {
    for (Real x : kNearQuarterTurns) {
        for (Real v : {x, -x}) {
            const __float128 q = v;
            EXPECT_LE(UlpError(RealSin(v), sinq(q)), 1.0) << Hex(v);
            EXPECT_LE(UlpError(RealCos(v), cosq(q)), 1.0) << Hex(v);
        }
    }
}

#endif

}  // namespace
}  // namespace marlith
