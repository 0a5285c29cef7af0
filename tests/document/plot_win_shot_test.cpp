// A plot window with axes in which two sketch strokes are drawn with the mouse and the first is
// erased again, saved as a PNG for a look at it. The mouse goes through the window system's
// events. Skipped unless MARLITH_SHOT_DIR names a folder; run under a display, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_document
//       --gtest_filter='SketchShot.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "tests/document/plot_window_support.h"
#include "tests/document/shot_support.h"

namespace marlith {
namespace {

using test::Mouse;
using test::Settle;

// Presses at the first point, moves through the others, releases at `release`.
void Drag(QWidget* target, const std::vector<TPoint>& path, TPoint release) {
    Mouse(target, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
    for (std::size_t i = 1; i < path.size(); ++i)
        Mouse(target, QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton);
    Mouse(target, QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
    Settle(100);
}

TEST(SketchShot, TwoStrokesOneErased) {
    const char* dir = std::getenv("MARLITH_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    test::TSketchPlotWin w("dibujo.kx2");
    ASSERT_TRUE(w.Create());
    w.axis.axes = 1;
    w.axis.ticks = 1;
    w.axis.arrows = 1;
    w.MoveWindow(TRect(40, 40, 40 + 720, 40 + 600));
    w.Show();
    w.SetClientSize(TSize(700, 560));
    w.Widget()->activateWindow();
    Settle(500);
    QWidget* surface = w.Widget()->childAt(350, 280);
    if (!surface) surface = w.Widget();

    // A wave across the upper half, then a loop in the lower half, drawn thicker.
    std::vector<TPoint> wave, loop;
    for (int i = 0; i <= 60; ++i) wave.push_back(TPoint(80 + 9 * i, 140 + int(50 * std::sin(i / 6.0))));
    for (int i = 0; i <= 72; ++i)
        loop.push_back(TPoint(350 + int(150 * std::cos(i / 11.5)), 400 + int(80 * std::sin(i / 11.5))));
    w.newItems.SketchWidth = 2;
    Drag(surface, wave, TPoint(900, 900));  // released outside the window: the stroke still ends
    EXPECT_FALSE(w.DrawingSketchStroke());
    w.newItems.SketchWidth = 4;
    Drag(surface, loop, loop.back());
    ASSERT_EQ(2 + wave.size() + 1 + loop.size() + 1, w.doc.sketch.size());
    Settle(300);
    EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(std::string(dir) + "/sketch-two-strokes.png")));

    // A click on the wave in erase mode takes it away; the loop stays.
    w.eraseMode = true;
    Mouse(surface, QEvent::MouseButtonPress, TPoint(84, 142), Qt::LeftButton, Qt::LeftButton);
    Mouse(surface, QEvent::MouseButtonRelease, TPoint(84, 142), Qt::LeftButton, Qt::NoButton);
    Settle(800);
    ASSERT_EQ(loop.size() + 2, w.doc.sketch.size());
    EXPECT_EQ(4, w.doc.sketch[0].Width);

    const QImage shot = w.Widget()->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(dir) + "/sketch-one-erased.png")));
    // The loop's pixels carry the stroke colour, the wave's the background's.
    const QColor stroke = QColor::fromRgb(w.ElementColour(kSketchColourElement).Red(),
                                          w.ElementColour(kSketchColourElement).Green(),
                                          w.ElementColour(kSketchColourElement).Blue());
    const QPoint loopPoint = surface->mapTo(w.Widget(), QPoint(loop[5].x, loop[5].y));
    const QPoint wavePoint = surface->mapTo(w.Widget(), QPoint(wave[30].x, wave[30].y));
    EXPECT_EQ(stroke.rgb(), shot.pixelColor(loopPoint).rgb());
    EXPECT_NE(stroke.rgb(), shot.pixelColor(wavePoint).rgb());
    w.Destroy();
}

}  // namespace
}  // namespace marlith
