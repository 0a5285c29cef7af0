/*
 * Checks how RecentFileLists keeps one recent-file list per window kind and mirrors it into the
 * File menus of the open windows. The fixture builds three windows in slots 0 to 2, two of kind 2D
 * and one 3D, and registers them in the global ProgramWindowSlots. It hands windowAt to each call
 * so the lists can reach a window by slot. Menus are inspected through the ids 380 to 385 that the
 * entries carry. The last test runs the same path through a TPlotFrame, which reads the lists at
 * creation and writes them when destroyed.
 */
#include "shell/recent_lists.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/config_folder.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "base/binary_codec.h"
#include "shell/frame.h"
#include "tests/shell/test_doc_win.h"
#include "tests/support/core/test_paths.h"

using namespace marlith;
using marlith::test::TempDir;
using marlith::test::TTestDocWin;

namespace {

// Collects the recent-entry ids from the first popup in menu order, skipping the File items and
// separators.
std::vector<int> RecentIds(TFileMsgWin& w) {
    std::vector<int> ids;
    TMenu& m = w.GetMenu();
    for (int i = 0; i < m.ItemCount({0}); ++i)
        if (int id = m.ItemIdAt({0}, i); id >= 380 && id <= 385) ids.push_back(id);
    return ids;
}

class RecentListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The slot table is global, so it is cleared here and again in TearDown to keep tests
        // independent.
        ProgramWindowSlots().Clear();
        const std::int32_t kinds[3] = {kKind2D, kKind2D, kKind3D};
        for (int i = 0; i < 3; ++i) {
            wins[i].BuildFileMenu();
            ASSERT_TRUE(wins[i].Create());
            ProgramWindowSlots().Take(i, kinds[i]);
            wins[i].SetSlotIndex(i);
        }
        windowAt = [this](int slot) -> TFileMsgWin* { return slot >= 0 && slot < 3 ? &wins[slot] : nullptr; };
    }
    void TearDown() override {
        for (auto& w : wins) test::DestroyNow(w);
        ProgramWindowSlots().Clear();
    }
    void Add(int slot, const std::string& name, bool fresh = false, bool show = true) {
        lists.AddRecentFile(slot, name, fresh, ProgramWindowSlots(), windowAt, 1, show);
    }

    TTestDocWin wins[3];
    RecentFileLists lists;
    RecentFileLists::SlotWindow windowAt;
};

}  // namespace

TEST_F(RecentListsTest, SavingPutsTheNameInEveryWindowOfTheKind) {
    // Slot 0 is 2D, so list 0 gets the name and both 2D windows show it. The label keeps only the
    // bare name, numbered from 1.
    Add(0, "/d/curva.kx2", true);
    EXPECT_EQ((std::vector<int>{380}), RecentIds(wins[0]));
    EXPECT_EQ((std::vector<int>{380}), RecentIds(wins[1]));
    EXPECT_TRUE(RecentIds(wins[2]).empty());  // a 3D window has its own list
    EXPECT_EQ("&1. curva", wins[1].GetMenu().GetItemText(380));
    EXPECT_TRUE(lists.List(0).hasEntries);

    // A save from the other 2D window goes to the front of the same shared list.
    Add(1, "/d/recta.kx2");
    EXPECT_EQ((std::vector<int>{380, 381}), RecentIds(wins[0]));
    EXPECT_EQ("&1. recta", wins[0].GetMenu().GetItemText(380));
    EXPECT_EQ("&2. curva", wins[0].GetMenu().GetItemText(381));
    // Already first: the list stays, the menus are rebuilt all the same (no duplicates).
    Add(1, "/d/recta.kx2");
    EXPECT_EQ((std::vector<int>{380, 381}), RecentIds(wins[0]));
    EXPECT_EQ(4 + 2 + 2, wins[0].GetMenu().ItemCount({0}));  // four items, two separators, two entries
}

