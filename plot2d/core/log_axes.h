#pragma once
// The geometry of the logarithmic-axes window: its data rectangle (world units: base-10
// logarithms on a logarithmic axis) against its view limits in plot units, the margins that hold
// the tick labels, and the rectangular grid (decade lines on a logarithmic axis).

#include <array>
#include <cstdint>
#include <vector>

#include "base/vectors.h"

namespace marlith::logaxes {

struct Box {
    Real xLow = -1, xHigh = 2, yLow = -1, yHigh = 2;
};

inline bool LogX(int mode) { return mode == 1 || mode == 3; }
inline bool LogY(int mode) { return mode == 2 || mode == 3; }

// Entry 0 = -0 and entry i = log10(i) for i = 1..10: the subdivision lines inside one decade.
const std::array<Real, 11>& DecadeTable();

// The view limits in plot units of a data rectangle: 10 to the corners on a logarithmic axis.
Box LimitsOfData(int mode, const Box& data);
// The data rectangle of view limits in plot units (log10 on a logarithmic axis); false when a
// limit on a logarithmic axis is not positive or the box is empty.
bool DataOfLimits(int mode, const Box& limits, Box& data);

// The label sizes measured in the tick-label font (pixels).
struct LabelSizes {
    int height = 0;           // of the labels
    int yBottom = 0, yTop = 0;  // widths of the y labels at the bottom and top
    int xLeft = 0, xRight = 0;  // widths of the x labels at the left and right
};
// The view corners that leave room for the labels around the data rectangle on a drawing area
// of width x height pixels.
Box ViewWithMargins(const Box& data, const LabelSizes& labels, int width, int height);

// The linear tick positions of an axis: origin + k * interval, k from `first` to `last`.
struct LinearTicks {
    Real origin = 0, interval = 1;
    std::int32_t first = 0, last = 0;
};
struct GridLine {
    Vec2 a, b;
};
// The rectangular grid: horizontal lines across the data rectangle, then vertical ones; decade
// lines on a logarithmic axis (every power of ten twice, as the last line of one decade and the
// first of the next), tick lines above the data rectangle's low end on a linear one.
std::vector<GridLine> GridLines(int mode, const Box& data, const LinearTicks& x, const LinearTicks& y);

}  // namespace marlith::logaxes
