// A plot window on layer 1 with three curves over the letter A: the parameter dialog of A opened
// by its Anim command and the settings dialog beside the window, the middle of an animation of
// A, and the view after a box zoom in the box mouse mode; saved as PNGs (what the screen shows)
// for a look at them. Skipped unless MARLITH_SHOT_DIR names a folder; run under a display (the
// real one, so that the settings dialog is placed on the real screen):
//   MARLITH_SHOT_DIR=/work/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_document
//       --gtest_filter='LayersShot.*'
#include <gtest/gtest.h>

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "document/param_dialogs.h"
#include "tests/document/scene_plot_window.h"

#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/key_poll.h"
#include "platform/screen.h"
#include "tests/document/shot_support.h"

namespace marlith {
namespace {

using test::Mouse;
using test::SaveScreen;
using test::Settle;

class TShotWin : public test::TScenePlotWin {
public:
    TShotWin() : TScenePlotWin("capas.kx2") {
        axis.axes = axis.ticks = axis.arrows = axis.labels = 1;
        newItems.DefaultPenWidth = 2;
    }
    int DrawScene(TDC& dc) override {
        const int key = TScenePlotWin::DrawScene(dc);
        if (onScene) onScene();
        return key;
    }
    std::function<void()> onScene;
};

TEST(LayersShot, ParameterDialogAnimationAndBoxZoomOnLayerOne) {
    const char* env = std::getenv("MARLITH_SHOT_DIR");
    if (!env) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    const std::string dir = env;
    // The settings dialog goes beside the window on the real screen, not the tests' fixed one.
    ReleaseScreenSize();
    test::ShotBackdrop backdrop;
    TShotWin w;
    ASSERT_TRUE(test::PlaceShotWindow(w));
    w.engine.Params.values[1].re = 2;
    for (const char* f : {"a*sin(x)", "a/2*cos(2x)+2", "x^2/(a+11)-3"}) ASSERT_GE(w.AddExplicit(f, 0), 0);
    for (int n = 0; n <= w.LastIndex(); ++n) w.Item(n).Pen.Colour = std::int16_t(4 + 3 * n);
    w.RebuildUsageMap();
    w.SetViewCentreWidth(0, 0, 7);
    w.Invalidate(false);
    Settle(300);

    // "A ..." of the Anim menu, then "Arreglos ...": the settings dialog goes beside the window.
    w.ProcessCommand(601);
    TSlideDlg* d = w.ParamDialog(1);
    ASSERT_NE(nullptr, d);
    d->MoveWindow(TRect(690, 250, 690 + 300, 250 + 140));
    d->SetItemText(kParamValueEdit, "3");
    d->PressButton(1);
    w.ProcessCommand(896);
    Settle(500);
    EXPECT_EQ(3, w.engine.Params.values[1].re);
    EXPECT_TRUE(SaveScreen(dir, "layers-sparam-open.png"));

    // Mid-animation: "auto rev", the screen taken at the 30th frame, S at the 40th.
    int frames = 0;
    w.onScene = test::ShootMidAnimation(w, frames, dir, "layers-animation-mid.png");
    d->PressButton(kParamAutoReverse);
    w.onScene = nullptr;
    EXPECT_GE(frames, 40);
    Settle(300);

    // The box mode of the Btns menu: a box dragged with the left button becomes the view.
    w.ProcessCommand(121);
    const std::size_t views = w.history.Size();
    QWidget* surface = test::DragHeld(w, TPoint(160, 120), TPoint(420, 330));
    EXPECT_TRUE(w.DraggingBox());
    Mouse(surface, QEvent::MouseButtonRelease, TPoint(420, 330), Qt::LeftButton, Qt::NoButton);
    Settle(500);
    EXPECT_FALSE(w.DraggingBox());
    EXPECT_EQ(views + 1, w.history.Size());
    EXPECT_TRUE(SaveScreen(dir, "layers-after-box-zoom.png"));
    w.Destroy();
}

}  // namespace
}  // namespace marlith
