// The hidden-point tests by surface kind: analytic scenes whose hidden points are known, the
// clipping helpers, and a cross-check of the mesh-line samples of several scenes against a
// z-buffer of the same mesh triangles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <vector>

#include "base/geometry.h"
#include "canvas/core/canvas_geometry.h"
#include "document/core/visibility.h"
#include "formula/core/constants.h"
#include "plot3d/core/hidden_points.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/core/view_geometry.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith {
namespace {

class HiddenPoints : public test::CompileFixture {
public:
    HiddenPoints() : tests(engine, inventory, view) {}

    // A surface compiled from its texts, sampled into its mesh and boxed.
    int Surface(int type, std::initializer_list<std::string> texts, Real u0, Real u1, Real v0, Real v1, int nu = 36,
                int nv = 36) {
        PlotItem& it = Add(type, texts);
        Compile(Last());
        it.RangeFrom = Complex(u0, v0);
        it.RangeTo = Complex(u1, v1);
        it.MeshT = std::int16_t(nu);
        it.MeshU = std::int16_t(nv);
        RecomputeItemGeometry(engine, it, false);
        return Last();
    }
    // The observer and the view box, with the view constants; the sight step is a thousandth of
    // the box's x and y extents, as the window has it.
    void See(Vec3 observer, Vec3 lo, Vec3 hi) {
        view.Observer = observer;
        view.ViewBoxMin = lo;
        view.ViewBoxMax = hi;
        view.ViewBoxCentre = Vec3((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
        ComputeViewBoxScale(view);
        ComputeViewConstants(view);
        sightStep = kSightStepFactor * ((hi.x - lo.x) + (hi.y - lo.y));
    }
    // The window's hidden-point test: one step toward the observer, then every surface.
    bool Hidden(const Vec3& p) {
        bool meshShown = false;
        for (int n = 0; n <= Last(); ++n)
            meshShown |= HiddenTestOf(inventory.Items[std::size_t(n)]) == HiddenTest::Parametric;
        const Vec3 q = HiddenTestPoint(view.Observer, p, sightStep, meshShown && tests.Settings.HideByParametrics);
        for (int n = 0; n <= Last(); ++n) {
            bool h = false;
            switch (HiddenTestOf(inventory.Items[std::size_t(n)])) {
                case HiddenTest::Explicit: h = tests.HiddenByExplicit(n, q); break;
                case HiddenTest::Implicit: h = tests.HiddenByImplicit(n, q); break;
                case HiddenTest::Cylindrical: h = tests.HiddenByCylindrical(n, q); break;
                case HiddenTest::Plane: h = tests.HiddenByPlane(n, q); break;
                case HiddenTest::Parametric: h = tests.HiddenByParametric(n, q); break;
                case HiddenTest::None: break;
            }
            if (h) return true;
        }
        return false;
    }

    ViewState3D view;
    HiddenPointTests tests;
    Real sightStep = 0.004L;
};

// ---- sign functions and clipping helpers ----

TEST_F(HiddenPoints, SignsAreThreeWayAndZeroWhereTheFormulaFails) {
    const int paraboloid = Surface(kItemExplicitSurface, {"", "", "xx+yy"}, -1, 1, -1, 1);
    const int root = Surface(kItemExplicitSurface, {"", "", "sqrt(x)"}, 0, 1, 0, 1);
    PlotItem& sphere = Add(kItemImplicitSurface);
    const int ball = Last();
    ASSERT_EQ(0, CompileDocumentText(engine, "xx+yy+zz-4", sphere.Trees[3]));
    struct Case {
        int item;
        bool implicit;
        Vec3 p;
        int sign;
    } cases[] = {
        {paraboloid, false, {0, 0, 1}, 1},      {paraboloid, false, {0, 0, -1}, -1},
        {paraboloid, false, {0.5L, 0.5L, 0.5L}, 0},  // on the surface
        {root, false, {-1, 0, 5}, 0},            // sqrt(-1) fails: no sign
        {root, false, {4, 0, 1}, -1},           {ball, true, {0, 0, 0}, -1},
        {ball, true, {3, 0, 0}, 1},             {ball, true, {2, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        const int s = c.implicit ? tests.ImplicitSign(c.item, c.p) : tests.ExplicitSign(c.item, c.p);
        EXPECT_EQ(c.sign, s) << c.item << " at " << double(c.p.x) << "," << double(c.p.y) << "," << double(c.p.z);
    }
}

TEST_F(HiddenPoints, HelicoidSignsFollowTheSheet) {
    // z = t/4 over two turns (one extra turn): at angle 0.3 sheet 0 is at 0.075, sheet 1 at
    // (0.3 + 2 pi)/4.
    const int h = Surface(kItemCylindrical, {"", "", "t/4"}, 0, 1, 0, 4 * Pi, 8, 72);
    inventory.Items[std::size_t(h)].SubKind = 1;
    const Vec3 p(0.5L * std::cos(0.3L), 0.5L * std::sin(0.3L), 1);
    EXPECT_EQ(1, tests.CylindricalSign(h, p, 0));
    EXPECT_EQ(-1, tests.CylindricalSign(h, p, 1));
    // An angle below the range's start is carried into the sheet's turn.
    const Vec3 below(0.5L * std::cos(-0.3L), 0.5L * std::sin(-0.3L), (2 * Pi - 0.3L) / 4 + 0.01L);
    EXPECT_EQ(1, tests.CylindricalSign(h, below, 0));
}

TEST_F(HiddenPoints, ZSlabClipKeepsThePartBetweenTheBoxBounds) {
    PlotItem& it = Add(kItemExplicitSurface);
    it.BoxMin = Vec3(-1, -1, 0);
    it.BoxMax = Vec3(1, 1, 1);
    struct Case {
        Vec3 a, b;
        bool kept;
        Real az, bz;
    } cases[] = {
        {{0, 0, 3}, {0, 0, -1}, true, 1, 0},           // through the slab: cut at both bounds
        {{1, 0, 2}, {0, 0, 0.5L}, true, 1, 0.5L},      // b inside, a above
        {{0, 0, 2}, {0, 0, 1.5L}, false, 0, 0},        // both above
        {{0, 0, -2}, {1, 1, -0.5L}, false, 0, 0},      // both below
        {{5, 0, 0.5L}, {-5, 0, 0.5L}, true, 0.5L, 0.5L},  // level: whole
    };
    for (const Case& c : cases) {
        Vec3 a = c.a, b = c.b, d;
        ASSERT_EQ(c.kept, ClipSegmentToItemZSlab(it, a, b, d));
        if (!c.kept) continue;
        EXPECT_NEAR(double(a.z), double(c.az), 1e-15);
        EXPECT_NEAR(double(b.z), double(c.bz), 1e-15);
        EXPECT_NEAR(double(d.x), double(a.x - b.x), 1e-15);
        // The clipped ends stay on the segment's line.
        const Vec3 u(c.a.x - c.b.x, c.a.y - c.b.y, c.a.z - c.b.z);
        const Vec3 w(a.x - c.b.x, a.y - c.b.y, a.z - c.b.z);
        EXPECT_NEAR(double(u.x * w.z - u.z * w.x), 0, 1e-15);
    }
}

TEST_F(HiddenPoints, SightLineIsClippedToTheDomainAndLiftedOntoTheLine) {
    PlotItem& it = Add(kItemExplicitSurface);
    it.RangeFrom = Complex(-1, -1);
    it.RangeTo = Complex(1, 1);
    const Vec3 o(10, 0, 10);
    Vec3 a, b;
    ASSERT_TRUE(ClipSightLine(it, o, Vec3(-3, 0, 0), a, b, false));
    EXPECT_NEAR(double(b.x), -1, 1e-15);
    EXPECT_NEAR(double(b.z), 10.0 * 2 / 13, 1e-15);
    EXPECT_NEAR(double(a.x), 1, 1e-15);
    // Passing beside the domain: nothing to walk.
    EXPECT_FALSE(ClipSightLine(it, Vec3(10, 5, 10), Vec3(-3, 5, 0), a, b, false));
    // Straight below the observer: the whole line from the point, without a division by 0.
    ASSERT_TRUE(ClipSightLine(it, Vec3(0.5L, 0.5L, 30), Vec3(0.5L, 0.5L, -1), a, b, false));
    EXPECT_EQ(b.z, -1);
    EXPECT_EQ(a.z, 30);
    EXPECT_FALSE(ClipSightLine(it, Vec3(3, 0.5L, 30), Vec3(3, 0.5L, -1), a, b, false));
    // The disc r <= 1: the line through the centre is cut at the circle, the Manhattan lift
    // keeps the ends on the 3D line; a vertical line inside the disc is walked whole.
    it.RangeTo = Complex(1, TwoPi);
    ASSERT_TRUE(ClipSightLineToDisc(it, Vec3(10, 0, 11), Vec3(-3, 0, -2), a, b));
    EXPECT_NEAR(double(b.x), -1, 1e-12);
    EXPECT_NEAR(double(b.z), 0, 1e-12);
    EXPECT_NEAR(double(a.x), 1, 1e-12);
    EXPECT_FALSE(ClipSightLineToDisc(it, Vec3(10, 3, 11), Vec3(-3, 3, -2), a, b));
    ASSERT_TRUE(ClipSightLineToDisc(it, Vec3(0.2L, 0.2L, 11), Vec3(0.2L, 0.2L, -2), a, b));
    EXPECT_EQ(a.z, 11);
}

TEST(PointInPolygonWinding, CountsTheWindingOfEitherOrientation) {
    const Vec2 square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const Vec2 reversed[] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    // A bow tie: the winding rule counts both lobes inside.
    const Vec2 bowtie[] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    struct Case {
        Vec2 p;
        bool square, bowtie, outline;
    } cases[] = {{{1, 1.5L}, true, false, false}, {{0.3L, 1}, true, true, false}, {{1.7L, 1}, true, true, false},
                 {{3, 1}, false, false, false},   {{1, -0.1L}, false, false, false}, {{2, 2}, true, true, true},
                 {{0, 0.7L}, true, false, true},  {{2.05L, 1}, false, false, false}};
    for (const Case& c : cases) {
        // Points on an edge may go either way.
        if (!c.outline) {
            EXPECT_EQ(c.square, PointInPolygonWinding(square, 4, c.p));
            EXPECT_EQ(c.square, PointInPolygonWinding(reversed, 4, c.p));
            EXPECT_EQ(c.bowtie, PointInPolygonWinding(bowtie, 4, c.p));
        }
        // On an edge or a corner of the square, within the given distance.
        EXPECT_EQ(c.outline, PointOnPolygonOutline(square, 4, c.p, 0.01L));
        EXPECT_EQ(c.outline, PointOnPolygonOutline(reversed, 4, c.p, 0.01L));
    }
    EXPECT_TRUE(PointOnPolygonOutline(square, 4, {2.05L, 1}, 0.06L));
}

// ---- analytic scenes ----

// The sight-line clip gives, to the last bit, what the canvas's segment clip and the lift onto
// the 3D line give: ends inside, outside, on a side and at a corner (where two crossings share
// their parameter and the first one found must win), lines along a side, lines that miss, tiny
// and huge extents, ends at +0 and -0 (the sign of a zero must come out as the division gives
// it); each end's role swapped too.
TEST_F(HiddenPoints, SightLinesClipAsTheCanvasClipsSegments) {
    const auto same = [](Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; };
    const auto reference = [](const PlotItem& it, const Vec3& o, const Vec3& q, Vec3& a, Vec3& b) {
        Real x1 = it.RangeFrom.re, x2 = it.RangeTo.re, y1 = it.RangeFrom.im, y2 = it.RangeTo.im;
        if (x2 < x1) std::swap(x1, x2);
        if (y2 < y1) std::swap(y1, y2);
        Vec2 e1(q.x, q.y), e2(o.x, o.y);
        if (!ClipSegment(x1, x2, y1, y2, e1, e2, false)) return false;
        const bool alongX = std::fabs(o.x - q.x) > kHiddenTolerance;
        const auto lift = [&](const Vec2& e) {
            const Real s = alongX ? (e.x - q.x) / (o.x - q.x) : (e.y - q.y) / (o.y - q.y);
            return Vec3(q.x + s * (o.x - q.x), q.y + s * (o.y - q.y), q.z + s * (o.z - q.z));
        };
        b = lift(e1);
        a = lift(e2);
        return true;
    };
    PlotItem& it = Add(kItemExplicitSurface);
    const Real grid[] = {-3, -1, -0.5L, 0, -0.0L, 1.0L / 3, 1, 1 + 1e-13L, 2, 1e-17L};
    std::uint32_t seed = 12345;
    const auto random = [&] {
        seed = seed * 1664525u + 1013904223u;
        return Real(seed >> 8) / Real(1u << 24) * 8 - 4;
    };
    int clipped = 0, missed = 0, total = 0;
    for (const Vec2& range : {Vec2(1, 1), Vec2(-1, 2), Vec2(1e-3L, 1e-3L), Vec2(1e6L, 1e6L)}) {
        it.RangeFrom = Complex(-range.x, -range.y);
        it.RangeTo = Complex(range.x, range.y);
        const Real k = std::max(range.x, range.y) < 1e-2L ? 1e-3L : std::max(range.x, range.y) > 1e3L ? 1e6L : 1;
        std::vector<Vec3> ends;
        for (Real x : grid)
            for (Real y : grid) ends.push_back(Vec3(k * x, k * y, x - y));
        for (int i = 0; i < 120; ++i) ends.push_back(Vec3(k * random(), k * random(), random()));
        std::vector<std::pair<Vec3, Vec3>> pairs;
        for (std::size_t i = 0; i < ends.size(); ++i)
            for (std::size_t j = 0; j < ends.size(); j += 2 + (i + j) % 3) pairs.push_back({ends[i], ends[j]});
        // Through a corner along the diagonal (both crossings at one parameter, their points
        // apart by a rounding), and ending at a corner, in both directions.
        const Vec2 corner(range.x, range.y);
        for (Real c : {0.1L, 0.3L, 1.0L / 3, 0.7L, -0.45L})
            for (Real D : {1.1L, 2.0L / 3, 3.3L, 10.0L, 0.1L}) {
                const Vec3 inside(c * corner.x, c * corner.y, c), outside((c + D) * corner.x, (c + D) * corner.y, D);
                const Vec3 beyond(corner.x * (1 + D), corner.y * (1 + D), 1), at(corner.x, corner.y, 0);
                const Vec3 mirrored(-outside.x, -outside.y, 2);
                for (const auto& p : {std::pair(inside, outside), std::pair(outside, inside), std::pair(beyond, at),
                                      std::pair(at, beyond), std::pair(mirrored, outside), std::pair(outside, mirrored)})
                    pairs.push_back(p);
            }
        for (int i = 0; i < 60; ++i) {
            const Vec3 at(corner.x, corner.y, 0);
            const Vec3 beyond(corner.x * (1 + std::fabs(random())), corner.y * (1 + std::fabs(random())), random());
            pairs.push_back({beyond, at});
            pairs.push_back({at, beyond});
        }
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const Vec3 &q = pairs[i].first, &o = pairs[i].second;
            if (std::fabs(o.x - q.x) <= kHiddenTolerance && std::fabs(o.y - q.y) <= kHiddenTolerance) continue;
            Vec3 a, b, ra, rb;
            const bool ok = ClipSightLine(it, o, q, a, b, false);
            ASSERT_EQ(reference(it, o, q, ra, rb), ok) << i;
            ++total;
            if (!ok) {
                ++missed;
                continue;
            }
            ++clipped;
            ASSERT_TRUE(same(a.x, ra.x) && same(a.y, ra.y) && same(a.z, ra.z) && same(b.x, rb.x) &&
                        same(b.y, rb.y) && same(b.z, rb.z))
                << i;
        }
    }
    EXPECT_GT(clipped, total / 10);
    EXPECT_GT(missed, total / 10);
}

// Graphs over one rectangle share the clip of a sight line; a graph over another rectangle, or
// another observer, clips anew: every answer is the one a fresh set of tests gives.
TEST_F(HiddenPoints, GraphsShareASightClipOnlyWhenItIsTheSame) {
    const int a = Surface(kItemExplicitSurface, {"", "", "sin(3xx+3yy)/2"}, -1, 1, -1, 1, 12, 12);
    const int b = Surface(kItemExplicitSurface, {"", "", "xx-yy"}, -1, 1, -1, 1, 12, 12);
    const int c = Surface(kItemExplicitSurface, {"", "", "0.3x-0.2y"}, -0.5L, 1, -1, 0.25L, 12, 12);
    const Vec3 observers[] = {{3, 4, 2.5L}, {-4, 1, 3}};
    See(observers[0], {-1, -1, -1}, {1, 1, 1});
    int hidden = 0, total = 0;
    // Each point from both observers in turn, so that a clip kept for the other one is never taken.
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j)
            for (int k = 0; k < 4; ++k) {
                const Vec3 q(-1 + i * 0.25L, -1 + j * 0.25L, -0.9L + k * 0.6L);
                for (int m = 0; m < 3; ++m) {
                    view.Observer = observers[(i + j + k + m) % 2];
                    for (int n : {a, b, c, b, a}) {
                        HiddenPointTests fresh(engine, inventory, view);
                        const bool expected = fresh.HiddenByExplicit(n, q);
                        ASSERT_EQ(expected, tests.HiddenByExplicit(n, q)) << n << " " << i << "," << j << "," << k;
                        hidden += expected;
                        ++total;
                    }
                }
            }
    EXPECT_GT(hidden, total / 10);
    EXPECT_LT(hidden, total - total / 10);
}

TEST_F(HiddenPoints, ParaboloidHidesThePointBelowItsBottom) {
    Surface(kItemExplicitSurface, {"", "", "xx+yy"}, -1, 1, -1, 1);
    See({2, 3, 20}, {-1, -1, -1}, {1, 1, 2});
    EXPECT_TRUE(Hidden({0, 0, -0.5L}));
    EXPECT_FALSE(Hidden({0, 0, 1.5L}));
    // Seen from lower down the sight line leaves the domain under the rim: not hidden.
    See({3, 4, 5}, {-1, -1, -1}, {1, 1, 2});
    EXPECT_FALSE(Hidden({0, 0, -0.5L}));
    // On the surface, facing the observer: the first step leaves it toward the observer.
    EXPECT_FALSE(Hidden({0.5L, 0.5L, 0.5L}));
    // On the far rim, behind the bowl's near wall.
    EXPECT_TRUE(Hidden({-0.9L, -0.9L, 1.62L - 0.3L}));
    // Observer straight above the point: the walk covers the whole vertical line.
    See({0.25L, 0.25L, 30}, {-1, -1, -1}, {1, 1, 2});
    EXPECT_TRUE(Hidden({0.25L, 0.25L, 0}));
    EXPECT_FALSE(Hidden({0.25L, 0.25L, 0.2L}));
    // A sight line above the box's z range crosses nothing.
    See({-10, 0, 1.95L}, {-1, -1, -1}, {1, 1, 2});
    EXPECT_FALSE(Hidden({3, 0, 1.95L}));
    // Fewer than one walk step: nothing is hidden, nothing divides by 0.
    tests.Settings.SightSteps = 0;
    See({2, 3, 20}, {-1, -1, -1}, {1, 1, 2});
    EXPECT_FALSE(Hidden({0, 0, -0.5L}));
}

// A steep near edge: z = x^20 (or r^20) is below 0.18 up to 11/12 of the way to the rim, then
// rises to 1. Seen level from (20, 0, 0.5), the point (0, 0, 0.5) is behind the rim, and only
// the walk's last sample, at the rim, lies under the surface.
TEST_F(HiddenPoints, SignWalkTakesItsLastSampleAtTheFarEnd) {
    struct Case {
        int type;
        const char* z;
        Vec3 observer;
        bool hidden;
    } cases[] = {
        {kItemExplicitSurface, "x^20", {20, 0, 0.5L}, true},
        {kItemExplicitSurface, "x^20", {20, 0, 30}, false},  // looking down over the rim
        {kItemCylindrical, "r^20", {20, 0, 0.5L}, true},
        {kItemCylindrical, "r^20", {20, 0, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z + std::string(c.hidden ? " level" : " from above"));
        inventory.LastIndex = -1;
        if (c.type == kItemExplicitSurface)
            Surface(c.type, {"", "", c.z}, -1, 1, -1, 1);
        else
            Surface(c.type, {"", "", c.z}, 0, 1, 0, TwoPi);
        See(c.observer, {-1, -1, 0}, {1, 1, 1});
        EXPECT_EQ(c.hidden, Hidden({0, 0, 0.5L}));
    }
}

// The walk over graph surfaces, point by point against the same walk spelled out with the
// public sign functions: clip to the domain and the z slab, then a change of sign between the
// near end and any of the steps up to the observer's end. Scenes with surfaces that fail over
// part of their domain, an implicit surface, formulas whose bounds let the walk pass over
// stretches of the sight line (quotients with denominators near 0, powers, a parameter), and
// 1, 2, 12 and 24 steps. The walk leaves the letters X, Y, Z and the branch memory of the tree
// as the spelled-out walk leaves them.
TEST_F(HiddenPoints, GraphWalksAgreeWithTheSignsSampledStepByStep) {
    const auto reference = [&](int n, const Vec3& q, bool isExplicit) {
        const PlotItem& item = inventory.Items[std::size_t(n)];
        Vec3 a, b, d;
        if (!ClipSightLine(item, view.Observer, q, a, b, false) || !ClipSegmentToItemZSlab(item, a, b, d))
            return false;
        const int steps = tests.Settings.SightSteps;
        const auto sign = [&](const Vec3& p) { return isExplicit ? tests.ExplicitSign(n, p) : tests.ImplicitSign(n, p); };
        const int first = sign(b);
        const Real h = Real(1) / steps;
        for (int i = 1; first != 0 && i <= steps; ++i) {
            const Vec3 p = i == steps ? a : Vec3(b.x + i * (d.x * h), b.y + i * (d.y * h), b.z + i * (d.z * h));
            if (sign(p) * first < 0) return true;
        }
        return false;
    };
    struct Scene {
        int type;
        const char* text;
    } scenes[] = {
        {kItemExplicitSurface, "sin(xx+yy)/(xx+yy+0.0001)"},
        {kItemExplicitSurface, "sqrt(x+y)"},         // fails over half the domain
        {kItemExplicitSurface, "ln(1-xx)"},          // fails along the rim
        {kItemImplicitSurface, "xx+yy+zz-0.8"},
        {kItemExplicitSurface, "sin(3x)cos(2y)/(y-0.3)"},  // a pole across the domain
        {kItemExplicitSurface, "x^4-y^3+cos(xy)/2"},
        {kItemExplicitSurface, "a*sin(5xy)-0.2x"},
        {kItemImplicitSurface, "zz-x^3+cos(3y)/(x+1.5)"},
        // Quotients of dividends of either sign over divisors of one sign that vary widely.
        {kItemExplicitSurface, "(0.2-x)/(1.1-y)"},
        {kItemExplicitSurface, "(x-0.3)/(y-1.1)"},
    };
    // The branch memory of a tree: every node's aux and mark, depth first.
    const auto memory = [](const ExprNode* tree) {
        std::vector<std::int64_t> m;
        const auto visit = [&](const auto& self, const ExprNode* e) -> void {
            if (!e) return;
            m.push_back(e->aux);
            m.push_back(e->mark);
            for (const ExprNode* c : {e->left, e->right, e->third, e->fourth}) self(self, c);
        };
        visit(visit, tree);
        return m;
    };
    engine.SetParam(1, 0.7L);  // A
    for (const Scene& sc : scenes) {
        inventory.LastIndex = -1;
        const bool isExplicit = sc.type == kItemExplicitSurface;
        int n = 0;
        if (isExplicit) {
            n = Surface(sc.type, {"", "", sc.text}, -1, 1, -1, 1, 12, 12);
        } else {
            PlotItem& it = Add(sc.type);
            n = Last();
            ASSERT_EQ(0, CompileDocumentText(engine, sc.text, it.Trees[3]));
            it.BoxMin = Vec3(-1, -1, -1);
            it.BoxMax = Vec3(1, 1, 1);
        }
        See({3, 4, 2.5L}, {-1, -1, -1}, {1, 1, 1});
        const ExprNode* tree = inventory.Items[std::size_t(n)].Trees[isExplicit ? 2 : 3].get();
        for (int steps : {1, 2, 12, 24}) {
            SCOPED_TRACE(std::string(sc.text) + ", steps " + std::to_string(steps));
            tests.Settings.SightSteps = steps;
            int hidden = 0, agreed = 0, total = 0;
            for (int i = 0; i <= 10; ++i)
                for (int j = 0; j <= 10; ++j)
                    for (int k = 0; k <= 4; ++k) {
                        const Vec3 q(-1 + 0.2L * i, -1 + 0.2L * j, -0.9L + 0.45L * k);
                        const bool want = reference(n, q, isExplicit);
                        const auto letters = engine.Params.values;
                        const auto branches = memory(tree);
                        const bool got = isExplicit ? tests.HiddenByExplicit(n, q) : tests.HiddenByImplicit(n, q);
                        hidden += got;
                        agreed += got == want && branches == memory(tree);
                        for (int p : {ParamIndexX, ParamIndexY, ParamIndexZ}) {
                            const Complex& was = letters[std::size_t(p)];
                            const Complex& is = engine.Params.values[std::size_t(p)];
                            agreed -= std::memcmp(&was.re, &is.re, 10) != 0 || std::memcmp(&was.im, &is.im, 10) != 0;
                        }
                        ++total;
                    }
            EXPECT_EQ(total, agreed);
            // Both outcomes occur, so the walk is exercised on either side.
            EXPECT_GT(hidden, 0);
            EXPECT_LT(hidden, total);
        }
    }
}

TEST_F(HiddenPoints, HelicoidHidesByBothSheets) {
    const int h = Surface(kItemCylindrical, {"", "", "t/4"}, 0, 1, 0, 4 * Pi, 8, 72);
    inventory.Items[std::size_t(h)].SubKind = 1;
    See({0.6L, 0.2L, 30}, {-1, -1, 0}, {1, 1, Pi});
    const auto at = [](Real z) { return Vec3(0.5L * std::cos(0.3L), 0.5L * std::sin(0.3L), z); };
    EXPECT_TRUE(Hidden(at(0.02L)));   // under sheet 0
    EXPECT_TRUE(Hidden(at(1)));       // between the sheets: under sheet 1
    EXPECT_FALSE(Hidden(at(3.3L)));  // above both
    inventory.Items[std::size_t(h)].SubKind = 0;
    EXPECT_FALSE(Hidden(at(1)));      // one sheet only: above it
}

TEST_F(HiddenPoints, PlaneHidesExactlyThePointsBehindItsQuadrilateral) {
    // The square z = 1 over [-1, 1]^2 as a plane with its four corners.
    PlotItem& plane = Add(kItemPlane);
    plane.MeshT = plane.MeshU = 1;
    plane.Points = {{-1, -1, 1}, {-1, 1, 1}, {1, -1, 1}, {1, 1, 1}};
    plane.Flags.assign(4, 0);
    const Vec3 o(3, 4, 10);
    See(o, {-3, -3, -1}, {3, 3, 2});
    int hidden = 0;
    for (Real x = -2.95L; x < 3; x += 0.3L)
        for (Real y = -2.95L; y < 3; y += 0.3L)
            for (Real z : {-1.0L, 0.0L, 0.5L, 1.5L}) {
                // Behind the square: the segment to the observer crosses z = 1 inside it.
                bool expected = false;
                if (z < 1) {
                    const Real s = (1 - z) / (o.z - z);
                    const Real cx = x + s * (o.x - x), cy = y + s * (o.y - y);
                    expected = std::fabs(cx) < 1 && std::fabs(cy) < 1;
                }
                hidden += expected;
                EXPECT_EQ(expected, Hidden({x, y, z})) << double(x) << "," << double(y) << "," << double(z);
            }
    EXPECT_GT(hidden, 20);
}

TEST_F(HiddenPoints, SphereHidesOnlyWithParametricsOnAndAtAnyScale) {
    const Vec3 dir(0.6L, 0.64L, 0.48L);  // unit, toward the observer
    for (Real scale : {1.0L, 1000.0L, 0.001L}) {
        SCOPED_TRACE(double(scale));
        inventory.LastIndex = -1;
        const std::string r = std::to_string(double(scale));
        Surface(kItemParametricSurface, {r + "*sin(u)cos(t)", r + "*sin(u)sin(t)", r + "*cos(u)"}, 0, TwoPi, 0, Pi,
                36, 18);
        See({25 * scale, 26.7L * scale, 20 * scale}, {-2 * scale, -2 * scale, -2 * scale},
            {2 * scale, 2 * scale, 2 * scale});
        const auto point = [&](Real k, Real side) {
            return Vec3(scale * (k * dir.x + side * 0.8L), scale * (k * dir.y - side * 0.75L), scale * k * dir.z);
        };
        tests.Settings.HideByParametrics = false;
        EXPECT_FALSE(Hidden(point(-1.5L, 0)));
        tests.Settings.HideByParametrics = true;
        tests.EndScene();
        EXPECT_TRUE(Hidden(point(-1.5L, 0)));   // behind the centre
        EXPECT_TRUE(Hidden(point(0, 0)));       // the centre
        EXPECT_FALSE(Hidden(point(1.5L, 0)));   // in front
        EXPECT_FALSE(Hidden(point(1.02L, 0)));  // just in front of the near side
        EXPECT_FALSE(Hidden(point(-1.5L, 2)));  // behind, but beside the outline
        // Points on the near half of the sphere do not hide themselves.
        for (Real a = -1.2L; a <= 1.2L; a += 0.3L) {
            Vec3 p(dir.x + 0.5L * a, dir.y - 0.4L * a, dir.z + 0.2L * a);
            Vec3Normalize(p);
            if (p.x * dir.x + p.y * dir.y + p.z * dir.z < 0.3L) continue;
            EXPECT_FALSE(Hidden(Vec3(p.x * scale, p.y * scale, p.z * scale))) << double(a);
        }
        // Nor do the mesh's own grid points, which lie on the outline of the patches they bound,
        // however steeply those turn away.
        const PlotItem& sphere = inventory.Items[0];
        int facing = 0, hidden = 0;
        for (std::size_t k = 0; k < MeshPointCount(sphere); ++k) {
            const Vec3& p = sphere.Points[k];
            const Vec3 o = view.Observer;
            Vec3 sight(o.x - p.x, o.y - p.y, o.z - p.z);
            Vec3Normalize(sight);
            if ((p.x * sight.x + p.y * sight.y + p.z * sight.z) / scale < 0.2L) continue;
            ++facing;
            hidden += Hidden(p);
        }
        EXPECT_GT(facing, 150);
        EXPECT_EQ(0, hidden);
        tests.Settings.HideByParametrics = false;
    }
}

TEST_F(HiddenPoints, PatchWithAFailedGridPointHidesNothing) {
    // sqrt(1 - t) fails for t > 1: the patches there have failed corners, stored as (t, u, 0),
    // which would otherwise form a wall through the origin.
    const int n = Surface(kItemParametricSurface, {"t", "u", "sqrt(1-t)"}, -1, 2, -1, 1, 12, 8);
    tests.Settings.HideByParametrics = true;
    See({30, 1, 6}, {-2, -2, -2}, {3, 2, 2});
    const PlotItem& it = inventory.Items[std::size_t(n)];
    std::size_t failed = 0;
    for (std::size_t k = 0; k < MeshPointCount(it); ++k) failed += !IsGridPointValid(it, k);
    EXPECT_GT(failed, 0u);
    // Just below the failed region (t > 1, where the stored points would make a floor at z = 0),
    // where no surface is between the point and the observer.
    EXPECT_FALSE(Hidden({1.4L, 0, -0.05L}));
    // Behind the valid part of the surface (x below the surface over t < 1).
    EXPECT_TRUE(Hidden({-0.5L, 0, 0.2L}));
}

// ---- the z-buffer cross-check ----

// Raster of the nearest distances to the observer of the scene's mesh triangles, over the
// projected extent of the grids.
class ZBuffer {
public:
    static constexpr int kSize = 500;
    ZBuffer(const ViewState3D& v, const Inventory& items) : v_(v), depth_(kSize * kSize, BigValue) {
        lo_ = {BigValue, BigValue};
        hi_ = {-BigValue, -BigValue};
        for (int n = 0; n <= items.LastIndex; ++n)
            for (std::size_t k = 0; k < MeshPointCount(items.Items[std::size_t(n)]); ++k) {
                const Vec2 s = Project3D(v, items.Items[std::size_t(n)].Points[k]);
                lo_ = {std::min(lo_.x, s.x), std::min(lo_.y, s.y)};
                hi_ = {std::max(hi_.x, s.x), std::max(hi_.y, s.y)};
            }
        for (int n = 0; n <= items.LastIndex; ++n) {
            const PlotItem& it = items.Items[std::size_t(n)];
            const std::size_t row = std::size_t(it.MeshU) + 1;
            for (int i = 0; i < it.MeshT; ++i)
                for (int j = 0; j < it.MeshU; ++j) {
                    const std::size_t a = std::size_t(i) * row + std::size_t(j);
                    Fill(it.Points[a], it.Points[a + 1], it.Points[a + row + 1]);
                    Fill(it.Points[a], it.Points[a + row + 1], it.Points[a + row]);
                }
        }
    }
    // Raster cell of a point.
    bool Cell(const Vec3& p, int& x, int& y) const {
        const Vec2 s = Project3D(v_, p);
        x = int((s.x - lo_.x) / (hi_.x - lo_.x) * (kSize - 1) + 0.5L);
        y = int((s.y - lo_.y) / (hi_.y - lo_.y) * (kSize - 1) + 0.5L);
        return x >= 0 && y >= 0 && x < kSize && y < kSize;
    }
    Real Depth(int x, int y) const {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return BigValue;
        return depth_[std::size_t(y) * kSize + std::size_t(x)];
    }
    Real Distance(const Vec3& p) const {
        return std::sqrt((p.x - v_.Observer.x) * (p.x - v_.Observer.x) +
                         (p.y - v_.Observer.y) * (p.y - v_.Observer.y) +
                         (p.z - v_.Observer.z) * (p.z - v_.Observer.z));
    }
    Real CellSize() const { return (hi_.x - lo_.x) / (kSize - 1); }

private:
    void Fill(const Vec3& a, const Vec3& b, const Vec3& c) {
        auto raster = [&](const Vec3& p) {
            const Vec2 s = Project3D(v_, p);
            return Vec2((s.x - lo_.x) / (hi_.x - lo_.x) * (kSize - 1), (s.y - lo_.y) / (hi_.y - lo_.y) * (kSize - 1));
        };
        const Vec2 pa = raster(a), pb = raster(b), pc = raster(c);
        const Real area = (pb.x - pa.x) * (pc.y - pa.y) - (pc.x - pa.x) * (pb.y - pa.y);
        if (std::fabs(area) < 1e-12L) return;
        const int x0 = std::max(0, int(std::floor(std::min({pa.x, pb.x, pc.x}))));
        const int x1 = std::min(kSize - 1, int(std::ceil(std::max({pa.x, pb.x, pc.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({pa.y, pb.y, pc.y}))));
        const int y1 = std::min(kSize - 1, int(std::ceil(std::max({pa.y, pb.y, pc.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Real w1 = ((pc.x - pb.x) * (y - pb.y) - (x - pb.x) * (pc.y - pb.y)) / area;
                const Real w2 = ((pa.x - pc.x) * (y - pc.y) - (x - pc.x) * (pa.y - pc.y)) / area;
                const Real w3 = 1 - w1 - w2;
                if (w1 < -1e-9L || w2 < -1e-9L || w3 < -1e-9L) continue;
                const Vec3 p(w1 * a.x + w2 * b.x + w3 * c.x, w1 * a.y + w2 * b.y + w3 * c.y,
                             w1 * a.z + w2 * b.z + w3 * c.z);
                Real& d = depth_[std::size_t(y) * kSize + std::size_t(x)];
                d = std::min(d, Distance(p));
            }
    }
    const ViewState3D& v_;
    Vec2 lo_, hi_;
    std::vector<Real> depth_;
};

struct CrossCheck {
    int samples = 0;
    int mismatches = 0;
    int unexplained = 0;
};

class ZBufferCrossCheck : public HiddenPoints {
public:
    // Every sample of the mesh lines of every explicit surface (lines of both directions, the
    // given counts), classified by the hidden-point test and by the z-buffer. A mismatch is
    // explained when the z-buffer itself changes its answer for that point within a mesh cell
    // (plus a sample) of its projection: a silhouette, a crossing or an edge of the surface.
    CrossCheck Run(int lines, int samples) {
        Vec3 lo(BigValue, BigValue, BigValue), hi(-BigValue, -BigValue, -BigValue);
        for (int n = 0; n <= Last(); ++n) {
            UpdateBox3(lo, inventory.Items[std::size_t(n)].BoxMin, hi);
            UpdateBox3(lo, inventory.Items[std::size_t(n)].BoxMax, hi);
        }
        See(view.Observer, lo, hi);
        tests.BeginScene();
        const ZBuffer z(view, inventory);
        const Real size = (hi.x - lo.x) + (hi.y - lo.y) + (hi.z - lo.z);
        const Real tolerance = 0.01L * size;
        CrossCheck r;
        for (int n = 0; n <= Last(); ++n) {
            const PlotItem& it = inventory.Items[std::size_t(n)];
            const Real cellPixels =
                std::max((it.RangeTo.re - it.RangeFrom.re) / it.MeshT, (it.RangeTo.im - it.RangeFrom.im) / it.MeshU);
            for (int d = 1; d <= 2; ++d)
                for (int i = 0; i <= lines; ++i)
                    for (int k = 0; k <= samples; ++k) {
                        const Real a = Real(i) / lines, b = Real(k) / samples;
                        const Real x = it.RangeFrom.re + (d == 1 ? b : a) * (it.RangeTo.re - it.RangeFrom.re);
                        const Real y = it.RangeFrom.im + (d == 1 ? a : b) * (it.RangeTo.im - it.RangeFrom.im);
                        const Vec3 p(x, y, Value(it.Trees[2].get(), {x, y}));
                        if (!IsInsideBox(view.ViewBoxMin, view.ViewBoxMax, p)) continue;
                        int cx = 0, cy = 0;
                        if (!z.Cell(p, cx, cy)) continue;
                        ++r.samples;
                        const Real dist = z.Distance(p);
                        const bool zVisible = dist <= z.Depth(cx, cy) + tolerance;
                        if (zVisible != !Hidden(p)) {
                            ++r.mismatches;
                            // The neighbourhood: a mesh cell and a sample in raster cells.
                            const Vec3 q(p.x + cellPixels, p.y + cellPixels, p.z);
                            int qx = 0, qy = 0;
                            z.Cell(q, qx, qy);
                            const int reach = 2 + std::abs(qx - cx) + std::abs(qy - cy);
                            bool seenVisible = false, seenHidden = false;
                            for (int yy = cy - reach; yy <= cy + reach; ++yy)
                                for (int xx = cx - reach; xx <= cx + reach; ++xx) {
                                    const Real depth = z.Depth(xx, yy);
                                    if (depth >= BigValue) {
                                        seenVisible = true;  // the outline of the scene
                                        continue;
                                    }
                                    (dist <= depth + tolerance ? seenVisible : seenHidden) = true;
                                }
                            if (!(seenVisible && seenHidden)) ++r.unexplained;
                        }
                    }
        }
        tests.EndScene();
        return r;
    }
};

TEST_F(ZBufferCrossCheck, MeshLineSamplesAgreeWithTheZBufferAwayFromSilhouettes) {
    struct Scene {
        const char* name;
        Vec3 observer;
        bool crossing;
    } scenes[] = {
        {"default surface, default observer", {30, 40, 20}, false},
        {"default surface, low from the side", {-25, 10, 4}, false},
        {"default surface, steep", {8, -6, 12}, false},
        {"default surface, from below", {20, -15, -12}, false},
        {"crossing surfaces", {30, 40, 20}, true},
        {"crossing surfaces, other side", {-20, -35, 12}, true},
    };
    for (const Scene& s : scenes) {
        SCOPED_TRACE(s.name);
        inventory.LastIndex = -1;
        if (s.crossing) {
            Surface(kItemExplicitSurface, {"", "", "x*y/4"}, -2, 2, -2, 2, 30, 30);
            Surface(kItemExplicitSurface, {"", "", "0.3-(xx+yy)/8"}, -2, 2, -2, 2, 30, 30);
        } else {
            Surface(kItemExplicitSurface, {"", "", "sin(xx+yy)/(xx+yy)"}, -Pi + 1e-5L, Pi, -Pi + 1e-5L, Pi);
        }
        view.Observer = s.observer;
        const CrossCheck r = Run(24, 80);
        std::cout << "[ z-buffer ] " << s.name << ": " << r.samples << " samples, " << r.mismatches
                  << " mismatches, " << r.unexplained << " away from silhouettes and crossings\n";
        EXPECT_GT(r.samples, 3000);
        EXPECT_LE(r.mismatches * 10, r.samples);        // at most 10 %
        EXPECT_LE(r.unexplained * 200, r.samples);      // at most 0.5 %, thin occluders
    }
}

}  // namespace
}  // namespace marlith
