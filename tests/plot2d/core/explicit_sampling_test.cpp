// The step counts of explicit curves and the samples they take.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "plot2d/core/explicit_sampling.h"

namespace marlith {
namespace {

TEST(ExplicitSampling, StepCounts) {
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    struct Case {
        const char* what;
        int density, width;
        bool toInterval;
        Real a, b, halfWidth;
        std::int32_t steps;
    } cases[] = {
        {"density 1, 600 pixels", 1, 600, false, -5, 5, 5, 601},
        {"density -3", -3, 600, false, -5, 5, 5, 200},
        {"density 2", 2, 600, false, -5, 5, 5, 1202},
        {"locked [0, 1] in -5..5", 1, 600, true, 0, 1, 5, 60},  // 60.1
        {"exact half 7.5 goes to 7", 1, 599, true, 0, 0.125L, 5, 7},
        {"exact half 22.5 goes to 22", 1, 599, true, 0, 0.375L, 5, 22},
        {"above a half goes up", 1, 599, true, 0, 0.1251L, 5, 8},
        {"more pixel columns a sample than there are", -1000, 600, false, -5, 5, 5, 1},
        {"a tiny interval", 1, 600, true, 0, 1e-9L, 5, 1},
        {"density 0", 0, 600, false, -5, 5, 5, 0},
        {"density 0, locked", 0, 600, true, 0, 1, 5, 0},
        {"a view without width", 1, 600, true, 0, 1, 0, 0},
        {"an interval that is not a number", 1, 600, true, 0, nan, 5, 1},
        {"the most a member takes", 10000, 32767, false, -5, 5, 5, kMaxExplicitSteps},
        {"a polynomial's huge interval", 1, 600, true, 0, 1e30L, 5, kMaxExplicitSteps},
        {"the extreme negative density", -32768, 600, false, -5, 5, 5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.steps, ExplicitStepCount(c.density, c.width, c.toInterval, c.a, c.b, c.halfWidth)) << c.what;
}

TEST(ExplicitSampling, ADrawingIsHeldToTheBudgetOfSamples) {
    constexpr auto kBudget = std::int32_t(kCurveSampleBudget);
    struct Case {
        const char* what;
        std::int32_t steps;
        int width, members;
        std::int32_t taken;
    } cases[] = {
        {"within the budget", 1202, 600, 1, 1202},
        {"density 10000 on 600 pixels", 6010000, 600, 1, kBudget},
        {"the budget itself", kBudget, 600, 1, kBudget},
        {"a family shares it", 6010000, 600, 4, kBudget / 4},
        {"a family of 4001 at density 10000: a step a pixel column", 6010000, 600, 4001, 601},
        {"a family of 4001 at density 1 is not thinned", 601, 600, 4001, 601},
        {"a locked interval's fewer steps are not thinned", 60, 600, 4001, 60},
        {"a family of 3000 on 600 pixels at density 2", 1202, 600, 3000, kBudget / 3000},
        {"no members counted as one", 6010000, 600, 0, kBudget},
    };
    for (const Case& c : cases) EXPECT_EQ(c.taken, BudgetedSteps(c.steps, c.width, c.members)) << c.what;
}

TEST(ExplicitSampling, SamplesStepFromTheLowEndAndEndExactlyAtTheHighEnd) {
    std::vector<Real> xs;
    ForEachExplicitSample(0, 1, 3, [&](std::int32_t, Real x) {
        xs.push_back(x);
        return true;
    });
    ASSERT_EQ(4u, xs.size());
    const Real h = 1.0L / 3;
    EXPECT_EQ(0, xs[0]);
    EXPECT_EQ(h, xs[1]);
    EXPECT_EQ(h + h, xs[2]);
    EXPECT_EQ(1, xs[3]);

    // The caller stops the sampling.
    int taken = 0;
    ForEachExplicitSample(0, 1, 10, [&](std::int32_t i, Real) {
        ++taken;
        return i < 4;
    });
    EXPECT_EQ(5, taken);
    // No steps, no samples.
    ForEachExplicitSample(0, 1, 0, [&](std::int32_t, Real) {
        ADD_FAILURE();
        return true;
    });
}

}  // namespace
}  // namespace marlith
