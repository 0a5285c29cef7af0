#pragma once
// Tick spacing, the cached tick geometry in world units, and the texts of tick labels.

#include <cstdint>
#include <string>

#include "canvas/core/view_record.h"
#include "canvas/core/world_view.h"

namespace marlith {

// First and last tick index of each axis: tick i of an axis lies at origin + i * interval.
struct TickBounds {
    std::int32_t firstX = 0;
    std::int32_t lastX = 0;
    std::int32_t firstY = 0;
    std::int32_t lastY = 0;
};

// Result codes of the tick fitting.
enum : int { kTickFitSame = 0, kTickFitIndexOverflow = 4, kTickFitGrown = 16 };

struct TickFitResult {
    int code = kTickFitSame;  // 0, 16 (an interval grew) or 4 (index beyond 32 bits: ticks off)
    bool changed = false;     // an interval was changed
};

// Fits the tick intervals and label decimals to the view and computes the tick index bounds
// over the rectangle in use: an interval grows by factors of 10 while more than one tick per
// eight pixels would be drawn; with ticks on an interval above three half extents becomes half
// the half extent; the decimals grow (up to 4) while a labelled step would not show; an index
// beyond 32 bits switches the ticks off. Non-positive or non-finite intervals are reset to 1.
TickFitResult FitTickSpacing(const WorldView& v, const DrawingArea& a, AxisSettings& s, TickBounds& b,
                             Real originX = 0, Real originY = 0);

// Tick geometry in world units, refreshed whenever the view or the settings change.
struct TickGeometry {
    Real halfTickX = 0.1L;  // tick length * x units per pixel * 0.5
    Real halfTickY = 0.1L;
    Real gridMarkHalfX = 0.05L;
    Real gridMarkHalfY = 0.05L;
    Real arrowLength = 0.14L;  // arrow length * x units per pixel
};
TickGeometry ComputeTickGeometry(const WorldView& v, const AxisSettings& s, int gridMarkSize);

// "0.001" .. "1000" for exponents -3..3, otherwise "10E<n>" (or "10^<n>" in the caret form).
std::string PowerOfTenLabel(int n, bool caret);

// On entry `denominator` holds the largest denominator allowed; on return the reduced fraction
// p/q closest to x found by trying q = 1, 2, ... (tolerance 0.5 / largest).
void BestFraction(Real x, int& numerator, int& denominator);

// x as a fraction of pi: numerator text with the pi sign appended ("" for 1, "-" for -1), and
// the denominator text ("" when the denominator is 1).
void PiMultipleLabel(std::string& numerator, std::string& denominator, Real x, int largestDenominator,
                     const std::string& piSign);

// Settings of one axis's label texts.
struct TickLabelFormat {
    int decimals = 1;       // 10 added when the suffix follows
    bool logarithmic = false;
    bool pi = false;
    std::string piSign = "p";
    int suffixChar = 176;
};

// One-line label text of a tick value.
std::string FormatTickLabel(Real x, const TickLabelFormat& f);

}  // namespace marlith
