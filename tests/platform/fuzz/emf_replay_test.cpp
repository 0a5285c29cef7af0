// The metafile fuzz target's corpus, replayed through its checking function.
#include "tests/platform/fuzz/emf_check.h"
#include "tests/platform/fuzz/replay.h"
#include "tests/support/core/test_paths.h"

namespace marlith::fuzz {
namespace {

TEST(MetafileFuzzCorpus, EveryInputPassesTheCheckInTime) {
    ReplayCorpus(test::testDataDir() / "fuzz" / "corpus" / "emf", MetafileSeeds(), CheckMetafile);
}

}  // namespace
}  // namespace marlith::fuzz
