// The integration tools of the 2D window through its commands and dialogs: the Riemann sums and
// their figure, volumes and areas of revolution, sector areas, volumes between two curves and
// solids of known section, with their messages and data records.

#include <cmath>
#include <numbers>

#include "base/random.h"
#include "base/virtual_keys.h"
#include "platform/application.h"
#include "plot2d/integration_dialogs.h"
#include "resources/core/resources.h"
#include "tests/document/animation_support.h"
#include "tests/plot2d/curve_recorder.h"
#include "tests/plot2d/export_readers.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// Drives the 2D window's integration tools as a user would, by issuing menu commands, typing into
// dialog edits, ticking boxes and pressing buttons, then checks the computed values, the message
// boxes, the data records attached to curves and what is drawn or exported. The Integration2D
// fixture holds the helpers that find each tool's dialog after its command, read messages once
// each and count records by kind. RiemannOverlay sets the integral state directly and calls the
// window's drawing entry points to check the Riemann figure on recorders and bitmaps. Values are
// compared with closed forms worked out by hand.
constexpr Real kPi = std::numbers::pi_v<long double>;

class Integration2D : public Window2D {
protected:
    void SetUp() override {
        // The scripted key loop must be installed after the base setup so that long computations
        // poll it; the tests use it to feed 'S' mid-computation.
        Window2D::SetUp();
        w.SetLoopEnvironment(&keys);
    }
    template <class D>
    D& Open(int command) {
        // The command must create or show the dialog before its slot is read, since several
        // commands share one slot and a slot can be empty until its command runs.
        EXPECT_TRUE(w.ProcessCommand(command));
        TDlg* slot = nullptr;
        switch (command) {
            case kCmIntegrateOne: case kCmIntegrateTwo: slot = w.integrationTools.RiemDlg; break;
            case kCmRevolutionVolume: case kCmRevolutionArea: slot = w.integrationTools.RevolveDlg; break;
            case kCmSectorArea: slot = w.integrationTools.AreaDlg; break;
            case kCmVolumeTwo: slot = w.integrationTools.VolTwoDlg; break;
            // Every command not listed above, including kCmSectionSolid, falls through to the
            // section dialog.
            default: slot = w.integrationTools.SectionDlg; break;
        }
        auto* d = dynamic_cast<D*>(slot);
        EXPECT_NE(nullptr, d);
        return *d;
    }
    // The text of the last message shown since the last call, "" when none.
    std::string Message() {
        std::string text;
        const std::vector<TShownDialog>& shown = driver.Shown();
        // Scans only the dialogs shown since the previous call and keeps the last message box, so
        // an earlier message never leaks into a later check.
        for (std::size_t k = seen; k < shown.size(); ++k)
            if (shown[k].name == "OKMBOX") text = shown[k].texts.at(231);
        // Advancing the mark makes each shown message count once: a second call right after
        // returns "".
        seen = shown.size();
        return text;
    }
    // Message codes map to resource strings offset by 400, so MessageText(14) and a shown message
    // with code 14 compare equal.
    static std::string MessageText(int code) { return res::LoadString(400 + code); }
    static void Type(TDialog& d, const std::vector<std::pair<int, std::string>>& texts) {
        for (const auto& [id, text] : texts) d.SetItemText(id, text);
    }
    int Records(int n, std::int16_t kind) const {
        int count = 0;
        // Walks the curve's singly linked record chain and counts only records of the given kind,
        // so other records on the same curve do not disturb the count.
        for (const DataRecord* r = w.Item(n).DataRecords.get(); r; r = r->Next) count += r->Kind == kind ? 1 : 0;
        return count;
    }
    void Select(TComboDlg& d, int n) {
        // The combo position differs from the item index, so the dialog converts it; the selection
        // handler is then called by hand because setting the index alone does not notify the
        // dialog.
        d.SetSelIndex(kFirstEntryCombo, d.FirstListPosition(n));
        d.CbnSelEntry();
    }
    void SelectSecond(T2ComboDlg& d, int n) {
        d.SetSelIndex(kSecondEntryCombo, d.SecondListPosition(n));
        d.CbnSelSecondEntry();
    }
    void Tick(TDialog& d, int id, bool on = true) {
        // Setting the check and then pressing the box runs the dialog's handler with the new state
        // already in place, as a click would.
        d.SetCheck(id, on ? 1 : 0);
        d.PressButton(id);
    }
    // How many entries of the driver's shown-dialog list Message() has already consumed.
    std::size_t seen = 0;
    test::TScriptedLoop keys;
};

