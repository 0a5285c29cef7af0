#include "canvas/core/canvas_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tests/canvas/core/recording_surface.h"

namespace marlith {
namespace {

void ExpectPoint(Vec2 p, double x, double y) {
    EXPECT_NEAR(double(p.x), x, 1e-12);
    EXPECT_NEAR(double(p.y), y, 1e-12);
}

TEST(ClipSegment, MissesTouchesCrossesAndCuts) {
    // Missing the rectangle: false, ends unchanged.
    Vec2 a{-3, 5}, b{3, 6};
    EXPECT_FALSE(ClipSegment(-1, 1, -1, 1, a, b, false));
    ExpectPoint(a, -3, 5);
    ExpectPoint(b, 3, 6);
    // Touching one corner only: both ends at the corner.
    a = {0, 2};
    b = {2, 0};
    EXPECT_TRUE(ClipSegment(-1, 1, -1, 1, a, b, false));
    ExpectPoint(a, 1, 1);
    ExpectPoint(b, 1, 1);
    // Inside to outside: cut at the border.
    a = {0, 0};
    b = {4, 2};
    EXPECT_TRUE(ClipSegment(-1, 1, -1, 1, a, b, false));
    ExpectPoint(a, 0, 0);
    ExpectPoint(b, 1, 0.5);
    // Both outside, crossing: the two crossings in the order along a -> b.
    a = {3, 0.5};
    b = {-3, -0.5};
    EXPECT_TRUE(ClipSegment(-1, 1, -1, 1, a, b, false));
    ExpectPoint(a, 1, 0.5 / 3);
    ExpectPoint(b, -1, -0.5 / 3);
    // Both inside without force: unchanged; with force: moved out to the border.
    a = {-0.5, 0};
    b = {0.5, 0};
    EXPECT_TRUE(ClipSegment(-1, 1, -1, 1, a, b, false));
    ExpectPoint(a, -0.5, 0);
    EXPECT_TRUE(ClipSegment(-1, 1, -1, 1, a, b, true));
    ExpectPoint(a, -1, 0);
    ExpectPoint(b, 1, 0);
    // Vertical segment: only top and bottom count; a crossing within 1e-13 outside a side counts.
    a = {1 + 5e-14L, -3};
    b = {1 + 5e-14L, 3};
    EXPECT_TRUE(ClipSegment(-1, 1, -1, 1, a, b, false));
    ExpectPoint(a, 1, -1);
    ExpectPoint(b, 1, 1);
    EXPECT_FALSE(ClipSegmentByValue(-1, 1, -1, 1, {1.1L, -3}, {1.1L, 3}, false));
}

// The quick refusal never drops a segment of which anything lies in the box or within the
// clip's tolerance of it: segments from a spread of magnitudes, near and far from the sides.
TEST(ClipSegment, QuickRefusalOnlyForSegmentsThatMissTheBox) {
    std::uint64_t state = 12345;
    auto next = [&]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return Real((state >> 11) & ((1ULL << 53) - 1)) / Real(1ULL << 53);
    };
    int refused = 0;
    for (const Real scale : {1e-9L, 1.0L, 1e6L, 1e250L}) {
        const Real x1 = -scale, x2 = 2 * scale, y1 = -3 * scale, y2 = scale;
        for (int k = 0; k < 4000; ++k) {
            const Vec2 a{(next() * 6 - 3) * scale, (next() * 10 - 5) * scale};
            const Vec2 b = k % 3 == 0 ? Vec2{a.x + (next() - 0.5L) * 1e-12L * scale, a.y} : Vec2{(next() * 6 - 3) * scale, (next() * 10 - 5) * scale};
            if (!SegmentMissesBox(x1, x2, y1, y2, a, b)) continue;
            ++refused;
            const Real tol = kCanvasTolerance + 1e-12L * scale;
            for (int i = 0; i <= 64; ++i) {
                const Real t = Real(i) / 64;
                const Vec2 p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
                ASSERT_FALSE(x1 - tol <= p.x && p.x <= x2 + tol && y1 - tol <= p.y && p.y <= y2 + tol)
                    << double(scale) << " " << k;
            }
            Vec2 c = a, d = b;
            EXPECT_FALSE(ClipSegment(x1, x2, y1, y2, c, d, false));
        }
    }
    EXPECT_GT(refused, 4000);
    // Ends just beyond a side, within the tolerance band, are not refused at once: the clip
    // decides (here it keeps the touching end).
    EXPECT_FALSE(SegmentMissesBox(-1, 1, -1, 1, {1 + 1e-14L, 0}, {1 + 1e-14L, 0.5L}));
}

TEST(ClipSegment, WideRectangleAwayFromTheOrigin) {
    // x 0..8, y -1..1: the crossings with the bottom and top lie at x 10/3 and 14/3, inside the
    // x limits but outside the y limits.
    Vec2 a{2, -3}, b{6, 3};
    EXPECT_TRUE(ClipSegment(0, 8, -1, 1, a, b, false));
    ExpectPoint(a, 10.0 / 3, -1);
    ExpectPoint(b, 14.0 / 3, 1);
    // Crossing the left and right sides at y -0.5 and 0.5 (x limits 2..6 here).
    a = {0, -1};
    b = {8, 1};
    EXPECT_TRUE(ClipSegment(2, 6, -0.75L, 3, a, b, false));
    ExpectPoint(a, 2, -0.5);
    ExpectPoint(b, 6, 0.5);
    // Passing above the rectangle: nothing left, ends unchanged.
    a = {0, 2};
    b = {8, 1.5L};
    EXPECT_FALSE(ClipSegment(0, 8, -1, 1, a, b, false));
    ExpectPoint(a, 0, 2);
}

TEST(ClipSegment, ToViewShrinksTheViewByOnePixel) {
    WorldView v;
    DrawingArea a;
    RecomputeView(v, a);  // 501 x 501, 0.02 per pixel
    Vec2 p{-5, 5}, q{6, 5};  // on the top edge, one end outside
    EXPECT_FALSE(ClipSegmentToView(v, p, q));
    p = {-5, 5};
    q = {5, 5};  // both in view: drawn as it is
    EXPECT_TRUE(ClipSegmentToView(v, p, q));
    p = {0, 0};
    q = {10, 0};
    EXPECT_TRUE(ClipSegmentToView(v, p, q));
    ExpectPoint(q, 4.98, 0);
}

TEST(AngleOf, QuadrantsAndTheVerticals) {
    EXPECT_EQ(AngleOf(-1, 0), kPi);
    EXPECT_NEAR(double(AngleOf(-1, -1)), -3 * M_PI / 4, 1e-15);
    EXPECT_EQ(AngleOf(1e-17L, 2), kHalfPi);
    EXPECT_EQ(AngleOf(0, -3), -kHalfPi);
    EXPECT_NEAR(double(AngleOf(1, 1)), M_PI / 4, 1e-15);
}

TEST(StoredPlane, CollinearPointsKeepThePreviousPlane) {
    StoredPlane p;
    ASSERT_TRUE(p.SetThroughPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2}));
    EXPECT_NEAR(double(std::fabs(p.SignedDistance({5, 5, 3}))), 1, 1e-15);
    const StoredPlane before = p;
    EXPECT_FALSE(p.SetThroughPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}));
    EXPECT_EQ(p.normal.z, before.normal.z);
    EXPECT_EQ(p.offset, before.offset);
}

