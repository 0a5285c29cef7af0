// Documents the launcher frame opens by name: handed over by a second start or dropped on the
// frame, a costly document's window is the active one, and S typed into whatever has the focus
// ends its drawing; named on the command line by a relative name, a document is listed once in
// its recent-file list, by its full path, which opens it from any folder. (The command line
// itself, under a real window manager, is tests/app/keys_at_start.sh.)

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/core/loop_control.h"
#include "document/loop_environment.h"
#include "document/plot_win.h"
#include "platform/application.h"
#include "platform/core/config_folder.h"
#include "platform/dialog_driver.h"
#include "resources/core/command_ids.h"
#include "shell/frame.h"
#include "shell/program_entry.h"
#include "shell/core/recent_files.h"
#include "shell/core/window_slots.h"
#include "shell/recent_lists.h"
#include "shell/slots.h"
#include "tests/app/program_start.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keyword macros would rename members of the headers above.
#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace marlith::opened_by_name {

using test::InstallProgram;
using test::Settle;

// The program's own key polling for the drawing of the window the frame opens, with S typed as
// the keyboard types it, into whatever widget has the focus, once the drawing has run for a
// moment. It notes the active window at that moment and whether the program's polling gave the
// drawing the key. A drawing that goes on long after the key is ended here, so that a key gone
// astray fails the test in seconds, not after minutes of drawing.
class TTypingLoop : public TLoopEnvironment {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kTypeAfter{300};
    static constexpr std::chrono::seconds kGiveUpAfter{5 * test::kSlowdown};

    int PollKey(TPlotWin& window) override {
        if (Done()) return TLoopEnvironment::PollKey(window);
        const Clock::time_point now = Clock::now();
        if (!polled) {
            polled = true;
            firstPoll = now;
        }
        if (!typed && now - firstPoll >= kTypeAfter) {
            typed = true;
            typedAt = now;
            active = QApplication::activeWindow();
            if (QWidget* focus = QApplication::focusWidget()) {
                QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s"));
                QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, "s"));
            }
        }
        const int key = TLoopEnvironment::PollKey(window);
        if (!typed) return key;
        if (key == kStopKey) {
            stopped = true;
        } else if (now - typedAt >= kGiveUpAfter) {
            gaveUp = true;
            return kStopKey;
        }
        return key;
    }
    bool Done() const { return stopped || gaveUp; }

    bool polled = false;
    Clock::time_point firstPoll;
    bool typed = false;
    Clock::time_point typedAt;
    QWidget* active = nullptr;
    bool stopped = false;  // by the key typed
    bool gaveUp = false;   // ended here
};

class OpenedByName : public ::testing::Test {
protected:
    void SetUp() override {
        InstallProgram();
        makers_ = WindowMakers();
        // The windows the frame opens poll through the typing loop and write no settings.
        auto typing = [this](TOsbWin* w) {
            if (auto* p = dynamic_cast<TPlotWin*>(w)) p->SetLoopEnvironment(keys.get());
            if (w) w->saveSettings = false;
            return w;
        };
        WindowMakers().plot2D = [typing, make = makers_.plot2D](const std::string& name) { return typing(make(name)); };
        WindowMakers().mapDomain = [typing, make = makers_.mapDomain](const std::string& name, int mode) {
            return typing(make(name, mode));
        };
        frame = test::StartFrame(true);
    }
    void TearDown() override {
        CloseDocuments();
        test::DestroyOwned(frame);
        ProgramWindowSlots().Clear();
        WindowMakers() = makers_;
    }
    // The document window the frame opened (the domain window of a pair).
    TOsbWin* Opened() const {
        for (TWindow* s : frame->windowSlots)
            if (auto* w = dynamic_cast<TOsbWin*>(s)) return w;
        return nullptr;
    }
    void CloseDocuments() {
        for (TWindow*& s : frame->windowSlots) {
            auto* w = dynamic_cast<TOsbWin*>(s);
            s = nullptr;
            if (!w) continue;
            auto* domain = dynamic_cast<TDom2Win*>(w);
            TRan2Win* range = domain ? domain->partners.RangeWindow : nullptr;
            if (range) range->SetAutoDelete(false);
            test::DestroyOwned(w);
            delete range;
        }
    }

    std::unique_ptr<TTypingLoop> keys = std::make_unique<TTypingLoop>();
    TPlotFrame* frame = nullptr;

private:
    TWindowMakers makers_;
};

std::string Caption(QWidget* w) { return w ? w->windowTitle().toStdString() : "no window"; }

