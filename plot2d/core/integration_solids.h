#pragma once
// The two solids a 2D window's integration tools show in 3D windows: the solid of known section
// over an x interval and the surface of revolution of an arc. Each keeps its ranges, the letters
// (1..23, 0 none) its ends follow and the 3D window it is shown in (made on first use, deleted
// with the 2D window).

#include <array>

#include "base/types.h"

namespace marlith {

class TWindow;

struct SolidOfSection {
    // The x interval and the letters its two ends follow.
    Real SectionFrom = 0;
    Real SectionTo = 1;
    std::array<int, 2> SectionLetters{0, 0};
    TWindow* SectionWindow = nullptr;

    // An end follows a letter: the solid is then drawn over the unit interval of that letter.
    bool FollowsLetters() const { return SectionLetters[0] || SectionLetters[1]; }
};

struct RevolutionSurface {
    // The arc of the curve, the turning angle's range, their letters (arc from, arc to, angle
    // from, angle to) and the axis (a, b, c of a x + b y = c).
    Real RevolutionArcFrom = 0;
    Real RevolutionArcTo = 1;
    Real RevolutionAngleFrom = 0;
    Real RevolutionAngleTo = 2 * 3.14159265358979323846L;
    std::array<int, 4> RevolutionLetters{0, 0, 0, 0};
    std::array<Real, 3> RevolutionAxis{0, 1, 0};
    TWindow* SurfRevWindow = nullptr;
};

}  // namespace marlith
