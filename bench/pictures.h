#pragma once
// Pictures of the baselines and their comparison with the program's.
//
// A baseline draws with its own line drawer into an image of its own (HandRaster: one-pixel lines
// by Bresenham's rule, nothing of the program's drawing layer), so that its time is that of
// independent code. Two line drawers need not light the very same pixels where a line runs
// between two of them, so pictures are compared by their lines: a pixel of either picture that
// is not background must lie within a pixel or two of a line pixel of the other; a picture with a
// stray line or a missing one differs.
//
// Include after the program's headers (Qt's keyword macros, emit, would break them).

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace marlith::bench {

// An image drawn by hand: one-pixel lines from pixel to pixel, the end pixel left out as a
// device line leaves it out, pixels outside the image skipped.
class HandRaster {
public:
    HandRaster(int width, int height, QRgb background)
        : own_(width, height, QImage::Format_RGB32), image(own_) {
        image.fill(background);
    }
    // Draws into an image of 32 bits a pixel that another owns.
    explicit HandRaster(QImage& target) : image(target) {}
    HandRaster(const HandRaster&) = delete;
    HandRaster& operator=(const HandRaster&) = delete;
    void Fill(QRgb colour) { image.fill(colour); }
    void MoveTo(int x, int y) {
        atX_ = x;
        atY_ = y;
    }
    void LineTo(int x, int y, QRgb colour) {
        Line(atX_, atY_, x, y, colour);
        MoveTo(x, y);
    }
    // From (x0, y0) up to (x1, y1), (x1, y1) itself left out: a pixel at every step along the
    // longer axis, the other coordinate the nearest to the line (ties rounded up).
    void Line(int x0, int y0, int x1, int y1, QRgb colour) {
        const int w = image.width(), h = image.height();
        auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
        const std::ptrdiff_t stride = image.bytesPerLine() / 4;
        const long long dx = x1 - x0, dy = y1 - y0;
        const long long n = std::max(std::llabs(dx), std::llabs(dy));
        for (long long k = 0; k < n; ++k) {
            // The nearest integer to x0 + dx k / n (and to y0 + dy k / n), ties up.
            const int x = x0 + int(FloorDiv(2 * dx * k + n, 2 * n));
            const int y = y0 + int(FloorDiv(2 * dy * k + n, 2 * n));
            if (unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h)) bits[y * stride + x] = colour;
        }
    }
private:
    static long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
    QImage own_;

public:
    QImage& image;

private:
    int atX_ = 0, atY_ = 0;
};

// The line pixels of a picture: those whose colour is not the background's.
struct Ink {
    int width = 0, height = 0;
    std::vector<std::uint8_t> on;
    std::int64_t count = 0;
};

// The pixels of a picture for which isInk(colour) holds.
template <class IsInk>
inline Ink InkWhere(const QImage& picture, IsInk isInk) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    Ink ink;
    ink.width = image.width();
    ink.height = image.height();
    ink.on.assign(std::size_t(ink.width) * std::size_t(ink.height), 0);
    for (int y = 0; y < ink.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < ink.width; ++x)
            if (isInk(row[x])) {
                ink.on[std::size_t(y) * std::size_t(ink.width) + std::size_t(x)] = 1;
                ++ink.count;
            }
    }
    return ink;
}

inline Ink InkOf(const QImage& picture, QRgb background) {
    return InkWhere(picture, [background](QRgb c) { return (c & 0xFFFFFFu) != (background & 0xFFFFFFu); });
}

// The ink widened by r pixels every way (a square of side 2r + 1 about every line pixel).
inline Ink Widened(const Ink& a, int r) {
    Ink across = a, out = a;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            std::uint8_t v = 0;
            for (int d = std::max(0, x - r); d <= std::min(a.width - 1, x + r) && !v; ++d)
                v = a.on[std::size_t(y) * std::size_t(a.width) + std::size_t(d)];
            across.on[std::size_t(y) * std::size_t(a.width) + std::size_t(x)] = v;
        }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            std::uint8_t v = 0;
            for (int d = std::max(0, y - r); d <= std::min(a.height - 1, y + r) && !v; ++d)
                v = across.on[std::size_t(d) * std::size_t(a.width) + std::size_t(x)];
            out.on[std::size_t(y) * std::size_t(a.width) + std::size_t(x)] = v;
        }
    return out;
}

// The line pixels of a that lie farther than the widening of wideB from every line pixel of b.
inline std::int64_t Stray(const Ink& a, const Ink& wideB) {
    std::int64_t n = 0;
    for (std::size_t k = 0; k < a.on.size(); ++k) n += a.on[k] && !wideB.on[k] ? 1 : 0;
    return n;
}

// True when the two pictures show the same lines: of the line pixels of each, at most
// maxStrayShare lie more than r pixels from every line pixel of the other, and at most maxOffShare
// on no line pixel of the other (two line drawers light different pixels where a line runs
// between two, but a line moved by a pixel all along is another line). Otherwise why, for the
// refusal. Pictures of different sizes, or with no lines at all, are not the same.
inline bool SameLines(const Ink& ours, const Ink& theirs, int r, double maxStrayShare, std::string& why,
                      double* strayShare = nullptr, double maxOffShare = 1, double* offShare = nullptr) {
    char text[240];
    if (ours.width != theirs.width || ours.height != theirs.height) {
        std::snprintf(text, sizeof text, "the pictures' sizes differ (%d x %d and %d x %d)", ours.width, ours.height,
                      theirs.width, theirs.height);
        why = text;
        return false;
    }
    if (ours.count == 0 || theirs.count == 0) {
        std::snprintf(text, sizeof text, "a picture holds no lines (%lld and %lld line pixels)",
                      static_cast<long long>(ours.count), static_cast<long long>(theirs.count));
        why = text;
        return false;
    }
    const std::int64_t offA = Stray(ours, theirs), offB = Stray(theirs, ours);
    const double off = std::max(double(offA) / double(ours.count), double(offB) / double(theirs.count));
    if (offShare) *offShare = off;
    const std::int64_t a = Stray(ours, Widened(theirs, r)), b = Stray(theirs, Widened(ours, r));
    const double shareA = double(a) / double(ours.count), shareB = double(b) / double(theirs.count);
    if (strayShare) *strayShare = std::max(shareA, shareB);
    if (off > maxOffShare) {
        std::snprintf(text, sizeof text,
                      "%.1f%% of the line pixels of a picture lie on no line pixel of the other (at most %.1f%% "
                      "allowed)",
                      off * 100, maxOffShare * 100);
        why = text;
        return false;
    }
    if (shareA <= maxStrayShare && shareB <= maxStrayShare) return true;
    std::snprintf(text, sizeof text,
                  "%lld of our %lld line pixels lie over %d px from the other picture's lines, %lld of its %lld "
                  "from ours (at most %.1f%% allowed)",
                  static_cast<long long>(a), static_cast<long long>(ours.count), r, static_cast<long long>(b),
                  static_cast<long long>(theirs.count), maxStrayShare * 100);
    why = text;
    return false;
}

// MARLITH_SHOT_DIR keeps a compared picture for a look by eye.
inline void KeepPicture(const QImage& picture, const std::string& name) {
    if (const char* dir = std::getenv("MARLITH_SHOT_DIR")) picture.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

}  // namespace marlith::bench
