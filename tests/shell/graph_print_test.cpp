// Printing of plot windows: the page geometry, one document through the print dialog into a PDF
// file, and the multi-file print of up to twelve documents on one sheet, with a document kind of
// the tests whose picture is a filled box in the middle of its drawing area.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/application.h"
#include "base/file_io.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_objects.h"
#include "shell/osb_print.h"
#include "shell/printing.h"
#include "tests/shell/plot_window_support.h"
#include "tests/shell/test_doc_win.h"
#include "tests/support/core/pdf_page.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::TempDir;
using test::TTestPlotWin;

// ---- a rendered PDF page ----

struct Page : test::RgbPage {
    bool Dark(int x, int y) const {
        const unsigned char* p = At(x, y);
        return p[0] + p[1] + p[2] < 3 * 128;
    }
};

using test::HavePdfinfo;
using test::HavePdftoppm;
using test::PdfPageCount;
using test::RenderPdf;

struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; left -1: nothing found
    bool Empty() const { return left < 0; }
};

// The dark pixels within [x0, x1) x [y0, y1).
Box DarkBox(const Page& p, int x0, int y0, int x1, int y1) {
    Box b;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
            if (!p.Dark(x, y)) continue;
            if (b.Empty()) {
                b = {x, y, x, y};
            } else {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
    return b;
}

// ---- the test document kind ----

// What a document looked like when it was drawn on the page.
struct DrawnDocument {
    std::string body, extra;
    int left, top, width, height;
    long double scale;
    bool printing;
    std::int16_t background;
    std::uint32_t paletteEntry5;
};

// A plot window whose document is a body text and an optional extra text (older files have
// none); its picture is a black box over the middle three quarters of the drawing area, and its
// printed width is that of its print specifications, as in a graph window.
class TPrintDocWin : public TTestPlotWin {
public:
    TPrintDocWin() : TTestPlotWin("sinnombre1.kx2", kFileKind2D, "kxprint.ini") {
        saveSettings = false;
        loadSettings = false;
    }
    int ReadFile() override {
        if (const int code = TTestPlotWin::ReadFile(); code != 0) return code;
        if (DocumentReader()->remaining() > 0 && !ReadCountedString(extra, 256)) return 11;
        return 0;
    }
    bool WriteFile() override {
        if (!TTestPlotWin::WriteFile()) return false;
        return extra.empty() || WriteCountedString(extra, 256);
    }
    void ClearDocument() override {
        TTestPlotWin::ClearDocument();
        extra.clear();
    }
    long double PrintWidthInches() override {
        return printSpecs.width > 0 ? printSpecs.width : TTestPlotWin::PrintWidthInches();
    }
    bool PrintPlot(TDC* dc) override {
        drawn.push_back({body, extra, originX, originY, areaWidth, areaHeight, printScale, printing,
                         elementColours.index[0], palette.Entry(5)});
        if (!dc) return false;
        dc->FillRect(TRect(originX + areaEighthX, originY + areaEighthY, originX + areaWidth - areaEighthX,
                           originY + areaHeight - areaEighthY),
                     TBrush(TColor(0, 0, 0)));
        return !refuse;
    }
    // Writes the document to `path` as it stands.
    void Store(const std::string& path) {
        SetDocumentName(path);
        ASSERT_TRUE(WriteFile());
        ASSERT_TRUE(CommitDocumentWrite(path));
    }

    std::string extra;
    std::vector<DrawnDocument> drawn;
    bool refuse = false;
};

struct Window {
    TPrintDocWin w;
    explicit Window(TSize client = TSize(200, 150)) {
        w.Create();
        w.Show();
        w.SetClientSize(client);
        ProcessPendingEvents();
        w.RecomputeDrawingArea();
    }
    ~Window() { test::DestroyNow(w); }
};

// A document of `body` printed `widthIn` inches wide at (cx, cy) inches, stored at `path`.
void StoreDocument(TPrintDocWin& w, const std::string& path, const std::string& body, long double widthIn,
                   long double cx, long double cy, const std::string& extra = {}) {
    const PrintSpecs keep = w.printSpecs;
    const std::string keepBody = w.body, keepName = w.DocumentName();
    w.body = body;
    w.extra = extra;
    w.printSpecs.width = widthIn;
    w.printSpecs.cornerX = cx;
    w.printSpecs.cornerY = cy;
    w.Store(path);
    w.printSpecs = keep;
    w.body = keepBody;
    w.extra.clear();
    w.SetDocumentName(keepName);
}

// ---------------------------------------------------------------------------------------------

TEST(PrintGeometry, PrintedAreaKeepsTheAspectAndRoundsToThePage) {
    struct Case {
        long double width, cx, cy;
        int w0, h0;
        PageMetrics page;
        PrintedArea expected;
    } cases[] = {
        // Three inches on a 600-dpi page: 600 x 400 screen pixels print as 1800 x 1200.
        {3, 1, 1, 600, 400, {600, 600, 0, 0}, {600, 600, 1800, 1200, 3}},
        // A width below a quarter inch prints a quarter inch wide.
        {0.1L, 1, 1, 100, 100, {600, 600, 0, 0}, {600, 600, 150, 150, 1.5L}},
        // The corner is measured from the sheet's corner, the origin from the printable area.
        {2, 0.5L, 0.25L, 400, 100, {300, 600, 25, 40}, {125, 110, 600, 300, 1.5L}},
        // Halves round away from zero.
        {1.25L, 0.25L, 0.75L, 5, 3, {2, 2, 0, 0}, {1, 2, 3, 2, 0.6L}},
    };
    for (const Case& c : cases) {
        const PrintedArea a = ComputePrintedArea(c.width, c.cx, c.cy, c.w0, c.h0, c.page);
        EXPECT_EQ(a.left, c.expected.left);
        EXPECT_EQ(a.top, c.expected.top);
        EXPECT_EQ(a.width, c.expected.width);
        EXPECT_EQ(a.height, c.expected.height);
        EXPECT_DOUBLE_EQ(double(a.scale), double(c.expected.scale));
    }
    // Sizes and corners far beyond any sheet stay within their fields.
    const PrintedArea huge = ComputePrintedArea(1e30L, 1e30L, -1e30L, 1, 1, {600, 600, 0, 0});
    EXPECT_EQ(huge.width, kMaxPrintedPixels);
    EXPECT_EQ(huge.left, 32767);
    EXPECT_EQ(huge.top, -32767);

    EXPECT_EQ(PrintJobTitle("/home/ana/curvas/seno.kx2"), "seno.kx2");
    EXPECT_EQ(PrintJobTitle("/t/" + std::string(40, 'a') + ".kx2"), std::string(31, 'a'));
}

TEST(PlotPrinting, FontsScaleForThePrinterAndComeBack) {
    TPrintDocWin w;
    const FontTable screen = w.fonts;
    w.ScaleFontsForDC(true, 600);
    for (int i = 0; i < kFontSlotCount; ++i)
        EXPECT_EQ(w.fonts.fonts[i].height, -MulDiv(std::abs(screen.points[i]), 600, 72)) << i;
    w.ScaleFontsForDC(true, 1200);  // a second "on" keeps the screen's copy
    w.ScaleFontsForDC(false, 0);
    EXPECT_EQ(w.fonts, screen);
    EXPECT_EQ(w.spareFonts, nullptr);
    w.ScaleFontsForDC(false, 0);  // "off" without "on" changes nothing
    EXPECT_EQ(w.fonts, screen);

    TMemoryBitmap bmp(1000, 10);
    TDC dc(bmp);
    w.screenWidth = 500;
    w.MeasurePrinterDC(dc);
    EXPECT_EQ(w.outputWidth, 1000);
    EXPECT_EQ(w.verticalResolution, dc.LogPixelsY());
    EXPECT_EQ(double(w.deviceScale), 2.0);
}

TEST(PlotPrinting, OneDocumentThroughThePrintDialogIntoAPdf) {
    if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm not installed";
    TempDir dir;
    Window t;
    TPrintDocWin& w = t.w;
    w.body = "seno";
    w.printSpecs.width = 4;
    w.printSpecs.cornerX = 1.5L;
    w.printSpecs.cornerY = 2;
    w.elementColours.index[0] = 7;
    const int screenWidth = w.areaWidth, screenHeight = w.areaHeight;
    const std::string pdf = dir.file("uno.pdf");
    {
        TDialogDriver driver;
        driver.Expect("PRINT").SetText(kFileNameField, pdf).Press(IDOK);
        EXPECT_TRUE(w.ProcessCommand(kCmPrint));
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    ASSERT_EQ(w.drawn.size(), 1u);
    const DrawnDocument& d = w.drawn[0];
    EXPECT_TRUE(d.printing);
    EXPECT_EQ(d.background, kPrintBackgroundIndex);  // printed on white
    EXPECT_EQ(d.width, 4 * w.pageMetrics[0]);
    EXPECT_EQ(d.height, int(std::lround(4.0L * screenHeight / screenWidth * w.pageMetrics[1])));
    EXPECT_DOUBLE_EQ(double(d.scale), double(d.width) / screenWidth);
    // Back on the screen afterwards.
    EXPECT_FALSE(w.printing);
    EXPECT_EQ(w.areaWidth, screenWidth);
    EXPECT_EQ(w.areaHeight, screenHeight);
    EXPECT_EQ(w.originX, 0);
    EXPECT_EQ(w.elementColours.index[0], 7);
    EXPECT_EQ(w.deviceScale, 1);

    // The box lies where the corner and width put it on the sheet.
    const int R = 50;
    Page page;
    ASSERT_TRUE(RenderPdf(pdf, R, page));
    const Box b = DarkBox(page, 0, 0, page.width, page.height);
    ASSERT_FALSE(b.Empty());
    const double h = 4.0 * screenHeight / screenWidth;
    EXPECT_NEAR(b.left, (1.5 + 0.5) * R, 2);
    EXPECT_NEAR(b.right, (1.5 + 3.5) * R, 2);
    EXPECT_NEAR(b.top, (2 + h / 8) * R, 2);
    EXPECT_NEAR(b.bottom, (2 + h * 7 / 8) * R, 2);
}

TEST(PlotPrinting, CancelledDialogPrintsNothingAndRefusedPlotAbortsTheJob) {
    TempDir dir;
    Window t;
    TPrintDocWin& w = t.w;
    w.printOutputFile = dir.file("nada.pdf");
    {
        TDialogDriver driver;
        driver.Expect("PRINT").Press(IDCANCEL);
        w.ProcessCommand(kCmPrint);
    }
    EXPECT_TRUE(w.drawn.empty());
    EXPECT_FALSE(std::filesystem::exists(w.printOutputFile));
    EXPECT_EQ(w.elementColours.index[0], 19);

    w.refuse = true;
    {
        TDialogDriver driver;
        driver.Expect("PRINT").Press(IDOK);
        w.ProcessCommand(kCmPrint);
    }
    EXPECT_EQ(w.drawn.size(), 1u);
    EXPECT_FALSE(w.printing);
    EXPECT_EQ(w.originX, 0);
}

TEST(PlotPrinting, APdfThatCannotBeWrittenIsReportedAndTheOldOneStays) {
    TempDir dir;
    Window t;
    TPrintDocWin& w = t.w;
    const std::string pdf = dir.file("hoja.pdf");
    std::ofstream(pdf) << "la hoja de ayer";
    for (TSaveStep step : {TSaveStep::CreateTemporary, TSaveStep::Rename}) {
        SetSaveFaultForTesting([step](TSaveStep s) { return s == step ? ENOSPC : 0; });
        TDialogDriver driver;
        driver.Expect("PRINT").SetText(kFileNameField, pdf).Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmPrint);
        SetSaveFaultForTesting({});
        EXPECT_TRUE(driver.AllUsed()) << int(step);
        ASSERT_TRUE(driver.LastShown("OKMBOX"));
        EXPECT_EQ("no se puede guardar el archivo", driver.LastShown("OKMBOX")->texts.at(231));
        EXPECT_EQ("la hoja de ayer", test::ReadText(pdf));
        EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()), {}));
        EXPECT_FALSE(w.printing);
    }
    // Without a fault the same print replaces it, and says nothing.
    {
        TDialogDriver driver;
        driver.Expect("PRINT").SetText(kFileNameField, pdf).Press(IDOK);
        w.ProcessCommand(kCmPrint);
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_FALSE(driver.LastShown("OKMBOX"));
        EXPECT_EQ(0u, test::ReadText(pdf).rfind("%PDF-", 0));
    }
    // A folder that cannot be flushed after the new file is in place: a print that is saved,
    // and says only that.
    std::ofstream(pdf) << "la hoja de ayer";
    SetSaveFaultForTesting([](TSaveStep s) { return s == TSaveStep::SyncFolder ? EIO : 0; });
    TDialogDriver driver;
    driver.Expect("PRINT").SetText(kFileNameField, pdf).Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    w.ProcessCommand(kCmPrint);
    SetSaveFaultForTesting({});
    EXPECT_TRUE(driver.AllUsed());
    ASSERT_TRUE(driver.LastShown("OKMBOX"));
    EXPECT_EQ("archivo guardado, pero la carpeta no se pudo asegurar en el disco",
              driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_EQ(0u, test::ReadText(pdf).rfind("%PDF-", 0));
}

