// The 3D plot window: the new-item commands through their dialogs, the painted scene, the item
// box dialog, the meridian, the menu and its enablers, the settings record on the window.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "document/inventory_dialog.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/menu.h"
#include "plot3d/plot3_win.h"
#include "resources/core/resources.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/evaluated_labels_placed.h"
#include "tests/document/inventory_selection.h"
#include "tests/plot3d/plot3_test_window.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using TTest3Win = test::TestPlot3Win;
using test::ColouredPixels;

TEST(Plot3Win, ExplicitSurfaceIsPaintedAndCancelLeavesTheCounter) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    EXPECT_EQ(0, ColouredPixels(w));
    const int counter = w.newItems.ColourCounter;
    {
        TDialogDriver d;
        d.Expect("EQUA301").Press(IDCANCEL);
        w.ProcessCommand(kCmExplicitSurface);
    }
    EXPECT_EQ(-1, w.LastIndex());
    EXPECT_EQ(counter, w.newItems.ColourCounter);
    {
        TDialogDriver d;
        d.Expect("EQUA301").Press(IDOK);
        w.ProcessCommand(kCmExplicitSurface);
        const TShownDialog* shownDialog = d.LastShown("EQUA301");
        ASSERT_NE(nullptr, shownDialog);
        EXPECT_EQ("sin(xx+yy)/(xx+yy)", shownDialog->texts.at(213));
    }
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_EQ(counter + 1, w.newItems.ColourCounter);
    const PlotItem& it = w.Item(0);
    EXPECT_EQ(it.Type, kItemExplicitSurface);
    EXPECT_EQ(it.Flag54, 1);  // the default surface passes the box check
    EXPECT_EQ(it.SavedBoxMin.z, it.BoxMin.z);  // level bounds follow the box
    // The scene box is the item's, the view fits it.
    EXPECT_EQ(w.ViewBoxMin.x, it.BoxMin.x);
    EXPECT_EQ(w.ViewBoxMax.z, it.BoxMax.z);
    EXPECT_GT(ColouredPixels(w), 5000);
    EXPECT_TRUE(w.IsModified());
}

// Three labels showing the value of a, placed over a surface with the right button in the
// evaluated-text mouse mode through the label dialog: every drawing of the overlays runs their
// formulas, a key after each label. S at the second key ends them there: the first two labels are
// drawn, the third is not, and no key is taken after S. The next drawing draws all three. S typed
// once as the scene under them draws (the observer moved up, drawn from the main loop) ends them
// too: no label is drawn and no key is taken after it; the next drawing draws all three.
TEST(Plot3Win, EvaluatedLabelsTakeAKeyAfterEachAndStopAtSAsTheSceneDoes) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    test::AddItemThroughItsDialog(w, "EQUA301", kCmExplicitSurface);
    ProcessPendingEvents();
    const std::vector<TPoint> at{TPoint(20, 40), TPoint(20, 160), TPoint(20, 280)};
    test::PlaceEvaluatedLabels(w, at, "a");
    ProcessPendingEvents();
    test::ExpectLabelsStopAtTheSecondKey(w, at);

    // S typed once, at the scene's fifth key.
    test::TActingLoop typed;
    w.SetLoopEnvironment(&typed);
    test::TypeSAt(typed, w, 5);
    ASSERT_TRUE(w.ProcessCommand(kCmObserverUp));
    ProcessPendingEvents();
    EXPECT_EQ(5, typed.polls);
    ClearPolledInput();
    typed.act = nullptr;
    test::ExpectNoLabelThenAll(w, typed, at);
    w.SetLoopEnvironment(nullptr);
}

TEST(Plot3Win, ImplicitSurfaceOpensTheItemBoxDialog) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    TDialogDriver d;
    d.Expect("EQUA305").Press(IDOK);
    d.Expect("AUTOBOXb").Press(IDOK);
    w.ProcessCommand(kCmImplicitSurface);
    const TShownDialog* box = d.LastShown("AUTOBOXb");
    ASSERT_NE(nullptr, box);
    for (int id : {211, 213, 215}) EXPECT_EQ(-2.1, std::stod(box->texts.at(id))) << id;
    for (int id : {212, 214, 216}) EXPECT_EQ(2.1, std::stod(box->texts.at(id))) << id;
    EXPECT_EQ(w.Item(0).BoxMax.x, 2.1L);
}

