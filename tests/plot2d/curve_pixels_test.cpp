// The pixels of explicit curves drawn by a real 2D window: curves whose legs go straight into a
// bitmap's pixels give the pixels the painter gives them leg by leg.

#include <QImage>
#include <algorithm>
#include <array>
#include <chrono>
#include <initializer_list>
#include <thread>

#include "document/core/plot_item.h"

#include "tests/plot2d/window_2d.h"
#include "tests/document/core/family_item.h"

namespace marlith {
namespace {

using CurvePixels = Window2D;

// The scene of the window into an image of `format` (white first), within `clip` when given.
QImage SceneInto(TTest2DWin& w, QImage::Format format, const TRect* clip) {
    QImage image(w.areaWidth, w.areaHeight, format);
    image.fill(QColor(255, 255, 255));
    {
        TDC dc(&image);
        if (clip) dc.SetClipRect(*clip);
        w.DrawScene(dc);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// Explicit curves in colours 2, 3, ... (the one at `wide` with a pen `width` wide), then the
// family `family` of the letter a from `from` to `to` in `steps` steps.
void AddCurvesAndFamily(TTest2DWin& w, std::initializer_list<const char*> formulas, std::size_t wide,
                        std::int16_t width, const char* family, Real from, Real to, std::int16_t steps) {
    std::size_t k = 0;
    for (const char* formula : formulas) {
        const int n = AddItemOf(w, kItemExplicit, "", formula);
        w.Item(n).Pen.Colour = std::int16_t(2 + k);
        if (k == wide) w.Item(n).Pen.Width = width;
        ++k;
    }
    const int n = AddItemOf(w, kItemExplicit, "", family);
    PlotItem& f = w.Item(n);
    test::MakeFamily(f, from, to, steps);
    w.CompileItem(n);
}

// Two pictures alike pixel for pixel, with enough drawn in them to tell.
void ExpectSamePixels(const QImage& a, const QImage& b) {
    int differ = 0, drawn = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            differ += a.pixel(x, y) != b.pixel(x, y);
            drawn += a.pixel(x, y) != qRgb(255, 255, 255);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(drawn, 3000);
}

// Steep and flat legs, a pole, curves leaving the view at every edge, a family and thin and
// wide pens: the window's scene on the screen's bitmap format (legs written into its pixels) and
// on one the painter alone draws are the same pixel for pixel, with and without a clip.
TEST_F(CurvePixels, LegsWrittenIntoTheBitmapGiveThePaintersPixels) {
    AddCurvesAndFamily(w,
                       {"sin(7*x)*4", "x^3/10-x", "1/(x-0.3)", "tan(x)", "sqrt(25-x^2)*1.2", "exp(x)-6", "abs(x)*3-7"}, 5,
                       2, "a*x^2/3+a", -2, 2, 4);
    const TRect clip(40, 30, 380, 300);
    for (const TRect* c : {static_cast<const TRect*>(nullptr), &clip}) {
        SCOPED_TRACE(c ? "clipped" : "whole");
        ExpectSamePixels(SceneInto(w, QImage::Format_RGB32, c), SceneInto(w, QImage::Format_ARGB32, c));
    }
}

// A window whose transform leaves points as they are has each sample's view test and pixel
// worked out beside the sampling; a window that carries its points through a mapping takes each
// through the transform. With the mapping (x, y) -> (x, y) the two give the same picture: curves
// leaving the view at every edge, poles, a family, a wide pen, whole and clipped.
TEST_F(CurvePixels, CurvesOfAWindowThatMapsNothingGiveThePixelsOfTheSameMap) {
    AddCurvesAndFamily(w, {"sin(9*x)*4.5", "1/(x-0.3)", "tan(x)", "sqrt(25-x^2)*1.6", "exp(x)-6", "-x^4/7+5.2"}, 3, 3,
                       "a*x^2/2-a*3", -3, 3, 6);
    const TRect clip(25, 45, 360, 280);
    std::array<QImage, 2> plain, mapped;
    for (int k = 0; k < 2; ++k) plain[std::size_t(k)] = SceneInto(w, QImage::Format_RGB32, k ? &clip : nullptr);

    const int map = ++w.Items().LastIndex;
    InitPlotItem(w.Item(map), kItemPlaneMap, 1, 50);
    ASSERT_EQ(0, w.Compile("x"));
    w.Item(map).Trees[0].reset(w.TakeCompileResult());
    ASSERT_EQ(0, w.Compile("y"));
    w.Item(map).Trees[1].reset(w.TakeCompileResult());
    w.Item(map).Shown = 0;
    w.pointTransform.UsesPointTransform = true;
    w.doc.activeMapItem = std::int16_t(map);
    for (int k = 0; k < 2; ++k) mapped[std::size_t(k)] = SceneInto(w, QImage::Format_RGB32, k ? &clip : nullptr);

    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k ? "clipped" : "whole");
        ExpectSamePixels(plain[std::size_t(k)], mapped[std::size_t(k)]);
    }
}

// A window that counts its scene drawings and how deep they nest.
class TNestCountingWin : public TTest2DWin {
public:
    int DrawScene(TDC& dc) override {
        ++drawings;
        deepest = std::max(deepest, ++depth);
        const int key = TTest2DWin::DrawScene(dc);
        --depth;
        return key;
    }
    int drawings = 0, depth = 0, deepest = 0;
};

// A paint of the window that the key poll of a scene drawing lets in waits until the drawing is
// done: drawn in the middle of it, the window's own scene went through the same engine and
// programs and changed what the rest of the drawing drew. The window is painted afterwards.
TEST(CurvePixelsPaint, APaintLetInByTheDrawingsKeyPollWaitsUntilTheSceneIsDrawn) {
    ClearPolledInput();
    test::ShownWindow<TNestCountingWin> shown;
    TNestCountingWin& w = shown.w;
    w.SetView(0, 0, 5, 5, true);
    w.ViewHistory(0);
    AddCurvesAndFamily(w, {"sin(9*x)*4.5", "1/(x-0.3)", "tan(x)", "-x^4/7+5.2"}, 1, 3, "a*x^2/2-a*3", -3, 3, 6);
    ProcessPendingEvents();
    const QImage quiet = SceneInto(w, QImage::Format_RGB32, nullptr);

    w.drawings = w.deepest = 0;
    w.InvalidateLayer(1);  // the window's scene is stale: its paint draws it
    w.Invalidate(false);
    // Past the poll's interval, so that the drawing's first poll lets the paint in.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const QImage painted = SceneInto(w, QImage::Format_RGB32, nullptr);
    EXPECT_EQ(w.deepest, 1);
    ExpectSamePixels(quiet, painted);
    const int drawn = w.drawings;
    ProcessPendingEvents();  // the paint put off, which draws the window's own scene
    EXPECT_GT(w.drawings, drawn);
}

}  // namespace
}  // namespace marlith
