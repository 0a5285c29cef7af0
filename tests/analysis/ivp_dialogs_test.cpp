// The initial-value dialogs through the scripted dialog driver on a plot window of layer 11:
// opening through the window's commands (title, mouse mode, closing), new solutions both ways
// with and without a duration limit, the input errors and what they leave, the complex "z =",
// start formulas kept as texts, the end point, the records deleted one by one or all, the
// sequence dialog's terms and the n-th order dialog's start values.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "document/core/initial_point.h"
#include "document/table_win.h"
#include "document/loop_environment.h"
#include "formula/core/params.h"
#include "platform/gdi/bitmap.h"
#include "tests/analysis/ivp_window_support.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

using test::IvpWindow;
using test::TIvpPlotWin;

// The buttons "si" and "no" of the question box.
constexpr int kMsgBoxYes = 88;
constexpr int kMsgBoxNo = 89;

TIvp10Dlg& Trajectories(TIvpPlotWin& w) {
    EXPECT_TRUE(w.ProcessCommand(kCmTrajectoryTool));
    return static_cast<TIvp10Dlg&>(*w.toolWindows.TrajectoryTool);
}

// Start point, time, the direction radios of IVP10 and the duration limit (none when empty).
void Type(TIvp10Dlg& d, const std::string& x, const std::string& y, const std::string& t, int direction,
          const std::string& limit = "") {
    d.SetItemText(kIvpStartX, x);
    d.SetItemText(kIvpStartY, y);
    d.SetItemText(kIvpStartT, t);
    for (int k = 0; k < 3; ++k) d.SetCheck(kIvpFirstRadio + k, k == direction);
    d.SetCheck(kIvpLimitCheck, limit.empty() ? 0 : 1);
    d.SetItemText(kIvpLimit, limit);
}

TEST(IvpDialogs, OpeningTitleMouseModeAndClosing) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    w.SetMouseMode(kMouseModeCoordinates);
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    TIvp10Dlg& d = Trajectories(w);
    EXPECT_EQ("pvis [sinnombre1.kx2]", d.GetCaption());
    EXPECT_EQ(kMouseModeTrajectories, w.mouseMode);
    EXPECT_EQ(n, w.doc.newestOdeItems[0]) << "the window's current dx/dt item";
    EXPECT_TRUE(d.GetCheck(kIvpFirstRadio + 2)) << "\"ambos\" at first";
    EXPECT_FALSE(d.IsItemVisible(kIvpStartZ)) << "no z in a plane window";
    EXPECT_TRUE(d.IsItemVisible(kIvpStartY));
    EXPECT_EQ("1", d.GetItemText(kIvpPenWidth));
    EXPECT_EQ("400", d.GetItemText(kIvpDelay));
    // Without a record the record commands are off.
    for (int id : {kCmIvpDelete, kCmIvpDeleteAll, kCmIvpTable, kCmIvpEndPoint}) EXPECT_FALSE(d.IsItemEnabled(id)) << id;

    // The document's name follows into the title.
    w.SetDocumentName("/tmp/orbitas/circulo.kx2");
    d.RefreshDocumentTitle();
    EXPECT_EQ("pvis [circulo.kx2]", d.GetCaption());
    // A file name in UTF-8 shows its letters.
    w.SetDocumentName("/tmp/orbitas/a\xC3\xB1o.kx2");
    d.RefreshDocumentTitle();
    EXPECT_EQ("pvis [a\xF1o.kx2]", d.GetCaption());

    d.PressButton(IDCANCEL);
    EXPECT_TRUE(d.IsClosedFlag());
    EXPECT_FALSE(d.IsVisible());
    EXPECT_EQ(kMouseModeCoordinates, w.mouseMode);
    // Opened again: the same dialog, mode 122 again.
    EXPECT_EQ(&d, &Trajectories(w));
    EXPECT_FALSE(d.IsClosedFlag());
    EXPECT_EQ(kMouseModeTrajectories, w.mouseMode);
}

