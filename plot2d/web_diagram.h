#pragma once
// Web (cobweb) diagrams of explicit curves y = f(x): the iteration x(k+1) = f(x(k)) from the
// item's seed drawn as alternate vertical steps to the graph and horizontal steps to the line
// y = x, each with an optional chevron in its middle pointing the way it goes; and that line,
// drawn once by the scene before the items whenever some explicit item, shown or hidden, has its
// web diagram on.
//
// Fields of the explicit item: Opt60 the web is on, Count34 the steps, SubKind the seed letter
// (0 or below: the typed seed WebSeed), Colour2 the web colour, Opt56 start on the x axis, Opt55
// chevrons, Count30 their size in pixels minus 10; Values r10 keeps their size in world units.

#include "base/geometry.h"
#include "base/vectors.h"

namespace marlith {

class DrawingSurface;
struct LoopControl;
class TPlot0Win;
class TPlotWin;

// The display element of the line y = x ("y=x (red)").
constexpr int kWebDiagonalElement = 12;

// The line y = x across the view, 0.1 short of the view's edges at both ends; nothing when no
// explicit item has its web diagram on. When the line's colour is the background's it becomes
// palette colour 0 for good.
void DrawWebDiagonal(TPlotWin& w, DrawingSurface& s);
// The web diagram of explicit item n, its steps taken under `loop` (TPlot0Win::IterateWeb);
// nothing when it has fewer than one step, when an iteration fails anywhere or when S ended it.
// The last key seen (kStopKey: S, or the loop's budget spent).
int DrawWebDiagram(TPlot0Win& w, DrawingSurface& s, int n, LoopControl& loop);
// The same under the window's drawing loop.
int DrawWebDiagram(TPlot0Win& w, DrawingSurface& s, int n);
// One step from `from` to `to` (vertical or horizontal), clamped to the drawing area, with a
// chevron of `arrowPixels` pixels when it is at least four chevrons long. The chevron's wings
// reach `arrowPixels` pixels from the step's pixel midpoint on the device and `arrowWorld`
// world units from its world midpoint in the formats that draw in world units. False when
// nothing of it lies in the drawing area.
bool DrawWebStep(TPlotWin& w, DrawingSurface& s, Vec2 from, Vec2 to, bool vertical, const LineStyle& pen,
                 int arrowPixels, Real arrowWorld = 0);

}  // namespace marlith
