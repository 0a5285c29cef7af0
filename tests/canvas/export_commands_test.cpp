// The export commands of a graph window (PiCTeX 70, EPS 85, SVG 87, BMP 374): the command runs
// the set-up through the window's scripted dialogs and prompts, the window's frame loop writes
// the frames with the export's surface current, a series gets its numbered files and
// its index or LaTeX wrapper, and the window reports success or failure in its message boxes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "canvas/osb_wing.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/canvas/core/export_test_support.h"
#include "tests/support/core/test_paths.h"
#include "tests/support/core/unreadable_file.h"

namespace marlith {
namespace {

using test::TempDir;

using test::ReadText;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A graph window with a plot window's frame loop: a scratch device context per export, one
// frame writer call per frame, the letter A stepped between frames, and a frame drawn through
// the canvas routines (border, axes).
class TExportWin : public TOsbWing {
public:
    TExportWin() : TOsbWing(nullptr, "export") { SetAutoDelete(false); }

    bool pictexAllowed = true, epsAllowed = true, svgAllowed = true;
    int framesDrawn = 0;
    std::vector<int> parameterAtFrame;
    int parameter = 0;
    bool surfaceSeenWhileDrawing = false;
    bool surfaceTypesetWhileDrawing = false;
    ExportKind kindDrawn = ExportKind::Bmp;

    bool CanExportPictex() override { return pictexAllowed; }
    bool CanExportEps() override { return epsAllowed; }
    bool CanExportSvg() override { return svgAllowed; }
    int SelectAnimationParameters(const std::string& text) override { return text == "A" ? 1 : 0; }