TEST(IvpDialogs, ADialogClosedWithItsLastEquationGivesClicksBackToTheReadOut) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    w.SetMouseMode(kMouseModeCoordinates);
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    Trajectories(w);
    ASSERT_EQ(kMouseModeTrajectories, w.mouseMode);
    w.Item(n).ToolState = -1;  // the equation is gone for the tools
    w.CloseStaleDialogs(false);
    EXPECT_EQ(nullptr, w.toolWindows.TrajectoryTool);
    EXPECT_EQ(kMouseModeCoordinates, w.mouseMode);
}

TEST(IvpDialogs, BothWaysWithADurationLimitEndAtTheLimitAndWithoutOneAtTheStepBudget) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    TIvp10Dlg& d = Trajectories(w);
    Type(d, "2", "0", "1", 2, "5");
    d.PressButton(kCmIvpDraw);
    EXPECT_TRUE(f.Messages().empty());
    ASSERT_EQ(2, w.Records(n));
    std::vector<Real> ends = {w.Record(n, 0).End, w.Record(n, 1).End};
    std::sort(ends.begin(), ends.end());
    EXPECT_NEAR(-4, double(ends[0]), 1e-12);
    EXPECT_NEAR(6, double(ends[1]), 1e-12);
    EXPECT_EQ(2, d.GetCount(kIvpRecordList));
    EXPECT_EQ(&w.Record(n, 0), d.SelectedRecord()) << "the newest record is selected";
    EXPECT_TRUE(d.IsItemEnabled(kCmIvpEndPoint));
    // "tabla": the table of the selected record.
    d.PressButton(kCmIvpTable);
    ASSERT_NE(nullptr, w.TableWindow());
    EXPECT_TRUE(w.TableWindow()->IsVisible());
    EXPECT_EQ(n, w.TableWindow()->EntryIndex());
    EXPECT_EQ(&w.Record(n, 0), w.TableWindow()->StartRecord());
    // On the circle of radius 2 the end point of the selected record is 2 (cos, sin) of its span.
    d.PressButton(kCmIvpEndPoint);
    const Real span = w.Record(n, 0).End - 1;
    EXPECT_NEAR(double(w.Record(n, 0).End), std::stod(d.GetItemText(kIvpStartT)), 1e-4);
    EXPECT_NEAR(double(2 * std::cos(span)), std::stod(d.GetItemText(kIvpStartX)), 2e-3);
    EXPECT_NEAR(double(2 * std::sin(span)), std::stod(d.GetItemText(kIvpStartY)), 2e-3);

    // Forward without a limit on a field that never stops: the run ends at the step budget,
    // with nobody pressing S, and its record keeps the time where it ended.
    const int m = w.AddSolutionItem(kItemOdeDxDt, {"1", "0"});
    d.RefreshEntries();
    d.SetSelIndex(kFirstEntryCombo, 1);
    d.CbnSelEntry();
    ASSERT_EQ(m, d.ListedItem());
    Type(d, "0", "0", "0", 0);
    w.loop.polls = 0;
    d.PressButton(kCmIvpDraw);
    ASSERT_EQ(1, w.Records(m));
    EXPECT_LE(w.loop.polls, w.loop.budget + 1);
    EXPECT_GT(w.loop.polls, w.loop.budget / 2);
    EXPECT_GT(w.Record(m, 0).End, 0);
    EXPECT_LT(w.Record(m, 0).End, 1e6L) << "no longer the open end e^42";
}

