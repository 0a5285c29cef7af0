// Screenshots of a plot window's table window and its range dialog, for a look by eye; not part
// of the test suite. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_table_shots /work/shots
// Shots: table_function.png (an explicit curve's table), table_sections.png (2,000 rows at ten
// decimals in the second of three sections, the "Sección" menu open), table_TABLELOHI.png.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "document/plot01_win.h"
#include "document/table_win.h"
#include "platform/application.h"
#include "tests/shots/shot_program.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

void Settle(int ms) { test::SettleShots(ms); }

bool Save(const QPixmap& shot, const std::string& path) {
    const bool ok = !shot.isNull() && shot.save(QString::fromStdString(path));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

// The screen under the window's frame.
bool ShootWindow(TWindow& w, const std::string& path) {
    w.Widget()->activateWindow();
    Settle(600);
    const TRect r = w.GetWindowRect();
    QPixmap shot;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        shot = screen->grabWindow(0, r.left, r.top, r.Width(), r.Height() + 120);
    return Save(shot, path);
}

class TShotPlotWin : public TPlot01Win {
public:
    TShotPlotWin() : TPlot01Win(nullptr, "sinnombre1.kx2") {
        SetDocumentName("sinnombre1.kx2");
        SetAutoDelete(false);
    }
    int Add(int type, const std::vector<std::string>& texts, Real from, Real to, int steps) {
        const int n = ++Items().LastIndex;
        PlotItem& it = Item(n);
        InitPlotItem(it, type, 3, 50);
        for (std::size_t k = 0; k < texts.size(); ++k) it.Texts[k] = texts[k];
        CompileItem(n);
        it.SavedFrom = from;
        it.SavedTo = to;
        it.TableSteps = std::int16_t(steps);
        return n;
    }
};

int Run(const std::string& folder) {
    int failed = 0;
    TShotPlotWin w;
    w.Create();
    w.MoveWindow(TRect(20, 20, 520, 420));
    w.Show();
    const int curve = w.Add(201, {"", "x^2-2"}, -2, 2, 20);
    const int polar = w.Add(202, {"", "", "1+cos(t)"}, 0, 3.14159265358979L, 12);
    w.ShowTable(polar);
    TTableWin& table = *w.TableWindow();
    table.MoveWindow(TRect(560, 20, 1160, 640));
    if (!ShootWindow(table, folder + "/table_polar.png")) ++failed;

    w.ShowTable(curve);
    table.numberFormat.decimals = 10;
    w.Item(curve).TableSteps = 2000;
    table.AdjustNumberFormat();
    table.ProcessCommand(kCmTableNextSection);
    Settle(200);
    // The "Sección" menu, opened under its title.
    if (auto* bar = table.Widget()->findChild<QMenuBar*>()) {
        QAction* section = bar->actions().value(kTableSectionMenu);
        if (section && section->menu()) {
            const QRect r = bar->actionGeometry(section);
            section->menu()->popup(bar->mapToGlobal(r.bottomLeft()));
        }
    }
    if (!ShootWindow(table, folder + "/table_sections.png")) ++failed;
    for (QWidget* popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
        popup->close();

    {
        // A child of the table window: it must go before the table does.
        TTableRangeDlg range(&table, w, curve, 5);
        if (range.CreateModeless()) {
            if (!ShootWindow(range, folder + "/table_TABLELOHI.png")) ++failed;
            range.Destroy();
        }
    }
    w.Destroy();
    return failed;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
