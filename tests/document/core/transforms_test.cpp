// Point transforms of the logarithmic-axes and mapping windows: the value-range tests, the
// logarithm and its inverse, the direction on logarithmic axes, and the real and complex maps.

#include <gtest/gtest.h>

#include <cmath>

#include "document/core/plot_item.h"
#include "document/core/transforms.h"
#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "tests/support/core/long_double_expect.h"

using namespace marlith;

namespace {

// The logarithms of the bounds are -1 and 2, so the bounds themselves map to those values in the
// cases below. Axes that are not logarithmic get kLinearRange, from -1 to 2.
const AxisValueRange kLogRange{0.1L, 100};
const AxisValueRange kLinearRange{-1, 2};

// The expected point in out is checked even when the call refuses the point, so it records what
// the call did before refusing.
struct LogCase {
    int mode;
    Vec2 in;
    bool accepted;
    Vec2 out;
};

TEST(LogCoordinates, RangesAreTestedInclusivelyAndOnlyOnLogarithmicAxes) {
    // The cases show that mode 1 transforms x, mode 2 transforms y, mode 3 transforms both and
    // mode 0 transforms neither. In the mode 3 refusal, x=10 has already become 1 when y=1000,
    // above 100, is refused.
    const LogCase cases[] = {
        {1, {0.1L, 7}, true, {-1, 7}},      // lower bound accepted; y untouched
        {1, {100, -3}, true, {2, -3}},      // upper bound accepted
        {1, {0.05L, 7}, false, {0.05L, 7}}, // below: refused, unchanged
        {1, {0, 7}, false, {0, 7}},         // zero never reaches the logarithm
        {2, {-50, 10}, true, {-50, 1}},     // x neither tested nor changed
        {3, {10, 1000}, false, {1, 1000}},  // y refused after x was transformed
        {3, {10, 0.1L}, true, {1, -1}},
        {0, {-5, -5}, true, {-5, -5}},
    };
    for (const LogCase& c : cases) {
        Vec2 p = c.in;
        // The mode 2 case with x=-50 and the mode 0 case with (-5,-5) lie outside kLinearRange yet
        // are accepted, so axes that are not logarithmic are never range-tested.
        const AxisValueRange& xr = LogModeHasX(c.mode) ? kLogRange : kLinearRange;
        const AxisValueRange& yr = LogModeHasY(c.mode) ? kLogRange : kLinearRange;
        EXPECT_EQ(c.accepted, ToLogCoordinates(c.mode, xr, yr, p)) << c.mode << " " << double(c.in.x);
        EXPECT_LD_NEAR(p.x, c.out.x, 1e-17L);
        EXPECT_LD_NEAR(p.y, c.out.y, 1e-17L);
    }
}

TEST(LogCoordinates, FromLogUndoesTheLogarithmOnEveryLogarithmicAxis) {
    // Both ranges are logarithmic here so 3.7 and 42.5 pass the test for every mode from 1 to 3.
    for (int mode = 1; mode <= 3; ++mode) {
        const Vec2 start(3.7L, 42.5L);
        Vec2 p = start;
        ASSERT_TRUE(ToLogCoordinates(mode, kLogRange, kLogRange, p));
        FromLogCoordinates(mode, p);
        EXPECT_LD_NEAR(p.x, start.x, 1e-16L) << mode;
        // The larger value 42.5 gets a looser bound than 3.7 after going through the logarithm and
        // back.
        EXPECT_LD_NEAR(p.y, start.y, 1e-15L) << mode;
    }
    Vec2 p(2, 3);
    FromLogCoordinates(0, p);
    EXPECT_EQ(2, p.x);
    EXPECT_EQ(3, p.y);
}

// The derivative of log10(v) is 1/(v·ln 10), so at x=10 the x component is multiplied by about
// 0.0434. An axis that is not logarithmic keeps its component exactly.
TEST(LogCoordinates, DirectionsFollowTheDerivativeOfTheDecimalLogarithm) {
    Vec2 d(1, 1);
    ScaleDirectionToLogAxes(1, Vec2(10, 5), d);
    EXPECT_LD_NEAR(d.x, 1 / (10 * Ln10), 1e-18L);
    EXPECT_EQ(1, d.y);
    d = Vec2(1, 1);
    ScaleDirectionToLogAxes(2, Vec2(10, 5), d);
    EXPECT_EQ(1, d.x);
    EXPECT_LD_NEAR(d.y, 1 / (5 * Ln10), 1e-18L);
    // The factor multiplies whatever the component is, so 2 and 3 give 2/(10·ln 10) and 3/(5·ln
    // 10).
    d = Vec2(2, 3);
    ScaleDirectionToLogAxes(3, Vec2(10, 5), d);
    EXPECT_LD_NEAR(d.x, 2 / (10 * Ln10), 1e-18L);
    EXPECT_LD_NEAR(d.y, 3 / (5 * Ln10), 1e-18L);
}

class MapTest : public ::testing::Test {
protected:
    // A mapping item of the type with the compiled texts as its trees (the engine is set up).
    static void Build(FormulaEngine& e, PlotItem& map, int type, std::initializer_list<const char*> texts) {
        InitPlotItem(map, type, 1, 50);
        int k = 0;
        for (const char* t : texts) {
            // A fatal assertion here ends only Build, not the calling test.
            ASSERT_EQ(0, e.Compile(t)) << t;
            // The compiled trees fill Trees in the order of the texts, and the item takes
            // ownership of each result.
            map.Trees[std::size_t(k++)].reset(e.TakeCompileResult());
        }
    }
};

TEST_F(MapTest, RealMapSendsThePointThroughBothTrees) {
    FormulaEngine e(false);
    e.SetupEngine();
    PlotItem map;
    Build(e, map, kItemPlaneMap, {"x+y", "x-y"});
    e.Params.values[ParamIndexX].im = 0.5L;  // the imaginary parts are left alone
    Vec2 p(1, 2);
    // For (1,2) the trees give x+y=3 and x-y=-1, while parameter X keeps 1 and parameter Y keeps 2
    // from the input.
    ASSERT_TRUE(MapPoint(e, map, p));
    EXPECT_EQ(3, p.x);
    EXPECT_EQ(-1, p.y);
    EXPECT_EQ(1, e.Params.values[ParamIndexX].re);
    EXPECT_EQ(0.5L, e.Params.values[ParamIndexX].im);
    EXPECT_EQ(2, e.Params.values[ParamIndexY].re);
}

TEST_F(MapTest, ComplexMapSquaresAndLeavesComplexArithmeticOff) {
    FormulaEngine e(true);
    e.SetupEngine();
    PlotItem map;
    // With z=1+i, z² = 1+2i-1 = 2i, so the image is (0,2).
    Build(e, map, kItemComplexMap, {"z^2"});
    Vec2 p(1, 1);
    ASSERT_TRUE(MapPoint(e, map, p));
    EXPECT_LD_NEAR(p.x, 0, 1e-18L);
    EXPECT_LD_NEAR(p.y, 2, 1e-18L);
    EXPECT_FALSE(e.ComplexEval);
    // With the complex map, z comes back as 0 even though the input z was 7.
    Vec3 q(1, 1, 7);
    ASSERT_TRUE(MapPoint3(e, map, q));
    EXPECT_LD_NEAR(q.y, 2, 1e-18L);
    EXPECT_EQ(0, q.z);
}

TEST_F(MapTest, UndefinedImageIsRefusedAndTheLettersKeepThePoint) {
    FormulaEngine e(false);
    e.SetupEngine();
    PlotItem map;
    Build(e, map, kItemPlaneMap, {"ln(x)", "y"});
    Vec2 p(0, 4);
    // ln(0) is undefined, so the point is refused. Both the point and parameters X and Y keep the
    // input (0,4).
    EXPECT_FALSE(MapPoint(e, map, p));
    EXPECT_EQ(0, p.x);
    EXPECT_EQ(4, p.y);
    EXPECT_EQ(0, e.Params.values[ParamIndexX].re);
    EXPECT_EQ(4, e.Params.values[ParamIndexY].re);

    PlotItem empty;  // an item without trees maps nothing
    InitPlotItem(empty, kItemPlaneMap, 1, 50);
    Vec2 q(1, 1);
    EXPECT_FALSE(MapPoint(e, empty, q));
}

TEST_F(MapTest, SpaceMapKeepsZWithoutAThirdTree) {
    FormulaEngine e(false);
    e.SetupEngine();
    PlotItem map;
    Build(e, map, kItemPlaneMap, {"x+y", "x-y"});
    Vec3 p(1, 2, 9);
    ASSERT_TRUE(MapPoint3(e, map, p));
    EXPECT_EQ(3, p.x);
    EXPECT_EQ(-1, p.y);
    EXPECT_EQ(9, p.z);
    // Build calls InitPlotItem again, so the item gets three trees. For (2,3,4) the third tree
    // gives z = 2·3·4 = 24.
    Build(e, map, kItemPlaneMap, {"x", "y", "x*y*z"});
    p = Vec3(2, 3, 4);
    ASSERT_TRUE(MapPoint3(e, map, p));
    EXPECT_EQ(24, p.z);
}

}  // namespace