TEST(IvpDialogs, InputErrorsShowTheirMessageAndMakeNothing) {
    struct Case {
        const char* what;
        std::string x, y, delay, limit;
        bool watch;
        int code;  // 0: a record is made
    } cases[] = {
        {"delay 0 with \"mirar\"", "1", "0", "0", "", true, 14},
        {"delay 0 with \"dibujar\" is not read", "1", "0", "0", "", false, 0},
        {"start outside the view", "9", "0", "400", "", false, 17},
        {"start below the view", "1", "-6", "400", "", false, 17},
        {"duration limit 0", "1", "0", "400", "0", false, 14},
        {"duration limit -3", "1", "0", "400", "-3", false, 14},
        {"a start that does not compile", "1+", "0", "400", "", false, -1},
    };
    for (const Case& c : cases) {
        IvpWindow f;
        TIvpPlotWin& w = f.w;
        const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
        TIvp10Dlg& d = Trajectories(w);
        Type(d, c.x, c.y, "0", 0, c.limit);
        d.SetItemText(kIvpDelay, c.delay);
        w.trajectories.TrajectoryDelay = 7;
        d.PressButton(c.watch ? kCmIvpWatch : kCmIvpDraw);
        const std::vector<std::string> messages = f.Messages();
        EXPECT_FALSE(w.trajectories.LiveDrawing) << c.what;
        if (c.code == 0) {
            EXPECT_TRUE(messages.empty()) << c.what;
            EXPECT_EQ(1, w.Records(n)) << c.what;
            continue;
        }
        EXPECT_EQ(0, w.Records(n)) << c.what;
        ASSERT_EQ(1u, messages.size()) << c.what;
        if (c.code > 0) {
            EXPECT_EQ(IvpWindow::MessageText(c.code), messages[0]) << c.what;
        }
        EXPECT_EQ(7, w.trajectories.TrajectoryDelay) << c.what;
    }
}

TEST(IvpDialogs, WatchingTakesTheDelayAndDrawsLive) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    TIvp10Dlg& d = Trajectories(w);
    Type(d, "1", "0", "0", 0, "0.5");
    d.SetItemText(kIvpDelay, "3");
    bool liveDuringRun = false;
    w.loop.onPoll = [&](int) { liveDuringRun = liveDuringRun || w.trajectories.LiveDrawing; };
    d.PressButton(kCmIvpWatch);
    EXPECT_EQ(1, w.Records(n));
    EXPECT_EQ(3, w.trajectories.TrajectoryDelay);
    EXPECT_TRUE(liveDuringRun);
    EXPECT_FALSE(w.trajectories.LiveDrawing);
}

TEST(IvpDialogs, AStartValueOfZeroOnALogarithmicAxisIsRefused) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    w.view.logAxes = 1;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"x", "0"});
    TIvp10Dlg& d = Trajectories(w);
    Type(d, "0", "0", "0", 0);
    d.PressButton(kCmIvpDraw);
    EXPECT_EQ(std::vector<std::string>{IvpWindow::MessageText(6)}, f.Messages());
    EXPECT_EQ(0, w.Records(n));
}

TEST(IvpDialogs, InAComplexPlaneTheStartIsOneComplexNumber) {
    IvpWindow f(2, true);
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    TIvp10Dlg& d = Trajectories(w);
    EXPECT_EQ("z =", d.GetItemText(kIvpLabelX));
    EXPECT_FALSE(d.IsItemVisible(kIvpStartY));
    EXPECT_FALSE(d.IsItemVisible(kIvpLabelY));
    Type(d, "1+2i", "", "0", 0, "1");
    d.PressButton(kCmIvpDraw);
    EXPECT_TRUE(f.Messages().empty());
    ASSERT_EQ(1, w.Records(n));
    EXPECT_EQ(1, w.Record(n, 0).Start.x);
    EXPECT_EQ(2, w.Record(n, 0).Start.y);
}

TEST(IvpDialogs, InASpaceWindowTheStartHasAZ) {
    IvpWindow f(3);
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeSystem3D, {"-y", "x", "0"});
    TIvp10Dlg& d = Trajectories(w);
    EXPECT_TRUE(d.IsItemVisible(kIvpStartZ));
    EXPECT_TRUE(d.IsItemVisible(kIvpLabelZ));
    Type(d, "1", "0", "0", 0, "1");
    d.SetItemText(kIvpStartZ, "0.5");
    d.PressButton(kCmIvpDraw);
    EXPECT_TRUE(f.Messages().empty());
    ASSERT_EQ(1, w.Records(n));
    EXPECT_EQ(0.5L, w.Record(n, 0).Start.z);
    EXPECT_EQ(kItemOdeSystem3D, w.Record(n, 0).Kind);
}

