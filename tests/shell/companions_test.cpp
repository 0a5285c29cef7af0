#include "shell/companions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/codepage.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "shell/colour_win.h"
#include "shell/core/plot_base.h"
#include "shell/notebook_win.h"
#include "shell/osb_win.h"
#include "shell/text_win.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;
using marlith::test::TempDir;

namespace {

// A plot window whose document is the header block, one counted text and the notebook.
class TNotebookPlot : public TOsbWin {
public:
    TNotebookPlot(const std::string& name, bool notebook) : TOsbWin(nullptr, name) {
        fileKind = kFileKind2D;
        hasNotebook = notebook;
        SetDocumentName(name);
        SetAutoDelete(false);
    }
    int ReadFile() override {
        if (BeginDocumentRead() == 0) return 11;
        if (!ReadCountedString(body, 256)) return 11;
        return ReadNotebook() ? 0 : 11;
    }
    bool WriteFile() override {
        if (!BeginDocumentWrite(DocumentName(), 0)) return false;
        return WriteCountedString(body, 256) && WriteNotebook();
    }
    std::string body;
};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TNoteWin* NotebookOf(TOsbWin& w) { return dynamic_cast<TNoteWin*>(w.Notebook()); }

struct CompanionsFixture : ::testing::Test {
    CompanionsFixture() : saved(CompanionServices()) { InstallCompanionServices(); }
    ~CompanionsFixture() override { CompanionServices() = saved; }
    TCompanionServices saved;
    TempDir dir;
};

}  // namespace

TEST_F(CompanionsFixture, APlotWindowGetsItsCompanionsHiddenAndClosed) {
    for (bool notebook : {true, false}) {
        TNotebookPlot w(dir.file("sinnombre1.kx2"), notebook);
        ASSERT_TRUE(w.Create());
        auto* help = dynamic_cast<TPreTextWin*>(w.HelpWindow());
        auto* text = dynamic_cast<TPreTextWin*>(w.TextWindow());
        ASSERT_NE(nullptr, help);
        ASSERT_NE(nullptr, text);
        ASSERT_NE(nullptr, dynamic_cast<TColWin*>(w.ColourWindow()));
        EXPECT_EQ(notebook, NotebookOf(w) != nullptr);
        EXPECT_EQ("ayuda.txt", help->GetCaption());
        EXPECT_EQ("sinnombre.txt", text->GetCaption());
        EXPECT_EQ("valor", w.ColourWindow()->GetCaption());
        for (TWindow* c : {w.HelpWindow(), w.TextWindow(), w.Notebook(), w.ColourWindow()}) {
            if (!c) continue;
            EXPECT_FALSE(c->IsVisible());
            EXPECT_TRUE(dynamic_cast<TFileMsgWin*>(c)->IsClosed());
        }
        TCommandEnabler ce(kCmNotebook);
        w.EnableCommand(ce);
        EXPECT_EQ(notebook, ce.Enabled());
        w.Destroy();
        EXPECT_EQ(nullptr, w.HelpWindow());
        EXPECT_EQ(nullptr, w.ColourWindow());
    }
}

TEST_F(CompanionsFixture, NotebookOpensOnCommand75AndTravelsWithTheDocument) {
    const std::string path = dir.file("sinnombre1.kx2");
    TNotebookPlot w(path, true);
    ASSERT_TRUE(w.Create());
    TNoteWin* note = NotebookOf(w);
    ASSERT_NE(nullptr, note);
    EXPECT_EQ("cuaderno [sinnombre1]", note->GetCaption());

    w.ProcessCommand(kCmNotebook);
    EXPECT_TRUE(note->IsVisible());
    EXPECT_FALSE(note->IsClosed());
    EXPECT_TRUE(w.IsModified());

    // Typed with accents, saved with the document, read back by another window.
    note->Control().TypeText(Utf8ToWin1252("Canci\xc3\xb3n del a\xc3\xb1o\nse\xc3\xb1or \xe2\x82\xac"));
    w.body = "curvas";
    w.SetNamed(true);
    ASSERT_TRUE(w.SaveDocument());
    EXPECT_FALSE(note->IsTextChanged());
    const std::string expected = "Canci\xf3n del a\xf1o\r\nse\xf1or \x80";
    EXPECT_NE(std::string::npos, Bytes(path).find(expected + '\0'));

    TNotebookPlot other(path, true);
    ASSERT_TRUE(other.Create());
    ASSERT_EQ(0, other.LoadFile());
    EXPECT_EQ("curvas", other.body);
    EXPECT_EQ("Canci\xf3n del a\xf1o\nse\xf1or \x80", NotebookOf(other)->Control().GetText());
    EXPECT_EQ("cuaderno [sinnombre1]", NotebookOf(other)->GetCaption());

    // A window without a notebook reads the same document and skips its notebook.
    TNotebookPlot plain(path, false);
    ASSERT_TRUE(plain.Create());
    EXPECT_EQ(0, plain.LoadFile());
    EXPECT_EQ("curvas", plain.body);

    // Typing in the notebook counts as a change of the document: closing asks to save.
    note->Control().TypeText("x");
    w.SetModified(false);
    TDialogDriver driver;
    driver.Expect("YNCMBOX").Press(IDCANCEL);
    EXPECT_FALSE(w.CloseWindow());
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_TRUE(w.IsCreated());
}

