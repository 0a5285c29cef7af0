#pragma once
// A command whose modal dialog really waits (no scripted driver), with a person acting while it
// waits, and the clicks and keys a person gives a window, handed over the way the window system
// hands them (a window that a modal dialog blocks does not get them). Qt's headers: include last.

#include <functional>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "tests/support/core/hang_guard.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace marlith::test {

// Runs `command` of a window, which opens a modal dialog that really waits: once it waits, `user`
// acts as a person would, and the dialog is then cancelled if it is still open. False when no
// dialog came up.
inline bool WhileItsDialogWaits(const std::function<void()>& command, const std::function<void(TDialog&)>& user) {
    bool acted = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* d = modal ? dynamic_cast<TDialog*>(TWindow::FromWidget(modal)) : nullptr;
        if (!d) return;
        poll.stop();
        acted = true;
        user(*d);
        if (d->IsCreated()) d->PressButton(IDCANCEL);
    });
    poll.start(5);
    const HangGuard guard("a dialog that waits for a person");
    command();
    return acted;
}

// The window on the screen that `w` is, or belongs to.
inline QWindow* ScreenWindowOf(TWindow& w) { return w.Widget()->window()->windowHandle(); }

// Whether `w` is the active window, the one the keys go to.
inline bool IsActiveWindow(TWindow& w) { return QApplication::activeWindow() == w.Widget()->window(); }

// A click of `button` at the point `p` of the drawing area of the frame window `w`.
inline void ClickDrawingArea(TWindow& w, TPoint p, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* top = w.Widget()->window();
    auto* frame = qobject_cast<QMainWindow*>(top);
    QWidget* area = frame && frame->centralWidget() ? frame->centralWidget() : top;
    QTest::mouseClick(top->windowHandle(), button, {}, area->mapTo(top, QPoint(p.x, p.y)));
    ProcessPendingEvents();
}

// Text typed key by key into the window that `w` is, or belongs to.
inline void TypeInto(TWindow& w, const std::string& text) {
    for (const char c : text) QTest::keyClick(ScreenWindowOf(w), c);
    ProcessPendingEvents();
}

// A key pressed, with its modifiers, in the window that `w` is, or belongs to.
inline void PressKey(TWindow& w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(ScreenWindowOf(w), key, modifiers);
    ProcessPendingEvents();
}

// A click of the left button on the control `id` of the dialog `d`: at the point `at` of the
// control, or in its middle.
inline void ClickControl(TDialog& d, int id, std::optional<QPoint> at = std::nullopt) {
    QWidget* control = d.ItemWidget(id);
    if (!control) return;
    QWidget* top = control->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, control->mapTo(top, at.value_or(control->rect().center())));
    ProcessPendingEvents();
}

}  // namespace marlith::test
