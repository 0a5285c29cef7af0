/*
 * Tests the tick routines against hand-computed views. The first group covers FitTickSpacing: the
 * tests expect it to grow intervals by factors of ten until the ticks fit at eight pixels each,
 * adjust decimals, and report integer tick bounds and a result code. Later tests cover the world
 * lengths of tick marks, label formatting, fractions of pi, and pixel rounding. Each spacing test
 * builds an area with Area and a corners-mode view with CornersView, runs the fit on fresh
 * settings, and compares intervals, decimals and bounds.
 */
#include "canvas/core/ticks.h"
#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace marlith {
namespace {

// An area of w x h pixels and a corners-mode view on it.
DrawingArea Area(int w, int h) {
    DrawingArea a;
    a.width = w;
    a.height = h;
    return a;
}

// The last argument picks corners mode, so both half extents are kept as given instead of one
// following the area's shape.
WorldView CornersView(const DrawingArea& a, Real cx, Real cy, Real hw, Real hh) {
    WorldView v;
    SetView(v, a, cx, cy, hw, hh, true);
    return v;
}

// One table row: the starting half extent, interval and decimals of the axis under test, then the
// interval, decimals and first and last tick indices expected after the fit.
struct FitCase {
    Real halfExtent;
    Real interval;
    int decimals;
    Real wantInterval;
    int wantDecimals;
    int wantFirst, wantLast;
};

// One axis of the fit, as the test sets it up and reads it back.
struct AxisFit {
    Real interval;
    int decimals;
    int first, last;
};

TEST(TickSpacing, TableOfViewsOnEitherAxis) {
    // The axis under test spans 800 pixels: at most 100 ticks across (one per eight pixels).
    const FitCase cases[] = {
        {5, 1, 0, 1, 0, -5, 5},
        {50, 1, 0, 1, 0, -50, 50},          // exactly 100 ticks: still fits
        {51, 1, 0, 10, 0, -5, 5},           // 102 ticks: grows by 10
        {5000, 1, 0, 100, 0, -50, 50},      // grows by tens: 10, 100
        {0.2L, 1, 0, 0.1L, 1, -2, 2},       // interval above three half extents: half the half extent
        {0.005L, 0.001L, 0, 0.001L, 3, -5, 5},
        {0.00005L, 0.00001L, 0, 0.00001L, 4, -5, 5},  // decimals stop at 4
        {5, 1, 12, 1, 12, -5, 5},           // suffix mark kept
        {5, 0, 0, 1, 0, -5, 5},             // a zero interval is reset, never loops
        {5, NAN, 0, 1, 0, -5, 5},
    };
    // The other axis spans 301 pixels (at most 37 ticks) over a half extent of 20 with ticks
    // 1 apart: its interval grows to 10 there, where 800 pixels would have kept it.
    const AxisFit other{10, 2, -2, 2};
    // Each row runs on both axes, with the tested and fixed axes swapped, to show the fit treats x
    // and y alike.
    for (const bool alongY : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << (alongY ? "y axis, " : "x axis, ") << double(c.halfExtent));
            const DrawingArea a = alongY ? Area(301, 800) : Area(800, 301);
            // For the row with half extent 51, the span is 102 units. At interval 1 that is 102
            // ticks, more than 800 / 8 = 100, so the interval becomes 10 and the indices ±51 / 10
            // truncate to -5 and 5.
            const WorldView v = CornersView(a, 0, 0, alongY ? 20 : c.halfExtent, alongY ? c.halfExtent : 20);
            AxisSettings s;
            s.scaleFlags = kNumbersOnX | kNumbersOnY;
            s.tickIntervalX = alongY ? 1 : c.interval;
            s.tickIntervalY = alongY ? c.interval : 1;
            // The casts are there because the decimals fields are int16_t. The fixed axis starts
            // with 2 decimals and must keep them after its interval grows.
            s.decimalsX = std::int16_t(alongY ? 2 : c.decimals);
            s.decimalsY = std::int16_t(alongY ? c.decimals : 2);
            TickBounds b;
            const TickFitResult r = FitTickSpacing(v, a, s, b);
            const AxisFit x{s.tickIntervalX, s.decimalsX, b.firstX, b.lastX};
            const AxisFit y{s.tickIntervalY, s.decimalsY, b.firstY, b.lastY};
            const AxisFit& tested = alongY ? y : x;
            const AxisFit& fixed = alongY ? x : y;
            EXPECT_NEAR(double(tested.interval), double(c.wantInterval), double(c.wantInterval) * 1e-12);
            EXPECT_EQ(tested.decimals, c.wantDecimals);
            EXPECT_EQ(tested.first, c.wantFirst);
            EXPECT_EQ(tested.last, c.wantLast);
            EXPECT_EQ(fixed.interval, other.interval);
            EXPECT_EQ(fixed.decimals, other.decimals);
            EXPECT_EQ(fixed.first, other.first);
            EXPECT_EQ(fixed.last, other.last);
            // Ticks are expected to stay switched on (1) whenever the indices fit.
            EXPECT_EQ(s.ticks, 1);
            EXPECT_EQ(r.code, kTickFitGrown);  // the other axis grew in every case
            EXPECT_TRUE(r.changed);
        }
    }
}

