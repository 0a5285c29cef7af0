// The grid window layer: the reset, square and view commands, the grid and view dialogs driven
// as the user would (fields set, "aplicar" pressed), tick fitting before a background redraw,
// and the whole-decade view of a window with logarithmic axes.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/grid_dialogs.h"
#include "canvas/grid_win.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/screen.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

// Test double for the grid window: it answers "pi" and "bad" itself and hands every other text to
// the base conversion, so dialog fields can be checked against a known value and a known error.
class TTestGridWin : public TGridWin {
public:
    // SetAutoDelete(false) keeps destruction out of the framework's hands, since the object lives
    // as a member of the Window fixture and is torn down by that fixture's destructor.
    TTestGridWin() : TGridWin(nullptr, "grid") { SetAutoDelete(false); }
    // Plot windows evaluate formulas here; this one knows one name.
    int TextToNumber(const std::string& text, Real& out) override {
        if (text == "pi") {
            // Return 0 means success; the tests compare fields typed as "pi" against this same
            // literal.
            out = 3.14159265358979323846L;
            return 0;
        }
        // A nonzero code marks a conversion error; the view dialog later shows this code's own
        // message ("no entiendo").
        if (text == "bad") return 1;
        return TGridWin::TextToNumber(text, out);
    }
    // Asks the window's command enabler the way a menu would, so tests see whether a command is
    // greyed without opening a menu.
    bool Enabled(int id) {
        TCommandEnabler ce(id);
        EnableCommand(ce);
        return ce.Enabled();
    }
};

// Fixture that builds a shown grid window with a fixed client size over a fixed screen, in its
// default view and marked unmodified.
struct Window {
    TTestGridWin w;
    explicit Window(int width = 501, int height = 401) {
        // The screen size is pinned to 1000 by 800 because the grid dialog shows tick length as a
        // share of screen width (10 pixels read as "1.000").
        FixScreenSize(TSize(1000, 800));
        w.Create();
        w.Show();
        w.SetClientSize(TSize(width, height));
        // Pending events are processed so the new client size reaches the window before
        // DefaultView computes units per pixel from it.
        ProcessPendingEvents();
        w.DefaultView();
        // Cleared so each test can check that only its own action sets the modified flag.
        w.SetModified(false);
    }
    ~Window() {
        w.Destroy();
        // Undoes the screen pin from the constructor, after the window is gone.
        ReleaseScreenSize();
    }
};

TEST(GridWindow, ResetGivesTheDefaultViewAndClearsTheHistory) {
    Window t;
    TTestGridWin& w = t.w;
    // Zoom and pan fill the history so the reset has something to clear and "previous view" starts
    // enabled.
    w.ZoomByFactor(true);
    w.PanView(0.5L, 0);
    w.axis.axes = 0;
    w.axis.decimalsX = 13;
    w.axis.polarSectors = 24;
    ASSERT_TRUE(w.Enabled(kCmPreviousView));
    EXPECT_TRUE(w.ProcessCommand(kCmResetView));
    EXPECT_EQ(w.view.centreX, 0);
    EXPECT_EQ(w.view.halfWidth, 5);
    EXPECT_EQ(w.view.viewMode, kViewCentre);
    EXPECT_EQ(w.axis.axes, 1);
    EXPECT_EQ(w.axis.arrows, 1);
    EXPECT_EQ(w.axis.labels, 1);
    EXPECT_EQ(w.axis.decimalsX, 0);
    EXPECT_EQ(w.axis.scaleFlags, 3);
    EXPECT_EQ(w.axis.gridFlags, 15);
    // The reset restores axes, labels, decimals and flags but leaves the polar sector count at 24.
    EXPECT_EQ(w.axis.polarSectors, 24);  // kept
    EXPECT_TRUE(w.history.Empty());
    EXPECT_FALSE(w.Enabled(kCmPreviousView));  // greyed right after the reset
    EXPECT_TRUE(w.Enabled(kCmZoomIn));
    // The reset counts as a change even though it empties the history.
    EXPECT_TRUE(w.IsModified());
    // The tick geometry follows the view: half a tick of 10 pixels in world units.
    EXPECT_LD_NEAR(w.tickGeometry.halfTickX, 5 * w.view.unitsPerPixelX, 1e-18L);
}

