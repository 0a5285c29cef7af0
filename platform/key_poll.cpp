#include "platform/key_poll.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <deque>
#include <map>
#include <string_view>
#include <vector>

#include "base/virtual_keys.h"
#include "platform/dialog.h"
#include "platform/window_private.h"

namespace marlith {

namespace {

struct QueuedKey {
    TWindow* window;
    TKeyPress key;
    bool fromDialog = false;  // typed in a modeless dialog of the window
};

struct PollState {
    int polling = 0;       // depth of PollKey's event processing
    int loops = 0;         // live TLongLoopScope objects
    std::deque<QueuedKey> keys;
    std::map<TWindow*, TStopEvents> stops;
    std::vector<std::function<void()>> deferred;
    bool posted = false;
    bool stopAtEveryPoll = false;  // test seam
    int painting = 0;      // paint events being delivered
    // Windows painted again at intervals while loops poll (TProgressPaints), innermost last.
    std::vector<std::pair<TWindow*, QPointer<QWidget>>> progress;
    std::chrono::steady_clock::time_point progressPainted;
    QPointer<QObject> filter;  // the input filter, owned by the application object
    std::chrono::steady_clock::time_point lastAsked;  // PollKey's last processing of events
    // PollKey processed events since KeyPollMayAnswer last answered: a window's own state (a close
    // request, the capture) may have changed with them.
    bool processedSinceAsked = false;
};

// How often PollKey processes the window system's events at most. Each time costs some tens of
// microseconds (the events, the alarm set again and its signal): every 5 ms it is a fraction of a
// percent of a long drawing, and a key typed still ends it at once to the user.
constexpr std::chrono::microseconds kEventInterval{5000};
// How often a window whose drawing shows its progress is painted again.
constexpr std::chrono::milliseconds kProgressInterval{100};

// Raised when PollKey is to ask the window system again (from the poll's alarm, a signal).
volatile std::sig_atomic_t askDue = 1;

void RaiseAskDue(int) { askDue = 1; }

// The poll's alarm: a timer of the main thread, which polls, that PollKey sets whenever it has
// asked the window system (or found it asked less than an interval ago) to ring when it is to ask
// again; its signal raises askDue. So a poll in between reads no clock: a loop that polls after
// steps of a few nanoseconds pays a load and a test, and one whose steps are slow asks at its
// first poll after the interval, however long its steps. Without the timer (it could not be made)
// askDue stays raised and every poll reads the clock.
class PollAlarm {
public:
    PollAlarm() {
        // Only the program's main thread polls keys and processes the window system's events.
        if (gettid() != getpid()) return;
        struct sigaction action {};
        action.sa_handler = &RaiseAskDue;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = gettid();
        made_ = sigaction(SIGALRM, &action, nullptr) == 0 && timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    }
    PollAlarm(const PollAlarm&) = delete;
    PollAlarm& operator=(const PollAlarm&) = delete;
    // Rings after `wait` (at least a nanosecond); false when there is no alarm.
    bool Set(std::chrono::nanoseconds wait) {
        if (!made_) return false;
        const std::int64_t ns = std::max<std::int64_t>(1, wait.count());
        itimerspec spec{};
        spec.it_value.tv_sec = time_t(ns / 1000000000);
        spec.it_value.tv_nsec = long(ns % 1000000000);
        return timer_settime(timer_, 0, &spec, nullptr) == 0;
    }

private:
    timer_t timer_{};
    bool made_ = false;
};

// Inline: every key poll of a long loop asks for it.
[[gnu::always_inline]] inline PollState& state() {
    static PollState s;
    return s;
}

// Made at the first poll that asks the window system, on the thread that polls.
PollAlarm& Alarm() {
    static PollAlarm alarm;
    return alarm;
}

TWindow* topLevel(TWindow* w) {
    while (w && w->Parent() && !(w->Widget() && w->Widget()->isWindow())) w = w->Parent();
    return w;
}

// The window a modeless dialog belongs to (the top-level window of its owner); null for any other
// window, a modal dialog included.
TWindow* dialogOwner(TWindow* top) {
    auto* dialog = dynamic_cast<TDialog*>(top);
    if (!dialog || !dialog->Parent() || (dialog->Widget() && dialog->Widget()->isModal())) return nullptr;
    return topLevel(dialog->Parent());
}

// Keys that a dialog's controls leave to the window the dialog belongs to: the function keys,
// PgUp and PgDn, and Ctrl with a letter other than the editing ones (select all, copy, paste, cut,
// undo, redo). Arrows, Home, End, Enter, Esc and typed characters stay with the dialog.
bool leftToOwner(const TKeyPress& key) {
    if (key.alt) return false;
    if (key.virtualKey >= VK_F1 && key.virtualKey < VK_F1 + 24) return true;
    if (key.virtualKey == VK_PRIOR || key.virtualKey == VK_NEXT) return true;
    if (key.control && key.virtualKey >= 'A' && key.virtualKey <= 'Z')
        return std::string_view("ACVXYZ").find(char(key.virtualKey)) == std::string_view::npos;
    return false;
}

// Widgets that use the arrows, Home, End, Enter and typed characters themselves.
bool KeepsOwnKeys(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w);
}

void postDeferred() {
    auto& s = state();
    if (s.posted || s.deferred.empty()) return;
    s.posted = true;
    QTimer::singleShot(0, qApp, [] {
        state().posted = false;
        RunDeferredWork();
    });
}

// Application-wide filter: accelerators of the window a key is meant for, the holding back of
// input while a long computation polls.
class InputFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        auto type = ev->type();
        bool polling = state().polling > 0;
        if (type == QEvent::KeyPress) {
            auto* w = qobject_cast<QWidget*>(obj);
            TWindow* win = w ? TWindow::FromWidget(w) : nullptr;
            if (!win) return false;
            auto* ke = static_cast<QKeyEvent*>(ev);
            TKeyPress key = KeyFromQt(*ke);
            // A key typed in a modeless dialog counts for the window the dialog belongs to: its
            // loops see it (S stops them), and the keys the dialog leaves run its accelerators.
            TWindow* top = topLevel(win);
            TWindow* owner = dialogOwner(top);
            if (polling) {
                if (owner) state().keys.push_back({owner, key, true});
                else QueuePolledKey(top, key);
                return true;
            }
            // An open menu, and the menu bar in keyboard use, keep every key; an edit or a list
            // keeps its own keys and leaves the window only those a dialog leaves to its owner.
            if (QApplication::activePopupWidget() || qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w))
                return false;
            if (int cmd = KeepsOwnKeys(w) && !leftToOwner(key) ? 0 : win->FindAccelerator(key)) {
                win->ProcessCommand(cmd);
                return true;
            }
            if (owner && leftToOwner(key))
                if (int cmd = owner->FindAccelerator(key)) {
                    owner->ProcessCommand(cmd);
                    return true;
                }
            return false;
        }
        if (!polling) return false;
        switch (type) {
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return qobject_cast<QWidget*>(obj) != nullptr;
        case QEvent::MouseButtonPress: {
            auto* w = qobject_cast<QWidget*>(obj);
            if (!w) return false;
            TWindow* win = TWindow::FromWidget(w);
            if (win) NoteStopClick(topLevel(win), static_cast<QMouseEvent*>(ev)->button() == Qt::RightButton);
            return true;
        }
        default: return false;
        }
    }
};

}  // namespace