TEST(Plot3Win, ItemBoxDialog) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    test::AddItemThroughItsDialog(w, "EQUA303", kCmParametricSurface);
    PlotItem& it = w.Item(0);
    const Vec3 lo = it.BoxMin;
    {
        // OK without an edit: nothing changes.
        TDialogDriver d;
        d.Expect("AUTOBOXa").Press(IDOK);
        w.SetModified(false);
        w.EditItemBox(0, false);
        EXPECT_FALSE(w.IsModified());
    }
    {
        // x 1 .. 1 is refused with message 6; the box stays automatic.
        TDialogDriver d;
        d.Expect("AUTOBOXa").SetCheck(272, 1).SetText(211, "1").SetText(212, "1").Press(IDOK);
        d.Expect("OKMBOX").Press(IDOK);
        w.EditItemBox(0, false);
        EXPECT_EQ(it.Flag54, 1);
        EXPECT_EQ(it.BoxMin.x, lo.x);
    }
    {
        // A fixed box holds the sphere's points just beyond its faces.
        TDialogDriver d;
        d.Expect("AUTOBOXa")
            .SetCheck(272, 1)
            .SetText(211, "-1")
            .SetText(212, "1")
            .SetText(213, "-1")
            .SetText(214, "1")
            .SetText(215, "0")
            .SetText(216, "0.5")
            .Press(IDOK);
        w.EditItemBox(0, false);
        EXPECT_EQ(it.Flag54, 0);
        EXPECT_EQ(it.BoxMax.z, 0.5L);
        for (std::size_t k = 0; k < std::size_t((it.MeshT + 1) * (it.MeshU + 1)); ++k) {
            EXPECT_LE(it.Points[k].z, 0.5L + 1e-13L);
            EXPECT_GE(it.Points[k].z, -1e-13L);
        }
        EXPECT_TRUE(w.IsModified());
    }
    {
        // Automatic again: recomputed from the sphere.
        TDialogDriver d;
        d.Expect("AUTOBOXa").SetCheck(272, 0).Press(IDOK);
        w.EditItemBox(0, false);
        EXPECT_EQ(it.Flag54, 1);
        EXPECT_NEAR(double(it.BoxMin.z), -1, 1e-9);  // the dialog keeps the range to its decimals
    }
}

TEST(Plot3Win, TheInventorysBoxButtonOpensTheItemBoxDialog) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    TDialogDriver d;
    d.Expect("EQUA303").Press(IDOK);
    w.ProcessCommand(kCmParametricSurface);
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    auto* inventory = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    ASSERT_NE(nullptr, inventory);
    inventory->FillList(-1);
    test::SelectRows(*inventory, {0});
    ASSERT_TRUE(inventory->IsItemEnabled(kInventoryBox));
    d.Expect("AUTOBOXa").SetCheck(272, 1).SetText(216, "0.5").Press(IDOK);
    inventory->PressButton(kInventoryBox);
    EXPECT_NE(nullptr, d.LastShown("AUTOBOXa"));
    EXPECT_EQ(w.Item(0).Flag54, 0);  // fixed
    EXPECT_EQ(w.Item(0).BoxMax.z, 0.5L);
    EXPECT_TRUE(d.Unexpected().empty());
}

