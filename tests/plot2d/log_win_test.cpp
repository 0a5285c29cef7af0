// The logarithmic-axes window: opened by the frame in its three modes and for .lkx files, the
// view built from the data rectangle with label margins, a loaded document, a larger tick-label
// font, the decade grid through the scene, and "Ultima ventana".

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "plot2d/log_win.h"
#include "plot2d/special_windows.h"
#include "resources/core/resources.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// Both slot lists are emptied first so that slot 0 can only hold the window this command opens;
// the cast gives null if the command opened nothing or a window of another kind.
TLogWin* OpenLog(TPlotFrame& frame, int command, const std::string& path) {
    ProgramWindowSlots().Clear();
    frame.windowSlots.fill(nullptr);
    RegisterSpecialPlaneWindows();
    RunFrameWindowCommand(frame, command, path);
    return dynamic_cast<TLogWin*>(frame.windowSlots[0]);
}

// Auto-delete is switched off so that Destroy leaves the object for the explicit delete below; the
// program's slots are cleared again so the next OpenLog starts from empty lists.
void Close(TLogWin* w) {
    w->SetAutoDelete(false);
    w->Destroy();
    delete w;
    ProgramWindowSlots().Clear();
}

TEST(LogWindow, TheFrameOpensTheThreeModesWithTheirAxesAndLimits) {
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    // The three log commands are taken as consecutive ids from CM_LOGX, so mode 1, 2 and 3 run
    // CM_LOGX, CM_LOGX + 1 and CM_LOGX + 2.
    for (int mode = 1; mode <= 3; ++mode) {
        TLogWin* w = OpenLog(frame, CM_LOGX + mode - 1, "");
        ASSERT_NE(nullptr, w) << mode;
        EXPECT_EQ(mode, w->LogMode());
        EXPECT_EQ(mode, w->view.logAxes);
        // The axes mode is the log mode modulo 3, so mode 3 (both axes logarithmic) gives 0.
        EXPECT_EQ(mode % 3, w->axis.axesMode);
        EXPECT_EQ(31, w->axis.gridFlags);
        EXPECT_EQ("kxlog.ini", w->settingsFileName);
        EXPECT_EQ(res::LoadString(290), w->FileData().filter);
        EXPECT_EQ(".lkx", w->DocumentName().substr(w->DocumentName().size() - 4));
        // Mode 1 is log x only, mode 2 log y only, mode 3 both. For example, mode 2 keeps x plain
        // with xLow -1, while its y limit is 10^2 = 100.
        const bool logX = mode != 2, logY = mode != 1;
        EXPECT_NEAR(logX ? 0.1 : -1, double(w->logViewLimits.xLow), 1e-15);
        EXPECT_NEAR(logY ? 100 : 2, double(w->logViewLimits.yHigh), 1e-13);
        // The grid range holds exponents on a log axis and plain values on a linear one; with the
        // defaults both come out as -1..2.
        EXPECT_EQ(-1, w->view.gridRange.xLow);
        EXPECT_EQ(2, w->view.gridRange.yHigh);
        // The view holds the data rectangle with room for the labels on the left and below.
        EXPECT_LT(w->view.corners.xLow, -1);
        EXPECT_GT(w->view.corners.xHigh, 2);
        EXPECT_LT(w->view.corners.yLow, -1);
        EXPECT_GT(w->view.corners.yHigh, 2);
        // The margin below the data is wider than the one above it, as the tick labels sit below.
        EXPECT_GT(-1 - w->view.corners.yLow, w->view.corners.yHigh - 2);
        Close(w);
    }
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST(LogWindow, ALoadedModeTwoDocumentKeepsItsLimitsAndAnLkxFileOpensInModeOne) {
    test::TempDir dir;
    const std::string path = dir.file("decadas.lkx");
    TPlotFrame frame(nullptr, "Marlith");
    TDialogDriver driver;
    {
        TLogWin* w = OpenLog(frame, CM_LOGY, "");
        ASSERT_NE(nullptr, w);
        // In mode 2 only y is logarithmic: the y values 0.01..1000 become the exponents -2..3, and
        // x stays -3..4 as given.
        w->SetLogViewFromValues(-3, 4, 0.01L, 1000);
        EXPECT_NEAR(-2, double(w->view.gridRange.yLow), 1e-15);
        driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
        ASSERT_TRUE(w->ProcessCommand(kCmFileSaveAs));
        Close(w);
    }
    {
        TLogWin* w = OpenLog(frame, CM_LOGY, path);
        ASSERT_NE(nullptr, w);
        EXPECT_EQ(path, w->DocumentName());
        EXPECT_NEAR(0.01, double(w->logViewLimits.yLow), 1e-15);
        EXPECT_NEAR(1000, double(w->logViewLimits.yHigh), 1e-11);
        EXPECT_NEAR(-2, double(w->view.gridRange.yLow), 1e-15);
        EXPECT_NEAR(3, double(w->view.gridRange.yHigh), 1e-15);
        EXPECT_EQ(-3, w->view.gridRange.xLow);
        EXPECT_EQ(4, w->view.gridRange.xHigh);
        // The point transform keeps the values themselves, not their exponents.
        EXPECT_NEAR(1000, double(w->pointTransform.YValueRange.high), 1e-11);
        Close(w);
    }
    // A file handed to the frame by its extension.
    InstallFrameWindowCommands();
    ProgramWindowSlots().Clear();
    frame.windowSlots.fill(nullptr);
    frame.OpenFile(path);
    auto* w = dynamic_cast<TLogWin*>(frame.windowSlots[0]);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(1, w->LogMode());
    Close(w);
}

TEST(LogWindow, ALargerTickLabelFontWidensTheLeftMargin) {
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    TLogWin* w = OpenLog(frame, CM_LOGXY, "");
    ASSERT_NE(nullptr, w);
    // The margins are reserved before the reading, so that `before` reflects the current font and
    // not a view built earlier.
    w->ReserveLabelMargins();
    const Real before = w->view.corners.xLow;
    driver.Expect("FONT").SetText(kFontHeightField, "40").Press(IDOK);
    ASSERT_TRUE(w->ProcessCommand(kCmDefaultFont));
    // The taller labels move the view's left edge further left, while the data rectangle keeps its
    // edge at -1.
    EXPECT_LT(w->view.corners.xLow, before);
    EXPECT_EQ(-1, w->view.gridRange.xLow);
    Close(w);
}

// The label margins are measured in pixels: a resize keeps them as wide on the screen, so they
// take less of the view's world units in a larger window.
TEST(LogWindow, AResizeRecomputesTheLabelMargins) {
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    TLogWin* w = OpenLog(frame, CM_LOGXY, "");
    ASSERT_NE(nullptr, w);
    // The left margin's share of the view's world span, times the area width. For example, a
    // margin of 0.5 in a span of 5 across 400 pixels gives 40 pixels.
    const auto leftMarginPixels = [w] {
        const Real span = w->view.corners.xHigh - w->view.corners.xLow;
        return double((w->view.gridRange.xLow - w->view.corners.xLow) / span * Real(w->areaWidth));
    };
    // Pending events are processed so the resize is handled; the forced repaint then recomputes
    // the margins.
    const auto resize = [w](int width, int height) {
        w->SetClientSize(TSize(width, height));
        ProcessPendingEvents();
        w->Invalidate(false);
        w->UpdateWindow();
    };
    resize(400, 300);
    ASSERT_EQ(400, w->areaWidth);
    const Real worldBefore = w->view.gridRange.xLow - w->view.corners.xLow;
    const double pixelsBefore = leftMarginPixels();
    resize(800, 600);
    ASSERT_EQ(800, w->areaWidth);
    EXPECT_NEAR(pixelsBefore, leftMarginPixels(), 1.0);
    // With the width doubled, the same pixels cover about half as many world units; the 0.75 bound
    // leaves room for rounding.
    EXPECT_LT(w->view.gridRange.xLow - w->view.corners.xLow, worldBefore * 0.75L);
    // The data rectangle stays where it was.
    EXPECT_EQ(-1, w->view.gridRange.xLow);
    EXPECT_EQ(2, w->view.gridRange.yHigh);
    Close(w);
}

TEST(LogWindow, TheSceneDrawsTheDecadeGridAndTheLastViewComesBack) {
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    TLogWin* w = OpenLog(frame, CM_LOGXY, "");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(60u, w->GridLineList().size());
    TMemoryBitmap bmp(w->areaWidth, w->areaHeight);
    TDC dc(bmp);
    // The scene is drawn into a memory bitmap so that its pixels can be read.
    w->DrawScene(dc);
    // The vertical line of x = 3 is drawn in the grid's colour.
    const TColor grid = w->PaletteColour(w->elementColours.index[10]);
    const int y = w->WorldToPixelY(0.55L);
    bool atThree = false;
    for (int dx = -1; dx <= 1; ++dx) atThree = atThree || bmp.Pixel(w->WorldToPixelX(std::log10(3.0L)) + dx, y) == grid;
    EXPECT_TRUE(atThree);
    // The grid colour must differ from element 0's colour, or the match above could be plain
    // paper.
    EXPECT_NE(grid, w->PaletteColour(w->elementColours.index[0]));

    const ViewBox2D data = w->view.gridRange;
    // The values 1..10 become the exponents 0..1, so the view really changes before "previous
    // view" is tried.
    w->SetLogViewFromValues(1, 10, 1, 10);
    EXPECT_EQ(0, w->view.gridRange.xLow);
    ASSERT_TRUE(w->ProcessCommand(kCmPreviousView));
    EXPECT_EQ(data.xLow, w->view.gridRange.xLow);
    EXPECT_EQ(data.yHigh, w->view.gridRange.yHigh);
    // The previous view also brings back the value limits and the point transform, not only the
    // grid range.
    EXPECT_NEAR(0.1, double(w->logViewLimits.xLow), 1e-15);
    EXPECT_NEAR(0.1, double(w->pointTransform.XValueRange.low), 1e-15);
    Close(w);
}

}  // namespace
}  // namespace marlith
