// Point items of a plot window: a new point through its entry dialog, and the drawing of points,
// families and lists on the window's surface.

#include <gtest/gtest.h>

#include <string>

#include "base/palette.h"
#include "document/core/derived_builders.h"
#include "document/derived_ops.h"
#include "document/point_items.h"
#include "formula/core/constants.h"
#include "formula/core/token_codes.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/frame_export_support.h"
#include "tests/document/layer11_window.h"
#include "tests/document/scene_plot_window.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TScenePlotWin;

// A shown scene window plus a 501 by 401 bitmap, on which one item at a time is drawn and then
// probed by world point.
struct PointWindow {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    TMemoryBitmap bitmap{501, 401};

    // Adds a 2D point item at the next index with texts x and y, the colour index, and pen width
    // size, compiles it and returns its index.
    int Point(const std::string& x, const std::string& y, std::int16_t colour, int size = 3) {
        const int n = ++w.Items().LastIndex;
        PlotItem& it = w.Item(n);
        InitPlotItem(it, kItemPoint2D, colour, 50);
        it.Texts[0] = x;
        it.Texts[1] = y;
        it.Pen.Width = std::int16_t(size);
        w.CompileItem(n);
        return n;
    }
    // Draws item n on a white bitmap; the key it returned.
    int Draw(int n) {
        bitmap.Fill(TColor(255, 255, 255));
        TDC dc(bitmap);
        TOsbWing::TSurfacePass pass(w, dc);
        return DrawPointItem(w, pass, n);
    }
    // Maps p to a pixel and looks for the palette colour in the square of side 2 × reach + 1
    // around it. A point that does not map to a pixel gives false.
    bool Marked(Vec2 p, std::int16_t colour, int reach = 1) {
        TPoint px;
        if (!w.WorldToPixel(p, px)) return false;
        // The pixel or one beside it (a line between samples may pass diagonally).
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy)
                if (bitmap.Pixel(px.x + dx, px.y + dy) == w.PaletteColour(colour)) return true;
        return false;
    }
};

// With one explicit item at index 0, the point dialog is cancelled. -1 comes back and the item
// count, the labels and the colour counter stay as they were.
TEST(PointItems, ACancelledNewPointChangesNothing) {
    PointWindow p;
    p.w.AddExplicit("x", 3);
    const int labels = int(p.w.equationLabels.size());
    const std::int16_t counter = p.w.newItems.ColourCounter;
    TDialogDriver d;
    d.Expect("EQUA309").Press(IDCANCEL);
    EXPECT_EQ(-1, AddPointItem(p.w, kPointCartesian, 4));
    EXPECT_EQ(0, p.w.LastIndex());
    EXPECT_EQ(labels, int(p.w.equationLabels.size()));
    EXPECT_EQ(counter, p.w.newItems.ColourCounter);
    // Slot 1 keeps type 0, so the cancel left nothing in the next slot.
    EXPECT_EQ(0, p.w.Item(1).Type);
}

// OK with 1.5 and -2 in controls 211 and 212 makes item 0 with pen width 4 and one equation label.
// Drawing it returns 0.
TEST(PointItems, ANewPointTakesTheExampleTextsAndIsCompiled) {
    PointWindow p;
    TDialogDriver d;
    d.Expect("EQUA309").SetText(211, "1.5").SetText(212, "-2").Press(IDOK);
    const int n = AddPointItem(p.w, kPointCartesian, 4);
    ASSERT_EQ(0, n);
    EXPECT_EQ(4, p.w.Item(n).Pen.Width);
    EXPECT_EQ(1u, p.w.equationLabels.size());
    ASSERT_TRUE(p.w.Item(n).Trees[0]);
    EXPECT_EQ(0, p.Draw(n));
    // New points are hollow by default: the outline of a mark of radius 4.
    EXPECT_EQ(1, p.w.Item(n).Pen.LineType);
    // A reach of 4 finds the outline of the ring, while a reach of 1 around the centre finds only
    // the hollow inside.
    EXPECT_TRUE(p.Marked(Vec2(1.5, -2), p.w.Item(n).Pen.Colour, 4));
    EXPECT_FALSE(p.Marked(Vec2(1.5, -2), p.w.Item(n).Pen.Colour, 1));
    // RangeFrom keeps the evaluated x, 1.5.
    EXPECT_EQ(1.5, p.w.Item(n).RangeFrom.re);
}

