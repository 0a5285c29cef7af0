// A mapping pair of the z plane under F(z) = zz: the domain window with its grid, a circle and a
// segment, the range window with their images, and both cursor markers (the domain's at 1+i,
// the range's at its image 2i). For a look by eye; not part of the test suite. Run under a
// display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_mapping_shots /work/shots
// Shot: mapping-pair.png (the screen).
// The formula engine's headers come before Qt's, whose keyword macros would reach them.
#include "platform/application.h"
#include "plot2d/mapping/map2_win.h"
#include "shell/frame.h"
#include "shell/slots.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "tests/shots/shot_program.h"

namespace marlith {
namespace {

int Run(const std::string& folder) {
    RegisterMappingWindows();
    TPlotFrame frame(nullptr, "Marlith");
    RunFrameWindowCommand(frame, CM_MAPZ, "");
    auto* d = dynamic_cast<TDom2Win*>(frame.windowSlots[0]);
    if (!d || !d->partners.RangeWindow) return 1;
    TRan2Win* r = d->partners.RangeWindow;
    d->saveSettings = false;
    d->MoveWindow(TRect(10, 10, 10 + 560, 10 + 600));
    r->MoveWindow(TRect(590, 10, 590 + 560, 10 + 600));
    test::SettleShots(300);

    // The map zz, a circle of radius 2 and a segment from -3-i to 3+2i.
    d->AddItem(kItemComplexMap, 0, 0, "zz", "");
    int n = d->LastIndex();
    d->engine.ComplexEval = true;
    d->CompileItem(n);
    d->engine.ComplexEval = false;
    d->doc.activeMapItem = std::int16_t(n);
    d->AddItem(kItemParametric, 0, TwoPi, "2cos(t)", "2sin(t)");
    n = d->LastIndex();
    d->Item(n).Shown = 1;
    d->Item(n).Pen.Width = 2;
    d->Item(n).Texts[6] = "0;2pi";
    d->CompileItem(n);
    d->AddItem(kItemSegment, 0, 1, "-3", "-1", "3", "2");
    n = d->LastIndex();
    d->Item(n).Shown = 1;
    d->Item(n).Pen.Width = 2;
    d->CompileItem(n);
    // The markers in black, and the range window zoomed to the images of the circle and segment.
    d->elementColours.index[1] = 0;
    r->elementColours.index[1] = 0;
    r->SetViewCentreWidth(0, 1, 6);
    TMap2Win::RefreshView(d, true);
    TMap2Win::RefreshView(r, true);
    d->mapCursor.CursorShown = true;
    d->mapCursor.CursorPoint = Vec2(1, 1);
    r->SetCursorImage(d->mapCursor.CursorPoint, true);
    TMap2Win::RefreshView(d, false);
    test::SettleShots(1000);
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool ok = screen && screen->grabWindow(0).save(QString::fromStdString(folder + "/mapping-pair.png"));
    d->SetAutoDelete(false);
    r->SetAutoDelete(false);
    d->Destroy();
    delete d;
    delete r;
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) { return marlith::test::RunShotProgram(argc, argv, marlith::Run); }
