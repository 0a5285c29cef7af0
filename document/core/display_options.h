#pragma once
// Display settings of a plot window that only its settings dialog edits and its drawing and
// export code read (see document/settings_dialog.h for what each one does).

#include <cstdint>

#include "base/vectors.h"

namespace marlith {

// The raster operations of solid shadings: the command ids of the settings dialog's buttons.
enum : std::int16_t { kShadeCopy = 891, kShadeNotXor = 892, kShadeXor = 893 };

struct PlotDisplayOptions {
    // Line widths of the 3D box (and of the boxes of the other windows that draw one), 1..9.
    std::int16_t boxWidthScreen = 1;
    std::int16_t boxWidthPrint = 3;
    // The graph goes to the clipboard with its background; metafile copies and exports at the
    // highest resolution.
    std::uint8_t copyWithBackground = 0;
    std::uint8_t highestEmfResolution = 0;
    // dy/dx trajectories stop before a vertical asymptote, where the slope changes sign with a
    // magnitude above 5 ("pendientes infinitas"; the stop at abrupt angles is the window's
    // StopOnReversal).
    std::uint8_t infiniteSlopes = 1;
    // Text labels are drawn in their second mode.
    std::uint8_t labelOption = 0;
    // 3D windows: the box is dotted; arrow heads take the mark size in pixels.
    std::uint8_t boxDotted = 0;
    std::uint8_t arrowLength = 0;
    // 3D windows: the flatness setting n and its world tolerance n * 0.001.
    std::int16_t flatness = 100;
    Real flatnessTolerance = 0.1L;
    void SetFlatness(std::int16_t n) {
        flatness = n;
        flatnessTolerance = Real(n) * 0.001L;
    }
};

}  // namespace marlith
