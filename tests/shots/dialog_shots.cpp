// Screenshots of the inventory dialog, pages of the settings dialog and the data window of a plot
// window, each opened by the window's own command (504, 896, 866), and of the screen with the
// window and its dialogs; for a look by eye, not part of the test suite. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_dialog_shots /work/shots
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <string>

#include "document/data_win.h"
#include "document/inventory_dialog.h"
#include "document/settings_dialog.h"
#include "platform/application.h"
#include "resources/core/command_ids.h"
#include "tests/document/dialogs_support.h"
#include "tests/shots/shot_support.h"

namespace marlith {
namespace {

using test::Record;
using test::ShootWindow;
using test::TWiredPlotWin;

// Saves the whole screen.
bool ShootScreen(const std::string& path) {
    // Half a second of event processing lets the windows and dialogs paint before the grab;
    // grabWindow(0) takes the whole primary screen, and the result is false when there is no
    // screen or the file cannot be saved.
    test::SettleShots(500);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool ok = screen && screen->grabWindow(0).save(QString::fromStdString(path));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

void Press(TDialog& d, int id) {
    // A check box is flipped before it is pressed, so the press sees the state a click would
    // leave; other controls are only pressed.
    if (d.ControlKind(id) == "check") d.SetCheck(id, d.GetCheck(id) ? 0 : 1);
    d.PressButton(id);
}

int Run(const std::string& folder) {
    // Counts the shots that could not be written; it is the program's result, so 0 means every
    // file was saved.
    int failed = 0;
    TWiredPlotWin w("ejemplo.kx2", 2);
    w.Create();
    w.Show();
    w.MoveWindow(TRect(20, 20, 620, 520));
    const int a = w.Add(201, "x^2-1");
    const int b = w.Add(201, "sin(x)");
    // This item is added with an empty formula, so it is compiled again once its text is set in
    // Texts[2].
    const int c = w.Add(202, "");
    w.Item(c).Texts[2] = "1+cos(t)";
    w.CompileItem(c);
    w.Add(201, "a*x+1");
    w.Items().SetItemName(a, "parabola");
    w.Items().ItemGroup[std::size_t(a)] = 1;
    w.Items().ItemGroup[std::size_t(b)] = 1;
    w.Item(c).Shown = 0;
    // The first record is owned by DataRecords; the second is released from its owner and chained
    // through Next, giving the first item two records.
    w.Item(a).DataRecords.reset(Record("raiz", {1}).release());
    w.Item(a).DataRecords->Next = Record("minimo", {0, -1}).release();
    // Tells the window its inventory changed, after the names, groups, hidden item and records are
    // set.
    w.InventoryChanged(true);

    w.ProcessCommand(kCmShowInventory);
    auto* inventory = static_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    inventory->SetSel(kInventoryList, 0, true);
    inventory->SetSel(kInventoryList, 1, true);
    // The selection notice is sent by hand so the dialog reacts to the two selected rows as it
    // would to the user.
    inventory->EvControlNotify(kInventoryList, TNotify::SelectionChanged);
    if (!ShootWindow(*inventory, folder + "/inventory_dialog.png")) ++failed;

    w.ProcessCommand(kCmSettings);
    TSettDlg* settings = w.SettingsDialog();
    // Each page's radio button id is kPageRadioFirst plus the page number.
    settings->PressButton(kPageRadioFirst + kPageWidth);
    if (!ShootWindow(*settings, folder + "/settings_2d_widths.png")) ++failed;
    settings->PressButton(kPageRadioFirst + kPageMisc);
    Press(*settings, 272);
    if (!ShootWindow(*settings, folder + "/settings_2d_misc.png")) ++failed;
    // The screen is grabbed while the settings dialog is still open, so it shows beside the plot
    // window.
    if (!ShootScreen(folder + "/plot_window_dialogs.png")) ++failed;
    settings->PressButton(IDCANCEL);

    {
        // The 3D window lives only in this block and is destroyed before the data window is shot.
        TWiredPlotWin space("ejemplo.kx3", 3);
        space.Create();
        space.Show();
        space.MoveWindow(TRect(20, 560, 420, 900));
        space.ProcessCommand(kCmSettings);
        TSettDlg* s3 = space.SettingsDialog();
        s3->PressButton(kPageRadioFirst + kPageTolerance);
        if (!ShootWindow(*s3, folder + "/settings_3d_tolerances.png")) ++failed;
        space.Destroy();
    }

    w.ProcessCommand(kCmDataWindow);
    auto* data = dynamic_cast<TDataWin*>(w.toolWindows.DataView);
    // A data view that is not a TDataWin counts as one more failure.
    if (!data) return failed + 1;
    data->MoveWindow(TRect(640, 560, 1040, 860));
    if (!ShootWindow(*data, folder + "/data_window.png")) ++failed;
    w.Destroy();
    return failed;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
