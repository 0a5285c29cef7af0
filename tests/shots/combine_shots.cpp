// A plot window with sin(x) on [-5, 5] and x on [0, 10] and the combination dialog open on them
// after "f + g": the sum drawn on [0, 5] only. For a look by eye; not part of the test suite. Run
// under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_combine_shots /work/shots
// Shot: combine-dialog.png (the screen).
// The formula engine's headers come before Qt's, whose keyword macros would reach them.
#include "document/combine_dlg.h"
#include "platform/application.h"
#include "plot2d/explicit_curve.h"
#include "plot2d/plane_pass.h"
#include "tests/document/scene_plot_window.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

// Explicit curves drawn over their own intervals.
class TCurvesWin : public test::TScenePlotWin {
public:
    using TScenePlotWin::TScenePlotWin;
    int DrawScene(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        for (int n = 0; n <= LastIndex(); ++n)
            if (const int key = DrawItem(dc, n)) return key;
        return 0;
    }
    int DrawItem(TDC& dc, int n) override {
        if (!Item(n).Shown) return 0;
        TPlanePass pass(*this, dc);
        return DrawExplicit(*this, pass, n);
    }
};

const std::int16_t kPlaneKinds[] = {201, 202, 203, 210, 211, 212, 401, 402, -1};

int Run(const std::string& folder) {
    TCurvesWin w("combinar.kx2");
    w.axis.axes = 1;
    w.Create();
    w.SetClientSize(TSize(640, 500));
    w.Show();
    test::SettleShots(200);
    w.SetViewExtents(2, 1, 7, 5, false);
    const int f = w.AddExplicit("sin(x)", 4);
    w.Item(f).RangeFrom.re = -5;
    w.Item(f).RangeTo.re = 5;
    w.Item(f).RangeLocked = 1;
    w.Item(f).Texts[6] = "-5;5";
    const int g = w.AddExplicit("x", 9);
    w.Item(g).RangeFrom.re = 0;
    w.Item(g).RangeTo.re = 10;
    w.Item(g).RangeLocked = 1;
    w.Item(g).Texts[6] = "0;10";
    w.viewState.ViewValid = false;
    w.Invalidate();
    test::SettleShots(200);
    auto* d = new TCombineDlg(&w, kPlaneKinds);
    d->CreateModeless();
    d->SetSelIndex(kFirstEntryCombo, d->FirstListPosition(f));
    d->EvControlNotify(kFirstEntryCombo, TNotify::SelectionChanged);
    d->SetSelIndex(kSecondEntryCombo, d->SecondListPosition(g));
    d->EvControlNotify(kSecondEntryCombo, TNotify::SelectionChanged);
    d->PressButton(751);
    d->Show(TShowCmd::Show);
    d->MoveWindow(TRect(700, 40, 700 + d->GetWindowRect().Width(), 40 + d->GetWindowRect().Height()));
    d->Widget()->activateWindow();
    test::SettleShots(1500);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool ok = screen && screen->grabWindow(0).save(QString::fromStdString(folder + "/combine-dialog.png"));
    w.Destroy();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
