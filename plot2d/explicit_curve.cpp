// Explicit curves on the drawing surface: see explicit_curve.h.

#include "plot2d/explicit_curve.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/text_helpers.h"
#include "canvas/core/canvas_geometry.h"
#include "canvas/core/drawing_surface.h"
#include "canvas/core/world_view.h"
#include "document/core/item_options.h"
#include "document/plot0_win.h"
#include "document/plot_win.h"
#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "platform/gdi/dc.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/plane_pass.h"
#include "plot2d/scene_samples.h"
#include "plot2d/web_diagram.h"

namespace marlith {

namespace {

// Slots of an explicit item: its function of X and the derivative f'.
constexpr std::size_t kCurveTree = 1;
constexpr std::size_t kSlopeTree = 5;
// Values of an explicit item: the arrow and circle codes at the two ends.
constexpr std::size_t kLowerArrow = 3;
constexpr std::size_t kUpperArrow = 4;
constexpr std::size_t kLowerCircle = 15;
constexpr std::size_t kUpperCircle = 16;
// Room the export path keeps beyond the samples.
constexpr int kPathReserve = 10;

constexpr Real kEpsilon = 1e-16L;

int MarkCode(Real v) { return std::isfinite(v) ? RoundToInt(v) : 0; }

// One end of a drawn member: its point and slope, kept from the last member that evaluated there.
struct CurveEnd {
    Vec2 point;
    Real slope = 0;
};

// The pixel columns of the samples of [a, b] in n steps in a window's view, as IsInView and
// WorldToPixel work them out: the same for every member of a family and for every curve sampled
// over the same range, so they are worked out once and the samples map only their ordinates.
class SampleColumns {
public:
    // Sample i's column: bit kInView when its abscissa lies within the view's range in use,
    // kInArea when within the drawing area, the column itself beside.
    enum : std::uint8_t { kInView = 1, kInArea = 2 };

    void Prepare(const WorldView& v, const DrawingArea& area, Real a, Real b, std::int32_t n) {
        const ViewBox2D& r = v.RectInUse();
        const Key key{a, b, n, r.xLow, r.xHigh, v.corners.xLow, v.pixelsPerUnitX, area.width, area.left};
        if (key == key_ && !flags_.empty()) return;
        key_ = key;
        xs_.assign(std::size_t(n) + 1, 0);
        pixels_.assign(std::size_t(n) + 1, 0);
        flags_.assign(std::size_t(n) + 1, 0);
        ForEachExplicitSample(a, b, n, [&](std::int32_t i, Real x) {
            const bool inView = r.xLow <= x && x <= r.xHigh;
            int column = 0;
            const bool inArea = world_view_detail::MapOffset((x - v.corners.xLow) * v.pixelsPerUnitX, area.width,
                                                             area.left, column);
            xs_[std::size_t(i)] = x;
            pixels_[std::size_t(i)] = column;
            flags_[std::size_t(i)] = std::uint8_t((inView ? kInView : 0) | (inArea ? kInArea : 0));
            return true;
        });
    }
    // Sample i's abscissa, as ForEachExplicitSample gives it.
    Real X(std::int32_t i) const { return xs_[std::size_t(i)]; }
    int Pixel(std::int32_t i) const { return pixels_[std::size_t(i)]; }
    std::uint8_t Flags(std::int32_t i) const { return flags_[std::size_t(i)]; }

private:
    struct Key {
        Real a = 0, b = 0;
        std::int32_t n = -1;
        Real viewLow = 0, viewHigh = 0, cornerLow = 0, pixelsPerUnit = 0;
        int width = 0, left = 0;
        bool operator==(const Key&) const = default;
    };
    Key key_;
    std::vector<Real> xs_;
    std::vector<int> pixels_;
    std::vector<std::uint8_t> flags_;
};

// The columns a member maps its samples with: those of the last range drawn on this thread (a
// scene of many curves over one range maps them once), or columns of its own while another
// drawing holds those (a drawing started from within a drawing's key poll).
class HeldColumns {
public:
    HeldColumns() : columns_(Shared().held ? own_ : Shared().columns) {
        if (&columns_ != &own_) Shared().held = true;
    }
    ~HeldColumns() {
        if (&columns_ != &own_) Shared().held = false;
    }
    HeldColumns(const HeldColumns&) = delete;
    HeldColumns& operator=(const HeldColumns&) = delete;
    SampleColumns& operator*() { return columns_; }

private:
    struct Last {
        SampleColumns columns;
        bool held = false;
    };
    static Last& Shared() {
        thread_local Last last;
        return last;
    }
    SampleColumns own_;
    SampleColumns& columns_;
};

class ExplicitRun {
public:
    ExplicitRun(TPlotWin& w, DrawingSurface& s, PlotItem& item, const ExplicitDrawOptions& o, const LineStyle& style)
        : w_(w), s_(s), item_(item), options_(o), style_(style), loop_(w.DrawingLoop()),
          curve_(item.Trees[kCurveTree].get()) {}

