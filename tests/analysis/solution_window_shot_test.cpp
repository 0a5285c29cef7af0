// A plot window with a family of Van der Pol oscillators, x' = y, y' = A(1 - x^2)y - x for
// A = 0.5, 1, 1.5 and 2, each started inside and outside its limit cycle; the trajectories are
// added with the new-trajectory command and then drawn again by a full redraw, which is saved
// as a PNG for a look at it. Skipped unless MARLITH_SHOT_DIR names a folder; run under a
// display, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_analysis
//       --gtest_filter='SolutionShot.*'
// With MARLITH_SHOT_HOLD set the window stays up that many milliseconds (for a screen grab).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/application.h"
#include "tests/analysis/solution_window_support.h"
#include "tests/document/shot_support.h"
#include "tests/document/core/family_item.h"

namespace marlith {
namespace {

using test::Settle;
using test::TSolutionPlotWin;

TEST(SolutionShot, VanDerPolFamily) {
    const char* dir = std::getenv("MARLITH_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    TSolutionPlotWin w("vanderpol.kx2");
    ASSERT_TRUE(w.Create());
    w.axis.axes = 1;
    w.axis.ticks = 1;
    w.axis.arrows = 1;
    w.MoveWindow(TRect(40, 40, 40 + 680, 40 + 680));
    w.Show();
    w.SetClientSize(TSize(640, 640));
    w.Widget()->activateWindow();
    Settle(300);
    w.SetViewExtents(0, 0, 5, 5, true);
    w.Invalidate(false);
    Settle(300);

    const int n = w.AddSolutionItem(kItemOdeDxDt, {"y", "A(1-x^2)y-x"});
    w.SetParam(1, 1);
    // Two starts, each in a colour of its own; 25 time units each way from the inner start.
    w.elementColours.index[8] = 12;
    EXPECT_EQ(0, DrawNewTrajectory(w, n, Vec3(0.2L, 0, 0), 0, 1, 1, 25));
    w.elementColours.index[8] = 10;
    EXPECT_EQ(0, DrawNewTrajectory(w, n, Vec3(-4, 4, 0), 0, 1, 1, 25));
    Settle(200);
    EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(std::string(dir) + "/vanderpol-new.png")));

    // The family over A: every record for each member, from a full redraw.
    PlotItem& item = w.Item(n);
    test::MakeFamily(item, 0.5L, 2, 3);
    const int scenes = w.scenes, fields = w.fields;
    w.InvalidateLayer(1);
    w.Invalidate(false);
    Settle(500);
    EXPECT_EQ(scenes + 1, w.scenes);
    EXPECT_EQ(fields + 4, w.fields) << "a direction field before each member";
    EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(std::string(dir) + "/vanderpol-family.png")));
    if (const char* hold = std::getenv("MARLITH_SHOT_HOLD")) Settle(std::atoi(hold));
    w.Destroy();
}

}  // namespace
}  // namespace marlith