    bool ExportPictexFrames() override { return Loop(ExportKind::Pictex); }
    bool ExportEpsFrames() override { return Loop(ExportKind::Eps); }
    bool ExportSvgFrames() override { return Loop(ExportKind::Svg); }
    bool ExportBmpFrames() override { return Loop(ExportKind::Bmp); }
    void DrawPictexFrame(TSurfacePass& pass, int frame) override {
        DrawVector(ExportKind::Pictex, pass.FrameContext(), frame);
    }
    void DrawEpsFrame(TSurfacePass& pass, int frame) override { DrawVector(ExportKind::Eps, pass.FrameContext(), frame); }
    void DrawSvgFrame(TSurfacePass& pass, int frame) override { DrawVector(ExportKind::Svg, pass.FrameContext(), frame); }
    void DrawBmpFrame() override {
        ++framesDrawn;
        parameterAtFrame.push_back(parameter);
        TMemoryBitmap reference(1, 1);
        TDC ref(reference);
        RebuildBitmaps(0, ref);
        TDC mem(*Layer(0));
        {
            TSurfacePass pass(*this, mem);
            DrawAxesAndGrid(pass);
        }
    }

private:
    bool Loop(ExportKind kind) {
        const int n = exportSession.State(kind).frameCount;
        const int kept = parameter;
        bool ok = true;
        const auto frames = [&](TSurfacePass* pass) {
            for (int i = 0; i < n && ok; ++i) {
                switch (kind) {
                case ExportKind::Pictex: ok = WritePictexFrame(*pass, i); break;
                case ExportKind::Eps: ok = WriteEpsFrame(*pass, i); break;
                case ExportKind::Svg: ok = WriteSvgFrame(*pass, i); break;
                default: ok = WriteBmpFrame(i); break;
                }
                if (exportSession.animationKind == 1) ++parameter;
            }
            return ok;
        };
        if (kind == ExportKind::Bmp)
            frames(nullptr);
        else
            RunVectorFrames([&](TSurfacePass& pass) { return frames(&pass); });
        parameter = kept;
        return ok;
    }
    void DrawVector(ExportKind kind, TDC& dc, int frame) {
        ++framesDrawn;
        parameterAtFrame.push_back(parameter);
        kindDrawn = kind;
        {
            TSurfacePass pass(*this, dc);
            surfaceSeenWhileDrawing = pass.Exporting() && &pass.Surface() == exportSession.Surface();
            surfaceTypesetWhileDrawing = pass.Exporting() && pass.Surface().TypesetsTexts();
        }
        if (exportSession.State(kind).frameCount > 1) exportSession.SetMultiFrameScale(5 / view.halfWidth);
        WriteExportBackground();
        DrawBorder(dc);
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        ExportComment("frame " + std::to_string(frame));
    }
};

struct Window {
    TExportWin w;
    Window() {
        w.Create();
        w.Show();
        w.SetClientSize(TSize(321, 241));
        ProcessPendingEvents();
        w.RecomputeView();
        w.axis.axes = 1;
        w.SetDocumentName("/home/ana/prueba.kx2");
        w.SetTitle(false);
        w.exportSession.creatorText = "Marlith 2D plotter";
        w.exportSession.svgTitleText = "Marlith 2D";
    }
    ~Window() { w.Destroy(); }
};

struct Format {
    int command;
    ExportKind kind;
    const char* extension;
    const char* optionsDialog;  // null: the frame count and parameters are prompts
    const char* saved;
};

const Format kFormats[] = {
    {kCmExportPictex, ExportKind::Pictex, ".tex", "PICTEX", "TeX archivo guardado"},
    {kCmExportEps, ExportKind::Eps, ".eps", nullptr, "EPS archivo guardado"},
    {kCmExportSvg, ExportKind::Svg, ".svg", "SVG", "SVG archivo guardado"},
    {kCmExportBmp, ExportKind::Bmp, ".bmp", nullptr, "BMP archivo guardado"},
};

// Scripts the set-up of a format: the save dialog with `path`, then the frame count and the
// parameter text (in the options dialog or in the prompts of a window that animates).
void ScriptSetup(TDialogDriver& driver, const Format& f, const std::string& path, int frames, bool animates) {
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    if (f.optionsDialog) {
        TDialogScript& s = driver.Expect(f.optionsDialog);
        if (frames > 1) {
            const bool pictex = f.kind == ExportKind::Pictex;
            s.SetCheck(271, 1).SetText(pictex ? 214 : 213, std::to_string(frames)).SetText(pictex ? 215 : 214, "A");
        }
        s.Press(IDOK);
    } else if (animates) {
        driver.Expect("ONEINPUT").SetText(211, std::to_string(frames)).Press(IDOK);
        if (frames > 1) driver.Expect("ONEINPUT").SetText(211, "A").Press(IDOK);
    }
}

// What a frame file must look like, roughly: the format's own opening and closing, CR LF lines,
// and the axes that the window drew through the canvas routines.
void ExpectFrameFile(const Format& f, const std::string& path, TExportWin& w) {
    const int width = w.areaWidth, height = w.areaHeight;
    SCOPED_TRACE(path);
    ASSERT_TRUE(Exists(path));
    if (f.kind == ExportKind::Bmp) {
        TMemoryBitmap back;
        ASSERT_TRUE(TMemoryBitmap::LoadBmp(path, back));
        ASSERT_EQ(width, back.Width());
        ASSERT_EQ(height, back.Height());
        // The file holds the window's picture pixel for pixel: the light grey background (palette
        // entry 19) and the axes drawn over it.
        const TMemoryBitmap* shown = w.DisplayBitmap();
        ASSERT_NE(nullptr, shown);
        int differing = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) differing += back.Pixel(x, y) != shown->Pixel(x, y);
        EXPECT_EQ(0, differing);
        EXPECT_EQ(TColor(192, 192, 192), back.Pixel(2, 2));
        EXPECT_EQ(TColor(192, 192, 192), back.Pixel(width - 3, height - 3));
        // The x axis crosses column 10 in another colour than the background corner's.
        int axisRows = 0;
        for (int y = 0; y < height; ++y) axisRows += back.Pixel(10, y) != back.Pixel(2, 2);
        EXPECT_GE(axisRows, 1);
        EXPECT_LE(axisRows, 4);
        return;
    }
    const std::string text = ReadText(path);
    const std::vector<std::string> lines = test::Lines(text);
    ASSERT_GE(lines.size(), 3u);
    switch (f.kind) {
    case ExportKind::Pictex:
        EXPECT_NE(std::string::npos, text.find("\\beginpicture\r\n"));
        EXPECT_EQ(0u, lines.back().find("\\endpicture"));
        EXPECT_NE(std::string::npos, text.find("% x axis begin"));
        EXPECT_NE(std::string::npos, text.find("% frame "));
        break;
    case ExportKind::Eps:
        EXPECT_EQ("%!PS-Adobe-3.0 EPSF-3.0", lines.front());
        EXPECT_EQ("%%EOF", lines.back());
        EXPECT_EQ("%%Creator: (Marlith 2D plotter)", lines.at(2));
        EXPECT_EQ("%%Title: (prueba.kx2)", lines.at(3));
        EXPECT_NE(std::string::npos, text.find("% x axis begin"));
        EXPECT_NE(std::string::npos, text.find("% frame "));
        // The background comes first, filled in the background element's colour.
        EXPECT_EQ("newpath", lines.at(8));
        // Palette entry 19, (192, 192, 192).
        EXPECT_NE(std::string::npos, text.find("0.753 0.753 0.753 setrgbcolor"));
        break;
    default:
        EXPECT_EQ(0u, lines.front().find("<?xml version=\"1.0\""));
        EXPECT_EQ("</svg>", lines.back());
        EXPECT_NE(std::string::npos, text.find("width=\"" + std::to_string(width) + "\""));
        EXPECT_NE(std::string::npos, text.find("<line"));
        EXPECT_NE(std::string::npos, text.find("<title>Marlith 2D</title>"));
        EXPECT_NE(std::string::npos, text.find("<rect"));
        EXPECT_EQ(std::string::npos, text.find("% frame"));
        break;
    }
}

// The one message box a command ended with: "caption|text".
std::string LastMessage(const TDialogDriver& driver) {
    const TShownDialog* box = driver.LastShown("OKMBOX");
    return box ? box->caption + "|" + box->texts.at(231) : std::string("(none)");
}

TEST(ExportCommands, OneFrameOfEachFormatFromTheMenuCommand) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.extension);
        TempDir dir;
        Window t;
        TExportWin& w = t.w;
        w.printSpecs.frame = true;
        TDialogDriver driver;
        ScriptSetup(driver, f, dir.file(std::string("fig") + f.extension), 1, false);
        driver.Expect("OKMBOX").Press(IDOK);
        EXPECT_TRUE(w.ProcessCommand(f.command));
        ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_EQ("\xe9xito|" + std::string(f.saved), LastMessage(driver));
        ExpectFrameFile(f, dir.file(std::string("fig") + f.extension), w);
        // One file without a number and no index.
        EXPECT_EQ(std::vector<std::string>{std::string("fig") + f.extension}, FilesIn(dir.path()));
        EXPECT_EQ(1, w.framesDrawn);
        if (f.kind != ExportKind::Bmp) {
            // The frame was drawn on the export's surface, through the format's frame operation.
            EXPECT_TRUE(w.surfaceSeenWhileDrawing);
            EXPECT_EQ(f.kind, w.kindDrawn);
            EXPECT_EQ(f.kind == ExportKind::Pictex, w.surfaceTypesetWhileDrawing);
        }
        // The window draws on device contexts again and the next export proposes the bare name.
        EXPECT_FALSE(w.ExportPassOpen());
        EXPECT_EQ(nullptr, w.exportSession.Surface());
        TDialogDriver again;
        again.Expect("FILESAVE").Press(IDCANCEL);
        w.ProcessCommand(f.command);
        ASSERT_NE(nullptr, again.LastShown("FILESAVE"));
        EXPECT_EQ(std::string("fig") + f.extension, again.LastShown("FILESAVE")->texts.at(kFileNameField));
    }
}

