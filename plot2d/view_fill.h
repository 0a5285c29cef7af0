#pragma once
// The 2D window's part in view changes, and "Llenar ventana": the view set to what the visible
// curves, segments and points occupy.
//
// Implicit curves (204) keep the pieces they found as a cache; when the window's option
// "Redibujar implícitos" is on, every view change drops it so that they are searched again in
// the new view. Explicit and integral curves without a locked interval follow the view's x range.

#include "base/types.h"
#include "base/vectors.h"

namespace marlith {

class TPlotWin;

// Every implicit curve drops its found pieces and is searched again at its next drawing.
void MarkImplicitStale(TPlotWin& w);
// After the canvas recomputed the view: unlocked explicit (201) and integral (206) curves take the
// view's x range (its x limits in plot units on a logarithmic x axis), then the transformed
// copies of graphs take theirs.
void FollowViewRange(TPlotWin& w);
// Before a pan, zoom or recentring: false in a logarithmic-axes window (which moves its view its
// own way); otherwise true, the implicit curves made stale first when `autoRedrawImplicit`.
bool PrepareViewMove(TPlotWin& w, bool autoRedrawImplicit);

// The right button in the recentring mouse modes: the view centred at the world point of the
// pixel, `factor` times as wide as before (aspect ratio 1). False, nothing changed, in a
// logarithmic-axes window.
bool RecentreAt(TPlotWin& w, bool autoRedrawImplicit, TPoint pixel, Real factor);

// "Llenar ventana": the box of every visible explicit, polar and parametric curve (sampled at
// 0.2 |density| samples a pixel column over its range), segment end and point, widened by 3 %
// (a single point by 5 on each side), becomes the view. The curves share one budget of samples:
// when together they ask for more, those asking for more than an even share of what the others
// leave take that share, spread over their whole range. One key is polled after every sample
// (none while the window animates); S ends the command and the view stays as it was. The
// parameters keep their values. False, and nothing changes, when there is no such item, none of
// them has a point to show or S stopped it.
bool FillWindow(TPlotWin& w, bool autoRedrawImplicit);

}  // namespace marlith