// A multi-file print of `names` from the window through its dialogs, printed into `pdf`.
void MultiPrint(TPrintDocWin& w, const std::vector<std::string>& names, const std::string& pdf,
                TDialogDriver& driver, const std::string& count = {}) {
    driver.Expect("ONEINPUT").SetText(211, count.empty() ? std::to_string(names.size()) : count).Press(IDOK);
    for (const std::string& n : names) driver.Expect("FILEOPEN").SetText(kFileNameField, n).Press(IDOK);
    driver.Expect("PRINT").SetText(kFileNameField, pdf).Press(IDOK);
    w.ProcessCommand(kCmMultiPrint);
}

TEST(PlotPrinting, MultiFilePrintPutsEachDocumentInItsCell) {
    if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm not installed";
    for (int n : {2, 4, 12}) {
        SCOPED_TRACE(n);
        TempDir dir;
        Window t;
        TPrintDocWin& w = t.w;
        // The window's own, saved document; the printed ones are laid out three to a row.
        w.body = "propio";
        StoreDocument(w, dir.file("propio.kx2"), "propio", 3, 1, 1);
        w.SetDocumentName(dir.file("propio.kx2"));
        w.SetNamed(true);
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            names.push_back(dir.file("doc" + std::to_string(i) + ".kx2"));
            // Only the first and the last document have an extra text: it must reach neither
            // the next document nor the window's own one, read again after the print.
            const bool extra = i == 0 || i == n - 1;
            StoreDocument(w, names.back(), "doc" + std::to_string(i), 1.5L, 0.5L + 2.5L * (i % 3),
                          0.5L + 2.5L * (i / 3), extra ? "extra" : "");
        }
        const std::string pdf = dir.file("hoja.pdf");
        {
            TDialogDriver driver;
            MultiPrint(w, names, pdf, driver);
            EXPECT_TRUE(driver.AllUsed());
            EXPECT_TRUE(driver.Unexpected().empty());
            EXPECT_EQ(driver.LastShown("ONEINPUT")->texts.at(231), "numero de archivos");
        }
        ASSERT_EQ(int(w.drawn.size()), n);
        const int dpi = w.pageMetrics[0];
        for (int i = 0; i < n; ++i) {
            const DrawnDocument& d = w.drawn[std::size_t(i)];
            EXPECT_EQ(d.body, "doc" + std::to_string(i));
            EXPECT_EQ(d.extra, i == 0 || i == n - 1 ? "extra" : "");
            EXPECT_EQ(d.width, int(std::lround(1.5L * dpi)));
            // Measured against each document's own drawing area on the screen, not against the
            // previous document's printed one.
            EXPECT_DOUBLE_EQ(double(d.scale), d.width / 200.0);
            EXPECT_EQ(d.height, int(std::lround(1.5L * 150 / 200 * dpi)));
            EXPECT_EQ(d.background, kPrintBackgroundIndex);
        }
        // The window's own document is back, read afresh, and the window shows again.
        EXPECT_EQ(w.body, "propio");
        EXPECT_EQ(w.extra, "");
        EXPECT_EQ(w.DocumentName(), dir.file("propio.kx2"));
        EXPECT_TRUE(w.IsNamed());
        EXPECT_FALSE(w.IsModified());
        EXPECT_TRUE(w.IsVisible());
        EXPECT_FALSE(w.multiPrint);
        EXPECT_TRUE(w.multiPrintNames.empty());
        EXPECT_EQ(w.printCount, 1);

        // On the sheet: one box in each cell, in the middle three quarters of the cell's area.
        const int R = 40;
        Page page;
        ASSERT_TRUE(RenderPdf(pdf, R, page));
        const double h = 1.5 * 150 / 200;
        for (int i = 0; i < 12; ++i) {
            const double cx = 0.5 + 2.5 * (i % 3), cy = 0.5 + 2.5 * (i / 3);
            const Box b = DarkBox(page, int((cx - 0.4) * R), int((cy - 0.4) * R), int((cx + 2.2) * R),
                                  int((cy + 2.2) * R));
            if (i >= n) {
                EXPECT_TRUE(b.Empty()) << "cell " << i;
                continue;
            }
            ASSERT_FALSE(b.Empty()) << "cell " << i;
            EXPECT_NEAR(b.left, (cx + 1.5 / 8) * R, 2) << i;
            EXPECT_NEAR(b.right, (cx + 1.5 * 7 / 8) * R, 2) << i;
            EXPECT_NEAR(b.top, (cy + h / 8) * R, 2) << i;
            EXPECT_NEAR(b.bottom, (cy + h * 7 / 8) * R, 2) << i;
        }
    }
}

