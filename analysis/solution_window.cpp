// The solution engine run on a plot window: its canvas on the window's drawing surface, the
// scene drawings, the new curves drawn into the scene bitmap, the queries and the table fills.

#include "analysis/solution_window.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "analysis/core/level_curves.h"
#include "analysis/core/trajectory_items.h"
#include "document/derived_ops.h"
#include "canvas/canvas_dc.h"
#include "canvas/core/drawing_surface.h"
#include "document/loop_environment.h"
#include "document/plot_win.h"
#include "formula/core/params.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "shell/core/messages.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Layers of the plot window's drawing surface: the display copy and the scene.
constexpr int kDisplayLayer = 0;
constexpr int kSceneLayer = 1;
// The display element whose colour new solutions take.
constexpr int kTrajectoryElement = 8;

}  // namespace

// Copies the window's state into the value the engine reads; each WithEngine call builds it
// afresh, so every run starts from the window as it is at that moment.
SolutionSettings SolutionSettingsOf(TPlotWin& w, char separator) {
    SolutionSettings st;
    st.Dimension = w.viewState.Dimension;
    st.ProjectionMode = w.viewState.ProjectionMode;
    st.LogMode = w.view.logAxes;
    st.UsesPointTransform = w.pointTransform.UsesPointTransform;
    // Time windows project against the time (modes 9 and above).
    st.IsTimeWindow = w.viewState.ProjectionMode >= kProjectTX;
    st.IsLevelPlotter = w.windowKind.IsLevelPlotter;
    st.IsComplexWindow = w.engine.ComplexWindow;
    st.View = w.view;
    st.SectionAxis = w.trajectories.SectionAxis;
    st.SectionValue = w.trajectories.SectionValue;
    st.SectionTolerance = w.trajectories.SectionTolerance;
    st.SectionFilterOff = w.trajectories.SectionFilterOff;
    st.BaseStep = w.trajectories.BaseStep;
    st.ZeroVectorTolerance = w.trajectories.ZeroVectorToleranceWorld;
    st.ClosedCurveTolerance = w.trajectories.ClosedCurveToleranceWorld;
    st.MinimumPath = w.trajectories.PlanarityToleranceWorld;
    st.Stroboscope = w.trajectories.Stroboscope;
    st.StroboscopeInterval = w.trajectories.StroboscopeInterval;
    st.StopOnReversal = w.trajectories.StopOnReversal;
    st.LiveDrawing = w.trajectories.LiveDrawing;
    st.TrajectoryDelay = w.trajectories.TrajectoryDelay;
    st.WatchHeld = w.trajectories.WatchHeld;
    st.QuickTrace = w.trajectories.QuickTrace;
    st.RandomNumber = w.tools.SearchRandomNumber;
    st.DrawInBlack = w.drawInBlack;
    st.Printing = w.printing;
    st.Animating = w.animation.Animating;
    st.ArrowHeadSize = w.visibility.ArrowHeadSize;
    // New solutions take the colour index of display element 8, read once here; DrawNewSequence
    // and DrawNewSlopeSolution pick it up through the engine's settings.
    st.TrajectoryColour = w.elementColours.index[kTrajectoryElement];
    st.ColumnSeparator = separator;
    return st;
}

// The step budget is the smaller of the engine's own budget and the loop environment's. For
// example, with kSolutionStepBudget at 1,000,000 and an environment budget of 50,000, the run may
// take 50,000 steps.
LoopControl SolutionLoopOf(TPlotWin& w) {
    LoopControl loop = w.DrawingLoop();
    loop.StepsLeft = std::min<std::int64_t>(kSolutionStepBudget, w.LoopEnvironment().StepBudget());
    return loop;
}

// ---- the canvas ------------------------------------------------------------------------------