TEST_F(CompanionsFixture, ProtectedNotebookNeedsThePassword) {
    TNotebookPlot w(dir.file("sinnombre2.kx2"), true);
    ASSERT_TRUE(w.Create());
    ASSERT_EQ(ProtectionEntry::Accepted,
              w.protection.Apply("clave", "clave", false, false, true, false, "", "", "", ""));
    w.protection.SetUnlocked(false);
    {
        TDialogDriver driver;
        driver.Expect("ASKPW").SetText(211, "otra").Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmNotebook);
        EXPECT_FALSE(w.Notebook()->IsVisible());
        EXPECT_TRUE(driver.AllUsed());
    }
    TDialogDriver driver;
    driver.Expect("ASKPW").SetText(211, "clave").Press(IDOK);
    w.ProcessCommand(kCmNotebook);
    EXPECT_TRUE(w.Notebook()->IsVisible());
}

TEST_F(CompanionsFixture, HelpPagesGoToTheHelpWindow) {
    TNotebookPlot w(dir.file("sinnombre3.kx2"), false);
    w.helpNames[2] = "KX2VIEWH";
    ASSERT_TRUE(w.Create());
    auto* help = dynamic_cast<TPreTextWin*>(w.HelpWindow());
    w.ProcessCommand(332);
    EXPECT_TRUE(help->IsVisible());
    EXPECT_FALSE(help->IsClosed());
    EXPECT_EQ(0u, help->Control().GetText().find("Men\xfa Ver"));

    w.ShowHelp("KX2VIEWH", "Ejes");
    long s = 0, e = 0;
    help->Control().GetSelection(s, e);
    EXPECT_EQ("Ejes", help->Control().GetText().substr(std::size_t(s), std::size_t(e - s)));
    EXPECT_EQ("Ejes", help->FindString());
}

TEST_F(CompanionsFixture, CompanionsHideAndCloseWithTheirOwner) {
    TNotebookPlot w(dir.file("sinnombre4.kx2"), true);
    w.helpNames[0] = "KX2FILEH";
    ASSERT_TRUE(w.Create());
    w.Show(TShowCmd::Show);
    w.ProcessCommand(330);
    w.ProcessCommand(kCmNotebook);
    w.PickElementColour(1);
    auto* colour = dynamic_cast<TColWin*>(w.ColourWindow());
    colour->ShowRgbDialog();
    w.TextWindow()->Show(TShowCmd::Show);
    for (TWindow* c : {w.HelpWindow(), w.TextWindow(), w.Notebook(), w.ColourWindow()}) EXPECT_TRUE(c->IsVisible());
    EXPECT_TRUE(colour->RgbDialog()->IsVisible());

    // Their close boxes only hide them: they come back on demand.
    for (TWindow* c : {w.HelpWindow(), w.TextWindow(), w.Notebook(), w.ColourWindow()}) {
        c->Widget()->close();
        EXPECT_TRUE(c->IsCreated());
        EXPECT_FALSE(c->IsVisible());
        EXPECT_TRUE(dynamic_cast<TFileMsgWin*>(c)->IsClosed());
    }
    EXPECT_FALSE(colour->RgbDialog()->IsVisible());
    w.ProcessCommand(330);
    w.ProcessCommand(kCmNotebook);
    w.PickElementColour(1);
    colour->ShowRgbDialog();
    w.TextWindow()->Show(TShowCmd::Show);
    for (TWindow* c : {w.HelpWindow(), w.TextWindow(), w.Notebook(), w.ColourWindow()}) EXPECT_TRUE(c->IsVisible());
    EXPECT_NE(std::string::npos, dynamic_cast<TPreTextWin*>(w.HelpWindow())->Control().GetText().find("Archivo"));

    // "&Cerrar" of the plot window hides them all; the notebook's hide does not count as a change.
    w.SetModified(false);
    w.ProcessCommand(kCmHideAsClosed);
    for (TWindow* c : {w.HelpWindow(), w.TextWindow(), w.Notebook(), w.ColourWindow()}) {
        EXPECT_FALSE(c->IsVisible());
        EXPECT_TRUE(dynamic_cast<TFileMsgWin*>(c)->IsClosed());
    }
    EXPECT_FALSE(colour->RgbDialog()->IsVisible());
    EXPECT_FALSE(w.ColourWindowOpen());
    EXPECT_FALSE(w.IsModified());

    // Closing the plot window takes them with it.
    w.Show(TShowCmd::Show);
    w.ProcessCommand(kCmNotebook);
    w.SetModified(false);
    NotebookOf(w)->Control().SetModified(false);
    EXPECT_TRUE(w.CloseWindow());
    for (TWindow* c : {w.HelpWindow(), w.TextWindow(), w.Notebook(), w.ColourWindow()}) EXPECT_EQ(nullptr, c);
    QApplication::processEvents();
}

