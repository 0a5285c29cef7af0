#pragma once
// What the screenshot programs share: waiting for the screen to settle, saving what the screen
// shows of a window, and a main function that runs the shots with a private configuration.

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/window.h"
#include "tests/support/core/test_paths.h"

namespace marlith::shots {

inline void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Saves what the screen shows of the window (its own picture when the screen cannot be read).
inline bool ShootWindow(TWindow& w, const std::string& path) {
    w.Widget()->activateWindow();
    Settle(500);
    const TRect r = w.GetWindowRect();
    QPixmap shot;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        shot = screen->grabWindow(0, r.left, r.top, r.Width(), r.Height());
    if (shot.isNull()) shot = w.Widget()->grab();
    const bool ok = shot.save(QString::fromStdString(path));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

// main: `run(folder)` returns the number of shots that failed.
inline int ShotsMain(int argc, char** argv, int (*run)(const std::string& folder)) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    test::TempDir config, runtime;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    QApplication app(argc, argv);
    return run(argv[1]) ? 1 : 0;
}

}  // namespace marlith::shots
