// The corpora of the settings and recent-list fuzz targets, replayed through their checking
// functions.
#include "tests/platform/fuzz/replay.h"
#include "tests/shell/fuzz/shell_checks.h"
#include "tests/support/core/test_paths.h"

namespace marlith::fuzz {
namespace {

TEST(SettingsFuzzCorpus, EveryInputPassesTheCheckInTime) {
    ReplayCorpus(test::testDataDir() / "fuzz" / "corpus" / "settings", SettingsSeeds(), CheckSettings);
}

TEST(RecentListFuzzCorpus, EveryInputPassesTheCheckInTime) {
    ReplayCorpus(test::testDataDir() / "fuzz" / "corpus" / "recent", RecentListSeeds(), CheckRecentList);
}

}  // namespace
}  // namespace marlith::fuzz
