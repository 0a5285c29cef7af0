// The graph-canvas window layer: view commands from the menu and the arrow keys, the view
// history, the settings commands through their dialogs, and the background drawn by the window.
#include <gtest/gtest.h>

#include "canvas/osb_wing.h"
#include "platform/application.h"
#include "base/virtual_keys.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"

#include "tests/canvas/shown_window.h"

namespace marlith {
namespace {

// Counts how often the two view hooks fire, so each test can check that one view change reports
// itself exactly once.
class TCanvasWin : public TOsbWing {
public:
    TCanvasWin() : TOsbWing(nullptr, "canvas") { SetAutoDelete(false); }
    int centreWidthHooks = 0;
    int extentsHooks = 0;
    void ViewCentreWidthChanged() override { ++centreWidthHooks; }
    void ViewExtentsChanged() override { ++extentsHooks; }
};

struct Window : test::ShownWindow<TCanvasWin> {};

// Zoom out multiplies the half width by the zoom factor, 1.1 here, so 5 becomes 5.5; zoom in
// divides it back to 5.
TEST(GraphWindow, ZoomPanAndLastViewThroughCommandsAndKeys) {
    Window t;
    TCanvasWin& w = t.w;
    ASSERT_GT(w.areaWidth, 100);
    EXPECT_EQ(w.view.halfWidth, 5);
    EXPECT_TRUE(w.ProcessCommand(kCmZoomOut));
    EXPECT_NEAR(double(w.view.halfWidth), 5.5, 1e-15);
    EXPECT_EQ(w.centreWidthHooks, 1);
    EXPECT_TRUE(w.IsModified());
    EXPECT_TRUE(w.ProcessCommand(kCmZoomIn));
    EXPECT_NEAR(double(w.view.halfWidth), 5, 1e-15);
    // Arrow keys pan by 1 % of the full width or height.
    TKeyPress right;
    right.virtualKey = VK_RIGHT;
    w.EvKeyDown(right);
    // The full width is 2 × 5 = 10 units, and the pan fraction is 0.01, so one right-arrow press
    // moves the centre by 0.1.
    EXPECT_NEAR(double(w.view.centreX), 0.1, 1e-15);
    TKeyPress up;
    up.virtualKey = VK_UP;
    w.EvKeyDown(up);
    // The full height is 2 × halfHeight, so 1 % of it is 0.02 × halfHeight.
    EXPECT_NEAR(double(w.view.centreY), 0.02 * double(w.view.halfHeight), 1e-15);
    // Each of the four view changes above (zoom out, zoom in, right, up) pushed one entry onto the
    // history.
    EXPECT_EQ(w.history.Size(), 4u);
    // "Ultima ventana" goes back step by step; a fifth time does nothing.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(w.ProcessCommand(kCmPreviousView));
    EXPECT_EQ(w.view.centreX, 0);
    EXPECT_EQ(w.view.centreY, 0);
    EXPECT_EQ(w.view.halfWidth, 5);
    EXPECT_TRUE(w.history.Empty());
    w.ProcessCommand(kCmPreviousView);
    EXPECT_EQ(w.view.halfWidth, 5);
}

TEST(GraphWindow, CornersViewZoomKeepsTheAspectAndCentreViewResetsIt) {
    Window t;
    TCanvasWin& w = t.w;
    // Setting the extents fires only the extents hook. It puts the view in corners mode, which the
    // zoom below keeps together with its aspect.
    w.SetViewExtents(1, 2, 4, 1, true);
    EXPECT_EQ(w.extentsHooks, 1);
    const Real ratio = w.view.aspect;
    w.ZoomByFactor(false);
    EXPECT_EQ(w.view.viewMode, kViewCorners);
    EXPECT_NEAR(double(w.view.aspect), double(ratio), 1e-15);
    EXPECT_EQ(w.view.centreX, 1);
    // In centre mode the zoom resets whatever aspect was set, here 3, back to 1.
    w.view.viewMode = kViewCentre;
    w.view.aspect = 3;
    w.ZoomByFactor(true);
    EXPECT_EQ(w.view.aspect, 1);
}

TEST(GraphWindow, AxesToggleIsUndoneWithTheView) {
    Window t;
    TCanvasWin& w = t.w;
    EXPECT_EQ(w.axis.axes, 0);
    w.ProcessCommand(kCmToggleAxes);
    EXPECT_EQ(w.axis.axes, 1);
    w.ProcessCommand(kCmToggleAxes);
    EXPECT_EQ(w.axis.axes, 0);
    // Each toggle pushes its own history entry, so stepping back one entry restores the axes as
    // they were before the second toggle.
    EXPECT_EQ(w.history.Size(), 2u);
    w.ProcessCommand(kCmPreviousView);
    EXPECT_EQ(w.axis.axes, 1);
    EXPECT_FALSE(w.IsModified());  // toggling the axes does not modify the document
    // The opaque command sets render.opaque to 0 and, unlike the axes toggle, marks the document
    // modified.
    w.ProcessCommand(kCmOpaque);
    EXPECT_EQ(w.render.opaque, 0);
    EXPECT_TRUE(w.IsModified());
}

TEST(GraphWindow, ZoomFactorAndPanPercentageDialogs) {
    Window t;
    TCanvasWin& w = t.w;
    {
        TDialogDriver driver;
        // Field 211 is the dialog's input. Its shown text is the old factor, formatted to five
        // decimals, and field 231 holds the prompt.
        driver.Expect("ONEINPUT").SetText(211, "2").Press(IDOK);
        w.ProcessCommand(kCmZoomFactor);
        EXPECT_EQ(w.view.zoomFactor, 2);
        EXPECT_EQ(driver.LastShown("ONEINPUT")->texts.at(211), "1.10000");
        EXPECT_EQ(driver.LastShown("ONEINPUT")->texts.at(231), "factor de aumento");
    }
    // Zero, negative and vanishingly small factors each bring up a message box, and the factor of
    // 2 set before stays.
    for (const char* bad : {"0", "-3", "1e-20"}) {
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, bad).Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmZoomFactor);
        EXPECT_EQ(w.view.zoomFactor, 2) << bad;
        ASSERT_NE(driver.LastShown("OKMBOX"), nullptr) << bad;
    }
    {
        TDialogDriver driver;
        // The dialog works in percent: it shows the old fraction 0.01 as "1.00", and an entry of 5
        // becomes 0.05.
        driver.Expect("ONEINPUT").SetText(211, "5").Press(IDOK);
        w.ProcessCommand(kCmPanPercentage);
        EXPECT_EQ(driver.LastShown("ONEINPUT")->texts.at(211), "1.00");
        EXPECT_NEAR(double(w.view.panFraction), 0.05, 1e-18);
    }
}

