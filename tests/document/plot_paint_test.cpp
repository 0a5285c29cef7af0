// Painting of a plot window counted against its scene and overlay hooks, parameter and colour
// changes, the world tolerances of a new view, and the small item helpers.

#include <gtest/gtest.h>

#include <memory>

#include "document/plot0_win.h"
#include "formula/core/token_codes.h"
#include "platform/application.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/scene_plot_window.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TScenePlotWin;

constexpr int kLetterA = 1;
constexpr int kLetterB = 2;

// A shown window with two explicit items, painted once.
struct PaintedWindow {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    PaintedWindow() {
        w.AddExplicit("a*x^2", 3);
        w.AddExplicit("sin(x)", 5);
        Repaint();
    }
    void Repaint() {
        w.Invalidate(false);
        w.UpdateWindow();
        ProcessPendingEvents();
    }
    // Scene and overlay drawings since the last call.
    std::pair<int, int> Drawn() {
        const std::pair<int, int> d(w.scenes - scenes_, w.overlays - overlays_);
        scenes_ = w.scenes;
        overlays_ = w.overlays;
        return d;
    }

private:
    int scenes_ = 0, overlays_ = 0;
};

TEST(PlotRefresh, RedrawsOnlyWhatAChangeMadeStale) {
    PaintedWindow p;
    ASSERT_GE(p.Drawn().first, 1);
    EXPECT_TRUE(p.w.viewState.ViewValid);

    p.Repaint();  // nothing changed: one copy, no drawing
    EXPECT_EQ(std::make_pair(0, 0), p.Drawn());

    p.w.CmPanLeft();  // the view moved: the scene is redrawn
    EXPECT_FALSE(p.w.viewState.ViewValid);
    p.Repaint();
    EXPECT_EQ(std::make_pair(1, 1), p.Drawn());

    // A view recomputed unchanged keeps the scene; a changed one redraws it, whatever the
    // scene's flag says.
    p.w.RecomputeView();
    EXPECT_TRUE(p.w.viewState.ViewValid);
    p.w.view.centreX += 1;
    p.w.RecomputeView();
    EXPECT_FALSE(p.w.viewState.ViewValid);
    EXPECT_TRUE(p.w.LayerValid(1));
    p.Repaint();
    EXPECT_EQ(std::make_pair(1, 1), p.Drawn());

    // Dragging an item label changes only the overlays.
    TextLabel& label = p.w.equationLabels[0];
    TextLabel abs = label;
    p.w.LabelToAbsolute(abs);
    TPoint at;
    p.w.WorldToPixel(Vec2(abs.x, abs.y), at);
    p.Repaint();  // the label's box is measured when it is drawn
    p.Drawn();
    ASSERT_TRUE(p.w.DragLabelAt(TPoint(at.x + 2, at.y + 2)));
    p.w.EvMouseMove(MK_LBUTTON, TPoint(at.x + 60, at.y + 90));
    p.w.EvLButtonUp(0, TPoint(at.x + 60, at.y + 90));
    EXPECT_TRUE(p.w.LayerValid(1));
    EXPECT_FALSE(p.w.LayerValid(0));
    p.Repaint();
    EXPECT_EQ(std::make_pair(0, 1), p.Drawn());
    TextLabel moved = p.w.equationLabels[0];
    p.w.LabelToAbsolute(moved);
    EXPECT_NE(abs.y, moved.y);
}

int DifferingPixels(const TMemoryBitmap& a, const TMemoryBitmap& b) {
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) differ += a.Pixel(x, y) != b.Pixel(x, y);
    return differ;
}

