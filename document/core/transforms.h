#pragma once
// Point transforms of the special plane windows. A window with logarithmic axes shows the
// decimal logarithm of x, of y or of both; the range window of a mapping pair shows the image of
// each point under its active mapping item (401 "z ==> F(z)", 402 "(x,y)==>(U(x,y),V(x,y))").
// Every drawer of such a window passes its computed points through these before they reach the
// canvas; a false result means the point has no image and the pen lifts.
//
// The log mode is the canvas's (WorldView::logAxes): 0 linear axes, 1 x logarithmic, 2 y
// logarithmic, 3 both.

#include "base/vectors.h"

namespace marlith {

class FormulaEngine;
struct PlotItem;

// The values a logarithmic axis accepts, bounds included; they keep non-positive values away
// from the logarithm.
struct AxisValueRange {
    Real low = 0.01L;
    Real high = 100;
};

// The point transform of a window: whether its drawers pass their points through one (the range
// window of a mapping pair, a window with logarithmic axes), and the values its logarithmic axes
// accept.
struct PointTransformState {
    AxisValueRange XValueRange;
    AxisValueRange YValueRange;
    bool UsesPointTransform = false;
};

inline bool LogModeHasX(int logMode) { return logMode == 1 || logMode == 3; }
inline bool LogModeHasY(int logMode) { return logMode == 2 || logMode == 3; }

// The logarithm of each logarithmic coordinate in place. False when a coordinate lies outside
// its range: a failed x test leaves the point unchanged, a failed y test leaves x transformed.
bool ToLogCoordinates(int logMode, const AxisValueRange& x, const AxisValueRange& y, Vec2& p);
// Undoes ToLogCoordinates (nothing for a log mode below 1).
void FromLogCoordinates(int logMode, Vec2& p);
// The direction (a tangent or a velocity) at a point in item coordinates, turned into the
// direction on logarithmic axes: the derivative of the decimal logarithm.
void ScaleDirectionToLogAxes(int logMode, const Vec2& point, Vec2& direction);

// The image of a point under a mapping item. In a complex window (the engine's ComplexWindow) Z
// takes x + iy, the first tree is evaluated in complex arithmetic and the point becomes its
// value; otherwise X and Y take x and y (their imaginary parts untouched), the first and second
// trees are evaluated and the point becomes their real values. False, the point unchanged, when
// an evaluation fails or a tree is missing; X, Y and Z keep the point's coordinates.
bool MapPoint(FormulaEngine& engine, PlotItem& map, Vec2& p);
// The same for a point with a third coordinate: z takes part only in a real mapping, with a
// third tree; a real mapping without a third tree (402) keeps z as it is.
bool MapPoint3(FormulaEngine& engine, PlotItem& map, Vec3& p);

}  // namespace marlith
