#pragma once
// The 3D window's settings record: what a 3D window keeps in the per-element arrays of its
// settings file "kx3.ini" (shell/core/settings_block.h), with the values a new window starts
// from, and the two conversions between that state and the arrays.
//
// The arrays used: I1 (ints[0]) written only; I2 (ints[1]), I3 (ints[2]) and L2 (reals[1])
// written and read; I4 (ints[3], the second set) read only when the file holds the second set.
// Every other entry keeps what the arrays hold.
//
// Reading applies the file's own replacement rules; beyond them a stored count of sight-line
// steps below 1 reads as 12 (the window divides by it), and a real that is not finite keeps the
// window's value.

#include <cstdint>
#include <span>

#include "base/types.h"
#include "base/vectors.h"
#include "formula/core/constants.h"
#include "shell/core/plot_base.h"
#include "shell/core/settings_block.h"

namespace marlith {

// The mouse mode stored for a window that was tracing trajectories (122): the read-out (125).
constexpr std::int16_t kMouseTrajectories = 122;
constexpr std::int16_t kMouseReadOut = 125;

struct Plot3Settings {
    // ---- I1, written only ----
    std::int32_t animationDelay = 500;
    ItemColourTable itemColours = DefaultItemColourTable();
    std::int32_t timeWindowColours = 0;

    // ---- I2 ----
    std::int16_t mouseMode = 0;
    bool axisLabels = false;
    std::int16_t pointSize = 2;
    std::int16_t spinFrames = 30;
    // The stereogram's counts: 1..99, else their defaults.
    std::int32_t stereogramDensity = 60;
    std::int32_t stereogramStrips = 8;
    std::int32_t stereogramDotSize = 1;
    std::int16_t decimals = 5;
    bool specialMinus = false;
    std::int16_t minusCode = 150;
    std::int16_t tickLength = 10;       // 4..100, else 10
    std::int32_t trajectoryDelay = 400;  // at least 1, else 400
    std::int16_t sightSteps = 12;       // at least 1, else 12
    Real sightStep = 1.0L / 12;         // 1 / sightSteps
    std::int16_t fieldWidth = 7;
    bool stopOnReversal = true;

    // ---- I3 ----
    std::int16_t piCode = 227;  // below 32: 227
    std::int32_t playbackDelay = 150;
    bool axisArrows = false;
    bool solidArrows = false;
    bool fullResolutionEmf = false;
    bool axesWereShown = false;   // read back as AxesPending
    bool hideByParametrics = false;

    // ---- L2 ----
    Vec3 observer{30, 40, 20};
    Real animationSpeed = 1;
    Real stepAngle = Pi / 30;
    Real stereogramDepth = 0.75L;  // at least 1e-13, else 0.75
    Real sliderUnits = 100;
    Real sliderPage = 10;
    std::int32_t firstSliderUnits = 100;
    std::int32_t firstSliderPage = 10;

    // ---- I4, the entry dialogs' remembered values ----
    std::int16_t fieldArrowLength = 15;  // 2..100
    std::int16_t pointStyle = 1;         // 0..1
    bool recursionConnected = false;
    bool recursionArrows = false;
    std::int16_t fieldDivisions = 9;     // 2..100
    std::int16_t familyMembers = 20;     // 2..100
    std::int16_t curveArrow = 0;         // 0..30
    std::int16_t segmentArrow = 0;       // 0..30
    bool showExtensions = false;         // stored as 1 exactly when shown
};

// Fills I1, I2, I3, L2 and I4 from the state (a mouse mode 122 is stored, and left, as 125).
// The colours of the first items of the inventory (at most ten) first replace the first entries
// of the state's item colours.
void PackSettings3D(Plot3Settings& s, std::span<const std::int16_t> firstItemColours, SettingsArrays& a);

// Applies the arrays when `settingsRead`: I2, I3, then I4 when `secondSet`, then L2, with the
// replacement rules; slider units and page put back to 100 and 10 are put back into the arrays
// too.
void UnpackSettings3D(bool settingsRead, bool secondSet, SettingsArrays& a, Plot3Settings& s);

}  // namespace marlith
