#include "formula/core/constants.h"

#include <cmath>

namespace marlith {

// The inputs named "double precision" are double values widened to 80 bits on purpose. The values
// are written out as the correctly rounded 80-bit results of the expressions beside them: not every
// compiler folds the math functions at compile time.
constinit const Real SqrtPi = 0xe.2dfc48da77b53fep-3L;  // std::sqrt(Pi)
constinit const Real LnSqrtPi = 0x9.28682473d0de6f7p-4L;  // std::log(SqrtPi)
constinit const Real TwoOverSqrtPi = 0x9.06eba8214db6958p-3L;  // 2 / SqrtPi
constinit const Real SqrtTwoPi = 0xa.06c98ffb1382bd1p-2L;  // std::sqrt(2 * Pi)
constinit const Real InvSqrtTwoPi = 0xc.c42299ea1b28588p-5L;  // 1 / SqrtTwoPi
constinit const Real Sqrt2 = 0xb.504f333f9de6484p-3L;  // std::sqrt(2.0L)
constinit const Real Sqrt3 = 0xd.db3d742c265539ep-3L;  // std::sqrt(3.0L)
constinit const Real HalfSqrt3 = 0xd.db3d742c265539ep-4L;  // Sqrt3 * 0.5L
constinit const Real Sqrt12Over3 = 0x9.3cd3a2c8198e01ap-3L;  // std::sqrt(12.0L) * static_cast<Real>(1.0 / 3.0)
constinit const Real GoldenRatio = 0xc.f1bbcdcbfa53e0bp-3L;  // (std::sqrt(5.0L) + 1) * 0.5L
constinit const Real Ln2 = 0xb.17217f7d1cf79acp-4L;  // std::log(2.0L)
constinit const Real Ln10 = 0x9.35d8dddaaa8ac17p-2L;  // std::log(10.0L)
constinit const Real LnTwoPi = 0xe.b3f8e4325f5a3cdp-3L;  // std::log(2 * Pi)
constinit const Real InvLn10 = 0xd.e5bd8a937287195p-5L;  // 1 / Ln10
constinit const Real ExpMax = 0xb.1ef4b7bf715d351p+7210L;  // std::exp(ExpArgLimit)
constinit const Real ExpMin = 0xb.8284b537225ea68p-7217L;  // std::exp(-ExpArgLimit)
constinit const Real BigValue = 0xc.1192ac1008ac8p+57L;  // std::exp(42.0)
constinit const Real RadToDeg = static_cast<Real>(1.0 / 3.14159265358979323846) * 180;
constinit const Real InvEulerNumber = 0xb.c5ab1b16779be35p-5L;  // std::exp(-1.0L)
constinit const Real EulerNumber = 0xa.df85458a2bb4a9bp-2L;  // std::exp(1.0L)

bool InitGlobalConstants() {
    volatile Real one = 1;
    const Real tiny = one / static_cast<Real>(1ULL << 63);
    return one + tiny != one;  // 64-bit mantissa
}

}  // namespace marlith
