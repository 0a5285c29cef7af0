// The 2D window's scene through the export commands of its menu: each format's file is read by
// an outside reader (latex, ghostscript, rsvg-convert, emf2svg), and an unbroken run of a curve
// is one curve of the format.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "canvas/core/export_pictex.h"
#include "canvas/text_dialog.h"
#include "plot2d/plot2_win.h"
#include "tests/canvas/shown_window.h"
#include "tests/plot2d/export_readers.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keywords are macros.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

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

// ---- what a default window's outputs show ----

// The ink of a rendering: the box around its dark pixels, how much of the row and the column
// through the middle of that box is dark (the axes of a default view cross there), and the dark
// pixels off the axes, their ticks and the box's edges: the tick labels and axis names.
struct Ink {
    bool any = false;
    double axisRow = 0, axisColumn = 0;
    long labels = 0;
};

Ink InkOf(const QImage& img) {
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 140; };
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (dark(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    Ink ink;
    if (x1 < 0) return ink;
    ink.any = true;
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // The fullest row and column near the middle: the axes.
    int row = y0, column = x0, rowCount = -1, columnCount = -1;
    for (int y = y0 + h / 3; y <= y1 - h / 3; ++y) {
        int n = 0;
        for (int x = x0; x <= x1; ++x) n += dark(x, y);
        if (n > rowCount) rowCount = n, row = y;
    }
    for (int x = x0 + w / 3; x <= x1 - w / 3; ++x) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) n += dark(x, y);
        if (n > columnCount) columnCount = n, column = x;
    }
    ink.axisRow = double(rowCount) / w;
    ink.axisColumn = double(columnCount) / h;
    // Ticks reach a hundredth of the picture from their axis; the arrowheads stay as close.
    const int band = std::max(3, h * 2 / 100), bandX = std::max(3, w * 2 / 100), edge = 4;
    for (int y = y0 + edge; y <= y1 - edge; ++y)
        for (int x = x0 + edge; x <= x1 - edge; ++x)
            if (std::abs(y - row) > band && std::abs(x - column) > bandX && dark(x, y)) ++ink.labels;
    return ink;
}

void ExpectAxesTicksAndLabels(const Ink& ink, const std::string& what) {
    ASSERT_TRUE(ink.any) << what << ": nothing dark";
    EXPECT_GT(ink.axisRow, 0.8) << what << ": the x axis";
    EXPECT_GT(ink.axisColumn, 0.8) << what << ": the y axis";
    EXPECT_GT(ink.labels, 100) << what << ": the tick labels";
}

// A default 2D window (light grey background and element colours) exports and prints its axes,
// ticks and labels in black, as the screen shows them: the readers' renderings are looked at
// pixel by pixel.
TEST(Export2D, DefaultWindowsAxesAndLabelsShowInEveryOutput) {
    TDialogDriver setup;
    test::ShownWindow<TExport2DWin> shown;
    TExport2DWin& w = shown.w;
    ASSERT_EQ(w.elementColours.index[0], w.elementColours.index[3]);  // the axes' grey is the background's
    test::TempDir dir;
    {
        SCOPED_TRACE("svg");
        const std::string text = test::ExportThroughMenu(w, kCmExportSvg, "SVG", dir.file("ejes.svg"));
        // No line and no text of the picture takes the background's colour.
        const std::size_t bg = text.find("fill=\"", text.find("<rect"));
        ASSERT_NE(std::string::npos, bg);
        const std::string background = text.substr(bg + 6, 7);
        for (const char* key : {"<line", "<text"}) {
            for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
                const std::string element = text.substr(at, text.find('>', at) - at);
                EXPECT_EQ(std::string::npos, element.find("\"" + background + "\"")) << element;
            }
        }
        if (test::HaveTool("rsvg-convert")) {
            ASSERT_EQ(0, test::RunIn(dir, "rsvg-convert -o svg.png ejes.svg"));
            ExpectAxesTicksAndLabels(InkOf(QImage(QString::fromStdString(dir.file("svg.png")))), "svg");
        }
    }
    {
        SCOPED_TRACE("eps");
        test::ExportThroughMenu(w, kCmExportEps, "ONEINPUT", dir.file("ejes.eps"));
        if (test::HaveTool("gs")) {
            ASSERT_EQ(0, test::RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=png16m -r96 "
                                          "-sOutputFile=eps.png ejes.eps"));
            ExpectAxesTicksAndLabels(InkOf(QImage(QString::fromStdString(dir.file("eps.png")))), "eps");
        }
    }
    if (test::HaveTool("latex") && test::HaveTool("dvips") && test::HaveTool("gs")) {
        SCOPED_TRACE("pictex");
        test::ExportThroughMenu(w, kCmExportPictex, "PICTEX", dir.file("ejes.tex"));
        std::ofstream(dir.file("drv.tex")) << "\\documentclass{article}\\usepackage{pictex}\\pagestyle{empty}\n"
                                              "\\begin{document}\n\\input{ejes}\\box1\n\\end{document}\n";
        ASSERT_EQ(0, test::RunIn(dir, "latex -interaction=nonstopmode -halt-on-error drv.tex"));
        ASSERT_EQ(0, test::RunIn(dir, "dvips -q -E -o drv.eps drv.dvi"));
        ASSERT_EQ(0, test::RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=png16m -r150 "
                                      "-sOutputFile=tex.png drv.eps"));
        ExpectAxesTicksAndLabels(InkOf(QImage(QString::fromStdString(dir.file("tex.png")))), "pictex");
    }
    {
        SCOPED_TRACE("print");
        ASSERT_FALSE(w.printSpecs.colourPrinter);  // the default page is printed without colour
        TDialogDriver driver;
        driver.Expect("PRINT").SetText(kFileNameField, dir.file("ejes.pdf")).Press(IDOK);
        w.ProcessCommand(kCmPrint);
        EXPECT_TRUE(driver.Unexpected().empty());
        if (test::HaveTool("gs")) {
            ASSERT_EQ(0, test::RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=png16m -r150 "
                                          "-sOutputFile=pdf.png ejes.pdf"));
            ExpectAxesTicksAndLabels(InkOf(QImage(QString::fromStdString(dir.file("pdf.png")))), "print");
        }
    }
    if (const char* keep = std::getenv("MARLITH_SHOT_DIR"))
        test::RunIn(dir, std::string("cp *.png '") + keep + "/'");
}

