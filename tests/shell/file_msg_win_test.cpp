/*
 * Tests the document window's file commands by driving its dialogs through scripted answers and
 * checking the bytes on disk, the name and modified flags, and the caption after each step. The
 * fixture builds the File menu, creates the test window and writes a valid document, good.tdc, to
 * a temporary folder. OpenThroughMenu scripts the open dialog, then issues the open command.
 * Save-step faults are injected through SetSaveFaultForTesting, and each test that sets one clears
 * it again before its final checks. Further tests cover start-up loading, the recent-file block in
 * the File menu, title forms, help, closing and freeing the window's slot.
 */
#include "shell/file_msg_win.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "base/file_io.h"

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "base/binary_codec.h"
#include "shell/recent_lists.h"
#include "tests/base/no_wait.h"
#include "tests/shell/test_doc_win.h"
#include "tests/support/core/test_paths.h"
#include "tests/support/core/unreadable_file.h"

using namespace marlith;
using marlith::test::TempDir;
using marlith::test::TTestDocWin;

namespace {

// Builds the bytes the test window reads and writes: the four-byte tag, then each string as a
// 16-bit count that includes a trailing zero byte, the characters, and that zero. For example,
// "alfa" becomes count 5, then 'a','l','f','a',0.
std::vector<std::uint8_t> DocBytes(const std::string& a, const std::string& b) {
    ByteWriter w;
    w.bytes("TDOC", 4);
    w.i16(std::int16_t(a.size() + 1));
    w.bytes(a.data(), a.size());
    w.u8(0);
    w.i16(std::int16_t(b.size() + 1));
    w.bytes(b.data(), b.size());
    w.u8(0);
    return w.data();
}

std::vector<std::uint8_t> Bytes(const std::string& path) {
    std::vector<std::uint8_t> out;
    readWholeFile(path, out);
    return out;
}

// Collects the command ids of the first menu's items in order; a separator shows as 0 in the later
// comparisons.
std::vector<int> FileMenuIds(TFileMsgWin& w) {
    std::vector<int> ids;
    TMenu& m = w.GetMenu();
    for (int i = 0; i < m.ItemCount({0}); ++i) ids.push_back(m.ItemIdAt({0}, i));
    return ids;
}

class DocWinTest : public ::testing::Test {
protected:
    // The menu must exist before Create so the window starts with the plain File menu the
    // recent-entry tests compare against.
    void SetUp() override {
        win.BuildFileMenu();
        ASSERT_TRUE(win.Create());
        good = dir.file("good.tdc");
        ASSERT_TRUE(writeFileAtomically(good, DocBytes("alfa", "beta")));
    }
    // Destroys the window at once rather than by a deferred close, so the next test starts without
    // a live window.
    void TearDown() override { test::DestroyNow(win); }

    // Opens `path` through the File menu's open command.
    void OpenThroughMenu(TDialogDriver& driver, const std::string& path) {
        // Expect only queues the script; the dialog answers when ProcessCommand opens it, so the
        // order of these two lines matters.
        driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
        EXPECT_TRUE(win.ProcessCommand(kCmFileOpen));
    }

    TempDir dir;
    TTestDocWin win;
    std::string good;
};

}  // namespace

