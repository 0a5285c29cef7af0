// Screenshots of the equation-entry dialogs of a few kinds and of the point coordinate dialog,
// for a look by eye; not part of the test suite. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_entry_shots /work/shots
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "document/coordinate_dialog.h"
#include "document/core/entry_fields.h"
#include "document/entry_dialog.h"
#include "platform/application.h"
#include "tests/shots/shot_program.h"
#include "tests/document/plot_window_support.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

void Settle(int ms) { test::SettleShots(ms); }

// Shows the dialog where the screen can see it and saves what the screen shows of it.
bool Shoot(TDialog& dlg, const std::string& path) {
    // A dialog that cannot be created gives false with nothing printed; activating it brings it in
    // front before the grab.
    if (!dlg.CreateModeless()) return false;
    dlg.Widget()->activateWindow();
    Settle(500);
    const TRect r = dlg.GetWindowRect();
    QPixmap shot;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        shot = screen->grabWindow(0, r.left, r.top, r.Width(), r.Height());
    // With no primary screen or an empty grab, the dialog's own widget rendering is saved instead.
    if (shot.isNull()) shot = dlg.Widget()->grab();
    const bool ok = shot.save(QString::fromStdString(path));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    // The dialog is destroyed before returning, since each shot opens its window and dialog
    // afresh.
    dlg.Destroy();
    return ok;
}

// One dialog to shoot: the file name, the item type, the window's dimension, texts copied into
// Texts by position, and an optional hook run after them.
struct Shot {
    const char* file;
    int type;
    int dimension;
    std::vector<std::string> texts;
    void (*setup)(PlotItem&);
};

int Run(const std::string& folder) {
    // A lambda without captures converts to the setup function pointer; nullptr means no extra
    // changes.
    const Shot shots[] = {
        {"entry_201_locked.png", 201, 2, {"", "x^2-2", "", "", "", "", "-2;3"},
         [](PlotItem& it) { it.RangeLocked = 1, it.Values[15] = -5, it.Values[4] = 8; }},
        {"entry_203_parametric.png", 203, 2, {"cos(3t)", "sin(2t)", "", "", "", "", "0;2pi"}, nullptr},
        {"entry_205_segment.png", 205, 2, {"0", "0", "2", "1"}, [](PlotItem& it) { it.FieldType = 0; }},
        {"entry_210_dxdt.png", 210, 2, {"y", "-sin(x)"}, nullptr},
        {"entry_220_xdot.png", 220, 2, {"", "", "-xdot(0)"}, [](PlotItem& it) { it.Order = 3; }},
        {"entry_301_surface.png", 301, 3, {"", "", "sin(x)cos(y)"},
         [](PlotItem& it) { it.RangeFrom = Complex(-3, -3), it.RangeTo = Complex(3, 3); }},
        {"entry_307_segment_profile.png", 307, 3, {},
         [](PlotItem& it) {
             it.SubKind = 205;
             // Buffers are allocated once SubKind is set, and Texts and Values are written after
             // that; Values[10] is about 2π.
             AllocPlotItemBuffers(it);
             it.Texts = {"1", "0", "2", "1", "", "", ""};
             it.Values[1] = 1, it.Values[7] = 1, it.Values[10] = 6.283185L;
         }},
        {"entry_309_point.png", 309, 3, {"1", "2", "3"}, [](PlotItem& it) { it.Mode32 = 2; }},
        {"entry_325_intrinsic.png", 325, 3, {"1", "0.2", "", "", "0,0,0", "1,0,0", "0,1,0"}, nullptr},
    };
    int failed = 0;
    for (const Shot& s : shots) {
        // Each shot gets a new window of the shot's dimension, so items from earlier shots never
        // build up.
        test::TSketchPlotWin w("sinnombre1.kx2", s.dimension);
        w.Create();
        Inventory& inv = w.Items();
        // The item goes in the next free slot by raising LastIndex; n is the index the entry
        // dialog edits.
        const int n = ++inv.LastIndex;
        PlotItem& it = inv.Items[std::size_t(n)];
        InitPlotItem(it, s.type, 3, 50);
        for (std::size_t k = 0; k < s.texts.size(); ++k) it.Texts[k] = s.texts[k];
        // Setup runs after the texts, so it can replace them, as the 307 shot does with its whole
        // Texts list.
        if (s.setup) s.setup(it);
        // Receives the entry dialog's flags; nothing reads them here.
        std::int32_t flags = 0;
        TEditExmpDlg dlg(&w, ItemEntryDialog(s.type), n, nullptr, &flags);
        if (!Shoot(dlg, folder + "/" + s.file)) ++failed;
        w.Destroy();
    }
    test::TSketchPlotWin w;
    w.Create();
    // The point the coordinate dialog shows and edits, x = 1.5 and y = -0.25.
    Vec2 p{1.5L, -0.25L};
    TEditCoorDlg dlg(&w, "LAGPT", &p, true, true);
    if (!Shoot(dlg, folder + "/coordinates_LAGPT.png")) ++failed;
    w.Destroy();
    // The number of shots not written, 0 when every file was saved.
    return failed;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
