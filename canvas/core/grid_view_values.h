#pragma once
// The arithmetic of the grid window's view operations: the default view settings of a new or
// reset window, the square view, the tick-interval notice step, reading the view dialog's seven
// number fields, and the whole-decade limits of a window with logarithmic axes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "canvas/core/view_record.h"
#include "canvas/core/world_view.h"

namespace marlith {

// Converts a text typed by the user into a number: 0, or the error code of the conversion.
using TextToNumberFn = std::function<int(const std::string& text, Real& out)>;

// Error codes the view dialog reports (message 400 + code).
enum : int { kCodeInconsistent = 6 };

// The axis settings a new or reset window starts with: axes, ticks, arrows and axis names on,
// both axes with numbers beside them, no decimals, intervals and label frequencies 1, all four
// quadrants without grid lines. The polar sector count, the suffix character, the origin letter,
// the labels-with-the-axes flags keep their values.
void ApplyDefaultAxisSettings(AxisSettings& s);

// The half-width of the centre view that "Cuad" sets: the current one, scaled up by the ratio
// of the scales when the y axis has the coarser scale, so that the new view with equal scales
// still shows at least the old extent along that axis.
Real SquareHalfWidth(const WorldView& v);

// The tick-interval notice after the tick fitting changed an interval: 3 -> 0, 1 or 2 -> 1.
std::int16_t NoticeAfterIntervalChange(std::int16_t state);

// The view dialog's fields: the corners (left, right, bottom, top) and the centre form (centre
// x, centre y, full width).
struct ViewFieldTexts {
    std::array<std::string, 4> corners;
    std::array<std::string, 3> centre;
};

// What the view dialog applies: with `corners`, the corner values in `box` (and the centre and
// half extents derived from them in a linear window); else the centre and half-width
// (half-height 0).
struct ViewFieldValues {
    bool corners = false;
    ViewBox2D box;
    Vec2 centre;
    Vec2 halfExtents;
};

// Reads the view dialog's fields for the window's view `v` (its log-axes mode decides the
// checks). `corners` is the dialog's choice of form; a window with logarithmic axes always reads
// the corners. Returns 0 or the error code to report (6 inconsistent, 14 width not positive,
// 17 logarithmic lower limit not positive, or the conversion's own code); `changed` tells
// whether the values differ from the window's.
int ReadViewFields(const ViewFieldTexts& texts, bool corners, const WorldView& v, const TextToNumberFn& toNumber,
                   ViewFieldValues& out, bool& changed);

// The whole-decade form of a logarithmic window's limits (`mode` 1 x, 2 y, 3 both logarithmic;
// 0 counts as both linear). A logarithmic axis's given limits are moved to the nearest powers of
// ten and the grid range's interval of that axis becomes their exponents; a linear axis's
// interval becomes the given limits. Returns whether anything changed.
bool FitLogViewLimits(std::int32_t mode, ViewBox2D& gridRange, ViewBox2D& given);

}  // namespace marlith
