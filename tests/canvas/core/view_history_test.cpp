/*
 * Tests saving and restoring views through the history stack, the zoom and pan arithmetic, and the
 * number parsing, range checks and fixed formatting behind the view commands. History tests push a
 * SaveView record before each change, then call Pop, RestoreView and RecomputeView in that order.
 * The expectations show that a restored record holds its saved values until the recomputation fits
 * it to the area.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/core/view_commands.h"
#include "canvas/core/view_record.h"

namespace marlith {
namespace {

TEST(ViewHistory, ZoomTwiceThenPopTwiceReturnsStepByStep) {
    for (const bool corners : {false, true}) {
        SCOPED_TRACE(corners ? "corners" : "centre");
        WorldView v;
        AxisSettings s;
        DrawingArea a;
        a.width = 801;
        a.height = 301;
        // In centre mode the half-height argument 0 is replaced by one derived from the area, 5 ×
        // 301 / 801. In corners mode the 4 is kept.
        SetView(v, a, 1, -2, 5, corners ? 4 : 0, corners);
        const Real hh = v.halfHeight;  // 5 * 301 / 801 in centre mode
        ViewHistoryStack h;
        // Each step pushes the current view first, so the two pops return the view after the first
        // zoom and then the original.
        for (int i = 0; i < 2; ++i) {
            h.Push(SaveView(v, s));
            // Passing false zooms in: both half extents divide by 1.1, so two steps divide them by
            // 1.21.
            const ViewChange c = ZoomChange(v, false);
            SetView(v, a, c.centreX, c.centreY, c.halfWidth, c.halfHeight, c.corners);
        }
        EXPECT_NEAR(double(v.halfWidth), 5 / 1.21, 1e-15);
        EXPECT_NEAR(double(v.halfHeight), double(hh) / 1.21, 1e-15);
        ViewRecord r;
        ASSERT_TRUE(h.Pop(r));
        RestoreView(r, v, s);
        RecomputeView(v, a);
        EXPECT_NEAR(double(v.halfWidth), 5 / 1.1, 1e-15);
        EXPECT_NEAR(double(v.halfHeight), double(hh) / 1.1, 1e-15);
        ASSERT_TRUE(h.Pop(r));
        RestoreView(r, v, s);
        RecomputeView(v, a);
        EXPECT_EQ(v.halfWidth, 5);
        EXPECT_NEAR(double(v.halfHeight), double(hh), 1e-15);
        EXPECT_EQ(v.centreX, 1);
        EXPECT_EQ(v.centreY, -2);
        // A pop on an empty stack returns false and leaves the stack empty.
        EXPECT_FALSE(h.Pop(r));
        EXPECT_TRUE(h.Empty());
    }
}

TEST(ViewHistory, CentreRecordRestoredIntoCornersWindowReturnsToCentreMode) {
    WorldView v;
    AxisSettings s;
    DrawingArea a;
    a.width = 801;
    a.height = 401;
    SetView(v, a, 1, 2, 3, 0, false);
    const ViewRecord r = SaveView(v, s);
    SetView(v, a, 0, 0, 10, 10, true);
    // Set to 1 so the restore can be seen resetting it to 0 while switching back to centre mode.
    s.axes = 1;
    RestoreView(r, v, s);
    EXPECT_EQ(v.viewMode, kViewCentre);
    EXPECT_EQ(s.axes, 0);
    // Before any recomputation the view holds the record's values as they were saved.
    EXPECT_EQ(v.centreX, r.values[0]);
    EXPECT_EQ(v.centreY, r.values[1]);
    EXPECT_EQ(v.halfWidth, r.values[2]);
    EXPECT_EQ(v.halfHeight, r.values[3]);
    EXPECT_EQ(v.aspect, r.aspect);
    // The record holds the half-height derived at save time, not the 3 passed as half-width, so
    // the two stored values differ.
    EXPECT_NE(r.values[2], r.values[3]);
    RecomputeView(v, a);
    EXPECT_EQ(v.centreX, 1);
    EXPECT_EQ(v.halfWidth, 3);
    // After recomputation the half-height follows the new area: 3 × 401 / 801.
    EXPECT_NEAR(double(v.halfHeight), 3.0 * 401 / 801, 1e-15);
}

TEST(ViewHistory, CornersRecordKeepsTheCorners) {
    WorldView v;
    AxisSettings s;
    DrawingArea a;
    a.width = 801;
    a.height = 301;
    SetView(v, a, 2, -3, 4, 1, true);
    s.tickIntervalY = 0.25L;
    const ViewRecord r = SaveView(v, s);
    // A corners record stores the corners themselves: x from 2 - 4 to 2 + 4, and y from -3 - 1 to
    // -3 + 1.
    EXPECT_EQ(r.values[0], -2);
    EXPECT_EQ(r.values[1], 6);
    EXPECT_EQ(r.values[2], -4);
    EXPECT_EQ(r.values[3], -2);
    EXPECT_EQ(r.viewMode, kViewCorners);
    WorldView w;
    AxisSettings t;
    RestoreView(r, w, t);
    RecomputeView(w, a);
    EXPECT_EQ(w.corners.xLow, -2);
    EXPECT_EQ(w.corners.xHigh, 6);
    EXPECT_EQ(w.corners.yLow, -4);
    EXPECT_EQ(w.corners.yHigh, -2);
    EXPECT_EQ(w.centreY, -3);
    EXPECT_EQ(t.tickIntervalY, 0.25L);
    // The expected aspect is 801 × 2 / (8 × 301), from an 8 by 2 unit view on 801 by 301 pixels.
    EXPECT_NEAR(double(w.aspect), 801.0 * 2 / (8 * 301), 1e-15);
}

TEST(ViewCommands, ZoomAndPanArithmetic) {
    WorldView v;
    DrawingArea a;
    a.width = 801;
    a.height = 301;
    SetView(v, a, 1, -2, 4, 2, true);
    EXPECT_EQ(v.viewMode, kViewCorners);
    ViewChange c = ZoomChange(v, true);
    // Zooming out multiplies both half extents by 1.1, so 4 becomes 4.4 and 2 becomes 2.2; the
    // centre is kept.
    EXPECT_NEAR(double(c.halfWidth), 4.4, 1e-15);
    EXPECT_NEAR(double(c.halfHeight), 2.2, 1e-15);
    EXPECT_EQ(c.centreX, 1);
    EXPECT_EQ(c.centreY, -2);
    EXPECT_TRUE(c.corners);
    c = ZoomChange(v, false);
    EXPECT_NEAR(double(c.halfWidth), 4 / 1.1, 1e-15);
    EXPECT_NEAR(double(c.halfHeight), 2 / 1.1, 1e-15);
    // A pan moves by a fraction of the full width along x and of the full height along y.
    c = PanChange(v, 0.01L, 0);
    // 0.01 of the full width 8 is 0.08, moving x from 1 to 1.08. Below, -0.01 of the full height 4
    // moves y by -0.04.
    EXPECT_NEAR(double(c.centreX), 1.08, 1e-15);
    EXPECT_EQ(c.centreY, -2);
    c = PanChange(v, 0, -0.01L);
    EXPECT_EQ(c.centreX, 1);
    EXPECT_NEAR(double(c.centreY), -2.04, 1e-15);
    c = PanChange(v, 0.25L, 0.5L);
    // 0.25 × 8 = 2 and 0.5 × 4 = 2 move the centre to (3, 0), and the extents are unchanged.
    EXPECT_NEAR(double(c.centreX), 3, 1e-15);
    EXPECT_NEAR(double(c.centreY), 0, 1e-15);
    EXPECT_EQ(c.halfWidth, 4);
    EXPECT_EQ(c.halfHeight, 2);
    EXPECT_TRUE(c.corners);
    // A centre-mode window keeps its mode.
    WorldView w;
    SetView(w, a, 0, 0, 5, 0, false);
    c = ZoomChange(w, true);
    EXPECT_FALSE(c.corners);
    EXPECT_NEAR(double(c.halfWidth), 5.5, 1e-15);
    // The height again follows the area: 5.5 × 301 / 801.
    EXPECT_NEAR(double(c.halfHeight), 5.5 * 301 / 801, 1e-15);
    EXPECT_FALSE(PanChange(w, 0.01L, 0).corners);
}

TEST(TextToNumber, PlainDecimalConversion) {
    struct Case {
        const char* text;
        double want;
        int code;
    } cases[] = {
        {"1.5", 1.5, 0},   {"  -2e3", -2000, 0}, {"+.25x", 0.25, 0}, {"3.", 3, 0},      {"abc", 0, 0},
        {"", 0, 0},        {"1e", 1, 0},         {"7e+", 7, 0},      {"-", 0, 0},       {"1,5", 1, 0},
        {"nan", 0, 0},     {"inf", 0, 0},        {"0x10", 0, 0},     {"1e-6000", 0, 0}, {"1e6000", 0, 17},
    };
    for (const auto& c : cases) {
        // v starts at 99 so each row shows what the conversion writes. Text with no leading number
        // gives 0, and trailing text after a number is ignored. Only the overflowing exponent
        // returns 17, and it also stores 0.
        Real v = 99;
        EXPECT_EQ(DecimalTextToNumber(c.text, v), c.code) << c.text;
        EXPECT_EQ(double(v), c.want) << c.text;
    }
    Real v = 0;
    DecimalTextToNumber("0.1", v);
    EXPECT_EQ(v, 0.1L);  // full 80-bit precision
}

TEST(ViewCommands, ZoomFactorAndPanPercentageChecks) {
    // Zero, negatives, NaN and values below kMinZoomFactor give the positive-value code; values
    // above kMaxZoomFactor give out-of-range.
    EXPECT_EQ(CheckZoomFactor(0), kCodePositiveValue);
    EXPECT_EQ(CheckZoomFactor(-2), kCodePositiveValue);
    EXPECT_EQ(CheckZoomFactor(1e-17L), kCodePositiveValue);
    EXPECT_EQ(CheckZoomFactor(NAN), kCodePositiveValue);
    EXPECT_EQ(CheckZoomFactor(2), kCodeOk);
    EXPECT_EQ(CheckZoomFactor(0.5L), kCodeOk);
    EXPECT_EQ(CheckZoomFactor(1e100L), kCodeOutOfRange);
    // The limits themselves are accepted.
    EXPECT_EQ(CheckZoomFactor(kMinZoomFactor), kCodeOk);
    EXPECT_EQ(CheckZoomFactor(kMaxZoomFactor), kCodeOk);
    // One representable step past either limit changes the result.
    EXPECT_EQ(CheckZoomFactor(std::nextafter(kMaxZoomFactor, INFINITY)), kCodeOutOfRange);
    EXPECT_EQ(CheckZoomFactor(std::nextafter(kMinZoomFactor, 0.0L)), kCodePositiveValue);
    EXPECT_EQ(CheckPanPercentage(1), kCodeOk);
    EXPECT_EQ(CheckPanPercentage(0), kCodePositiveValue);
    // Any positive percentage up to 1e6 is accepted, however small.
    EXPECT_EQ(CheckPanPercentage(1e-16L), kCodeOk);
    EXPECT_EQ(CheckPanPercentage(1e6L), kCodeOk);
    EXPECT_EQ(CheckPanPercentage(std::nextafter(1e6L, INFINITY)), kCodeOutOfRange);
    EXPECT_EQ(CheckPanPercentage(NAN), kCodePositiveValue);
    // Arguments are value, field width and decimals. Shorter results are padded on the left to the
    // width, as "   2.5" shows, while "1.10000" fills a width of 7 exactly.
    EXPECT_EQ(FormatFixed(1.1L, 7, 5), "1.10000");
    EXPECT_EQ(FormatFixed(1, 4, 2), "1.00");
    EXPECT_EQ(FormatFixed(2.5L, 6, 1), "   2.5");
}

}  // namespace
}  // namespace marlith