TEST(Plot3Win, MeridianTexts) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    {
        TDialogDriver d;
        d.Expect("MERID").SetText(211, "2").SetText(212, "pi/4").Press(IDOK);
        w.ProcessCommand(kCmMeridian);
        EXPECT_EQ("1.00", d.LastShown("MERID")->texts.at(211));
        EXPECT_EQ("0.00", d.LastShown("MERID")->texts.at(212));
    }
    ASSERT_EQ(0, w.LastIndex());
    const PlotItem& it = w.Item(0);
    EXPECT_EQ(it.Type, kItemSpaceCurve);
    EXPECT_EQ("(2)sin(t)cos(pi/4)", it.Texts[0]);
    EXPECT_EQ("(2)sin(t)sin(pi/4)", it.Texts[1]);
    EXPECT_EQ("(2)cos(t)", it.Texts[2]);
    EXPECT_EQ(it.RangeTo.re, Pi);
    EXPECT_TRUE(it.Trees[0] && it.Trees[1] && it.Trees[2]);
    {
        // A radius that does not compile creates nothing.
        TDialogDriver d;
        d.Expect("MERID").SetText(211, "2+").Press(IDOK);
        d.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmMeridian);
    }
    EXPECT_EQ(0, w.LastIndex());
}

TEST(Plot3Win, MenuAndEnablers) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    TMenu& menu = w.GetMenu();
    EXPECT_EQ("&Integrar f(r,t) r dr dt ...", menu.GetItemText(kCmIntegratePolar));
    EXPECT_EQ(kCmIntegratePolar, menu.ItemIdAt({kOneItemMenu}, 1));
    EXPECT_EQ("&Integrar f(r,t) r dr dt ...", TPlotQWin::PolarIntegralText("&Integrar f(x,y) dx dy ..."));
    EXPECT_EQ("&Integrar r dr dt", TPlotQWin::PolarIntegralText("&Integrar"));
    menu.RunEnablers();
    EXPECT_TRUE(menu.IsEnabled(kCmExplicitSurface));
    EXPECT_FALSE(menu.IsEnabled(kCmIntegrateXY));
    EXPECT_FALSE(menu.IsEnabled(kCmFillWindow3D));
    EXPECT_TRUE(menu.IsEnabled(kCmIntrinsicCurve));
    EXPECT_FALSE(menu.IsEnabled(kCmSurfaceIntersection));
    test::AddItemThroughItsDialog(w, "EQUA301", kCmExplicitSurface);
    menu.RunEnablers();
    EXPECT_TRUE(menu.IsEnabled(kCmIntegrateXY));
    EXPECT_FALSE(menu.IsEnabled(kCmIntegratePolar));
    EXPECT_TRUE(menu.IsEnabled(kCmFillWindow3D));
    // Room: the last index below the highest index the inventory holds.
    w.Items().LastIndex = std::int16_t(w.MaxIndex() - 1);
    menu.RunEnablers();
    EXPECT_TRUE(menu.IsEnabled(kCmExplicitSurface));
    w.Items().LastIndex = w.MaxIndex();
    menu.RunEnablers();
    EXPECT_FALSE(menu.IsEnabled(kCmExplicitSurface));
    w.Items().LastIndex = 0;
}

// "Trayectoria ecua &diferencial ..." and "&Sucesiones ..." wait for a field (310) and a
// recursion (312): the tools work on those items only.
TEST(Plot3Win, TheTrajectoryAndSequenceToolsWaitForTheirItems) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    TMenu& menu = w.GetMenu();
    EXPECT_EQ("Trayectoria ecua &diferencial ...", menu.GetItemText(kCmTrajectoryTool));
    EXPECT_EQ("&Sucesiones ...", menu.GetItemText(kCmSequenceTool));
    const struct {
        int command;       // the item added first, 0 none
        const char* dialog;
        bool trajectories;
        bool sequences;
    } steps[] = {{0, nullptr, false, false},
                 {kCmExplicitSurface, "EQUA301", false, false},
                 {kCmOdeSystem, "EQUA310", true, false},
                 {kCmRecursion3D, "EQUA312", true, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        if (step.command) {
            TDialogDriver d;
            d.Expect(step.dialog).Press(IDOK);
            if (step.command != kCmExplicitSurface) d.Expect("AUTOBOXb").Press(IDOK);
            ASSERT_TRUE(w.ProcessCommand(step.command));
            EXPECT_TRUE(d.Unexpected().empty());
        }
        menu.RunEnablers();
        EXPECT_EQ(step.trajectories, menu.IsEnabled(kCmTrajectoryTool));
        EXPECT_EQ(step.sequences, menu.IsEnabled(kCmSequenceTool));
    }
}

