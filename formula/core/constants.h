#pragma once
// The engine's shared 80-bit constants. All are constant-initialised (no start-up order to
// respect): the computed ones are folded by the compiler from the same formulas and inputs as
// the table they come from, including the deliberate double-precision inputs (pi, 1/3, 1/pi and
// the whole of BigValue). Nothing writes them.

#include "base/vectors.h"

namespace marlith {

// Initialised values (double-precision literals widened to 80 bits).
inline constexpr Real ExpArgLimit = 5000.0;
inline constexpr Real Epsilon = 1e-16;
inline constexpr Real Tolerance = 1e-13;
inline constexpr Real SquareEpsilon = 1e-31;
inline constexpr Real TrigArgLimit = 5e18;
inline constexpr Real Pi = 3.14159265358979323846;     // double precision, widened
inline constexpr Real HalfPi = 1.57079632679489661923;  // double precision, widened
inline constexpr Real TwoPi = 6.28318530717958647692;   // double precision, widened
// Divisor size below which a real division watches the sign of its divisor.
inline constexpr Real DivisionWatchLimit = 0.001;
// Largest value that a bisection end may have and still count as a zero.
inline constexpr Real BisectZeroLimit = 1e-5;

// Computed values.
extern const Real SqrtPi;
extern const Real LnSqrtPi;
extern const Real TwoOverSqrtPi;
extern const Real SqrtTwoPi;
extern const Real InvSqrtTwoPi;
extern const Real Sqrt2;
extern const Real Sqrt3;
extern const Real HalfSqrt3;
extern const Real Sqrt12Over3;
extern const Real GoldenRatio;
extern const Real Ln2;
extern const Real Ln10;
extern const Real LnTwoPi;
extern const Real InvLn10;
extern const Real ExpMax;    // e^5000
extern const Real ExpMin;    // e^-5000
extern const Real BigValue;  // e^42 computed in double precision
extern const Real RadToDeg;  // 180 times the double value of 1/pi
extern const Real InvEulerNumber;
extern const Real EulerNumber;

inline constexpr Complex ComplexOne{1, 0};
inline constexpr Complex ComplexZero{0, 0};
inline constexpr Vec3 Vec3Zero{0, 0, 0};

// The values of the language's named constants PI, PHI, DEG, PINF and NINF.
inline constexpr Real DegreeValue = static_cast<double>(3.14159265358979323846 / 180.0);

// Kept for the program entry: every constant above is already in place before any code runs, so
// this only checks that the floating-point unit computes in 80-bit precision (true when it does).
bool InitGlobalConstants();

}  // namespace marlith
