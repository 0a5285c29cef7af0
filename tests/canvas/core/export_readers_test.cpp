// The exported files of a test scene are read back by real readers: latex (with pictex and
// animate), ghostscript, xmllint and rsvg-convert. The renderings are checked for the axes.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/core/axes_renderer.h"
#include "canvas/core/export_surfaces.h"
#include "canvas/core/export_eps.h"
#include "canvas/core/export_pictex.h"
#include "canvas/core/export_pipeline.h"
#include "canvas/core/export_svg.h"
#include "tests/canvas/core/export_test_support.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::TempDir;

constexpr TColor kBlack(0, 0, 0);
constexpr TColor kWhite(255, 255, 255);
constexpr TColor kRed(255, 0, 0);
constexpr TColor kGrey(192, 192, 192);
constexpr TColor kBlue(0, 0, 255);

// 641 x 481 pixels showing x in -8..8 and y in -6..6: 0.025 units per pixel on both axes.
ExportView SceneView() { return ExportView::FromCorners(-8, 8, -6, 6, 641, 481); }

using test::HaveTool;
using test::ReadText;
using test::RunIn;
using test::WriteText;

// With MARLITH_EXPORT_SAMPLES set to a folder, the files a test made are copied there for a
// look by eye.
void KeepSamples(const TempDir& dir, const std::string& prefix) {
    const char* to = std::getenv("MARLITH_EXPORT_SAMPLES");
    // An unset or empty variable turns sample copying off.
    if (!to || !*to) return;
    // A shell loop copies each file into the target folder with the prefix in front of its name.
    const std::string cmd = "for f in '" + dir.path().string() + "'/*; do cp \"$f\" '" + to + "/" + prefix +
                            "'\"$(basename \"$f\")\"; done";
    // A failed copy is only reported on stderr; it does not fail the test.
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "samples not copied\n");
}

// A raw PPM image.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // Pixels outside the image count as light, so the coverage bands can reach past an edge.
    bool Dark(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return false;
        // Rows are stored top to bottom with 3 bytes per pixel, so the pixel's offset is (y x
        // width + x) x 3.
        const unsigned char* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
        // Dark means the channel sum is under 300: the grey grid (192 per channel, 576) is not
        // dark, while black axes and pure red or blue lines are.
        return p[0] + p[1] + p[2] < 3 * 100;
    }
};

bool ReadPpm(const std::string& path, Image& img) {
    std::ifstream f(path, std::ios::binary);
    // Header fields separated by white space, with "#" comment lines between them.
    auto field = [&f](int& out) {
        for (;;) {
            int c = f.peek();
            if (c == '#') {
                std::string comment;
                std::getline(f, comment);
            } else if (std::isspace(c)) {
                f.get();
            } else {
                break;
            }
        }
        return bool(f >> out);
    };
    std::string magic;
    f >> magic;
    int maxval = 0;
    // Only binary P6 with 8-bit channels is read; any other header returns false.
    if (magic != "P6" || !field(img.width) || !field(img.height) || !field(maxval) || maxval != 255) return false;
    // A single white-space byte separates maxval from the pixel data and must be skipped before
    // reading raw bytes.
    f.get();
    img.rgb.resize(std::size_t(img.width) * std::size_t(img.height) * 3);
    f.read(reinterpret_cast<char*>(img.rgb.data()), std::streamsize(img.rgb.size()));
    // A short file leaves the stream failed, so a truncated image reads as false.
    return bool(f);
}

// Fraction of the columns x0..x1 with a dark pixel within rows y-2..y+2.
double RowCoverage(const Image& img, int y, int x0, int x1) {
    int hit = 0;
    for (int x = x0; x <= x1; ++x) {
        bool dark = false;
        // A 5-pixel band tolerates a line that lands up to two rows off the expected one.
        for (int dy = -2; dy <= 2 && !dark; ++dy) dark = img.Dark(x, y + dy);
        hit += dark;
    }
    // Worked example: x0 = 10 and x1 = 430 give 421 columns, and 400 dark ones give 0.95.
    return double(hit) / (x1 - x0 + 1);
}

