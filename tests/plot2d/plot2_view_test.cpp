// The real 2D window's dy/dx dialog (through the scripted dialog driver) and its view commands:
// pans, zooms, recentring, the previous and default views with and without "Redibujar
// implícitos", "Redibujar" and "Llenar ventana".

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/ivp_dialogs.h"
#include "base/virtual_keys.h"
#include "document/core/initial_point.h"
#include "document/core/record_codec.h"
#include "document/loop_environment.h"
#include "resources/core/command_ids.h"
#include "resources/core/resources.h"
#include "tests/document/animation_support.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/test_paths.h"
#include "tests/support/message_boxes.h"

namespace marlith {
namespace {

// An item of its texts 0..4, shown, as its menu command makes it.
int AddWithTexts(TPlot2Win& w, int type, const std::array<std::string, 5>& t) {
    EXPECT_TRUE(w.AddItem(type, -5, 5, t[0], t[1], t[2], t[3], t[4]));
    const int n = w.LastIndex();
    w.Item(n).Shown = 1;
    if (type == kItemImplicit) {  // searched at its first drawing, quickly and unwatched
        w.Item(n).Opt56 = 1;
        w.Item(n).Opt55 = w.Item(n).Opt57 = 0;
    }
    w.CompileItem(n);
    // The commands end with the inventory's change, which the tools follow.
    w.InventoryChanged(true);
    return n;
}
int AddDyDx(TPlot2Win& w, const std::string& slope) { return AddWithTexts(w, kItemOdeDyDx, {"", "", slope}); }

// The colour index of new trajectories.
constexpr int kNewTrajectoryElement = 8;

// Keys from a script, and a look at the window at every poll.
class TWatchedLoop : public test::TScriptedLoop {
public:
    int PollKey(TPlotWin& w) override {
        if (onPoll) onPoll();
        return TScriptedLoop::PollKey(w);
    }
    std::function<void()> onPoll;
};

int Records(TPlot2Win& w, int n) { return CountInitialPoints(w.Item(n).SubCurves.get()); }

std::size_t Lines(const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++n;
    return n;
}

class SlopeDialog2D : public Window2D {
protected:
    TIvp11Dlg& Open() {
        EXPECT_TRUE(w.ProcessCommand(kCmIvp11Dialog));
        auto* d = dynamic_cast<TIvp11Dlg*>(w.curveTools.Ivp11Dlg);
        EXPECT_NE(nullptr, d);
        return *d;
    }
    // The start point, the step and the method radio (0 Euler, 1 mod Euler, 2 Runge-Kutta).
    static void Type(TIvp11Dlg& d, const std::string& x, const std::string& y, const std::string& step, int method) {
        d.SetItemText(kIvpStartX, x);
        d.SetItemText(kIvpStartY, y);
        d.SetItemText(kIvpStep, step);
        for (int k = 0; k < 3; ++k) d.SetCheck(kIvpFirstRadio + k, k == method);
    }
    std::vector<std::string> Messages() { return test::MessagesShownSince(driver, seen); }
    // Pixels of the scene bitmap in the colour within one pixel of (x, y).
    bool SceneNear(Real x, Real y, TColor colour) {
        const TMemoryBitmap* scene = w.Layer(1);
        const int px = w.WorldToPixelX(x), py = w.WorldToPixelY(y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (scene->Pixel(px + dx, py + dy) == colour) return true;
        return false;
    }

    std::size_t seen = 0;
};

TEST_F(SlopeDialog2D, ItsCommandOpensItOnTheEquationWithEulerAndTheDefaults) {
    const int n = AddDyDx(w, "y");
    w.SetMouseMode(kMouseModeCoordinates);
    TIvp11Dlg& d = Open();
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ("pvis [sinnombre1.kx2]", d.GetCaption());
    EXPECT_EQ(kMouseModeTrajectories, w.mouseMode);
    EXPECT_EQ(n, d.ListedItem());
    EXPECT_TRUE(d.GetCheck(kIvpFirstRadio)) << "Euler at first";
    EXPECT_FALSE(d.GetCheck(kIvpFirstRadio + 2));
    EXPECT_EQ(0.1, std::stod(d.GetItemText(kIvpStep)));
    EXPECT_EQ("20", d.GetItemText(kIvpLimit));
    EXPECT_EQ("1", d.GetItemText(kIvpPenWidth));
    EXPECT_FALSE(d.IsItemVisible(kIvpStartZ));
    EXPECT_EQ(n, w.ActiveIvpItem());
    EXPECT_EQ(kMaskIvp11Dialog, w.GetToolDialogMask() & kMaskIvp11Dialog) << "kept open with the document";

    d.PressButton(IDCANCEL);
    EXPECT_EQ(0, w.GetToolDialogMask() & kMaskIvp11Dialog);
    EXPECT_EQ(kMouseModeCoordinates, w.mouseMode);
    EXPECT_EQ(&d, &Open()) << "one dialog per window";

    // Without a dy/dx equation left the dialog goes, and clicks read coordinates again.
    w.Item(n).ToolState = -1;
    w.CloseStaleDialogs(false);
    EXPECT_EQ(nullptr, w.curveTools.Ivp11Dlg);
    EXPECT_EQ(kMouseModeCoordinates, w.mouseMode);
}

// Clicks keep starting solutions while any initial-value dialog is open, whichever of them goes.
TEST_F(SlopeDialog2D, ClicksStartSolutionsUntilTheLastInitialValueDialogGoes) {
    const int dxdt = AddItemOf(w, kItemOdeDxDt, "-y", "x");
    const int dydx = AddDyDx(w, "y");
    EXPECT_TRUE(w.ProcessCommand(kCmTrajectoryTool));
    Open();
    ASSERT_NE(nullptr, w.toolWindows.TrajectoryTool);
    EXPECT_EQ(kMouseModeTrajectories, w.mouseMode);

    w.Item(dxdt).ToolState = -1;
    w.CloseStaleDialogs(false);
    EXPECT_EQ(nullptr, w.toolWindows.TrajectoryTool);
    ASSERT_NE(nullptr, w.curveTools.Ivp11Dlg);
    EXPECT_EQ(kMouseModeTrajectories, w.mouseMode) << "the dy/dx dialog is still open";

    w.Item(dydx).ToolState = -1;
    w.CloseStaleDialogs(false);
    EXPECT_EQ(nullptr, w.curveTools.Ivp11Dlg);
    EXPECT_EQ(kMouseModeCoordinates, w.mouseMode);
}

TEST_F(SlopeDialog2D, InputErrorsShowTheirMessageAndMakeNothing) {
    struct Case {
        const char* what;
        std::string x, y, step, delay;
        bool watch;
        int code;  // 0: a record is made
    } cases[] = {
        {"x without a value", "sqrt(-1)", "1", "0.1", "400", false, 1},
        {"y without a value", "0", "sqrt(-4)", "0.1", "400", false, 1},
        {"step 0", "0", "1", "0", "400", false, 6},
        {"step below 1e-16", "0", "1", "-10^-17", "400", false, 6},
        {"step without a value", "0", "1", "sqrt(-1)", "400", false, 1},
        {"delay 0 with \"mirar\"", "0", "1", "0.1", "0", true, 14},
        {"delay 0 with \"dibujar\" is not read", "0", "1", "0.1", "0", false, 0},
        {"a start outside the view is kept", "9", "1", "0.1", "400", false, 0},
        {"a step to the left", "0", "1", "-0.1", "400", false, 0},
        {"the start as a formula", "pi/4", "2^-1", "0.1", "400", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = AddDyDx(w, "y");
        TIvp11Dlg& d = Open();
        d.RefreshEntries();
        d.SetSelIndex(kFirstEntryCombo, d.GetCount(kFirstEntryCombo) - 1);
        d.CbnSelEntry();
        ASSERT_EQ(n, d.ListedItem());
        Type(d, c.x, c.y, c.step, 0);
        d.SetItemText(kIvpDelay, c.delay);
        w.trajectories.TrajectoryDelay = 7;
        Messages();
        d.PressButton(c.watch ? kCmIvpWatch : kCmIvpDraw);
        const std::vector<std::string> messages = Messages();
        EXPECT_FALSE(w.trajectories.LiveDrawing);
        if (c.code == 0) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(1, Records(w, n));
            continue;
        }
        EXPECT_EQ(0, Records(w, n));
        EXPECT_EQ(std::vector<std::string>{res::LoadString(400 + c.code)}, messages);
        EXPECT_EQ(7, w.trajectories.TrajectoryDelay);
    }
}

TEST_F(SlopeDialog2D, DrawingAddsAStartRecordAtTheHeadAndDrawsItIntoTheScene) {
    const int n = AddDyDx(w, "y");
    TIvp11Dlg& d = Open();
    w.SetModified(false);
    Type(d, "0", "1", "0.05", 2);
    d.SetItemText(kIvpPenWidth, "2");
    d.PressButton(kCmIvpDraw);
    ASSERT_TRUE(Messages().empty());
    ASSERT_EQ(1, Records(w, n));
    const InitialPoint& first = *w.Item(n).SubCurves;
    EXPECT_EQ(0, first.Start.x);
    EXPECT_EQ(1, first.Start.y);
    EXPECT_EQ(0.05L, first.Step);
    EXPECT_EQ(2, first.Method);
    EXPECT_EQ(2, first.Pen.Width);
    EXPECT_EQ(w.elementColours.index[kNewTrajectoryElement], first.Pen.Colour);
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(1, d.GetCount(kIvpRecordList));
    EXPECT_EQ(w.Item(n).SubCurves.get(), d.SelectedRecord());
    // y = e^x through (0, 1) lies in the scene in the record's colour, left and right of the
    // start as far as the view goes up; y = 1 + x does not.
    const TColor ink = w.PaletteColour(w.EffectiveColourIndex(first.Pen.Colour));
    for (Real x : {0.5L, 1.0L, 1.5L}) EXPECT_TRUE(SceneNear(x, std::exp(x), ink)) << double(x);
    EXPECT_FALSE(SceneNear(1.5L, 2.5L, ink));

    // A second one from (0, -1) by Euler to the left: the newest comes first.
    Type(d, "0", "-1", "-0.05", 0);
    d.SetItemText(kIvpPenWidth, "1");
    d.PressButton(kCmIvpDraw);
    ASSERT_EQ(2, Records(w, n));
    const InitialPoint& second = *w.Item(n).SubCurves;
    EXPECT_EQ(-1, second.Start.y);
    EXPECT_EQ(0, second.Method);
    EXPECT_EQ(&first, second.Next);
    EXPECT_TRUE(SceneNear(-1, -std::exp(-1.0L), ink));
    EXPECT_EQ(2, d.GetCount(kIvpRecordList));

    // Choosing the older record shows its start, step and method.
    d.SetSelIndex(kIvpRecordList, 1);
    d.RecordSelected();
    EXPECT_EQ(&first, d.SelectedRecord());
    EXPECT_EQ(0, std::stod(d.GetItemText(kIvpStartX)));
    EXPECT_EQ(1, std::stod(d.GetItemText(kIvpStartY)));
    EXPECT_EQ(0.05, std::stod(d.GetItemText(kIvpStep)));
    EXPECT_TRUE(d.GetCheck(kIvpFirstRadio + 2));
    EXPECT_EQ("2", d.GetItemText(kIvpPenWidth));

    // Its table through the window: the start line and one line per step of the record's count.
    std::string table;
    static_cast<TPlot01Win&>(w).SolveEntry(table, n, *w.Item(n).SubCurves->Next, 8, 4);
    EXPECT_EQ(std::size_t(first.End) + 1, Lines(table));
}

// A document with dy/dx solutions saved, opened in another window and saved again is the same
// file, byte for byte.
TEST_F(SlopeDialog2D, ADocumentWithSolutionsSavedOpenedAndSavedAgainKeepsItsBytes) {
    test::TempDir dir;
    const std::string first = dir.file("pendientes.kx2"), second = dir.file("otra.kx2");
    driver.Expect("EQUA211").SetText(213, "y").Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmNewDyDx));
    const int n = w.LastIndex();
    ASSERT_EQ(kItemOdeDyDx, w.Item(n).Type);
    TIvp11Dlg& d = Open();
    Type(d, "0", "1", "0.05", 2);
    d.PressButton(kCmIvpDraw);
    Type(d, "1", "-1", "-0.1", 0);
    d.PressButton(kCmIvpDraw);
    ASSERT_EQ(2, Records(w, n));
    // A second equation as a file may hold it: a density of 0, which no dy/dx drawing reads, and
    // a record that never started from the dialog.
    const int other0 = AddDyDx(w, "x-y");
    w.Item(other0).StepDivisor = 0;
    auto p = std::make_unique<InitialPoint>();
    InitInitialPoint(*p, kItemOdeDyDx, 0, 1, kNoSelector, 2, 0, 1);
    p->Start = Vec3(-1, 0.5L, 0);
    p->End = 3;
    p->Step = 0.05L;
    p->Pen = ItemPen{9, 1, 0};
    PushInitialPoint(w.Item(other0).SubCurves, std::move(p));
    driver.Expect("FILESAVE").SetText(kFileNameField, first).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));

    test::ShownWindow<TTest2DWin> other;
    driver.Expect("FILEOPEN").SetText(kFileNameField, first).Press(IDOK);
    ASSERT_TRUE(other.w.ProcessCommand(kCmFileOpen));
    ASSERT_EQ(2, Records(other.w, n));
    ASSERT_EQ(1, Records(other.w, other0));
    driver.Expect("FILESAVE").SetText(kFileNameField, second).Press(IDOK);
    ASSERT_TRUE(other.w.ProcessCommand(kCmFileSaveAs));
    EXPECT_TRUE(driver.Unexpected().empty());

    const std::string a = test::ReadText(first), b = test::ReadText(second);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
        EXPECT_EQ(int(std::uint8_t(a[k])), int(std::uint8_t(b[k]))) << "byte " << k;
}

