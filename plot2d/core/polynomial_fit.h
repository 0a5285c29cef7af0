#pragma once
// The polynomial of degree at most d through d + 1 points of the plane, as the coefficients of
// its powers of x.

#include <array>
#include <cstdint>

#include "base/vectors.h"

namespace marlith {

// Definition points of a polynomial through points: two to nine.
constexpr int kPolynomialPointLimit = 9;
// The fit's answer when two points share their x (within the rounding their x's carry): no
// polynomial goes through them.
constexpr std::int16_t kPolynomialNoFit = 14;

// Coefficients c_0..c_8 of 1, x, .., x^8.
using PolynomialCoefficients = std::array<Real, kPolynomialPointLimit>;

// The interpolating polynomial through points[0..d] (1 <= d <= 8), by Newton's divided
// differences expanded to powers of x: c_k for k <= d, zeros above. 0, or kPolynomialNoFit (the
// coefficients untouched) when two points share their x, also when their x's differ only by
// rounding (by less than 1e-16 of the largest |x|), or the result is not finite.
std::int16_t SolvePolynomial(const Vec2* points, int d, PolynomialCoefficients& c);

// p(x) from the coefficients by Horner's rule.
Real EvaluatePolynomial(const PolynomialCoefficients& c, Real x);

}  // namespace marlith
