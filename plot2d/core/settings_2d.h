#pragma once
// The 2D window's settings record: what a 2D window keeps in the per-element arrays of its
// settings file "kx2.ini" (shell/core/settings_block.h), with the values a new window starts
// from, and the two conversions between that state and the arrays. The mapping, logarithmic-axes
// and guess windows use the same record.
//
// The arrays used: I1 (ints[0]) written only; I2 (ints[1]), I3 (ints[2]), I4 (ints[3]) and L2
// (reals[1]) written and read; every other array is written as it stands. 16-bit fields are
// stored as 32-bit integers, flags as 0 or 1 (any non-zero value reads as on).
//
// Reading checks every value against its range and puts a value outside it (or a real that is
// not finite) back to the value the window falls back on, so no damaged or foreign file gives a
// window a field it cannot use.

#include <array>
#include <cstdint>
#include <span>

#include "base/types.h"
#include "base/vectors.h"
#include "shell/core/plot_base.h"
#include "shell/core/settings_block.h"

namespace marlith {

// Number of display-option flags of the plot layer kept in one word.
constexpr int kPlot2DisplayFlagCount = 7;
// Item colours written into the file: the first ten items' colours, then the defaults.
constexpr int kPlot2ItemColourCount = 10;
// The mouse mode every window that applies the record starts in.
constexpr std::int16_t kPlot2MouseModeAfterSettings = 125;

struct Plot2Settings {
    // ---- written only (I1) ----
    std::int32_t animationDelay = 500;
    ItemColourTable itemColours = DefaultItemColourTable();
    // Background colours of the open time windows, x(t) + 100 y(t) + 10000 third + 1000000 fourth.
    std::int32_t timeWindowColours = 0;

    // ---- I2 ----
    std::int16_t extraLineWidth = 1;       // 1..6
    std::int16_t printAxisWidth = 2;       // at least 1
    std::int16_t newPointSize = 2;         // 1..64
    std::int32_t trajectoryDelay = 400;    // at least 1
    bool xTicksInPi = false;
    bool yTicksInPi = false;
    std::int16_t decimals = 5;             // 0..19
    bool specialMinus = false;
    std::int16_t minusCode = 150;          // 33..255
    std::array<bool, kPlot2DisplayFlagCount> displayFlags{};
    std::int16_t tableRows = 50;           // 1..1000
    bool axisArrows = true;
    bool axisLabels = true;
    bool gridWithPoints = false;
    bool drawInBlack = false;
    std::int16_t tickLength = 10;          // 1..100
    std::int16_t fieldWidth = 7;           // decimals + 2 .. 100
    std::int16_t xTickDecimals = 0;
    std::int16_t yTickDecimals = 0;
    std::int16_t gridFlags = 15;           // not negative

    // ---- I3 ----
    std::int16_t scaleFlags = 3;           // 0..7
    std::int16_t xLabelFrequency = 1;      // 1..20
    std::int16_t yLabelFrequency = 1;      // 1..20
    std::int16_t sightSubdivisions = 12;   // 1..512
    Real sightStep = 1.0L / 12;            // 1 / sightSubdivisions
    std::int16_t gridWidthScreen = 1;      // at least 1
    std::int16_t gridWidthPrint = 2;       // at least 1
    bool stopAtReversal = true;            // "angulos abruptos"
    bool stopBeforeAsymptote = true;       // "pendientes infinitas"
    std::int16_t axisWidthScreen = 1;      // at least 1
    bool showCoordinates = false;
    std::int16_t piCode = 112;             // 33..255
    bool intersectionDegrees = false;
    bool viewByCorners = false;
    bool solidArrows = false;
    bool fullResolutionEmf = false;
    bool fillExplicitInequalities = false;

    // ---- L2 ----
    Real animationSpeed = 1;
    Real zoomFactor = 1.1L;                // at least 1e-16
    Real rightButtonZoom = 0.1L;
    Real panFraction = 0.01L;              // stored minus 0.05
    Real sliderUnits = 100;                // "Unidades barra": 2..2147483647, at least twice the page step
    Real sliderPage = 10;                  // at least 1
    // The first entries of the window's slider tables, rounded from the two above on reading.
    std::int32_t firstSliderUnits = 100;
    std::int32_t firstSliderPage = 10;

    // ---- I4: the last choices of the entry dialogs ----
    bool originLabel = false;
    std::int16_t slopeMarkTenths = 15;     // 2..100
    std::int16_t newPointTwoValued = 1;    // 0..1
    bool recursionFlag1 = false;
    bool recursionFlag2 = false;
    std::int16_t polynomialMarkSize = 2;   // 1..10
    bool polynomialPointsShown = true;
    std::int16_t dxdtFieldRows = 20;       // 2..100
    std::int16_t familyMembers = 20;       // 2..100
    std::int16_t xdotOrder = 5;            // 2..10
    std::int16_t explicitArrow = 0;        // 0..30, pixels minus 10
    std::int16_t parametricArrow = 0;      // 0..30
    std::int16_t segmentArrow = 0;         // 0..30
    bool hideExtensions = true;            // stored as 0 (hide) or 1 (show)

    // Not stored: set to 125 when the record is applied.
    std::int16_t mouseMode = 0;
};

// Fills I1, I2, I3, L2 and I4 from the state. The colours of the first items of the inventory
// (at most ten) first replace the first entries of the state's item colours, so new items go on
// cycling through them. Other entries and arrays keep what they hold.
void PackSettings2D(Plot2Settings& s, std::span<const std::int16_t> firstItemColours, SettingsArrays& a);

// Applies the arrays when `settingsRead` (the window's settings file was read); otherwise
// nothing changes. The mouse mode becomes 125, then I2, I3, L2 and I4 are taken with the rules
// of their ranges; slider units and page step that fall back to their defaults are put back
// into the arrays as well.
void UnpackSettings2D(bool settingsRead, SettingsArrays& a, Plot2Settings& s);

}  // namespace marlith