TEST(TickSpacing, UnchangedIntervalsReportNoChange) {
    const DrawingArea a = Area(801, 301);
    const WorldView v = CornersView(a, 0, 0, 5, 3);
    AxisSettings s;
    s.tickIntervalX = 1;
    // Spans of 10 and 6 units give 10 and 12 ticks, under 801 / 8 and 301 / 8, so neither interval
    // changes. The y bounds are ±3 / 0.5 = ±6.
    s.tickIntervalY = 0.5L;
    TickBounds b;
    const TickFitResult r = FitTickSpacing(v, a, s, b);
    EXPECT_EQ(r.code, kTickFitSame);
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(b.firstX, -5);
    EXPECT_EQ(b.lastX, 5);
    EXPECT_EQ(b.firstY, -6);
    EXPECT_EQ(b.lastY, 6);
}

TEST(TickSpacing, BoundsFollowTheTickOriginOfEachAxis) {
    const DrawingArea a = Area(801, 401);
    const WorldView v = CornersView(a, 10, -20, 5, 3);  // x 5..15, y -23..-17
    AxisSettings s;
    TickBounds b;
    // The last two arguments are the tick origins along x and y. Each bound is the view edge minus
    // that origin, truncated toward zero.
    FitTickSpacing(v, a, s, b, 0.5L, -0.25L);
    EXPECT_EQ(b.firstX, 4);    // trunc(4.5)
    EXPECT_EQ(b.lastX, 14);    // trunc(14.5)
    EXPECT_EQ(b.firstY, -22);  // trunc(-22.75)
    EXPECT_EQ(b.lastY, -16);   // trunc(-16.75)
}

TEST(TickSpacing, FarViewOnEitherAxisSwitchesTicksOff) {
    const Vec2 centres[] = {{1e12L, 0}, {0, 1e12L}, {-1e12L, 0}, {0, -1e12L}};
    for (const Vec2 c : centres) {
        SCOPED_TRACE(::testing::Message() << double(c.x) << ", " << double(c.y));
        // A default area. With the view centred 1e12 units away, the tick indices are expected not
        // to fit an int, so ticks are switched off instead of bounds being reported.
        const DrawingArea a;
        const WorldView v = CornersView(a, c.x, c.y, 5, 5);
        AxisSettings s;
        TickBounds b;
        const TickFitResult r = FitTickSpacing(v, a, s, b);
        EXPECT_EQ(r.code, kTickFitIndexOverflow);
        EXPECT_EQ(s.ticks, 0);
    }
}

TEST(TickSpacing, HugeViewTerminatesOnEitherAxis) {
    const DrawingArea a = Area(801, 401);
    // Intervals of 1e-300 across spans near 1e300 need hundreds of tenfold steps. The test checks
    // the fit still ends, with finite intervals that meet the eight-pixel limit.
    const WorldView v = CornersView(a, 0, 0, 1e300L, 1e290L);
    AxisSettings t;
    t.tickIntervalX = 1e-300L;
    t.tickIntervalY = 1e-300L;
    TickBounds b;
    const TickFitResult r = FitTickSpacing(v, a, t, b);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(std::isfinite(t.tickIntervalX));
    EXPECT_TRUE(std::isfinite(t.tickIntervalY));
    EXPECT_LE(2 * v.halfWidth / t.tickIntervalX, a.width / 8.0L);
    EXPECT_LE(2 * v.halfHeight / t.tickIntervalY, a.height / 8.0L);
    // height / 80 is a tenth of the limit, so this keeps the y interval within one factor of ten
    // of the smallest interval that fits.
    EXPECT_GT(2 * v.halfHeight / t.tickIntervalY, a.height / 80.0L);  // not grown past the fit
}

