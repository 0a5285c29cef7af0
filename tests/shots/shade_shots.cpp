// A plot window with a dot hatch between sin(x) and x^2/4 - 2, a solid shading under 2 + cos(x)
// above x^2/3 - 1 (drawn as a temporary record), and the implicit-region dialog in centroid mode
// with darts thrown on the screen at the unit disk above y = x, for a look by eye; not part of
// the test suite. Run under a display, the screenshot taken while it waits (the argument:
// seconds), as in
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_shade_shots 6 & sleep 4;
//   import -window root shot.png; wait"
#include "analysis/centroid_dialog.h"
#include "analysis/shading.h"
#include "base/random.h"
#include "platform/application.h"
#include "tests/analysis/implicit_curve_support.h"
#include "tests/document/scene_plot_window.h"
#include "tests/support/core/test_paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <chrono>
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

class TShadeWin : public test::TScenePlotWin {
public:
    using TScenePlotWin::TScenePlotWin;
    ShadeRecord solid;
    int DrawScene(TDC& dc) override {
        TSurfacePass pass(*this, dc);
        if (const int key = DrawShadings(*this, pass)) return key;
        if (const int key = DrawShadePolygons(*this, pass, solid)) return key;
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        return DrawSampledItems(dc);
    }
};

ShadeRecord Record(int f, int g, int style, std::int16_t colour) {
    ShadeRecord r;
    r.Curve = std::int16_t(f);
    r.Bound = std::int16_t(g);
    r.Packed = std::int16_t(style);
    r.Colour = colour;
    return r;
}

int Run(int seconds) {
    TShadeWin w("sombras.kx2");
    w.Create();
    w.SetClientSize(TSize(640, 640));
    w.Show();
    Settle(200);
    w.SetViewExtents(0, 0, 4, 4, true);
    w.newItems.DefaultPenWidth = 2;
    const int sine = w.AddExplicit("sin(x)", 4, false);
    const int bowl = w.AddExplicit("x^2/4-2", 9, false);
    const int wave = w.AddExplicit("2+cos(x)", 2, false);
    const int cup = w.AddExplicit("x^2/3-1", 12, false);
    w.doc.shades = {Record(sine, bowl, 0, 4)};
    w.solid = Record(wave, cup, 0, 11);
    w.solid.IntervalOnly = 1;
    w.solid.Left = -1.5L;
    w.solid.Right = 2.5L;
    const int circle = test::AddImplicitCurve(w, "x^2+y^2=4");
    test::AddImplicitCurve(w, "y=x");
    w.viewState.ViewValid = false;
    w.Invalidate();
    Settle(300);

    auto* d = new TCentroidDlg(&w);
    d->CreateModeless();
    d->SetSelIndex(kCurveList, 0);
    d->PressButton(kCmRegionLess);   // x^2+y^2 < 4
    d->SetSelIndex(kCurveList, 1);
    d->PressButton(kCmRegionGreater);  // y > x
    for (int i : {0, 1}) d->SetSel(kRegionList, i, true);
    d->EvControlNotify(kRegionList, TNotify::SelectionChanged);
    d->PressButton(kCmRegionIntersect);
    d->SetCheck(kShadeRadio, 0);
    d->SetCheck(kCentroidRadio, 1);
    d->PressButton(kCentroidRadio);
    Settle(300);
    for (int i = 0; i < d->GetCount(kRegionList); ++i) d->SetSel(kRegionList, i, i == 0);
    d->EvControlNotify(kRegionList, TNotify::SelectionChanged);
    d->SetCheck(kShowDartsCheck, 1);
    d->SetItemText(kDartCountEdit, "4000");
    d->Widget()->move(700, 80);
    Settle(500);
    SeedRandom(3);
    d->PressButton(kCmThrowDarts);
    (void)circle;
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
