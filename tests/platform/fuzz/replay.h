#pragma once
// The replay of a fuzz target's corpus in the ordinary build: every corpus file (the seeds and
// the inputs saved from the target's runs) and every seed the present writers make goes through
// the target's checking function, each within a time limit.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/fuzz/fuzz_support.h"

namespace marlith::fuzz {

constexpr auto kReplayTimeLimit = std::chrono::seconds(20);

inline void ReplayCorpus(const std::filesystem::path& folder, const std::vector<Input>& seeds,
                         const std::function<std::string(const std::uint8_t*, std::size_t)>& check) {
    std::vector<Input> inputs = ReadCorpus(folder);
    ASSERT_GE(inputs.size(), seeds.size()) << folder;
    for (const Input& s : seeds) inputs.push_back({"present writers: " + s.name, s.bytes});
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ("", check(in.bytes.data(), in.bytes.size()));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kReplayTimeLimit);
    }
}

}  // namespace marlith::fuzz
