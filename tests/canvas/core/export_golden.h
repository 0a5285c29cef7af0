#pragma once
// Golden-file comparison for the export tests. Set MARLITH_UPDATE_GOLDEN=1 to rewrite the files
// under tests/canvas/data/ from the current output (then review them by eye).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/core/test_paths.h"

namespace marlith::test {

inline ::testing::AssertionResult MatchesGolden(const std::string& name, const std::string& text) {
    const auto path = testDataDir() / "data" / name;
    const char* update = std::getenv("MARLITH_UPDATE_GOLDEN");
    if (update && *update == '1') {
        std::ofstream out(path, std::ios::binary);
        out << text;
        return ::testing::AssertionSuccess() << "rewritten";
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "missing golden file " << path;
    std::stringstream s;
    s << in.rdbuf();
    const std::string want = s.str();
    if (want == text) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < want.size() && at < text.size() && want[at] == text[at]) ++at;
    const std::size_t from = at > 80 ? at - 80 : 0;
    return ::testing::AssertionFailure() << name << " differs at byte " << at << "\nwant: ..."
                                         << want.substr(from, 160) << "\n got: ..." << text.substr(from, 160);
}

}  // namespace marlith::test
