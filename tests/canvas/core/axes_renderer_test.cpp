#include "canvas/core/axes_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "canvas/core/export_surfaces.h"
#include "tests/canvas/core/export_test_support.h"
#include "tests/canvas/core/recording_surface.h"

namespace marlith {
namespace {

using test::RecordedLine;
using test::RecordingDevice;
using test::RecordingSurface;

constexpr Real kPiL = 3.14159265358979323846L;

// A 501 x 501 window with the default view (-5..5) and the settings of a reset view.
CanvasState DefaultScene() {
    CanvasState st;
    st.area.width = st.area.height = 501;
    RecomputeView(st.view, st.area);
    AxisSettings& s = st.axis;
    s.arrows = s.ticks = s.axes = s.labels = 1;
    s.decimalsX = s.decimalsY = 0;
    s.axesMode = kAxesBoth;
    s.scaleFlags = kNumbersOnX | kNumbersOnY;
    s.gridFlags = 15;
    FitTickSpacing(st.view, st.area, st.axis, st.ticks);
    st.geom = ComputeTickGeometry(st.view, st.axis, st.render.gridMarkSize);
    return st;
}

void Refit(CanvasState& st) {
    FitTickSpacing(st.view, st.area, st.axis, st.ticks);
    st.geom = ComputeTickGeometry(st.view, st.axis, st.render.gridMarkSize);
}

bool SameStyle(const LineStyle& a, const LineStyle& b) {
    return a.ColourIndex == b.ColourIndex && a.Width == b.Width && a.LineType == b.LineType;
}

bool IsHorizontal(const RecordedLine& l) { return l.y0 == l.y1; }

struct Drawn {
    explicit Drawn(const CanvasState& st) : dev(st.view, st.area) {}
    RecordingDevice dev;
    TRect first{-1, 0, 0, 0};
};

TEST(Markers, ShapesAndUnknownCodes) {
    CanvasState st = DefaultScene();
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawMarker(10, 20, kMarkerFilledSquare, 0);
    ASSERT_EQ(d.dev.rectangles.size(), 1u);
    EXPECT_EQ(d.dev.rectangles[0], (TRect{10, 20, 11, 21}));  // one pixel
    r.DrawMarker(10, 20, kMarkerTriangleUp, 3);
    ASSERT_EQ(d.dev.polygons.size(), 1u);
    EXPECT_EQ(d.dev.polygons[0][2], (TPoint{10, 17}));
    const std::size_t before = d.dev.calls.size();
    r.DrawMarker(10, 20, 13, 3);
    r.DrawMarker(10, 20, -1, 3);
    EXPECT_EQ(d.dev.calls.size(), before);
    r.DrawMarker(10, 20, kMarkerArrowFromBelow, 2);
    EXPECT_EQ(d.dev.lines.back().x1, 8);
    EXPECT_EQ(d.dev.lines[d.dev.lines.size() - 3].y1, 26);
    // While printing the half-size follows the print scale.
    st.area.printing = true;
    st.area.printScale = 3;
    AxesRenderer p(st, d.dev, d.first);
    p.DrawMarker(100, 100, kMarkerFilledCircle, 2);
    EXPECT_EQ(d.dev.ellipses.back(), (TRect{94, 94, 107, 107}));
}

TEST(LabelBox, AlignmentAndVisibilityAtTheRightEdge) {
    CanvasState st = DefaultScene();
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    std::string text = "12";
    Vec2 anchor{5, 0};
    TRect box;
    EXPECT_FALSE(r.LabelBox(text, anchor, 1, 0, box));
    anchor = {5, 0};
    EXPECT_TRUE(r.LabelBox(text, anchor, -1, 0, box));
    EXPECT_EQ(box, (TRect{486, 244, 500, 257}));
    EXPECT_NEAR(double(anchor.x), double(PixelToWorldX(st.view, st.area, 486)), 1e-15);
    // The chosen minus sign replaces "-".
    st.render.minusOn = 1;
    AxesRenderer m(st, d.dev, d.first);
    text = "-3";
    anchor = {0, 0};
    m.LabelBox(text, anchor, 0, -1, box);
    EXPECT_EQ(text, "\x96" "3");
}

TEST(GridLines, QuadrantsAndKinds) {
    struct Case {
        std::int16_t flags;
        int horizontal, vertical;
    } cases[] = {{15, 0, 0}, {31, 11, 11}, {17, 6, 6}, {16 + 4, 5, 5}};
    for (const auto& c : cases) {
        CanvasState st = DefaultScene();
        st.axis.gridFlags = c.flags;
        const AxisPens pens = ComputeAxisPens(st);
        Drawn d(st);
        AxesRenderer r(st, d.dev, d.first);
        r.DrawGridLines(pens.gridStyle, pens.thinStyle);
        const int h = int(std::count_if(d.dev.lines.begin(), d.dev.lines.end(), IsHorizontal));
        EXPECT_EQ(h, c.horizontal) << c.flags;
        EXPECT_EQ(int(d.dev.lines.size()) - h, c.vertical) << c.flags;
        if (c.flags == 17) {
            for (const auto& l : d.dev.lines) {
                if (IsHorizontal(l)) {
                    EXPECT_EQ(l.x0, 250);  // from x = 0 rightwards
                    EXPECT_EQ(l.x1, 499);
                    EXPECT_LE(l.y0, 250);  // above the x axis
                }
            }
        }
    }
}

TEST(GridLines, EdgesAndMinorLines) {
    CanvasState st = DefaultScene();
    st.axis.gridFlags = 31;
    st.axis.labelFreqY = 3;
    st.render.gridWidthScreen = 2;  // minor lines one pixel, major two
    const AxisPens pens = ComputeAxisPens(st);
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawGridLines(pens.gridStyle, pens.thinStyle);
    bool bottom = false, top = false;
    for (const auto& l : d.dev.lines) {
        if (IsHorizontal(l)) {
            const int index = (250 - l.y0) / 50;
            EXPECT_TRUE(test::SamePen(l.pen, index % 3 == 0 ? pens.gridPen : pens.thinGridPen)) << index;
            bottom |= l.y0 == 500;
            top |= l.y0 == 0;
        } else {
            EXPECT_TRUE(test::SamePen(l.pen, pens.gridPen));
        }
    }
    EXPECT_FALSE(bottom);  // a line on the bottom edge is not drawn
    EXPECT_TRUE(top);      // one on the top edge is
    // While printing every line uses the grid pen.
    st.area.printing = true;
    Drawn p(st);
    AxesRenderer rp(st, p.dev, p.first);
    const AxisPens printed = ComputeAxisPens(st);
    rp.DrawGridLines(printed.gridStyle, printed.thinStyle);
    for (const auto& l : p.dev.lines) EXPECT_TRUE(test::SamePen(l.pen, printed.gridPen));
}

TEST(PolarGrid, OriginInsideGivesFullCirclesAndRays) {
    for (std::int16_t mode : {kAxesBoth, kAxesNone}) {
        CanvasState st = DefaultScene();
        st.axis.gridFlags = 15 + kGridPolar;
        st.axis.axesMode = mode;
        Drawn d(st);
        AxesRenderer r(st, d.dev, d.first);
        r.DrawPolarGrid(ComputeAxisPens(st).gridStyle);
        EXPECT_EQ(d.dev.ellipses.size(), 7u);  // radius 1..7 < sqrt(50)
        EXPECT_TRUE(d.dev.arcs.empty());
        EXPECT_EQ(d.dev.ellipses[0], (TRect{200, 200, 301, 301}));
        EXPECT_EQ(d.dev.lines.size(), mode == kAxesNone ? 12u : 11u);
        // The ray at 90 degrees runs up from the origin to one pixel inside the top.
        bool up = false;
        for (const auto& l : d.dev.lines) up |= l.x0 == 250 && l.x1 == 250 && l.y1 == 1;
        EXPECT_TRUE(up);
    }
}

TEST(PolarGrid, ViewInTheFirstQuadrantDrawsArcs) {
    CanvasState st = DefaultScene();
    SetView(st.view, st.area, 3.5L, 3.5L, 1.5L, 1.5L, true);  // 2..5 x 2..5
    st.axis.gridFlags = kGridPolar;
    Refit(st);
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawPolarGrid(ComputeAxisPens(st).gridStyle);
    EXPECT_TRUE(d.dev.ellipses.empty());
    // Nearest distance sqrt(8) = 2.83: circles 3..7 (farthest sqrt(50) = 7.07).
    ASSERT_EQ(d.dev.arcs.size(), 5u);
    EXPECT_EQ(d.dev.arcs[0].right - d.dev.arcs[0].left, 6 * 500 / 3 + 1);
}

TEST(GridMarks, CrossSizesFollowTheGridWidth) {
    for (std::int16_t width : {1, 2}) {
        CanvasState st = DefaultScene();
        st.axis.gridPoints = 1;
        st.render.gridWidthScreen = width;
        const AxisPens pens = ComputeAxisPens(st);
        Drawn d(st);
        AxesRenderer r(st, d.dev, d.first);
        r.DrawGridMarks(pens.gridStyle);
        // Rows strictly inside the view (9), columns including its edges (11); two strokes each.
        ASSERT_EQ(d.dev.lines.size(), 2u * 99u);
        const RecordedLine& hs = d.dev.lines[0];
        const RecordedLine& vs = d.dev.lines[1];
        const int extra = 2 * width - 2;
        EXPECT_EQ(hs.x1 - hs.x0, 5 + extra);
        EXPECT_EQ(hs.x1, 0 + 3);  // x = -5 is column 0
        EXPECT_EQ(vs.y0, hs.y0 - 2 - extra);
    }
}

TEST(GridMarks, ViewStartingBetweenTicksKeepsAllRows) {
    CanvasState st = DefaultScene();
    SetView(st.view, st.area, 5.3L, 0, 5, 5, true);  // x from 0.3
    st.axis.gridPoints = 1;
    Refit(st);
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawGridMarks(ComputeAxisPens(st).gridStyle);
    // Columns 1..10 (0 lies left of the view), rows -4..4.
    EXPECT_EQ(d.dev.lines.size(), 2u * 10u * 9u);
}

TEST(Axes, TicksSkipTheOriginWhenBothAxesShow) {
    CanvasState st = DefaultScene();
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    const AxisPens pens = ComputeAxisPens(st);
    r.DrawAxis(Axis::X, pens.axisStyle);
    // Axis line, two arrowhead sides, ten ticks.
    int ticks = 0;
    for (const auto& l : d.dev.lines)
        if (l.x0 == l.x1 && l.y0 == 255 && l.y1 == 244) {
            ++ticks;
            EXPECT_NE(l.x0, 250);
        }
    EXPECT_EQ(ticks, 10);
    ASSERT_FALSE(d.dev.lines.empty());
    EXPECT_EQ(d.dev.lines[0].x0, 1);    // -5 + 0.002 * 5 is column 0.5 and a little
    EXPECT_EQ(d.dev.lines[0].x1, 499);  // 5 - 0.01 is column 499.5
    // Arrowhead: tip one pixel left of the axis end, sides back by 7 pixels.
    const RecordedLine& side = d.dev.lines[1];
    EXPECT_EQ(side.x1 - side.x0, 7);
    EXPECT_EQ(std::abs(side.y1 - side.y0), 3);
}

TEST(Axes, XOnlyModeTicksAndLabelsTheOrigin) {
    CanvasState st = DefaultScene();
    st.axis.axesMode = kAxesXOnly;
    st.axis.labelsWithAxesX = 1;
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawAxis(Axis::X, ComputeAxisPens(st).axisStyle);
    r.DrawAxis(Axis::Y, ComputeAxisPens(st).axisStyle);
    EXPECT_NE(d.dev.FindText("0"), nullptr);
    EXPECT_NE(d.dev.FindText("-4"), nullptr);
    int vertical = 0;
    for (const auto& l : d.dev.lines) vertical += l.x0 == l.x1 && l.y0 == 255;
    EXPECT_EQ(vertical, 11);
    // No y axis line.
    for (const auto& l : d.dev.lines) EXPECT_FALSE(l.x0 == 250 && l.x1 == 250 && l.y1 < 10);
}

TEST(Axes, PolarModeStartsAtZeroWithoutYAxis) {
    CanvasState st = DefaultScene();
    st.axis.axesMode = kAxesPolar;
    st.axis.labelsWithAxesX = 1;
    st.axis.labelsWithAxesY = 1;
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawAxis(Axis::X, ComputeAxisPens(st).axisStyle);
    r.DrawAxis(Axis::Y, ComputeAxisPens(st).axisStyle);
    EXPECT_EQ(d.dev.lines[0].x0, 250);
    EXPECT_EQ(d.dev.FindText("-1"), nullptr);
    EXPECT_NE(d.dev.FindText("1"), nullptr);
    for (const auto& l : d.dev.lines) EXPECT_FALSE(l.y0 == l.y1 && l.x0 == 245);  // no y ticks
}

TEST(Axes, GridRangeWithoutZeroHidesTheXAxisButNotFrameNumbers) {
    CanvasState st = DefaultScene();
    st.view.gridRangeOn = 1;
    st.view.gridRange = {-4, 4, 1, 4};
    st.axis.labelsWithAxesX = 1;
    Refit(st);
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawAxis(Axis::X, ComputeAxisPens(st).axisStyle);
    EXPECT_TRUE(d.dev.lines.empty());
    EXPECT_TRUE(d.dev.texts.empty());
    st.axis.scaleFlags |= kNumbersOnFrame;
    Drawn f(st);
    AxesRenderer rf(st, f.dev, f.first);
    rf.DrawAxis(Axis::X, ComputeAxisPens(st).axisStyle);
    EXPECT_TRUE(f.dev.lines.empty());
    EXPECT_FALSE(f.dev.texts.empty());
}

// The background layer on the export surfaces: each format takes the drawing its own way.
TEST(Axes, ExportSurfacesTakeTheBackgroundInTheirFormats) {
    CanvasState st = DefaultScene();
    st.axis.gridFlags = 31 + kGridDotted + kGridPolar;
    st.axis.gridPoints = 1;
    const AxisPens pens = ComputeAxisPens(st);
    EXPECT_EQ(pens.gridStyle.LineType, LineDashed);
    const ExportView view = ExportViewOf(st.view, st.area);
    Palette palette;
    test::FixedMeasure measure;
    auto draw = [&](ExportWriter& w, DrawingSurface& s) {
        w.BeginFrame(view);
        TRect first{-1, 0, 0, 0};
        AxesRenderer r(st, s, first);
        r.DrawBackground(pens);
        return w.Output();
    };
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    {
        EpsSetup setup;
        setup.view = view;
        EpsWriter w(setup);
        EpsSurface s(w, palette, measure);
        const std::vector<std::string> lines = test::Lines(draw(w, s));
        std::vector<std::string> comments;
        for (const auto& l : lines)
            if (l.rfind("% ", 0) == 0) comments.push_back(l);
        const std::vector<std::string> want = {"% x axis begin", "% x axis end", "% x-ticks begin", "% x-ticks end",
                                               "% y axis begin", "% y axis end", "% y-ticks begin", "% y-ticks end"};
        EXPECT_EQ(comments, want);
    }
    {
        PictexSetup setup;
        setup.view = view;
        PictexWriter w(setup);
        PictexSurface s(w, palette, measure);
        const std::string out = draw(w, s);
        const std::size_t dots = out.find("\\setdots"), solid = out.find("\\setsolid");
        ASSERT_NE(dots, std::string::npos);
        EXPECT_LT(dots, out.find("\\putrule"));
        EXPECT_LT(dots, solid);
        // Grid marks as dots after the grid, in the solid pattern; the arrowheads as arrows.
        EXPECT_LT(solid, out.find("\\put {\\fiverm .}"));
        EXPECT_EQ(count(out, "\\put {\\fiverm .}"), 99);
        EXPECT_EQ(count(out, "\\arrow"), 2);
    }
    {
        SvgWriter w(SvgSetup{501, 501, 1, "ejes"});
        SvgSurface s(w, palette, measure);
        const std::string out = draw(w, s);
        EXPECT_EQ(out.find('%'), std::string::npos);
        // The grid's lines and the polar grid's rays are lines; its circles stay on the screen.
        EXPECT_EQ(out.find("<circle"), std::string::npos);
        EXPECT_EQ(out.find("<ellipse"), std::string::npos);
    }
}

// A style in the window's background index is written in contrast (black on a light
// background, white on black); other indexes keep their palette colours.
TEST(Axes, ExportSurfacesDrawTheBackgroundsIndexInContrast) {
    Palette palette;
    test::FixedMeasure measure;
    const struct {
        std::int16_t axisIndex;
        int background;
        const char* svgStroke;
        const char* epsColour;
    } kCases[] = {
        {19, 19, "stroke=\"#000000\"", "0.000 0.000 0.000 setrgbcolor"},  // light grey on itself
        {0, 0, "stroke=\"#ffffff\"", "1.000 1.000 1.000 setrgbcolor"},    // black on black
        {19, 1, "stroke=\"#c0c0c0\"", "0.753 0.753 0.753 setrgbcolor"},   // on white the grey stays
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.background);
        CanvasState st = DefaultScene();
        st.colours.axisIndex = c.axisIndex;
        const AxisPens pens = ComputeAxisPens(st);
        const ExportView view = ExportViewOf(st.view, st.area);
        {
            SvgWriter w(SvgSetup{501, 501, 1, "ejes"});
            SvgSurface s(w, palette, measure, c.background);
            w.BeginFrame(view);
            TRect first{-1, 0, 0, 0};
            AxesRenderer(st, s, first).DrawBackground(pens);
            const std::string out = w.Output();
            EXPECT_NE(std::string::npos, out.find(c.svgStroke)) << out.substr(0, 600);
        }
        {
            EpsSetup setup;
            setup.view = view;
            EpsWriter w(setup);
            EpsSurface s(w, palette, measure, c.background);
            w.BeginFrame(view);
            TRect first{-1, 0, 0, 0};
            AxesRenderer(st, s, first).DrawBackground(pens);
            const std::string out = w.Output();
            EXPECT_NE(std::string::npos, out.find(c.epsColour)) << out.substr(0, 600);
        }
    }
}

// The tick labels and axis names take the colour of the axes' lines: on a page printed without
// colour they are black like the lines, not the light grey of the axes' element colour.
TEST(TickLabels, TextsFollowTheAxesOnScreenAndOnPaper) {
    const TColor grey(192, 192, 192), black(0, 0, 0);
    const struct {
        bool printing, colourPrinter, drawAllBlack;
        TColor want;
    } kCases[] = {
        {false, false, false, grey},  // the contrast colour the window resolved
        {true, false, false, black},
        {true, true, false, grey},
        {false, false, true, black},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.printing << c.colourPrinter << c.drawAllBlack);
        CanvasState st = DefaultScene();
        st.axis.labelsWithAxesX = st.axis.labelsWithAxesY = 1;
        st.colours.axisIndex = 19;
        st.colours.axisContrast = grey;
        st.colours.paletteZero = black;
        st.area.printing = c.printing;
        st.colours.colourPrinter = c.colourPrinter;
        st.colours.drawAllBlack = c.drawAllBlack;
        RecordingSurface s;
        TRect first{-1, 0, 0, 0};
        AxesRenderer r(st, s, first);
        r.DrawBackground(ComputeAxisPens(st));
        r.DrawTickLabels();
        ASSERT_GT(s.textColours.size(), 8u);
        for (const auto& t : s.textColours) EXPECT_EQ(c.want, t.colour);
    }
}

