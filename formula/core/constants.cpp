#include "formula/core/constants.h"

#include <cmath>

namespace marlith {

// The inputs named "double precision" are double values widened to 80 bits on purpose.
constinit const Real SqrtPi = std::sqrt(Pi);
constinit const Real LnSqrtPi = std::log(SqrtPi);
constinit const Real TwoOverSqrtPi = 2 / SqrtPi;
constinit const Real SqrtTwoPi = std::sqrt(2 * Pi);
constinit const Real InvSqrtTwoPi = 1 / SqrtTwoPi;
constinit const Real Sqrt2 = std::sqrt(2.0L);
constinit const Real Sqrt3 = std::sqrt(3.0L);
constinit const Real HalfSqrt3 = Sqrt3 * 0.5L;
constinit const Real Sqrt12Over3 = std::sqrt(12.0L) * static_cast<Real>(1.0 / 3.0);
constinit const Real GoldenRatio = (std::sqrt(5.0L) + 1) * 0.5L;
constinit const Real Ln2 = std::log(2.0L);
constinit const Real Ln10 = std::log(10.0L);
constinit const Real LnTwoPi = std::log(2 * Pi);
constinit const Real InvLn10 = 1 / Ln10;
constinit const Real ExpMax = std::exp(ExpArgLimit);
constinit const Real ExpMin = std::exp(-ExpArgLimit);
constinit const Real BigValue = std::exp(42.0);
constinit const Real RadToDeg = static_cast<Real>(1.0 / 3.14159265358979323846) * 180;
constinit const Real InvEulerNumber = std::exp(-1.0L);
constinit const Real EulerNumber = std::exp(1.0L);

bool InitGlobalConstants() {
    volatile Real one = 1;
    const Real tiny = one / static_cast<Real>(1ULL << 63);
    return one + tiny != one;  // 64-bit mantissa
}

}  // namespace marlith
