// The step counts of explicit curves and the samples they take.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "plot2d/core/explicit_sampling.h"

namespace marlith {
namespace {

// The expected counts follow (width + 1) times the interval's share of the view's full width, 2
// halfWidth, times the density; for example, 601 × 1/10 = 60.1 gives 60 for the locked interval
// [0, 1]. A negative density divides instead: 600 / 3 = 200.
TEST(ExplicitSampling, StepCounts) {
    // A NaN end shows that an interval that is not a number still yields one step rather than zero
    // or a huge count.
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    struct Case {
        const char* what;
        int density, width;
        bool toInterval;
        Real a, b, halfWidth;
        // The expected count is checked exactly, including the kMaxExplicitSteps cap for a high
        // density on a wide view and for a huge interval.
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
    // Each case's text is streamed into the failure message, so a failing row names itself.
    for (const Case& c : cases)
        EXPECT_EQ(c.steps, ExplicitStepCount(c.density, c.width, c.toInterval, c.a, c.b, c.halfWidth)) << c.what;
}

// The curves of a scene (each asking for its steps a member and its members) are held together
// to the budget: what each member takes.
TEST(ExplicitSampling, AScenesCurvesShareTheBudgetOfSamples) {
    // The budget's own value is not written into any case; each expectation is a fraction or a
    // difference of it, so the cases hold whatever the budget is.
    constexpr auto kBudget = std::int32_t(kSceneSampleBudget);
    // 6010000 is 601 pixel columns × density 10000, the request of one dense curve on 600 pixels;
    // 36 and 4000 copies fill a scene below and above one column a step.
    const std::vector<SampleRequest> dense36(36, SampleRequest{6010000, 1});
    const std::vector<SampleRequest> dense4000(4000, SampleRequest{6010000, 1});
    struct Case {
        const char* what;
        std::vector<SampleRequest> scene;
        int width;
        // One count is expected per request, in the scene's order: 4 members asking 6010000 each
        // get kBudget / 4, but no curve is thinned below 601, its pixel-column count, nor above
        // what it asked.
        std::vector<std::int32_t> taken;
    } cases[] = {
        {"within the budget", {{1202, 1}}, 600, {1202}},
        {"density 10000 on 600 pixels", {{6010000, 1}}, 600, {kBudget}},
        {"the budget itself", {{kBudget, 1}}, 600, {kBudget}},
        {"a family shares it", {{6010000, 4}}, 600, {kBudget / 4}},
        {"a family of 4001 at density 10000: a step a pixel column", {{6010000, 4001}}, 600, {601}},
        {"a family of 4001 at density 1 is not thinned", {{601, 4001}}, 600, {601}},
        {"a locked interval's fewer steps are not thinned", {{60, 4001}}, 600, {60}},
        {"a family of 3000 on 600 pixels at density 2", {{1202, 3000}}, 600, {kBudget / 3000}},
        {"a curve without members asks for nothing", {{6010000, 0}, {6010000, 1}}, 600, {kBudget, kBudget}},
        {"curves that fit together are not thinned", {{601000, 1}, {601000, 1}, {601000, 1}}, 600,
         {601000, 601000, 601000}},
        {"two curves at density 2000 share it evenly", {{1202000, 1}, {1202000, 1}}, 600, {kBudget / 2, kBudget / 2}},
        {"a sparse curve beside a dense one keeps all it asked", {{6010000, 1}, {3005, 1}}, 600,
         {kBudget - 3005, 3005}},
        {"a family beside a dense curve", {{6010000, 1}, {6010000, 3}}, 600, {kBudget / 4, kBudget / 4}},
        {"36 curves at density 10000", dense36, 600, std::vector<std::int32_t>(36, kBudget / 36)},
        {"4000 curves at density 10000: a step a pixel column", dense4000, 600, std::vector<std::int32_t>(4000, 601)},
        {"an empty scene", {}, 600, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level is worked out once from the whole scene and then used for every curve, so the
        // same level thins a sparse curve and a dense one.
        const std::int64_t level = StepLevel(c.scene, kSceneSampleBudget);
        // Guards the loop below, which indexes taken by the scene's index.
        ASSERT_EQ(c.taken.size(), c.scene.size());
        for (std::size_t k = 0; k < c.scene.size(); ++k)
            EXPECT_EQ(c.taken[k], BudgetedSteps(std::int32_t(c.scene[k].steps), c.width, level)) << k;
    }
}

// The samples are the step count plus one points from a to b, and the callback's false return
// stops them early.
TEST(ExplicitSampling, SamplesStepFromTheLowEndAndEndExactlyAtTheHighEnd) {
    std::vector<Real> xs;
    ForEachExplicitSample(0, 1, 3, [&](std::int32_t, Real x) {
        xs.push_back(x);
        return true;
    });
    ASSERT_EQ(4u, xs.size());
    // The second and third samples are expected to equal h and h + h exactly, as repeated adding
    // from the low end gives them.
    const Real h = 1.0L / 3;
    EXPECT_EQ(0, xs[0]);
    EXPECT_EQ(h, xs[1]);
    EXPECT_EQ(h + h, xs[2]);
    // The last sample must be b itself, not three steps of h, which may fall short of 1 by
    // rounding.
    EXPECT_EQ(1, xs[3]);

    // The caller stops the sampling.
    int taken = 0;
    // Returning false at index 4 stops the walk after that sample, so indices 0 to 4 make five
    // calls.
    ForEachExplicitSample(0, 1, 10, [&](std::int32_t i, Real) {
        ++taken;
        return i < 4;
    });
    // Zero steps must not call the callback at all, not even once for the low end.
    EXPECT_EQ(5, taken);
    // No steps, no samples.
    ForEachExplicitSample(0, 1, 0, [&](std::int32_t, Real) {
        ADD_FAILURE();
        return true;
    });
}

}  // namespace
}  // namespace marlith
