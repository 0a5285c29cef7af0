// A plot window with the point tools and the curve trace dialog open over it, for a look by eye;
// not part of the test suite. The first argument is how long the window stays (seconds), the
// second what it shows: "trace" (the plane trace dialog with the velocity on a parametric curve
// and the point list of a graph), "tools" (the point list, distance and many-points dialogs) or
// "trace3" (the space trace dialog with the Frenet frame of a helix). Run under a display, the
// screenshot taken while it waits, as in
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "marlith_point_tool_shots 6 trace & sleep 4;
//   import -window root shot.png; wait"
#include "analysis/point_tools.h"
#include "analysis/trace_dialog.h"
#include "platform/application.h"
#include "tests/analysis/tool_plot_window.h"
#include "tests/shots/shot_program.h"

#include <QWidget>

#include <cstdlib>
#include <initializer_list>
#include <string>

namespace marlith {
namespace {

int Add(TPlot11Win& w, int type, std::initializer_list<const char*> texts, Real lower, Real upper, int colour) {
    const int n = ++w.Items().LastIndex;
    PlotItem& item = w.Item(n);
    InitPlotItem(item, std::int16_t(type), std::int16_t(colour), 50);
    int k = 0;
    for (const char* text : texts) item.Texts[std::size_t(k++)] = text;
    item.RangeFrom.re = lower;
    item.RangeTo.re = upper;
    item.StepDivisor = 1;
    item.Pen.Width = std::int16_t(type == kItemPoint2D ? 5 : 2);
    item.Shown = 1;
    w.CompileItem(n);
    w.AddItemLabel();
    return n;
}

void Place(TDlg* d, int x, int y) {
    if (d) d->Widget()->move(x, y);
}

int Run(int seconds, const std::string& scene) {
    const bool space = scene == "trace3";
    test::TToolPlotWin w("herramientas.kx2", space ? 3 : 2);
    w.Create();
    w.SetClientSize(TSize(640, 640));
    w.Show();
    test::SettleShots(200);
    w.SetViewExtents(0, 0, 4, 4, true);
    w.windowOptions.PointSize = 4;

    if (space) {
        Add(w, kItemSpaceCurve, {"cos(t)", "sin(t)", "t/4", "", "0;12"}, 0, 12, 4);
        TTraceDlg& d = w.OpenTrace();
        d.SetItemText(kTraceParamEdit, "1");
        d.CmOk();
        d.SetCheck(kTraceFrenetCheck, 1);
        d.PressButton(kTraceFrenetCheck);
        Place(&d, 680, 80);
    } else {
        const int graph = Add(w, kItemExplicit, {"", "x^2/4-2"}, -4, 4, 9);
        Add(w, kItemParametric, {"2cos(t)", "2sin(t)+1", "", "", "", "", "0;6.2832"}, 0, 6.2832L, 4);
        Add(w, kItemPoint2D, {"-3", "2.5"}, 0, 1, 12);
        Add(w, kItemPoint2D, {"1", "-3"}, 0, 1, 12);
        if (scene == "tools") {
            w.CmToolDialog(kCmPointList);
            auto* list = dynamic_cast<TPtListDlg*>(w.toolWindows.PointListDialog);
            list->SetSelIndex(kFirstEntryCombo, list->FirstListPosition(graph));
            list->EvControlNotify(kFirstEntryCombo, TNotify::SelectionChanged);
            list->SetItemText(kPointListValuesEdit, "-3 -2 -1 0 1 2 3");
            list->SetItemText(kPointListSizeEdit, "5");
            list->PressButton(kCmDrawPoints);
            w.CmToolDialog(kCmDistance);
            auto* distance = dynamic_cast<TDistDlg*>(w.toolWindows.DistanceDialog);
            distance->ShowDistance();
            w.CmToolDialog(kCmManyPoints);
            Place(w.toolWindows.PointListDialog, 680, 40);
            Place(w.toolWindows.DistanceDialog, 680, 220);
            Place(w.toolWindows.ManyPointsDialog, 680, 370);
        } else {
            TTraceDlg& d = w.OpenTrace();
            d.SetSelIndex(kFirstEntryCombo, 1);
            d.EvControlNotify(kFirstEntryCombo, TNotify::SelectionChanged);
            d.SetItemText(kTraceParamEdit, "3.6");
            d.CmOk();
            d.SetCheck(kTraceInstantCheck, 1);
            d.PressButton(kTraceInstantCheck);
            d.SetCheck(kTraceThickCheck, 1);
            d.PressButton(kTraceThickCheck);
            Place(&d, 680, 80);
        }
    }
    w.viewState.ViewValid = false;
    w.Invalidate();
    test::SettleShots(seconds * 1000);
    w.Destroy();
    return 0;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) {
    return marlith::test::RunInOwnFolders(argc, argv, [&] {
        return marlith::Run(argc > 1 ? std::atoi(argv[1]) : 6, argc > 2 ? argv[2] : "trace");
    });
}