TEST(ArrowheadPoints, LengthAndWidthInPixelsForAnyAspect) {
    Vec2 l{9, 9}, r{9, 9};
    // Along x, ratio 1: back by L, half-base 0.45 L.
    ASSERT_TRUE(ArrowheadPoints({3, 0}, 0.14L, 1, l, r));
    ExpectPoint(l, -0.14, 0.063);
    ExpectPoint(r, -0.14, -0.063);
    // Aspect 2, pointing up: twice the length tall in y units, 0.9 lengths wide in x units.
    ASSERT_TRUE(ArrowheadPoints({0, 2 * 0.5L}, 0.5L, 2, l, r));
    EXPECT_NEAR(double(l.y), -1.0, 1e-12);
    EXPECT_NEAR(std::fabs(double(l.x - r.x)), 0.9 * 0.5, 1e-12);
    // Degenerate: outputs untouched.
    Vec2 l0{7, 7}, r0{8, 8};
    EXPECT_FALSE(ArrowheadPoints({0, 0}, 1, 1, l0, r0));
    ExpectPoint(l0, 7, 7);
    ExpectPoint(r0, 8, 8);
}

TEST(ClampToGridRange, LimitsAlongEitherAxis) {
    WorldView v;
    Vec2 a{-9, 0}, b{9, 0};
    EXPECT_TRUE(ClampToGridRange(v, true, a, b));
    EXPECT_EQ(a.x, -9);  // range off: unchanged
    v.gridRangeOn = 1;
    v.gridRange = {1, 4, -2, 3};
    EXPECT_TRUE(ClampToGridRange(v, true, a, b));
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(b.x, 4);
    Vec2 c{0, 5}, d{0, 8};
    EXPECT_FALSE(ClampToGridRange(v, false, c, d));
    // Along y the y limits apply, whatever the x limits say.
    Vec2 e{0, -5}, f{0, 8};
    EXPECT_TRUE(ClampToGridRange(v, false, e, f));
    EXPECT_EQ(e.y, -2);
    EXPECT_EQ(f.y, 3);
    EXPECT_EQ(e.x, 0);
    Vec2 g{-9, 0}, h{0.5L, 0};
    EXPECT_FALSE(ClampToGridRange(v, true, g, h));  // ends left of x 1
}

