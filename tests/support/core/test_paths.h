#pragma once
#include <filesystem>
#include <string>

namespace marlith::test {

// A fresh, empty folder below the system's temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The whole content of a file, or "" when it can't be read.
std::string ReadText(const std::string& path);

// Folder of the test sources of the running test program (fixtures live there): the one ctest
// names in MARLITH_TEST_DATA, else the one of the program's name in the source tree it was built
// from, else the working folder.
std::filesystem::path testDataDir();

}  // namespace marlith::test
