// Drawing and tabulating intrinsic curves: the runs of document/core/intrinsic_curves.h handed
// point by point to the curve primitives on the window's surface (the points as a curve of the
// surface, whose legs the primitives stroke) and to the table's data lines.

#include "document/core/item_options.h"
#include "document/plot_win.h"

#include "canvas/core/drawing_surface.h"
#include "document/core/data_lines.h"
#include "document/core/intrinsic_curves.h"
#include "document/core/item_kinds.h"
#include "document/loop_environment.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"

namespace marlith {

namespace {

// Points of one piece of an exported curve; a longer curve goes on in the next piece. The legs
// are the window's clipped steps.
constexpr CurveRun kIntrinsicRun{2000, 2000, false};
// Room the separator line of a table needs besides itself.
constexpr std::size_t kSeparatorRoom = 200;
// Columns of each data line are separated by tabs.
constexpr char kColumnSeparator = '\t';

// What both runs share: the window, where they draw, the item's style and the data lines.
class IntrinsicRun : public IntrinsicPathSink {
public:
    IntrinsicRun(TPlotWin& w, DrawingSurface* s, const PlotItem& item, std::string* buffer, int width, int decimals)
        : w_(w), s_(s), item_(item), buffer_(buffer), width_(width), decimals_(decimals) {
        // Drawing in black forces colour index 0; otherwise the pen colour is mapped through the
        // window's effective colour index.
        const std::int16_t colour = w.drawInBlack ? std::int16_t(0) : w.EffectiveColourIndex(item.Pen.Colour);
        style_ = LineStyle{colour, item.Pen.Width, item.Pen.LineType};
        // When ProjectionMode equals Dimension + 9, steps are drawn by the against-s step methods
        // instead of being collected into the surface curve.
        againstS_ = w.viewState.ProjectionMode == w.viewState.Dimension + 9;
    }

    // Selects the item's pen and begins the curve with the comment of the run.
    void Begin(const char* comment) {
        // With no surface, tabulating only, Begin and End do nothing and a run only writes data
        // lines.
        if (!s_) return;
        // Save comes before selecting the pen so that End's Restore puts back the surface's
        // earlier state; Begin and End must be paired.
        s_->Save();
        const TPen device = w_.CreateColourPen(style_.ColourIndex, style_.Width, std::int16_t(style_.LineType));
        s_->SelectPen({device.Color(), device.Width(), style_.LineType});
        s_->BeginCurve(style_, kIntrinsicRun);
        s_->Comment(comment);
    }
    void End() {
        if (!s_) return;
        s_->EndCurve();
        s_->Restore();
    }

protected:
    void DataLine(int code, Real s, Vec3 p) {
        // With no buffer, drawing only, no text is produced.
        if (!buffer_) return;
        Vec2 xy(p.x, p.y);
        // x and y are converted back from log coordinates before tabulating, so the table shows
        // user values; z passes unchanged.
        w_.FromLogCoordinates(xy);
        DataLineCode(*buffer_, code, width_, decimals_, &s, Vec3(xy.x, xy.y, p.z), kColumnSeparator);
    }
    // A point of the curve.
    void AddToPath(const Vec2& image) {
        TPoint px;
        const bool inArea = w_.WorldToPixel(image, px);
        // Callers reach this only with a surface; s_ must not be null here.
        s_->CurveTo(image, px, inArea);
    }
    void Break() {
        // Clearing drawn_ makes the next accepted point start a new piece without a segment from
        // the previous one.
        drawn_ = false;
        if (s_) s_->BreakCurve();
    }

    TPlotWin& w_;
    DrawingSurface* s_;
    const PlotItem& item_;
    std::string* buffer_;
    int width_, decimals_;
    LineStyle style_;
    bool againstS_ = false;
    bool drawn_ = false;
    Vec2 previousImage_;
    Real previousS_ = 0;
};

class PlaneRun : public IntrinsicRun {
public:
    using IntrinsicRun::IntrinsicRun;

    void StartPoint(Real s, const Vec3& p) override {
        Vec2 q(p.x, p.y);
        // The start point is only tabulated, never drawn, and is skipped when out of view or when
        // the plane transform fails.
        if (w_.IsInView(q) && w_.TransformPlanePoint(q)) DataLine(kLinePlaneTime, s, Vec3(q.x, q.y, 0));
    }

