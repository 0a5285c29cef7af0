// The values behind the grid and view dialogs: number fields with the "@" mark, the
// applied-or-not decision of the grid dialog, the view dialog's checks, whole decades of a
// logarithmic view, and the square view.
#include <gtest/gtest.h>

#include <cmath>

#include "canvas/core/grid_dialog_values.h"
#include "canvas/core/grid_view_values.h"
#include "canvas/core/view_commands.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

// Wraps DecimalTextToNumber in the number-reading function that every read call below takes.
const TextToNumberFn kDecimal = [](const std::string& t, Real& v) { return DecimalTextToNumber(t, v); };

// Fills the dialog controls the way the dialog shows a settings record: the flag words are split
// into check boxes and the numbers become field texts through the FieldText helpers, so reading
// the controls back should give the same settings.
GridControls ControlsOf(const AxisSettings& s, int screenWidth) {
    GridControls c;
    c.axes = s.axes;
    c.axesMode = s.axesMode;
    c.ticks = s.ticks;
    c.arrows = s.arrows;
    c.gridPoints = s.gridPoints;
    c.labels = s.labels;
    c.numbersX = s.scaleFlags & kNumbersOnX;
    c.numbersY = s.scaleFlags & kNumbersOnY;
    c.onFrame = s.scaleFlags & kNumbersOnFrame;
    c.piX = s.piX;
    c.piY = s.piY;
    // The low four bits of gridFlags are the four quadrant boxes, bit i for quadrants[i].
    for (int i = 0; i < 4; ++i) c.quadrants[std::size_t(i)] = (s.gridFlags >> i) & 1;
    c.rectangular = s.gridFlags & kGridRectangular;
    c.polar = s.gridFlags & kGridPolar;
    c.dotted = s.gridFlags & kGridDotted;
    // The tick length is shown as a percentage of the screen width: 10 pixels at width 1000 reads
    // "1.000@", and the mark comes from originLetter.
    c.tickLength = TickLengthFieldText(s.tickLength, screenWidth, s.originLetter);
    c.intervalX = IntervalFieldText(s.tickIntervalX, s.plainIntervalX);
    c.intervalY = IntervalFieldText(s.tickIntervalY, s.plainIntervalY);
    c.decimalsX = DecimalsFieldText(s.decimalsX);
    c.decimalsY = DecimalsFieldText(s.decimalsY);
    c.freqX = FrequencyFieldText(s.labelFreqX, s.labelsWithAxesX);
    c.freqY = FrequencyFieldText(s.labelFreqY, s.labelsWithAxesY);
    c.sectors = std::to_string(s.polarSectors);
    return c;
}

TEST(GridDialogValues, FieldsReadBackToTheSameSettings) {
    // Settings with awkward values: an interval with more than six decimals, the marks set.
    AxisSettings s;
    ApplyDefaultAxisSettings(s);
    s.tickIntervalX = 1.0L / 3;
    s.plainIntervalY = 0;
    s.decimalsX = 13;
    s.labelsWithAxesX = 1;
    s.originLetter = 1;
    s.tickLength = 13;
    s.arrowLength = 9;
    s.gridFlags = kGridQuadrant2 | kGridPolar | kGridDotted;
    ViewRecord r;
    r.settings = s;
    // At width 1280 the tick length of 13 shows as "1.016@", and 1.016 * 12.8 = 13.0048 reads back
    // as 13.
    ReadGridControls(ControlsOf(s, 1280), kDecimal, 1280, r);
    bool interval = true;
    // Reading unchanged controls must count as no change and must leave the interval flag false.
    EXPECT_FALSE(GridSettingsChanged(r.settings, s, interval));
    EXPECT_FALSE(interval);
    // The field shows 1/3 with only six decimals, yet the read keeps the exact value.
    EXPECT_EQ(r.settings.tickIntervalX, s.tickIntervalX);  // the exact value, not the six decimals
    EXPECT_EQ(r.settings.tickLength, 13);
}

