// A graph window with axes, text labels and a pasted picture, saved as a PNG for a look at it.
// Skipped unless MARLITH_SHOT_DIR names a folder; run under a display, for example:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_canvas
//       --gtest_filter='PictureShot.*'
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "canvas/osb_winm.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/clipboard.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"

namespace marlith {
namespace {

class TShotWin : public TOsbWinm {
public:
    TShotWin() : TOsbWinm(nullptr, "dibujo con imagen") { SetAutoDelete(false); }

    void Paint(TDC& dc, bool erase, const TRect& rect) override {
        dc.FillRect(TRect(originX, originY, originX + areaWidth, originY + areaHeight), TBrush(ElementColour(0)));
        DrawAxesAndGrid(dc);
        // A parabola, as a plot window would draw an item.
        dc.SelectPen(TPen(TColor(200, 0, 0), 2));
        bool first = true;
        for (int i = 0; i <= 200; ++i) {
            const Real x = -3 + 6 * Real(i) / 200;
            TPoint p;
            WorldToPixel({x, x * x / 2 - 2}, p);
            if (first)
                dc.MoveTo(p);
            else
                dc.LineTo(p);
            first = false;
        }
        DrawTickLabels(dc);
        DrawLabels(dc, textLabels, false, false, 0, -1);
        DrawPictures(dc);
        TOsbWinm::Paint(dc, erase, rect);  // last: a drag outline goes over everything
    }
};

// A small drawing as another program would put it on the clipboard: a filled ellipse, a frame, a
// polyline and a caption.
TMetafile ShotPicture() {
    const TReferenceDevice ref = TReferenceDevice::Screen();
    const int w = 180, h = 120;
    const TRect frame(0, 0, w * ref.millimeters.cx * 100 / ref.pixels.cx, h * ref.millimeters.cy * 100 / ref.pixels.cy);
    TMetafileDC mdc(ref, frame, u"otro programa\0dibujo\0\0");
    mdc.SelectPen(TPen(TColor(0, 90, 160), 2));
    mdc.SelectBrush(TBrush(TColor(255, 240, 200)));
    mdc.Rectangle(1, 1, w - 1, h - 1);
    mdc.SelectBrush(TBrush(TColor(120, 190, 255)));
    mdc.Ellipse(20, 20, 90, 90);
    mdc.SelectPen(TPen(TColor(0, 140, 0), 3));
    const TPoint zigzag[] = {TPoint(100, 90), TPoint(120, 30), TPoint(140, 90), TPoint(160, 30)};
    mdc.Polyline(zigzag);
    mdc.SelectFont(TFont("Arial", -14));
    mdc.SetBkMode(TBkMode::Transparent);
    mdc.SetTextColor(TColor(0, 0, 0));
    mdc.TextOut(20, 96, "imagen pegada");
    return mdc.Close();
}

TEST(PictureShot, GraphWithLabelsAndAPastedPicture) {
    const char* dir = std::getenv("MARLITH_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    TShotWin w;
    ASSERT_TRUE(w.Create());
    w.axis.axes = 1;
    w.axis.ticks = 1;
    w.axis.arrows = 1;
    w.axis.labels = 1;
    w.axis.scaleFlags = kNumbersOnX | kNumbersOnY;
    w.axis.tickIntervalX = w.axis.tickIntervalY = 1;
    w.axis.labelFreqX = w.axis.labelFreqY = 1;
    w.axis.decimalsX = w.axis.decimalsY = 0;
    w.MoveWindow(TRect(40, 40, 40 + 720, 40 + 600));
    w.Show();
    w.SetClientSize(TSize(700, 560));
    ProcessPendingEvents();
    w.RecomputeView();

    // Two text labels: one on the curve (figure anchor), one in the window's corner (frame).
    struct Text {
        Vec2 at;
        const char* text;
        LabelAnchor anchor;
        std::uint32_t colour;
        int points;
    };
    const Text texts[] = {{{1.7L, -0.2L}, "y = x\xb2/2 - 2", kAnchorFigure, 0x000000c8, 14},
                          {{-4.9L, 3.9L}, "par\xe1" "bola con una imagen pegada", kAnchorFrame, 0x00804000, 12}};
    for (const Text& t : texts) {
        TPoint px;
        w.WorldToPixel(t.at, px);
        TextLabel l;
        w.InitLabel(l, px, 0, w.fonts.fonts[4], t.points);
        l.text = t.text;
        l.colour = t.colour;
        l.noBox = 0;
        l.inUse = 1;
        l.anchor = t.anchor;
        w.LabelToRelative(l);
        w.textLabels.push_back(l);
    }
    NumberLabels(w.textLabels, 0);

    PutClipboardMetafile(ShotPicture());
    TPoint at;
    w.WorldToPixel({0.6L, 4.2L}, at);
    w.PasteOrEditPicture(at);
    ASSERT_EQ(w.pictures.size(), 1u);

    w.Widget()->activateWindow();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string path = std::string(dir) + "/pictures.png";
    EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(path)));
    w.Destroy();
}

}  // namespace
}  // namespace marlith
