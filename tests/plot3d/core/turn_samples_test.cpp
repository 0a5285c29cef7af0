#include <gtest/gtest.h>

#include <vector>

#include "plot3d/core/turn_samples.h"

namespace marlith {
namespace {

// Lines are read back from their places in the order of the first frame, only when the line
// kept there is the same one; a line that differs is kept anew at its place.
TEST(TurnSamples, LinesComeBackAtTheirPlacesOnlyWhenTheSame) {
    const int itemA = 0, itemB = 0;
    const std::vector<Real> ts{0, 0.5L, 1};
    EXPECT_EQ(nullptr, TTurnSamples::Current());
    {
        TTurnSamples turn;
        EXPECT_EQ(&turn, TTurnSamples::Current());
        turn.BeginFrame();
        for (int line = 0; line < 2; ++line) {
            EXPECT_EQ(nullptr, turn.Next(&itemA, 1, line, ts));
            TTurnSamples::Line* l = turn.Keep(&itemA, 1, line, ts);
            ASSERT_NE(nullptr, l);
            l->points[1] = Vec3(line, 2, 3);
            l->ok[1] = 1;
        }
        turn.BeginFrame();
        const TTurnSamples::Line* first = turn.Next(&itemA, 1, 0, ts);
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(0, first->points[1].x);
        EXPECT_EQ(1, first->ok[1]);
        ASSERT_NE(nullptr, turn.Next(&itemA, 1, 1, ts));
        struct Case {
            const void* item;
            int direction;
            Real fixed;
            std::vector<Real> ts;
        };
        const Case others[] = {{&itemB, 1, 0, ts},
                               {&itemA, 2, 0, ts},
                               {&itemA, 1, -0.0L, ts},
                               {&itemA, 1, 0, {0, 0.5L}},
                               {&itemA, 1, 0, {0, 0.25L, 1}}};
        for (const Case& c : others) {
            turn.BeginFrame();
            EXPECT_EQ(nullptr, turn.Next(c.item, c.direction, c.fixed, c.ts));
        }
        // The last of them is kept in place of the first line; the second stays.
        ASSERT_NE(nullptr, turn.Keep(&itemA, 1, 0, {0, 0.25L, 1}));
        turn.BeginFrame();
        EXPECT_NE(nullptr, turn.Next(&itemA, 1, 0, {0, 0.25L, 1}));
        EXPECT_NE(nullptr, turn.Next(&itemA, 1, 1, ts));
        {
            TTurnSamples inner;
            EXPECT_EQ(&inner, TTurnSamples::Current());
        }
        EXPECT_EQ(&turn, TTurnSamples::Current());
    }
    EXPECT_EQ(nullptr, TTurnSamples::Current());
}

// No more than kMaxPoints points are kept: a line beyond them is computed every frame.
TEST(TurnSamples, KeepsNoMoreThanItsLimit) {
    TTurnSamples turn;
    const int item = 0;
    const std::vector<Real> big(TTurnSamples::kMaxPoints / 2 + 1, 1);
    turn.BeginFrame();
    EXPECT_EQ(nullptr, turn.Next(&item, 1, 0, big));
    EXPECT_NE(nullptr, turn.Keep(&item, 1, 0, big));
    EXPECT_EQ(nullptr, turn.Next(&item, 1, 1, big));
    EXPECT_EQ(nullptr, turn.Keep(&item, 1, 1, big));
    // Lines after one not kept are not kept either: their places would not hold.
    const std::vector<Real> small{1};
    EXPECT_EQ(nullptr, turn.Next(&item, 1, 2, small));
    EXPECT_EQ(nullptr, turn.Keep(&item, 1, 2, small));
}

}  // namespace
}  // namespace marlith
