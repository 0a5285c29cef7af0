// The trajectory trace dialog on a plot window of layer 11: where it opens, the slider over a
// forward and a backward record, typed times inside and outside the span (Enter and "punto"),
// the point item it makes, the arrow's scaling, "ancho vectores", the slider settings, a space
// window's readout, and records or items taken away while it is open.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/core/derived_items.h"
#include "document/core/initial_point.h"
#include "document/derived_ops.h"
#include "formula/core/params.h"
#include "tests/analysis/ivp_window_support.h"

namespace marlith {
namespace {

using test::IvpWindow;
using test::TIvpPlotWin;

// A record of item n from p at t0 for `duration` in `direction`, made as the dialogs make them.
void AddRecord(TIvpPlotWin& w, int n, Vec3 p, Real t0, int direction, Real duration) {
    // ASSERT_EQ inside a void helper returns only from the helper, so when a record cannot be
    // drawn the calling test goes on with one record fewer.
    ASSERT_EQ(0, DrawNewTrajectory(w, n, p, t0, direction, 1, duration));
}

// The circle x' = -y, y' = x from (2, 0) at t = 0, forward for 4 time units.
struct Circle : IvpWindow {
    // The index that AddSolutionItem gave the circle's item; tests use it to look up its records
    // and to compare against LastIndex.
    int n;
    Circle() {
        n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
        // A forward record over the span 0..4. At t = 3 it lies at (2 cos 3, 2 sin 3), which later
        // tests check.
        AddRecord(w, n, Vec3(2, 0, 0), 0, 1, 4);
    }
};

TEST(TrajectoryTrace, OpensAtTheMiddleOfTheNewestRecord) {
    Circle f;
    TIvpPlotWin& w = f.w;
    // Record(n, 0) is the newest record, so this radius-1 record from 0..2 is the one the dialog
    // opens on. The circle from the fixture moves to Record(n, 1).
    AddRecord(w, f.n, Vec3(1, 0, 0), 0, 1, 2);  // the newest: 0..2
    w.SetParam(ParamIndexX, 7);
    TTraceTrajDlg& d = w.OpenTrace();
    EXPECT_EQ("traza", d.GetCaption());
    EXPECT_EQ(2, d.GetCount(kTraceRecordList));
    EXPECT_EQ(&w.Record(f.n, 0), d.TracedRecord);
    // The middle of 0..2 is t = 1, which is 50 of the slider's 100 units.
    EXPECT_EQ(50, d.GetScrollPos(kTrajectoryTraceSlider)) << "100 units by default, half way";
    EXPECT_EQ(1, d.TracedTime);
    EXPECT_EQ(w.FormatValue(1), d.GetItemText(kTraceTime));
    // On the radius-1 circle from (1, 0), t = 1 gives (cos 1, sin 1). The 1e-3 tolerance leaves
    // room for the numerical solution.
    EXPECT_NEAR(double(std::cos(1.0L)), double(d.MarkerPoint.x), 1e-3);
    EXPECT_NEAR(double(std::sin(1.0L)), double(d.MarkerPoint.y), 1e-3);
    // The velocity there is (-y, x), shown in the readout; the arrow has length 1.
    EXPECT_NEAR(double(-d.MarkerPoint.y), double(d.TracedVelocity.x), 1e-12);
    EXPECT_NEAR(double(d.MarkerPoint.x), double(d.TracedVelocity.y), 1e-12);
    // On a radius-1 circle the speed is also 1, so this checks only the arrow's length, not that
    // it was rescaled. The scaling test further down checks that.
    EXPECT_NEAR(1, double(std::hypot(d.ArrowVector.x, d.ArrowVector.y)), 1e-12);
    const std::string sep = " " + w.listSeparator + " ";
    // The readout is two lines: the point in parentheses, then the velocity in brackets. Values
    // are joined by the window's list separator with spaces around it.
    EXPECT_EQ("( " + w.FormatValue(d.MarkerPoint.x) + sep + w.FormatValue(d.MarkerPoint.y) + " )\r\n[ " +
                  w.FormatValue(d.TracedVelocity.x) + sep + w.FormatValue(d.TracedVelocity.y) + " ]",
              d.GetItemText(kTraceReadout));
    EXPECT_EQ(7, w.GetParam(ParamIndexX)) << "the window's parameters are left as they were";
    // The hidden controls stay hidden; "punto" can act.
    for (int id : {kCmTraceVector, kCmTraceLine, kTraceLengthCheck, kTraceLength}) EXPECT_FALSE(d.IsItemVisible(id));
    EXPECT_TRUE(d.IsItemEnabled(kCmTracePoint));

    // The older record: its own span, the slider where the typed time lies in it.
    d.SetSelIndex(kTraceRecordList, 1);
    // SetSelIndex alone sends no notification, so the dialog only switches records when it gets
    // this SelectionChanged.
    d.EvControlNotify(kTraceRecordList, TNotify::SelectionChanged);
    EXPECT_EQ(&w.Record(f.n, 1), d.TracedRecord);
    EXPECT_EQ(4, d.TimeHigh);
    // The typed t = 1 is kept, and on the span 0..4 it lies at 1/4 of 100 units, so the slider
    // sits at 25.
    EXPECT_EQ(25, d.GetScrollPos(kTrajectoryTraceSlider));
    EXPECT_EQ(1, d.TracedTime);
}

TEST(TrajectoryTrace, ABackwardRecordsSliderRunsFromItsStartToItsEnd) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    // Direction -1 runs from T0 = 1 back for 3 units, so End = 1 - 3 = -2.
    AddRecord(w, n, Vec3(2, 0, 0), 1, -1, 3);  // T0 = 1, End = -2
    TTraceTrajDlg& d = w.OpenTrace();
    // TimeLow is the record's start and TimeHigh is its end, even though the start is the larger
    // number here.
    ASSERT_EQ(1, d.TimeLow);
    ASSERT_EQ(-2, d.TimeHigh);
    d.MoveScrollThumb(kTrajectoryTraceSlider, 0);
    EXPECT_EQ(1, d.TracedTime);
    EXPECT_NEAR(2, double(d.MarkerPoint.x), 1e-12) << "the start";
    // The far end is t = -2, three units backwards from (2, 0), which gives (2 cos 3, -2 sin 3).
    d.MoveScrollThumb(kTrajectoryTraceSlider, 100);
    EXPECT_EQ(-2, d.TracedTime);
    EXPECT_NEAR(double(2 * std::cos(3.0L)), double(d.MarkerPoint.x), 2e-3);
    EXPECT_NEAR(double(-2 * std::sin(3.0L)), double(d.MarkerPoint.y), 2e-3);
    // A typed time between End and T0 is taken by Enter.
    d.SetItemText(kTraceTime, "-0.5");
    d.CmOk();
    EXPECT_TRUE(f.Messages().empty());
    EXPECT_EQ(-0.5L, d.TracedTime);
    // -0.5 lies (1 - (-0.5)) / 3 = 0.5 of the way from T0 to End, so the slider moves to 50.
    EXPECT_EQ(50, d.GetScrollPos(kTrajectoryTraceSlider));
}

TEST(TrajectoryTrace, ATimeOutsideTheSpanIsRefusedByEnterAndByPunto) {
    Circle f;
    TIvpPlotWin& w = f.w;
    TTraceTrajDlg& d = w.OpenTrace();
    const Real before = d.TracedTime;
    const int items = w.LastIndex();
    struct Case {
        const char* text;
        int code;
    } cases[] = {{"4.01", 17}, {"-0.01", 17}, {"1+", -1}};
    for (const Case& c : cases) {
        for (bool point : {false, true}) {
            d.SetItemText(kTraceTime, c.text);
            if (point)
                d.PressButton(kCmTracePoint);
            else
                d.CmOk();
            const std::vector<std::string> messages = f.Messages();
            ASSERT_EQ(1u, messages.size()) << c.text << (point ? " punto" : " Enter");
            // A code of -1 marks a case where the exact text is not compared.
            if (c.code > 0) {
                EXPECT_EQ(IvpWindow::MessageText(c.code), messages[0]) << c.text;
            }
            EXPECT_EQ(before, d.TracedTime) << c.text;
            EXPECT_EQ(items, w.LastIndex()) << c.text << ": no point item";
        }
    }
    // No refused attempt has added an item, so the flag a successful "punto" sets is still clear.
    EXPECT_FALSE(w.toolDialogs.AddedByTool);
}

TEST(TrajectoryTrace, PuntoMakesAPointThatFollowsTheSolution) {
    Circle f;
    TIvpPlotWin& w = f.w;
    TTraceTrajDlg& d = w.OpenTrace();
    d.SetItemText(kTraceTime, "3");
    d.PressButton(kCmTracePoint);
    EXPECT_TRUE(f.Messages().empty());
    // The point item is appended directly after the circle's item.
    ASSERT_EQ(f.n + 1, w.LastIndex());
    const PlotItem& p = w.Item(w.LastIndex());
    EXPECT_EQ(kItemPoint2D, p.Type);
    EXPECT_EQ(kDerivedTrajectoryPoint, p.Derivation);
    EXPECT_EQ(f.n, p.Parent);
    EXPECT_TRUE(w.toolDialogs.AddedByTool);
    EXPECT_TRUE(w.IsModified());
    // "punto" also moves the slider to the typed time: 3 of 0..4 is 75 of 100.
    EXPECT_EQ(75, d.GetScrollPos(kTrajectoryTraceSlider));
    EXPECT_EQ(3, d.TracedTime);
    ASSERT_TRUE(p.Trees[0] && p.Trees[1]);
    EXPECT_TRUE(w.Evaluate(p.Trees[0].get()) && w.Evaluate(p.Trees[1].get()));
    EXPECT_NEAR(double(d.MarkerPoint.x), double(p.Trees[0]->value.re), 1e-12);
    EXPECT_NEAR(double(d.MarkerPoint.y), double(p.Trees[1]->value.re), 1e-12);
    EXPECT_NEAR(double(2 * std::cos(3.0L)), double(p.Trees[0]->value.re), 2e-3);

    // A full inventory: "punto" is off.
    while (w.LastIndex() < w.MaxIndex()) w.AddSolutionItem(kItemPoint2D, {"0", "0"});
    // The dialog only checks for free inventory slots when its entries are refreshed.
    d.RefreshEntries();
    EXPECT_FALSE(d.IsItemEnabled(kCmTracePoint));
    EXPECT_FALSE(d.CanMakePoint());
}

TEST(TrajectoryTrace, APuntoPointIsRebuiltFromItsEquationOnceTheEquationChanged) {
    Circle f;
    TIvpPlotWin& w = f.w;
    TTraceTrajDlg& d = w.OpenTrace();
    d.SetItemText(kTraceTime, "3");
    d.PressButton(kCmTracePoint);
    const int point = w.LastIndex();
    ASSERT_EQ(kDerivedTrajectoryPoint, w.Item(point).Derivation);
    // The circle turned the other way: x' = y, y' = -x from the same start.
    w.Item(f.n).Texts[0] = "y";
    w.Item(f.n).Texts[1] = "-x";
    w.CompileItem(f.n);
    ASSERT_TRUE(RebuildTrajectoryItem(w, point));
    const PlotItem& p = w.Item(point);
    ASSERT_TRUE(w.Evaluate(p.Trees[0].get()) && w.Evaluate(p.Trees[1].get()));
    // Run with the reversed rotation, the point at t = 3 is the start (2, 0) turned by -3. That
    // gives (2 cos 3, -2 sin 3), so the point was recomputed and not copied from its old value.
    EXPECT_NEAR(double(2 * std::cos(3.0L)), double(p.Trees[0]->value.re), 2e-3);
    EXPECT_NEAR(double(-2 * std::sin(3.0L)), double(p.Trees[1]->value.re), 2e-3);
}

TEST(TrajectoryTrace, TheArrowIsScaledToLengthOneUnlessTheFieldAlmostVanishes) {
    struct Case {
        const char* fx;
        const char* fy;
        bool scaled;
    } cases[] = {
        {"3", "4", true},
        {"0.0000000000002", "0", true},
        {"0.0000000000001", "0", false},
        {"0.00000000000001", "0", false},
        {"0", "0", false},
    };
    // The field is constant, so the speed equals |(fx, fy)|. A speed of 2e-13 is still scaled,
    // 1e-13 and below is not; for (3, 4) the speed is 5 and the arrow is (0.6, 0.8).
    for (const Case& c : cases) {
        IvpWindow f;
        TIvpPlotWin& w = f.w;
        const int n = w.AddSolutionItem(kItemOdeDxDt, {c.fx, c.fy});
        AddRecord(w, n, Vec3(0, 0, 0), 0, 1, 1);
        TTraceTrajDlg& d = w.OpenTrace();
        const Vec3& v = d.TracedVelocity;
        // A constant field gives this velocity at every point of the record.
        ASSERT_NEAR(std::stod(c.fx), double(v.x), 1e-20) << c.fx;
        if (c.scaled) {
            EXPECT_NEAR(double(v.x / d.TracedSpeed), double(d.ArrowVector.x), 1e-15) << c.fx;
            EXPECT_NEAR(double(v.y / d.TracedSpeed), double(d.ArrowVector.y), 1e-15) << c.fx;
        } else {
            // Below the threshold the arrow is the unscaled velocity, compared exactly.
            EXPECT_EQ(v.x, d.ArrowVector.x) << c.fx << ": the velocity itself";
            EXPECT_EQ(v.y, d.ArrowVector.y) << c.fx;
        }
    }
}

TEST(TrajectoryTrace, WideVectorsAndTheSliderSettings) {
    Circle f;
    TIvpPlotWin& w = f.w;
    // These settings apply only to the trace slider's own entry, and the dialog reads them when it
    // opens.
    w.animation.SliderUnits[kSliderEntryTrajectoryTrace] = 400;
    w.animation.PageSteps[kSliderEntryTrajectoryTrace] = 8;
    TTraceTrajDlg& d = w.OpenTrace();
    // It opens at the middle of 0..4, t = 2, which is 200 of 400 units.
    EXPECT_EQ(200, d.GetScrollPos(kTrajectoryTraceSlider));
    EXPECT_EQ(8, d.GetScrollPage(kTrajectoryTraceSlider));
    // 100 of 400 units is a quarter of the span, so t = 1.
    d.MoveScrollThumb(kTrajectoryTraceSlider, 100);
    EXPECT_EQ(1, d.TracedTime);

    d.SetCheck(kTrajectoryTraceThickCheck, 1);
    d.EvControlNotify(kTrajectoryTraceThickCheck, TNotify::Clicked);
    EXPECT_TRUE(w.toolDialogs.ThickVectors);

    // The window's units changed: the slider keeps the typed time.
    w.animation.SliderUnits[kSliderEntryUser] = 12;
    w.animation.PageSteps[kSliderEntryUser] = 4;
    // After this notice the trace slider takes on the user entry's units and page size.
    w.SliderUnitsChanged();
    EXPECT_EQ(3, d.GetScrollPos(kTrajectoryTraceSlider)) << "t = 1 of 0..4 on 12 units";
    EXPECT_EQ(4, d.GetScrollPage(kTrajectoryTraceSlider));
    // 3 of 12 units on the span 0..4 maps back to t = 1.
    EXPECT_EQ(1, d.TimeFromSlider());
}

TEST(TrajectoryTrace, ASpaceWindowShowsThreeCoordinates) {
    IvpWindow f(3);
    TIvpPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeSystem3D, {"0", "0", "1"});
    // Unit speed along z from the origin over 0..2, so the middle t = 1 is at z = 1.
    AddRecord(w, n, Vec3(0, 0, 0), 0, 1, 2);
    TTraceTrajDlg& d = w.OpenTrace();
    EXPECT_EQ(1, d.TracedTime);
    EXPECT_NEAR(1, double(d.TracedPoint.z), 1e-12);
    // The speed is exactly 1, so the arrow equals the velocity (0, 0, 1).
    EXPECT_EQ(0, d.ArrowVector.x);
    EXPECT_EQ(0, d.ArrowVector.y);
    EXPECT_EQ(1, d.ArrowVector.z);
    const std::string sep = " " + w.listSeparator + " ";
    const std::string zero = w.FormatValue(0), one = w.FormatValue(1);
    EXPECT_EQ("( " + zero + sep + zero + sep + w.FormatValue(d.TracedPoint.z) + " )\r\n[ " + zero + sep + zero + sep +
                  one + " ]",
              d.GetItemText(kTraceReadout));
}

