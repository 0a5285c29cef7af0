#pragma once
// The geometry of a random-dot stereogram: the four settings (kept by the 3D window), the
// layout of one drawing on a drawing area of given pixels over a scene box, the shift from one
// dot of a chain to the next by the surface's height, and the rows of chains themselves.
//
// Rows of dots are p = 2 x dot size pixels apart; the columns of the first strip are a column
// step apart. Every seed of the first strip starts a chain, each dot repeated to the right at
// the strip width W less k times the height above the box centre at the point halfway: a surface
// that is higher in the middle repeats sooner there, and the eyes see it nearer.
//
// A drawing that has no room or nothing to show (no flagged surface, a scene box without width,
// fewer than two columns, a drawing area lower than two dot pitches) is an empty picture: no
// dot, no guide mark, and no division by zero.

#include <cstdint>

#include "base/types.h"
#include "base/vectors.h"

namespace marlith {

constexpr int kStereogramDensity = 60;
constexpr int kStereogramStrips = 8;
constexpr int kStereogramDotSize = 1;
constexpr Real kStereogramDepth = 0.75L;
constexpr Real kStereogramLeastDepth = 1e-13L;
constexpr int kStereogramMostSetting = 99;

struct StereogramSettings {
    int density = kStereogramDensity;
    int strips = kStereogramStrips;
    int dotSize = kStereogramDotSize;
    Real depth = kStereogramDepth;
};

// Settings as read from a settings file or a document: a count outside 1..99 reads as its
// default, and so does a depth below 1e-13 or not finite.
StereogramSettings SaneStereogramSettings(std::int32_t density, std::int32_t strips, std::int32_t dotSize, Real depth);

struct StereogramLayout {
    StereogramSettings settings;
    int pitch = 2;          // p: pixels between rows, the unit of the column grid
    int columns = 0;        // (width + 1) div p
    int rows = -1;          // (height div p) - 2: rows 0..rows are drawn
    int width = 0;          // the drawing area's width in pixels
    Real pixelsPerUnit = 0;
    Real columnStep = 0;
    Real stripWidth = 0;    // W
    Real halfStrip = 0;
    int chainLength = 0;    // 3 x strips
    Real rowStep = 0;
    Real depthFactor = 0;   // k
    Vec3 boxMin, boxMax, centre;
    // Nothing is drawn (see the header comment).
    bool empty = true;
};

// The layout of a drawing `width` x `height` pixels over the scene box; `anyItem` says whether a
// flagged surface widened the box.
StereogramLayout LayoutStereogram(const StereogramSettings& s, int width, int height, const Vec3& boxMin,
                                  const Vec3& boxMax, bool anyItem);

// The x of the next dot of a chain from x, for a height z at the halfway point (already clamped
// to the surface's box).
inline Real StereogramNextX(const StereogramLayout& l, Real x, Real z) {
    return x + l.stripWidth - l.depthFactor * (z - l.centre.z);
}

// The left pixel of a dot at x (drawing-area pixels), or -1 when the dot lies outside the
// picture: left of the box or reaching beyond the drawing width.
inline int StereogramDotLeft(const StereogramLayout& l, Real x) {
    if (x < l.boxMin.x) return -1;
    const Real left = (x - l.boxMin.x) * l.pixelsPerUnit;
    if (!(left + l.settings.dotSize <= l.width)) return -1;
    return int(left + Real(0.5));
}

// The dots of one surface, row by row from the row at world y `topY` (pixel row `topRow`):
// seeds across the first strip, `random() % 100 < density` deciding each, every seed copied
// along its chain. `nextX(x, y)` is the shift of the surface (StereogramNextX with its height),
// `plot(row, left)` draws a dot, `poll()` is the key polled after each row (0 for none, 83 stops
// after that row); returns the last key polled. `stopped()` is asked after each chain (whose
// dots each run the surface's formula): true ends the drawing there, giving 83. Rows are at most
// rows + 1; chains at most chain length + 1 dots.
template <class NextX, class Plot, class Random, class Poll, class Stopped>
int DrawStereogramRows(const StereogramLayout& l, Real topY, int topRow, NextX&& nextX, Plot&& plot,
                       Random&& random, Poll&& poll, Stopped&& stopped) {
    if (l.empty) return 0;
    Real y = topY;
    int row = topRow;
    int key = 0;
    for (int r = 0; r <= l.rows && key != 83; ++r) {
        Real x = l.boxMin.x;
        const Real limit = nextX(x, y);
        for (; x < limit; x += l.columnStep) {
            if (random() % 100 >= l.settings.density) continue;
            Real at = x;
            for (int k = 0; k <= l.chainLength; ++k) {
                const int left = StereogramDotLeft(l, at);
                if (left < 0) break;
                plot(row, left);
                at = nextX(at, y);
            }
            if (stopped()) return 83;
        }
        y -= l.rowStep;
        row += l.pitch;
        key = poll(r);
    }
    return key;
}

// The same, asked to stop only after a row.
template <class NextX, class Plot, class Random, class Poll>
int DrawStereogramRows(const StereogramLayout& l, Real topY, int topRow, NextX&& nextX, Plot&& plot,
                       Random&& random, Poll&& poll) {
    return DrawStereogramRows(l, topY, topRow, nextX, plot, random, poll, [] { return false; });
}

}  // namespace marlith
