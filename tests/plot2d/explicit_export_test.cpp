// Explicit curves in the vector exports: each unbroken run of the curve is one curve of the
// format (one PiCTeX point list, one EPS stroke, one SVG path), and latex, ghostscript and
// rsvg-convert read the files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "canvas/osb_wing.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "plot2d/explicit_curve.h"
#include "tests/canvas/one_frame_export.h"
#include "tests/document/item_window.h"
#include "tests/plot2d/export_readers.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

// A plot window whose vector frames hold its explicit curves alone.
class TExplicitExportWin : public test::OneFrameExport<test::TScenePlotWin> {
public:
    using OneFrameExport::OneFrameExport;

protected:
    void DrawExportFrame(TDC& dc) override {
        for (int n = 0; n <= LastIndex(); ++n) DrawExplicit(*this, dc, n);
    }
};

using test::CountOf;

using test::HaveTool;
using test::RunIn;

TEST(ExplicitExport, EachRunIsOneCurveOfTheFormatAndTheReadersTakeTheFiles) {
    test::ItemWindowOf<TExplicitExportWin> f;
    TExplicitExportWin& w = f.w;
    // 1/x across the view: two runs; x sin x over [-4, 4]: one.
    f.Add(kItemExplicit, {"", "1/x"}, -4, 4, 1);
    f.Add(kItemExplicit, {"", "xsin(x)"}, -4, 4, 1);

    static const struct {
        int command;
        const char* extension;
        const char* options;  // the options dialog, or the frame count's prompt, of the format
        const char* curve;
    } kFormats[] = {
        {kCmExportPictex, ".tex", "PICTEX", "\\plot"},
        {kCmExportEps, ".eps", "ONEINPUT", "stroke"},
        {kCmExportSvg, ".svg", "SVG", "<path"},
    };
    for (const auto& format : kFormats) {
        SCOPED_TRACE(format.extension);
        test::TempDir dir;
        const std::string path = dir.file(std::string("curva") + format.extension);
        const std::string text = test::ExportThroughMenu(w, format.command, format.options, path);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(3u, CountOf(text, format.curve)) << text.substr(0, 2000);

        if (format.command == kCmExportPictex && HaveTool("latex")) {
            std::ofstream(dir.file("drv.tex"))
                << "\\documentclass{article}\\usepackage{pictex}\n\\begin{document}\n\\input{curva}\n\\end{document}\n";
            EXPECT_EQ(0, RunIn(dir, "latex -interaction=nonstopmode -halt-on-error drv.tex"));
        }
        if (format.command == kCmExportEps && HaveTool("gs")) {
            EXPECT_EQ(0, RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=png16m -r72 "
                                    "-sOutputFile=curva.png curva.eps"));
        }
        if (format.command == kCmExportSvg && HaveTool("rsvg-convert")) {
            EXPECT_EQ(0, RunIn(dir, "rsvg-convert -o curva.png curva.svg"));
        }
    }
}

}  // namespace
}  // namespace marlith