TEST_F(DocWinTest, SavingANewDocumentAsksForANameThenSavesWithoutAsking) {
    win.Edit("uno", "dos");
    const std::string path = dir.file("nuevo.tdc");
    {
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
        win.ProcessCommand(kCmFileSave);
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    EXPECT_EQ(DocBytes("uno", "dos"), Bytes(path));
    EXPECT_TRUE(win.IsNamed());
    EXPECT_FALSE(win.IsModified());
    EXPECT_EQ("nuevo", win.GetCaption());
    // The test window records the caption shown while the file is being written, which differs
    // from the caption set afterwards.
    EXPECT_EQ("guardar cambios en  nuevo", win.titleWhileWriting);
    win.Edit("tres", "dos");
    {
        TDialogDriver driver;  // named: no dialog at all
        win.ProcessCommand(kCmFileSave);
        // Once the document has a name, a plain save writes straight to it, so any dialog would
        // land in Shown().
        EXPECT_TRUE(driver.Shown().empty());
    }
    EXPECT_EQ(DocBytes("tres", "dos"), Bytes(path));
    // No temporary files are left behind.
    int files = 0;
    // Only good.tdc and nuevo.tdc may remain; a temporary file from the atomic write would make
    // this count 3.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(2, files);
}

TEST_F(DocWinTest, SavingOverAnExistingFileAsksFirst) {
    win.Edit("nuevo", "texto");
    const auto before = Bytes(good);
    // Both refusals must leave good.tdc untouched and the document still untitled; the default
    // untitled name is checked as well.
    for (int answer : {89, 2}) {  // no, cancel: nothing saved, still unnamed
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, good).Press(IDOK);
        driver.Expect("YNCMBOX").Press(answer);
        win.ProcessCommand(kCmFileSave);
        const TShownDialog* q = driver.LastShown("YNCMBOX");
        ASSERT_TRUE(q);
        EXPECT_EQ("cuidado!", q->caption);
        EXPECT_EQ("sobreescribir este archivo?", q->texts.at(231));
        EXPECT_EQ(before, Bytes(good));
        EXPECT_FALSE(win.IsNamed());
        EXPECT_TRUE(win.IsModified());
        EXPECT_EQ("sinnombre1.tdc", win.DocumentName());
    }
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, good).Press(IDOK);
    // Answer 88 is yes, so the file is overwritten and the document takes its name.
    driver.Expect("YNCMBOX").Press(88);
    win.ProcessCommand(kCmFileSave);
    EXPECT_EQ(DocBytes("nuevo", "texto"), Bytes(good));
    EXPECT_TRUE(win.IsNamed());
}

TEST_F(DocWinTest, SaveAsAlwaysShowsTheFileDialog) {
    {
        TDialogDriver driver;
        OpenThroughMenu(driver, good);
    }
    ASSERT_TRUE(win.IsNamed());
    const std::string other = dir.file("copia.tdc");
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, other).Press(IDOK);
    // Although the document already has a name, Save As still brings up the file dialog.
    win.ProcessCommand(kCmFileSaveAs);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ(DocBytes("alfa", "beta"), Bytes(other));
    EXPECT_EQ(other, win.DocumentName());
    EXPECT_EQ("copia", win.GetCaption());
}

TEST_F(DocWinTest, OpenAsksToSaveChangesFirst) {
    win.Edit("cambiado", "x");
    {  // cancel: nothing happens
        TDialogDriver driver;
        driver.Expect("YNCMBOX").Press(2);
        win.ProcessCommand(kCmFileOpen);
        const TShownDialog* q = driver.LastShown("YNCMBOX");
        ASSERT_TRUE(q);
        EXPECT_EQ("guardar cambios en sinnombre1?", q->texts.at(231));
        EXPECT_EQ("cuidado!", q->caption);
        EXPECT_FALSE(driver.LastShown("FILEOPEN"));
        EXPECT_TRUE(win.IsModified());
        EXPECT_EQ("cambiado", win.first);
    }
    {  // no: the changes go, the chosen file opens
        TDialogDriver driver;
        driver.Expect("YNCMBOX").Press(89);
        OpenThroughMenu(driver, good);
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_EQ("alfa", win.first);
        EXPECT_EQ("beta", win.second);
        EXPECT_FALSE(win.IsModified());
        EXPECT_EQ("good", win.GetCaption());
    }
    {  // yes: saved under its name, then the other file opens
        const std::string other = dir.file("otro.tdc");
        ASSERT_TRUE(writeFileAtomically(other, DocBytes("o", "p")));
        win.Edit("editado", "beta");
        TDialogDriver driver;
        // With 88 the edits go to good.tdc, the current name, before the other file replaces the
        // document.
        driver.Expect("YNCMBOX").Press(88);
        OpenThroughMenu(driver, other);
        EXPECT_TRUE(driver.Unexpected().empty());
        EXPECT_EQ(DocBytes("editado", "beta"), Bytes(good));
        EXPECT_EQ("o", win.first);
        EXPECT_EQ(other, win.DocumentName());
    }
    {  // cancelling the file dialog changes nothing
        TDialogDriver driver;
        driver.Expect("FILEOPEN").Press(IDCANCEL);
        win.ProcessCommand(kCmFileOpen);
        EXPECT_EQ("o", win.first);
        // Two loads have happened so far, good.tdc after "no" and otro.tdc after "yes"; a
        // cancelled file dialog must not add a third.
        EXPECT_EQ(0, win.loads - 2);
    }
}

