#include "plot2d/core/settings_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/text_helpers.h"

namespace marlith {

namespace {

constexpr int kI1 = 0, kI2 = 1, kI3 = 2, kI4 = 3;
constexpr int kL2 = 1;
constexpr std::int32_t kItemColourCountEntry = 1;
constexpr std::int32_t kFirstItemColourEntry = 2;
constexpr std::int32_t kFileKindEntry = 19;
constexpr std::int32_t kTimeColoursEntry = 20;
// The pan fraction is stored less this.
constexpr Real kPanOffset = 0.05L;

std::int32_t Flag(bool on) { return on ? 1 : 0; }

// The stored value when it lies in lo..hi, else the fallback.
std::int16_t InRange(std::int32_t v, std::int32_t lo, std::int32_t hi, std::int16_t fallback) {
    return v >= lo && v <= hi ? static_cast<std::int16_t>(v) : fallback;
}
std::int16_t AtLeast(std::int32_t v, std::int32_t lo, std::int16_t fallback) {
    return InRange(v, lo, std::numeric_limits<std::int16_t>::max(), fallback);
}
// A 16-bit field taken as stored (a value beyond 16 bits is cut to the nearest it can hold).
std::int16_t Word(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}
Real Finite(Real v, Real fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

void PackSettings2D(Plot2Settings& s, std::span<const std::int16_t> firstItemColours, SettingsArrays& a) {
    const std::size_t copied = std::min<std::size_t>(firstItemColours.size(), kPlot2ItemColourCount);
    std::copy_n(firstItemColours.begin(), copied, s.itemColours.begin());

    auto& i1 = a.ints[kI1];
    i1[0] = s.animationDelay;
    i1[kItemColourCountEntry] = kPlot2ItemColourCount;
    for (int k = 0; k < kPlot2ItemColourCount; ++k) i1[std::size_t(kFirstItemColourEntry + k)] = s.itemColours[std::size_t(k)];
    i1[kFileKindEntry] = kFileKind2D;
    i1[kTimeColoursEntry] = s.timeWindowColours;

    auto& i2 = a.ints[kI2];
    i2[0] = s.extraLineWidth;
    i2[1] = s.printAxisWidth;
    i2[2] = s.newPointSize;
    i2[3] = s.trajectoryDelay;
    i2[4] = Flag(s.xTicksInPi);
    i2[5] = Flag(s.yTicksInPi);
    i2[6] = s.decimals;
    i2[7] = Flag(s.specialMinus);
    i2[8] = s.minusCode;
    std::int32_t mask = 0;
    for (int k = 0; k < kPlot2DisplayFlagCount; ++k)
        if (s.displayFlags[std::size_t(k)]) mask |= 1 << k;
    i2[9] = mask;
    i2[10] = s.tableRows;
    i2[12] = Flag(s.axisArrows);
    i2[13] = Flag(s.axisLabels);
    i2[14] = Flag(s.gridWithPoints);
    i2[15] = Flag(s.drawInBlack);
    i2[16] = s.tickLength;
    i2[17] = s.fieldWidth;
    i2[18] = s.xTickDecimals;
    i2[19] = s.yTickDecimals;
    i2[20] = s.gridFlags;

    auto& i3 = a.ints[kI3];
    i3[0] = s.scaleFlags;
    i3[1] = s.xLabelFrequency;
    i3[2] = s.yLabelFrequency;
    i3[3] = s.sightSubdivisions;
    i3[8] = s.gridWidthScreen;
    i3[9] = s.gridWidthPrint;
    i3[10] = Flag(s.stopAtReversal);
    i3[11] = Flag(s.stopBeforeAsymptote);
    i3[12] = s.axisWidthScreen;
    i3[13] = Flag(s.showCoordinates);
    i3[14] = s.piCode;
    i3[15] = Flag(s.intersectionDegrees);
    i3[16] = Flag(s.viewByCorners);
    i3[17] = Flag(s.solidArrows);
    i3[19] = Flag(s.fullResolutionEmf);
    i3[20] = Flag(s.fillExplicitInequalities);

    auto& l2 = a.reals[kL2];
    l2[0] = s.animationSpeed;
    l2[1] = s.zoomFactor;
    l2[2] = s.rightButtonZoom;
    l2[7] = s.panFraction - kPanOffset;
    l2[8] = s.sliderUnits;
    l2[9] = s.sliderPage;

    auto& i4 = a.ints[kI4];
    i4[0] = Flag(s.originLabel);
    i4[1] = s.slopeMarkTenths;
    i4[2] = s.newPointTwoValued;
    i4[3] = Flag(s.recursionFlag1);
    i4[4] = Flag(s.recursionFlag2);
    i4[5] = s.polynomialMarkSize;
    i4[6] = Flag(s.polynomialPointsShown);
    i4[7] = s.dxdtFieldRows;
    i4[8] = s.familyMembers;
    i4[9] = s.xdotOrder;
    i4[10] = s.explicitArrow;
    i4[11] = s.parametricArrow;
    i4[12] = s.segmentArrow;
    i4[13] = s.hideExtensions ? 0 : 1;
}

void UnpackSettings2D(bool settingsRead, SettingsArrays& a, Plot2Settings& s) {
    if (!settingsRead) return;
    s.mouseMode = kPlot2MouseModeAfterSettings;

    const auto& i2 = a.ints[kI2];
    s.extraLineWidth = InRange(i2[0], 1, 6, 1);
    s.printAxisWidth = AtLeast(i2[1], 1, 2);
    s.newPointSize = InRange(i2[2], 1, 64, 3);
    s.trajectoryDelay = i2[3] >= 1 ? i2[3] : 400;
    s.xTicksInPi = i2[4] != 0;
    s.yTicksInPi = i2[5] != 0;
    s.decimals = InRange(i2[6], 0, 19, 5);
    s.specialMinus = i2[7] != 0;
    s.minusCode = InRange(i2[8], 33, 255, 150);
    for (int k = 0; k < kPlot2DisplayFlagCount; ++k) s.displayFlags[std::size_t(k)] = (i2[9] >> k) & 1;
    s.tableRows = InRange(i2[10], 1, 1000, 50);
    s.axisArrows = i2[12] != 0;
    s.axisLabels = i2[13] != 0;
    s.gridWithPoints = i2[14] != 0;
    s.drawInBlack = i2[15] != 0;
    s.tickLength = InRange(i2[16], 1, 100, 10);
    // After the decimals' own rule.
    const std::int16_t narrowest = std::int16_t(s.decimals + 2);
    s.fieldWidth = InRange(i2[17], narrowest, 100, narrowest);
    s.xTickDecimals = Word(i2[18]);
    s.yTickDecimals = Word(i2[19]);
    s.gridFlags = AtLeast(i2[20], 0, 15);

    const auto& i3 = a.ints[kI3];
    s.scaleFlags = InRange(i3[0], 0, 7, 0);
    s.xLabelFrequency = InRange(i3[1], 1, 20, 1);
    s.yLabelFrequency = InRange(i3[2], 1, 20, 1);
    s.sightSubdivisions = InRange(i3[3], 1, 512, 12);
    s.sightStep = 1.0L / s.sightSubdivisions;
    s.gridWidthScreen = AtLeast(i3[8], 1, 1);
    s.gridWidthPrint = AtLeast(i3[9], 1, 2);
    s.stopAtReversal = i3[10] != 0;
    s.stopBeforeAsymptote = i3[11] != 0;
    s.axisWidthScreen = AtLeast(i3[12], 1, 1);
    s.showCoordinates = i3[13] != 0;
    s.piCode = InRange(i3[14], 33, 255, 227);
    s.intersectionDegrees = i3[15] != 0;
    s.viewByCorners = i3[16] != 0;
    s.solidArrows = i3[17] != 0;
    s.fullResolutionEmf = i3[19] != 0;
    s.fillExplicitInequalities = i3[20] != 0;

    auto& l2 = a.reals[kL2];
    s.animationSpeed = Finite(l2[0], 1);
    s.zoomFactor = l2[1] >= 1e-16L && std::isfinite(l2[1]) ? l2[1] : 1.01L;
    s.rightButtonZoom = Finite(l2[2], 0.1L);
    s.panFraction = Finite(l2[7] + kPanOffset, 0.01L);
    Real& units = l2[8];
    Real& page = l2[9];
    // Written so that a value that is not a number fails the test too.
    const bool usable = units >= 2 && units <= 2147483647.0L && page >= 1 && units >= 2 * page;
    if (!usable) {
        units = 100;
        page = 10;
    }
    s.sliderUnits = units;
    s.sliderPage = page;
    s.firstSliderUnits = RoundToInt(units);
    s.firstSliderPage = RoundToInt(page);

    const auto& i4 = a.ints[kI4];
    s.originLabel = i4[0] != 0;
    s.slopeMarkTenths = InRange(i4[1], 2, 100, 15);
    s.newPointTwoValued = InRange(i4[2], 0, 1, 1);
    s.recursionFlag1 = i4[3] != 0;
    s.recursionFlag2 = i4[4] != 0;
    s.polynomialMarkSize = InRange(i4[5], 1, 10, 2);
    s.polynomialPointsShown = i4[6] != 0;
    s.dxdtFieldRows = InRange(i4[7], 2, 100, 20);
    s.familyMembers = InRange(i4[8], 2, 100, 20);
    s.xdotOrder = InRange(i4[9], 2, 10, 5);
    s.explicitArrow = InRange(i4[10], 0, 30, 0);
    s.parametricArrow = InRange(i4[11], 0, 30, 0);
    s.segmentArrow = InRange(i4[12], 0, 30, 0);
    s.hideExtensions = i4[13] == 0;
}

}  // namespace marlith
