#pragma once
// Saving what the screen shows of a window, for the screenshot programs (see shot_program.h).

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdio>
#include <string>

#include "platform/window.h"
#include "tests/shots/shot_program.h"

namespace marlith::test {

// Saves what the screen shows of the window (its own picture when the screen cannot be read).
inline bool ShootWindow(TWindow& w, const std::string& path) {
    w.Widget()->activateWindow();
    SettleShots(500);
    const TRect r = w.GetWindowRect();
    QPixmap shot;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        shot = screen->grabWindow(0, r.left, r.top, r.Width(), r.Height());
    if (shot.isNull()) shot = w.Widget()->grab();
    const bool ok = shot.save(QString::fromStdString(path));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

}  // namespace marlith::test