// The display copy after a refresh of the overlays is the scene with the overlays drawn on it,
// pixel for pixel, however the overlays moved since the refresh before, and also when something
// else drew on the display copy or on the scene in between.
TEST(PlotRefresh, OverlayRefreshLeavesExactlyTheSceneAndTheNewOverlays) {
    PaintedWindow p;
    TScenePlotWin& w = p.w;
    auto expectSceneWithOverlays = [&](const char* what) {
        SCOPED_TRACE(what);
        TMemoryBitmap expected = *w.Layer(1);
        {
            TDC dc(expected);
            w.DrawOverlays(dc);
        }
        EXPECT_EQ(DifferingPixels(*w.Layer(0), expected), 0);
    };
    auto moveLabel = [&](int n, Real dx, Real dy) {
        w.equationLabels[std::size_t(n)].x += dx;
        w.equationLabels[std::size_t(n)].y += dy;
        w.InvalidateLayer(0);
        p.Repaint();
    };
    ASSERT_TRUE(w.LayerValid(0) && w.LayerValid(1));
    p.Drawn();
    moveLabel(0, 1.5L, -2);
    moveLabel(1, -1, 0.5L);
    EXPECT_EQ(std::make_pair(0, 2), p.Drawn());
    expectSceneWithOverlays("labels moved");
    w.equationLabels[0].inUse = 0;
    moveLabel(1, 2, -1);
    expectSceneWithOverlays("a label hidden");
    {
        TDC dc(*w.Layer(0));  // a mark on the display copy
        dc.SelectPen(TPen(TColor(255, 0, 0), 3));
        dc.MoveTo(10, 300);
        dc.LineTo(400, 20);
    }
    moveLabel(1, 0.5L, 0.5L);
    expectSceneWithOverlays("a mark on the display copy");
    {
        TDC dc(*w.Layer(1));  // a curve drawn on the scene as it is computed
        dc.SelectPen(TPen(TColor(0, 0, 255), 2));
        dc.MoveTo(20, 20);
        dc.LineTo(480, 380);
    }
    moveLabel(1, 0.5L, 0.5L);
    expectSceneWithOverlays("a curve drawn on the scene");
    EXPECT_EQ(0, p.Drawn().first);
}

// Overlays that also set pixels of the display copy themselves, around the DC they are given:
// what they set there is not left behind when they set others the next time.
class TSideMarkWin : public TScenePlotWin {
public:
    int DrawOverlays(TDC& dc) override {
        const int r = TScenePlotWin::DrawOverlays(dc);
        const TRect m = Mark();
        for (int y = m.top; y < m.bottom; ++y)
            for (int x = m.left; x < m.right; ++x) Layer(0)->SetPixel(x, y, TColor(200, 0, 0));
        return r;
    }
    TRect Mark() const { return TRect(markX, 10, markX + 20, 30); }
    int markX = 10;
};

TEST(PlotRefresh, OverlaysDrawnAroundTheirDcAreNotLeftBehind) {
    ShownWindow<TSideMarkWin> t;
    TSideMarkWin& w = t.w;
    w.AddExplicit("x/2", 3);
    for (const int x : {10, 200, 300}) {
        w.markX = x;
        w.InvalidateLayer(0);
        w.Invalidate(false);
        w.UpdateWindow();
        ProcessPendingEvents();
    }
    TMemoryBitmap expected = *w.Layer(1);
    {
        TDC dc(expected);
        w.TScenePlotWin::DrawOverlays(dc);
        dc.FillRect(w.Mark(), TBrush(TColor(200, 0, 0)));
    }
    EXPECT_EQ(DifferingPixels(*w.Layer(0), expected), 0);
}

TEST(PlotRefresh, ParameterChangesRedrawOnlyForUsedLetters) {
    PaintedWindow p;
    p.Drawn();
    // An implicit curve with traced pieces, one drawn as a family over A and one over B.
    Inventory& inv = p.w.Items();
    for (int letter : {kLetterA, kLetterB}) {
        const int n = ++inv.LastIndex;
        PlotItem& c = p.w.Item(n);
        InitPlotItem(c, kItemImplicit, 7, 50);
        c.IsFamily = 1;
        c.FamilyLetter = std::int16_t(letter);
        c.SubCurves.reset(new InitialPoint);
        c.Opt56 = 0;
        c.Opt55 = c.Opt57 = 1;
    }
    const int familyA = inv.LastIndex - 1, familyB = inv.LastIndex;
    p.w.RebuildUsageMap();  // the first item, a*x^2, uses A; nothing uses B
    ASSERT_TRUE(p.w.IsLetterInUse(kLetterA));
    ASSERT_FALSE(p.w.IsLetterInUse(kLetterB));

    p.w.ParameterChanged(kLetterB);  // no item uses B: nothing at all
    EXPECT_EQ(0, p.w.reevaluations);
    EXPECT_EQ(std::make_pair(0, 0), p.Drawn());
    EXPECT_TRUE(p.w.Item(familyB).SubCurves);

    p.w.SetParam(kLetterA, 2);
    p.w.ParameterChanged(kLetterA);
    EXPECT_EQ(1, p.w.reevaluations);
    EXPECT_EQ(std::make_pair(1, 1), p.Drawn());
    EXPECT_FALSE(p.w.animation.Animating);
    // The family over A keeps its pieces; the other implicit curve is traced again.
    EXPECT_TRUE(p.w.Item(familyA).SubCurves);
    EXPECT_FALSE(p.w.Item(familyB).SubCurves);
    EXPECT_EQ(1, p.w.Item(familyB).Opt56);
    EXPECT_EQ(0, p.w.Item(familyB).Opt55);
    EXPECT_EQ(0, p.w.Item(familyB).Opt57);
}

