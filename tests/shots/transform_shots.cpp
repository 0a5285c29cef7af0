// The 2D window with derived and transformed items: a parabola, its derivative, its reflection
// in the line x + y = 1 with the mirror line, an ellipse with its evolute, a cycloid rolled on
// the line y = -4, and a turned copy of a curve with its axes marker; the reflection dialog
// open beside it. For a look by eye; not part of the test suite. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_transform_shots /work/shots
// Shot: transform-window.png (the screen).
// The formula engine's headers come before Qt's, whose keyword macros would reach them.
#include "platform/application.h"
#include "plot2d/plot2_win.h"
#include "plot2d/transform_dialogs.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

class TShotPlot2Win : public TPlot2Win {
public:
    TShotPlot2Win() : TPlot2Win(nullptr, "derivadas.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
    int Add(int type, Real a, Real b, const std::string& t0, const std::string& t1, const std::string& t2, int colour,
            int width = 2) {
        if (!AddItem(type, a, b, t0, t1, t2)) return -1;
        const int n = LastIndex();
        Item(n).Shown = 1;
        Item(n).Pen.Colour = std::int16_t(colour);
        Item(n).Pen.Width = std::int16_t(width);
        CompileItem(n);
        AddItemLabel();
        return n;
    }
};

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
    w.SetViewExtents(0, 0, 6, 6, true);

    const int parabola = w.Add(201, -6, 6, "", "x^2/4-2", "", 12);
    w.AddDerivative(parabola);
    w.Item(w.LastIndex()).Pen.Width = 2;
    w.TransformSelected({parabola}, 104, "1", "1", "1", true, false);
    w.Item(w.LastIndex() - 1).Pen.Colour = 10;
    const int ellipse = w.Add(203, 0, 6.2832L, "3cos(t)", "1.5sin(t)", "", 9);
    w.Item(ellipse).Texts[6] = "0;2pi";
    w.CompileItem(ellipse);
    w.AddEvolute(ellipse);
    w.Item(w.LastIndex()).Pen.Colour = 13;
    const int ground = w.Add(201, -6, 6, "", "-4", "", 8, 1);
    w.AddRoulette(ground, true, -6, -6, 6, 0.5L, 0.5L);
    w.Item(w.LastIndex()).Pen.Colour = 5;
    const int arc = w.Add(203, 0, 1, "t-1", "2+t^2/2", "", 3);
    w.Item(arc).Texts[6] = "0;2";
    w.CompileItem(arc);
    w.TransformSelected({arc}, 106, "pi/2", "-2", "0", false, true);
    w.Item(w.LastIndex() - 1).Pen.Colour = 4;
    w.ProcessCommand(kCmRedraw);
    test::SettleShots(300);

    w.ProcessCommand(kCmReflect);
    auto* d = dynamic_cast<TReflDlg*>(w.transformTools.ReflectDlg);
    if (!d) return 1;
    d->MoveWindow(TRect(730, 10, 730 + d->GetWindowRect().Width(), 10 + d->GetWindowRect().Height()));
    d->SetCheck(254, 1);
    d->PressButton(254);
    d->Widget()->activateWindow();
    test::SettleShots(1500);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool ok = screen && screen->grabWindow(0).save(QString::fromStdString(folder + "/transform-window.png"));
    w.Destroy();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