// An x axis with ticks at multiples of pi / 4 from -6 pi / 4 to 6 pi / 4, labelled with it.
CanvasState PiQuartersScene() {
    CanvasState st = DefaultScene();
    st.axis.tickIntervalX = kPiL / 4;
    st.axis.piX = 1;
    st.axis.labelsWithAxesX = 1;
    st.ticks.firstX = -6;
    st.ticks.lastX = 6;
    return st;
}

// On a surface that typesets its texts a pi fraction is one line, with the format's pi.
TEST(TickLabels, TypesettingSurfaceGetsFractionsOnOneLine) {
    const CanvasState st = PiQuartersScene();
    RecordingSurface s;
    s.typesets = true;
    s.pi = "\\pi";
    TRect first{-1, 0, 0, 0};
    AxesRenderer r(st, s, first);
    r.DrawAxis(Axis::X, ComputeAxisPens(st).axisStyle);
    EXPECT_NE(std::find(s.log.begin(), s.log.end(), "text top 3\\pi/4"), s.log.end());
    EXPECT_EQ(std::find(s.log.begin(), s.log.end(), "pixel segment"), s.log.end());
    // The comments and the arrowhead of the axis come in their order around its line.
    const std::vector<std::string> head(s.log.begin(), s.log.begin() + 4);
    EXPECT_EQ(head, (std::vector<std::string>{"% x axis begin", "segment", "arrowhead", "% x axis end"}));
}

