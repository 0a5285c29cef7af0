/*
 * Holds the arithmetic behind the grid window's view commands: default axis settings, the square
 * view's half-width, the tick-interval notice step, and the reading of the view dialog's fields.
 * ReadViewFields converts the texts with the caller's conversion function through ConvertAll and
 * checks the values against the window's log-axes mode. FitLogViewLimits snaps a logarithmic
 * axis's limits to whole decades through FitDecades and copies a linear axis's limits through
 * FitLinear, reporting whether the grid range moved.
 */
#include "canvas/core/grid_view_values.h"

#include <cmath>

#include "canvas/core/canvas_geometry.h"
#include "canvas/core/view_commands.h"

namespace marlith {

// Only the listed fields are written; the rest of the settings keep what the caller had.
void ApplyDefaultAxisSettings(AxisSettings& s) {
    s.gridPoints = 0;
    s.arrows = 1;
    s.ticks = 1;
    s.axes = 1;
    s.labels = 1;
    s.decimalsX = 0;
    s.decimalsY = 0;
    s.axesMode = kAxesBoth;
    s.scaleFlags = kNumbersOnX | kNumbersOnY;
    s.piX = 0;
    s.piY = 0;
    s.plainIntervalX = 1;
    s.plainIntervalY = 1;
    s.gridFlags = kGridQuadrant1 | kGridQuadrant2 | kGridQuadrant3 | kGridQuadrant4;
    s.tickIntervalX = 1;
    s.tickIntervalY = 1;
    s.labelFreqX = 1;
    s.labelFreqY = 1;
}

Real SquareHalfWidth(const WorldView& v) {
    Real f = 1;
    // For example, with 0.01 units per pixel along x, 0.02 along y and half-width 5, the factor is
    // 2, giving 10. When x has the coarser scale, or its scale is not positive, the half-width is
    // returned unchanged.
    if (v.unitsPerPixelX <= v.unitsPerPixelY && v.unitsPerPixelX > 0) f = v.unitsPerPixelY / v.unitsPerPixelX;
    return f * v.halfWidth;
}

std::int16_t NoticeAfterIntervalChange(std::int16_t state) {
    if (state == 3) return 0;
    if (state == 1 || state == 2) return 1;
    // States other than 1, 2 and 3 pass through unchanged.
    return state;
}

namespace {

// Converts the fields in order and stops at the first error code.
int ConvertAll(const std::string* texts, Real* values, int count, const TextToNumberFn& toNumber) {
    for (int i = 0; i < count; ++i) {
        // Each value is zeroed before its conversion, so values after a failure hold no stale
        // data. A NaN or infinite result is reported as out of range.
        values[i] = 0;
        const int code = toNumber(texts[i], values[i]);
        if (code != 0) return code;
        if (!std::isfinite(values[i])) return kCodeOutOfRange;
    }
    return kCodeOk;
}

// A logarithmic axis's limits: the lower one positive (at least e^-5000), the upper one at
// least a decade above it.
int CheckLogLimits(Real low, Real high) {
    static const Real kLowest = std::exp(-5000.0L);
    // The negated comparison also rejects NaN.
    if (!(low >= kLowest)) return kCodeOutOfRange;
    // For example, a lower limit of 1 needs an upper limit of at least 10 plus the tolerance.
    if (!(high >= 10 * low + kCanvasTolerance)) return kCodeInconsistent;
    return kCodeOk;
}

}  // namespace

int ReadViewFields(const ViewFieldTexts& texts, bool corners, const WorldView& v, const TextToNumberFn& toNumber,
                   ViewFieldValues& out, bool& changed) {
    changed = false;
    out = ViewFieldValues{};
    const bool logWindow = v.logAxes != 0;
    // A logarithmic window always uses the corner form, whatever the dialog chose.
    out.corners = corners || logWindow;
    if (out.corners) {
        Real c[4];
        if (const int code = ConvertAll(texts.corners.data(), c, 4, toNumber); code != kCodeOk) return code;
        out.box = ViewBox2D(c[0], c[1], c[2], c[3]);
        if (logWindow) {
            if (v.LogX())
                if (const int code = CheckLogLimits(c[0], c[1]); code != kCodeOk) return code;
            if (v.LogY())
                if (const int code = CheckLogLimits(c[2], c[3]); code != kCodeOk) return code;
            if (!v.LogX() && !(c[1] >= c[0] + kCanvasTolerance)) return kCodeInconsistent;
            if (!v.LogY() && !(c[3] >= c[2] + kCanvasTolerance)) return kCodeInconsistent;
            // In a logarithmic window changed is always true, and the centre and half extents stay
            // zero.
            changed = true;
            return kCodeOk;
        }
        if (!(c[1] >= c[0] + kCanvasTolerance) || !(c[3] >= c[2] + kCanvasTolerance)) return kCodeInconsistent;
        const ViewBox2D& now = v.corners;
        changed = std::fabs(c[0] - now.xLow) > kCanvasEpsilon || std::fabs(c[1] - now.xHigh) > kCanvasEpsilon ||
                  std::fabs(c[2] - now.yLow) > kCanvasEpsilon || std::fabs(c[3] - now.yHigh) > kCanvasEpsilon;
        // For example, corners -5, 5, -2, 2 give centre (0, 0) and half extents (5, 2).
        out.centre = {(c[0] + c[1]) / 2, (c[2] + c[3]) / 2};
        out.halfExtents = {(c[1] - c[0]) / 2, (c[3] - c[2]) / 2};
        return kCodeOk;
    }
    Real c[3];
    if (const int code = ConvertAll(texts.centre.data(), c, 3, toNumber); code != kCodeOk) return code;
    if (!(c[2] >= kCanvasEpsilon)) return kCodePositiveValue;
    out.centre = {c[0], c[1]};
    out.halfExtents = {c[2] / 2, 0};
    // A window still in the corner view mode counts as changed, so switching to the centre form is
    // applied even when the numbers match.
    changed = std::fabs(c[0] - v.centreX) > kCanvasEpsilon || std::fabs(c[1] - v.centreY) > kCanvasEpsilon ||
              std::fabs(c[2] / 2 - v.halfWidth) > kCanvasEpsilon || v.viewMode == kViewCorners;
    return kCodeOk;
}

namespace {

// One logarithmic axis: the limits move to whole decades; the range holds the exponents.
bool FitDecades(Real& rangeLow, Real& rangeHigh, Real& low, Real& high) {
    static const Real kLowest = std::exp(-5000.0L);
    const int oldLow = RoundToPixel(rangeLow), oldHigh = RoundToPixel(rangeHigh);
    // The fmax keeps log10 away from zero and negative limits. Per the header, the limits go to
    // the nearest power of ten: a high of 2000 (log10 about 3.3) becomes exponent 3 and limit
    // 1000.
    const int newLow = RoundToPixel(std::log10(std::fmax(low, kLowest)));
    const int newHigh = RoundToPixel(std::log10(std::fmax(high, kLowest)));
    low = std::pow(10.0L, Real(newLow));
    high = std::pow(10.0L, Real(newHigh));
    rangeLow = newLow;
    rangeHigh = newHigh;
    // The change is judged on the rounded old exponents, so a range that already holds those whole
    // decades reports no change.
    return newLow != oldLow || newHigh != oldHigh;
}

// One linear axis: the range takes the limits.
bool FitLinear(Real& rangeLow, Real& rangeHigh, Real low, Real high) {
    const bool changed = std::fabs(low - rangeLow) > kCanvasTolerance || std::fabs(high - rangeHigh) > kCanvasTolerance;
    // The range takes the limits even when the difference is within the tolerance.
    rangeLow = low;
    rangeHigh = high;
    return changed;
}

}  // namespace

bool FitLogViewLimits(std::int32_t mode, ViewBox2D& gridRange, ViewBox2D& given) {
    // Modes 1 and 3 make x logarithmic, modes 2 and 3 make y logarithmic; any other mode leaves
    // both linear.
    const bool logX = mode == 1 || mode == 3;
    const bool logY = mode == 2 || mode == 3;
    bool changed = false;
    if (logX)
        changed |= FitDecades(gridRange.xLow, gridRange.xHigh, given.xLow, given.xHigh);
    else
        changed |= FitLinear(gridRange.xLow, gridRange.xHigh, given.xLow, given.xHigh);
    if (logY)
        changed |= FitDecades(gridRange.yLow, gridRange.yHigh, given.yLow, given.yHigh);
    else
        changed |= FitLinear(gridRange.yLow, gridRange.yHigh, given.yLow, given.yHigh);
    return changed;
}

}  // namespace marlith
