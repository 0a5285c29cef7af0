#pragma once
// Roulettes (item type 207): the path of a point fixed to a wheel rolling along a base curve
// (x(T), y(T)) (trees 0 and 1, their derivatives trees 4 and 5), from the parameter value
// "comienzo" (Values r0) forward to the item's upper bound and, in a second pass, backward to
// its lower bound. Values r1 hold the radius, r3 the turning factor, r4 the arm factor; Opt55
// the wheel rolls on the left; Opt58 dots only. The steps of a pass follow the parameter range
// in pixels times the density, at most kMaxRouletteSteps.
//
// A point is left out, breaking the curve, where a base tree cannot be evaluated, where the
// base curve has no tangent, where the window's point transform refuses the base point and where
// the traced point leaves the view. One key is taken after every point (none while the window
// animates); any key ends the drawing.

#include "base/vectors.h"
#include "plot2d/core/roulette_geometry.h"
#include "plot2d/explicit_curve.h"

namespace marlith {

class DrawingSurface;
class TDC;
class TPlanePass;
class TPlotWin;

// The code of a point whose base trees cannot be evaluated.
constexpr int kRouletteUndefined = 1;

// The point of roulette n at the current value of T: the base point P and the traced point Q;
// the track's arc length advances. 0, kRouletteUndefined or kRouletteNoTangent.
int RoulettePoint(TPlotWin& w, int n, RouletteTrack& track, Vec2& p, Vec2& q, bool backward);
int DrawRoulette(TPlotWin& w, TPlanePass& pass, int n);
int DrawRouletteOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options);
// The steps the longer pass of a member of roulette n asks for, and its passes (two a member),
// before the scene's budget thins them.
SampleRequest RouletteSampleRequest(const TPlotWin& w, int n);

}  // namespace marlith
