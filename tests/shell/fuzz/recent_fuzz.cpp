// Fuzz target of the recent-file lists (clang, built only with MARLITH_FUZZ; see CMakeLists.txt). In
// the ordinary build this file is empty: shell_replay_test.cpp replays the corpus through the same
// checking function.
#if defined(MARLITH_FUZZ_ENTRY)

#include <cstdio>

#include "tests/shell/fuzz/shell_checks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    marlith::fuzz::WriteSeedsWhenAsked(marlith::fuzz::RecentListSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = marlith::fuzz::CheckRecentList(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "recent check: %s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}

#endif
