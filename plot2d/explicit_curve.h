#pragma once
// Explicit curves y = f(x) (item type 201) drawn on the window's current surface: samples at
// equal steps tied to the drawing area's width, joined by straight lines and broken where a
// sample fails, where the formula engine reports a jump of a piecewise function (unless the item
// allows jumps), where the window's point transform refuses the point and where it leaves the
// view; a locked interval with its end circles and arrowheads; dots only; a family over a
// parameter letter. Each member is a curve of the surface: an export writes every unbroken run
// as one polyline. The 2D window's item dispatch calls these;
// the end marks serve the polar, parametric and integral-curve drawers too.
//
// Keys: one is taken after every sample; S (an accelerator reads as S) stops the drawing at
// once, any other key ends the family after the member being drawn. While the window animates
// no key is taken and a watched family makes no pauses.
// Parameter values are left as the drawing left them (the caller restores them).

#include <functional>

#include "base/geometry.h"
#include "base/types.h"
#include "base/vectors.h"
#include "plot2d/core/explicit_sampling.h"

namespace marlith {

class DrawingSurface;
class TDC;
class TPlanePass;
class TPlotWin;

struct ExplicitDrawOptions {
    // The window builds no slope trees: the end arrows point along the x axis.
    bool noDerivatives = false;
    // The range window of a mapping pair: the interval is never cut to the view and has no marks.
    bool rangeWindow = false;
    // Radius in device pixels of a mark `r` pixels wide (line widths grow on fine devices).
    std::function<int(int)> deviceWidth;
    // After each member of a family with a negative count: shows the drawing on the screen and
    // waits `delay` units of the busy pause, which any key ends; the key it took (0: none).
    std::function<int(int delay)> showMember;
    // Draws the web diagram of item n after each member of a curve that has one; the last key
    // seen (kStopKey ends the drawing).
    std::function<int(DrawingSurface& s, int n)> webDiagram;
    // The key poll after a drawer's step (the window's drawing loop when empty).
    std::function<int()> pollKey;
    // The level the budget of samples holds this drawing's curves to (plot2d/scene_samples.h);
    // 0: worked out from the window's scene.
    std::int64_t stepLevel = 0;
};

// Draws item n on the pass (the running export's surface, else the device context's) with the
// pass's options. The last key taken (83 when stopped by S), or 0.
int DrawExplicit(TPlotWin& w, TPlanePass& pass, int n);
// The same on a given surface.
int DrawExplicitOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options);
// The steps a member of explicit item n asks for at its density (over the part of a locked
// interval in view) and its number of members, before the scene's budget thins them.
SampleRequest ExplicitSampleRequest(const TPlotWin& w, int n, bool rangeWindow);

// The end circle of a curve at p: nothing for code 0; a disc of radius |code| pixels in the
// pen's colour for code > 0, a ring (the background inside) for code < 0; only where p lies in
// the drawing area. `radius` is |code| converted for the device.
void DrawEndPoint(TPlotWin& w, DrawingSurface& s, Vec2 p, int code, const LineStyle& pen, int radius);
// The end arrowhead at `tip` pointing along `direction`: nothing for code 0; of length
// sqrt(3) x `size` pixels, where `size` is |code| converted for the device; filled for code > 0.
// Nothing when the direction has no length.
void DrawEndArrow(TPlotWin& w, DrawingSurface& s, Vec2 tip, int code, Vec2 direction, const LineStyle& pen, int size);

}  // namespace marlith