    // Member over [a, b] in n steps; false when it was stopped by S.
    bool Member(int item, Real a, Real b, std::int32_t n) {
        ExprResetIntegrals(item_.Trees[kCurveTree].get(), OpLetterX);
        CurveTrace trace(w_, s_, style_, DrawnAsDots(item_));
        // An export keeps the samples and a few more; points beyond are dropped.
        trace.Begin(CurveRun{int(std::min<std::int64_t>(std::int64_t(n) + kPathReserve, kMaxExportPathPoints)), 0});
        FormulaEngine& e = w_.engine;
        // The samples are evaluated a row at a time, then drawn point by point. A window that
        // carries its points through a map evaluates the map between two samples (setting
        // letters the curve may read): there the row is one sample long. So it is for a formula
        // whose runs may be long (a sum, an integral): S is taken after each of them.
        const std::size_t rowLength = MapsPoints() || !curve_.RunsCheaply() ? 1 : kRow;
        // Where the window's transform leaves points as they are (no logarithmic axes, no
        // mapping) and the curve is a line, each sample's view test and pixel are worked out
        // here as CurveTrace::Add works them out.
        const bool asTheyAre = w_.view.logAxes <= 0 && !MapsPoints() && !DrawnAsDots(item_);
        const WorldView& view = w_.view;
        const ViewBox2D& rect = view.RectInUse();
        const DrawingArea area = w_.Area();
        HeldColumns held;
        SampleColumns& columns = *held;
        if (asTheyAre) columns.Prepare(view, area, a, b, n);
        Real xs[kRow], ys[kRow];
        std::uint8_t flags[kRow];
        std::size_t count = 0;
        std::int32_t first = 0;
        bool stopped = false;
        const auto drawRow = [&] {
            curve_.RunRow(e, ParamIndexX, xs, count, ys, flags);
            for (std::size_t j = 0; j < count; ++j) {
                const std::int32_t i = first + std::int32_t(j);
                const Real x = xs[j], y = ys[j];
                const bool defined = (flags[j] & EvalProgram::RowDefined) != 0;
                // A jump is a change of piece since the previous sample; the first sample has none
                // (the engine's memory then holds some earlier evaluation's piece).
                const bool good = defined && ((flags[j] & EvalProgram::RowJumped) == 0 || i == 0);
                const bool atEnd = i == 0 || i == n;
                if (defined && atEnd) {
                    CurveEnd& end = i == 0 ? lower : upper;
                    end.point = Vec2(x, y);
                    if (good) {
                        Real slope = 0;
                        ExprNode* slopeTree = item_.Trees[kSlopeTree].get();
                        const bool has = slopeTree && e.EvaluateAt(slopeTree, ParamIndexX, x, slope);
                        if (has && !options_.noDerivatives) end.slope = slope;
                    }
                }
                if (asTheyAre) {
                    const std::uint8_t column = columns.Flags(i);
                    if (good && (column & SampleColumns::kInView) != 0 && rect.yLow <= y && y <= rect.yHigh) {
                        TPoint px;
                        px.x = columns.Pixel(i);
                        const bool inY = world_view_detail::MapOffset((view.corners.yHigh - y) * view.pixelsPerUnitY,
                                                                      area.height, area.top, px.y);
                        trace.AddInView(Vec2(x, y), px, inY && (column & SampleColumns::kInArea) != 0);
                    } else {
                        trace.Break();
                    }
                } else {
                    trace.Add(Vec2(x, y), good);
                }
                const int k = loop_.Poll();
                if (k != 0) key = k;
                if (k == kStopKey) {
                    // The letter where the drawing stopped, as after a sample at a time.
                    Complex& letter = e.Params.values[ParamIndexX];
                    letter.re = x;
                    letter.im = 0;
                    stopped = true;
                    return false;
                }
            }
            count = 0;
            return true;
        };
        const auto sample = [&](std::int32_t i, Real x) {
            if (count == 0) first = i;
            xs[count++] = x;
            // The first sample goes alone: its slope is evaluated before the second sample.
            if (count < rowLength && i != 0 && i != n) return true;
            return drawRow();
        };
        if (asTheyAre) {
            // The abscissas the columns were worked out for: the samples' own.
            for (std::int32_t i = 0; i <= n && sample(i, columns.X(i)); ++i) {
            }
        } else {
            ForEachExplicitSample(a, b, n, sample);
        }
        trace.End();
        if (!stopped && item_.Opt60 && options_.webDiagram) {
            s_.Save();
            const int k = options_.webDiagram(s_, item);
            s_.Restore();
            if (k != 0) key = k;
            stopped = k == kStopKey;
        }
        return !stopped;
    }