// Every kind the new-item commands make, in one document: saved, opened in another window and
// saved again, the file keeps its bytes (but for the mark that reading gives implicit curves).
constexpr std::size_t kOpt58Offset = 58;  // of the item's record in the file

TEST_F(SlopeDialog2D, EveryKindTheNewItemCommandsMakeKeepsItsBytesThroughOpenAndSave) {
    const struct {
        int command, type;
    } cases[] = {
        {kCmNewExplicit, kItemExplicit},   {kCmNewPolar, kItemPolar},        {kCmNewParametric, kItemParametric},
        {kCmNewImplicit, kItemImplicit},   {kCmNewSegment, kItemSegment},    {kCmNewPolarSegment, kItemSegment},
        {kCmNewLine, kItemLine},           {kCmNewDxDt, kItemOdeDxDt},       {kCmNewDyDx, kItemOdeDyDx},
        {kCmNewRecursion, kItemRecursion}, {kCmNewXdot, kItemOdeOrderN},     {kCmNewIntrinsic, kItemIntrinsic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        driver.Expect(ItemEntryDialog(c.type)).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(c.command));
        ASSERT_EQ(c.type, w.Item(w.LastIndex()).Type);
    }
    TIvp11Dlg& d = Open();
    Type(d, "0", "1", "0.05", 2);
    d.PressButton(kCmIvpDraw);
    test::TempDir dir;
    const std::string first = dir.file("todos.kx2"), second = dir.file("otra.kx2");
    driver.Expect("FILESAVE").SetText(kFileNameField, first).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    test::ShownWindow<TTest2DWin> other;
    driver.Expect("FILEOPEN").SetText(kFileNameField, first).Press(IDOK);
    ASSERT_TRUE(other.w.ProcessCommand(kCmFileOpen));
    ASSERT_EQ(w.LastIndex(), other.w.LastIndex());
    driver.Expect("FILESAVE").SetText(kFileNameField, second).Press(IDOK);
    ASSERT_TRUE(other.w.ProcessCommand(kCmFileSaveAs));
    EXPECT_TRUE(driver.Unexpected().empty());
    // Reading marks every implicit curve's Opt58: the one byte a first save and a second may
    // differ in. Any other difference is a field that does not survive reading.
    int normalised = 0;
    for (int n = 0; n <= w.LastIndex(); ++n) {
        ByteWriter x, y;
        WritePlotItemRecord(x, w.Item(n), false);
        WritePlotItemRecord(y, other.w.Item(n), false);
        for (std::size_t k = 0; k < x.size(); ++k) {
            if (x.data()[k] == y.data()[k]) continue;
            if (w.Item(n).Type == kItemImplicit && k == kOpt58Offset && x.data()[k] == 0 && y.data()[k] == 1) {
                ++normalised;
                continue;
            }
            ADD_FAILURE() << "item " << n << " (type " << w.Item(n).Type << "), record byte " << k << ": "
                          << int(x.data()[k]) << " becomes " << int(y.data()[k]);
        }
    }
    EXPECT_EQ(1, normalised);
    const std::string a = test::ReadText(first), b = test::ReadText(second);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (std::size_t k = 0; k < a.size(); ++k) differing += a[k] != b[k];
    EXPECT_EQ(normalised, differing);
    // Saved once more from a third window, the file is the second one.
    test::ShownWindow<TTest2DWin> third;
    driver.Expect("FILEOPEN").SetText(kFileNameField, second).Press(IDOK);
    ASSERT_TRUE(third.w.ProcessCommand(kCmFileOpen));
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("tercera.kx2")).Press(IDOK);
    ASSERT_TRUE(third.w.ProcessCommand(kCmFileSaveAs));
    EXPECT_TRUE(driver.Unexpected().empty());
    EXPECT_TRUE(b == test::ReadText(dir.file("tercera.kx2")));
}

