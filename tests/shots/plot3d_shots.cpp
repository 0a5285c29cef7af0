// A 3D window with the default explicit surface painted, made through its command and entry
// dialog, for a look by eye; not part of the test suite. With a second argument "mesh" the
// surface is drawn as mesh lines instead ("rápido" off) with the axes shown. Run under a
// display, the screenshot taken while it waits (the first argument: seconds), as in
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_plot3d_shots 6 mesh & sleep 4;
//   import -window root shot.png; wait"
#include <cstdlib>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "plot3d/plot3_win.h"
#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

bool meshLines = false;

int Run(const std::string& secondsText) {
    const int seconds = std::atoi(secondsText.c_str());
    TPlot3Win w(nullptr, "superficie.kx3");
    w.loadSettings = false;
    w.saveSettings = false;
    w.SetAutoDelete(false);
    w.Create();
    w.SetClientSize(TSize(800, 640));
    w.Show();
    test::SettleShots(300);
    if (meshLines) w.axis.axes = 1;
    {
        TDialogDriver d;
        if (meshLines)
            d.Expect("EQUA301").SetCheck(274, 0).Press(IDOK);
        else
            d.Expect("EQUA301").Press(IDOK);
        w.ProcessCommand(kCmExplicitSurface);
    }
    if (!meshLines) w.AddPointItem(2, 2, 1);
    test::SettleShots(seconds * 1000);
    w.Destroy();
    return 0;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) {
    marlith::meshLines = argc > 2 && std::string(argv[2]) == "mesh";
    return marlith::test::RunShotProgram(argc, argv, marlith::Run);
}
