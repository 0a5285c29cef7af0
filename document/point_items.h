#pragma once
// Point items of a plot window (a point 209/309, a family of points, the points of a curve at
// listed values 215): creating one from the menus, drawing them to the window's current surface
// (the screen or the running export), and the two samplers that draw a curve of T given by two
// or three trees, used for the coordinate projections of points.

#include <cstdint>
#include <functional>

#include "canvas/core/drawing_surface.h"
#include "document/plot0_win.h"

namespace marlith {

class TPlot1Win;

// Coordinates of a new point.
enum PointMode : int {
    kPointCartesian = 0,
    kPointPolar = 1,       // polar in the plane, cylindrical in space
    kPointSpherical = 2,
    kPointComplex = 4,     // the mapping windows: one complex number x + iy
};

// Appends a point item of the mode with the example texts, point size `pointSize` and the
// window's remembered point line type, and runs its entry dialog (the window marked as editing an
// item meanwhile); on OK the colour counter advances and the point is compiled, labelled and
// drawn (the index), on any other end the inventory is left as it was (-1). Without room:
// message 4 and -1.
int AddPointItem(TPlot1Win& window, int mode, int pointSize);

// The coordinate projections of point item n drawn at pixel `at` with the pens the point drawer
// made of its colour (solid, dotted, wide), on the point drawer's pass: the windows'
// DrawPointProjections.
using PointProjectionDrawer = std::function<void(TOsbWing::TSurfacePass& pass, int n, const ItemPen& solid, const ItemPen& dotted,
                                                 const ItemPen& wide, TPoint at)>;

// Draws point item n (every family member, every listed value) on the window's current surface
// and records each drawn point's plane position in the item's RangeFrom and its coordinates in
// Values r0..r2. A shown point whose projections are asked for (Opt59 and SubKind 1 or more) gets
// them first, except in the windows that transform points (logarithmic axes, mapping ranges). An
// animated family (negative steps) shows the drawing after each member and pauses. The key taken
// afterwards (83 = S), 0 while animating, 1 when the parameter text of a marked point does not
// evaluate.
int DrawPointItem(TPlot0Win& window, TOsbWing::TSurfacePass& pass, int n, const PointProjectionDrawer& projections = {});

// The curve (x(T), y(T)) sampled n + 1 times over a..b; samples that fail are left out, and a
// curve of fewer than three samples in view is not drawn. Drawn solid with `solid`, else only
// every other segment (the dotted form of the hidden parts).
void SamplePlaneCurve(TPlot0Win& window, TOsbWing::TSurfacePass& pass, ExprNode* x, ExprNode* y, Real a, Real b,
                      int n, bool solid, const LineStyle& pen);
// The space curve (x, y, z)(T) projected; hidden samples are drawn dotted unless `showHidden`.
void SampleSpaceCurve(TPlot0Win& window, TOsbWing::TSurfacePass& pass, ExprNode* x, ExprNode* y, ExprNode* z,
                      Real a, Real b, int n, bool showHidden, const LineStyle& pen);

}  // namespace marlith
