// Every export of a table of graph scenes, compared byte for byte with the files kept under
// tests/canvas/data/golden/: PiCTeX, EPS and SVG through the export commands, the enhanced
// metafile through the metafile export, the BMP through the bitmap export and the printed page
// through the print command. The scenes cover the axes and grids of every kind, tick labels of
// every form, text labels of every anchor, evaluated texts, equation labels, pictures, and polar
// and logarithmic views.
//
// Binary files (BMP, EMF) are kept zlib-compressed (".z") and compared after decompression. A
// printed PDF carries its creation date, so of the PDF the test keeps and compares the drawing
// itself: the page's content streams, inflated ("<scene>.pdf.txt"), which hold every line, fill,
// colour, font choice and text of the page.
//
// After a deliberate change of the output, rewrite the files with MARLITH_UPDATE_GOLDEN=1 and
// look at the differences before committing them.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/canvas_print.h"
#include "canvas/osb_winm.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "shell/osb_win.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::ReadText;
using test::TempDir;

// ---------------------------------------------------------------------------------------------
// The window: a plot window's drawing reduced to the canvas layers, with two items whose anchor
// points labels can follow.

class TGoldenWin : public TOsbWinm {
public:
    TGoldenWin() : TOsbWinm(nullptr, "golden") {
        SetAutoDelete(false);
        loadSettings = saveSettings = false;
    }

    std::vector<Vec2> itemPoints{{2, 1}, {-3, -2}};
    std::vector<bool> itemShown{true, false};
    // The label colours the document keeps for its items.
    std::vector<std::uint32_t> itemColours;

    Vec2 GetAnchorPoint(int item) override {
        return item >= 0 && item < int(itemPoints.size()) ? itemPoints[std::size_t(item)] : Vec2(0, 0);
    }
    bool IsAnchorShown(LabelAnchor anchor) override {
        return anchor < 0 || anchor >= LabelAnchor(itemShown.size()) || itemShown[std::size_t(anchor)];
    }
    std::optional<std::uint32_t> ItemLabelColour(int item) const override {
        if (item < 0 || item >= int(itemColours.size())) return std::nullopt;
        return itemColours[std::size_t(item)];
    }
    // An evaluated-text label shows its value, as the plot windows compute it.
    std::string LabelDisplayText(const TextLabel& label) override {
        if (label.evaluatedText == kNoEvaluatedText) return TOsbWinm::LabelDisplayText(label);
        return label.text + " = " + std::to_string(label.evaluatedText - kEvaluatedTextIndexBase + 2) + ".500";
    }
    std::string ExportLongDate() override { return "1 de enero de 2000"; }
    bool CanExportMetafile() override { return true; }

    // Frame loops of one frame each, as a plot window runs them.
    bool ExportPictexFrames() override { return VectorLoop(ExportKind::Pictex); }
    bool ExportEpsFrames() override { return VectorLoop(ExportKind::Eps); }
    bool ExportSvgFrames() override { return VectorLoop(ExportKind::Svg); }
    bool ExportBmpFrames() override { return WriteBmpFrame(0); }
    bool ExportEmfFrames() override { return WriteEmfFrame(0); }
    void DrawPictexFrame(TSurfacePass& pass, int) override { DrawVector(pass.FrameContext()); }
    void DrawEpsFrame(TSurfacePass& pass, int) override { DrawVector(pass.FrameContext()); }
    void DrawSvgFrame(TSurfacePass& pass, int) override { DrawVector(pass.FrameContext()); }
    void DrawBmpFrame() override {
        TMemoryBitmap reference(1, 1);
        TDC ref(reference);
        RebuildBitmaps(0, ref);
        TDC mem(*Layer(0));
        DrawPlot(mem);
    }
    void DrawToMetafile(TDC& dc) override {
        dc.FillRect(DrawingArea(), TBrush(ElementColour(0)));
        DrawPlot(dc);
    }
    bool PrintPlot(TDC* dc) override {
        return dc && PrintGraphPicture(*this, *dc, [this, dc](TSurfacePass& pass) {
                   DrawItems(*dc, pass);
                   DrawAllLabels(pass);
                   DrawPictures(pass);
               });
    }

