#pragma once
// What the solution curves (trajectories of differential equations, recursions, n-th order
// equations) need of the plot window they are computed in: the window's settings for solutions,
// its view and point transforms, the drawing primitives the curves go through, and the hand-offs
// to the time and phase windows. The window implements SolutionCanvas on its device context and
// its drawing surface; the tests implement it with a recording canvas.
//
// The solvers know nothing of devices or export formats: every drawing goes through these
// operations, and the points of each curve go to the canvas's drawing surface as a curve of the
// surface (drawing_surface.h), which the exports write whole; an output that collects a
// sequence's dots as lists says so through CollectsDots.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "base/geometry.h"
#include "base/types.h"
#include "base/vectors.h"
#include "canvas/core/drawing_surface.h"
#include "canvas/core/world_view.h"
#include "document/core/initial_point.h"
#include "document/core/loop_control.h"

namespace marlith {

// Steps a window lets one solution run take (the budget of the loop control it gives the solution
// engine): a trajectory, a recursion or an n-th order solution ends there like at a stop rule (a
// count, so that the end a first run fixes does not depend on the machine). A trajectory that
// never stops by itself (into a sink, round a cycle, without a time limit) ends there within
// about a second.
constexpr std::int64_t kSolutionStepBudget = 1'000'000;
// Steps of a quick trace (the level plotter's cursor curve, traced anew at every move of the
// cursor): it then stops as if S had been pressed. About a tenth of a second of tracing.
constexpr std::int64_t kQuickTraceSteps = 10'000;

// The window's settings and state that the solvers read.
struct SolutionSettings {
    // ---- the window ----
    int Dimension = 2;                 // 2 or 3
    int ProjectionMode = 3;            // how points with a time become plane points
    int LogMode = 0;                   // 0 linear, 1 x, 2 y, 3 both axes logarithmic
    bool UsesPointTransform = false;   // a mapping's range window or a logarithmic-axes window
    bool IsTimeWindow = false;
    bool IsLevelPlotter = false;
    bool IsComplexWindow = false;
    WorldView View;                    // the view: its rectangle and units per pixel
    // The level plotter's filter of 3D section records.
    int SectionAxis = 0;
    Real SectionValue = 0;
    Real SectionTolerance = 0;
    bool SectionFilterOff = false;
    // ---- trajectories ----
    Real BaseStep = 0.1L;
    Real ZeroVectorTolerance = 0.1L;   // world units
    Real ClosedCurveTolerance = 0.7L;  // world units
    Real MinimumPath = 5;              // world units: the path before the closing test applies
    bool Stroboscope = false;
    Real StroboscopeInterval = 6.28318530717958647692L;
    bool StopOnReversal = true;
    bool LiveDrawing = false;          // watch mode
    int TrajectoryDelay = 400;         // watch-mode pause per step
    bool WatchHeld = false;            // a document opens: what it asks to be watched is not
    bool QuickTrace = false;           // at most kQuickTraceSteps steps per trajectory
    // The generator of the sign-change search's random points (0 .. kRandMax); empty: the
    // program's generator.
    std::function<int()> RandomNumber;
    // ---- drawing ----
    bool DrawInBlack = false;
    bool Printing = false;
    bool Animating = false;            // an animation or frame series runs: no key polls here
    Real ArrowHeadSize = 0.2L;
    std::int16_t TrajectoryColour = 0; // the colour of display element 8
    char ColumnSeparator = '\t';       // of data lines with a negative width

    // A mapping's range window: the point transform is on and the axes are linear.
    bool IsRangeWindow() const { return UsesPointTransform && LogMode == 0; }
    bool XIsLog() const { return LogMode == 1 || LogMode == 3; }
    bool YIsLog() const { return LogMode == 2 || LogMode == 3; }
};

class SolutionCanvas {
public:
    virtual ~SolutionCanvas() = default;

