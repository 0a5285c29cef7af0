/*
 * Tests the companion windows that a plot window creates: a help window, a text window, a colour
 * window and an optional notebook. Each starts hidden and marked closed. Its close box only hides
 * it, and it goes away when the plot window is closed or destroyed. The notebook's text is saved
 * and loaded with the plot document, can be guarded by a password, and counts as a change of the
 * document. Dialogs are answered by TDialogDriver scripts, and the fixture swaps the companion
 * services in and puts back the previous ones afterwards.
 */
#include "shell/companions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QWidget>

#include <fstream>
#include <sstream>

#include "base/codepage.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "shell/colour_win.h"
#include "shell/core/plot_base.h"
#include "shell/notebook_win.h"
#include "shell/osb_win.h"
#include "shell/text_win.h"
#include "tests/shell/notebook_plot.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;
using marlith::test::TempDir;
using marlith::test::TNotebookPlot;

namespace {

// Reads the file in binary mode, so CR LF pairs and embedded NUL bytes are kept exactly as
// written.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns null when the window was built without a notebook.
TNoteWin* NotebookOf(TOsbWin& w) { return dynamic_cast<TNoteWin*>(w.Notebook()); }

struct CompanionsFixture : ::testing::Test {
    // The previous services are saved before installing so the destructor can put them back and
    // other tests see them unchanged.
    CompanionsFixture() : saved(CompanionServices()) { InstallCompanionServices(); }
    ~CompanionsFixture() override { CompanionServices() = saved; }
    TCompanionServices saved;
    TempDir dir;
};

}  // namespace

TEST_F(CompanionsFixture, APlotWindowGetsItsCompanionsHiddenAndClosed) {
    // The same checks are run once with a notebook and once without; every use of the notebook
    // below allows it to be null.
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
        // The notebook command is enabled exactly when the window has a notebook.
        TCommandEnabler ce(kCmNotebook);
        w.EnableCommand(ce);
        EXPECT_EQ(notebook, ce.Enabled());
        // Destroying the plot window clears its companion pointers.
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
    // Opening the notebook alone is enough to mark the document as modified.
    EXPECT_TRUE(w.IsModified());

    // Typed with accents, saved with the document, read back by another window.
    note->Control().TypeText(Utf8ToWin1252("Canci\xc3\xb3n del a\xc3\xb1o\nse\xc3\xb1or \xe2\x82\xac"));
    w.body = "curvas";
    w.SetNamed(true);
    ASSERT_TRUE(w.SaveDocument());
    EXPECT_FALSE(note->IsTextChanged());
    const std::string expected = "Canci\xf3n del a\xf1o\r\nse\xf1or \x80";
    // In the file, line breaks are CR LF and the notebook text is followed by a NUL byte.
    EXPECT_NE(std::string::npos, Bytes(path).find(expected + '\0'));

    TNotebookPlot other(path, true);
    ASSERT_TRUE(other.Create());
    ASSERT_EQ(0, other.LoadFile());
    EXPECT_EQ("curvas", other.body);
    // When the text is read back, the line break is a plain LF again.
    EXPECT_EQ("Canci\xf3n del a\xf1o\nse\xf1or \x80", NotebookOf(other)->Control().GetText());
    EXPECT_EQ("cuaderno [sinnombre1]", NotebookOf(other)->GetCaption());
    // Saved under a name in UTF-8: the notebook's title shows its letters.
    other.SetDocumentName(dir.file("a\xC3\xB1o.kx2"));
    other.SetNamed(true);
    ASSERT_TRUE(other.SaveDocument());
    EXPECT_EQ("cuaderno [a\xF1o]", NotebookOf(other)->GetCaption());

    // A window without a notebook reads the same document and skips its notebook.
    TNotebookPlot plain(path, false);
    ASSERT_TRUE(plain.Create());
    EXPECT_EQ(0, plain.LoadFile());
    EXPECT_EQ("curvas", plain.body);

    // Typing in the notebook counts as a change of the document: closing asks to save.
    note->Control().TypeText("x");
    // The document flag is cleared, so only the notebook's own change can trigger the save
    // question.
    w.SetModified(false);
    TDialogDriver driver;
    // Cancel on the save question keeps the window open.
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
    // Locking again makes the notebook command ask for the password.
    w.protection.SetUnlocked(false);
    {
        TDialogDriver driver;
        // A wrong password first gets the password dialog and then an error box, and the notebook
        // stays hidden.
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
    // Slot 2 is set before Create so that command 332 opens this page.
    w.helpNames[2] = "KX2VIEWH";
    ASSERT_TRUE(w.Create());
    auto* help = dynamic_cast<TPreTextWin*>(w.HelpWindow());
    w.ProcessCommand(332);
    EXPECT_TRUE(help->IsVisible());
    EXPECT_FALSE(help->IsClosed());
    // The page must appear from its first character, not scrolled or cut.
    EXPECT_EQ(0u, help->Control().GetText().find("Men\xfa Ver"));

    // The second argument is searched for in the page, selected, and kept as the window's search
    // string.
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
        // Closing the Qt widget directly is what a title bar close box does.
        c->Widget()->close();
        EXPECT_TRUE(c->IsCreated());
        EXPECT_FALSE(c->IsVisible());
        EXPECT_TRUE(dynamic_cast<TFileMsgWin*>(c)->IsClosed());
    }
    // Hiding the colour window also hides its RGB dialog.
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
    // Both the document flag and the notebook editor's flag are cleared, so closing does not ask
    // to save.
    NotebookOf(w)->Control().SetModified(false);
    EXPECT_TRUE(w.CloseWindow());
    for (TWindow* c : {w.HelpWindow(), w.TextWindow(), w.Notebook(), w.ColourWindow()}) EXPECT_EQ(nullptr, c);
    // Events still queued are delivered after the companions are gone.
    QApplication::processEvents();
}

TEST_F(CompanionsFixture, TextWindowsUseTheirOwnFontSlot) {
    // The last argument chooses font slot 4, and the checks below read that slot.
    auto* text = new TPreTextWin(nullptr, "texto", "", "x = -3", 4);
    text->SetAutoDelete(false);
    ASSERT_TRUE(text->Create());
    text->Control().SetModified(false);
    TDialogDriver driver;
    // The script answers the font dialog with a face and a height.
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
