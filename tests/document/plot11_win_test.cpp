// Plot-window layer 11: the commands and enablers of the tool dialogs, the editing mark, a new
// document, the inventory dialog's placement, the time and phase windows that follow the
// trajectories, the open-window mask, and a document saved and opened that brings its dialogs
// and tool windows back.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/combo_dlg.h"
#include "document/derived_ops.h"
#include "formula/core/params.h"
#include "base/file_io.h"
#include "document/param_dialogs.h"
#include "document/plot11_win.h"
#include "document/settings_dialog.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/screen.h"
#include "resources/core/resources.h"
#include "resources/core/command_ids.h"
#include "shell/core/protection.h"
#include "tests/canvas/shown_window.h"
#include "shell/core/settings_block.h"
#include "tests/document/core/plot_file_fixtures.h"
#include "tests/document/dialogs_support.h"
#include "tests/document/tool_template.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// Kinds list for the trajectory tool's combo dialog, ended by the negative terminator.
const std::int16_t kTrajectoryKinds[] = {210, -1};

// A window that follows the trajectories and records what it was given.
class TFollowerWin : public TWindow, public TTrajectoryFollower {
public:
    // Stands in for a time or phase window. The closed flag starts true and is cleared when the
    // window opens, so a test can close it again by setting closed.
    explicit TFollowerWin(const std::string& title) : TWindow(nullptr, title) {}
    TWindow& FollowerWindow() override { return *this; }
    bool IsClosedFlag() const override { return closed; }
    void ClearClosedFlag() override { closed = false; }
    // Each callback only stores or appends what it was given, so a test can check which
    // trajectories and segments reached this window.
    void TakeDrawingSettings(Real tolerance, bool black) override {
        closedCurveTolerance = tolerance;
        blackDrawing = black;
    }
    void TakeTolerances(const FollowerTolerances& t) override { tolerances = t; }
    void InvalidateScene() override { ++sceneInvalidations; }
    void DrawTrajectoryRecord(int item, InitialPoint&) override { records.push_back(item); }
    // Keeps only each segment's time, the one value the tests compare.
    void FollowSegment(Real, Real t, const Vec3&, const Vec3&, const ItemPen&) override { segmentTimes.push_back(t); }
    void Repaint() override { ++repaints; }

    bool closed = true;
    Real closedCurveTolerance = 0;
    bool blackDrawing = false;
    FollowerTolerances tolerances;
    int sceneInvalidations = 0;
    std::vector<int> records;
    std::vector<Real> segmentTimes;
    int repaints = 0;
};

class TLayer11Win : public test::TWiredPlotWin {
public:
    // Defaults to a plane window named sinnombre1.kx2; pass 3 as the dimension for space.
    explicit TLayer11Win(const std::string& name = "sinnombre1.kx2", int dimension = 2)
        : test::TWiredPlotWin(name, dimension) {}

    // Counts the calls, so tests can tell whether NewDocument really cleared the document, then
    // clears through the base.
    void ClearDocument() override {
        ++cleared;
        test::TWiredPlotWin::ClearDocument();
    }
    // An item of `type` with its texts compiled; its index.
    int Add(int type, const std::string& text1 = "x") {
        // Every item spans -5 to 5 and is compiled at once, so enablers and recompilation see its
        // trees.
        EXPECT_TRUE(AddItem(type, -5, 5, "", text1));
        CompileItem(LastIndex());
        return LastIndex();
    }

    // Logs every call and builds the modeless combo dialog only the first time. It then shows the
    // dialog and clears its closed flag, so a second opening reuses the same object.
    void OpenTrajectoryTool() override {
        log.push_back("trajectory");
        if (!toolWindows.TrajectoryTool) {
            toolWindows.TrajectoryTool = new TComboDlg(this, test::ToolTemplate(false), kTrajectoryKinds);
            toolWindows.TrajectoryTool->CreateModeless();
        }
        toolWindows.TrajectoryTool->Show(TShowCmd::Show);
        toolWindows.TrajectoryTool->ClearClosedFlag();
    }
    // These openings only log, so a test can read which tools a mask or a file reopened and in
    // what order.
    void OpenIvp11Dialog() override { log.push_back("dy/dx"); }
    void OpenSequenceTool() override { log.push_back("sequence"); }
    void OpenIvp20Dialog() override { log.push_back("xdot"); }
    // Both factories log "time n" or "phase n", record the title and return a new follower. The
    // mask test expects no log line for a follower that already exists.
    TTrajectoryFollower* CreateTimeWindow(int n, const std::string& title, bool) override {
        log.push_back("time " + std::to_string(n));
        titles.push_back(title);
        return new TFollowerWin(title);
    }
    TTrajectoryFollower* CreatePhaseWindow(int n, const std::string& title, bool) override {
        log.push_back("phase " + std::to_string(n));
        titles.push_back(title);
        return new TFollowerWin(title);
    }
    // Records whether RecomputingAfterLoad was set at each call instead of recomputing. This
    // separates a recompute during loading from one after a user change.
    void RecalcDerived(int n) override { recalcDuringLoad.push_back(compileOptions.RecomputingAfterLoad); }