TEST(TickLabels, OverlayRouteLeavesOutZeroAndLabelsBelowTheView) {
    CanvasState st = DefaultScene();
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawTickLabels();
    EXPECT_EQ(d.dev.FindText("0"), nullptr);
    // x labels -5..5 without 0 would be 10, but -5 and 5 overflow the area when centred.
    const test::RecordedText* four = d.dev.FindText("4");
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->x, 450 - 3);             // centred on column 450 ("4" is 7 wide)
    EXPECT_EQ(four->y, 255 + 3);             // hanging 3 pixels below the tick end
    EXPECT_TRUE(four->opaque);
    EXPECT_EQ(four->fontSlot, 1);
    int count = 0;
    for (const auto& t : d.dev.texts) count += t.fontSlot == 1;
    // -4..-1 and 1..4 on each axis: the labels at -5 and 5 would leave the area.
    EXPECT_EQ(count, 8 + 8);
    // Axis names (opaque on): "x" ends 4 pixels left of the right edge, above the axis because the
    // x numbers are beside it; "y" hangs 2 pixels below the top edge, right of the y axis.
    ASSERT_GE(d.dev.texts.size(), 2u);
    const test::RecordedText& xn = d.dev.texts[d.dev.texts.size() - 2];
    const test::RecordedText& yn = d.dev.texts.back();
    EXPECT_EQ(xn.text, "x");
    EXPECT_EQ(xn.fontSlot, 5);
    EXPECT_EQ(xn.x + 7, 496);
    EXPECT_EQ(xn.y + 13, 250 - 4 - 5);
    EXPECT_EQ(yn.text, "y");
    EXPECT_EQ(yn.x, 250 + 4 + 5);
    EXPECT_EQ(yn.y, 2);
}

