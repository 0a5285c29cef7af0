#pragma once
// Shadings and regions of a 2D plot window as they are kept in memory: a `ShadeRecord` fills the
// area between an explicit curve and a second curve (or the top or bottom of the view, or the
// x-axis); a `RegionRecord` is the set of points that satisfy sign conditions on implicit
// curves. The window keeps each kind in a list, newest first.

#include <cstdint>
#include <vector>

#include "document/core/initial_point.h"
#include "base/vectors.h"

namespace marlith {

// Second bound of a shading below 0.
constexpr std::int16_t kShadeAbove = -1;   // between f and the top of the view
constexpr std::int16_t kShadeBelow = -2;   // between the bottom of the view and f
constexpr std::int16_t kShadeToAxis = -3;  // between f and the x-axis

struct ShadeRecord {
    std::int16_t Curve = 0;            // inventory index of the explicit curve f
    std::int16_t Bound = kShadeAbove;  // index of a second curve g, or one of the codes above
    std::int16_t Packed = 0;           // hatch style + 9 x left letter + 225 x right letter
    std::uint8_t IntervalOnly = 0;     // 1: only between Left and Right
    Real Left = 0;
    Real Right = 0;
    std::int16_t Colour = 0;           // palette index
    std::uint8_t Reserved[4] = {};
};

// Hatch style 0..8 of the packed field.
int ShadeHatchStyle(const ShadeRecord& r);
// Letter numbers 1..23 (A..W) that the left and right bounds follow; 0 for a plain number (a
// right letter above 23 counts as 0).
int ShadeLeftLetter(const ShadeRecord& r);
int ShadeRightLetter(const ShadeRecord& r);

struct RegionRecord {
    // Member i: an implicit curve (204) and the side it selects (1: F > 0, 0: F <= 0).
    std::vector<std::int16_t> Members;
    std::vector<std::uint8_t> Senses;
    std::uint8_t Shown = 1;
    ItemPen Pen;
};

// Head first (newest).
using ShadeList = std::vector<ShadeRecord>;
using RegionList = std::vector<RegionRecord>;

}  // namespace marlith