TEST_F(Integration2D, RiemannSumsOfXSquaredShowOnlyTheTickedRulesAndRecordOnce) {
    const int f = AddItemOf(w, kItemExplicit, "", "x^2");
    TRiemDlg& d = Open<TRiemDlg>(kCmIntegrateOne);
    EXPECT_FALSE(d.IsItemVisible(kSecondEntryCombo));
    EXPECT_EQ(res::LoadString(194), d.GetCaption());
    // The colour button has an id of its own: 213 stays the subintervals' edit.
    EXPECT_EQ("edit", d.ControlKind(kIntegralCountEdit));
    EXPECT_TRUE(d.HasControl(kRiemColourButton));
    EXPECT_NE("edit", d.ControlKind(kRiemColourButton));
    // x^2 on [0, 1] in four subintervals has left sum (0 + 1/16 + 4/16 + 9/16)/4 = 0.21875,
    // midpoint sum 84/256 = 0.328125, right sum 30/64 = 0.46875 and trapezoid sum 0.34375.
    Type(d, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "1"}, {kIntegralCountEdit, "4"}});
    // Ticks the first six rule boxes except the third, the right end point rule.
    for (int k = 0; k < 6; ++k) Tick(d, kRiemFirstRuleBox + k, k != 2);
    // With the first box ticked the method is 1; the next test ticks the second box alone and gets
    // 2.
    EXPECT_EQ(1, w.integrals.RiemannMethod);
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ("", Message());
    // The fifth sum equals the exact integral 1/3; the sixth slot is listed but not checked.
    const Real expected[6] = {0.21875L, 0.328125L, 0.46875L, 0.34375L, 1.0L / 3, 0};
    // All five values are computed even for the unticked rule; only its readout stays empty.
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(double(expected[k]), double(w.integrals.IntegralSums.Values[std::size_t(k)]), 1e-15);
    EXPECT_EQ(w.FormatValue(0.21875L), d.GetItemText(kRiemFirstResult));
    EXPECT_EQ("", d.GetItemText(kRiemFirstResult + 2));  // right end point not ticked
    EXPECT_EQ(w.FormatValue(w.integrals.IntegralValue), d.GetItemText(kRiemFirstResult + 4));
    EXPECT_NEAR(double(1.0L / 3), double(w.integrals.IntegralValue), 1e-15);
    // The first computation attaches one record of kind 51 whose fourth value is the subinterval
    // count.
    ASSERT_EQ(1, Records(f, 51));
    EXPECT_EQ(4, w.Item(f).DataRecords->Values[3]);
    // Pressing again with unchanged input does not add a second record of the same kind.
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ(1, Records(f, 51));

    // "+" computes with five subintervals and records again.
    d.PressButton(kRiemPlusButton);
    EXPECT_EQ("5", d.GetItemText(kIntegralCountEdit));
    EXPECT_EQ(5, w.integrals.IntegralSubdivisions[0]);
    EXPECT_EQ(2, Records(f, 51));

    // The second use of the command shows the same dialog.
    TRiemDlg& again = Open<TRiemDlg>(kCmIntegrateOne);
    EXPECT_EQ(&d, &again);
}

TEST_F(Integration2D, RiemannReadoutsFollowAParameterOfTheCurve) {
    // Parameter 1 is set to 1 before the curve is added, so "ax^2" starts out as x^2 and gives the
    // same 0.21875 left sum as above.
    w.SetParam(1, 1);  // A
    AddItemOf(w, kItemExplicit, "", "ax^2");
    // F7 opens the dialog of f.
    TKeyPress f7;
    f7.virtualKey = VK_F1 + 6;
    ASSERT_EQ(kCmIntegrateOne, w.FindAccelerator(f7));
    TRiemDlg& d = Open<TRiemDlg>(w.FindAccelerator(f7));
    EXPECT_TRUE(d.IsVisible());
    EXPECT_FALSE(d.IsItemVisible(kSecondEntryCombo));
    Type(d, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "1"}, {kIntegralCountEdit, "4"}});
    Tick(d, kRiemFirstRuleBox);
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ(w.FormatValue(0.21875L), d.GetItemText(kRiemFirstResult));
    // The slider of A: the sums of 2x^2 are shown at once.
    w.SetParam(1, 2);
    w.ParameterChanged(1);
    EXPECT_EQ(w.FormatValue(0.4375L), d.GetItemText(kRiemFirstResult));
    // A hidden dialog computes nothing.
    d.PressButton(IDCANCEL);
    w.SetParam(1, 3);
    w.ParameterChanged(1);
    EXPECT_NEAR(0.4375, double(w.integrals.IntegralSums.Values[0]), 1e-15);
}

TEST_F(Integration2D, RiemannStepBelowOneNewCurvesStopsAndTheDifferenceMode) {
    const int f = AddItemOf(w, kItemExplicit, "", "x^2");
    TRiemDlg& d = Open<TRiemDlg>(kCmIntegrateOne);
    Type(d, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "1"}, {kIntegralCountEdit, "1"}});
    // Stepping below one subinterval shows message 14, leaves "0" in the edit and records nothing
    // on the curve.
    d.PressButton(kRiemMinusButton);
    EXPECT_EQ(MessageText(14), Message());
    EXPECT_EQ("0", d.GetItemText(kIntegralCountEdit));
    EXPECT_EQ(nullptr, w.Item(f).DataRecords.get());

    // A new curve in the list unticks every rule and the figure.
    Type(d, {{kIntegralCountEdit, "4"}});
    Tick(d, kRiemFirstRuleBox + 1);
    Tick(d, kRiemOverlayBox);
    EXPECT_EQ(2, w.integrals.RiemannMethod);
    const int g = AddItemOf(w, kItemExplicit, "", "x");
    // Refreshing the tool lists after a new curve resets RiemannMethod to 0 and clears all seven
    // flags along with their boxes, the figure box included.
    w.RefreshToolLists(false);
    EXPECT_EQ(0, w.integrals.RiemannMethod);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(0, w.integrals.RiemannFlags[std::size_t(k)]);
        EXPECT_EQ(0, d.GetCheck(kRiemFirstRuleBox + k));
    }

    // S during the sums: no message, no record.
    keys.keys = {'S'};
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ("", Message());
    EXPECT_EQ(nullptr, w.Item(f).DataRecords.get());
    keys.keys.clear();

    // Mode 2: f - g, recorded on both curves.
    TRiemDlg& two = Open<TRiemDlg>(kCmIntegrateTwo);
    EXPECT_EQ(&d, &two);
    EXPECT_TRUE(d.IsItemVisible(kSecondEntryCombo));
    EXPECT_EQ(res::LoadString(194) + " f - g", d.GetCaption());
    // g goes in the first combo and f in the second, so the integrand is x - x^2, whose integral
    // on [0, 1] is 1/2 - 1/3 = 1/6.
    Select(d, g);
    SelectSecond(d, f);
    Type(d, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "1"}, {kIntegralCountEdit, "4"}});
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ("", Message());
    EXPECT_NEAR(double(1.0L / 6), double(w.integrals.IntegralValue), 1e-15);
    // A difference is recorded under kind 52 on both curves, not only on the first.
    EXPECT_EQ(1, Records(f, 52));
    EXPECT_EQ(1, Records(g, 52));

    // What a plot file keeps of the dialog brings it back hidden in mode 2 with both choices.
    d.PressButton(IDCANCEL);
    std::int16_t a = 0, b = 0, state = 0;
    // The saved state is the two item indices and the mode, here g, f and 2.
    w.RiemDialogState(a, b, state);
    EXPECT_EQ(g, a);
    EXPECT_EQ(f, b);
    EXPECT_EQ(2, state);
    // Destroying the dialogs first shows that the restore builds a new dialog rather than finding
    // the old one.
    w.CloseStaleDialogs(true);
    EXPECT_EQ(nullptr, w.integrationTools.RiemDlg);
    w.RestoreRiemDialogFrom(a, b, state);
    auto* back = dynamic_cast<TRiemDlg*>(w.integrationTools.RiemDlg);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(2, back->Mode());
    EXPECT_FALSE(back->IsVisible());
    EXPECT_EQ(g, back->ItemIndex());
    EXPECT_EQ(f, back->SecondItemIndex());
}