    // static_cast suffices because only these factories fill the slots, each with a TFollowerWin;
    // an empty slot stays null.
    TFollowerWin* Time(int n) { return static_cast<TFollowerWin*>(toolWindows.TimeWindows[std::size_t(n)]); }
    TFollowerWin* Phase(int n) { return static_cast<TFollowerWin*>(toolWindows.PhaseWindows[std::size_t(n)]); }

    int cleared = 0;
    std::vector<std::string> log;
    std::vector<std::string> titles;
    std::vector<bool> recalcDuringLoad;
};

// Builds an enabler for id, lets the window decide, and reads back its verdict.
bool Enabled(TWindow& w, int id) {
    TCommandEnabler ce(id);
    w.EnableCommand(ce);
    return ce.Enabled();
}

// "Guardar como" to `path` through the file dialog.
void SaveAs(TDialogDriver& driver, TLayer11Win& w, const std::string& path) {
    // Queues the file name and OK before the command. An ASSERT failure returns from this helper.
    // The name check confirms that the document took the new path.
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_TRUE(driver.Unexpected().empty());
    EXPECT_EQ(path, w.DocumentName());
}

// A new document filled by `fill` and saved as `path`.
void SaveNewDocument(const std::string& path, const std::function<void(TLayer11Win&)>& fill) {
    // The driver and window live only for this call, so the file is written and the window gone
    // before a test opens the file elsewhere.
    TDialogDriver driver;
    test::ShownWindow<TLayer11Win> shown("sinnombre1.kx2");
    fill(shown.w);
    SaveAs(driver, shown.w, path);
}

class Layer11 : public ::testing::Test {
protected:
    TDialogDriver driver;
    test::ShownWindow<TLayer11Win> shown;
    TLayer11Win& w = shown.w;
};

// ---- commands and enablers ----

TEST_F(Layer11, EnablersFollowTheItemsThatAreNotHiddenFromTools) {
    struct Case {
        std::vector<int> types;
        int command;
        bool enabled;
    } cases[] = {
        {{}, kCmShowInventory, false},
        {{201}, kCmShowInventory, true},
        {{}, kCmDataWindow, false},
        {{202}, kCmDataWindow, true},
        {{209}, kCmDistance, false},
        {{209, 209}, kCmDistance, true},
        {{209, 201}, kCmDistance, false},
        {{210}, kCmLineIntegral, false},
        {{210, 203}, kCmLineIntegral, true},
        {{203}, kCmLineIntegral, false},
        {{204}, kCmPointList, false},
        {{203}, kCmPointList, true},
        {{209}, kCmArcLength, false},
        {{202}, kCmArcLength, true},
        {{204}, kCmCombination, false},
        {{212}, kCmCombination, true},
        {{401}, kCmCombination, false},
    };
    // Each case starts from an empty document. Distance needs two 209 items; one 209 beside
    // another type is not enough. The line integral needs 210 together with an item such as 203.
    for (const Case& c : cases) {
        w.ClearDocument();
        for (int type : c.types) w.Add(type);
        EXPECT_EQ(c.enabled, Enabled(w, c.command)) << "command " << c.command << " with " << c.types.size() << " items";
    }
    // An item hidden from tools does not count.
    w.ClearDocument();
    w.Add(209);
    // Add returns the new index, so only the second 209 is marked ToolState -1. With it hidden
    // from tools, one 209 remains and distance is disabled.
    w.Item(w.Add(209)).ToolState = -1;
    EXPECT_FALSE(Enabled(w, kCmDistance));
}

TEST(Layer11ThreeD, TheCombinationAndLineIntegralOfASpaceWindow) {
    TDialogDriver driver;
    // A space window named with .kx3 and dimension 3, where plane types no longer count.
    test::ShownWindow<TLayer11Win> shown("sinnombre1.kx3", 3);
    TLayer11Win& w = shown.w;
    w.Add(310);
    EXPECT_TRUE(Enabled(w, kCmCombination)) << "a 3D differential equation keeps the combination";
    EXPECT_FALSE(Enabled(w, kCmLineIntegral));
    w.Add(304);
    EXPECT_TRUE(Enabled(w, kCmLineIntegral));
    w.ClearDocument();
    w.Add(201);
    EXPECT_FALSE(Enabled(w, kCmCombination)) << "a plane type does not count in space";
}