TEST(GridWindow, SquareMakesEqualScalesInCornersModeOnly) {
    // A square client area makes equal scales mean equal half-width and half-height, which the
    // cases below rely on.
    Window t(401, 401);
    TTestGridWin& w = t.w;
    ASSERT_EQ(w.areaWidth, w.areaHeight);
    EXPECT_FALSE(w.Enabled(kCmSquare));
    // In centre mode the command is disabled, and sending it anyway must not push a history entry.
    w.ProcessCommand(kCmSquare);  // centre mode: nothing
    EXPECT_TRUE(w.history.Empty());

    struct Case {
        ViewBox2D corners;
        Real wantHalf;
    } cases[] = {
        {{-10, 10, -5, 5}, 10},  // x coarser: width kept, y grows to -10..10
        {{-5, 5, -10, 10}, 10},  // y coarser: width grows to keep the y extent
        {{0, 4, 1, 3}, 2},
    };
    for (const Case& c : cases) {
        // Each corners box is turned into centre and half extents, e.g. {0,4,1,3} gives centre
        // (2,2), half-width 2 and half-height 1; the final true asks for corners mode.
        const Real cx = (c.corners.xLow + c.corners.xHigh) / 2, cy = (c.corners.yLow + c.corners.yHigh) / 2;
        w.SetViewExtents(cx, cy, (c.corners.xHigh - c.corners.xLow) / 2, (c.corners.yHigh - c.corners.yLow) / 2,
                         true);
        EXPECT_TRUE(w.Enabled(kCmSquare));
        w.ProcessCommand(kCmSquare);
        EXPECT_EQ(w.view.viewMode, kViewCentre);
        EXPECT_EQ(w.view.aspect, 1);
        // The coarser axis wins: for {0,4,1,3} the half-height grows from 1 to 2, matching the
        // half-width, and the centre stays put.
        EXPECT_LD_NEAR(w.view.halfWidth, c.wantHalf, 1e-15L);
        EXPECT_LD_NEAR(w.view.halfHeight, c.wantHalf, 1e-15L);
        EXPECT_LD_NEAR(w.view.centreY, cy, 1e-15L);
        EXPECT_LD_NEAR(w.view.unitsPerPixelX, w.view.unitsPerPixelY, 1e-18L);
    }
    // "Ultima ventana" returns to the corners view.
    w.ProcessCommand(kCmPreviousView);
    // The last square pushed the corners view {0,4,1,3}, so going back restores xHigh 4.
    EXPECT_EQ(w.view.viewMode, kViewCorners);
    EXPECT_EQ(w.view.corners.xHigh, 4);
}

