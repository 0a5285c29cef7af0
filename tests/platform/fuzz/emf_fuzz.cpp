// Fuzz target of the metafile player (clang, built only with MARLITH_FUZZ; see CMakeLists.txt).
// In the ordinary build this file is empty; emf_replay_test.cpp replays the corpus.
#if defined(MARLITH_FUZZ_ENTRY)

#include <QGuiApplication>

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
    return marlith::fuzz::TrapOnProblem("metafile", marlith::fuzz::CheckMetafile(data, size));
}

#endif