TEST(PlotPrinting, UnreadableDocumentsAreReportedAndTheRestPrint) {
    TempDir dir;
    Window t;
    TPrintDocWin& w = t.w;
    w.palette.SetEntry(5, 0x00123456);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        // The missing one has a file name in UTF-8: the message's title shows its letters.
        names.push_back(dir.file(i == 1 ? std::string("a\xC3\xB1o.kx2") : "doc" + std::to_string(i) + ".kx2"));
        StoreDocument(w, names.back(), "doc" + std::to_string(i), 1, 1 + i, 1);
    }
    w.palette.SetEntry(5, 0x00654321);
    // The second is missing, the third cut short in its header.
    std::filesystem::remove(names[1]);
    std::filesystem::resize_file(names[2], 500);
    {
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, "4").Press(IDOK);
        for (const std::string& n : names) driver.Expect("FILEOPEN").SetText(kFileNameField, n).Press(IDOK);
        driver.Expect("PRINT").SetText(kFileNameField, dir.file("hoja.pdf")).Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmMultiPrint);
        EXPECT_TRUE(driver.AllUsed());
        std::vector<std::string> captions;
        for (const TShownDialog& s : driver.Shown())
            if (s.name == "OKMBOX") captions.push_back(s.caption);
        EXPECT_EQ(captions, (std::vector<std::string>{"a\xF1o.kx2", "doc2.kx2"}));
        EXPECT_EQ(driver.LastShown("OKMBOX")->texts.at(231), "no se puede abrir el archivo");
    }
    ASSERT_EQ(w.drawn.size(), 2u);
    EXPECT_EQ(w.drawn[0].body, "doc0");
    EXPECT_EQ(w.drawn[1].body, "doc3");
    for (const DrawnDocument& d : w.drawn) EXPECT_EQ(d.paletteEntry5, 0x00123456u);
    // Both documents on one sheet.
    if (HavePdfinfo())
        EXPECT_EQ(1, PdfPageCount(dir.file("hoja.pdf")));
    else
        EXPECT_TRUE(std::filesystem::exists(dir.file("hoja.pdf")));
    // An untitled window keeps the last document that was read for the print.
    EXPECT_EQ(w.body, "doc3");
    EXPECT_FALSE(w.IsNamed());
}

