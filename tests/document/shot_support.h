#pragma once
// Helpers of the screenshot tests of plot windows: letting the window system catch up, and mouse
// events sent to the widget a window draws on.

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <string>
#include <thread>

#include "base/types.h"

namespace marlith::test {

// Runs the event loop for `ms` milliseconds.
inline void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Saves the top-left 1100 x 580 pixels of the screen as dir/name.
inline bool SaveScreen(const std::string& dir, const std::string& name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    return screen->grabWindow(0, 0, 0, 1100, 580).save(QString::fromStdString(dir + "/" + name));
}

// Sends one mouse event to the widget the window draws on.
inline void Mouse(QWidget* target, QEvent::Type type, TPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF local(p.x, p.y);
    QMouseEvent e(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

}  // namespace marlith::test