    void StepPoint(Real s, const Vec3& p) override {
        const Vec2 P(p.x, p.y);
        Vec2 q = P;
        // The view test uses the raw point P, while drawing and tabulating use the transformed q;
        // either failing breaks the curve.
        if (!w_.IsInView(P) || !w_.TransformPlanePoint(q)) {
            Break();
            return;
        }
        const Vec2 image = Image(s, q);
        if (s_) {
            // Dot items draw each point on its own and add nothing to the path.
            if (DrawnAsDots(item_))
                w_.DrawDot(*s_, q, style_.ColourIndex, 0);
            else if (againstS_) {
                // A segment needs a previous point, so the first point after a break only records
                // previousS_ and previousP_.
                if (drawn_) w_.DrawIntrinsicStepAgainstS2D(*s_, previousS_, P, previousP_, style_);
            } else {
                if (drawn_) {
                    // previous is a copy, so the segment call cannot change previousImage_ through
                    // it; current is scratch output.
                    Vec2 current, previous = previousImage_;
                    w_.DrawIntrinsicSegment2D(*s_, q, current, previous);
                }
                AddToPath(image);
            }
        }
        // A data line is written for each accepted point whether or not there is a surface.
        DataLine(kLinePlaneTime, s, Vec3(q.x, q.y, 0));
        // Only accepted points update the remembered state; rejected ones return before this.
        previousImage_ = image;
        previousS_ = s;
        previousP_ = P;
        drawn_ = true;
    }

private:
    // Where the window shows the point: itself, or a coordinate against the arc length.
    Vec2 Image(Real s, const Vec2& q) const {
        // For example, at s = 1.5 a point q = (2, 5) is shown at (1.5, 2) in kProjectTX mode and
        // at (1.5, 5) in kProjectTY mode.
        switch (w_.viewState.ProjectionMode) {
            case kProjectTX: return {s, q.x};
            case kProjectTY: return {s, q.y};
            default: return q;
        }
    }

    Vec2 previousP_;
};

class SpaceRun : public IntrinsicRun {
public:
    using IntrinsicRun::IntrinsicRun;

    void StartPoint(Real s, const Vec3& v) override {
        // As in the plane run, the start point is only tabulated.
        if (w_.IsPointVisible(v)) DataLine(kLineSpaceTime, s, v);
    }