TEST(IvpDialogs, AStartKeptAsTextFollowsItsParameter) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    TIvp10Dlg& d = Trajectories(w);
    w.SetParam(1, 1);  // A
    Type(d, "A", "A/2", "0", 2, "1");
    d.SetCheck(kIvpTextCheck, 1);
    d.PressButton(kCmIvpDraw);
    ASSERT_EQ(2, w.Records(n));
    for (int row : {0, 1}) {
        const InitialPoint& r = w.Record(n, row);
        EXPECT_EQ(kItemOdeDxDt + kFormulaStartKind, r.Kind) << "both new records, row " << row;
        ASSERT_TRUE(r.HasTexts());
        EXPECT_EQ("A", *r.Texts[0]);
        EXPECT_EQ("A/2", *r.Texts[1]);
    }
    // A changes; selecting the record evaluates its start again and shows its texts.
    w.SetParam(1, 2);
    d.SetSelIndex(kIvpRecordList, 1);
    d.RecordSelected();
    EXPECT_EQ(2, w.Record(n, 1).Start.x);
    EXPECT_EQ(1, w.Record(n, 1).Start.y);
    EXPECT_EQ("A", d.GetItemText(kIvpStartX));
    EXPECT_EQ("A/2", d.GetItemText(kIvpStartY));
    // Without the check box a record keeps numbers.
    d.SetCheck(kIvpTextCheck, 0);
    Type(d, "A", "0", "0", 0, "1");
    d.PressButton(kCmIvpDraw);
    EXPECT_EQ(kItemOdeDxDt, w.Record(n, 0).Kind);
    EXPECT_FALSE(w.Record(n, 0).HasTexts());
    EXPECT_EQ(2, w.Record(n, 0).Start.x);
}

TEST(IvpDialogs, RecordsDeletedOneByOneOrAllAfterTheQuestion) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    TIvp10Dlg& d = Trajectories(w);
    for (const char* x : {"1", "2", "3"}) {
        Type(d, x, "0", "0", 0, "1");
        d.PressButton(kCmIvpDraw);
    }
    ASSERT_EQ(3, w.Records(n));
    w.SetModified(false);

    // "borrar todos" answered no: nothing changes.
    f.driver.Expect("YNMBOX").Press(kMsgBoxNo);
    d.PressButton(kCmIvpDeleteAll);
    EXPECT_EQ("borrar todos los pvis?", f.driver.Shown().back().texts.at(231));
    EXPECT_EQ("cuidado!", f.driver.Shown().back().caption);
    EXPECT_EQ(3, w.Records(n));
    EXPECT_EQ(3, d.GetCount(kIvpRecordList));
    EXPECT_FALSE(w.IsModified());

    // "borrar" takes the selected row (the middle one, started at 2).
    d.SetSelIndex(kIvpRecordList, 1);
    d.RecordSelected();
    const int changes = w.trajectoryChanges;
    d.PressButton(kCmIvpDelete);
    ASSERT_EQ(2, w.Records(n));
    EXPECT_EQ(3, w.Record(n, 0).Start.x);
    EXPECT_EQ(1, w.Record(n, 1).Start.x);
    EXPECT_EQ(2, d.GetCount(kIvpRecordList));
    EXPECT_GT(w.trajectoryChanges, changes);
    EXPECT_TRUE(w.IsModified());

    // The head goes too.
    d.SetSelIndex(kIvpRecordList, 0);
    d.RecordSelected();
    d.PressButton(kCmIvpDelete);
    ASSERT_EQ(1, w.Records(n));
    EXPECT_EQ(1, w.Record(n, 0).Start.x);

    // Answered yes: every record.
    f.driver.Expect("YNMBOX").Press(kMsgBoxYes);
    d.PressButton(kCmIvpDeleteAll);
    EXPECT_EQ(0, w.Records(n));
    EXPECT_EQ(0, d.GetCount(kIvpRecordList));
    EXPECT_EQ(nullptr, d.SelectedRecord());
    EXPECT_FALSE(d.IsItemEnabled(kCmIvpDelete));
}

