// The export commands of a graph window: set-ups with their scripted dialogs and prompts, frame
// files of every format, index and wrapper files, overwrite questions and messages.

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/core/export_eps.h"
#include "canvas/export_dialogs.h"
#include "canvas/export_session.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/clipboard.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "platform/window.h"
#include "resources/core/resources.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::TempDir;

using test::ReadText;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A graph window as the session sees it: a frame loop over WriteFrame, a scene of one segment
// and a marker, scripted prompts, recorded messages.
class FakeWindow : public ExportHost {
public:
    TWindow window;
    // Members are initialised in declaration order, so the palette, the answer queues and the
    // counters declared below do not exist yet while this constructor runs with *this.
    ExportSession session{*this};
    Palette palette;
    std::deque<int> ints;            // answers of InputInt (missing: cancelled)
    std::deque<std::string> texts;   // answers of InputText
    std::deque<bool> overwrite;      // answers of the overwrite question
    // Codes passed to ReportExportError, in order; the tests compare the whole vector, so both the
    // count and the order of codes matter.
    std::vector<int> errors;
    // Each entry is the caption, a colon, a space and the text, as ShowExportMessage joins them.
    std::vector<std::string> messages;
    // Counts every call of AskOverwrite, including those answered no because the queue was empty.
    int overwriteQuestions = 0;
    int framesDrawn = 0;
    // Counts calls rather than keeping a title; the twelve-frame series expects one change and one
    // restore in all, not one per frame.
    int titleChanges = 0, titleRestores = 0;
    // Returned by DisplayBitmap; its 64 x 48 size is what the BMP read-back test expects.
    TMemoryBitmap display{64, 48};
    // When set, ExportFrames reports failure right after the first frame is written.
    bool stopAfterFirst = false;

    FakeWindow() { window.Create(); }

    TWindow* ExportWindow() override { return &window; }
    // Only the parameter text "A" gives kind 1; any other text gives 0, which the set-ups treat as
    // nothing to animate ("Q" and "nada" end in message 2).
    int SelectAnimationParameters(const std::string& text) override { return text == "A" ? 1 : 0; }
    // Pops one scripted answer per question; with the queue empty the answer is no, which refuses
    // the overwrite.
    bool AskOverwrite(const std::string&) override {
        ++overwriteQuestions;
        if (overwrite.empty()) return false;
        const bool r = overwrite.front();
        overwrite.pop_front();
        return r;
    }
    // An empty queue stands for a cancelled prompt; otherwise value is set before the range check,
    // so an out-of-range answer is stored yet reported as failure.
    bool AskExportInt(int, int& value, int lo, int hi) override {
        if (ints.empty()) return false;
        value = ints.front();
        ints.pop_front();
        return value >= lo && value <= hi;
    }
    // Any scripted text is accepted; only an empty queue cancels.
    bool AskExportText(int, std::string& text, int) override {
        if (texts.empty()) return false;
        text = texts.front();
        texts.pop_front();
        return true;
    }
    void ReportExportError(int code) override { errors.push_back(code); }
    void ShowExportMessage(const std::string& text, const std::string& caption) override {
        messages.push_back(caption + ": " + text);
    }
    void ShowExportStatus(int) override { ++titleChanges; }
    void RestoreExportTitle() override { ++titleRestores; }
    // Corners -5..5 on both axes at 101 x 81 pixels; the SVG test finds width 101 and height 81,
    // and the EPS test a bounding box of 0 0 75 60 for this view.
    ExportView CurrentExportView() override { return ExportView::FromCorners(-5, 5, -5, 5, 101, 81); }
    const Palette& ExportPalette() override { return palette; }
    // Appears in the EPS header as %%Title: (prueba.kx2).
    std::string ExportDocumentName() override { return "prueba.kx2"; }
    // The metafile description carries this path after the version text.
    std::string MetafileDocumentPath() override { return "/tmp/prueba.kx2"; }
    std::string ProgramVersionText() override { return "marlith2 v.55"; }

