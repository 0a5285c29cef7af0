/*
 * Tests the PiCTeX writer by building one, calling its calls and comparing the text it writes line
 * by line with expected strings. Most primitive tests go through Body, which opens a frame without
 * a header, so `Written()` holds only what the test's own calls produced. File-level tests build
 * the header from a PictexSetup alone or run BeginFrame and FinishFrame. They cover the preamble
 * and trailer of each style, the units and corner points, the animation wrapper and one golden
 * frame. The primitive tests cover shading grids, segments, point lists, masks, clipping, markers,
 * escaping, shaded polygons, arrowheads and the series transform.
 */
#include <gtest/gtest.h>

#include "tests/canvas/core/export_test_support.h"

#include <string>
#include <vector>

#include "canvas/core/export_pictex.h"
#include "tests/canvas/core/export_golden.h"

namespace marlith {
namespace {

// Default view -5..5 on a 501 x 501 area: 0.02 units per pixel.
PictexSetup MakeSetup(int style = kTexInsertable, int frames = 1) {
    PictexSetup s;
    // The style and the frame count together decide the preamble and trailer that BeginFrame and
    // FinishFrame write, as HeaderAndTrailerOfEachStyle shows.
    s.style = style;
    s.frameCount = frames;
    s.view = ExportView::FromCorners(-5, 5, -5, 5, 501, 501);
    return s;
}

// A writer with an empty frame (no header) so that a test sees only what its calls write.
struct Body : marlith::test::FrameBody<PictexWriter> {
    // The setup's own view is the frame view, so a test that needs another scale passes its own
    // setup.
    explicit Body(const PictexSetup& s = MakeSetup()) : FrameBody(s, s.view) {}
};

using marlith::test::Lines;

// For each style and frame count, checks the lines before the coordinate system, the fixed
// seven-line block that follows them, and the closing lines.
TEST(PictexFile, HeaderAndTrailerOfEachStyle) {
    struct Case {
        int style;
        int frames;
        std::vector<std::string> first;
        std::vector<std::string> last;
    };
    // The two boxes are fragments that a document inputs and places; "LaTeX2e standalone" and
    // "TeX compilable" are whole documents of their engines, closed as such.
    const Case cases[] = {
        {kTexStandalone, 1, {"\\font\\fiverm = cmr5", "\\setbox7=\\vbox{", "\\beginpicture"}, {"\\endpicture}"}},
        {kLatexStandalone, 1,
         {"\\documentclass{article}", "\\font\\fiverm = cmr5", "\\input prepictex", "\\input pictex",
          "\\input postpictex", "\\pagestyle{empty}", "\\begin{document}", "\\setbox7=\\vbox{", "\\beginpicture"},
         {"\\endpicture}", "\\box7", "\\end{document}"}},
        {kTexCompilable, 1, {"\\input pictex", "\\nopagenumbers", "\\beginpicture"}, {"\\endpicture", "\\bye"}},
        {kTexInsertable, 1, {"\\beginpicture"}, {"\\endpicture"}},
        {kTexStandalone, 3, {"\\beginpicture"}, {"\\endpicture"}},    // a series has no preamble
        {kLatexStandalone, 3, {"\\beginpicture"}, {"\\endpicture"}},  // nor an end of document
        {kTexCompilable, 3, {"\\beginpicture"}, {"\\endpicture"}},
    };
    for (const Case& c : cases) {
        PictexSetup s = MakeSetup(c.style, c.frames);
        // Box number 7 is what makes "\setbox7=\vbox{" and "\box7" appear in the expected lines of
        // the box styles.
        s.boxNumber = 7;
        PictexWriter w(s);
        w.BeginFrame(s.view);
        const std::vector<std::string> lines = Lines(w.FinishFrame());
        // After the style's own opening lines come seven fixed lines: the units at n, four corner
        // phantoms at n+1 to n+4, \setlinear at n+5 and the shade symbol at n+6.
        ASSERT_GE(lines.size(), c.first.size() + 7);
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(c.first[i], lines[i]) << c.style;
        const std::size_t n = c.first.size();
        // The default view is 10 units wide on an 8 cm picture, so each unit is 0.8 cm on both
        // axes.
        EXPECT_EQ("\\setcoordinatesystem units <0.80000cm,0.80000cm>", lines[n]);
        EXPECT_EQ("\\setlinear", lines[n + 5]);
        EXPECT_EQ("\\setshadesymbol <z,z,z,z> ({\\fiverm .})", lines[n + 6]);
        ASSERT_GE(lines.size(), c.last.size());
        // Only the last lines are compared, because everything the frame drew sits between the
        // header and the trailer.
        const std::vector<std::string> tail(lines.end() - std::ptrdiff_t(c.last.size()), lines.end());
        EXPECT_EQ(c.last, tail) << c.style;
    }
}

TEST(PictexFile, CornerPointsOfOneFrameAndOfASeries) {
    PictexSetup one = MakeSetup();
    one.view = ExportView::FromCorners(-2, 6, -1, 3, 401, 201);
    const auto a = Lines(PictexWriter::PictexHeader(one));
    // 8 cm across; y keeps the drawing area's proportions: 8 x 201 / (2 x 401 x 2)
    EXPECT_EQ("\\setcoordinatesystem units <1.00000cm,1.00249cm>", a[1]);
    // The four invisible phantoms, at (xMin,yMin), (xMin,yMax), (xMax,yMin) and (xMax,yMax), set
    // the picture's extent.
    EXPECT_EQ("\\put {\\phantom{.}} at -2.00000 -1.00000", a[2]);
    EXPECT_EQ("\\put {\\phantom{.}} at -2.00000 3.00000", a[3]);
    EXPECT_EQ("\\put {\\phantom{.}} at 6.00000 -1.00000", a[4]);
    EXPECT_EQ("\\put {\\phantom{.}} at 6.00000 3.00000", a[5]);
    PictexSetup series = one;
    // Worked example: x is 10 units over 8 cm, giving 0.8 cm; the height is 8 x 201 / 401 =
    // 4.00998 cm over 5 units, giving 0.801995, printed as 0.80200.
    series.frameCount = 4;  // shared box -5..5 by -2.5..2.5
    const auto b = Lines(PictexWriter::PictexHeader(series));
    EXPECT_EQ("\\setcoordinatesystem units <0.80000cm,0.80200cm>", b[1]);
    EXPECT_EQ("\\put {\\phantom{.}} at -5.00000 -2.50000", b[2]);
    EXPECT_EQ("\\put {\\phantom{.}} at -5.00000 2.50000", b[5]);
}

TEST(PictexPrimitives, ShadeGridSpans) {
    Body b;
    EXPECT_TRUE(b.w.PictexShadeGrid(0));
    // Code 1 returns false and writes no line, so the five true calls give exactly the five span
    // lines checked below.
    EXPECT_FALSE(b.w.PictexShadeGrid(1));
    EXPECT_TRUE(b.w.PictexShadeGrid(2));
    EXPECT_TRUE(b.w.PictexShadeGrid(3));
    // Code -4 gives its own span, 1.0 pt, the last line below.
    EXPECT_TRUE(b.w.PictexShadeGrid(25));  // same density as code 2
    EXPECT_TRUE(b.w.PictexShadeGrid(-4));
    EXPECT_EQ(Lines(b.Written()),
              (std::vector<std::string>{"\\setshadegrid span <0.2pt>", "\\setshadegrid span <1.7600000pt>",
                                        "\\setshadegrid span <1.9200000pt>", "\\setshadegrid span <1.7600000pt>",
                                        "\\setshadegrid span <1.0000000pt>"}));
}

TEST(PictexPrimitives, SegmentsRulesAndStyles) {
    {
        Body b;  // axis-parallel, both ends in view: a rule between the dot style lines
        // Line type 2 brackets the rule with "\setdots <2pt>" before it and \setsolid after it.
        b.w.PictexSegment({0, 0}, {1, 0}, 2);
        EXPECT_EQ(Lines(b.Written()), (std::vector<std::string>{"\\setdots <2pt>",
                                                                "\\putrule from 0.00000 0.00000 to 1.00000 0.00000",
                                                                "\\setsolid"}));
    }
    {
        Body b;  // one end outside: the rule is dropped, the style lines stay
        b.w.PictexSegment({0, 0}, {6, 0}, 2);
        EXPECT_EQ(Lines(b.Written()), (std::vector<std::string>{"\\setdots <2pt>", "\\setsolid"}));
    }
    {
        Body b;  // shorter than a fifth of a pixel: nothing at all
        // Worked example: the segment is about 0.0014 units long; one pixel is 0.02 units, and a
        // fifth of that is 0.004.
        b.w.PictexSegment({0, 0}, {0.001L, 0.001L}, 2);
        EXPECT_EQ("", b.Written());
    }
    {
        Body b;
        b.w.PictexSegment({-1, -1}, {2, 3}, 0);
        // A slanted segment with type 0 is one \plot line with no style lines around it, and lines
        // end in CR LF.
        EXPECT_EQ("\\plot -1.00000 -1.00000 2.00000 3.00000 /\r\n", b.Written());
    }
    {
        Body b;
        // Seven calls write six lines, so one of these calls writes nothing.
        for (int t : {0, 1, 2, 3, 4, 5}) b.w.PictexLineStyle(t, false);
        b.w.PictexLineStyle(2, true);
        EXPECT_EQ(Lines(b.Written()),
                  (std::vector<std::string>{"\\setdots<2pt>", "\\setdashes", "\\setdashpattern<3pt,2pt,10pt,2pt>",
                                            "\\setdashpattern<3pt,2pt,10pt,2pt,3pt,2pt>", "\\setsolid",
                                            "\\setsolid"}));
    }
}

TEST(PictexPrimitives, PointListsAndMaskedCurves) {
    {
        Body b;
        b.w.PictexBeginPlot();
        b.w.PictexPlotPoint({1, 1});
        b.w.PictexEndPlot();
        EXPECT_EQ("", b.Written()) << "a single point writes nothing";
        b.w.PictexBeginPlot();
        b.w.PictexPlotPoint({1, 1});
        b.w.PictexPlotPoint({2, 0.5L});
        b.w.PictexEndPlot();
        // A list is a "\plot " line, then one line per point, then "/".
        EXPECT_EQ(Lines(b.Written()), (std::vector<std::string>{"\\plot ", "1.00000 1.00000", "2.00000 0.50000", "/"}));
    }
    // First and last visible, four hidden between: mask -1, 0, 1, 0, 1, -1.
    const Vec2 p[6] = {{0, 0}, {1, 0.5L}, {2, 0.25L}, {3, 1}, {4, 0.75L}, {5, 2}};
    // There are six points but the count passed is 5: the count is of segments, so points 0 to 5
    // are used.
    const unsigned char vis[6] = {1, 0, 0, 0, 0, 1};
    EXPECT_EQ((std::vector<int>{-1, 0, 1, 0, 1, -1}), VisibilityMask(vis, 5));
    {
        Body b;
        // In mode 1 the hidden stretch is drawn as separate two-point lists, points 1–2 and 3–4;
        // the visible end points 0 and 5 are not written.
        b.w.PictexMaskedCurve(p, vis, 5, 1);
        EXPECT_EQ(Lines(b.Written()),
                  (std::vector<std::string>{"\\plot ", "1.00000 0.50000", "2.00000 0.25000", "/", "\\plot ",
                                            "3.00000 1.00000", "4.00000 0.75000", "/"}));
    }
    {
        Body b;
        b.w.PictexMaskedCurve(p, vis, 5, 0);
        // 6 points plus the "\plot " and "/" lines make 8.
        EXPECT_EQ(8u, Lines(b.Written()).size()) << "one list of all six points";
    }
}

TEST(PictexPrimitives, LongPointListsGrowAndFarPointsAreClipped) {
    Body b;
    b.w.PictexBeginPlot();
    const int n = 20000;  // several times the collecting buffer
    for (int i = 0; i < n; ++i) b.w.PictexPlotPoint({-4 + i * 8.0L / n, 1});
    b.w.PictexEndPlot();
    const auto lines = Lines(b.Written());
    // Every x lies in -4..4, inside the view, so nothing is clipped: one line per point plus the
    // opening and closing lines.
    ASSERT_EQ(std::size_t(n) + 2, lines.size());
    EXPECT_EQ("\\plot ", lines.front());
    EXPECT_EQ("/", lines.back());

    // A curve that runs off to 1e300 and back: cut at the drawable box, in two lists.
    Body c;
    c.w.PictexBeginPlot();
    c.w.PictexPlotPoint({0, 0});
    c.w.PictexPlotPoint({1, 1e300L});
    c.w.PictexPlotPoint({2, 0});
    c.w.PictexPlotPoint({3, 0});
    c.w.PictexEndPlot();
    const std::string text = c.Written();
    // The far point must be cut at the limit rather than printed, so no exponent form and no long
    // number reaches TeX.
    EXPECT_EQ(std::string::npos, text.find("e+")) << text;
    for (const std::string& line : Lines(text)) EXPECT_LT(line.size(), 40u) << line;
    const auto cl = Lines(text);
    // Nine lines means two lists: "\plot ", (0,0), the cut point and "/", then "\plot ", the cut
    // point, (2,0), (3,0) and "/"; so cl[7] is the last point.
    ASSERT_EQ(9u, cl.size()) << text;
    EXPECT_EQ("0.00000 0.00000", cl[1]);
    EXPECT_EQ("3.00000 0.00000", cl[7]);
    const Real limit = b.w.LimitY();
    EXPECT_GT(limit, 100);
    // The limit in units times 0.8 cm per unit, converted to TeX points (72.27 per 2.54 cm), must
    // stay under TeX's largest dimension of about 16384 pt.
    EXPECT_LT(limit * 0.8L * 72.27L / 2.54L, 16384);  // within what TeX can hold
}

TEST(PictexPrimitives, MarkersAndMultiput) {
    // The marker code and flag choose the symbol; each marker is one \put line at the point.
    Body b;
    b.w.PictexMarker({1, 2}, 0, false);
    b.w.PictexMarker({1, 2}, 2, true);
    b.w.PictexMarker({1, 2}, 4, false);
    b.w.PictexMarker({1, 2}, 5, true);
    // A multiput writes a head line, one line per point and a closing "/", like a plot list.
    b.w.PictexMultiputBegin(3);
    b.w.PictexMultiputPoint({0, 0});
    b.w.PictexMultiputEnd();
    EXPECT_EQ(Lines(b.Written()), (std::vector<std::string>{"\\put {\\fiverm .} at 1.00000 2.00000",
                                                            "\\put {$\\scriptscriptstyle\\circ$} at 1.00000 2.00000",
                                                            "\\put {$\\scriptstyle\\bullet$} at 1.00000 2.00000",
                                                            "\\put {$\\circ$} at 1.00000 2.00000",
                                                            "\\multiput {$\\scriptstyle\\bullet$} at",
                                                            "0.00000 0.00000", "/"}));
}

TEST(PictexPrimitives, EscapedTexts) {
    struct Case {
        std::string in;
        bool math;
        std::string out;
    };
    const Case cases[] = {
        {"50% & #1", false, "50\\% \\& \\#1"},
        {"a_b^2 {x} ~\\", false, "a\\_b\\^{}2 $\\{$x$\\}$ \\~{}$\\backslash$"},
        {"x<y|z>", false, "x$<$y$|$z$>$"},
        {"\xe1\xf1\xfc\xb0", false, "\\'a\\~n\\\"u$^\\circ$"},
        {"\xed", false, "\\'\\i{}"},
        {"3\\pi/4", true, "3\\pi/4"},  // the program's own math is left alone
        {"-1.5%", true, "-1.5\\%"},
        {"\x96" "1", true, "\\hbox{--}1"},
        {"2\xb0", true, "2{^\\circ}"},
        {"tab\there", false, "tabhere"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, PictexWriter::PictexEscape(c.in, c.math)) << c.in;
    Body b;
    // PictexText puts the alignment string between the text and "at"; the math flag wraps the
    // escaped text in $...$.
    b.w.PictexText("x_1", "[lt]", {1, 2}, false);
    b.w.PictexText("-2", "[t]", {1, 2}, true);
    EXPECT_EQ(Lines(b.Written()), (std::vector<std::string>{"\\put {x\\_1} [lt] at 1.00000 2.00000",
                                                            "\\put {$-2$} [t] at 1.00000 2.00000"}));
}

// A label is the user's TeX: a sign takes its math form inside the user's own math and its text
// form outside it, so that neither breaks the formula nor needs one.
TEST(PictexPrimitives, SignsInTheUsersTexTakeTheFormOfWhereTheyStand) {
    struct Case {
        std::string in;
        bool math;
        std::string out;
    };
    // PictexUserTex keeps the user's TeX and only rewrites the high-byte signs, tracking $, $$ and
    // \( \) to know whether each sign stands inside a formula.
    const Case cases[] = {
        {"$x=30\xB0$", false, "$x=30{^\\circ}$"},
        {"30\xB0 \xB1 2", false, "30$^\\circ$ $\\pm$ 2"},
        {"$\xB1 2\xD7 3\xB2 \xB5 \xF7$ m\xB2", false, "${\\pm} 2{\\times} 3{^2} {\\mu} {\\div}$ m$^2$"},
        {"$\xF1$ \xF1", false, "$\\hbox{\\~n}$ \\~n"},
        {"5\\$ \xB1 1", false, "5\\$ $\\pm$ 1"},            // an escaped dollar opens no math
        {"\\(a\xB7" "b\\) \xB7", false, "\\(a{\\cdot}b\\) $\\cdot$"},
        {"$$ \xB0", false, "$$ $^\\circ$"},                    // an empty formula
        {"= 2\xB0 $\xB0$", true, "= 2{^\\circ} $$^\\circ$$"},  // a math label: its own $ leaves math
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, PictexWriter::PictexUserTex(c.in, c.math)) << c.in;
}

TEST(PictexPrimitives, ShadedPolygons) {
    {
        Body b;  // vertical left edge (0,-1)-(0,1), third corner (2,0)
        const Vec2 t[3] = {{0, -1}, {0, 1}, {2, 0}};
        // The shade grid line is written first; each column line is "x bottom top": at x = 0 it
        // runs from -1 to 1, and at the third corner x = 2 it narrows to 0..0.
        EXPECT_TRUE(b.w.PictexVShade(t, 3, true, 0));
        EXPECT_EQ(Lines(b.Written()), (std::vector<std::string>{"\\setshadegrid span <0.2pt>", "\\vshade",
                                                                "0.000000 -1.000000 1.000000",
                                                                "2.000000 0.000000 0.000000 /"}));
    }
    {
        Body b;  // a U lying on its side has two pieces in some columns: no columns, but rows
        const Vec2 u[8] = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {3, 2}, {3, 3}, {0, 3}};
        // When the columns fail, nothing is written at all, not even the shade grid line.
        EXPECT_FALSE(b.w.PictexVShade(u, 8, true, 0));
        EXPECT_EQ("", b.Written());
        EXPECT_FALSE(b.w.PictexVShade(u, 3, true, 1));
        // With the columns flag false the same U is shaded by rows, through \hshade.
        EXPECT_TRUE(b.w.PictexVShade(u, 8, false, 0));
        EXPECT_NE(std::string::npos, b.Written().find("\\hshade"));
    }
    {
        Body b;  // a square: columns at both ends
        const Vec2 sq[4] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
        // Code 3 gives the same 1.92 pt span as PictexShadeGrid(3); both vertical sides become
        // columns over 0..1.
        EXPECT_TRUE(b.w.PictexVShade(sq, 4, true, 3));
        EXPECT_EQ(Lines(b.Written()), (std::vector<std::string>{"\\setshadegrid span <1.9200000pt>", "\\vshade",
                                                                "0.000000 0.000000 1.000000",
                                                                "2.000000 0.000000 1.000000 /"}));
    }
}

TEST(PictexPrimitives, Arrowheads) {
    // These are the same corner offsets the reader test uses for the scene's filled x-axis
    // arrowhead.
    const Vec2 corners[2] = {{-0.3L, 0.135L}, {-0.3L, -0.135L}};
    {
        Body b;  // filled, pointing right: one shading group
        b.w.PictexArrowhead({1, 0}, {4, 0}, 0.3L, true, corners);
        const std::string t = b.Written();
        EXPECT_NE(std::string::npos, t.find("\\vshade"));
        // A filled head is one shading group: a second \vshade is not found.
        EXPECT_EQ(std::string::npos, t.find("\\vshade", t.find("\\vshade") + 1));
    }
    {
        Body b;  // degenerate direction: nothing
        b.w.PictexArrowhead({0, 0}, {4, 0}, 0.3L, true, nullptr);
        b.w.PictexArrowhead({0, 0}, {4, 0}, 0.3L, false, nullptr);
        EXPECT_EQ("", b.Written());
    }
    {
        Body b;  // open: length 0.3 units of 0.8 cm, from one pixel back
        b.w.PictexArrowhead({0, 2}, {0, 4}, 0.3L, false, nullptr);
        // Worked example: length 0.3 x 0.8 cm = 0.240 cm; the start is one pixel (0.02 units) back
        // from the tip at y = 4, which gives 3.98.
        EXPECT_EQ("\\arrow <0.240cm> [0.500,0.900] from 0.00000 3.98000 to 0.00000 4.00000\r\n", b.Written());
    }
    {
        // In a series the length follows the frame's scale like the points do: a view of
        // half-width 10 is drawn at half size.
        PictexSetup s = MakeSetup(kTexInsertable, 2);
        s.view = ExportView::FromCorners(-10, 10, -10, 10, 501, 501);
        Body b(s);
        b.w.SetFrameScale(0.5L);
        // Worked example: at scale 0.5 the tip (0,8) maps to (0,4) and the length 0.6 to 0.3
        // units, i.e. 0.24 cm; a pixel of this view is 20/500 = 0.04, halved to 0.02, which again
        // gives 3.98.
        b.w.PictexArrowhead({0, 2}, {0, 8}, 0.6L, false, nullptr);
        EXPECT_EQ("\\arrow <0.240cm> [0.500,0.900] from 0.00000 3.98000 to 0.00000 4.00000\r\n", b.Written());
    }
}

TEST(PictexPrimitives, SeriesTransformAndFrame) {
    PictexSetup s = MakeSetup(kTexInsertable, 3);
    Body b(s);
    // Panned by (1, 0): the point (1, 0) is the centre of the shared box.
    b.w.SetView(ExportView::FromCorners(-4, 6, -5, 5, 501, 501));
    // Scale 1 keeps sizes, so only the pan moves the marker from (1,0) to (0,0).
    b.w.SetFrameScale(1);
    b.w.PictexMarker({1, 0}, 5, false);
    // The frame is the shared box -5..5, drawn as four rules going down, right, up and left from
    // the top-left corner.
    b.w.PictexFrame();
    EXPECT_EQ(Lines(b.Written()), (std::vector<std::string>{"\\put {$\\bullet$} at 0.00000 0.00000",
                                                            "\\putrule from -5.00000 5.00000 to -5.00000 -5.00000",
                                                            "\\putrule from -5.00000 -5.00000 to 5.00000 -5.00000",
                                                            "\\putrule from 5.00000 -5.00000 to 5.00000 5.00000",
                                                            "\\putrule from 5.00000 5.00000 to -5.00000 5.00000"}));
}

TEST(PictexFile, AnimationWrapper) {
    EXPECT_EQ(Lines(PictexWriter::AnimateInline("fig", 3, 1)),
              (std::vector<std::string>{"\\begin{animateinline}[poster=first,controls]{1}", "\\input{fig0}",
                                        "\\newframe", "\\input{fig1}", "\\newframe", "\\input{fig2}",
                                        "\\end{animateinline}"}));
    EXPECT_EQ("\\input{fig11}", Lines(PictexWriter::AnimateInline("fig", 12, 2))[23]);
}

// Runs the generic ExportWriter calls through the PiCTeX writer and compares the whole frame with
// a stored file.
TEST(PictexFile, GoldenFrame) {
    PictexSetup s = MakeSetup(kTexStandalone);
    s.boxNumber = 2;
    PictexWriter w(s);
    w.BeginFrame(s.view);
    w.Comment("x axis begin");
    w.PictexRule({-5, 0}, {5, 0}, true);
    w.Segment({-5, 1}, {5, 1}, {TColor(0), 1, 1});
    const Vec2 curve[4] = {{-2, 1}, {-1, 0.5L}, {0, 0}, {1, -0.5L}};
    // The count 3 covers the four points, since the count is of segments.
    w.Polyline(curve, 3, {TColor(0), 1, 0});
    w.Marker({1, 1}, 1, 3, TColor(0));
    // Text is placed by pixel: (250, 250) is the middle of the 501 x 501 area.
    w.Text(250, 250, "Gr\xe1" "fico 50%", {60, 14}, ExportFont{}, TColor(0), 1, -1, nullptr, false);
    const Vec2 region[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 2}};
    w.Polygon(region, 4, false, TColor(0), -1, TColor(0), 0);
    w.Border(1, TColor(0));
    EXPECT_TRUE(test::MatchesGolden("golden_frame.tex", w.FinishFrame()));
}

}  // namespace
}  // namespace marlith
