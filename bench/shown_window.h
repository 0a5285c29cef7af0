// Benches draw in windows of the program shown at an exact drawing-area size.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/application.h"
#include "plot2d/plot2_win.h"

namespace marlith::bench {

// Shows a plot window with a drawing area of width x height and the view centred on the origin,
// 8 units wide; a window manager that gives another size ends the bench.
template <class Window>
void ShowAtSize(Window& w, int width, int height) {
    w.Create();
    w.Show();
    w.SetClientSize(TSize(width, height));
    ProcessPendingEvents();
    w.MeasureDrawingArea();
    if (w.areaWidth != width || w.areaHeight != height) {
        std::fprintf(stderr, "the drawing area is %d x %d, not %d x %d\n", w.areaWidth, w.areaHeight, width, height);
        std::exit(1);
    }
    w.SetViewCentreWidth(0, 0, 8);
}

// The program's plane window, kept off the settings file and owned by the bench.
class TBenchPlaneWin : public TPlot2Win {
public:
    TBenchPlaneWin() : TPlot2Win(nullptr, "bench.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    bool CanClose() override { return true; }
};

}  // namespace marlith::bench
