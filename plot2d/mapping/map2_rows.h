#pragma once
// The lines of a rectangular grid carried through an (x,y) map a row at a time. A grid line "k",
// "t" (or "t", "k") holds one coordinate fixed while the other runs with t, so its samples form a
// row over x (or over y) at a fixed y (or x): U and V run through EvalProgram::RunRow once per
// line instead of once per point, with exactly the images, failures and parameter values that
// mapping the samples one by one (MapPoint) gives. Lines and maps of any other shape are mapped
// point by point as before.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/vectors.h"

namespace marlith {

class FormulaEngine;
class MapProgramScope;
class TPlotWin;
struct PlotItem;

// How the samples of one line of a parametric item go through the window's map in rows.
struct GridRowMapping {
    MapProgramScope* programs = nullptr;
    int running = 0;  // the parameter that runs along the line (x or y); the other one is fixed
};

// The rows for the lines of parametric item `line` drawn in `w` with its parameter carried by
// variable `letter` (T, or the grid curves' own): only when the window maps its points through
// a real map whose flat programs are in force and read no letter but x and y, and the line's
// coordinates are that variable and another one than x, y and it (which neither the map nor
// the sampling of the line changes). Otherwise none.
std::optional<GridRowMapping> GridRowMappingFor(TPlotWin& w, const PlotItem& line, int letter);

// Maps the samples points[0..count) of one line in place, those with good[i] set; good[i] is
// cleared where the map fails. The fixed coordinate is the same at every good sample.
void MapGridRow(FormulaEngine& e, const GridRowMapping& m, Vec2* points, std::uint8_t* good, std::size_t count);

// Tests compare both ways: false maps every line point by point.
void SetGridRowsEnabled(bool on);
// How many lines were mapped in rows so far in this process.
std::int64_t GridRowsMapped();

}  // namespace marlith