    void StepPoint(Real s, const Vec3& v) override {
        Vec2 image;
        // The image is computed before the tests because the view test needs it, and
        // previousImage_ takes it even for rejected points.
        w_.ProjectForDrawing(v, image, 0);
        if (w_.IsPointVisible(v) && w_.IsInView(image)) {
            if (s_) {
                // Unlike the plane run there is no dot case here, and in against-s mode no point
                // joins the surface curve.
                if (drawn_ && againstS_)
                    w_.DrawIntrinsicStepAgainstS3D(*s_, previousS_, v, previousV_, style_);
                else if (drawn_) {
                    Vec2 current, previous = previousImage_;
                    w_.DrawIntrinsicSegment3D(*s_, v, current, previous);
                }
                if (!againstS_) AddToPath(image);
            }
            drawn_ = true;
            DataLine(kLineSpaceTime, s, v);
        } else {
            Break();
        }
        // Rejected points also update the remembered point, image and s, but Break has cleared
        // drawn_, so no segment is drawn from them before a point is accepted.
        previousImage_ = image;
        previousS_ = s;
        previousV_ = v;
    }

private:
    Vec3 previousV_;
};

const char* IndicatrixComment(const PlotItem& item) {
    // Non-indicatrix items get the arc comment; for indicatrices Count36 picks T at 1, N at 2 and
    // B at any other value.
    if (item.Derivation != kDerivedFrenetIndicatrix) return "begin Intrinsic arc";
    switch (item.Count36) {
        case 1: return "begin Indicatrix T";
        case 2: return "begin Indicatrix N";
        default: return "begin Indicatrix B";
    }
}

}  // namespace

LoopControl TPlotWin::DrawingLoop() {
    return LoopControl([this] { return DrawingKey(); }, kIntrinsicStepBudget);
}

int TPlotWin::DrawingKey() {
    // S that ended the computations of a document being read ends its first drawing as well, and
    // S that ended a command's computation ends the drawings that follow it.
    if (arrivalStopped_ || stopHeld_) return NoteDrawingKey(kStopKey);
    // While animating, no key is polled and 0 is returned, so animation frames are not
    // interrupted.
    if (animation.Animating) return 0;
    // An interrupt request counts as the stop key; otherwise the loop environment is polled, and
    // the companion window only if that gave nothing.
    int key = InterruptRequested() ? kStopKey : LoopEnvironment().PollKey(*this);
    if (key == 0 && keyCompanion_) key = marlith::PollKey(*keyCompanion_);
    // A stop while a document arrives is remembered, so the rest of that document's first drawing
    // stops too.
    if (key == kStopKey && documentArriving_) arrivalStopped_ = true;
    return NoteDrawingKey(key);
}

TPlotWin::CompanionKeys::CompanionKeys(TPlotWin& w, TWindow& companion) : w_(w), kept_(w.keyCompanion_) {
    // The destructor puts back the kept companion, so nested scopes restore each other in order.
    w.keyCompanion_ = &companion;
}

TPlotWin::CompanionKeys::~CompanionKeys() { w_.keyCompanion_ = kept_; }

bool TPlotWin::DrawingKeyMayCome() {
    // True when something DrawingKey consults could yield a key: a loop environment, a held or
    // arrival stop, a close request in an active loop, or a key poll able to answer.
    return loopEnvironment_ || arrivalStopped_ || stopHeld_ || (loop_.active && loop_.closeRequested) || KeyPollMayAnswer();
}

int TPlotWin::PlotIntrinsicArc2D(DrawingSurface* s, int n, Real sEnd, std::string* buffer, int width, int decimals) {
    const PlotItem& item = Item(n);
    PlaneRun run(*this, s, item, buffer, width, decimals);
    LoopControl loop = DrawingLoop();
    run.Begin("begin Intrinsic arc");
    const int code = TraceIntrinsicArc2D(engine, loop, item, sEnd, run);
    // End runs whatever code the trace returned, so the curve is closed and the surface restored
    // even after a stop.
    run.End();
    return code;
}

int TPlotWin::PlotIntrinsicArc3D(DrawingSurface* s, int n, Real sEnd, std::string* buffer, int width, int decimals) {
    const PlotItem& item = Item(n);
    SpaceRun run(*this, s, item, buffer, width, decimals);
    LoopControl loop = DrawingLoop();
    run.Begin(IndicatrixComment(item));
    const int code = TraceIntrinsicArc3D(engine, loop, item, sEnd, run);
    run.End();
    return code;
}

int TPlotWin::PlotIntrinsic2D(DrawingSurface* s, int n, std::string* buffer, int width, int decimals) {
    const Real sMin = Item(n).RangeFrom.re, sMax = Item(n).RangeTo.re;
    int result = 0;
    // The arc is traced in up to two runs, to sMax and then to sMin, each only when that end lies
    // on its side of zero; for example, the range -2..3 gives a run to 3 and then one to -2, while
    // 1..3 gives only the run to 3.
    if (sMax > 0) result = PlotIntrinsicArc2D(s, n, sMax, buffer, width, decimals);
    // The separator is written only when both halves are tabulated, the first ended with code 0,
    // and the buffer has kSeparatorRoom to spare below its capacity.
    if (buffer && sMin < 0 && sMax > 0 && result == 0 &&
        buffer->size() + kSeparatorRoom < kDataBufferCapacity)
        *buffer += std::string(std::size_t((viewState.Dimension + 1) * width + 1), '-') + "\r\n";
    // A stop or error in the first half skips the second.
    if (result == 0 && sMin < 0) result = PlotIntrinsicArc2D(s, n, sMin, buffer, width, decimals);
    return result;
}

int TPlotWin::PlotIntrinsic3D(DrawingSurface* s, int n, std::string* buffer, int width, int decimals) {
    const Real sMin = Item(n).RangeFrom.re, sMax = Item(n).RangeTo.re;
    int result = 0;
    if (sMax > 0) result = PlotIntrinsicArc3D(s, n, sMax, buffer, width, decimals);
    // The space run writes no separator between its halves.
    if (result == 0 && sMin < 0) result = PlotIntrinsicArc3D(s, n, sMin, buffer, width, decimals);
    return result;
}

int TPlotWin::PlotIntrinsic(std::string* buffer, int n, int width, int decimals) {
    const int type = Item(n).Type;
    // Without a buffer there is nothing to tabulate, and items that are not intrinsic return 0.
    if (!buffer || !KindHas(type, kTraitIntrinsic)) return 0;
    // Types in the 300s are traced in space, all others in the plane; no surface is passed, so
    // nothing is drawn.
    return type / 100 == 3 ? PlotIntrinsic3D(nullptr, n, buffer, width, decimals)
                           : PlotIntrinsic2D(nullptr, n, buffer, width, decimals);
}

int TPlotWin::DrawIntrinsicItem(TSurfacePass& pass, int n) {
    const int type = Item(n).Type;
    if (!KindHas(type, kTraitIntrinsic)) return 0;
    // No buffer is passed when drawing, so no data lines are written.
    return type / 100 == 3 ? PlotIntrinsic3D(&pass.Surface(), n, nullptr, 0, 0)
                           : PlotIntrinsic2D(&pass.Surface(), n, nullptr, 0, 0);
}

}  // namespace marlith
