/*
 * Reads a typed level range into a LevelRange, steps the current level to a neighbouring grid
 * level or lists every grid level, and converts the cursor's direction angle between radians and
 * slider positions. A level within 1% of a step of the current one counts as the current one, so a
 * step never lands on the level it started from.
 */
#include "plot3d/core/level_values.h"

#include <cmath>

#include "formula/core/constants.h"

namespace marlith {

namespace {

// The upper bound must exceed the lower by at least this for the range to be read.
constexpr Real kEmptyRange = 1e-13L;
// A level less than this part of a step away counts as the current one.
constexpr Real kSameLevel = 0.01L;

}  // namespace

bool ReadLevelRange(Real lower, Real upper, Real current, int levels, LevelClamp clamp, LevelRange& out) {
    if (levels <= 1) return false;
    if (!(upper >= lower + kEmptyRange)) return false;
    if (current < lower || current > upper) {
        if (clamp == LevelClamp::Strict) return false;
        current = clamp == LevelClamp::ToLower ? lower : upper;
    }
    out.lower = lower;
    out.upper = upper;
    out.steps = levels - 1;
    out.current = current;
    return true;
}

Real NextLevel(const LevelRange& r) {
    const Real h = r.Step(), tol = kSameLevel * h;
    // At the top, or within 1% of a step below it, there is no higher level, so the search wraps
    // to the bottom. Example: lower 0, upper 10, steps 5 gives h 2 and tol 0.02; current 3.99
    // skips 4 (below 4.01) and returns 6, and current 10 returns 0.
    if (!(r.upper >= r.current + tol)) return r.lower;
    for (int k = 0; k <= r.steps; ++k) {
        const Real level = r.lower + k * h;
        if (level >= r.current + tol) return level;
    }
    return r.lower;
}

Real PreviousLevel(const LevelRange& r) {
    const Real h = r.Step(), tol = kSameLevel * h;
    if (r.lower > r.current - tol) return r.upper;
    for (int k = r.steps; k >= 0; --k) {
        const Real level = r.lower + k * h;
        if (level <= r.current - tol) return level;
    }
    return r.upper;
}

std::vector<Real> GridLevels(const LevelRange& r) {
    std::vector<Real> out;
    for (int k = 0; k <= r.steps; ++k) out.push_back(r.lower + k * r.Step());
    return out;
}

Real CurrentLevelTolerance(int decimals) {
    Real t = 10;
    // Decimals 3 gives 10 * 0.1^3 = 0.01; decimals 0 leaves 10.
    for (int k = 0; k < decimals; ++k) t *= 0.1L;
    return t;
}

Real ReduceAngle(Real a) {
    // An angle of -pi/2 is -0.25 turns; subtracting floor -1 gives 0.75 turns, which is 3 pi/2.
    const Real turns = a / TwoPi;
    return TwoPi * (turns - std::floor(turns));
}

int AngleToSliderPosition(Real a, int steps) {
    const Real turns = a / TwoPi;
    return int(std::lround((turns - std::floor(turns)) * steps));
}

Real SliderPositionToAngle(int position, int steps) { return steps > 0 ? position * TwoPi / steps : 0; }

}  // namespace marlith
