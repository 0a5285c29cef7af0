#include "platform/window.h"

#include <QApplication>
#include <QBackingStore>
#include <QLayout>
#include <QCursor>
#include <QIcon>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstring>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "base/virtual_keys.h"
#include "platform/key_poll.h"
#include "platform/qt_text.h"
#include "platform/window_private.h"

namespace marlith {

namespace {
const char* const kWindowProperty = "marlith_window";
// Set on a window that ShowInFront lent to a modal dialog, until the dialog gives it back.
const char* const kLentToDialogProperty = "marlith_lent_to_dialog";

// Gives back the windows that ShowInFront lent to the modal dialog `dialog` while it waited: they
// stay open, on their own again.
void returnWindowsLentTo(QWidget* dialog) {
    QWindow* owner = dialog ? dialog->windowHandle() : nullptr;
    if (!owner) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QWindow* own = top->windowHandle();
        if (!own || own->transientParent() != owner || !top->property(kLentToDialogProperty).toBool()) continue;
        top->setProperty(kLentToDialogProperty, QVariant());
        own->setTransientParent(nullptr);
    }
}

// Hides `w`. A window lent to the modal dialog that waits, hidden while the user works in it (the
// help or colour window a button of the dialog showed, closed), gives the user back to the
// dialog, whose control that had the focus takes the keys again, as an owned window gives way
// to its owner.
void hideGivingBackToDialog(QWidget* w) {
    const bool lentAndActive = w->isWindow() && w->property(kLentToDialogProperty).toBool() &&
                               QApplication::activeWindow() == w;
    QWindow* own = w->windowHandle();
    QWindow* dialog = own ? own->transientParent() : nullptr;
    w->hide();
    QWidget* modal = QApplication::activeModalWidget();
    if (lentAndActive && dialog && modal && modal->windowHandle() == dialog && modal->isVisible())
        modal->activateWindow();
}

TRect fromQRect(const QRect& r) { return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

QIcon programIcon() {
    QPixmap pm(32, 32);
    pm.fill(QColor(64, 128, 128));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 0), 2));
    QPolygonF curve;
    for (int x = 2; x < 30; ++x) curve << QPointF(x, 16 - 11 * std::sin((x - 2) / 4.0));
    p.drawPolyline(curve);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(2, 16, 30, 16);
    p.drawLine(16, 2, 16, 30);
    return QIcon(pm);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// key conversion