// A second 2D window that opens a file by name.
class TReopened2DWin : public TTest2DWin {
public:
    using TTest2DWin::LoadNamed;
};

TEST_F(Integration2D, APlotFileSavedWithTheDifferenceDialogHiddenReopensItHiddenWithBothCurves) {
    const int f = AddItemOf(w, kItemExplicit, "", "x^2");
    const int g = AddItemOf(w, kItemExplicit, "", "x");
    // The difference command opens the dialog in mode 2; cancelling hides it before the save, so
    // the file keeps a hidden mode-2 dialog.
    TRiemDlg& d = Open<TRiemDlg>(kCmIntegrateTwo);
    Select(d, g);
    SelectSecond(d, f);
    d.PressButton(IDCANCEL);
    test::TempDir dir;
    const std::string file = dir.file("riemann.kx2");
    w.SetDocumentName(file);
    w.SetNamed(true);
    ASSERT_TRUE(w.SaveDocument());

    test::ShownWindow<TReopened2DWin> other;
    // LoadNamed returns 0 on success; the loaded plot rebuilds the Riemann dialog with the same
    // mode, visibility and both curves.
    ASSERT_EQ(0, other.w.LoadNamed(file));
    auto* back = dynamic_cast<TRiemDlg*>(other.w.integrationTools.RiemDlg);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(2, back->Mode());
    EXPECT_FALSE(back->IsVisible());
    EXPECT_TRUE(back->IsItemVisible(kSecondEntryCombo));
    EXPECT_EQ(g, back->ItemIndex());
    EXPECT_EQ(f, back->SecondItemIndex());
}

TEST_F(Integration2D, TheRiemannFigureIsExportedAfterItsCommentOnlyWhileCubiertaIsTicked) {
    AddItemOf(w, kItemExplicit, "", "x^2/4");
    TRiemDlg& d = Open<TRiemDlg>(kCmIntegrateOne);
    // Five midpoint rectangles of x^2/4 on [-2, 3], drawn because the overlay box is ticked.
    Type(d, {{kIntegralLowerEdit, "-2"}, {kIntegralUpperEdit, "3"}, {kIntegralCountEdit, "5"}});
    Tick(d, kRiemFirstRuleBox + 1);
    Tick(d, kRiemOverlayBox);
    d.PressButton(kCmIntegralValue);
    test::TempDir dir;
    for (const test::VectorFormat& format : test::kVectorFormats) {
        SCOPED_TRACE(format.extension);
        const std::string with = test::ExportTo(w, format, dir, "con");
        test::ExpectReadersTake(format, dir, "con");
        // In EPS the figure is framed by a single "begin Riemann overlay" comment, and its strokes
        // come after it.
        if (format.command == kCmExportEps) {
            const std::size_t at = with.find("begin Riemann overlay");
            ASSERT_NE(std::string::npos, at);
            EXPECT_EQ(std::string::npos, with.find("begin Riemann overlay", at + 1));
            EXPECT_NE(std::string::npos, with.find("stroke", at));
        }
        // Without "cubierta" the figure is not drawn.
        Tick(d, kRiemOverlayBox, false);
        const std::string without = test::ExportTo(w, format, dir, "sin");
        Tick(d, kRiemOverlayBox, true);
        EXPECT_EQ(std::string::npos, without.find("begin Riemann overlay"));
        // What begins a line or a curve in the format's text.
        const std::vector<std::string> marks = format.command == kCmExportPictex ? std::vector<std::string>{"\\putrule", "\\plot"}
                                               : format.command == kCmExportSvg  ? std::vector<std::string>{"<line", "<path"}
                                                                                 : std::vector<std::string>{"stroke"};
        // Counts line and curve starts in both exports; five rectangles add at least five tops and
        // four inner sides, so the overlay export must have nine or more extra marks.
        std::size_t strokes[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
            for (const std::string& mark : marks) {
                const std::string& text = k == 0 ? with : without;
                for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) ++strokes[k];
            }
        // Five rectangles: at least their tops and their inner sides.
        EXPECT_GE(strokes[0], strokes[1] + 9);
    }
}

