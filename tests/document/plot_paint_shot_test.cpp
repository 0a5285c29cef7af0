// A plot window with forty sampled curves, their labels laid out in columns, and the coordinate
// read-out of a click held on the window, saved as PNGs for a look at them. The click goes
// through the window system's events. Skipped unless MARLITH_SHOT_DIR names a folder; run under
// a display, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_document
//       --gtest_filter='PaintShot.*'
#include <gtest/gtest.h>

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "tests/document/scene_plot_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/application.h"

namespace marlith {
namespace {

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Mouse(QWidget* target, QEvent::Type type, TPoint p, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const QPointF local(p.x, p.y);
    QMouseEvent e(type, local, target->mapToGlobal(local), button, held, keys);
    QApplication::sendEvent(target, &e);
}

// The scene window whose left button shows the read-out.
class TReadoutWin : public test::TScenePlotWin {
public:
    TReadoutWin() : TScenePlotWin("curvas.kx2") {}
    void EvLButtonDown(unsigned keys, TPoint p) override { ShowCoordinatesAt(keys, p); }
};

TEST(PaintShot, SampledCurvesLabelsInColumnsAndReadout) {
    const char* dir = std::getenv("MARLITH_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    TReadoutWin w;
    ASSERT_TRUE(w.Create());
    w.axis.axes = w.axis.ticks = w.axis.arrows = w.axis.labels = 1;
    w.MoveWindow(TRect(30, 30, 30 + 1000, 30 + 620));
    w.Show();
    w.SetClientSize(TSize(980, 560));
    w.Widget()->activateWindow();
    Settle(400);
    w.SetViewCentreWidth(0, 0, 8);
    // Forty waves in bands from the bottom to the top of the view.
    for (int k = 0; k < 40; ++k) {
        char text[64];
        std::snprintf(text, sizeof text, "%g*sin(%g*x+%d/4)%+g", 0.3 + (k % 4) * 0.1, 0.5 + (k % 3) * 0.25, k,
                      (k - 20) / 4.4);
        ASSERT_GE(w.AddExplicit(text, std::int16_t(2 + k % 12)), 0) << text;
    }
    w.InvalidateLayer(1);
    w.Invalidate(false);
    Settle(500);
    QWidget* surface = w.Widget()->childAt(490, 280);
    if (!surface) surface = w.Widget();
    EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(std::string(dir) + "/plot-curves-labels.png")));

    // The read-out while the button is held, near the top edge: shown below the click.
    const TPoint click(620, 12);
    Mouse(surface, QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
    Settle(300);
    EXPECT_TRUE(w.ShowingCoordinates());
    EXPECT_GT(w.CoordinatePlace().y, click.y);
    EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(std::string(dir) + "/plot-readout.png")));
    Mouse(surface, QEvent::MouseButtonRelease, TPoint(2000, 2000), Qt::LeftButton, Qt::NoButton);
    Settle(300);
    EXPECT_FALSE(w.ShowingCoordinates());
    w.Destroy();
}

}  // namespace
}  // namespace marlith
