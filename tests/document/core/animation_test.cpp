// The arithmetic of the parameter animations: the letters that move together, the steps, the
// bounds, the integer-step and slide-show counters and the real-time clock of '@'.

#include <gtest/gtest.h>

#include <vector>

#include "document/core/animation.h"

namespace marlith {
namespace {

// Values of letter g over `frames` frames of the continuous animation.
std::vector<Real> RunFrames(ParamTable& p, int letter, const LetterFlags& together, bool reverse, int frames,
                      std::int32_t units = 100) {
    LetterSteps steps = ContinuousSteps(p, 1, units, kUncalibratedTimeStep);
    const AnimatedGroup group = CollectAnimatedLetters(together, letter);
    std::vector<Real> seen;
    for (int i = 0; i < frames; ++i) {
        StepGroup(p, group, steps, reverse);
        seen.push_back(p.values[std::size_t(letter)].re);
    }
    return seen;
}

TEST(AnimationSteps, DefaultBoundsMoveALetterByATenthOfAFifthPerFrame) {
    ParamTable p;
    const LetterSteps steps = ContinuousSteps(p, 1, 100, kUncalibratedTimeStep);
    EXPECT_EQ(0.2L, steps[1]);
    EXPECT_EQ(0.2L, steps[26]);
    EXPECT_EQ(0.1L, steps[0]);
    // The speed factor scales every letter's step; '@' keeps the time step it is given.
    const LetterSteps fast = ContinuousSteps(p, 2, 100, 0.05L);
    EXPECT_EQ(0.4L, fast[5]);
    EXPECT_EQ(0.05L, fast[0]);
}

TEST(AnimationSteps, AtTheUpperBoundACyclicRunWrapsAndAReverseRunTurnsBack) {
    const LetterFlags none{};
    ParamTable cyclic;
    cyclic.values[1].re = 9.9L;
    const std::vector<Real> wrap = RunFrames(cyclic, 1, none, false, 3);
    EXPECT_EQ(-10, wrap[0]);
    EXPECT_NEAR(-9.8L, wrap[1], 1e-15L);

    ParamTable back;
    back.values[1].re = 9.9L;
    const std::vector<Real> turn = RunFrames(back, 1, none, true, 3);
    EXPECT_EQ(9.9L, turn[0]);  // one frame held
    EXPECT_NEAR(9.7L, turn[1], 1e-15L);
    EXPECT_NEAR(9.5L, turn[2], 1e-15L);
}

TEST(AnimationSteps, ALetterWithEqualBoundsStaysAtThemInBothModes) {
    const LetterFlags none{};
    for (bool reverse : {false, true}) {
        ParamTable p;
        p.lower[3].re = p.upper[3].re = 2;
        p.values[3].re = 2;
        const LetterSteps steps = ContinuousSteps(p, 1, 100, 0);
        EXPECT_EQ(0.01L, steps[3]);
        for (Real v : RunFrames(p, 3, none, reverse, 5)) EXPECT_EQ(2, v) << reverse;
    }
}

TEST(AnimationSteps, SliderUnitsBelowOneAreNeverADivisor) {
    ParamTable p;
    for (std::int32_t units : {0, -7}) {
        const LetterSteps steps = ContinuousSteps(p, 1, units, 0);
        EXPECT_EQ(0.2L, steps[1]) << units;
    }
    EXPECT_EQ(100, EffectiveUnits(0));
    EXPECT_EQ(100, EffectiveUnits(-1));
    EXPECT_EQ(1, EffectiveUnits(1));
    EXPECT_EQ(10, EffectivePageSteps(0));
    EXPECT_EQ(3, EffectivePageSteps(3));
}

TEST(AnimationGroup, LettersFlaggedTogetherMoveEachByItsOwnRange) {
    LetterFlags together{};
    together[1] = together[3] = 1;  // A and C
    const AnimatedGroup a = CollectAnimatedLetters(together, 1);
    EXPECT_TRUE(a.Has(1));
    EXPECT_FALSE(a.Has(2));
    EXPECT_TRUE(a.Has(3));
    EXPECT_EQ(1, a.first);
    EXPECT_EQ(3, a.last);
    // B alone: its own flag is clear, so it moves by itself.
    const AnimatedGroup b = CollectAnimatedLetters(together, 2);
    EXPECT_EQ(2, b.first);
    EXPECT_EQ(2, b.last);

    ParamTable p;
    p.lower[3].re = 0;
    p.upper[3].re = 1;
    LetterSteps steps = ContinuousSteps(p, 1, 100, 0);
    StepGroup(p, a, steps, false);
    StepGroup(p, a, steps, false);
    EXPECT_NEAR(0.4L, p.values[1].re, 1e-15L);
    EXPECT_EQ(0, p.values[2].re);
    EXPECT_NEAR(0.02L, p.values[3].re, 1e-15L);
}

TEST(AnimationGroup, AtMovesWithoutBounds) {
    ParamTable p;
    p.values[0].re = 9.95L;
    const AnimatedGroup at = CollectAnimatedLetters(LetterFlags{}, 0);
    LetterSteps steps = ContinuousSteps(p, 1, 100, 0.1L);
    StepGroup(p, at, steps, false);
    EXPECT_NEAR(10.05L, p.values[0].re, 1e-15L);  // past the upper bound
}

TEST(IntegerSteps, CyclicAndReverseRunsOverFiveSteps) {
    const struct {
        bool reverse;
        std::vector<int> values;
    } cases[] = {
        {false, {3, 4, 5, 6, 7, 2, 3, 4}},
        {true, {3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        IntegerStepper s;  // from the lower bound 2
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            s.Next(5, c.reverse);
            seen.push_back(2 + s.n);
        }
        EXPECT_EQ(c.values, seen) << c.reverse;
    }
}

TEST(IntegerSteps, ASingleStepStaysWithinItsRange) {
    IntegerStepper s;
    for (int i = 0; i < 6; ++i) {
        s.Next(1, true);
        EXPECT_GE(s.n, 0);
        EXPECT_LE(s.n, 1);
    }
}

TEST(SlideShow, TwentyThreeSlidesSpanTheBoundsEvenly) {
    ParamTable p;
    const AnimatedGroup g = CollectAnimatedLetters(LetterFlags{}, 1);
    const LetterSteps steps = SlideSteps(p, g, 22);
    EXPECT_EQ(Real(20) / 22, steps[1]);
    EXPECT_EQ(0, steps[2]);
    EXPECT_EQ(10, p.lower[1].re + 22 * steps[1]);
    // No interval at all: every slide (there is one) shows the lower bound.
    const LetterSteps none = SlideSteps(p, g, 0);
    EXPECT_EQ(0, none[1]);
}

TEST(SlideShow, SlidesGoRoundOrBackAndForth) {
    const struct {
        bool reverse;
        std::vector<int> order;
    } cases[] = {
        {false, {1, 2, 0, 1, 2, 0}},
        {true, {1, 2, 1, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        SlideStepper s;
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            s.Next(2, c.reverse);
            seen.push_back(s.k);
        }
        EXPECT_EQ(c.order, seen) << c.reverse;
    }
    // One slide only: it stays.
    SlideStepper one;
    for (bool reverse : {false, true}) {
        one.Next(0, reverse);
        EXPECT_EQ(0, one.k);
    }
}

TEST(RealTimeClock, AtCountsSecondsAndEstimatesTheTimeOfAFrame) {
    RealTimeClock c;
    c.start = 100000;
    c.startValue = 2;
    Real at = 2.3L;  // three frames of 0.1
    Real step = 0.1L;
    c.Tick(100060, at, step);  // 0.6 s
    EXPECT_NEAR(2.6L, at, 1e-15L);
    EXPECT_NEAR(0.2L, step, 1e-15L);  // 0.6 s over three frames
    // '@' has not moved: the estimate stays.
    RealTimeClock still;
    still.start = 5;
    still.startValue = 1;
    Real unmoved = 1;
    Real kept = 0.1L;
    still.Tick(25, unmoved, kept);
    EXPECT_EQ(0.1L, kept);
    EXPECT_NEAR(1.2L, unmoved, 1e-15L);
}

TEST(RealTimeClock, TheTimeOfDayWrapsRoundAtMidnight) {
    RealTimeClock c;
    c.start = kHundredthsPerDay - 50;  // half a second before midnight
    Real at = 0;
    Real step = 0.1L;
    c.Tick(30, at, step);
    EXPECT_NEAR(0.8L, at, 1e-15L);
    c.Tick(130, at, step);  // the start moved back a day once only
    EXPECT_NEAR(1.8L, at, 1e-15L);
}

}  // namespace
}  // namespace marlith
