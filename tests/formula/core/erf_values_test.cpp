// The values of erf are those it always gave, bit for bit: a change to how its series is run may
// make it faster, never move a value. Fingerprints of the values at many points were taken from
// the routine as it was before any such change.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "formula/core/complex_math.h"
#include "formula/core/rounding.h"

using namespace marlith;

namespace erf_values {

// FNV-1a over the 80 bits of each value and whether it is defined.
struct Fingerprint {
    std::uint64_t h = 1469598103934665603ULL;
    void Add(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ULL;
        }
    }
    void Add(bool ok, Real v) {
        Add(&ok, 1);
        Add(&v, 10);
    }
};

std::uint64_t FingerprintOf(const std::vector<Real>& xs) {
    const FormulaArithmetic w;
    Fingerprint f;
    for (const Real x : xs) {
        Real v = 0;
        const bool ok = w.EvalErf(x, v);
        f.Add(ok, v);
    }
    return f.h;
}

// The edges of the table's cells (k / 100 and its neighbours), the end of the table and beyond,
// zeros, subnormals and NaN.
std::vector<Real> Edges() {
    std::vector<Real> v = {0,      -0.0L, std::numeric_limits<Real>::denorm_min(), 1e-4000L, 1e-300L, 1e-20L,
                           6.4L,   6.409999L, 6.41L, 7, 1e300L, std::numeric_limits<Real>::infinity(),
                           std::numeric_limits<Real>::quiet_NaN()};
    for (int k = 0; k <= 641; ++k) {
        const Real t = k / 100.0L;
        for (const Real s : {t, std::nextafter(t, 10.0L), std::nextafter(t, -10.0L)}) {
            v.push_back(s);
            v.push_back(-s);
        }
    }
    return v;
}

// Random points across the table (each cell many times), both signs.
std::vector<Real> Sweep() {
    std::mt19937_64 random(7);
    std::vector<Real> v(200000);
    for (Real& x : v) {
        const std::uint64_t bits = random() | (std::uint64_t(1) << 63);
        x = std::ldexp(static_cast<Real>(bits), -64) * 6.5L;
        if (random() & 1) x = -x;
    }
    return v;
}

TEST(ErfValues, EdgesGiveTheValuesTheyAlwaysGave) {
    EXPECT_EQ(FingerprintOf(Edges()), 13262940138380704282ULL);
}

TEST(ErfValues, PointsAcrossTheTableGiveTheValuesTheyAlwaysGave) {
    EXPECT_EQ(FingerprintOf(Sweep()), 6252125449014016890ULL);
}

}  // namespace erf_values
