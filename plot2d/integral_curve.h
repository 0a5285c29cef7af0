#pragma once
// Integral curves (item type 206): the graph of F(x), the integral of the item's f (tree 1, in
// X) from its base point x0 (the value of tree 0) to x, drawn across the part of the item's
// interval that lies in the view in steps of half a pixel (at density 1), each step adding the
// Simpson integral over its own small interval to the previous value. The walk starts from the
// end of that part nearer to x0. A locked interval gets its end circles and arrowheads where
// its ends lie in the view; a family over a parameter letter gives each member its own marks.
//
// Keys: one after each family member (none while the window animates); any key ends the
// family. An interval with no part in the view, or shorter than half a step, draws nothing.

#include "plot2d/explicit_curve.h"

namespace marlith {

class DrawingSurface;
class TDC;
class TPlanePass;
class TPlotWin;

int DrawIntegralCurve(TPlotWin& w, TPlanePass& pass, int n);
int DrawIntegralCurveOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options);
// The steps a member of integral item n asks for over the part of its interval in view and its
// number of members, before the scene's budget thins them.
SampleRequest IntegralCurveSampleRequest(const TPlotWin& w, int n);

}  // namespace marlith
