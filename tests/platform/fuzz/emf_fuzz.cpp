// Fuzz target of the metafile player (clang, built only with MARLITH_FUZZ; see CMakeLists.txt).
// In the ordinary build this file is empty: the checking function it calls is replayed over the
// corpus by emf_replay_test.cpp.
#if defined(MARLITH_FUZZ_ENTRY)

#include <QGuiApplication>
#include <cstdio>

#include "tests/platform/fuzz/emf_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "emf_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    marlith::fuzz::WriteSeedsWhenAsked(marlith::fuzz::MetafileSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = marlith::fuzz::CheckMetafile(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "metafile check: %s\n", problem.c_str());
        __builtin_trap();
    }
    return 0;
}

#endif
