// A graph window printed into a PDF file: the axes and a curve land where the print
// specifications put the picture on the sheet, the frame and the colour printer option show, and
// the window is back on the screen afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/canvas_print.h"
#include "canvas/osb_wing.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/dc.h"
#include "shell/osb_print.h"
#include "tests/support/core/pdf_page.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

struct Page : test::RgbPage {
    // Anything drawn, light grey included.
    bool Ink(int x, int y) const {
        const unsigned char* p = At(x, y);
        return std::min({p[0], p[1], p[2]}) < 220;
    }
    bool Red(int x, int y) const {
        const unsigned char* p = At(x, y);
        return p[0] > 180 && p[1] < 100 && p[2] < 100;
    }
};

using test::HavePdftoppm;
using test::RenderPdf;

// Inked pixels of row y between x0 and x1 (of column x between y0 and y1).
int InkInRow(const Page& p, int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += p.Ink(x, y);
    return n;
}
int InkInColumn(const Page& p, int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += p.Ink(x, y);
    return n;
}
// The row (column) near `expected` with the most ink over the given span.
int InkiestRow(const Page& p, int expected, int x0, int x1) {
    int best = expected, most = -1;
    for (int y = expected - 4; y <= expected + 4; ++y)
        if (const int n = InkInRow(p, y, x0, x1); n > most) most = n, best = y;
    return best;
}
int InkiestColumn(const Page& p, int expected, int y0, int y1) {
    int best = expected, most = -1;
    for (int x = expected - 4; x <= expected + 4; ++x)
        if (const int n = InkInColumn(p, x, y0, y1); n > most) most = n, best = x;
    return best;
}

// A graph window with its axes on and one curve, y = x / 2, in red (palette index 4).
class TGraphWin : public TOsbWing {
public:
    TGraphWin() : TOsbWing(nullptr, "grafica.kx2") {
        SetAutoDelete(false);
        loadSettings = saveSettings = false;
        axis.axes = 1;
        printDialogMode = 2;
    }
    bool PrintPlot(TDC* dc) override {
        ++prints;
        return dc && PrintGraphPicture(*this, *dc, [this, dc](TSurfacePass& pass) { DrawCurve(*dc, pass); });
    }
    void DrawCurve(TDC& dc, TSurfacePass& pass) {
        const TPen old = dc.SelectPen(CreateColourPen(4, 3, 0));
        DrawWorldSegment(pass, {-5, -2.5L}, {5, 2.5L}, true);
        dc.SelectPen(old);
    }
    int prints = 0;
};

struct Window {
    TGraphWin w;
    Window() {
        w.Create();
        w.Show();
        w.SetClientSize(TSize(401, 301));
        ProcessPendingEvents();
        w.RecomputeView();
    }
    ~Window() { w.Destroy(); }
};

// Sets the print specifications through their dialog, in centimetres.
void SetPrintSpecs(TGraphWin& w, const std::string& widthCm, const std::string& xCm, const std::string& yCm,
                   bool frame, bool colour) {
    TDialogDriver driver;
    driver.Expect("PRNSPX2")
        .SetText(211, widthCm)
        .SetText(213, xCm)
        .SetText(214, yCm)
        .SetCheck(271, frame)
        .SetCheck(272, colour)
        .Press(IDOK);
    w.ProcessCommand(kCmPrintSpecs);
    ASSERT_TRUE(driver.AllUsed());
    ASSERT_FALSE(driver.LastShown("PRNSPX2")->stayedOpen);
}

