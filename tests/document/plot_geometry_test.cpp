// A plot window's point transforms, projection to pixels and visibility tests, on the window's
// own state: its log mode and value ranges, its active mapping, its view box, observer and
// hidden-part tests.

#include <gtest/gtest.h>

#include <vector>

#include "document/plot0_win.h"
#include "platform/application.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/scene_plot_window.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TScenePlotWin;

// Appends a 402 mapping U = x + y, V = x - y and returns its index.
int AddPlaneMap(TPlotWin& w) {
    const int n = ++w.Items().LastIndex;
    InitPlotItem(w.Item(n), kItemPlaneMap, 1, 50);
    EXPECT_EQ(0, w.Compile("x+y"));
    w.Item(n).Trees[0].reset(w.TakeCompileResult());
    EXPECT_EQ(0, w.Compile("x-y"));
    w.Item(n).Trees[1].reset(w.TakeCompileResult());
    return n;
}

TEST(PlotTransform, LogarithmicWindowTestsItsValueRanges) {
    TScenePlotWin w;
    w.view.logAxes = 1;
    w.pointTransform.XValueRange = {0.1L, 100};
    Vec2 p(100, -7);
    EXPECT_TRUE(w.TransformPoint(p));
    EXPECT_LD_NEAR(p.x, 2, 1e-18L);
    EXPECT_EQ(-7, p.y);
    Vec2 q(0.05L, 1);
    EXPECT_FALSE(w.TransformPoint(q));
    w.FromLogCoordinates(p);
    EXPECT_LD_NEAR(p.x, 100, 1e-15L);
    Vec3 r(10, 3, 4);
    EXPECT_TRUE(w.TransformPoint3(r));
    EXPECT_LD_NEAR(r.x, 1, 1e-18L);
    EXPECT_EQ(4, r.z);  // z is never transformed
}

TEST(PlotTransform, OnlyARangeWindowWithAChosenMapMapsItsPoints) {
    TScenePlotWin w;
    const int map = AddPlaneMap(w);
    Vec2 p(1, 2);
    w.doc.activeMapItem = std::int16_t(map);  // an ordinary window: no transform even with a map
    EXPECT_TRUE(w.TransformPoint(p));
    EXPECT_EQ(1, p.x);
    w.pointTransform.UsesPointTransform = true;  // a range window before a map is chosen
    w.doc.activeMapItem = -1;
    EXPECT_TRUE(w.TransformPoint(p));
    EXPECT_EQ(1, p.x);
    w.doc.activeMapItem = std::int16_t(map);
    EXPECT_TRUE(w.TransformPoint(p));
    EXPECT_EQ(3, p.x);
    EXPECT_EQ(-1, p.y);
    w.doc.activeMapItem = 30;  // beyond the inventory: no map
    Vec2 q(1, 2);
    EXPECT_TRUE(w.TransformPoint(q));
    EXPECT_EQ(1, q.x);
}

TEST(PlotTransform, ComplexRangeWindowSquares) {
    TPlot0Win w(nullptr, "dominio1.maz", true);
    w.SetAutoDelete(false);
    const int n = ++w.Items().LastIndex;
    InitPlotItem(w.Item(n), kItemComplexMap, 1, 50);
    ASSERT_EQ(0, w.Compile("z^2"));
    w.Item(n).Trees[0].reset(w.TakeCompileResult());
    w.pointTransform.UsesPointTransform = true;
    w.doc.activeMapItem = std::int16_t(n);
    Vec2 p(1, 1);
    ASSERT_TRUE(w.TransformPoint(p));
    EXPECT_LD_NEAR(p.x, 0, 1e-18L);
    EXPECT_LD_NEAR(p.y, 2, 1e-18L);
}

TEST(PlotProjection, PixelsOfProjectedPointsAndTheirView) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    w.LookAtBox({-1, -1, -1}, {1, 1, 1}, {8, 0, 0});
    TPoint px;
    w.ProjectToPixel({0, 1, 2}, px);  // (1, 2): in the default view
    TPoint expected;
    ASSERT_TRUE(w.WorldToPixel(Vec2(1, 2), expected));
    EXPECT_EQ(expected, px);
    w.ProjectToPixel({0, 40, 2}, px);  // far to the right
    EXPECT_EQ(-1, px.x);
    w.viewState.ProjectionMode = 7;
    EXPECT_TRUE(w.IsProjectedPointInView({0, 1, 2}));
    EXPECT_FALSE(w.IsProjectedPointInView({0, 40, 2}));
    w.viewState.ProjectionMode = 3;
    EXPECT_TRUE(w.IsProjectedPointInView({4, -4, 900}));
}

