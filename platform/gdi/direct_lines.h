#pragma once
// One-pixel solid lines written straight into the 32-bit pixels of an image, pixel for pixel as
// the raster paint engine strokes a line of its own call with a cosmetic, flat-ended, opaque pen
// in the plain (source-over) mode: the line steps along its longer side from the pixel of its
// upper (steep) or left (flat) end, leaving out the pixel of the other end, and takes on the
// other side the 16.16 fixed-point position started half a step in (when it grows) and
// rounded down. A curve's legs cost a few instructions a pixel instead of a painter call each.
//
// The engine keeps its own rules for lines whose ends lie outside the clip (it cuts them in
// floating point first) and for a line that runs against the one before in the same call (it
// lengthens it by half a pixel): `DirectLines` takes only legs whose ends lie inside the clip,
// and each leg is drawn as a line of its own, so neither arises.

#include <QImage>
#include <QPainter>
#include <QPaintEngine>
#include <QRect>
#include <cstdint>
#include <utility>

#include "base/geometry.h"

namespace marlith {

class DirectLines {
public:
    DirectLines() = default;
    // Unusable (Usable() false) unless `painter` paints on `image` (32-bit RGB, premultiplied or
    // not) with no transform, no antialiasing, full opacity, source-over, an opaque solid
    // one-pixel pen of no dashes, and a clip that is none or one rectangle (`clip`, in device
    // pixels; `clipped` whether one is set).
    DirectLines(QPainter& painter, const QImage* image, bool clipped, const QRect& clip) {
        if (!image || (image->format() != QImage::Format_RGB32 &&
                       image->format() != QImage::Format_ARGB32_Premultiplied))
            return;
        if (painter.renderHints() & QPainter::Antialiasing) return;
        if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return;
        if (painter.opacity() != 1.0) return;
        if (painter.deviceTransform().type() != QTransform::TxNone ||
            painter.combinedTransform().type() != QTransform::TxNone)
            return;
        const QPen& pen = painter.pen();
        if (pen.style() != Qt::SolidLine || pen.widthF() > 1.0 || pen.brush().style() != Qt::SolidPattern ||
            pen.capStyle() != Qt::FlatCap || !pen.isCosmetic())
            return;
        const QColor colour = pen.color();
        if (colour.alpha() != 255) return;
        QRect area = image->rect();
        if (clipped) area &= clip;
        if (area.isEmpty()) return;
        colour_ = colour.rgba();
        left_ = area.left();
        top_ = area.top();
        right_ = area.right();
        bottom_ = area.bottom();
        // The engine paints into the image's own pixels (it never detaches them while it paints).
        bits_ = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits()));
        stride_ = image->bytesPerLine() / 4;
    }

    bool Usable() const { return bits_ != nullptr; }
    bool Inside(TPoint p) const { return p.x >= left_ && p.x <= right_ && p.y >= top_ && p.y <= bottom_; }

    // The line from a to b (different points, both Inside).
    void Line(TPoint a, TPoint b) const {
        const int dx = b.x - a.x, dy = b.y - a.y;
        if ((dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy)) {
            if (a.y > b.y) std::swap(a, b);
            const std::int64_t inc = (std::int64_t(b.x - a.x) << 16) / (b.y - a.y);
            std::int64_t x = (std::int64_t(a.x) << 16) + (inc > 0 ? (32 * inc) >> 6 : 0);
            for (int y = a.y; y < b.y; ++y, x += inc) Put(int(x >> 16), y);
        } else {
            if (a.x > b.x) std::swap(a, b);
            const std::int64_t inc = (std::int64_t(b.y - a.y) << 16) / (b.x - a.x);
            std::int64_t y = (std::int64_t(a.y) << 16) + (inc > 0 ? (32 * inc) >> 6 : 0);
            for (int x = a.x; x < b.x; ++x, y += inc) Put(x, int(y >> 16));
        }
    }

private:
    void Put(int x, int y) const {
        if (x < left_ || x > right_ || y < top_ || y > bottom_) return;
        bits_[std::ptrdiff_t(y) * stride_ + x] = colour_;
    }

    std::uint32_t* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    std::uint32_t colour_ = 0;
    int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
};

}  // namespace marlith