    // ---- the view and the point transforms ----
    // The plane point of p at time t by the window's projection mode.
    virtual void ProjectForDrawing(const Vec3& p, Real t, Vec2& out) = 0;
    // A point of a 3D window: in the view box and not hidden.
    virtual bool IsPointVisible(const Vec3& p) = 0;
    virtual bool IsPointHidden(const Vec3& p) { return false; }
    // The plane point transform of logarithmic-axes and mapping range windows (false: no image).
    virtual bool TransformPoint(Vec2& p) { return true; }
    virtual bool TransformPoint3(Vec3& p) { return true; }
    // Logarithmic-axes coordinates back to values.
    virtual void FromLogCoordinates(Vec2& p) {}
    // The pixel of a world point; false off the drawing area.
    virtual bool PixelOf(const Vec2& s, TPoint& pixel) { return false; }
    virtual TColor PixelAt(TPoint pixel) { return TColor(); }
    virtual TColor BackgroundColour() { return TColor(); }

    // ---- pens ----
    // The palette index a colour is drawn with (the document's colour setting).
    virtual int EffectiveColourIndex(int colour) { return colour; }
    // Selects the pen of a curve into the drawing device (and the window's client area).
    virtual void SelectPen(const LineStyle& style) {}
    virtual void RestorePen() {}
    // The stroboscope's dot size: the window's device line width, refreshed.
    virtual int StroboscopeDotSize() { return 1; }
    // A pen width in device units (the width itself while printing).
    virtual int DeviceLineWidth(int width) { return width; }

    // ---- drawing ----
    // The surface the curves' points go to (none: nothing is drawn).
    virtual DrawingSurface* Surface() { return nullptr; }
    // One step of a traced curve: q projected at time t into `current`, the step from `previous`
    // clipped and drawn (a dot with the stroboscope; a listed point in a curve plot; also in the
    // client area in watch mode). Both ends may come back clipped.
    virtual void DrawTrajectorySegment(const Vec3& q, Real t, Vec2& current, Vec2& previous, int colour,
                                       int size) {}
    // One step as coordinates against time: x, y (and z in 3D) from (previousT, previous) to
    // (t, current).
    virtual void DrawStepAgainstT(Real previousT, Real t, const Vec3& current, const Vec3& previous,
                                  const LineStyle& style) {}
    // A dot; false off the drawing area.
    virtual bool DrawDot(const Vec2& s, int colour, int size) { return false; }
    // parts: 1 the shaft, 2 the head, 3 both.
    virtual void DrawArrow(const Vec2& a, const Vec2& b, Real headSize, const LineStyle& style, bool clip,
                           int parts) {}
    // A world segment without clipping (also in the client area in watch mode).
    virtual void DrawWorldSegment(const Vec2& a, const Vec2& b, const LineStyle& style) {}
    // Outputs that write a sequence's dots as lists: they take them in chunks.
    virtual bool CollectsDots() { return false; }
    virtual void WriteDots(const Vec2* dots, std::size_t count, int size) {}

    // ---- watch mode and the windows that follow the solutions ----
    // A drawn step of a 210 or 310 trajectory in watch mode (raw integration points).
    virtual void ForwardTrajectoryPoint(Real previousT, Real t, const Vec3& previous, const Vec3& current,
                                        const ItemPen& pen) {}
    // A 210 or 310 record has been integrated.
    virtual void StartTrajectory(int item, InitialPoint& record) {}
    // The watch-mode pause after each step (delay: the window's TrajectoryDelay); it ends at once
    // at S, or at any key with PauseEnds::AtAnyKey. The key it took (0: none).
    virtual int WatchPause(int delay, PauseEnds ends) { return 0; }

    // ---- what the 2D and 3D windows draw ----
    // The slope or direction field drawn before each family member of a trajectory item; the
    // key that stopped it.
    virtual int DrawDirectionField(int item) { return 0; }
    // One dy/dx (211) solution drawn, or tabulated into `data`; the key that stopped it.
    virtual int DrawSlopeSolution(int item, InitialPoint& record, std::string* data, int width, int decimals) {
        return 0;
    }
};

}  // namespace marlith