// The display copy as a surface for one watched step, with the curve's pen; it is shown at the
// window's next paint, which the step's key poll lets through.
class TWindowSolutionCanvas::Live {
public:
    // A surface is made only when the canvas is live, the window's LiveDrawing is on, the canvas
    // has a surface, and the display layer exists and is not empty. Otherwise Surface() gives null
    // and the destructor does nothing.
    explicit Live(TWindowSolutionCanvas& c) : c_(c) {
        if (!c.live_ || !c.w_.trajectories.LiveDrawing || !c.surface_) return;
        TMemoryBitmap* display = c.w_.Layer(kDisplayLayer);
        if (!display || display->IsEmpty()) return;
        dc_.emplace(*display);
        // The state and tools are cached on the canvas at the first watched step, so every later
        // step of the run draws with the same view and area.
        if (!c.liveState_) {
            c.liveState_ = c.w_.State();
            c.liveTools_ = c.w_.Tools();
        }
        surface_.emplace(*dc_, *c.liveTools_, c.liveState_->view, c.liveState_->area);
        // Each Live opens a fresh surface, which does not carry the canvas's pen, so the current
        // pen and a brush of its colour are selected again.
        if (c.penSelected_) {
            surface_->SelectPen(c.pen_);
            surface_->SelectBrush(SurfaceBrush{c.pen_.colour, false});
        }
    }
    // The surface is released before the device context it draws on. Only then is the window
    // invalidated, so the paint copies a finished display bitmap.
    ~Live() {
        if (!surface_) return;
        surface_.reset();
        dc_.reset();
        c_.w_.Invalidate(false);
    }
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
    DrawingSurface* Surface() { return surface_ ? &*surface_ : nullptr; }

private:
    TWindowSolutionCanvas& c_;
    // Declared before surface_, so even by default the surface is destroyed before the context
    // under it.
    std::optional<TDC> dc_;
    std::optional<TDeviceSurface> surface_;
};

// A null surface makes every drawing call a no-op or a bare projection. A null pass disables pixel
// reads, line-width queries and the direction field.
TWindowSolutionCanvas::TWindowSolutionCanvas(TPlotWin& w, DrawingSurface* surface, TOsbWing::TSurfacePass* pass,
                                             bool live)
    : w_(w), surface_(surface), pass_(pass), live_(live) {}

// Undoes the Save made by the first SelectPen if RestorePen was never called, leaving the
// surface's pen as it was before the run.
TWindowSolutionCanvas::~TWindowSolutionCanvas() {
    if (penSelected_ && surface_) surface_->Restore();
}

// A Live is built for each primitive, so in watch mode every call opens and closes a context on
// the display copy and invalidates the window once.
template <class Draw>
void TWindowSolutionCanvas::OnBoth(Draw draw) {
    if (!surface_) return;
    Live live(*this);
    draw(*surface_, live.Surface());
}

void TWindowSolutionCanvas::ProjectForDrawing(const Vec3& p, Real t, Vec2& out) { w_.ProjectForDrawing(p, out, t); }

bool TWindowSolutionCanvas::IsPointVisible(const Vec3& p) { return w_.IsPointVisible(p); }

bool TWindowSolutionCanvas::IsPointHidden(const Vec3& p) { return w_.IsPointHidden(p); }

bool TWindowSolutionCanvas::TransformPoint(Vec2& p) { return w_.TransformPoint(p); }

bool TWindowSolutionCanvas::TransformPoint3(Vec3& p) { return w_.TransformPoint3(p); }

void TWindowSolutionCanvas::FromLogCoordinates(Vec2& p) { w_.FromLogCoordinates(p); }

bool TWindowSolutionCanvas::PixelOf(const Vec2& s, TPoint& pixel) { return w_.WorldToPixel(s, pixel); }

// Without a pass there is no device to read, and every pixel reads as a default TColor.
TColor TWindowSolutionCanvas::PixelAt(TPoint pixel) { return pass_ ? pass_->PixelAt(pixel.x, pixel.y) : TColor(); }

TColor TWindowSolutionCanvas::BackgroundColour() { return w_.ElementColour(0); }

int TWindowSolutionCanvas::EffectiveColourIndex(int colour) { return w_.EffectiveColourIndex(colour); }

// Save happens only on the first selection, so one RestorePen undoes any number of SelectPen
// calls. For example, SelectPen, SelectPen, RestorePen gives one Save and one Restore.
void TWindowSolutionCanvas::SelectPen(const LineStyle& style) {
    if (!surface_) return;
    const TPen device = w_.CreateColourPen(style.ColourIndex, style.Width, style.LineType);
    pen_ = SurfacePen{device.Color(), device.Width(), style.LineType};
    if (!penSelected_) surface_->Save();
    penSelected_ = true;
    surface_->SelectPen(pen_);
    // Dots are filled in the curve's colour.
    surface_->SelectBrush(SurfaceBrush{device.Color(), false});
}