TEST_F(DocWinTest, FailedOpenNeverLeavesTheGoodFileExposed) {
    {
        TDialogDriver driver;
        OpenThroughMenu(driver, good);
    }
    const auto goodBytes = Bytes(good);
    // Damaged files: a counted string longer than the data, a zero length, a foreign file.
    std::vector<std::vector<std::uint8_t>> damaged = {
        {'T', 'D', 'O', 'C', 5, 0, 'a', 'b', 'c', 'd', 0, 100, 0, 'x'},
        {'T', 'D', 'O', 'C', 0, 0},
        {'P', 'K', 3, 4},
    };
    // SetNamed(true) before each attempt makes every damaged file prove on its own that a failed
    // read clears the name flag while the name and caption stay.
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        const std::string bad = dir.file("bad" + std::to_string(i) + ".tdc");
        ASSERT_TRUE(writeFileAtomically(bad, damaged[i]));
        win.SetNamed(true);
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        OpenThroughMenu(driver, bad);
        const TShownDialog* msg = driver.LastShown("OKMBOX");
        ASSERT_TRUE(msg) << i;
        EXPECT_EQ("no se puede abrir el archivo", msg->texts.at(231)) << i;
        EXPECT_EQ(good, win.DocumentName()) << i;
        EXPECT_EQ("good", win.GetCaption()) << i;
        // The document was cleared: the window no longer claims the good file.
        EXPECT_FALSE(win.IsNamed()) << i;
    }
    {  // so a save asks for a name instead of writing the empty document over it
        // Because the flag is cleared, Save now goes through the file dialog; cancelling it leaves
        // the good file's bytes unchanged.
        TDialogDriver driver;
        driver.Expect("FILESAVE").Press(IDCANCEL);
        win.ProcessCommand(kCmFileSave);
        EXPECT_TRUE(driver.AllUsed());
    }
    EXPECT_EQ(goodBytes, Bytes(good));

    // A window that reads aside keeps its document and its claim.
    win.clearBeforeRead = false;
    {
        TDialogDriver driver;
        OpenThroughMenu(driver, good);
    }
    TDialogDriver driver;
    driver.Expect("OKMBOX").Press(IDOK);
    OpenThroughMenu(driver, dir.file("bad0.tdc"));
    EXPECT_EQ("alfa", win.first);
    EXPECT_EQ("beta", win.second);
    EXPECT_TRUE(win.IsNamed());
    EXPECT_EQ(good, win.DocumentName());
}

TEST_F(DocWinTest, FailedSaveReportsAndKeepsTheOldFile) {
    {
        TDialogDriver driver;
        OpenThroughMenu(driver, good);
    }
    const auto before = Bytes(good);
    win.Edit("a medias", "nunca");
    // The test window's own write hook fails, so the save reports and leaves the document
    // modified.
    win.failWrite = true;
    {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        win.ProcessCommand(kCmFileSave);
        ASSERT_TRUE(driver.LastShown("OKMBOX"));
        EXPECT_EQ("no se puede guardar el archivo", driver.LastShown("OKMBOX")->texts.at(231));
    }
    EXPECT_EQ(before, Bytes(good));
    EXPECT_TRUE(win.IsModified());
    int files = 0;
    // The expression counts every directory entry, files and folders alike, so 1 means only
    // good.tdc is there.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += 1 + 0 * e.is_regular_file();
    EXPECT_EQ(1, files);  // no temporary file left

    // The disk fills up while the file is written: the same message, the old file stays.
    win.failWrite = false;
    // The hook returns an errno for the chosen save step and 0, meaning go on, for all other
    // steps; here only the data write fails, as a full disk would.
    SetSaveFaultForTesting([](TSaveStep s) { return s == TSaveStep::Write ? ENOSPC : 0; });
    {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        win.ProcessCommand(kCmFileSave);
        ASSERT_TRUE(driver.LastShown("OKMBOX"));
        EXPECT_EQ("no se puede guardar el archivo", driver.LastShown("OKMBOX")->texts.at(231));
    }
    // Clearing the hook keeps the fault from reaching later saves or tests.
    SetSaveFaultForTesting({});
    EXPECT_EQ(before, Bytes(good));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()), {}));

    // A target that cannot be replaced (a folder of that name) fails the same way; a folder is
    // no file that opens, so there is no overwrite question.
    const std::string folder = dir.file("carpeta.tdc");
    // The folder is not empty, so a save over it cannot simply remove it and put a file in its
    // place.
    std::filesystem::create_directory(folder);
    std::ofstream(folder + "/dentro") << "x";
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, folder).Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    win.ProcessCommand(kCmFileSaveAs);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ("no se puede guardar el archivo", driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(win.IsModified());
}

