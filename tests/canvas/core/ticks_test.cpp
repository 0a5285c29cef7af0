#include "canvas/core/ticks.h"
#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace marlith {
namespace {

struct FitCase {
    Real halfWidth;
    Real interval;
    int decimals;
    Real wantInterval;
    int wantDecimals;
    int wantFirst, wantLast;
};

TEST(TickSpacing, TableOfViews) {
    // Area 801 x 801: at most 100 ticks across.
    const FitCase cases[] = {
        {5, 1, 0, 1, 0, -5, 5},
        {50, 1, 0, 1, 0, -50, 50},          // 100 ticks: still fits
        {51, 1, 0, 10, 0, -5, 5},           // 102 ticks: grows by 10
        {5000, 1, 0, 100, 0, -50, 50},      // grows by tens: 10, 100
        {0.2L, 1, 0, 0.1L, 1, -2, 2},       // interval above three half extents: half the half-width
        {0.005L, 0.001L, 0, 0.001L, 3, -5, 5},
        {0.00005L, 0.00001L, 0, 0.00001L, 4, -5, 5},  // decimals stop at 4
        {5, 1, 12, 1, 12, -5, 5},           // suffix mark kept
        {5, 0, 0, 1, 0, -5, 5},             // a zero interval is reset, never loops
        {5, NAN, 0, 1, 0, -5, 5},
    };
    for (const auto& c : cases) {
        WorldView v;
        DrawingArea a;
        a.width = a.height = 801;
        SetView(v, a, 0, 0, c.halfWidth, 0, false);
        AxisSettings s;
        s.scaleFlags = 3;
        s.tickIntervalX = s.tickIntervalY = c.interval;
        s.decimalsX = s.decimalsY = std::int16_t(c.decimals);
        TickBounds b;
        FitTickSpacing(v, a, s, b);
        EXPECT_NEAR(double(s.tickIntervalX), double(c.wantInterval), double(c.wantInterval) * 1e-12)
            << double(c.halfWidth);
        EXPECT_EQ(s.decimalsX, c.wantDecimals) << double(c.halfWidth);
        EXPECT_EQ(b.firstX, c.wantFirst) << double(c.halfWidth);
        EXPECT_EQ(b.lastX, c.wantLast) << double(c.halfWidth);
        EXPECT_EQ(s.ticks, 1);
    }
}

TEST(TickSpacing, FarViewSwitchesTicksOffAndHugeViewTerminates) {
    WorldView v;
    DrawingArea a;
    SetView(v, a, 1e12L, 0, 5, 0, false);
    AxisSettings s;
    TickBounds b;
    const TickFitResult r = FitTickSpacing(v, a, s, b);
    EXPECT_EQ(r.code, kTickFitIndexOverflow);
    EXPECT_EQ(s.ticks, 0);

    SetView(v, a, 0, 0, 1e300L, 0, false);
    AxisSettings t;
    t.tickIntervalX = 1e-300L;
    const TickFitResult r2 = FitTickSpacing(v, a, t, b);
    EXPECT_TRUE(r2.changed);
    EXPECT_TRUE(std::isfinite(t.tickIntervalX));
    EXPECT_LE(2 * v.halfWidth / t.tickIntervalX, a.width / 8.0L);
}

TEST(TickGeometry, WorldLengthsFollowTheScales) {
    WorldView v;
    DrawingArea a;
    RecomputeView(v, a);
    AxisSettings s;
    const TickGeometry g = ComputeTickGeometry(v, s, 5);
    EXPECT_NEAR(double(g.halfTickX), 0.1, 1e-15);
    EXPECT_NEAR(double(g.arrowLength), 0.14, 1e-15);
    EXPECT_NEAR(double(g.gridMarkHalfY), 0.05, 1e-15);
}

TEST(TickLabels, Texts) {
    const std::string deg(1, char(176));
    struct Case {
        Real x;
        int decimals;
        bool log;
        bool pi;
        std::string want;
    } cases[] = {
        {0.5L, 1, false, false, "0.5"},
        {2.5L, 0, false, false, "2"},
        {2.6L, 0, false, false, "3"},
        {-1, 0, false, false, "-1"},
        {0.25L, 12, false, false, "0.25" + deg},
        {3, 2, false, false, "3.00"},
        {5, 0, true, false, "10E5"},
        {-4, 0, true, false, "10E-4"},
        {2, 0, true, false, "100"},
        {-2, 0, true, false, "0.01"},
        // Beyond 32 bits the value itself is shown, not 2147483647.
        {3e9L, 0, false, false, "3000000000"},
        {-5e12L, 0, false, false, "-5000000000000"},
        {1e20L, 0, false, false, "1e+20"},
        // Pi fractions on one line.
        {3 * 3.14159265358979323846L / 4, 0, false, true, "3p/4"},
        {3.14159265358979323846L, 0, false, true, "p"},
        {-3.14159265358979323846L, 0, false, true, "-p"},
        {0, 0, false, true, "0p"},
        {2 * 3.14159265358979323846L, 0, false, true, "2p"},
        {3.14159265358979323846L / 6, 10, false, true, "p/6" + deg},
    };
    for (const auto& c : cases) {
        TickLabelFormat f;
        f.decimals = c.decimals;
        f.logarithmic = c.log;
        f.pi = c.pi;
        EXPECT_EQ(FormatTickLabel(c.x, f), c.want) << double(c.x);
    }
}

TEST(TickLabels, PowerOfTenForms) {
    EXPECT_EQ(PowerOfTenLabel(-3, false), "0.001");
    EXPECT_EQ(PowerOfTenLabel(3, true), "1000");
    EXPECT_EQ(PowerOfTenLabel(5, true), "10^5");
    EXPECT_EQ(PowerOfTenLabel(-12, false), "10E-12");
}

TEST(TickLabels, BestFractionAndPiMultiples) {
    int p = 0, q = 100;
    BestFraction(0.75L, p, q);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(q, 4);
    q = 100;
    BestFraction(-0.5L, p, q);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(q, 2);
    q = 10;
    BestFraction(std::sqrt(2.0L), p, q);  // no close fraction: the one at the largest denominator
    EXPECT_EQ(q, 5);
    EXPECT_EQ(p, 7);
    q = 100;
    BestFraction(0, p, q);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(q, 1);
    std::string n, d;
    PiMultipleLabel(n, d, 3 * 3.14159265358979323846L / 4, 100, "\\pi");
    EXPECT_EQ(n, "3\\pi");
    EXPECT_EQ(d, "4");
    PiMultipleLabel(n, d, -3.14159265358979323846L, 100, "p");
    EXPECT_EQ(n, "-p");
    EXPECT_EQ(d, "");
}

TEST(TickLabels, PixelRoundingAgreesWithTheShellRounding) {
    for (Real x : {0.0L, 0.5L, 0.51L, 2.5L, -2.5L, -3.7L, 1e12L, -1e12L, 2147483646.5L, 123.4999L, -0.49L})
        EXPECT_EQ(RoundToPixel(x), RoundToInt(x)) << double(x);
}

}  // namespace
}  // namespace marlith