TEST(ExportCommands, PictexBorderIsFramedWithRulesWhenTheFrameOptionIsOn) {
    TempDir dir;
    Window t;
    const Format& f = kFormats[0];
    std::string withFrame, without;
    for (bool frame : {true, false}) {
        t.w.printSpecs.frame = frame;
        TDialogDriver driver;
        ScriptSetup(driver, f, dir.file(frame ? "a.tex" : "b.tex"), 1, false);
        driver.Expect("OKMBOX").Press(IDOK);
        t.w.ProcessCommand(kCmExportPictex);
        (frame ? withFrame : without) = ReadText(dir.file(frame ? "a.tex" : "b.tex"));
    }
    auto rules = [](const std::string& s) {
        int n = 0;
        for (std::size_t at = s.find("\\putrule"); at != std::string::npos; at = s.find("\\putrule", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(rules(without) + 4, rules(withFrame));
}

TEST(ExportCommands, SeriesWriteZeroPaddedFramesAndTheirIndex) {
    struct Case {
        int format;
        int frames;
        std::vector<std::string> files;  // besides the frames
        const char* index;               // expected text of the index or wrapper
    };
    const Case cases[] = {
        {0, 3, {"figANIM.tex"}, nullptr},
        {1, 12, {"figANIM.txt"}, nullptr},
        {2, 3, {"figANIM.txt"}, "fig0\r\nfig1\r\nfig2\r\n"},
        {3, 10, {"figANIM.txt"}, nullptr},
    };
    for (const Case& c : cases) {
        const Format& f = kFormats[c.format];
        SCOPED_TRACE(f.extension);
        TempDir dir;
        Window t;
        TExportWin& w = t.w;
        w.exportSession.animationCapability = 1;
        w.parameter = 7;
        const std::string caption = w.GetCaption();
        TDialogDriver driver;
        ScriptSetup(driver, f, dir.file(std::string("fig") + f.extension), c.frames, true);
        driver.Expect("OKMBOX").Press(IDOK);
        w.ProcessCommand(f.command);
        ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
        EXPECT_EQ("\xe9xito|" + std::string(f.saved), LastMessage(driver));
        std::vector<std::string> expected = c.files;
        const int digits = c.frames > 9 ? 2 : 1;
        for (int i = 0; i < c.frames; ++i) {
            std::string n = std::to_string(i);
            if (int(n.size()) < digits) n = "0" + n;
            expected.push_back("fig" + n + f.extension);
            if (i == 0 || i == c.frames - 1)
                ExpectFrameFile(f, dir.file(expected.back()), w);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, FilesIn(dir.path()));
        // The letter stepped from frame to frame; the title showed the stop key and came back.
        ASSERT_EQ(std::size_t(c.frames), w.parameterAtFrame.size());
        EXPECT_EQ(7, w.parameterAtFrame.front());
        EXPECT_EQ(7 + c.frames - 1, w.parameterAtFrame.back());
        EXPECT_EQ(caption, w.GetCaption());
        if (c.index) {
            EXPECT_EQ(c.index, ReadText(dir.file("figANIM.txt")));
        }
        if (f.kind == ExportKind::Pictex) {
            const std::string wrapper = ReadText(dir.file("figANIM.tex"));
            EXPECT_NE(std::string::npos, wrapper.find("\\input{fig2}"));
            EXPECT_NE(std::string::npos, wrapper.find("\\begin{animateinline}"));
        }
        if (f.kind == ExportKind::Eps) {
            const std::string index = ReadText(dir.file("figANIM.txt"));
            EXPECT_EQ(0u, index.find("fig00\r\nfig01\r\n"));
            EXPECT_EQ(12u * 7, index.size());
        }
    }
}

TEST(ExportCommands, PromptsOfASeriesComeFromTheStringTable) {
    TempDir dir;
    Window t;
    t.w.exportSession.animationCapability = 1;
    TDialogDriver driver;
    ScriptSetup(driver, kFormats[1], dir.file("p.eps"), 2, true);
    driver.Expect("OKMBOX").Press(IDOK);
    t.w.ProcessCommand(kCmExportEps);
    ASSERT_EQ(4u, driver.Shown().size());
    const TShownDialog& count = driver.Shown()[1];
    const TShownDialog& params = driver.Shown()[2];
    EXPECT_EQ("input", count.caption);
    EXPECT_EQ("nombre de p\xe1ginas", count.texts.at(231));
    EXPECT_EQ("1", count.texts.at(211));
    EXPECT_EQ("param\xe9tro", params.texts.at(231));
    EXPECT_TRUE(Exists(dir.file("p0.eps")) && Exists(dir.file("p1.eps")));
    // The next export starts from the count and the text just accepted.
    TDialogDriver next;
    next.Expect("FILESAVE").Press(IDOK);
    next.Expect("ONEINPUT").Press(IDCANCEL);
    t.w.ProcessCommand(kCmExportEps);
    ASSERT_NE(nullptr, next.LastShown("ONEINPUT"));
    EXPECT_EQ("2", next.LastShown("ONEINPUT")->texts.at(211));
}

TEST(ExportCommands, CancellingAnyStepWritesNothing) {
    struct Case {
        const char* what;
        int format;
        std::vector<std::pair<const char*, int>> steps;  // dialog and the button pressed
        std::vector<const char*> texts;                   // typed into ONEINPUT, in order
        const char* message;                              // OKMBOX text, or null for silence
    };
    const Case cases[] = {
        {"save dialog", 1, {{"FILESAVE", IDCANCEL}}, {}, nullptr},
        {"PiCTeX options", 0, {{"FILESAVE", IDOK}, {"PICTEX", IDCANCEL}}, {}, nullptr},
        {"SVG options", 2, {{"FILESAVE", IDOK}, {"SVG", IDCANCEL}}, {}, nullptr},
        {"frame count", 3, {{"FILESAVE", IDOK}, {"ONEINPUT", IDCANCEL}}, {}, nullptr},
        {"frame count 0", 1, {{"FILESAVE", IDOK}, {"ONEINPUT", IDOK}}, {"0"}, nullptr},
        {"parameter prompt", 1, {{"FILESAVE", IDOK}, {"ONEINPUT", IDOK}, {"ONEINPUT", IDCANCEL}}, {"4"}, nullptr},
        {"nothing to animate",
         3,
         {{"FILESAVE", IDOK}, {"ONEINPUT", IDOK}, {"ONEINPUT", IDOK}, {"OKMBOX", IDOK}},
         {"4", "Q"},
         "no se encontr\xf3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Format& f = kFormats[c.format];
        TempDir dir;
        Window t;
        t.w.exportSession.animationCapability = 1;
        TDialogDriver driver;
        std::size_t typed = 0;
        for (const auto& [name, button] : c.steps) {
            TDialogScript& s = driver.Expect(name);
            if (std::string(name) == "FILESAVE") s.SetText(kFileNameField, dir.file(std::string("x") + f.extension));
            if (std::string(name) == "ONEINPUT" && button == IDOK) s.SetText(211, c.texts.at(typed++));
            s.Press(button);
        }
        t.w.ProcessCommand(f.command);
        EXPECT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_TRUE(FilesIn(dir.path()).empty());
        EXPECT_EQ(0, t.w.framesDrawn);
        if (c.message) {
            EXPECT_EQ("?|" + std::string(c.message), LastMessage(driver));
        } else {
            EXPECT_EQ(nullptr, driver.LastShown("OKMBOX"));
        }
    }
}

// Limits the size of the files this process writes, so that every write of a frame fails part
// way (this works for every user, root included).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// The file "old<extension>" in `dir` holding "previous contents": its path.
std::string PreviousFile(const TempDir& dir, const Format& f) {
    const std::string target = dir.file(std::string("old") + f.extension);
    std::ofstream(target, std::ios::binary) << "previous contents";
    return target;
}

// An existing file is asked about whether or not it can be read; "no" keeps it.
TEST(ExportCommands, AFileThatCannotBeReadIsAskedAboutBeforeItIsReplaced) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.extension);
        TempDir dir;
        Window t;
        const std::string target = PreviousFile(dir, f);
        {
            test::TUnreadableFile unreadable(target);
            ASSERT_FALSE(FileOpensForReading(target));
            TDialogDriver driver;
            ScriptSetup(driver, f, target, 1, false);
            driver.Expect("YNCMBOX").Press(89);  // no
            driver.Expect("OKMBOX").Press(IDOK);
            t.w.ProcessCommand(f.command);
            EXPECT_TRUE(driver.AllUsed());
            ASSERT_NE(nullptr, driver.LastShown("YNCMBOX"));
            EXPECT_EQ("sobreescribir este archivo?", driver.LastShown("YNCMBOX")->texts.at(231));
        }
        EXPECT_EQ("previous contents", ReadText(target));
    }
}

TEST(ExportCommands, FailedWritesReportAndKeepThePreviousFile) {
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.extension);
        TempDir dir;
        Window t;
        const std::string target = PreviousFile(dir, f);
        {
            // The file exists: "sobreescribir este archivo?" once, answered yes; then the write
            // fails part way.
            TDialogDriver driver;
            ScriptSetup(driver, f, target, 1, false);
            driver.Expect("YNCMBOX").Press(88);
            driver.Expect("OKMBOX").Press(IDOK);
            {
                FileSizeLimit limit(64);
                t.w.ProcessCommand(f.command);
            }
            ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
            EXPECT_EQ("?|no se puede guardar el archivo", LastMessage(driver));
            EXPECT_EQ("previous contents", ReadText(target));
            EXPECT_EQ((std::vector<std::string>{std::string("old") + f.extension}), FilesIn(dir.path()));
        }
        {
            // A folder that is not there.
            TDialogDriver driver;
            ScriptSetup(driver, f, dir.file(std::string("missing/fig") + f.extension), 1, false);
            driver.Expect("OKMBOX").Press(IDOK);
            t.w.ProcessCommand(f.command);
            EXPECT_EQ("?|no se puede guardar el archivo", LastMessage(driver));
        }
        {
            // "no" to the overwrite question: the same report, the old file stays.
            TDialogDriver driver;
            ScriptSetup(driver, f, target, 1, false);
            driver.Expect("YNCMBOX").Press(89);
            driver.Expect("OKMBOX").Press(IDOK);
            t.w.ProcessCommand(f.command);
            EXPECT_EQ("?|no se puede guardar el archivo", LastMessage(driver));
            EXPECT_EQ("previous contents", ReadText(target));
        }
    }
}

