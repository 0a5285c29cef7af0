// The 3D window's section tool on z = x^2 + y^2 (the two sections through x = 1, y = -1) and the
// curve-surface dialog on the line x = t, y = 0.5, z = 2 (the plus on its first crossing); for a
// look by eye, not part of the test suite. Run under a display, the screenshot taken while it
// waits (the first argument: seconds), as in
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_tools_3d_shots 8 & sleep 6;
//   import -window root shot.png; wait"
#include <cstdlib>
#include <string>

#include "base/random.h"
#include "platform/dialog.h"
#include "plot3d/curve_surface_dialog.h"
#include "plot3d/plot3_win.h"
#include "plot3d/section_dialog.h"
#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

int Run(const std::string& secondsText) {
    const int seconds = std::atoi(secondsText.c_str());
    SeedRandom(17);
    TPlot3Win w(nullptr, "secciones.kx3");
    w.loadSettings = false;
    w.saveSettings = false;
    w.SetAutoDelete(false);
    w.Create();
    w.SetClientSize(TSize(640, 560));
    w.Show();
    test::SettleShots(300);
    w.AddItem(kItemExplicitSurface, -2, 2, "", "", "xx+yy");
    int n = w.LastIndex();
    w.CompileItem(n);
    w.Item(n).RangeFrom = Complex(-2, -2);
    w.Item(n).RangeTo = Complex(2, 2);
    w.Item(n).Opt58 = 1;
    w.UpdateItemGeometry(n);
    w.AddItem(kItemSpaceCurve, -2, 2, "t", "0.5", "2");
    n = w.LastIndex();
    w.Item(n).Texts[4] = "-2;2";
    w.CompileItem(n);
    w.UpdateItemGeometry(n);
    w.InventoryChanged(true);
    w.RedrawView(true);
    w.ProcessCommand(kCmCurveSurface);
    w.surfaceTools.CurveSurfaceDialog->MoveWindow(TRect(660, 20, 1100, 270));
    w.ProcessCommand(kCmSurfaceTrace);
    TSliceDlg& d = *w.surfaceTools.SectionDialog;
    d.MoveWindow(TRect(660, 300, 1140, 560));
    d.MoveScrollThumb(kSectionFirstSlider, 75);
    d.MoveScrollThumb(kSectionSecondSlider, 25);
    w.Invalidate(false);
    test::SettleShots(seconds * 1000);
    w.Destroy();
    return 0;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
