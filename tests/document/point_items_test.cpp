// Point items of a plot window: a new point through its entry dialog, and the drawing of points,
// families and lists on the window's surface.

#include <gtest/gtest.h>

#include <string>

#include "document/point_items.h"
#include "formula/core/token_codes.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/layer11_window.h"
#include "tests/document/scene_plot_window.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TScenePlotWin;

struct PointWindow {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    TMemoryBitmap bitmap{501, 401};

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
        return DrawPointItem(w, dc, n);
    }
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

TEST(PointItems, ACancelledNewPointChangesNothing) {
    PointWindow p;
    p.w.AddExplicit("x", 3);
    const int labels = int(p.w.equationLabels.size());
    const std::int16_t counter = p.w.ColourCounter;
    TDialogDriver d;
    d.Expect("EQUA309").Press(IDCANCEL);
    EXPECT_EQ(-1, AddPointItem(p.w, kPointCartesian, 4));
    EXPECT_EQ(0, p.w.LastIndex());
    EXPECT_EQ(labels, int(p.w.equationLabels.size()));
    EXPECT_EQ(counter, p.w.ColourCounter);
    EXPECT_EQ(0, p.w.Item(1).Type);
}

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
    EXPECT_TRUE(p.Marked(Vec2(1.5, -2), p.w.Item(n).Pen.Colour, 4));
    EXPECT_FALSE(p.Marked(Vec2(1.5, -2), p.w.Item(n).Pen.Colour, 1));
    EXPECT_EQ(1.5, p.w.Item(n).RangeFrom.re);
}

TEST(PointItems, PointsFamiliesAndListsAreDrawnWhereTheyEvaluate) {
    PointWindow p;
    const int a = p.Point("1", "2", 5);
    EXPECT_EQ(0, p.Draw(a));
    EXPECT_TRUE(p.Marked(Vec2(1, 2), 5));
    EXPECT_EQ(1, p.w.Item(a).Values[0]);

    // A point that does not evaluate is not drawn and keeps its label position.
    const int b = p.Point("sqrt(a)", "0", 6);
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

TEST(PointItems, ASampledCurveNeedsThreeSamplesInView) {
    PointWindow p;
    ExprTree x(ExprLeaf(OpLetterT)), y(ExprBinary(OpMul, ExprLeaf(OpLetterT), ExprLeaf(OpLetterT)));
    const LineStyle pen{9, 1, LineSolid};
    auto drawn = [&](Real a, Real b) {
        p.bitmap.Fill(TColor(255, 255, 255));
        TDC dc(p.bitmap);
        SamplePlaneCurve(p.w, dc, x.get(), y.get(), a, b, 1, true, pen);
        for (int i = 0; i < 501; ++i)
            for (int j = 0; j < 401; ++j)
                if (p.bitmap.Pixel(i, j) == p.w.PaletteColour(9)) return true;
        return false;
    };
    EXPECT_FALSE(drawn(-1, 1));  // two samples
    {
        p.bitmap.Fill(TColor(255, 255, 255));
        TDC dc(p.bitmap);
        SamplePlaneCurve(p.w, dc, x.get(), y.get(), -1, 1, 20, true, pen);
    }
    EXPECT_TRUE(p.Marked(Vec2(0.5, 0.25), 9));
}

// A window of the layer that draws point items with their projections; it records the calls of
// DrawPointProjections, the paints and the pauses.
class TProjectionWin : public test::TTestLayer11Win {
public:
    TProjectionWin() : TTestLayer11Win("puntos.kx2") { SetLoopEnvironment(&loop); }
    struct Call {
        int n;
        ItemPen solid, dotted, wide;
        TPoint at;
    };
    void DrawPointProjections(TDC&, int n, const ItemPen& solid, const ItemPen& dotted, const ItemPen& wide,
                              TPoint at) override {
        calls.push_back({n, solid, dotted, wide, at});
    }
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
    int Draw(int n) {
        TMemoryBitmap bitmap(areaWidth, areaHeight);
        TDC dc(bitmap);
        return DrawPointItemByIndex(dc, n);
    }
    std::vector<Call> calls;
    int paints = 0;
    test::TScriptedLoop loop;
};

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
        w.UsesPointTransform = c.transformed;
        const bool metafile = std::string(c.what) == "in a metafile";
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
