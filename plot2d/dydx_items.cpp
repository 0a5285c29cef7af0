// Differential equations of the plane on the drawing surface: see dydx_items.h.

#include "plot2d/dydx_items.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "canvas/canvas_dc.h"
#include "canvas/core/canvas_geometry.h"
#include "canvas/core/drawing_surface.h"
#include "canvas/osb_wing.h"
#include "document/core/data_lines.h"
#include "document/core/projection.h"
#include "document/loop_environment.h"
#include "document/plot_win.h"
#include "formula/core/params.h"
#include "analysis/core/solution_engine.h"
#include "analysis/solution_window.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "plot2d/core/dydx_step.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/plane_pass.h"
#include "plot2d/plot_layers_2d.h"

namespace marlith {

namespace {

constexpr std::size_t kSlopeTree = 2;
constexpr std::size_t kXPrimeTree = 0, kYPrimeTree = 1, kRestrictionTree = 3;
constexpr int kFieldSlopes = 1, kFieldArrows = 2;
constexpr Real kEpsilon = 1e-16L;
constexpr Real kTolerance = 1e-13L;
// e^42: beyond this ratio of its components a direction counts as vertical.
const Real kHuge = std::exp(42.0L);
// Points of an export path of a solution at a time.
constexpr int kSolutionPathPoints = 2000;
// The layer of the display copy.
constexpr int kDisplayLayer = 0;
// The most grid nodes of one field (four elements each): far beyond the 100 rows the item's
// dialog allows.
constexpr std::int64_t kMostFieldNodes = std::int64_t(1) << 16;

// The programs of an item's field. In a logarithmic-axes window they run on copies of the
// item's trees that take the window's coordinates (the decimal logarithms on a log axis) and
// give the field in them.
struct FieldPrograms {
    FieldPrograms(TPlotWin& w, PlotItem& item)
        : dydx(item.Type == kItemOdeDyDx), logX(w.view.LogX()), logY(w.view.LogY()),
          fxCopy(LogCopy(w, item, kXPrimeTree, 'X')), fyCopy(LogCopy(w, item, kYPrimeTree, 'Y')),
          restrictionCopy(item.HasCondition && !dydx ? LogCopy(w, item, kRestrictionTree, 0) : nullptr),
          slope(item.Trees[kSlopeTree].get()), fx(Chosen(fxCopy, item, kXPrimeTree)),
          fy(Chosen(fyCopy, item, kYPrimeTree)),
          restriction(item.HasCondition && !dydx ? Chosen(restrictionCopy, item, kRestrictionTree) : nullptr) {}
    bool dydx, logX, logY;
    ExprTree fxCopy, fyCopy, restrictionCopy;
    EvalProgram slope, fx, fy, restriction;

    ExprTree LogCopy(TPlotWin& w, PlotItem& item, std::size_t tree, char channel) const {
        if (dydx || !(logX || logY)) return nullptr;
        return CloneTreeForLogAxes(w.engine, logX, logY, item.Trees[tree].get(), channel);
    }
    ExprNode* Chosen(const ExprTree& copy, PlotItem& item, std::size_t tree) const {
        return logX || logY ? copy.get() : item.Trees[tree].get();
    }