    // Reads frameCount from the session, so the set-up must have stored it before this runs; the
    // first false from WriteFrame stops the loop, which is why a refused overwrite leaves later
    // frames unwritten.
    bool ExportFrames(ExportKind kind) override {
        const int n = session.State(kind).frameCount;
        for (int i = 0; i < n; ++i) {
            if (!session.WriteFrame(kind, i)) return false;
            if (stopAfterFirst) return false;
        }
        return true;
    }
    // Writer and Surface are non-null only while a frame is being written; a failed ASSERT_NE
    // returns from this void method at once. The comment shows up as "% x axis begin" in EPS, and
    // the text "1" above (1, 0) as "\put {$1$} [t] at" in PiCTeX.
    void DrawVectorFrame(ExportKind, int) override {
        ++framesDrawn;
        ExportWriter* w = session.Writer();
        ASSERT_NE(nullptr, w);
        w->Comment("x axis begin");
        w->Segment({-5, 0}, {5, 0}, {TColor(0), 1, 0});
        ASSERT_NE(nullptr, session.Surface());
        SurfaceText t;
        t.text = "1";
        t.anchor = {1, 0};
        t.side = TextSide::Top;
        session.Surface()->Text(t);
    }
    // White with one black row at y = 24; reading back (10, 24) as black and (10, 23) as white
    // also shows the rows are not stored upside down.
    void DrawBmpFrame() override {
        ++framesDrawn;
        display.Fill(TColor(255, 255, 255));
        for (int x = 0; x < 64; ++x) display.SetPixel(x, 24, TColor(0, 0, 0));
    }
    const TMemoryBitmap* DisplayBitmap() override { return &display; }
    bool CanExportMetafile() override { return true; }
    void DrawToMetafile(TDC& dc) override {
        ++framesDrawn;
        dc.MoveTo(0, 40);
        dc.LineTo(100, 40);
    }
};

// Without an animation capability there is no frame-count prompt, so one frame is written under
// the exact chosen name and no index is made.
TEST(ExportCommand, OneEpsFrameNamedWithoutNumberAndNoIndex) {
    TempDir dir;
    FakeWindow w;
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("fig.eps")).Press(IDOK);
    w.session.RunCommand(ExportKind::Eps);
    ASSERT_TRUE(Exists(dir.file("fig.eps")));
    EXPECT_FALSE(Exists(dir.file("figANIM.txt")));
    const std::string eps = ReadText(dir.file("fig.eps"));
    EXPECT_EQ(0u, eps.find("%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 75 60\r\n"));
    EXPECT_NE(std::string::npos, eps.find("%%Title: (prueba.kx2)"));
    EXPECT_NE(std::string::npos, eps.find("% x axis begin"));
    // "%%EOF\r\n" is 7 bytes, so this checks the file ends exactly with it.
    EXPECT_EQ(eps.size() - 7, eps.find("%%EOF\r\n"));
    EXPECT_EQ((std::vector<std::string>{"\xe9xito: EPS archivo guardado"}), w.messages);
    // The next export proposes the bare name; the flags are down again.
    EXPECT_EQ("fig", w.session.State(ExportKind::Eps).baseName);
    EXPECT_EQ(nullptr, w.session.Surface());
    EXPECT_EQ(nullptr, w.session.Writer());
}

// Capability 1 opens the SVG set-up dialog: check 271 turns on the series, 213 holds the count 12
// and 214 the parameter text.
TEST(ExportCommand, SeriesOfTwelveWithIndexAndOneOverwriteQuestion) {
    TempDir dir;
    FakeWindow w;
    w.session.animationCapability = 1;
    // fig00 exists already: the question comes once, then later existing files are replaced.
    std::ofstream(dir.file("fig00.svg")) << "old";
    std::ofstream(dir.file("fig07.svg")) << "old";
    // A single yes is scripted; fig07 must still be replaced, so after the first confirmation no
    // further question is asked.
    w.overwrite = {true};
    TDialogDriver driver;
    // The extension is given as ".SVG", yet frames are written as lowercase ".svg".
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("fig.SVG")).Press(IDOK);
    driver.Expect("SVG").SetCheck(271, 1).SetText(213, "12").SetText(214, "A").Press(IDOK);
    w.session.RunCommand(ExportKind::Svg);
    ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
    ASSERT_TRUE(w.errors.empty()) << w.errors.front();
    for (int i = 0; i < 12; ++i) {
        // Twelve frames need two digits, so numbers are zero-padded: fig00 to fig11.
        const std::string name = dir.file((i < 10 ? "fig0" : "fig") + std::to_string(i) + ".svg");
        ASSERT_TRUE(Exists(name)) << name;
    }
    EXPECT_EQ(1, w.overwriteQuestions);
    EXPECT_NE("old", ReadText(dir.file("fig07.svg")));
    const std::string index = ReadText(dir.file("figANIM.txt"));
    EXPECT_EQ(0u, index.find("fig00\r\nfig01\r\n"));
    // Each index line is a five-character name plus CRLF, 7 bytes, so twelve frames give 84 bytes.
    EXPECT_EQ(12u * 7, index.size());
    EXPECT_EQ(1, w.titleChanges);
    EXPECT_EQ(1, w.titleRestores);
    const std::string svg = ReadText(dir.file("fig00.svg"));
    EXPECT_NE(std::string::npos, svg.find("width=\"101\" height=\"81\""));
    EXPECT_EQ(1, w.session.animationKind);
    EXPECT_EQ("A", w.session.State(ExportKind::Svg).parameterText);
    // The dialog showed its captions from the string table.
    const TShownDialog* shown = driver.LastShown("SVG");
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ("SVG formato", shown->caption);
    EXPECT_EQ("101", shown->texts.at(211));
}

