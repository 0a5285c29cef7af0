// A space plot window with a damped spiral, x' = -y - 0.1x, y' = x - 0.1y, z' = 0.3, drawn in
// watch mode while its x(t) window, its window of all coordinates against t and its zx window
// follow it; the screen is saved in the middle of the run and after it. Skipped unless
// MARLITH_SHOT_DIR names a folder; run under a display, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_analysis
//       --gtest_filter='TimeWindowShot.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/application.h"
#include "platform/screen.h"
#include "tests/analysis/time_window_support.h"
#include "tests/document/shot_support.h"

namespace marlith {
namespace {

using test::Settle;
using test::TFollowedPlotWin;

bool SaveWholeScreen(const std::string& dir, const std::string& name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    return screen->grabWindow(0, 0, 0, 1280, 1024).save(QString::fromStdString(dir + "/" + name));
}

void Place(TWindow& w, int left, int top, int width, int height) {
    w.MoveWindow(TRect(left, top, left + width, top + height));
    w.SetClientSize(TSize(width - 20, height - 40));
}

TEST(TimeWindowShot, SpiralFollowedInTimeAndPhaseWindows) {
    const char* dir = std::getenv("MARLITH_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    test::ShotBackdrop backdrop;
    TFollowedPlotWin w(3, "espiral.kx3");
    ASSERT_TRUE(w.Create());
    w.axis.axes = 1;
    w.axis.ticks = 1;
    w.axis.arrows = 1;
    w.Show();
    Place(w, 10, 10, 460, 460);
    w.Widget()->activateWindow();
    Settle(300);
    w.ViewBoxMin = Vec3(-3, -3, 0);
    w.ViewBoxMax = Vec3(3, 3, 6);
    w.ViewBoxCentre = Vec3(0, 0, 3);
    w.ComputeViewBoxScale();
    w.SetViewExtents(0, 0, 3.5L, 3.5L, true);
    w.Invalidate(false);
    Settle(300);

    const int n = w.AddSolutionItem(kItemOdeSystem3D, {"-y-0.1x", "x-0.1y", "0.3"});
    ASSERT_TRUE(w.ProcessCommand(630));
    ASSERT_TRUE(w.ProcessCommand(633));
    ASSERT_TRUE(w.ProcessCommand(635));
    Place(*w.Time(0), 490, 10, 760, 300);
    Place(*w.Time(3), 490, 330, 760, 300);
    Place(*w.Phase(1), 10, 490, 460, 460);
    for (TFollowerPlotWin* f : {static_cast<TFollowerPlotWin*>(w.Time(0)), static_cast<TFollowerPlotWin*>(w.Time(3)),
                                static_cast<TFollowerPlotWin*>(w.Phase(1))}) {
        f->axis.ticks = 1;
        f->axis.arrows = 1;
        f->InvalidateScene();
    }
    w.Time(0)->SetView(0, 0, 11.5L, 3.2L, true);
    w.Time(3)->SetView(0, 2, 11.5L, 4.5L, true);
    Settle(400);

    // Watch mode: the steps grow in every window; the screen is saved half-way.
    w.trajectories.LiveDrawing = true;
    w.trajectories.TrajectoryDelay = 1;
    bool shot = false;
    w.loop.onPoll = [&](int poll) {
        if (poll != 120 || shot) return;
        shot = true;
        Settle(100);
        EXPECT_TRUE(SaveWholeScreen(dir, "timewin-watching.png"));
    };
    EXPECT_EQ(0, DrawNewTrajectory(w, n, Vec3(2.5L, 0, 0.2L), 0, 1, 1, 18));
    w.loop.onPoll = nullptr;
    EXPECT_TRUE(shot);
    Settle(400);
    EXPECT_TRUE(SaveWholeScreen(dir, "timewin-done.png"));
    if (const char* hold = std::getenv("MARLITH_SHOT_HOLD")) Settle(std::atoi(hold));
    w.Destroy();
}

}  // namespace
}  // namespace marlith