double ColumnCoverage(const Image& img, int x, int y0, int y1) {
    int hit = 0;
    for (int y = y0; y <= y1; ++y) {
        bool dark = false;
        for (int dx = -2; dx <= 2 && !dark; ++dx) dark = img.Dark(x + dx, y);
        hit += dark;
    }
    return double(hit) / (y1 - y0 + 1);
}

// Labels with accents (Windows-1252), TeX and PostScript specials and XML markup.
const std::string kAccentLabel = "Gr\xe1" "fico \xf1" "and\xfa" " \xb0" "C \x96 \xbf" "s\xed?";
const std::string kSpecialLabel = "50% & #1 _x^2 {a} ~ \\ (p) <b> $5";

// The scene, drawn through the writers' generic calls plus the format's own axis calls, as the
// canvas drawing code does during an export.
void DrawScene(ExportWriter& w, bool border) {
    const ExportView& v = w.View();
    // The background goes first so that everything drawn after it paints over it.
    w.Background(border, kWhite, kBlack);
    w.Comment("grid begin");
    // Grid lines skip 0, where the axes are drawn.
    for (int x = -7; x <= 7; ++x)
        if (x != 0) w.Segment({Real(x), v.yMin}, {Real(x), v.yMax}, {kGrey, 1, 1});
    for (int y = -5; y <= 5; ++y)
        if (y != 0) w.Segment({v.xMin, Real(y)}, {v.xMax, Real(y)}, {kGrey, 1, 1});
    w.Comment("x axis begin");
    // PiCTeX draws the axes as rules with its own arrowheads, while the other formats use thick
    // segments and a filled triangle.
    if (auto* p = dynamic_cast<PictexWriter*>(&w)) {
        // The x rule stops 0.3 short of xMax, where the head starts; the tip sits at xMax - 0.025,
        // one pixel inside (0.025 units per pixel).
        p->PictexRule({v.xMin, 0}, {v.xMax - 0.3L, 0}, true);
        p->PictexRule({0, v.yMin}, {0, v.yMax}, true);
        const Vec2 corners[2] = {{-0.3L, 0.135L}, {-0.3L, -0.135L}};
        p->PictexArrowhead({0.3L, 0}, {v.xMax - 0.025L, 0}, 0.3L, true, corners);
        p->PictexArrowhead({0, 0.3L}, {0, v.yMax - 0.025L}, 0.3L, false, nullptr);
    } else {
        w.Segment({v.xMin, 0}, {v.xMax, 0}, {kBlack, 2, 0});
        w.Segment({0, v.yMin}, {0, v.yMax}, {kBlack, 2, 0});
        const Vec2 head[3] = {{v.xMax - 0.3L, 0.135L}, {v.xMax - 0.025L, 0}, {v.xMax - 0.3L, -0.135L}};
        w.Polygon(head, 3, false, kBlack, 1, kBlack, 0);
    }
    w.Comment("x axis end");
    // Tick labels: the program's own math-mode texts.
    for (int x = -6; x <= 6; x += 2) {
        const std::string label = std::to_string(x);
        int px, py;
        v.WorldToPixel({Real(x), 0}, px, py);
        // Labels hang 4 pixels below the axis, in a box 8 pixels per character wide, with the math
        // flag set.
        w.Text(px, py + 4, label, {8 * int(label.size()), 14}, ExportFont{}, kBlack, 0, -1, nullptr, true);
    }
    {
        int px, py;
        v.WorldToPixel({3.14159265L, 0}, px, py);
        const bool tex = w.format() == ExportWriter::Format::Pictex;
        // PiCTeX gets the TeX command for pi; the other formats get a one-byte label instead.
        w.Text(px, py - 4, tex ? "\\pi" : "\xa5", {10, 14}, ExportFont{}, kBlack, 0, 1, nullptr, true);
    }
    // The curve y = 2 sin x and a dashed copy.
    std::vector<Vec2> curve;
    // 321 points from -8 to 8 in steps of 0.05, passed as 320 segments.
    for (int i = 0; i <= 320; ++i) {
        const Real x = -8 + i * 0.05L;
        curve.push_back({x, 2 * std::sin(x)});
    }
    w.Polyline(curve.data(), int(curve.size()) - 1, {kRed, 2, 0});
    std::vector<Vec2> dashed;
    // 61 points span x = -6 to 0, a wave around y = 4.
    for (int i = 0; i <= 60; ++i) {
        const Real x = -6 + i * 0.1L;
        dashed.push_back({x, 4 + std::cos(x)});
    }
    w.Polyline(dashed.data(), int(dashed.size()) - 1, {kBlue, 1, 2});
    // A polyline with hidden stretches.
    std::vector<Vec2> masked;
    std::vector<unsigned char> visible;
    for (int i = 0; i <= 40; ++i) {
        masked.push_back({-7 + i * 0.15L, -2.5L + 0.3L * std::sin(i * 0.5L)});
        // Visibility runs in blocks of 8 points: 0–7 shown, 8–15 hidden, and so on; point 40 is in
        // block 5 and is hidden.
        visible.push_back((i / 8) % 2 == 0);
    }
    // Count 40 is of segments, covering all 41 points.
    w.MaskedPolyline(masked.data(), visible.data(), 40, {kBlue, 1, 0}, 1);
    // Markers 0..12.
    for (int m = 0; m <= 12; ++m) w.Marker({-6 + m * 1.0L, -4}, m, 4, kBlue);
    // A shaded region under the curve, monotone in x.
    std::vector<Vec2> region{{1, 0}};
    for (int i = 0; i <= 20; ++i) {
        const Real x = 1 + i * 0.1L;
        region.push_back({x, 2 * std::sin(x)});
    }
    region.push_back({3, 0});
    w.Polygon(region.data(), int(region.size()), false, kGrey, -1, kGrey, 0);
    // A hatched triangle.
    const Vec2 tri[3] = {{4, -5}, {6, -5}, {5, -3.5L}};
    w.Polygon(tri, 3, false, kBlue, 1, kBlack, 3);
    // Labels.
    ExportFont serif{"Times New Roman", 12, 400, true, 0};
    ExportFont rotated{"Arial", 10, 700, false, 900};
    const TColor bg(255, 255, 200);
    w.Text(40, 40, kAccentLabel, {150, 16}, serif, kBlack, 1, -1, &bg, false);
    w.Text(40, 70, kSpecialLabel, {230, 16}, ExportFont{}, kBlack, 1, -1, nullptr, false);
    w.Text(600, 200, "rotado", {50, 14}, rotated, kRed, 0, 0, nullptr, false);
    w.Text(320, 460, "Courier 100%", {90, 14}, ExportFont{"Courier New", 10, 400, false, 0}, kBlack, 0, 1, nullptr,
           false);
    // The EPS and SVG writers get their own shapes on top of the shared scene.
    if (auto* e = dynamic_cast<EpsWriter*>(&w)) {
        const TColor fill(0, 128, 0);
        e->EpsCircle({-5, 3}, 0.5L, 1, &fill, &kBlack, 0);
        e->EpsCircle({-3, 3}, 0.5L, 1, &fill, &kBlack, 1);
        e->EpsRect(4, 3, 7, 1.5L, false, kWhite, 1, kBlack, 0.3L, 0);
    }
    if (auto* s = dynamic_cast<SvgWriter*>(&w)) {
        const TColor fill(0, 128, 0);
        const RgbLineStyle outline{kBlack, 1, 0};
        s->SvgCircle(120, 150, 12, &outline, &fill, 2);
        s->SvgRect(480, 100, 90, 50, false, kWhite, 1, kBlack, 6, 6, 5);
    }
    // The border goes last so that nothing is painted over it.
    if (border) w.Border(1, kBlack);
}

