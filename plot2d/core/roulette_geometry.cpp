// The geometry of a roulette: see roulette_geometry.h.

#include "plot2d/core/roulette_geometry.h"

#include <cmath>
#include <cstdlib>

#include "base/geometry.h"

namespace marlith {

int RoulettePointAt(const RouletteWheel& wheel, Vec2 p, Vec2 v, bool backward, RouletteTrack& track, Vec2& q) {
    if (!Vec2SetLength(v, wheel.radius)) return kRouletteNoTangent;
    // V turned by -90 degrees on the left, +90 on the right: the centre is P - N.
    Vec2 normal = wheel.left ? Vec2(v.y, -v.x) : Vec2(-v.y, v.x);
    const Vec2 centre(p.x - normal.x, p.y - normal.y);
    track.s = track.s < 0 ? 0 : track.s + Vec2Distance(track.previousBase, p);
    track.previousBase = p;
    Real angle = track.s * wheel.turning;
    if (backward) angle = -angle;
    if (wheel.left) angle = -angle;
    Vec2Rotate(normal, angle);
    q = Vec2(centre.x + wheel.arm * normal.x, centre.y + wheel.arm * normal.y);
    return 0;
}

std::int32_t RouletteStepCount(Real span, Real pixelsPerUnit, int density) {
    const Real estimate = std::fabs(span) * pixelsPerUnit * std::abs(density);
    if (!(estimate > 0)) return 0;
    if (!(estimate < kMaxRouletteSteps)) return kMaxRouletteSteps;
    Real n = std::round(estimate);
    if (n - estimate == 0.5L) n -= 1;  // an exact half toward zero
    return std::int32_t(n);
}

}  // namespace marlith