TKeyPress KeyFromQt(const QKeyEvent& e) {
    TKeyPress k;
    int key = e.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) k.virtualKey = 'A' + (key - Qt::Key_A);
    else if (key >= Qt::Key_0 && key <= Qt::Key_9) k.virtualKey = '0' + (key - Qt::Key_0);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24) k.virtualKey = VK_F1 + (key - Qt::Key_F1);
    else {
        switch (key) {
        case Qt::Key_Backspace: k.virtualKey = VK_BACK; break;
        case Qt::Key_Tab: k.virtualKey = VK_TAB; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: k.virtualKey = VK_RETURN; break;
        case Qt::Key_Escape: k.virtualKey = VK_ESCAPE; break;
        case Qt::Key_Space: k.virtualKey = VK_SPACE; break;
        case Qt::Key_PageUp: k.virtualKey = VK_PRIOR; break;
        case Qt::Key_PageDown: k.virtualKey = VK_NEXT; break;
        case Qt::Key_End: k.virtualKey = VK_END; break;
        case Qt::Key_Home: k.virtualKey = VK_HOME; break;
        case Qt::Key_Left: k.virtualKey = VK_LEFT; break;
        case Qt::Key_Up: k.virtualKey = VK_UP; break;
        case Qt::Key_Right: k.virtualKey = VK_RIGHT; break;
        case Qt::Key_Down: k.virtualKey = VK_DOWN; break;
        case Qt::Key_Insert: k.virtualKey = VK_INSERT; break;
        case Qt::Key_Delete: k.virtualKey = VK_DELETE; break;
        case Qt::Key_Pause: k.virtualKey = VK_PAUSE; break;
        case Qt::Key_Shift: k.virtualKey = VK_SHIFT; break;
        case Qt::Key_Control: k.virtualKey = VK_CONTROL; break;
        case Qt::Key_Alt: k.virtualKey = VK_MENU; break;
        case Qt::Key_Asterisk: k.virtualKey = VK_MULTIPLY; break;
        case Qt::Key_Plus: k.virtualKey = VK_ADD; break;
        case Qt::Key_Minus: k.virtualKey = VK_SUBTRACT; break;
        case Qt::Key_Slash: k.virtualKey = VK_DIVIDE; break;
        default: {
            std::string t = FromQt(e.text());
            if (t.size() == 1) {
                unsigned char c = static_cast<unsigned char>(t[0]);
                k.virtualKey = (c >= 'a' && c <= 'z') ? c - 32 : c;
            }
        }
        }
    }
    if (e.modifiers() & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) k.virtualKey = VK_NUMPAD0 + (key - Qt::Key_0);
        if (key == Qt::Key_Period || key == Qt::Key_Comma) k.virtualKey = VK_DECIMAL;
    }
    std::string text = FromQt(e.text());
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) >= 32 && text[0] != 127)
        k.character = static_cast<unsigned char>(text[0]);
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        k.character = 13;
    else if (key == Qt::Key_Escape)
        k.character = 27;
    else if (key == Qt::Key_Backspace)
        k.character = 8;
    else if (key == Qt::Key_Tab)
        k.character = 9;
    k.shift = e.modifiers() & Qt::ShiftModifier;
    k.control = e.modifiers() & Qt::ControlModifier;
    k.alt = e.modifiers() & Qt::AltModifier;
    k.autoRepeat = e.isAutoRepeat();
    return k;
}

unsigned MouseKeysFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    unsigned k = 0;
    if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
    if (buttons & Qt::RightButton) k |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
    if (mods & Qt::ControlModifier) k |= MK_CONTROL;
    return k;
}

// ---------------------------------------------------------------------------------------------
// forwarding

// A widget outlives its window by a moment (it is deleted from the main loop): it forwards only
// while the window it belongs to is still there.
bool TWidgetForwarder::Alive() const { return TWindow::FromWidget(self_) == win_; }

bool TWidgetForwarder::Paint(QPaintEvent* e) {
    if (!Alive()) return false;
    if (!content_) return false;
    auto& d = win_->Impl();
    const TPaintUnderWay painting;
    if (d.hasBackground) {
        QPainter bg(self_);
        bg.fillRect(e->rect(), QColor(d.background.Red(), d.background.Green(), d.background.Blue()));
    }
    d.paintRect = fromQRect(e->rect());
    d.inPaint = true;
    win_->EvPaint();
    d.inPaint = false;
    if (alsoFrame_) {
        // The frame paints on the client's widget with the client's paint rectangle.
        auto& f = alsoFrame_->Impl();
        f.paintRect = d.paintRect;
        f.inPaint = true;
        alsoFrame_->EvPaint();
        f.inPaint = false;
    }
    return true;
}

bool TWidgetForwarder::Mouse(QMouseEvent* e) {
    if (!Alive()) return false;
    if (!content_) return false;
    TPoint p(int(e->position().x()), int(e->position().y()));
    unsigned keys = MouseKeysFromQt(e->buttons(), e->modifiers());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (e->button() == Qt::LeftButton) win_->EvLButtonDown(keys, p);
        else if (e->button() == Qt::RightButton) win_->EvRButtonDown(keys, p);
        break;
    case QEvent::MouseButtonRelease:
        if (e->button() == Qt::LeftButton) win_->EvLButtonUp(keys, p);
        else if (e->button() == Qt::RightButton) win_->EvRButtonUp(keys, p);
        break;
    case QEvent::MouseButtonDblClick:
        if (e->button() == Qt::LeftButton) win_->EvLButtonDblClk(keys, p);
        else if (e->button() == Qt::RightButton) win_->EvRButtonDown(keys, p);
        break;
    case QEvent::MouseMove: win_->EvMouseMove(keys, p); break;
    default: return false;
    }
    return true;
}