    // The whole picture on a device context: background layer, items, overlays, pictures.
    void DrawPlot(TDC& dc) {
        TSurfacePass pass(*this, dc);
        DrawAxesAndGrid(pass);
        DrawItems(dc, pass);
        DrawTickLabels(pass);
        DrawAllLabels(pass);
        DrawPictures(pass);
    }
    // One vector frame: background rectangle, border, background layer, items, overlays.
    void DrawVector(TDC& dc) {
        WriteExportBackground();
        DrawBorder(dc);
        TSurfacePass pass(*this, dc);
        DrawAxesAndGrid(pass);
        ExportComment("items begin");
        DrawItems(dc, pass);
        ExportComment("items end");
        DrawTickLabels(pass);
        DrawAllLabels(pass);
    }
    // Two items: a segment of a curve in red and an arrow with its head, and a point symbol. The
    // segments and the symbol show on the screen, the bitmap, the metafile and the printout, not
    // in the vector files; the heads show everywhere.
    void DrawItems(TDC& dc, TSurfacePass& pass) {
        dc.SaveDC();
        dc.SelectPen(CreateColourPen(4, 2, 0));
        if (!pass.Exporting()) DrawWorldSegment(pass, {-6, -1.5L}, {3.5L, 3.25L}, true);
        dc.SelectBrush(TBrush(PaletteColour(9)));
        const Vec2 tip{1.5L, -2.5L};
        if (!pass.Exporting()) DrawWorldSegment(pass, {-1, -1}, tip, true);
        DrawArrowhead(pass, {tip.x - 0.4L, tip.y + 0.1L}, tip, {tip.x - 0.1L, tip.y + 0.4L}, true, {9, 1, 0});
        DrawArrowhead(pass, {-1.4L, -0.9L}, {-1, -1}, {-1.1L, -1.4L}, false, {9, 1, 0});
        if (!pass.Exporting()) DrawMarkerAt(pass, itemPoints[0], kMarkerHollowSquare, 3);
        dc.RestoreDC(-1);
    }
    void DrawAllLabels(TSurfacePass& pass) {
        DrawLabels(pass, textLabels, false, false, 0, -1);
        DrawLabels(pass, evaluatedLabels, false, true, 0, -1);
        DrawLabels(pass, equationLabels, true, false, 0, 3);
    }

private:
    bool VectorLoop(ExportKind kind) {
        return RunVectorFrames([&](TSurfacePass& pass) {
            switch (kind) {
            case ExportKind::Pictex: return WritePictexFrame(pass, 0);
            case ExportKind::Eps: return WriteEpsFrame(pass, 0);
            default: return WriteSvgFrame(pass, 0);
            }
        });
    }
};

// A label at a world point, with the window's label font, relative to its anchor.
TextLabel MakeLabel(TGoldenWin& w, Vec2 at, const std::string& text, LabelAnchor anchor, std::uint32_t colour,
                    int points, int escapement = 0, bool noBox = false) {
    TPoint px;
    w.WorldToPixel(at, px);
    TextLabel l;
    w.InitLabel(l, px, 0, w.fonts.fonts[4], points);
    l.text = text;
    l.colour = colour;
    l.noBox = noBox ? 1 : 0;
    l.inUse = 1;
    l.anchor = anchor;
    l.font.escapement = escapement;
    l.font.orientation = escapement;
    w.LabelToRelative(l);
    return l;
}

// A small picture: a frame, a filled ellipse, a zigzag and a caption.
TMetafile Picture(int wide, int high, TColor fill) {
    const TReferenceDevice ref = TReferenceDevice::Screen();
    const TRect frame(0, 0, wide * ref.millimeters.cx * 100 / ref.pixels.cx,
                      high * ref.millimeters.cy * 100 / ref.pixels.cy);
    TMetafileDC mdc(ref, frame, u"otro programa\0dibujo\0\0");
    mdc.SelectPen(TPen(TColor(0, 90, 160), 2));
    mdc.SelectBrush(TBrush(fill));
    mdc.Rectangle(1, 1, wide - 1, high - 1);
    mdc.SelectBrush(TBrush(TColor(120, 190, 255)));
    mdc.Ellipse(6, 6, wide / 2, high - 6);
    mdc.SelectPen(TPen(TColor(0, 140, 0), 3));
    const TPoint zigzag[] = {TPoint(wide / 2, high - 8), TPoint(wide * 2 / 3, 8), TPoint(wide - 6, high - 8)};
    mdc.Polyline(zigzag);
    mdc.SelectFont(TFont("Arial", -11));
    mdc.SetBkMode(TBkMode::Transparent);
    mdc.SetTextColor(TColor(0, 0, 0));
    mdc.TextOut(4, 2, "imagen");
    return mdc.Close();
}