void TWindowSolutionCanvas::RestorePen() {
    if (!penSelected_ || !surface_) return;
    surface_->Restore();
    penSelected_ = false;
}

// On screen the pass first recomputes the window's device line width. When printing, or without a
// pass, the stored deviceLineWidth is returned as it stands.
int TWindowSolutionCanvas::StroboscopeDotSize() {
    if (!w_.printing && pass_) pass_->UpdateLineWidth(w_);
    return w_.deviceLineWidth;
}

// When printing, or without a pass, the width is passed through unconverted.
int TWindowSolutionCanvas::DeviceLineWidth(int width) {
    if (w_.printing || !pass_) return width;
    return pass_->DeviceLineWidth(w_, width);
}

// Without a surface only the projection runs, so `current` still advances and the engine's segment
// bookkeeping stays right.
void TWindowSolutionCanvas::DrawTrajectorySegment(const Vec3& q, Real t, Vec2& current, Vec2& previous, int colour,
                                                  int size) {
    if (!surface_) {
        w_.ProjectForDrawing(q, current, t);
        return;
    }
    OnBoth([&](DrawingSurface& s, DrawingSurface* live) {
        w_.DrawTrajectorySegment(s, live, q, current, previous, std::int16_t(colour), size);
    });
}

void TWindowSolutionCanvas::DrawStepAgainstT(Real previousT, Real t, const Vec3& current, const Vec3& previous,
                                             const LineStyle& style) {
    OnBoth([&](DrawingSurface& s, DrawingSurface* live) {
        w_.DrawStepAgainstT(s, live, previousT, current, previous, style);
    });
}

// Without a surface the answer is only whether the point maps to a pixel.
bool TWindowSolutionCanvas::DrawDot(const Vec2& s, int colour, int size) {
    if (!surface_) {
        TPoint pixel;
        return w_.WorldToPixel(s, pixel);
    }
    bool drawn = false;
    // The result is that of the scene surface; the dot on the display copy is a mirror whose
    // result is ignored.
    OnBoth([&](DrawingSurface& surface, DrawingSurface* live) {
        drawn = w_.DrawDot(surface, s, std::int16_t(colour), size);
        if (live) w_.DrawDot(*live, s, std::int16_t(colour), size);
    });
    return drawn;
}

void TWindowSolutionCanvas::DrawArrow(const Vec2& a, const Vec2& b, Real headSize, const LineStyle& style, bool clip,
                                      int parts) {
    OnBoth([&](DrawingSurface& s, DrawingSurface* live) {
        w_.DrawArrow(s, a, b, headSize, style, clip, parts);
        if (live) w_.DrawArrow(*live, a, b, headSize, style, clip, parts);
    });
}

// Both world and pixel ends go to Segment. The results of WorldToPixel are not checked here.
void TWindowSolutionCanvas::DrawWorldSegment(const Vec2& a, const Vec2& b, const LineStyle& style) {
    OnBoth([&](DrawingSurface& s, DrawingSurface* live) {
        TPoint pa, pb;
        w_.WorldToPixel(a, pa);
        w_.WorldToPixel(b, pb);
        s.Segment(a, b, pa, pb, style);
        if (live) live->Segment(a, b, pa, pb, style);
    });
}

void TWindowSolutionCanvas::ForwardTrajectoryPoint(Real previousT, Real t, const Vec3& previous, const Vec3& current,
                                                   const ItemPen& pen) {
    w_.ForwardTrajectoryPoint(previousT, t, previous, current, pen);
}

void TWindowSolutionCanvas::StartTrajectory(int item, InitialPoint& record) { w_.StartTrajectory(item, record); }

// Invalidates only a window that exists. The pause itself runs at the watch step divisor and
// returns what ended it.
int TWindowSolutionCanvas::WatchPause(int delay, PauseEnds ends) {
    // The step just drawn is shown by the paint that the next key poll lets in (a drawing of the
    // scene shows it as far as it is drawn).
    if (w_.IsCreated()) w_.Invalidate(false);
    return w_.WatchedPause(delay, ends, kWatchStepDivisor);
}