TEST(TrajectoryTrace, OnALogarithmicAxisTheReadoutShowsValuesAndTheVelocityBeforeScaling) {
    IvpWindow f;
    TIvpPlotWin& w = f.w;
    // The record's x is then stored as log10 of the value, so the start (0, 0, 0) means x = 1.
    w.view.logAxes = 1;
    // x' = x from x = 1 (log x = 0): x = e^t.
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"x", "1"});
    AddRecord(w, n, Vec3(0, 0, 0), 0, 1, 2);
    TTraceTrajDlg& d = w.OpenTrace();
    ASSERT_EQ(1, d.TracedTime);
    const Real e = std::exp(1.0L);
    // At t = 1, x = e, and its stored coordinate is log10 e = 1 / ln 10.
    EXPECT_NEAR(double(1 / std::log(10.0L)), double(d.TracedPoint.x), 1e-3) << "log coordinates";
    EXPECT_NEAR(double(e), double(d.MarkerPoint.x), 3e-3) << "a value";
    // For x' = x the raw velocity equals the value e itself, not its logarithm.
    EXPECT_NEAR(double(d.MarkerPoint.x), double(d.RawVelocity.x), 1e-15);
    EXPECT_EQ(1, d.RawVelocity.y);
    Vec2 direction = d.RawVelocity;
    // The test applies the same conversion the window uses to the raw velocity, and the traced
    // velocity must match it exactly.
    w.ScaleDirectionToLogAxes(d.MarkerPoint, direction);
    EXPECT_EQ(direction.x, d.TracedVelocity.x) << "the arrow's direction is on the logarithmic axis";
    EXPECT_EQ(direction.y, d.TracedVelocity.y);
    const std::string sep = " " + w.listSeparator + " ";
    EXPECT_EQ("( " + w.FormatValue(d.MarkerPoint.x) + sep + w.FormatValue(d.MarkerPoint.y) + " )\r\n[ " +
                  w.FormatValue(d.RawVelocity.x) + sep + w.FormatValue(1) + " ]",
              d.GetItemText(kTraceReadout));
}

