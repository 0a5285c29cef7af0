#pragma once
// Building record fixtures from documented offsets: little-endian integers and the 10 bytes of
// 80-bit reals, the awkward reals every real field should survive, and a bitwise comparison of
// reals (so that -0 and NaN compare as what they are).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/vectors.h"
#include "tests/support/core/byte_patch.h"

namespace marlith::test {

inline void PutReal(Bytes& b, std::size_t at, long double v) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &v, sizeof v);
    for (int i = 0; i < 10; ++i) b[at + std::size_t(i)] = raw[i];
}

// A real from sign-and-exponent and mantissa, as the x87 format lays them out.
inline long double RealOfBits(std::uint16_t signExp, std::uint64_t mantissa) {
    unsigned char raw[sizeof(long double)] = {};
    std::memcpy(raw, &mantissa, 8);
    std::memcpy(raw + 8, &signExp, 2);
    long double v;
    std::memcpy(&v, raw, sizeof v);
    return v;
}

inline bool SameBits(long double a, long double b) {
    unsigned char ra[sizeof(long double)] = {}, rb[sizeof(long double)] = {};
    std::memcpy(ra, &a, sizeof a);
    std::memcpy(rb, &b, sizeof b);
    return std::memcmp(ra, rb, 10) == 0;
}

inline ::testing::AssertionResult RealBitsEqual(const char* ae, const char* be, long double a, long double b) {
    if (SameBits(a, b)) return ::testing::AssertionSuccess();
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.21Lg vs %.21Lg", a, b);
    return ::testing::AssertionFailure() << ae << " and " << be << " differ: " << buf;
}

// +0, -0, the smallest subnormal, +inf, -inf, a quiet NaN, e^5000 and e^-5000.
inline std::vector<long double> SpecialReals() {
    return {RealOfBits(0x0000, 0),
            RealOfBits(0x8000, 0),
            RealOfBits(0x0000, 1),
            RealOfBits(0x7FFF, 0x8000000000000000ULL),
            RealOfBits(0xFFFF, 0x8000000000000000ULL),
            RealOfBits(0x7FFF, 0xC000000000000000ULL),
            std::exp(5000.0L),
            std::exp(-5000.0L)};
}

// Where two byte buffers first differ, for messages.
inline std::string FirstDifference(const Bytes& a, const Bytes& b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    return "none";
}

}  // namespace marlith::test

#define EXPECT_REAL_BITS(a, b) EXPECT_PRED_FORMAT2(::marlith::test::RealBitsEqual, a, b)
