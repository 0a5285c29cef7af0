/*
 * Tests the plain-text window TPreTextWin, its search and printing helpers, the built-in help
 * pages and the notebook window TNoteWin. Free functions such as FindInText, TakeTextPage and
 * TextLinesPerPage are called directly. Window behaviour is driven through ProcessCommand, with
 * dialogs answered in advance through TDialogDriver and results read back from the edit control.
 * TextWinFixture owns one created text window and a temporary folder per test. Files are compared
 * as raw bytes, since line breaks, trailing zeros and single-byte accented characters are part of
 * what is checked.
 */
#include "shell/text_win.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/file_io.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "base/binary_codec.h"
#include "shell/help.h"
#include "shell/notebook_win.h"
#include "shell/printing.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;
using marlith::test::TempDir;

namespace {

constexpr int kInputField = 211;  // the one-value dialog's edit field

// Reads a whole file in binary mode; a missing file gives an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A plane document's window, "sinnombre1.kx2" in `dir`, owned by the test; it deletes its notebook.
TFileMsgWin* NewDocumentWindow(TempDir& dir) {
    // Auto-delete is off, so the test itself must delete the window.
    auto* owner = new TFileMsgWin(nullptr, "doc");
    owner->SetAutoDelete(false);
    owner->SetDocumentName(dir.file("sinnombre1.kx2"));
    owner->Create();
    return owner;
}

// The document's notebook, created.
TNoteWin* NewNotebook(TFileMsgWin* owner) {
    auto* note = new TNoteWin(owner, "cuaderno", "cuaderno.txt", "", 0);
    note->Create();
    return note;
}

struct TextWinFixture : ::testing::Test {
    // The window is created with auto-delete off and deleted by the fixture's destructor.
    TextWinFixture() {
        win = new TPreTextWin(nullptr, "texto", "", "", 0);
        win->SetAutoDelete(false);
        win->Create();
    }
    ~TextWinFixture() override { delete win; }
    // Returns the selected text from the control, with s and e as the start and end offsets.
    std::string Selected() {
        long s = 0, e = 0;
        win->Control().GetSelection(s, e);
        return win->Control().GetText().substr(std::size_t(s), std::size_t(e - s));
    }
    long SelStart() {
        long s = 0, e = 0;
        win->Control().GetSelection(s, e);
        return s;
    }
    TPreTextWin* win;
    TempDir dir;
};

}  // namespace

TEST(TextSearch, StepsThroughOccurrencesAndWrapsToTheStart) {
    bool first = true;
    const std::string text = "xxabyyab";
    // Matches are found at 2 and then at 6. From 6 there is no later match, so -1 comes back with
    // first true, and the next search from 0 begins again at 2.
    EXPECT_EQ(2, FindInText(text, "ab", 0, first, true));
    EXPECT_EQ(6, FindInText(text, "ab", 2, first, true));
    EXPECT_EQ(-1, FindInText(text, "ab", 6, first, true));
    EXPECT_TRUE(first);
    EXPECT_EQ(2, FindInText(text, "ab", 0, first, true));
    // A search text as long as the whole text is not found; an empty one never.
    first = true;
    EXPECT_EQ(-1, FindInText("abc", "abc", 0, first, false));
    EXPECT_EQ(-1, FindInText("abc", "", 0, first, false));
    // Case: exact or folded (accented letters too).
    first = true;
    // The last argument chooses exact case. With it, the upper-case text does not match; without
    // it, the match is at 3.
    EXPECT_EQ(-1, FindInText("xx CANCI\xd3N", "canci\xf3n", 0, first, true));
    first = true;
    EXPECT_EQ(3, FindInText("xx CANCI\xd3N", "canci\xf3n", 0, first, false));
}