// The direction field is drawn by the window on a pass; without one nothing is drawn and 0 is
// returned.
int TWindowSolutionCanvas::DrawDirectionField(int item) { return pass_ ? w_.DrawDirectionField(*pass_, item) : 0; }

// With a pass, the window's trajectory drawer draws the solution and fills `data`. Without a pass
// and without `data` there is nothing to do, and 0 is returned without computing anything.
int TWindowSolutionCanvas::DrawSlopeSolution(int item, InitialPoint& record, std::string* data, int width,
                                             int decimals) {
    if (pass_) return w_.DrawTrajectory(*pass_, item, record, data, width, decimals);
    if (!data) return 0;
    // A table needs no drawing: the window's drawer gets a pass on a scratch picture.
    TMemoryBitmap scratch(1, 1);
    TDC dc(scratch);
    TOsbWing::TSurfacePass pass(w_, dc);
    return w_.DrawTrajectory(pass, item, record, data, width, decimals);
}

// ---- runs ------------------------------------------------------------------------------------

namespace {

// Runs `body` on a solution engine of the window drawing on `surface` (none: nothing is drawn);
// the window's last trajectory point goes through the run.
template <class Body>
int WithEngine(TPlotWin& w, DrawingSurface* surface, TOsbWing::TSurfacePass* pass, bool live, Body body,
               char separator = '\t') {
    // The engine is destroyed before the canvas, and the canvas's destructor then restores any pen
    // still selected.
    TWindowSolutionCanvas canvas(w, surface, pass, live);
    SolutionEngine engine(w.engine, w.Items(), canvas, SolutionSettingsOf(w, separator), SolutionLoopOf(w));
    // The last trajectory point is copied in before the body and back after it, so successive runs
    // continue from where the previous one left it.
    engine.LastTrajectoryPoint = w.trajectories.LastTrajectoryPoint;
    const int result = body(engine);
    w.trajectories.LastTrajectoryPoint = engine.LastTrajectoryPoint;
    return result;
}

// A drawing of the scene on the pass it is given.
template <class Body>
int OnScene(TPlotWin& w, TOsbWing::TSurfacePass& pass, Body body) {
    // Scene drawings are never live: watch mode applies only to new curves drawn through
    // DrawIntoScene, or to a watched level search.
    return WithEngine(w, &pass.Surface(), &pass, false, body);
}

// A new curve drawn into the scene bitmap as the window's loop: then the scene becomes the
// display copy with its overlays (only the tick labels when the run was stopped) and goes to
// the screen, and the document is changed.
template <class Body>
int DrawIntoScene(TPlotWin& w, Body body) {
    auto draw = [&] {
        ShowStatusInTitle(w, kStatusPressS);
        // The bitmaps are brought up to date first: the paints during the run only copy them.
        {
            TMemoryBitmap scratch(1, 1);
            TDC dc(scratch);
            // A 1×1 scratch context is enough because only the bitmaps' refresh is wanted, not its
            // output.
            w.RefreshFromBitmap(dc);
        }
        TMemoryBitmap* scene = w.Layer(kSceneLayer);
        TMemoryBitmap* display = w.Layer(kDisplayLayer);
        int key = 0;
        // If either layer is missing or empty, the curve runs with no surface and no pass.
        // Invalidating the scene layer makes the next paint draw it.
        if (!scene || !display || scene->IsEmpty() || display->IsEmpty()) {
            // No drawing area: the curve is computed (its record fixed) and drawn at the next paint.
            key = WithEngine(w, nullptr, nullptr, false, body);
            w.InvalidateLayer(kSceneLayer);
        } else {
            {
                TDC sceneDc(*scene);
                TOsbWing::TSurfacePass pass(w, sceneDc);
                // Live is set here, so with LiveDrawing on each step is mirrored on the display
                // copy while the scene receives the curve.
                key = WithEngine(w, &pass.Surface(), &pass, true, body);
            }
            // The whole scene is copied over the display copy, wiping whatever the watched steps
            // drew there.
            const TRect area(0, 0, scene->Width(), scene->Height());
            TDC displayDc(*display);
            displayDc.DrawBitmap(area, *scene, area);
            // After an unstopped run the overlays are drawn and their code becomes the result.
            // After a stopped run only the tick labels are drawn, and the stopping key is kept.
            if (key == 0)
                key = w.DrawOverlays(displayDc);
            else {
                TOsbWing::TSurfacePass overlay(w, displayDc);
                w.DrawTickLabels(overlay);
            }
        }
        // The repaint is forced at once so the new curve shows before the call returns; a window
        // not yet created is skipped.
        if (w.IsCreated()) {
            w.Invalidate(false);
            w.UpdateWindow();
        }
        // The document is marked modified and the title refreshed whatever key ended the run, even
        // an S.
        w.SetModified(true);
        w.SetTitle(false);
        return key;
    };
    // Inside another window's run (a time or phase window given its parent's new record) the
    // drawing takes neither the focus nor the mouse capture, which would stop that run.
    if (InLongLoop()) return draw();
    return w.RunAsLoop(draw);
}

}  // namespace

