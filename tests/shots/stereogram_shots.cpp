// A random-dot stereogram of a bump z = exp(-(x^2 + y^2)/2) with its dialog, and the double
// integral dialog of the same surface with its value; for a look by eye, not part of the test
// suite. Run under a display, the screenshot taken while it waits (the first argument: seconds):
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_stereogram_shots 8 & sleep 6;
//   import -window root shot.png; wait"
#include <cstdlib>

#include "base/random.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "plot3d/plot3_win.h"
#include "plot3d/riem3_dialog.h"
#include "plot3d/stereogram_dialog.h"
#include "plot3d/stereogram_window.h"
#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

int Run(const std::string& secondsText) {
    const int seconds = std::atoi(secondsText.c_str());
    SeedRandom(17);
    TPlot3Win w(nullptr, "estereo.kx3");
    w.loadSettings = false;
    w.saveSettings = false;
    w.SetAutoDelete(false);
    w.Create();
    w.SetClientSize(TSize(480, 420));
    w.Show();
    test::SettleShots(300);
    {
        TDialogDriver d;
        d.Expect("EQUA301").SetText(213, "exp(-(xx+yy)/2)").Press(IDOK);
        d.Expect("AUTOBOXb").Press(IDOK);
        w.ProcessCommand(kCmExplicitSurface);
    }
    w.ProcessCommand(kCmStereograms);
    TRDSWin& s = *w.integralTools.StereogramWindow;
    TRDSDlg& dialog = *w.integralTools.StereogramDialog;
    s.MoveWindow(TRect(500, 10, 1260, 610));
    dialog.MoveWindow(TRect(20, 640, 420, 900));
    dialog.SetItemText(kRdsDepth, "0.5");
    dialog.PressButton(kRdsDraw);
    w.ProcessCommand(kCmIntegrateXY);
    TRiem3Dlg& integral = *w.integralTools.DoubleIntegralDialogs[kRiem3Integral];
    integral.MoveWindow(TRect(500, 660, 900, 900));
    integral.PressButton(kRiem3Value);
    test::SettleShots(seconds * 1000);
    w.Destroy();
    return 0;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