TEST(GridWindow, GridDialogAppliesItsFieldsAndMarks) {
    Window t;
    TTestGridWin& w = t.w;
    EXPECT_TRUE(w.ProcessCommand(kCmGridDialog));
    // The dialog is modeless: the command creates it and the window keeps a pointer to it.
    TGridDlg* dlg = w.GridDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetCaption(), "cuadr\xED" "cula");
    // Filled from the window's settings.
    EXPECT_EQ(dlg->GetItemText(kGridIntervalX), "1.000000");
    EXPECT_EQ(dlg->GetItemText(kGridDecimalsX), "0");
    EXPECT_EQ(dlg->GetItemText(kGridFreqY), "1");
    EXPECT_EQ(dlg->GetItemText(kGridTickLength), "1.000");  // 10 of 1000 pixels
    EXPECT_EQ(dlg->GetItemText(kGridSectors), "12");
    EXPECT_EQ(dlg->GetCheck(kGridAxes), 1);
    EXPECT_EQ(dlg->GetCheck(kGridModeBoth), 1);
    EXPECT_EQ(dlg->GetCheck(kGridScaleOnAxes), 1);
    EXPECT_TRUE(dlg->IsItemVisible(kGridModeX));
    EXPECT_FALSE(dlg->IsItemVisible(282));  // no rectangular grid: quadrants hidden

    // "aplicar" with nothing changed pushes nothing.
    dlg->PressButton(kGridApply);
    EXPECT_TRUE(w.history.Empty());
    EXPECT_FALSE(w.IsModified());

    // A trailing "@" on a field selects that field's alternate form; "2@186" also carries a suffix
    // character code.
    dlg->SetItemText(kGridIntervalX, "0.5@");
    dlg->SetItemText(kGridDecimalsX, "2@186");
    dlg->SetItemText(kGridFreqY, "2@");
    dlg->SetItemText(kGridTickLength, "2@");
    dlg->SetItemText(kGridIntervalY, "pi");  // through the window's conversion
    dlg->SetItemText(kGridSectors, "101");   // out of range: ignored
    dlg->SetCheck(kGridScaleOnFrame, 1);
    dlg->SetCheck(kGridRectangularCheck, 1);
    // Pressing the check runs its click handler, which shows the quadrant controls that depend on
    // a rectangular grid.
    dlg->PressButton(kGridRectangularCheck);
    EXPECT_TRUE(dlg->IsItemVisible(282));
    dlg->PressButton(kGridApply);

    EXPECT_EQ(w.history.Size(), 1u);
    EXPECT_TRUE(w.gridChanged);
    EXPECT_TRUE(w.IsModified());
    // "0.5@" leaves plainIntervalX at 0, while "pi", typed without the mark, sets plainIntervalY
    // to 1.
    EXPECT_EQ(w.axis.tickIntervalX, 0.5L);
    EXPECT_EQ(w.axis.plainIntervalX, 0);
    EXPECT_LD_NEAR(w.axis.tickIntervalY, 3.14159265358979323846L, 1e-18L);
    EXPECT_EQ(w.axis.plainIntervalY, 1);
    // Decimals "2@" are stored as 12 and the suffix as 186; the invalid-field test shows "1@"
    // likewise becoming 11.
    EXPECT_EQ(w.axis.decimalsX, 12);
    EXPECT_EQ(w.axis.suffixChar, 186);
    EXPECT_EQ(w.axis.labelFreqY, 2);
    EXPECT_EQ(w.axis.labelsWithAxesY, 1);
    // "2@" as tick length reads as 2% of the 1000-pixel screen width, giving 20 pixels.
    EXPECT_EQ(w.axis.tickLength, 20);
    EXPECT_EQ(w.axis.arrowLength, 14);
    EXPECT_EQ(w.axis.originLetter, 1);
    EXPECT_EQ(w.axis.scaleFlags, kNumbersOnX | kNumbersOnY | kNumbersOnFrame);
    EXPECT_EQ(w.axis.gridFlags, 15 | kGridRectangular);
    EXPECT_EQ(w.axis.polarSectors, 12);
    // After apply the dialog is rewritten from the window, so fields come back normalised with
    // their marks.
    EXPECT_EQ(dlg->GetItemText(kGridIntervalX), "0.500000@");
    EXPECT_EQ(dlg->GetItemText(kGridDecimalsX), "2@");
    EXPECT_EQ(dlg->GetItemText(kGridFreqY), "2@");
    // Half of the new 20-pixel tick, in world units, matching the reset test's 5 for 10 pixels.
    EXPECT_LD_NEAR(w.tickGeometry.halfTickX, 10 * w.view.unitsPerPixelX, 1e-18L);

    // Applying the same again changes nothing; "Ultima ventana" undoes the first apply.
    dlg->PressButton(kGridApply);
    EXPECT_EQ(w.history.Size(), 1u);
    w.ProcessCommand(kCmPreviousView);
    EXPECT_EQ(w.axis.tickIntervalX, 1);
    EXPECT_EQ(w.axis.decimalsX, 0);

    // Unchecking the axes hides the controls that depend on them; "cerrar" hides the dialog and
    // the command shows the same one again.
    dlg->SetCheck(kGridAxes, 0);
    // The click handler reads the new check state, so SetCheck alone would not hide the dependent
    // controls.
    dlg->PressButton(kGridAxes);
    EXPECT_FALSE(dlg->IsItemVisible(kGridModeBoth));
    EXPECT_FALSE(dlg->IsItemVisible(kGridTickLength));
    dlg->PressButton(kGridClose);
    // "cerrar" only hides the dialog; the object survives and is reused by the next command.
    EXPECT_TRUE(dlg->IsCreated());
    EXPECT_FALSE(dlg->IsVisible());
    w.ProcessCommand(kCmGridDialog);
    EXPECT_EQ(w.GridDialog(), dlg);
    EXPECT_TRUE(dlg->IsVisible());
    // The reset refreshes the dialog.
    w.axis.decimalsY = 3;
    // The reset rewrites an open dialog, so the decimals field drops from the 3 set here back to
    // 0.
    w.ProcessCommand(kCmResetView);
    EXPECT_EQ(dlg->GetItemText(kGridDecimalsY), "0");
    EXPECT_EQ(dlg->GetCheck(kGridAxes), 1);
}