TEST(ExportCommands, SeriesThatFailsHalfWayWritesNoIndex) {
    TempDir dir;
    Window t;
    t.w.exportSession.animationCapability = 1;
    // The third frame's name is taken by a folder, so its file cannot be written.
    std::filesystem::create_directories(dir.file("fig2.svg/inside"));
    const std::string caption = t.w.GetCaption();
    TDialogDriver driver;
    ScriptSetup(driver, kFormats[2], dir.file("fig.svg"), 4, true);
    driver.Expect("OKMBOX").Press(IDOK);
    t.w.ProcessCommand(kCmExportSvg);
    EXPECT_EQ("?|no se puede guardar el archivo", LastMessage(driver));
    // The frames before the failure are whole.
    ExpectFrameFile(kFormats[2], dir.file("fig0.svg"), t.w);
    ExpectFrameFile(kFormats[2], dir.file("fig1.svg"), t.w);
    EXPECT_FALSE(Exists(dir.file("fig3.svg")));
    EXPECT_FALSE(Exists(dir.file("figANIM.txt")));
    EXPECT_EQ(caption, t.w.GetCaption());
    EXPECT_TRUE(driver.Unexpected().empty());
}

// The frames are saved, but a series without its index is not: message 12, never the success
// message.
TEST(ExportCommands, IndexThatCannotBeWrittenFailsTheExportWithMessage12) {
    TempDir dir;
    Window t;
    t.w.exportSession.animationCapability = 1;
    std::filesystem::create_directories(dir.file("figANIM.txt/inside"));
    TDialogDriver driver;
    ScriptSetup(driver, kFormats[3], dir.file("fig.bmp"), 2, true);
    driver.Expect("OKMBOX").Press(IDOK);
    t.w.ProcessCommand(kCmExportBmp);
    EXPECT_EQ("?|no se puede guardar el archivo", LastMessage(driver));
    ExpectFrameFile(kFormats[3], dir.file("fig0.bmp"), t.w);
    ExpectFrameFile(kFormats[3], dir.file("fig1.bmp"), t.w);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("figANIM.txt")));
}