// ---------------------------------------------------------------------------------------------
// The scenes. Each starts from a window of 241 x 181 pixels with the default view and settings.

struct Scene {
    const char* name;
    std::function<void(TGoldenWin&)> setup;
};

void LabelsForEveryAnchor(TGoldenWin& w) {
    w.textLabels.push_back(MakeLabel(w, {-4.5L, 3.6L}, "marco", kAnchorFrame, 0x00804000, 12));
    w.textLabels.push_back(MakeLabel(w, {0.6L, 2.4L}, "figura", kAnchorFigure, 0x000000c8, 10));
    w.textLabels.push_back(MakeLabel(w, {2.2L, 1.4L}, "punto P", 0, 0x00008000, 11, 0, true));
    TextLabel hidden = MakeLabel(w, {-3, -1.6L}, "oculto", 1, 0x00000000, 10);
    SetLabelHiddenWithItem(hidden, true);
    w.textLabels.push_back(hidden);
    w.textLabels.push_back(MakeLabel(w, {-1.5L, -3.2L}, "girado", kAnchorFigure, 0x00400040, 12, 450));
    w.textLabels.push_back(MakeLabel(w, {1, -4}, "a\xf1o: 50% & \\x_1", kAnchorFigure, 0x00000080, 9));
    NumberLabels(w.textLabels, 0);
}

