#pragma once
// Polar curves r = f(t) (item type 202) and parametric curves (x(t), y(t)) (203) drawn on the
// window's current surface: samples of t at equal steps tied to the drawing area's width over
// the item's whole t interval (never cut to the view), joined by straight lines and broken where
// a sample fails, where the formula engine reports a jump (unless the item allows jumps), where
// the window's point transform refuses the point and where it leaves the view; a family over a
// parameter letter; the end circles at the first and last points of the last member. A polar
// curve may keep only the samples where r > 0 and may be drawn as dots; a parametric one may be
// drawn as dots (style 1) and carry an arrowhead on the curve at a chosen t.
//
// Keys: as the explicit drawer (one after every sample, S stops at once, another key ends the
// family after its member; none while the window animates). Parameter values are left as the
// drawing left them (the caller restores them).

#include <cstddef>

#include "plot2d/explicit_curve.h"

namespace marlith {

class DrawingSurface;
class TDC;
class TPlanePass;
class TPlotWin;
struct PlotItem;

// The stored arrow length (world units) of a parametric curve's arrowhead and of a segment's
// arrowheads: Values r10, written by the drawings on the screen and kept for printouts.
constexpr std::size_t kArrowLengthValue = 10;

int DrawPolar(TPlotWin& w, TPlanePass& pass, int n);
int DrawPolarOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options);
int DrawParametric(TPlotWin& w, TPlanePass& pass, int n);
int DrawParametricOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options);
// The steps a member of polar or parametric item n asks for at its density and its number of
// members, before the scene's budget thins them.
SampleRequest CurveSampleRequest(const TPlotWin& w, int n);

// The arrow size of an item in world units: (stored size + 10) pixels on the screen (kept in
// the item), the kept length while printing or recording a metafile.
Real ItemArrowLength(TPlotWin& w, PlotItem& item);

}  // namespace marlith