TEST(ExportCommand, RefusedOverwriteStopsWithMessage12AndNoIndex) {
    TempDir dir;
    FakeWindow w;
    // Capability 2 asks only for the count (3 here, so one-digit numbers) and takes no parameter
    // text.
    w.session.animationCapability = 2;  // frame count only
    std::ofstream(dir.file("pic0.bmp")) << "old";
    w.ints = {3};
    // The refusal stops the export before any frame is replaced; message 12 is reported instead of
    // the success message, and no index is written.
    w.overwrite = {false};
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("pic.bmp")).Press(IDOK);
    w.session.RunCommand(ExportKind::Bmp);
    EXPECT_EQ((std::vector<int>{12}), w.errors);
    EXPECT_EQ("old", ReadText(dir.file("pic0.bmp")));
    EXPECT_FALSE(Exists(dir.file("pic1.bmp")));
    EXPECT_FALSE(Exists(dir.file("picANIM.txt")));
    EXPECT_TRUE(w.messages.empty());
    // A refused question leaves the confirmation flag down.
    EXPECT_FALSE(w.session.overwriteConfirmed);
}

// BMP has no set-up dialog, so capability 1 uses the two prompts: the count 2 from ints, then the
// text "A".
TEST(ExportCommand, BmpFramesReadBackWithTheWindowsPixels) {
    TempDir dir;
    FakeWindow w;
    w.session.animationCapability = 1;
    w.ints = {2};
    w.texts = {"A"};
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("pic.bmp")).Press(IDOK);
    w.session.RunCommand(ExportKind::Bmp);
    TMemoryBitmap back;
    ASSERT_TRUE(TMemoryBitmap::LoadBmp(dir.file("pic1.bmp"), back));
    EXPECT_EQ(64, back.Width());
    EXPECT_EQ(48, back.Height());
    EXPECT_EQ(TColor(0, 0, 0), back.Pixel(10, 24));
    EXPECT_EQ(TColor(255, 255, 255), back.Pixel(10, 23));
    // Frames are listed without extension, one per CRLF line.
    EXPECT_EQ("pic0\r\npic1\r\n", ReadText(dir.file("picANIM.txt")));
    EXPECT_EQ((std::vector<std::string>{"\xe9xito: BMP archivo guardado"}), w.messages);
}

// A series is saved with its index (or its LaTeX wrapper): frames without it are no saved
// animation, and the export ends with message 12, not with the success message.
TEST(ExportCommand, ASeriesWhoseIndexCannotBeSavedEndsWithMessage12) {
    struct Case {
        ExportKind kind;
        const char* file;
        const char* dialog;  // the format's own set-up dialog, or none
        const char* index;
    };
    // EPS takes its count from the prompt; PiCTeX has its own dialog, where 214 holds the count.
    const Case cases[] = {{ExportKind::Eps, "fig.eps", nullptr, "figANIM.txt"},
                          {ExportKind::Pictex, "fig.tex", "PICTEX", "figANIM.tex"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        // Something that is no file stands where the index goes: no save replaces it.
        std::filesystem::create_directory(dir.file(c.index));
        FakeWindow w;
        w.session.animationCapability = 2;  // frame count only
        w.ints = {2};
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, dir.file(c.file)).Press(IDOK);
        if (c.dialog) driver.Expect(c.dialog).SetCheck(271, 1).SetText(214, "2").Press(IDOK);
        w.session.RunCommand(c.kind);
        ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
        EXPECT_TRUE(w.messages.empty());
        EXPECT_EQ((std::vector<int>{12}), w.errors);
        EXPECT_TRUE(std::filesystem::is_directory(dir.file(c.index)));
    }
}

