// The 2D plot window: opened by the frame, the new-item commands with their presets, Cancel
// without a trace, the enablers and the room of the inventory, a new document, the 2D settings
// applied at start, the scene's order and keys (S, an accelerator during the scene), the
// reference points of transformed items, the help that a dialog's "ayuda" shows and the colour
// window that its "color" shows while it waits.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "analysis/ivp_dialogs.h"
#include "analysis/solution_window.h"
#include "analysis/time_windows.h"
#include "analysis/trace_dialog.h"
#include "base/virtual_keys.h"
#include "document/combo_dlg.h"
#include "document/entry_dialog.h"
#include "document/family_dialogs.h"
#include "document/inventory_dialog.h"
#include "document/loop_environment.h"
#include "formula/core/params.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/key_poll.h"
#include "plot2d/dependent_window.h"
#include "plot2d/plot2_win.h"
#include "tests/document/inventory_selection.h"
#include "tests/plot2d/window_2d.h"
#include "resources/core/resources.h"
#include "platform/core/config_folder.h"
#include "shell/core/recent_files.h"
#include "shell/frame.h"
#include "shell/recent_lists.h"
#include "shell/slots.h"
#include "shell/colour_win.h"
#include "shell/text_win.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/installed_companions.h"
#include "tests/document/plot_file_fuzz/window_replay.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/test_paths.h"
// Reads the screen with Qt: after the program's headers.
#include "tests/document/screen_at_pauses.h"

// Qt last: its keyword macros must not reach the program's headers.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "tests/platform/waiting_dialog.h"
#include "tests/document/core/family_item.h"

