// A 3D window with the default explicit surface drawn as mesh lines with hidden parts left out,
// the axes and the view box, for a look by eye; not part of the test suite. Run under a display,
// the screenshot taken while it waits (the argument: seconds), as in
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_mesh_lines_shots 6 & sleep 4;
//   import -window root shot.png; wait"
#include <cstdlib>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "plot3d/plot3_win.h"
#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

int Run(int seconds) {
    TPlot3Win w(nullptr, "superficie.kx3");
    w.loadSettings = false;
    w.saveSettings = false;
    w.SetAutoDelete(false);
    w.Create();
    w.SetClientSize(TSize(800, 640));
    w.Show();
    test::SettleShots(300);
    w.axis.axes = 1;
    {
        // The example surface with "rápido" off: drawn as mesh lines.
        TDialogDriver d;
        d.Expect("EQUA301").SetCheck(274, 0).Press(IDOK);
        w.ProcessCommand(kCmExplicitSurface);
    }
    test::SettleShots(seconds * 1000);
    w.Destroy();
    return 0;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) {
    marlith::test::TempDir config, runtime;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    QApplication app(argc, argv);
    return marlith::Run(argc > 1 ? std::atoi(argv[1]) : 5);
}