std::string PictexFrame(const PictexSetup& setup, bool border) {
    PictexWriter w(setup);
    w.BeginFrame(setup.view);
    // A series maps every view onto the shared box of half-width 5, e.g. the scene's half-width 8
    // gives a scale of 0.625.
    if (setup.frameCount > 1) w.SetFrameScale(5 / setup.view.HalfWidth());
    DrawScene(w, border);
    return w.FinishFrame();
}

// Compiles a LaTeX driver; returns the log on failure.
::testing::AssertionResult Latex(const TempDir& dir, const std::string& driver) {
    const int rc = RunIn(dir, "latex -interaction=nonstopmode -halt-on-error " + driver + ".tex", driver + ".out");
    const std::string log = ReadText(dir.file(driver + ".log"));
    // TeX starts each error line with "! ", so its presence fails the run even when the exit code
    // is 0.
    if (rc != 0 || log.find("\n! ") != std::string::npos) {
        const std::size_t at = log.find("\n! ");
        return ::testing::AssertionFailure()
               << "latex " << driver << " failed (" << rc << "):\n"
               << (at == std::string::npos ? log.substr(log.size() > 3000 ? log.size() - 3000 : 0)
                                           : log.substr(at, 1500));
    }
    return ::testing::AssertionSuccess();
}