TEST(Plot3Win, PointsAndTheFirstItemSwitchesTheAxesOn) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    const int n = w.AddPointItem(1, 2, 3);
    ASSERT_EQ(0, n);
    EXPECT_EQ("1.00000000000000", w.Item(0).Texts[0].substr(w.Item(0).Texts[0].find_first_not_of(' ')));
    EXPECT_NEAR(double(w.Item(0).BoxMin.x), 0.7, 1e-15);
    test::AddItemThroughItsDialog(w, "EQUA309", kCmPointCartesian);
    EXPECT_EQ(1, w.LastIndex());
}

// A new document frees the items and switches the axes off; the observer and the box stay.
TEST(Plot3Win, NewDocumentKeepsTheView) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    test::AddItemThroughItsDialog(w, "EQUA309", kCmPointCartesian);
    EXPECT_TRUE(w.AxesShown());  // the first item of an empty window
    w.Observer = Vec3(50, 10, 5);
    const Vec3 box = w.ViewBoxMax;
    w.NewDocument();
    EXPECT_EQ(-1, w.LastIndex());
    EXPECT_FALSE(w.AxesShown());
    EXPECT_EQ(w.Observer.x, 50);
    EXPECT_EQ(w.ViewBoxMax.x, box.x);
    EXPECT_EQ(w.DocumentName().substr(w.DocumentName().size() - 4), ".kx3");
}

// After each change of the inventory its dialog comes up beside the window while it has not been
// shown since the last new document, or while it is open: closed by the user it stays closed
// until the next new document (or document read), and a locked document that guards it keeps it
// hidden.
TEST(Plot3Win, TheInventoryComesUpWithTheNewItems) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    TInventoryDlgBase* inventory = w.toolWindows.InventoryDialog;
    ASSERT_NE(nullptr, inventory);
    ASSERT_FALSE(inventory->IsVisible());
    TDialogDriver d;
    auto addPoint = [&] {
        d.Expect("EQUA309").Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmPointCartesian));
    };
    addPoint();
    EXPECT_TRUE(inventory->IsVisible());
    EXPECT_EQ(1, inventory->GetCount(kInventoryList));
    addPoint();
    EXPECT_TRUE(inventory->IsVisible());
    EXPECT_EQ(2, inventory->GetCount(kInventoryList));
    inventory->CmClose();
    addPoint();
    EXPECT_FALSE(inventory->IsVisible());
    w.NewDocument();
    addPoint();
    EXPECT_TRUE(inventory->IsVisible());
    EXPECT_EQ(1, inventory->GetCount(kInventoryList));
    // A document read into the window after a new document brings it up too, and stays as read.
    test::TempDir dir;
    const std::string file = dir.file("inventario.kx3");
    d.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    inventory->CmClose();
    w.NewDocument();
    d.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileOpen));
    ProcessPendingEvents();
    EXPECT_TRUE(inventory->IsVisible());
    EXPECT_EQ(1, inventory->GetCount(kInventoryList));
    EXPECT_FALSE(w.IsModified());
    w.NewDocument();
    w.protection.SetPassword("clave");
    w.protection.ApplyLoadedFlags(kProtectInventory);
    addPoint();
    EXPECT_FALSE(inventory->IsVisible());
    w.protection.SetUnlocked(true);
    addPoint();
    EXPECT_TRUE(inventory->IsVisible());
    EXPECT_TRUE(d.Unexpected().empty());
}

