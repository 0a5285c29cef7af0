#pragma once
// What a plot window keeps beside its items and view: how it draws (shadings, display settings,
// point size, background of metafiles), what new items take (table steps, evaluated parameters),
// the letters a frame series steps through, and whether the inventory lists refill at the next
// paint after a file was read.

#include <array>
#include <cstdint>

#include "document/core/display_options.h"
#include "document/core/shading_options.h"
#include "formula/core/params.h"

namespace marlith {

struct PlotWindowOptions {
    // How the shadings fill (intersection only, solid or dotted, dot spacing, raster operation).
    ShadingOptions shadingOptions;
    // Display settings that only the settings dialog edits (document/settings_dialog.h).
    PlotDisplayOptions Display;
    // The table steps of new items.
    std::int16_t DefaultTableSteps = 50;
    // The letters ('@' 0, A..Z 1..26) stepped through a frame series.
    std::array<std::uint8_t, ParamCount> ExportLetters{};
    // The size of point marks and stroboscope dots.
    std::int16_t PointSize = 3;
    // "&Evalúar paramétros": tools copy items with the current parameter values.
    bool EvaluateParameters = false;
    // Metafiles get the window's background painted under the plot.
    bool OpaqueBackground = false;
    // Set by the plot-file reader: the next paint tells the inventory lists to refill.
    bool InventoryRefreshPending = false;
};

}  // namespace marlith
