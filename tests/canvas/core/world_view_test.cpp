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
    // Halves whichever way the processor's rounding to even goes, and a unit of the last place
    // on either side of them; the same rule maps world points to pixels.
    const Real halves[] = {0.5L, 1.5L, 2.5L, 3.5L, 1000000000.5L, 2147483646.5L};
    for (const Real h : halves) {
        const int below = int(h - 0.5L);
        EXPECT_EQ(below, RoundToPixel(h)) << double(h);
        EXPECT_EQ(below, RoundToPixel(std::nextafter(h, Real(0)))) << double(h);
        EXPECT_EQ(below + 1, RoundToPixel(std::nextafter(h, Real(1e10)))) << double(h);
        EXPECT_EQ(-below, RoundToPixel(-h)) << double(h);
        if (h > 4) continue;
        WorldView v;
        const DrawingArea a = Area(8, 8);
        v.corners = ViewBox2D(0, 8, 0, 8);
        v.pixelsPerUnitX = v.pixelsPerUnitY = 1;
        for (const Real x : {h, std::nextafter(h, Real(0)), std::nextafter(h, Real(10))}) {
            TPoint p;
            EXPECT_TRUE(WorldToPixel(v, a, {x, 8 - x}, p));
            EXPECT_EQ(RoundToPixel(x), p.x) << double(x);
            EXPECT_EQ(RoundToPixel(8 - (8 - x)), p.y) << double(x);  // y = 8 - x loses the last places
        }
    }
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
    const DrawingArea a = Area(501, 301, 100, 40);
    SetView(v, a, 0, 0, 5, 3, true);  // 50 pixels per unit on both axes
    // One unit beyond the view: past the edge, shifted like the inside values.
    EXPECT_EQ(WorldToPixelX(v, a, 6), 100 + 501 + 1);
    EXPECT_EQ(WorldToPixelX(v, a, -6), 100 - 1);
    EXPECT_EQ(WorldToPixelY(v, a, -4), 40 + 301 + 1);
    EXPECT_EQ(WorldToPixelY(v, a, 4), 40 - 1);
    EXPECT_EQ(WorldToPixelX(v, a, NAN), 99);
    EXPECT_EQ(WorldToPixelY(v, a, NAN), 39);
    int out = 0;
    EXPECT_FALSE(WorldToPixelXChecked(v, a, 6, out));
    EXPECT_EQ(out, 602);
    EXPECT_FALSE(WorldToPixelYChecked(v, a, -4, out));
    EXPECT_EQ(out, 342);
    EXPECT_TRUE(WorldToPixelYChecked(v, a, 1, out));
    EXPECT_EQ(out, 140);
    TPoint p;
    EXPECT_FALSE(WorldToPixel(v, a, {6, 0}, p));
    EXPECT_EQ(p, (TPoint{602, 190}));
    EXPECT_FALSE(WorldToPixel(v, a, {0, 4}, p));
    EXPECT_EQ(p, (TPoint{350, 39}));
    // The view's edges count as inside.
    EXPECT_TRUE(WorldToPixel(v, a, {5, -3}, p));
    EXPECT_EQ(p, (TPoint{600, 340}));
    EXPECT_TRUE(WorldToPixel(v, a, {-5, 3}, p));
    EXPECT_EQ(p, (TPoint{100, 40}));
    // A rectangle reaching beyond the view is limited to the area (never mapped inside it).
    EXPECT_EQ(WorldRectToPixels(v, a, {-1, 9, -9, 1}), (TRect{300, 140, 601, 341}));
    EXPECT_EQ(WorldRectToPixels(v, a, {-9, 1, -1, 9}), (TRect{100, 40, 400, 240}));
}

