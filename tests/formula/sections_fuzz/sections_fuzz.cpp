// Fuzz target of the label, picture and user-function sections of plot files (clang, built only
// with MARLITH_FUZZ; see CMakeLists.txt). In the ordinary build this file is empty;
// sections_replay_test.cpp replays the corpus.
#if defined(MARLITH_FUZZ_ENTRY)

#include "tests/formula/sections_fuzz/sections_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    marlith::fuzz::WriteSeedsWhenAsked(marlith::fuzz::SectionSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return marlith::fuzz::TrapOnProblem("sections", marlith::fuzz::CheckSections(data, size));
}

#endif