TEST(TextPrinting, PagesLinesAndLoneCarriageReturns) {
    struct Case {
        std::string text;
        int perPage;
        std::vector<std::vector<std::string>> pages;
    } cases[] = {
        {"uno\r\ndos\r\n", 10, {{"uno", "dos", ""}}},                // a final empty line
        {"a\r\nb\r\nc\r\nd", 2, {{"a", "b"}, {"c", "d"}}},
        {"a\fb", 10, {{"a"}, {"b"}}},                                 // form feed ends a page
        {"a\rb\r", 10, {{"a", "b", ""}}},                              // lone CRs, one at the end
        {"tab\tx\ny", 10, {{"tab\tx\ny"}}},                            // LF and tab are characters
    };
    for (const Case& c : cases) {
        // Pages are taken until pos reaches the end, and pos must never run past it.
        std::size_t pos = 0;
        std::vector<std::vector<std::string>> pages;
        do {
            pages.push_back(TakeTextPage(c.text, pos, c.perPage));
            ASSERT_LE(pos, c.text.size());
        } while (pos < c.text.size());
        EXPECT_EQ(c.pages, pages) << c.text;
    }
    // Lines per page from the printable height below the first line.
    EXPECT_EQ(90, TextLinesPerPage(6000, 600, 60));
    EXPECT_EQ(1, TextLinesPerPage(100, 600, 60));
}

TEST_F(TextWinFixture, FindFindNextAndEmptySearch) {
    win->SetBufferText("xxabyyab");
    TDialogDriver driver;
    // The dialog is answered with "AB" while the text has "ab", so the find ignores case.
    driver.Expect("ONEINPUT").SetText(kInputField, "AB").Press(IDOK);
    win->ProcessCommand(kCmFind);
    EXPECT_EQ(2, SelStart());
    win->ProcessCommand(kCmFindNext);
    EXPECT_EQ(6, SelStart());
    driver.Expect("OKMBOX").Press(IDOK);
    // Past the last match a message box reports nothing found, and the following find next wraps
    // back to 2.
    win->ProcessCommand(kCmFindNext);
    EXPECT_EQ("no se encontr\xf3", driver.LastShown("OKMBOX")->texts.at(231));
    win->ProcessCommand(kCmFindNext);
    EXPECT_EQ(2, SelStart());
    // Empty text: message 9, and find next goes off.
    driver.Expect("ONEINPUT").SetText(kInputField, "").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    win->ProcessCommand(kCmFind);
    EXPECT_EQ("nada que hacer", driver.LastShown("OKMBOX")->texts.at(231));
    TCommandEnabler ce(kCmFindNext);
    win->EnableCommand(ce);
    EXPECT_FALSE(ce.Enabled());
    EXPECT_TRUE(driver.AllUsed());
}

