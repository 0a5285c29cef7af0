// A plot window with trajectories of the circle field x' = -y, y' = x started from the
// initial-value dialog (one watched), with that dialog and the trajectory trace dialog open
// beside it; the screen is saved as a PNG for a look at it. Skipped unless MARLITH_SHOT_DIR names
// a folder; run under a display, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_analysis
//       --gtest_filter='IvpShot.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/analysis/ivp_window_support.h"
#include "tests/document/shot_support.h"

namespace marlith {
namespace {

using test::Settle;
using test::TIvpPlotWin;

TEST(IvpShot, TrajectoriesWithTheirDialogs) {
    const char* dir = std::getenv("MARLITH_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    TIvpPlotWin w("circulo.kx2");
    ASSERT_TRUE(w.Create());
    w.axis.axes = 1;
    w.axis.ticks = 1;
    w.MoveWindow(TRect(10, 10, 10 + 520, 10 + 540));
    w.Show();
    w.SetClientSize(TSize(500, 500));
    Settle(300);
    w.SetViewExtents(0, 0, 5, 5, true);
    w.Invalidate(false);
    Settle(200);

    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x/2"});
    ASSERT_TRUE(w.ProcessCommand(kCmTrajectoryTool));
    auto& d = static_cast<TIvp10Dlg&>(*w.toolWindows.TrajectoryTool);
    d.MoveWindow(TRect(540, 10, 540 + d.GetWindowRect().Width(), 10 + d.GetWindowRect().Height()));
    d.SetCheck(kIvpLimitCheck, 1);
    d.SetItemText(kIvpLimit, "4");
    for (const char* x : {"1", "2", "3"}) {
        d.SetItemText(kIvpStartX, x);
        d.SetItemText(kIvpStartY, "0");
        d.PressButton(kCmIvpDraw);
    }
    d.SetItemText(kIvpStartX, "4");
    d.SetItemText(kIvpDelay, "20");
    d.PressButton(kCmIvpWatch);
    Settle(200);
    ASSERT_EQ(8, w.Records(n));

    TTraceTrajDlg& trace = w.OpenTrace();
    trace.MoveWindow(TRect(540, 420, 540 + trace.GetWindowRect().Width(), 420 + trace.GetWindowRect().Height()));
    trace.MoveScrollThumb(kTrajectoryTraceSlider, 80);
    Settle(400);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(nullptr, screen);
    EXPECT_TRUE(screen->grabWindow(0, 0, 0, 1100, 800).save(QString::fromStdString(std::string(dir) + "/ivp-dialogs.png")));
    if (const char* hold = std::getenv("MARLITH_SHOT_HOLD")) Settle(std::atoi(hold));
    w.Destroy();
}

}  // namespace
}  // namespace marlith