// A two-frame animated export of the format in a new window and folder, every step of its saves
// passed through `fault` (a nonzero return fails the step with that error).
struct SeriesExport {
    SeriesExport(const Format& f, std::function<int(TSaveStep)> fault) {
        t.w.exportSession.animationCapability = 1;
        ScriptSetup(driver, f, dir.file(std::string("fig") + f.extension), 2, true);
        driver.Expect("OKMBOX").Press(IDOK);
        SetSaveFaultForTesting(std::move(fault));
        t.w.ProcessCommand(f.command);
        SetSaveFaultForTesting({});
    }
    TempDir dir;
    Window t;
    TDialogDriver driver;
};

// The index of a series (the LaTeX wrapper for PiCTeX) is the last file to go in place, when the
// series ends. When its sync or its rename fails there, the animation is not saved: message 12
// alone, never the success message; the frames are whole and no index stands.
TEST(ExportCommands, AnIndexThatCannotGoInPlaceWhenTheSeriesEndsFailsTheExport) {
    const char* const indexes[] = {"figANIM.tex", "figANIM.txt", "figANIM.txt", "figANIM.txt"};
    for (std::size_t k = 0; k < std::size(kFormats); ++k) {
        for (const TSaveStep failing : {TSaveStep::SyncFile, TSaveStep::Rename}) {
            const Format& f = kFormats[k];
            SCOPED_TRACE(std::string(f.extension) + (failing == TSaveStep::Rename ? " rename" : " sync"));
            const auto boxes = [](const TDialogDriver& driver) {
                std::vector<std::string> texts;
                for (const TShownDialog& d : driver.Shown())
                    if (d.name == "OKMBOX") texts.push_back(d.caption + "|" + d.texts.at(231));
                return texts;
            };
            // How many times the whole export takes the step: its last one is the index's.
            int steps = 0;
            {
                const SeriesExport whole(f, [&](TSaveStep s) { return steps += s == failing, 0; });
                ASSERT_EQ(std::vector<std::string>{"\xe9xito|" + std::string(f.saved)}, boxes(whole.driver));
                ASSERT_TRUE(Exists(whole.dir.file(indexes[k])));
            }
            int seen = 0;
            SeriesExport failed(f, [&](TSaveStep s) { return s == failing && ++seen == steps ? EIO : 0; });
            TempDir& dir = failed.dir;
            Window& t = failed.t;
            TDialogDriver& driver = failed.driver;
            EXPECT_EQ(steps, seen);
            EXPECT_EQ(std::vector<std::string>{"?|no se puede guardar el archivo"}, boxes(driver));
            ExpectFrameFile(f, dir.file(std::string("fig0") + f.extension), t.w);
            ExpectFrameFile(f, dir.file(std::string("fig1") + f.extension), t.w);
            EXPECT_EQ((std::vector<std::string>{std::string("fig0") + f.extension, std::string("fig1") + f.extension}),
                      FilesIn(dir.path()));
            EXPECT_TRUE(driver.Unexpected().empty());
        }
    }
}

