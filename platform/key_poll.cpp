#include "platform/key_poll.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <string_view>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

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
    QPointer<QObject> filter;  // the input filter, owned by the application object
    std::chrono::steady_clock::time_point lastAsked;  // PollKey's last processing of events
    // The processor's time-stamp counter at lastAsked, and a lower bound of its counts in
    // kEventInterval (0 until measured): see SurelyAskedLately.
    std::uint64_t countAsked = 0;
    std::uint64_t countsPerInterval = 0;
    std::chrono::steady_clock::time_point measuredFrom;
    std::uint64_t countMeasuredFrom = 0;
};

// How often PollKey processes the window system's events at most.
constexpr std::chrono::microseconds kEventInterval{1000};

PollState& state() {
    static PollState s;
    return s;
}

#if defined(__x86_64__) || defined(__i386__)
std::uint64_t TimeStampCount() { return __rdtsc(); }
#else
std::uint64_t TimeStampCount() { return 0; }
#endif

// Whether events were surely processed less than kEventInterval ago, told by the processor's
// time-stamp counter, which is read in a third of the time of the system's clock (a loop polls
// after every short step). Unsure (not yet measured, no counter, a counter that went back or
// ran far), the caller reads the clock.
bool SurelyAskedLately(const PollState& s, std::uint64_t count) {
    return s.countsPerInterval != 0 && count >= s.countAsked && count - s.countAsked < s.countsPerInterval;
}

// Measures the counter's rate against the clock over at least 50 ms, and keeps 90 % of its
// counts in kEventInterval as the bound.
void MeasureCounter(PollState& s, std::chrono::steady_clock::time_point now, std::uint64_t count) {
    using namespace std::chrono;
    if (s.countMeasuredFrom == 0 || count < s.countMeasuredFrom) {
        s.measuredFrom = now;
        s.countMeasuredFrom = count;
        return;
    }
    const auto elapsed = duration_cast<nanoseconds>(now - s.measuredFrom).count();
    if (elapsed < 50'000'000) return;
    const long double perInterval = (long double)(count - s.countMeasuredFrom) / elapsed *
                                    duration_cast<nanoseconds>(kEventInterval).count();
    s.countsPerInterval = static_cast<std::uint64_t>(perInterval * 0.9L);
    s.measuredFrom = now;
    s.countMeasuredFrom = count;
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

void postDeferred() {
    auto& s = state();
    if (s.posted || s.deferred.empty()) return;
    s.posted = true;
    QTimer::singleShot(0, qApp, [] {
        state().posted = false;
        RunDeferredWork();
    });
}

// Application-wide filter: accelerators of the window a key is meant for, and the holding back of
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
            if (int cmd = win->FindAccelerator(key)) {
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
    InstallInputFilter();
    // The window system is asked at most once in kEventInterval: a loop that polls after every
    // short step would otherwise spend more time asking than stepping. Keys it has queued are
    // taken at every call.
    const std::uint64_t count = TimeStampCount();
    if (SurelyAskedLately(s, count)) {
        // too soon to ask again
    } else if (const auto now = std::chrono::steady_clock::now(); now - s.lastAsked >= kEventInterval) {
        MeasureCounter(s, now, count);
        s.lastAsked = now;
        s.countAsked = count;
        ++s.polling;
        QApplication::processEvents(QEventLoop::AllEvents);
        --s.polling;
        postDeferred();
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
