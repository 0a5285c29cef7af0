// Fuzz target of the plot-file reader (clang, built only with MARLITH_FUZZ; see CMakeLists.txt).
// In the ordinary build this file is empty; plot_file_replay_test.cpp replays the corpus.
#if defined(MARLITH_FUZZ_ENTRY)
#include "tests/document/plot_file_fuzz/plot_file_check.h"
MARLITH_FUZZ_TARGET("plot file", marlith::fuzz::PlotFileSeeds, marlith::fuzz::CheckPlotFile)
#endif
