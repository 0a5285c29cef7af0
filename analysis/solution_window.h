#pragma once
// The solution curves of a plot window: the solution engine (analysis/core/solution_engine.h)
// run on the window, its settings and its drawing surface.
//
// Drawing: a solution draws on the surface of a drawing pass (TOsbWing::TSurfacePass) through the
// window's curve primitives (document/plot_curves.cpp): on the device context it was given, or
// on the running export's surface; the points of each curve go to the surface as a curve of it,
// which an export writes whole. Nothing here asks which output it draws on.
//
// The new curves (DrawNewTrajectory, DrawNewSequence, CmRunXdot, DrawTrajectoryRecord) run as
// the window's loop (TPlotWin::RunAsLoop): they draw straight into the scene bitmap, which then
// becomes the display copy with its overlays and goes to the screen, so a new curve needs no
// full redraw. In watch mode (the window's LiveDrawing) every step is also drawn on the display
// copy and shown. One key is taken per step: S, an accelerator key (its command runs after the
// run), a right click, the loss of the mouse capture and a close request (carried out after the
// run) stop it; so does the step budget of the window's loop environment.
//
// The family loops and PlotTrajectoriesOf are what the item drawers of the 2D, 3D, time and
// phase windows call from their scenes, on the device context they draw on.
//
// The table fills: SolveEntry and TabulateIndefiniteIntegral write a solution or an indefinite
// integral as data lines into the table's text; the parameters are left as they were.

#include <functional>
#include <optional>
#include <string>

#include "analysis/core/solution_engine.h"
#include "canvas/core/drawing_surface.h"
#include "canvas/osb_wing.h"
#include "base/vectors.h"

namespace marlith {

class DrawingSurface;
class TDC;
class TPlotWin;
struct InitialPoint;

// The window's settings and state as the solution engine reads them. `separator` separates the
// columns of data lines with a negative width.
SolutionSettings SolutionSettingsOf(TPlotWin& w, char separator = '\t');
// The key poll of one run, the window's drawing poll (an interrupt reads as S); the budget is the
// step budget of the window's loop environment, at most the engine's own.
LoopControl SolutionLoopOf(TPlotWin& w);

// The solution engine's canvas on a plot window: the window's projection, visibility tests and
// point transforms, and its curve primitives on one drawing surface (none: nothing is drawn).
// With `live` set, the steps of a watched solution are also drawn on the display copy, which is
// shown after each step.
class TWindowSolutionCanvas : public SolutionCanvas {
public:
    TWindowSolutionCanvas(TPlotWin& w, DrawingSurface* surface, TOsbWing::TSurfacePass* pass, bool live);
    ~TWindowSolutionCanvas() override;
    TWindowSolutionCanvas(const TWindowSolutionCanvas&) = delete;
    TWindowSolutionCanvas& operator=(const TWindowSolutionCanvas&) = delete;

    void ProjectForDrawing(const Vec3& p, Real t, Vec2& out) override;
    bool IsPointVisible(const Vec3& p) override;
    bool IsPointHidden(const Vec3& p) override;
    bool TransformPoint(Vec2& p) override;
    bool TransformPoint3(Vec3& p) override;
    void FromLogCoordinates(Vec2& p) override;
    bool PixelOf(const Vec2& s, TPoint& pixel) override;
    TColor PixelAt(TPoint pixel) override;
    TColor BackgroundColour() override;

    int EffectiveColourIndex(int colour) override;
    void SelectPen(const LineStyle& style) override;
    void RestorePen() override;
    int StroboscopeDotSize() override;
    int DeviceLineWidth(int width) override;

    DrawingSurface* Surface() override { return surface_; }
    void DrawTrajectorySegment(const Vec3& q, Real t, Vec2& current, Vec2& previous, int colour, int size) override;
    void DrawStepAgainstT(Real previousT, Real t, const Vec3& current, const Vec3& previous,
                          const LineStyle& style) override;
    bool DrawDot(const Vec2& s, int colour, int size) override;
    void DrawArrow(const Vec2& a, const Vec2& b, Real headSize, const LineStyle& style, bool clip,
                   int parts) override;
    void DrawWorldSegment(const Vec2& a, const Vec2& b, const LineStyle& style) override;

    void ForwardTrajectoryPoint(Real previousT, Real t, const Vec3& previous, const Vec3& current,
                                const ItemPen& pen) override;
    void StartTrajectory(int item, InitialPoint& record) override;
    int WatchPause(int delay, PauseEnds ends) override;

    int DrawDirectionField(int item) override;
    int DrawSlopeSolution(int item, InitialPoint& record, std::string* data, int width, int decimals) override;

private:
    class Live;
    // Runs `draw` on the surface and, in watch mode, on the display copy too (null when there is
    // none to draw on).
    template <class Draw>
    void OnBoth(Draw draw);

