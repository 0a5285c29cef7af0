// The geometry of the logarithmic-axes window: decade grid lines, linear tick lines, the view
// limits against the data rectangle, and the label margins.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "plot2d/core/log_axes.h"

namespace marlith {
namespace {

using namespace logaxes;

TEST(LogAxes, ModeThreeGivesTenLinesPerDecadeInBothDirections) {
    const std::vector<GridLine> lines = GridLines(3, Box{}, LinearTicks{}, LinearTicks{});
    ASSERT_EQ(60u, lines.size());
    std::map<long long, int> horizontal, vertical;
    for (const GridLine& l : lines) {
        if (l.a.y == l.b.y) {
            EXPECT_EQ(-1, l.a.x);
            EXPECT_EQ(2, l.b.x);
            ++horizontal[std::llround(double(l.a.y) * 1e9)];
        } else {
            EXPECT_EQ(l.a.x, l.b.x);
            ++vertical[std::llround(double(l.a.x) * 1e9)];
        }
    }
    // Every power of ten inside (0.1, 100) twice: the last line of one decade, the first of the
    // next; the ends once.
    for (auto* m : {&horizontal, &vertical}) {
        EXPECT_EQ(1, (*m)[-1000000000LL]);
        EXPECT_EQ(2, (*m)[0]);
        EXPECT_EQ(2, (*m)[1000000000LL]);
        EXPECT_EQ(1, (*m)[2000000000LL]);
        EXPECT_EQ(1, (*m)[std::llround(std::log10(2.0) * 1e9)]);
        EXPECT_EQ(1, (*m)[std::llround((1 + std::log10(5.0)) * 1e9)]);
    }
}

TEST(LogAxes, ModeOneHasLogLinesAcrossXAndLinearTicksAboveTheDataRectangle) {
    // y ticks every 0.5 from -3 to 3 (k = -6..6), the data rectangle from -1 to 2.
    const std::vector<GridLine> lines = GridLines(1, Box{}, LinearTicks{}, LinearTicks{0, 0.5L, -6, 6});
    int horizontal = 0, vertical = 0;
    for (const GridLine& l : lines) {
        if (l.a.y == l.b.y) {
            ++horizontal;
            EXPECT_GT(l.a.y + 1e-13L, -1) << "below the data rectangle";
        } else {
            ++vertical;
        }
    }
    EXPECT_EQ(30, vertical);
    // -1 (on the low edge), -0.5 and 0, then 0 again and 0.5 .. 3.
    EXPECT_EQ(10, horizontal);
}

TEST(LogAxes, LimitsAndDataRectangle) {
    const Box limits = LimitsOfData(2, Box{-1, 2, -1, 2});
    EXPECT_EQ(-1, limits.xLow);
    EXPECT_EQ(2, limits.xHigh);
    EXPECT_NEAR(0.1, double(limits.yLow), 1e-17);
    EXPECT_NEAR(100, double(limits.yHigh), 1e-14);
    Box data;
    ASSERT_TRUE(DataOfLimits(2, Box{-3, 4, 0.01L, 1000}, data));
    EXPECT_EQ(-3, data.xLow);
    EXPECT_NEAR(-2, double(data.yLow), 1e-18);
    EXPECT_NEAR(3, double(data.yHigh), 1e-17);
    EXPECT_FALSE(DataOfLimits(2, Box{-3, 4, 0, 1000}, data));
    EXPECT_FALSE(DataOfLimits(1, Box{-3, 4, 1, 10}, data));
    EXPECT_TRUE(DataOfLimits(2, Box{-3, 4, 1, 10}, data));
}

TEST(LogAxes, MarginsFollowTheLabels) {
    LabelSizes s;
    s.height = 14;
    s.yBottom = 20;
    s.yTop = 30;
    s.xLeft = 80;  // wider than twice the y labels: half of it
    s.xRight = 24;
    const Box v = ViewWithMargins(Box{}, s, 506, 402);
    const Real sx = Real(3) / (506 - 40 - 12 - 6), sy = Real(3) / (402 - 2 - 28);
    EXPECT_EQ(-1 - sx * 43, v.xLow);
    EXPECT_EQ(2 + sx * 15, v.xHigh);
    EXPECT_EQ(-1 - sy * 23, v.yLow);
    EXPECT_EQ(2 + sy * 14 * 0.5L, v.yHigh);
    LabelSizes wider = s;
    wider.yTop = 60;
    EXPECT_LT(ViewWithMargins(Box{}, wider, 506, 402).xLow, v.xLow);
}

}  // namespace
}  // namespace marlith
