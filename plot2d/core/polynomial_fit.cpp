#include "plot2d/core/polynomial_fit.h"

#include <cmath>

namespace marlith {

std::int16_t SolvePolynomial(const Vec2* points, int d, PolynomialCoefficients& c) {
    if (d < 0 || d >= kPolynomialPointLimit) return kPolynomialNoFit;
    const int n = d + 1;
    // Divided differences in place: a[k] = f[x_0, .., x_k].
    std::array<Real, kPolynomialPointLimit> a{};
    for (int i = 0; i < n; ++i) a[std::size_t(i)] = points[i].y;
    for (int k = 1; k < n; ++k)
        for (int i = n - 1; i >= k; --i) {
            const Real dx = points[i].x - points[i - k].x;
            if (dx == 0) return kPolynomialNoFit;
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