const Scene kScenes[] = {
    {"axes",
     [](TGoldenWin& w) {
         w.render.arrowFill = 1;
         w.render.opaque = 0;
         w.axis.labelsWithAxesX = w.axis.labelsWithAxesY = 1;
     }},
    {"axes_overlay_labels",
     [](TGoldenWin& w) {
         w.axis.arrows = 0;
         w.axis.originLetter = 1;
         w.axis.decimalsX = w.axis.decimalsY = 1;
         w.axis.tickIntervalX = 0.5L;
         w.axis.labelFreqX = 2;
         w.render.axisNames[0] = "tiempo";
         w.render.axisNames[1] = "altura";
     }},
    {"rectangular_grid_dotted",
     [](TGoldenWin& w) {
         w.axis.gridFlags = kGridRectangular | 15 | kGridDotted;
         w.axis.labelFreqX = w.axis.labelFreqY = 2;
         w.axis.tickIntervalX = w.axis.tickIntervalY = 0.5L;
         w.axis.labelsWithAxesX = 1;
         w.render.gridWidthScreen = 2;
     }},
    {"grid_quadrants_and_marks",
     [](TGoldenWin& w) {
         w.axis.gridFlags = kGridRectangular | kGridQuadrant1 | kGridQuadrant3;
         w.axis.gridPoints = 1;
         w.render.arrowFill = 1;
         w.axis.scaleFlags = kNumbersOnX;
     }},
    {"grid_marks_only",
     [](TGoldenWin& w) {
         w.axis.axes = 0;
         w.axis.gridPoints = 1;
         w.render.gridMarkSize = 7;
     }},
    {"polar_grid",
     [](TGoldenWin& w) {
         w.axis.gridFlags = kGridPolar | 15;
         w.axis.polarSectors = 8;
         w.axis.axesMode = kAxesPolar;
         w.axis.labelsWithAxesX = 1;
         w.SetViewExtents(1.5L, 1, 4, 3, true);
     }},
    {"polar_grid_dotted_off_centre",
     [](TGoldenWin& w) {
         w.axis.gridFlags = kGridPolar | kGridRectangular | 15 | kGridDotted;
         w.axis.polarSectors = 12;
         w.axis.gridPoints = 1;
         w.SetViewExtents(3, 2.5L, 2.5L, 2, true);
     }},
    {"pi_ticks_stacked",
     [](TGoldenWin& w) {
         w.axis.piX = w.axis.piY = 1;
         w.axis.plainIntervalX = w.axis.plainIntervalY = 1;
         w.axis.tickIntervalX = w.axis.tickIntervalY = 3.14159265358979323846L / 2;
         w.axis.labelsWithAxesX = 1;
         w.render.arrowFill = 1;
         w.SetViewExtents(0, 0, 7, 6, true);
     }},
    {"pi_ticks_overlay_opaque",
     [](TGoldenWin& w) {
         w.axis.piX = 1;
         w.axis.plainIntervalX = 1;
         w.axis.tickIntervalX = 3.14159265358979323846L / 3;
         w.axis.gridFlags = kGridRectangular | 15;
         w.render.opaque = 1;
         w.render.labelBackground = 8;
         w.render.minusOn = 1;
         w.SetViewExtents(0, 0, 4, 3, true);
     }},
    {"numbers_on_frame_grid_range",
     [](TGoldenWin& w) {
         w.axis.scaleFlags = kNumbersOnX | kNumbersOnY | kNumbersOnFrame;
         w.axis.gridFlags = kGridRectangular | 15;
         w.view.gridRangeOn = 1;
         w.view.gridRange = ViewBox2D(-3, 4, -2, 3.5L);
         w.axis.originLetter = 1;
     }},
    {"numbers_on_frame_full_view",
     [](TGoldenWin& w) {
         w.axis.scaleFlags = 7;
         w.axis.labelsWithAxesX = w.axis.labelsWithAxesY = 1;
         w.axis.decimalsX = 2;
         w.axis.tickIntervalX = 1.25L;
         w.render.arrowFill = 1;
         w.SetViewExtents(1, 0.5L, 3, 2, true);
     }},
    {"logarithmic",
     [](TGoldenWin& w) {
         w.view.logAxes = 3;
         w.view.gridRangeOn = 1;
         w.SetViewExtents(0.5L, 0.5L, 2, 2, true);
         w.view.gridRange = ViewBox2D(-1, 2, -1, 2);
         w.axis.gridFlags = kGridRectangular | 15;
         w.axis.scaleFlags = kNumbersOnX | kNumbersOnY | kNumbersOnFrame;
         w.axis.labelsWithAxesX = w.axis.labelsWithAxesY = 1;
     }},
    {"logarithmic_x",
     [](TGoldenWin& w) {
         w.view.logAxes = 1;
         w.SetViewExtents(1, 0, 3, 4, true);
         w.axis.scaleFlags = kNumbersOnX | kNumbersOnY;
         w.axis.gridPoints = 1;
     }},
    {"labels_every_anchor",
     [](TGoldenWin& w) {
         w.axis.gridFlags = kGridRectangular | 15;
         LabelsForEveryAnchor(w);
     }},
    {"labels_transparent_equations",
     [](TGoldenWin& w) {
         LabelsForEveryAnchor(w);
         w.textLabels[1].noBox = 1;
         w.equationLabels.push_back(MakeLabel(w, {-4.8L, -3}, "y = x\xb2", kAnchorFrame, 0, 10));
         w.equationLabels.push_back(MakeLabel(w, {-4.8L, -3.6L}, "y = sen x", kAnchorFrame, 0, 10));
         NumberLabels(w.equationLabels, 0);
         w.itemColours = {0x000000ff, 0x00ff0000};
         w.itemShown = {true, true};
     }},
    {"evaluated_texts",
     [](TGoldenWin& w) {
         w.AllocateEvaluatedTexts(4);
         for (int i = 0; i < 3; ++i) {
             TextLabel l = MakeLabel(w, {-4 + 2.5L * i, 4 - 1.2L * i}, i == 1 ? "g(x)" : "f(1)",
                                     i == 2 ? LabelAnchor(0) : kAnchorFigure, 0x00204080, 10 + i);
             l.evaluatedText = std::int16_t(kEvaluatedTextIndexBase + i);
             w.evaluatedLabels.push_back(l);
         }
         NumberLabels(w.evaluatedLabels, 0);
     }},
    {"pictures",
     [](TGoldenWin& w) {
         w.AddPicture(Picture(60, 40, TColor(255, 240, 200)), ViewBox2D(-4.5L, -1.5L, 1, 3.5L));
         const int opaque = w.AddPicture(Picture(50, 50, TColor(220, 255, 220)), ViewBox2D(1, 3.5L, -4, -1.5L));
         w.pictures[std::size_t(opaque)].record.transparent = 0;
         const int anchored = w.AddPicture(Picture(30, 20, TColor(255, 255, 255)), ViewBox2D(-1, 0.5L, -1, 0));
         w.pictures[std::size_t(anchored)].record.anchor = 0;
         w.PictureToRelative(w.pictures[std::size_t(anchored)].record);
     }},
    {"drawn_black_with_frame",
     [](TGoldenWin& w) {
         w.drawInBlack = true;
         w.axis.gridFlags = kGridRectangular | 15;
         w.axis.gridPoints = 1;
         w.render.arrowFill = 1;
         w.printSpecs.frame = true;
         w.extraLineWidth = 1;
         LabelsForEveryAnchor(w);
     }},
};