TEST(PlotPrinting, MultiFileCountLimitsAndCancelledFileDialogs) {
    TempDir dir;
    Window t;
    TPrintDocWin& w = t.w;
    w.body = "sin guardar";
    for (const char* count : {"0", "13", "x"}) {
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, count).Press(IDOK);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(kCmMultiPrint);
        EXPECT_TRUE(driver.AllUsed()) << count;
        ASSERT_TRUE(driver.LastShown("OKMBOX"));
        EXPECT_EQ(driver.LastShown("OKMBOX")->texts.at(231), "fuera de l\xedmites") << count;
        EXPECT_TRUE(driver.Unexpected().empty()) << count;
    }
    EXPECT_TRUE(w.drawn.empty());
    {
        // Cancelled at the count: nothing at all.
        TDialogDriver driver;
        driver.Expect("ONEINPUT").Press(IDCANCEL);
        w.ProcessCommand(kCmMultiPrint);
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    {
        // Cancelled at the first file: nothing printed, the document stays.
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, "3").Press(IDOK);
        driver.Expect("FILEOPEN").Press(IDCANCEL);
        w.ProcessCommand(kCmMultiPrint);
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    EXPECT_TRUE(w.drawn.empty());
    EXPECT_EQ(w.body, "sin guardar");
    // Three asked for, the second file dialog cancelled: one document is printed.
    const std::string one = dir.file("uno.kx2");
    StoreDocument(w, one, "uno", 2, 1, 1);
    {
        TDialogDriver driver;
        driver.Expect("ONEINPUT").SetText(211, "3").Press(IDOK);
        driver.Expect("FILEOPEN").SetText(kFileNameField, one).Press(IDOK);
        driver.Expect("FILEOPEN").Press(IDCANCEL);
        driver.Expect("PRINT").SetText(kFileNameField, dir.file("hoja.pdf")).Press(IDOK);
        w.ProcessCommand(kCmMultiPrint);
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(driver.Unexpected().empty());
    }
    ASSERT_EQ(w.drawn.size(), 1u);
    EXPECT_EQ(w.drawn[0].body, "uno");
    EXPECT_EQ(w.body, "uno");
}

}  // namespace
}  // namespace marlith
