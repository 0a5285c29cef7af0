// A plot window drawing an Euler spiral (curvature = arc length, traced both ways) and a circle
// of curvature 1 as dots, with the arc-length dialog open on a parabola after "longitud =", for
// a look by eye; not part of the test suite. Run under a display, the screenshot taken while
// it waits (the argument: seconds), as in
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_integral_shots 6 & sleep 4;
//   import -window root shot.png; wait"
#include "document/integral_dialogs.h"
#include "platform/application.h"
#include "tests/document/scene_plot_window.h"
#include "tests/support/core/test_paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace marlith {
namespace {

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class TSpiralWin : public test::TScenePlotWin {
public:
    using TScenePlotWin::TScenePlotWin;
    int DrawScene(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        for (int n = 0; n <= LastIndex(); ++n) {
            TSurfacePass pass(*this, dc);
            if (const int key = DrawIntrinsicItem(pass, n)) return key;
        }
        return 0;
    }
};

int Add(TPlotWin& w, int type, std::initializer_list<const char*> texts, std::int16_t colour) {
    Inventory& inv = w.Items();
    const int n = ++inv.LastIndex;
    PlotItem& item = w.Item(n);
    InitPlotItem(item, std::int16_t(type), colour, 50);
    int k = 0;
    for (const char* text : texts) item.Texts[std::size_t(k++)] = text;
    item.Pen.Width = 2;
    item.Shown = 1;
    w.CompileItem(n);
    return n;
}

int Run(int seconds) {
    TSpiralWin w("espiral.kx2");
    w.Create();
    w.SetClientSize(TSize(640, 640));
    w.Show();
    Settle(200);
    w.SetViewExtents(0, 0, 1.5L, 1.5L, true);
    const int spiral = Add(w, kItemIntrinsic, {"s", "", "", "", "0,0", "1,0"}, 4);
    w.Item(spiral).RangeFrom.re = -6;
    w.Item(spiral).RangeTo.re = 6;
    w.Item(spiral).StepDivisor = 40;
    const int circle = Add(w, kItemIntrinsic, {"1", "", "", "", "1,0", "0,1"}, 2);
    w.Item(circle).RangeTo.re = 6.3L;
    w.Item(circle).StepDivisor = 10;
    w.Item(circle).Opt58 = 1;
    const int parabola = Add(w, kItemExplicit, {"", "x^2"}, 9);
    w.Item(parabola).Shown = 0;
    w.viewState.ViewValid = false;
    w.Invalidate();
    auto* d = new TArcLenDlg(&w);
    d->CreateModeless();
    d->SetItemText(kIntegralLowerEdit, "-1@A");
    d->SetItemText(kIntegralUpperEdit, "1");
    d->PressButton(kCmIntegralValue);
    d->Widget()->activateWindow();
    Settle(seconds * 1000);
    w.Destroy();
    return 0;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) {
    marlith::test::TempDir config, runtime;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    QApplication app(argc, argv);
    return marlith::Run(argc > 1 ? std::atoi(argv[1]) : 6);
}