// Runs `engine` (tex or latex) on `file` in `dir`: a failure with the end of its log, or success
// when it wrote exactly one page.
::testing::AssertionResult Typeset(const TempDir& dir, const std::string& engine, const std::string& file) {
    // The job name is everything before the first dot, which is what TeX uses to name the .log; a
    // name like "pfig0.tex" gives "pfig0".
    const std::string job = file.substr(0, file.find('.'));
    const int rc = RunIn(dir, engine + " -interaction=nonstopmode -halt-on-error " + file, job + ".out");
    const std::string log = ReadText(dir.file(job + ".log"));
    // Success also needs "(1 page" in the log, so an empty or multi-page output fails too.
    if (rc != 0 || log.find("\n! ") != std::string::npos || log.find("(1 page") == std::string::npos) {
        const std::size_t at = log.find("\n! ");
        return ::testing::AssertionFailure()
               << engine << " " << file << " failed (" << rc << "):\n"
               << (at == std::string::npos ? log.substr(log.size() > 3000 ? log.size() - 3000 : 0)
                                           : log.substr(at, 1500));
    }
    return ::testing::AssertionSuccess();
}

// Every style of the PiCTeX dialog gives a file its engine takes as written: the two whole
// documents alone, the two fragments inside the least document of their kind (and inside a
// LaTeX document that loads PiCTeX).
TEST(ExportReaders, EveryPictexStyleCompilesWithItsOwnEngine) {
    if (!HaveTool("latex") || !HaveTool("tex")) GTEST_SKIP() << "tex or latex is not installed";
    TempDir dir;
    const struct {
        int style;
        const char* plainDriver;  // with %s the file's name; null: the file is a whole document
        const char* latexDriver;
        const char* engineAlone;
    } kStyles[] = {
        // A box for the document to place.
        {kTexStandalone, "\\input pictex\n\\input %s\n\\box3\n\\bye\n",
         "\\documentclass{article}\\usepackage{pictex}\n\\begin{document}\n\\input{%s}\n\\box3\n\\end{document}\n",
         nullptr},
        {kLatexStandalone, nullptr, nullptr, "latex"},
        {kTexCompilable, nullptr, nullptr, "tex"},
        // The bare picture.
        {kTexInsertable, "\\input pictex\n\\input %s\n\\bye\n",
         "\\documentclass{article}\\usepackage{pictex}\n\\begin{document}\n\\input{%s}\n\\end{document}\n",
         nullptr},
    };
    for (const auto& c : kStyles) {
        SCOPED_TRACE(c.style);
        PictexSetup setup;
        setup.style = c.style;
        // Box 3 is the register the box drivers place with \box3.
        setup.boxNumber = 3;
        setup.view = SceneView();
        const std::string name = "fig" + std::to_string(c.style);
        WriteText(dir.file(name + ".tex"), PictexFrame(setup, true));
        // The whole documents are typeset alone; the fragments get both a plain TeX and a LaTeX
        // driver.
        if (c.engineAlone) {
            EXPECT_TRUE(Typeset(dir, c.engineAlone, name + ".tex"));
            continue;
        }
        char text[400];
        // The driver puts the frame's file name into its \input.
        std::snprintf(text, sizeof text, c.plainDriver, name.c_str());
        WriteText(dir.file("p" + name + ".tex"), text);
        EXPECT_TRUE(Typeset(dir, "tex", "p" + name + ".tex"));
        std::snprintf(text, sizeof text, c.latexDriver, name.c_str());
        WriteText(dir.file("l" + name + ".tex"), text);
        EXPECT_TRUE(Typeset(dir, "latex", "l" + name + ".tex"));
    }
    KeepSamples(dir, "styles-");
}

