// The 3D window's view tools for a look by eye; not part of the test suite. Three shots into the
// folder given: the surface in the middle of a spin (spin.png, taken while the frames play), the
// observer dialog in spherical degrees (observer.png) and the direction field of the Lorenz
// system with one trajectory (field.png). Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_plot3d_view_shots /work/shots
// The formula engine's headers come before Qt's, whose keyword macros would reach them.
#include "document/loop_environment.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "plot3d/obs_dlg.h"
#include "plot3d/plot3_win.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

bool Grab(const std::string& path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(QString::fromStdString(path));
}

// The program's own loop environment, with no key from the user: the screen is taken at the
// 40th poll of the playback, and the spin ends at the 60th.
class TShotLoop : public TLoopEnvironment {
public:
    explicit TShotLoop(std::string path) : path_(std::move(path)) {}
    int PollKey(TPlotWin& w) override {
        ++polls;
        if (polls == 40) {
            test::SettleShots(200);
            ok = Grab(path_);
        }
        return polls >= 60 ? 'S' : 0;
    }
    int polls = 0;
    bool ok = false;

private:
    std::string path_;
};

void Prepare(TPlot3Win& w) {
    w.loadSettings = false;
    w.saveSettings = false;
    w.SetAutoDelete(false);
    w.Create();
    w.SetClientSize(TSize(800, 640));
    w.Show();
    test::SettleShots(300);
}

int Run(const std::string& folder) {
    int failed = 0;
    {
        TPlot3Win w(nullptr, "giro.kx3");
        Prepare(w);
        w.axis.axes = 1;
        {
            TDialogDriver d;
            d.Expect("EQUA301").Press(IDOK);
            w.ProcessCommand(kCmExplicitSurface);
        }
        test::SettleShots(300);
        TShotLoop loop(folder + "/spin.png");
        w.SetLoopEnvironment(&loop);
        w.viewSpin.SpinFrames = 24;
        w.animation.PauseLength = 400;
        w.ProcessCommand(kCmSpinZ);
        w.SetLoopEnvironment(nullptr);
        failed += loop.ok ? 0 : 1;

        w.ProcessCommand(kCmObserverRight);
        w.ProcessCommand(kCmObserverDialog);
        TObsDlg& d = *w.ObserverDialog;
        d.SetCheck(kCmObserverSpherical, 1);
        d.SetCheck(kCmObserverDegrees, 1);
        d.PressButton(kCmObserverSpherical);
        d.MoveWindow(TRect(860, 60, 860 + d.GetWindowRect().Width(), 60 + d.GetWindowRect().Height()));
        test::SettleShots(800);
        failed += Grab(folder + "/observer.png") ? 0 : 1;
        w.Destroy();
    }
    {
        TPlot3Win w(nullptr, "lorenz.kx3");
        Prepare(w);
        {
            TDialogDriver d;
            d.Expect("EQUA310").Press(IDOK);
            d.Expect("AUTOBOXb").Press(IDOK);
            w.ProcessCommand(kCmOdeSystem);
        }
        if (w.LastIndex() >= 0) {
            PlotItem& it = w.Item(0);
            it.FieldType = 2;
            it.FieldDensity = 5;
            it.SubKind = 4;
            w.RedrawView(true);
        }
        test::SettleShots(1500);
        failed += Grab(folder + "/field.png") ? 0 : 1;
        w.Destroy();
    }
    return failed;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