TEST_F(TextWinFixture, HelpPageAtATopic) {
    const std::string* page = res::FindHelpPage("KX2VIEWH");
    ASSERT_TRUE(page);
    // Positions are looked up in the page as the control holds it, after BufferToControlText.
    const std::string text = BufferToControlText(*page);
    // "Ejes" first in exact case, then the next one in any case.
    const std::size_t first = text.find("Ejes");
    ASSERT_NE(std::string::npos, first);
    std::string lower = text;
    // Lower-cased copy for the any-case search; the cast keeps bytes above 127 valid for tolower.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t second = lower.find("ejes", first + 1);
    ASSERT_NE(std::string::npos, second);

    for (int round = 0; round < 2; ++round) {  // twice: from the top both times
        // Each show selects the first exact-case match, leaves the control unmodified, and find
        // next continues case-blind from there.
        ASSERT_EQ(0, ShowHelpPage(*win, win, "KX2VIEWH", "Ejes"));
        EXPECT_EQ(long(first), SelStart());
        EXPECT_EQ("Ejes", Selected());
        EXPECT_FALSE(win->Control().IsModified());
        win->ProcessCommand(kCmFindNext);
        EXPECT_EQ(long(second), SelStart());
    }
    EXPECT_TRUE(win->IsVisible());

    // Another case than the page's is not found by the help, but find next ignores case.
    ASSERT_EQ(0, ShowHelpPage(*win, win, "KX2VIEWH", "EJES"));
    EXPECT_EQ(0, SelStart());
    EXPECT_EQ("", Selected());
    win->ProcessCommand(kCmFindNext);
    EXPECT_EQ(long(lower.find("ejes")), SelStart());

    // "???" ends the page.
    ASSERT_EQ(0, ShowHelpPage(*win, win, "KXGHELP", ""));
    EXPECT_NE(std::string::npos, win->Control().GetText().find("Adivine su ecuaci\xf3n"));
    EXPECT_EQ(std::string::npos, win->Control().GetText().find("Notas internas"));
    EXPECT_EQ(std::string::npos, win->Control().GetText().find("???"));

    // A missing page: message 11, the window keeps its page.
    const std::string before = win->Control().GetText();
    TDialogDriver driver;
    driver.Expect("OKMBOX").Press(IDOK);
    // ShowHelpPage returns the error code of the message it shows and leaves the previous text in
    // place.
    EXPECT_EQ(11, ShowHelpPage(*win, win, "NOSUCHPAGE", "x"));
    ASSERT_TRUE(driver.LastShown("OKMBOX"));
    EXPECT_EQ("no se puede abrir el archivo", driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_EQ(before, win->Control().GetText());
}

TEST(HelpPages, EveryPageIsThereWithItsTitle) {
    const std::pair<const char*, const char*> pages[] = {
        {"PROGHELP", nullptr}, {"KXPARS", nullptr}, {"KXCPARS", nullptr},
        {"KX2FILEH", "Men\xfa Archivo"}, {"KX2EQUAH", "Men\xfa Ecuaci\xf3n"}, {"KX2VIEWH", "Men\xfa Ver"},
        {"KX2BTNSH", "Men\xfa Botones"}, {"KX2ONEH", "Men\xfa Una"}, {"KX2TWOH", "Men\xfa Dos"},
        {"KX2MISCH", "Men\xfa Miscel\xe1nea"}, {"KX2LAGH", "Edici\xf3n de Polinomios"}, {"KX2MAPH", "Men\xfa Map"},
        {"KX3FILEH", "Men\xfa Archivo"}, {"KX3EQUAH", "Men\xfa Ecuaci\xf3n"}, {"KX3VIEWH", "Men\xfa Ver"},
        {"KX3BTNSH", "Men\xfa Botones"}, {"KX3ONEH", "Men\xfa Una"}, {"KX3TWOH", "Men\xfa Dos"},
        {"KX3MISCH", "Men\xfa Miscel\xe1nea"}, {"KXANIMH", "Men\xfa Animaci\xf3n"}, {"KXGHELP", "Adivinar"},
        {"KXGFILEH", "Men\xfa Archivo"}, {"KXGEQUAH", "Adivinar Ecua"}, {"KXGVIEWH", "Men\xfa Ver"},
        {"KXGBTNSH", "Men\xfa Botones"}, {"KXGMISCH", "Men\xfa Miscel\xe1nea"}, {"KXLHELP", "Ejes logar\xedtmicos"},
        {"KXMBTNSH", "Men\xfa Botones"}, {"KXXHELP", "Planetas"},
    };
    for (const auto& [name, title] : pages) {
        const std::string* page = res::FindHelpPage(name);
        ASSERT_TRUE(page) << name;
        if (!title) continue;
        const std::string t = title;
        // A titled page must start with its title, a newline and a row of '=' as long as the title
        // in bytes.
        EXPECT_EQ(0u, page->find(t + "\n" + std::string(t.size(), '='))) << name;
    }
}

TEST_F(TextWinFixture, EditSaveAndReadWithAccents) {
    // The file name uses UTF-8 bytes while the text uses single-byte accented characters, so both
    // encodings are exercised.
    const std::string path = dir.file("canci\xc3\xb3n.txt");
    win->Control().SetText("Canci\xf3n de a\xf1o\nse\xf1or");
    win->Control().SetModified(true);
    win->SetDocumentName(path);
    win->SetNamed(true);
    EXPECT_TRUE(win->CanSave());
    // Command 57 saves: line breaks are written as CR LF and one zero byte ends the file, after
    // which the control is no longer modified.
    win->ProcessCommand(57);
    EXPECT_EQ(std::string("Canci\xf3n de a\xf1o\r\nse\xf1or") + '\0', Bytes(path));
    EXPECT_FALSE(win->Control().IsModified());

    TPreTextWin* other = new TPreTextWin(nullptr, "otro", "", "", 0);
    other->SetAutoDelete(false);
    other->Create();
    TDialogDriver driver;
    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    // Command 59 opens through FILEOPEN. Reading turns CR LF back into LF and drops the trailing
    // zero.
    other->ProcessCommand(59);
    EXPECT_EQ("Canci\xf3n de a\xf1o\nse\xf1or", other->Control().GetText());
    delete other;
}

// The text window's and the notebook's file dialogs offer text files.
TEST_F(TextWinFixture, TheFileDialogsOfferTextFiles) {
    const std::string filter = "Archivos de Texto (*.TXT)|*.txt";
    TDialogDriver driver;
    driver.Expect("FILEOPEN").Press(IDCANCEL);
    win->ProcessCommand(kCmFileOpen);
    ASSERT_NE(nullptr, driver.LastShown("FILEOPEN"));
    // Both file dialogs get the text filter in their filter field.
    EXPECT_EQ(filter, driver.LastShown("FILEOPEN")->texts.at(kFileFilterField));
    driver.Expect("FILESAVE").Press(IDCANCEL);
    win->ProcessCommand(kCmFileSaveAs);
    ASSERT_NE(nullptr, driver.LastShown("FILESAVE"));
    EXPECT_EQ(filter, driver.LastShown("FILESAVE")->texts.at(kFileFilterField));

    TFileMsgWin* owner = NewDocumentWindow(dir);
    auto* note = NewNotebook(owner);
    driver.Expect("FILEOPEN").Press(IDCANCEL);
    note->ProcessCommand(kCmFileOpen);
    EXPECT_EQ(filter, driver.LastShown("FILEOPEN")->texts.at(kFileFilterField));
    EXPECT_TRUE(driver.AllUsed());
    delete owner;
}

TEST_F(TextWinFixture, LongFilesAndZeroBytesAreRefusedNotCut) {
    win->SetBufferText("mantener");
    struct Case {
        std::string bytes;
        const char* message;
    } cases[] = {
        {std::string(kTextLimit + 1, 'x'), "demasiado grande"},
        {std::string("ab") + '\0' + "cd", "no se puede abrir el archivo"},
    };
    int n = 0;
    // Each refused file shows its message, leaves the window's text as it was, and stays unchanged
    // on disk.
    for (const Case& c : cases) {
        const std::string path = dir.file("f" + std::to_string(n++) + ".txt");
        WriteBytes(path, c.bytes);
        TDialogDriver driver;
        driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        win->ProcessCommand(59);
        ASSERT_TRUE(driver.LastShown("OKMBOX"));
        EXPECT_EQ(c.message, driver.LastShown("OKMBOX")->texts.at(231));
        EXPECT_EQ("mantener", win->Control().GetText());
        EXPECT_EQ(c.bytes, Bytes(path));
    }
    // Exactly the limit, with our own trailing zero, is read.
    const std::string path = dir.file("full.txt");
    // kTextLimit characters plus a zero are accepted and read without the zero.
    WriteBytes(path, std::string(kTextLimit, 'y') + '\0');
    TDialogDriver driver;
    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    win->ProcessCommand(59);
    EXPECT_EQ(kTextLimit, win->Control().GetText().size());
}

TEST_F(TextWinFixture, FontChangeAndMinusSignKeepTheEditingState) {
    win->SetBufferText("x = -3");
    win->Control().SetText("x = -3 editado");  // typed, not saved
    win->Control().SetModified(true);
    // Selects "-3" (offsets 4 to 6) so the checks below show the selection survives ApplyFont.
    win->Control().SetSelection(4, 6);
    win->ApplyFont();
    EXPECT_TRUE(win->Control().IsModified());
    EXPECT_EQ("x = -3 editado", win->Control().GetText());
    EXPECT_EQ("-3", Selected());

    win->Control().SetModified(false);
    TDialogDriver driver;
    driver.Expect("ONEINPUT").Press(IDOK);  // default 150
    // The minus sign command replaces the '-' by the byte 0x96.
    win->ProcessCommand(kCmMinusSign);
    EXPECT_EQ("x = \x96" "3 editado", win->Control().GetText());
    EXPECT_TRUE(win->Control().IsModified());  // the replacement is a change to save
    // Entering 1 instead of the default is refused with a message box.
    driver.Expect("ONEINPUT").SetText(kInputField, "1").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    win->ProcessCommand(kCmMinusSign);
    EXPECT_EQ("no entiendo", driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_TRUE(driver.AllUsed());
}

TEST_F(TextWinFixture, PrintsATextToPdf) {
    // Skipped where pdftotext is not installed, since the PDF is checked through its extracted
    // text.
    if (std::system("which pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext missing";
    std::string text;
    // 120 CR LF lines, enough to need more than one page.
    for (int i = 1; i <= 120; ++i) text += "L\xednea " + std::to_string(i) + "\r\n";
    win->SetBufferText(text);
    const std::string pdf = dir.file("texto.pdf");
    win->printOutputFile = pdf;
    win->ProcessCommand(kCmTextPrint);
    const std::string txt = dir.file("texto.txt");
    // pdftotext marks page breaks with form feeds, which the page check below relies on.
    ASSERT_EQ(0, std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()));
    const std::string out = Bytes(txt);  // UTF-8
    EXPECT_NE(std::string::npos, out.find("L\xc3\xadnea 1\n"));
    EXPECT_NE(std::string::npos, out.find("L\xc3\xadnea 120"));
    // More than one page, and no line lost or doubled.
    EXPECT_NE(std::string::npos, out.find('\f'));
    int count = 0;
    // Counts "nea " rather than the whole word, so the accented letter's encoding does not matter.
    for (std::size_t p = out.find("nea "); p != std::string::npos; p = out.find("nea ", p + 1)) ++count;
    EXPECT_EQ(120, count);
}

TEST_F(TextWinFixture, APrintIntoAFileThatFailsIsReported) {
    win->SetBufferText("una l\xednea\r\n");
    const std::string pdf = dir.file("texto.pdf");
    std::ofstream(pdf) << "antes";
    win->printOutputFile = pdf;
    // Every save step passes except syncing the file, which fails with EIO.
    SetSaveFaultForTesting([](TSaveStep s) { return s == TSaveStep::SyncFile ? EIO : 0; });
    TDialogDriver driver;
    driver.Expect("OKMBOX").Press(IDOK);
    win->ProcessCommand(kCmTextPrint);
    // The hook is removed before any ASSERT can end the test, so later tests save normally.
    SetSaveFaultForTesting({});
    ASSERT_TRUE(driver.LastShown("OKMBOX"));
    EXPECT_EQ("no se puede guardar el archivo", driver.LastShown("OKMBOX")->texts.at(231));
    // The old contents survive the failed print.
    EXPECT_EQ("antes", Bytes(pdf));
}

TEST(Notebook, LimitCaptionAndDocumentSection) {
    TempDir dir;
    TFileMsgWin* owner = NewDocumentWindow(dir);
    auto* note = NewNotebook(owner);
    note->Clear();
    // The caption adds the owner's document name without its extension.
    EXPECT_EQ("cuaderno [sinnombre1]", note->GetCaption());

    // Typing stops at what the document can hold (line breaks count twice).
    note->Control().TypeText(std::string(20000, 'a') + "\n" + std::string(20000, 'b'));
    // BufferLengthOf counts the line break twice, and the 40001 typed characters are cut to
    // kNotebookLimit in that measure.
    EXPECT_EQ(kNotebookLimit, BufferLengthOf(note->Control().GetText()));

    // 100 characters with accents: length 101, the characters, one zero.
    note->Control().SetText(std::string(99, 'n') + "\xf1");
    ByteWriter w;
    ASSERT_TRUE(note->WriteNotebook(w));
    const auto& bytes = w.data();
    // 100 characters are stored as a two-byte length of 101, then the characters at bytes 2 to
    // 101, then one zero at byte 102.
    ASSERT_EQ(2u + 101u, bytes.size());
    // The length is little-endian: low byte first.
    EXPECT_EQ(101, bytes[0] | (bytes[1] << 8));
    EXPECT_EQ(0xF1, bytes[101]);
    EXPECT_EQ(0, bytes[102]);
    // Writing the notebook clears its changed mark.
    EXPECT_FALSE(note->IsTextChanged());

    ByteReader r(bytes.data(), bytes.size());
    note->Control().SetText("otro");
    ASSERT_TRUE(note->ReadNotebook(r));
    EXPECT_EQ(std::string(99, 'n') + "\xf1", note->Control().GetText());

    // Closing only hides it, and the document counts as changed.
    owner->SetModified(false);
    EXPECT_TRUE(note->CanClose());
    note->ProcessCommand(kCmHideAsClosed);
    EXPECT_TRUE(owner->IsModified());
    EXPECT_FALSE(note->IsVisible());
    delete owner;
}
