// A plot window with axes and a family of curves over the letter A, with the parameter dialog of A
// open, in the middle of an animation of A, while a zoom box is dragged and after the box zoom;
// saved as PNGs (what the screen shows) for a look at them. The mouse and keys go through the
// window system's events. Skipped unless MARLITH_SHOT_DIR names a folder; run under a display:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_document
//       --gtest_filter='AnimationShot.*'
#include <gtest/gtest.h>

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "document/param_dialogs.h"
#include "document/plot_win.h"
#include "formula/core/eval_program.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/key_poll.h"
#include "tests/document/shot_support.h"

namespace marlith {
namespace {

using test::Mouse;
using test::SaveScreen;
using test::Settle;

// Axes, ticks and the members y = A/3·sin(x + k/3) + k/2, k = -3..3, each sampled per pixel
// column.
class TFamilyShotWin : public TPlotWin {
public:
    TFamilyShotWin() : TPlotWin(nullptr, "familia.kx2") {
        elementColours.index.fill(23);
        elementColours.index[0] = 1;
        SetDocumentName("familia.kx2");
        SetAutoDelete(false);
        axis.axes = axis.ticks = axis.arrows = axis.labels = 1;
        engine.Compile("a/3*sin(x+k/3)+k/2");
        tree.reset(engine.TakeCompileResult());
        program.Build(tree.get());
        engine.Params.values[1].re = 2;
    }
    void Paint(TDC& dc, bool, const TRect&) override {
        if (DrawingAreaChanged()) RecomputeView();
        RefreshFromBitmap(dc);
    }
    void EvLButtonDown(unsigned, TPoint p) override { RubberBandBox(p); }
    void ParameterChanged(int letter) override {
        InvalidateLayer(1);
        Invalidate(false);
    }
    int DrawScene(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        std::vector<TPoint> run;
        for (int k = -3; k <= 3; ++k) {
            engine.SetParam(11, k);
            dc.SelectPen(TPen(PaletteColour(2 + (k + 3) % 8), 2));
            run.clear();
            for (int i = 0; i < areaWidth; ++i) {
                const Real x = PixelToWorldX(i);
                Real y = 0;
                TPoint px;
                if (program.RunAt(engine, ParamIndexX, x, y) && WorldToPixel(Vec2(x, y), px)) {
                    run.push_back(px);
                    continue;
                }
                if (run.size() >= 2) dc.Polyline(run);
                run.clear();
            }
            if (run.size() >= 2) dc.Polyline(run);
        }
        if (onScene) onScene();
        return 0;
    }
    int DrawOverlays(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawTickLabels(pass);
        }
        return 0;
    }
    ExprTree tree;
    EvalProgram program;
    std::function<void()> onScene;
};

TEST(AnimationShot, ParameterDialogAnimationAndBoxZoom) {
    const char* env = std::getenv("MARLITH_SHOT_DIR");
    if (!env) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    const std::string dir = env;
    test::ShotBackdrop backdrop;
    TFamilyShotWin w;
    ASSERT_TRUE(test::PlaceShotWindow(w));
    w.SetViewCentreWidth(0, 0, 7);
    w.Invalidate(false);
    Settle(300);

    // The dialog of A beside the window, with a value typed in.
    auto* d = new TSlideDlg(w, "SPARAM", 1);
    ASSERT_TRUE(d->CreateModeless());
    d->MoveWindow(TRect(690, 40, 690 + 300, 40 + 140));
    d->SetItemText(kParamValueEdit, "3");
    d->PressButton(1);
    Settle(500);
    EXPECT_EQ(3, w.engine.Params.values[1].re);
    EXPECT_TRUE(SaveScreen(dir, "param-dialog-open.png"));

    // Mid-animation: "auto cicl", the screen taken at the 30th frame, S at the 40th.
    int frames = 0;
    w.onScene = test::ShootMidAnimation(w, frames, dir, "param-animation-mid.png");
    d->PressButton(kParamAutoCyclic);
    w.onScene = nullptr;
    EXPECT_GE(frames, 40);
    Settle(300);

    // A zoom box dragged across the middle, taken while held and after the release.
    d->PressButton(IDCANCEL);
    const std::size_t views = w.history.Size();
    QWidget* surface = test::DragHeld(w, TPoint(200, 130), TPoint(460, 350));
    EXPECT_TRUE(w.DraggingBox());
    EXPECT_TRUE(SaveScreen(dir, "zoom-box-dragged.png"));
    Mouse(surface, QEvent::MouseButtonRelease, TPoint(460, 350), Qt::LeftButton, Qt::NoButton);
    Settle(500);
    EXPECT_FALSE(w.DraggingBox());
    EXPECT_EQ(views + 1, w.history.Size());
    EXPECT_TRUE(SaveScreen(dir, "zoom-box-after.png"));
    w.Destroy();
}

}  // namespace
}  // namespace marlith
