// The 2D window's scene through the export commands of its menu: each format's file is read by
// an outside reader (latex, ghostscript, rsvg-convert, emf2svg), and an unbroken run of a curve
// is one curve of the format.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "plot2d/plot2_win.h"
#include "tests/canvas/shown_window.h"
#include "tests/plot2d/export_readers.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

class TExport2DWin : public TPlot2Win {
public:
    TExport2DWin() : TPlot2Win(nullptr, "curvas.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
};

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Export2D, TheMenusExportsWriteFilesThatTheReadersTake) {
    TDialogDriver setup;
    test::ShownWindow<TExport2DWin> shown;
    TExport2DWin& w = shown.w;
    // 1/x across the view: two runs, with the axes around them.
    ASSERT_TRUE(w.AddItem(kItemExplicit, -5, 5, "", "1/x"));
    w.Item(0).Shown = 1;
    w.CompileItem(0);

    static const struct {
        int command;
        const char* extension;
        const char* options;  // the options dialog, or the frame count's prompt, of the format
        const char* curve;    // how the format writes one curve
        std::size_t curves;
        const char* check;    // the outside reader
    } kFormats[] = {
        {kCmExportPictex, ".tex", "PICTEX", "\\plot", 2,
         "latex -interaction=nonstopmode -halt-on-error drv.tex"},
        {kCmExportEps, ".eps", "ONEINPUT", nullptr, 0,
         "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile=curva.png curva.eps"},
        {kCmExportSvg, ".svg", "SVG", nullptr, 0, "rsvg-convert -o curva.png curva.svg"},
        {kCmExportEmf, ".emf", "ONEINPUT", nullptr, 0, "emf2svg-conv -i curva.emf -o curva.svg"},
    };
    for (const auto& format : kFormats) {
        SCOPED_TRACE(format.extension);
        test::TempDir dir;
        const std::string path = dir.file(std::string("curva") + format.extension);
        const std::string text = test::ExportThroughMenu(w, format.command, format.options, path);
        ASSERT_GT(text.size(), 100u);
        if (format.curve) {
            EXPECT_LE(format.curves, CountOf(text, format.curve)) << text.substr(0, 2000);
        }
        const std::string tool = std::string(format.check).substr(0, std::string(format.check).find(' '));
        if (!test::HaveTool(tool)) continue;
        if (format.command == kCmExportPictex)
            std::ofstream(dir.file("drv.tex"))
                << "\\documentclass{article}\\usepackage{pictex}\n\\begin{document}\n\\input{curva}\n\\end{document}\n";
        EXPECT_EQ(0, test::RunIn(dir, format.check)) << format.check;
        if (format.command == kCmExportEps || format.command == kCmExportSvg) {
            EXPECT_TRUE(std::ifstream(dir.file("curva.png")).good());
        }
    }
}

}  // namespace
}  // namespace marlith
