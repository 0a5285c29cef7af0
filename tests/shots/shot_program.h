#pragma once
// What the screenshot programs share: letting the event loop run a while, and the program's
// start with a configuration folder of its own.

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/core/test_paths.h"

namespace marlith::test {

// Runs the event loop for `ms` milliseconds.
inline void SettleShots(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Runs `run` in an application whose configuration and runtime folders are its own (removed
// afterwards); its result.
template <class F>
int RunInOwnFolders(int argc, char** argv, F run) {
    TempDir config, runtime;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    QApplication app(argc, argv);
    return run();
}

// main(): `run` takes the output folder and returns the number of shots that failed.
inline int RunShotProgram(int argc, char** argv, int (*run)(const std::string& folder)) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    return RunInOwnFolders(argc, argv, [&] { return run(argv[1]) ? 1 : 0; });
}

}  // namespace marlith::test