TEST_F(SlopeDialog2D, WatchingTakesTheDelayAndDrawsOnTheScreenStepByStep) {
    const int n = AddDyDx(w, "-x/y");
    w.windowOptions.Display.infiniteSlopes = 1;
    TIvp11Dlg& d = Open();
    Type(d, "0", "2", "0.05", 2);
    d.SetItemText(kIvpDelay, "3");
    TWatchedLoop keys;
    bool liveDuringRun = false;
    keys.onPoll = [&] { liveDuringRun = liveDuringRun || w.trajectories.LiveDrawing; };
    w.SetLoopEnvironment(&keys);
    d.PressButton(kCmIvpWatch);
    w.SetLoopEnvironment(nullptr);
    EXPECT_EQ(1, Records(w, n));
    EXPECT_EQ(3, w.trajectories.TrajectoryDelay);
    EXPECT_TRUE(liveDuringRun);
    EXPECT_FALSE(w.trajectories.LiveDrawing);
    EXPECT_FALSE(keys.sleeps.empty()) << "a pause after each step";
    // The circle x² + y² = 4 ends before it crosses the x axis: nothing below it.
    const TColor ink = w.PaletteColour(w.EffectiveColourIndex(w.Item(n).SubCurves->Pen.Colour));
    EXPECT_TRUE(SceneNear(std::sqrt(2.0L), std::sqrt(2.0L), ink));
    for (Real x : {-1.5L, 0.0L, 1.5L}) EXPECT_FALSE(SceneNear(x, -std::sqrt(4 - x * x), ink)) << double(x);
}