TEST_F(Layer11, AToolCommandCreatesItsDialogOnceAndShowsIt) {
    w.Add(201);
    // The first command creates the arc length dialog. Hiding it as closed and repeating the
    // command must show the same object again with its closed flag cleared.
    ASSERT_TRUE(w.ProcessCommand(kCmArcLength));
    TDlg* first = w.toolWindows.ArcLengthDialog;
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->IsVisible());
    first->HideAsClosed();
    w.ProcessCommand(kCmArcLength);
    EXPECT_EQ(first, w.toolWindows.ArcLengthDialog);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(first->IsClosedFlag());
    // Dialogs that no layer makes yet leave nothing behind.
    w.ProcessCommand(kCmPointList);
    EXPECT_EQ(nullptr, w.toolWindows.PointListDialog);
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST_F(Layer11, StaleDialogsCloseWhenTheirItemsAreGoneOrWhenForced) {
    w.Add(201);
    w.Add(210);
    w.ProcessCommand(kCmArcLength);
    w.ProcessCommand(kCmTrajectoryTool);
    ASSERT_NE(nullptr, w.toolWindows.ArcLengthDialog);
    ASSERT_NE(nullptr, w.toolWindows.TrajectoryTool);
    // With item 0 hidden, no item supports arc length, so the unforced pass closes that dialog.
    // The trajectory tool survives until the forced pass closes it regardless.
    w.Item(0).ToolState = -1;  // hidden from tools: as good as gone
    w.CloseStaleDialogs(false);
    EXPECT_EQ(nullptr, w.toolWindows.ArcLengthDialog);
    EXPECT_NE(nullptr, w.toolWindows.TrajectoryTool) << "its dx/dt equation remains";
    w.CloseStaleDialogs(true);
    EXPECT_EQ(nullptr, w.toolWindows.TrajectoryTool);
}

// ---- the editing mark and a new document ----

TEST_F(Layer11, WhileAnEntryDialogIsOpenItemsMustNotChange) {
    EXPECT_TRUE(w.CheckNotEditing());
    // After SetItemEditing(false), CheckNotEditing returns false and shows message 511 in an OK
    // box, which the queued OK answers.
    w.SetItemEditing(false);
    driver.Expect("OKMBOX").Press(IDOK);
    EXPECT_FALSE(w.CheckNotEditing());
    ASSERT_NE(nullptr, driver.LastShown("OKMBOX"));
    EXPECT_EQ(res::LoadString(511), driver.LastShown("OKMBOX")->texts.at(231));

    // A new document is refused too, with the same message.
    w.Add(201);
    // NewDocument runs the same check: the message shows again, nothing is cleared, item 0 stays
    // and the name is unchanged.
    driver.Expect("OKMBOX").Press(IDOK);
    w.NewDocument();
    EXPECT_EQ(0, w.cleared);
    EXPECT_EQ(0, w.LastIndex());
    EXPECT_EQ("sinnombre1.kx2", w.DocumentName());

    // SetItemEditing(true) lifts the block, and every queued answer must have been used by now.
    w.SetItemEditing(true);
    EXPECT_TRUE(w.CheckNotEditing());
    EXPECT_TRUE(driver.AllUsed());
}

TEST(Layer11NewDocument, IsNamedSinnombreWithTheWindowsExtension) {
    // The old name is curvas.kx2 even for dimension 3, so the new extension follows the dimension,
    // not the old name.
    for (auto [dimension, expected] : {std::pair{2, "sinnombre.kx2"}, std::pair{3, "sinnombre.kx3"}}) {
        TDialogDriver driver;
        test::ShownWindow<TLayer11Win> shown("curvas.kx2", dimension);
        TLayer11Win& w = shown.w;
        w.Add(dimension == 3 ? 301 : 201);
        // The inventory is shown and the view marked moved first. This lets the test see
        // NewDocument hide the inventory, mark it unplaced and reset ViewMoved.
        w.ShowInventory();
        ASSERT_TRUE(w.toolWindows.InventoryDialog->IsVisible());
        w.viewState.ViewMoved = true;
        w.NewDocument();
        EXPECT_EQ(expected, w.DocumentName());
        EXPECT_EQ(1, w.cleared);
        EXPECT_EQ(-1, w.LastIndex());
        EXPECT_FALSE(w.viewState.ViewMoved);
        EXPECT_FALSE(w.toolWindows.InventoryDialog->IsVisible());
        EXPECT_TRUE(w.toolWindows.InventoryUnplaced);
        EXPECT_TRUE(driver.Unexpected().empty());
    }
}