    TPlotWin& w_;
    DrawingSurface* surface_;
    // The pass whose device the pixel reads and line widths are asked of.
    TOsbWing::TSurfacePass* pass_;
    bool live_;
    bool penSelected_ = false;
    SurfacePen pen_;
    // The window's state and tools the watched steps draw with, taken at the first of them: the
    // window does not change them while it draws.
    std::optional<CanvasState> liveState_;
    std::optional<CanvasTools> liveTools_;
};

// ---- what the scenes draw ----

// Every record of a trajectory item (210, 310, 317, and the level plotter's 204 and 305), oldest
// first; the key that stopped them.
int PlotTrajectoriesOf(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n);
// The family loops of trajectory (after the window's direction field), sequence and n-th order
// items; the key that stopped them. The family parameter is left at its last value.
int PlotTrajectoryFamily(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n);
int PlotSequenceFamily(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n);
int PlotXdotFamily(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n);
// An implicit curve, a level plotter's level curves or an intersection curve (item n): its traced
// pieces, then, when the item asks for it, the search for new ones (analysis/core/level_curves.h),
// watched on the screen when the item says so; the key that stopped it.
int DrawLevelCurves(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n);

// ---- new curves ----

// A trajectory of item n from p at t0, forward (+1), backward (-1) or both ways (0), for at most
// `duration` (negative: no limit); drawn into the scene and shown. 83 when stopped, else 0 (or
// the overlays' code).
int DrawNewTrajectory(TPlotWin& w, int n, const Vec3& p, Real t0, int direction, int width, Real duration);
// A sequence of recursion item n from p, terms 0..lastTerm, in the window's trajectory colour.
int DrawNewSequence(TPlotWin& w, int n, const Vec3& p, int width, Real lastTerm);
// A new solution of dy/dx item n from p with step h (its method and pen width given) in the
// window's trajectory colour: a start record at the head of the item's list, drawn through the
// window's trajectory slot into the scene. The key that stopped it (or the overlays' code).
int DrawNewSlopeSolution(TPlotWin& w, int n, const Vec3& p, Real h, int method, int width);
// A stored record of item n drawn into this window (a time or phase window gets its parent's
// new records this way).
int DrawTrajectoryRecord(TPlotWin& w, int n, InitialPoint& record);
// A new solution of the n-th order equation item n: the start values x(t0), x'(t0), ... as a
// list of formulas each followed by ';', the step h, the order and the method (0 Euler,
// 1 modified Euler, 2 Runge-Kutta). The n-th order run's code.
int CmRunXdot(TPlotWin& w, int n, const std::string& values, Real t0, Real h, int order, int method, int width);

// ---- queries ----

// The point of the record's solution at time t (held to the record's span), integrated again
// without drawing; the parameters are left changed. The key that stopped it.
int TrajectoryPointAt(TPlotWin& w, int n, InitialPoint& record, Real t, Vec3& out);
// Integrates the record off the screen (to `time` when `useRecordEnd` is clear) and gives its
// last point and time; the parameters and the record are left as they were. With `sharedSteps`
// the run takes its steps from that count as well. The key that stopped it.
int ComputeTrajectoryEnd(TPlotWin& w, int n, InitialPoint& record, Vec3& out, Real& time, bool useRecordEnd,
                         std::int64_t* sharedSteps = nullptr);
// Whether the pixel of p or one around it on what the pass draws on is drawn (in `colour` when
// given).
bool IsPointAlreadyDrawn(TPlotWin& w, TOsbWing::TSurfacePass& pass, const Vec3& p, const TColor* colour);
// A point where F changes sign in the box, for the level plotter's tracings.
bool FindSignChange(TPlotWin& w, ExprNode* F, const Vec3& corner, const Vec3& size, Vec3& out);
// Every start record of item n takes the colour index or pen width.
void SetTrajectoryColour(TPlotWin& w, int n, int colour);
void SetTrajectoryPenWidth(TPlotWin& w, int n, int width);

// Runs `body` on a solution engine of the window that draws nothing (the window's last
// trajectory point goes through it); its result.
int WithSolutionEngine(TPlotWin& w, const std::function<int(SolutionEngine&)>& body);
// Item n, made from a trajectory (a point, velocity vector or tangent line of a solution; kinds
// 78 to 80), rebuilt from its parent's solution; false when it could not be (it keeps its
// trees). The windows' RebuildTrajectoryItem.
bool RebuildTrajectoryItem(TPlotWin& w, int n);

// ---- table fills ----

// The solution of the record of item n (210, 211, 212, 220, 310, 312, 317) as data lines,
// columns `width` wide (negative: each column after `separator`) with `decimals` decimals.
void SolveEntry(TPlotWin& w, std::string& buffer, int n, InitialPoint& record, int width, int decimals,
                char separator = '\t');
// The table of an indefinite integral (206): x and the integral up to x over the item's range.
void TabulateIndefiniteIntegral(TPlotWin& w, std::string& buffer, int n, int width, int decimals,
                                char separator = '\t');

}  // namespace marlith
