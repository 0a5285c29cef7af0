// The 2D window's tool launchers and their upkeep: one dialog per tool, the initial-value tools
// (message 109, one at a time, the mouse modes), the groups closed when their items are gone, the
// mask saved with a document, "&Ratón ..." and what clicks do in each mouse mode.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/ivp_dialogs.h"
#include "analysis/trace_dialog.h"
#include "document/core/plot_item.h"
#include "document/inventory_dialog.h"
#include "shell/core/protection.h"
#include "plot2d/mouse_data_dialog.h"
#include "plot2d/tool_rows.h"
#include "resources/core/resources.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/message_boxes.h"

namespace marlith {
namespace {

// Adds to the shared 2D window fixture a look at the message boxes shown, the pixel of a world
// point, and a way to empty the inventory that the window notices.
class ToolLaunchers2D : public Window2D {
protected:
    std::vector<std::string> Messages() { return test::MessagesShownSince(driver, seen); }
    // Tests click at world coordinates, so their points follow the view set in SetUp and not a
    // fixed pixel.
    TPoint Pixel(Real x, Real y) { return TPoint(w.WorldToPixelX(x), w.WorldToPixelY(y)); }
    // Frees every item while LastIndex still counts them; only then empties the list and tells the
    // window, whose reaction the deletion test checks.
    void DeleteAll() {
        for (int n = 0; n <= w.LastIndex(); ++n) FreePlotItem(w.Item(n));
        w.Items().LastIndex = -1;
        w.ItemsDeleted();
    }
    std::size_t seen = 0;
};

// A second command after Cancel must show the same view object again, not build a new one beside
// it.
TEST_F(ToolLaunchers2D, ASecondUseOfTheTraceCommandKeepsTheOneDialog) {
    AddItemOf(w, kItemExplicit, "", "xsin(x)");
    w.ProcessCommand(kCmCurveTrace);
    TTraceDialogView* first = w.toolWindows.CurveTraceDialog;
    ASSERT_NE(nullptr, first);
    first->TraceDialog().CmCancel();
    w.ProcessCommand(kCmCurveTrace);
    EXPECT_EQ(first, w.toolWindows.CurveTraceDialog);
    EXPECT_TRUE(first->TraceDialog().IsVisible());
}

// With no item the command shows resource string 509, opens nothing and keeps the mouse mode.
TEST_F(ToolLaunchers2D, TheDyDxToolNeedsAnItemAndOpensOnTheFirstOne) {
    w.SetMouseMode(kMouseModeCoordinates);
    w.ProcessCommand(kCmIvp11Dialog);
    EXPECT_EQ(nullptr, w.curveTools.Ivp11Dlg);
    EXPECT_EQ((std::vector<std::string>{res::LoadString(509)}), Messages());
    EXPECT_EQ(kMouseModeCoordinates, w.mouseMode);
    // The explicit item between the two dy/dx items is of another kind, and the tool must take
    // `first`, not the newest of its kind.
    const int first = AddItemOf(w, kItemOdeDyDx, "", "x-y");
    AddItemOf(w, kItemExplicit, "", "x");
    AddItemOf(w, kItemOdeDyDx, "", "y");
    w.ProcessCommand(kCmIvp11Dialog);
    auto* d = dynamic_cast<TIvp11Dlg*>(w.curveTools.Ivp11Dlg);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(first, d->ListedItem());
    EXPECT_EQ(first, w.ActiveIvpItem());
    EXPECT_EQ(kMouseModeTrajectories, w.mouseMode);
    // Only the tool's own bit is tested, so bits of other tools do not matter.
    EXPECT_EQ(kMaskIvp11Dialog, w.GetToolDialogMask() & kMaskIvp11Dialog);
    EXPECT_TRUE(Messages().empty());
}

// Four items, one of each initial-value kind, so that every tool of the table has something to
// open on.
TEST_F(ToolLaunchers2D, OneInitialValueToolIsShownAtATimeWithItsMouseMode) {
    AddItemOf(w, kItemOdeDxDt, "-y", "x");
    AddItemOf(w, kItemOdeDyDx, "", "x-y");
    AddItemOf(w, kItemRecursion, "1+abs(x)-y", "x");
    AddItemOf(w, kItemOdeOrderN, "", "2cos(t)-xdot(0)");
    // Each slot is reached through a function returning a reference, so it is read after the
    // command has filled it; the XdotTool is the only one expecting kModeText.
    const struct {
        int command;
        TDlg*& (*slot)(TPlotCWin& w);
        std::int16_t mode;
    } tools[] = {
        {kCmTrajectoryTool, [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.TrajectoryTool; },
         kMouseModeTrajectories},
        {kCmIvp11Dialog, [](TPlotCWin& w) -> TDlg*& { return w.curveTools.Ivp11Dlg; }, kMouseModeTrajectories},
        {kCmSequenceTool, [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.SequenceTool; }, kMouseModeTrajectories},
        {kCmIvp20Dialog, [](TPlotCWin& w) -> TDlg*& { return w.toolWindows.XdotTool; }, kModeText}};
    for (const auto& tool : tools) {
        w.ProcessCommand(tool.command);
        for (const auto& other : tools) {
            TDlg* d = other.slot(w);
            // The tool just launched must exist; the others may still be null.
            ASSERT_NE(nullptr, tool.slot(w));
            // Tools not yet launched in this loop have no dialog to check.
            if (!d) continue;
            EXPECT_EQ(&other == &tool, ToolShown(d)) << tool.command << " " << other.command;
        }
        EXPECT_EQ(tool.mode, w.mouseMode) << tool.command;
    }
    // Ivp20 is launched last, so of the three bits only its own may remain.
    EXPECT_EQ(kMaskIvp20Dialog, w.GetToolDialogMask() & (kMaskIvp20Dialog | kMaskIvp11Dialog | kMaskTrajectoryTool));
}

TEST_F(ToolLaunchers2D, DeletingTheLastCurvesClosesTheirToolsAndTheTransformationToolsStay) {
    AddItemOf(w, kItemExplicit, "", "xsin(x)");
    AddItemOf(w, kItemOdeDyDx, "", "x-y");
    w.ProcessCommand(kCmCurveTrace);
    w.ProcessCommand(kCmIvp11Dialog);
    ASSERT_NE(nullptr, w.toolWindows.CurveTraceDialog);
    ASSERT_NE(nullptr, w.curveTools.Ivp11Dlg);
    // A transformation tool of another helper's making: any dialog in the field.
    w.transformTools.ReflectDlg = new TDlg(&w, "ONEINPUT");
    // Made modeless so it is a live dialog like the launched tools, and the deletion must pass it
    // by.
    w.transformTools.ReflectDlg->CreateModeless();
    DeleteAll();
    EXPECT_EQ(nullptr, w.toolWindows.CurveTraceDialog);
    EXPECT_EQ(nullptr, w.curveTools.Ivp11Dlg);
    EXPECT_NE(nullptr, w.transformTools.ReflectDlg);
    // Coordinates here, although the mode was trajectories while the Ivp11 tool was open.
    EXPECT_EQ(kMouseModeCoordinates, w.mouseMode) << "the trajectory clicks end with the last tool";
    EXPECT_EQ(0, w.GetToolDialogMask());
    // Seeded unlike the expected -1, -1, 0, so each of the three must be written by the call.
    std::int16_t a = 0, b = 0, c = 1;
    w.GetRiemDialogState(a, b, c);
    EXPECT_EQ((std::array<std::int16_t, 3>{-1, -1, 0}), (std::array<std::int16_t, 3>{a, b, c}));
}

// A trace dialog's view over a plain dialog.
class PlainTraceView : public TTraceDialogView {
public:
    // The view owns its dialog and its flags do nothing, so the row test can place a trace view
    // without a real trace dialog.
    explicit PlainTraceView(TWindow* parent) : dialog_(parent, "ONEINPUT") {}
    TDlg& TraceDialog() override { return dialog_; }
    bool IsClosedFlag() const override { return false; }
    void ClearClosedFlag() override {}
    void ResetSliderRange() override {}

private:
    // Lives as long as the view, so its address serves as the key in the test's map.
    TDlg dialog_;
};

TEST_F(ToolLaunchers2D, EachToolRowReadsAndClosesItsOwnDialog) {
    // Every place the window keeps a tool dialog in, each given a dialog of its own.
    std::vector<TDlg**> places = {
        &w.transformTools.ReflectDlg, &w.transformTools.RotateDlg, &w.transformTools.TranslateDlg,
        &w.curveTools.ShadeDlg, &w.curveTools.InterDlg, &w.curveTools.ZerosDlg,
        &w.integrationTools.SurfRevDlg, &w.integrationTools.RiemDlg, &w.transformTools.RoulDlg,
        &w.transformTools.EvolDlg, &w.integrationTools.AreaDlg, &w.integrationTools.RevolveDlg,
        &w.curveTools.ExtremesDlg, &w.curveTools.Ivp11Dlg, &w.integrationTools.SectionDlg,
        &w.integrationTools.VolTwoDlg, &w.toolWindows.DistanceDialog, &w.toolWindows.ImplicitShadeDialog,
        &w.toolWindows.CombinationDialog, &w.toolWindows.LineIntegralDialog, &w.toolWindows.ArcLengthDialog,
        &w.toolWindows.TrajectoryTool, &w.toolWindows.SequenceTool, &w.toolWindows.XdotTool,
        &w.toolWindows.ManyPointsDialog};
    // Keyed by dialog; each check reads its slot when called, since the lambda holds the slot's
    // address.
    std::map<const TDlg*, std::function<bool()>> gone;
    for (TDlg** slot : places) {
        *slot = new TDlg(&w, "ONEINPUT");
        gone[*slot] = [slot] { return *slot == nullptr; };
    }
    // The two trace views are keyed by their inner dialog, as the rows hand back TDlg pointers.
    for (TTraceDialogView** view : {&w.toolWindows.CurveTraceDialog, &w.toolWindows.TrajectoryTraceDialog}) {
        *view = new PlainTraceView(&w);
        gone[&(*view)->TraceDialog()] = [view] { return *view == nullptr; };
    }
    // The rows see each dialog once.
    const std::vector<ToolDialogRow>& rows = ToolDialogRows();
    std::set<const TDlg*> seen;
    for (const ToolDialogRow& row : rows) {
        const TDlg* d = row.dialog(w);
        // A row returning a dialog that was never placed fails here.
        ASSERT_TRUE(gone.count(d)) << "row " << (&row - rows.data());
        EXPECT_TRUE(seen.insert(d).second) << "row " << (&row - rows.data());
    }
    // 25 slots and 2 trace views give 27 entries; with no row seen twice, this means 27 rows that
    // cover them all.
    EXPECT_EQ(gone.size(), seen.size());
    // Closing a row clears the place its dialog came from, and no other.
    std::set<const TDlg*> closed;
    for (const ToolDialogRow& row : rows) {
        // Read before closing, since afterwards the slot holds null.
        const TDlg* d = row.dialog(w);
        row.close(w);
        closed.insert(d);
        EXPECT_EQ(nullptr, row.dialog(w)) << "row " << (&row - rows.data());
        // After k rows, exactly the k closed dialogs have null slots: a row must not clear another
        // row's place.
        for (const auto& [dialog, isGone] : gone)
            EXPECT_EQ(closed.count(dialog) == 1, isGone()) << "row " << (&row - rows.data());
    }
}

// ---- "&Ratón ..." ----

TEST_F(ToolLaunchers2D, TheMouseDataDialogChoosesTheItemThatTakesTheClickedPoints) {
    // Two items, so the dialog's list is expected to hold 2 entries.
    AddItemOf(w, kItemExplicit, "", "x");
    AddItemOf(w, kItemExplicit, "", "xx");
    // Box mode first, so a change of mode by the dialog shows.
    w.SetMouseMode(kModeBox);
    // "no datos": no item, the mode stays.
    driver.Expect("LBDATA").Press(IDOK);
    w.ProcessCommand(kCmMouseData);
    EXPECT_EQ(-1, w.MouseDataItem);
    EXPECT_EQ(kModeBox, w.mouseMode);
    ASSERT_FALSE(driver.Shown().empty());
    // With MouseDataItem at -1 the dialog opens with "no datos" checked.
    EXPECT_EQ(1, driver.Shown().back().checks.at(kMouseDataNone));
    EXPECT_EQ(2u, driver.Shown().back().lists.at(kMouseDataList).size());
    // An item chosen while "no datos" is set leaves the entry at -1.
    driver.Expect("LBDATA").Select(kMouseDataList, 1).Press(IDOK);
    w.ProcessCommand(kCmMouseData);
    EXPECT_EQ(-1, w.MouseDataItem);
    // The second radio takes the chosen item, and the left button reads coordinates.
    driver.Expect("LBDATA").Select(kMouseDataList, 1).SetCheck(kMouseDataNone, 0).SetCheck(kMouseDataItem, 1).Do(
        [](TDialog& d) { d.EvControlNotify(kMouseDataItem, TNotify::Clicked); });
    w.ProcessCommand(kCmMouseData);
    // Index 1 is the second item, "xx".
    EXPECT_EQ(1, w.MouseDataItem);
    EXPECT_EQ(kModeCoordinates, w.mouseMode);
    // The menu entry carries a check mark while an item takes the points.
    EXPECT_TRUE(w.GetMenu().IsChecked(kCmMouseData));
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST_F(ToolLaunchers2D, EachClickPlaceOfTheCoordinateModeGivesTheItemOneCursorRecord) {
    const int n = AddItemOf(w, kItemExplicit, "", "x");
    w.MouseDataItem = std::int16_t(n);
    w.SetMouseMode(kModeCoordinates);
    // Down and up at the same pixel make one click.
    const auto click = [&](Real x, Real y) {
        w.EvLButtonDown(MK_LBUTTON, Pixel(x, y));
        w.EvLButtonUp(0, Pixel(x, y));
    };
    click(1, 2);
    click(1, 2);
    // Three clicks at two places: the repeat at (1, 2) must not add a third record.
    click(-2, 3);
    int records = 0;
    // The list head is the newest record, so the walk runs newest to oldest.
    for (const DataRecord* r = w.Item(n).DataRecords.get(); r; r = r->Next) {
        ++records;
        EXPECT_EQ(40, r->Kind);
        EXPECT_EQ("cursor", r->Name);
        // Kind 40 with two values, x and y.
        EXPECT_EQ(2, r->Count);
    }
    EXPECT_EQ(2, records);
    const DataRecord* newest = w.Item(n).DataRecords.get();
    ASSERT_NE(nullptr, newest);
    // Two pixels of tolerance, as a click lands on a pixel and not on the exact point.
    EXPECT_NEAR(-2, double(newest->Values[0]), 2 * double(w.view.unitsPerPixelX));
    EXPECT_NEAR(3, double(newest->Values[1]), 2 * double(w.view.unitsPerPixelY));
}

TEST_F(ToolLaunchers2D, TheRightButtonZoomsTenfoldInTheBoxModeAndRecentresInTheCoordinateMode) {
    const Real width = w.view.halfWidth;
    w.SetMouseMode(kModeBox);
    w.EvRButtonDown(0, Pixel(2, 1));
    // Tenfold: halfWidth becomes width / 10, centred on the click within 0.05, which allows for
    // rounding to a pixel.
    EXPECT_NEAR(double(width / 10), double(w.view.halfWidth), 1e-12);
    EXPECT_NEAR(2, double(w.view.centreX), 0.05);
    EXPECT_NEAR(1, double(w.view.centreY), 0.05);
    const Real zoomed = w.view.halfWidth;
    w.SetMouseMode(kModeCoordinates);
    // In coordinate mode the width stays the zoomed one; pixels are now ten times smaller, so 0.01
    // suffices for the centre.
    w.EvRButtonDown(0, Pixel(2.1L, 1));
    EXPECT_EQ(zoomed, w.view.halfWidth);
    EXPECT_NEAR(2.1, double(w.view.centreX), 0.01);
}

TEST_F(ToolLaunchers2D, TrajectoryClicksStartSolutionsOnlyWithAnOpenTool) {
    const int n = AddItemOf(w, kItemOdeDyDx, "", "x-y");
    w.SetMouseMode(kMouseModeTrajectories);
    // Without an open tool the start answers 9 and the right click adds no solution.
    EXPECT_EQ(9, w.StartTrajectoryAt(Pixel(1, 1), false));
    w.EvRButtonDown(0, Pixel(1, 1));
    EXPECT_EQ(nullptr, w.Item(n).SubCurves.get());
    w.ProcessCommand(kCmIvp11Dialog);
    ASSERT_NE(nullptr, w.curveTools.Ivp11Dlg);
    w.EvRButtonDown(0, Pixel(1, 1));
    ASSERT_NE(nullptr, w.Item(n).SubCurves.get());
    EXPECT_NEAR(1, double(w.Item(n).SubCurves->Start.x), 2 * double(w.view.unitsPerPixelX));
    // A step below 1e-16 starts nothing and answers 6.
    w.curveTools.Ivp11Dlg->SetItemText(kIvpStep, "0");
    EXPECT_EQ(6, w.StartTrajectoryAt(Pixel(2, 1), false));
    // The refused start at (2, 1) leaves only the initial point of the first solution.
    EXPECT_EQ(1, CountInitialPoints(w.Item(n).SubCurves.get()));
}

}  // namespace
}  // namespace marlith

namespace marlith {
namespace {

// After each change of the inventory the inventory dialog comes up again, unless the user closed
// it or a locked document guards it; a document read brings back even a closed one.
TEST_F(ToolLaunchers2D, TheInventoryComesBackAfterEachNewItemUntilTheUserClosesIt) {
    TInventoryDlgBase* inventory = w.toolWindows.InventoryDialog;
    // The dialog exists from the start, hidden until the first change.
    ASSERT_NE(nullptr, inventory);
    ASSERT_FALSE(inventory->IsVisible());
    // Enters the formula in edit 212 of the curve dialog and requires every expected step to be
    // used.
    auto addCurve = [&](const std::string& f) {
        driver.Expect("EQUA201").SetText(212, f).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmNewExplicit));
        ASSERT_TRUE(driver.AllUsed());
    };
    addCurve("x^2");
    EXPECT_TRUE(inventory->IsVisible());
    // One entry after the first curve.
    EXPECT_EQ(1, inventory->GetCount(kInventoryList));
    // Closed by the user: it stays closed while items come.
    inventory->CmClose();
    addCurve("x^3");
    EXPECT_FALSE(inventory->IsVisible());
    // A document read marks the inventory for a refresh: the next paint shows it again.
    w.SetModified(false);
    w.windowOptions.InventoryRefreshPending = true;
    // Painting now handles the pending flag; without UpdateWindow the paint would not happen
    // within the test.
    w.Invalidate(false);
    w.UpdateWindow();
    EXPECT_FALSE(w.windowOptions.InventoryRefreshPending);
    EXPECT_TRUE(inventory->IsVisible());
    // Two entries: the refresh also lists the curve added while the dialog was closed.
    EXPECT_EQ(2, inventory->GetCount(kInventoryList));
    EXPECT_FALSE(w.IsModified()) << "a document just read stays unmodified";
    // A locked document that guards its inventory keeps it hidden; unlocked it shows.
    inventory->Show(TShowCmd::Hide);
    // A password with the protect-inventory flag makes a locked document that guards its
    // inventory.
    w.protection.SetPassword("clave");
    w.protection.ApplyLoadedFlags(kProtectInventory);
    addCurve("x^4");
    EXPECT_FALSE(inventory->IsVisible());
    // Once unlocked, the next change shows the dialog again.
    w.protection.SetUnlocked(true);
    addCurve("x^5");
    EXPECT_TRUE(inventory->IsVisible());
}

}  // namespace
}  // namespace marlith
