// Printing into PDF files headless: documents, pages, page metrics and a DC on the page.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>
#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/printer.h"
#include "tests/support/core/pdf_page.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

TEST(GdiPrinter, PrintsPagesIntoAPdf) {
    test::TempDir dir;
    const std::string path = dir.file("out.pdf");
    TPrinter printer;
    printer.SetOutputFile(path);
    EXPECT_FALSE(printer.IsPhysicalPrinter());
    EXPECT_EQ(printer.PageDC(), nullptr);
    ASSERT_TRUE(printer.BeginDocument("curva.kx2"));
    EXPECT_TRUE(printer.IsPrinting());
    EXPECT_FALSE(printer.BeginDocument("again"));
    EXPECT_EQ(printer.DpiX(), 600);
    const TSize page = printer.PageSizePixels();
    const TRect area = printer.PrintableArea();
    EXPECT_GT(page.cx, 8 * 600);  // A4 or letter
    EXPECT_GT(page.cy, 10 * 600);
    EXPECT_GE(area.left, 0);
    EXPECT_LE(area.right, page.cx);
    EXPECT_GT(printer.PageSizeMillimeters().cx, 200);
    TDC* dc = printer.PageDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->IsPrinter());
    EXPECT_EQ(dc->LogPixelsX(), 600);
    dc->SelectPen(TPen(TColor(0, 0, 0), 6));
    dc->Rectangle(100, 100, 1900, 1300);
    dc->SelectFont(TFont("Times New Roman", -100));
    dc->TextOut(200, 200, "P\xe1gina 1");
    dc->SetRop(TRop::Xor);  // no raster operations on paper: drawn plainly, no failure
    dc->MoveTo(100, 1400);
    dc->LineTo(1900, 1400);
    ASSERT_TRUE(printer.NewPage());
    printer.PageDC()->TextOut(200, 200, "P\xe1gina 2");
    const TPoint offset = printer.PhysicalOffset();
    ASSERT_TRUE(printer.EndDocument());
    EXPECT_FALSE(printer.IsPrinting());
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    f.close();

    // A PDF reader finds the two pages, each with its own text, and the frame drawn on the first.
    if (!test::HavePdfinfo() || !test::HavePdftoppm()) GTEST_SKIP() << "poppler-utils not installed";
    EXPECT_EQ(2, test::PdfPageCount(path));
    for (int n : {1, 2}) {
        const std::string txt = dir.file("page" + std::to_string(n) + ".txt");
        const std::string cmd = "pdftotext -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" + path +
                                "' '" + txt + "'";
        ASSERT_EQ(0, std::system(cmd.c_str()));
        const std::string text = test::ReadText(txt);  // UTF-8
        EXPECT_NE(std::string::npos, text.find("P\xc3\xa1gina " + std::to_string(n))) << text;
        EXPECT_EQ(std::string::npos, text.find("P\xc3\xa1gina " + std::to_string(3 - n))) << text;
    }
    // At 60 dpi the rectangle (100, 100)-(1900, 1300) of the 600-dpi page, whose origin is the
    // printable area's corner, lies a tenth as far from that corner.
    test::RgbPage first;
    ASSERT_TRUE(test::RenderPdf(path, 60, first));
    auto dark = [&](int x, int y) {
        x += offset.x / 10;
        y += offset.y / 10;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (first.At(x + dx, y + dy)[0] < 128 && first.At(x + dx, y + dy)[2] < 128) return true;
        return false;
    };
    EXPECT_TRUE(dark(10, 70));    // left side
    EXPECT_TRUE(dark(190, 70));   // right side
    EXPECT_TRUE(dark(100, 10));   // top
    EXPECT_TRUE(dark(100, 130));  // bottom
    EXPECT_FALSE(dark(100, 70));  // inside: paper
    EXPECT_FALSE(dark(300, 70));  // outside: paper
}

TEST(GdiPrinter, NoOutputNoDocument) {
    TPrinter printer;
    if (printer.IsPhysicalPrinter()) GTEST_SKIP() << "a real printer is installed";
    EXPECT_FALSE(printer.BeginDocument("x"));
    EXPECT_FALSE(printer.NewPage());
    EXPECT_FALSE(printer.EndDocument());
}

}  // namespace
}  // namespace marlith
