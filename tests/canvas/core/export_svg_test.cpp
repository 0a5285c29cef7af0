/*
 * Checks the text the SVG writer produces: the file header and trailer, single primitives (lines,
 * paths, masked curves, hatched polygons, rectangles, circles, markers, texts), frame series and
 * one whole frame against a golden file. Most checks build a Body, whose constructor begins a
 * frame so that Written returns only what the test's own calls add after the header. Lines splits
 * that text at CR LF and flags any line that lacks it. Expected pixel coordinates come from the
 * 641 by 481 view built by View.
 */
#include <gtest/gtest.h>

#include "tests/canvas/core/export_test_support.h"

#include <string>
#include <vector>

#include "canvas/core/export_svg.h"
#include "tests/canvas/core/export_golden.h"

namespace marlith {
namespace {

constexpr TColor kRed(255, 0, 0);
constexpr TColor kBlue(0, 0, 255);

// Sixteen world units across 640 pixel steps give 40 pixels per unit, so x = -5 maps to (-5 + 8) *
// 40 = 120, and x = 0 and y = 0 map to 320 and 240.
ExportView View() { return ExportView::FromCorners(-8, 8, -6, 6, 641, 481); }

// The setup's size matches the view's 641 by 481 pixels, which puts a full-area marker at the 0 to
// 641 and 0 to 481 edges.
struct Body : marlith::test::FrameBody<SvgWriter> {
    Body() : FrameBody(SvgSetup{641, 481, 1, "t"}, View()) {}
};

using marlith::test::Lines;

TEST(SvgFile, HeaderAndTrailer) {
    SvgWriter w(SvgSetup{640, 480, 1, "Osbrell 2D plotter"});
    w.BeginFrame(View());
    EXPECT_EQ(Lines(w.FinishFrame()),
              (std::vector<std::string>{"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>",
                                        "<svg version=\"1.1\"", "baseProfile=\"full\"",
                                        "width=\"640\" height=\"480\"",
                                        "viewBox=\"0 0 640 480\" preserveAspectRatio=\"xMidYMid meet\"",
                                        "xmlns=\"http://www.w3.org/2000/svg\"",
                                        "xmlns:xlink=\"http://www.w3.org/1999/xlink\"",
                                        "xmlns:ev=\"http://www.w3.org/2001/xml-events\">",
                                        "<title>Osbrell 2D plotter</title>", "</svg>"}));
}

TEST(SvgPrimitives, LinesAndPaths) {
    Body b;
    // A style with 0 in its second field is written 1px wide, and 2 in its third field adds the
    // dash array 20,8.
    b.w.SvgLine(10, 20, 30, 40, {kRed, 0, 2});
    // Each colour channel becomes two lower-case hex digits, so (10, 0, 255) is #0a00ff.
    b.w.SvgLine(10, 20, 30, 40, {TColor(10, 0, 255), 3, 0});
    b.w.SvgLine(10, 20, 30, 40, {kRed, 1, -1});  // no line type: nothing
    const TPoint p[3] = {{10, 20}, {30, 40}, {50, 60}};
    // The count is the last index, not the number of points: 2 writes all three points, and 0
    // leaves a single point.
    b.w.SvgPath(p, 2, kBlue, 2);
    b.w.SvgPath(p, 0, kBlue, 2);  // one point: nothing
    EXPECT_EQ(Lines(b.Written()),
              (std::vector<std::string>{
                  "<line x1=\"10\" y1=\"20\" x2=\"30\" y2=\"40\" stroke=\"#ff0000\" stroke-width=\"1px\" "
                  "stroke-dasharray=\"20,8\" />",
                  "<line x1=\"10\" y1=\"20\" x2=\"30\" y2=\"40\" stroke=\"#0a00ff\" stroke-width=\"3px\" />",
                  "<path d=\"M 10 20 L 30 40 50 60\" fill=\"none\" stroke=\"#0000ff\" stroke-width=\"2px\" />"}));
    Body w;  // world points beyond the area land one pixel outside it
    w.w.SvgWorldLine({-100, 0}, {100, 0}, {kRed, 1, 0});
    // World x of -100 and 100 come out at -1 and 642, while y = 0 maps to row 240.
    EXPECT_NE(std::string::npos, w.Written().find("x1=\"-1\" y1=\"240\" x2=\"642\" y2=\"240\""));
}

// A series lends each frame's text from one kept buffer: a frame holds nothing of the one before
// it, and is the text a fresh writer hands over for the same drawing.
TEST(SvgFile, SeriesFramesFromOneBuffer) {
    const TPoint p[4] = {{1, 2}, {-3, 40}, {567, 8}, {9, 10}};
    // Frame 0 draws a longer path and an extra one, so any text left over from frame 0 would make
    // frame 1 differ from the fresh writer's text.
    const auto draw = [&p](SvgWriter& w, int frame) {
        w.BeginFrame(View());
        w.SvgPath(p, 3 - frame, TColor(0x12, 0xab, 0xcd), 12, frame == 0 ? "MLML" : "");
        if (frame == 0) w.SvgPath(p, 1, kRed, 1);
    };
    SvgWriter series(SvgSetup{641, 481, 2, "t"});
    for (int frame = 0; frame < 2; ++frame) {
        SvgWriter fresh(SvgSetup{641, 481, 2, "t"});
        draw(fresh, frame);
        const std::string expected = fresh.FinishFrame();
        draw(series, frame);
        // EndFrame must give exactly what FinishFrame gives on a new writer with the same drawing,
        // for both the first and the reused frame.
        EXPECT_EQ(std::string(series.EndFrame()), expected) << "frame " << frame;
    }
    // After the last EndFrame, Output still holds frame 1's path: its last index of 2 gives the
    // three points M 1 2 L -3 40 567 8.
    EXPECT_NE(std::string::npos,
              series.Output().find("<path d=\"M 1 2 L -3 40 567 8\" fill=\"none\" stroke=\"#12abcd\" "
                                   "stroke-width=\"12px\" />"));
}

TEST(SvgPrimitives, MaskedCurves) {
    std::vector<Vec2> p;
    for (int i = 0; i < 6; ++i) p.push_back({-5.0L + i, 0});
    const unsigned char all[6] = {1, 1, 1, 1, 1, 1};
    Body a;
    // A last index of 5 covers all six points, from x = -5 to x = 0, at pixels 120 to 320 in steps
    // of 40, and the d text starts with a space.
    a.w.SvgMaskedCurve(p.data(), all, 5, {kRed, 1, 2}, 1);
    EXPECT_EQ("<path d=\" M 120 240 L 160 240 200 240 240 240 280 240 320 240\" fill=\"none\" stroke=\"#ff0000\" "
              "stroke-width=\"1px\" />\r\n",
              a.Written());
    const unsigned char hidden[6] = {1, 0, 0, 0, 0, 1};
    Body h;
    h.w.SvgMaskedCurve(p.data(), hidden, 5, {kRed, 1, 0}, 1);
    // With this mask and the solid style, the path keeps only the inner points x = -4 to -1 (160
    // to 280) and writes them as two separate two-point runs.
    EXPECT_NE(std::string::npos, h.Written().find("d=\" M 160 240 L 200 240 M 240 240 L 280 240\""));
}

TEST(SvgPrimitives, HatchPatternsAndAreas) {
    Body b;
    const TPoint tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    // Each polygon written here is preceded by a defs block with its pattern, so each takes six
    // lines, and the third call adds none, giving 12.
    b.w.SvgPolygon(tri, 3, false, kRed, -1, kBlue, 1);
    b.w.SvgPolygon(tri, 3, false, kRed, 2, kBlue, 2);
    b.w.SvgPolygon(tri, 3, true, kRed, -1, kBlue, 0);  // nothing
    const auto l = Lines(b.Written());
    ASSERT_EQ(12u, l.size());
    EXPECT_EQ("<defs>", l[0]);
    EXPECT_EQ("<pattern id=\"fpat000\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"10\" height=\"10\">",
              l[1]);
    EXPECT_EQ("<g style=\"fill:#ff0000; stroke:#ff0000; stroke-width:1px\"> <path d=\"M0,10 l10,-10\"/></g>", l[2]);
    EXPECT_EQ("</pattern>", l[3]);
    EXPECT_EQ("</defs>", l[4]);
    EXPECT_EQ("<polygon fill=\"url(#fpat000)\" stroke=\"#ff0000\" stroke-width=\"1px\" points=\"0,0 10,0 0,10\" />",
              l[5]);
    // The second pattern is 8 pixels wide, not 10, and its group strokes in the second colour with
    // a horizontal and a vertical line.
    EXPECT_NE(std::string::npos, l[7].find("id=\"fpat001\"")) << "the next pattern gets the next number";
    EXPECT_NE(std::string::npos, l[7].find("width=\"8\""));
    EXPECT_EQ("<g style=\"fill:#ff0000; stroke:#0000ff; stroke-width:1px\"> <path d=\"M0,4 l8,0\"/><path "
              "d=\"M4,0 l0,8\"/></g>",
              l[8]);
    // The counter keeps the number of patterns written, and it sets the next id: fpat000, then
    // fpat001.
    EXPECT_EQ(2, b.w.PatternCounter());

    Body r;
    // A width of -20 comes out as 20 with x kept at 5, and the two trailing radii 3 and 4 become
    // rx and ry.
    r.w.SvgRect(5, 6, -20, 10, false, kRed, -1, kBlue, 3, 4, 0);
    const RgbLineStyle outline{kBlue, 0, 0};
    // An outline with width 0 is still drawn 1px wide, and with no fill style the fill is none;
    // the call with neither style writes nothing.
    r.w.SvgCircle(10, 10, 5, &outline, nullptr, 0);
    r.w.SvgCircle(10, 10, 5, nullptr, nullptr, 0);
    EXPECT_EQ(Lines(r.Written()),
              (std::vector<std::string>{"<rect x=\"5\" y=\"6\" width=\"20\" height=\"10\" fill=\"#ff0000\" "
                                        "stroke=\"#ff0000\" stroke-width=\"1px\" rx=\"3\" ry=\"4\" />",
                                        "<circle cx=\"10\" cy=\"10\" r=\"5\" fill=\"none\" stroke=\"#0000ff\" "
                                        "stroke-width=\"1px\" />"}));
}

TEST(SvgPrimitives, MarkerShapes) {
    Body b;
    // Shape 13 is a cross through (100, 50) that spans the whole area, from 0 to 481 and from 0 to
    // 641.
    b.w.SvgMarker(100, 50, 13, 3, kRed);
    // Shape 0 with size 3 is a filled square from 97 to 103 around the point.
    b.w.SvgMarker(100, 50, 0, 3, kRed);
    b.w.SvgMarker(100, 50, 14, 3, kRed);  // no such shape
    EXPECT_EQ(Lines(b.Written()),
              (std::vector<std::string>{"<path d=\"M 100 0 L 100 481 M 0 50 L 641 50\" fill=\"none\" "
                                        "stroke=\"#ff0000\" stroke-width=\"1px\" />",
                                        "<rect x=\"97\" y=\"47\" width=\"6\" height=\"6\" fill=\"#ff0000\" "
                                        "stroke=\"#ff0000\" stroke-width=\"1px\" />"}));
    Body out;  // a world point outside the area: no symbol
    // World x = 9 lies beyond the view's x range of -8 to 8.
    out.w.SvgMarkerAt({9, 0}, 1, 3, kRed);
    EXPECT_EQ("", out.Written());
}

TEST(SvgPrimitives, TextsEscapedRotatedAndSized) {
    Body b;
    // An angle of 450 is written as rotate(-45) inside a translated group, and font size 10 is
    // written as 13.
    b.w.SvgTextWithFont(100, 100, "a<b & \xf1", {40, 20}, kRed, "Arial", 10, 700, 1, -1, false, 450, nullptr);
    b.w.SvgTextWithFont(100, 100, "x", {10, 20}, kRed, "Times New Roman", 12, 400, 1, -1, true, 0, nullptr);
    // The unrotated text has no group: font size 12 is written as 16, its y is 100 + 16, and
    // italic adds font-style.
    EXPECT_EQ(Lines(b.Written()),
              (std::vector<std::string>{"<g transform=\"translate(111,111) rotate(-45)\">",
                                        "<text x=\"0\" y=\"0\" font-family=\"Arial\" font-size=\"13\" "
                                        "font-weight=\"700\" fill=\"#ff0000\" text-anchor=\"start\"> a&lt;b &amp; "
                                        "&#241; </text>",
                                        "</g>",
                                        "<text x=\"100\" y=\"116\" font-family=\"Times New Roman\" font-size=\"16\" "
                                        "font-weight=\"400\" font-style=\"italic\" fill=\"#ff0000\" "
                                        "text-anchor=\"start\"> x </text>"}));
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"\xa5", "&#960;"},          // the program's pi sign
        {"\xb0", "&#176;"},          // degree, not a raw byte
        {"\x96", "&#8211;"},         // en dash from the code page
        {"\x81", "?"},               // undefined in the code page
        {"a\x01" "b", "ab"},         // control characters cannot appear in XML
        {"\"q\" > p", "&quot;q&quot; &gt; p"},
    };
    // Each case feeds single bytes through the escaping alone, outside any text element.
    for (const Case& c : cases) EXPECT_EQ(c.out, SvgWriter::SvgEscapeText(c.in)) << c.in;
}

