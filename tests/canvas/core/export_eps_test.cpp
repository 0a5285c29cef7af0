/*
 * Checks the EPS writer's text output: file header and trailer, the picture size in points, dash
 * patterns per screen resolution, each drawing primitive's PostScript lines, text fonts, placement
 * and escapes, and a whole frame against a golden file. Most tests build a fresh Body around a
 * setup whose 16 by 12 unit view spans 640 by 480 pixel steps, so one unit is 40 pixels and, at 96
 * dpi, 30 points, with the origin at 240, 180. Written() is empty when no call draws, so the lines
 * compared are only those the tested call adds.
 */
#include <gtest/gtest.h>

#include "tests/canvas/core/export_test_support.h"

#include <string>
#include <vector>

#include "canvas/core/export_eps.h"
#include "tests/canvas/core/export_golden.h"

namespace marlith {
namespace {

// 128/255 is 0.50196, printed as 0.502 with three decimals.
constexpr TColor kRed(255, 0, 0);
constexpr TColor kOrange(255, 128, 0);

// A 641 x 481 area showing -8..8 by -6..6 on a 96 dpi screen: a 480 x 360 point picture.
EpsSetup MakeSetup(int frames = 1, int dpi = 96) {
    EpsSetup s;
    s.frameCount = frames;
    s.dotsPerInch = dpi;
    s.view = ExportView::FromCorners(-8, 8, -6, 6, 641, 481);
    s.creator = "Osbrell 2D plotter";
    s.title = "fig.kx2";
    s.date = "lunes, 14 de diciembre de 2026";
    return s;
}

struct Body : marlith::test::FrameBody<EpsWriter> {
    explicit Body(const EpsSetup& s = MakeSetup()) : FrameBody(s, s.view) {}
};

using marlith::test::Lines;

// The search resumes one byte past each hit, so overlapping occurrences are counted too.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(EpsFile, HeaderTrailerAndPictureSize) {
    EpsWriter w(MakeSetup());
    w.BeginFrame(MakeSetup().view);
    // With no drawing the frame holds only the header, one default line width and the end mark;
    // creator, title and date are copied into parentheses as given.
    EXPECT_EQ(Lines(w.FinishFrame()),
              (std::vector<std::string>{"%!PS-Adobe-3.0 EPSF-3.0", "%%BoundingBox: 0 0 480 360",
                                        "%%Creator: (Osbrell 2D plotter)", "%%Title: (fig.kx2)",
                                        "%%CreationDate:(lunes, 14 de diciembre de 2026)", "%%Pages: 1",
                                        "%%Page: 1 1", "0.32 setlinewidth", "%%EOF"}));
    // 640 x 480 pixels give 479.25 x 359.25 points, raised to the same box.
    EpsSetup s = MakeSetup();
    s.view = ExportView::FromCorners(-8, 8, -6, 6, 640, 480);
    EpsWriter v(s);
    EXPECT_EQ(480, v.WidthPoints());
    EXPECT_EQ(360, v.HeightPoints());
}

TEST(EpsFile, DashPatternsFollowTheScreenResolution) {
    EpsWriter at96(MakeSetup(1, 96));
    // Index 0 is solid; patterns 1 and 2 shorten at 120 dpi while 3 and 4 stay the same.
    EXPECT_EQ("[] 0 setdash", at96.DashPattern(0));
    EXPECT_EQ("[3 3] 0 setdash", at96.DashPattern(1));
    EXPECT_EQ("[15 5] 0 setdash", at96.DashPattern(2));
    EXPECT_EQ("[2 4 6 4] 0 setdash", at96.DashPattern(3));
    EXPECT_EQ("[2 2 6 2 2 2] 0 setdash", at96.DashPattern(4));
    EpsWriter at120(MakeSetup(1, 120));
    EXPECT_EQ("[2 2] 0 setdash", at120.DashPattern(1));
    EXPECT_EQ("[12 4] 0 setdash", at120.DashPattern(2));
    EXPECT_EQ("[2 4 6 4] 0 setdash", at120.DashPattern(3));
    EXPECT_EQ("[2 2 6 2 2 2] 0 setdash", at120.DashPattern(4));
}

TEST(EpsPrimitives, SegmentGroupAndViewCorners) {
    Body b;
    // The view's corners land on the page's corners, 0,0 and 480,360; colour, width and dash are
    // written before the path.
    b.w.EpsSegment({-8, -6}, {8, 6}, {kRed, 1, 2});
    b.w.EpsSegment({0, 0}, {1, 1}, {kRed, 1, 5});  // no such line type: nothing
    EXPECT_EQ(Lines(b.Written()),
              (std::vector<std::string>{"1.000 0.000 0.000 setrgbcolor", "0.32 setlinewidth", "[15 5] 0 setdash",
                                        "newpath", "0.000 0.000 moveto", "480.000 360.000 lineto", "stroke"}));
    EXPECT_EQ("1.000 0.502 0.000", EpsWriter::EpsColour(kOrange));
}

TEST(EpsPrimitives, CirclesAndDottedDiscs) {
    const TColor green(0, 255, 0);
    {
        Body b;  // outline only: no comment line
        // Radius 1 unit gives 30 points; an outline writes width, dash and colour after the arc.
        b.w.EpsCircle({0, 0}, 1, 1, nullptr, &kRed, 0);
        EXPECT_EQ(Lines(b.Written()),
                  (std::vector<std::string>{"newpath", "240.000 180.000 30.000 0 360 arc", "0.32 setlinewidth",
                                            "[] 0 setdash", "1.000 0.000 0.000 setrgbcolor", "stroke"}));
    }
    {
        Body b;  // fill only: the comment and a filled circle
        b.w.EpsCircle({0, 0}, 1, 1, &green, nullptr, 0);
        EXPECT_EQ(Lines(b.Written()),
                  (std::vector<std::string>{"% begin circle fill", "newpath", "240.000 180.000 30.000 0 360 arc",
                                            "0.000 1.000 0.000 setrgbcolor", "fill"}));
        Body none;
        none.w.EpsCircle({0, 0}, 1, 1, nullptr, nullptr, 0);
        EXPECT_EQ("", none.Written());
    }
    {
        Body b;  // a dotted disc of one pixel has no dot
        // 0.025 units is one pixel at 40 pixels a unit and 0.25 is ten; each dot carries its own
        // fill comment.
        b.w.EpsDotFillDisc({0, 0}, 0.025L, kRed);
        EXPECT_EQ("", b.Written());
        Body c;  // of ten pixels: dots in fours
        c.w.EpsDotFillDisc({0, 0}, 0.25L, kRed);
        const std::size_t dots = Count(c.Written(), " arc");
        EXPECT_GT(dots, 0u);
        EXPECT_EQ(0u, dots % 4);
        EXPECT_EQ(dots, Count(c.Written(), "% begin circle fill"));
    }
    {
        // In a series a radius follows the frame's scale as points do. The shared box is
        // -5..5 across 480 points (48 points a unit); at scale 0.5 a radius of 2 is 1 unit.
        EpsSetup s = MakeSetup(2);
        Body b(s);
        // Radius 2 x 0.5 = 1 unit, 48 points, centred at 240, 180.
        b.w.SetFrameScale(0.5L);
        b.w.EpsStrokeCircle({0, 0}, 2, 1, kRed);
        EXPECT_NE(std::string::npos, b.Written().find("240.000 180.000 48.000 0 360 arc")) << b.Written();
    }
}

TEST(EpsPrimitives, PolygonsAndRectangles) {
    const Vec2 tri[3] = {{0, 0}, {1, 0}, {0, 1}};
    {
        Body b;  // a hatch has no EPS form: only the outline
        b.w.EpsFillPolygon(tri, 3, false, kRed, 2, kOrange, 1);
        const auto l = Lines(b.Written());
        EXPECT_EQ(std::string::npos, b.Written().find("fill\r\n"));
        // The path ends with an empty gsave/grestore pair and then the orange outline's dash,
        // colour, width and stroke.
        EXPECT_EQ((std::vector<std::string>{"gsave", "grestore", "[] 0 setdash", "1.000 0.502 0.000 setrgbcolor",
                                            "0.64 setlinewidth", "stroke"}),
                  std::vector<std::string>(l.end() - 6, l.end()));
        EXPECT_EQ("240.000 180.000 lineto", l[l.size() - 7]) << "closed back to the first point";
        Body none;
        // These arguments ask for neither fill nor outline, so nothing is written.
        none.w.EpsFillPolygon(tri, 3, true, kRed, -1, kRed, 0);
        EXPECT_EQ("", none.Written());
    }
    {
        Body b;  // no corner radius: one moveto and four linetos, no arcs
        b.w.EpsRect(0, 1, 1, 0, false, kRed, 1, kRed, 0, 0);
        const std::string t = b.Written();
        EXPECT_EQ(1u, Count(t, "moveto"));
        EXPECT_EQ(4u, Count(t, "lineto"));
        EXPECT_EQ(0u, Count(t, "arc"));
        Body r;
        r.w.EpsRect(0, 1, 1, 0, false, kRed, 1, kRed, 0.2L, 0);
        EXPECT_EQ(4u, Count(r.Written(), " arc"));
        // Corner (1, 1) maps to 270, 210 and the radius 0.2 to 6 points, so the top-right arc
        // centres at 264, 204 and spans 0 to 90 degrees.
        EXPECT_NE(std::string::npos, r.Written().find("264.000 204.000 6.000 0 90 arc"));
    }
}

TEST(EpsPrimitives, MaskedCurves) {
    const Vec2 p[3] = {{0, 0}, {1, 1}, {2, 0}};
    const unsigned char vis[3] = {1, 0, 1};
    Body all;
    // With the last argument 0 all three points are joined though vis[1] is 0; with 1 no point is
    // moved to or joined, yet the empty path is still stroked.
    all.w.EpsMaskedCurve(p, vis, 2, {kRed, 1, 0}, 0);
    EXPECT_EQ(1u, Count(all.Written(), "moveto"));
    EXPECT_EQ(2u, Count(all.Written(), "lineto"));
    Body hidden;
    hidden.w.EpsMaskedCurve(p, vis, 2, {kRed, 1, 0}, 1);
    EXPECT_EQ(0u, Count(hidden.Written(), "moveto"));
    EXPECT_EQ(0u, Count(hidden.Written(), "lineto"));
    EXPECT_EQ(Lines(hidden.Written()), (std::vector<std::string>{"newpath", "0.32 setlinewidth", "[] 0 setdash",
                                                                 "1.000 0.000 0.000 setrgbcolor", "stroke"}));
}

TEST(EpsPrimitives, MarkerShapes) {
    struct Case {
        int shape;
        std::size_t moves, lines;
    };
    // Each case gives a shape with its expected moveto and lineto counts.
    const Case cases[] = {{7, 1, 4}, {6, 3, 6}, {9, 2, 2}, {8, 2, 2}, {11, 3, 3}, {13, 2, 2}};
    for (const Case& c : cases) {
        Body b;
        b.w.EpsMarker({1, 1}, c.shape, 4, kRed);
        EXPECT_EQ(c.moves, Count(b.Written(), "moveto")) << c.shape;
        EXPECT_EQ(c.lines, Count(b.Written(), "lineto")) << c.shape;
    }
    Body b;  // the hollow square closes on its first corner
    b.w.EpsMarker({0, 0}, 7, 4, kRed);
    const auto l = Lines(b.Written());
    // The first corner sits 3 points left of and below the centre, and the fifth line returns to
    // it.
    EXPECT_EQ("237.000 177.000 moveto", l[1]);
    EXPECT_EQ("237.000 177.000 lineto", l[5]);
    Body none;
    none.w.EpsMarker({0, 0}, 14, 4, kRed);
    EXPECT_EQ("", none.Written());
}

TEST(EpsPrimitives, TextFontsPlacementAndEscapes) {
    {
        Body b;  // italic Times New Roman, 12 points, turned by 90 degrees
        // Escapement 900 is in tenths of a degree: the text is turned by 90 before show and back
        // by -90 after.
        b.w.EpsTextWithFont(320, 240, "ab", {20, 10}, kRed, "Times New Roman", 12, 1, -1, true, 900, nullptr);
        const auto l = Lines(b.Written());
        ASSERT_EQ(7u, l.size());
        EXPECT_EQ("/Times-Italic findfont", l[0]);
        EXPECT_EQ("12 scalefont setfont", l[1]);
        EXPECT_EQ("90 rotate", l[3]);
        EXPECT_EQ("1.000 0.000 0.000 setrgbcolor", l[4]);
        EXPECT_EQ("(ab) show", l[5]);
        EXPECT_EQ("-90 rotate", l[6]);
    }
    {
        Body b;  // left-top alignment: baseline 0.777 of the height below the anchor
        b.w.EpsTextWithFont(320, 240, "x", {10, 100}, kRed, "Arial", 10, 1, -1, false, 0, nullptr);
        // Row 240 + 0.777 x 100 = 317.7 rounds to 318; 360 - 318 x 0.75 = 121.5 points, and column
        // 320 x 0.75 = 240.
        EXPECT_EQ("240.000 121.500 moveto", Lines(b.Written())[2]);  // pixel row 318
    }
    struct Case {
        std::string text;
        std::string show;
    };
    const Case cases[] = {
        {"f(x) = \\a", "(f\\(x\\) = \\\\a) show"},
        {"Gr\xe1" "fico", "(Gr) show /aacute glyphshow (fico) show"},
        {"\xb0" "C", "/degree glyphshow (C) show"},
        {"it's", "(it) show /quotesingle glyphshow (s) show"},
        {"", "() show"},
        {"\x81", "/question glyphshow"},
    };
    // Parentheses and backslashes are escaped inside a show string; characters outside plain
    // ASCII, and the apostrophe, break the string into named glyphshow calls, and an unmapped byte
    // becomes the question-mark glyph.
    for (const Case& c : cases) EXPECT_EQ(c.show, EpsWriter::EpsShowText(c.text, false)) << c.text;
    // With the second argument true such a byte stays inside the string as an octal escape.
    EXPECT_EQ("(p\\(\\351\\)) show", EpsWriter::EpsShowText("p(\xe9)", true));
    // Screen font names map onto standard PostScript fonts, italic choosing the Oblique or Italic
    // face; Symbol keeps its name even when italic.
    EXPECT_EQ("Helvetica", EpsWriter::EpsFontName("Arial", false));
    EXPECT_EQ("Helvetica-Oblique", EpsWriter::EpsFontName("MS Sans Serif", true));
    EXPECT_EQ("Courier", EpsWriter::EpsFontName("Courier New", false));
    EXPECT_EQ("Times-Roman", EpsWriter::EpsFontName("Times New Roman", false));
    EXPECT_EQ("Symbol", EpsWriter::EpsFontName("Symbol", true));
}

TEST(TextPlacement, AlignmentsWithAndWithoutEscapement) {
    // Not rotated: the alignments move the cell as the device does.
    const TextPlacement c = PlaceText(100, 100, {40, 20}, 0, 0, 0);
    EXPECT_EQ(80, c.originX);
    EXPECT_EQ(90, c.originY);
    EXPECT_EQ(80, c.baselineX);
    EXPECT_EQ(106, c.baselineY);  // 90 + 0.777 x 20 = 105.54
    // Turned by 90 degrees, right-aligned and top-aligned at the anchor: the text runs upwards
    // and ends at the anchor, its top edge on the anchor's column.
    const TextPlacement r = PlaceText(100, 100, {40, 20}, 900, -1, -1);
    // At 900 the advance runs up the page, 40 pixels of negative y, and the up vector is 20 pixels
    // along x.
    EXPECT_EQ(0, r.advanceX);
    EXPECT_EQ(-40, r.advanceY);
    EXPECT_EQ(20, r.upX);
    EXPECT_EQ(100, r.originX);
    // Right alignment puts the start 40 pixels below the anchor, at 140, so the advance ends at
    // 100.
    EXPECT_EQ(140, r.originY);
    EXPECT_EQ(r.originY + r.advanceY, 100) << "the end of the text lies at the anchor";
}

TEST(EpsFile, GoldenFrame) {
    EpsSetup s = MakeSetup();
    EpsWriter w(s);
    w.BeginFrame(s.view);
    // Mixes generic surface calls with EPS-specific ones, and non-ASCII text with a background, so
    // one file covers the shared output paths; MARLITH_UPDATE_GOLDEN=1 rewrites it.
    w.Background(true, TColor(255, 255, 255), TColor(0));
    w.Comment("x axis begin");
    w.Segment({-8, 0}, {8, 0}, {TColor(0), 2, 0});
    const Vec2 curve[3] = {{-2, 1}, {0, 0}, {2, 1}};
    w.Polyline(curve, 2, {kRed, 1, 1});
    w.Marker({1, 1}, 2, 3, kRed);
    w.EpsCircle({-4, 2}, 0.5L, 1, &kOrange, &kRed, 0);
    w.EpsRect(2, 4, 5, 3, false, kOrange, 1, TColor(0), 0.25L, 0);
    const TColor bg(255, 255, 0);
    w.Text(100, 100, "a(b) \xb1" "1", {60, 14}, ExportFont{"Arial", 10, 400, false, 0}, TColor(0), 1, -1, &bg, false);
    EXPECT_TRUE(test::MatchesGolden("golden_frame.eps", w.FinishFrame()));
}

}  // namespace
}  // namespace marlith