// "mirar" with the longest delay the dialog takes (each watched step would hold the window for
// about an hour: the delay counts 100 sine evaluations, and the script's environment makes a
// busy-pause unit 100 microseconds), and S pressed while the first step's pause waits: the window
// takes the key within one slice of the pause, and the solution (dy/dx = 0 from (0, 1), steps of
// 0.5) ends after its first step.
TEST_F(SlopeDialog2D, SEndsAWatchedSolutionWithinASliceOfItsPause) {
    const test::HangGuard guard("a watched dy/dx solution with the longest delay until S");
    const int n = AddDyDx(w, "0");
    TIvp11Dlg& d = Open();
    Type(d, "0", "1", "0.5", 0);
    d.SetItemText(kIvpDelay, "2147483647");
    test::TScriptedLoop keys;
    keys.keyInPause = 'S';
    w.SetLoopEnvironment(&keys);
    d.PressButton(kCmIvpWatch);
    w.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(2147483647, w.trajectories.TrajectoryDelay);
    ASSERT_EQ(1, Records(w, n));
    // The window waited one slice after the step, and none after S.
    EXPECT_EQ(std::vector<std::chrono::microseconds>{kPauseSlice}, keys.sleeps);
    const TColor ink = w.PaletteColour(w.EffectiveColourIndex(w.Item(n).SubCurves->Pen.Colour));
    EXPECT_TRUE(SceneNear(0.25L, 1, ink)) << "the first step";
    EXPECT_FALSE(SceneNear(0.75L, 1, ink)) << "no second step";
}