// Saved files whose folder could not be flushed to the disk: the export is saved, and says then
// what a document's save says.
TEST(ExportCommands, AFolderThatCannotBeFlushedIsSaidAfterTheSuccessMessage) {
    TempDir dir;
    Window t;
    t.w.exportSession.animationCapability = 1;
    TDialogDriver driver;
    ScriptSetup(driver, kFormats[2], dir.file("fig.svg"), 2, true);
    driver.Expect("OKMBOX").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    SetSaveFaultForTesting([](TSaveStep s) { return s == TSaveStep::SyncFolder ? EIO : 0; });
    t.w.ProcessCommand(kCmExportSvg);
    SetSaveFaultForTesting({});
    EXPECT_TRUE(driver.AllUsed());
    std::vector<std::string> boxes;
    for (const TShownDialog& d : driver.Shown())
        if (d.name == "OKMBOX") boxes.push_back(d.caption + "|" + d.texts.at(231));
    EXPECT_EQ((std::vector<std::string>{"\xe9xito|SVG archivo guardado",
                                        "?|archivo guardado, pero la carpeta no se pudo asegurar en el disco"}),
              boxes);
    ExpectFrameFile(kFormats[2], dir.file("fig0.svg"), t.w);
    ExpectFrameFile(kFormats[2], dir.file("fig1.svg"), t.w);
    EXPECT_EQ("fig0\r\nfig1\r\n", ReadText(dir.file("figANIM.txt")));
}

