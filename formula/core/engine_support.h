#pragma once
// Small numeric helpers of the compiler and the evaluator.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "shell/core/vectors.h"

namespace marlith {

// Nearest int32; an exact half goes toward zero; saturates at +-2147483647 (NaN gives 0).
inline int RoundHalfTowardZero(Real x) {
    if (!(x == x)) return 0;
    if (x >= 2147483647.0L) return 2147483647;
    if (x <= -2147483647.0L) return -2147483647;
    const Real t = std::trunc(x);
    const Real f = x - t;
    if (f > 0.5L) return static_cast<int>(t) + 1;
    if (f < -0.5L) return static_cast<int>(t) - 1;
    return static_cast<int>(t);
}

// A real in [a, b] at the centre of one of a million equal cells, from the runtime's generator.
inline Real RandomCellBetween(Real a, Real b) {
    const int k = std::rand() % 1000000;
    return a + (2.0L * k + 1) * (b - a) * 5e-7L;
}

}  // namespace marlith