TEST(TickGeometry, WorldLengthsFollowTheScaleOfTheirAxis) {
    const DrawingArea a = Area(401, 201);
    const WorldView v = CornersView(a, 0, 0, 4, 1);  // 0.02 x units, 0.01 y units per pixel
    AxisSettings s;
    // The expected lengths are 5 pixels at each axis' scale: 5 × 0.02 = 0.1 along x and 5 × 0.01 =
    // 0.05 along y. Grid marks are half those, and 0.14 is 7 pixels of x units.
    const TickGeometry g = ComputeTickGeometry(v, s, 5);
    EXPECT_NEAR(double(g.halfTickX), 0.1, 1e-15);
    EXPECT_NEAR(double(g.halfTickY), 0.05, 1e-15);
    EXPECT_NEAR(double(g.gridMarkHalfX), 0.05, 1e-15);
    EXPECT_NEAR(double(g.gridMarkHalfY), 0.025, 1e-15);
    EXPECT_NEAR(double(g.arrowLength), 0.14, 1e-15);  // along x units
}

TEST(TickLabels, Texts) {
    const std::string deg(1, char(176));
    // Rows read: value, decimals, logarithmic, pi, expected text. In logarithmic rows the value is
    // an exponent: 2 and -2 are written out as 100 and 0.01, while 5 and -4 stay in 10E form.
    // Decimals of 12 and 10 add the deg suffix.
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
    // Each row fills a fresh format, so no flag carries over from one row to the next.
    for (const auto& c : cases) {
        TickLabelFormat f;
        f.decimals = c.decimals;
        f.logarithmic = c.log;
        f.pi = c.pi;
        EXPECT_EQ(FormatTickLabel(c.x, f), c.want) << double(c.x);
    }
}

TEST(TickLabels, PowerOfTenForms) {
    // The flag picks the form. With it set, 3 is written out and 5 becomes 10^5; without it, -3 is
    // written out and -12 becomes 10E-12.
    EXPECT_EQ(PowerOfTenLabel(-3, false), "0.001");
    EXPECT_EQ(PowerOfTenLabel(3, true), "1000");
    EXPECT_EQ(PowerOfTenLabel(5, true), "10^5");
    EXPECT_EQ(PowerOfTenLabel(-12, false), "10E-12");
}

TEST(TickLabels, BestFractionAndPiMultiples) {
    // q is both input, the largest denominator to try, and output, so it is reset before every
    // call.
    int p = 0, q = 100;
    BestFraction(0.75L, p, q);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(q, 4);
    q = 100;
    BestFraction(-0.5L, p, q);
    EXPECT_EQ(p, -1);
    EXPECT_EQ(q, 2);
    q = 10;
    // With denominators up to 10, the result is 7/5 = 1.4.
    BestFraction(std::sqrt(2.0L), p, q);  // no close fraction: the one at the largest denominator
    EXPECT_EQ(q, 5);
    EXPECT_EQ(p, 7);
    q = 100;
    BestFraction(0, p, q);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(q, 1);
    std::string n, d;
    // The last argument is the text written for pi. The denominator string is empty when the value
    // is a whole multiple, as with -p.
    PiMultipleLabel(n, d, 3 * 3.14159265358979323846L / 4, 100, "\\pi");
    EXPECT_EQ(n, "3\\pi");
    EXPECT_EQ(d, "4");
    PiMultipleLabel(n, d, -3.14159265358979323846L, 100, "p");
    EXPECT_EQ(n, "-p");
    EXPECT_EQ(d, "");
}

TEST(TickLabels, PixelRoundingAgreesWithTheShellRounding) {
    // The values cover halves of both signs, near-halves, and magnitudes beyond 32 bits, and both
    // routines must agree on each of them.
    for (Real x : {0.0L, 0.5L, 0.51L, 2.5L, -2.5L, -3.7L, 1e12L, -1e12L, 2147483646.5L, 123.4999L, -0.49L})
        EXPECT_EQ(RoundToPixel(x), RoundToInt(x)) << double(x);
}

}  // namespace
}  // namespace marlith