TEST(PolarRanges, AngleIntervalOfEachPosition) {
    struct Case {
        Real xl, xh, yl, yh;
        bool inside;
        double from, to;
    } cases[] = {
        {-1, 1, -1, 1, true, 0, 2 * M_PI},
        {1, 2, 1, 2, false, std::atan2(1, 2), std::atan2(2, 1)},           // right and above
        {1, 2, -2, -1, false, std::atan2(-2, 1), std::atan2(-1, 2)},       // right and below
        {1, 2, -1, 1, false, std::atan2(-1, 1), std::atan2(1, 1)},         // right, spanning
        {-2, -1, -1, 1, false, std::atan2(1, -1), std::atan2(-1, -1) + 2 * M_PI},  // left, spanning
        {-1, 1, 1, 2, false, std::atan2(1, 1), std::atan2(1, -1)},         // above, spanning
        {-1, 1, -2, -1, false, std::atan2(-1, -1), std::atan2(-1, 1)},     // below, spanning
    };
    for (const auto& c : cases) {
        Real from = 0, to = 0;
        EXPECT_EQ(PolarAngleRange(c.xl, c.xh, c.yl, c.yh, 0, 0, from, to), c.inside);
        EXPECT_NEAR(double(from), c.from, 1e-15);
        EXPECT_NEAR(double(to), c.to, 1e-15);
        EXPECT_LT(from, to);
    }
}

TEST(PolarRanges, NearestAndFarthestDistances) {
    Real n = 0, f = 0;
    EXPECT_TRUE(PolarRadiusRange(-1, 3, -1, 2, 0, 0, {1, 0.5L}, n, f));
    EXPECT_EQ(n, 0);
    EXPECT_NEAR(double(f), std::hypot(3.0, 2.0), 1e-15);
    EXPECT_FALSE(PolarRadiusRange(3, 4, -1, 1, 0, 0, {3.5L, 0}, n, f));  // y band
    EXPECT_EQ(n, 3);
    EXPECT_NEAR(double(f), std::hypot(4.0, 1.0), 1e-15);
    EXPECT_FALSE(PolarRadiusRange(3, 4, 4, 5, 0, 0, {3.5L, 4.5L}, n, f));  // corner region
    EXPECT_NEAR(double(n), 5, 1e-15);
    EXPECT_NEAR(double(f), std::hypot(4.0, 5.0), 1e-15);
}

}  // namespace
}  // namespace marlith