TEST(IvpDialogs, TheSequenceDialogShowsItsTermsAndRefusesNone) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemRecursion, {"x/2", "y+1"});
    ASSERT_TRUE(w.ProcessCommand(kCmSequenceTool));
    auto& d = static_cast<TIvp12Dlg&>(*w.toolWindows.SequenceTool);
    EXPECT_EQ(kMouseModeTrajectories, w.mouseMode);
    EXPECT_EQ("512", d.GetItemText(kIvpTerms)) << "no record selected";
    d.SetItemText(kIvpStartX, "4");
    d.SetItemText(kIvpStartY, "0");
    d.SetItemText(kIvpTerms, "0");
    d.PressButton(kCmIvpDraw);
    EXPECT_EQ(std::vector<std::string>{IvpWindow::MessageText(17)}, f.Messages());
    EXPECT_EQ(0, w.Records(n));
    d.SetItemText(kIvpTerms, "100");
    d.PressButton(kCmIvpDraw);
    ASSERT_EQ(1, w.Records(n));
    EXPECT_EQ(99, w.Record(n, 0).End);
    EXPECT_EQ("100", d.GetItemText(kIvpTerms));
    d.PressButton(IDCANCEL);
    EXPECT_EQ(kMouseModeCoordinates, w.mouseMode);
}

TEST(IvpDialogs, TheNthOrderDialogKeepsOneStartValuePerDerivative) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeOrderN, {"", "", "-xdot(0)"}, 2);
    w.SetMouseMode(kMouseModeCoordinates);
    ASSERT_TRUE(w.ProcessCommand(kCmIvp20Dialog));
    auto& d = static_cast<TIvp20Dlg&>(*w.toolWindows.XdotTool);
    EXPECT_EQ(kMouseModeCoordinates, w.mouseMode) << "clicks do not start n-th order solutions";
    EXPECT_EQ(2, d.Order());
    EXPECT_EQ(2, d.GetCount(kIvpDerivativeList));
    EXPECT_TRUE(d.GetCheck(kIvpFirstRadio)) << "Euler at first";
    EXPECT_EQ("20", d.GetItemText(kIvpLimit));
    EXPECT_EQ(w.FormatValue(0.1L), d.GetItemText(kIvpStep));
    EXPECT_EQ(w.FormatValue(0), d.GetItemText(kIvpStartX));

    // x(0) = 1, x'(0) = 0 typed one after the other.
    d.SetItemText(kIvpStartX, "1");
    d.SetSelIndex(kIvpDerivativeList, 1);
    d.DerivativeSelected();
    EXPECT_EQ(w.FormatValue(0), d.GetItemText(kIvpStartX));
    d.SetItemText(kIvpStartX, "0");
    d.SetCheck(kIvpFirstRadio, 0);
    d.SetCheck(kIvpFirstRadio + 2, 1);

    // A step of 0 is refused.
    d.SetItemText(kIvpStep, "0");
    d.PressButton(kCmIvpDraw);
    EXPECT_EQ(std::vector<std::string>{IvpWindow::MessageText(6)}, f.Messages());
    EXPECT_EQ(0, w.Records(n));

    d.SetItemText(kIvpStep, "0.05");
    d.PressButton(kCmIvpDraw);
    EXPECT_EQ(std::vector<std::string>{}, f.Messages());
    ASSERT_EQ(1, w.Records(n));
    const InitialPoint& r = w.Record(n, 0);
    EXPECT_EQ("1;0;", r.Texts[0].value_or(""));
    EXPECT_EQ(2, r.Method);
    EXPECT_EQ(0.05L, r.Step);

    // Selected again, the record's list is split back per derivative.
    d.SetSelIndex(kIvpDerivativeList, 0);
    d.DerivativeSelected();
    d.SetItemText(kIvpStartX, "7");
    d.SetSelIndex(kIvpRecordList, 0);
    d.RecordSelected();
    EXPECT_EQ("1", d.GetItemText(kIvpStartX));
    EXPECT_EQ("0", d.StartValueText(1));
    EXPECT_TRUE(d.GetCheck(kIvpFirstRadio + 2));

    // "tabla" with no positive steps is refused.
    d.SetItemText(kIvpLimit, "0");
    d.PressButton(kCmIvpTable);
    EXPECT_EQ(std::vector<std::string>{IvpWindow::MessageText(14)}, f.Messages());
}

