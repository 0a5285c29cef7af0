// The 2D settings record: its place in the settings file byte for byte, the rules applied to
// every value read, old files, and a round trip.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/binary_codec.h"
#include "base/text_helpers.h"
#include "plot2d/core/settings_2d.h"
#include "tests/shell/core/settings_arrays_fixture.h"

namespace marlith {
namespace {

using test::ArraysOfFile;
using test::kI1;
using test::kI2;
using test::kI3;
using test::kI4;
using test::kL2;
using Fixture = test::SettingsArraysFixture;

// Moves every packed field off its default to a value its reading rule still accepts, so each
// lands at a recognisable slot and the round-trip test can expect all of them back unchanged.
Plot2Settings Changed() {
    Plot2Settings s;
    s.animationDelay = 250;
    // Packs as 403 into I1 slot 20, as the offsets test expects.
    s.timeWindowColours = 3 + 100 * 4;
    s.extraLineWidth = 4;
    s.printAxisWidth = 3;
    s.newPointSize = 9;
    // 70000 is past 16 bits, so this checks that I2 slot 3 holds a full 32-bit value.
    s.trajectoryDelay = 70000;
    s.xTicksInPi = true;
    s.decimals = 8;
    s.specialMinus = true;
    s.minusCode = 45;
    // Seven flags packed as bits 0 to 6 of I2 slot 9: here bits 0, 2 and 6, giving 1 | 4 | 64 =
    // 69.
    s.displayFlags = {true, false, true, false, false, false, true};
    s.tableRows = 999;
    s.axisArrows = false;
    s.gridWithPoints = true;
    s.drawInBlack = true;
    s.tickLength = 33;
    s.fieldWidth = 12;
    s.xTickDecimals = 2;
    s.yTickDecimals = 3;
    s.gridFlags = 6;
    s.scaleFlags = 5;
    s.xLabelFrequency = 7;
    s.yLabelFrequency = 20;
    s.sightSubdivisions = 500;
    s.gridWidthScreen = 2;
    s.gridWidthPrint = 5;
    s.stopAtReversal = false;
    s.axisWidthScreen = 3;
    s.showCoordinates = true;
    s.piCode = 200;
    s.intersectionDegrees = true;
    s.viewByCorners = true;
    s.solidArrows = true;
    s.fullResolutionEmf = true;
    s.fillExplicitInequalities = true;
    s.animationSpeed = 2.5L;
    s.zoomFactor = 1.5L;
    s.rightButtonZoom = 0.25L;
    s.panFraction = 0.2L;
    s.sliderUnits = 400;
    s.sliderPage = 25;
    s.originLabel = true;
    s.slopeMarkTenths = 40;
    s.newPointTwoValued = 0;
    s.recursionFlag2 = true;
    s.polynomialMarkSize = 6;
    s.polynomialPointsShown = false;
    s.dxdtFieldRows = 30;
    s.familyMembers = 11;
    s.xdotOrder = 9;
    s.explicitArrow = 5;
    s.parametricArrow = 30;
    s.segmentArrow = 1;
    s.hideExtensions = false;
    return s;
}

// Builds the expected file bytes slot by slot in the fixture and compares them with the arrays as
// a 2D settings file lays them out, so any moved or resized slot fails here.
TEST(Settings2D, PackedArraysLieInTheFileAtTheirOffsets) {
    Plot2Settings s = Changed();
    SettingsArrays a;
    const std::int16_t firstItems[] = {7, 8, 9};
    PackSettings2D(s, firstItems, a);

    Fixture f;
    f.I32(kI1, 0, 250);
    f.I32(kI1, 1, 10);
    const ItemColourTable defaults = DefaultItemColourTable();
    // I1 slot 1 holds the count 10; slots 2 to 11 take the three given first items, then the
    // remaining seven entries of the default colour table.
    for (int k = 0; k < 10; ++k) f.I32(kI1, 2 + k, k < 3 ? firstItems[k] : defaults[std::size_t(k)]);
    f.I32(kI1, 19, 841);
    f.I32(kI1, 20, 403);
    // Booleans pack as 1 or 0; slot 7 is specialMinus, slot 8 the minus code 45, and slot 9 the
    // display-flag bits.
    const std::int32_t i2[21] = {4, 3, 9, 70000, 1, 0, 8, 1, 45, 1 | 4 | 64, 999, 0, 0, 1, 1, 1, 33, 12, 2, 3, 6};
    for (int k = 0; k < 21; ++k) f.I32(kI2, k, i2[k]);
    const std::int32_t i3[21] = {5, 7, 20, 500, 0, 0, 0, 0, 2, 5, 0, 1, 3, 1, 200, 1, 1, 1, 0, 1, 1};
    for (int k = 0; k < 21; ++k) f.I32(kI3, k, i3[k]);
    f.Ext(kL2, 0, 2.5L);
    f.Ext(kL2, 1, 1.5L);
    f.Ext(kL2, 2, 0.25L);
    // The pan fraction is stored with 0.05 subtracted: 0.2 becomes 0.15.
    f.Ext(kL2, 7, 0.2L - 0.05L);
    f.Ext(kL2, 8, 400);
    f.Ext(kL2, 9, 25);
    // Slot 13 is 1 because hideExtensions is false: the stored value is the inverse of the field.
    const std::int32_t i4[14] = {1, 40, 0, 0, 1, 6, 0, 30, 11, 9, 5, 30, 1, 1};
    for (int k = 0; k < 14; ++k) f.I32(kI4, k, i4[k]);

    EXPECT_EQ(f.bytes, ArraysOfFile(a, kFileKind2D));
    // The first items' colours are the defaults of the items made afterwards.
    EXPECT_EQ(9, s.itemColours[2]);
}

// With default settings and no first items, the packed arrays must hold the defaults the reading
// rules also fall back to.
TEST(Settings2D, DefaultsPackAsTheTablesGiveThem) {
    Plot2Settings s;
    SettingsArrays a;
    PackSettings2D(s, {}, a);
    EXPECT_EQ(500, a.ints[0][0]);
    EXPECT_EQ((std::array<std::int32_t, 21>{1, 2, 2, 400, 0, 0, 5, 0, 150, 0, 50, 0, 1, 1, 0, 0, 10, 7, 0, 0, 15}),
              a.ints[1]);
    EXPECT_EQ(3, a.ints[2][0]);
    EXPECT_EQ(12, a.ints[2][3]);
    EXPECT_EQ(112, a.ints[2][14]);
    EXPECT_EQ(1.1L, a.reals[1][1]);
    // The default pan 0.01 goes through the same 0.05 offset.
    EXPECT_EQ(0.01L - 0.05L, a.reals[1][7]);
    EXPECT_EQ(0, a.ints[3][13]);  // titles hide the extensions
    EXPECT_EQ(15, a.ints[3][1]);
}

// One stored value and what the window holds after reading it.
struct ReadCase {
    const char* what;
    int array;  // 1 I2, 2 I3, 3 I4
    int index;
    std::int32_t stored;
    std::int32_t expected;
    // Reads the field under test as a 32-bit integer, so booleans compare as 0 or 1.
    std::int32_t (*field)(const Plot2Settings&);
};

// A captureless lambda converts to the plain function pointer ReadCase::field holds.
#define FIELD(name) [](const Plot2Settings& s) { return std::int32_t(s.name); }

TEST(Settings2D, EveryIntegerRuleOnReading) {
    // Each rule's bounds are probed on both sides; for extra width 0 and 7 fall back to 1 while 6
    // is kept, and 65541 for the point size falls back to 3 instead of being cut to its low 16
    // bits.
    const ReadCase cases[] = {
        {"extra width 0", 1, 0, 0, 1, FIELD(extraLineWidth)},
        {"extra width 6", 1, 0, 6, 6, FIELD(extraLineWidth)},
        {"extra width 7", 1, 0, 7, 1, FIELD(extraLineWidth)},
        {"print axis 0", 1, 1, 0, 2, FIELD(printAxisWidth)},
        {"print axis 1", 1, 1, 1, 1, FIELD(printAxisWidth)},
        {"point size 0", 1, 2, 0, 3, FIELD(newPointSize)},
        {"point size 64", 1, 2, 64, 64, FIELD(newPointSize)},
        {"point size 65", 1, 2, 65, 3, FIELD(newPointSize)},
        {"point size beyond 16 bits", 1, 2, 65536 + 5, 3, FIELD(newPointSize)},
        {"trajectory delay 0", 1, 3, 0, 400, FIELD(trajectoryDelay)},
        {"trajectory delay 32 bits", 1, 3, 100000, 100000, FIELD(trajectoryDelay)},
        {"pi x flag 5", 1, 4, 5, 1, FIELD(xTicksInPi)},
        {"decimals -1", 1, 6, -1, 5, FIELD(decimals)},
        {"decimals 19", 1, 6, 19, 19, FIELD(decimals)},
        {"decimals 20", 1, 6, 20, 5, FIELD(decimals)},
        {"minus 32", 1, 8, 32, 150, FIELD(minusCode)},
        {"minus 33", 1, 8, 33, 33, FIELD(minusCode)},
        {"minus 256", 1, 8, 256, 150, FIELD(minusCode)},
        {"rows 0", 1, 10, 0, 50, FIELD(tableRows)},
        {"rows 1000", 1, 10, 1000, 1000, FIELD(tableRows)},
        {"rows 1001", 1, 10, 1001, 50, FIELD(tableRows)},
        {"tick 0", 1, 16, 0, 10, FIELD(tickLength)},
        {"tick 101", 1, 16, 101, 10, FIELD(tickLength)},
        {"field width 101", 1, 17, 101, 7, FIELD(fieldWidth)},
        {"field width 100", 1, 17, 100, 100, FIELD(fieldWidth)},
        {"tick decimals as stored", 1, 18, -3, -3, FIELD(xTickDecimals)},
        {"grid flags -1", 1, 20, -1, 15, FIELD(gridFlags)},
        {"grid flags 0", 1, 20, 0, 0, FIELD(gridFlags)},
        {"scale -1", 2, 0, -1, 0, FIELD(scaleFlags)},
        {"scale 7", 2, 0, 7, 7, FIELD(scaleFlags)},
        {"scale 8", 2, 0, 8, 0, FIELD(scaleFlags)},
        {"x labels 0", 2, 1, 0, 1, FIELD(xLabelFrequency)},
        {"y labels 21", 2, 2, 21, 1, FIELD(yLabelFrequency)},
        {"sight 0", 2, 3, 0, 12, FIELD(sightSubdivisions)},
        {"sight 512", 2, 3, 512, 512, FIELD(sightSubdivisions)},
        {"sight 513", 2, 3, 513, 12, FIELD(sightSubdivisions)},
        {"grid screen 0", 2, 8, 0, 1, FIELD(gridWidthScreen)},
        {"grid print 0", 2, 9, 0, 2, FIELD(gridWidthPrint)},
        {"reversal 0", 2, 10, 0, 0, FIELD(stopAtReversal)},
        {"axis screen -4", 2, 12, -4, 1, FIELD(axisWidthScreen)},
        {"pi 32", 2, 14, 32, 227, FIELD(piCode)},
        {"pi 255", 2, 14, 255, 255, FIELD(piCode)},
        {"origin label 2", 3, 0, 2, 1, FIELD(originLabel)},
        {"slope mark 1", 3, 1, 1, 15, FIELD(slopeMarkTenths)},
        {"slope mark 100", 3, 1, 100, 100, FIELD(slopeMarkTenths)},
        {"two-valued 2", 3, 2, 2, 1, FIELD(newPointTwoValued)},
        {"two-valued 0", 3, 2, 0, 0, FIELD(newPointTwoValued)},
        {"poly mark 11", 3, 5, 11, 2, FIELD(polynomialMarkSize)},
        {"field rows 1", 3, 7, 1, 20, FIELD(dxdtFieldRows)},
        {"members 101", 3, 8, 101, 20, FIELD(familyMembers)},
        {"order 11", 3, 9, 11, 5, FIELD(xdotOrder)},
        {"order 2", 3, 9, 2, 2, FIELD(xdotOrder)},
        {"explicit arrow -1", 3, 10, -1, 0, FIELD(explicitArrow)},
        {"parametric arrow 31", 3, 11, 31, 0, FIELD(parametricArrow)},
        {"segment arrow 30", 3, 12, 30, 30, FIELD(segmentArrow)},
        {"extensions shown", 3, 13, 7, 0, FIELD(hideExtensions)},
        {"extensions hidden", 3, 13, 0, 1, FIELD(hideExtensions)},
    };
    // Each case starts from freshly packed defaults and changes one slot, so every other rule sees
    // a valid value and only the field under test can differ.
    for (const ReadCase& c : cases) {
        Plot2Settings defaults;
        SettingsArrays a;
        PackSettings2D(defaults, {}, a);
        a.ints[std::size_t(c.array)][std::size_t(c.index)] = c.stored;
        Plot2Settings s;
        // True means the settings file was read; false applies nothing, as a later test shows.
        UnpackSettings2D(true, a, s);
        EXPECT_EQ(c.expected, c.field(s)) << c.what;
    }
}

TEST(Settings2D, DisplayFlagsComeFromTheirBits) {
    SettingsArrays a;
    Plot2Settings s;
    PackSettings2D(s, {}, a);
    // Bits 1 and 5 set flags 1 and 5; bit 7 has no flag and is ignored.
    a.ints[1][9] = 2 | 32 | 128;  // bit 7 is no flag
    UnpackSettings2D(true, a, s);
    EXPECT_EQ((std::array<bool, 7>{false, true, false, false, false, true, false}), s.displayFlags);
}

// The width is raised to at least decimals + 2 after the decimals take their own fallback: (5, 4)
// gives width 7, (10, 11) gives 12, and (25, 6) first drops the decimals to 5, then raises the
// width to 7, while (25, 8) keeps 8.
TEST(Settings2D, FieldWidthFollowsTheDecimalsAfterTheirOwnRule) {
    struct Case {
        std::int32_t decimals, width, expectedDecimals, expectedWidth;
    } cases[] = {{5, 4, 5, 7}, {5, 7, 5, 7}, {10, 11, 10, 12}, {25, 8, 5, 8}, {25, 6, 5, 7}, {0, 1, 0, 2}};
    for (const Case& c : cases) {
        SettingsArrays a;
        Plot2Settings s;
        PackSettings2D(s, {}, a);
        a.ints[1][6] = c.decimals;
        a.ints[1][17] = c.width;
        UnpackSettings2D(true, a, s);
        EXPECT_EQ(c.expectedDecimals, s.decimals) << c.decimals << " " << c.width;
        EXPECT_EQ(c.expectedWidth, s.fieldWidth) << c.decimals << " " << c.width;
    }
}

// A zoom factor below 1e-16 or not a number falls back to 1.01; a stored pan has 0.05 added back,
// so an old zero reads as 0.05, but a pan that is not a number becomes 0.01.
TEST(Settings2D, RealRulesOnReading) {
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    struct Case {
        const char* what;
        int index;
        Real stored;
        Real expected;
        // A pointer to member picks the Real field the case checks.
        Real Plot2Settings::*field;
    } cases[] = {
        {"old zero zoom", 1, 0, 1.01L, &Plot2Settings::zoomFactor},
        {"zoom just below", 1, 0.9e-16L, 1.01L, &Plot2Settings::zoomFactor},
        {"zoom 1e-16", 1, 1e-16L, 1e-16L, &Plot2Settings::zoomFactor},
        {"zoom not a number", 1, nan, 1.01L, &Plot2Settings::zoomFactor},
        {"old zero pan", 7, 0, 0.05L, &Plot2Settings::panFraction},
        {"pan stored -0.04", 7, -0.04L, -0.04L + 0.05L, &Plot2Settings::panFraction},
        {"pan not a number", 7, nan, 0.01L, &Plot2Settings::panFraction},
        {"speed as stored", 0, -3, -3, &Plot2Settings::animationSpeed},
        {"right zoom as stored", 2, 7, 7, &Plot2Settings::rightButtonZoom},
    };
    for (const auto& c : cases) {
        SettingsArrays a;
        Plot2Settings s;
        PackSettings2D(s, {}, a);
        a.reals[1][std::size_t(c.index)] = c.stored;
        UnpackSettings2D(true, a, s);
        EXPECT_EQ(c.expected, s.*c.field) << c.what;
    }
}

// Units and page fall back together to 100 and 10 when either fails: units under twice the page,
// units under 2 or at 2^31 and beyond, a page under 1, or a NaN in either.
TEST(Settings2D, SliderUnitsAndPageStepAreTestedTogether) {
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    struct Case {
        Real units, page, expectedUnits, expectedPage;
    } cases[] = {
        {30, 20, 100, 10},      // 30 < 2 x 20
        {40, 20, 40, 20},
        {1.5L, 0.5L, 100, 10},  // units below 2, page below 1
        {2147483648.0L, 10, 100, 10},
        {2147483647.0L, 10, 2147483647.0L, 10},
        {250.5L, 12.5L, 250.5L, 12.5L},
        {nan, 10, 100, 10},
        {100, nan, 100, 10},
    };
    for (const Case& c : cases) {
        SettingsArrays a;
        Plot2Settings s;
        PackSettings2D(s, {}, a);
        a.reals[1][8] = c.units;
        a.reals[1][9] = c.page;
        UnpackSettings2D(true, a, s);
        EXPECT_EQ(c.expectedUnits, s.sliderUnits) << double(c.units) << " " << double(c.page);
        EXPECT_EQ(c.expectedPage, s.sliderPage);
        // A fall-back is written into the arrays too.
        EXPECT_EQ(c.expectedUnits, a.reals[1][8]);
        EXPECT_EQ(c.expectedPage, a.reals[1][9]);
        // The first slider values are the accepted reals rounded to integers.
        EXPECT_EQ(RoundToInt(c.expectedUnits), s.firstSliderUnits);
        EXPECT_EQ(RoundToInt(c.expectedPage), s.firstSliderPage);
    }
    // Exact halves round toward zero.
    SettingsArrays a;
    Plot2Settings s;
    PackSettings2D(s, {}, a);
    a.reals[1][8] = 250.5L;
    a.reals[1][9] = 12.5L;
    UnpackSettings2D(true, a, s);
    EXPECT_EQ(250, s.firstSliderUnits);
    EXPECT_EQ(12, s.firstSliderPage);
}

// Unread, the settings stay as they were, mouse mode 121 and default decimals 5 included; read,
// the mouse mode is set to 125 and the stored decimals 12 are taken, though the other slots are
// zeros.
TEST(Settings2D, NothingAppliesUnlessTheSettingsFileWasRead) {
    SettingsArrays a;
    a.ints[1][6] = 12;
    Plot2Settings s;
    s.mouseMode = 121;
    UnpackSettings2D(false, a, s);
    EXPECT_EQ(121, s.mouseMode);
    EXPECT_EQ(5, s.decimals);
    EXPECT_EQ(1.1L, s.zoomFactor);
    UnpackSettings2D(true, a, s);
    EXPECT_EQ(125, s.mouseMode);
    EXPECT_EQ(12, s.decimals);
}

// Only the first three integer arrays follow the header, with the reals and bytes, so I4 keeps the
// zeros of a fresh SettingsArrays and its rules turn them into defaults: slope mark 0 becomes 15,
// order 0 becomes 5, and a zero extensions slot reads as hidden.
TEST(Settings2D, AFileOfFormatZeroLeavesTheSecondSetAtZerosAndItsRulesGiveTheDefaults) {
    Plot2Settings written = Changed();
    SettingsArrays full;
    PackSettings2D(written, {}, full);
    ByteWriter w;
    SettingsBlock block;
    block.fileKind = kFileKind2D;
    WriteSettingsBlock(w, block);
    // The settings-format word of the header (offset 76) says 0.
    for (std::size_t k = 76; k < 80; ++k) w.data()[k] = 0;
    for (int k = 0; k < 3; ++k)
        for (auto v : full.ints[std::size_t(k)]) w.i32(v);
    for (int k = 0; k < 3; ++k)
        for (auto v : full.reals[std::size_t(k)]) w.ext(v);
    for (int k = 0; k < 3; ++k)
        for (auto v : full.bytes[std::size_t(k)]) w.u8(v);
    w.zeros(256);

    SettingsBlock readBlock;
    SettingsArrays a;  // as constructed: all zeros
    ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(w.data(), kFileKind2D, readBlock, a));
    Plot2Settings s;
    UnpackSettings2D(true, a, s);
    EXPECT_EQ(15, s.slopeMarkTenths);
    EXPECT_EQ(0, s.newPointTwoValued);
    EXPECT_EQ(2, s.polynomialMarkSize);
    EXPECT_EQ(20, s.dxdtFieldRows);
    EXPECT_EQ(20, s.familyMembers);
    EXPECT_EQ(5, s.xdotOrder);
    EXPECT_EQ(0, s.explicitArrow);
    EXPECT_EQ(0, s.parametricArrow);
    EXPECT_EQ(0, s.segmentArrow);
    EXPECT_TRUE(s.hideExtensions);
    // The first set was read.
    EXPECT_EQ(8, s.decimals);
    EXPECT_EQ(1.5L, s.zoomFactor);
}

// After writing, reading and unpacking, the fields the reading derives are set on the written
// side, the write-only I1 fields are copied over, and packing again must reproduce the integer and
// byte arrays exactly and the I2-matching real array slot by slot.
TEST(Settings2D, WritingAndReadingAgainKeepsEveryFieldInRange) {
    Plot2Settings written = Changed();
    SettingsArrays a;
    PackSettings2D(written, {}, a);
    ByteWriter w;
    SettingsBlock block;
    block.fileKind = kFileKind2D;
    WriteSettingsFile(w, block, a);

    SettingsBlock readBlock;
    SettingsArrays b;
    ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(w.data(), kFileKind2D, readBlock, b));
    Plot2Settings s;
    UnpackSettings2D(true, b, s);
    written.mouseMode = 125;
    // The sight step is the reciprocal of the 500 subdivisions set in Changed().
    written.sightStep = 1.0L / 500;
    written.firstSliderUnits = 400;
    written.firstSliderPage = 25;
    // The fields I1 holds are written only.
    s.animationDelay = written.animationDelay;
    s.timeWindowColours = written.timeWindowColours;
    s.itemColours = written.itemColours;
    // The pan fraction goes through its stored offset.
    EXPECT_NEAR(double(written.panFraction), double(s.panFraction), 1e-18);
    s.panFraction = written.panFraction;

    SettingsArrays c;
    PackSettings2D(s, {}, c);
    EXPECT_EQ(a.ints, c.ints);
    EXPECT_EQ(a.bytes, c.bytes);
    // Only the second real array, the one the 2D settings fill, is compared.
    for (int k = 0; k < 21; ++k) EXPECT_EQ(a.reals[1][std::size_t(k)], c.reals[1][std::size_t(k)]) << k;
}

}  // namespace
}  // namespace marlith
