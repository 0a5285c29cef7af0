// The plot-file corpus (the fuzz target's seeds and the inputs kept from its runs and from use)
// opened and drawn through the 3D window's own open path.

#include <gtest/gtest.h>

#include "plot3d/plot3_win.h"
#include "tests/document/plot_file_fuzz/window_replay.h"

namespace marlith {
namespace {

TEST(PlotFileCorpusIn3DWindow, EveryInputOpensOrIsRefusedAndDraws) {
    RegisterPlot3Window();
    int opened = 0;
    test::OpenAndDrawCorpus(403, ".kx3", opened);
    EXPECT_GT(opened, 0);
}

// A surface whose long level search is asked for and finds no sign change in its box: the first
// drawing searches to the end of its budget, once, though the key poll lets a paint of the
// window through meanwhile.
TEST(PlotFileCorpusIn3DWindow, AFileAskingForALongLevelSearchOpensAndDrawsWithinASecond) {
    RegisterPlot3Window();
    int opened = 0;
    test::OpenAndDrawCorpus(403, ".kx3", opened, 1, "regress-slow-open-8");
    EXPECT_EQ(1, opened);
}

}  // namespace
}  // namespace marlith
