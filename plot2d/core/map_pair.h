#pragma once
// What the mapping pair computes without windows: the two grid items made from the grid state,
// the checks of the grid dialog, the fit of a view to a lattice or its image, the texts of the
// Jacobian report and of the table of grid images, the axis labels the domain document carries
// for both windows, the range window's canvas settings kept in the spare fields of the two grid
// items, and the partial sums of a series.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/types.h"
#include "base/vectors.h"
#include "document/core/item_compile.h"
#include "document/core/plot_item.h"
#include "document/core/window_state.h"

namespace marlith {

// ---- the grid ----

// The view margin of every fit to the grid: 3 % beyond the half extents.
inline constexpr Real kMapFitMargin = 0.53L;
// Division counts the grid accepts.
inline constexpr int kMapGridMinCount = 1;
inline constexpr int kMapGridMaxCount = 200;
// The grid items' family letter: the variable their k reads (item_compile.h), stepped from
// line to line; their t is kGridCurveVariable. Neither is a parameter of the user's.
inline constexpr std::int16_t kGridFamilyLetter = kGridFamilyVariable;
// Listing field of the grid items: never listed in the inventory.
inline constexpr std::int16_t kGridListing = -1;

// The texts x(t), y(t) of grid item 0 and 1 for the grid type.
std::array<std::string, 2> GridItemTexts(int item, bool rectangular);

// Writes the grid state into the two grid items (everything but their trees): texts, parameter
// and family ranges, family counts. Colours stay as they are.
void WriteGridItemFields(const MapGridSettings& grid, bool rectangular, PlotItem& item0, PlotItem& item1);

// The values the grid dialog reads: first range (edits 211, 212), second range (214, 215), the
// two counts (213, 216).
struct GridDialogValues {
    Real firstLow = 0, firstHigh = 0, secondLow = 0, secondHigh = 0;
    long firstCount = 0, secondCount = 0;
};
// The checks after the four reals were read (`code` the reader's first failure, 0 when none):
// a high end below its low end + Tolerance gives 6; a polar grid keeps at most one turn of
// angles and no negative radius; a count outside 1..200 gives 17 (over any earlier code).
int CheckGridValues(GridDialogValues& v, bool polar, int code);

// A bounding box that starts empty (lower corner e^42, upper corner -e^42).
struct FitBox {
    Real xLow, xHigh, yLow, yHigh;
    FitBox();
    void Add(Vec2 p);
};
// The view the fits set: centre = the box's middle; half extents 0.53 times its width and
// height (each 1 when below Tolerance).
struct CentreExtents {
    Vec2 centre;
    Vec2 half;
};
CentreExtents FitFromBox(const FitBox& box);
// The lattice of the fits: (m + 1) x (n + 1) points a_i, b_j over [aLow, aHigh] x [bLow, bHigh];
// `polar` gives (a cos b, a sin b). `visit` may change the point (the map) and says nothing.
void ForEachLatticePoint(Real aLow, Real aHigh, Real bLow, Real bHigh, int m, int n, bool polar,
                         const std::function<void(Vec2&)>& visit);

// ---- reports ----

// The real part with `decimals` decimals in decimals + 2 characters; with `complex` the number
// as "re+|im|i" or "re-|im|i" (second left empty), without it the imaginary part in `second`.
std::string FormatComplexNumber(Real re, Real im, std::string* second, bool complex, int decimals);

// A value of a report: the number, or "indefinido" when it could not be evaluated.
struct ReportValue {
    Real value = 0;
    bool defined = false;
};
// The Jacobian report of an xy map: the two formulas, the point, the four partial derivatives
// (DxF, DyF, DxG, DyG) and the determinant, in the width and decimals given; lines end in CR LF.
std::string JacobianTextXY(const std::string& u, const std::string& v, Real x, Real y,
                           const std::array<ReportValue, 4>& d, int width, int decimals,
                           const std::string& undefined);
// The Jacobian report of a z map: F, the point as typed, F'(z) and its modulus.
std::string JacobianTextZ(const std::string& f, const std::string& typed, const Complex& derivative, bool defined,
                          int width, int decimals, const std::string& undefined);

// The table of grid images: the buffer it must fit into.
inline constexpr long kMapTableBuffer = 64000;
// Whether the table of (m + 1) x (n + 1) cells of width w is refused: the text written (the
// wide numbers included) does not fit the buffer.
bool MapTableTooLarge(int m, int n, int w, std::size_t written);
// A bound on the table's text before it is written: (n + 2) 2 (w + 4) (m + 2).
long MapTableEstimate(int m, int n, int w);
// The table's text. `image` maps (a, b) to the cell's two values, false when undefined.
std::string MapTableText(int m, int n, Real aLow, Real aHigh, Real bLow, Real bHigh, bool rectangular, int width,
                         int decimals, const std::function<bool(Real, Real, Real&, Real&)>& image,
                         const std::string& undefined);

// ---- axis labels in the domain document ----

// "dom," + "ran,"; when longer than 19 characters, fallback + "," + fallback + ",".
std::string JoinAxisLabels(const std::string& domain, const std::string& range, const std::string& fallback);
// The joined form split at its commas; a text without a comma is the domain label and the range
// label both.
void SplitAxisLabels(const std::string& joined, std::string& domain, std::string& range);

// The four axis labels of the pair as "dom2.ini" keeps them: domain x, domain y, range x, range
// y, each followed by ","; "x,y,x,y," when that is longer than 20 characters.
std::string JoinSettingsLabels(const std::array<std::string, 4>& labels);
// The labels back from that text when it holds more than 7 characters (false: left as they are).
bool SplitSettingsLabels(const std::string& text, std::array<std::string, 4>& labels);

// ---- the range window's canvas settings in the grid items ----

struct RangeCanvasState {
    std::int16_t width = 300, height = 300;
    std::int16_t scaleFlags = 0, gridFlags = 15, polarSectors = 12, piSymbol = 112;
    std::int16_t axisWidthScreen = 1, axisWidthPrint = 2;
    std::uint8_t axes = 0, arrows = 0, tickLabels = 0, gridPoints = 0, ticks = 1;
    std::int16_t decimalsX = 1, decimalsY = 1;
    Real centreX = 0, centreY = 0, halfWidth = 5, tickX = 1, tickY = 1, zoom = 1.1L, pan = 0.01L;
    std::array<std::uint32_t, 5> colours{};
    std::int16_t tickLength = 10, gridMarkSize = 5, minusChar = 150, axesMode = 3;
    std::int16_t gridWidthScreen = 1, gridWidthPrint = 2;
    std::uint8_t opaque = 1, minusOn = 0, piX = 0, piY = 0;
    std::int16_t labelFreqX = 1, labelFreqY = 1;
};
// Into the fields of grid items 0 and 1 at the record offsets the documents keep them at.
void PackRangeState(const RangeCanvasState& s, PlotItem& item0, PlotItem& item1);
// The five colours are read from the bytes of their slots, as TakeRawColourSlots (record_codec.h)
// keeps them when a mapping document is read.
RangeCanvasState UnpackRangeState(const PlotItem& item0, const PlotItem& item1);

// ---- series ----

// The partial sums of a series for k = lower .. upper (a 32-bit index, so an upper index of
// 32767 ends), every term a document holds, however many more than the series dialog takes:
// `term` gives the k-th term (false: the sums end there); `visit` takes each partial sum (false:
// the sums end there, as the callers do at S). Nothing when upper < lower.
void ForEachPartialSum(int lower, int upper, const std::function<bool(std::int32_t, Complex&)>& term,
                       const std::function<bool(const Complex&)>& visit);

}  // namespace marlith