TEST_F(Layer11, ChangedUserFunctionsRecompileTheUsersItemsAndTheDerivedOnes) {
    // Three compiled items: plain, hidden from tools, and derived. Their Trees[1] are then
    // dropped, so only a recompile can bring a tree back.
    const int plain = w.Add(201, "x^2");
    const int hidden = w.Add(201, "x^3");
    const int derived = w.Add(201, "x");
    w.Item(hidden).ToolState = -1;
    w.Item(derived).Derivation = 1;
    for (int n : {plain, hidden, derived}) w.Item(n).Trees[1].reset();
    w.ClearModified();
    // Only plain is recompiled. The derived item goes through RecalcDerived once, outside loading,
    // hence the single false. The document is marked modified.
    w.UserFunctionsChanged();
    EXPECT_TRUE(w.Item(plain).Trees[1]);
    EXPECT_FALSE(w.Item(hidden).Trees[1]) << "an item hidden from tools is left alone";
    EXPECT_FALSE(w.Item(derived).Trees[1]) << "derived items are recomputed, not compiled";
    EXPECT_EQ((std::vector<bool>{false}), w.recalcDuringLoad);
    EXPECT_TRUE(w.IsModified());
}

// ---- the inventory dialog ----

TEST(Layer11Inventory, FirstPlaceIsRightOfTheWindowElseLeftElseFifty) {
    struct Case {
        TRect window;
        int screenWidth;
        int x;
    } cases[] = {
        {TRect(100, 20, 620, 500), 1280, 630},   // room on the right
        {TRect(400, 30, 920, 500), 1000, 90},    // width 300: 930 + 300 > 1000, so 400 - 300 - 10
        {TRect(100, 20, 620, 500), 900, 50},     // left of the screen edge
        {TRect(310, 20, 830, 500), 1000, 50},    // exactly at the edge: x = 0
    };
    // The cases imply a 300-wide dialog and a 10-pixel gap. It goes at right+10 when that fits,
    // else at left-300-10 when that is above 0, else at 50. On a 900 screen, 630+300 overflows and
    // 100-300-10 is negative, giving 50. 310-300-10 = 0 also gives 50, so 0 is not accepted. y is
    // the window's top.
    for (const Case& c : cases) {
        const TPoint p = TPlot11Win::PlaceInventoryDialog(c.window, c.screenWidth);
        EXPECT_EQ(c.x, p.x) << c.window.left << " " << c.screenWidth;
        EXPECT_EQ(c.window.top, p.y);
    }
}

TEST_F(Layer11, TheInventoryIsPlacedOnceAndAgainAfterANewDocument) {
    // A fixed 1280x1024 screen makes the placement predictable; it is released at the end.
    FixScreenSize(TSize(1280, 1024));
    w.MoveWindow(TRect(40, 30, 540, 430));
    ProcessPendingEvents();
    w.Add(201);
    // Cleared here so the check below shows that showing the inventory by itself marks the
    // document modified.
    w.ClearModified();
    w.ProcessCommand(kCmShowInventory);
    TInventoryDlgBase* d = w.toolWindows.InventoryDialog;
    ASSERT_TRUE(d->IsVisible());
    EXPECT_TRUE(w.IsModified()) << "whether the inventory is shown is saved";
    // The frame may add a pixel or two to what the dialog was moved to.
    const TPoint expected = TPlot11Win::PlaceInventoryDialog(w.GetWindowRect(), 1280);
    const int placed = d->GetWindowRect().left;
    EXPECT_NEAR(expected.x, placed, 2);
    EXPECT_NE(std::string::npos, d->GetCaption().find("[sinnombre1"));
    // Moves the dialog to x 700 as a user would. A second showing must leave it there. After
    // NewDocument marks it unplaced, the next showing puts it back at the first place.
    d->MoveWindow(TRect(700, 300, 700 + d->GetWindowRect().Width(), 300 + d->GetWindowRect().Height()));
    const int moved = d->GetWindowRect().left;
    w.ShowInventory();
    EXPECT_EQ(moved, d->GetWindowRect().left) << "a second showing does not move it";
    w.NewDocument();
    w.ShowInventory();
    EXPECT_EQ(placed, d->GetWindowRect().left);
    ReleaseScreenSize();
}

TEST_F(Layer11, TheSettingsDialogFirstOpensBelowTheInventoryBesideTheWindow) {
    FixScreenSize(TSize(1280, 1024));
    w.MoveWindow(TRect(40, 30, 540, 430));
    ProcessPendingEvents();
    w.Add(201);
    w.ProcessCommand(kCmShowInventory);
    // Read before the settings dialog opens, so the two positions can be compared.
    const TRect inventory = w.toolWindows.InventoryDialog->GetWindowRect();
    w.ProcessCommand(896);
    TSettDlg* s = w.SettingsDialog();
    ASSERT_NE(nullptr, s);
    EXPECT_TRUE(s->IsVisible());
    EXPECT_FALSE(s->Loading());
    // Both captions carry the document name without its extension, in brackets.
    EXPECT_EQ("arreglos [sinnombre1]", s->GetCaption());
    const TRect settings = s->GetWindowRect();
    // (the window system may shift a moved window by its frame)
    EXPECT_NEAR(w.GetWindowRect().top + inventory.Height() + 10, settings.top, 40);
    EXPECT_GE(settings.top, inventory.bottom) << "the two do not overlap";
    EXPECT_NEAR(inventory.left, settings.left, 4);
    ReleaseScreenSize();
}

