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
        narrow_ = image->width() < 32768 && image->height() < 32768;
    }

    bool Usable() const { return bits_ != nullptr; }
    bool Inside(TPoint p) const { return p.x >= left_ && p.x <= right_ && p.y >= top_ && p.y <= bottom_; }

    // The line from a to b (different points, both Inside). Every pixel it takes lies in the box
    // of its ends, so inside the clip too. Where the image's sides are below 2^15 the 16.16
    // positions fit 32 bits, whose division is several times quicker than a 64-bit one (the
    // same quotient).
    void Line(TPoint a, TPoint b) const {
        if (narrow_)
            LineIn<std::int32_t>(a, b);
        else
            LineIn<std::int64_t>(a, b);
    }

private:
    template <class Fixed>
    void LineIn(TPoint a, TPoint b) const {
        const int dx = b.x - a.x, dy = b.y - a.y;
        if ((dx < 0 ? -dx : dx) < (dy < 0 ? -dy : dy)) {
            if (a.y > b.y) std::swap(a, b);
            std::uint32_t* p = bits_ + std::ptrdiff_t(a.y) * stride_;
            if (a.x == b.x) {
                for (int y = a.y; y < b.y; ++y, p += stride_) p[a.x] = colour_;
                return;
            }
            const Fixed inc = Fixed(Fixed(b.x - a.x) * 65536) / (b.y - a.y);
            Fixed x = Fixed(Fixed(a.x) * 65536) + (inc > 0 ? inc >> 1 : 0);
            for (int y = a.y; y < b.y; ++y, x += inc, p += stride_) p[x >> 16] = colour_;
        } else {
            if (a.x > b.x) std::swap(a, b);
            if (a.y == b.y) {
                std::uint32_t* p = bits_ + std::ptrdiff_t(a.y) * stride_;
                for (int x = a.x; x < b.x; ++x) p[x] = colour_;
                return;
            }
            const Fixed inc = Fixed(Fixed(b.y - a.y) * 65536) / (b.x - a.x);
            Fixed y = Fixed(Fixed(a.y) * 65536) + (inc > 0 ? inc >> 1 : 0);
            for (int x = a.x; x < b.x; ++x, y += inc) bits_[std::ptrdiff_t(y >> 16) * stride_ + x] = colour_;
        }
    }

    std::uint32_t* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    std::uint32_t colour_ = 0;
    bool narrow_ = false;
    int left_ = 0, top_ = 0, right_ = -1, bottom_ = -1;
};

}  // namespace marlith
