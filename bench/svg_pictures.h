#pragma once
// Two SVG files of the same scene compared by their lines, for the benches that time the program
// against gnuplot: both are rasterised by Qt's SVG renderer (nothing of the program's drawing),
// the line pixels are the dark ones (antialiased edges included), and since every program frames
// a scene its own way (margins, the plot area's proportions), the peer's picture is rendered
// again with its lines' bounding box stretched onto ours before the lines are compared
// (bench/pictures.h). Same view, same box and same grid leave the lines within a pixel or two;
// another view, box or grid does not.
//
// Include after the program's headers (Qt's keyword macros, emit, would break them).

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QSvgRenderer>

#include <algorithm>
#include <string>

#include "bench/pictures.h"

namespace marlith::bench {

// A line pixel of a rasterised SVG: a colour well away from white.
inline Ink DarkInk(const QImage& picture) {
    return InkWhere(picture, [](QRgb c) { return 255 - std::min({qRed(c), qGreen(c), qBlue(c)}) >= 96; });
}

// The bounding box of the line pixels, right and bottom edges exclusive; empty without lines.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};
inline InkBox BoxOf(const Ink& ink) {
    InkBox b{ink.width, ink.height, 0, 0};
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            if (ink.on[std::size_t(y) * std::size_t(ink.width) + std::size_t(x)]) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

// The SVG file rendered on white into width x height pixels, its own picture filling target.
inline QImage RenderSvg(const std::string& path, int width, int height, const QRectF& target) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFFFFFF);
    QSvgRenderer renderer(QString::fromStdString(path));
    if (!renderer.isValid()) return QImage();
    QPainter painter(&image);
    renderer.render(&painter, target);
    return image;
}
inline QImage RenderSvg(const std::string& path, int width, int height) {
    return RenderSvg(path, width, height, QRectF(0, 0, width, height));
}

// Compares our SVG file with the peer's, both width x height: true when, with the peer's lines
// stretched onto the bounding box of ours, at most maxStrayShare of the line pixels of either lie
// more than r pixels from the other's lines. Otherwise why. The pictures as compared are kept
// under MARLITH_SHOT_DIR as name_ours.png and name_peer.png.
inline bool SameSvgLines(const std::string& ours, const std::string& peer, int width, int height, int r,
                         double maxStrayShare, const std::string& name, std::string& why, double* strayShare = nullptr) {
    const QImage a = RenderSvg(ours, width, height), b0 = RenderSvg(peer, width, height);
    if (a.isNull() || b0.isNull()) {
        why = a.isNull() ? "our SVG file does not render" : "the peer's SVG file does not render";
        return false;
    }
    const Ink inkA = DarkInk(a), inkB0 = DarkInk(b0);
    const InkBox boxA = BoxOf(inkA), boxB = BoxOf(inkB0);
    if (boxA.Empty() || boxB.Empty()) {
        why = boxA.Empty() ? "our picture holds no lines" : "the peer's picture holds no lines";
        return false;
    }
    const double sx = double(boxA.right - boxA.left) / (boxB.right - boxB.left);
    const double sy = double(boxA.bottom - boxA.top) / (boxB.bottom - boxB.top);
    const QRectF target(boxA.left - boxB.left * sx, boxA.top - boxB.top * sy, width * sx, height * sy);
    const QImage b = RenderSvg(peer, width, height, target);
    KeepPicture(a, name + "_ours");
    KeepPicture(b, name + "_peer");
    return SameLines(inkA, DarkInk(b), r, maxStrayShare, why, strayShare);
}

}  // namespace marlith::bench
