#pragma once
// How finely an explicit curve y = f(x) is sampled: a number of equal steps tied to the drawing
// area's width in pixels, so that the default density takes one sample per pixel column.

#include <cstdint>

#include "base/vectors.h"

namespace marlith {

// The most steps one member of an explicit curve takes, whatever its density and interval (a
// polynomial's interval is not cut to the view): far more than any screen has pixel columns.
inline constexpr std::int32_t kMaxExplicitSteps = std::int32_t(1) << 25;

// The number of steps N for a drawing density d and an area `width` pixels wide: with d > 0,
// d x (width + 1); with d < 0, (width + 1) / |d| (integer division). With `toInterval` N is
// scaled to the part of the view's width (2 x `halfWidth`) that [a, b] covers and rounded to the
// nearest integer (an exact half toward zero). N is at least 1 and at most kMaxExplicitSteps.
// A density of 0, a width below 0 or a view that has no width gives 0: nothing is drawn.
std::int32_t ExplicitStepCount(int density, int width, bool toInterval, Real a, Real b, Real halfWidth);

// The samples one drawing of a curve may take over all the members of its family, a count: a
// drawing asked for denser is thinned to it. Each member keeps at least one step per pixel
// column (or the fewer steps it asked for), so a density of 1 or below is never thinned; no
// density, family count or interval read from a file or typed in holds a window for long.
inline constexpr std::int64_t kCurveSampleBudget = std::int64_t(1) << 21;

// The steps each of `members` members takes when each asked for `steps` in an area `width`
// pixels wide: `steps`, or its share of kCurveSampleBudget when that is less, but not below
// min(`steps`, `width` + 1).
std::int32_t BudgetedSteps(std::int32_t steps, int width, int members);

// Sample i of N over [a, b]: x_0 = a, each next one the previous plus h = (b - a) / N, and
// x_N = b exactly. Calls `sample(i, x)` for i = 0..N in order, and stops when it returns false.
template <class F>
void ForEachExplicitSample(Real a, Real b, std::int32_t n, F&& sample) {
    if (n < 1) return;
    const Real h = (b - a) / n;
    Real x = a;
    for (std::int32_t i = 0; i <= n; ++i) {
        if (i == n) x = b;
        if (!sample(i, x)) return;
        x += h;
    }
}

}  // namespace marlith