TEST_F(Layer11, AGuardedInventoryStaysHiddenWhenThePasswordIsRefused) {
    // The inventory is protected by a password and the prompt is cancelled, so the dialog stays
    // hidden.
    w.protection.SetPassword("clave");
    w.protection.ApplyLoadedFlags(kProtectInventory);
    driver.Expect("ASKPW").Press(IDCANCEL);
    w.ShowInventory();
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_FALSE(w.toolWindows.InventoryDialog->IsVisible());
}

// ---- time and phase windows ----

TEST_F(Layer11, TrajectoriesReachTheOpenFollowersUnlessTheViewMoved) {
    // The closed-curve tolerance set here is what each follower receives through
    // TakeDrawingSettings when it opens.
    w.trajectories.ClosedCurveTolerance = 1.5L;
    w.ProcessCommand(631);
    w.ProcessCommand(636);
    ASSERT_NE(nullptr, w.Time(1));
    ASSERT_NE(nullptr, w.Phase(2));
    // The titles come from resource strings 162 and 330, in the order the windows were made.
    EXPECT_EQ((std::vector<std::string>{res::LoadString(162), res::LoadString(330)}), w.titles);
    EXPECT_FALSE(w.titles[0].empty());
    EXPECT_EQ(1.5L, w.Time(1)->closedCurveTolerance);
    EXPECT_TRUE(w.Time(1)->FollowerWindow().IsVisible());
    EXPECT_FALSE(w.Time(1)->IsClosedFlag());

    // Recomputing the view sends the world-unit tolerances and the base step to the open
    // followers.
    w.RecomputeView();
    EXPECT_EQ(w.trajectories.ZeroVectorToleranceWorld, w.Phase(2)->tolerances.zeroVector);
    EXPECT_EQ(w.trajectories.ClosedCurveToleranceWorld, w.Phase(2)->tolerances.closedDistance);
    EXPECT_EQ(w.trajectories.PlanarityToleranceWorld, w.Phase(2)->tolerances.closedMinimumPath);
    EXPECT_EQ(w.trajectories.BaseStep, w.Phase(2)->tolerances.step);

    // Trajectory 4 reaches both followers, and its segment reaches the phase window. Once the
    // phase window is closed, 5 reaches only the time window. Once the view has moved, 6 reaches
    // neither. InvalidateDependents leaves the time window unrepainted.
    InitialPoint record;
    w.StartTrajectory(4, record);
    w.ForwardTrajectoryPoint(0, 0.25L, Vec3(0, 0, 0), Vec3(1, 1, 0), ItemPen{});
    w.Phase(2)->closed = true;
    w.StartTrajectory(5, record);
    w.viewState.ViewMoved = true;
    w.StartTrajectory(6, record);
    w.InvalidateDependents();
    EXPECT_EQ((std::vector<int>{4, 5}), w.Time(1)->records);
    EXPECT_EQ((std::vector<int>{4}), w.Phase(2)->records);
    EXPECT_EQ((std::vector<Real>{0.25L}), w.Phase(2)->segmentTimes);
    EXPECT_EQ(0, w.Time(1)->repaints);
}

TEST_F(Layer11, TheMaskNamesTheShownWindowsAndReopensThemInBitOrder) {
    EXPECT_EQ(0, w.GetToolDialogMask());
    // The three windows give bits 2, 16 and 128. After the phase window and the tool close, only 2
    // remains: a closed window drops out of the mask.
    w.ProcessCommand(631);
    w.ProcessCommand(634);
    w.ProcessCommand(kCmTrajectoryTool);
    EXPECT_EQ(2 | 16 | 128, w.GetToolDialogMask());
    w.Phase(0)->closed = true;
    w.toolWindows.TrajectoryTool->HideAsClosed();
    EXPECT_EQ(2, w.GetToolDialogMask());

    w.log.clear();
    // 0x7ff asks for eleven windows. The factories log only when they create a window, while the
    // tool overrides log on every call. So the existing time 1 and phase 0 windows are shown again
    // with no log line, and phase 0's closed flag is cleared.
    w.ReopenToolWindows(0x7ff);
    EXPECT_EQ((std::vector<std::string>{"time 0", "time 2", "time 3", "trajectory", "dy/dx", "sequence", "phase 1",
                                        "phase 2", "xdot"}),
              w.log)
        << "windows that exist are shown again without a new one";
    EXPECT_FALSE(w.Phase(0)->IsClosedFlag());
}

