// The 2D plot window itself with a region, a four-petal rose, a cycloid, a cobweb of
// x -> 2.8 x (1 - x), and a slope field whose three solutions were started from the dy/dx
// dialog's "dibujar", the dialog open beside it. For a look by eye; not part of the test suite.
// Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_plot2d_shots /work/shots
// Shot: plot2d-window.png (the screen).
// The formula engine's headers come before Qt's, whose keyword macros would reach them.
#include "analysis/ivp_dialogs.h"
#include "analysis/shading.h"
#include "platform/application.h"
#include "plot2d/plot2_win.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <array>
#include <numbers>

#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

class TShotPlot2Win : public TPlot2Win {
public:
    TShotPlot2Win() : TPlot2Win(nullptr, "curvas.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
};

int Run(const std::string& folder) {
    TShotPlot2Win w;
    // The colours a user picks: a white background, dark grey axes, red trajectories and blue
    // regions.
    w.elementColours.index.fill(23);
    w.elementColours.index[0] = 1;
    w.elementColours.index[8] = 12;
    w.elementColours.index[kRegionColourElement] = 10;
    w.Create();
    w.Show();
    test::SettleShots(300);
    w.MoveWindow(TRect(10, 10, 10 + 700, 10 + 740));
    w.SetClientSize(TSize(680, 680));
    test::SettleShots(300);
    w.SetViewExtents(0, 0, 5, 5, true);

    const Real pi = std::numbers::pi_v<long double>;
    auto add = [&](int type, const std::array<std::string, 5>& t, Real a, Real b, std::int16_t colour) {
        w.AddItem(type, a, b, t[0], t[1], t[2], t[3], t[4]);
        const int n = w.LastIndex();
        PlotItem& item = w.Item(n);
        item.Shown = 1;
        item.Pen.Colour = colour;
        item.Pen.Width = 2;
        w.CompileItem(n);
        item.RangeFrom.re = a;
        item.RangeTo.re = b;
        return n;
    };
    // The disc x^2 + y^2 < 4 below the line y = x/2 + 1.
    const int disc = add(kItemImplicit, {"", "", "4-x^2-y^2", "", "xx+yy=4"}, 0, 1, 11);
    const int half = add(kItemImplicit, {"", "", "x/2+1-y", "", "y=x/2+1"}, 0, 1, 11);
    w.Item(disc).Shown = w.Item(half).Shown = 0;
    AddRegion(w, disc, 1);
    AddRegion(w, half, 1);
    IntersectRegions(w, {0, 1});
    w.Regions[1].Shown = w.Regions[2].Shown = 0;

    add(kItemPolar, {"", "", "3cos(2t)"}, 0, 2 * pi, 12);
    // A circle of radius 1/2 rolling on y = -4 with its tracing point on the rim.
    const int wheel = add(kItemParametric, {"t", "-4"}, -5, 5, 10);
    PlotItem& cycloid = w.Item(wheel);
    cycloid.Type = kItemRoulette;
    cycloid.Values[0] = -4;
    cycloid.Values[1] = 0.5L;
    cycloid.Values[3] = 2;
    cycloid.Values[4] = 1;
    cycloid.Opt55 = 1;
    const int logistic = add(kItemExplicit, {"", "2.8x(1-x)"}, -5, 5, 9);
    PlotItem& web = w.Item(logistic);
    web.Opt60 = 1;
    web.SubKind = -1;
    web.WebSeed = 0.1L;
    web.Count34 = 12;
    web.Colour2 = 2;
    web.Opt55 = 1;
    web.Count30 = -4;
    const int ode = add(kItemOdeDyDx, {"", "", "y/2-x/3"}, 0, 1, 1);
    PlotItem& field = w.Item(ode);
    field.FieldType = 1;
    field.FieldDensity = 16;
    field.FieldLength = 14;
    field.SubKind = 8;
    field.Pen.Width = 1;
    w.ProcessCommand(kCmRedraw);
    test::SettleShots(300);

    // Three solutions by Runge-Kutta from the dy/dx dialog.
    w.ProcessCommand(781);
    auto* d = dynamic_cast<TIvp11Dlg*>(w.Ivp11Dlg);
    if (!d) return 1;
    d->MoveWindow(TRect(730, 10, 730 + d->GetWindowRect().Width(), 10 + d->GetWindowRect().Height()));
    d->SetCheck(kIvpFirstRadio + 2, 1);
    d->SetItemText(kIvpStep, "0.05");
    d->SetItemText(kIvpPenWidth, "2");
    for (const char* y : {"-2", "0.5", "2"}) {
        d->SetItemText(kIvpStartX, "-4.5");
        d->SetItemText(kIvpStartY, y);
        d->PressButton(kCmIvpDraw);
    }
    d->Widget()->activateWindow();
    test::SettleShots(1500);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool ok = screen && screen->grabWindow(0).save(QString::fromStdString(folder + "/plot2d-window.png"));
    w.Destroy();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
