// Every file of the formula fuzz target's corpus (its seeds and the saved inputs that once
// crashed, hung or ran slowly) through the fuzz target's own check, in the ordinary build.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/formula/fuzz/formula_check.h"
#include "tests/support/core/test_paths.h"

namespace {

// Far above what any corpus file takes in a sanitizer build; a file beyond it hangs.
constexpr double kSecondsPerFile = 20;

}  // namespace

TEST(FormulaFuzzCorpus, EveryFilePassesTheFuzzCheckInTime) {
    const std::filesystem::path dir = marlith::test::testDataDir() / "fuzz" / "corpus";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 190u) << dir;  // the seeds alone are 190
    std::string report;
    for (const auto& file : files) {
        const std::string text = marlith::test::ReadText(file.string());
        const auto start = std::chrono::steady_clock::now();
        const std::string difference = marlith::fuzz::CheckFormulaText(text);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!difference.empty()) report += file.filename().string() + ": " + difference + "\n";
        if (seconds > kSecondsPerFile) {
            report += file.filename().string() + ": " + std::to_string(seconds) + " s\n";
        }
    }
    EXPECT_EQ("", report);
}