TEST(TickLabels, AxisNamesWithoutNumbersSitBelowAndLeft) {
    CanvasState st = DefaultScene();
    st.axis.scaleFlags = 0;
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawAxisLabels();
    ASSERT_EQ(d.dev.texts.size(), 2u);
    EXPECT_EQ(d.dev.texts[0].x + 7, 496);
    EXPECT_EQ(d.dev.texts[0].y, 250 + 5 + 4);
    EXPECT_EQ(d.dev.texts[1].x + 7, 250 - 5 - 4);
    EXPECT_EQ(d.dev.texts[1].y, 2);
}

TEST(TickLabels, FrameCornerRuleDropsTheLowestYLabel) {
    CanvasState st = DefaultScene();
    SetView(st.view, st.area, 3.7L, 3.8L, 5, 5, true);  // x -1.3..8.7, y -1.2..8.8
    st.axis.scaleFlags = 7;
    Refit(st);
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawTickLabels();
    ASSERT_NE(d.first.left, -1);
    // The x label at -1 sits in the lower-left corner; the y label at -1 would overlap it.
    int minusOnes = 0;
    for (const auto& t : d.dev.texts) minusOnes += t.text == "-1";
    EXPECT_EQ(minusOnes, 1);
    EXPECT_NE(d.dev.FindText("2"), nullptr);
}