TEST(ExportCommand, SetUpsThatEndWithoutAnExport) {
    TempDir dir;
    {
        FakeWindow w;  // cancelled save dialog
        TDialogDriver driver;
        driver.Expect("FILESAVE").Press(IDCANCEL);
        w.session.RunCommand(ExportKind::Eps);
        EXPECT_TRUE(w.messages.empty());
        EXPECT_TRUE(w.errors.empty());
    }
    {
        FakeWindow w;  // a frame count of 0: nothing, silently, count kept
        w.session.animationCapability = 1;
        // A preset count of 4 followed by an answer of 0 must end quietly, write no file and keep
        // the 4.
        w.session.State(ExportKind::Eps).frameCount = 4;
        w.ints = {0};
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("a.eps")).Press(IDOK);
        w.session.RunCommand(ExportKind::Eps);
        EXPECT_TRUE(w.errors.empty());
        EXPECT_EQ(4, w.session.State(ExportKind::Eps).frameCount);
        EXPECT_FALSE(Exists(dir.file("a.eps")));
    }
    {
        FakeWindow w;  // nothing to animate: message 2
        w.session.animationCapability = 1;
        // Three frames with parameter text "Q" give animation kind 0, so the export stops with
        // message 2 before any frame.
        w.ints = {3};
        w.texts = {"Q"};
        TDialogDriver driver;
        driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("b.emf")).Press(IDOK);
        w.session.RunCommand(ExportKind::Emf);
        EXPECT_EQ((std::vector<int>{2}), w.errors);
        EXPECT_FALSE(Exists(dir.file("b0.emf")));
    }
}

// Only the last extension is removed: "my.texts.tex" gives the base "my.texts", and a PiCTeX
// series gets a LaTeX wrapper, "ANIM.tex", in place of the text index.
TEST(ExportCommand, PictexSeriesWritesFramesAndTheLatexWrapper) {
    TempDir dir;
    FakeWindow w;
    w.session.animationCapability = 1;
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("my.texts.tex")).Press(IDOK);
    driver.Expect("PICTEX").SetCheck(271, 1).SetText(214, "3").SetText(215, "A").Press(IDOK);
    w.session.RunCommand(ExportKind::Pictex);
    ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
    ASSERT_TRUE(w.errors.empty()) << w.errors.front();
    for (const char* f : {"my.texts0.tex", "my.texts1.tex", "my.texts2.tex", "my.textsANIM.tex"})
        EXPECT_TRUE(Exists(dir.file(f))) << f;
    EXPECT_FALSE(Exists(dir.file("my.textsANIM.txt")));
    const std::string frame = ReadText(dir.file("my.texts1.tex"));
    EXPECT_EQ(0u, frame.find("\\beginpicture\r\n"));
    // "\endpicture\r\n" is 13 bytes, so the frame ends exactly with it.
    EXPECT_EQ(frame.size() - 13, frame.find("\\endpicture\r\n"));
    EXPECT_NE(std::string::npos, frame.find("\\put {$1$} [t] at"));
    const std::string wrapper = ReadText(dir.file("my.textsANIM.tex"));
    // The wrapper inputs frames by name without the ".tex" extension, up to the last frame, 2.
    EXPECT_NE(std::string::npos, wrapper.find("\\input{my.texts2}"));
    EXPECT_EQ((std::vector<std::string>{"\xe9xito: TeX archivo guardado"}), w.messages);
    EXPECT_EQ(3, w.framesDrawn);
}

TEST(ExportDialogs, TemplatesAreThere) {
    ASSERT_NE(nullptr, res::FindDialog("PICTEX"));
    ASSERT_NE(nullptr, res::FindDialog("SVG"));
}

