// The sketch in the vector exports: each unbroken piece of a stroke becomes one curve of the
// format in the stroke's own colour, after a comment that opens the sketch's part.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/palette.h"
#include "canvas/osb_wing.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/frame_export_support.h"
#include "tests/document/plot_window_support.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// A plot window whose vector frames hold the sketch alone.
class TSketchExportWin : public test::TOneFrameExport<test::TSketchPlotWin> {
public:
    void FrameContents(TDC& dc) override {
        TSurfacePass pass(*this, dc);
        DrawSketch(pass);
    }
};

using test::CountOf;

TEST(SketchExport, EachPieceOfAStrokeIsOneCurveInTheStrokesColour) {
    test::ShownWindow<TSketchExportWin> t;
    TSketchExportWin& w = t.w;
    // A stroke that leaves the drawing area and comes back: two pieces. A second stroke in
    // another colour and dashed: one piece. A stroke of one point has no piece.
    w.newItems.SketchWidth = 3;
    w.EvLButtonDown(MK_LBUTTON, TPoint(20, 20));
    w.EvMouseMove(MK_LBUTTON, TPoint(60, 40));
    w.EvMouseMove(MK_LBUTTON, TPoint(-30, 50));
    w.EvMouseMove(MK_LBUTTON, TPoint(80, 90));
    w.EvMouseMove(MK_LBUTTON, TPoint(120, 60));
    w.EvLButtonUp(0, TPoint(130, 60));
    w.elementColours.index[kSketchColourElement] = 4;  // red
    w.EvLButtonDown(MK_LBUTTON, TPoint(200, 200));
    w.EvMouseMove(MK_LBUTTON, TPoint(300, 250));
    w.EvLButtonUp(0, TPoint(310, 250));
    w.doc.sketch[7].LineType = 2;
    w.EvLButtonDown(MK_LBUTTON, TPoint(400, 300));
    w.EvLButtonUp(0, TPoint(400, 300));

    static const struct {
        int command;
        const char* extension;
        const char* options;  // the options dialog of the format, if any
        const char* curve;    // what opens one curve
        const char* firstColour;
        const char* secondColour;
    } kFormats[] = {
        {kCmExportPictex, ".tex", "PICTEX", "\\plot", nullptr, nullptr},
        {kCmExportEps, ".eps", nullptr, "newpath", "0.000 0.235 0.627 setrgbcolor", "1.000 0.000 0.000 setrgbcolor"},
        {kCmExportSvg, ".svg", "SVG", "<path", "stroke=\"#003ca0\"", "stroke=\"#ff0000\""},
    };
    for (const auto& f : kFormats) {
        SCOPED_TRACE(f.extension);
        test::TempDir dir;
        const std::string path = dir.file(std::string("dibujo") + f.extension);
        const std::vector<std::string> unexpected = test::ExportFrame(w, f.command, path, f.options);
        ASSERT_TRUE(unexpected.empty()) << unexpected.front();
        const std::string text = test::ReadText(path);
        ASSERT_FALSE(text.empty());
        // SVG has no comments.
        EXPECT_EQ(f.command == kCmExportSvg ? 0u : 1u, CountOf(text, "% begin rough section"));
        EXPECT_EQ(3u, CountOf(text, f.curve));
        if (f.firstColour) {
            EXPECT_EQ(2u, CountOf(text, f.firstColour));
            EXPECT_EQ(1u, CountOf(text, f.secondColour));
        }
    }
    EXPECT_FALSE(w.ExportPassOpen());
}

}  // namespace
}  // namespace marlith