TEST(PointItems, PointsFamiliesAndListsAreDrawnWhereTheyEvaluate) {
    PointWindow p;
    const int a = p.Point("1", "2", 5);
    // Drawing point (1, 2) returns 0 and stores its x, 1, in Values[0].
    EXPECT_EQ(0, p.Draw(a));
    EXPECT_TRUE(p.Marked(Vec2(1, 2), 5));
    EXPECT_EQ(1, p.w.Item(a).Values[0]);

    // A point that does not evaluate is not drawn and keeps its label position.
    const int b = p.Point("sqrt(a)", "0", 6);
    // With A = 4 the point is at (2, 0). With A = -4 it is not drawn, and RangeFrom keeps the 2
    // from the last drawing that evaluated.
    p.w.SetParam(1, 4);
    p.Draw(b);
    EXPECT_TRUE(p.Marked(Vec2(2, 0), 6));
    p.w.SetParam(1, -4);
    p.Draw(b);
    EXPECT_FALSE(p.Marked(Vec2(2, 0), 6));
    EXPECT_EQ(2, p.w.Item(b).RangeFrom.re);

    // A family of three members over B.
    const int c = p.Point("b", "-3", 7);
    PlotItem& f = p.w.Item(c);
    // Family over letter 2 (B) with steps 2 from -2 to 2: the members at b = -2, 0 and 2 must each
    // be marked at y = -3.
    f.IsFamily = 1;
    f.FamilyLetter = 2;
    f.FamilySteps = 2;
    f.FamilyFrom = -2;
    f.FamilyTo = 2;
    p.Draw(c);
    for (Real x : {-2.0L, 0.0L, 2.0L}) EXPECT_TRUE(p.Marked(Vec2(x, -3), 7)) << double(x);

    // A list over a curve draws only its values inside r3 .. r4.
    const int l = ++p.w.Items().LastIndex;
    PlotItem& list = p.w.Item(l);
    InitPlotItem(list, kItemPointList, 8, 50);
    // The curve is y = 0.5x over x, and the three numbers -3, 1 and 4 are its x values. With
    // Values[3] = -2 and Values[4] = 4 only x = 1 and 4 lie inside, marked at (1, 0.5) and (4, 2).
    list.SubKind = kItemExplicit;
    list.Trees[1].reset(ExprBinary(OpMul, ExprLeaf(OpLetterX), ExprNumber(0.5L)));
    list.Count38 = OpLetterX - OpLetterAt;
    list.Count36 = 3;
    list.Numbers[0] = -3;
    list.Numbers[1] = 1;
    list.Numbers[2] = 4;
    list.Values[3] = -2;
    list.Values[4] = 4;
    list.Pen.Width = 3;
    p.Draw(l);
    EXPECT_FALSE(p.Marked(Vec2(-3, -1.5), 8));
    EXPECT_TRUE(p.Marked(Vec2(1, 0.5), 8));
    EXPECT_TRUE(p.Marked(Vec2(4, 2), 8));
}