    CurveEnd lower, upper;
    int key = 0;

private:
    // Samples evaluated at a time.
    static constexpr std::size_t kRow = 64;

    // Whether the window carries its points through a mapping item (the engine evaluates its
    // formulas between two samples).
    bool MapsPoints() const {
        return w_.view.logAxes <= 0 && w_.pointTransform.UsesPointTransform && w_.doc.activeMapItem >= 0 &&
               w_.doc.activeMapItem <= w_.LastIndex();
    }

    TPlotWin& w_;
    DrawingSurface& s_;
    PlotItem& item_;
    const ExplicitDrawOptions& options_;
    LineStyle style_;
    LoopControl loop_;
    EvalProgram curve_;
};

int DeviceWidth(const ExplicitDrawOptions& o, int r) { return o.deviceWidth ? o.deviceWidth(r) : r; }

}  // namespace

void DrawEndPoint(TPlotWin& w, DrawingSurface& s, Vec2 p, int code, const LineStyle& pen, int radius) {
    if (code == 0) return;
    TPoint px;
    if (!w.WorldToPixel(p, px)) return;
    const TColor colour = w.CreateColourPen(pen.ColourIndex, pen.Width, std::int16_t(pen.LineType)).Color();
    const TColor background = w.ElementColour(0);
    s.Save();
    s.SelectBrush(SurfaceBrush{code > 0 ? colour : background, false});
    s.Marker(p, px, kMarkerFilledCircle, radius, pen);
    if (code < 0 && radius > 1) {
        // The inside of the ring in the background's colour, on every output alike.
        s.SelectPen(SurfacePen{background, 1, LineSolid});
        const std::int16_t inside = w.elementColours.index[0];
        s.Marker(p, px, kMarkerFilledCircle, radius - 1, LineStyle{inside, 1, LineSolid});
    }
    s.Restore();
}

void DrawEndArrow(TPlotWin& w, DrawingSurface& s, Vec2 tip, int code, Vec2 direction, const LineStyle& pen, int size) {
    if (code == 0) return;
    const DrawingArea area = w.Area();
    Real length = std::sqrt(3.0L) * size * w.view.unitsPerPixelX;
    if (area.metafile) length *= area.printScale;
    Vec2 left, right;
    if (!ArrowheadPoints(direction, length, w.view.aspect, left, right)) return;
    Vec2 d = direction;
    if (!Vec2SetLength(d, w.view.unitsPerPixelX)) return;
    SurfaceArrowhead head;
    head.tip = tip;
    head.direction = d;
    head.length = length;
    head.left = {tip.x + left.x, tip.y + left.y};
    head.right = {tip.x + right.x, tip.y + right.y};
    head.filled = code > 0;
    w.WorldToPixel(head.left, head.pixels[0]);
    w.WorldToPixel(tip, head.pixels[1]);
    w.WorldToPixel(head.right, head.pixels[2]);
    const TColor colour = w.CreateColourPen(pen.ColourIndex, pen.Width, std::int16_t(pen.LineType)).Color();
    s.Save();
    s.SelectBrush(SurfaceBrush{code > 0 ? colour : w.ElementColour(0), false});
    s.Arrowhead(head, pen);
    s.Restore();
}

namespace {

// The part of an explicit item's interval that is drawn: a locked interval cut to the view (an
// end cut off gets no marks), and the steps a member asks for over it at the item's density.
struct ExplicitSpan {
    Real a = 0, b = 0;
    bool lowerMarks = false, upperMarks = false;
    std::int32_t steps = 0;
};

ExplicitSpan SpanOf(const TPlotWin& w, const PlotItem& item, bool rangeWindow) {
    ExplicitSpan span;
    span.a = item.RangeFrom.re;
    span.b = item.RangeTo.re;
    const bool locked = item.RangeLocked && !item.Opt59 && !rangeWindow;
    const ViewBox2D& corners = w.view.corners;
    if (locked) {
        if (span.b < corners.xLow + kEpsilon || span.a > corners.xHigh - kEpsilon) return span;
        span.lowerMarks = !(span.a < corners.xLow);
        if (!span.lowerMarks) span.a = corners.xLow;
        span.upperMarks = !(span.b > corners.xHigh);
        if (!span.upperMarks) span.b = corners.xHigh;
    }
    // An interval that is not finite, or a density of 0 (a damaged file can hold one), asks for
    // no steps: nothing is drawn.
    if (!std::isfinite(span.a) || !std::isfinite(span.b)) return span;
    span.steps = ExplicitStepCount(item.StepDivisor, w.Area().width, item.RangeLocked != 0, span.a, span.b,
                                   w.view.halfWidth);
    return span;
}

}  // namespace

SampleRequest ExplicitSampleRequest(const TPlotWin& w, int n, bool rangeWindow) {
    const PlotItem& item = w.Item(n);
    if (!item.Trees[kCurveTree]) return {};
    return {SpanOf(w, item, rangeWindow).steps, FamilyMemberCount(w, n)};
}

int DrawExplicitOn(TPlotWin& w, DrawingSurface& s, int n, const ExplicitDrawOptions& options) {
    PlotItem& item = w.Item(n);
    if (!item.Trees[kCurveTree]) return 0;
    const ExplicitSpan span = SpanOf(w, item, options.rangeWindow);
    const Real a = span.a, b = span.b;
    const bool lowerMarks = span.lowerMarks, upperMarks = span.upperMarks;
    // A dense scene is held to the budget of samples.
    const std::int32_t steps = BudgetedSteps(span.steps, w.Area().width, DrawingStepLevel(w, options));
    if (steps < 1) return 0;

    const LineStyle style = ItemLineStyle(w, item);
    FormulaEngine& e = w.engine;
    s.Save();
    SelectStylePen(w, s, style);
    e.WatchJumps = item.Hollow == 0;

    ExplicitRun run(w, s, item, options, style);
    const int key = ForEachFamilyMember(w, n, options, [&] {
        run.Member(n, a, b, steps);
        return run.key;
    });
    const bool stopped = key == kStopKey;
    if (!stopped) {
        if (lowerMarks) {
            const int circle = MarkCode(item.Values[kLowerCircle]);
            const int arrow = MarkCode(item.Values[kLowerArrow]);
            DrawEndPoint(w, s, run.lower.point, circle, style, DeviceWidth(options, std::abs(circle)));
            DrawEndArrow(w, s, run.lower.point, arrow, Vec2(-1, -run.lower.slope), style,
                         DeviceWidth(options, std::abs(arrow)));
        }
        if (upperMarks) {
            const int circle = MarkCode(item.Values[kUpperCircle]);
            const int arrow = MarkCode(item.Values[kUpperArrow]);
            DrawEndPoint(w, s, run.upper.point, circle, style, DeviceWidth(options, std::abs(circle)));
            DrawEndArrow(w, s, run.upper.point, arrow, Vec2(1, run.upper.slope), style,
                         DeviceWidth(options, std::abs(arrow)));
        }
    }
    s.Restore();
    e.WatchJumps = true;
    return run.key;
}

int DrawExplicit(TPlotWin& w, TPlanePass& pass, int n) { return DrawExplicitOn(w, pass.Surface(), n, pass.Options()); }

}  // namespace marlith