TEST(GridWindow, GridDialogIgnoresInvalidFieldsOneByOne) {
    Window t;
    TTestGridWin& w = t.w;
    w.OpenGridDialog();
    TGridDlg* dlg = w.GridDialog();
    // Each field is checked on its own: every bad entry here keeps the window's value while a
    // valid one still applies.
    dlg->SetItemText(kGridIntervalX, "bad");  // conversion error
    dlg->SetItemText(kGridIntervalY, "0");     // not positive
    dlg->SetItemText(kGridFreqX, "99");
    dlg->SetItemText(kGridDecimalsY, "10");
    dlg->SetItemText(kGridTickLength, "98");
    dlg->SetItemText(kGridSectors, "3");
    // The decimals part is valid and applies as 11, but suffix 20 lies outside 33..255, so the
    // suffix stays at 176.
    dlg->SetItemText(kGridDecimalsX, "1@20");  // suffix outside 33..255: the window's stays
    dlg->PressButton(kGridApply);
    EXPECT_EQ(w.axis.tickIntervalX, 1);
    EXPECT_EQ(w.axis.tickIntervalY, 1);
    EXPECT_EQ(w.axis.labelFreqX, 1);
    EXPECT_EQ(w.axis.decimalsY, 0);
    EXPECT_EQ(w.axis.tickLength, 10);
    EXPECT_EQ(w.axis.polarSectors, 12);
    EXPECT_EQ(w.axis.decimalsX, 11);
    EXPECT_EQ(w.axis.suffixChar, 176);
    // Only the decimals change reaches the window, and one apply pushes one entry.
    EXPECT_EQ(w.history.Size(), 1u);  // the decimals changed
}

