// Leaks on purpose from inside the event loop: from a timer callback, from a paint event and
// from a timer that runs inside a modal dialog's loop. Every allocation stack of these passes
// through Qt (and through the event dispatcher below it), so the sanitizer build shows here that
// the leak suppressions hide none of them. Run by leak_report_check.cmake, which expects all three
// in LeakSanitizer's report.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void* volatile g_sink = nullptr;

// Each keeps its block only until the next statement, so the block is unreachable at exit.
[[gnu::noinline]] void DeliberateLeakInTimerCallback() {
    g_sink = new char[101];
    g_sink = nullptr;
}

[[gnu::noinline]] void DeliberateLeakInPaintEvent() {
    g_sink = new char[102];
    g_sink = nullptr;
}

[[gnu::noinline]] void DeliberateLeakInModalDialogLoop() {
    g_sink = new char[103];
    g_sink = nullptr;
}

// Opens a modal dialog whose loop runs a timer that leaks and closes the dialog, then ends the
// application's loop.
void RunModalDialogThenQuit() {
    QDialog dialog;
    QTimer::singleShot(0, &dialog, [&dialog] {
        DeliberateLeakInModalDialogLoop();
        dialog.accept();
    });
    dialog.exec();
    QApplication::quit();
}

class LeakingWidget : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (painted_) return;
        painted_ = true;
        DeliberateLeakInPaintEvent();
        QTimer::singleShot(0, this, [] { RunModalDialogThenQuit(); });
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LeakingWidget widget;
    widget.resize(60, 40);
    QTimer::singleShot(0, [&widget] {
        DeliberateLeakInTimerCallback();
        widget.show();
    });
    // Never hang: without a paint the loop ends after ten seconds with an error.
    bool timedOut = false;
    QTimer::singleShot(10000, [&timedOut] {
        timedOut = true;
        QApplication::quit();
    });
    app.exec();
    if (timedOut) {
        std::fprintf(stderr, "the event loop never painted the widget\n");
        return 3;
    }
    std::printf("event loop finished\n");
    std::fflush(stdout);  // the leak report ends the process without flushing
    return 0;
}