TEST(GraphWindow, AxisNamesDialog) {
    Window t;
    TCanvasWin& w = t.w;
    {
        TDialogDriver driver;
        // Fields 211 and 212 set the first two axis names. The third name is not in this dialog
        // and stays "z".
        driver.Expect("AXVBLS").SetText(211, "t").SetText(212, "v").Press(IDOK);
        w.ProcessCommand(kCmAxisLabels);
        EXPECT_TRUE(driver.AllUsed());
    }
    EXPECT_EQ(w.render.axisNames[0], "t");
    EXPECT_EQ(w.render.axisNames[1], "v");
    EXPECT_EQ(w.render.axisNames[2], "z");
    // The document keeps the names: a change is a change of the document, a cancel is none.
    EXPECT_TRUE(w.IsModified());
    w.SetModified(false);
    TDialogDriver driver;
    driver.Expect("AXVBLS").Press(IDCANCEL);
    w.ProcessCommand(kCmAxisLabels);
    EXPECT_EQ(w.render.axisNames[0], "t");
    EXPECT_FALSE(w.IsModified());
}

TEST(GraphWindow, TextToNumberIsPlainDecimal) {
    Window t;
    Real v = 0;
    // Only a leading decimal number is read, and trailing text is ignored. The result is 0 in both
    // cases: an expression such as "sin(1)" is not evaluated and gives the value 0.
    EXPECT_EQ(t.w.TextToNumber(" 2.5e1x", v), 0);
    EXPECT_EQ(v, 25);
    EXPECT_EQ(t.w.TextToNumber("sin(1)", v), 0);
    EXPECT_EQ(v, 0);
}

TEST(GraphWindow, DrawsItsBackgroundWithTheMapping) {
    Window t;
    TCanvasWin& w = t.w;
    w.axis.axes = w.axis.ticks = w.axis.arrows = 1;
    w.axis.decimalsX = w.axis.decimalsY = 0;
    // The tick spacing is fitted before drawing, from the view and the area.
    FitTickSpacing(w.view, w.Area(), w.axis, w.tickBounds);
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    {
        TDC dc(bmp);
        {
            TOsbWing::TSurfacePass pass(w, dc);
            w.DrawAxesAndGrid(pass);
        }
    }
    const int row = w.WorldToPixelY(0), col = w.WorldToPixelX(0);
    // Points halfway to the origin along each axis line must be inked. Eight pixels above the x
    // axis must stay white.
    EXPECT_NE(bmp.Pixel(col / 2, row), TColor(255, 255, 255));
    EXPECT_NE(bmp.Pixel(col, row / 2), TColor(255, 255, 255));
    EXPECT_EQ(bmp.Pixel(col / 2, row - 8), TColor(255, 255, 255));
    EXPECT_FALSE(w.gridChanged);
    // The mapping of the window and its inverse.
    const Vec2 p = w.PixelToWorld(TPoint(100, 50));
    TPoint back;
    EXPECT_TRUE(w.WorldToPixel(p, back));
    EXPECT_EQ(back, TPoint(100, 50));
}

}  // namespace
}  // namespace marlith
