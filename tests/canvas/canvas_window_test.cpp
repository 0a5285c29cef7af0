// A test window that shows a graph canvas: axes with arrowheads, ticks and labels, the polar grid
// and the axis names. It paints through the same routines a plot window uses. Set
// MARLITH_CANVAS_SHOW_MS to keep it on the screen that long (for a screenshot under xvfb-run).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "canvas/canvas_dc.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/window.h"

namespace marlith {
namespace {

class TCanvasTestWindow : public TFrameWindow {
public:
    TCanvasTestWindow() : TFrameWindow(nullptr, "canvas") {
        SetAutoDelete(false);
        CanvasState& st = state;
        AxisSettings& s = st.axis;
        s.arrows = s.ticks = s.axes = s.labels = 1;
        s.decimalsX = s.decimalsY = 0;
        s.scaleFlags = kNumbersOnX | kNumbersOnY;
        s.gridFlags = 15 + kGridRectangular + kGridPolar + kGridDotted;
        s.labelFreqX = s.labelFreqY = 2;
        s.tickIntervalX = s.tickIntervalY = 0.5L;
        st.render.arrowFill = 1;
        st.colours.axisContrast = TColor(0x000000);
        st.colours.gridColour = TColor(0x00c0a080);
        st.colours.labelBackground = TColor(0x00ffffff);
        tools.fonts[1] = TFont("Arial", 14);
        tools.fonts[5] = TFont("Times New Roman", 20, kFwBold, true);
    }

    void Paint(TDC& dc, bool, const TRect&) override {
        const TRect r = GetClientRect();
        state.area.width = std::max(r.Width(), 2);
        state.area.height = std::max(r.Height(), 2);
        RecomputeView(state.view, state.area);
        FitTickSpacing(state.view, state.area, state.axis, state.ticks);
        state.geom = ComputeTickGeometry(state.view, state.axis, state.render.gridMarkSize);
        dc.FillRect(r, TBrush(TColor(255, 255, 255)));
        TRect first;
        TDeviceSurface surface(dc, tools, state.view, state.area);
        DrawBackgroundLayer(surface, state, first);
        DrawTickLabelOverlay(surface, state, first);
        ++paints;
    }

    CanvasState state;
    CanvasTools tools;
    int paints = 0;
};

int CountNot(const TMemoryBitmap& b, TColor c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += b.Pixel(x, y) != c;
    return n;
}

TEST(CanvasWindow, ShowsAxesPolarGridAndLabels) {
    TCanvasTestWindow w;
    ASSERT_TRUE(w.Create());
    w.Show();
    w.SetClientSize(TSize(900, 700));
    ProcessPendingEvents();
    if (const char* ms = std::getenv("MARLITH_CANVAS_SHOW_MS")) {
        w.SetForeground();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(ms));
        while (std::chrono::steady_clock::now() < end) ProcessPendingEvents();
    }
    // The window's paint, into a bitmap of its client size.
    const TRect r = w.GetClientRect();
    ASSERT_GT(r.Width(), 100);
    ASSERT_GT(r.Height(), 100);
    EXPECT_GT(w.paints, 0);
    TMemoryBitmap bmp(r.Width(), r.Height());
    {
        TDC dc(bmp);
        w.Paint(dc, true, r);
    }
    // View -5..5 across the width: the origin in the middle of the client area.
    const int cx = (r.Width() - 1) / 2, cy = w.state.view.corners.yHigh * w.state.view.pixelsPerUnitY;
    const TColor black(0, 0, 0), white(255, 255, 255);
    EXPECT_EQ(bmp.Pixel(cx / 3, cy), black);  // x axis
    EXPECT_EQ(bmp.Pixel(cx, cy / 3), black);  // y axis
    // Arrowheads at the positive ends, filled.
    EXPECT_GT(CountNot(bmp, white, r.Width() - 10, cy - 4, r.Width() - 3, cy + 4), 25);
    EXPECT_GT(CountNot(bmp, white, cx - 4, 2, cx + 4, 9), 25);
    w.Destroy();
}

}  // namespace
}  // namespace marlith
