// The zoom box of a plot window: a drag becomes the view (either way round), a click changes
// nothing, the previous view comes back from the view history, and the picture is invalidated.

#include <gtest/gtest.h>

#include <vector>

#include "base/virtual_keys.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TAnimPlotWin;

// Records the rescaling of the frame-anchored labels.
class TZoomPlotWin : public TAnimPlotWin {
public:
    // Each rescale is logged with its new and old half sizes before the base class handles it, so
    // a test can count rescales and read their arguments.
    void RescaleFrameLabels(Vec2 newHalf, Vec2 oldHalf) override {
        rescaled.push_back({newHalf, oldHalf});
        TAnimPlotWin::RescaleFrameLabels(newHalf, oldHalf);
    }
    std::vector<std::pair<Vec2, Vec2>> rescaled;
};

// Drag starts the rubber-band box at from, stretches it with a move to the midpoint and one to the
// end, and releases at the end to commit it.
class ZoomBox : public ::testing::Test {
protected:
    void Drag(TPoint from, TPoint to) {
        w.RubberBandBox(from);
        w.EvMouseMove(MK_LBUTTON, TPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        w.EvMouseMove(MK_LBUTTON, to);
        w.EvLButtonUp(0, to);
    }
    ShownWindow<TZoomPlotWin> shown;
    TZoomPlotWin& w = shown.w;
};

// The expected corners are read before the drag changes the view. Pixel y grows downward, so the
// top pixel 50 gives yHigh and the lower pixel 250 gives yLow.
TEST_F(ZoomBox, ADraggedBoxBecomesTheViewEitherWayRound) {
    const ViewBox2D before = w.view.corners;
    const Real x0 = w.PixelToWorldX(100), x1 = w.PixelToWorldX(300);
    const Real yTop = w.PixelToWorldY(50), yBottom = w.PixelToWorldY(250);
    Drag(TPoint(100, 50), TPoint(300, 250));
    EXPECT_FALSE(w.DraggingBox());
    const ViewBox2D zoomed = w.view.corners;
    EXPECT_NEAR(double(x0), double(zoomed.xLow), 1e-12);
    EXPECT_NEAR(double(x1), double(zoomed.xHigh), 1e-12);
    EXPECT_NEAR(double(yBottom), double(zoomed.yLow), 1e-12);
    EXPECT_NEAR(double(yTop), double(zoomed.yHigh), 1e-12);
    EXPECT_EQ(kViewCorners, w.view.viewMode);
    EXPECT_EQ(1u, w.history.Size());
    ASSERT_EQ(1u, w.rescaled.size());
    EXPECT_NEAR(double(w.view.halfWidth), double(w.rescaled[0].first.x), 1e-12);
    // The logged old half width is 5, that of the view before the zoom.
    EXPECT_EQ(5, w.rescaled[0].second.x);
    EXPECT_TRUE(w.LayerValid(1));  // the scene was drawn again at once

    // Back to the view before, then the same box dragged the other way.
    w.PreviousView();
    EXPECT_NEAR(double(before.xLow), double(w.view.corners.xLow), 1e-12);
    EXPECT_NEAR(double(before.yHigh), double(w.view.corners.yHigh), 1e-12);
    // Dragged from lower right to upper left, the box must give the same corners as the first
    // drag.
    Drag(TPoint(300, 250), TPoint(100, 50));
    EXPECT_NEAR(double(zoomed.xLow), double(w.view.corners.xLow), 1e-12);
    EXPECT_NEAR(double(zoomed.xHigh), double(w.view.corners.xHigh), 1e-12);
    EXPECT_NEAR(double(zoomed.yLow), double(w.view.corners.yLow), 1e-12);
    EXPECT_NEAR(double(zoomed.yHigh), double(w.view.corners.yHigh), 1e-12);
}

// A click, a box with no height, and a box abandoned with Esc before its release must add no
// history, rescale no labels and draw no scene.
TEST_F(ZoomBox, AClickAFlatBoxOrEscChangeNothing) {
    const ViewBox2D before = w.view.corners;
    const int scenes = w.scenes;
    Drag(TPoint(120, 80), TPoint(120, 80));
    Drag(TPoint(120, 80), TPoint(220, 80));  // no height
    w.RubberBandBox(TPoint(10, 10));
    w.EvMouseMove(MK_LBUTTON, TPoint(200, 200));
    TKeyPress esc;
    esc.virtualKey = VK_ESCAPE;
    EXPECT_TRUE(w.EvKeyDown(esc));
    EXPECT_FALSE(w.DraggingBox());
    // The release after Esc finds no box in progress and must not zoom.
    w.EvLButtonUp(0, TPoint(200, 200));
    EXPECT_TRUE(w.history.Empty());
    EXPECT_EQ(before.xLow, w.view.corners.xLow);
    EXPECT_EQ(before.yHigh, w.view.corners.yHigh);
    EXPECT_TRUE(w.rescaled.empty());
    EXPECT_EQ(scenes, w.scenes);
}

// InvalidatePlot marks only the display copy stale. UpdateWindow then repaints it from the scene
// that is still valid, calling DrawOverlays once and DrawScene not at all.
TEST_F(ZoomBox, InvalidatePlotRedrawsTheDisplayCopyFromTheScene) {
    // Pending events are handled first, so the window's first paint has made layer 0 valid before
    // the counters are read.
    ProcessPendingEvents();
    ASSERT_TRUE(w.LayerValid(0));
    const int scenes = w.scenes, overlays = w.overlays;
    w.InvalidatePlot();
    EXPECT_FALSE(w.LayerValid(0));
    EXPECT_TRUE(w.LayerValid(1));
    w.UpdateWindow();
    EXPECT_EQ(scenes, w.scenes);
    EXPECT_EQ(overlays + 1, w.overlays);
}

}  // namespace
}  // namespace marlith
