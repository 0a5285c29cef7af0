#pragma once
// The arithmetic of the level values dialog and the level plotter: the range of levels of a
// coordinate (lower and upper bound, number of steps, the current level), the next and previous
// level on that grid, the levels of an automatic search, the tolerance within which a stored
// level counts as the current one, and the direction angle of the cursor's directional
// derivative, reduced into one turn and carried by a slider.

#include <vector>

#include "base/vectors.h"

namespace marlith {

// How a current level outside the range is read.
enum class LevelClamp { Strict, ToLower, ToUpper };

struct LevelRange {
    Real lower = 0;
    Real upper = 0;
    int steps = 1;     // the number of levels less one
    Real current = 0;
    Real Step() const { return (upper - lower) / steps; }
};

// The values as typed (already evaluated): `levels` the number of levels. False when there are
// fewer than two levels, when upper < lower + 1e-13, or (Strict) when the current level lies
// outside [lower, upper]; otherwise the current level is clamped as asked.
bool ReadLevelRange(Real lower, Real upper, Real current, int levels, LevelClamp clamp, LevelRange& out);
// "sigu nivel": the next grid level more than 1% of a step above the current one; from the top,
// the bottom.
Real NextLevel(const LevelRange& r);
// "nivel ant": the previous grid level more than 1% of a step below the current one; from the
// bottom, the top.
Real PreviousLevel(const LevelRange& r);
// "auto": every grid level, lower to upper.
std::vector<Real> GridLevels(const LevelRange& r);
// Stored levels within this of the current level are drawn with it: 10^(1 - decimals).
Real CurrentLevelTolerance(int decimals);

// An angle reduced into [0, 2 pi), negative ones included.
Real ReduceAngle(Real a);
// The slider position of an angle on a bar of `steps` steps per turn, rounded to the nearest.
int AngleToSliderPosition(Real a, int steps);
Real SliderPositionToAngle(int position, int steps);

}  // namespace marlith
