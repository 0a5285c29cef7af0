#include "tests/support/core/test_paths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <random>
#include <system_error>

namespace marlith::test {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("marlith-test-" + std::to_string(rd()));
        std::error_code ec;
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    std::abort();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path testDataDir() {
    const char* dir = std::getenv("MARLITH_TEST_DATA");
    return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
}

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace marlith::test