bool TWidgetForwarder::Wheel(QWheelEvent* e) {
    if (!Alive()) return false;
    if (!content_) return false;
    win_->EvMouseWheel(MouseKeysFromQt(e->buttons(), e->modifiers()), e->angleDelta().y(),
                       TPoint(int(e->position().x()), int(e->position().y())));
    return true;
}

bool TWidgetForwarder::Key(QKeyEvent* e, bool press) {
    if (!Alive()) return false;
    TKeyPress k = KeyFromQt(*e);
    if (!press) {
        win_->EvKeyUp(k);
        return true;
    }
    if (win_->EvKeyDown(k)) return true;
    if (k.character) {
        win_->EvChar(k.character);
        return true;
    }
    e->ignore();
    return true;
}

void TWidgetForwarder::Resize() {
    if (!Alive()) return;
    if (!content_) return;
    win_->EvSize(TSize(self_->width(), self_->height()));
    if (alsoFrame_) alsoFrame_->EvSize(TSize(self_->width(), self_->height()));
}

void TWidgetForwarder::Move() {
    if (!Alive()) return;
    if (self_->isWindow()) {
        auto& d = win_->Impl();
        if (!(self_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
            d.restored = fromQRect(self_->geometry());
        win_->EvMove(TPoint(self_->x(), self_->y()));
    }
}

namespace {

// What the close box asks of a window. A dialog is sent IDCANCEL, as its cancel button sends it:
// a tool dialog that its window keeps then hides as its own "cerrar" does, one without a handler
// of its own ends.
void AnswerCloseBox(TWindow* w) {
    if (auto* d = dynamic_cast<TDialog*>(w)) d->PressButton(IDCANCEL);
    else w->CloseWindow();
}

}  // namespace

bool TWidgetForwarder::Close(QCloseEvent* e) {
    if (!Alive()) return false;
    auto& d = win_->Impl();
    if (d.destroying) return false;  // our own closing
    e->ignore();
    if (PollingInput() || InLongLoop()) {
        NoteCloseRequest(win_);
        TWindow* w = win_;
        QPointer<QWidget> guard(self_);
        RunFromMainLoop([w, guard] {
            if (guard) AnswerCloseBox(w);
        });
        return true;
    }
    AnswerCloseBox(win_);
    return true;
}

bool TWidgetForwarder::DragEnter(QDragEnterEvent* e) {
    if (!Alive()) return false;
    if (!win_->Impl().acceptDrops || !e->mimeData()->hasUrls()) return false;
    e->acceptProposedAction();
    return true;
}

bool TWidgetForwarder::Drop(QDropEvent* e) {
    if (!Alive()) return false;
    if (!win_->Impl().acceptDrops || !e->mimeData()->hasUrls()) return false;
    std::vector<std::string> names;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) names.push_back(PathFromQt(url.toLocalFile()));
    e->acceptProposedAction();
    if (!names.empty()) win_->EvDropFiles(names);
    return true;
}

void TWidgetForwarder::Focus(bool in) {
    if (!Alive()) return;
    if (in) win_->EvSetFocus();
    else win_->EvKillFocus();
}

void TWidgetForwarder::Activation() {
    if (!Alive()) return;
    if (self_->isWindow()) win_->EvActivate(self_->isActiveWindow());
}

void TWidgetForwarder::StateChange() {
    if (!Alive()) return;
    if (self_->isWindow() && !(self_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        win_->Impl().restored = fromQRect(self_->geometry());
}

void TWindowPrivate::ApplyAttributes() {
    QWidget* w = widget;
    if (!w) return;
    if (w->isWindow()) w->setWindowTitle(ToQt(title));
    w->setAcceptDrops(acceptDrops);
    if (!iconName.empty()) w->setWindowIcon(programIcon());
    if (captionOnlyFrame && w->isWindow()) {
        const Qt::WindowFlags buttons =
            Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        w->setWindowFlags((w->windowFlags() & ~buttons) | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    }
}

// ---------------------------------------------------------------------------------------------
// TWindow

TWindow::TWindow(TWindow* parent, const std::string& title) : parent_(parent), d_(std::make_unique<TWindowPrivate>()) {
    d_->self = this;
    d_->title = title;
    if (parent_) {
        parent_->children_.push_back(this);
        d_->autoDelete = false;
    }
}

TWindow::~TWindow() {
    // Children go first (they may refer to their parent while they go).
    while (!children_.empty()) {
        TWindow* c = children_.back();
        delete c;  // removes itself from children_
    }
    if (d_->created && !d_->destroyed) {
        d_->destroying = true;
        DestroyWidget();
    }
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    for (auto& [id, t] : d_->timers) delete t;
    if (d_->widget) delete d_->widget.data();
    // A widget still waiting for its deletion must not outlive the window it reports to.
    if (d_->retired) delete d_->retired.data();
    ForgetWindow(this);
}

QWidget* TWindow::CreateWidget(QWidget* parentWidget) {
    auto* w = new TPlainWidget(this, parentWidget);
    return w;
}

QWidget* TWindow::ContentWidget() const { return d_->widget; }

QWidget* TWindow::Widget() const { return d_->widget; }

TWindow* TWindow::FromWidget(QWidget* w) {
    while (w) {
        QVariant v = w->property(kWindowProperty);
        if (v.isValid()) return reinterpret_cast<TWindow*>(v.value<quintptr>());
        w = w->parentWidget();
    }
    return nullptr;
}

// A window not shown yet gets no resize events: its layout places the drawing area only when the
// window is shown. Place it now, so that a view fitted while the window is set up is fitted to the
// area the window is shown with and not to the area's default size.
namespace {
void PlaceHiddenContent(QWidget* w) {
    if (!w || w->isVisible()) return;
    if (QLayout* layout = w->layout()) {
        layout->invalidate();
        layout->activate();
    }
}
}  // namespace

bool TWindow::Create() {
    if (d_->created) return true;
    InstallInputFilter();
    QWidget* parentWidget = nullptr;
    if (parent_) {
        if (!parent_->IsCreated()) return false;
        parentWidget = parent_->ContentWidget();
    }
    QWidget* w = CreateWidget(parentWidget);
    d_->widget = w;
    w->setProperty(kWindowProperty, QVariant::fromValue(quintptr(this)));
    d_->created = true;
    FinishCreate();
    return true;
}

void TWindow::FinishCreate() {
    QWidget* w = d_->widget;
    d_->ApplyAttributes();
    if (d_->hasBackground) {
        ContentWidget()->setAutoFillBackground(false);
        ContentWidget()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
    if (d_->hasPendingGeometry) MoveWindow(d_->pendingGeometry);
    else PlaceHiddenContent(w);
    d_->restored = fromQRect(w->geometry());
    // Child windows that live inside this one are created with it; dialogs and frames are not.
    for (TWindow* c : std::vector<TWindow*>(children_)) {
        if (c->d_->created && !c->d_->setUp) c->FinishCreate();
        else if (!c->d_->created && c->d_->autoCreate) c->Create();
    }
    d_->setUp = true;
    SetupWindow();
}

bool TWindow::IsCreated() const { return d_->created && !d_->destroyed; }

void TWindow::Show(TShowCmd cmd) {
    QWidget* w = d_->widget;
    if (!w) return;
    switch (cmd) {
    case TShowCmd::Hide: hideGivingBackToDialog(w); return;
    case TShowCmd::Minimize: w->showMinimized(); break;
    case TShowCmd::Maximize: w->showMaximized(); break;
    case TShowCmd::Restore: w->showNormal(); break;
    case TShowCmd::Normal:
        if (w->isWindow()) w->showNormal();
        else w->show();
        break;
    case TShowCmd::Show: w->show(); break;
    }
    d_->everShown = true;
}

void TWindow::ShowInFront() {
    if (!d_->widget) return;
    QWidget* top = d_->widget->window();
    if (top->isMinimized()) top->showNormal();
    else top->show();
    // A modal dialog keeps the user's input from every window but its own and those that belong
    // to it. Lent to the dialog after it is shown, the window takes input, while the window
    // manager, which read whom the window belongs to when it was mapped, still stacks the two
    // freely: a click on either brings it to the front.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != top && !top->isAncestorOf(modal)) {
        QWindow* dialog = modal->windowHandle();
        QWindow* own = top->windowHandle();
        if (dialog && own && own->transientParent() != dialog) {
            own->setTransientParent(dialog);
            top->setProperty(kLentToDialogProperty, true);
        }
    }
    top->raise();
    top->activateWindow();
    d_->everShown = true;
}

bool TWindow::IsVisible() const { return d_->widget && d_->widget->isVisible(); }

bool TWindow::CloseWindow(int) {
    if (!IsCreated() || d_->destroying) return false;
    if (!CanClose()) return false;
    Destroy();
    return true;
}

void TWindow::Destroy() {
    if (d_->destroying || !d_->created) return;
    d_->destroying = true;
    for (TWindow* c : std::vector<TWindow*>(children_))
        if (c->IsCreated()) c->Destroy();
    DestroyWidget();
    if (TApplication* app = TApplication::Current(); app && app->GetMainWindow() == this) QApplication::exit(0);
    if (!parent_ && d_->autoDelete) ScheduleDelete(this);
}

void TWindow::DestroyWidget() {
    for (auto& [id, t] : d_->timers) t->stop();
    if (d_->widget) {
        QWidget* w = d_->widget;
        w->setProperty(kWindowProperty, QVariant());
        returnWindowsLentTo(w);
        hideGivingBackToDialog(w);
        w->deleteLater();
        d_->retired = w;
        d_->widget = nullptr;
    }
    d_->destroyed = true;
}

void TWindow::SetAutoDelete(bool on) { d_->autoDelete = on; }

void TWindow::EvPaint() {
    PaintOn([this](TDC& dc, const TRect& rect) { Paint(dc, true, rect); });
}

void TWindow::PaintOn(const std::function<void(TDC& dc, const TRect& rect)>& draw) {
    QWidget* c = ContentWidget();
    if (!c || !d_->inPaint) return;
    QPainter painter(c);
    TDC dc(&painter);
    draw(dc, d_->paintRect);
}

void TWindow::Paint(TDC&, bool, const TRect&) {}

bool TWindow::ProcessCommand(int id) {
    if (GetResponseTable().Dispatch(*this, id)) return true;
    return parent_ ? parent_->ProcessCommand(id) : false;
}

void TWindow::EnableCommand(TCommandEnabler& ce) {
    if (GetResponseTable().Enable(*this, ce)) return;
    if (parent_) parent_->EnableCommand(ce);
}

void TWindow::PostCommand(int id) {
    QPointer<QWidget> guard(d_->widget);
    TWindow* self = this;
    QTimer::singleShot(0, qApp, [self, guard, id] {
        if (guard) self->ProcessCommand(id);
    });
}

void TWindow::SetCaption(const std::string& title) {
    d_->title = title;
    if (d_->widget && d_->widget->isWindow()) d_->widget->setWindowTitle(ToQt(title));
}

std::string TWindow::GetCaption() const { return d_->title; }

TRect TWindow::GetClientRect() const {
    QWidget* c = ContentWidget();
    if (!c) return {};
    return TRect(0, 0, c->width(), c->height());
}

TRect TWindow::GetWindowRect() const {
    QWidget* w = d_->widget;
    if (!w) return d_->pendingGeometry;
    if (w->isWindow()) return fromQRect(w->frameGeometry());
    QPoint tl = w->mapToGlobal(QPoint(0, 0));
    return TRect(tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height());
}

void TWindow::MoveWindow(const TRect& r) {
    QWidget* w = d_->widget;
    if (!w) {
        d_->pendingGeometry = r;
        d_->hasPendingGeometry = true;
        return;
    }
    w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    PlaceHiddenContent(w);
    if (w->isWindow() && !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) d_->restored = r;
}

void TWindow::SetClientSize(TSize size) {
    QWidget* c = ContentWidget();
    QWidget* w = d_->widget;
    if (!c || !w) return;
    // Before the window was first shown its layout has not placed the drawing area yet: place it
    // now, so that the frame's share (menu bar, borders) is measured and not the area's default.
    if (QLayout* layout = w->layout()) layout->activate();
    QSize extra = w->size() - c->size();
    w->resize(size.cx + extra.width(), size.cy + extra.height());
}

bool TWindow::IsIconic() const { return d_->widget && d_->widget->isMinimized(); }
bool TWindow::IsZoomed() const { return d_->widget && d_->widget->isMaximized(); }

TRect TWindow::GetRestoredRect() const {
    QWidget* w = d_->widget;
    if (w && w->isWindow() && !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return fromQRect(w->geometry());
    return d_->restored;
}

void TWindow::BringToTop() {
    if (d_->widget) d_->widget->window()->raise();
}

void TWindow::SendToBack() {
    if (d_->widget) d_->widget->window()->lower();
}

void TWindow::SetForeground() {
    if (!d_->widget) return;
    QWidget* top = d_->widget->window();
    top->raise();
    // A window that the window system has not put on the screen yet (just shown, or restored
    // from an icon) would be activated only once it is there, after the windows shown meanwhile,
    // taking the focus from them (the launcher, which opens the file named on the command line
    // before it is mapped, would take the keys from the document's windows). Such a window takes
    // the focus in its turn as the window manager maps it, as every newly shown window does.
    QWindow* handle = top->windowHandle();
    if (!handle || !handle->isExposed()) return;
    top->activateWindow();
}

void TWindow::SetActiveWindow() {
    if (d_->widget) d_->widget->window()->activateWindow();
}

void TWindow::SetFocus() {
    if (QWidget* c = ContentWidget()) c->setFocus();
}

bool TWindow::HasFocus() const {
    QWidget* c = ContentWidget();
    return c && c->hasFocus();
}

void TWindow::Enable(bool on) {
    if (d_->widget) d_->widget->setEnabled(on);
}

void TWindow::Invalidate(bool) {
    if (QWidget* c = ContentWidget()) c->update();
}

void TWindow::InvalidateRect(const TRect& r) {
    if (QWidget* c = ContentWidget()) c->update(r.left, r.top, r.Width(), r.Height());
}

void TWindow::UpdateWindow() {
    if (!d_->inPaint) PrepareToPaint();
    if (QWidget* c = ContentWidget()) c->repaint();
}

void TWindow::SetBackgroundColor(TColor color) {
    d_->hasBackground = true;
    d_->background = color;
    if (QWidget* c = ContentWidget()) {
        c->setAttribute(Qt::WA_OpaquePaintEvent, true);
        c->update();
    }
}

void TWindow::DragAcceptFiles(bool accept) {
    d_->acceptDrops = accept;
    if (d_->widget) d_->widget->setAcceptDrops(accept);
}

void TWindow::SetIconByName(const std::string& name) {
    d_->iconName = name;
    if (d_->widget) d_->widget->window()->setWindowIcon(programIcon());
}

void TWindow::SetTimer(int id, int ms) {
    QTimer*& t = d_->timers[id];
    if (!t) {
        t = new QTimer();
        TWindow* self = this;
        QObject::connect(t, &QTimer::timeout, [self, id] {
            if (self->IsCreated()) self->EvTimer(id);
        });
    }
    t->start(std::max(1, ms));
}

void TWindow::KillTimer(int id) {
    auto it = d_->timers.find(id);
    if (it != d_->timers.end()) {
        delete it->second;
        d_->timers.erase(it);
    }
}

void TWindow::SetCapture() {
    if (QWidget* c = ContentWidget()) c->grabMouse();
}

void TWindow::ReleaseCapture() {
    if (QWidget* c = ContentWidget()) c->releaseMouse();
}

bool TWindow::HasCapture() const {
    QWidget* c = ContentWidget();
    return c && QWidget::mouseGrabber() == c;
}

void TWindow::SetCursorShape(int shape) {
    QWidget* c = ContentWidget();
    if (!c) return;
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor, Qt::CrossCursor, Qt::WaitCursor,
                                             Qt::PointingHandCursor, Qt::SizeAllCursor, Qt::IBeamCursor};
    c->setCursor(QCursor(shapes[(shape >= 0 && shape < 6) ? shape : 0]));
}

TFrameWindow* TWindow::GetFrame() {
    for (TWindow* w = this; w; w = w->parent_)
        if (auto* f = dynamic_cast<TFrameWindow*>(w)) return f;
    return nullptr;
}

void TWindow::SetAccelerators(const std::string& resourceName) {
    const auto* table = res::FindAccelerators(resourceName);
    d_->accelerators = table ? *table : std::vector<res::AccelEntry>{};
}

int TWindow::FindAccelerator(const TKeyPress& key) const {
    for (const TWindow* w = this; w; w = w->parent_) {
        for (const auto& a : w->d_->accelerators) {
            bool match;
            if (a.virtKey) {
                match = key.virtualKey == a.key && key.control == a.control && key.shift == a.shift && key.alt == a.alt;
            } else {
                match = key.character == a.key && key.alt == a.alt;
            }
            if (match) return a.command;
        }
        if (w->d_->widget && w->d_->widget->isWindow()) break;  // stop at the top-level window
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// TFrameWindow

TFrameWindow::TFrameWindow(TWindow* parent, const std::string& title, TWindow* client)
    : TWindow(parent, title), client_(client), menu_(std::make_unique<TMenu>(this)) {
    Impl().autoDelete = true;
    Impl().autoCreate = false;
    if (client_ && client_->parent_ != this) {
        if (client_->parent_) {
            auto& sib = client_->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), client_), sib.end());
        }
        client_->parent_ = this;
        children_.push_back(client_);
    }
}

TFrameWindow::~TFrameWindow() = default;

bool TFrameWindow::ProcessCommand(int id) {
    // The client sees the frame's commands first.
    if (client_ && client_->GetResponseTable().Dispatch(*client_, id)) return true;
    return TWindow::ProcessCommand(id);
}

void TFrameWindow::EnableCommand(TCommandEnabler& ce) {
    if (client_ && client_->GetResponseTable().Enable(*client_, ce)) return;
    TWindow::EnableCommand(ce);
}

QWidget* TFrameWindow::CreateWidget(QWidget* parentWidget) {
    auto* mw = new TFrameWidget(this, nullptr);
    (void)parentWidget;  // frames are always top-level windows
    mw->fwd.content_ = false;
    mw->setMenuBar(menu_->Bar());
    if (client_) {
        client_->Impl().widget = nullptr;
        QWidget* cw = client_->CreateWidget(mw);
        client_->Impl().widget = cw;
        cw->setProperty("marlith_window", QVariant::fromValue(quintptr(client_)));
        client_->Impl().created = true;  // set up by the frame's Create
        if (auto* pw = dynamic_cast<TPlainWidget*>(cw)) pw->fwd.alsoFrame_ = this;
        mw->setCentralWidget(cw);
        surface_ = cw;
    } else {
        auto* s = new TPlainWidget(this, mw);
        mw->setCentralWidget(s);
        surface_ = s;
    }
    surface_->setFocusPolicy(Qt::StrongFocus);
    mw->resize(400, 300);
    return mw;
}

QWidget* TFrameWindow::ContentWidget() const { return surface_; }

bool TFrameWindow::AttachMenu(const std::string& resourceName) {
    const res::MenuResource* m = res::FindMenu(resourceName);
    if (!m) return false;
    menu_->Load(*m);
    return true;
}

TMenu& TFrameWindow::GetMenu() { return *menu_; }

void TFrameWindow::UpdateMenuStates() { menu_->RunEnablers(); }

void TFrameWindow::EvPaint() {
    if (client_) return;  // the client draws the whole area
    TWindow::EvPaint();
}

}  // namespace marlith
