/*
 * Converts the 2D window's settings record to and from the settings file's per-element arrays.
 * Three tables (16-bit fields, flags and reals) give each field's array and entry, so packing and
 * unpacking walk the same lists. The few entries with rules of their own are handled by hand after
 * the tables. Unpacking applies every range rule through Read, and it reads the field width after
 * the table loop because that width's lower bound depends on the decimals just read.
 */
#include "plot2d/core/settings_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/text_helpers.h"

namespace marlith {

namespace {

// Indices into SettingsArrays::ints; kL2 is an index into reals.
constexpr int kI1 = 0, kI2 = 1, kI3 = 2, kI4 = 3;
constexpr int kL2 = 1;
constexpr std::int32_t kItemColourCountEntry = 1;
constexpr std::int32_t kFirstItemColourEntry = 2;
constexpr std::int32_t kFileKindEntry = 19;
constexpr std::int32_t kTimeColoursEntry = 20;
constexpr std::int32_t kDisplayFlagsEntry = 9;
constexpr std::int32_t kFieldWidthEntry = 17;
// Entry 13 of I4 holds hideExtensions inverted: 0 means hide and 1 means show.
constexpr std::int32_t kHideExtensionsEntry = 13;
// The pan fraction is stored less this.
constexpr Real kPanOffset = 0.05L;

// A field whose lo and hi equal exactly these bounds has no fallback: Read clamps it instead, so a
// stored 40000 reads as 32767.
constexpr std::int32_t kWordMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kWordMax = std::numeric_limits<std::int16_t>::max();

// A 16-bit field: where it is stored, and the value it takes when the stored one lies outside
// lo..hi (a field taken as stored has the whole 16-bit range and is cut to it).
struct WordField {
    int array, index;
    std::int16_t Plot2Settings::*member;
    std::int32_t lo, hi;
    std::int16_t fallback;
};
struct FlagField {
    int array, index;
    bool Plot2Settings::*member;
};
struct RealField {
    int index;
    Real Plot2Settings::*member;
};

using S = Plot2Settings;
// The fallback is what an out-of-range value reads as, and it need not equal the record's starting
// value: piCode starts at 112 but falls back to 227.
constexpr WordField kWords[] = {
    {kI2, 0, &S::extraLineWidth, 1, 6, 1},
    {kI2, 1, &S::printAxisWidth, 1, kWordMax, 2},
    {kI2, 2, &S::newPointSize, 1, 64, 3},
    {kI2, 6, &S::decimals, 0, 19, 5},
    {kI2, 8, &S::minusCode, 33, 255, 150},
    {kI2, 10, &S::tableRows, 1, 1000, 50},
    {kI2, 16, &S::tickLength, 1, 100, 10},
    {kI2, 18, &S::xTickDecimals, kWordMin, kWordMax, 0},
    {kI2, 19, &S::yTickDecimals, kWordMin, kWordMax, 0},
    {kI2, 20, &S::gridFlags, 0, kWordMax, 15},
    {kI3, 0, &S::scaleFlags, 0, 7, 0},
    {kI3, 1, &S::xLabelFrequency, 1, 20, 1},
    {kI3, 2, &S::yLabelFrequency, 1, 20, 1},
    {kI3, 3, &S::sightSubdivisions, 1, 512, 12},
    {kI3, 8, &S::gridWidthScreen, 1, kWordMax, 1},
    {kI3, 9, &S::gridWidthPrint, 1, kWordMax, 2},
    {kI3, 12, &S::axisWidthScreen, 1, kWordMax, 1},
    {kI3, 14, &S::piCode, 33, 255, 227},
    {kI4, 1, &S::slopeMarkTenths, 2, 100, 15},
    {kI4, 2, &S::newPointTwoValued, 0, 1, 1},
    {kI4, 5, &S::polynomialMarkSize, 1, 10, 2},
    {kI4, 7, &S::dxdtFieldRows, 2, 100, 20},
    {kI4, 8, &S::familyMembers, 2, 100, 20},
    {kI4, 9, &S::xdotOrder, 2, 10, 5},
    {kI4, 10, &S::explicitArrow, 0, 30, 0},
    {kI4, 11, &S::parametricArrow, 0, 30, 0},
    {kI4, 12, &S::segmentArrow, 0, 30, 0},
};
constexpr FlagField kFlags[] = {
    {kI2, 4, &S::xTicksInPi},          {kI2, 5, &S::yTicksInPi},          {kI2, 7, &S::specialMinus},
    {kI2, 12, &S::axisArrows},         {kI2, 13, &S::axisLabels},         {kI2, 14, &S::gridWithPoints},
    {kI2, 15, &S::drawInBlack},        {kI3, 10, &S::stopAtReversal},     {kI3, 11, &S::stopBeforeAsymptote},
    {kI3, 13, &S::showCoordinates},    {kI3, 15, &S::intersectionDegrees}, {kI3, 16, &S::viewByCorners},
    {kI3, 17, &S::solidArrows},        {kI3, 19, &S::fullResolutionEmf},  {kI3, 20, &S::fillExplicitInequalities},
    {kI4, 0, &S::originLabel},         {kI4, 3, &S::recursionFlag1},      {kI4, 4, &S::recursionFlag2},
    {kI4, 6, &S::polynomialPointsShown},
};
// L2 entries written as they stand (the pan fraction and the sliders have rules of their own).
constexpr RealField kReals[] = {{0, &S::animationSpeed}, {1, &S::zoomFactor}, {2, &S::rightButtonZoom}};
constexpr int kTrajectoryDelayEntry = 3;
constexpr int kPanEntry = 7, kSliderUnitsEntry = 8, kSliderPageEntry = 9;

std::int16_t Read(const WordField& f, std::int32_t v) {
    if (f.lo == kWordMin && f.hi == kWordMax) return static_cast<std::int16_t>(std::clamp(v, kWordMin, kWordMax));
    // A value inside lo..hi is taken as stored and any other gives the fallback; for example,
    // tableRows stored as 0 reads as 50.
    return v >= f.lo && v <= f.hi ? static_cast<std::int16_t>(v) : f.fallback;
}
Real Finite(Real v, Real fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

void PackSettings2D(Plot2Settings& s, std::span<const std::int16_t> firstItemColours, SettingsArrays& a) {
    // At most ten colours are taken. They are written into the state itself, so the caller's
    // record keeps them after packing.
    const std::size_t copied = std::min<std::size_t>(firstItemColours.size(), kPlot2ItemColourCount);
    std::copy_n(firstItemColours.begin(), copied, s.itemColours.begin());

    auto& i1 = a.ints[kI1];
    i1[0] = s.animationDelay;
    // The count comes before the colours, which then fill entries 2 to 11.
    i1[kItemColourCountEntry] = kPlot2ItemColourCount;
    for (int k = 0; k < kPlot2ItemColourCount; ++k)
        i1[std::size_t(kFirstItemColourEntry + k)] = s.itemColours[std::size_t(k)];
    i1[kFileKindEntry] = kFileKind2D;
    i1[kTimeColoursEntry] = s.timeWindowColours;

    for (const WordField& f : kWords) a.ints[std::size_t(f.array)][std::size_t(f.index)] = s.*f.member;
    for (const FlagField& f : kFlags) a.ints[std::size_t(f.array)][std::size_t(f.index)] = s.*f.member ? 1 : 0;
    auto& i2 = a.ints[kI2];
    i2[kTrajectoryDelayEntry] = s.trajectoryDelay;
    std::int32_t mask = 0;
    // Flag k goes to bit k: with flags 0 and 2 on, the mask is 5.
    for (int k = 0; k < kPlot2DisplayFlagCount; ++k)
        if (s.displayFlags[std::size_t(k)]) mask |= 1 << k;
    i2[kDisplayFlagsEntry] = mask;
    i2[kFieldWidthEntry] = s.fieldWidth;
    a.ints[kI4][kHideExtensionsEntry] = s.hideExtensions ? 0 : 1;

    auto& l2 = a.reals[kL2];
    for (const RealField& f : kReals) l2[std::size_t(f.index)] = s.*f.member;
    // The default 0.01 is written as -0.04, and unpacking adds 0.05 back.
    l2[kPanEntry] = s.panFraction - kPanOffset;
    l2[kSliderUnitsEntry] = s.sliderUnits;
    l2[kSliderPageEntry] = s.sliderPage;
}

void UnpackSettings2D(bool settingsRead, SettingsArrays& a, Plot2Settings& s) {
    if (!settingsRead) return;
    s.mouseMode = kPlot2MouseModeAfterSettings;

    for (const WordField& f : kWords) s.*f.member = Read(f, a.ints[std::size_t(f.array)][std::size_t(f.index)]);
    for (const FlagField& f : kFlags) s.*f.member = a.ints[std::size_t(f.array)][std::size_t(f.index)] != 0;
    const auto& i2 = a.ints[kI2];
    // Any stored value below 1 falls back to 400.
    s.trajectoryDelay = i2[kTrajectoryDelayEntry] >= 1 ? i2[kTrajectoryDelayEntry] : 400;
    for (int k = 0; k < kPlot2DisplayFlagCount; ++k) s.displayFlags[std::size_t(k)] = (i2[kDisplayFlagsEntry] >> k) & 1;
    // After the decimals' own rule.
    const std::int16_t narrowest = std::int16_t(s.decimals + 2);
    // Read uses only the range and the fallback, so no member is given. With 5 decimals, a stored
    // 3 reads as 7 (the narrowest width) and a stored 50 reads as 50.
    s.fieldWidth = Read({kI2, kFieldWidthEntry, nullptr, narrowest, 100, narrowest}, i2[kFieldWidthEntry]);
    // After Read, sightSubdivisions is at least 1, so the division is defined; 12 gives 1/12.
    s.sightStep = 1.0L / s.sightSubdivisions;
    s.hideExtensions = a.ints[kI4][kHideExtensionsEntry] == 0;

    auto& l2 = a.reals[kL2];
    s.animationSpeed = Finite(l2[0], 1);
    // A NaN fails the >= test, so NaN and values below 1e-16 both give 1.01.
    s.zoomFactor = l2[1] >= 1e-16L && std::isfinite(l2[1]) ? l2[1] : 1.01L;
    s.rightButtonZoom = Finite(l2[2], 0.1L);
    s.panFraction = Finite(l2[kPanEntry] + kPanOffset, 0.01L);
    // This runs before the two copies below, so they take the array entries after any fallback has
    // been put back into them.
    TakeSliderUnits(l2[kSliderUnitsEntry], l2[kSliderPageEntry], s.firstSliderUnits, s.firstSliderPage);
    s.sliderUnits = l2[kSliderUnitsEntry];
    s.sliderPage = l2[kSliderPageEntry];
}

}  // namespace marlith