TEST(GridWindow, ViewDialogFormsSetTheView) {
    struct Case {
        std::int32_t form;
        const char* templateName;
    } cases[] = {{kViewFormCentre, "VIEWCEN"}, {kViewFormCorners, "VIEWCOR"}, {kViewFormBoth, "VIEWALL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        Window t;
        TTestGridWin& w = t.w;
        w.viewDialogForm = c.form;
        // A corners view first: the centre form switches it to centre mode.
        w.SetViewExtents(0, 0, 4, 2, true);
        w.history.Clear();
        EXPECT_TRUE(w.ProcessCommand(kCmViewDialog));
        TViewDlg* dlg = w.ViewDialog();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->TemplateName(), c.templateName);
        if (c.form != kViewFormCorners) {
            EXPECT_EQ(dlg->GetItemText(kViewWidth), "8.00000");
            dlg->SetItemText(kViewCentreX, "1");
            dlg->SetItemText(kViewCentreY, "pi");
            dlg->SetItemText(kViewWidth, "6");
            // In the both form the radio decides which group of fields apply reads.
            if (c.form == kViewFormBoth) dlg->SetCheck(kViewCentreRadio, 1);
            dlg->PressButton(kViewApply);
            EXPECT_TRUE(dlg->IsCreated());  // stays open
            EXPECT_EQ(w.view.viewMode, kViewCentre);
            EXPECT_EQ(w.view.aspect, 1);
            EXPECT_EQ(w.view.centreX, 1);
            EXPECT_LD_NEAR(w.view.centreY, 3.14159265358979323846L, 1e-18L);
            EXPECT_EQ(w.view.halfWidth, 3);
            EXPECT_EQ(w.history.Size(), 1u);
        }
        if (c.form != kViewFormCentre) {
            // The corners form still shows the original box (left -4); the both form shows the
            // view just applied, centre 1 with half-width 3, so left is -2.
            EXPECT_EQ(dlg->GetItemText(kViewLeft), c.form == kViewFormCorners ? "-4.00000" : "-2.00000");
            if (c.form == kViewFormBoth) dlg->SetCheck(kViewCornersRadio, 1);
            dlg->SetItemText(kViewLeft, "-10");
            dlg->SetItemText(kViewRight, "10");
            dlg->SetItemText(kViewBottom, "-5");
            dlg->SetItemText(kViewTop, "5");
            dlg->PressButton(kViewApply);
            EXPECT_EQ(w.view.viewMode, kViewCorners);
            EXPECT_EQ(w.view.corners.xLow, -10);
            EXPECT_EQ(w.view.corners.yHigh, 5);
            // The same values again change nothing.
            const std::size_t pushed = w.history.Size();
            dlg->PressButton(kViewApply);
            EXPECT_EQ(w.history.Size(), pushed);
        }
    }
}

TEST(GridWindow, ViewDialogRefusesInvalidEntriesWithTheMessage) {
    Window t;
    TTestGridWin& w = t.w;
    w.ProcessCommand(kCmViewDialog);
    TViewDlg* dlg = w.ViewDialog();
    struct Case {
        bool corners;
        const char* fields[4];
        const char* message;
    } cases[] = {
        {true, {"1", "1", "-5", "5"}, "datos inconsistentes"},
        {true, {"1", "1.00000000000001", "-5", "5"}, "datos inconsistentes"},  // not 1e-13 apart
        {true, {"-1", "1", "5", "-5"}, "datos inconsistentes"},
        {false, {"0", "0", "0", ""}, "valor positivo?"},
        {false, {"0", "0", "-3", ""}, "valor positivo?"},
        {false, {"bad", "0", "3", ""}, "no entiendo"},  // the conversion's own code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TDialogDriver driver;
        // The driver answers the message box with OK so the modal box does not block the test, and
        // it records the box's texts.
        driver.Expect("OKMBOX").Press(IDOK);
        dlg->SetCheck(c.corners ? kViewCornersRadio : kViewCentreRadio, 1);
        for (int i = 0; i < (c.corners ? 4 : 3); ++i)
            dlg->SetItemText((c.corners ? kViewLeft : kViewCentreX) + i, c.fields[i]);
        dlg->PressButton(kViewApply);
        const TShownDialog* box = driver.LastShown("OKMBOX");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->texts.at(231), c.message);
        // A refused entry leaves the view, history and modified flag exactly as the default view
        // set them.
        EXPECT_EQ(w.view.halfWidth, 5);
        EXPECT_EQ(w.view.viewMode, kViewCentre);
        EXPECT_TRUE(w.history.Empty());
        EXPECT_FALSE(w.IsModified());
    }
}

