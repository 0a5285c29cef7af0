#pragma once
// The plot document a window holds (TPlotWin::doc): before any file is read, and what of a read
// document stays with the window once its items, labels, parameters, user functions, pictures
// and notebook have gone to their homes.

#include <utility>

#include "document/core/plot_file.h"

namespace marlith {

// An empty document with the settings of a new window of a real-plane (or complex-plane) kind.
inline PlotDocument WindowDocument(bool complexWindow) {
    PlotDocument d;
    d.settings = DefaultPlotFileSettings(complexWindow);
    return d;
}

// The parts of a read document that the window keeps as its own: the header (the file's version),
// the window settings, the mapping grid and the active mapping item, the shadings, the regions,
// the sketch and what the reader found (the newest equations of each kind, converted regions).
// The rest has its home elsewhere and is moved there first; no copy of it is kept, so that none
// goes stale.
inline PlotDocument WindowPartsOf(PlotDocument&& read) {
    PlotDocument d;
    d.header = read.header;
    d.settings = read.settings;
    d.complexPlane = read.complexPlane;
    d.mapGrid = read.mapGrid;
    d.shades = std::move(read.shades);
    d.regions = std::move(read.regions);
    d.sketch = std::move(read.sketch);
    d.newestOdeItems = read.newestOdeItems;
    d.activeMapItem = read.activeMapItem;
    d.regionsConverted = read.regionsConverted;
    return d;
}

}  // namespace marlith
