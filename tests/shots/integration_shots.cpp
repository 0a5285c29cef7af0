// The solid of known section of the 2D window's section dialog (semicircles standing on the
// region between two curves) and the surface of revolution of an arc of y = 1 + 0.3x about the
// x-axis beside the torus of a circle, each in its 3D window, and the midpoint rule's rectangles over the 2D graph, for a look
// by eye; not part of the test suite.
// Run under a display, the screenshot taken while it waits (the first argument: seconds), as in
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_integration_shots 8 & sleep 6;
//   import -window root shot.png; wait"
#include <cstdlib>

#include "app/solid_windows.h"
#include "platform/dialog_driver.h"
#include "plot2d/integration_dialogs.h"
#include "plot2d/plot2_win.h"
#include "plot3d/level_dialog.h"
#include "plot3d/level_window.h"
#include "plot3d/plot3_win.h"
#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

int Run(const std::string& secondsText) {
    const int seconds = std::atoi(secondsText.c_str());
    RegisterSolidWindows();
    TPlot2Win w(nullptr, "sinnombre1.kx2");
    w.loadSettings = false;
    w.saveSettings = false;
    w.SetAutoDelete(false);
    w.Create();
    w.SetClientSize(TSize(400, 400));
    w.Show();
    test::SettleShots(300);
    for (const char* text : {"1+0.3x", "-0.5"}) {
        w.AddItem(kItemExplicit, -5, 5, "", text);
        w.Item(w.LastIndex()).Shown = 1;
        w.CompileItem(w.LastIndex());
    }
    w.ProcessCommand(kCmSectionSolid);
    auto* d = dynamic_cast<TSectionDlg*>(w.integrationTools.SectionDlg);
    if (!d) return 1;
    d->SetSelIndex(kSecondEntryCombo, d->SecondListPosition(1));
    d->CbnSelSecondEntry();
    d->SetCheck(kSectionFirstShape, 0);
    d->SetCheck(kSectionFirstShape + 2, 1);
    d->SetItemText(kSectionLowerEdit, "0");
    d->SetItemText(kSectionUpperEdit, "3");
    d->SetItemText(kSectionAcrossEdit, "16");
    d->SetItemText(kSectionAlongEdit, "30");
    d->PressButton(kSectionShowButton);
    w.ProcessCommand(kCmRevolutionSurface);
    auto* surface = dynamic_cast<TSurfDlg*>(w.integrationTools.SurfRevDlg);
    if (!surface) return 1;
    surface->SetItemText(kArcFromEdit, "-2");
    surface->SetItemText(kArcToEdit, "3");
    surface->SetItemText(kAngleToEdit, "4.7");
    surface->PressButton(kShowSurfaceButton);
    // Beside the cone, the torus of the circle about (2.5, 2.5) turned about the x-axis; its box
    // dialog is answered with OK.
    w.AddItem(kItemImplicit, -5, 5, "", "", "(x-2.5)^2+(y-2.5)^2-1");
    const int circle = w.LastIndex();
    w.Item(circle).Shown = 1;
    w.CompileItem(circle);
    w.RefreshToolLists(false);
    surface->SetSelIndex(kFirstEntryCombo, surface->FirstListPosition(circle));
    surface->CbnSelEntry();
    {
        TDialogDriver answers;
        for (const char* name : {"AUTOBOXa", "AUTOBOXb", "AUTOBOXc"}) answers.Expect(name).Press(IDOK);
        surface->PressButton(kShowSurfaceButton);
    }
    // Its level dialog searches every level ("auto"): the torus is drawn as its level pieces.
    auto* revolution = dynamic_cast<TPlotRWin*>(w.revolutionSurface.SurfRevWindow);
    if (revolution && revolution->levelTools.LevelDialog) revolution->levelTools.LevelDialog->PressButton(844);
    if (revolution && revolution->levelTools.LevelPlotter)
        revolution->levelTools.LevelPlotter->MoveWindow(TRect(900, 520, 1280, 1000));
    // The midpoint rule's rectangles under the first curve over [-4, 2].
    w.ProcessCommand(kCmIntegrateOne);
    auto* riemann = dynamic_cast<TRiemDlg*>(w.integrationTools.RiemDlg);
    if (!riemann) return 1;
    riemann->SetItemText(kIntegralLowerEdit, "-4");
    riemann->SetItemText(kIntegralUpperEdit, "2");
    riemann->SetItemText(kIntegralCountEdit, "6");
    for (int id : {kRiemFirstRuleBox + 1, kRiemOverlayBox}) {
        riemann->SetCheck(id, 1);
        riemann->PressButton(id);
    }
    riemann->PressButton(kCmIntegralValue);
    riemann->MoveWindow(TRect(520, 520, 900, 1000));
    // Side by side: the solid on the left, the surface on the right.
    if (w.sectionSolid.SectionWindow) w.sectionSolid.SectionWindow->MoveWindow(TRect(0, 0, 620, 500));
    if (w.revolutionSurface.SurfRevWindow) w.revolutionSurface.SurfRevWindow->MoveWindow(TRect(640, 0, 1260, 500));
    w.MoveWindow(TRect(0, 520, 500, 1000));
    if (revolution) {
        revolution->BringToTop();
        revolution->RepaintPlot();
    }
    test::SettleShots(seconds * 1000);
    w.Destroy();
    return 0;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
