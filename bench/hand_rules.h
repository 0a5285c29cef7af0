#pragma once
// The six interval sums written by hand in long double: left, midpoint, right, trapezoid, Simpson
// and random (one uniform point in each subinterval), on n subintervals of [a, b], the points
// stepped as x_i = x_(i-1) + h with the last one b, the random points drawn from the program's
// generator in the same order. For the benchmarks that time the integration tools against them.

#include <array>
#include <cstdint>

#include "base/text_helpers.h"

namespace marlith::bench {

template <class F>
std::array<long double, 6> HandSums(F f, long double a, long double b, std::int32_t n) {
    long double left = 0, mid = 0, right = 0, trap = 0, simp = 0, rand = 0;
    const long double h = (b - a) / n;
    long double x0 = a, f0 = f(x0);
    for (std::int32_t i = 1; i <= n; ++i) {
        const long double x1 = i == n ? b : x0 + h;
        const long double xm = (x0 + x1) / 2;
        const long double xr = x0 + h * marlith::RandomBetween(0, 1);
        const long double f1 = f(x1), fr = f(xr), fm = f(xm);
        left += f0;
        mid += fm;
        right += f1;
        rand += fr;
        trap += f0 + f1;
        simp += f0 + 4 * fm + f1;
        x0 = x1;
        f0 = f1;
    }
    return {left * h, mid * h, right * h, trap * h * 0.5L, simp * h / 6, rand * h};
}

}  // namespace marlith::bench