TEST_F(Integration2D, TheIndefiniteButtonAddsTheIntegralCurveFromTheLowerLimit) {
    AddItemOf(w, kItemExplicit, "", "2x");
    TRiemDlg& d = Open<TRiemDlg>(kCmIntegrateOne);
    // The button must add exactly one item, an integral curve, at the end of the list.
    const int before = w.LastIndex();
    Type(d, {{kIntegralLowerEdit, "1"}});
    d.PressButton(kRiemIndefiniteButton);
    EXPECT_EQ("", Message());
    ASSERT_EQ(before + 1, w.LastIndex());
    EXPECT_EQ(kItemIntegral, w.Item(w.LastIndex()).Type);
}

// A tool dialog its user closed with its close box (which destroys its window) comes back, whole,
// at the tool's next command; the other command of the same dialog sets its mode on the new one.
TEST_F(Integration2D, AToolClosedByItsCloseBoxComesBackAtItsNextCommand) {
    AddItemOf(w, kItemExplicit, "", "x");
    TRevDlg& first = Open<TRevDlg>(kCmRevolutionVolume);
    // CloseWindow destroys the dialog's window; processing pending events lets the destruction
    // finish before the next command looks at the slot.
    first.CloseWindow();  // what the close box does
    ProcessPendingEvents();
    ASSERT_FALSE(first.IsCreated());
    TRevDlg& again = Open<TRevDlg>(kCmRevolutionArea);
    EXPECT_TRUE(again.IsCreated());
    EXPECT_TRUE(again.IsVisible());
    // The revolution area command opened on the rebuilt dialog sets its mode, seen in the value
    // button's text.
    EXPECT_EQ("superficie", again.GetItemText(kCmIntegralValue));
    TSectorDlg& sector = Open<TSectorDlg>(kCmSectorArea);
    sector.CloseWindow();
    ProcessPendingEvents();
    EXPECT_TRUE(Open<TSectorDlg>(kCmSectorArea).IsVisible());
}

TEST_F(Integration2D, VolumesAndAreasOfRevolutionAndSectors) {
    // Each case gives axis coefficients a, b, c; with a = 0 and b = 1 or 2 the axis is y = 0, and
    // y = x on [0, 1] turned about it is a cone of volume pi/3 and lateral area pi * sqrt(2).
    w.SetView(0, 0, 10, 10, true);
    const int line = AddItemOf(w, kItemExplicit, "", "x");
    TRevDlg& d = Open<TRevDlg>(kCmRevolutionVolume);
    EXPECT_EQ(res::LoadString(190), d.GetCaption());
    EXPECT_EQ(res::LoadString(199), d.GetItemText(kCmIntegralValue));
    Type(d, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "1"}, {kIntegralCountEdit, "100"}});
    const struct {
        int command;
        const char *a, *b, *c;
        Real value;
    } cases[] = {
        {kCmRevolutionVolume, "0", "1", "0", kPi / 3},
        {kCmRevolutionVolume, "0", "2", "0", kPi / 3},  // the same axis
        {kCmRevolutionVolume, "1", "0", "2", 7 * kPi / 3},
        {kCmRevolutionArea, "0", "1", "0", kPi * std::sqrt(2.0L)},
        {kCmRevolutionArea, "0", "2", "0", kPi * std::sqrt(2.0L)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + c.b + c.c);
        // Issuing the command again on the open dialog switches it between volume and area before
        // the axis is typed.
        Open<TRevDlg>(c.command);
        Type(d, {{kAxisAEdit, c.a}, {kAxisBEdit, c.b}, {kAxisCEdit, c.c}});
        d.PressButton(kCmIntegralValue);
        EXPECT_EQ("", Message());
        EXPECT_NEAR(double(c.value), double(w.integrals.IntegralValue), 1e-12);
    }
    // After the last case the dialog is in area mode, shown by its caption and button text.
    EXPECT_EQ(res::LoadString(191), d.GetCaption());
    EXPECT_EQ(res::LoadString(189), d.GetItemText(kCmIntegralValue));
    // The three volume cases leave two volume records and the two area cases one area record, so a
    // repeated value adds no new record.
    EXPECT_EQ(2, Records(line, kRevolutionVolumeRecord));
    EXPECT_EQ(1, Records(line, kRevolutionAreaRecord));
    // The presets replace typed coefficients; a = b = 0 is refused.
    d.PressButton(kAxisYButton);
    EXPECT_EQ(w.FormatValue(1), d.GetItemText(kAxisAEdit));
    EXPECT_EQ(w.FormatValue(0), d.GetItemText(kAxisBEdit));
    Type(d, {{kAxisAEdit, "0"}, {kAxisBEdit, "0"}, {kAxisCEdit, "3"}});
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ(MessageText(6), Message());

    // A segment hides the arc edits and gives its cone in all six sums.
    ASSERT_TRUE(w.AddItem(kItemSegment, 0, 1, "0", "1", "1", "1"));
    const int segment = w.LastIndex();
    w.CompileItem(segment);
    w.RefreshToolLists(false);
    Open<TRevDlg>(kCmRevolutionVolume);
    Select(d, segment);
    EXPECT_FALSE(d.IsItemVisible(kIntegralLowerEdit));
    d.PressButton(kAxisXButton);
    d.PressButton(kCmIntegralValue);
    EXPECT_EQ("", Message());
    // For the segment every one of the six sums comes out as pi.
    for (Real v : w.integrals.IntegralSums.Values) EXPECT_NEAR(double(kPi), double(v), 1e-12);
    Select(d, line);
    EXPECT_TRUE(d.IsItemVisible(kIntegralLowerEdit));

    // The sector of the unit circle.
    const int circle = AddItemOf(w, kItemParametric, "cos(t)", "sin(t)", 0, 7);
    // Closing the stale dialogs lets the sector dialog open with the new circle in its list.
    w.CloseStaleDialogs(false);
    TSectorDlg& s = Open<TSectorDlg>(kCmSectorArea);
    EXPECT_FALSE(s.IsItemVisible(kSecondEntryCombo));
    Select(s, circle);
    // Sweeping the unit circle for t in [0, 2pi] covers the whole disc, so the sector area is pi.
    Type(s, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "2pi"}, {kIntegralCountEdit, "200"}});
    s.PressButton(kCmIntegralValue);
    EXPECT_EQ("", Message());
    EXPECT_NEAR(double(kPi), double(w.integrals.IntegralValue), 1e-12);
    EXPECT_EQ(1, Records(circle, kSectorAreaRecord));
}

