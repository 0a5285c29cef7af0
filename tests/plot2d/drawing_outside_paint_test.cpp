// A long drawing runs outside the window's paints, as a user meets it: the document of 36 dense
// curves opened by "Abrir" in a window on the screen takes thousands of key polls to draw. While
// it draws, the window is painted (the drawing so far, never black), a part of it uncovered is
// painted again at once, and a resize by the window system neither crashes the program nor
// leaves the picture at the old size; when the drawing ends, the screen shows the whole picture.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/key_poll.h"
#include "tests/document/animation_support.h"
#include "tests/document/plot_file_fuzz/window_replay.h"
#include "tests/document/screen_at_pauses.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keyword macros must not reach the program's headers.
#include <QBackingStore>
#include <QPainter>
#include <QtGlobal>
#include <QWidget>

namespace marlith {
namespace {

constexpr int kDisplayLayer = 0;
const TColor kMarker(255, 0, 255);

// The drawing area as the screen shows it, compared with a bitmap of the same size.
int PixelsDifferent(const QImage& shot, const TMemoryBitmap& bmp) {
    if (shot.width() != bmp.Width() || shot.height() != bmp.Height()) return -1;
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += test::IsColour(shot.pixel(x, y), bmp.Pixel(x, y)) ? 0 : 1;
    return n;
}

// The toolkit's warnings for as long as it lives (a window painted again, or its buffer painted
// on, while a paint's painter is still active on it).
class TToolkitWarnings {
public:
    TToolkitWarnings() { previous_ = qInstallMessageHandler(&Note); }
    ~TToolkitWarnings() { qInstallMessageHandler(previous_); }
    TToolkitWarnings(const TToolkitWarnings&) = delete;
    TToolkitWarnings& operator=(const TToolkitWarnings&) = delete;
    static std::vector<std::string>& Seen() {
        static std::vector<std::string> seen;
        return seen;
    }

private:
    static void Note(QtMsgType, const QMessageLogContext&, const QString& m) { Seen().push_back(m.toStdString()); }
    QtMessageHandler previous_;
};

// The pixels of `shot` that are not in `colour`.
int PixelsNotIn(const QImage& shot, TColor colour) {
    return shot.width() * shot.height() - test::PixelsIn(shot, colour);
}

// What the window system shows of a part of `w` after its content there was lost: the part's
// pixels are overwritten with the marker colour on the screen and the part is asked to be
// painted again, as an exposure does.
void LosePartOfTheScreen(TWindow& w, const TRect& r) {
    QWidget* top = w.Widget()->window();
    QBackingStore* store = top->backingStore();
    const QPoint at = w.Widget()->mapTo(top, QPoint(r.left, r.top));
    const QRegion part(QRect(at, QSize(r.Width(), r.Height())));
    store->beginPaint(part);
    {
        QPainter p(store->paintDevice());
        p.fillRect(part.boundingRect(), QColor(kMarker.Red(), kMarker.Green(), kMarker.Blue()));
    }
    store->endPaint();
    store->flush(part);
    w.InvalidateRect(r);
}

class LongDrawing : public Window2D {};

TEST_F(LongDrawing, ShowsItsProgressTakesAnExposureAndAResizeAndEndsWhole) {
    const test::HangGuard guard("a dense document opened and drawn while the window is exposed and resized");
    test::TempDir dir;
    const std::string file = dir.file("densas.kx2");
    std::filesystem::copy_file(test::PlotFileCorpus() / "regress-dense-36-curves", file);
    TToolkitWarnings::Seen().clear();
    const TToolkitWarnings warnings;
    test::TActingLoop loop;
    const TColor background = w.ElementColour(0);
    const TRect lost(40, 30, 140, 90);
    bool drawing = false;
    int backgroundSeen = -1, markerLeft = -1, resizedAt = 0, drawnSeenBefore = -1, drawnSeenAfter = -1;
    loop.act = [&](int poll) {
        if (!drawing) return;
        if (poll == 100) {
            // The inventory, which the document keeps open, is put away: here every window
            // opens at the same corner, over the drawing area.
            w.toolWindows.InventoryDialog->CmClose();
            ProcessPendingEvents();
        } else if (poll == 200) {
            // The first drawing is under way: the window shows the background so far.
            const QImage shot = test::ScreenOfDrawingArea(w);
            backgroundSeen = test::IsColour(shot.pixel(w.areaWidth - 3, 3), background) ? 1 : 0;
            LosePartOfTheScreen(w, lost);
            ProcessPendingEvents();
        } else if (poll == 400) {
            const QImage shot = test::ScreenOfDrawingArea(w);
            markerLeft = test::PixelsIn(shot.copy(lost.left, lost.top, lost.Width(), lost.Height()), kMarker);
        } else if (poll == 600) {
            resizedAt = poll;
            w.Widget()->window()->resize(w.Widget()->window()->width() + 100, w.Widget()->window()->height() + 60);
            ProcessPendingEvents();
        } else if (poll == 700) {
            drawnSeenBefore = PixelsNotIn(test::ScreenOfDrawingArea(w), background);
        } else if (poll == 5000) {
            // Nothing asks for a paint; a tenth of a second of drawing passes.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        } else if (poll == 5100) {
            drawnSeenAfter = PixelsNotIn(test::ScreenOfDrawingArea(w), background);
        }
    };
    w.SetLoopEnvironment(&loop);
    driver.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileOpen));
    ASSERT_EQ(35, w.LastIndex());
    const TRect before = w.GetClientRect();
    drawing = true;
    // The first paint, then the drawing from the main loop, and the one for the new size.
    const auto drawnForTheWindow = [&] {
        const TMemoryBitmap* display = w.Layer(kDisplayLayer);
        return !w.PaintLeftStale() && w.LayerValid(kDisplayLayer) && display &&
               display->Width() == w.GetClientRect().Width();
    };
    for (int i = 0; i < 20 && (resizedAt == 0 || !drawnForTheWindow()); ++i) ProcessPendingEvents();
    ProcessPendingEvents();  // the paint that shows it (and the inventory, brought back with the document)
    w.toolWindows.InventoryDialog->CmClose();
    ProcessPendingEvents();
    drawing = false;
    w.SetLoopEnvironment(nullptr);
    EXPECT_EQ(1, backgroundSeen) << "the window is painted while its first drawing runs";
    EXPECT_EQ(0, markerLeft) << "the part uncovered during the drawing is painted at once";
    EXPECT_GT(drawnSeenAfter, drawnSeenBefore + 20) << "the drawing's progress is shown as it goes";
    ASSERT_EQ(600, resizedAt) << "the drawing took the polls the test acts at";
    EXPECT_GT(loop.polls, 600);
    // The window took its new size, and the picture was drawn for it.
    const TRect after = w.GetClientRect();
    EXPECT_EQ(before.Width() + 100, after.Width());
    ASSERT_TRUE(w.LayerValid(kDisplayLayer));
    const TMemoryBitmap* display = w.Layer(kDisplayLayer);
    EXPECT_EQ(after.Width(), display->Width());
    EXPECT_EQ(w.areaHeight, display->Height());
    // The screen shows the whole picture.
    EXPECT_EQ(0, PixelsDifferent(test::ScreenOfDrawingArea(w), *display));
    for (const std::string& m : TToolkitWarnings::Seen()) EXPECT_EQ(std::string::npos, m.find("aint")) << m;
    EXPECT_TRUE(driver.Unexpected().empty());
}

// "Abrir" in a window that shows a document (a thick line in a colour of its own, saved): while the
// dense document is read and drawn, the window shows nothing of the one before.
TEST_F(LongDrawing, ADocumentOpenedInAWindowInUseShowsNothingOfTheOneBefore) {
    const test::HangGuard guard("a dense document opened in a window that shows another");
    test::TempDir dir;
    const std::string file = dir.file("densas.kx2");
    std::filesystem::copy_file(test::PlotFileCorpus() / "regress-dense-36-curves", file);
    const int n = AddItemOf(w, kItemExplicit, "", "x/2");
    w.Item(n).Pen.Colour = 12;
    w.Item(n).Pen.Width = 5;
    w.RepaintPlot();
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("antes.kx2")).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    ProcessPendingEvents();
    const TColor colour = w.PaletteColour(w.EffectiveColourIndex(12));
    test::ExpectNothingOfTheDocumentBefore(w, driver, file, colour, {50, 500, 5000});
    ASSERT_EQ(35, w.LastIndex());
    for (int k = 0; k <= w.LastIndex(); ++k) EXPECT_NE(12, w.Item(k).Pen.Colour) << k;
}

}  // namespace
}  // namespace marlith
