#pragma once
// Plane intrinsic curves (item type 225) over a family, and axes markers (226): the images of
// the unit segments of the coordinate axes under the transformation that made the marker's
// parent (its reference points O, E1, E2), each clipped to the view shrunk by one pixel.

#include "plot2d/explicit_curve.h"

namespace marlith {

class DrawingSurface;
class TDC;
class TPlanePass;
class TPlotWin;

// Item n, an intrinsic curve, traced for each family member (the window's plane intrinsic-curve
// tracer); after a member that returned 0 one key is taken (none while the window animates).
// The last key or the tracer's code; a nonzero one ends the family.
int DrawIntrinsic(TPlotWin& w, TPlanePass& pass, int n);
int DrawIntrinsicOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options);
// Item n, an axes marker: the segments O-E1 and O-E2 of its parent's reference points. Always 0.
int DrawMarker(TPlotWin& w, TPlanePass& pass, int n);
int DrawMarkerOn(TPlotWin& w, DrawingSurface& s, int n);

}  // namespace marlith