TEST(ExportReaders, LatexCompilesTheAnimationWrapperOfASeries) {
    if (!HaveTool("latex")) GTEST_SKIP() << "latex is not installed";
    TempDir dir;
    const std::string base = dir.file("anim");
    const int n = 3, digits = FrameNumberWidth(n);
    PictexSetup setup;
    setup.frameCount = n;
    setup.view = SceneView();
    for (int i = 0; i < n; ++i) {
        // The view moves and zooms from frame to frame; each maps onto the same box.
        const Real s = 1 + 0.25L * i;
        // Worked example: frame i is scaled by s = 1, 1.25, 1.5 and shifted right by i, so frame 2
        // spans x from -10 to 14.
        setup.view = ExportView::FromCorners(-8 * s + i, 8 * s + i, -6 * s, 6 * s, 641, 481);
        PictexWriter w(setup);
        w.BeginFrame(setup.view);
        // Frame 2 has half-width 12, giving a scale of 5/12, so every frame fills the same box.
        w.SetFrameScale(5 / setup.view.HalfWidth());
        DrawScene(w, true);
        WriteText(FrameFileName(base, i, n, digits, ".tex"), w.FinishFrame());
    }
    // The wrapper inputs anim0 to anim2 by base name, with one digit since there are 3 frames.
    WriteText(AnimateWrapperFileName(base), PictexWriter::AnimateInline(BaseFileName(base), n, digits));
    WriteText(dir.file("drv.tex"),
              "\\documentclass{article}\\usepackage{pictex}\\usepackage{animate}\n\\begin{document}\n"
              "\\input{animANIM}\n\\end{document}\n");
    EXPECT_TRUE(Latex(dir, "drv"));
    // animate reports the frames it made.
    EXPECT_NE(std::string::npos, ReadText(dir.file("drv.log")).find("animate")) << "animate did not run";
}