TEST(ExportCommands, EnablersGreyWhatTheWindowCannotExport) {
    Window t;
    TExportWin& w = t.w;
    TMenu& menu = w.GetMenu();
    menu.InsertPopup({}, -1, "E&xporter gr\xe1" "ficos");
    for (const Format& f : kFormats) menu.InsertItem({0}, -1, f.command, "entry");
    struct Case {
        bool pictex, eps, svg;
    };
    for (const Case c : {Case{true, true, true}, Case{false, true, true}, Case{true, false, false}}) {
        w.pictexAllowed = c.pictex;
        w.epsAllowed = c.eps;
        w.svgAllowed = c.svg;
        w.UpdateMenuStates();
        EXPECT_EQ(c.pictex, menu.IsEnabled(kCmExportPictex));
        EXPECT_EQ(c.eps, menu.IsEnabled(kCmExportEps));
        EXPECT_EQ(c.svg, menu.IsEnabled(kCmExportSvg));
        EXPECT_TRUE(menu.IsEnabled(kCmExportBmp));
    }
}

// A window class that does not override the frame operations reports success and writes nothing.
TEST(ExportCommands, BaseWindowReportsSuccessWithoutFiles) {
    class TPlainWin : public TOsbWing {
    public:
        TPlainWin() : TOsbWing(nullptr, "plain") { SetAutoDelete(false); }
    };
    TempDir dir;
    TPlainWin w;
    w.Create();
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("n.eps")).Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    w.ProcessCommand(kCmExportEps);
    EXPECT_EQ("\xe9xito|EPS archivo guardado", LastMessage(driver));
    EXPECT_TRUE(FilesIn(dir.path()).empty());
    w.Destroy();
}

}  // namespace
}  // namespace marlith