// Each mode accepts its example texts unchanged, and the mark lands where the mode reads them.
// Cartesian gives (2.54, π/3). Polar reads 2.54 and π/3 as radius and angle, giving (2.54 cos π/3,
// 2.54 sin π/3). Complex reads 2.0+1.6i as (2, 1.6).
TEST(PointItems, EveryModeOfANewPointTakesItsTextsAndIsDrawnWhereItsFormOfCoordinatesSays) {
    const struct {
        const char* what;
        int mode;
        bool complexWindow;
        const char* text0;
        std::uint8_t opt55, opt58;
        Vec2 at;
    } cases[] = {
        {"cartesian", kPointCartesian, false, "2.54", 0, 0, Vec2(2.54L, Pi / 3)},
        {"polar", kPointPolar, false, "2.54", 0, 1, Vec2(2.54L * std::cos(Pi / 3), 2.54L * std::sin(Pi / 3))},
        {"complex, in a mapping window", kPointComplex, true, "2.0+1.6i", 1, 0, Vec2(2, 1.6L)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointWindow p;
        // The complex case runs in a window set as a complex window. Opt55 and Opt58 are checked
        // per mode as the table gives them.
        p.w.engine.ComplexWindow = c.complexWindow;
        TDialogDriver d;
        d.Expect("EQUA309").Press(IDOK);
        const int n = AddPointItem(p.w, c.mode, 3);
        ASSERT_EQ(0, n);
        const PlotItem& it = p.w.Item(n);
        EXPECT_EQ(c.text0, it.Texts[0]);
        EXPECT_EQ(c.mode, it.Mode32);
        EXPECT_EQ(c.opt55, it.Opt55);
        EXPECT_EQ(c.opt58, it.Opt58);
        ASSERT_TRUE(it.Trees[0]);
        EXPECT_FALSE(p.w.engine.ComplexEval);  // set for the compile only
        // Line type 0 makes a filled mark, so the default reach of 1 finds it at the centre.
        p.w.Item(n).Pen.LineType = 0;
        EXPECT_EQ(0, p.Draw(n));
        EXPECT_TRUE(p.Marked(c.at, it.Pen.Colour));
        // RangeFrom holds the point as a complex value: x in re and y in im, to within 1e-15.
        EXPECT_NEAR(double(c.at.x), double(it.RangeFrom.re), 1e-15);
        EXPECT_NEAR(double(c.at.y), double(it.RangeFrom.im), 1e-15);
    }
}

// A point placed at 1.5 on a parent curve is drawn at the curve's point there: (1.5, 2.25) on y =
// x^2, and (0.5, 3) on (t-1, 2t). The curve's letter keeps the -4 it had before the drawing.
TEST(PointItems, AMarkedPointTakesItsValueOnlyWhileItIsDrawn) {
    const struct {
        const char* what;
        int parentType;
        std::initializer_list<std::string> texts;
        int letter;  // the letter the point's value goes to
        Vec2 at;     // where the point is at 1.5
    } cases[] = {
        {"on a graph: x", kItemExplicit, {"", "x^2"}, OpLetterX, Vec2(1.5L, 2.25L)},
        {"on a parametric curve: t", kItemParametric, {"t-1", "2t"}, OpLetterT, Vec2(0.5L, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointWindow p;
        const int parent = ++p.w.Items().LastIndex;
        InitPlotItem(p.w.Item(parent), c.parentType, 3, 50);
        std::size_t k = 0;
        for (const std::string& t : c.texts) p.w.Item(parent).Texts[k++] = t;
        p.w.CompileItem(parent);
        // AddMarkedPoint puts the point right after its parent, at parent + 1.
        const int n = WindowDerivedBuilder(p.w).AddMarkedPoint(parent, "1.5", 3);
        ASSERT_EQ(parent + 1, n);
        PlotItem& point = p.w.Item(n);
        point.Pen.Colour = 7;
        point.Pen.LineType = 0;
        point.Shown = 1;
        const int letter = c.letter - OpLetterAt;
        p.w.SetParam(letter, -4);
        EXPECT_EQ(0, p.Draw(n));
        EXPECT_TRUE(p.Marked(c.at, 7));
        EXPECT_EQ(-4, p.w.GetParam(letter));
        // A value that is no number draws nothing and says so.
        point.Texts[3] = "1+";
        // With the incomplete text "1+" in Texts[3], Draw returns 1, nothing is marked and the
        // letter still holds -4.
        EXPECT_EQ(1, p.Draw(n));
        EXPECT_FALSE(p.Marked(c.at, 7));
        EXPECT_EQ(-4, p.w.GetParam(letter));
    }
}

// A window whose vector frames hold its point items alone.
class TPointExportWin : public test::TOneFrameExport<TScenePlotWin> {
public:
    // Each frame draws every point item from 0 to LastIndex, so the exported file holds only what
    // the point items write.
    void FrameContents(TDC& dc) override {
        TSurfacePass pass(*this, dc);
        for (int n = 0; n <= LastIndex(); ++n) DrawPointItem(*this, pass, n);
    }
};

// In PicTeX, EPS and SVG alike, a filled point writes one disc marker and a hollow point two. In
// SVG exactly one element of a hollow point has both its fill and its stroke in the background
// colour; a filled point has none.
TEST(PointItems, AHollowPointIsARingInEveryExportAsOnTheScreen) {
    const struct {
        int command;
        const char* extension;
        const char* options;
        const char* marker;  // what each disc of a point writes
    } formats[] = {
        {kCmExportPictex, ".tex", "PICTEX", "\\put {$"},
        {kCmExportEps, ".eps", nullptr, "% begin circle fill"},
        {kCmExportSvg, ".svg", "SVG", "<ellipse"},
    };
    test::ShownWindow<TPointExportWin> t;
    TPointExportWin& w = t.w;
    const int n = ++w.Items().LastIndex;
    InitPlotItem(w.Item(n), kItemPoint2D, 5, 50);
    w.Item(n).Texts[0] = "1";
    w.Item(n).Texts[1] = "2";
    w.Item(n).Pen.Width = 4;
    w.Item(n).Shown = 1;
    w.CompileItem(n);
    // The background comes from element 0 as a hex string, the form the SVG attributes are
    // compared in.
    const std::string background = ColourToHex(w.ElementColour(0).value);
    for (const auto& f : formats) {
        SCOPED_TRACE(f.extension);
        for (std::uint8_t lineType : {0, 1}) {
            SCOPED_TRACE(lineType ? "hollow" : "filled");
            w.Item(n).Pen.LineType = lineType;
            test::TempDir dir;
            const std::string path = dir.file(std::string("puntos") + f.extension);
            // ExportFrame returns the lines it did not expect; any one fails the case and shows
            // the first.
            const std::vector<std::string> unexpected = test::ExportFrame(w, f.command, path, f.options);
            ASSERT_TRUE(unexpected.empty()) << unexpected.front();
            const std::string text = test::ReadText(path);
            EXPECT_EQ(lineType ? 2u : 1u, test::CountOf(text, f.marker));
            if (f.command == kCmExportSvg) {
                EXPECT_EQ(lineType ? 1u : 0u,
                          test::CountOf(text, "fill=\"" + background + "\" stroke=\"" + background + "\""));
            }
        }
    }
}

// A point's size is its pen width in the device's units, as wide lines are drawn: on a screen
// of another width than the pen's reference a mark of width 10 is no disc of radius 10 pixels.
TEST(PointItems, AMarkIsAsWideAsItsPenInTheDevicesUnits) {
    PointWindow p;
    const int n = p.Point("0", "0", 5, 10);
    int radius = 0;
    {
        TDC dc(p.bitmap);
        TOsbWing::TSurfacePass pass(p.w, dc);
        // DeviceLineWidth(10) gives the width of a pen of width 10 on this bitmap's surface. The
        // test needs it to differ from 10, or it would prove nothing.
        radius = pass.DeviceLineWidth(10);
    }
    ASSERT_NE(10, radius) << "a screen on which the device width is the pen's shows nothing here";
    EXPECT_EQ(0, p.Draw(n));
    TPoint centre;
    ASSERT_TRUE(p.w.WorldToPixel(Vec2(0, 0), centre));
    // Counting pen-coloured pixels along the centre row measures the mark's diameter, which must
    // lie within one pixel of twice the device radius. For example, radius 7 allows 13 to 15.
    int across = 0;
    for (int x = 0; x < p.bitmap.Width(); ++x) across += p.bitmap.Pixel(x, centre.y) == p.w.PaletteColour(5);
    EXPECT_GE(across, 2 * radius - 1);
    EXPECT_LE(across, 2 * radius + 1);
}

// The curve is (t, t²). One step from -1 to 1 gives only two samples and draws nothing, while 20
// steps draw the parabola through (0.5, 0.25).
TEST(PointItems, ASampledCurveNeedsThreeSamplesInView) {
    PointWindow p;
    ExprTree x(ExprLeaf(OpLetterT)), y(ExprBinary(OpMul, ExprLeaf(OpLetterT), ExprLeaf(OpLetterT)));
    const LineStyle pen{9, 1, LineSolid};
    auto drawn = [&](Real a, Real b) {
        p.bitmap.Fill(TColor(255, 255, 255));
        {
            TDC dc(p.bitmap);
            TOsbWing::TSurfacePass pass(p.w, dc);
            SamplePlaneCurve(p.w, pass, x.get(), y.get(), a, b, 1, true, pen);
        }
        // The whole 501 by 401 bitmap is scanned for the pen's palette colour.
        for (int i = 0; i < 501; ++i)
            for (int j = 0; j < 401; ++j)
                if (p.bitmap.Pixel(i, j) == p.w.PaletteColour(9)) return true;
        return false;
    };
    EXPECT_FALSE(drawn(-1, 1));  // two samples
    {
        p.bitmap.Fill(TColor(255, 255, 255));
        TDC dc(p.bitmap);
        TOsbWing::TSurfacePass pass(p.w, dc);
        SamplePlaneCurve(p.w, pass, x.get(), y.get(), -1, 1, 20, true, pen);
    }
    EXPECT_TRUE(p.Marked(Vec2(0.5, 0.25), 9));
}

// A space window seen from far out on the x axis, whose plane hides what lies at y > 0.
class THalfHiddenWin : public TScenePlotWin {
public:
    // A 3D window; HiddenByPlane ignores its first argument and hides each point with y > 0.
    THalfHiddenWin() : TScenePlotWin("sinnombre1.kx3", 3) {}
    bool HiddenByPlane(int, const Vec3& q) override { return q.y > 0; }
};

// The line (0, t, 1) is seen from x = 80; its y < 0 half is visible and its y > 0 half hidden.
// Shown, the hidden half is drawn whole; left out, only every other segment of it is drawn.
TEST(PointItems, ASpaceCurveDrawsItsHiddenStretchesEveryOtherSegment) {
    for (bool showHidden : {false, true}) {
        SCOPED_TRACE(showHidden ? "hidden parts shown" : "hidden parts left out");
        ShownWindow<THalfHiddenWin> t;
        THalfHiddenWin& w = t.w;
        w.LookAtBox({-3, -3, -3}, {3, 3, 3}, {80, 0, 0});
        InitPlotItem(w.Item(++w.Items().LastIndex), kItemPlane, 3, 50);
        w.Item(0).Shown = 1;
        w.visibility.HiddenParts = 1;
        // (0, t, 1) for t in -4..4: seen as the line at height 1.
        ExprTree x(ExprNumber(0)), y(ExprLeaf(OpLetterT)), z(ExprNumber(1));
        TMemoryBitmap bitmap(501, 401);
        bitmap.Fill(TColor(255, 255, 255));
        {
            TDC dc(bitmap);
            TOsbWing::TSurfacePass pass(w, dc);
            SampleSpaceCurve(w, pass, x.get(), y.get(), z.get(), -4, 4, 40, showHidden, LineStyle{9, 1, LineSolid});
        }
        // The columns of the line drawn on either side of the middle.
        const TColor pen = w.PaletteColour(9);
        int left = 0, right = 0, leftColumns = 0, rightColumns = 0;
        // u steps by 0.01 from -2.5 to 2.5, inside the sampled -4 to 4. A column counts as drawn
        // if the pen colour is at its projected pixel or one row above or below.
        for (Real u = -2.5L; u <= 2.5L; u += 0.01L) {
            TPoint px;
            ASSERT_TRUE(w.WorldToPixel(w.Project3D(Vec3(0, u, 1)), px));
            bool drawn = false;
            for (int dy = -1; dy <= 1; ++dy) drawn = drawn || bitmap.Pixel(px.x, px.y + dy) == pen;
            (u < 0 ? leftColumns : rightColumns) += 1;
            (u < 0 ? left : right) += drawn ? 1 : 0;
        }
        EXPECT_EQ(leftColumns, left);
        // Left out, the hidden side must show between a third and two thirds of its columns. For
        // example, 250 hidden columns pass with 84 to 165 drawn.
        if (showHidden) {
            EXPECT_EQ(rightColumns, right);
        } else {
            // Every other segment: about half of the hidden side.
            EXPECT_GT(right, rightColumns / 3);
            EXPECT_LT(right, 2 * rightColumns / 3);
        }
    }
}

// A window of the layer that draws point items with their projections; it records the calls of
// DrawPointProjections, the paints and the pauses.
class TProjectionWin : public test::TTestLayer11Win {
public:
    // The scripted loop is installed so that each pause of an animated family lands in
    // loop.sleeps.
    TProjectionWin() : TTestLayer11Win("puntos.kx2") { SetLoopEnvironment(&loop); }
    struct Call {
        int n;
        ItemPen solid, dotted, wide;
        TPoint at;
    };
    // The override records the call instead of drawing, so a test can read the index, the three
    // pens and the pixel passed.
    void DrawPointProjections(TSurfacePass&, int n, const ItemPen& solid, const ItemPen& dotted,
                              const ItemPen& wide, TPoint at) override {
        calls.push_back({n, solid, dotted, wide, at});
    }
    // Each paint is counted before the base paint runs.
    void EvPaint() override {
        ++paints;
        TTestLayer11Win::EvPaint();
    }
    int Point(const std::string& x, const std::string& y) {
        const int n = ++Items().LastIndex;
        InitPlotItem(Item(n), kItemPoint2D, 6, 50);
        Item(n).Texts[0] = x;
        Item(n).Texts[1] = y;
        Item(n).Pen.Width = 3;
        Item(n).Shown = 1;
        CompileItem(n);
        return n;
    }
    // Draws item n through DrawPointItemByIndex on a bitmap the size of the drawing area and
    // returns its result.
    int Draw(int n) {
        TMemoryBitmap bitmap(areaWidth, areaHeight);
        TDC dc(bitmap);
        TSurfacePass pass(*this, dc);
        return DrawPointItemByIndex(pass, n);
    }
    std::vector<Call> calls;
    int paints = 0;
    test::TScriptedLoop loop;
};

// In the cases checked, projections are asked for only with Opt59 1, SubKind 1 or 3, no point
// transform and a shown point. The call carries the point's pixel and three pens in the effective
// colour: solid width 1 (3 in a metafile with printScale 3), dotted width 1, and solid width 2.
TEST(PointItems, ProjectionsAreAskedForWithThePointsPensAndPixel) {
    struct Case {
        const char* what;
        std::uint8_t opt59;
        std::int16_t subKind;
        bool transformed, shown, expected;
    };
    const Case cases[] = {
        {"asked for", 1, 1, false, true, true},
        {"drop-line code 3", 1, 3, false, true, true},
        {"flag off", 0, 1, false, true, false},
        {"no drop lines", 1, 0, false, true, false},
        {"a window that transforms points", 1, 1, true, true, false},
        {"a hidden point", 1, 1, false, false, false},
        {"in a metafile", 1, 1, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ShownWindow<TProjectionWin> shown;
        TProjectionWin& w = shown.w;
        const int n = w.Point("1", "2");
        w.Item(n).Opt59 = c.opt59;
        w.Item(n).SubKind = c.subKind;
        w.Item(n).Shown = c.shown ? 1 : 0;
        w.pointTransform.UsesPointTransform = c.transformed;
        const bool metafile = std::string(c.what) == "in a metafile";
        // printScale 3 shows up only in the metafile case's solid pen; metafileDrawing is cleared
        // right after the draw.
        w.metafileDrawing = metafile;
        w.printScale = 3;
        w.Draw(n);
        w.metafileDrawing = false;
        ASSERT_EQ(c.expected ? 1u : 0u, w.calls.size());
        if (!c.expected) continue;
        const TProjectionWin::Call& call = w.calls[0];
        TPoint pixel;
        ASSERT_TRUE(w.WorldToPixel(Vec2(1, 2), pixel));
        EXPECT_EQ(n, call.n);
        EXPECT_EQ(pixel.x, call.at.x);
        EXPECT_EQ(pixel.y, call.at.y);
        const std::int16_t colour = w.EffectiveColourIndex(6);
        EXPECT_EQ((ItemPen{colour, std::int16_t(metafile ? 3 : 1), LineSolid}), call.solid);
        EXPECT_EQ((ItemPen{colour, 1, LineDotted}), call.dotted);
        EXPECT_EQ((ItemPen{colour, 2, LineSolid}), call.wide);
    }
}

// Over A from -2 to 3 with steps -5, the family is animated: each of its 6 members gets one paint
// and one pause. With steps 5 or a hidden item there are neither. In every case A ends at -2 + 6 ×
// 1 = 4, one step past the last member's 3.
TEST(PointItems, AnAnimatedFamilyShowsEachMemberAndPauses) {
    struct Case {
        std::int16_t steps;
        bool shown;
        int members;  // shown and paused
    };
    for (const Case& c : {Case{-5, true, 6}, Case{5, true, 0}, Case{-5, false, 0}}) {
        SCOPED_TRACE(c.steps);
        test::ShownWindow<TProjectionWin> shown;
        TProjectionWin& w = shown.w;
        const int n = w.Point("a", "0");
        PlotItem& f = w.Item(n);
        f.IsFamily = 1;
        f.FamilyLetter = 1;
        f.FamilySteps = c.steps;
        f.FamilyFrom = -2;
        f.FamilyTo = 3;
        f.Count28 = 4;
        f.Shown = c.shown ? 1 : 0;
        // Pending events are handled first, so the window's first paint is not counted among the
        // members' paints.
        ProcessPendingEvents();
        const int paintsBefore = w.paints;
        w.Draw(n);
        EXPECT_EQ(std::size_t(c.members), w.loop.sleeps.size());
        EXPECT_EQ(c.members, w.paints - paintsBefore);
        // The family letter went through every member's value.
        EXPECT_EQ(-2 + 6 * 1, w.GetParam(1));
    }
}

}  // namespace
}  // namespace marlith