TEST(TickLabels, StackedPiFractions) {
    CanvasState st = PiQuartersScene();
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawAxis(Axis::X, ComputeAxisPens(st).axisStyle);
    const test::RecordedText* num = d.dev.FindText("3p");
    const test::RecordedText* den = d.dev.FindText("4");
    ASSERT_NE(num, nullptr);
    ASSERT_NE(den, nullptr);
    EXPECT_EQ(den->y, num->y + 13);
    // pi and -pi alone move half a line towards the denominator's place; pi/4 keeps its "4".
    int moved = 0;
    for (const auto& t : d.dev.texts)
        if (t.y == num->y + 6) {
            EXPECT_TRUE(t.text == "p" || t.text == "-p") << t.text;
            EXPECT_TRUE(t.x == 404 || t.x == 86) << t.x;  // centred on columns 407 and 93
            ++moved;
        }
    EXPECT_EQ(moved, 2);
    // The bar under "3p" spans the wider box on the row between the two.
    bool bar = false;
    for (const auto& l : d.dev.lines) bar |= l.y0 == l.y1 && l.y0 == num->y + 13 && l.x0 == num->x && l.x1 == num->x + 14;
    EXPECT_TRUE(bar);
    // Without the plain-interval flag: one line.
    st.axis.plainIntervalX = 0;
    Drawn o(st);
    AxesRenderer ro(st, o.dev, o.first);
    ro.DrawAxis(Axis::X, ComputeAxisPens(st).axisStyle);
    EXPECT_NE(o.dev.FindText("3p/4"), nullptr);
}