TEST(WorldView, EdgesOfTheAreaCountAsInsideOnBothAxes) {
    // 32 pixels per unit on both axes, so that the edges fall on exact values: an offset of
    // exactly the width (height) is still inside, anything beyond it is off the area.
    WorldView v;
    const DrawingArea a = Area(257, 129, 10, 20);
    SetView(v, a, 0, 0, 4, 2, true);
    ASSERT_EQ(v.pixelsPerUnitX, 32);
    ASSERT_EQ(v.pixelsPerUnitY, 32);
    struct Case {
        Real world;
        bool inside;
        int pixel;
    };
    const Case alongX[] = {{-4, true, 10},          {-4 - 1 / 64.0L, false, 9},
                           {-4 + 257 / 32.0L, true, 10 + 257}, {-4 + 257 / 32.0L + 1 / 64.0L, false, 10 + 258}};
    for (const Case& c : alongX) {
        int out = 0;
        EXPECT_EQ(WorldToPixelXChecked(v, a, c.world, out), c.inside) << double(c.world);
        EXPECT_EQ(out, c.pixel) << double(c.world);
    }
    const Case alongY[] = {{2, true, 20},          {2 + 1 / 64.0L, false, 19},
                           {2 - 129 / 32.0L, true, 20 + 129}, {2 - 129 / 32.0L - 1 / 64.0L, false, 20 + 130}};
    for (const Case& c : alongY) {
        int out = 0;
        EXPECT_EQ(WorldToPixelYChecked(v, a, c.world, out), c.inside) << double(c.world);
        EXPECT_EQ(out, c.pixel) << double(c.world);
    }
    TPoint p;
    EXPECT_TRUE(WorldToPixel(v, a, {-4 + 257 / 32.0L, 2 - 129 / 32.0L}, p));
    EXPECT_EQ(p, (TPoint{267, 149}));
}

TEST(WorldView, PixelRectToWorldInvertsTheRectangle) {
    WorldView v;
    const DrawingArea a = Area(501, 301, 10, 20);
    SetView(v, a, 1, -1, 5, 3, true);  // x -4..6, y -4..2
    const ViewBox2D b = PixelRectToWorld(v, a, {10, 20, 510, 270});
    EXPECT_NEAR(double(b.xLow), -4, 1e-15);
    EXPECT_NEAR(double(b.xHigh), 6, 1e-15);
    EXPECT_NEAR(double(b.yHigh), 2, 1e-15);
    EXPECT_NEAR(double(b.yLow), -3, 1e-15);
    const Vec2 w = PixelToWorld(v, a, {60, 70});
    EXPECT_NEAR(double(w.x), -3, 1e-15);
    EXPECT_NEAR(double(w.y), 1, 1e-15);
}

TEST(WorldView, ScalesOfEachAxisFollowItsExtentAndPixels) {
    WorldView v;
    const DrawingArea a = Area(801, 201);
    SetView(v, a, 0, 0, 4, 1, true);
    EXPECT_EQ(v.unitsPerPixelX, 0.01L);
    EXPECT_EQ(v.unitsPerPixelY, 0.01L);
    SetView(v, a, 0, 0, 2, 5, true);
    EXPECT_EQ(v.unitsPerPixelX, 4 / 800.0L);
    EXPECT_EQ(v.unitsPerPixelY, 10 / 200.0L);
    EXPECT_NEAR(double(v.pixelsPerUnitX), 200, 1e-12);
    EXPECT_NEAR(double(v.pixelsPerUnitY), 20, 1e-12);
    // An area below two pixels along one axis counts as two there, not along the other.
    UpdateScales(v, Area(1, 201));
    EXPECT_EQ(v.unitsPerPixelX, 4);
    EXPECT_EQ(v.unitsPerPixelY, 10 / 200.0L);
    UpdateScales(v, Area(801, 0));
    EXPECT_EQ(v.unitsPerPixelX, 4 / 800.0L);
    EXPECT_EQ(v.unitsPerPixelY, 10);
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
    // A huge zoom factor (typed as a formula) must neither overflow the view nor reach zero, on
    // either axis.
    for (const bool corners : {false, true}) {
        SCOPED_TRACE(corners ? "corners" : "centre");
        WorldView v;
        const DrawingArea a = Area(801, 301);
        SetView(v, a, 0, 0, 5, 2, corners);
        v.zoomFactor = 1e2000L;
        for (int i = 0; i < 5; ++i) {
            const ViewChange c = ZoomChange(v, true);
            SetView(v, a, c.centreX, c.centreY, c.halfWidth, c.halfHeight, c.corners);
        }
        for (const Real h : {v.halfWidth, v.halfHeight}) {
            EXPECT_TRUE(std::isfinite(h));
            EXPECT_LE(h, kMaxHalfExtent);
        }
        EXPECT_TRUE(std::isfinite(v.pixelsPerUnitX));
        EXPECT_TRUE(std::isfinite(v.pixelsPerUnitY));
        for (int i = 0; i < 10; ++i) {
            const ViewChange c = ZoomChange(v, false);
            SetView(v, a, c.centreX, c.centreY, c.halfWidth, c.halfHeight, c.corners);
        }
        for (const Real h : {v.halfWidth, v.halfHeight}) EXPECT_GE(h, kMinHalfExtent);
        EXPECT_GT(v.unitsPerPixelX, 0);
        EXPECT_GT(v.unitsPerPixelY, 0);
        EXPECT_TRUE(std::isfinite(v.pixelsPerUnitX));
        EXPECT_TRUE(std::isfinite(v.pixelsPerUnitY));
    }
}