// ---------------------------------------------------------------- the view

class View2D : public Window2D {
protected:
    void SetUp() override {
        Window2D::SetUp();
        unlocked = AddItemOf(w, kItemExplicit, "", "x");
        locked = AddItemOf(w, kItemExplicit, "", "x", 0, 1);
        w.Item(locked).RangeLocked = 1;
        implicit = AddWithTexts(w, kItemImplicit, {"", "", "xx+yy-4", "", "xx+yy=4"});
        Scene();  // the implicit curve finds its pieces
        ASSERT_TRUE(w.Item(implicit).SubCurves);
    }
    // Whether the implicit curve still has the pieces it found.
    bool Cached() { return w.Item(implicit).SubCurves != nullptr; }
    ViewBox2D Corners() { return w.view.corners; }

    int unlocked = -1, locked = -1, implicit = -1;
};

bool SameBox(const ViewBox2D& a, const ViewBox2D& b) {
    return a.xLow == b.xLow && a.xHigh == b.xHigh && a.yLow == b.yLow && a.yHigh == b.yHigh;
}

TEST_F(View2D, EveryViewChangeSearchesImplicitCurvesAgainOnlyWithTheOptionAndGraphsFollow) {
    const auto rightClick = [this](std::int16_t mode) {
        w.SetMouseMode(mode);
        w.EvRButtonDown(0, TPoint(w.WorldToPixelX(1), w.WorldToPixelY(1)));
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool movedInLogWindow;
    } cases[] = {
        {"pan left", [this] { w.ProcessCommand(kCmPanLeft); }, false},
        {"pan up", [this] { w.ProcessCommand(kCmPanUp); }, false},
        {"zoom in", [this] { w.ProcessCommand(kCmZoomIn); }, false},
        {"zoom out", [this] { w.ProcessCommand(kCmZoomOut); }, false},
        {"right button, coordinates", [&] { rightClick(kMouseModeCoordinates); }, false},
        {"right button, zoom box", [&] { rightClick(121); }, false},
        {"previous view", [this] { w.ProcessCommand(kCmPreviousView); }, true},
        {"default view", [this] { w.ProcessCommand(kCmResetView); }, true},
    };
    for (const Case& c : cases) {
        for (const bool option : {false, true}) {
            for (const bool logWindow : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (option ? ", option on" : ", option off") +
                             (logWindow ? ", logarithmic axes" : ""));
                w.view.logAxes = 0;
                w.SetViewExtents(1, 0.5L, 3, 3, true);  // a view of the history for "previous"
                w.SetViewExtents(0.5L, 0, 2, 2, true);
                Scene();
                ASSERT_TRUE(Cached());
                w.AutoRedrawImplicit = option;
                w.view.logAxes = logWindow ? 3 : 0;
                const ViewBox2D before = Corners();
                c.change();
                const bool moved = !SameBox(before, Corners());
                EXPECT_EQ(!logWindow || c.movedInLogWindow, moved);
                EXPECT_EQ(!(moved && option), Cached());
                if (!logWindow) {
                    EXPECT_EQ(Corners().xLow, w.Item(unlocked).RangeFrom.re);
                    EXPECT_EQ(Corners().xHigh, w.Item(unlocked).RangeTo.re);
                }
                EXPECT_EQ(0, w.Item(locked).RangeFrom.re);
                EXPECT_EQ(1, w.Item(locked).RangeTo.re);
            }
        }
    }
    w.view.logAxes = 0;
}

