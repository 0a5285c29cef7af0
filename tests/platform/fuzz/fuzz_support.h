#pragma once
// What the fuzz targets of the readers share with the tests that replay their corpora in the
// ordinary build: the corpus of a target (its seeds, written from the project's own writers, and
// the inputs saved from its runs), and the writing of the seeds.
//
// A target's checking function takes the bytes of one input and returns "" when every property
// it checks held, else what broke. The fuzz target traps on a non-empty answer; the replay test
// asserts it is empty for every corpus file.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace marlith::fuzz {

struct Input {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Every file of a corpus folder, in name order.
inline std::vector<Input> ReadCorpus(const std::filesystem::path& folder) {
    std::vector<Input> inputs;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        inputs.push_back({e.path().filename().string(),
                          std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})});
    }
    std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
    return inputs;
}

// In a fuzz target's start-up: with MARLITH_FUZZ_WRITE_SEEDS naming a folder, the seeds are
// written there as seed-<name> and the program ends.
inline void WriteSeedsWhenAsked(const std::vector<Input>& seeds) {
    const char* folder = std::getenv("MARLITH_FUZZ_WRITE_SEEDS");
    if (!folder || !*folder) return;
    std::filesystem::create_directories(folder);
    for (const Input& s : seeds) {
        std::ofstream out(std::filesystem::path(folder) / ("seed-" + s.name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(s.bytes.data()), std::streamsize(s.bytes.size()));
    }
    std::exit(0);
}

// In a fuzz target's input function: a problem is printed and stops the run with a trap, so
// that libFuzzer keeps the input.
inline int TrapOnProblem(const char* target, const std::string& problem) {
    if (problem.empty()) return 0;
    std::fprintf(stderr, "%s check: %s\n", target, problem.c_str());
    __builtin_trap();
}

}  // namespace marlith::fuzz

// The two entry points of a fuzz target that needs nothing set up: seeds written when asked,
// every input through `check`, a problem a trap.
#define MARLITH_FUZZ_TARGET(label, seeds, check)                                            \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                    \
        marlith::fuzz::WriteSeedsWhenAsked(seeds());                                        \
        return 0;                                                                           \
    }                                                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {     \
        return marlith::fuzz::TrapOnProblem(label, check(data, size));                      \
    }
