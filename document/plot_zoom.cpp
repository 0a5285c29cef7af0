// The zoom box of the box-zoom mouse mode and the invalidation of a plot window's picture.

#include <algorithm>

#include "document/plot_win.h"
#include "platform/gdi/dc.h"

namespace marlith {

namespace {

// Layers of the drawing surface: the display copy and the scene.
constexpr int kDisplay = 0;
constexpr int kScene = 1;

}  // namespace

void TPlotWin::InvalidatePlot() {
    InvalidateLayer(kDisplay);
    if (IsCreated()) Invalidate(false);
}

void TPlotWin::RubberBandBox(TPoint p) {
    if (band_.active || loop_.active) return;
    band_ = BandState{};
    band_.active = true;
    band_.anchor = p;
    band_.corner = p;
    SetCapture();
    band_.captured = HasCapture();
    if (IsCreated()) Invalidate(false);
}

void TPlotWin::DrawBand(TSurfacePass& pass) {
    // Inverted pixels under a black pen: drawn twice, the picture is as it was.
    pass.OutlineBox(TRect(std::min(band_.anchor.x, band_.corner.x), std::min(band_.anchor.y, band_.corner.y),
                          std::max(band_.anchor.x, band_.corner.x) + 1, std::max(band_.anchor.y, band_.corner.y) + 1),
                    TColor(0), TRop::Not);
}

void TPlotWin::EndBand(bool apply) {
    const BandState band = band_;
    band_ = BandState{};
    if (band.captured && HasCapture()) ReleaseCapture();
    if (IsCreated()) Invalidate(false);
    if (!apply) return;
    const int left = std::min(band.anchor.x, band.corner.x);
    const int right = std::max(band.anchor.x, band.corner.x);
    const int top = std::min(band.anchor.y, band.corner.y);
    const int bottom = std::max(band.anchor.y, band.corner.y);
    // A click without a drag, or a box without width or height, changes nothing.
    if (left == right || top == bottom) return;
    const Real xLow = PixelToWorldX(left);
    const Real xHigh = PixelToWorldX(right);
    const Real yLow = PixelToWorldY(bottom);
    const Real yHigh = PixelToWorldY(top);
    ViewHistory(1);
    const Vec2 oldHalf(view.halfWidth, view.halfHeight);
    SetView((xLow + xHigh) / 2, (yLow + yHigh) / 2, (xHigh - xLow) / 2, (yHigh - yLow) / 2, true);
    RescaleFrameLabels(Vec2(view.halfWidth, view.halfHeight), oldHalf);
    InvalidateLayer(kScene);
    if (IsCreated()) UpdateWindow();
}

}  // namespace marlith
