// A plot window whose scene is drawn by the 2D item drawers: a region, a four-petal rose, a
// cycloid, a cobweb of x -> 2.8 x (1 - x), a slope field with three Runge-Kutta solutions, a
// segment with arrows and a line; saved as a PNG for a look at it. Skipped unless
// MARLITH_SHOT_DIR names a folder; run under a display, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_plot2d
//       --gtest_filter='ItemShot.*'
// With MARLITH_SHOT_HOLD set the window stays up that many milliseconds (for a screen grab).
#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>
#include <string>

#include "analysis/shading.h"
#include "platform/application.h"
#include "plot2d/dydx_items.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/polar_parametric.h"
#include "plot2d/roulette.h"
#include "plot2d/scene_items.h"
#include "plot2d/segment_line.h"
#include "plot2d/web_diagram.h"
#include "tests/document/item_window.h"
#include "tests/document/shot_support.h"

namespace marlith {
namespace {

using test::Settle;

// The scene as a 2D window draws it: regions, axes, the line y = x, the items in order.
class TItemsShotWin : public test::TScenePlotWin {
public:
    using TScenePlotWin::TScenePlotWin;
    int DrawScene(TDC& dc) override {
        DrawRegions(*this, dc);
        DrawAxesAndGrid(dc);
        {
            TSurfacePass pass(*this, dc);
            DrawWebDiagonal(*this, pass.Surface());
        }
        return DrawSceneItems(*this, [&](int n) {
            return DrawItemFramed(*this, n, [&]() -> int {
                switch (Item(n).Type) {
                    case kItemExplicit: return DrawExplicit(*this, dc, n);
                    case kItemPolar: return DrawPolar(*this, dc, n);
                    case kItemParametric: return DrawParametric(*this, dc, n);
                    case kItemSegment: return DrawSegment(*this, dc, n);
                    case kItemLine: return DrawLine(*this, dc, n);
                    case kItemRoulette: return DrawRoulette(*this, dc, n);
                    case kItemOdeDyDx: return DrawDyDx(*this, dc, n, true);
                    default: return 0;
                }
            });
        });
    }
};

TEST(ItemShot, RoseCycloidCobwebFieldAndRegion) {
    const char* dir = std::getenv("MARLITH_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    TItemsShotWin w("items.kx2");
    ASSERT_TRUE(w.Create());
    w.axis.axes = w.axis.ticks = w.axis.arrows = 1;
    w.MoveWindow(TRect(40, 40, 40 + 720, 40 + 720));
    w.Show();
    w.SetClientSize(TSize(680, 680));
    w.Widget()->activateWindow();
    Settle(300);
    w.SetViewExtents(0, 0, 5, 5, true);

    const Real pi = std::numbers::pi_v<long double>;
    auto add = [&](int type, std::initializer_list<const char*> texts, Real a, Real b, std::int16_t colour) {
        const int n = test::AppendItem(w, type, texts, a, b, 1);
        w.Item(n).RangeFrom.re = a;
        w.Item(n).RangeTo.re = b;
        w.Item(n).Pen.Colour = colour;
        w.Item(n).Pen.Width = 2;
        return n;
    };
    // The disc x^2 + y^2 < 4 below the line y = x/2 + 1.
    const int disc = add(kItemImplicit, {"", "", "4-x^2-y^2"}, 0, 1, 11);
    const int half = add(kItemImplicit, {"", "", "x/2+1-y"}, 0, 1, 11);
    w.Item(disc).Shown = w.Item(half).Shown = 0;
    AddRegion(w, disc, 1);
    AddRegion(w, half, 1);
    ASSERT_TRUE(IntersectRegions(w, {0, 1}));
    w.Regions[1].Shown = w.Regions[2].Shown = 0;

    add(kItemPolar, {"", "", "3cos(2t)"}, 0, 2 * pi, 12);
    const int wheel = add(kItemParametric, {"t", "-4"}, -5, 5, 10);
    PlotItem& cycloid = w.Item(wheel);
    cycloid.Type = kItemRoulette;
    cycloid.Values[0] = -4;
    cycloid.Values[1] = 0.5L;
    cycloid.Values[3] = 2;
    cycloid.Values[4] = 1;
    cycloid.Opt55 = 1;
    const int logistic = add(kItemExplicit, {"", "2.8x(1-x)"}, -5, 5, 9);
    PlotItem& web = w.Item(logistic);
    web.Opt60 = 1;
    web.SubKind = -1;
    web.WebSeed = 0.1L;
    web.Count34 = 12;
    web.Colour2 = 2;
    web.Opt55 = 1;
    web.Count30 = -4;
    const int ode = add(kItemOdeDyDx, {"", "", "y/2-x/3"}, 0, 1, 1);
    PlotItem& field = w.Item(ode);
    field.FieldType = 1;
    field.FieldDensity = 16;
    field.FieldLength = 14;
    field.SubKind = 8;
    field.Pen.Width = 1;
    for (Real y : {-2.0L, 0.5L, 2.0L}) StartDyDxTrajectory(w, ode, -4.5L, y, 0, 0.05L, 2, 2);
    const int segment = add(kItemSegment, {"-4.5", "4.5", "-1", "3"}, 0, 1, 4);
    w.Item(segment).Mode32 = 3;
    add(kItemLine, {"1", "1", "-6"}, 0, 1, 6);

    w.InvalidateLayer(1);
    w.Invalidate(false);
    Settle(600);
    EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(std::string(dir) + "/draw2d-items.png")));
    if (const char* hold = std::getenv("MARLITH_SHOT_HOLD")) Settle(std::atoi(hold));
    w.Destroy();
}

}  // namespace
}  // namespace marlith