TEST(GraphPrinting, AxesCurveAndFrameWhereTheSpecificationsPutThem) {
    if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm not installed";
    struct Case {
        const char *widthCm, *xCm, *yCm;
        bool frame, colour;
        double width, x, y;  // inches
    } cases[] = {
        {"10.16", "2.54", "3.81", true, false, 4, 1, 1.5},
        {"5.08", "7.62", "2.54", false, true, 2, 3, 1},
    };
    const int R = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthCm);
        test::TempDir dir;
        Window t;
        TGraphWin& w = t.w;
        SetPrintSpecs(w, c.widthCm, c.xCm, c.yCm, c.frame, c.colour);
        EXPECT_NEAR(double(w.printSpecs.width), c.width, 1e-12);
        const FontTable screenFonts = w.fonts;
        const long double screenUnits = w.view.unitsPerPixelX;
        const std::string pdf = dir.file("grafica.pdf");
        {
            TDialogDriver driver;
            driver.Expect("PRINT").SetText(kFileNameField, pdf).Press(IDOK);
            w.ProcessCommand(kCmPrint);
            EXPECT_TRUE(driver.Unexpected().empty());
        }
        EXPECT_EQ(w.prints, 1);
        // The window is back on the screen: its fonts, drawing area and scales.
        EXPECT_EQ(w.fonts, screenFonts);
        EXPECT_EQ(w.areaWidth, 401);
        EXPECT_EQ(w.view.unitsPerPixelX, screenUnits);
        EXPECT_FALSE(w.printing);

        Page page;
        ASSERT_TRUE(RenderPdf(pdf, R, page));
        const double h = c.width * 300 / 400;  // the screen's aspect: 400 x 300 pixel steps
        const int left = int(c.x * R), right = int((c.x + c.width) * R);
        const int top = int(c.y * R), bottom = int((c.y + h) * R);
        // The x axis crosses the middle of the picture from side to side, the y axis from top
        // to bottom.
        const int xAxis = InkiestRow(page, (top + bottom) / 2, left + 5, right - 5);
        const int yAxis = InkiestColumn(page, (left + right) / 2, top + 5, bottom - 5);
        EXPECT_NEAR(xAxis, (c.y + h / 2) * R, 2);
        EXPECT_NEAR(yAxis, (c.x + c.width / 2) * R, 2);
        EXPECT_GT(InkInRow(page, xAxis, left + 5, right - 5), (right - left - 10) * 9 / 10);
        EXPECT_GT(InkInColumn(page, yAxis, top + 5, bottom - 5), (bottom - top - 10) * 9 / 10);
        // Nothing outside the picture (and its frame).
        EXPECT_EQ(InkInRow(page, top - 4, 0, page.width - 1), 0);
        EXPECT_EQ(InkInRow(page, bottom + 4, 0, page.width - 1), 0);
        EXPECT_EQ(InkInColumn(page, left - 4, 0, page.height - 1), 0);
        EXPECT_EQ(InkInColumn(page, right + 4, 0, page.height - 1), 0);
        // The frame: ink down the picture's left edge.
        const int edge = InkiestColumn(page, left, top + 5, bottom - 5);
        const int edgeInk = InkInColumn(page, edge, top + 5, bottom - 5);
        if (c.frame)
            EXPECT_GT(edgeInk, (bottom - top - 10) * 9 / 10);
        else
            EXPECT_LT(edgeInk, 10);
        // The curve passes a quarter of the width right of the centre, a quarter of the height
        // above... and only a colour printer gets it in red.
        int red = 0, ink = 0;
        const int qx = int((c.x + c.width * 0.75) * R), qy = int((c.y + h / 2 - c.width / 8) * R);
        for (int y = qy - 3; y <= qy + 3; ++y)
            for (int x = qx - 3; x <= qx + 3; ++x) {
                red += page.Red(x, y);
                ink += page.Ink(x, y);
            }
        EXPECT_GT(ink, 0);
        if (c.colour)
            EXPECT_GT(red, 0);
        else
            EXPECT_EQ(red, 0);
    }
}

TEST(GraphPrinting, CancelledPrintDialogPrintsNothing) {
    test::TempDir dir;
    Window t;
    TGraphWin& w = t.w;
    w.printOutputFile = dir.file("nada.pdf");
    TDialogDriver driver;
    driver.Expect("PRINT").Press(IDCANCEL);
    w.ProcessCommand(kCmPrint);
    EXPECT_EQ(w.prints, 0);
    EXPECT_FALSE(std::filesystem::exists(w.printOutputFile));
}

}  // namespace
}  // namespace marlith
