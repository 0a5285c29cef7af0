// The sections fuzz target's corpus (its seeds and the inputs saved from its runs) and the seeds
// the present writers make, each through the target's checking function, each within a time
// limit.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/formula/sections_fuzz/sections_check.h"
#include "tests/support/core/test_paths.h"

namespace marlith::fuzz {
namespace {

constexpr auto kTimeLimit = std::chrono::seconds(20);

TEST(SectionsFuzzCorpus, EveryInputPassesTheCheckInTime) {
    std::vector<Input> inputs = ReadCorpus(test::testDataDir() / "sections_fuzz" / "corpus");
    ASSERT_GE(inputs.size(), 5u);
    for (Input& s : SectionSeeds()) inputs.push_back({"present writers: " + s.name, std::move(s.bytes)});
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ("", CheckSections(in.bytes.data(), in.bytes.size()));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeLimit);
    }
}

}  // namespace
}  // namespace marlith::fuzz