// A file that cannot be read is still a file a save would replace: Save As asks about it.
TEST_F(DocWinTest, SavingOverAFileThatCannotBeReadAsksFirst) {
    win.Edit("nuevo", "texto");
    const auto before = Bytes(good);
    {
        // For as long as this object lives, the file exists but cannot be opened for reading; the
        // assertion confirms that before the save.
        test::TUnreadableFile unreadable(good);
        ASSERT_FALSE(FileOpensForReading(good));
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, good).Press(IDOK);
        driver.Expect("YNCMBOX").Press(89);  // no
        win.ProcessCommand(kCmFileSaveAs);
        EXPECT_TRUE(driver.AllUsed());
        const TShownDialog* q = driver.LastShown("YNCMBOX");
        ASSERT_TRUE(q);
        EXPECT_EQ("sobreescribir este archivo?", q->texts.at(231));
    }
    EXPECT_EQ(before, Bytes(good));
    EXPECT_FALSE(win.IsNamed());
    EXPECT_TRUE(win.IsModified());
}

TEST_F(DocWinTest, ASaveWhoseFolderCannotBeFlushedIsASaveAndSaysSo) {
    {
        TDialogDriver driver;
        OpenThroughMenu(driver, good);
    }
    win.Edit("nuevo", "texto");
    // Only the folder flush fails; by then the new file is in place, so the save counts as done
    // and just warns.
    SetSaveFaultForTesting([](TSaveStep s) { return s == TSaveStep::SyncFolder ? EIO : 0; });
    {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        win.ProcessCommand(kCmFileSave);
        EXPECT_TRUE(driver.AllUsed());
        ASSERT_TRUE(driver.LastShown("OKMBOX"));
        EXPECT_EQ("archivo guardado, pero la carpeta no se pudo asegurar en el disco",
                  driver.LastShown("OKMBOX")->texts.at(231));
    }
    SetSaveFaultForTesting({});
    EXPECT_EQ(DocBytes("nuevo", "texto"), Bytes(good));
    EXPECT_FALSE(win.IsModified());
    EXPECT_TRUE(win.IsNamed());
    EXPECT_EQ("good", win.GetCaption());
    // The next save with a folder that flushes says nothing.
    win.Edit("otro", "texto");
    TDialogDriver driver;
    win.ProcessCommand(kCmFileSave);
    EXPECT_TRUE(driver.Shown().empty());
    EXPECT_EQ(DocBytes("otro", "texto"), Bytes(good));
}

TEST_F(DocWinTest, ANamedPipeIsRefusedAtOnce) {
    const std::string fifo = dir.file("tubo.tdc");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    // The reading itself, off the window's thread, must not wait; then the whole open.
    EXPECT_FALSE(test::ReturnsWithoutWaiting(fifo, [&] {
        std::vector<std::uint8_t> out;
        return readWholeFile(fifo, out);
    }));
    TDialogDriver driver;
    driver.Expect("OKMBOX").Press(IDOK);
    OpenThroughMenu(driver, fifo);
    ASSERT_TRUE(driver.LastShown("OKMBOX"));
    EXPECT_EQ("no se puede abrir el archivo", driver.LastShown("OKMBOX")->texts.at(231));
}