// What the window shows after every view change a user makes: the scene (curves, axes, ticks)
// is drawn again for the new view, in centre and in corners mode, and the implicit circle is
// there, from its kept pieces with "Redibujar implícitos" off and searched again with it on.
TEST_F(View2D, EveryViewChangeRedrawsTheSceneAndKeepsTheImplicitCurveOnScreen) {
    const auto paint = [this] {
        TMemoryBitmap screen(w.areaWidth, w.areaHeight);
        TDC dc(screen);
        w.Paint(dc, false, TRect(0, 0, w.areaWidth, w.areaHeight));
    };
    // A key as the window takes it: its accelerator's command.
    const auto key = [this](int virtualKey, bool control = false) {
        TKeyPress k;
        k.virtualKey = virtualKey;
        k.control = control;
        const int command = w.FindAccelerator(k);
        ASSERT_NE(0, command) << virtualKey;
        w.ProcessCommand(command);
    };
    // The scene layer shows the circle x² + y² = 4 and the graph y = x where the view puts them.
    const auto shown = [this] {
        const TMemoryBitmap& scene = *w.Layer(1);
        const TColor circle = ColourOf(implicit), graph = ColourOf(unlocked);
        const auto near = [&](Real x, Real y, TColor c) {
            const int px = w.WorldToPixelX(x), py = w.WorldToPixelY(y);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (scene.Pixel(px + dx, py + dy) == c) return true;
            return false;
        };
        return near(2, 0, circle) && near(-2, 0, circle) && near(0, 2, circle) && near(0, -2, circle) &&
               near(2.5L, 2.5L, graph) && near(-3, -3, graph);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool searchesAgain;  // with the option on
    } cases[] = {
        {"PgUp", [&] { key(VK_PRIOR); }, true},
        {"PgDn", [&] { key(VK_NEXT); }, true},
        {"arrow up", [&] { key(VK_UP); }, true},
        {"arrow left", [&] { key(VK_LEFT); }, true},
        {"arrow right", [&] { key(VK_RIGHT); }, true},
        {"arrow down", [&] { key(VK_DOWN); }, true},
        {"Ctrl+F", [&] { key('F', true); }, true},
        {"right button", [this] {
             w.SetMouseMode(kMouseModeCoordinates);
             w.EvRButtonDown(0, TPoint(w.WorldToPixelX(0.4L), w.WorldToPixelY(0.3L)));
         }, true},
        {"Ctrl+L", [&] { key('L', true); }, true},
        {"Home", [&] { key(VK_HOME); }, true},
        // What the view dialog sets ("esquinas", "centro").
        {"the view dialog's corners", [this] { w.SetViewFromValues(Vec2(0.3L, -0.2L), Vec2(4.5L, 4), true); }, false},
        {"the view dialog's centre", [this] { w.SetViewFromValues(Vec2(-0.3L, 0.2L), Vec2(4.5L, 0), false); }, false},
    };
    for (const bool corners : {false, true}) {
        for (const bool option : {false, true}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (corners ? ", corners" : ", centre") +
                             (option ? ", option on" : ", option off"));
                w.AutoRedrawImplicit = false;
                w.SetViewExtents(0, 0, 5, 5, corners);  // a view of the history for Ctrl+L
                w.SetViewExtents(0.2L, 0.1L, 4.8L, 4.8L, corners);
                paint();
                ASSERT_TRUE(shown());
                w.AutoRedrawImplicit = option;
                c.change();
                EXPECT_EQ(!(option && c.searchesAgain), Cached());
                paint();
                EXPECT_TRUE(Cached());
                EXPECT_TRUE(shown());
            }
        }
    }
}