// ---- the watch delay ----

// The longest watch delay the dialogs take: each watched step would hold the window for about an
// hour (the delay counts 100 sine evaluations; the script's environment makes a busy-pause unit
// 100 microseconds).
constexpr const char* kLongestDelay = "2147483647";
// The layer of the scene bitmap.
constexpr int kSceneLayer = 1;

// Whether the window's picture shows the colour at the pixel of p or one next to it.
bool Shows(TIvpPlotWin& w, int layer, Vec2 p, TColor colour) {
    TPoint px;
    if (!w.WorldToPixel(p, px)) return false;
    const TMemoryBitmap* b = w.Layer(layer);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (b && b->Pixel(px.x + dx, px.y + dy) == colour) return true;
    return false;
}

// "mirar" with the longest delay, and S pressed while the first step's pause waits: the window
// takes the key within one slice of the pause and the solution ends at its first step. The
// trajectory (x' = 1 from the origin, steps of 0.5 in time) keeps 0.5 as its end; the n-th order
// solution (x'' = -x from x = 1, x' = 0, Euler steps of 0.5) shows its first step only.
TEST(IvpDialogs, SEndsAWatchedSolutionWithinASliceOfItsPause) {
    const test::HangGuard guard("watched solutions with the longest delay until S");
    for (const bool nthOrder : {false, true}) {
        SCOPED_TRACE(nthOrder ? "n-th order" : "trajectory");
        IvpWindow f;
        TIvpPlotWin& w = f.w;
        int n = -1;
        TIvp0Dlg* dialog = nullptr;
        if (nthOrder) {
            n = w.AddSolutionItem(kItemOdeOrderN, {"", "", "-xdot(0)"}, 2);
            ASSERT_TRUE(w.ProcessCommand(kCmIvp20Dialog));
            auto& d = static_cast<TIvp20Dlg&>(*w.toolWindows.XdotTool);
            d.SetItemText(kIvpStartX, "1");
            d.SetItemText(kIvpStep, "0.5");
            dialog = &d;
        } else {
            n = w.AddSolutionItem(kItemOdeDxDt, {"1", "0"});
            w.trajectories.BaseStep = 1;  // |v| = 1: time steps of 0.5
            TIvp10Dlg& d = Trajectories(w);
            Type(d, "0", "0", "0", 0);
            dialog = &d;
        }
        dialog->SetItemText(kIvpDelay, kLongestDelay);
        w.loop.keyInPause = 'S';
        dialog->PressButton(kCmIvpWatch);
        EXPECT_TRUE(f.Messages().empty());
        EXPECT_EQ(2147483647, w.trajectories.TrajectoryDelay);
        ASSERT_EQ(1, w.Records(n));
        // The window waited one slice after the step, and none after S.
        EXPECT_EQ(std::vector<std::chrono::microseconds>{kPauseSlice}, w.loop.sleeps);
        if (nthOrder) {
            const TColor ink = w.PaletteColour(w.EffectiveColourIndex(w.Record(n, 0).Pen.Colour));
            // Euler steps: from (0, 1) to (0.5, 1), then to (1, 0.75).
            EXPECT_TRUE(Shows(w, kSceneLayer, Vec2(0.25L, 1), ink)) << "the first step";
            EXPECT_FALSE(Shows(w, kSceneLayer, Vec2(0.75L, 0.875L), ink)) << "no second step";
        } else {
            EXPECT_EQ(0.5L, w.Record(n, 0).End);
        }
    }
}

}  // namespace
}  // namespace marlith