void InstallInputFilter() {
    auto& s = state();
    if (s.filter || !qApp) return;
    s.filter = new InputFilter;
    s.filter->setParent(qApp);  // deleted with the application, never left behind at exit
    qApp->installEventFilter(s.filter);
}

TPaintUnderWay::TPaintUnderWay() { ++state().painting; }

TPaintUnderWay::~TPaintUnderWay() { --state().painting; }

TProgressPaints::TProgressPaints(TWindow& window) : window_(window) {
    auto& s = state();
    if (s.progress.empty()) s.progressPainted = std::chrono::steady_clock::now();
    s.progress.emplace_back(&window, QPointer<QWidget>(window.Widget()));
}

TProgressPaints::~TProgressPaints() {
    auto& p = state().progress;
    for (auto it = p.end(); it != p.begin();)
        if ((--it)->first == &window_) {
            p.erase(it);
            return;
        }
}

bool PollingInput() { return state().polling > 0; }

void QueuePolledKey(TWindow* w, const TKeyPress& key) { state().keys.push_back({w, key}); }

void NoteStopClick(TWindow* w, bool right) {
    auto& st = state().stops[w];
    if (right) st.rightClick = true;
    else st.leftClick = true;
}

void NoteCloseRequest(TWindow* w) { state().stops[topLevel(w)].closeRequest = true; }

