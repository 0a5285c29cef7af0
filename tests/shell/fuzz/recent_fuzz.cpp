// Fuzz target of the recent-file lists (clang, built only with MARLITH_FUZZ; see CMakeLists.txt). In
// the ordinary build this file is empty; shell_replay_test.cpp replays the corpus.
#if defined(MARLITH_FUZZ_ENTRY)

#include "tests/shell/fuzz/shell_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    marlith::fuzz::WriteSeedsWhenAsked(marlith::fuzz::RecentListSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return marlith::fuzz::TrapOnProblem("recent", marlith::fuzz::CheckRecentList(data, size));
}

#endif