// ---------------------------------------------------------------------------------------------
// Golden files

std::filesystem::path GoldenDir() { return test::testDataDir() / "data" / "golden"; }

bool Updating() {
    const char* u = std::getenv("MARLITH_UPDATE_GOLDEN");
    return u && *u == '1';
}

std::string FileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string Compress(const std::string& bytes) {
    const QByteArray z = qCompress(QByteArray(bytes.data(), qsizetype(bytes.size())), 9);
    return std::string(z.constData(), std::size_t(z.size()));
}

std::string Uncompress(const std::string& bytes) {
    const QByteArray raw = qUncompress(QByteArray(bytes.data(), qsizetype(bytes.size())));
    return std::string(raw.constData(), std::size_t(raw.size()));
}

// Compares `got` with the golden file `name` (kept compressed when `compressed`).
::testing::AssertionResult MatchesGoldenFile(const std::string& name, const std::string& got, bool compressed) {
    const std::filesystem::path path = GoldenDir() / (compressed ? name + ".z" : name);
    if (got.empty()) return ::testing::AssertionFailure() << name << ": nothing was written";
    if (Updating()) {
        WriteBytes(path, compressed ? Compress(got) : got);
        return ::testing::AssertionSuccess();
    }
    if (!std::filesystem::exists(path)) return ::testing::AssertionFailure() << "missing golden file " << path;
    const std::string stored = FileBytes(path);
    const std::string want = compressed ? Uncompress(stored) : stored;
    if (want == got) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    const std::size_t from = at > 60 ? at - 60 : 0;
    auto shown = [&](const std::string& s) {
        std::string out;
        for (char c : s.substr(from, 120)) out += (c >= 32 && c < 127) ? c : '.';
        return out;
    };
    return ::testing::AssertionFailure() << name << " differs at byte " << at << " of " << want.size() << " (got "
                                         << got.size() << ")\nwant: ..." << shown(want) << "\n got: ..."
                                         << shown(got);
}

// The integer a PDF dictionary gives for `key` after `from`: written there, or, when `resolve`,
// the one in object n for an indirect reference "n 0 R".
long PdfInteger(const std::string& pdf, std::size_t from, const std::string& key, bool resolve) {
    const std::size_t k = pdf.find(key, from);
    if (k == std::string::npos) return -1;
    const char* p = pdf.c_str() + k + key.size();
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    if (!resolve || std::strncmp(end, " 0 R", 4) != 0) return value;
    const std::size_t obj = pdf.find("\n" + std::to_string(value) + " 0 obj\n");
    if (obj == std::string::npos) return -1;
    return std::strtol(pdf.c_str() + pdf.find("obj\n", obj) + 4, nullptr, 10);
}