// ---- plot files ----

TEST(Layer11Files, ADocumentBringsBackItsSettingsDialogsAndToolWindows) {
    test::TempDir dir;
    const std::string path = dir.file("capa.kx2");
    // The saved document holds two items, changed options and views, a shown inventory, parameter
    // dialog 3, the trajectory tool, and the window from command 633 that later reopens as time 3.
    SaveNewDocument(path, [](TLayer11Win& a) {
        a.Add(201, "sin(x)");
        a.Add(210, "y");
        a.windowOptions.DefaultTableSteps = 70;
        a.windowOptions.shadingOptions.SolidShading = 1;
        a.windowOptions.shadingOptions.ShadeRasterMode = 892;
        a.windowOptions.shadingOptions.ShadeIntersection = 1;
        a.windowOptions.EvaluateParameters = true;
        a.storedViews.MapViewOption = 2;
        a.storedViews.RangeView = {1, 2, 3};
        a.ShowInventory();
        a.OpenParamDialog(3);
        a.ProcessCommand(kCmTrajectoryTool);
        a.ProcessCommand(633);
    });

    TDialogDriver driver;
    test::ShownWindow<TLayer11Win> shownB("sinnombre2.kx2");
    TLayer11Win& b = shownB.w;
    // The file is opened through the file dialog into a second window with another name.
    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(b.ProcessCommand(kCmFileOpen));
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_TRUE(driver.Unexpected().empty()) << "no error message";
    // LastIndex 1 means both items came back.
    ASSERT_EQ(1, b.LastIndex());
    EXPECT_EQ(70, b.windowOptions.DefaultTableSteps);
    EXPECT_EQ(1, b.windowOptions.shadingOptions.SolidShading);
    EXPECT_EQ(892, b.windowOptions.shadingOptions.ShadeRasterMode);
    EXPECT_EQ(1, b.windowOptions.shadingOptions.ShadeIntersection);
    EXPECT_TRUE(b.windowOptions.EvaluateParameters);
    EXPECT_EQ(2, b.storedViews.MapViewOption);
    EXPECT_EQ(3, b.storedViews.RangeView[2]);
    EXPECT_EQ(1, b.doc.newestOdeItems[0]) << "the dx/dt item";
    EXPECT_TRUE(b.windowOptions.InventoryRefreshPending);
    // Loading ran RecalcDerived once with RecomputingAfterLoad set, and the flag is cleared
    // afterwards.
    EXPECT_EQ((std::vector<bool>{true}), b.recalcDuringLoad);
    EXPECT_FALSE(b.compileOptions.RecomputingAfterLoad);
    EXPECT_TRUE(b.toolWindows.InventoryDialog->IsVisible());
    ASSERT_NE(nullptr, b.ParamDialog(3));
    EXPECT_TRUE(b.ParamDialog(3)->IsVisible());
    // Only what was open comes back: parameter dialog 4 was never opened, and the mask reopens
    // just time 3 and the trajectory tool.
    EXPECT_EQ(nullptr, b.ParamDialog(4));
    EXPECT_EQ((std::vector<std::string>{"time 3", "trajectory"}), b.log) << "through the open-window mask";
    ASSERT_NE(nullptr, b.toolWindows.TrajectoryTool);
    EXPECT_TRUE(b.toolWindows.TrajectoryTool->IsVisible());
    // Restoring dialogs and tool windows must not mark the loaded document modified.
    EXPECT_FALSE(b.IsModified());
}

TEST(Layer11Files, ADocumentLoadedForPrintingOpensNoDialogs) {
    test::TempDir dir;
    const std::string path = dir.file("imprimir.kx2");
    SaveNewDocument(path, [](TLayer11Win& a) {
        a.Add(201);
        a.ShowInventory();
        a.OpenParamDialog(1);
    });
    TDialogDriver driver;
    test::ShownWindow<TLayer11Win> shownB("sinnombre2.kx2");
    TLayer11Win& b = shownB.w;
    // With multiPrint set, LoadFile (0 here on success) still reads the item but opens neither the
    // inventory nor the parameter dialog.
    b.multiPrint = true;
    b.SetDocumentName(path);
    ASSERT_EQ(0, b.LoadFile());
    EXPECT_EQ(0, b.LastIndex());
    EXPECT_FALSE(b.toolWindows.InventoryDialog->IsVisible());
    EXPECT_EQ(nullptr, b.ParamDialog(1));
}

// The display settings that the settings dialog edits and the plot file stores, each with a
// value other than its default, and where the window holds it.
struct StoredSetting {
    // name labels a failure. set is null for a value the window derives from another. get reads
    // the value as long long. expected is what must come back after saving and reopening.
    const char* name;
    std::function<void(TPlot11Win&)> set;
    std::function<long long(TPlot11Win&)> get;
    long long expected;
};

