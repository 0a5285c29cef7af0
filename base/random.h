#pragma once
// The program's pseudo-random generator: 31-bit results, seeded once at start-up from the clock.
// Every random placement and choice draws from it, so a test that seeds it gets repeatable runs.

#include <cstdint>

namespace marlith {

constexpr int kRandMax = 0x7FFFFFFF;

// Restarts the sequence; the same seed gives the same sequence.
void SeedRandom(std::uint32_t seed);
// Next value in 0 .. kRandMax.
int Rand();

}  // namespace marlith