TEST(TickLabels, LabelFrequencyAndTransparency) {
    CanvasState st = DefaultScene();
    st.axis.labelFreqX = 2;
    st.axis.scaleFlags = kNumbersOnX;
    st.render.opaque = 0;
    Drawn d(st);
    AxesRenderer r(st, d.dev, d.first);
    r.DrawTickLabelRow(Axis::X);
    std::vector<std::string> texts;
    for (const auto& t : d.dev.texts) {
        texts.push_back(t.text);
        EXPECT_FALSE(t.opaque);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"-4", "-2", "2", "4"}));
}

TEST(Pens, AxisAndGridStylesOnScreenPrinterAndMetafile) {
    CanvasState st = DefaultScene();
    st.colours.axisIndex = 3;
    st.colours.axisContrast = TColor(0x123456);
    st.colours.gridIndex = 10;
    st.colours.gridColour = TColor(0xabcdef);
    AxisPens p = ComputeAxisPens(st);
    EXPECT_EQ(p.axisColour, TColor(0x123456));
    EXPECT_TRUE(SameStyle(p.axisStyle, LineStyle{3, 1, 0}));
    EXPECT_TRUE(SameStyle(p.thinStyle, LineStyle{10, 1, 0}));
    st.area.printing = true;
    p = ComputeAxisPens(st);
    EXPECT_EQ(p.axisColour, TColor(0));  // palette entry 0 without the colour printer
    EXPECT_EQ(p.gridColour, TColor(0xabcdef));
    EXPECT_EQ(p.gridStyle.Width, 2);
    EXPECT_EQ(p.thinStyle.Width, 1);
    st.area.printing = false;
    st.area.metafile = true;
    st.area.metafileScale = 9;
    st.colours.drawAllBlack = true;
    p = ComputeAxisPens(st);
    EXPECT_TRUE(SameStyle(p.axisStyle, LineStyle{0, 9, 0}));
    EXPECT_EQ(p.axisStyle.Packed(), 9u << 16);
    EXPECT_EQ(p.gridColour, TColor(0));
    DrawingArea a;
    EXPECT_EQ(DeviceLineWidth(4095, 0, a), 1);
    EXPECT_EQ(DeviceLineWidth(1024, 1, a), 1);
    EXPECT_EQ(DeviceLineWidth(1024, 2, a), 2);
    a.metafile = true;
    a.metafileScale = 9;
    EXPECT_EQ(DeviceLineWidth(1024, 2, a), 18);
}

}  // namespace
}  // namespace marlith