const std::vector<StoredSetting>& StoredDisplaySettings() {
    // Built once on first use. Flatness 250 set through SetFlatness also gives a world tolerance
    // of 0.25, read back as llround(0.25*1000) = 250.
    static const std::vector<StoredSetting> settings = {
        {"box width on screen", [](TPlot11Win& w) { w.windowOptions.Display.boxWidthScreen = 6; },
         [](TPlot11Win& w) { return w.windowOptions.Display.boxWidthScreen; }, 6},
        {"box width in print", [](TPlot11Win& w) { w.windowOptions.Display.boxWidthPrint = 8; },
         [](TPlot11Win& w) { return w.windowOptions.Display.boxWidthPrint; }, 8},
        {"flatness", [](TPlot11Win& w) { w.windowOptions.Display.SetFlatness(250); },
         [](TPlot11Win& w) { return w.windowOptions.Display.flatness; }, 250},
        {"flatness in world units", nullptr,
         [](TPlot11Win& w) { return std::llround(w.windowOptions.Display.flatnessTolerance * 1000); }, 250},
        {"label option", [](TPlot11Win& w) { w.windowOptions.Display.labelOption = 1; },
         [](TPlot11Win& w) { return w.windowOptions.Display.labelOption; }, 1},
        {"dotted box", [](TPlot11Win& w) { w.windowOptions.Display.boxDotted = 1; },
         [](TPlot11Win& w) { return w.windowOptions.Display.boxDotted; }, 1},
        {"abrupt angles off", [](TPlot11Win& w) { w.trajectories.StopOnReversal = false; },
         [](TPlot11Win& w) { return w.trajectories.StopOnReversal ? 1 : 0; }, 0},
        {"solid shading", [](TPlot11Win& w) { w.windowOptions.shadingOptions.SolidShading = 1; },
         [](TPlot11Win& w) { return w.windowOptions.shadingOptions.SolidShading; }, 1},
        {"raster mode", [](TPlot11Win& w) { w.windowOptions.shadingOptions.ShadeRasterMode = kShadeXor; },
         [](TPlot11Win& w) { return w.windowOptions.shadingOptions.ShadeRasterMode; }, kShadeXor},
    };
    return settings;
}

TEST(Layer11Files, TheSettingsDialogsValuesTravelWithTheDocument) {
    test::TempDir dir;
    const std::string path = dir.file("arreglos.kx2");
    // The saving side applies only the entries that have a setter.
    SaveNewDocument(path, [](TLayer11Win& a) {
        a.Add(201, "x");
        for (const StoredSetting& s : StoredDisplaySettings())
            if (s.set) s.set(a);
    });
    TDialogDriver driver;
    test::ShownWindow<TLayer11Win> shownB("sinnombre2.kx2");
    TLayer11Win& b = shownB.w;
    // The settings dialog is open before the file is read, so the checks below show it refreshed
    // with the loaded values.
    b.ShowSettingsDialog();
    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(b.ProcessCommand(kCmFileOpen));
    EXPECT_TRUE(driver.Unexpected().empty());
    // Every entry, the derived flatness tolerance included, must come back with its expected
    // value.
    for (const StoredSetting& s : StoredDisplaySettings()) EXPECT_EQ(s.expected, s.get(b)) << s.name;
    // The settings dialog shows what was read.
    TSettDlg* d = b.SettingsDialog();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(1, d->GetCheck(280)) << "label option";
    EXPECT_EQ(0, d->GetCheck(278)) << "abrupt angles";
    EXPECT_EQ(1, d->GetCheck(275)) << "solid shading";
}