// Each style of the PiCTeX dialog, chosen there, gives its own file, and that file is taken by
// its engine: the whole documents alone, the fragments inside the least document of their kind.
TEST(Export2D, EveryPictexStyleOfTheDialogCompiles) {
    TDialogDriver setup;
    test::ShownWindow<TExport2DWin> shown;
    TExport2DWin& w = shown.w;
    test::TempDir dir;
    const struct {
        int style;
        const char* firstLine;
        const char* engine;
        const char* driver;  // null: the file alone
    } kStyles[] = {
        {kTexStandalone, "\\font\\fiverm = cmr5", "tex", "\\input pictex\n\\input s0\n\\box1\n\\bye\n"},
        {kLatexStandalone, "\\documentclass{article}", "latex", nullptr},
        {kTexCompilable, "\\input pictex", "tex", nullptr},
        {kTexInsertable, "\\beginpicture", "tex", "\\input pictex\n\\input s3\n\\bye\n"},
    };
    for (const auto& c : kStyles) {
        SCOPED_TRACE(c.style);
        const std::string name = "s" + std::to_string(c.style);
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, dir.file(name + ".tex")).Press(IDOK);
        driver.Expect("PICTEX").SetCheck(251 + c.style, 1).Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmExportPictex);
        ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
        const std::string text = test::ReadText(dir.file(name + ".tex"));
        EXPECT_EQ(0u, text.find(std::string(c.firstLine) + "\r\n")) << text.substr(0, 200);
        if (!test::HaveTool(c.engine)) continue;
        std::string job = name;
        if (c.driver) {
            job = "d" + name;
            std::ofstream(dir.file(job + ".tex")) << c.driver;
        }
        EXPECT_EQ(0, test::RunIn(dir, std::string(c.engine) + " -interaction=nonstopmode -halt-on-error " + job + ".tex"))
            << test::ReadText(dir.file(job + ".log")).substr(0, 3000);
        EXPECT_NE(std::string::npos, test::ReadText(dir.file(job + ".log")).find("(1 page"));
    }
}

// Labels placed as the user places them (the text mode, a right click, the label dialog) with
// signs inside their own $...$ and outside it: the PiCTeX file gives each sign the form of where
// it stands, and latex and pdflatex take the file.
TEST(Export2D, LabelsWithSignsInAndOutOfTheirMathTypeset) {
    TDialogDriver setup;
    test::ShownWindow<TExport2DWin> shown;
    TExport2DWin& w = shown.w;
    const struct {
        const char* typed;
        const char* written;
    } kLabels[] = {
        {"$x=30\xB0$", "\\put {$x=30{^\\circ}$}"},
        {"$\xB1 2\xD7 3\xB2 \xB5 \xF7 4$", "\\put {${\\pm} 2{\\times} 3{^2} {\\mu} {\\div} 4$}"},
        {"30\xB0 \xB1 2 \xD7 m\xB2 \xB5 \xF7", "\\put {30$^\\circ$ $\\pm$ 2 $\\times$ m$^2$ $\\mu$ $\\div$}"},
        {"\xE1rea $r\xB2$ 5\\$ \xB0", "\\put {\\'area $r{^2}$ 5\\$ $^\\circ$}"},
    };
    ASSERT_TRUE(w.ProcessCommand(kModeText));
    QWidget* surface = w.Widget()->childAt(250, 200);
    ASSERT_NE(nullptr, surface);
    for (std::size_t k = 0; k < std::size(kLabels); ++k) {
        TDialogDriver driver;
        driver.Expect("NEWTEXT").SetText(kIdLabelText, kLabels[k].typed).Press(IDOK);
        const QPointF at(60, 60 + 70 * double(k));
        QMouseEvent press(QEvent::MouseButtonPress, at, surface->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(surface, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, surface->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(surface, &release);
        ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
        ASSERT_NE(nullptr, driver.LastShown("NEWTEXT")) << k;
    }
    ASSERT_EQ(std::size(kLabels), w.textLabels.size());
    w.Invalidate();
    ProcessPendingEvents();  // the screen's drawing measures the labels' boxes
    test::TempDir dir;
    const std::string text = test::ExportThroughMenu(w, kCmExportPictex, "PICTEX", dir.file("signos.tex"));
    for (const auto& l : kLabels) EXPECT_NE(std::string::npos, text.find(l.written)) << l.written << "\n" << text;
    std::ofstream(dir.file("drv.tex")) << "\\documentclass{article}\\usepackage{pictex}\n\\begin{document}\n"
                                          "\\input{signos}\n\\end{document}\n";
    for (const char* engine : {"latex", "pdflatex"}) {
        if (!test::HaveTool(engine)) continue;
        EXPECT_EQ(0, test::RunIn(dir, std::string(engine) + " -interaction=nonstopmode -halt-on-error drv.tex"))
            << engine << ":\n" << test::ReadText(dir.file("drv.log")).substr(0, 4000);
    }
}

}  // namespace
}  // namespace marlith
