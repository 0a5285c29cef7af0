// A plot window whose scene holds an implicit curve, traced by the search, and point items: the
// scene is checked on a bitmap, and with MARLITH_SHOT_DIR set the window is shown and saved as a
// PNG for a look at it, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_analysis
//       --gtest_filter='LevelShot.*'
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

// The formula engine's headers come before Qt's, whose keyword macros would reach them.
#include "analysis/core/level_curves.h"
#include "base/random.h"
#include "document/point_items.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/document/scene_plot_window.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "tests/document/shot_support.h"

namespace marlith {
namespace {

// The solution curves of the window drawn on its current surface; the pixels they cover are
// remembered, so that the search sees what is drawn.
class SceneCanvas : public SolutionCanvas {
public:
    // The canvas keeps references to the window and to the surface of the pass it draws on, so
    // both must outlive it; DrawScene makes it on the stack inside one surface pass.
    SceneCanvas(TPlot0Win& w, DrawingSurface& s) : w_(w), s_(s) {}
    // z is dropped and x and y pass through unchanged, so plane points go straight to world
    // coordinates before WorldToPixel.
    void ProjectForDrawing(const Vec3& p, Real, Vec2& out) override { out = Vec2(p.x, p.y); }
    bool IsPointVisible(const Vec3&) override { return true; }
    bool PixelOf(const Vec2& p, TPoint& pixel) override { return w_.WorldToPixel(p, pixel); }
    // Any remembered pixel reads as the colour of the most recent segment, not of the segment that
    // covered it, and every other pixel reads as the background.
    TColor PixelAt(TPoint p) override {
        auto it = drawn_.find({p.x, p.y});
        return it == drawn_.end() ? BackgroundColour() : w_.PaletteColour(colour_);
    }
    TColor BackgroundColour() override { return w_.ElementColour(0); }
    // Records each pixel along the line between the two end pixels by stepping along the longer
    // axis with integer division: from (10, 10) to (14, 12) steps is 4, giving (10,10), (11,10),
    // (12,11), (13,11), (14,12).
    void DrawTrajectorySegment(const Vec3& q, Real, Vec2& current, Vec2& previous, int colour, int) override {
        current = Vec2(q.x, q.y);
        colour_ = colour;
        TPoint a, b;
        // current and the colour are already updated, but a segment with either end off the window
        // draws nothing and records no pixels.
        if (!w_.WorldToPixel(previous, a) || !w_.WorldToPixel(current, b)) return;
        s_.Segment(previous, current, a, b, LineStyle{std::int16_t(colour), 2, LineSolid});
        // When both ends fall on one pixel steps is 0; the std::max(steps, 1) divisor keeps the
        // loop to that single pixel without dividing by zero.
        const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        for (int i = 0; i <= steps; ++i)
            drawn_.insert({a.x + (b.x - a.x) * i / std::max(steps, 1), a.y + (b.y - a.y) * i / std::max(steps, 1)});
    }
    // Every pen comes out 2 wide and solid, whatever width and line type the style asks for.
    void SelectPen(const LineStyle& style) override {
        s_.SelectPen(SurfacePen{w_.PaletteColour(style.ColourIndex), 2, LineSolid});
    }

private:
    TPlot0Win& w_;
    DrawingSurface& s_;
    std::set<std::pair<int, int>> drawn_;
    int colour_ = 0;
};

class TLevelShotWin : public test::TScenePlotWin {
public:
    TLevelShotWin() : TScenePlotWin("curvas.kx2") {}
    // Axes and grid go in their own pass, the implicit curves in a second pass between Save and
    // Restore, then each point item in a pass of its own, so the points lie over the curves; the
    // result is the last key from DrawLevelCurves, 0 when there are no implicit items.
    int DrawScene(TDC& dc) override {
        ++scenes;
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        TSurfacePass pass(*this, dc);
        DrawingSurface& s = pass.Surface();
        s.Save();
        SceneCanvas canvas(*this, s);
        SolutionSettings settings;
        settings.View = view;
        // The step and tolerances are scaled by one pixel's width in world units, so the trace
        // follows the zoom: a base step of one pixel, a zero-vector tolerance of 0.1 pixel, a
        // closed-curve tolerance of 0.7 pixel and a minimum path of 5 pixels.
        settings.BaseStep = view.unitsPerPixelX;
        settings.ZeroVectorTolerance = 0.1L * view.unitsPerPixelX;
        settings.ClosedCurveTolerance = 0.7L * view.unitsPerPixelX;
        settings.MinimumPath = 5 * view.unitsPerPixelX;
        // The loop control's callback always returns 0, and the run is bounded by
        // kSolutionStepBudget.
        SolutionEngine solver(engine, Items(), canvas, settings, LoopControl([] { return 0; }, kSolutionStepBudget));
        LevelSearchWindow search;
        search.PaletteColour = [this](int index) { return PaletteColour(index); };
        int key = 0;
        // The loop ends at the first implicit item whose search returns kStopKey, leaving later
        // items untraced.
        for (int n = 0; n <= LastIndex() && key != kStopKey; ++n)
            if (Item(n).Type == kItemImplicit) key = DrawLevelCurves(solver, engine, Items(), n, search);
        s.Restore();
        for (int n = 0; n <= LastIndex(); ++n)
            if (Item(n).Type == kItemPoint2D) {
                TSurfacePass pass(*this, dc);
                DrawPointItem(*this, pass, n);
            }
        return key;
    }
    // Appends an implicit item whose formula goes in Texts[2], compiles it, gives it a label and
    // returns its index.
    int Implicit(const std::string& F, std::int16_t colour) {
        const int n = ++Items().LastIndex;
        InitPlotItem(Item(n), kItemImplicit, colour, 50);
        Item(n).Texts[2] = F;
        Item(n).Opt56 = 1;
        CompileItem(n);
        AddItemLabel();
        return n;
    }
    // Appends a plane point with x in Texts[0], y in Texts[1] and pen width 5, compiled and
    // labelled.
    int Point(const std::string& x, const std::string& y, std::int16_t colour) {
        const int n = ++Items().LastIndex;
        InitPlotItem(Item(n), kItemPoint2D, colour, 50);
        Item(n).Texts[0] = x;
        Item(n).Texts[1] = y;
        Item(n).Pen.Width = 5;
        CompileItem(n);
        AddItemLabel();
        return n;
    }
};

TEST(LevelShot, PointsAndATracedImplicitCurve) {
    // The seed is set here and again before the shown repaint, so both draws start from the same
    // random state.
    SeedRandom(11);
    TLevelShotWin w;
    ASSERT_TRUE(w.Create());
    w.axis.axes = 1;
    w.axis.ticks = 1;
    w.MoveWindow(TRect(40, 40, 40 + 620, 40 + 620));
    w.Show();
    w.SetClientSize(TSize(600, 600));
    ProcessPendingEvents();
    // The view is recomputed after the client size has settled, so WorldToPixel maps onto the 600
    // x 600 area.
    w.RecomputeView();
    w.Implicit("x^2/9+y^2/4-1", 5);
    w.Implicit("(x-1)^2+(y+0.5)^2-1", 4);
    w.Point("3", "0", 9);
    w.Point("0", "2", 9);
    w.Point("1", "-0.5", 12);

    // The bitmap has the client area's size and the background colour, so the pixels WorldToPixel
    // gives index straight into it.
    TMemoryBitmap bitmap(w.GetClientRect().Width(), w.GetClientRect().Height());
    bitmap.Fill(w.ElementColour(0));
    {
        TDC dc(bitmap);
        EXPECT_EQ(0, w.DrawScene(dc));
    }
    // After the draw, each implicit item must hold at least one initial point of its traced
    // sub-curves.
    EXPECT_GE(CountInitialPoints(w.Item(0).SubCurves.get()), 1);
    EXPECT_GE(CountInitialPoints(w.Item(1).SubCurves.get()), 1);
    // The ellipse passes through (-3, 0), the circle through (1, 0.5); the points are marked.
    auto near = [&](Vec2 p, std::int16_t colour) {
        TPoint px;
        if (!w.WorldToPixel(p, px)) return false;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (bitmap.Pixel(px.x + dx, px.y + dy) == w.PaletteColour(colour)) return true;
        return false;
    };
    EXPECT_TRUE(near(Vec2(-3, 0), 5));
    EXPECT_TRUE(near(Vec2(1, 0.5), 4));
    // (0, 2) also lies on the ellipse, but only the point's colour 9 is looked for; (1, -0.5) is
    // the circle's centre, away from its curve.
    EXPECT_TRUE(near(Vec2(0, 2), 9));
    EXPECT_TRUE(near(Vec2(1, -0.5), 12));

    if (const char* dir = std::getenv("MARLITH_SHOT_DIR")) {
        for (int n : {0, 1}) {
            // The traced sub-curves are freed and Opt56 set to 1 as Implicit left it, before the
            // window repaints itself.
            FreeItemSubCurves(w.Item(n));
            w.Item(n).Opt56 = 1;
        }
        // Every equation label is marked in use before the repaint.
        for (TextLabel& l : w.equationLabels) l.inUse = 1;
        SeedRandom(11);
        w.Widget()->activateWindow();
        // Layer 1 and the plot are invalidated along with the window, so the repaint draws the
        // scene anew.
        w.InvalidateLayer(1);  // the scene
        w.InvalidatePlot();
        w.Invalidate(false);
        test::Settle(800);
        // Only the window's widget is grabbed, not the whole screen.
        EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(std::string(dir) + "/points-implicit.png")));
    }
    w.Destroy();
}

}  // namespace
}  // namespace marlith