TEST(PlotRefresh, ColourChoicesRedrawWhatTheElementShows) {
    struct Case {
        const char* name;
        int element;
        void (*setUp)(TScenePlotWin&);
        bool sceneStale, displayStale;
    };
    const Case cases[] = {
        {"background", 0, [](TScenePlotWin&) {}, true, false},
        {"element 1", 1, [](TScenePlotWin&) {}, true, false},
        {"grid, none shown", 2, [](TScenePlotWin& w) { w.axis.gridFlags = 15; }, false, false},
        {"grid shown", 2, [](TScenePlotWin& w) { w.axis.gridFlags = 16; }, true, false},
        {"grid points", 2, [](TScenePlotWin& w) { w.axis.gridPoints = 1; }, true, false},
        {"element 3", 3, [](TScenePlotWin&) {}, false, true},
        {"web, none", 4, [](TScenePlotWin&) {}, false, false},
        {"web shown", 4, [](TScenePlotWin& w) { w.Item(0).Opt60 = 1; }, true, false},
    };
    for (const Case& c : cases) {
        PaintedWindow p;
        c.setUp(p.w);
        p.w.ColourChosen(c.element);
        EXPECT_EQ(c.sceneStale, !p.w.LayerValid(1)) << c.name;
        EXPECT_EQ(c.displayStale, !p.w.LayerValid(0)) << c.name;
    }
}

TEST(PlotRefresh, BackgroundColourMakesSurfacesOfThatColourHollow) {
    TScenePlotWin w("sinnombre1.kx3", 3);
    Inventory& inv = w.Items();
    const int background = w.elementColours.index[0];
    const int types[] = {kItemExplicitSurface, kItemImplicitSurface, kItemSpaceCurve};
    for (int type : types) {
        PlotItem& item = w.Item(++inv.LastIndex);
        InitPlotItem(item, type, 3, 50);
        item.Colour2 = item.Colour3 = std::int16_t(background);
    }
    w.ColourChosen(0);
    EXPECT_EQ(1, w.Item(0).Hollow);
    EXPECT_EQ(0, w.Item(1).Hollow);  // implicit surfaces are never hollow this way
    EXPECT_EQ(0, w.Item(2).Hollow);
    w.Item(0).Colour3 = 9;
    w.UpdateHollowFlags(0);
    EXPECT_EQ(0, w.Item(0).Hollow);
}

TEST(PlotRefresh, NewViewSetsWorldTolerancesAndTheBaseStep) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    w.trajectories.ZeroVectorTolerance = 0.5L;
    w.trajectories.ClosedCurveTolerance = 2;
    w.trajectories.PlanarityTolerance = 5;
    w.SetViewCentreWidth(0, 0, 10);
    const Real unit = w.view.unitsPerPixelX;
    EXPECT_EQ(0.5L * unit, w.trajectories.ZeroVectorToleranceWorld);
    EXPECT_EQ(2 * unit, w.trajectories.ClosedCurveToleranceWorld);
    EXPECT_EQ(5 * unit, w.trajectories.PlanarityToleranceWorld);
    EXPECT_EQ(unit, w.trajectories.BaseStep);
    w.viewState.ProjectionMode = 9;  // a time window keeps the step it was given
    w.trajectories.BaseStep = 0.125L;
    w.SetViewCentreWidth(0, 0, 20);
    EXPECT_EQ(0.125L, w.trajectories.BaseStep);
    EXPECT_EQ(0.5L * w.view.unitsPerPixelX, w.trajectories.ZeroVectorToleranceWorld);
}