// Far from the origin the smallest half extent stays resolvable around the centre, whichever
// side of the origin the centre lies on.
TEST(WorldView, SmallestHalfExtentAtFarCentresOfEitherSign) {
    EXPECT_EQ(ClampHalfExtent(1e-30L, -1e10L), kMinRelativeHalfExtent * 1e10L);
    EXPECT_EQ(ClampHalfExtent(1e-30L, 1e10L), kMinRelativeHalfExtent * 1e10L);
    EXPECT_EQ(ClampHalfExtent(-3, -1), 3);  // a negative half extent counts by its size
    EXPECT_EQ(ClampHalfExtent(1e-30L, 0), kMinHalfExtent);
    EXPECT_EQ(ClampHalfExtent(NAN, -1e10L), kMinRelativeHalfExtent * 1e10L);
    EXPECT_EQ(ClampHalfExtent(1e-30L, -INFINITY), kMinHalfExtent);
    const Real least = kMinRelativeHalfExtent * 1e10L;
    const DrawingArea a = Area(801, 301);
    for (const Real centre : {1e10L, -1e10L}) {
        SCOPED_TRACE(double(centre));
        WorldView v;
        SetView(v, a, centre, 0, 1e-30L, 0, false);  // centre mode: the half-width
        EXPECT_NEAR(double(v.halfWidth), double(least), 1e-9);
        EXPECT_GT(v.corners.xHigh, v.corners.xLow);
        SetView(v, a, 0, centre, 1, 1e-30L, true);  // corners mode: the half-height
        EXPECT_NEAR(double(v.halfHeight), double(least), 1e-6);
        EXPECT_GT(v.corners.yHigh, v.corners.yLow);
        EXPECT_EQ(v.halfWidth, 1);
        // Zooming in there stops at the same smallest extent.
        for (int i = 0; i < 3; ++i) {
            const ViewChange c = ZoomChange(v, false);
            EXPECT_GE(c.halfHeight, least);
            SetView(v, a, c.centreX, c.centreY, c.halfWidth, c.halfHeight, c.corners);
        }
        EXPECT_NEAR(double(v.halfHeight), double(least), 1e-6);
        EXPECT_NEAR(double(v.halfWidth), 1 / 1.331, 1e-12);
    }
}

TEST(WorldView, DegenerateAreaAndCornersStayUsable) {
    WorldView v;
    const DrawingArea a = Area(1, 1);
    SetView(v, a, 0, 0, 0, 0, true);
    EXPECT_EQ(v.halfWidth, kMinHalfExtent);
    EXPECT_EQ(v.halfHeight, kMinHalfExtent);
    EXPECT_TRUE(std::isfinite(v.pixelsPerUnitX));
    EXPECT_TRUE(std::isfinite(v.pixelsPerUnitY));
    EXPECT_TRUE(std::isfinite(v.aspect));
}

}  // namespace
}  // namespace marlith
