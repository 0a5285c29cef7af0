// The corpora of the settings and recent-list fuzz targets (their seeds and the inputs saved from
// their runs) and the seeds the present writers make, each through its target's checking
// function, each within a time limit.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "tests/shell/fuzz/shell_checks.h"
#include "tests/support/core/test_paths.h"

namespace marlith::fuzz {
namespace {

constexpr auto kTimeLimit = std::chrono::seconds(20);

void Replay(const char* corpus, const std::vector<Input>& seeds,
            const std::function<std::string(const std::uint8_t*, std::size_t)>& check) {
    std::vector<Input> inputs = ReadCorpus(test::testDataDir() / "fuzz" / "corpus" / corpus);
    ASSERT_GE(inputs.size(), seeds.size());
    for (const Input& s : seeds) inputs.push_back({"present writers: " + s.name, s.bytes});
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ("", check(in.bytes.data(), in.bytes.size()));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeLimit);
    }
}

TEST(SettingsFuzzCorpus, EveryInputPassesTheCheckInTime) { Replay("settings", SettingsSeeds(), CheckSettings); }

TEST(RecentListFuzzCorpus, EveryInputPassesTheCheckInTime) { Replay("recent", RecentListSeeds(), CheckRecentList); }

}  // namespace
}  // namespace marlith::fuzz