TEST_F(RecentListsTest, SevenSavesKeepTheLastSix) {
    // Seven names go in, f1 to f7. The list holds six, so f1 is dropped, f7 leads and f2 is last
    // at id 385.
    for (int i = 1; i <= 7; ++i) Add(0, "/d/f" + std::to_string(i) + ".kx2", i == 1);
    EXPECT_EQ(6, lists.List(0).count);
    EXPECT_EQ((std::vector<int>{380, 381, 382, 383, 384, 385}), RecentIds(wins[1]));
    EXPECT_EQ("&1. f7", wins[1].GetMenu().GetItemText(380));
    EXPECT_EQ("&6. f2", wins[1].GetMenu().GetItemText(385));
    EXPECT_EQ(4 + 2 + 6, wins[0].GetMenu().ItemCount({0}));
}

TEST_F(RecentListsTest, BadSlotsAndEmptyNames) {
    // Slots -1 and 12 are out of range and slot 5 has no kind, so none of these changes any list.
    Add(-1, "/d/x.kx2");
    Add(12, "/d/x.kx2");
    Add(5, "/d/x.kx2");  // a free slot
    for (int i = 0; i < kRecentListCount; ++i) EXPECT_EQ(0, lists.List(i).count);

    Add(2, "/d/cubo.kx3", true);
    wins[2].GetMenu().RemoveItemById(380);
    while (wins[2].GetMenu().ItemIdAt({0}, 1) == 0) wins[2].GetMenu().RemoveItemAt({0}, 1);
    ASSERT_TRUE(RecentIds(wins[2]).empty());
    // A fresh copy of a menu: an empty name builds that window's entries only.
    Add(2, "");
    EXPECT_EQ((std::vector<int>{380}), RecentIds(wins[2]));
    EXPECT_EQ(1, lists.List(1).count);
}

TEST_F(RecentListsTest, ShowOptionAndListFiles) {
    Add(0, "/d/a.kx2", true);
    // With show false the entries leave every window's menu while the lists stay as they are.
    lists.RebuildRecentMenus(ProgramWindowSlots(), windowAt, 1, false);
    EXPECT_TRUE(RecentIds(wins[0]).empty());
    EXPECT_EQ(4, wins[0].GetMenu().ItemCount({0}));
    Add(1, "/d/b.kx2", false, false);  // the list keeps changing while hidden
    EXPECT_EQ(2, lists.List(0).count);
    EXPECT_TRUE(RecentIds(wins[1]).empty());
    // Showing again rebuilds both 2D menus from the list, including the name added while hidden.
    lists.RebuildRecentMenus(ProgramWindowSlots(), windowAt, 1, true);
    EXPECT_EQ((std::vector<int>{380, 381}), RecentIds(wins[0]));
    EXPECT_EQ((std::vector<int>{380, 381}), RecentIds(wins[1]));

    // Written at the end, read at the next start: names whose file is gone are dropped.
    TempDir dir;
    const std::string a = dir.file("a.kx2");
    std::ofstream(a) << "x";
    RecentFileLists saved;
    saved.List(0).names = {dir.file("gone.kx2"), a, "", "", "", ""};
    saved.List(0).count = 2;
    // One file is written per list, even for empty lists, as the loop checks.
    saved.WriteAll(dir.path().string() + "/");
    for (int i = 0; i < kRecentListCount; ++i)
        EXPECT_TRUE(std::filesystem::exists(dir.path() / RecentListFileName(i))) << i;
    RecentFileLists read;
    // Reading drops the missing file, so a moves to index 0 and the count becomes 1. List 1 was
    // empty and stays without entries.
    read.ReadAll(dir.path().string() + "/");
    EXPECT_EQ(1, read.List(0).count);
    EXPECT_EQ(a, read.List(0).names[0]);
    EXPECT_TRUE(read.List(0).hasEntries);
    EXPECT_FALSE(read.List(1).hasEntries);
}

