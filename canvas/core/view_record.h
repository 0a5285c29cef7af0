#pragma once
// Axis and grid settings of a graph window, the view record that snapshots them with the view,
// and the view-history stack.

#include <cstdint>
#include <string>
#include <vector>

#include "canvas/core/world_view.h"

namespace marlith {

// Scale flags.
enum : std::int16_t { kNumbersOnX = 1, kNumbersOnY = 2, kNumbersOnFrame = 4 };
// Grid flags.
enum : std::int16_t {
    kGridQuadrant1 = 1,
    kGridQuadrant2 = 2,
    kGridQuadrant3 = 4,
    kGridQuadrant4 = 8,
    kGridRectangular = 16,
    kGridPolar = 32,
    kGridDotted = 64
};
// Axes modes.
enum : std::int16_t { kAxesNone = 0, kAxesXOnly = 1, kAxesYOnly = 2, kAxesBoth = 3, kAxesPolar = 4 };

// The settings a view record carries (window defaults at construction).
struct AxisSettings {
    std::int16_t scaleFlags = 0;
    std::int16_t gridFlags = 15;
    std::int16_t polarSectors = 12;
    std::int16_t tickLength = 10;   // pixels
    std::int16_t arrowLength = 7;   // pixels
    std::int16_t axesMode = kAxesBoth;
    std::int16_t suffixChar = 176;
    std::uint8_t gridPoints = 0;
    std::uint8_t ticks = 1;
    std::uint8_t labels = 0;        // axis names shown
    std::uint8_t axes = 0;
    std::uint8_t arrows = 0;
    std::uint8_t originLetter = 0;
    std::uint8_t labelsWithAxesX = 0;
    std::uint8_t labelsWithAxesY = 0;
    Real tickIntervalX = 1;
    Real tickIntervalY = 1;
    std::int16_t decimalsX = 1;     // 10 added when the suffix is shown
    std::int16_t decimalsY = 1;
    std::int16_t labelFreqX = 1;
    std::int16_t labelFreqY = 1;
    std::uint8_t piX = 0;
    std::uint8_t piY = 0;
    std::uint8_t plainIntervalX = 1;
    std::uint8_t plainIntervalY = 1;
};

// The renderer's other settings, which no view record carries.
struct RendererSettings {
    std::uint8_t arrowFill = 0;        // command 110
    std::int16_t axisWidthScreen = 1;
    std::int16_t axisWidthPrint = 2;
    std::int16_t gridWidthScreen = 1;
    std::int16_t gridWidthPrint = 2;
    std::int16_t gridMarkSize = 5;     // pixels
    std::uint8_t opaque = 1;           // command 220
    std::int16_t labelBackground = 0;  // element index behind opaque labels
    Real xLabelGap = 3;                // pixels
    std::int16_t piSymbol = 112;       // "p" in the symbol font
    std::uint8_t minusOn = 0;          // command 92
    std::int16_t minusChar = 150;
    std::string axisNames[3] = {"x", "y", "z"};
    Real tickOriginX = 0;
    Real tickOriginY = 0;
};

inline constexpr std::size_t kAxisNameLimit = 19;  // characters of one axis name

// One snapshot on the view history.
struct ViewRecord {
    Real values[4] = {0, 0, 5, 5};  // corners (xl, xh, yl, yh) or centre x, y and half extents
    Real aspect = 1;
    std::uint8_t viewMode = kViewCentre;
    AxisSettings settings;
    // Logarithmic axes: the data rectangle (world units) and the view limits in plot units,
    // which the window rebuilds its view from (the log window fills and takes them).
    bool hasLogView = false;
    ViewBox2D dataRectangle{-1, 2, -1, 2};
    ViewBox2D logLimits{0.1L, 100, 0.1L, 100};
};

ViewRecord SaveView(const WorldView& v, const AxisSettings& s);
// Copies the record back (view mode included); does not recompute the view.
void RestoreView(const ViewRecord& r, WorldView& v, AxisSettings& s);

// Unbounded stack of view records, newest on top.
class ViewHistoryStack {
public:
    void Push(const ViewRecord& r) { records_.push_back(r); }
    // False on an empty stack.
    bool Pop(ViewRecord& out);
    void Clear() { records_.clear(); }
    bool Empty() const { return records_.empty(); }
    std::size_t Size() const { return records_.size(); }
    const ViewRecord& Top() const { return records_.back(); }

private:
    std::vector<ViewRecord> records_;
};

}  // namespace marlith
