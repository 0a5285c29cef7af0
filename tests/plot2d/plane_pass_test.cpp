// The pass of the 2D item drawers: what the window adds to its items (web diagrams, the option
// for infinite slopes, point items with their projections) follows the kind of window the slot
// opens the pass for; the item dispatch draws through it.

#include <gtest/gtest.h>

#include "plot2d/plane_pass.h"
#include "tests/plot2d/curve_recorder.h"
#include "tests/plot2d/window_2d.h"

namespace marlith {
namespace {

class PlanePasses : public Window2D {};

TEST_F(PlanePasses, WhatTheWindowAddsToItsItemsFollowsItsKind) {
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    const int point = AddItemOf(w, kItemPoint2D, "1", "2", 0, 1);
    test::Recorder rec(true);
    TOsbWing::TSurfacePass exporting(w, rec);
    for (int slopes : {0, 1}) {
        w.windowOptions.Display.infiniteSlopes = std::int16_t(slopes);
        // Any plot window: nothing added.
        {
            TPlanePass any(static_cast<TPlotWin&>(w), dc);
            EXPECT_FALSE(any.Options().webDiagram);
            EXPECT_TRUE(any.StopsBeforeAsymptote());
            EXPECT_EQ(0, any.DrawPointItem(point));
            EXPECT_TRUE(rec.marks.empty());
        }
        // A graph window: web diagrams and its slope option, still no point items.
        {
            TPlanePass graph(static_cast<TPlot0Win&>(w), dc);
            EXPECT_TRUE(graph.Options().webDiagram);
            EXPECT_EQ(slopes != 0, graph.StopsBeforeAsymptote());
            EXPECT_EQ(0, graph.DrawPointItem(point));
            EXPECT_TRUE(rec.marks.empty());
        }
        // The 2D window as its slots see it: point items too.
        TPlanePass window(w, dc);
        EXPECT_TRUE(window.Options().webDiagram);
        EXPECT_EQ(slopes != 0, window.StopsBeforeAsymptote());
        EXPECT_EQ(0, window.DrawPointItem(point));
        ASSERT_EQ(1u, rec.marks.size());
        EXPECT_EQ(1, rec.marks[0].point.x);
        EXPECT_EQ(2, rec.marks[0].point.y);
        rec.marks.clear();
    }
    // The item dispatch opens the pass and draws the point through it.
    EXPECT_EQ(0, w.DrawItem(dc, point));
    ASSERT_EQ(1u, rec.marks.size());
    EXPECT_EQ(1, rec.marks[0].point.x);
    EXPECT_EQ(2, rec.marks[0].point.y);
}

}  // namespace
}  // namespace marlith