int PlotTrajectoriesOf(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n) {
    return OnScene(w, pass, [n](SolutionEngine& e) { return e.PlotTrajectoriesOf(n); });
}

int PlotTrajectoryFamily(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n) {
    return OnScene(w, pass, [n](SolutionEngine& e) { return e.PlotTrajectoryFamily(n); });
}

int PlotSequenceFamily(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n) {
    return OnScene(w, pass, [n](SolutionEngine& e) { return e.PlotSequenceFamily(n); });
}

int PlotXdotFamily(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n) {
    return OnScene(w, pass, [n](SolutionEngine& e) { return e.PlotXdotFamily(n); });
}

int DrawLevelCurves(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n) {
    // An item number outside the list draws nothing and reports no key.
    if (n < 0 || n > w.LastIndex()) return 0;
    // A search is watched only when the item's Opt57 is set, nothing is being printed, and the
    // window's WatchHeld is off.
    const bool watched = w.Item(n).Opt57 && !w.printing && !w.trajectories.WatchHeld;
    return WithEngine(w, &pass.Surface(), &pass, watched, [&w, n](SolutionEngine& e) {
        LevelSearchWindow search;
        // The search polls keys through the loop environment and gets colours from the window's
        // palette.
        search.PollKey = [&w] { return w.LoopEnvironment().PollKey(w); };
        search.PaletteColour = [&w](int index) { return w.PaletteColour(index); };
        // The search gets a pointer into the window's element colours rather than a copy of the
        // trajectory colour.
        search.DrawingColour = &w.elementColours.index[kTrajectoryElement];
        return DrawLevelCurves(e, w.engine, w.Items(), n, search);
    });
}

int DrawNewTrajectory(TPlotWin& w, int n, const Vec3& p, Real t0, int direction, int width, Real duration) {
    return DrawIntoScene(w, [&](SolutionEngine& e) {
        return e.AddTrajectory(n, p, t0, direction, 0, 1, 2, 0, 0, width, duration);
    });
}

int DrawNewSequence(TPlotWin& w, int n, const Vec3& p, int width, Real lastTerm) {
    return DrawIntoScene(w, [&](SolutionEngine& e) {
        // The record is created by the engine first and then drawn, so a stopped run still leaves
        // the record in the item's list.
        InitialPoint& record = e.NewSequenceRecord(n, p, e.Settings().TrajectoryColour, width, lastTerm);
        return e.PlotSequence(n, record, nullptr, 8, 4);
    });
}

int DrawNewSlopeSolution(TPlotWin& w, int n, const Vec3& p, Real h, int method, int width) {
    return DrawIntoScene(w, [&](SolutionEngine& e) {
        InitialPoint& record = e.NewSlopeRecord(n, p, h, e.Settings().TrajectoryColour, method, width);
        // The slope solution goes through the canvas so the window's own trajectory drawer does
        // the drawing on the scene pass.
        return e.Canvas().DrawSlopeSolution(n, record, nullptr, 8, 4);
    });
}

int DrawTrajectoryRecord(TPlotWin& w, int n, InitialPoint& record) {
    return DrawIntoScene(w, [&](SolutionEngine& e) {
        bool closed = false;
        Real time = 0;
        return e.IntegrateTrajectory(n, record, closed, time, nullptr, 10, 5);
    });
}

int CmRunXdot(TPlotWin& w, int n, const std::string& values, Real t0, Real h, int order, int method, int width) {
    return DrawIntoScene(w, [&](SolutionEngine& e) {
        // The start values are kept both as text and as compiled formulas; the item's usage is
        // marked once the record exists.
        InitialPoint& record = e.NewXdotRecord(n, values, w.CompileValueList(values), t0, h, order, method, width);
        w.MarkItemUsage(n);
        return e.PlotXdotSolution(n, record, nullptr, 10, 5);
    });
}