// Ctrl+I lists the surfaces the commands added; "borrar" takes the selected row's item.
TEST(Plot3Win, TheInventoryListsTheNewSurfacesAndDeletesTheSelectedOne) {
    test::ShownWindow<TTest3Win> shown;
    TTest3Win& w = shown.w;
    TDialogDriver d;
    // An internal point (hidden from tools and lists) first, then two surfaces.
    d.Expect("EQUA309").Press(IDOK);
    w.ProcessCommand(kCmPointCartesian);
    ASSERT_EQ(0, w.LastIndex());
    w.Item(0).ToolState = -1;
    d.Expect("EQUA301").Press(IDOK);
    w.ProcessCommand(kCmExplicitSurface);
    d.Expect("EQUA303").Press(IDOK);
    w.ProcessCommand(kCmParametricSurface);
    ASSERT_EQ(2, w.LastIndex());
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    auto* list = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(list->IsVisible());
    ASSERT_EQ(2, list->GetCount(kInventoryList));
    EXPECT_EQ(w.DescribeItem(1, 1999), list->GetString(kInventoryList, 0));
    EXPECT_NE(std::string::npos, list->GetString(kInventoryList, 0).find("sin(xx+yy)/(xx+yy)"));
    EXPECT_EQ(w.DescribeItem(2, 1999), list->GetString(kInventoryList, 1));
    EXPECT_EQ(std::vector<int>{2}, list->SelectedItems()) << "the newest item is selected";
    test::SelectRows(*list, {0});
    list->PressButton(kInventoryDelete);
    ASSERT_EQ(1, w.LastIndex());
    EXPECT_EQ(kItemPoint3D, w.Item(0).Type);
    EXPECT_EQ(kItemParametricSurface, w.Item(1).Type);
    ASSERT_EQ(1, list->GetCount(kInventoryList));
    EXPECT_EQ(w.DescribeItem(1, 1999), list->GetString(kInventoryList, 0));
    EXPECT_TRUE(d.Unexpected().empty());
}

TEST(Plot3Win, TheFrameCommandOpensA3DWindowThatPaintsANewSurface) {
    ProgramWindowSlots().Clear();
    RegisterPlot3Window();
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    RunFrameWindowCommand(frame, 403, "");
    TPlot3Win* w = nullptr;
    for (TWindow* slot : frame.windowSlots)
        if (auto* made = dynamic_cast<TPlot3Win*>(slot)) w = made;
    ASSERT_NE(nullptr, w);
    EXPECT_EQ("sinnombre1.kx3", w->DocumentName());
    EXPECT_TRUE(w->IsVisible());
    driver.Expect("EQUA301").Press(IDOK);
    w->ProcessCommand(kCmExplicitSurface);
    ASSERT_EQ(0, w->LastIndex());
    EXPECT_GT(ColouredPixels(*w), 5000);
    EXPECT_TRUE(driver.Unexpected().empty());
    w->SetAutoDelete(false);
    w->Destroy();
    delete w;
    ProgramWindowSlots().Clear();
}

// A 3D window that the frame opens for `path` ("" for the menu command); null when none opened.
TPlot3Win* OpenThroughFrame(TPlotFrame& frame, const std::string& path) {
    ProgramWindowSlots().Clear();
    frame.windowSlots.fill(nullptr);
    RunFrameWindowCommand(frame, 403, path);
    return dynamic_cast<TPlot3Win*>(frame.windowSlots[0]);
}

void Close(TPlot3Win* w) {
    w->SetAutoDelete(false);
    w->Destroy();
    delete w;
    ProgramWindowSlots().Clear();
}

// Whether the inventory is shown is part of the document: read back and drawn, the document is
// as saved, the inventory as it was, and nothing asks to save it.
TEST(Plot3Win, ADocumentSavedWithItsInventoryShownOrClosedOpensAndDrawsUnchanged) {
    RegisterPlot3Window();
    PlotFrameHooks() = {};
    test::TempDir dir;
    for (const bool inventoryShown : {true, false}) {
        SCOPED_TRACE(inventoryShown);
        const std::string file = dir.file(inventoryShown ? "con.kx3" : "sin.kx3");
        {
            TDialogDriver driver;
            test::ShownWindow<TTest3Win> shown;
            driver.Expect("EQUA301").Press(IDOK);
            ASSERT_TRUE(shown.w.ProcessCommand(kCmExplicitSurface));
            TInventoryDlgBase* inventory = shown.w.toolWindows.InventoryDialog;
            ASSERT_TRUE(inventory->IsVisible());
            if (!inventoryShown) inventory->PressButton(IDCANCEL);  // its "cerrar"
            ASSERT_EQ(inventoryShown, inventory->IsVisible());
            driver.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
            ASSERT_TRUE(shown.w.ProcessCommand(kCmFileSaveAs));
            ASSERT_FALSE(shown.w.IsModified());
            ASSERT_TRUE(driver.Unexpected().empty());
        }
        TPlotFrame frame(nullptr, "Marlith");
        TDialogDriver driver;  // nothing is asked
        TPlot3Win* w = OpenThroughFrame(frame, file);
        ASSERT_NE(nullptr, w);
        ProcessPendingEvents();  // painted and drawn
        EXPECT_EQ(0, w->LastIndex());
        EXPECT_EQ(inventoryShown, w->toolWindows.InventoryDialog->IsVisible());
        EXPECT_FALSE(w->IsModified());
        EXPECT_TRUE(driver.Unexpected().empty());
        Close(w);
    }
}