TEST_F(Integration2D, VolumesBetweenTwoCurvesByWashersAndShells) {
    const int one = AddItemOf(w, kItemExplicit, "", "1");
    const int zero = AddItemOf(w, kItemExplicit, "", "0");
    T2VolDlg& d = Open<T2VolDlg>(kCmVolumeTwo);
    EXPECT_EQ(1, d.GetCheck(kVolTwoHorizontal));
    // The dialog opens with the horizontal axis chosen and the axis at 0.0.
    EXPECT_EQ("0.0", d.GetItemText(kVolTwoAxisEdit));
    Select(d, one);
    SelectSecond(d, zero);
    const struct {
        const char *from, *to, *k;
        bool vertical;
        Real value;
    } cases[] = {
        {"0", "1", "0", false, kPi},
        {"0", "1", "0", true, kPi},
        {"0", "1", "2", true, 3 * kPi},
        {"-1", "2", "0", true, 4 * kPi},
        {"0", "1", "pi/2", false, kPi * (kPi * kPi / 4 - (kPi / 2 - 1) * (kPi / 2 - 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to + " " + c.k);
        // Both radio boxes are set by hand so that exactly one of them is on.
        d.SetCheck(kVolTwoHorizontal, c.vertical ? 0 : 1);
        d.SetCheck(kVolTwoVertical, c.vertical ? 1 : 0);
        // Between y = 1 and y = 0: about y = 0 on [0, 1] a disc of volume pi; about x = 0 shells
        // 2pi * int x dx = pi; about x = 2 shells 2pi * int (2 - x) dx = 3pi; on [-1, 2] about x =
        // 0 the answer is 4pi, the cylinder of radius 2 and height 1, not 5pi, since the strip on
        // [-1, 0] sweeps a solid inside the one swept by [0, 2]; about y = pi/2 washers of radii
        // pi/2 and pi/2 - 1.
        Type(d, {{kIntegralLowerEdit, c.from}, {kIntegralUpperEdit, c.to}, {kIntegralCountEdit, "100"},
                 {kVolTwoAxisEdit, c.k}});
        d.PressButton(kCmIntegralValue);
        EXPECT_EQ("", Message());
        EXPECT_NEAR(double(c.value), double(w.integrals.IntegralValue), 1e-12);
        // The record holds the limits as typed.
        EXPECT_EQ(w.integrals.IntegralLower, w.Item(one).DataRecords->Values[0]);
    }
}

TEST_F(Integration2D, SolidsOfKnownSectionCheckTheirInputAndRecordOnBothCurves) {
    const int one = AddItemOf(w, kItemExplicit, "", "1");
    const int zero = AddItemOf(w, kItemExplicit, "", "0");
    TSectionDlg& d = Open<TSectionDlg>(kCmSectionSolid);
    // The defaults are a height of 2.0 and 40 divisions along the solid.
    EXPECT_EQ("2.0", d.GetItemText(kSectionHeightEdit));
    EXPECT_EQ("40", d.GetItemText(kSectionAlongEdit));
    Select(d, one);
    SelectSecond(d, zero);
    const struct {
        int shape;
        const char *to, *height;
        Real value;
    } cases[] = {
        {kSectionSquare, "2", "2.0", 2},
        {kSectionSemiEllipse, "1", "1", kPi / 4},
        {kSectionRectangle, "1", "2.0", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        // Exactly one of the six shape boxes is checked, the one whose position plus one equals
        // the shape code.
        for (int k = 0; k < 6; ++k) d.SetCheck(kSectionFirstShape + k, k + 1 == c.shape ? 1 : 0);
        // The base is 1 wide: squares on [0, 2] give 1 * 1 * 2 = 2, semi-ellipses of height 1 on
        // [0, 1] give pi/2 * 1/2 * 1 = pi/4, and rectangles of height 2 on [0, 1] give 2.
        Type(d, {{kSectionLowerEdit, "0"}, {kSectionUpperEdit, c.to}, {kSectionHeightEdit, c.height},
                 {kSectionCountEdit, "100"}});
        d.PressButton(kSectionVolumeButton);
        EXPECT_EQ("", Message());
        EXPECT_NEAR(double(c.value), double(w.integrals.IntegralValue), 1e-12);
        EXPECT_EQ(w.FormatValue(w.integrals.IntegralValue), d.GetItemText(kSectionResultText));
    }
    // Each of the three volumes is recorded on both curves, three records apiece.
    EXPECT_EQ(3, Records(one, TPlotAWin::kSectionVolumeRecord));
    EXPECT_EQ(3, Records(zero, TPlotAWin::kSectionVolumeRecord));

    // Input that cannot be used: its message, nothing recorded.
    const struct {
        // Equal limits give 6, the same curve twice gives 23, zero across divisions or a negative
        // count give 14, and more than 6000 mesh nodes, counted as (across + 1)(along + 1), give
        // 17.
        const char *from, *to, *across, *along, *count;
        bool same;
        int message;
    } faults[] = {
        {"1", "1", "1", "40", "100", false, 6},
        {"0", "1", "1", "40", "100", true, 23},
        {"0", "1", "0", "40", "100", false, 14},
        {"0", "1", "1", "40", "-3", false, 14},
        {"0", "1", "1", "3000", "100", false, 17},  // (1 + 1)(3000 + 1) = 6002 nodes
        {"0", "1", "16", "352", "100", false, 17},  // (16 + 1)(352 + 1) = 6001 nodes
    };
    for (const auto& c : faults) {
        SCOPED_TRACE(c.message);
        // Each case selects the second curve again so that only the faulty case uses the same
        // curve twice.
        SelectSecond(d, c.same ? one : zero);
        Type(d, {{kSectionLowerEdit, c.from}, {kSectionUpperEdit, c.to}, {kSectionAcrossEdit, c.across},
                 {kSectionAlongEdit, c.along}, {kSectionCountEdit, c.count}});
        d.PressButton(kSectionVolumeButton);
        EXPECT_EQ(MessageText(c.message), Message());
        // No refused input adds a record to the three already there.
        EXPECT_EQ(3, Records(one, TPlotAWin::kSectionVolumeRecord));
    }
    // 6000 nodes are accepted.
    SelectSecond(d, zero);
    // (1 + 1)(2999 + 1) = 6000 nodes is the largest mesh accepted.
    Type(d, {{kSectionLowerEdit, "0"}, {kSectionUpperEdit, "1"}, {kSectionAcrossEdit, "1"},
             {kSectionAlongEdit, "2999"}, {kSectionCountEdit, "100"}});
    ASSERT_TRUE(d.ReadSection());
    EXPECT_EQ("", Message());
    // S during the volume: no message, no record.
    SelectSecond(d, zero);
    Type(d, {{kSectionLowerEdit, "0"}, {kSectionUpperEdit, "1.5"}, {kSectionAcrossEdit, "1"},
             {kSectionAlongEdit, "40"}, {kSectionCountEdit, "100"}});
    keys.keys = {'S'};
    // The scripted 'S' stops the volume without a message, and the record count stays at three.
    d.PressButton(kSectionVolumeButton);
    EXPECT_EQ("", Message());
    EXPECT_EQ(3, Records(one, TPlotAWin::kSectionVolumeRecord));

    // The faces of the solid follow the letters of the interval's ends.
    Type(d, {{kSectionLowerEdit, "0@A"}, {kSectionUpperEdit, "1@B"}});
    // Letters after "@" on the limits become symbols in the solid's parametrisation: A at u = 0, B
    // at u = 1.
    ASSERT_TRUE(d.ReadSection());
    std::string x;
    // The square solid has four faces; the last one's z is the difference of the two curves, here
    // 1 - 0.
    const std::vector<SectionFace> faces = w.SectionSolid(one, zero, "2", kSectionSquare, false, 1, &x);
    EXPECT_EQ("(A(1-u)+Bu)", x);
    ASSERT_EQ(4u, faces.size());
    EXPECT_EQ("(1-(0))", faces[3].z);
}

TEST_F(Integration2D, TheSurfaceOfRevolutionDialogReadsItsArcAngleAndAxis) {
    const int line = AddItemOf(w, kItemExplicit, "", "x");
    // The surface dialog is reached through its own slot, so it is fetched directly rather than
    // with Open.
    TSurfDlg& d = [&]() -> TSurfDlg& {
        EXPECT_TRUE(w.ProcessCommand(kCmRevolutionSurface));
        return *dynamic_cast<TSurfDlg*>(w.integrationTools.SurfRevDlg);
    }();
    EXPECT_EQ(line, d.ItemIndex());
    // The dialog opens on the only curve, with the arc starting at 0 and the angle ending at 2pi.
    EXPECT_EQ(w.FormatValue(0), d.GetItemText(kArcFromEdit));
    EXPECT_EQ(w.FormatValue(2 * kPi), d.GetItemText(kAngleToEdit));
    // An upper angle of 10 is cut to the lower angle + 2 pi; the letters are kept.
    Type(d, {{kArcFromEdit, "-1@A"}, {kArcToEdit, "2"}, {kAngleFromEdit, "1"}, {kAngleToEdit, "10@B"}});
    ASSERT_EQ(0, d.ReadArc());
    EXPECT_EQ(-1, w.revolutionSurface.RevolutionArcFrom);
    EXPECT_EQ(2, w.revolutionSurface.RevolutionArcTo);
    // The angle range is limited to one turn: from 1, an upper angle of 10 becomes 1 + 2pi.
    EXPECT_NEAR(double(1 + 2 * kPi), double(w.revolutionSurface.RevolutionAngleTo), 1e-15);
    // The first letter slot keeps A, as 1, and the fourth keeps B, as 2.
    EXPECT_EQ(1, w.revolutionSurface.RevolutionLetters[0]);
    EXPECT_EQ(2, w.revolutionSurface.RevolutionLetters[3]);
    Type(d, {{kArcToEdit, "-1"}});
    // An arc from -1 to -1 returns code 6, as for equal limits elsewhere.
    EXPECT_EQ(6, d.ReadArc());
    // a = b = 0 is refused; without a 3D window the surface is not shown ("sin memoria").
    Type(d, {{kArcToEdit, "2"}, {kAxisAEdit, "0"}, {kAxisBEdit, "0"}});
    // The axis check runs first, so the a = b = 0 refusal is the message seen.
    d.PressButton(kShowSurfaceButton);
    EXPECT_EQ(MessageText(6), Message());
    d.PressButton(kAxisYButton);
    EXPECT_EQ(w.FormatValue(1), d.GetItemText(kAxisAEdit));
    // A segment hides the arc; an implicit curve the angles too.
    ASSERT_TRUE(w.AddItem(kItemSegment, 0, 1, "0", "1", "1", "1"));
    const int segment = w.LastIndex();
    w.CompileItem(segment);
    const int implicit = AddItemOf(w, kItemImplicit, "", "x^2+y^2-1");
    w.RefreshToolLists(false);
    // A segment hides the arc edits but keeps the angles; an implicit curve hides the angles and
    // the show-arc button too.
    Select(d, segment);
    EXPECT_FALSE(d.IsItemVisible(kArcFromEdit));
    EXPECT_TRUE(d.IsItemVisible(kAngleFromEdit));
    Select(d, implicit);
    EXPECT_FALSE(d.IsItemVisible(kAngleFromEdit));
    EXPECT_FALSE(d.IsItemVisible(kShowArcButton));
    Select(d, line);
    EXPECT_TRUE(d.IsItemVisible(kArcFromEdit));
    EXPECT_TRUE(d.IsItemVisible(kShowArcButton));

    // "ver arco": the overlay draws the arc wider in the curve's colour and gives the curve
    // back its range and pen.
    Type(d, {{kArcFromEdit, "1"}, {kArcToEdit, "2"}, {kAngleFromEdit, "0"}, {kAngleToEdit, "1"}});
    // The arc shown is y = x for x in [1, 2]; the pixel at (1.5, 1.5) lies on it, while (-1.5,
    // -1.5) lies on the curve but outside the arc.
    d.PressButton(kShowArcButton);
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    {
        TDC dc(bmp);
        TOsbWing::TSurfacePass pass(w, dc);
        w.DrawRevolutionArcStep(pass);
    }
    EXPECT_TRUE(NearColour(bmp, 1.5L, 1.5L, ColourOf(line)));
    EXPECT_FALSE(NearColour(bmp, -1.5L, -1.5L, ColourOf(line)));
    // After drawing, the curve is back to its own range, which starts at -5, and a pen width of 1.
    EXPECT_EQ(-5, w.Item(line).RangeFrom.re);
    EXPECT_EQ(1, w.Item(line).Pen.Width);
}

// ---- the figure ----

class RiemannOverlay : public Integration2D {
protected:
    // Returns what DrawRiemannFigureOn returns; the rule-0 check expects 0 from it when nothing is
    // drawn.
    int Draw(test::Recorder& r, int f, int g = -1) { return w.DrawRiemannFigureOn(r, f, g); }
    // Writes the limits, the count and the rule straight into the integral state, bypassing the
    // dialog and its checks.
    void Limits(Real a, Real b, std::int32_t n, int rule) {
        w.integrals.IntegralLower = a;
        w.integrals.IntegralUpper = b;
        w.integrals.IntegralSubdivisions[0] = n;
        w.integrals.RiemannMethod = std::int16_t(rule);
    }
};

TEST_F(RiemannOverlay, AtMostOnePiecePerFourPixelsAndARegionWhenTooNarrow) {
    const int f = AddItemOf(w, kItemExplicit, "", "x^2");
    // With 400 pixels across, 1000 pieces are cut to 400 / 4 = 100 drawn pieces.
    w.SetClientSize(TSize(400, 400));
    ProcessPendingEvents();
    ASSERT_EQ(400, w.Area().width);
    test::Recorder r(false);
    Limits(-4, 4, 1000, kRiemannLeft);
    Draw(r, f);
    EXPECT_EQ(100, w.RiemannPiecesDrawn());
    EXPECT_FALSE(w.RiemannRegionFilled());
    // Rule 0: nothing at all.
    test::Recorder none(false);
    Limits(-4, 4, 1000, kRiemannNone);
    EXPECT_EQ(0, Draw(none, f));
    EXPECT_TRUE(none.segments.empty());
    // Four pieces on [0, 1] seen from far: the region is filled instead.
    w.SetView(0, 0, 500, 500, true);
    Limits(0, 1, 4, kRiemannLeft);
    test::Recorder far(false);
    Draw(far, f);
    EXPECT_EQ(0, w.RiemannPiecesDrawn());
    EXPECT_TRUE(w.RiemannRegionFilled());
    EXPECT_TRUE(far.segments.empty());
    // An area under four pixels wide draws no pieces.
    w.SetView(0, 0, 5, 5, true);
    // An area 3 pixels wide, less than four, has room for no piece at all.
    w.SetClientSize(TSize(3, 400));
    ProcessPendingEvents();
    test::Recorder tiny(false);
    Draw(tiny, f);
    EXPECT_EQ(0, w.RiemannPiecesDrawn());
    EXPECT_TRUE(tiny.segments.empty());
}

// What the overlay puts on the screen: wide pieces as outlines over a region left open, pieces too
// narrow to tell apart as the region filled.
TEST_F(RiemannOverlay, WidePiecesAreOutlinesAndNarrowOnesAFilledRegionOnTheScreen) {
    struct Case {
        const char* f;
        Real viewHalf, a, b;
        std::int32_t pieces;
        bool filled;
    };
    // Four pieces of about 40 pixels; a hundred in about 16 pixels.
    for (const Case& c : {Case{"4", 5, 0, 4, 4, false}, Case{"400", 500, 0, 40, 100, true}}) {
        SCOPED_TRACE(c.f);
        const int f = AddItemOf(w, kItemExplicit, "", c.f, -c.viewHalf, c.viewHalf);
        // The curve is hidden so that any ink in the region comes from the overlay alone.
        w.Item(f).Shown = 0;  // only the overlay on the bitmap
        w.SetView(0, 0, c.viewHalf, c.viewHalf, true);
        Limits(c.a, c.b, c.pieces, kRiemannLeft);
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        TDC dc(bmp);
        // The pixel at the corner gives the background colour before anything is drawn.
        const TColor paper = bmp.Pixel(0, 0);
        {
            TOsbWing::TSurfacePass pass(w, dc);
            w.DrawRiemannOverlay(pass, f, -1);
        }
        EXPECT_EQ(c.filled, w.RiemannRegionFilled());
        // The region [a, b] x [0, f] in pixels, one pixel in from its edges.
        const int x0 = w.WorldToPixelX(c.a) + 1, x1 = w.WorldToPixelX(c.b) - 1;
        const int y0 = w.WorldToPixelY(std::stold(c.f)) + 1, y1 = w.WorldToPixelY(0) - 1;
        ASSERT_LT(x0, x1);
        ASSERT_LT(y0, y1);
        int ink = 0, all = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x, ++all) ink += bmp.Pixel(x, y) != paper;
        // A filled region must ink over nine tenths of the pixels; outlines only must ink under
        // one tenth.
        if (c.filled) EXPECT_GT(ink, all * 9 / 10) << ink << " of " << all;
        else EXPECT_LT(ink, all / 10) << ink << " of " << all;
    }
}

TEST_F(RiemannOverlay, ParabolicArcsLieOnTheCurveAndRectanglesOnTheirSamples) {
    const int f = AddItemOf(w, kItemExplicit, "", "x^2");
    test::Recorder r(false);
    // Two parabolic pieces on [0, 2]: every sloped segment off the axis must have both ends on y =
    // x^2.
    Limits(0, 2, 2, kRiemannParabolic);
    Draw(r, f);
    EXPECT_EQ(2, w.RiemannPiecesDrawn());
    int onCurve = 0;
    for (const auto& [a, b] : r.segments) {
        // Vertical segments and those with a = 0 height are the pieces' sides and the axis, not
        // the arc.
        if (a.x == b.x || a.y == 0) continue;  // edges and the axis
        EXPECT_NEAR(double(a.x * a.x), double(a.y), 1e-15);
        EXPECT_NEAR(double(b.x * b.x), double(b.y), 1e-15);
        ++onCurve;
    }
    EXPECT_GT(onCurve, 4);

    // The random point rule draws from the program's generator: the same seed, the same figure.
    Limits(0, 2, 4, kRiemannRandom);
    auto tops = [&] {
        test::Recorder t(false);
        Draw(t, f);
        std::vector<Real> heights;
        for (const auto& [a, b] : t.segments)
            if (a.y == b.y && a.y != 0) heights.push_back(a.y);
        return heights;
    };
    // Seeding the same value twice must give the same four rectangle tops.
    SeedRandom(7);
    const std::vector<Real> first = tops();
    SeedRandom(7);
    EXPECT_EQ(first, tops());
    ASSERT_EQ(4u, first.size());
}

TEST_F(RiemannOverlay, APieceWhoseHeightsDoNotEvaluateIsLeftOut) {
    // sqrt(x) is undefined left of 0: with the left end point rule on [-1, 1] in four pieces the
    // two pieces whose left ends are negative are left out.
    const int f = AddItemOf(w, kItemExplicit, "", "sqrt(x)");
    test::Recorder r(false);
    // The left ends are -1, -0.5, 0 and 0.5; the first two cannot be evaluated, so two pieces are
    // drawn and none reaches left of 0.
    Limits(-1, 1, 4, kRiemannLeft);
    Draw(r, f);
    EXPECT_EQ(2, w.RiemannPiecesDrawn());
    for (const auto& [a, b] : r.segments) {
        EXPECT_GE(double(a.x), -1e-18);
        EXPECT_GE(double(b.x), -1e-18);
    }
}

TEST_F(RiemannOverlay, TheOverlayStepFollowsTheDialogsBoxesAndLimits) {
    AddItemOf(w, kItemExplicit, "", "x^2");
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    const auto step = [&] {
        TOsbWing::TSurfacePass pass(w, dc);
        return w.DrawRiemannStep(pass);
    };
    // Without the Riemann dialog the step draws nothing and returns 0.
    EXPECT_EQ(0, step());  // no dialog
    TRiemDlg& d = Open<TRiemDlg>(kCmIntegrateOne);
    Type(d, {{kIntegralLowerEdit, "0"}, {kIntegralUpperEdit, "2"}, {kIntegralCountEdit, "4"}});
    Tick(d, kRiemFirstRuleBox + 3);
    // A ticked rule with the overlay box off still draws no pieces; once it is ticked, the four
    // subintervals are drawn.
    step();
    EXPECT_EQ(0, w.RiemannPiecesDrawn());  // the overlay box is off
    Tick(d, kRiemOverlayBox);
    step();
    EXPECT_EQ(4, w.RiemannPiecesDrawn());
}

}  // namespace
}  // namespace marlith