// Runs with no surface and no pass, so the solution is integrated again without drawing.
int TrajectoryPointAt(TPlotWin& w, int n, InitialPoint& record, Real t, Vec3& out) {
    return WithEngine(w, nullptr, nullptr, false,
                      [&](SolutionEngine& e) { return e.TrajectoryPointAt(n, record, t, out); });
}

int ComputeTrajectoryEnd(TPlotWin& w, int n, InitialPoint& record, Vec3& out, Real& time, bool useRecordEnd,
                         std::int64_t* sharedSteps) {
    return WithEngine(w, nullptr, nullptr, false, [&](SolutionEngine& e) {
        // When `sharedSteps` is given, the engine also draws its steps from that count, letting
        // several calls share one budget.
        e.ShareStepBudget(sharedSteps);
        return e.ComputeTrajectoryEnd(n, record, out, time, useRecordEnd);
    });
}

// The pass is given without a surface, so the test reads pixels but draws nothing. The bool goes
// through WithEngine as an int and back.
bool IsPointAlreadyDrawn(TPlotWin& w, TOsbWing::TSurfacePass& pass, const Vec3& p, const TColor* colour) {
    return WithEngine(w, nullptr, &pass, false, [&](SolutionEngine& e) { return int(e.IsPointAlreadyDrawn(p, colour)); });
}

bool FindSignChange(TPlotWin& w, ExprNode* F, const Vec3& corner, const Vec3& size, Vec3& out) {
    return WithEngine(w, nullptr, nullptr, false,
                      [&](SolutionEngine& e) { return int(e.FindSignChange(F, corner, size, out)); });
}

// The engine's result is not needed, and the body returns 0 only to fit WithEngine.
void SetTrajectoryColour(TPlotWin& w, int n, int colour) {
    WithEngine(w, nullptr, nullptr, false, [&](SolutionEngine& e) {
        e.SetTrajectoryColour(n, colour);
        return 0;
    });
}

void SetTrajectoryPenWidth(TPlotWin& w, int n, int width) {
    WithEngine(w, nullptr, nullptr, false, [&](SolutionEngine& e) {
        e.SetTrajectoryPenWidth(n, width);
        return 0;
    });
}

int WithSolutionEngine(TPlotWin& w, const std::function<int(SolutionEngine&)>& body) {
    return WithEngine(w, nullptr, nullptr, false, body);
}

// The parameter guard and the derived builder live for the whole rebuild. A zero result from the
// rebuild reads as false.
bool RebuildTrajectoryItem(TPlotWin& w, int n) {
    DerivedBuilder builder = WindowDerivedBuilder(w);
    ParamGuard params(w.engine.Params);
    return WithSolutionEngine(w, [&](SolutionEngine& engine) {
               TrajectoryItems items(engine, w.engine, builder, w.Items());
               return items.Rebuild(n) ? 1 : 0;
           }) != 0;
}

void SolveEntry(TPlotWin& w, std::string& buffer, int n, InitialPoint& record, int width, int decimals,
                char separator) {
    // The parameter guard spans the whole fill, so the solving runs inside its scope.
    ParamGuard params(w.engine.Params);
    // A dy/dx solution is tabulated by the window's own drawer, which takes a pass.
    TMemoryBitmap scratch(1, 1);
    TDC dc(scratch);
    TOsbWing::TSurfacePass pass(w, dc);
    WithEngine(
        w, nullptr, &pass, false,
        [&](SolutionEngine& e) {
            e.SolveEntry(buffer, n, record, width, decimals);
            return 0;
        },
        separator);
}

// No pass is needed, so the engine runs with neither surface nor pass, and `separator` reaches its
// settings.
void TabulateIndefiniteIntegral(TPlotWin& w, std::string& buffer, int n, int width, int decimals, char separator) {
    WithEngine(
        w, nullptr, nullptr, false,
        [&](SolutionEngine& e) {
            e.TabulateIndefiniteIntegral(buffer, n, width, decimals);
            return 0;
        },
        separator);
}

}  // namespace marlith
