#pragma once
// Differential equations of the plane: the solutions of a dy/dx = f(x, y) item (type 211, the
// slope f in tree 2) from its start records, and the field drawn on a regular grid for a dy/dx
// item (short slope segments) or a dx/dt system (210, x' and y' in trees 0 and 1: slope segments
// or arrows, arrows perhaps scaled by the field's magnitude, perhaps only where the restriction
// in tree 3 holds).
//
// Fields of the item: FieldType 0 none, 1 slope segments, 2 arrows (210 only); FieldDensity the
// grid rows over the view's height; FieldLength the element's length in pixels, or with Mode32
// above 0 ten times that parameter letter's value; SubKind the field's colour; Opt55 arrows
// scaled by magnitude; HasCondition restricted (210); Flag52 a solution also ends where y leaves
// the view (211). The drawing writes the element's length in pixels into FieldScale and the
// grid's rectangle into BoxMin and BoxMax (x and y).
//
// A solution is only stored as its start record; every drawing integrates it again, at most
// kMaxDyDxSteps steps. One key is taken per step and one per grid column (none while the window
// animates): S ends a solution, any key ends a grid.

#include <cstdint>
#include <functional>
#include <string>

#include "base/geometry.h"
#include "base/vectors.h"
#include "canvas/core/world_view.h"
#include "canvas/osb_wing.h"
#include "formula/core/eval_program.h"
#include "plot2d/explicit_curve.h"

namespace marlith {

class DrawingSurface;
class TDC;
class TPlanePass;
class TPlotWin;
struct InitialPoint;

// The most steps one solution takes (a table without a step count, or one that never leaves the
// view, ends there).
constexpr std::int32_t kMaxDyDxSteps = std::int32_t(1) << 20;

struct DyDxOptions {
    // "pendientes infinitas": a step across a vertical asymptote ends the solution.
    bool stopBeforeAsymptote = true;
    // "mirar": each step is also drawn on `live` (then `showLive` runs) and followed by a pause
    // of `delay` units, which S ends; the key it took (0: none).
    bool watch = false;
    DrawingSurface* live = nullptr;
    std::function<void()> showLive;
    std::function<int(int delay)> pause;
    int delay = 1;
};

// One step of item n's slope from p: see DyDxStep (plot2d/core/dydx_step.h); X and Y are left at
// the last point evaluated.
int DyDxStep(TPlotWin& w, EvalProgram& slope, int method, Vec2& p, Real h, bool stopBeforeAsymptote);
// The point against the window's view: kInView, kAboveOrBelowView or kBesideView.
int ClassifyAgainstView(const TPlotWin& w, Vec2 p);

// The solution of `record` of item n on the surface (null: none is drawn), or with `data` its
// table: the start line and one line per step, as many as the record's step count (at least 2),
// in the plane layout with `width` and `decimals`. The last key taken (kStopKey when stopped).
int DrawTrajectory(TPlotWin& w, DrawingSurface* s, int n, InitialPoint& record, std::string* data, int width,
                   int decimals, const DyDxOptions& options);
// The same on the pass's surface; in watch mode (the window's LiveDrawing) each step also goes
// to the display copy and the screen.
int DrawTrajectory(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n, InitialPoint& record, std::string* data, int width, int decimals,
                   bool stopBeforeAsymptote);

// The field of item n (210 or 211) in a 2D window showing the xy plane: the last key (0 when
// none). The walk for the largest vector of arrows scaled by magnitude ends early at any key,
// which is dropped and the field drawn; S there ends the field with nothing drawn (kStopKey).
int DrawSlopeFieldOn(TPlotWin& w, DrawingSurface& s, int n);
// The length of the largest field vector of item n (a 210) on the grid about `centre` with steps
// dx, dy over `box`; any key ends the walk early (and is not passed on).
Real FieldScale(TPlotWin& w, int n, Vec2 centre, Real dx, Real dy, const ViewBox2D& box);
// One grid element of item n at p, of the item's effective length (scaled by |V| / largest when
// `largest` is given).
void DrawFieldSegment(TPlotWin& w, DrawingSurface& s, int n, Vec2 p, const LineStyle& pen, const Real* largest);

// Item n, a dy/dx item: for each family member every start record in list order, then the
// field. The first nonzero result ends it.
int DrawDyDx(TPlotWin& w, TPlanePass& pass, int n, bool stopBeforeAsymptote);
int DrawDyDxOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options,
               const DyDxOptions& dydx);

// A new solution of dy/dx item n from (x, y) with step h, the method (0 Euler, 1 modified Euler,
// 2 Runge-Kutta) and pen width, in the window's colour for new trajectories: its start record
// goes to the head of the item's list and is drawn into the scene through the window's
// trajectory slot, then the scene goes to the screen with its overlays (unless a key was taken)
// and the document is changed. The solutions of dy/dx items start at time 0, whatever `t0`.
// The key that stopped it.
int StartDyDxTrajectory(TPlotWin& w, int n, Real x, Real y, Real t0, Real h, int method, int width);

}  // namespace marlith
