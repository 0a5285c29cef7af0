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
#include <functional>
#include <string>
#include <thread>

#include "base/types.h"
#include "platform/key_poll.h"
#include "platform/window.h"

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

// A grey backdrop over the whole screen: without a window manager nothing paints the root.
struct ShotBackdrop {
    QWidget widget;
    ShotBackdrop() {
        widget.setStyleSheet("background-color: #707070");
        widget.setGeometry(0, 0, 1280, 1024);
        widget.show();
        Settle(200);
    }
};

// Creates the window at (10, 10) with a 640 x 500 client area and makes it active.
inline bool PlaceShotWindow(TWindow& w) {
    if (!w.Create()) return false;
    w.MoveWindow(TRect(10, 10, 10 + 660, 10 + 540));
    w.Show();
    w.SetClientSize(TSize(640, 500));
    w.Widget()->activateWindow();
    Settle(400);
    return true;
}

// The hook of a window's scene drawing during an animation: counts the frames, saves the screen
// as dir/name at the 30th and types S at the 40th.
inline std::function<void()> ShootMidAnimation(TWindow& w, int& frames, const std::string& dir,
                                               const std::string& name) {
    return [&w, &frames, dir, name] {
        ++frames;
        if (frames == 30) {
            Settle(50);
            SaveScreen(dir, name);
        }
        if (frames == 40) ScriptKeyChar(w, 'S');
    };
}

// Presses the left button at `from` on the widget the window draws on and drags to `to` through
// the middle, leaving the button held; returns the widget for the release.
inline QWidget* DragHeld(TWindow& w, TPoint from, TPoint to) {
    QWidget* surface = w.Widget()->childAt(320, 250);
    if (!surface) surface = w.Widget();
    Mouse(surface, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(surface, QEvent::MouseMove, TPoint((from.x + to.x) / 2, (from.y + to.y) / 2), Qt::NoButton, Qt::LeftButton);
    Mouse(surface, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Settle(300);
    return surface;
}

}  // namespace marlith::test