TEST(GridDialogValues, MarkedAndOutOfRangeFields) {
    struct Case {
        const char* what;
        void (*set)(GridControls&);
        void (*check)(const AxisSettings&);
    } cases[] = {
        {"interval with mark", [](GridControls& c) { c.intervalX = "0.5@"; },
         [](const AxisSettings& s) {
             // The "@" mark clears the plain flag, which matches IntervalFieldText writing the
             // mark only when plain is false.
             EXPECT_EQ(s.tickIntervalX, 0.5L);
             EXPECT_EQ(s.plainIntervalX, 0);
         }},
        {"interval too small", [](GridControls& c) { c.intervalY = "1e-17"; },
         [](const AxisSettings& s) { EXPECT_EQ(s.tickIntervalY, 1); }},
        {"interval cut at 19 characters", [](GridControls& c) { c.intervalX = "0.00000000000000000001"; },
         [](const AxisSettings& s) { EXPECT_EQ(s.tickIntervalX, 1); }},
        {"decimals with suffix", [](GridControls& c) { c.decimalsX = "2@176"; },
         [](const AxisSettings& s) {
             // The "@" in the decimals field adds 10, so "2@" is 12, and the number after it
             // becomes the suffix character.
             EXPECT_EQ(s.decimalsX, 12);
             EXPECT_EQ(s.suffixChar, 176);
         }},
        {"y suffix replaces x suffix", [](GridControls& c) { c.decimalsX = "1@60"; c.decimalsY = "3@62"; },
         [](const AxisSettings& s) {
             EXPECT_EQ(s.decimalsY, 13);
             EXPECT_EQ(s.suffixChar, 62);
         }},
        {"suffix out of range", [](GridControls& c) { c.decimalsX = "2@300"; },
         [](const AxisSettings& s) { EXPECT_EQ(s.suffixChar, 111); }},
        {"decimals out of range", [](GridControls& c) { c.decimalsX = "10"; c.decimalsY = "-1"; },
         [](const AxisSettings& s) {
             EXPECT_EQ(s.decimalsX, 0);
             EXPECT_EQ(s.decimalsY, 0);
         }},
        {"frequency bounds", [](GridControls& c) { c.freqX = "0"; c.freqY = "98@"; },
         [](const AxisSettings& s) {
             // A frequency of 0 is raised to 1; a mark on the frequency sets labelsWithAxes.
             EXPECT_EQ(s.labelFreqX, 1);
             EXPECT_EQ(s.labelFreqY, 98);
             EXPECT_EQ(s.labelsWithAxesY, 1);
         }},
        {"sectors 3 and 101 ignored", [](GridControls& c) { c.sectors = "3"; },
         [](const AxisSettings& s) { EXPECT_EQ(s.polarSectors, 12); }},
        {"sectors 100", [](GridControls& c) { c.sectors = "100"; },
         [](const AxisSettings& s) { EXPECT_EQ(s.polarSectors, 100); }},
        {"tick length percent", [](GridControls& c) { c.tickLength = "1.5@"; },
         [](const AxisSettings& s) {
             // "1.5@" at width 1000 is 1.5 * 1000 / 100 = 15 pixels, and the mark sets
             // originLetter.
             EXPECT_EQ(s.tickLength, 15);
             EXPECT_EQ(s.arrowLength, 10);
             EXPECT_EQ(s.originLetter, 1);
         }},
        {"tick length bounds", [](GridControls& c) { c.tickLength = "0.2"; },
         [](const AxisSettings& s) { EXPECT_EQ(s.tickLength, 10); }},
        {"no axes mode", [](GridControls& c) { c.axesMode = kAxesNone; c.onFrame = true; },
         [](const AxisSettings& s) {
             EXPECT_EQ(s.axesMode, kAxesNone);
             EXPECT_EQ(s.scaleFlags, 7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AxisSettings s;
        ApplyDefaultAxisSettings(s);
        // The suffix is set to 111 so that a refused suffix can be told apart from an accepted
        // one.
        s.suffixChar = 111;
        GridControls controls = ControlsOf(s, 1000);
        c.set(controls);
        ViewRecord r;
        r.settings = s;
        ReadGridControls(controls, kDecimal, 1000, r);
        c.check(r.settings);
    }
}

// GridSettingsChanged reports whether a dialog result is to be applied; its third argument is set
// only when an interval changed.
TEST(GridDialogValues, WhatCountsAsAChange) {
    AxisSettings w;
    ApplyDefaultAxisSettings(w);
    bool interval = false;
    AxisSettings r = w;
    r.suffixChar = 33;  // the suffix alone is not applied
    EXPECT_FALSE(GridSettingsChanged(r, w, interval));
    r = w;
    r.tickIntervalY = 2;
    EXPECT_TRUE(GridSettingsChanged(r, w, interval));
    EXPECT_TRUE(interval);
    r = w;
    r.decimalsX = 2;
    r.scaleFlags = kNumbersOnY;  // numbers of x off: decimals x do not count, scale flags do
    EXPECT_TRUE(GridSettingsChanged(r, w, interval));
    EXPECT_FALSE(interval);
    r = w;
    r.polarSectors = 20;
    EXPECT_TRUE(GridSettingsChanged(r, w, interval));
}

TEST(GridDialogValues, FieldTexts) {
    EXPECT_EQ(IntervalFieldText(0.5L, false), "0.500000@");
    EXPECT_EQ(IntervalFieldText(1, true), "1.000000");
    EXPECT_EQ(DecimalsFieldText(12), "2@");
    EXPECT_EQ(DecimalsFieldText(3), "3");
    EXPECT_EQ(TickLengthFieldText(10, 1000, true), "1.000@");
    EXPECT_EQ(FrequencyFieldText(2, false), "2");
}

// Codes seen here: 0 for an accepted read, 6 for limits that are equal or reversed, 17 for a
// number that cannot be read, and 14 for a width of zero or less in the centre form.
TEST(ViewFieldValues, ReadsCheckedValues) {
    WorldView v;  // -5..5 centre view
    struct Case {
        bool corners;
        ViewFieldTexts texts;
        int code;
        bool changed;
    } cases[] = {
        {true, {{"-10", "10", "-5", "5"}, {}}, 0, true},
        {true, {{"-5", "5", "-5", "5"}, {}}, 0, false},
        {true, {{"2", "2", "-5", "5"}, {}}, 6, false},
        {true, {{"-5", "5", "5", "-5"}, {}}, 6, false},
        {true, {{"-5", "5", "-5", "1e99999"}, {}}, 17, false},  // beyond the 80-bit range
        {false, {{}, {"0", "0", "10"}}, 0, false},
        {false, {{}, {"1", "0", "10"}}, 0, true},
        {false, {{}, {"0", "0", "0"}}, 14, false},
        {false, {{}, {"0", "0", "-1"}}, 14, false},
    };
    for (const Case& c : cases) {
        ViewFieldValues out;
        bool changed = true;
        EXPECT_EQ(ReadViewFields(c.texts, c.corners, v, kDecimal, out, changed), c.code);
        // The changed flag is checked only for accepted reads.
        if (c.code == 0) {
            EXPECT_EQ(changed, c.changed);
        }
    }
    // The centre form counts as a change in a corners-mode window; the corners give centre and
    // half extents.
    WorldView corners = v;
    corners.viewMode = kViewCorners;
    ViewFieldValues out;
    bool changed = false;
    // A width of 10 gives a half extent of 5, which is the default -5 to 5 view, so it is a change
    // here only because the window is in corners mode.
    EXPECT_EQ(ReadViewFields({{}, {"0", "0", "10"}}, false, corners, kDecimal, out, changed), 0);
    EXPECT_TRUE(changed);
    EXPECT_EQ(out.halfExtents.x, 5);
    // Corners 0 to 4 and -1 to 3 give the centre (2, 1) and half extents (2, 2).
    EXPECT_EQ(ReadViewFields({{"0", "4", "-1", "3"}, {}}, true, v, kDecimal, out, changed), 0);
    EXPECT_EQ(out.centre.x, 2);
    EXPECT_EQ(out.centre.y, 1);
    EXPECT_EQ(out.halfExtents.y, 2);
}

TEST(ViewFieldValues, LogarithmicLimitsAndDecades) {
    WorldView v;
    v.logAxes = 3;
    ViewFieldValues out;
    bool changed = false;
    // A logarithmic window always reads the corners.
    EXPECT_EQ(ReadViewFields({{"0.1", "10", "1", "100"}, {"x", "y", "z"}}, false, v, kDecimal, out, changed), 0);
    EXPECT_TRUE(out.corners);
    // A lower limit of 0 cannot be read on a logarithmic axis, and 1 to 9.9 on y spans less than a
    // decade.
    EXPECT_EQ(ReadViewFields({{"0", "10", "1", "100"}, {}}, true, v, kDecimal, out, changed), 17);
    EXPECT_EQ(ReadViewFields({{"1", "10", "1", "9.9"}, {}}, true, v, kDecimal, out, changed), 6);

    ViewBox2D range{-1, 2, 0, 10};
    ViewBox2D given{0.05L, 2000, 0, 10};
    // Each logarithmic limit goes to the nearest whole power of ten: log10 0.05 = -1.3 gives 0.1
    // and log10 2000 = 3.3 gives 1000, and the range keeps the exponents -1 and 3.
    EXPECT_TRUE(FitLogViewLimits(1, range, given));
    EXPECT_EQ(range.xLow, -1);
    EXPECT_EQ(range.xHigh, 3);
    EXPECT_LD_NEAR(given.xLow, 0.1L, 1e-19L);
    EXPECT_LD_NEAR(given.xHigh, 1000, 1e-16L);
    ViewBox2D same{0.1L, 1000, 1e-14L, 10};  // a linear limit within 1e-13
    // It returns false when the limits are already whole decades; the linear y lower limit of
    // 1e-14 is near enough to 0 to count as the same.
    EXPECT_FALSE(FitLogViewLimits(1, range, same));
    ViewBox2D both{0.2L, 30000, 0.003L, 7};  // both logarithmic: whole decades on either axis
    EXPECT_TRUE(FitLogViewLimits(3, range, both));
    // For y, 0.003 (log -2.52) gives 10^-3 and 7 (log 0.85) gives 10^1.
    EXPECT_EQ(range.yLow, -3);
    EXPECT_EQ(range.yHigh, 1);
    EXPECT_LD_NEAR(both.yHigh, 10, 1e-17L);
}

// The 801 by 401 area spans 800 and 400 pixel steps, which gives the units per pixel in the
// comments below.
TEST(GridViewValues, SquareAndNotice) {
    WorldView v;
    DrawingArea a;
    a.width = 801;
    a.height = 401;
    // x coarser than y (0.01 against 0.005 units per pixel): the half-width stays.
    SetView(v, a, 0, 0, 4, 1, true);
    EXPECT_LD_NEAR(SquareHalfWidth(v), 4, 1e-15L);
    // y four times coarser (0.005 against 0.02): the half-width grows four times, so that the
    // square view still shows the height.
    SetView(v, a, 0, 0, 2, 4, true);
    EXPECT_LD_NEAR(SquareHalfWidth(v), 8, 1e-15L);
    // Equal scales: unchanged.
    SetView(v, a, 0, 0, 4, 2, true);
    EXPECT_LD_NEAR(SquareHalfWidth(v), 4, 1e-15L);
    // Only the inputs 1 and 2 give notice 1; both 0 and 3 give 0.
    EXPECT_EQ(NoticeAfterIntervalChange(3), 0);
    EXPECT_EQ(NoticeAfterIntervalChange(2), 1);
    EXPECT_EQ(NoticeAfterIntervalChange(1), 1);
    EXPECT_EQ(NoticeAfterIntervalChange(0), 0);
}

TEST(ViewFieldValues, OneLogarithmicAxisChecksEachAxisByItsKind) {
    struct Case {
        std::int32_t logAxes;
        ViewFieldTexts texts;
        int code;
    } cases[] = {
        // x logarithmic: its lower limit must be positive and a decade below the upper one; y
        // only needs its limits in order.
        {1, {{"1", "10.01", "-5", "5"}, {}}, 0},
        {1, {{"0", "100", "-5", "5"}, {}}, 17},
        {1, {{"1", "10", "-5", "5"}, {}}, 6},  // a decade needs a little more than ten times
        {1, {{"1", "100", "5", "-5"}, {}}, 6},
        // y logarithmic: the same checks the other way round.
        {2, {{"-5", "5", "1", "10.01"}, {}}, 0},
        {2, {{"-5", "5", "0", "100"}, {}}, 17},
        {2, {{"-5", "5", "1", "10"}, {}}, 6},
        {2, {{"5", "-5", "1", "100"}, {}}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.logAxes << ": " << c.texts.corners[0] << " " << c.texts.corners[1]
                                          << " " << c.texts.corners[2] << " " << c.texts.corners[3]);
        WorldView v;
        v.logAxes = c.logAxes;
        ViewFieldValues out;
        bool changed = false;
        EXPECT_EQ(ReadViewFields(c.texts, false, v, kDecimal, out, changed), c.code);
        // Each accepted case differs from the default -5 to 5 view, so a change is reported
        // exactly when the read succeeds.
        EXPECT_EQ(changed, c.code == 0);
    }
}

TEST(ViewFieldValues, WholeDecadesOnTheLogarithmicYAxisOnly) {
    ViewBox2D range{-1, 2, 0, 1};
    ViewBox2D given{-3, 4, 0.02L, 700};
    // Here 0.02 (log -1.7) gives 10^-2 and 700 (log 2.85) gives 10^3.
    EXPECT_TRUE(FitLogViewLimits(2, range, given));
    // y: whole decades, the range holds their exponents.
    EXPECT_EQ(range.yLow, -2);
    EXPECT_EQ(range.yHigh, 3);
    EXPECT_LD_NEAR(given.yLow, 0.01L, 1e-19L);
    EXPECT_LD_NEAR(given.yHigh, 1000, 1e-16L);
    // x: linear, the range takes the given limits unchanged.
    EXPECT_EQ(range.xLow, -3);
    EXPECT_EQ(range.xHigh, 4);
    EXPECT_EQ(given.xLow, -3);
    EXPECT_EQ(given.xHigh, 4);
    // Again with the same limits: nothing changes.
    EXPECT_FALSE(FitLogViewLimits(2, range, given));
}

}  // namespace
}  // namespace marlith