namespace marlith {
namespace {

// ---- the window ----

TEST(Window2DFrame, TheFrameCommandOpensA2DWindowThatStartsEmptyOnTheView5) {
    ProgramWindowSlots().Clear();
    RegisterPlot2DWindows();
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    RunFrameWindowCommand(frame, 402, "");
    auto* w = dynamic_cast<TPlot2Win*>(frame.windowSlots[0]);
    ASSERT_NE(nullptr, w);
    // The view the user sees: the window shown at the size it was placed with, and painted.
    ProcessPendingEvents();
    w->UpdateWindow();
    EXPECT_LT(w->placement.width - 20, w->areaWidth);
    EXPECT_LT(w->placement.height - 60, w->areaHeight);
    EXPECT_EQ(2, w->viewState.Dimension);
    EXPECT_EQ(kFileKind2DWindow, w->fileKind);
    EXPECT_EQ("sinnombre1.kx2", w->DocumentName());
    EXPECT_EQ(-1, w->LastIndex());
    EXPECT_EQ("kx2.ini", w->settingsFileName);
    EXPECT_EQ(res::LoadString(267), w->FileData().filter);
    EXPECT_EQ(0, w->view.centreX);
    EXPECT_EQ(0, w->view.centreY);
    // At least -5..5 on both axes, centred with equal scales whatever the window's shape, and
    // tick labels without decimals.
    EXPECT_NEAR(5.0, double(std::min(w->view.halfWidth, w->view.halfHeight)), 1e-12);
    EXPECT_EQ(kViewCentre, w->view.viewMode);
    EXPECT_EQ(1, w->view.aspect);
    EXPECT_NEAR(double(w->areaHeight) / w->areaWidth, double(w->view.halfHeight / w->view.halfWidth), 1e-12);
    EXPECT_EQ(0, w->axis.decimalsX);
    EXPECT_EQ(0, w->axis.decimalsY);
    EXPECT_TRUE(w->IsVisible());
    // Its dependent window, as the user sees it: the same view.
    ASSERT_TRUE(w->ProcessCommand(kCmDependent2D));
    auto* d = dynamic_cast<TPlotDWin*>(w->DependentWindow);
    ASSERT_NE(nullptr, d);
    ProcessPendingEvents();
    d->UpdateWindow();
    EXPECT_TRUE(d->IsVisible());
    EXPECT_LT(d->placement.width - 20, d->areaWidth);
    EXPECT_NEAR(5.0, double(std::min(d->view.halfWidth, d->view.halfHeight)), 1e-12);
    EXPECT_NEAR(double(d->areaHeight) / d->areaWidth, double(d->view.halfHeight / d->view.halfWidth), 1e-12);
    EXPECT_TRUE(driver.Unexpected().empty());
    w->SetAutoDelete(false);
    w->Destroy();
    delete w;
    ProgramWindowSlots().Clear();
}

// A 2D window opened by the frame for `path`; null when none opened.
TPlot2Win* OpenThroughFrame(TPlotFrame& frame, const std::string& path) {
    ProgramWindowSlots().Clear();
    frame.windowSlots.fill(nullptr);
    RunFrameWindowCommand(frame, 402, path);
    return dynamic_cast<TPlot2Win*>(frame.windowSlots[0]);
}

void Close(TPlot2Win* w) {
    w->SetAutoDelete(false);
    w->Destroy();
    delete w;
    ProgramWindowSlots().Clear();
}

// "familia" pressed in the inventory for the first item, as a user does: the inventory shown by
// its command, the row selected, the button pressed (the family dialog answers as the driver says).
void PressFamilyOfFirstItem(TPlot2Win& w) {
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    auto* list = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    ASSERT_NE(nullptr, list);
    test::SelectRows(*list, {0});
    list->PressButton(kInventoryFamily);
}

TEST(Window2DFrame, AKx2FileOpensInA2DWindowAndABadOneLeavesAUsableEmptyWindow) {
    RegisterPlot2DWindows();
    test::TempDir dir;
    const std::string good = dir.file("curvas.kx2");
    {
        TDialogDriver driver;
        test::ShownWindow<TTest2DWin> shown;
        AddItemOf(shown.w, kItemExplicit, "", "xsin(x)");
        AddItemOf(shown.w, kItemPoint2D, "1", "2");
        driver.Expect("FILESAVE").SetText(kFileNameField, good).Press(IDOK);
        ASSERT_TRUE(shown.w.ProcessCommand(kCmFileSaveAs));
        ASSERT_TRUE(driver.Unexpected().empty());
    }
    TPlotFrame frame(nullptr, "Marlith");
    {
        TDialogDriver driver;
        TPlot2Win* w = OpenThroughFrame(frame, good);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(good, w->DocumentName());
        ASSERT_EQ(1, w->LastIndex());
        EXPECT_EQ("xsin(x)", w->Item(0).Texts[1]);
        EXPECT_EQ(kItemPoint2D, w->Item(1).Type);
        EXPECT_TRUE(driver.Unexpected().empty());
        Close(w);
    }
    std::ofstream(dir.file("roto.kx2"), std::ios::binary) << std::string(40, '\x7f');
    const std::string bytes = test::ReadText(good);
    std::ofstream(dir.file("corto.kx2"), std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
    const struct {
        const char* name;
        int message;
    } bad[] = {{"falta.kx2", 11}, {"roto.kx2", 11}, {"corto.kx2", 11}};
    for (const auto& [name, message] : bad) {
        SCOPED_TRACE(name);
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        const std::string badBytes = test::ReadText(dir.file(name));
        TPlot2Win* w = OpenThroughFrame(frame, dir.file(name));
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(-1, w->LastIndex());
        EXPECT_TRUE(w->IsVisible());
        // It never takes the name of the file it could not read: it is an untitled document.
        EXPECT_EQ("sinnombre" + std::to_string(frame.untitledCounter) + ".kx2", w->DocumentName());
        EXPECT_EQ("sinnombre" + std::to_string(frame.untitledCounter), w->GetCaption());
        EXPECT_FALSE(w->IsNamed());
        // The window is usable: a new curve goes in.
        driver.Expect("EQUA201").Press(IDOK);
        w->ProcessCommand(kCmNewExplicit);
        EXPECT_EQ(0, w->LastIndex());
        ASSERT_NE(nullptr, driver.LastShown("OKMBOX"));
        EXPECT_EQ(res::LoadString(400 + message), driver.LastShown("OKMBOX")->texts.at(231));
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(driver.Unexpected().empty());
        // Saving asks for a name and proposes the untitled one; the bad file stays as it was.
        driver.Expect("FILESAVE").Press(IDCANCEL);
        w->ProcessCommand(kCmFileSave);
        ASSERT_NE(nullptr, driver.LastShown("FILESAVE"));
        EXPECT_EQ(w->DocumentName(), driver.LastShown("FILESAVE")->texts.at(kFileNameField));
        EXPECT_EQ(badBytes, test::ReadText(dir.file(name)));
        Close(w);
    }
}

// The File menu's recent entries of the windows that the frame opens.
std::vector<std::string> RecentEntries(TFrameWindow& w) {
    std::vector<std::string> texts;
    TMenu& m = w.GetMenu();
    for (int i = 0; i < m.ItemCount({0}); ++i)
        if (const int id = m.ItemIdAt({0}, i); id >= kCmRecentFile1 && id < kCmRecentFile1 + 6)
            texts.push_back(m.GetItemText(id));
    return texts;
}

// A document whose animated family pauses longer than the family dialog lets anyone type (the
// field holds up to 32767), and whose watch delay is 0, opens through the frame with both as the
// file has them: each of the three members of the family (the lines y = x + a, or the points
// (a, a)) pauses no longer than the dialog takes, 32750 units of the busy pause (in the script's
// environment 100 microseconds each), the family dialog shows the stored delay, and "Guardar"
// writes back the bytes the file held.
TEST(Window2DFrame, AFamilyDelayAFileHoldsBeyondTheDialogsLimitIsKeptAndHeldWhereItPauses) {
    RegisterPlot2DWindows();
    const struct {
        const char* what;
        int type;
        const char* text0;
        const char* text1;
    } cases[] = {{"lines", kItemExplicit, "", "x+a"}, {"points", kItemPoint2D, "a", "a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string file = dir.file("familia.kx2");
        {
            TDialogDriver driver;
            test::ShownWindow<TTest2DWin> shown;
            const int n = AddItemOf(shown.w, c.type, c.text0, c.text1);
            PlotItem& it = shown.w.Item(n);
            test::MakeFamily(it, 0, 2, -2);
            it.Count28 = 32767;
            shown.w.trajectories.TrajectoryDelay = 0;
            driver.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
            ASSERT_TRUE(shown.w.ProcessCommand(kCmFileSaveAs));
            ASSERT_TRUE(driver.Unexpected().empty());
        }
        const std::string stored = test::ReadText(file);
        const test::HangGuard guard("a document with a slow animated family opened and drawn");
        TPlotFrame frame(nullptr, "Marlith");
        TDialogDriver driver;
        TPlot2Win* w = OpenThroughFrame(frame, file);
        ASSERT_NE(nullptr, w);
        ASSERT_EQ(0, w->LastIndex());
        test::TScriptedLoop loop;
        w->SetLoopEnvironment(&loop);
        // The first drawing.
        ProcessPendingEvents();
        w->UpdateWindow();
        EXPECT_EQ(std::chrono::microseconds(3 * 3'275'000), loop.slept());
        EXPECT_EQ(32767, w->Item(0).Count28);
        EXPECT_EQ(0, w->trajectories.TrajectoryDelay);
        driver.Expect("FAM").Press(IDCANCEL);
        PressFamilyOfFirstItem(*w);
        ASSERT_NE(nullptr, driver.LastShown("FAM"));
        EXPECT_EQ("32767", driver.LastShown("FAM")->texts.at(kFamilyDelay));
        w->SetLoopEnvironment(nullptr);
        ASSERT_TRUE(w->ProcessCommand(kCmFileSave));
        EXPECT_TRUE(stored == test::ReadText(file)) << "the file is written back as it was";
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(driver.Unexpected().empty());
        Close(w);
    }
}

// The circles x^2 + y^2 = A for A = 0.5, 1, ..., 24, an implicit family of 48 members with the
// default search, as the family dialog made and saved them in a view of -5..5. Opened through the
// frame, its window made large (a circle is traced in steps of a pixel: all of them together take
// far more steps than the search's budget for work that draws nothing) and the family defined
// again with its values unchanged, as a user does through the inventory: every member is searched
// and drawn whole, each circle seen all around in the window's scene, and the pieces the document
// keeps (and saves) are those of every member.
TEST(Window2DFrame, AnImplicitFamilyDefinedAgainInALargeWindowDrawsEveryMemberWhole) {
    RegisterPlot2DWindows();
    test::TempDir dir;
    const std::string file = dir.file("circulos.kx2");
    std::filesystem::copy_file(test::PlotFileCorpus() / "regress-family-circles", file);
    const test::HangGuard guard("an implicit family of 48 circles defined again in a large window");
    TPlotFrame frame(nullptr, "Marlith");
    TDialogDriver driver;
    TPlot2Win* w = OpenThroughFrame(frame, file);
    ASSERT_NE(nullptr, w);
    ASSERT_EQ(0, w->LastIndex());
    ProcessPendingEvents();
    w->UpdateWindow();
    constexpr int kMembers = 48;
    {
        const PlotItem& it = w->Item(0);
        ASSERT_EQ(kItemImplicit, it.Type);
        ASSERT_EQ(1, it.IsFamily);
        ASSERT_EQ(kMembers - 1, it.FamilySteps);
        ASSERT_EQ(0, it.Opt55) << "the default search";
    }
    w->Widget()->window()->resize(1500, 1300);
    ProcessPendingEvents();
    w->UpdateWindow();
    ASSERT_LT(1100, std::min(w->areaWidth, w->areaHeight));
    ASSERT_GT(0.01L, w->view.unitsPerPixelX);

    driver.Expect("FAM").Press(kDefine);
    PressFamilyOfFirstItem(*w);
    ASSERT_NE(nullptr, driver.LastShown("FAM"));
    ProcessPendingEvents();
    w->UpdateWindow();
    const PlotItem& it = w->Item(0);
    EXPECT_EQ(0, it.Opt56) << "the search asked for was made";

    const TMemoryBitmap* scene = w->Layer(1);
    ASSERT_NE(nullptr, scene);
    const TColor colour = w->PaletteColour(w->EffectiveColourIndex(it.Pen.Colour));
    const auto onCircle = [&](Real r, Real angle) {
        const int px = w->WorldToPixelX(r * std::cos(angle)), py = w->WorldToPixelY(r * std::sin(angle));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (scene->Pixel(px + dx, py + dy) == colour) return true;
        return false;
    };
    std::set<double> recorded;
    for (const InitialPoint* r = it.SubCurves.get(); r; r = r->Next) recorded.insert(double(r->LetterValue));
    int whole = 0, kept = 0;
    for (int k = 1; k <= kMembers; ++k) {
        const Real a = Real(k) / 2;
        int seen = 0;
        for (int i = 0; i < 32; ++i) seen += onCircle(std::sqrt(a), i * std::numbers::pi_v<Real> / 16);
        whole += seen == 32;
        kept += recorded.count(double(a)) != 0;
        EXPECT_EQ(32, seen) << "the circle of A = " << double(a) << " at 32 angles";
    }
    EXPECT_EQ(kMembers, whole) << "circles drawn whole";
    EXPECT_EQ(kMembers, kept) << "members with pieces kept";
    EXPECT_TRUE(driver.Unexpected().empty());
    Close(w);
}

TEST(Window2DFrame, TheWindowsOfTheFrameListItsRecentFilesInTheirFileMenu) {
    RegisterPlot2DWindows();
    PlotFrameHooks() = {};
    ProgramWindowSlots().Clear();
    test::TempDir dir;
    const std::string old = dir.file("viejo.kx2"), good = dir.file("curvas.kx2");
    {
        TDialogDriver driver;
        test::ShownWindow<TTest2DWin> shown;
        AddItemOf(shown.w, kItemExplicit, "", "xsin(x)");
        for (const std::string& path : {old, good}) {
            driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
            ASSERT_TRUE(shown.w.ProcessCommand(kCmFileSaveAs));
        }
    }
    {  // the list the last run left
        RecentFileList l;
        l.names = {old, "", "", "", "", ""};
        ASSERT_TRUE(WriteRecentFileList(l, ConfigFile("kx2.lf6")));
    }
    InstallRecentFileHooks();
    TPlotFrame frame(nullptr, "Marlith");
    frame.SetAutoDelete(false);
    ASSERT_TRUE(frame.Create());
    TDialogDriver driver;
    // A new window lists the file of the last run.
    RunFrameWindowCommand(frame, 402, "");
    auto* empty = dynamic_cast<TPlot2Win*>(frame.windowSlots[0]);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ((std::vector<std::string>{"&1. viejo"}), RecentEntries(*empty));
    // A window that opens a file at its start lists it first, and so does every other window.
    RunFrameWindowCommand(frame, 402, good);
    auto* loaded = dynamic_cast<TPlot2Win*>(frame.windowSlots[1]);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(0, loaded->LastIndex());
    EXPECT_EQ((std::vector<std::string>{"&1. curvas", "&2. viejo"}), RecentEntries(*loaded));
    EXPECT_EQ((std::vector<std::string>{"&1. curvas", "&2. viejo"}), RecentEntries(*empty));
    // Choosing an entry opens it.
    EXPECT_TRUE(empty->ProcessCommand(kCmRecentFile1));
    EXPECT_EQ(good, empty->DocumentName());
    EXPECT_EQ(0, empty->LastIndex());
    // Polynomial editing has its own menu; "&Terminar" brings the File menu back with its list.
    ASSERT_TRUE(loaded->ProcessCommand(kCmNewPolynomial));
    EXPECT_TRUE(RecentEntries(*loaded).empty());
    ASSERT_TRUE(loaded->ProcessCommand(kCmEndPolynomial));
    EXPECT_EQ((std::vector<std::string>{"&1. curvas", "&2. viejo"}), RecentEntries(*loaded));
    EXPECT_TRUE(driver.Unexpected().empty());
    for (TPlot2Win* w : {empty, loaded}) {
        w->SetAutoDelete(false);
        w->Destroy();
        delete w;
    }
    frame.windowSlots = {};
    frame.Destroy();
    ProgramWindowSlots().Clear();
    PlotFrameHooks() = {};
    WindowMakers().recentList = {};
}

TEST(Window2DFrame, QuittingTheLauncherAsksEachModifiedDocumentAndCancelKeepsItRunning) {
    RegisterPlot2DWindows();
    PlotFrameHooks() = {};
    InstallFrameWindowCommands();
    ProgramWindowSlots().Clear();
    TPlotFrame frame(nullptr, "Marlith");
    frame.SetAutoDelete(false);
    ASSERT_TRUE(frame.Create());
    frame.Show();
    TDialogDriver driver;
    ASSERT_TRUE(frame.ProcessCommand(CM_NEW2D));
    ASSERT_TRUE(frame.ProcessCommand(CM_NEW2D));
    auto* edited = dynamic_cast<TPlot2Win*>(frame.windowSlots[0]);
    auto* untouched = dynamic_cast<TPlot2Win*>(frame.windowSlots[1]);
    ASSERT_TRUE(edited && untouched);
    driver.Expect("EQUA201").Press(IDOK);
    edited->ProcessCommand(kCmNewExplicit);
    ASSERT_TRUE(edited->IsModified());
    // "Salir" and the close box: the save question of the edited document only; cancel keeps
    // the program and the document as they were.
    const std::function<void()> quits[] = {[&] { frame.ProcessCommand(CM_EXIT); },
                                           [&] { frame.Widget()->close(); }};
    for (const auto& quit : quits) {
        driver.Expect("YNCMBOX").Press(IDCANCEL);
        quit();
        EXPECT_TRUE(driver.AllUsed());
        ASSERT_NE(nullptr, driver.LastShown("YNCMBOX"));
        EXPECT_EQ("guardar cambios en sinnombre1?", driver.LastShown("YNCMBOX")->texts.at(231));
        EXPECT_TRUE(frame.IsCreated());
        EXPECT_TRUE(edited->IsCreated());
        EXPECT_TRUE(edited->IsModified());
        EXPECT_EQ(0, edited->LastIndex());
    }
    // "No" discards the changes, and the program ends.
    driver.Expect("YNCMBOX").Press(89);  // "&no"
    frame.ProcessCommand(CM_EXIT);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_FALSE(frame.IsCreated());
    EXPECT_TRUE(driver.Unexpected().empty());
    for (TPlot2Win* w : {edited, untouched}) {
        w->SetAutoDelete(false);
        w->Destroy();
        delete w;
    }
    ProgramWindowSlots().Clear();
    PlotFrameHooks() = {};
}

TEST_F(Window2D, F1AndOkDrawXSinXIntoTheScene) {
    driver.Expect("EQUA201").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewExplicit));
    ASSERT_EQ(0, w.LastIndex());
    const PlotItem& item = w.Item(0);
    EXPECT_EQ(kItemExplicit, item.Type);
    EXPECT_EQ("xsin(x)", item.Texts[1]);
    EXPECT_EQ(w.view.corners.xLow, item.RangeFrom.re) << "the view's x range";
    EXPECT_EQ(w.view.corners.xHigh, item.RangeTo.re);
    EXPECT_EQ(1, w.newItems.ColourCounter);
    EXPECT_EQ(item.Pen.Colour, item.Colour2) << "the web diagram takes the curve's colour";
    EXPECT_EQ(-1, item.SubKind);
    const TMemoryBitmap bmp = Scene();
    const TColor colour = ColourOf(0);
    for (Real x : {-4.0L, -2.5L, -1.0L, 0.5L, 2.0L, 3.5L}) EXPECT_TRUE(NearColour(bmp, x, x * std::sin(x), colour)) << x;
    EXPECT_FALSE(NearColour(bmp, 2, 0.5L, colour)) << "nothing off the curve";
}

TEST_F(Window2D, ANewImplicitCurveIsSearchedAndDrawn) {
    driver.Expect("EQUA204").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewImplicit));
    ASSERT_EQ(0, w.LastIndex());
    const TMemoryBitmap bmp = Scene();
    const Real r = std::sqrt(Real(13));
    for (Real a : {0.3L, 1.2L, 2.5L, 4.0L, 5.5L})
        EXPECT_TRUE(NearColour(bmp, r * std::cos(a), r * std::sin(a), ColourOf(0))) << "xx+yy=13 at angle " << double(a);
    EXPECT_FALSE(NearColour(bmp, 0, 0, ColourOf(0)));
}

