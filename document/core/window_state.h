#pragma once
// Window-wide records of a plot window that other parts of the program read and plot files
// store: the remembered settings for new items and the domain grid of the mapping windows.

#include <array>
#include <cstdint>

#include "base/vectors.h"
#include "formula/core/constants.h"

namespace marlith {

// The settings a window remembers for new items of particular kinds, in their stored order.
enum NewItemSetting : int {
    kNewFieldLength = 0,        // FieldLength of new differential equations
    kNewPointLineType,          // line type of new points (1 solid)
    kNewFamilySteps,            // member count of new families
    kNewPolynomialMarkSize,     // FieldDensity of new polynomials through points
    kNewExplicitArrow,          // Count30 of new explicit curves (201)
    kNewParametricArrow,        // ... parametric curves (203)
    kNewSpaceCurveArrow,        // ... space curves (304)
    kNewSegmentArrow,           // ... 2D segments (205)
    kNewSpaceSegmentArrow,      // ... 3D segments (308)
    kNewFieldDensity2D,         // FieldDensity of new 2D differential equations
    kNewFieldDensity3D,         // FieldDensity of new 3D differential equations
    kNewSpareSetting,           // kept with its value; no stored word
    kNewRecursionArrows,        // Opt59 of new recursions
    kNewRecursionConnected,     // Opt60 of new recursions
    kNewPolynomialPointsShown,  // Opt55 of new polynomials through points
    kNewItemSettingCount
};
using NewItemDefaults = std::array<std::int16_t, kNewItemSettingCount>;
inline constexpr NewItemDefaults kNewItemDefaults{15, 1, 20, 2, 0, 0, 0, 0, 0, 20, 9, 5, 0, 0, 1};

// The domain grid of the mapping windows.
struct MapGridSettings {
    Real RectXLow = -5, RectXHigh = 5, RectYLow = -5, RectYHigh = 5;
    Real RadiusLow = 0, RadiusHigh = 5, AngleLow = 0, AngleHigh = TwoPi;
    std::array<std::int16_t, 4> LineCounts{10, 10, 10, 12};
    std::uint8_t Shown = 1;
};

}  // namespace marlith