// The content streams of a PDF's pages, inflated, each after a line naming its page: the
// drawing of the pages without the file's dates and identifiers. Font programs and other
// streams are left out.
std::string PdfPageContents(const std::string& pdf) {
    std::string out;
    int page = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
        if (pdf.compare(at, 12, "/Type /Pages") == 0) continue;
        const long object = PdfInteger(pdf, at, "/Contents ", false);
        const std::size_t obj = pdf.find("\n" + std::to_string(object) + " 0 obj\n");
        if (object < 0 || obj == std::string::npos) return "page without contents";
        const std::size_t start = pdf.find("stream\n", obj);
        const long length = PdfInteger(pdf, obj, "/Length ", true);
        if (start == std::string::npos || length < 0) return "content stream missing";
        std::string data = pdf.substr(start + 7, std::size_t(length));
        if (pdf.substr(obj, start - obj).find("/FlateDecode") != std::string::npos) {
            // zlib data with the 4-byte size hint in front that qUncompress expects.
            const std::uint32_t hint = std::uint32_t(length) * 64 + 4096;
            std::string hinted(4, '\0');
            for (int i = 0; i < 4; ++i) hinted[std::size_t(i)] = char((hint >> (24 - 8 * i)) & 0xff);
            data = Uncompress(hinted + data);
        }
        out += "% page " + std::to_string(++page) + "\n" + data + "\n";
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The exports

struct GoldenWindow {
    TGoldenWin w;
    explicit GoldenWindow(const Scene& scene) {
        w.Create();
        w.Show();
        w.SetClientSize(TSize(241, 181));
        ProcessPendingEvents();
        w.SetDocumentName("/home/ana/golden.kx2");
        w.DefaultView();
        w.exportSession.creatorText = "Marlith golden";
        w.exportSession.svgTitleText = "Marlith golden";
        w.programVersionText = "Marlith golden";
        // White background, dark blue axes, mid-grey grid, light yellow behind labels on element 8.
        w.elementColours.index[0] = 1;
        w.elementColours.index[3] = 17;
        w.elementColours.index[10] = 21;
        w.elementColours.index[8] = 31;
        scene.setup(w);
        w.CacheTickGeometry();
        // Drawn once as on the screen, which measures the labels' boxes.
        TMemoryBitmap screen(w.areaWidth, w.areaHeight);
        TDC dc(screen);
        w.DrawPlot(dc);
    }
    ~GoldenWindow() { w.Destroy(); }
};

// Runs export command `command` into `path` with its set-up scripted: the save dialog, the
// options dialog of PiCTeX and SVG, and the message at the end.
void RunExport(TGoldenWin& w, int command, const char* optionsDialog, const std::string& path) {
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    if (optionsDialog) driver.Expect(optionsDialog).Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    EXPECT_TRUE(w.ProcessCommand(command));
    EXPECT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
    EXPECT_TRUE(driver.AllUsed());
}

// Prints the window into a PDF file, its picture 3 inches wide and an inch from the corners.
void PrintToPdf(TGoldenWin& w, const std::string& path) {
    w.printSpecs.width = 3;
    w.printSpecs.cornerX = 1;
    w.printSpecs.cornerY = 1;
    w.printSpecs.colourPrinter = true;
    TDialogDriver driver;
    driver.Expect("PRINT").SetText(kFileNameField, path).Press(IDOK);
    w.ProcessCommand(kCmPrint);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// The outputs: a command of the window (or the print command, 0) with its options dialog, the
// file it writes, the golden file's extension, whether that is kept compressed.
struct Output {
    int command;
    const char* optionsDialog;
    const char* file;
    const char* golden;
    bool compressed;
};

const Output kOutputs[] = {
    {kCmExportPictex, "PICTEX", "f.tex", ".tex", false}, {kCmExportEps, nullptr, "f.eps", ".eps", false},
    {kCmExportSvg, "SVG", "f.svg", ".svg", false},       {kCmExportEmf, nullptr, "f.emf", ".emf", true},
    {kCmExportBmp, nullptr, "f.bmp", ".bmp", true},      {0, nullptr, "f.pdf", ".pdf.txt", true},
};

TEST(GoldenExports, EveryFormatOfEverySceneIsUnchanged) {
    for (const Scene& scene : kScenes) {
        for (const Output& out : kOutputs) {
            SCOPED_TRACE(std::string(scene.name) + out.golden);
            TempDir dir;
            const std::string path = dir.file(out.file);
            GoldenWindow g(scene);
            if (out.command)
                RunExport(g.w, out.command, out.optionsDialog, path);
            else
                PrintToPdf(g.w, path);
            const std::string written = out.command ? ReadText(path) : PdfPageContents(ReadText(path));
            EXPECT_TRUE(MatchesGoldenFile(scene.name + std::string(out.golden), written, out.compressed));
        }
    }
}

// What the PDF comparison sees: the drawing of the page (lines, texts), without the file's
// creation date; two different pictures give different contents.
TEST(GoldenExports, PdfContentsHoldTheDrawingWithoutTheDate) {
    TempDir dir;
    std::string pdf[2], contents[2];
    for (int i = 0; i < 2; ++i) {
        GoldenWindow g(kScenes[i]);
        const std::string path = dir.file(std::to_string(i) + ".pdf");
        PrintToPdf(g.w, path);
        pdf[i] = ReadText(path);
        contents[i] = PdfPageContents(pdf[i]);
    }
    EXPECT_NE(std::string::npos, pdf[0].find("/CreationDate"));
    EXPECT_EQ(std::string::npos, contents[0].find("CreationDate"));
    EXPECT_EQ(0u, contents[0].find("% page 1\n"));
    EXPECT_NE(std::string::npos, contents[0].find(" l\n"));   // line segments
    EXPECT_NE(std::string::npos, contents[0].find(" Tj\n"));  // texts
    EXPECT_NE(contents[0], contents[1]);
}

}  // namespace
}  // namespace marlith
