#pragma once
// How finely an explicit curve y = f(x) is sampled: a number of equal steps tied to the drawing
// area's width in pixels, so that the default density takes one sample per pixel column.

#include <cstdint>
#include <vector>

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

// The samples one drawing of a scene may take over all its curves and all their members, a
// count: a scene asking for more is thinned to it. Each member keeps at least one step per pixel
// column (or the fewer steps it asked for), so a density of 1 or below is never thinned; no
// density, family count, interval or number of curves read from a file or typed in holds a
// window for long.
inline constexpr std::int64_t kSceneSampleBudget = std::int64_t(1) << 21;

// What one curve asks for: `steps` for each of its `members` members.
struct SampleRequest {
    std::int64_t steps = 0;
    std::int64_t members = 1;
};

// The level a budget holds the requests to: no member takes more than it. kNoStepLevel when all
// the requests fit in `budget` together; otherwise the largest level L for which the sum over
// the requests of members x min(steps, L) stays within `budget`: requests below L keep all
// they asked, the others share what is left evenly. At least 1.
inline constexpr std::int64_t kNoStepLevel = std::int64_t(1) << 62;
std::int64_t StepLevel(std::vector<SampleRequest> requests, std::int64_t budget);

// The steps a member that asked for `steps` takes in an area `width` pixels wide under `level`:
// `steps`, or `level` when that is less, but not below min(`steps`, `width` + 1).
std::int32_t BudgetedSteps(std::int32_t steps, int width, std::int64_t level);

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
