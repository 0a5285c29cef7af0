// Item boxes and surface meshes.

#include <gtest/gtest.h>

#include <cmath>

#include "document/core/loop_control.h"
#include "formula/core/constants.h"
#include "plot3d/core/item_geometry.h"
#include "tests/document/core/compile_fixture.h"

namespace marlith {
namespace {

class ItemGeometry : public test::CompileFixture {
public:
    // An item of the type whose trees 0..2 are compiled from the texts (nothing compiled for an
    // empty text).
    PlotItem& WithTrees(int type, std::initializer_list<std::string> texts) {
        PlotItem& it = Add(type);
        std::size_t k = 0;
        for (const std::string& t : texts) {
            if (!t.empty()) {
                EXPECT_EQ(0, CompileDocumentText(engine, t, it.Trees[k])) << t;
            }
            ++k;
        }
        return it;
    }
    PlotItem& Surface(int type, std::initializer_list<std::string> texts, Real u0, Real u1, Real v0, Real v1, int nu,
                      int nv) {
        PlotItem& it = WithTrees(type, texts);
        it.RangeFrom = Complex(u0, v0);
        it.RangeTo = Complex(u1, v1);
        it.MeshT = std::int16_t(nu);
        it.MeshU = std::int16_t(nv);
        return it;
    }
};

void ExpectBox(const PlotItem& it, Vec3 lo, Vec3 hi, Real tol = 1e-15L) {
    EXPECT_NEAR(double(it.BoxMin.x), double(lo.x), double(tol));
    EXPECT_NEAR(double(it.BoxMin.y), double(lo.y), double(tol));
    EXPECT_NEAR(double(it.BoxMin.z), double(lo.z), double(tol));
    EXPECT_NEAR(double(it.BoxMax.x), double(hi.x), double(tol));
    EXPECT_NEAR(double(it.BoxMax.y), double(hi.y), double(tol));
    EXPECT_NEAR(double(it.BoxMax.z), double(hi.z), double(tol));
}

TEST_F(ItemGeometry, PointBoxBeforeAndAfterTheEdit) {
    PlotItem& p = WithTrees(kItemPoint3D, {"1", "2", "3"});
    ComputeItemBox(engine, p);
    ExpectBox(p, {0.75L, 1.75L, 2.75L}, {1.25L, 2.25L, 3.25L});
    RecomputeItemGeometry(engine, p, false);
    ExpectBox(p, {0.7L, 1.7L, 2.7L}, {1.3L, 2.3L, 3.3L});
    RecomputeItemGeometry(engine, p, true);  // the axes shown: the origin comes in
    ExpectBox(p, {0, 0, 0}, {1.3L, 2.3L, 3.3L});
    // Cylindrical and spherical coordinates are made cartesian first.
    PlotItem& c = WithTrees(kItemPoint3D, {"2", "pi/2", "5"});
    c.Mode32 = 1;
    ComputeItemBox(engine, c);
    ExpectBox(c, {-0.25L, 1.75L, 4.75L}, {0.25L, 2.25L, 5.25L}, 1e-15L);
    // A fixed box is left alone.
    c.Flag54 = 0;
    c.BoxMin = Vec3(-9, -9, -9);
    ComputeItemBox(engine, c);
    EXPECT_EQ(c.BoxMin.x, -9);
}

// A curve takes 101 samples, a segment its two ends: x = sin(50 pi t) over 0..1 is 0 at both
// ends but reaches +-1 between them.
TEST_F(ItemGeometry, CurvesSampleAHundredStepsSegmentsOne) {
    PlotItem& curve = WithTrees(kItemSpaceCurve, {"sin(50*pi*t)", "t", "0"});
    curve.RangeTo = Complex(1, 0);
    ComputeItemBox(engine, curve);
    // x -1..1, y 0..1, z 0..0 widened by 0.5; then padded by a tenth.
    ExpectBox(curve, {-1.2L, -0.1L, -0.6L}, {1.2L, 1.1L, 0.6L}, 1e-12L);
    PlotItem& segment = WithTrees(kItemSpaceSegment, {"sin(50*pi*t)", "t", "0"});
    segment.RangeTo = Complex(1, 0);
    ComputeItemBox(engine, segment);
    ExpectBox(segment, {-0.6L, -0.1L, -0.6L}, {0.6L, 1.1L, 0.6L}, 1e-12L);
    // A coordinate that fails takes the middle of the box so far.
    PlotItem& broken = WithTrees(kItemSpaceCurve, {"t", "sqrt(t-0.5)", "0"});
    broken.RangeTo = Complex(1, 0);
    ComputeItemBox(engine, broken);
    EXPECT_NEAR(double(broken.BoxMin.y), -0.1 * std::sqrt(0.5), 1e-12);
}

struct CheckCase {
    const char* name;
    Vec3 lo, hi;
    bool family;
    bool passes;
    Vec3 wantLo, wantHi;
};

TEST(ItemBoxCheck, CutsTheFirstAxisTooLongInOrderZYX) {
    const CheckCase cases[] = {
        {"a cube passes", {0, 0, 0}, {1, 1, 1}, false, true, {0, 0, 0}, {1, 1, 1}},
        {"z exactly three times x + y passes", {0, 0, 0}, {1, 1, 6}, false, true, {0, 0, 0}, {1, 1, 6}},
        {"a pole in z", {0, 0, -100}, {1, 1, 100}, false, false, {0, 0, -3}, {1, 1, 3}},
        {"z before x", {0, 0, 0}, {100, 1, 400}, false, false, {0, 0, 200 - 151.5L}, {100, 1, 200 + 151.5L}},
        {"y when z is fine", {0, -50, 0}, {1, 50, 1}, false, false, {0, -3, 0}, {1, 3, 1}},
        {"a family is exempt", {0, 0, -100}, {1, 1, 100}, true, true, {0, 0, -100}, {1, 1, 100}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlotItem it;
        it.BoxMin = c.lo;
        it.BoxMax = c.hi;
        it.IsFamily = c.family;
        EXPECT_EQ(c.passes, CheckItemBox(it));
        ExpectBox(it, c.wantLo, c.wantHi);
    }
}

TEST_F(ItemGeometry, DefaultExplicitSurfacePassesTheCheck) {
    PlotItem& s = Surface(kItemExplicitSurface, {"", "", "sin(xx+yy)/(xx+yy)"}, -Pi + 1e-5L, Pi, -Pi + 1e-5L, Pi, 36, 36);
    RecomputeItemGeometry(engine, s, false);
    EXPECT_EQ(s.Flag54, 1);
    EXPECT_LT(s.BoxMax.z, 1.2L);
    EXPECT_GT(s.BoxMin.z, -0.5L);
    // Grid point (i, j) is at index i (nv + 1) + j.
    const Vec3& p = s.Points[std::size_t(3 * 37 + 5)];
    EXPECT_EQ(p.x, -Pi + 1e-5L + 3 * ((Pi - (-Pi + 1e-5L)) / 36));
    EXPECT_EQ(p.y, -Pi + 1e-5L + 5 * ((Pi - (-Pi + 1e-5L)) / 36));
}

TEST_F(ItemGeometry, APoleIsCutAndTheSurfaceHeldToTheFixedBox) {
    PlotItem& s = Surface(kItemExplicitSurface, {"", "", "1/(xx+yy+0.0001)"}, -1, 1, -1, 1, 10, 10);
    RecomputeItemGeometry(engine, s, false);
    EXPECT_EQ(s.Flag54, 0);
    // Padded x and y: -1.2..1.2 each, so z is cut to its centre +- 1.5 x 4.8.
    EXPECT_NEAR(double(s.BoxMax.z - s.BoxMin.z), 14.4, 1e-9);
    for (std::size_t k = 0; k < MeshPointCount(s); ++k) {
        EXPECT_LE(s.Points[k].z, s.BoxMax.z + 2e-13L);
        EXPECT_GE(s.Points[k].z, s.BoxMin.z - 2e-13L);
    }
    EXPECT_EQ(s.Points[std::size_t(5 * 11 + 5)].z, s.BoxMax.z + 1e-13L);  // the pole, just beyond
}

TEST_F(ItemGeometry, AHorizontalPlaneGetsAThinSlab) {
    PlotItem& s = Surface(kItemParametricSurface, {"t", "u", "1"}, -1, 1, -1, 1, 4, 4);
    SampleSurfaceMesh(engine, s);
    EXPECT_NEAR(double(s.BoxMax.z - s.BoxMin.z), 2e-5, 1e-18);
    RecomputeItemGeometry(engine, s, false);
    EXPECT_NEAR(double(s.BoxMax.z - s.BoxMin.z), 2.4e-5, 1e-18);
}

// Points where the formulas fail are marked; they widen no box.
TEST_F(ItemGeometry, FailedGridPointsWidenNoBox) {
    PlotItem& s = Surface(kItemParametricSurface, {"10+sqrt(t)", "10+u", "5"}, -1, 1, 0, 1, 4, 2);
    engine.SetParam(ParamIndexT, 42);
    SampleSurfaceMesh(engine, s);
    EXPECT_EQ(engine.GetParam(ParamIndexT), 42);  // parameters restored
    ExpectBox(s, {10, 10, 5 - 1e-5L}, {11, 11, 5 + 1e-5L}, 1e-15L);
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 2; ++j) {
            const std::size_t k = std::size_t(i * 3 + j);
            EXPECT_EQ(i < 2, !IsGridPointValid(s, k)) << i << "," << j;
        }
    // Sampled again over a valid range, the marks go.
    s.RangeFrom = Complex(0, 0);
    SampleSurfaceMesh(engine, s);
    for (std::size_t k = 0; k < MeshPointCount(s); ++k) EXPECT_TRUE(IsGridPointValid(s, k));
    // Nothing valid: the box stays.
    PlotItem& none = Surface(kItemParametricSurface, {"ln(-1)", "u", "t"}, 0, 1, 0, 1, 2, 2);
    none.BoxMin = Vec3(1, 2, 3);
    none.BoxMax = Vec3(4, 5, 6);
    SampleSurfaceMesh(engine, none);
    ExpectBox(none, {1, 2, 3}, {4, 5, 6});
}

// Under a loop, a key is taken before each point's run of the formulas, however quick: S at the
// k-th key leaves the first k - 1 points of the grid sampled (drawn), the rest failed, and the
// box as it was; a budget of k - 1 steps ends it there as well.
TEST_F(ItemGeometry, ASurfaceSampledUnderALoopTakesAKeyBeforeEachPoint) {
    PlotItem& s = Surface(kItemExplicitSurface, {"", "", "x y"}, 0, 1, 0, 1, 36, 36);
    s.BoxMin = Vec3(7, 8, 9);
    s.BoxMax = Vec3(10, 11, 12);
    for (const int stopAt : {1, 2, 37, 500, 37 * 37 + 1}) {
        for (const bool byBudget : {false, true}) {
            SCOPED_TRACE(std::to_string(stopAt) + (byBudget ? " steps" : " keys"));
            int polls = 0;
            LoopControl loop([&] { return ++polls == stopAt && !byBudget ? kStopKey : 0; },
                             byBudget ? stopAt - 1 : 1'000'000);
            const int code = SampleSurfaceMesh(engine, s, &loop);
            const int sampled = std::min(stopAt - 1, 37 * 37);
            EXPECT_EQ(stopAt > 37 * 37 ? 0 : kStopKey, code);
            EXPECT_EQ(std::min(stopAt, 37 * 37), polls);
            for (int k = 0; k < 37 * 37; ++k) ASSERT_EQ(k < sampled, IsGridPointValid(s, std::size_t(k))) << k;
            if (code == kStopKey) ExpectBox(s, {7, 8, 9}, {10, 11, 12});
            s.BoxMin = Vec3(7, 8, 9);
            s.BoxMax = Vec3(10, 11, 12);
        }
    }
}

TEST_F(ItemGeometry, CylindricalSurfacesAndLargeGrids) {
    PlotItem& s = Surface(kItemCylindrical, {"", "", "rrrcos(3t)/(1+rrrr)"}, 0, 1.2L, 0, TwoPi, 36, 70);
    SampleSurfaceMesh(engine, s);
    const Vec3& p = s.Points[std::size_t(36 * 71 + 0)];  // r = 1.2, t = 0
    EXPECT_NEAR(double(p.x), 1.2, 1e-15);
    EXPECT_NEAR(double(p.z), 1.728 / (1 + 2.0736), 1e-15);
    // A grid larger than the buffers a new item has: they grow.
    PlotItem& big = Surface(kItemExplicitSurface, {"", "", "x y"}, 0, 1, 0, 1, 100, 100);
    SampleSurfaceMesh(engine, big);
    EXPECT_EQ(MeshPointCount(big), 101u * 101u);
    EXPECT_EQ(big.Points[101 * 101 - 1].z, 1);
    // A grid beyond any the entry dialog allows (a damaged file) is not sampled.
    PlotItem& huge = Surface(kItemExplicitSurface, {"", "", "x"}, 0, 1, 0, 1, 2000, 2000);
    huge.BoxMin = Vec3(7, 7, 7);
    SampleSurfaceMesh(engine, huge);
    EXPECT_EQ(huge.BoxMin.x, 7);
    EXPECT_LE(huge.Points.size(), kMeshPoints);
    // Counts below 1 sample nothing.
    PlotItem& empty = Surface(kItemExplicitSurface, {"", "", "x"}, 0, 1, 0, 1, 0, 5);
    empty.BoxMin = Vec3(7, 7, 7);
    SampleSurfaceMesh(engine, empty);
    EXPECT_EQ(empty.BoxMin.x, 7);
}

}  // namespace
}  // namespace marlith
