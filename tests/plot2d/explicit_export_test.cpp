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

bool HaveTool(const char* name) { return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0; }

int RunIn(const test::TempDir& dir, const std::string& command) {
    return std::system(("cd '" + dir.path().string() + "' && " + command + " >/dev/null 2>&1").c_str());
}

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
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
        if (format.options) driver.Expect(format.options).Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(format.command);
        ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
        const std::string text = test::ReadText(path);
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
