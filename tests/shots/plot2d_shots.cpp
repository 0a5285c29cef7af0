// The 2D plot window itself with a region, a four-petal rose, a cycloid, a cobweb of
// x -> 2.8 x (1 - x), and a slope field whose three solutions were started from the dy/dx
// dialog's "dibujar", the dialog open beside it. For a look by eye; not part of the test suite.
// Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_plot2d_shots /work/shots
// Shot: plot2d-window.png (the screen).
// The formula engine's headers come before Qt's, whose keyword macros would reach them.
#include "analysis/ivp_dialogs.h"
#include "platform/application.h"
#include "plot2d/plot2_win.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "tests/plot2d/sample_scene.h"
#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

class TShotPlot2Win : public TPlot2Win {
public:
    TShotPlot2Win() : TPlot2Win(nullptr, "curvas.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
};

int Run(const std::string& folder) {
    TShotPlot2Win w;
    // The colours a user picks: a white background, dark grey axes, and colours of their own for
    // new trajectories and for regions.
    w.elementColours.index.fill(23);
    w.elementColours.index[0] = 1;
    w.elementColours.index[8] = 12;
    w.elementColours.index[kRegionColourElement] = 10;
    w.Create();
    w.Show();
    test::SettleShots(300);
    w.MoveWindow(TRect(10, 10, 10 + 700, 10 + 740));
    w.SetClientSize(TSize(680, 680));
    test::SettleShots(300);
    w.SetViewExtents(0, 0, 5, 5, true);

    // (items typed through the entry dialog become the newest of their kind; these are put in
    // directly, so the dy/dx item is marked as a typed one would be)
    w.doc.newestOdeItems[kIvpDyDx] = std::int16_t(test::AddSampleScene2D(w));
    w.ProcessCommand(kCmRedraw);
    test::SettleShots(300);

    // Three solutions by Runge-Kutta from the dy/dx dialog.
    w.ProcessCommand(781);
    auto* d = dynamic_cast<TIvp11Dlg*>(w.curveTools.Ivp11Dlg);
    if (!d) return 1;
    d->MoveWindow(TRect(730, 10, 730 + d->GetWindowRect().Width(), 10 + d->GetWindowRect().Height()));
    d->SetCheck(kIvpFirstRadio + 2, 1);
    d->SetItemText(kIvpStep, "0.05");
    d->SetItemText(kIvpPenWidth, "2");
    for (const char* y : {"-2", "0.5", "2"}) {
        d->SetItemText(kIvpStartX, "-4.5");
        d->SetItemText(kIvpStartY, y);
        d->PressButton(kCmIvpDraw);
    }
    d->Widget()->activateWindow();
    test::SettleShots(1500);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool ok = screen && screen->grabWindow(0).save(QString::fromStdString(folder + "/plot2d-window.png"));
    w.Destroy();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