int PollKey(TWindow& window) {
    auto& s = state();
    // The window system is asked at most once in kEventInterval: a loop that polls after every
    // short step would otherwise spend more time asking than stepping. Keys it has queued are
    // taken at every call. The common case of a loop's poll, in a few instructions: not asked
    // again yet (the alarm has not rung), nothing queued.
    if (!askDue && s.keys.empty() && !s.stopAtEveryPoll) return 0;
    // The filter goes in before the window system is first asked.
    InstallInputFilter();
    // Inside a paint the window system is not asked: askDue stays raised for the polls after it.
    if (askDue && s.painting == 0) {
        const auto now = std::chrono::steady_clock::now();
        const auto since = now - s.lastAsked;
        const bool ask = since >= kEventInterval;
        // Lowered before the alarm is set: an alarm that rings at once is not lost.
        askDue = 0;
        if (!Alarm().Set(ask ? kEventInterval : kEventInterval - since)) askDue = 1;
        if (ask) {
            s.lastAsked = now;
            if (!s.progress.empty() && now - s.progressPainted >= kProgressInterval) {
                s.progressPainted = now;
                for (auto& [w, widget] : s.progress)
                    if (widget) w->Invalidate(false);
            }
            ++s.polling;
            QApplication::processEvents(QEventLoop::AllEvents);
            --s.polling;
            s.processedSinceAsked = true;
            postDeferred();
        }
    }
    if (s.stopAtEveryPoll) return 'S';
    if (s.keys.empty()) return 0;  // the common case of a loop's poll: nothing queued
    TWindow* top = topLevel(&window);
    for (auto it = s.keys.begin(); it != s.keys.end(); ++it) {
        if (it->window != top && it->window != &window) continue;
        TKeyPress key = it->key;
        const bool fromDialog = it->fromDialog;
        s.keys.erase(it);
        if (int cmd = fromDialog && !leftToOwner(key) ? 0 : window.FindAccelerator(key)) {
            TWindow* target = &window;
            QPointer<QWidget> guard(window.Widget());
            RunFromMainLoop([target, guard, cmd] {
                if (guard) target->ProcessCommand(cmd);
            });
            return 'S';
        }
        int code = key.character ? key.character : key.virtualKey;
        if (code >= 'a' && code <= 'z') code -= 32;
        return code;
    }
    return 0;
}

bool KeyPollMayAnswer() {
    auto& s = state();
    // PollKey's own quick test: without a key or stop queued, it gives 0 until its alarm rings.
    if (s.processedSinceAsked || askDue || !s.keys.empty() || !s.stops.empty() || s.stopAtEveryPoll) {
        s.processedSinceAsked = false;
        return true;
    }
    return false;
}

TStopEvents TakeStopEvents(TWindow& window) {
    auto& s = state();
    if (s.stops.empty()) return {};
    auto it = s.stops.find(topLevel(&window));
    if (it == s.stops.end()) return {};
    TStopEvents e = it->second;
    s.stops.erase(it);
    return e;
}

TLongLoopScope::TLongLoopScope() { ++state().loops; }

TLongLoopScope::~TLongLoopScope() {
    if (--state().loops == 0) postDeferred();
}

bool InLongLoop() { return state().loops > 0 || state().polling > 0; }

void RunFromMainLoop(std::function<void()> work) {
    state().deferred.push_back(std::move(work));
    if (qApp) postDeferred();
}

void RunDeferredWork() {
    auto& s = state();
    if (InLongLoop()) return;
    while (!s.deferred.empty()) {
        auto work = std::move(s.deferred.front());
        s.deferred.erase(s.deferred.begin());
        work();
    }
}

void ScriptKeyPress(TWindow& window, const TKeyPress& key) { QueuePolledKey(topLevel(&window), key); }

void ScriptKeyChar(TWindow& window, char c) {
    TKeyPress k;
    unsigned char u = static_cast<unsigned char>(c);
    k.character = u;
    k.virtualKey = (u >= 'a' && u <= 'z') ? u - 32 : u;
    ScriptKeyPress(window, k);
}

void ScriptRightClick(TWindow& window) { NoteStopClick(topLevel(&window), true); }

void ClearPolledInput() {
    state().keys.clear();
    state().stops.clear();
}

void ScriptStopAtEveryPoll(bool on) { state().stopAtEveryPoll = on; }

void ForgetWindow(TWindow* w) {
    auto& s = state();
    for (auto it = s.keys.begin(); it != s.keys.end();) it = it->window == w ? s.keys.erase(it) : it + 1;
    s.stops.erase(w);
}

void ScheduleDelete(TWindow* w) {
    RunFromMainLoop([w] { delete w; });
}

}  // namespace marlith