// Each OK with a bad value reports an error and shows the dialog again: box 256 with style 0 gives
// 17, width 0.05 gives 6, and the third showing is accepted.
TEST(ExportDialogs, PictexChecksAndStaysOpen) {
    FakeWindow w;
    int style = 0, box = 1, frames = 1, kind = 0;
    Real width = 8;
    std::string params;
    TDialogDriver driver;
    // Box 256 with style 0 is out of range; then a width of 0.05; then good values.
    driver.Expect("PICTEX").SetText(212, "256").Press(IDOK);
    driver.Expect("PICTEX").SetText(212, "7").SetText(211, "0.05").Press(IDOK);
    driver.Expect("PICTEX").SetText(211, "0.1").SetCheck(251, 0).SetCheck(254, 1).Press(IDOK);
    TTeXDlg dlg(&w.window, w, 0, style, box, frames, width, params, kind);
    EXPECT_EQ(IDOK, dlg.Execute());
    EXPECT_EQ((std::vector<int>{17, 6}), w.errors);
    EXPECT_EQ(3, style);
    EXPECT_EQ(7, box);
    EXPECT_EQ(0.1L, width);
    const TShownDialog* shown = driver.LastShown("PICTEX");
    ASSERT_NE(nullptr, shown);
    // The starting width of 8 is shown with two decimals.
    EXPECT_EQ("8.00", shown->texts.at(211));
}

// Width 9 gives 17, a count of 0 gives 6, a count of 1000000 gives 17 and parameter text "nada"
// gives 2; clearing 271 at last leaves one frame and kind 0.
TEST(ExportDialogs, SvgSizesAndFrameCounts) {
    FakeWindow w;
    int width = 640, height = 480, frames = 1, kind = 0;
    std::string params;
    TDialogDriver driver;
    driver.Expect("SVG").SetText(211, "9").Press(IDOK);
    driver.Expect("SVG").SetText(211, "10").SetCheck(271, 1).SetText(213, "0").Press(IDOK);
    driver.Expect("SVG").SetText(213, "1000000").Press(IDOK);
    driver.Expect("SVG").SetText(213, "3").SetText(214, "nada").Press(IDOK);
    driver.Expect("SVG").SetCheck(271, 0).Press(IDOK);
    TSVGDlg dlg(&w.window, w, 1, width, height, frames, params, kind);
    EXPECT_EQ(IDOK, dlg.Execute());
    EXPECT_EQ((std::vector<int>{17, 6, 17, 2}), w.errors);
    EXPECT_EQ(10, width);
    // The height field is never edited, so 480 remains.
    EXPECT_EQ(480, height);
    EXPECT_EQ(1, frames);
    EXPECT_EQ(0, kind);
}

TEST(ExportMetafile, FileAndClipboardCarryFrameAndDescription) {
    TempDir dir;
    FakeWindow w;
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("g.emf")).Press(IDOK);
    w.session.RunCommand(ExportKind::Emf);
    TMetafile m;
    ASSERT_TRUE(TMetafile::Load(dir.file("g.emf"), m));
    const std::u16string d = m.Description();
    // The description starts with the version text, ended by a NUL, followed by the document path.
    EXPECT_EQ(u"marlith2 v.55", d.substr(0, d.find(u'\0')));
    EXPECT_NE(std::u16string::npos, d.find(u"/tmp/prueba.kx2"));
    EXPECT_EQ((std::vector<std::string>{"\xe9xito: EMF archivo guardado"}), w.messages);
    // 101 x 81 pixels of the reference screen in hundredths of a millimetre.
    const TReferenceDevice ref = TReferenceDevice::Screen();
    // 101 pixels of the reference screen, converted to hundredths of a millimetre, allowing 2
    // units of rounding.
    EXPECT_NEAR(101.0 * ref.millimeters.cx * 100 / ref.pixels.cx, m.Frame().right, 2);

    // A real reader opens it.
    if (std::system("command -v emf2svg-conv >/dev/null 2>&1") == 0) {
        const std::string cmd = "timeout 30 emf2svg-conv -i '" + dir.file("g.emf") + "' -o '" + dir.file("g.svg") +
                                "' >/dev/null 2>&1";
        EXPECT_EQ(0, std::system(cmd.c_str()));
        EXPECT_NE(std::string::npos, ReadText(dir.file("g.svg")).find("<svg"));
    }

    // The clipboard copy must carry the same frame as the saved file.
    w.session.CopyMetafileToClipboard();
    TMetafile pasted;
    ASSERT_TRUE(GetClipboardMetafile(pasted));
    EXPECT_EQ(m.Frame(), pasted.Frame());
}

}  // namespace
}  // namespace marlith
