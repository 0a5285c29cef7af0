// The 3D settings record: its place in "kx3.ini" byte for byte, the rules applied to what is
// read, files without the second set, and a round trip.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "base/binary_codec.h"
#include "plot3d/core/settings_3d.h"
#include "tests/shell/core/settings_arrays_fixture.h"

namespace marlith {
namespace {

using test::kI1;
using test::kI2;
using test::kI3;
using test::kI4;
using test::kL2;
using Fixture = test::SettingsArraysFixture;

Plot3Settings Changed() {
    Plot3Settings s;
    s.animationDelay = 250;
    s.timeWindowColours = 3 + 100 * 4;
    s.mouseMode = 123;
    s.axisLabels = true;
    s.pointSize = 6;
    s.spinFrames = 45;
    s.stereogramDensity = 7;
    s.stereogramStrips = 8;
    s.stereogramDotSize = 2;
    s.decimals = 8;
    s.specialMinus = true;
    s.minusCode = 45;
    s.tickLength = 33;
    s.trajectoryDelay = 70000;
    s.sightSteps = 20;
    s.fieldWidth = 12;
    s.stopOnReversal = false;
    s.piCode = 112;
    s.playbackDelay = 99;
    s.axisArrows = true;
    s.solidArrows = true;
    s.fullResolutionEmf = true;
    s.axesWereShown = true;
    s.hideByParametrics = true;
    s.observer = Vec3(-3, 4.5L, 1e6L);
    s.animationSpeed = 2.5L;
    s.stepAngle = 0.25L;
    s.stereogramDepth = 0.3L;
    s.sliderUnits = 1000;
    s.sliderPage = 50;
    s.fieldArrowLength = 40;
    s.pointStyle = 0;
    s.recursionConnected = true;
    s.recursionArrows = true;
    s.fieldDivisions = 17;
    s.familyMembers = 60;
    s.curveArrow = 12;
    s.segmentArrow = 30;
    s.showExtensions = true;
    return s;
}

// Packs the changed record with the first two colour slots taken from {7, 8}, builds the whole
// file, and compares only the arrays that follow the first kSettingsBlockBytes bytes against a
// fixture filled slot by slot.
TEST(Settings3D, ArraysByteForByte) {
    Plot3Settings s = Changed();
    SettingsArrays a;
    const std::int16_t first[] = {7, 8};
    PackSettings3D(s, first, a);
    const std::vector<std::uint8_t> file = test::SettingsFileOf(a, kFileKind3D);
    ASSERT_EQ(kSettingsFileBytes, file.size());
    Fixture f;
    f.I32(kI1, 0, 250);
    f.I32(kI1, 1, 10);
    const ItemColourTable colours = DefaultItemColourTable();
    // The ten colour slots start at kI1 slot 2: the first two hold the values passed in (7 and 8),
    // and the other eight come from the default item colour table.
    for (int k = 0; k < 10; ++k) f.I32(kI1, 2 + k, k == 0 ? 7 : k == 1 ? 8 : colours[std::size_t(k)]);
    f.I32(kI1, 19, 961);
    // timeWindowColours was set to 3 + 100 * 4, so it is stored as 403.
    f.I32(kI1, 20, 403);
    // The slots of I2 in order, with the field each comes from: mouseMode 123, axisLabels 1,
    // pointSize 6, spinFrames 45, stereogram density 7 and strips 8, decimals 8, specialMinus 1,
    // minusCode 45, dot size 2, tickLength 33 at slot 10, trajectoryDelay 70000 at slot 12,
    // sightSteps 20 at slot 14, and fieldWidth 12 at slot 17. stopOnReversal false is one of the
    // zeros.
    const std::int32_t i2[21] = {123, 1, 6, 45, 7, 8, 8, 1, 45, 2, 33, 0, 70000, 0, 20, 0, 0, 12, 0, 0, 0};
    for (int k = 0; k < 21; ++k) f.I32(kI2, k, i2[k]);
    // Slot 2 holds piCode 112 and slot 3 holds playbackDelay 99. The five ones are the true flags
    // from axisArrows to hideByParametrics, which ends at slot 8.
    const std::int32_t i3[9] = {0, 0, 112, 99, 1, 1, 1, 1, 1};
    for (int k = 0; k < 9; ++k) f.I32(kI3, k, i3[k]);
    // L2 holds the observer's x, y and z, then animationSpeed, stepAngle and stereogramDepth. The
    // slider units and page are at slots 8 and 9.
    const long double l2[10] = {-3, 4.5L, 1e6L, 2.5L, 0.25L, 0.3L, 0, 0, 1000, 50};
    for (int k = 0; k < 10; ++k) f.Ext(kL2, k, l2[k]);
    // Slot 1 holds field arrow length 40 and slot 2 holds point style 0. Divisions, members, curve
    // arrow and segment arrow are at slots 7 to 10, and showExtensions is at slot 11.
    const std::int32_t i4[12] = {0, 40, 0, 1, 1, 0, 0, 17, 60, 12, 30, 1};
    for (int k = 0; k < 12; ++k) f.I32(kI4, k, i4[k]);
    const std::vector<std::uint8_t> arrays(file.begin() + std::ptrdiff_t(kSettingsBlockBytes), file.end());
    EXPECT_EQ(f.bytes, arrays);

    // And back.
    SettingsBlock block;
    SettingsArrays read;
    ASSERT_EQ(SettingsReadStatus::Ok, ReadSettingsFile(file, kFileKind3D, block, read));
    Plot3Settings back;
    // The second argument tells whether the second set is present. It is derived here from the
    // block's layout number.
    UnpackSettings3D(true, block.layout > 0, read, back);
    EXPECT_EQ(back.mouseMode, 123);
    EXPECT_EQ(back.tickLength, 33);
    EXPECT_EQ(back.sightSteps, 20);
    // sightStep is derived as the reciprocal of sightSteps, here 1/20.
    EXPECT_EQ(back.sightStep, 1.0L / 20);
    EXPECT_EQ(back.observer.z, 1e6L);
    EXPECT_EQ(back.stepAngle, 0.25L);
    EXPECT_TRUE(back.hideByParametrics);
    EXPECT_EQ(back.familyMembers, 60);
    EXPECT_TRUE(back.showExtensions);
    // The slider values come back as the first slider's units and page.
    EXPECT_EQ(back.firstSliderUnits, 1000);
    EXPECT_EQ(back.firstSliderPage, 50);
}

// Packing replaces the trajectories mouse mode with read-out in the arrays and also in the record
// passed in, so PackSettings3D changes its input.
TEST(Settings3D, TrajectoryMouseModeIsNeverStored) {
    Plot3Settings s;
    s.mouseMode = kMouseTrajectories;
    SettingsArrays a;
    PackSettings3D(s, {}, a);
    EXPECT_EQ(a.ints[1][0], kMouseReadOut);
    EXPECT_EQ(s.mouseMode, kMouseReadOut);
}

// A single stored value to overwrite after packing a default record, with a check on the record
// read back.
struct ReadCase {
    const char* name;
    int array;  // ints index, or -1 for the reals of L2
    int index;
    long double stored;
    std::function<bool(const Plot3Settings&)> check;
};

TEST(Settings3D, ReadingAppliesTheReplacementRules) {
    // Each rule replaces an out-of-range stored value with a default. Borderline values are kept:
    // a tick length of 100, a density of 99, a dot size of 1 and a depth of 2. Slider units are
    // cut to whole numbers with halves going down: 100.5 gives 100, and 101.5 gives 101.
    const ReadCase cases[] = {
        {"tick length below 4", 1, 10, 3, [](const Plot3Settings& s) { return s.tickLength == 10; }},
        {"tick length 100 kept", 1, 10, 100, [](const Plot3Settings& s) { return s.tickLength == 100; }},
        {"trajectory delay 0", 1, 12, 0, [](const Plot3Settings& s) { return s.trajectoryDelay == 400; }},
        {"sight steps 0 read as 12", 1, 14, 0,
         [](const Plot3Settings& s) { return s.sightSteps == 12 && s.sightStep == 1.0L / 12; }},
        {"sight steps -5 read as 12", 1, 14, -5, [](const Plot3Settings& s) { return s.sightSteps == 12; }},
        {"pi code below 32", 2, 2, 31, [](const Plot3Settings& s) { return s.piCode == 227; }},
        {"hide-by-parametrics without axes", 2, 8, 1, [](const Plot3Settings& s) { return !s.hideByParametrics; }},
        {"arrow length 1", 3, 1, 1, [](const Plot3Settings& s) { return s.fieldArrowLength == 15; }},
        {"point style 2", 3, 2, 2, [](const Plot3Settings& s) { return s.pointStyle == 1; }},
        {"divisions 101", 3, 7, 101, [](const Plot3Settings& s) { return s.fieldDivisions == 9; }},
        {"members 1", 3, 8, 1, [](const Plot3Settings& s) { return s.familyMembers == 20; }},
        {"curve arrow 31", 3, 9, 31, [](const Plot3Settings& s) { return s.curveArrow == 0; }},
        {"extension 2 is not shown", 3, 11, 2, [](const Plot3Settings& s) { return !s.showExtensions; }},
        {"slider units 1", -1, 8, 1,
         [](const Plot3Settings& s) { return s.firstSliderUnits == 100 && s.firstSliderPage == 10; }},
        {"units 15 with page 10", -1, 8, 15, [](const Plot3Settings& s) { return s.firstSliderUnits == 100; }},
        {"units 100.5 round to 100", -1, 8, 100.5L, [](const Plot3Settings& s) { return s.firstSliderUnits == 100; }},
        {"units 101.5 round to 101", -1, 8, 101.5L, [](const Plot3Settings& s) { return s.firstSliderUnits == 101; }},
        {"stereogram density 0", 1, 4, 0, [](const Plot3Settings& s) { return s.stereogramDensity == 60; }},
        {"stereogram density 99 kept", 1, 4, 99, [](const Plot3Settings& s) { return s.stereogramDensity == 99; }},
        {"stereogram strips 100", 1, 5, 100, [](const Plot3Settings& s) { return s.stereogramStrips == 8; }},
        {"stereogram dot size -3", 1, 9, -3, [](const Plot3Settings& s) { return s.stereogramDotSize == 1; }},
        {"stereogram dot size 1 kept", 1, 9, 1, [](const Plot3Settings& s) { return s.stereogramDotSize == 1; }},
        {"stereogram depth 0", -1, 5, 0, [](const Plot3Settings& s) { return s.stereogramDepth == 0.75L; }},
        {"stereogram depth 2 kept", -1, 5, 2, [](const Plot3Settings& s) { return s.stereogramDepth == 2; }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Plot3Settings s;
        SettingsArrays a;
        // Starting from a packed default record means only the one overwritten slot differs from
        // the defaults.
        PackSettings3D(s, {}, a);
        // An array of -1 selects reals[1], which is L2. Any other value indexes ints directly, so
        // 1 is I2, 2 is I3 and 3 is I4.
        if (c.array < 0)
            a.reals[1][std::size_t(c.index)] = c.stored;
        else
            a.ints[std::size_t(c.array)][std::size_t(c.index)] = std::int32_t(c.stored);
        Plot3Settings read;
        // Both flags are true, so the settings count as read and the second set as present.
        UnpackSettings3D(true, true, a, read);
        EXPECT_TRUE(c.check(read));
    }
    // Units put back are put back into the arrays as well.
    SettingsArrays a;
    Plot3Settings s;
    PackSettings3D(s, {}, a);
    // The units go below range, so unpacking replaces them with 100 and the page with 10. The
    // replaced values are written back into the arrays it was given.
    a.reals[1][8] = 1;
    UnpackSettings3D(true, true, a, s);
    EXPECT_EQ(a.reals[1][8], 100);
    EXPECT_EQ(a.reals[1][9], 10);
}

// A file without the second set leaves the remembered values; nothing is read when the settings
// were not read.
TEST(Settings3D, FirstSetOnlyAndUnreadFiles) {
    // Unpacking with the second set marked absent leaves the I4 fields at the defaults of the
    // fresh record (20 members, no extensions, arrow length 15), while I2 values such as
    // tickLength 33 are still read.
    Plot3Settings written = Changed();
    SettingsArrays a;
    PackSettings3D(written, {}, a);
    Plot3Settings s;
    UnpackSettings3D(true, false, a, s);
    EXPECT_EQ(s.familyMembers, 20);
    EXPECT_FALSE(s.showExtensions);
    EXPECT_EQ(s.fieldArrowLength, 15);
    EXPECT_EQ(s.tickLength, 33);  // the first set is read
    Plot3Settings untouched;
    // With the first flag false nothing is read at all, so tickLength keeps its default of 10.
    UnpackSettings3D(false, true, a, untouched);
    EXPECT_EQ(untouched.tickLength, 10);
}

}  // namespace
}  // namespace marlith