TEST_F(CompanionsFixture, TextWindowsUseTheirOwnFontSlot) {
    auto* text = new TPreTextWin(nullptr, "texto", "", "x = -3", 4);
    text->SetAutoDelete(false);
    ASSERT_TRUE(text->Create());
    text->Control().SetModified(false);
    TDialogDriver driver;
    driver.Expect("FONT").SetText(kFontFaceField, "Times New Roman").SetText(kFontHeightField, "20").Press(IDOK);
    text->ProcessCommand(kCmDefaultFont);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ("Times New Roman", text->Font().Face());
    EXPECT_EQ("Times New Roman", text->fonts.fonts[4].Face());
    // A new font is no change of the text.
    EXPECT_FALSE(text->Control().IsModified());
    EXPECT_FALSE(text->IsModified());
    EXPECT_EQ("x = -3", text->Control().GetText());
    // "&Offset..." is the window's own print specifications, and changing them is no change either.
    driver.Expect("PRNSPX2").Press(IDOK);
    EXPECT_TRUE(text->ProcessCommand(kCmPrintSpecs));
    ASSERT_NE(nullptr, driver.LastShown("PRNSPX2"));
    EXPECT_FALSE(text->IsModified());
    delete text;
}

// Screenshots of a plot window's text window, colour window and help page, for a look at them.
// Disabled in the suite; run by hand under a display:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb
//       build/tests/test_shell --gtest_also_run_disabled_tests --gtest_filter='CompanionShots.*'
TEST(CompanionShots, DISABLED_TextColourAndHelpWindows) {
    const char* dirName = std::getenv("MARLITH_SHOT_DIR");
    ASSERT_NE(nullptr, dirName);
    const std::string dirPath = dirName;
    const TCompanionServices saved = CompanionServices();
    InstallCompanionServices();
    auto* w = new TNotebookPlot("sinnombre1.kx2", true);
    ASSERT_TRUE(w->Create());
    auto settle = [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 600) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    auto shoot = [&](TWindow* win, const std::string& name) {
        win->Widget()->activateWindow();
        win->BringToTop();
        settle();
        const TRect r = win->GetWindowRect();
        QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, r.left, r.top, r.Width(), r.Height());
        ASSERT_TRUE(shot.save(QString::fromStdString(dirPath + "/" + name)));
    };

    auto* text = dynamic_cast<TPreTextWin*>(w->TextWindow());
    text->SetBufferText("Inventario\r\n==========\r\n\r\n1. y = sin(x)         color 4\r\n"
                        "2. y = x\xb2 - 3         color 6\r\n3. r = 1 + cos(t)     color 7\r\n\r\n"
                        "Ecuaci\xf3n de la recta tangente en x = 1,5: y = 0,0707 x + 0,8913\r\n");
    text->MoveWindow(TRect(40, 40, 40 + 640, 40 + 420));
    text->Show(TShowCmd::Show);
    shoot(text, "text_window.png");
    text->Show(TShowCmd::Hide);

    w->elementColours.index[3] = 4;
    w->PickElementColour(3);
    auto* colour = dynamic_cast<TColWin*>(w->ColourWindow());
    colour->MoveWindow(TRect(40, 40, 40 + 240, 40 + 460));
    settle();
    colour->ShowRgbDialog();
    colour->RgbDialog()->MoveWindow(TRect(300, 40, 300 + 240, 40 + 200));
    settle();
    shoot(colour, "colour_window.png");
    shoot(colour->RgbDialog(), "rgb_dialog.png");
    colour->HideAsClosed();

    w->ShowHelp("KX2VIEWH", "Ejes");
    TWindow* help = w->HelpWindow();
    help->MoveWindow(TRect(40, 40, 40 + 760, 40 + 640));
    shoot(help, "help_page.png");

    w->Destroy();
    delete w;
    CompanionServices() = saved;
}
