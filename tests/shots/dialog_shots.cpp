// Screenshots of the inventory dialog, a page of the settings dialog and the data window of a
// plot window, for a look by eye; not part of the test suite. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_dialog_shots /work/shots
#include <string>

#include "document/data_win.h"
#include "document/inventory_dialog.h"
#include "document/settings_dialog.h"
#include "platform/application.h"
#include "tests/document/dialogs_support.h"
#include "tests/shots/shot_support.h"

namespace marlith {
namespace {

using test::ShootWindow;
using test::Record;

int Run(const std::string& folder) {
    int failed = 0;
    test::TDialogPlotWin w("ejemplo.kx2", 2);
    w.Create();
    w.Show();
    w.MoveWindow(TRect(20, 20, 620, 520));
    const int a = w.Add(201, {"", "x^2-1"});
    const int b = w.Add(201, {"", "sin(x)"});
    const int c = w.Add(202, {"", "", "1+cos(t)"});
    w.Add(203, {"cos(3t)", "sin(2t)"});
    w.Items().SetItemName(a, "parabola");
    w.Items().ItemGroup[std::size_t(a)] = 1;
    w.Items().ItemGroup[std::size_t(b)] = 1;
    w.Item(c).Shown = 0;
    w.Item(a).DataRecords.reset(Record("raiz", {1}).release());
    w.Item(a).DataRecords->Next = Record("minimo", {0, -1}).release();

    auto* inventory = new TFnListDlg(w, w);
    inventory->CreateModeless();
    w.inventory = inventory;
    inventory->Show(TShowCmd::Show);
    inventory->MoveWindow(TRect(640, 20, 640 + inventory->GetWindowRect().Width(), 20 + inventory->GetWindowRect().Height()));
    inventory->SetSel(kInventoryList, 0, true);
    inventory->SetSel(kInventoryList, 1, true);
    inventory->EvControlNotify(kInventoryList, TNotify::SelectionChanged);
    if (!ShootWindow(*inventory, folder + "/inventory_dialog.png")) ++failed;

    for (int dimension : {2, 3}) {
        test::TDialogPlotWin owner("ejemplo.kx3", dimension);
        owner.Create();
        auto* settings = new TSettDlg(owner, SettingsTemplateFor(owner));
        settings->CreateModeless();
        settings->ShowSettings();
        settings->PressButton(kPageRadioFirst + (dimension == 2 ? kPageWidth : kPageTolerance));
        if (!ShootWindow(*settings, folder + (dimension == 2 ? "/settings_2d_widths.png" : "/settings_3d_tolerances.png")))
            ++failed;
        owner.Destroy();
    }

    auto* data = new TDataWin(w);
    data->Create();
    data->Show(TShowCmd::Show);
    data->MoveWindow(TRect(640, 20, 1040, 320));
    if (!ShootWindow(*data, folder + "/data_window.png")) ++failed;
    data->Destroy();
    delete data;
    w.Destroy();
    return failed;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