TEST(TrajectoryTrace, RecordsAndItemsTakenAwayLeaveNoRecordBehind) {
    Circle f;
    TIvpPlotWin& w = f.w;
    TTraceTrajDlg& d = w.OpenTrace();
    ASSERT_NE(nullptr, d.TracedRecord);

    // Every record deleted from the initial-value dialog.
    ASSERT_TRUE(w.ProcessCommand(kCmTrajectoryTool));
    auto& ivp = static_cast<TIvp10Dlg&>(*w.toolWindows.TrajectoryTool);
    // The confirmation that delete-all asks for is answered with button 88.
    f.driver.Expect("YNMBOX").Press(88);
    ivp.PressButton(kCmIvpDeleteAll);
    EXPECT_EQ(nullptr, d.TracedRecord);
    EXPECT_EQ(0, d.GetCount(kTraceRecordList));
    // With no record left, the readout shows resource string 415 in place of a point.
    EXPECT_EQ(res::LoadString(415), d.GetItemText(kTraceReadout));
    EXPECT_FALSE(d.IsItemVisible(kTrajectoryTraceSlider));
    EXPECT_FALSE(d.IsItemEnabled(kCmTracePoint));
    // The slider and "punto" must then do nothing: neither changes the time nor adds an item.
    d.MoveScrollThumb(kTrajectoryTraceSlider, 10);
    d.PressButton(kCmTracePoint);
    EXPECT_EQ(f.n, w.LastIndex());

    // A new record brings the time controls back.
    AddRecord(w, f.n, Vec3(1, 0, 0), 0, 1, 2);
    w.TrajectoriesChanged();
    EXPECT_EQ(&w.Record(f.n, 0), d.TracedRecord);
    EXPECT_TRUE(d.IsItemVisible(kTrajectoryTraceSlider));
    // The initial-value dialog is refreshed on its own; only then does it select the new record.
    ivp.RefreshEntries();
    ASSERT_NE(nullptr, ivp.SelectedRecord());

    // Records freed without the dialogs hearing of it: nothing uses them.
    const Real traced = d.TracedTime;
    // The records are freed without TrajectoriesChanged, so both dialogs still hold a pointer to
    // them.
    FreeItemSubCurves(w.Item(f.n));
    d.MoveScrollThumb(kTrajectoryTraceSlider, 30);
    d.SetItemText(kTraceTime, "1");
    d.PressButton(kCmTracePoint);
    // The dialog dropped the freed record instead of tracing it, so the time stays as it was and
    // no point was added.
    EXPECT_EQ(traced, d.TracedTime);
    EXPECT_EQ(nullptr, d.TracedRecord);
    EXPECT_EQ(f.n, w.LastIndex());
    // These buttons are pressed while the selected record is gone, and afterwards the dialog holds
    // no selected record.
    ivp.PressButton(kCmIvpEndPoint);
    ivp.PressButton(kCmIvpTable);
    EXPECT_EQ(nullptr, ivp.SelectedRecord());
    AddRecord(w, f.n, Vec3(1, 0, 0), 0, 1, 2);
    w.TrajectoriesChanged();

    // The item itself deleted: the list is empty and no record is kept.
    DeleteItems(w, {f.n});
    w.InventoryChanged(true);
    // -1 means the dialog's item list is empty.
    EXPECT_EQ(-1, d.ListedItem());
    EXPECT_EQ(nullptr, d.TracedRecord);
    d.MoveScrollThumb(kTrajectoryTraceSlider, 20);
    d.SetItemText(kTraceTime, "1");
    d.CmOk();
    // Enter with a valid time but no item and no record gives exactly one message, number 6.
    EXPECT_EQ(std::vector<std::string>{IvpWindow::MessageText(6)}, f.Messages());
}

}  // namespace
}  // namespace marlith