TEST(RecentListsFrame, FrameReadsReportsAndWritesTheLists) {
    // The frame hooks and the slot table are global; both are reset here, and the hooks again at
    // the end.
    PlotFrameHooks() = {};
    ProgramWindowSlots().Clear();
    TempDir dir;
    const std::string a = dir.file("a.kx2"), gone = dir.file("gone.kx2");
    std::ofstream(a) << "x";
    {  // the list from the last run: one name still there, one gone
        RecentFileList l;
        l.names = {gone, a, "", "", "", ""};
        // Writes a last-run list to the config folder. The frame reads it on Create and drops the
        // missing name, leaving a count of 1.
        ASSERT_TRUE(WriteRecentFileList(l, ConfigFile("kx2.lf6")));
    }
    InstallRecentFileHooks();
    auto frame = std::make_unique<TPlotFrame>(nullptr, "Marlith");
    frame->SetAutoDelete(false);
    ASSERT_TRUE(frame->Create());
    EXPECT_EQ(1, ProgramRecentLists().List(0).count);

    TTestDocWin w1(nullptr, "sinnombre1.tdc"), w2(nullptr, "sinnombre2.tdc");
    TTestDocWin* wins[2] = {&w1, &w2};
    // Each window takes a 2D slot, is registered in the frame, is linked to list 0 and gets its
    // recent entries built at the frame's menu position.
    for (int i = 0; i < 2; ++i) {
        wins[i]->BuildFileMenu();
        ASSERT_TRUE(wins[i]->Create());
        ProgramWindowSlots().Take(i, kKind2D);
        frame->windowSlots[std::size_t(i)] = wins[i];
        wins[i]->SetSlotIndex(i);
        wins[i]->SetFrameLink(frame.get());
        wins[i]->SetRecentList(&ProgramRecentLists().List(0));
        wins[i]->BuildRecentMenu(false, frame->recentMenuPosition, &ProgramRecentLists().List(0), 1, true);
    }
    // Saving in one window puts the name first in both windows' File menus.
    const std::string saved = dir.file("guardado.tdc");
    w1.Edit("p", "q");
    {
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, saved).Press(IDOK);
        // Saving w1 under a new name pushes it to the front of list 0, which both windows' menus
        // then show ahead of a.
        w1.ProcessCommand(kCmFileSave);
    }
    EXPECT_EQ((std::vector<int>{380, 381}), RecentIds(w2));
    EXPECT_EQ("&1. guardado", w2.GetMenu().GetItemText(380));
    EXPECT_EQ("&2. a", w2.GetMenu().GetItemText(381));
    // The other window opens it from its menu.
    EXPECT_TRUE(w2.ProcessCommand(380));
    EXPECT_EQ("p", w2.first);

    // Switching the option off hides the entries everywhere.
    frame->ProcessCommand(CM_SHOWRECENT);
    EXPECT_TRUE(RecentIds(w1).empty());
    EXPECT_TRUE(RecentIds(w2).empty());
    frame->ProcessCommand(CM_SHOWRECENT);
    EXPECT_EQ((std::vector<int>{380, 381}), RecentIds(w1));

    // Closing the window frees its slot; the frame writes the list when it goes.
    test::DestroyNow(w1);
    test::DestroyNow(w2);
    EXPECT_EQ(0, ProgramWindowSlots().Entry(0));
    // Emptied before the frame is destroyed, since both windows it points to are already
    // destroyed.
    frame->windowSlots = {};
    test::DestroyNow(*frame);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(ConfigFile("kx2.lf6"), bytes));
    // The checks read names at offsets 0 and 256, so 1536 bytes is six 256-byte name fields. The
    // third field starts with a zero byte.
    ASSERT_EQ(1536u, bytes.size());
    EXPECT_EQ(saved, std::string(reinterpret_cast<const char*>(bytes.data())));
    EXPECT_EQ(a, std::string(reinterpret_cast<const char*>(bytes.data() + 256)));
    EXPECT_EQ(0, bytes[512]);
    PlotFrameHooks() = {};
}
