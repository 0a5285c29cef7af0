// The plot-file corpus (the fuzz target's seeds and the inputs kept from its runs and from use)
// opened and drawn through the 2D window's own open path.

#include <gtest/gtest.h>

#include "plot2d/plot2_win.h"
#include "tests/document/plot_file_fuzz/window_replay.h"

namespace marlith {
namespace {

TEST(PlotFileCorpusIn2DWindow, EveryInputOpensOrIsRefusedAndDraws) {
    RegisterPlot2DWindows();
    int opened = 0;
    test::OpenAndDrawCorpus(402, ".kx2", opened);
    EXPECT_GT(opened, 10);
}

// An implicit curve whose long search is asked for and finds no sign change in the view: the
// first drawing searches to the end of its budget, which the window's opening waits for.
TEST(PlotFileCorpusIn2DWindow, AFileAskingForALongLevelSearchOpensAndDrawsWithinASecond) {
    RegisterPlot2DWindows();
    int opened = 0;
    test::OpenAndDrawCorpus(402, ".kx2", opened, 1, "regress-slow-open-3");
    EXPECT_EQ(1, opened);
}

}  // namespace
}  // namespace marlith
