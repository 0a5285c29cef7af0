// The plot-file fuzz target's corpus, replayed through its checking function.
#include "tests/document/plot_file_fuzz/plot_file_check.h"
#include "tests/platform/fuzz/replay.h"
#include "tests/support/core/test_paths.h"

namespace marlith::fuzz {
namespace {

TEST(PlotFileFuzzCorpus, EveryInputPassesTheCheckInTime) {
    ReplayCorpus(test::testDataDir() / "plot_file_fuzz" / "corpus", PlotFileSeeds(), CheckPlotFile);
}

}  // namespace
}  // namespace marlith::fuzz
