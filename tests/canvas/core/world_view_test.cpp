#include "canvas/core/world_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "canvas/core/view_commands.h"
#include "tests/canvas/core/recording_surface.h"

namespace marlith {
namespace {

DrawingArea Area(int w, int h, int left = 0, int top = 0) {
    DrawingArea a;
    a.width = w;
    a.height = h;
    a.left = left;
    a.top = top;
    return a;
}

TEST(RoundToPixel, NearestHalvesTowardZeroSaturating) {
    struct Case {
        Real x;
        int want;
    } cases[] = {{2.5L, 2},  {2.51L, 3}, {-2.5L, -2}, {-3.7L, -4},          {1e12L, 2147483647},
                 {-1e12L, -2147483647},  {0.49L, 0},  {NAN, 0},              {INFINITY, 2147483647}};
    for (const auto& c : cases) EXPECT_EQ(RoundToPixel(c.x), c.want) << double(c.x);
}

TEST(WorldView, NewWindowOn501PixelsMapsCornersToEdges) {
    WorldView v;
    const DrawingArea a = Area(501, 401);
    RecomputeView(v, a);
    EXPECT_EQ(v.unitsPerPixelX, 0.02L);
    EXPECT_EQ(WorldToPixelX(v, a, -5), 0);
    EXPECT_EQ(WorldToPixelX(v, a, 5), 500);
    // Centre mode: the half-height follows the area's shape.
    EXPECT_NEAR(double(v.halfHeight), 5.0 * 401 / 501, 1e-15);
    EXPECT_EQ(WorldToPixelY(v, a, v.corners.yHigh), 0);
    EXPECT_EQ(WorldToPixelY(v, a, v.corners.yLow), 400);
    EXPECT_EQ(WorldToPixelY(v, a, 0), 200);
}

TEST(WorldView, MappingRoundTripsEveryPixelWithOffsets) {
    WorldView v;
    const DrawingArea a = Area(640, 480, 30, 20);
    SetView(v, a, 1.25L, -3, 7, 2, true);
    for (int px = a.left; px < a.left + a.width; px += 7) {
        EXPECT_EQ(WorldToPixelX(v, a, PixelToWorldX(v, a, px)), px);
    }
    for (int py = a.top; py < a.top + a.height; py += 5) {
        EXPECT_EQ(WorldToPixelY(v, a, PixelToWorldY(v, a, py)), py);
    }
    // Raw mapping agrees with the rounded one.
    EXPECT_NEAR(double(WorldToPixelXRaw(v, a, PixelToWorldX(v, a, 100))), 100.0, 1e-9);
}

TEST(WorldView, OffAreaValuesIncludeTheOffsets) {
    WorldView v;
    const DrawingArea a = Area(501, 501, 100, 40);
    RecomputeView(v, a);
    // One unit right of the view: beyond the right edge, shifted like the inside values.
    EXPECT_EQ(WorldToPixelX(v, a, 6), 100 + 501 + 1);
    EXPECT_EQ(WorldToPixelX(v, a, -6), 100 - 1);
    EXPECT_EQ(WorldToPixelY(v, a, -6), 40 + 501 + 1);
    EXPECT_EQ(WorldToPixelY(v, a, 6), 40 - 1);
    EXPECT_EQ(WorldToPixelX(v, a, NAN), 99);
    int out = 0;
    EXPECT_FALSE(WorldToPixelXChecked(v, a, 6, out));
    EXPECT_EQ(out, 602);
    TPoint p;
    EXPECT_FALSE(WorldToPixel(v, a, {6, 0}, p));
    EXPECT_EQ(p, (TPoint{602, 290}));
    // The view's edges count as inside.
    EXPECT_TRUE(WorldToPixel(v, a, {5, -5}, p));
    EXPECT_EQ(p, (TPoint{600, 540}));
    // A rectangle reaching beyond the view is limited to the area (never mapped inside it).
    const TRect r = WorldRectToPixels(v, a, {-1, 9, -9, 1});
    EXPECT_EQ(r, (TRect{300, 240, 601, 541}));
}

TEST(WorldView, PixelRectToWorldInvertsTheRectangle) {
    WorldView v;
    const DrawingArea a = Area(501, 501);
    RecomputeView(v, a);
    const ViewBox2D b = PixelRectToWorld(v, a, {0, 0, 500, 250});
    EXPECT_NEAR(double(b.xLow), -5, 1e-15);
    EXPECT_NEAR(double(b.xHigh), 5, 1e-15);
    EXPECT_NEAR(double(b.yHigh), 5, 1e-15);
    EXPECT_NEAR(double(b.yLow), 0, 1e-15);
}

TEST(WorldView, ResizeKeepsHalfWidthInCentreModeAndCornersInCornersMode) {
    WorldView v;
    RecomputeView(v, Area(501, 501));
    RecomputeView(v, Area(1001, 501));
    EXPECT_EQ(v.halfWidth, 5);
    EXPECT_NEAR(double(v.halfHeight), 5.0 * 501 / 1001, 1e-15);

    WorldView c;
    SetView(c, Area(501, 501), 0, 0, 4, 2, true);
    RecomputeView(c, Area(801, 301));
    EXPECT_EQ(c.corners.xLow, -4);
    EXPECT_EQ(c.corners.yHigh, 2);
    EXPECT_NEAR(double(c.aspect), 801.0 * 4 / (8 * 301), 1e-15);
    EXPECT_NEAR(double(c.unitsPerPixelY), 4.0 / 300, 1e-15);
}

TEST(WorldView, SetViewCentreWidensToShowTheRequestedHeight) {
    WorldView v;
    const DrawingArea a = Area(801, 401);
    SetView(v, a, 1, 2, 3, 10, false);
    EXPECT_EQ(v.viewMode, kViewCentre);
    EXPECT_NEAR(double(v.halfHeight), 10, 1e-12);
    EXPECT_NEAR(double(v.halfWidth), 10.0 * 801 / 401, 1e-12);
    EXPECT_EQ(v.centreX, 1);
}

TEST(WorldView, RepeatedZoomStaysFiniteAndPositive) {
    // A huge zoom factor (typed as a formula) must neither overflow the view nor reach zero.
    WorldView v;
    const DrawingArea a = Area(501, 501);
    RecomputeView(v, a);
    v.zoomFactor = 1e2000L;
    for (int i = 0; i < 5; ++i) {
        const ViewChange c = ZoomChange(v, true);
        SetView(v, a, c.centreX, c.centreY, c.halfWidth, c.halfHeight, c.corners);
    }
    EXPECT_TRUE(std::isfinite(v.halfWidth));
    EXPECT_LE(v.halfWidth, kMaxHalfExtent);
    EXPECT_TRUE(std::isfinite(v.pixelsPerUnitX));
    for (int i = 0; i < 10; ++i) {
        const ViewChange c = ZoomChange(v, false);
        SetView(v, a, c.centreX, c.centreY, c.halfWidth, c.halfHeight, c.corners);
    }
    EXPECT_GE(v.halfWidth, kMinHalfExtent);
    EXPECT_GT(v.unitsPerPixelX, 0);
    EXPECT_TRUE(std::isfinite(v.pixelsPerUnitX));
    // Far from the origin the smallest half extent stays resolvable around the centre.
    SetView(v, a, 1e10L, 0, 1e-30L, 0, false);
    EXPECT_GE(v.halfWidth, 1e10L * kMinRelativeHalfExtent);
    EXPECT_GT(v.corners.xHigh, v.corners.xLow);
}

TEST(WorldView, DegenerateAreaAndCornersStayUsable) {
    WorldView v;
    const DrawingArea a = Area(1, 1);
    SetView(v, a, 0, 0, 0, 0, true);
    EXPECT_GT(v.halfWidth, 0);
    EXPECT_TRUE(std::isfinite(v.pixelsPerUnitX));
    EXPECT_TRUE(std::isfinite(v.aspect));
}

}  // namespace
}  // namespace marlith