TEST_F(DocWinTest, StartupFileThenNewestRecentFile) {
    RecentFileList list;
    const std::string other = dir.file("reciente.tdc");
    ASSERT_TRUE(writeFileAtomically(other, DocBytes("r", "s")));
    list.names[0] = other;
    list.count = 1;
    win.SetRecentList(&list);
    // The driver is given no scripted dialogs; the final Shown() check proves that none of the
    // three start-ups showed one.
    TDialogDriver driver;  // nothing is ever asked at start-up

    win.SetStartupFileName(good);
    // 0 is returned when a file was loaded at start-up.
    EXPECT_EQ(0, win.LoadStartupFile());
    EXPECT_EQ("alfa", win.first);
    EXPECT_EQ(good, win.DocumentName());

    TTestDocWin second;
    second.SetRecentList(&list);
    second.openLastFile = true;
    // The named start-up file is missing, so with openLastFile set the window falls back to the
    // list's newest entry without any message.
    second.SetStartupFileName(dir.file("falta.tdc"));
    EXPECT_EQ(0, second.LoadStartupFile());
    EXPECT_EQ("r", second.first);
    EXPECT_EQ(other, second.DocumentName());

    TTestDocWin third(nullptr, "sinnombre7.tdc");
    third.SetRecentList(&list);
    third.openLastFile = false;  // the recent file is not opened
    // With no start-up name and the recent file turned off, nothing loads: the result is 11 and
    // the untitled name given to the constructor stays.
    EXPECT_EQ(11, third.LoadStartupFile());
    EXPECT_EQ("sinnombre7.tdc", third.DocumentName());
    EXPECT_FALSE(third.IsNamed());
    EXPECT_FALSE(third.LoadingAtStartup());
    EXPECT_TRUE(driver.Shown().empty());
}

TEST_F(DocWinTest, RecentEntriesInTheFileMenu) {
    RecentFileList list;
    list.names = {"/d/curva.kx2", "/d/elipse.kx2", "/e/Arqu\xc3\xadmedes.v2.kx2", "", "", ""};
    list.count = 3;
    const std::vector<int> plain = FileMenuIds(win);
    // The plain File menu, with no recent block, is compared against again later.
    ASSERT_EQ((std::vector<int>{59, 57, 58, 357}), plain);

    win.BuildRecentMenu(false, 1, &list, 3, true);
    // The entries go in at position 1 between two separators, with ids 380 upward in list order.
    EXPECT_EQ((std::vector<int>{59, 0, 380, 381, 382, 0, 57, 58, 357}), FileMenuIds(win));
    // The label is "&" plus a 1-based number, then the file name with its folder and extension
    // removed.
    EXPECT_EQ("&1. curva", win.GetMenu().GetItemText(380));
    EXPECT_EQ("&3. Arqu\xedmedes.v2", win.GetMenu().GetItemText(382));  // shown in the menus' code page

    list.names[3] = "/d/cuarto.kx2";
    list.count = 4;
    // With the first argument true, the old block is taken out before the new one goes in, so four
    // entries replace three instead of adding to them.
    win.BuildRecentMenu(true, 1, &list, 4, true);
    EXPECT_EQ((std::vector<int>{59, 0, 380, 381, 382, 383, 0, 57, 58, 357}), FileMenuIds(win));

    win.BuildRecentMenu(true, 1, &list, 4, false);  // show recent files off
    EXPECT_EQ(plain, FileMenuIds(win));
    // A count of 0 adds no block even when showing is on, and the earlier block is still removed.
    win.BuildRecentMenu(true, 1, &list, 0, true);  // nothing to remove, nothing to show
    EXPECT_EQ(plain, FileMenuIds(win));
}

