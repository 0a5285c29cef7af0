// The n-body window with three bodies watched while they run, a log-log window with a curve,
// and the guess window after a wrong guess. For a look by eye; not part of the test suite.
// Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_special_shots /work/shots
// Shots: nbody-window.png, log-window.png, guess-window.png (the screen).
// The formula engine's headers come before Qt's, whose keyword macros would reach them.
#include "document/loop_environment.h"
#include "platform/application.h"
#include "plot2d/guess_win.h"
#include "plot2d/log_win.h"
#include "plot2d/nbody_win.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

// The run ends after this many intervals, as if S had been pressed.
class TShortRuns : public TLoopEnvironment {
public:
    std::int64_t StepBudget() override { return 2500; }
};

bool Grab(const std::string& path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(QString::fromStdString(path));
}

template <class W>
void Place(W& w) {
    w.Create();
    w.Show();
    test::SettleShots(300);
    w.MoveWindow(TRect(10, 10, 10 + 700, 10 + 740));
    w.SetClientSize(TSize(680, 680));
    test::SettleShots(300);
}

int Run(const std::string& folder) {
    bool ok = true;
    {
        TShortRuns runs;
        TPlotXWin w(nullptr, "planetas.kx2");
        w.loadSettings = false;
        w.saveSettings = false;
        w.SetAutoDelete(false);
        w.SetLoopEnvironment(&runs);
        Place(w);
        w.SetViewExtents(0, 0, 4, 4, true);
        test::SettleShots(1500);
        ok = Grab(folder + "/nbody-window.png") && ok;
        w.Destroy();
    }
    {
        TLogWin w(nullptr, "decadas.lkx", 3);
        w.loadSettings = false;
        w.saveSettings = false;
        w.SetAutoDelete(false);
        Place(w);
        w.ReserveLabelMargins();
        if (w.AddItem(kItemExplicit, 0.1L, 100, "", "x^2/10")) {
            w.Item(w.LastIndex()).Shown = 1;
            w.CompileItem(w.LastIndex());
        }
        w.ProcessCommand(kCmRedraw);
        test::SettleShots(800);
        ok = Grab(folder + "/log-window.png") && ok;
        w.Destroy();
    }
    {
        TPlotGWin w(nullptr, "adivinar");
        w.loadSettings = false;
        w.saveSettings = false;
        w.SetAutoDelete(false);
        w.choices.flags.fill(false);
        w.choices.flags[guess::kTangent] = true;
        Place(w);
        w.NewGraph();
        w.CheckGuess("tan(x)+1");
        test::SettleShots(800);
        ok = Grab(folder + "/guess-window.png") && ok;
        w.Destroy();
    }
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
