#pragma once
// Internal to the platform layer: the widgets behind TWindow and the shared event plumbing.

#include <QDialog>
#include <QtGui/qevent.h>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "platform/window.h"
#include "resources/core/resources.h"

class QPainter;
class QTimer;

namespace marlith {

struct TWindowPrivate {
    TWindow* self = nullptr;
    QPointer<QWidget> widget;
    QPointer<QWidget> retired;         // widget of a destroyed window, awaiting its deletion
    std::string title;
    bool created = false;
    bool destroying = false;
    bool destroyed = false;
    bool autoDelete = true;
    bool autoCreate = true;   // created with the parent window
    bool setUp = false;
    bool acceptDrops = false;
    bool hasBackground = false;
    TColor background;
    std::string iconName;
    std::vector<res::AccelEntry> accelerators;
    std::map<int, QTimer*> timers;
    QPainter* painter = nullptr;       // active while a paint event is delivered
    TRect paintRect;
    bool inPaint = false;              // a paint event is being delivered
    TRect pendingGeometry;             // placement asked before the widget exists
    bool hasPendingGeometry = false;
    TRect restored;                    // last normal geometry
    bool everShown = false;
    bool captionOnlyFrame = false;     // no system menu, no close, minimise or maximise buttons

    void ApplyAttributes();
};

// Converts a Qt key event to the program's key press.
TKeyPress KeyFromQt(const QKeyEvent& e);
unsigned MouseKeysFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

// The forwarding logic shared by all window widgets.
class TWidgetForwarder {
public:
    TWidgetForwarder(TWindow* w, QWidget* self) : win_(w), self_(self) {}
    TWindow* win_;
    QWidget* self_;
    TFrameWindow* alsoFrame_ = nullptr;  // frame whose EvPaint also runs (client widget)
    bool content_ = true;                // paints and takes the mouse for win_

    bool Alive() const;
    bool Paint(QPaintEvent* e);
    bool Mouse(QMouseEvent* e);
    bool Wheel(QWheelEvent* e);
    bool Key(QKeyEvent* e, bool press);
    void Resize();
    void Move();
    bool Close(QCloseEvent* e);
    bool DragEnter(QDragEnterEvent* e);
    bool Drop(QDropEvent* e);
    void Focus(bool in);
    void Activation();
    void StateChange();
};

template <class Base>
class TForwardWidget : public Base {
public:
    TForwardWidget(TWindow* w, QWidget* parent) : Base(parent), fwd(w, this) {}
    TWidgetForwarder fwd;

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!fwd.Paint(e)) Base::paintEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!fwd.Mouse(e)) Base::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!fwd.Mouse(e)) Base::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (!fwd.Mouse(e)) Base::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!fwd.Mouse(e)) Base::mouseMoveEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override {
        if (!fwd.Wheel(e)) Base::wheelEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!fwd.Key(e, true)) Base::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (!fwd.Key(e, false)) Base::keyReleaseEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        Base::resizeEvent(e);
        fwd.Resize();
    }
    void moveEvent(QMoveEvent* e) override {
        Base::moveEvent(e);
        fwd.Move();
    }
    void closeEvent(QCloseEvent* e) override {
        if (!fwd.Close(e)) Base::closeEvent(e);
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (!fwd.DragEnter(e)) Base::dragEnterEvent(e);
    }
    void dropEvent(QDropEvent* e) override {
        if (!fwd.Drop(e)) Base::dropEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        Base::focusInEvent(e);
        fwd.Focus(true);
    }
    void focusOutEvent(QFocusEvent* e) override {
        Base::focusOutEvent(e);
        fwd.Focus(false);
    }
    void changeEvent(QEvent* e) override {
        Base::changeEvent(e);
        if (e->type() == QEvent::ActivationChange) fwd.Activation();
        if (e->type() == QEvent::WindowStateChange) fwd.StateChange();
    }
};

using TPlainWidget = TForwardWidget<QWidget>;
using TFrameWidget = TForwardWidget<QMainWindow>;

// Deletes windows closed by the user once control is back in the main loop.
void ScheduleDelete(TWindow* w);

// Key polling hooks used by the application-wide event filter.
bool PollingInput();
void QueuePolledKey(TWindow* topLevel, const TKeyPress& key);
void NoteStopClick(TWindow* topLevel, bool right);
void NoteCloseRequest(TWindow* topLevel);
void InstallInputFilter();
void ForgetWindow(TWindow* w);

// Marks the delivery of a paint event for as long as it lives. A key poll meanwhile (a paint
// that polls keys) processes no window-system events: the window could be resized or painted
// again under the painter of the paint, and no command may run inside it. Long drawings run
// outside paints; a paint only copies their pictures to the screen.
class TPaintUnderWay {
public:
    TPaintUnderWay();
    ~TPaintUnderWay();
    TPaintUnderWay(const TPaintUnderWay&) = delete;
    TPaintUnderWay& operator=(const TPaintUnderWay&) = delete;
};

}  // namespace marlith
