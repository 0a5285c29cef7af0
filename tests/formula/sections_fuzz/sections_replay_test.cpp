// The sections fuzz target's corpus, replayed through its checking function.
#include "tests/formula/sections_fuzz/sections_check.h"
#include "tests/platform/fuzz/replay.h"
#include "tests/support/core/test_paths.h"

namespace marlith::fuzz {
namespace {

TEST(SectionsFuzzCorpus, EveryInputPassesTheCheckInTime) {
    ReplayCorpus(test::testDataDir() / "sections_fuzz" / "corpus", SectionSeeds(), CheckSections);
}

}  // namespace
}  // namespace marlith::fuzz
