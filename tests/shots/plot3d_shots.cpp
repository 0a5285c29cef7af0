// A 3D window with the default explicit surface painted, made through its command and entry
// dialog, for a look by eye; not part of the test suite. Run under a display, the screenshot
// taken while it waits (the argument: seconds), as in
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_plot3d_shots 6 & sleep 4;
//   import -window root shot.png; wait"
#include <cstdlib>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "plot3d/plot3_win.h"
#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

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
    {
        TDialogDriver d;
        d.Expect("EQUA301").Press(IDOK);
        w.ProcessCommand(kCmExplicitSurface);
    }
    w.AddPointItem(2, 2, 1);
    test::SettleShots(seconds * 1000);
    w.Destroy();
    return 0;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
