// The 2D plot window with y = x^2 - 2 and y = 2 - x^2/2, two shadings made with the shading
// dialog (between the curves on [-1.5, 1.5], below the second), and the zeros, extremes and
// intersections dialogs open beside it with their found points marked. For a look by eye; not
// part of the test suite. Run under a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_calculus_shots /work/shots
// Shot: calculus-tools.png (the screen).
// The formula engine's headers come before Qt's, whose keyword macros would reach them.
#include "platform/application.h"
#include "plot2d/calculus_dialogs.h"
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

int AddCurve(TPlot2Win& w, const std::string& f, int colour) {
    w.AddItem(kItemExplicit, -5, 5, "", f);
    const int n = w.LastIndex();
    w.Item(n).Shown = 1;
    w.Item(n).Pen.Colour = std::int16_t(colour);
    w.Item(n).Pen.Width = 2;
    w.CompileItem(n);
    return n;
}

void Place(TDlg* d, int top) {
    d->MoveWindow(TRect(730, top, 730 + d->GetWindowRect().Width(), top + d->GetWindowRect().Height()));
}

int Run(const std::string& folder) {
    TShotPlot2Win w;
    w.elementColours.index[0] = 1;
    // Marks in a colour of the user's choice, the shadings in another.
    w.elementColours.index[1] = 12;
    w.elementColours.index[kShadeColourElement] = 10;
    w.Create();
    w.Show();
    test::SettleShots(300);
    w.MoveWindow(TRect(10, 10, 10 + 700, 10 + 740));
    w.SetClientSize(TSize(680, 680));
    test::SettleShots(300);
    w.SetViewExtents(0, 0, 4, 4, true);
    const int f = AddCurve(w, "x^2-2", 4);
    const int g = AddCurve(w, "2-x^2/2", 9);

    w.ProcessCommand(kCmShadeExplicit);
    auto* s = dynamic_cast<TShadeDlg*>(w.curveTools.ShadeDlg);
    if (!s) return 1;
    s->SetSelIndex(kFirstEntryCombo, s->FirstListPosition(f));
    s->CbnSelEntry();
    s->SetSelIndex(kSecondEntryCombo, s->SecondListPosition(g));
    s->CbnSelSecondEntry();
    s->SetCheck(kShadeBetweenRadio, 1);
    s->SetCheck(kShadeIntervalCheck, 1);
    s->SetItemText(kShadeLeftEdit, "-1.5");
    s->SetItemText(kShadeRightEdit, "1.5");
    s->PressButton(kCmShadeAdd);
    s->SetSelIndex(kFirstEntryCombo, s->FirstListPosition(g));
    s->CbnSelEntry();
    s->SetCheck(kShadeBetweenRadio, 0);
    s->SetCheck(kShadeBelowRadio, 1);
    s->SetCheck(kShadeIntervalCheck, 0);
    s->PressButton(kCmShadeAdd);
    s->PressButton(2);

    w.ProcessCommand(kCmZeros);
    w.ProcessCommand(kCmZeros);  // the second zero, x = 1.41421
    w.ProcessCommand(kCmExtremes);
    w.ProcessCommand(kCmIntersection);
    Place(w.curveTools.ZerosDlg, 10);
    Place(w.curveTools.ExtremesDlg, 170);
    Place(w.curveTools.InterDlg, 390);
    w.viewState.ViewValid = false;
    w.Invalidate();
    test::SettleShots(1500);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool ok = screen && screen->grabWindow(0).save(QString::fromStdString(folder + "/calculus-tools.png"));
    w.Destroy();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