TEST_F(DocWinTest, ChoosingARecentEntryOpensIt) {
    const std::string other = dir.file("segundo.tdc");
    ASSERT_TRUE(writeFileAtomically(other, DocBytes("dos", "")));
    RecentFileList list;
    list.names = {good, other, dir.file("borrado.tdc"), "", "", ""};
    list.count = 3;
    win.SetRecentList(&list);
    win.BuildRecentMenu(false, 1, &list, 3, true);
    {
        TDialogDriver driver;
        // Id 381 is the second entry, segundo.tdc; the document is unmodified, so no save question
        // comes first.
        EXPECT_TRUE(win.ProcessCommand(381));
        EXPECT_TRUE(driver.Shown().empty());
    }
    EXPECT_EQ("dos", win.first);
    EXPECT_EQ("segundo", win.GetCaption());
    {  // a file that is gone: the loader's message, and the name and title stay
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        // Id 382 points at a file that was never written, so the load fails and only the loader's
        // message appears.
        win.ProcessCommand(382);
        ASSERT_TRUE(driver.LastShown("OKMBOX"));
        EXPECT_EQ("no se puede abrir el archivo", driver.LastShown("OKMBOX")->texts.at(231));
    }
    EXPECT_EQ(other, win.DocumentName());
    EXPECT_EQ("segundo", win.GetCaption());
    EXPECT_EQ(good, list.names[0]);  // the entry stays in the list
}

TEST_F(DocWinTest, TitleProtectionCloseAndHelp) {
    win.SetDocumentName("/home/ana/espa\xc3\xb1" "a.tdc");
    win.SetTitle(false);
    EXPECT_EQ("espa\xf1" "a", win.GetCaption());
    std::string page;
    // 11 is what a missing text resource gives.
    EXPECT_EQ(11, LoadTextResource("NOPAGE", page, 100000));
    win.SetDocumentName("/home/ana/curva.tdc");
    win.SetTitle(false);
    EXPECT_EQ("curva", win.GetCaption());
    win.SetTitle(false, " [2]");
    EXPECT_EQ("curva [2]", win.GetCaption());
    win.titleWithoutExtension = false;
    win.SetTitle(false);
    EXPECT_EQ("curva.tdc", win.GetCaption());
    win.titleWithoutDirectory = false;
    win.SetTitle(false);
    EXPECT_EQ("/home/ana/curva.tdc", win.GetCaption());
    win.titleWithoutDirectory = win.titleWithoutExtension = true;
    // A password together with the loaded inventory flag adds "+" to the caption.
    win.protection.SetPassword("clave");
    win.protection.ApplyLoadedFlags(kProtectInventory);
    win.SetTitle(false);
    EXPECT_EQ("curva+", win.GetCaption());

    win.programHelpName = "PROGHELP";
    win.helpNames[1] = "KX2HELP2";
    win.ProcessCommand(kCmProgramHelp);
    // This command shows helpNames[1], so the two requests are recorded in this order.
    win.ProcessCommand(331);
    EXPECT_EQ((std::vector<std::string>{"PROGHELP", "KX2HELP2"}), win.helpShown);

    win.Show(TShowCmd::Show);
    win.Edit("x", "y");
    {
        TDialogDriver driver;  // "&Cerrar" hides without a question
        // Hiding marks the window closed but keeps the unsaved edit, with no save question.
        win.ProcessCommand(kCmHideAsClosed);
        EXPECT_TRUE(driver.Shown().empty());
        EXPECT_FALSE(win.IsVisible());
        EXPECT_TRUE(win.IsClosed());
        EXPECT_TRUE(win.IsModified());
    }
    win.ClearClosed();
    win.Show(TShowCmd::Show);
    {
        TDialogDriver driver;
        driver.Expect("YNCMBOX").Press(2);
        // A cancelled question keeps the window open, and CloseDocument reports false.
        EXPECT_FALSE(win.CloseDocument());
        EXPECT_TRUE(win.IsVisible());
    }
    {
        TDialogDriver driver;
        // Answering no discards the edit, so the closed document is no longer modified.
        driver.Expect("YNCMBOX").Press(89);
        EXPECT_TRUE(win.CloseDocument());
        EXPECT_FALSE(win.IsVisible());
        EXPECT_FALSE(win.IsModified());
    }
}

TEST(DocWin, DestroyFreesTheSlot) {
    ProgramWindowSlots().Clear();
    TTestDocWin w;
    ASSERT_TRUE(w.Create());
    // Slot 4 is taken by hand and tied to the window, so destroying it must set that entry back to
    // 0.
    ProgramWindowSlots().Take(4, kKind2D);
    w.SetSlotIndex(4);
    test::DestroyNow(w);
    EXPECT_EQ(0, ProgramWindowSlots().Entry(4));
}
