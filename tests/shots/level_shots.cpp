// The level plotter of a hill z = 4 - x^2 - y^2 with its level curves, the cursor, the gradient and
// the direction (and the cursor's curve over the 3D view), and with "plane" the intersection
// plane of a sphere cut by the plane x = 1; for a look by eye, not part of the test suite. Run
// under a display, the screenshot taken while it waits (the first argument: seconds), as in
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_level_shots 8 & sleep 6;
//   import -window root shot.png; wait"
#include <cstdlib>

#include "base/random.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "plot3d/direction_dialog.h"
#include "plot3d/level_window.h"
#include "plot3d/plot3_win.h"
#include "plot3d/surface_intersections.h"
#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

bool planeShot = false;

int Run(const std::string& secondsText) {
    const int seconds = std::atoi(secondsText.c_str());
    SeedRandom(17);
    TPlot3Win w(nullptr, "niveles.kx3");
    w.loadSettings = false;
    w.saveSettings = false;
    w.SetAutoDelete(false);
    w.Create();
    w.SetClientSize(TSize(640, 560));
    w.Show();
    test::SettleShots(300);
    if (planeShot) {
        {
            TDialogDriver d;
            d.Expect("EQUA305").Press(IDOK);
            d.Expect("AUTOBOXb").Press(IDOK);
            w.ProcessCommand(kCmImplicitSurface);
        }
        {
            TDialogDriver d;
            d.Expect("EQUA315").SetText(211, "1").SetText(212, "0").SetText(213, "0").SetText(214, "1,0,0").SetText(215, "5").Press(IDOK);
            w.ProcessCommand(kCmPlane);
        }
        {
            TDialogDriver d;
            d.Expect("EQUA317").Press(IDOK);
            w.ProcessCommand(kCmSurfaceIntersection);
        }
        w.levelTools.IntersectionList->PressButton(kLevelViewAll);
        w.levelTools.IntersectionPlane->SetClientSize(TSize(480, 480));
        w.levelTools.IntersectionPlane->MoveWindow(TRect(660, 20, 1140, 500));
        w.Item(w.LastIndex()).Opt56 = 1;
        w.levelTools.IntersectionPlane->DrawLevels();
        w.levelTools.IntersectionList->FillList();
        w.levelTools.IntersectionList->MoveWindow(TRect(20, 600, 520, 900));
        w.levelTools.IntersectionPlane->axis.axes = 1;
        w.levelTools.IntersectionPlane->InvalidateLayer(1);
        w.levelTools.IntersectionPlane->Invalidate(false);
        // The 3D view draws the circle found (an implicit surface itself shows only the level
        // curves searched on it, and the sphere has none here).
        w.RedrawSceneNow();
    } else {
        {
            TDialogDriver d;
            d.Expect("EQUA301").SetText(213, "4-xx-yy").SetCheck(274, 0).Press(IDOK);
            d.Expect("AUTOBOXb").Press(IDOK);
            w.ProcessCommand(kCmExplicitSurface);
        }
        const int n = w.LastIndex();
        for (const Real level : {-4.0L, -2.0L, 0.0L, 2.0L, 3.5L}) w.OpenLevelPlotter(n, kLevelZ, level, false, false, true, true);
        TLevelWin& p = *w.levelTools.LevelPlotter;
        w.OpenLevelPlotter(n, kLevelZ, 0, false, false, false, false);
        p.MoveWindow(TRect(660, 20, 1140, 500));
        p.ProcessCommand(kModeCursor);
        p.ProcessCommand(kCmLevelGradient);
        p.ProcessCommand(kCmLevelDirectional);
        p.MoveCursor(0.8L, 0.6L);
        if (p.cursorTools.DirectionDialog) p.cursorTools.DirectionDialog->MoveWindow(TRect(660, 560, 1000, 660));
    }
    test::SettleShots(seconds * 1000);
    w.Destroy();
    return 0;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) {
    marlith::planeShot = argc > 2 && std::string(argv[2]) == "plane";
    return marlith::test::RunShotProgram(argc, argv, marlith::Run);
}
