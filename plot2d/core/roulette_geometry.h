#pragma once
// The geometry of a roulette: the path of a point fixed to a wheel that rolls without slipping
// along a base curve. The wheel touches the curve at the base point P; its centre lies at the
// wheel's radius from P along the normal, on the left or the right of the curve seen in the
// direction of increasing parameter; the wheel has turned by the arc length travelled times the
// turning factor, and the traced point lies at the arm factor times the radius from the centre.

#include <cstdint>

#include "base/vectors.h"

namespace marlith {

// The code of a base curve whose tangent has no length there.
constexpr int kRouletteNoTangent = 114;
// The most steps one pass of a roulette takes, whatever its range and density: a pass that would
// take more takes this many, longer steps.
constexpr std::int32_t kMaxRouletteSteps = std::int32_t(1) << 22;

struct RouletteWheel {
    Real radius = 1;
    Real turning = 1;  // radians per unit of arc length (1 / radius as the roulette tool makes it)
    Real arm = 1;      // the traced point's distance from the centre, in radii
    bool left = true;  // the wheel rolls on the left of the curve
};

// The arc length travelled in one pass: negative at the start of a pass (the first point sets
// it to 0), then grown by the distance between successive base points.
struct RouletteTrack {
    Real s = -1;
    Vec2 previousBase;
};

// The traced point Q for the base point P with tangent V; going backward the wheel turns the
// other way. 0, or kRouletteNoTangent (Q and the track unchanged) when V has no length.
int RoulettePointAt(const RouletteWheel& wheel, Vec2 p, Vec2 v, bool backward, RouletteTrack& track, Vec2& q);

// The steps of a pass over `span` parameter units at `pixelsPerUnit` and a density of
// |density| samples a pixel: the nearest integer (an exact half toward zero), at most
// kMaxRouletteSteps; 0 for an empty span.
std::int32_t RouletteStepCount(Real span, Real pixelsPerUnit, int density);

}  // namespace marlith
