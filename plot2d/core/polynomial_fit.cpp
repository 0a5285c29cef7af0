#include "plot2d/core/polynomial_fit.h"

#include <algorithm>
#include <cmath>

namespace marlith {

namespace {

// Two abscissas closer than this part of the largest |x| are one x. The x's come from pixels,
// typed decimals and the view's arithmetic, each rounded to the 64-bit mantissa (a unit in the
// last place is about 1e-19 of the value), so two points put at the same x can differ by a few
// such units, and a chain of view changes adds some more; 1e-16 leaves room for several hundred.
// A gap below it is rounding, not a gap: the divided differences over it would be rounding
// divided by rounding, and the curve would leave the screen in near-vertical strokes. A real gap
// of one pixel stays above it even in the narrowest view a window takes (a half-width of 1e-12 of
// the centre over a few thousand pixels: about 5e-16 of the centre per pixel).
constexpr Real kSameAbscissa = 1e-16L;

}  // namespace

std::int16_t SolvePolynomial(const Vec2* points, int d, PolynomialCoefficients& c) {
    if (d < 0 || d >= kPolynomialPointLimit) return kPolynomialNoFit;
    const int n = d + 1;
    Real largest = 0;
    for (int i = 0; i < n; ++i) largest = std::max(largest, std::fabs(points[i].x));
    if (!std::isfinite(largest)) return kPolynomialNoFit;
    const Real sameX = kSameAbscissa * largest;
    // Divided differences in place: a[k] = f[x_0, .., x_k].
    std::array<Real, kPolynomialPointLimit> a{};
    for (int i = 0; i < n; ++i) a[std::size_t(i)] = points[i].y;
    for (int k = 1; k < n; ++k)
        for (int i = n - 1; i >= k; --i) {
            const Real dx = points[i].x - points[i - k].x;
            // Every pair of points meets here once; equal x's leave no polynomial through them.
            if (!(std::fabs(dx) > sameX)) return kPolynomialNoFit;
            a[std::size_t(i)] = (a[std::size_t(i)] - a[std::size_t(i - 1)]) / dx;
        }
    // Newton form to powers: p = a_d; p = p (x - x_k) + a_k for k = d-1 .. 0.
    PolynomialCoefficients p{};
    p[0] = a[std::size_t(d)];
    for (int k = d - 1; k >= 0; --k) {
        const Real xk = points[k].x;
        // Multiply by (x - x_k): the degree grows by one.
        for (int j = d - k; j >= 1; --j) p[std::size_t(j)] = p[std::size_t(j - 1)] - xk * p[std::size_t(j)];
        p[0] = -xk * p[0] + a[std::size_t(k)];
    }
    for (Real v : p)
        if (!std::isfinite(v)) return kPolynomialNoFit;
    c = p;
    return 0;
}

Real EvaluatePolynomial(const PolynomialCoefficients& c, Real x) {
    Real y = 0;
    for (int k = kPolynomialPointLimit - 1; k >= 0; --k) y = y * x + c[std::size_t(k)];
    return y;
}

}  // namespace marlith
