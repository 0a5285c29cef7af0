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
    if (dir && *dir) return std::filesystem::path(dir);
    // Run by hand: the test program test_X or test_X_core holds the tests of tests/X in the
    // source tree it was built from.
    std::error_code ec;
    std::string name = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
    if (!ec && name.rfind("test_", 0) == 0) {
        name.erase(0, 5);
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "_core") == 0) name.resize(name.size() - 5);
        const std::filesystem::path folder = std::filesystem::path(MARLITH_SOURCE_ROOT) / "tests" / name;
        if (std::filesystem::is_directory(folder, ec)) return folder;
    }
    return std::filesystem::current_path();
}

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace marlith::test
