#pragma once
// Frames drawn by hand for the animation benchmarks: a family of explicit curves y = f(x, k),
// written as long double C++, sampled at every pixel column of a view and joined by plain
// QPainter polylines (one-pixel pen, no antialiasing) in an image of the bench's own, the same
// samples and pixels a plot window's members get, nothing of the program's drawing; and the
// comparison of two pictures, so that a benchmark times the window only against a frame that
// looks the same.
//
// Include after the program's headers (Qt's keyword macros, emit, would break them).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/text_helpers.h"
#include "canvas/core/world_view.h"
#include "platform/gdi/bitmap.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>

namespace marlith::bench {

// A plain painter on the image, as the hand-written frames draw: no antialiasing; the pen is one
// pixel wide and leaves out a line's end pixel.
inline void PreparePainter(QPainter& painter) { painter.setRenderHint(QPainter::Antialiasing, false); }
inline QPen HandPen(QRgb colour) {
    QPen pen{QColor(colour)};
    pen.setWidth(0);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// The members k = k0, k0 + dk, ... (members of them) of y = f(x, k) drawn by the painter: member
// m in the colour colourOf(m), each sampled at the columns i = 0 .. width - 1 at
// x = xLow + (xHigh - xLow) i / (width - 1), its pixel row the nearest to (yHigh - y) times the
// pixels per unit; samples where f is not finite are left out.
template <class F, class ColourOf>
void DrawFamilyByHand(QPainter& painter, const WorldView& v, int width, int members, long double k0, long double dk,
                      F f, ColourOf colourOf) {
    QPolygon run;
    run.reserve(width);
    const long double xLow = v.corners.xLow, xSpan = v.corners.xHigh - v.corners.xLow;
    const long double yHigh = v.corners.yHigh, ppy = v.pixelsPerUnitY;
    for (int m = 0; m < members; ++m) {
        const long double k = k0 + dk * m;
        painter.setPen(HandPen(colourOf(m)));
        run.clear();
        for (int i = 0; i < width; ++i) {
            const long double x = xLow + xSpan * i / (width - 1);
            const long double y = f(x, k);
            if (!std::isfinite(y)) continue;
            run << QPoint(i, RoundToInt((yHigh - y) * ppy));
        }
        if (run.size() >= 2) painter.drawPolyline(run);
    }
}

// How many pixels differ between two images (all of them when the sizes differ).
inline std::int64_t DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return std::int64_t(std::max(a.width(), b.width())) * std::max(a.height(), b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    std::int64_t n = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c) n += (p[c] & 0xFFFFFFu) != (q[c] & 0xFFFFFFu) ? 1 : 0;
    }
    return n;
}

// How many pixels differ between two pictures (all of them when the sizes differ).
inline std::int64_t DifferingPixels(const TMemoryBitmap& a, const TMemoryBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return std::int64_t(std::max(a.Width(), b.Width())) * std::max(a.Height(), b.Height());
    std::int64_t n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) n += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    return n;
}

// True when at most maxDiffering pixels differ; otherwise why, for the refusal.
inline bool SamePicture(const TMemoryBitmap& a, const TMemoryBitmap& b, std::int64_t maxDiffering, std::string& why) {
    const std::int64_t n = DifferingPixels(a, b);
    if (n <= maxDiffering) return true;
    char text[160];
    std::snprintf(text, sizeof text, "the pictures differ in %lld pixels (at most %lld allowed)",
                  static_cast<long long>(n), static_cast<long long>(maxDiffering));
    why = text;
    return false;
}

}  // namespace marlith::bench
