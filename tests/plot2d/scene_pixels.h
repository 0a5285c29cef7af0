#pragma once
// A plot window's scene drawn into a bitmap, and how far two such pictures are apart.

#include "document/plot_win.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

namespace marlith::test {

// The scene of a window drawn now into a bitmap of its drawing area.
inline TMemoryBitmap SceneOf(TPlotWin& w) {
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    w.DrawScene(dc);
    return bmp;
}

// How many pixels of two pictures differ; -1 for pictures of different sizes.
inline int PixelsApart(const TMemoryBitmap& a, const TMemoryBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int apart = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) apart += a.Pixel(x, y) != b.Pixel(x, y);
    return apart;
}

}  // namespace marlith::test