TEST(ExportReaders, PictexRenderingShowsTheAxes) {
    if (!HaveTool("latex") || !HaveTool("dvips") || !HaveTool("gs")) GTEST_SKIP() << "latex, dvips or gs missing";
    TempDir dir;
    PictexSetup setup;
    setup.style = kTexInsertable;
    setup.view = SceneView();
    WriteText(dir.file("fig.tex"), PictexFrame(setup, false));
    WriteText(dir.file("drv.tex"),
              "\\documentclass{article}\\usepackage{pictex}\\pagestyle{empty}\n\\begin{document}\n"
              "\\noindent\\input{fig}\n\\end{document}\n");
    ASSERT_TRUE(Latex(dir, "drv"));
    // -E makes dvips write an EPS cropped to the page's contents, which the EPSCrop render then
    // sizes to the picture.
    ASSERT_EQ(0, RunIn(dir, "dvips -q -E -o drv.eps drv.dvi"));
    // 8 cm at 200 dots per inch: about 630 pixels across.
    ASSERT_EQ(0, RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=ppmraw -r200 -sOutputFile=drv.ppm drv.eps"));
    Image img;
    ASSERT_TRUE(ReadPpm(dir.file("drv.ppm"), img));
    // The picture box (phantom corners) spans the image; the axes cross at its middle.
    ASSERT_GT(img.width, 500);
    // The x axis is y = 0 in a view of -6..6 and the y axis is x = 0 in -8..8, so both cross at
    // the image's centre.
    const int midY = img.height / 2, midX = img.width / 2;
    // The band from 10% to 90% across must be at least 95% dark, which a continuous axis line
    // gives and a broken one does not.
    EXPECT_GT(RowCoverage(img, midY, img.width / 10, img.width * 9 / 10), 0.95);
    EXPECT_GT(ColumnCoverage(img, midX, img.height / 10, img.height * 9 / 10), 0.95);
    KeepSamples(dir, "pictex-");
}

TEST(ExportReaders, GhostscriptRendersTheEpsInsideItsBoundingBox) {
    if (!HaveTool("gs")) GTEST_SKIP() << "ghostscript is not installed";
    TempDir dir;
    EpsSetup setup;
    setup.view = SceneView();
    setup.title = "escena.kx2";
    setup.date = "14 de diciembre de 2026";
    // Both a single frame and a series are checked; the series goes through SetFrameScale.
    for (int frames : {1, 2}) {
        setup.frameCount = frames;
        EpsWriter w(setup);
        w.BeginFrame(setup.view);
        if (frames > 1) w.SetFrameScale(5 / setup.view.HalfWidth());
        DrawScene(w, true);
        const std::string eps = w.FinishFrame();
        ASSERT_EQ(480, w.WidthPoints());
        ASSERT_EQ(360, w.HeightPoints());
        WriteText(dir.file("fig.eps"), eps);
        // The bbox device prints the bounding box of what was actually painted.
        ASSERT_EQ(0, RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=bbox fig.eps", "bbox.log"))
            << ReadText(dir.file("bbox.log"));
        const std::string log = ReadText(dir.file("bbox.log"));
        EXPECT_EQ(std::string::npos, log.find("Error")) << log;
        const std::size_t at = log.find("%%HiResBoundingBox:");
        ASSERT_NE(std::string::npos, at) << log;
        double x0, y0, x1, y1;
        // In the format, %%%% matches the literal "%%" of the comment.
        ASSERT_EQ(4, std::sscanf(log.c_str() + at, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &x0, &y0, &x1, &y1));
        // (ghostscript's measure of joins and caps is good to a fraction of a point)
        EXPECT_GE(x0, -0.25);
        EXPECT_GE(y0, -0.25);
        EXPECT_LE(x1, 480.25);
        EXPECT_LE(y1, 360.25);

        ASSERT_EQ(0, RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=ppmraw -r72 -sOutputFile=fig.ppm fig.eps",
                         "gs.log"))
            << ReadText(dir.file("gs.log"));
        EXPECT_EQ("", ReadText(dir.file("gs.log")));  // no warnings: every font and glyph exists
        Image img;
        ASSERT_TRUE(ReadPpm(dir.file("fig.ppm"), img));
        ASSERT_EQ(480, img.width);
        ASSERT_EQ(360, img.height);
        // y = 0 is 6/12 of the way down, x = 0 half-way across.
        EXPECT_GT(RowCoverage(img, 180, 10, 430), 0.95) << frames;
        EXPECT_GT(ColumnCoverage(img, 240, 10, 350), 0.95) << frames;
        // In the single frame, row 90 is y = 3 (30 rows per unit from y = 6), where only a grey
        // grid line runs, and grey is not dark.
        EXPECT_LT(RowCoverage(img, 90, 100, 140), 0.5) << "no line where none was drawn";
        KeepSamples(dir, "eps" + std::to_string(frames) + "-");
    }
}

TEST(ExportReaders, XmllintAndRsvgAcceptTheSvg) {
    if (!HaveTool("xmllint") || !HaveTool("rsvg-convert")) GTEST_SKIP() << "xmllint or rsvg-convert missing";
    TempDir dir;
    SvgSetup setup;
    setup.width = 641;
    setup.height = 481;
    // The title holds XML specials and a high byte, so xmllint checks how they are escaped.
    setup.title = "Marlith <2D> & \xe1";
    SvgWriter w(setup);
    w.BeginFrame(SceneView());
    DrawScene(w, true);
    WriteText(dir.file("fig.svg"), w.FinishFrame());
    EXPECT_EQ(0, RunIn(dir, "xmllint --noout fig.svg", "xml.log")) << ReadText(dir.file("xml.log"));
    // An empty log means xmllint found neither errors nor warnings.
    EXPECT_EQ("", ReadText(dir.file("xml.log")));
    ASSERT_EQ(0, RunIn(dir, "rsvg-convert -o fig.png fig.svg", "png.log")) << ReadText(dir.file("png.log"));
    // Pixels: through PostScript at 72 dpi one SVG unit is one pixel.
    ASSERT_EQ(0, RunIn(dir, "rsvg-convert -f ps --dpi-x 72 --dpi-y 72 -o fig.ps fig.svg", "ps.log"))
        << ReadText(dir.file("ps.log"));
    ASSERT_EQ(0, RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=ppmraw -r72 -sOutputFile=fig.ppm fig.ps"));
    Image img;
    ASSERT_TRUE(ReadPpm(dir.file("fig.ppm"), img));
    ASSERT_EQ(641, img.width);
    ASSERT_EQ(481, img.height);
    // Row 240 of 481 is y = 0 (240 x 0.025 = 6 units down from the top) and column 320 is x = 0.
    EXPECT_GT(RowCoverage(img, 240, 10, 600), 0.95);
    EXPECT_GT(ColumnCoverage(img, 320, 10, 470), 0.95);
    // Row 120 is y = 3, on a grey grid line only.
    EXPECT_LT(RowCoverage(img, 120, 150, 200), 0.5);
    KeepSamples(dir, "svg-");
}

// The canvas's own background layer (grid, axes, arrowheads, ticks, tick labels with pi
// fractions) drawn on the export surfaces, read back by the readers.
TEST(ExportReaders, CanvasBackgroundOnTheExportSurfaces) {
    if (!HaveTool("latex") || !HaveTool("gs") || !HaveTool("xmllint")) GTEST_SKIP() << "readers missing";
    CanvasState st;
    st.area.width = 641;
    st.area.height = 481;
    st.view.halfWidth = 8;
    RecomputeView(st.view, st.area);
    AxisSettings& a = st.axis;
    // Axes, arrows, ticks and labels all on, so the background layer draws all of its parts.
    a.arrows = a.ticks = a.axes = a.labels = 1;
    a.decimalsX = a.decimalsY = 0;
    a.axesMode = kAxesBoth;
    a.scaleFlags = kNumbersOnX | kNumbersOnY;
    a.gridFlags = 15;
    a.piX = 1;
    st.colours.axisIndex = 23;  // dark grey
    FitTickSpacing(st.view, st.area, st.axis, st.ticks);
    st.geom = ComputeTickGeometry(st.view, st.axis, st.render.gridMarkSize);
    // The export view is derived from the canvas view and area, so all three writers share one
    // mapping.
    const ExportView view = ExportViewOf(st.view, st.area);
    Palette palette;
    test::FixedMeasure measure;
    // Each writer is paired with a surface over it; the renderer draws through the surface between
    // BeginFrame and FinishFrame, and the frame text is returned.
    auto draw = [&](ExportWriter& w, DrawingSurface& surface) {
        w.BeginFrame(view);
        TRect first{-1, 0, 0, 0};
        AxesRenderer r(st, surface, first);
        r.DrawBackground(ComputeAxisPens(st));
        r.DrawTickLabels();
        return w.FinishFrame();
    };
    TempDir dir;
    PictexSetup ps;
    ps.style = kTexInsertable;
    ps.view = view;
    PictexWriter pw(ps);
    PictexSurface psurface(pw, palette, measure);
    const std::string tex = draw(pw, psurface);
    EXPECT_NE(std::string::npos, tex.find("\\pi")) << "pi tick labels";
    EXPECT_NE(std::string::npos, tex.find("% x axis begin"));
    WriteText(dir.file("axes.tex"), tex);
    WriteText(dir.file("drv.tex"), "\\documentclass{article}\\usepackage{pictex}\n\\begin{document}\n\\input{axes}\n"
                                   "\\end{document}\n");
    EXPECT_TRUE(Latex(dir, "drv"));

    EpsSetup es;
    es.view = view;
    EpsWriter ew(es);
    EpsSurface esurface(ew, palette, measure);
    WriteText(dir.file("axes.eps"), draw(ew, esurface));
    EXPECT_EQ(0, RunIn(dir, "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=ppmraw -r72 -sOutputFile=axes.ppm axes.eps",
                       "gs.log"))
        << ReadText(dir.file("gs.log"));
    Image img;
    ASSERT_TRUE(ReadPpm(dir.file("axes.ppm"), img));
    // The EPS here is 360 rows high, so row 180 is the x axis and column 240 the y axis, as in the
    // scene test.
    EXPECT_GT(RowCoverage(img, 180, 20, 460), 0.95);
    EXPECT_GT(ColumnCoverage(img, 240, 20, 340), 0.95);

    SvgWriter sw(SvgSetup{641, 481, 1, "ejes"});
    SvgSurface ssurface(sw, palette, measure);
    WriteText(dir.file("axes.svg"), draw(sw, ssurface));
    // The SVG of the background is only checked for being well-formed XML.
    EXPECT_EQ(0, RunIn(dir, "xmllint --noout axes.svg", "xml.log")) << ReadText(dir.file("xml.log"));
    KeepSamples(dir, "surface-");
}

}  // namespace
}  // namespace marlith
