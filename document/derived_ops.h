#pragma once
// The inventory operations on derived items as a plot window runs them: deleting items with
// their dependants, swapping two items, and recomputing the derived items after a change. The
// window's lists that refer to items by index (item labels, text and evaluated labels, shades,
// regions, the label colours, the active mapping item) follow.

#include <functional>
#include <vector>

#include "document/core/derived_builders.h"
#include "document/plot0_win.h"

namespace marlith {

// The builder of derived items on the window's engine, inventory, usage map and compile settings.
DerivedBuilder WindowDerivedBuilder(TPlotWin& window);
// Deletes the listed items and every item derived from them; the caller then tells the window
// that items were deleted. Whether the active mapping item went with them.
bool DeleteItems(TPlot0Win& window, const std::vector<int>& list);
// Swaps two items; false (nothing changed) when a derived item would come before a parent: the
// caller shows message 119. On success the caller tells the window that its inventory changed
// and marks the document modified.
bool SwapItems(TPlot0Win& window, int a, int b);
// Rebuilds the derived items after a change of item n (all for n < 0) and refreshes their labels
// and the usage map. `trajectoryItems` rebuilds the kinds made from trajectories (may be empty).
void RecalcDerivedItems(TPlot0Win& window, int n, const std::function<bool(int)>& trajectoryItems = {});

}  // namespace marlith
