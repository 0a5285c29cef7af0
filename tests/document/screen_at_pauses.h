#pragma once
// What the screen shows of a plot window's drawing area while a drawing of it pauses: a scripted
// loop environment (tests/document/animation_support.h) that, at every slice of a pause, reads
// the drawing area from the screen as the window system has it (no paint is asked for).

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "document/plot_win.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/dc.h"
#include "resources/core/command_ids.h"
#include "tests/document/animation_support.h"

// Qt last: its keyword macros must not reach the program's headers.
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace marlith::test {

// The drawing area of `w` as the screen shows it now (null when the screen cannot be read).
inline QImage ScreenOfDrawingArea(TPlotWin& w) {
    QWidget* widget = w.Widget();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!widget || !screen) return {};
    auto* frame = qobject_cast<QMainWindow*>(widget->window());
    QWidget* content = frame && frame->centralWidget() ? frame->centralWidget() : widget;
    const QPoint at = content->mapToGlobal(QPoint(w.originX, w.originY));
    return screen->grabWindow(0, at.x(), at.y(), w.areaWidth, w.areaHeight).toImage();
}

inline bool IsColour(QRgb p, TColor colour) {
    return qRed(p) == colour.Red() && qGreen(p) == colour.Green() && qBlue(p) == colour.Blue();
}

// The pixels of `shot` in `colour`.
inline int PixelsIn(const QImage& shot, TColor colour) {
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) n += IsColour(shot.pixel(x, y), colour) ? 1 : 0;
    return n;
}

// Whether a pixel of `shot` within one of (x, y) has the colour.
inline bool NearColour(const QImage& shot, int x, int y, TColor colour) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (shot.valid(x + dx, y + dy) && IsColour(shot.pixel(x + dx, y + dy), colour)) return true;
    return false;
}

class TScreenAtPauses : public TScriptedLoop {
public:
    explicit TScreenAtPauses(TPlotWin& w) : w_(w) {}
    void Sleep(std::chrono::microseconds d) override {
        TScriptedLoop::Sleep(d);
        shots.push_back(ScreenOfDrawingArea(w_));
    }
    // One per slice of a pause, in order.
    std::vector<QImage> shots;

private:
    TPlotWin& w_;
};

// Scripted keys (none) that read the drawing area from the screen at the polls given.
class TScreenAtPolls : public TScriptedLoop {
public:
    TScreenAtPolls(TPlotWin& w, std::vector<int> at) : w_(w), at_(std::move(at)) {}
    int PollKey(TPlotWin& w) override {
        const int key = TScriptedLoop::PollKey(w);
        for (const int k : at_)
            if (k == polls) shots.push_back(ScreenOfDrawingArea(w_));
        return key;
    }
    std::vector<QImage> shots;

private:
    TPlotWin& w_;
    std::vector<int> at_;
};

// A document opened by "Abrir" in `w`, a window on the screen that shows another one (saved, so
// that nothing is asked), whose items are all drawn in `colour`: the screen at the polls `at` of
// the new document's reading and first drawing holds no pixel of that colour. The new document
// must have no item in it.
inline void ExpectNothingOfTheDocumentBefore(TPlotWin& w, TDialogDriver& d, const std::string& file, TColor colour,
                                             const std::vector<int>& at) {
    ASSERT_FALSE(w.IsModified());
    w.UpdateWindow();
    ASSERT_LT(100, PixelsIn(ScreenOfDrawingArea(w), colour)) << "the document before is on the screen";
    TScreenAtPolls screen(w, at);
    w.SetLoopEnvironment(&screen);
    d.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    const bool opened = w.ProcessCommand(kCmFileOpen);
    for (int i = 0; i < 5; ++i) ProcessPendingEvents();  // the first paint, the drawing from the main loop
    w.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(opened);
    ASSERT_EQ(at.size(), screen.shots.size()) << "the reading and drawing took the polls looked at";
    for (std::size_t k = 0; k < at.size(); ++k)
        EXPECT_EQ(0, PixelsIn(screen.shots[k], colour)) << "at poll " << at[k];
    EXPECT_TRUE(d.Unexpected().empty());
}

// The document `file` opened by "Abrir" in `w`, a window on the screen, and drawn by its first
// paint: what the screen showed of the drawing area at each slice of a pause meanwhile.
inline std::vector<QImage> ScreensWhileOpening(TPlotWin& w, TDialogDriver& d, const std::string& file) {
    TScreenAtPauses screen(w);
    w.SetLoopEnvironment(&screen);
    d.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    const bool opened = w.ProcessCommand(kCmFileOpen);
    ProcessPendingEvents();  // the first paint
    w.UpdateWindow();
    w.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(opened);
    EXPECT_EQ(0, w.LastIndex());
    return std::move(screen.shots);
}

}  // namespace marlith::test
