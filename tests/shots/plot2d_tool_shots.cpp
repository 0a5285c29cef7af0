// The 2D window's tools by eye: a polynomial through points being edited (one point dragged, one
// added), then the curve trace dialog with the tangent and the circle of curvature on a graph,
// beside a dependent window. Not part of the test suite. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_plot2d_tool_shots /work/shots
// Shots: plot2d-polynomial.png, plot2d-tangent.png, plot2d-projections.png (the screen).
#include "analysis/trace_dialog.h"
#include "platform/application.h"
#include "plot2d/dependent_window.h"
#include "plot2d/plot2_win.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

class TShotPlot2Win : public TPlot2Win {
public:
    TShotPlot2Win() : TPlot2Win(nullptr, "herramientas.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
};

bool Grab(const std::string& file) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).save(QString::fromStdString(file));
}

int Run(const std::string& folder) {
    TShotPlot2Win w;
    w.elementColours.index.fill(23);
    w.elementColours.index[0] = 1;
    w.Create();
    w.Show();
    test::SettleShots(300);
    w.MoveWindow(TRect(10, 10, 10 + 700, 10 + 740));
    w.SetClientSize(TSize(680, 680));
    test::SettleShots(300);
    w.SetViewExtents(0, 0, 5, 5, true);

    // A polynomial: the middle point dragged up to (0, 2), a fourth point added at (2, -2).
    w.ProcessCommand(kCmNewPolynomial);
    const auto pixel = [&](Real x, Real y) { return TPoint(w.WorldToPixelX(x), w.WorldToPixelY(y)); };
    w.EvLButtonDown(MK_LBUTTON, pixel(0, -3));
    w.EvMouseMove(MK_LBUTTON, pixel(0, 0));
    w.EvMouseMove(MK_LBUTTON, pixel(0, 2));
    w.EvLButtonUp(0, pixel(0, 2));
    w.polynomialEdit.ShowCoordinates = false;
    w.EvRButtonDown(0, pixel(2, -2));
    w.Invalidate(false);
    test::SettleShots(800);
    bool ok = Grab(folder + "/plot2d-polynomial.png");

    // The polynomial kept; a graph traced with its tangent and circle of curvature.
    w.ProcessCommand(kCmEndPolynomial);
    if (!w.AddItem(kItemExplicit, -5, 5, "", "xsin(x)/2")) return 1;
    w.Item(w.LastIndex()).Shown = 1;
    w.CompileItem(w.LastIndex());
    w.InventoryChanged(true);
    w.RedrawSceneNow();
    test::SettleShots(300);
    w.ProcessCommand(kCmCurveTrace);
    auto* d = w.toolWindows.CurveTraceDialog
                  ? dynamic_cast<TTraceDlg*>(&w.toolWindows.CurveTraceDialog->TraceDialog())
                  : nullptr;
    if (!d) return 1;
    d->MoveWindow(TRect(730, 10, 730 + d->GetWindowRect().Width(), 10 + d->GetWindowRect().Height()));
    d->SetSelIndex(kTraceDegreeList, 2);
    d->SetCheck(kTraceInstantCheck, 1);
    d->EvaluateAt(1.2L);
    w.InvalidatePlot();
    w.ProcessCommand(kCmDependent2D);
    if (auto* dep = dynamic_cast<TPlotDWin*>(w.DependentWindow))
        dep->MoveWindow(TRect(730, 420, 730 + 500, 420 + 520));
    test::SettleShots(1500);
    ok = Grab(folder + "/plot2d-tangent.png") && ok;

    // A point with a solid line to the y axis and a dotted one to the x axis, and the equation
    // labels boxed on the background.
    d->CmCancel();
    if (!w.AddItem(kItemPoint2D, 0, 1, "2", "3")) return 1;
    PlotItem& point = w.Item(w.LastIndex());
    point.Shown = 1;
    point.Opt59 = 1;
    point.SubKind = 1 + 2 * 4;
    w.CompileItem(w.LastIndex());
    w.AddItemLabel();
    for (TextLabel& l : w.equationLabels) l.inUse = 1;
    w.windowOptions.Display.labelOption = 1;
    w.InventoryChanged(true);
    w.RedrawSceneNow();
    test::SettleShots(800);
    ok = Grab(folder + "/plot2d-projections.png") && ok;
    w.Destroy();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