// A 3D window whose only surface is the plane z = 1, which hides what lies below it from an
// observer above it; every question asked is recorded.
class TPlaneSceneWin : public TScenePlotWin {
public:
    TPlaneSceneWin() : TScenePlotWin("sinnombre1.kx3", 3) {}
    bool HiddenByPlane(int item, const Vec3& q) override {
        asked.push_back(q);
        items.push_back(item);
        return q.z < 1;
    }
    bool HiddenByExplicit(int, const Vec3&) override {
        ++explicitAsked;
        return false;
    }
    std::vector<Vec3> asked;
    std::vector<int> items;
    int explicitAsked = 0;
};

TEST(PlotVisibility, PlaneWindowsTestTheViewStrictly) {
    ShownWindow<TScenePlotWin> t;
    const ViewBox2D& c = t.w.view.corners;
    EXPECT_FALSE(t.w.IsPointVisible({c.xHigh, 0, 0}));
    EXPECT_FALSE(t.w.IsPointVisible({0, c.yLow, 0}));
    EXPECT_TRUE(t.w.IsPointVisible({c.xHigh - 1e-9L, 0, 99}));
}

TEST(PlotVisibility, SpaceWindowsTestTheBoxAndTheHiddenParts) {
    TPlaneSceneWin w;
    w.ViewBoxMin = {0, 0, 0};
    w.ViewBoxMax = {2, 2, 2};
    w.Observer = {1, 1, 20};
    Inventory& inv = w.Items();
    for (int type : {kItemSpaceCurve, kItemPlane, kItemExplicitSurface}) {
        PlotItem& item = w.Item(++inv.LastIndex);
        InitPlotItem(item, type, 3, 50);
        item.Shown = 1;
    }
    w.Item(2).Hollow = 1;  // a hollow surface hides nothing

    EXPECT_TRUE(w.IsPointVisible({2, 0, 2}));  // on the box's faces: inside
    EXPECT_FALSE(w.IsPointVisible({2.001L, 0, 2}));
    EXPECT_TRUE(w.IsPointVisible({1, 1, 0.5L}));  // hidden parts off: everything in the box
    EXPECT_TRUE(w.asked.empty());

    w.visibility.HiddenParts = 1;
    EXPECT_FALSE(w.IsPointVisible({1, 1, 0.5L}));  // below the plane
    ASSERT_EQ(1u, w.asked.size());
    EXPECT_EQ(1, w.items[0]);
    EXPECT_LD_NEAR(w.asked[0].z, 0.6L, 1e-18L);  // moved 0.1 toward the observer
    EXPECT_TRUE(w.IsPointVisible({1, 1, 1}));  // on the plane: not hidden by it
    EXPECT_EQ(0, w.explicitAsked);

    // A shown mesh surface in the inventory: the test point moves ten times as far, as long as
    // it stays shown.
    PlotItem& sphere = w.Item(++inv.LastIndex);
    InitPlotItem(sphere, kItemParametricSurface, 3, 50);
    sphere.Shown = 1;
    w.IsPointHidden({1, 1, 0.5L});
    EXPECT_LD_NEAR(w.asked.back().z, 1.5L, 1e-17L);
    sphere.Shown = 0;
    w.IsPointHidden({1, 1, 0.5L});
    EXPECT_LD_NEAR(w.asked.back().z, 0.6L, 1e-18L);
}

TEST(PlotVisibility, MarkLengthInWorldUnits) {
    ShownWindow<TScenePlotWin> t;
    t.w.visibility.MarkSizePixels = 7;
    t.w.UpdateMarkLength();
    EXPECT_EQ(7 * t.w.view.unitsPerPixelX, t.w.visibility.ArrowHeadSize);
}

}  // namespace
}  // namespace marlith
