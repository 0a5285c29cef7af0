#include "platform/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <clocale>

#include "platform/key_poll.h"
#include "platform/window_private.h"

namespace marlith {

namespace {
TApplication* g_current = nullptr;

// The toolkit's own dialogs (files, printing, fonts, colours) in the program's language, once for
// each window-system connection; without the translation files they stay in English.
void LoadToolkitTranslations() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->property("marlithTranslations").toBool()) return;
    app->setProperty("marlithTranslations", true);
    auto* translator = new QTranslator(app);  // goes with the connection
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (translator->load(QStringLiteral("qtbase_es"), folder) || translator->load(QStringLiteral("qt_es"), folder))
        QCoreApplication::installTranslator(translator);
}
}  // namespace

struct TApplication::Private {
    std::unique_ptr<QApplication> ownApp;
    QMetaObject::Connection quitWatch;
};

TApplication::TApplication(int& argc, char** argv) : d_(std::make_unique<Private>()) {
    if (!QApplication::instance()) d_->ownApp = std::make_unique<QApplication>(argc, argv);
    LoadToolkitTranslations();
    // Numbers are read and written with the decimal point whatever the desktop's language.
    std::setlocale(LC_NUMERIC, "C");
    g_current = this;
}

TApplication::TApplication() : d_(std::make_unique<Private>()) {
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "marlith";
        static char* argv[] = {name, nullptr};
        d_->ownApp = std::make_unique<QApplication>(argc, argv);
    }
    LoadToolkitTranslations();
    std::setlocale(LC_NUMERIC, "C");
    g_current = this;
}

TApplication::~TApplication() {
    if (main_) {
        TFrameWindow* w = main_;
        main_ = nullptr;
        if (w->IsCreated()) w->Destroy();
        delete w;
    }
    RunDeferredWork();
    if (g_current == this) g_current = nullptr;
}

TApplication* TApplication::Current() { return g_current; }

void TApplication::SetMainWindow(TFrameWindow* window) {
    main_ = window;
    if (window) window->SetAutoDelete(false);
}

bool TApplication::Start() {
    InitMainWindow();
    if (!main_) return false;
    if (!main_->IsCreated() && !main_->Create()) return false;
    main_->Show(TShowCmd::Normal);
    return true;
}

int TApplication::Run() {
    if (!Start()) return 1;
    QApplication::setQuitOnLastWindowClosed(false);
    // The main window ends the loop when it is destroyed (TWindow::Destroy).
    return QApplication::exec();
}

void ProcessPendingEvents() {
    QApplication::processEvents(QEventLoop::AllEvents);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunDeferredWork();
}

}  // namespace marlith