    // The field's direction at p (X and Y set to it): (1, slope) normalised for a dy/dx item, the
    // vector (x', y') otherwise.
    bool At(FormulaEngine& e, Vec2 p, Vec2& v) {
        e.SetParam(ParamIndexY, p.y);
        if (dydx) {
            Real m = 0;
            if (!slope.Tree() || !slope.RunAt(e, ParamIndexX, p.x, m)) return false;
            v = Vec2(1, m);
            return Vec2Normalize(v);
        }
        if (!fx.Tree() || !fy.Tree() || !fx.RunAt(e, ParamIndexX, p.x, v.x) || !fy.RunAt(e, ParamIndexX, p.x, v.y)) {
            v = Vec2(0, 0);
            return false;
        }
        return true;
    }
    // Where a restricted field is drawn.
    bool Allowed(FormulaEngine& e) {
        if (!restriction.Tree()) return true;
        return restriction.Run(e) && restriction.Tree()->value.re >= kEpsilon;
    }
};

// The grid of an item's field: its rectangle, centre and steps.
struct FieldGrid {
    ViewBox2D box;
    Vec2 centre;
    Real dx = 0, dy = 0;
    bool valid = false;
};

// Whether the window is the range window of a mapping pair, whose points are the images of the
// domain's.
bool MappedWindow(const TPlotWin& w) { return w.windowKind.IsRangeWindow && w.view.logAxes == 0; }

FieldGrid GridOf(TPlotWin& w, const PlotItem& item) {
    FieldGrid g;
    const ViewBox2D& v = w.view.corners;
    g.centre = Vec2(w.view.centreX, w.view.centreY);
    if (w.view.logAxes > 0) {
        // The data rectangle, without the margins of the tick labels.
        g.box = w.view.gridRange;
        g.centre = Vec2((g.box.xLow + g.box.xHigh) / 2, (g.box.yLow + g.box.yHigh) / 2);
    } else if (MappedWindow(w)) {
        // The grid of the domain, as last drawn there, about the centre it had there (this
        // window's view centre is a point of the image plane); its elements are mapped.
        g.box = ViewBox2D(item.BoxMin.x, item.BoxMax.x, item.BoxMin.y, item.BoxMax.y);
        g.centre = Vec2((g.box.xLow + g.box.xHigh) / 2, (g.box.yLow + g.box.yHigh) / 2);
    } else {
        g.box = ViewBox2D(v.xLow + kEpsilon, v.xHigh - kEpsilon, v.yLow + kEpsilon, v.yHigh - kEpsilon);
    }
    const DrawingArea area = w.Area();
    // A grid without rows (a damaged file can hold one) has no steps.
    if (item.FieldDensity < 1 || area.width < 1 || !(w.view.halfHeight > 0)) return g;
    g.dy = (g.box.yHigh - g.box.yLow) / item.FieldDensity;
    // Cells square in pixels.
    g.dx = g.dy * (area.height * w.view.halfWidth) / (area.width * w.view.halfHeight);
    g.valid = g.dx > 0 && g.dy > 0 && std::isfinite(g.dx) && std::isfinite(g.dy) && std::isfinite(g.centre.x) &&
              std::isfinite(g.centre.y);
    return g;
}

// Calls visit(p) at the four mirrored points of every node, column by column from the centre
// out, until it returns false (each point runs the field's formulas: the callers take a key after
// each). At most kMostFieldNodes nodes: grid rows read from a file, or a centre far from the
// grid's rectangle, end there.
template <class Visit>
void WalkGrid(const FieldGrid& g, Visit&& visit) {
    const Vec2 c = g.centre;
    std::int64_t nodes = 0;
    for (std::int64_t i = 0;; ++i) {
        const Real x = c.x - Real(i) * g.dx;
        if (!(x > g.box.xLow)) return;
        for (std::int64_t j = 0;; ++j) {
            const Real y = c.y - Real(j) * g.dy;
            if (!(y > g.box.yLow)) break;
            if (++nodes > kMostFieldNodes) return;
            const Real mx = 2 * c.x - x, my = 2 * c.y - y;
            if (!visit(Vec2(x, y)) || !visit(Vec2(mx, y)) || !visit(Vec2(mx, my)) || !visit(Vec2(x, my))) return;
        }
    }
}

void FieldElement(TPlotWin& w, DrawingSurface& s, PlotItem& item, FieldPrograms& f, Vec2 p, const LineStyle& pen,
                  const Real* largest) {
    FormulaEngine& e = w.engine;
    Vec2 v;
    if (!f.At(e, p, v)) return;
    Real length = item.FieldScale;
    if (largest && !f.dydx) length = length * std::sqrt(v.x * v.x + v.y * v.y) / *largest;
    if (std::fabs(v.x) + std::fabs(v.y) < kTolerance) return;
    if (!f.Allowed(e)) return;
    if (MappedWindow(w)) {
        // The direction carried through the mapping: the images of p and of a point a tenth of a
        // pixel from it along the field.
        const Real k = 0.1L * w.view.unitsPerPixelX / std::sqrt(v.x * v.x + v.y * v.y);
        Vec2 from = p, to(p.x + k * v.x, p.y + k * v.y);
        if (!w.TransformPoint(from) || !w.TransformPoint(to)) return;
        v = Vec2(to.x - from.x, to.y - from.y);
        p = from;
        if (!(std::fabs(v.x) + std::fabs(v.y) > 0) || !std::isfinite(v.x) || !std::isfinite(v.y)) return;
    }
    const Real aspect = w.view.aspect;
    Real u = 0, h = 0;
    if (std::fabs(v.x) < kTolerance || std::fabs(v.y) > std::fabs(v.x) * kHuge * aspect) {
        h = length;
    } else {
        const Real slope = v.y / (v.x * aspect);
        u = length / std::sqrt(1 + slope * slope);
        h = u * slope;
    }
    Vec2 d(u * w.view.unitsPerPixelX, h * w.view.unitsPerPixelY);
    if (item.FieldType == kFieldArrows && (u * v.x < 0 || h * v.y < 0)) d = Vec2(-d.x, -d.y);
    if (item.FieldType == kFieldSlopes) {
        Vec2 a(p.x + d.x, p.y + d.y), b(p.x - d.x, p.y - d.y);
        if (!w.IsInView(a)) a = p;
        if (!w.IsInView(b)) b = p;
        DrawWorldSegment(w, s, a, b, pen);
        return;
    }
    const Vec2 tip(p.x + d.x, p.y + d.y);
    if (f.dydx || !w.IsInView(tip)) return;
    w.DrawArrow(s, p, tip, 0.3L * length * w.view.unitsPerPixelX, pen, false, 3);
}

// The largest field length over the grid, or over the part walked when a key ended the walk
// early (any key does; it is not passed on). `stopped` when that key was S, which ends the
// drawing.
Real LargestOnGrid(TPlotWin& w, PlotItem& item, const FieldGrid& g, bool& stopped) {
    FieldPrograms f(w, item);
    Real largest = 0;
    stopped = false;
    WalkGrid(g, [&](Vec2 p) {
        Vec2 v;
        if (f.At(w.engine, p, v)) largest = std::max(largest, v.x * v.x + v.y * v.y);
        const int key = PollDrawingKey(w);
        stopped = key == kStopKey;
        return key == 0;
    });
    return std::sqrt(largest);
}

}  // namespace

int DyDxStep(TPlotWin& w, EvalProgram& slope, int method, Vec2& p, Real h, bool stopBeforeAsymptote) {
    FormulaEngine& e = w.engine;
    auto f = [&](Real x, Real y, Real& m) {
        e.SetParam(ParamIndexY, y);
        return slope.Tree() && slope.RunAt(e, ParamIndexX, x, m);
    };
    return DyDxStep(f, method, p, h, stopBeforeAsymptote);
}

int ClassifyAgainstView(const TPlotWin& w, Vec2 p) { return ClassifyAgainstView(w.view.corners, p); }

int DrawTrajectory(TPlotWin& w, DrawingSurface* s, int n, InitialPoint& record, std::string* data, int width,
                   int decimals, const DyDxOptions& options) {
    PlotItem& item = w.Item(n);
    EvalProgram slope(item.Trees[kSlopeTree].get());
    if (!slope.Tree()) return 0;
    const LineStyle style = ColourLineStyle(w, record.Pen.Colour, record.Pen.Width, record.Pen.LineType);
    std::int64_t budget = kMaxDyDxSteps;
    if (data && record.End >= 2) budget = std::min<std::int64_t>(RoundToInt(std::min<Real>(record.End, kMaxDyDxSteps)), kMaxDyDxSteps);
    const bool stopAtEdge = item.Flag52 != 0;
    Vec2 p(record.Start.x, record.Start.y);
    auto shownOf = [&](Vec2 q, int& where) {
        where = w.TransformPoint(q) ? ClassifyAgainstView(w, q) : kBesideView;
        return q;
    };
    int where = kInView;
    Vec2 shown = shownOf(p, where);
    if (!data && !(where == kInView || (where == kAboveOrBelowView && !stopAtEdge))) return 0;
    if (data) DataLineCode(*data, kLinePlane, width, decimals, nullptr, Vec3(p.x, p.y, 0), '\t');
    // A table draws nothing.
    if (data) s = nullptr;
    DrawingSurface* live = options.watch ? options.live : nullptr;
    bool drawing = where == kInView;
    std::optional<CurveTrace> trace;
    if (s) {
        s->Save();
        SelectStylePen(w, *s, style);
        trace.emplace(w, *s, style, false);
        trace->Begin(kSolutionPathPoints);
        if (drawing) trace->Add(shown, true, false);
    }
    if (live) {
        live->Save();
        SelectStylePen(w, *live, style);
    }
    LoopControl loop = w.DrawingLoop();
    int key = 0;
    for (std::int64_t count = 0; count < budget; ++count) {
        if (DyDxStep(w, slope, record.Method, p, record.Step, options.stopBeforeAsymptote) != kDyDxStepTaken) break;
        const Vec2 previous = shown;
        shown = shownOf(p, where);
        if (data) {
            DataLineCode(*data, kLinePlane, width, decimals, nullptr, Vec3(p.x, p.y, 0), '\t');
        } else {
            if (where == kBesideView || (where == kAboveOrBelowView && stopAtEdge)) break;
            if (drawing && where != kInView) {
                if (trace) trace->Break();
                drawing = false;
            } else if (drawing || where == kInView) {
                // A solution that left through the top or bottom comes back as a new piece.
                if (trace) trace->Add(shown, true, false);
                if (live && drawing) {
                    DrawWorldSegment(w, *live, previous, shown, style);
                    if (options.showLive) options.showLive();
                }
                drawing = true;
            }
        }
        const int k = loop.Poll();
        if (k != 0) key = k;
        if (k == kStopKey) break;
        if (options.watch && options.pause) {
            const int paused = options.pause(options.delay);
            if (paused != 0) key = paused;
            if (paused == kStopKey) break;
        }
    }
    if (trace) {
        trace->End();
        s->Restore();
    }
    if (live) live->Restore();
    return key;
}

int DrawTrajectory(TPlotWin& w, TOsbWing::TSurfacePass& pass, int n, InitialPoint& record, std::string* data,
                   int width, int decimals, bool stopBeforeAsymptote) {
    DyDxOptions options;
    options.stopBeforeAsymptote = stopBeforeAsymptote;
    options.watch = w.trajectories.LiveDrawing;
    options.delay = w.trajectories.TrajectoryDelay;
    options.pause = [&w](int delay) { return w.WatchedPause(delay, PauseEnds::AtStop, kWatchStepDivisor); };
    // In watch mode every step also goes to the display copy, shown at once.
    TMemoryBitmap* display = options.watch ? w.Layer(kDisplayLayer) : nullptr;
    std::optional<TDC> displayDc;
    std::optional<TDeviceSurface> live;
    const CanvasState state = w.State();
    const CanvasTools tools = w.Tools();
    if (display && !display->IsEmpty() && !data) {
        displayDc.emplace(*display);
        live.emplace(*displayDc, tools, state.view, state.area);
        options.live = &*live;
        options.showLive = [&w] {
            w.Invalidate(false);
            w.UpdateWindow();
        };
    }
    return DrawTrajectory(w, &pass.Surface(), n, record, data, width, decimals, options);
}

Real FieldScale(TPlotWin& w, int n, Vec2 centre, Real dx, Real dy, const ViewBox2D& box) {
    FieldGrid g;
    g.box = box;
    g.centre = centre;
    g.dx = dx;
    g.dy = dy;
    if (!(dx > 0 && dy > 0)) return 0;
    bool stopped = false;
    return LargestOnGrid(w, w.Item(n), g, stopped);
}

void DrawFieldSegment(TPlotWin& w, DrawingSurface& s, int n, Vec2 p, const LineStyle& pen, const Real* largest) {
    PlotItem& item = w.Item(n);
    FieldPrograms f(w, item);
    FieldElement(w, s, item, f, p, pen, largest);
}

int DrawSlopeFieldOn(TPlotWin& w, DrawingSurface& s, int n) {
    PlotItem& item = w.Item(n);
    if (w.viewState.Dimension != 2 || w.viewState.ProjectionMode != kProjectXY) return 0;
    if (item.FieldType < kFieldSlopes) return 0;
    if (item.Type != kItemOdeDyDx && item.Type != kItemOdeDxDt) return 0;
    Real length = item.FieldLength;
    if (item.Mode32 > 0 && item.Mode32 < ParamCount) length = RoundToInt(10 * w.GetParam(item.Mode32));
    if (item.FieldType == kFieldSlopes) length /= 2;
    const DrawingArea area = w.Area();
    if (area.printing || area.metafile) length *= area.printScale;
    item.FieldScale = length;
    if (length < 2) return 0;
    const FieldGrid g = GridOf(w, item);
    if (!g.valid) return 0;
    item.BoxMin.x = g.box.xLow;
    item.BoxMin.y = g.box.yLow;
    item.BoxMax.x = g.box.xHigh;
    item.BoxMax.y = g.box.yHigh;
    Real largest = 0;
    const bool scaled = item.FieldType == kFieldArrows && item.Opt55 && item.Type == kItemOdeDxDt;
    bool stopped = false;
    if (scaled) largest = LargestOnGrid(w, item, g, stopped);
    if (stopped) return kStopKey;
    int key = 0;
    const Real* byLargest = scaled && largest > kTolerance ? &largest : nullptr;
    const LineStyle pen = ColourLineStyle(w, item.SubKind, item.Pen.Width, item.Pen.LineType);
    s.Save();
    SelectStylePen(w, s, pen);
    FieldPrograms f(w, item);
    // Any key ends the field.
    WalkGrid(g, [&](Vec2 p) {
        FieldElement(w, s, item, f, p, pen, byLargest);
        key = PollDrawingKey(w);
        return key == 0;
    });
    s.Restore();
    return key;
}

int DrawDyDxOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options, const DyDxOptions& dydx) {
    ExplicitDrawOptions quiet = options;
    quiet.showMember = nullptr;
    return ForEachFamilyMember(w, n, quiet, [&] {
        int result = 0;
        for (InitialPoint* r = w.Item(n).SubCurves.get(); r && result == 0; r = r->Next)
            result = DrawTrajectory(w, &s, n, *r, nullptr, 8, 4, dydx);
        if (result == 0) result = DrawSlopeFieldOn(w, s, n);
        return result;
    });
}

int DrawDyDx(TPlotWin& w, TPlanePass& pass, int n, bool stopBeforeAsymptote) {
    DyDxOptions dydx;
    dydx.stopBeforeAsymptote = stopBeforeAsymptote;
    return DrawDyDxOn(w, pass.Surface(), n, pass.Options(), dydx);
}

int TPlotCWin::DrawDirectionField(TSurfacePass& pass, int n) {
    if (n < 0 || n > LastIndex()) return 0;
    return DrawSlopeFieldOn(*this, pass.Surface(), n);
}

int StartDyDxTrajectory(TPlotWin& w, int n, Real x, Real y, Real, Real h, int method, int width) {
    return DrawNewSlopeSolution(w, n, Vec3(x, y, 0), h, method, width);
}

}  // namespace marlith
