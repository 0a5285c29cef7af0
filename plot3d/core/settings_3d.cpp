/*
 * Moves the 3D window's settings between a Plot3Settings and the indexed integer and real rows of
 * SettingsArrays. PackSettings3D writes each field into a fixed slot after the base settings.
 * UnpackSettings3D reads the slots back, replacing out-of-range integers with defaults and keeping
 * the current value wherever a stored real is NaN or infinite. The slot numbers in the two
 * functions must match.
 */
#include "plot3d/core/settings_3d.h"

#include <algorithm>
#include <cmath>

#include "base/text_helpers.h"

namespace marlith {

namespace {

// Row indices into a.ints and a.reals.
constexpr std::size_t kI1 = 0, kI2 = 1, kI3 = 2, kI4 = 3, kL2 = 1;
constexpr int kFileKindEntry = 19, kTimeColoursEntry = 20;

// An out-of-range stored value gives the fallback: a stereogram density of 0 is read as 60.
std::int16_t InRange(std::int32_t v, int lo, int hi, int fallback) {
    return std::int16_t(v >= lo && v <= hi ? v : fallback);
}

void TakeReal(Real stored, Real& field) {
    if (std::isfinite(stored)) field = stored;
}

}  // namespace

void PackSettings3D(Plot3Settings& s, std::span<const std::int16_t> firstItemColours, SettingsArrays& a) {
    // At most kDefaultItemColourCount colours are copied into the settings before the base
    // settings pack them; if fewer are given, the remaining entries keep their values.
    const std::size_t copied = std::min<std::size_t>(firstItemColours.size(), kDefaultItemColourCount);
    std::copy_n(firstItemColours.begin(), copied, s.itemColours.begin());
    PackBaseSettings(a, s.animationDelay, s.itemColours);
    a.ints[kI1][kFileKindEntry] = kFileKind3D;
    a.ints[kI1][kTimeColoursEntry] = s.timeWindowColours;

    // Trajectory mode is stored as read-out mode, and the settings themselves are changed to
    // match.
    if (s.mouseMode == kMouseTrajectories) s.mouseMode = kMouseReadOut;
    auto& i2 = a.ints[kI2];
    i2[0] = s.mouseMode;
    i2[1] = s.axisLabels;
    i2[2] = s.pointSize;
    i2[3] = s.spinFrames;
    i2[4] = s.stereogramDensity;
    i2[5] = s.stereogramStrips;
    i2[6] = s.decimals;
    i2[7] = s.specialMinus;
    i2[8] = s.minusCode;
    i2[9] = s.stereogramDotSize;
    i2[10] = s.tickLength;
    // Unused slots are written as zero.
    for (int k : {11, 13, 15, 16, 18, 19}) i2[std::size_t(k)] = 0;
    i2[12] = s.trajectoryDelay;
    i2[14] = s.sightSteps;
    i2[17] = s.fieldWidth;
    i2[20] = s.stopOnReversal;

    auto& i3 = a.ints[kI3];
    i3[0] = i3[1] = 0;
    i3[2] = s.piCode;
    i3[3] = s.playbackDelay;
    i3[4] = s.axisArrows;
    i3[5] = s.solidArrows;
    i3[6] = s.fullResolutionEmf;
    i3[7] = s.axesWereShown;
    i3[8] = s.hideByParametrics;

    auto& l2 = a.reals[kL2];
    l2[0] = s.observer.x;
    l2[1] = s.observer.y;
    l2[2] = s.observer.z;
    l2[3] = s.animationSpeed;
    l2[4] = s.stepAngle;
    l2[5] = s.stereogramDepth;
    l2[8] = s.sliderUnits;
    l2[9] = s.sliderPage;

    auto& i4 = a.ints[kI4];
    i4[1] = s.fieldArrowLength;
    i4[2] = s.pointStyle;
    i4[3] = s.recursionConnected;
    i4[4] = s.recursionArrows;
    i4[7] = s.fieldDivisions;
    i4[8] = s.familyMembers;
    i4[9] = s.curveArrow;
    i4[10] = s.segmentArrow;
    i4[11] = s.showExtensions ? 1 : 0;
}

void UnpackSettings3D(bool settingsRead, bool secondSet, SettingsArrays& a, Plot3Settings& s) {
    // Without stored settings, every field keeps its current value.
    if (!settingsRead) return;
    const auto& i2 = a.ints[kI2];
    s.mouseMode = std::int16_t(i2[0]);
    s.axisLabels = i2[1] != 0;
    s.pointSize = std::int16_t(i2[2]);
    s.spinFrames = std::int16_t(i2[3]);
    s.stereogramDensity = InRange(i2[4], 1, 99, 60);
    s.stereogramStrips = InRange(i2[5], 1, 99, 8);
    s.stereogramDotSize = InRange(i2[9], 1, 99, 1);
    s.decimals = std::int16_t(i2[6]);
    s.specialMinus = i2[7] != 0;
    s.minusCode = std::int16_t(i2[8]);
    s.tickLength = InRange(i2[10], 4, 100, 10);
    s.trajectoryDelay = i2[12] >= 1 ? i2[12] : 400;
    // The default of 12 steps gives a sight step of 1/12; the upper bound keeps the count within
    // int16_t.
    s.sightSteps = i2[14] >= 1 && i2[14] <= 32767 ? std::int16_t(i2[14]) : std::int16_t(12);
    s.sightStep = 1.0L / s.sightSteps;
    s.fieldWidth = std::int16_t(i2[17]);
    s.stopOnReversal = i2[20] != 0;

    const auto& i3 = a.ints[kI3];
    s.piCode = std::int16_t(i3[2] < 32 ? 227 : i3[2]);
    s.playbackDelay = i3[3];
    s.axisArrows = i3[4] != 0;
    s.solidArrows = i3[5] != 0;
    s.fullResolutionEmf = i3[6] != 0;
    s.axesWereShown = i3[7] != 0;
    // hideByParametrics is read only when the axes were shown; otherwise it keeps its value.
    if (s.axesWereShown) s.hideByParametrics = i3[8] != 0;

    // The fourth integer row is read only from a second set; without one, those fields keep their
    // values.
    if (secondSet) {
        const auto& i4 = a.ints[kI4];
        s.fieldArrowLength = InRange(i4[1], 2, 100, 15);
        s.pointStyle = InRange(i4[2], 0, 1, 1);
        s.recursionConnected = i4[3] != 0;
        s.recursionArrows = i4[4] != 0;
        s.fieldDivisions = InRange(i4[7], 2, 100, 9);
        s.familyMembers = InRange(i4[8], 2, 100, 20);
        s.curveArrow = InRange(i4[9], 0, 30, 0);
        s.segmentArrow = InRange(i4[10], 0, 30, 0);
        s.showExtensions = i4[11] == 1;
    }

    auto& l2 = a.reals[kL2];
    TakeReal(l2[0], s.observer.x);
    TakeReal(l2[1], s.observer.y);
    TakeReal(l2[2], s.observer.z);
    TakeReal(l2[3], s.animationSpeed);
    TakeReal(l2[4], s.stepAngle);
    TakeReal(l2[5], s.stereogramDepth);
    // The negated test also catches a NaN depth; a depth below 1e-13 becomes 0.75.
    if (!(s.stereogramDepth >= 1e-13L)) s.stereogramDepth = 0.75L;
    // The slider values go to TakeSliderUnits for the first slider and also, unchanged, into
    // sliderUnits and sliderPage.
    TakeSliderUnits(l2[8], l2[9], s.firstSliderUnits, s.firstSliderPage);
    s.sliderUnits = l2[8];
    s.sliderPage = l2[9];
}

}  // namespace marlith