TEST(SvgFile, GoldenFrame) {
    SvgWriter w(SvgSetup{641, 481, 1, "Osbrell"});
    w.BeginFrame(View());
    w.Background(false, TColor(255, 255, 255), TColor(0));
    w.Segment({-8, 0}, {8, 0}, {TColor(0), 2, 0});
    w.Segment({-8, 1}, {8, 1}, {kBlue, 1, 3});
    const Vec2 curve[3] = {{-2, 1}, {0, 0}, {2, 1}};
    w.Polyline(curve, 2, {kRed, 2, 0});
    // Marker shapes 0 to 12 are placed one unit apart, from x = -6 to x = 6, so each shape is
    // drawn once in the golden frame.
    for (int m = 0; m <= 12; ++m) w.Marker({-6.0L + m, -2}, m, 3, kBlue);
    const Vec2 area[4] = {{1, 0}, {3, 0}, {3, 2}, {1, 1}};
    w.Polygon(area, 4, false, kRed, 1, TColor(0), 4);
    const TColor bg(255, 255, 0);
    w.Text(100, 100, "f(x) \xb1" "1", {60, 14}, ExportFont{}, TColor(0), 1, -1, &bg, false);
    w.Border(1, TColor(0));
    // MatchesGolden compares the whole frame text, header and trailer included, with the stored
    // file.
    EXPECT_TRUE(test::MatchesGolden("golden_frame.svg", w.FinishFrame()));
}

}  // namespace
}  // namespace marlith