// Costly documents (a formula of some 30 ms a run in a web diagram of 1000 steps, in a series of
// 65533 terms), each handed over by a second start and dropped on the frame.
TEST_F(OpenedByName, TheOpenedDocumentsWindowIsActiveAndTakesTheSTypedWithoutAClick) {
    struct Case {
        const char* document;
        bool dropped;
    };
    const Case cases[] = {
        {"web-1000-steps-costly.kx2", false},
        {"web-1000-steps-costly.kx2", true},
        {"series-65533-terms-costly.maz", false},
        {"series-65533-terms-costly.maz", true},
    };
    for (const Case& c : cases) {
        const std::string path = (test::testDataDir() / "data" / c.document).string();
        SCOPED_TRACE(std::string(c.document) + (c.dropped ? ", dropped on the frame" : ", handed over by a second start"));
        keys = std::make_unique<TTypingLoop>();
        const test::HangGuard guard("a costly document opened by name until S");
        if (c.dropped) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(frame->Widget(), &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(frame->Widget(), &drop);
        } else {
            std::atomic<int> answered{-1};
            std::thread second([&] { answered = HandOverToFirstInstance(path) ? 1 : 0; });
            while (answered < 0) {
                ProcessPendingEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            second.join();
            ASSERT_EQ(1, answered);
        }
        while (!keys->Done()) Settle();
        TOsbWin* w = Opened();
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(path, w->DocumentName());
        ASSERT_TRUE(keys->typed);
        // The document's window, or a dialog of its own (the inventory) whose keys count for it.
        TWindow* active = keys->active ? TWindow::FromWidget(keys->active) : nullptr;
        EXPECT_TRUE(active && (active == w || active->Parent() == w))
            << "the active window was " << Caption(keys->active) << ", not the document's " << w->GetCaption();
        EXPECT_TRUE(keys->stopped) << "S typed into " << Caption(keys->active) << " did not reach the drawing";
        CloseDocuments();
    }
}

// ---- the recent-file list of a document named by a relative name ----

// The working folder for as long as the object lives.
class TWorkingFolder {
public:
    explicit TWorkingFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~TWorkingFolder() { std::filesystem::current_path(before_); }
    TWorkingFolder(const TWorkingFolder&) = delete;
    TWorkingFolder& operator=(const TWorkingFolder&) = delete;

private:
    std::filesystem::path before_;
};

// The plane window the frame has in its first slot, the test's to close.
TOsbWin* FirstWindow(TPlotFrame& frame) {
    auto* w = dynamic_cast<TOsbWin*>(frame.windowSlots[0]);
    if (w) {
        w->SetAutoDelete(false);
        w->saveSettings = false;
    }
    return w;
}

void CloseProgram(TPlotFrame* frame, TOsbWin* w) {
    if (w) test::DestroyOwned(w);
    frame->windowSlots.fill(nullptr);
    test::DestroyOwned(frame);  // writes the recent-file lists
    ProgramWindowSlots().Clear();
}

// A plane document named on the command line by its name relative to the working folder, as a
// user types it: its window and its kind's recent-file list hold its full path, and saved again
// through the file dialog (which gives full paths) it is listed once. Started again from another
// folder, the program opens it from its list.
TEST(RecentFiles, ADocumentNamedByARelativeNameIsListedOnceByItsFullPathAndOpensFromAnotherFolder) {
    InstallProgram();
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "datos");
    std::filesystem::create_directory(dir.path() / "otra");
    // The working folder as the system gives it (links followed), the file's full path in it.
    const std::string full = (std::filesystem::canonical(dir.path()) / "datos" / "curva.kx2").string();
    {  // the document: an empty plane window's, saved
        TPlotFrame* frame = test::StartFrame(false);
        RunFrameWindowCommand(*frame, CM_NEW2D, "");
        TOsbWin* w = FirstWindow(*frame);
        ASSERT_NE(nullptr, w);
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, full).Press(IDOK);
        ASSERT_TRUE(w->ProcessCommand(kCmFileSaveAs));
        CloseProgram(frame, w);
        ASSERT_TRUE(std::filesystem::exists(full));
    }
    for (const bool savedAgain : {false, true}) {
        SCOPED_TRACE(savedAgain ? "saved again with \"Guardar como\"" : "only opened");
        std::filesystem::remove(ConfigFile("kx2.lf6"));  // the list starts empty
        {
            TWorkingFolder folder(dir.path());
            const char* argv[] = {"marlith", "datos/curva.kx2"};
            const std::optional<std::string> name = CommandLineFileName(2, argv);
            ASSERT_TRUE(name.has_value());
            StartupFileName() = *name;
            TPlotFrame* frame = test::StartFrame(true);
            TOsbWin* w = FirstWindow(*frame);
            ASSERT_NE(nullptr, w);
            EXPECT_EQ(full, w->DocumentName());
            if (savedAgain) {
                TDialogDriver driver;
                driver.Expect("FILESAVE").SetText(kFileNameField, full).Press(IDOK);
                driver.Expect("YNCMBOX").Press(88);  // "si": the file is replaced
                ASSERT_TRUE(w->ProcessCommand(kCmFileSaveAs));
                EXPECT_TRUE(driver.AllUsed());
                EXPECT_TRUE(driver.Unexpected().empty());
            }
            const RecentFileList* list = ProgramRecentLists().ListForKind(kKind2D);
            ASSERT_NE(nullptr, list);
            EXPECT_EQ(1, list->count);
            EXPECT_EQ(full, list->names[0]);
            CloseProgram(frame, w);
        }
        TWorkingFolder elsewhere(dir.path() / "otra");
        StartupFileName().clear();
        TPlotFrame* frame = test::StartFrame(true);
        RunFrameWindowCommand(*frame, CM_NEW2D, "");
        TOsbWin* w = FirstWindow(*frame);
        ASSERT_NE(nullptr, w);
        // "1. curva" of its File menu.
        EXPECT_TRUE(w->ProcessCommand(kRecentFileFirstCommand));
        EXPECT_EQ(full, w->DocumentName());
        EXPECT_TRUE(w->IsNamed());
        CloseProgram(frame, w);
    }
}

}  // namespace marlith::opened_by_name