TEST(GridWindow, ViewDialogFollowsTheViewUntilClosed) {
    Window t;
    TTestGridWin& w = t.w;
    w.ProcessCommand(kCmViewDialog);
    TViewDlg* dlg = w.ViewDialog();
    // One zoom step grows the width from 10 to 11, and the open dialog is refreshed at once.
    w.ZoomByFactor(true);
    EXPECT_EQ(dlg->GetItemText(kViewWidth), "11.00000");
    dlg->PressButton(kViewClose);
    EXPECT_TRUE(dlg->IsClosedFlag());
    EXPECT_FALSE(dlg->IsVisible());
    // A second step gives 12.1, but a closed dialog is not refreshed, so it still reads 11.
    w.ZoomByFactor(true);
    EXPECT_EQ(dlg->GetItemText(kViewWidth), "11.00000");
    // The command shows the same dialog again, refreshed.
    w.ProcessCommand(kCmViewDialog);
    EXPECT_EQ(w.ViewDialog(), dlg);
    EXPECT_FALSE(dlg->IsClosedFlag());
    // Reopening clears the closed flag and refreshes the fields from the current view.
    EXPECT_EQ(dlg->GetItemText(kViewWidth), "12.10000");
}

TEST(GridWindow, TickFittingBeforeTheBackgroundRedraw) {
    Window t;
    TTestGridWin& w = t.w;
    // Opened so that the interval field can be checked against the fitted interval after each
    // redraw.
    w.OpenGridDialog();
    struct Case {
        Real halfWidth;
        Real interval;
        std::int16_t noticeBefore, noticeAfter;
        Real wantInterval;
        int wantDecimals;
    } cases[] = {
        {5, 1, 3, 3, 1, 0},              // nothing to fit: the notice stays
        {500, 1, 3, 0, 100, 0},          // one tick per 8 pixels at most: grows by tens
        {5000, 1, 2, 1, 1000, 0},
        {0.2L, 1, 1, 1, 0.1L, 1},        // above three half-widths: half the half-width
        {0.005L, 0.001L, 0, 0, 0.001L, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(double(c.halfWidth));
        w.SetViewCentreWidth(0, 0, c.halfWidth);
        w.axis.tickIntervalX = c.interval;
        w.axis.decimalsX = 0;
        w.noticeState = c.noticeBefore;
        // The redraw runs into an off-screen bitmap; fitting happens inside DrawAxesAndGrid, so
        // the pass has to be built and drawn.
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        {
            TDC dc(bmp);
            {
                TOsbWing::TSurfacePass pass(w, dc);
                w.DrawAxesAndGrid(pass);
            }
        }
        EXPECT_LD_NEAR(w.axis.tickIntervalX, c.wantInterval, c.wantInterval * 1e-15L);
        EXPECT_EQ(w.axis.decimalsX, c.wantDecimals);
        EXPECT_EQ(w.noticeState, c.noticeAfter);
        // The last tick index is half-width over interval, truncated, e.g. 500 / 100 gives 5.
        EXPECT_EQ(w.tickBounds.lastX, int(std::trunc(c.halfWidth / w.axis.tickIntervalX)));
        EXPECT_EQ(w.GridDialog()->GetItemText(kGridIntervalX),
                  IntervalFieldText(w.axis.tickIntervalX, true));
    }
    // A view so far out that the tick indices leave 32 bits: ticks off.
    w.SetViewCentreWidth(1e12L, 0, 5);
    w.axis.tickIntervalX = 1;
    EXPECT_EQ(w.AdjustTickSpacing(), kTickFitIndexOverflow);
    EXPECT_EQ(w.axis.ticks, 0);
}

// A window with a logarithmic x axis: exponents -1..2 in the grid range, y linear.
struct LogWindow : Window {
    // The grid range holds decimal exponents, so x -1..2 matches the value limits 0.1..100.
    LogWindow() {
        w.view.logAxes = 1;
        w.view.gridRangeOn = 1;
        w.view.gridRange = {-1, 2, 0, 10};
        w.logViewLimits = {0.1L, 100, 0, 10};
    }
};

TEST(GridWindow, LogarithmicViewTakesWholeDecades) {
    LogWindow t;
    TTestGridWin& w = t.w;
    // The requested values 0.05 and 2000 become whole decades -1 and 3, i.e. limits 0.1 and 1000,
    // which lie inside them.
    w.SetLogViewFromValues(0.05L, 2000, 0, 10);
    EXPECT_EQ(w.view.gridRange.xLow, -1);
    EXPECT_EQ(w.view.gridRange.xHigh, 3);
    EXPECT_LD_NEAR(w.logViewLimits.xLow, 0.1L, 1e-18L);
    EXPECT_LD_NEAR(w.logViewLimits.xHigh, 1000, 1e-15L);
    EXPECT_EQ(w.history.Size(), 1u);
    EXPECT_TRUE(w.IsModified());
    // The limits already shown change nothing.
    w.SetModified(false);
    // These are exactly the current limits, so nothing is pushed and the modified flag stays
    // clear.
    w.SetLogViewFromValues(0.1L, 1000, 0, 10);
    EXPECT_EQ(w.history.Size(), 1u);
    EXPECT_FALSE(w.IsModified());

    // The view dialog shows decades that read back as the same values.
    w.ProcessCommand(kCmViewDialog);
    TViewDlg* dlg = w.ViewDialog();
    EXPECT_EQ(dlg->GetItemText(kViewLeft), "0.1");
    EXPECT_EQ(dlg->GetItemText(kViewRight), "1000");
    // 200000 lies in the decade of 10^5, so xHigh becomes 5 and the field then reads "10^5".
    dlg->SetItemText(kViewRight, "200000");
    dlg->PressButton(kViewApply);
    EXPECT_EQ(w.view.gridRange.xHigh, 5);
    EXPECT_EQ(dlg->GetItemText(kViewRight), "10^5");

    struct Case {
        const char* low;
        const char* high;
        const char* message;
    } cases[] = {{"0", "100", "fuera de l\xED" "mites"}, {"1", "9", "datos inconsistentes"}};
    for (const Case& c : cases) {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        dlg->SetItemText(kViewLeft, c.low);
        dlg->SetItemText(kViewRight, c.high);
        dlg->PressButton(kViewApply);
        ASSERT_NE(driver.LastShown("OKMBOX"), nullptr);
        EXPECT_EQ(driver.LastShown("OKMBOX")->texts.at(231), c.message);
        // Both refusals leave the exponents from the 200000 apply.
        EXPECT_EQ(w.view.gridRange.xLow, -1);
        EXPECT_EQ(w.view.gridRange.xHigh, 5);
    }
}

TEST(GridWindow, GridDialogOfALogarithmicWindowHidesTheLinearControls) {
    LogWindow t;
    TTestGridWin& w = t.w;
    w.OpenGridDialog();
    TGridDlg* dlg = w.GridDialog();
    // With only x logarithmic the axes check reads in the singular.
    EXPECT_EQ(dlg->GetItemText(kGridAxes), "eje");
    // Linear-only controls for x, the grid modes and the polar sectors are hidden, while the
    // linear y axis keeps its interval and tick controls.
    for (int id : {int(kGridModeBoth), int(kGridScaleOnFrame), int(kGridPoints), 282, int(kGridSectors),
                   int(kGridIntervalX), int(kGridPiX), int(kGridRowXLabel)})
        EXPECT_FALSE(dlg->IsItemVisible(id)) << id;
    for (int id : {int(kGridIntervalY), int(kGridPiY), int(kGridTicks), int(kGridTickLength)})
        EXPECT_TRUE(dlg->IsItemVisible(id)) << id;
}

}  // namespace
}  // namespace marlith
