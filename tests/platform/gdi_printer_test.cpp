// Printing into PDF files headless: documents, pages, page metrics and a DC on the page.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/gdi/dc.h"
#include "platform/gdi/printer.h"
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
    ASSERT_TRUE(printer.EndDocument());
    EXPECT_FALSE(printer.IsPrinting());
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.contains("/Count 2"));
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
