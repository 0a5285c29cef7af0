/*
 * Validates the four stereogram settings, then turns them, a drawing size and a scene box into the
 * layout that the header's inline helpers and DrawStereogramRows read. LayoutStereogram validates
 * the settings it is given again, so a caller may pass raw stored values.
 */
#include "plot3d/core/stereogram_layout.h"

#include <cmath>

namespace marlith {

namespace {

// A count in 1..kStereogramMostSetting is kept; anything else, including 0 and negatives, becomes
// the fallback.
int SaneCount(std::int32_t value, int fallback) {
    return value >= 1 && value <= kStereogramMostSetting ? int(value) : fallback;
}

}  // namespace

StereogramSettings SaneStereogramSettings(std::int32_t density, std::int32_t strips, std::int32_t dotSize, Real depth) {
    StereogramSettings s;
    s.density = SaneCount(density, kStereogramDensity);
    s.strips = SaneCount(strips, kStereogramStrips);
    s.dotSize = SaneCount(dotSize, kStereogramDotSize);
    // The isfinite test is needed because positive infinity would pass the comparison; NaN fails
    // both tests and also falls back to 0.75.
    s.depth = std::isfinite(depth) && depth >= kStereogramLeastDepth ? depth : kStereogramDepth;
    return s;
}

StereogramLayout LayoutStereogram(const StereogramSettings& s, int width, int height, const Vec3& boxMin,
                                  const Vec3& boxMax, bool anyItem) {
    StereogramLayout l;
    l.settings = SaneStereogramSettings(s.density, s.strips, s.dotSize, s.depth);
    l.pitch = 2 * l.settings.dotSize;
    l.width = width;
    // Example: width 640 with dot size 1 gives pitch 2 and 320 columns, and height 480 gives rows
    // 238, so rows 0..238 are drawn.
    l.columns = (width + 1) / l.pitch;
    l.rows = height / l.pitch - 2;
    l.boxMin = boxMin;
    l.boxMax = boxMax;
    l.centre = Vec3((boxMin.x + boxMax.x) / 2, (boxMin.y + boxMax.y) / 2, (boxMin.z + boxMax.z) / 2);
    const Real dx = boxMax.x - boxMin.x, dy = boxMax.y - boxMin.y, dz = boxMax.z - boxMin.z;
    l.chainLength = 3 * l.settings.strips;
    // Decided before any division. The negated dx > 0 counts a NaN width as empty, and fewer than
    // two columns would make columnStep divide by zero.
    l.empty = !anyItem || !(dx > 0) || !std::isfinite(dx) || l.columns < 2 || l.rows < 0 || height <= 0;
    if (l.empty) return l;
    l.pixelsPerUnit = width / dx;
    l.columnStep = dx / (l.columns - 1);
    l.stripWidth = (l.columns / l.settings.strips) * l.columnStep;
    l.halfStrip = l.stripWidth / 2;
    l.rowStep = l.pitch * dy / height;
    // The 1e-16 keeps a box with no depth (dz 0) from dividing by zero.
    l.depthFactor = dx * l.settings.depth / (l.settings.strips * (dz + 1e-16L));
    // More strips than columns: no strip to seed.
    if (!(l.stripWidth > 0)) l.empty = true;
    return l;
}

}  // namespace marlith