TEST(Layer11Files, OlderFilesGiveTheDisplaySettingsAsStoredAndCorrected) {
    // A file of version 12 laid out by hand, its words and flags changed where they are stored.
    test::Bytes bytes = test::HandLaidPlotFile(12);
    // The words start right after a default settings block, so its written size gives their
    // offset; the flag bytes start 160 bytes later.
    ByteWriter header;
    WriteSettingsBlock(header, SettingsBlock{});
    const std::size_t words = header.data().size();
    const std::size_t flags = words + 160;
    // Writes v little-endian, low byte first; -4 becomes 0xFC then 0xFF.
    const auto put = [&](std::size_t at, std::int16_t v) {
        bytes[at] = std::uint8_t(v & 0xFF);
        bytes[at + 1] = std::uint8_t((v >> 8) & 0xFF);
    };
    // Reads word 20 back the same way and compares it with the hand-laid value, confirming the
    // offset before anything is changed.
    ASSERT_EQ(test::HandWord(20), std::int16_t(bytes[words + 20] | bytes[words + 21] << 8)) << "where the words are";
    put(words + 20, 40);      // flatness
    put(words + 52, -4);      // box width on screen: below 0 reads 0
    put(words + 54, 0);       // box width in print: below 1 reads 1
    put(words + 98, 0);       // abrupt angles off
    put(words + 148, 256);    // label option: any nonzero is on
    bytes[flags + 18] = 5;    // dotted box: any nonzero is on
    test::TempDir dir;
    const std::string path = dir.file("antiguo.kx2");
    ASSERT_TRUE(WriteFileAtomically(path, bytes.data(), bytes.size()));

    TDialogDriver driver;
    test::ShownWindow<TLayer11Win> shown("sinnombre1.kx2");
    TLayer11Win& w = shown.w;
    w.SetDocumentName(path);
    ASSERT_EQ(0, w.LoadFile());
    EXPECT_EQ(40, w.windowOptions.Display.flatness);
    // A stored flatness of 40 gives a world tolerance of 40/1000 = 0.04.
    EXPECT_EQ(0.04L, w.windowOptions.Display.flatnessTolerance);
    EXPECT_EQ(0, w.windowOptions.Display.boxWidthScreen);
    EXPECT_EQ(1, w.windowOptions.Display.boxWidthPrint);
    EXPECT_FALSE(w.trajectories.StopOnReversal);
    EXPECT_EQ(1, w.windowOptions.Display.labelOption);
    EXPECT_EQ(1, w.windowOptions.Display.boxDotted);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// A layer-11 window whose solution engine would rebuild the items made from trajectories; it
// notes which it was asked for.
class TSolutionItemsWin : public test::TWiredPlotWin {
public:
    using test::TWiredPlotWin::TWiredPlotWin;
    // Records the index and reports success, so the test sees which trajectory items the window
    // asked to rebuild.
    bool RebuildTrajectoryItem(int n) override {
        rebuilt.push_back(n);
        return true;
    }
    std::vector<int> rebuilt;
};

TEST(Layer11Files, DerivedItemsAreRebuiltFromTheirParentsWhenADocumentIsOpened) {
    test::TempDir dir;
    const std::string path = dir.file("derivados.kx2");
    {
        TDialogDriver driver;
        test::ShownWindow<TSolutionItemsWin> shownA("sinnombre1.kx2");
        TSolutionItemsWin& a = shownA.w;
        // Item 0 is x-2 and item 1 its absolute value. Item 2 is a 210 item with "y". Item 3 is a
        // point marked as a trajectory point with parent 2.
        a.Add(201, "x-2");
        ASSERT_EQ(1, WindowDerivedBuilder(a).AddAbsoluteValue(0));
        a.AddItemLabel();
        a.Add(210, "y");
        // A point of a solution of the field, as the trajectory trace dialog makes it.
        ASSERT_TRUE(a.AddItem(kItemPoint2D, 0, 1, "1", "2"));
        a.Item(3).Derivation = kDerivedTrajectoryPoint;
        a.Item(3).Parent = 2;
        a.AddItemLabel();
        // Saved through the file dialog; the window is destroyed at the block's end, before the
        // file is opened.
        driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
        ASSERT_TRUE(a.ProcessCommand(kCmFileSaveAs));
        ASSERT_TRUE(driver.Unexpected().empty());
    }
    TDialogDriver driver;
    test::ShownWindow<TSolutionItemsWin> shownB("sinnombre2.kx2");
    TSolutionItemsWin& b = shownB.w;
    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(b.ProcessCommand(kCmFileOpen));
    ASSERT_TRUE(driver.Unexpected().empty());
    // LastIndex 3 means all four items came back.
    ASSERT_EQ(3, b.LastIndex());
    // |x - 2| from its parent's tree, and the solution's point from the window's engine.
    ASSERT_TRUE(b.Item(1).Trees[1]);
    // With x set to 0, the rebuilt tree evaluates to |0 - 2| = 2.
    b.SetParam(ParamIndexX, 0);
    ASSERT_TRUE(b.engine.Evaluate(b.Item(1).Trees[1].get()));
    EXPECT_EQ(2, b.Item(1).Trees[1]->value.re);
    // Only item 3 went through RebuildTrajectoryItem; item 1 was rebuilt from its parent's tree.
    EXPECT_EQ(std::vector<int>{3}, b.rebuilt);
    // Renaming the parent from the inventory rebuilds what derives from it, the trajectory
    // point's parent alike.
    b.rebuilt.clear();
    // After clearing the list, RecalcDerived(2) rebuilds item 3 again, since its Parent is 2.
    b.RecalcDerived(2);
    EXPECT_EQ(std::vector<int>{3}, b.rebuilt);
}

}  // namespace
}  // namespace marlith
