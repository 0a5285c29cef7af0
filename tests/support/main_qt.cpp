// Test main for everything that needs a QApplication: headless, with the user's configuration
// folder and runtime folder pointed at fresh temporary folders so no test touches real settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "tests/support/core/hang_guard.h"
#include "tests/support/core/test_paths.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    marlith::test::InstallTestLimit();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    marlith::test::TempDir config;
    marlith::test::TempDir runtime;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
