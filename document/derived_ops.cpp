/*
 * Connects the inventory operations to a plot window. Each call gathers the window's index-based
 * lists into InventoryLinks, so the inventory can renumber or drop their entries as items move or
 * vanish.
 */
#include "document/derived_ops.h"

namespace marlith {

namespace {

InventoryLinks WindowLinks(TPlot0Win& w) {
    InventoryLinks links;
    links.shades = &w.doc.shades;
    links.regions = &w.doc.regions;
    links.anchoredLabels = {&w.textLabels, &w.evaluatedLabels};
    links.itemLabels = &w.equationLabels;
    // The lambda captures the window by reference, so the links must not outlive the window.
    links.paletteColour = [&w](int index) { return w.PaletteColour(index).value; };
    links.activeMapItem = &w.doc.activeMapItem;
    links.toolItems = w.ToolItemIndexes();
    return links;
}

}  // namespace

DerivedBuilder WindowDerivedBuilder(TPlotWin& w) {
    return DerivedBuilder(w.engine, w.Items(), w.compileOptions.UsageMap, w.CompileSettings());
}

bool DeleteItems(TPlot0Win& w, const std::vector<int>& list) {
    InventoryLinks links = WindowLinks(w);
    return DeleteInventoryItems(w.Items(), list, links).activeMapDeleted;
}

bool SwapItems(TPlot0Win& w, int a, int b) {
    InventoryLinks links = WindowLinks(w);
    return SwapInventoryItems(w.Items(), a, b, links);
}

void RecalcDerivedItems(TPlot0Win& w, int n, const std::function<bool(int)>& trajectoryItems) {
    DerivedBuilder builder = WindowDerivedBuilder(w);
    builder.RebuildTrajectoryItem = trajectoryItems;
    // Only the labels of the items the builder actually rebuilt are refreshed; the usage map is
    // then rebuilt in full, since it only grows between rebuilds.
    for (int k : builder.RecalcDerived(n)) w.RefreshItemLabel(k);
    w.RebuildUsageMap();
}

}  // namespace marlith