TEST(PlotItems, TypeIndexCountsAndTabulation) {
    EXPECT_EQ(1, TPlotWin::TypeIndex(201));
    EXPECT_EQ(26, TPlotWin::TypeIndex(226));
    EXPECT_EQ(26, TPlotWin::TypeIndex(301));
    EXPECT_EQ(50, TPlotWin::TypeIndex(325));
    EXPECT_EQ(51, TPlotWin::TypeIndex(401));

    TScenePlotWin w;
    Inventory& inv = w.Items();
    for (int type : {kItemOdeDxDt, kItemExplicit, kItemExplicit, kItemImplicit})
        InitPlotItem(w.Item(++inv.LastIndex), type, 1, 50);
    EXPECT_EQ(2, w.CountItemsOfType(kItemExplicit));
    EXPECT_EQ(0, w.CountItemsOfType(kItemPolar));
    EXPECT_FALSE(w.CanTabulate(0));  // no solution started yet
    w.Item(0).SubCurves.reset(new InitialPoint);
    EXPECT_TRUE(w.CanTabulate(0));
    EXPECT_TRUE(w.CanTabulate(1));
    EXPECT_FALSE(w.CanTabulate(3));
    EXPECT_FALSE(w.CanTabulate(-1));
    EXPECT_FALSE(w.CanTabulate(4));
    EXPECT_TRUE(w.NoWebDiagrams());
    w.Item(2).Opt60 = 1;
    EXPECT_FALSE(w.NoWebDiagrams());
}

TEST(PlotItems, ReevaluationRefreshesRangesArrowsAndIntegralCurves) {
    TScenePlotWin w;
    Inventory& inv = w.Items();
    const int n = ++inv.LastIndex;
    PlotItem& item = w.Item(n);
    InitPlotItem(item, kItemParametric, 1, 50);
    item.Opt58 = 1;
    ASSERT_EQ(0, w.Compile("a"));
    inv.RangeFromTrees[std::size_t(n)].reset(w.TakeCompileResult());
    ASSERT_EQ(0, w.Compile("2*a"));
    inv.RangeToTrees[std::size_t(n)].reset(w.TakeCompileResult());
    ASSERT_EQ(0, w.Compile("a+0.5"));
    inv.ArrowTrees[std::size_t(n)].reset(w.TakeCompileResult());
    // An integral curve: its first tree is evaluated with the items.
    const int integral = ++inv.LastIndex;
    InitPlotItem(w.Item(integral), kItemIntegral, 1, 50);
    w.Item(integral).Derivation = 73;
    ASSERT_EQ(0, w.Compile("5*a"));
    w.Item(integral).Trees[0].reset(w.TakeCompileResult());
    w.SetParam(kLetterA, 3);
    w.ReevaluateItems();
    EXPECT_EQ(15, w.Item(integral).Trees[0]->value.re);
    EXPECT_EQ(3, item.RangeFrom.re);
    EXPECT_EQ(6, item.RangeTo.re);
    EXPECT_EQ(3.5L, item.Values[9]);
}

TEST(PlotItems, FreezingTurnsExtraVariablesIntoTheirValues) {
    TScenePlotWin w;
    w.engine.ExtraReals[0] = 2.5L;
    w.engine.ExtraReals[8] = -4;
    // (e12 + X) * e20
    ExprTree tree(ExprBinary(OpMul, ExprBinary(OpAdd, ExprLeaf(OpExtraRealFirst), ExprLeaf(OpLetterX)),
                             ExprLeaf(OpExtraRealLast)));
    w.FreezeExtraVariables(tree.get());
    EXPECT_EQ(OpConst, tree->left->left->op);
    EXPECT_EQ(2.5L, tree->left->left->value.re);
    EXPECT_EQ(OpLetterX, tree->left->right->op);
    EXPECT_EQ(OpConst, tree->right->op);
    EXPECT_EQ(-4, tree->right->value.re);
    w.engine.ExtraReals[0] = 9;  // frozen: later values do not reach the tree
    w.SetParam(ParamIndexX, 1);
    ASSERT_TRUE(w.Evaluate(tree.get()));
    EXPECT_EQ(-14, tree->value.re);
}

TEST(PlotItems, SavingIsOfferedForAModifiedDocument) {
    TScenePlotWin w;
    w.ClearModified();
    EXPECT_FALSE(w.CanSave());
    w.SetModified();
    EXPECT_TRUE(w.CanSave());
}

}  // namespace
}  // namespace marlith