// With "Redibujar implícitos" off the pieces found stay drawn where they lie, also in a view
// that does not hold the points they were traced from: a close view of the far side of the
// circle x² + y² = 4 shows the circle there.
TEST_F(View2D, KeptPiecesOfAnImplicitCurveAreDrawnInAViewWithoutTheirStarts) {
    w.AutoRedrawImplicit = false;
    const InitialPoint* first = w.Item(implicit).SubCurves.get();
    const Real angle = std::atan2(first->Start.y, first->Start.x) + std::numbers::pi_v<Real>;
    const Real x = 2 * std::cos(angle), y = 2 * std::sin(angle);
    w.SetViewExtents(x, y, 0.5L, 0.5L, true);  // what the view dialog's corners set
    for (const InitialPoint* r = first; r; r = r->Next)
        ASSERT_FALSE(w.IsInView(Vec2(r->Start.x, r->Start.y))) << "every piece starts outside the view";
    TMemoryBitmap screen(w.areaWidth, w.areaHeight);
    TDC dc(screen);
    w.Paint(dc, false, TRect(0, 0, w.areaWidth, w.areaHeight));
    EXPECT_EQ(first, w.Item(implicit).SubCurves.get()) << "nothing searched again";
    const TColor ink = ColourOf(implicit);
    for (const Real d : {-0.15L, 0.0L, 0.15L}) {
        const Real px = 2 * std::cos(angle + d), py = 2 * std::sin(angle + d);
        bool found = false;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                found = found || w.Layer(1)->Pixel(w.WorldToPixelX(px) + dx, w.WorldToPixelY(py) + dy) == ink;
        EXPECT_TRUE(found) << double(d);
    }
}

