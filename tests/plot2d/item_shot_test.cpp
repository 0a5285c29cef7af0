// A plot window whose scene is drawn by the 2D item drawers: a region, a four-petal rose, a
// cycloid, a cobweb of x -> 2.8 x (1 - x), a slope field with three Runge-Kutta solutions, a
// segment with arrows and a line; saved as a PNG for a look at it. Skipped unless
// MARLITH_SHOT_DIR names a folder; run under a display, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_plot2d
//       --gtest_filter='ItemShot.*'
// With MARLITH_SHOT_HOLD set the window stays up that many milliseconds (for a screen grab).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "analysis/shading.h"
#include "platform/application.h"
#include "plot2d/plane_pass.h"
#include "plot2d/dydx_items.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/polar_parametric.h"
#include "plot2d/roulette.h"
#include "plot2d/scene_items.h"
#include "plot2d/segment_line.h"
#include "plot2d/web_diagram.h"
#include "tests/document/item_window.h"
#include "tests/document/shot_support.h"
#include "tests/plot2d/sample_scene.h"

namespace marlith {
namespace {

using test::Settle;

// The scene as a 2D window draws it: regions, axes, the line y = x, the items in order.
class TItemsShotWin : public test::TScenePlotWin {
public:
    using TScenePlotWin::TScenePlotWin;
    int DrawScene(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawRegions(*this, pass);
        }
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        {
            TSurfacePass pass(*this, dc);
            DrawWebDiagonal(*this, pass.Surface());
        }
        return DrawSceneItems(*this, [&](int n) {
            return DrawItemFramed(*this, n, [&]() -> int {
                TPlanePass pass(*this, dc);
                switch (Item(n).Type) {
                    case kItemExplicit: return DrawExplicit(*this, pass, n);
                    case kItemPolar: return DrawPolar(*this, pass, n);
                    case kItemParametric: return DrawParametric(*this, pass, n);
                    case kItemSegment: return DrawSegment(*this, pass, n);
                    case kItemLine: return DrawLine(*this, pass, n);
                    case kItemRoulette: return DrawRoulette(*this, pass, n);
                    case kItemOdeDyDx: return DrawDyDx(*this, pass, n, true);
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

    const int ode = test::AddSampleScene2D(w);
    for (Real y : {-2.0L, 0.5L, 2.0L}) StartDyDxTrajectory(w, ode, -4.5L, y, 0, 0.05L, 2, 2);
    const int segment = test::AddSampleItem(w, kItemSegment, {"-4.5", "4.5", "-1", "3"}, 0, 1, 4);
    w.Item(segment).Mode32 = 3;
    test::AddSampleItem(w, kItemLine, {"1", "1", "-6"}, 0, 1, 6);

    w.InvalidateLayer(1);
    w.Invalidate(false);
    Settle(600);
    EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(std::string(dir) + "/draw2d-items.png")));
    if (const char* hold = std::getenv("MARLITH_SHOT_HOLD")) Settle(std::atoi(hold));
    w.Destroy();
}

}  // namespace
}  // namespace marlith