TEST(Plot3Win, AKx3FileOpensWithItsItemsAndOneThatCannotBeReadNeverTakesItsName) {
    RegisterPlot3Window();
    PlotFrameHooks() = {};
    test::TempDir dir;
    const std::string good = dir.file("solido.kx3");
    {
        TDialogDriver driver;
        test::ShownWindow<TTest3Win> shown;
        driver.Expect("EQUA301").Press(IDOK);
        shown.w.ProcessCommand(kCmExplicitSurface);
        ASSERT_GE(shown.w.AddPointItem(1, 2, 3), 0);
        ASSERT_EQ(1, shown.w.LastIndex());
        driver.Expect("FILESAVE").SetText(kFileNameField, good).Press(IDOK);
        ASSERT_TRUE(shown.w.ProcessCommand(kCmFileSaveAs));
        ASSERT_TRUE(driver.Unexpected().empty());
    }
    TPlotFrame frame(nullptr, "Marlith");
    {
        TDialogDriver driver;  // nothing is asked
        TPlot3Win* w = OpenThroughFrame(frame, good);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(good, w->DocumentName());
        ProcessPendingEvents();  // painted: the title is the document's
        EXPECT_EQ("solido", w->GetCaption());
        EXPECT_TRUE(w->IsNamed());
        EXPECT_FALSE(w->IsModified());
        ASSERT_EQ(1, w->LastIndex());
        EXPECT_EQ(kItemPoint3D, w->Item(1).Type);
        EXPECT_TRUE(w->IsVisible());
        EXPECT_TRUE(driver.Unexpected().empty());
        Close(w);
    }
    // "Open last file": a window from the menu opens the newest recent file.
    {
        RecentFileList list;
        list.names[0] = good;
        list.count = 1;
        WindowMakers().recentList = [&list](TPlotFrame&, std::int32_t) -> const RecentFileList* { return &list; };
        ASSERT_TRUE(frame.ProcessCommand(CM_OPENLAST));
        ASSERT_EQ(1, frame.Options().openLastFile);
        TDialogDriver driver;
        TPlot3Win* w = OpenThroughFrame(frame, "");
        WindowMakers().recentList = {};
        frame.ProcessCommand(CM_OPENLAST);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(good, w->DocumentName());
        EXPECT_EQ(1, w->LastIndex());
        EXPECT_TRUE(driver.Unexpected().empty());
        Close(w);
    }
    // Files that cannot be read: the reader's message, an empty untitled window, and a save
    // that asks for a name instead of replacing the file.
    std::ofstream(dir.file("roto.kx3"), std::ios::binary) << std::string(40, '\x7f');
    const std::string bytes = test::ReadText(good);
    std::ofstream(dir.file("corto.kx3"), std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
    for (const char* name : {"falta.kx3", "roto.kx3", "corto.kx3"}) {
        SCOPED_TRACE(name);
        const std::string before = test::ReadText(dir.file(name));
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        TPlot3Win* w = OpenThroughFrame(frame, dir.file(name));
        ASSERT_NE(nullptr, w);
        ASSERT_NE(nullptr, driver.LastShown("OKMBOX"));
        EXPECT_EQ(res::LoadString(411), driver.LastShown("OKMBOX")->texts.at(231));
        EXPECT_EQ(-1, w->LastIndex());
        const std::string untitled = "sinnombre" + std::to_string(frame.untitledCounter);
        EXPECT_EQ(untitled + ".kx3", w->DocumentName());
        EXPECT_EQ(untitled, w->GetCaption());
        EXPECT_FALSE(w->IsNamed());
        driver.Expect("EQUA301").Press(IDOK);
        w->ProcessCommand(kCmExplicitSurface);
        EXPECT_EQ(0, w->LastIndex());
        driver.Expect("FILESAVE").Press(IDCANCEL);
        w->ProcessCommand(kCmFileSave);
        ASSERT_NE(nullptr, driver.LastShown("FILESAVE"));
        EXPECT_EQ(untitled + ".kx3", driver.LastShown("FILESAVE")->texts.at(kFileNameField));
        EXPECT_EQ(before, test::ReadText(dir.file(name)));
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(driver.Unexpected().empty());
        w->SetModified(false);
        Close(w);
    }
}

// A window is set up with its scene framed one step out; a file after version 11 keeps the box
// it stored, and only the view is fitted to that box.
TEST(Plot3Win, SetUpFramesTheSceneOneStepOutAndAStoredBoxStays) {
    RegisterPlot3Window();
    PlotFrameHooks() = {};
    test::TempDir dir;
    const std::string path = dir.file("caja.kx3");
    // The half-height the fit gives now, over the half-height the window shows.
    const auto stepsOut = [](TPlot3Win& w) {
        const Real shown = w.view.halfHeight;
        const Real cx = w.view.centreX, cy = w.view.centreY;
        w.FitWindowToBox();
        EXPECT_NEAR(double(cx), double(w.view.centreX), 1e-12);
        EXPECT_NEAR(double(cy), double(w.view.centreY), 1e-12);
        return double(shown / w.view.halfHeight);
    };
    {
        TTest3Win w;
        ASSERT_TRUE(w.Create());
        // Empty: the box of the axis tips, 0..2.
        EXPECT_EQ(0, w.ViewBoxMin.x);
        EXPECT_EQ(2, w.ViewBoxMax.z);
        EXPECT_FALSE(w.IsModified());
        EXPECT_NEAR(1.4, stepsOut(w), 1e-9);
        TDialogDriver driver;
        driver.Expect("EQUA301").Press(IDOK);
        w.ProcessCommand(kCmExplicitSurface);
        ASSERT_EQ(0, w.LastIndex());
        // A box that the items would not give.
        w.ViewBoxMin = Vec3(-7, -6, -5);
        w.ViewBoxMax = Vec3(7, 8, 9);
        driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
        w.Destroy();
    }
    TPlotFrame frame(nullptr, "Marlith");
    TDialogDriver driver;
    TPlot3Win* w = OpenThroughFrame(frame, path);
    ASSERT_NE(nullptr, w);
    ASSERT_EQ(0, w->LastIndex());
    EXPECT_EQ(-7, w->ViewBoxMin.x);
    EXPECT_EQ(-5, w->ViewBoxMin.z);
    EXPECT_EQ(8, w->ViewBoxMax.y);
    EXPECT_EQ(9, w->ViewBoxMax.z);
    EXPECT_FALSE(w->IsModified());
    EXPECT_NEAR(1.4, stepsOut(*w), 1e-9);
    EXPECT_TRUE(driver.Unexpected().empty());
    Close(w);
}

TEST(Plot3Win, LauncherMakesTheWindow) {
    RegisterPlot3Window();
    ASSERT_TRUE(bool(WindowMakers().plot3D));
    TOsbWin* made = WindowMakers().plot3D("a.kx3");
    auto* w = dynamic_cast<TPlot3Win*>(made);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(w->fileKind, kFileKind3D);
    EXPECT_EQ(w->viewState.Dimension, 3);
    EXPECT_EQ(w->viewState.ProjectionMode, kProjectPerspective);
    EXPECT_EQ(w->settingsFileName, "kx3.ini");
    delete made;
}

}  // namespace
}  // namespace marlith