TEST_F(Window2D, CancelLeavesTheInventoryCountersAndSelectionsAsTheyWere) {
    const int dxdt = AddItemOf(w, kItemOdeDxDt, "xx-yy", "2xy");
    w.doc.newestOdeItems = {std::int16_t(dxdt), -1, -1, -1};
    const auto before = w.doc.newestOdeItems;
    for (int id : {kCmNewExplicit, kCmNewDxDt, kCmNewRecursion, kCmNewIntrinsic, kCmNewSegment}) {
        const std::string dialog = ItemEntryDialog(id == kCmNewExplicit    ? 201
                                                   : id == kCmNewDxDt      ? 210
                                                   : id == kCmNewRecursion ? 212
                                                   : id == kCmNewIntrinsic ? 225
                                                                           : 205);
        driver.Expect(dialog).Press(IDCANCEL);
        w.ProcessCommand(id);
        EXPECT_EQ(0, w.LastIndex()) << id;
        EXPECT_EQ(0, w.newItems.ColourCounter) << id;
        EXPECT_EQ(before, w.doc.newestOdeItems) << id;
    }
    EXPECT_TRUE(driver.AllUsed());
}

TEST_F(Window2D, EachEcuaCommandMakesItsTypeWithItsPresets) {
    // The last choices the window remembers for new items.
    NewItemDefaults& last = w.newItems.NewItemSettings;
    last[kNewExplicitArrow] = 3;
    last[kNewParametricArrow] = 4;
    last[kNewSegmentArrow] = 5;
    last[kNewFieldLength] = 25;
    w.toolDialogs.DefaultOrder = 7;
    last[kNewRecursionConnected] = 1;
    const Real twoPi = 2 * std::numbers::pi_v<Real>;
    struct Case {
        int command;
        int type;
        std::array<const char*, 7> texts;
        Real lower, upper;
        int newestSlot;  // the initial-value dialog that offers the item, -1 none
        std::function<bool(const PlotItem&)> presets;
    } cases[] = {
        {kCmNewExplicit, 201, {"", "xsin(x)", "", "", "", "", ""}, w.view.corners.xLow, w.view.corners.xHigh, -1,
         [](const PlotItem& it) { return it.Count30 == 3; }},
        {kCmNewPolar, 202, {"", "", "3cos(2t)", "", "", "", "0.0;2pi"}, 0, twoPi, -1, nullptr},
        {kCmNewParametric, 203, {"3cos(3t)", "3sin(4t)", "", "", "", "", "0.0;2pi"}, 0, twoPi, -1,
         [](const PlotItem& it) { return it.Count30 == 4; }},
        {kCmNewImplicit, 204, {"", "", "", "", "xx+yy=13", "", ""}, 0, 1, -1,
         [](const PlotItem& it) { return it.Opt55 == 0 && it.Opt57 == 0; }},
        {kCmNewSegment, 205, {"-1.5", "3.0", "3.5", "1.0", "", "", ""}, 0, 1, -1,
         [](const PlotItem& it) { return it.Count30 == 5 && it.Opt58 == 0; }},
        {kCmNewPolarSegment, 205, {"-1.5", "3.0", "3.5", "1.0", "", "", ""}, 0, 1, -1,
         [](const PlotItem& it) { return it.Count30 == 5 && it.Opt58 == 1; }},
        {kCmNewLine, 208, {"2.54", "1.732", "3.141", "", "", "", ""}, 0, 1, -1, nullptr},
        {kCmNewDxDt, 210, {"xx-yy", "2xy", "", "", "", "", ""}, 0, 1, kIvpDxDt,
         [](const PlotItem& it) { return it.FieldLength == 25; }},
        {kCmNewDyDx, 211, {"", "", "x-y", "", "", "", ""}, 0, 1, kIvpDyDx,
         [](const PlotItem& it) { return it.FieldLength == 25; }},
        {kCmNewRecursion, 212, {"1+abs(x)-y", "x", "", "", "", "", ""}, 0, 1, kIvpRecursion,
         [](const PlotItem& it) { return it.Opt60 == 1 && it.Opt59 == 0; }},
        {kCmNewXdot, 220, {"", "", "2cos(t)-xdot(0)", "", "", "", ""}, 0, 1, kIvpXdot,
         [](const PlotItem& it) { return it.Order == 7 && it.Flag52 == 1; }},
        {kCmNewIntrinsic, 225, {"2/(1+s*s)", "", "", "", "0,0", "1,0", ""}, -10, 10, -1,
         [](const PlotItem& it) { return it.StepDivisor == 50; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // What the dialog is opened on.
        PlotItem seen;
        driver.Expect(ItemEntryDialog(c.type)).Do([&](TDialog&) { CopyPlotItem(seen, w.Item(w.LastIndex()), false); }).Press(IDOK);
        w.ProcessCommand(c.command);
        ASSERT_TRUE(driver.AllUsed());
        const int n = w.LastIndex();
        EXPECT_EQ(c.type, w.Item(n).Type);
        const PlotItem& it = seen;
        for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(c.texts[k], it.Texts[k]) << "text " << k;
        EXPECT_NEAR(double(c.lower), double(it.RangeFrom.re), 1e-12);
        EXPECT_NEAR(double(c.upper), double(it.RangeTo.re), 1e-12);
        if (c.newestSlot >= 0) {
            EXPECT_EQ(n, w.doc.newestOdeItems[std::size_t(c.newestSlot)]);
        }
        if (c.presets) {
            EXPECT_TRUE(c.presets(it));
        }
    }
    EXPECT_EQ(int(std::size(cases)), w.newItems.ColourCounter);
}

TEST_F(Window2D, ASlopeLengthTiedToALetterSetsIt) {
    driver.Expect("EQUA210").SetText(225, "2.5@A").Press(IDOK);
    w.ProcessCommand(kCmNewDxDt);
    EXPECT_EQ(2.5L, w.engine.Params.values[1].re) << "A = 25 tenths";
}

TEST_F(Window2D, ANewSegmentAsksForItsEndPointsAsPoints) {
    driver.Expect("EQUA205").SetCheck(275, 1).Press(IDOK);
    w.ProcessCommand(kCmNewSegment);
    ASSERT_EQ(2, w.LastIndex());
    EXPECT_EQ(kItemPoint2D, w.Item(1).Type);
    EXPECT_EQ(kItemPoint2D, w.Item(2).Type);
}

// ---- enablers ----

TEST_F(Window2D, TheNewItemCommandsNeedRoomAndDyDxALinearWindow) {
    ASSERT_EQ(kInitialMaxIndex, w.MaxIndex());
    const int commands[] = {901, 902, 903, 904, 905, 908, 909, 910, 911, 912, 914, 916, 920, 925};
    for (int n = 0; n < kInitialMaxIndex; ++n) AddItemOf(w, kItemExplicit, "", "x");
    ASSERT_EQ(kInitialMaxIndex - 1, w.LastIndex()) << "35 items";
    for (int id : commands) EXPECT_TRUE(Enabled(w, id)) << id << " with 35 of 36";
    AddItemOf(w, kItemExplicit, "", "x");
    for (int id : commands) EXPECT_FALSE(Enabled(w, id)) << id << " with 36 of 36";
    EXPECT_FALSE(Enabled(w, kCmNewPolynomial));
    // No command adds past the end: the full inventory stays as it is.
    w.ProcessCommand(kCmNewExplicit);
    EXPECT_EQ(kInitialMaxIndex, w.LastIndex());

    w.ClearDocument();
    EXPECT_TRUE(Enabled(w, kCmNewDyDx));
    for (int log : {1, 2, 3}) {
        w.view.logAxes = log;
        EXPECT_FALSE(Enabled(w, kCmNewDyDx)) << log;
        EXPECT_TRUE(Enabled(w, kCmNewExplicit)) << log;
    }
    w.view.logAxes = 0;
}

TEST_F(Window2D, ToolCommandsFollowTheKindsOfTheItems) {
    struct Case {
        std::vector<int> types;
        std::vector<int> enabled;
        std::vector<int> greyed;
    } cases[] = {
        {{}, {}, {809, 735, 713, 707, 709, 708, 746, 747, 710, 704, 706, 769}},
        {{201}, {809, 735, 713, 721, 722, 786, 812, 707, 709, 716, 708, 746, 784, 747, 710, 704, 705, 706}, {769}},
        {{202}, {709, 708, 746, 747, 710, 704}, {713, 707, 706, 769}},
        {{225}, {708}, {709, 746, 747, 710, 704}},
        {{205}, {746, 784, 747, 710, 704, 706}, {709, 708, 713}},
        {{204}, {747, 710, 704, 706, 769}, {746, 708}},
        {{208}, {710, 704, 706}, {747, 746}},
        {{209}, {706, 704}, {710}},
        {{212}, {704, 705}, {706, 710}},
    };
    for (const Case& c : cases) {
        w.ClearDocument();
        for (int type : c.types) AddItemOf(w, type, "1", "x");
        for (int id : c.enabled) EXPECT_TRUE(Enabled(w, id)) << id << " with " << (c.types.empty() ? 0 : c.types[0]);
        for (int id : c.greyed) EXPECT_FALSE(Enabled(w, id)) << id << " with " << (c.types.empty() ? 0 : c.types[0]);
    }
    // Zeros need a linear y axis; an item hidden from tools does not count.
    w.ClearDocument();
    const int n = AddItemOf(w, kItemExplicit, "", "x");
    w.view.logAxes = 2;
    EXPECT_FALSE(Enabled(w, 707));
    w.view.logAxes = 1;
    EXPECT_TRUE(Enabled(w, 707));
    w.view.logAxes = 0;
    w.Item(n).ToolState = -1;
    EXPECT_FALSE(Enabled(w, 721));
}

// ---- windows of the analysis tools ----

TEST_F(Window2D, TheTimeCommandsOpenTheAnalysisTimeWindows) {
    // x(t), y(t) and xy(t); the plane has no time window of z and no phase windows.
    for (int id = kCmFirstTimeWindow; id < kCmFirstTimeWindow + kTimeWindowCount; ++id) {
        w.ProcessCommand(id);
        auto* time = dynamic_cast<TTimeWin*>(w.toolWindows.TimeWindows[std::size_t(id - kCmFirstTimeWindow)]);
        if (id - kCmFirstTimeWindow <= 2) {
            ASSERT_NE(nullptr, time) << id;
            EXPECT_TRUE(time->IsVisible());
        } else {
            EXPECT_EQ(nullptr, time) << id;
        }
    }
    for (int id = kCmFirstPhaseWindow; id < kCmFirstPhaseWindow + kPhaseWindowCount; ++id) w.ProcessCommand(id);
    EXPECT_EQ((std::array<TTrajectoryFollower*, kPhaseWindowCount>{}), w.toolWindows.PhaseWindows);
    EXPECT_EQ(0b111, w.GetToolDialogMask()) << "the three time windows saved as open";
}

TEST_F(Window2D, TheInitialValueCommandsOpenTheAnalysisDialogs) {
    AddItemOf(w, kItemOdeDxDt, "-y", "x");
    AddItemOf(w, kItemRecursion, "1+abs(x)-y", "x");
    AddItemOf(w, kItemOdeOrderN, "", "2cos(t)-xdot(0)");
    w.SetMouseMode(kMouseModeCoordinates);
    w.ProcessCommand(kCmTrajectoryTool);
    ASSERT_NE(nullptr, dynamic_cast<TIvp10Dlg*>(w.toolWindows.TrajectoryTool));
    EXPECT_TRUE(w.toolWindows.TrajectoryTool->IsVisible());
    EXPECT_EQ(kMouseModeTrajectories, w.mouseMode);
    w.ProcessCommand(kCmSequenceTool);
    EXPECT_NE(nullptr, dynamic_cast<TIvp12Dlg*>(w.toolWindows.SequenceTool));
    w.ProcessCommand(kCmIvp20Dialog);
    EXPECT_NE(nullptr, dynamic_cast<TIvp20Dlg*>(w.toolWindows.XdotTool));
}

TEST_F(Window2D, TheTraceAndPointToolCommandsOpenTheAnalysisDialogs) {
    AddItemOf(w, kItemExplicit, "", "xsin(x)");
    AddItemOf(w, kItemPoint2D, "1", "2");
    AddItemOf(w, kItemPoint2D, "2", "1");
    w.ProcessCommand(kCmCurveTrace);
    EXPECT_NE(nullptr, dynamic_cast<TTraceDlg*>(w.toolWindows.CurveTraceDialog));
    const struct {
        int command;
        TDlg* ToolWindows::*slot;
    } tools[] = {{kCmPointList, &ToolWindows::PointListDialog},
                 {kCmManyPoints, &ToolWindows::ManyPointsDialog},
                 {kCmDistance, &ToolWindows::DistanceDialog},
                 {kCmArcLength, &ToolWindows::ArcLengthDialog}};
    for (const auto& t : tools) {
        w.ProcessCommand(t.command);
        TDlg* d = w.toolWindows.*t.slot;
        ASSERT_NE(nullptr, d) << t.command;
        EXPECT_TRUE(d->IsVisible()) << t.command;
    }
}

TEST_F(Window2D, TheTableWindowReachesTheSolutionThroughTheWindow) {
    const int n = AddItemOf(w, kItemOdeDxDt, "1", "0");
    auto record = std::make_unique<InitialPoint>();
    InitInitialPoint(*record, kItemOdeDxDt, 0, 1, 2, 0, 0, 1);
    record->Start = Vec3(0, 0.5L, 0);
    record->End = 0.5L;
    InitialPoint& r = *record;
    PushInitialPoint(w.Item(n).SubCurves, std::move(record));
    w.trajectories.BaseStep = 0.25L;
    std::string throughWindow, direct;
    static_cast<TPlot01Win&>(w).SolveEntry(throughWindow, n, r, 8, 3);
    SolveEntry(w, direct, n, r, 8, 3);
    EXPECT_FALSE(direct.empty());
    EXPECT_EQ(direct, throughWindow);
}

// ---- a new document ----

TEST_F(Window2D, ANewDocumentEmptiesTheWindowAndPutsEBack) {
    AddItemOf(w, kItemOdeDxDt, "xx-yy", "2xy");
    w.doc.newestOdeItems = {0, 0, 0, 0};
    w.engine.SetParam(5, 3);
    w.SetView(2, 2, 1, 3, true);  // corners: unequal scales
    w.newItems.ColourCounter = 4;
    w.drawInBlack = true;
    w.doc.shades.emplace_back();
    w.curveTools.ZerosDlg = new TDlg(&w, "ONEINPUT");
    w.curveTools.ZerosDlg->CreateModeless();
    w.SetModified(true);
    driver.Expect("YNCMBOX").Press(kCmNo);  // "guardar cambios" answered no
    w.ProcessCommand(kCmNewDocument);
    EXPECT_EQ(-1, w.LastIndex());
    EXPECT_EQ((std::array<std::int16_t, 4>{-1, -1, -1, -1}), w.doc.newestOdeItems);
    EXPECT_EQ(std::numbers::e_v<Real>, w.engine.GetParam(5));
    EXPECT_EQ(0, w.view.centreX);
    EXPECT_EQ(0, w.view.centreY);
    // The view form chosen (corners) stays: -5..5 on both axes.
    EXPECT_EQ(kViewCorners, w.view.viewMode);
    EXPECT_EQ(-5, w.view.corners.xLow);
    EXPECT_EQ(5, w.view.corners.xHigh);
    EXPECT_EQ(-5, w.view.corners.yLow);
    EXPECT_EQ(5, w.view.corners.yHigh);
    EXPECT_EQ(0, w.newItems.ColourCounter);
    EXPECT_FALSE(w.drawInBlack);
    EXPECT_TRUE(w.doc.shades.empty());
    EXPECT_EQ(nullptr, w.curveTools.ZerosDlg) << "every tool dialog is closed";
    EXPECT_FALSE(w.IsModified());
}

// ---- the inventory ----

TEST_F(Window2D, TheInventoryListsTheItemsTheCommandsAddAndItsRowsActOnTheirOwnItems) {
    // An internal item (hidden from tools and lists) first, then a curve and a circle.
    driver.Expect("EQUA205").Press(IDOK);
    w.ProcessCommand(kCmNewSegment);
    ASSERT_EQ(0, w.LastIndex());
    w.Item(0).ToolState = -1;
    driver.Expect("EQUA201").Press(IDOK);
    w.ProcessCommand(kCmNewExplicit);
    driver.Expect("EQUA204").Press(IDOK);
    w.ProcessCommand(kCmNewImplicit);
    ASSERT_EQ(2, w.LastIndex());
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    auto* d = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(d->IsVisible());
    ASSERT_EQ(2, d->GetCount(kInventoryList));
    EXPECT_EQ(w.DescribeItem(1, 1999), d->GetString(kInventoryList, 0));
    EXPECT_NE(std::string::npos, d->GetString(kInventoryList, 0).find("xsin(x)"));
    EXPECT_EQ(w.DescribeItem(2, 1999), d->GetString(kInventoryList, 1));
    EXPECT_NE(std::string::npos, d->GetString(kInventoryList, 1).find("xx+yy=13"));
    EXPECT_EQ((std::vector<int>{1, 2}), d->RowMap());
    EXPECT_EQ(std::vector<int>{2}, d->SelectedItems()) << "the newest item is selected";
    const auto select = [&](int row) {
        test::SelectRows(*d, {row});
    };
    // "editar" on the first row opens the curve's dialog, not the internal item's.
    select(0);
    driver.Expect("EQUA201").Press(IDCANCEL);
    d->PressButton(kInventoryEdit);
    EXPECT_TRUE(driver.AllUsed());
    // "borrar" on it takes the curve and leaves the internal item and the circle.
    select(0);
    d->PressButton(kInventoryDelete);
    ASSERT_EQ(1, w.LastIndex());
    EXPECT_EQ(kItemSegment, w.Item(0).Type);
    EXPECT_EQ(kItemImplicit, w.Item(1).Type);
    ASSERT_EQ(1, d->GetCount(kInventoryList));
    EXPECT_EQ(w.DescribeItem(1, 1999), d->GetString(kInventoryList, 0));
    EXPECT_TRUE(driver.Unexpected().empty());
}

// ---- keys in the window's modeless dialogs ----

// A key pressed in the dialog's first edit, as the user types it there.
void PressKeyIn(TDialog& d, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QWidget* target = d.Widget();
    if (auto* edit = d.Widget()->findChild<QLineEdit*>()) target = edit;
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(target, &press);
}

TEST_F(Window2D, TheWindowsKeysReachItFromItsToolDialogAndTheDialogKeepsItsEditingKeys) {
    AddItemOf(w, kItemOdeDxDt, "-x-y", "x-y");
    w.ProcessCommand(kCmTrajectoryTool);
    auto* d = dynamic_cast<TIvp10Dlg*>(w.toolWindows.TrajectoryTool);
    ASSERT_NE(nullptr, d);
    ASSERT_TRUE(d->IsVisible());
    const Real width = w.view.halfWidth;
    // PgDn and PgUp zoom the window, Ctrl+I shows its inventory.
    PressKeyIn(*d, Qt::Key_PageDown);
    EXPECT_NE(double(width), double(w.view.halfWidth));
    PressKeyIn(*d, Qt::Key_PageUp);
    EXPECT_NEAR(double(width), double(w.view.halfWidth), 1e-9);
    ASSERT_NE(nullptr, w.toolWindows.InventoryDialog);
    // The new item brought the inventory up: closed, Ctrl+I shows it again.
    w.toolWindows.InventoryDialog->HideAsClosed();
    EXPECT_FALSE(w.toolWindows.InventoryDialog->IsVisible());
    PressKeyIn(*d, Qt::Key_I, Qt::ControlModifier, "\t");
    EXPECT_TRUE(w.toolWindows.InventoryDialog->IsVisible());
    // The arrows move the cursor in the dialog's edit, not the window's view.
    const Real x = w.view.centreX;
    PressKeyIn(*d, Qt::Key_Left);
    PressKeyIn(*d, Qt::Key_Right);
    EXPECT_EQ(x, w.view.centreX);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// A dx/dt trajectory into a spiral sink never stops by itself: S typed in the trajectory dialog
// stops it, and without S its step budget ends it soon.
TEST_F(Window2D, SInTheTrajectoryDialogStopsARunIntoASinkAndTheBudgetEndsItSoon) {
    const int n = AddItemOf(w, kItemOdeDxDt, "-x-y", "x-y");
    w.Item(n).Flag53 = 0;  // "dependiente del tiempo": steps in time, no stop where the field vanishes
    w.ProcessCommand(kCmTrajectoryTool);
    auto* d = dynamic_cast<TIvp10Dlg*>(w.toolWindows.TrajectoryTool);
    ASSERT_NE(nullptr, d);
    const auto start = [&] {
        d->SetItemText(kIvpStartX, "2");
        d->SetItemText(kIvpStartY, "1");
        d->SetItemText(kIvpStartT, "0");
        for (int k = 0; k < 3; ++k) d->SetCheck(kIvpFirstRadio + k, k == 0);
        d->SetCheck(kIvpLimitCheck, 0);
    };
    // Nobody stops it: it ends at the budget, at the sink, after about a million steps of 0.1
    // (about a second's work), not a hundred million.
    start();
    d->PressButton(kCmIvpDraw);
    ASSERT_NE(nullptr, w.Item(n).SubCurves);
    const InitialPoint& unstopped = *w.Item(n).SubCurves;
    EXPECT_GT(unstopped.End, 100);
    EXPECT_LT(unstopped.End, 0.1L * 1'500'000);
    EXPECT_LT(std::hypot(double(w.trajectories.LastTrajectoryPoint.x), double(w.trajectories.LastTrajectoryPoint.y)),
              1e-6);
    // S typed in the dialog while the run goes ends it at once: the window system, asked at most
    // every 5 ms, is asked at the run's first poll, the run before having ended a moment before.
    start();
    QKeyEvent* s = new QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
    QApplication::postEvent(d->Widget()->findChild<QLineEdit*>(), s);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    d->PressButton(kCmIvpDraw);
    const InitialPoint& stopped = *w.Item(n).SubCurves;
    ASSERT_NE(&unstopped, &stopped);
    EXPECT_LT(stopped.End, 1) << "stopped at the first steps";
}

// ---- typing into an entry dialog ----

// The entry dialog of a new item opens with its sample formula selected: the formula the user
// types replaces it, and Enter adds the item with that formula.
TEST(Window2DEntry, AFormulaTypedIntoANewItemsDialogReplacesItsSample) {
    const struct {
        int command;
        const char* typed;
        std::size_t text;
    } cases[] = {{kCmNewExplicit, "x*sin(x)", 1}, {kCmNewImplicit, "x^2+y^2=13", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        test::ShownWindow<TTest2DWin> shown;
        TTest2DWin& w = shown.w;
        ASSERT_TRUE(test::WhileItsDialogWaits([&] { w.ProcessCommand(c.command); }, [&](TDialog& d) {
            test::TypeInto(d, c.typed);
            test::PressKey(d, Qt::Key_Return);
        }));
        ASSERT_EQ(0, w.LastIndex()) << "Enter added the item";
        EXPECT_EQ(c.typed, w.Item(0).Texts[c.text]);
    }
}

// ---- help from a dialog ----

// "ayuda" of the dialog F1 opens shows the help in front of the window and the dialog, and the
// user reads it while the dialog waits: the keys go to the help (PgDn pages it down); the help
// stays open, and still pages, once the dialog is closed.
TEST(Window2DHelp, AyudaInAnEntryDialogShowsTheHelpInFrontAndItPagesWhileTheDialogWaits) {
    test::InstalledCompanions companions;
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    auto* help = dynamic_cast<TPreTextWin*>(w.HelpWindow());
    ASSERT_NE(nullptr, help);
    const auto pageDown = [&] {
        QTest::keyClick(help->Widget()->window()->windowHandle(), Qt::Key_PageDown);
        ProcessPendingEvents();
        return help->Control().FirstVisibleLine();
    };
    int shownAt = -1, pagedTo = -1;
    bool visible = false, active = false;
    ASSERT_TRUE(test::WhileItsDialogWaits([&] { w.ProcessCommand(kCmNewExplicit); }, [&](TDialog& d) {
        EXPECT_EQ("EQUA201", d.TemplateName());
        d.PressButton(kEntryHelp);
        ProcessPendingEvents();
        visible = help->IsVisible();
        active = QApplication::activeWindow() == help->Widget()->window();
        shownAt = help->Control().FirstVisibleLine();
        pagedTo = pageDown();
        EXPECT_TRUE(d.IsCreated()) << "the dialog still waits";
    }));
    EXPECT_TRUE(visible);
    EXPECT_TRUE(active) << "the help is the window in front, the one the keys go to";
    EXPECT_GT(pagedTo, shownAt) << "PgDn in the help paged it down";
    EXPECT_EQ(-1, w.LastIndex());  // the dialog was cancelled
    ProcessPendingEvents();
    EXPECT_TRUE(help->IsVisible());
    EXPECT_GT(pageDown(), pagedTo);
}

// ---- the colour window from a dialog ----

// "color" of the dialog F1 opens shows the colour window in front of the window and the dialog,
// and the user works in it while the dialog waits: a click on a cell picks the curve's colour, a
// right click on the current colour opens "RGB valores", whose red value typed and Enter change
// the entry. Pressed again after the user went back to the dialog, "color" brings the colour
// window in front again.
TEST(Window2DColour, ColorInAnEntryDialogShowsTheColourWindowInFrontAndItWorksWhileTheDialogWaits) {
    test::InstalledCompanions companions;
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    auto* colour = dynamic_cast<TColWin*>(w.ColourWindow());
    ASSERT_NE(nullptr, colour);
    constexpr int kPicked = 27;
    bool visible = false, active = false, activeAgain = false, rgbShown = false;
    int picked = -1;
    std::uint32_t entry = 0;
    ASSERT_TRUE(test::WhileItsDialogWaits([&] { w.ProcessCommand(kCmNewExplicit); }, [&](TDialog& d) {
        EXPECT_EQ("EQUA201", d.TemplateName());
        d.PressButton(kEntryPenColour);
        ProcessPendingEvents();
        visible = colour->IsVisible();
        active = test::IsActiveWindow(*colour);
        const int cw = colour->CellWidth(), ch = colour->CellHeight();
        const int column = (kPicked - 1) % 6 + 1, row = (kPicked - 1) / 6 + 3;
        test::ClickDrawingArea(*colour, TPoint(column * cw + cw / 2, row * ch + ch / 2));
        picked = colour->TargetIndex();
        test::ClickDrawingArea(*colour, TPoint(3 * cw + 2, ch + 2), Qt::RightButton);
        TEditRGBDlg* rgb = colour->RgbDialog();
        rgbShown = rgb && rgb->IsVisible();
        if (rgbShown) {
            // The user goes to the red value, selects it and types another.
            QWindow* rgbWindow = test::ScreenWindowOf(*rgb);
            rgb->Widget()->activateWindow();
            ProcessPendingEvents();
            QTest::keyClick(rgbWindow, Qt::Key_A, Qt::ControlModifier);
            for (const Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_3}) QTest::keyClick(rgbWindow, k);
            QTest::keyClick(rgbWindow, Qt::Key_Return);
            ProcessPendingEvents();
            entry = w.palette.Entry(kPicked);
        }
        // Back to the dialog, and "color" once more.
        d.Widget()->activateWindow();
        ProcessPendingEvents();
        EXPECT_TRUE(test::IsActiveWindow(d));
        d.PressButton(kEntryPenColour);
        ProcessPendingEvents();
        activeAgain = test::IsActiveWindow(*colour);
        EXPECT_TRUE(d.IsCreated()) << "the dialog still waits";
    }));
    EXPECT_TRUE(visible);
    EXPECT_TRUE(active) << "the colour window is the window in front, the one the user works in";
    EXPECT_EQ(kPicked, picked) << "the click picked the cell's colour";
    EXPECT_TRUE(rgbShown);
    EXPECT_EQ(123u, RedOf(entry)) << "the typed red value was applied";
    EXPECT_TRUE(activeAgain);
    EXPECT_EQ(-1, w.LastIndex());  // the dialog was cancelled
}

// The colour window that "color" of the dialog F1 opens, closed by the user, gives the keys back
// to the formula field the user was in: the formula typed then, and Enter, add the curve.
TEST(Window2DColour, OnceTheColourWindowIsClosedTheEntryDialogsFieldTakesTheKeys) {
    test::InstalledCompanions companions;
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    TWindow* colour = w.ColourWindow();
    ASSERT_NE(nullptr, colour);
    bool colourInFront = false, dialogInFront = false;
    ASSERT_TRUE(test::WhileItsDialogWaits([&] { w.ProcessCommand(kCmNewExplicit); }, [&](TDialog& d) {
        test::ClickControl(d, kEntryPenColour);
        colourInFront = test::IsActiveWindow(*colour);
        colour->Widget()->window()->close();  // as the window manager's close box does
        ProcessPendingEvents();
        dialogInFront = test::IsActiveWindow(d) && !colour->IsVisible();
        test::TypeInto(d, "x*sin(x)");
        test::PressKey(d, Qt::Key_Return);
    }));
    EXPECT_TRUE(colourInFront);
    EXPECT_TRUE(dialogInFront);
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_EQ("x*sin(x)", w.Item(0).Texts[1]);
}

// ---- the pauses of animated families ----

// An animated family typed in the family dialog with the longest delay and the most steps it
// takes: its 4001 members would hold the window for about an hour, each member's pause for about
// a second (3.3 s in the script's environment, where a busy-pause unit is 100 microseconds). S
// pressed in the first member's pause ends the drawing within one slice of the pause: the curve
// y = x + a shows for a = 0 alone.
TEST_F(Window2D, SEndsAnAnimatedFamilyWithinASliceOfAMembersPause) {
    const test::HangGuard guard("an animated family with the longest delay until S");
    const int n = AddItemOf(w, kItemExplicit, "", "x+a");
    ASSERT_EQ(0, n);
    driver.Expect("FAM")
        .SetText(kFamilyLetter, "a")
        .SetText(kFamilyFrom, "0")
        .SetText(kFamilyTo, "4000")
        .SetText(kFamilySteps, "4000")
        .SetCheck(kFamilyWatch, 1)
        .SetText(kFamilyDelay, "32750")
        .Press(kDefine);
    PressFamilyOfFirstItem(w);
    ASSERT_TRUE(driver.AllUsed());
    ASSERT_EQ(-4000, w.Item(n).FamilySteps);
    ASSERT_EQ(32750, w.Item(n).Count28);
    test::TScriptedLoop keys;
    keys.keyInPause = 'S';
    w.SetLoopEnvironment(&keys);
    int key = -1;
    const TMemoryBitmap bmp = Scene(&key);
    w.SetLoopEnvironment(nullptr);
    EXPECT_EQ(0, key) << "S ends the scene";
    // The window waited one slice after the first member, and none after S.
    EXPECT_EQ(std::vector<std::chrono::microseconds>{kPauseSlice}, keys.sleeps);
    EXPECT_TRUE(NearColour(bmp, 2, 2, ColourOf(n))) << "the first member";
    EXPECT_FALSE(NearColour(bmp, 2, 3, ColourOf(n))) << "no second member";
    EXPECT_TRUE(driver.Unexpected().empty());
}

// A document holding the animated family y = x + a, a from 0 to 2 in 2 steps, opened by
// "Abrir" in a window on the screen: the first paint draws the three lines, and while each
// member pauses the screen already shows it, the members before it beside it and none after it.
TEST_F(Window2D, EachMemberOfAnAnimatedFamilyIsOnTheScreenDuringItsPause) {
    test::TempDir dir;
    const std::string file = dir.file("mirar.kx2");
    {
        test::ShownWindow<TTest2DWin> writer;
        const int n = AddItemOf(writer.w, kItemExplicit, "", "x+a");
        PlotItem& it = writer.w.Item(n);
        test::MakeFamily(it, 0, 2, -2);
        it.Count28 = 10;  // one slice of a pause in the script's environment
        // Put away: a document that keeps its inventory open would bring it back over the
        // drawing area, where this window system places every window.
        writer.w.toolWindows.InventoryDialog->CmClose();
        driver.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
        ASSERT_TRUE(writer.w.ProcessCommand(kCmFileSaveAs));
    }
    const test::HangGuard guard("an animated family opened and drawn");
    const std::vector<QImage> shots = test::ScreensWhileOpening(w, driver, file);
    ASSERT_EQ(3u, shots.size()) << "one pause after each member";
    const TColor colour = ColourOf(0);
    // The line of member k at x = -1.5 and x = 1.5 (y = x + k), on the screen or not.
    const auto shows = [&](const QImage& shot, int k) {
        for (const Real x : {-1.5L, 1.5L})
            if (!test::NearColour(shot, w.WorldToPixelX(x) - w.originX, w.WorldToPixelY(x + k) - w.originY, colour))
                return false;
        return true;
    };
    for (int pause = 0; pause < 3; ++pause) {
        SCOPED_TRACE(pause);
        ASSERT_FALSE(shots[std::size_t(pause)].isNull()) << "the screen is read";
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(k <= pause, shows(shots[std::size_t(pause)], k)) << "member " << k;
    }
    EXPECT_TRUE(driver.Unexpected().empty());
}

// ---- settings ----

TEST(Window2DSettings, TheStartMouseModeKeeps121To126) {
    const struct {
        std::int16_t read, start;
    } cases[] = {{120, 125}, {121, 121}, {124, 124}, {126, 126}, {127, 125}, {129, 125}, {0, 125}, {-3, 125}};
    for (const auto& c : cases) EXPECT_EQ(c.start, StartMouseMode2D(c.read)) << c.read;
}

TEST(Window2DSettings, TheRecordIsAppliedOnlyWhenTheSettingsFileWasRead) {
    TDialogDriver driver;
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    w.settingsArrays.ints[1][0] = 4;   // extra line width
    w.settingsArrays.ints[1][6] = 9;   // decimals
    w.settingsArrays.reals[1][8] = 30;  // slider units, page 20: refused
    w.settingsArrays.reals[1][9] = 20;
    w.mouseMode = 121;
    w.settingsRead = false;
    w.UnpackSettings();
    EXPECT_EQ(121, w.mouseMode) << "nothing without the file";
    EXPECT_NE(4, w.extraLineWidth);
    w.settingsRead = true;
    w.UnpackSettings();
    EXPECT_EQ(125, w.mouseMode);
    EXPECT_EQ(4, w.extraLineWidth);
    EXPECT_EQ(9, w.numberFormat.decimals);
    EXPECT_EQ(100, w.animation.SliderUnits[0]);
    EXPECT_EQ(10, w.animation.PageSteps[0]);
    // What is packed reads back the same.
    w.extraLineWidth = 3;
    w.numberFormat.decimals = 6;
    w.animation.SliderUnits[0] = 300;
    w.animation.PageSteps[0] = 30;
    w.axis.decimalsX = 2;
    w.axis.decimalsY = 13;  // 3 decimals and the suffix
    w.SetView(0, 0, 4, 3, true);
    w.PackSettings();
    EXPECT_EQ(2, w.settingsArrays.ints[1][18]);
    EXPECT_EQ(13, w.settingsArrays.ints[1][19]);
    EXPECT_EQ(1, w.settingsArrays.ints[2][16]) << "the view given by its corners";
    w.extraLineWidth = 1;
    w.numberFormat.decimals = 2;
    w.axis.decimalsX = w.axis.decimalsY = 0;
    w.SetView(0, 0, 5, 5, false);
    w.UnpackSettings();
    EXPECT_EQ(3, w.extraLineWidth);
    EXPECT_EQ(6, w.numberFormat.decimals);
    EXPECT_EQ(2, w.axis.decimalsX);
    EXPECT_EQ(13, w.axis.decimalsY);
    EXPECT_EQ(kViewCorners, w.view.viewMode);
    EXPECT_EQ(300, w.animation.SliderUnits[0]);
    EXPECT_EQ(30, w.animation.PageSteps[0]);
}

// ---- the scene ----

TEST_F(Window2D, AnEmptySceneIsTheAxesAloneAndLeavesTheTitle) {
    w.SetCaption("probe");
    int key = -1;
    const TMemoryBitmap bmp = Scene(&key);
    EXPECT_EQ(0, key);
    EXPECT_EQ("probe", w.GetCaption());
    EXPECT_NE(TColor(255, 255, 255), bmp.Pixel(w.WorldToPixelX(2.5L), w.WorldToPixelY(0)));
}

TEST_F(Window2D, PointsAreDrawnOverTheCurvesAndSStopsEverything) {
    test::TScriptedLoop keys;
    w.SetLoopEnvironment(&keys);
    const int point = AddItemOf(w, kItemPoint2D, "2", "0");  // (2, 0)
    w.Item(point).Pen.Width = 4;
    const int curve = AddItemOf(w, kItemExplicit, "", "0");  // y = 0 through the point
    w.Item(curve).Pen.Colour = 3;
    w.Item(point).Pen.Colour = 5;
    int key = -1;
    TMemoryBitmap bmp = Scene(&key);
    EXPECT_EQ(ColourOf(point), bmp.Pixel(w.WorldToPixelX(2), w.WorldToPixelY(0))) << "the point lies over the curve";
    EXPECT_TRUE(NearColour(bmp, -2, 0, ColourOf(curve)));

    // S taken while the curve draws: the scene ends with 0 and the point is not drawn.
    keys.keys = {0, 0, 0, 'S'};
    bmp = Scene(&key);
    EXPECT_EQ(0, key);
    EXPECT_FALSE(NearColour(bmp, 2, 0, ColourOf(point)));
    // Another key does not stop it; it is the scene's result when it was the last one taken.
    keys.keys = {};
    keys.afterLast = 'P';
    bmp = Scene(&key);
    EXPECT_EQ('P', key);
    EXPECT_EQ(ColourOf(point), bmp.Pixel(w.WorldToPixelX(2), w.WorldToPixelY(0)));
    w.SetLoopEnvironment(nullptr);
}

TEST_F(Window2D, AnAcceleratorDuringTheSceneStopsItAndItsCommandRunsAfter) {
    AddItemOf(w, kItemExplicit, "", "xsin(x)");
    AddItemOf(w, kItemPoint2D, "1", "1");
    TKeyPress f2;
    f2.virtualKey = VK_F1 + 1;
    ScriptKeyPress(w, f2);
    int key = -1;
    TMemoryBitmap bmp = Scene(&key);
    EXPECT_EQ(0, key) << "the accelerator stops the scene as S";
    EXPECT_EQ(1, w.LastIndex()) << "its command has not run during the scene";
    // The command (a new parametric curve) runs once the scene has returned.
    driver.Expect("EQUA203").Press(IDCANCEL);
    RunDeferredWork();
    EXPECT_TRUE(driver.AllUsed());
}

TEST_F(Window2D, EveryKindTheEcuaMenuMakesIsDrawnByTheScene) {
    const auto inkOf = [&](TColor colour) {
        const TMemoryBitmap bmp = Scene();
        int count = 0;
        for (int y = 0; y < w.areaHeight; ++y)
            for (int x = 0; x < w.areaWidth; ++x) count += bmp.Pixel(x, y) == colour;
        return count;
    };
    const struct {
        int command;
        int type;
    } cases[] = {
        {kCmNewExplicit, kItemExplicit}, {kCmNewPolar, kItemPolar},         {kCmNewParametric, kItemParametric},
        {kCmNewImplicit, kItemImplicit}, {kCmNewLine, kItemLine},           {kCmNewDyDx, kItemOdeDyDx},
        {kCmNewIntrinsic, kItemIntrinsic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        driver.Expect(ItemEntryDialog(c.type)).Press(IDOK);
        w.ProcessCommand(c.command);
        const int n = w.LastIndex();
        ASSERT_EQ(c.type, w.Item(n).Type);
        TColor colour = ColourOf(n);
        if (c.type == kItemOdeDyDx) {  // no solution yet: its slope field, in the field's colour
            w.Item(n).FieldType = 1;
            colour = w.PaletteColour(w.EffectiveColourIndex(w.Item(n).SubKind));
        }
        w.Item(n).Shown = 0;
        const int without = inkOf(colour);
        w.Item(n).Shown = 1;
        EXPECT_GT(inkOf(colour), without + 20);
        w.Item(n).Shown = 0;  // the next kind is measured alone
    }
    EXPECT_TRUE(driver.AllUsed());
}

TEST_F(Window2D, TheInfiniteSlopesAndAbruptAnglesOptionsTravelWithTheSettingsRecord) {
    for (const bool on : {false, true}) {
        w.windowOptions.Display.infiniteSlopes = on ? 1 : 0;
        w.trajectories.StopOnReversal = !on;
        w.PackSettings();
        w.windowOptions.Display.infiniteSlopes = on ? 0 : 1;
        w.trajectories.StopOnReversal = on;
        w.settingsRead = true;
        w.UnpackSettings();
        EXPECT_EQ(on ? 1 : 0, w.windowOptions.Display.infiniteSlopes);
        EXPECT_EQ(!on, w.trajectories.StopOnReversal);
    }
}

TEST_F(Window2D, HiddenCurvesAreSkippedAndAnUnknownKindDrawsNothing) {
    test::TScriptedLoop keys;
    w.SetLoopEnvironment(&keys);
    const int curve = AddItemOf(w, kItemExplicit, "", "1");
    w.Item(curve).Shown = 0;
    const int series = AddItemOf(w, kItemSeries, "", "x");
    int key = -1;
    const TMemoryBitmap bmp = Scene(&key);
    EXPECT_FALSE(NearColour(bmp, -3, 1, ColourOf(curve)));
    EXPECT_EQ(1, keys.polls) << "one poll after the series, none for the hidden curve";
    (void)series;
    w.SetLoopEnvironment(nullptr);
}

TEST_F(Window2D, TransformedItemsKeepTheImagesOfTheOriginAndTheUnitPoints) {
    const int base = AddItemOf(w, kItemExplicit, "", "x");
    const int moved = AddItemOf(w, kItemExplicit, "", "x");
    w.Item(moved).Derivation = 110;  // translation by [1, 2]
    w.Item(moved).Parent = std::int16_t(base);
    w.SetImage(moved, "X+1", "Y+2");
    const int turned = AddItemOf(w, kItemExplicit, "", "x");
    w.Item(turned).Derivation = 105;  // a quarter turn of the translated item
    w.Item(turned).Parent = std::int16_t(moved);
    w.SetImage(turned, "-Y", "X");
    const int plain = AddItemOf(w, kItemExplicit, "", "x");
    w.Item(plain).Derivation = 106;  // a quarter turn of a plain curve
    w.Item(plain).Parent = std::int16_t(base);
    w.SetImage(plain, "-Y", "X");
    w.UpdateTransformMarkers();
    auto at = [&](int n, int k) { return w.Item(n).ReferencePoints[std::size_t(k)]; };
    struct Case {
        int item, point;
        Real x, y;
    } cases[] = {
        {moved, 0, 1, 2},  {moved, 1, 2, 2},  {moved, 2, 1, 3},
        {turned, 0, -2, 1}, {turned, 1, -2, 2}, {turned, 2, -3, 1},
        {plain, 0, 0, 0},  {plain, 1, 0, 1},  {plain, 2, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.x, at(c.item, c.point).x) << c.item << " point " << c.point;
        EXPECT_EQ(c.y, at(c.item, c.point).y) << c.item << " point " << c.point;
    }
}

// The scene keeps the images of the origin and the unit points of a translated item, and the
// item's axes marker is drawn through them: two unit segments from (2, 1), not from the origin.
TEST_F(Window2D, TheAxesMarkerOfATranslationIsDrawnAtTheImagesOfTheUnitAxes) {
    const int base = AddItemOf(w, kItemExplicit, "", "x");
    w.Item(base).Shown = 0;
    const int moved = AddItemOf(w, kItemExplicit, "", "x");
    w.Item(moved).Shown = 0;
    w.Item(moved).Derivation = 110;  // translation by [2, 1]
    w.Item(moved).Parent = std::int16_t(base);
    w.SetImage(moved, "X+2", "Y+1");
    const int marker = AddItemOf(w, kItemExplicit, "", "x");
    PlotItem& m = w.Item(marker);
    m.Type = kItemTransformMarker;
    m.Derivation = 120;
    m.Parent = std::int16_t(moved);
    m.Pen.Colour = 9;
    const TMemoryBitmap bmp = Scene();
    const TColor ink = ColourOf(marker);
    EXPECT_TRUE(NearColour(bmp, 2.5L, 1, ink)) << "the image of the x axis";
    EXPECT_TRUE(NearColour(bmp, 2, 1.5L, ink)) << "the image of the y axis";
    EXPECT_FALSE(NearColour(bmp, 0.5L, 0, ink)) << "not at the origin";
    EXPECT_FALSE(NearColour(bmp, 0, 0.5L, ink));
    EXPECT_FALSE(NearColour(bmp, 3.5L, 1, ink)) << "one unit long";
}

}  // namespace
}  // namespace marlith
