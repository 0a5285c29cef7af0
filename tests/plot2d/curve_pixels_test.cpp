// The pixels of explicit curves drawn by a real 2D window: curves whose legs go straight into a
// bitmap's pixels give the pixels the painter gives them leg by leg.

#include <QImage>
#include <array>

#include "document/core/plot_item.h"

#include "tests/plot2d/window_2d.h"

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

// Steep and flat legs, a pole, curves leaving the view at every edge, a family and thin and
// wide pens: the window's scene on the screen's bitmap format (legs written into its pixels) and
// on one the painter alone draws are the same pixel for pixel, with and without a clip.
TEST_F(CurvePixels, LegsWrittenIntoTheBitmapGiveThePaintersPixels) {
    const std::array<const char*, 7> formulas = {"sin(7*x)*4", "x^3/10-x", "1/(x-0.3)", "tan(x)",
                                                 "sqrt(25-x^2)*1.2", "exp(x)-6", "abs(x)*3-7"};
    for (std::size_t k = 0; k < formulas.size(); ++k) {
        const int n = AddItemOf(w, kItemExplicit, "", formulas[k]);
        w.Item(n).Pen.Colour = std::int16_t(2 + k);
        if (k == 5) w.Item(n).Pen.Width = 2;
    }
    const int family = AddItemOf(w, kItemExplicit, "", "a*x^2/3+a");
    PlotItem& f = w.Item(family);
    f.IsFamily = 1;
    f.FamilyLetter = 1;
    f.FamilyFrom = -2;
    f.FamilyTo = 2;
    f.FamilySteps = 4;
    w.CompileItem(family);
    const TRect clip(40, 30, 380, 300);
    for (const TRect* c : {static_cast<const TRect*>(nullptr), &clip}) {
        SCOPED_TRACE(c ? "clipped" : "whole");
        const QImage direct = SceneInto(w, QImage::Format_RGB32, c);
        const QImage painter = SceneInto(w, QImage::Format_ARGB32, c);
        int differ = 0, drawn = 0;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x) {
                differ += direct.pixel(x, y) != painter.pixel(x, y);
                drawn += direct.pixel(x, y) != qRgb(255, 255, 255);
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 3000);
    }
}

// A window whose transform leaves points as they are has each sample's view test and pixel
// worked out beside the sampling; a window that carries its points through a mapping takes each
// through the transform. With the mapping (x, y) -> (x, y) the two give the same picture: curves
// leaving the view at every edge, poles, a family, a wide pen, whole and clipped.
TEST_F(CurvePixels, CurvesOfAWindowThatMapsNothingGiveThePixelsOfTheSameMap) {
    const std::array<const char*, 6> formulas = {"sin(9*x)*4.5", "1/(x-0.3)", "tan(x)", "sqrt(25-x^2)*1.6",
                                                 "exp(x)-6", "-x^4/7+5.2"};
    for (std::size_t k = 0; k < formulas.size(); ++k) {
        const int n = AddItemOf(w, kItemExplicit, "", formulas[k]);
        w.Item(n).Pen.Colour = std::int16_t(2 + k);
        if (k == 3) w.Item(n).Pen.Width = 3;
    }
    const int family = AddItemOf(w, kItemExplicit, "", "a*x^2/2-a*3");
    PlotItem& f = w.Item(family);
    f.IsFamily = 1;
    f.FamilyLetter = 1;
    f.FamilyFrom = -3;
    f.FamilyTo = 3;
    f.FamilySteps = 6;
    w.CompileItem(family);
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
        const QImage& a = plain[std::size_t(k)];
        const QImage& b = mapped[std::size_t(k)];
        int differ = 0, drawn = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                differ += a.pixel(x, y) != b.pixel(x, y);
                drawn += a.pixel(x, y) != qRgb(255, 255, 255);
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 3000);
    }
}

}  // namespace
}  // namespace marlith
