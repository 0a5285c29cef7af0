// The metafile fuzz target's corpus (its seeds and the inputs saved from its runs) and the seeds
// the present writers make, each through the target's checking function, each within a time
// limit.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/platform/fuzz/emf_check.h"
#include "tests/support/core/test_paths.h"

namespace marlith::fuzz {
namespace {

constexpr auto kTimeLimit = std::chrono::seconds(20);

TEST(MetafileFuzzCorpus, EveryInputPassesTheCheckInTime) {
    std::vector<Input> inputs = ReadCorpus(test::testDataDir() / "fuzz" / "corpus" / "emf");
    ASSERT_GE(inputs.size(), 4u);
    for (Input& s : MetafileSeeds()) inputs.push_back({"present writers: " + s.name, std::move(s.bytes)});
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ("", CheckMetafile(in.bytes.data(), in.bytes.size()));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kTimeLimit);
    }
}

}  // namespace
}  // namespace marlith::fuzz