TEST_F(View2D, RedrawAndTheImplicitOption) {
    EXPECT_FALSE(w.AutoRedrawImplicit);
    EXPECT_FALSE(w.GetMenu().IsChecked(kCmRedrawImplicit));
    ASSERT_TRUE(w.ProcessCommand(kCmRedraw));
    EXPECT_TRUE(Cached()) << "\"Redibujar\" with the option off keeps the found pieces";

    ASSERT_TRUE(w.ProcessCommand(kCmRedrawImplicit));
    EXPECT_TRUE(w.AutoRedrawImplicit);
    EXPECT_TRUE(w.GetMenu().IsChecked(kCmRedrawImplicit));
    EXPECT_TRUE(Cached()) << "switching the option searches nothing";
    ASSERT_TRUE(w.ProcessCommand(kCmRedraw));
    EXPECT_FALSE(Cached());
    // The next scene searches the curve again and draws it.
    const TMemoryBitmap bmp = Scene();
    EXPECT_TRUE(Cached());
    EXPECT_TRUE(NearColour(bmp, 0, 2, ColourOf(implicit)));

    ASSERT_TRUE(w.ProcessCommand(kCmRedrawImplicit));
    EXPECT_FALSE(w.AutoRedrawImplicit);
    EXPECT_FALSE(w.GetMenu().IsChecked(kCmRedrawImplicit));
}

TEST_F(View2D, FillWindowTakesTheVisiblePointsAndCurves) {
    // Only the point at (2, 3) counts: the graphs, the implicit curve are hidden.
    for (int n : {unlocked, locked, implicit}) w.Item(n).Shown = 0;
    const int point = AddItemOf(w, kItemPoint2D, "2", "3");
    w.AutoRedrawImplicit = true;
    const ViewBox2D start = Corners();
    ASSERT_TRUE(w.ProcessCommand(kCmFillWindow2D));
    const ViewBox2D v = Corners();
    EXPECT_NEAR(2 - 5.15, double(v.xLow), 1e-12);
    EXPECT_NEAR(2 + 5.15, double(v.xHigh), 1e-12);
    EXPECT_NEAR(3 - 5.15, double(v.yLow), 1e-12);
    EXPECT_NEAR(3 + 5.15, double(v.yHigh), 1e-12);
    EXPECT_FALSE(Cached()) << "the option on: implicit curves are searched again in the new view";
    EXPECT_EQ(v.xLow, w.Item(unlocked).RangeFrom.re) << "the unlocked graph spans the new view";
    // "Ultima ventana" goes back.
    ASSERT_TRUE(w.ProcessCommand(kCmPreviousView));
    EXPECT_NEAR(double(start.xLow), double(Corners().xLow), 1e-12);
    EXPECT_NEAR(double(start.yHigh), double(Corners().yHigh), 1e-12);

    // A point with no value changes nothing.
    w.Item(point).Shown = 0;
    AddItemOf(w, kItemPoint2D, "sqrt(-1)", "3");
    const ViewBox2D before = Corners();
    ASSERT_TRUE(w.ProcessCommand(kCmFillWindow2D));
    EXPECT_TRUE(SameBox(before, Corners()));
}

}  // namespace
}  // namespace marlith
