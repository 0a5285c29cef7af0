// The arithmetic of the level values and of the direction angle.

#include <gtest/gtest.h>

#include <cmath>

#include "formula/core/constants.h"
#include "plot3d/core/level_values.h"

namespace marlith {
namespace {

LevelRange Range(Real act) {
    LevelRange r;
    EXPECT_TRUE(ReadLevelRange(-2, 2, act, 5, LevelClamp::Strict, r));
    return r;
}

TEST(LevelValues, NextAndPreviousLevelsOnTheGrid) {
    struct Case {
        Real act, next, previous;
    };
    // Five levels on [-2, 2], step 1: a level less than 1% of a step away counts as the current.
    for (const Case c : {Case{0.98L, 1, 0}, {0.995L, 2, 0}, {1, 2, 0}, {1.005L, 2, 0}, {2, -2, 1}, {-2, -1, 2},
                         {-1.995L, -1, 2}, {0.5L, 1, 0}})
        EXPECT_EQ(std::make_pair(c.next, c.previous),
                  std::make_pair(NextLevel(Range(c.act)), PreviousLevel(Range(c.act))))
            << double(c.act);
}

TEST(LevelValues, ReadingRefusesAndClamps) {
    LevelRange r;
    EXPECT_FALSE(ReadLevelRange(-2, 2, 0, 1, LevelClamp::Strict, r));    // fewer than two levels
    EXPECT_FALSE(ReadLevelRange(2, 2, 2, 5, LevelClamp::Strict, r));     // empty range
    EXPECT_FALSE(ReadLevelRange(2, -2, 0, 5, LevelClamp::ToLower, r));   // reversed
    EXPECT_FALSE(ReadLevelRange(-2, 2, 3, 5, LevelClamp::Strict, r));    // outside, strict
    ASSERT_TRUE(ReadLevelRange(-2, 2, 3, 5, LevelClamp::ToLower, r));
    EXPECT_EQ(-2, r.current);
    EXPECT_EQ(4, r.steps);
    ASSERT_TRUE(ReadLevelRange(-2, 2, -3, 5, LevelClamp::ToUpper, r));
    EXPECT_EQ(2, r.current);
    EXPECT_EQ((std::vector<Real>{-2, -1, 0, 1, 2}), GridLevels(r));
}

TEST(LevelValues, ToleranceAndAngles) {
    EXPECT_NEAR(0.001, double(CurrentLevelTolerance(4)), 1e-18);
    EXPECT_NEAR(10.0, double(CurrentLevelTolerance(0)), 1e-18);
    EXPECT_NEAR(double(TwoPi - 1), double(ReduceAngle(-1)), 1e-15);
    EXPECT_NEAR(5.2832, double(ReduceAngle(-1)), 1e-4);
    EXPECT_NEAR(double(7 - TwoPi), double(ReduceAngle(7)), 1e-15);
    EXPECT_EQ(3, ReduceAngle(3));
    EXPECT_NEAR(double(Pi / 2), double(SliderPositionToAngle(25, 100)), 1e-18);
    EXPECT_EQ(25, AngleToSliderPosition(Pi / 2, 100));
    EXPECT_EQ(84, AngleToSliderPosition(-1, 100));  // 5.2832 of 6.2832
}

}  // namespace
}  // namespace marlith
