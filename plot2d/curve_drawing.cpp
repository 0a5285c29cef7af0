// What the 2D item drawers share: see curve_drawing.h.

#include "plot2d/curve_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/core/drawing_surface.h"
#include "canvas/osb_wing.h"
#include "document/loop_environment.h"
#include "document/plot_win.h"
#include "formula/core/params.h"

namespace marlith {

namespace {
// The letters a family may step: the parameter table's letters; the grid curves of a mapping
// pair step their own k, one of the engine's extra values.
constexpr int kLastFamilyLetter = ParamCount - 1;
bool FamilyLetterOk(const TPlotWin& w, int n, int letter) {
    if (letter >= 0 && letter <= kLastFamilyLetter) return true;
    return letter == kGridFamilyVariable && n < 2 && w.compileOptions.GridCurves;
}
}  // namespace

LineStyle ColourLineStyle(TPlotWin& w, std::int16_t colour, std::int16_t width, std::int16_t lineType) {
    const std::int16_t c = w.drawInBlack ? std::int16_t(0) : w.EffectiveColourIndex(colour);
    return LineStyle{c, width, lineType};
}

LineStyle ItemLineStyle(TPlotWin& w, const PlotItem& item) {
    return ColourLineStyle(w, item.Pen.Colour, item.Pen.Width, item.Pen.LineType);
}

void SelectStylePen(TPlotWin& w, DrawingSurface& s, const LineStyle& style) {
    const TPen device = w.CreateColourPen(style.ColourIndex, style.Width, std::int16_t(style.LineType));
    s.SelectPen({device.Color(), device.Width(), style.LineType});
    s.SelectBrush(SurfaceBrush{device.Color(), false});
}

void DrawWorldSegment(TPlotWin& w, DrawingSurface& s, Vec2 a, Vec2 b, const LineStyle& style) {
    TPoint pa, pb;
    w.WorldToPixel(a, pa);
    w.WorldToPixel(b, pb);
    s.Segment(a, b, pa, pb, style);
}

CurveTrace::CurveTrace(TPlotWin& w, DrawingSurface& s, const LineStyle& style, bool dots)
    : w_(w), s_(s), style_(style), dots_(dots) {}

void CurveTrace::Begin(std::int64_t points) {
    Begin(CurveRun{int(std::clamp<std::int64_t>(points, 2, kCurveTraceChunk)), kCurveTraceChunk});
}

void CurveTrace::Begin(const CurveRun& run) {
    penDown_ = false;
    // Every point goes through the surface (dots too), so the device may gather the legs.
    CurveRun gathered = run;
    gathered.gathers = true;
    s_.BeginCurve(style_, gathered);
}

void CurveTrace::Break() {
    penDown_ = false;
    s_.BreakCurve();
}

bool CurveTrace::Add(Vec2 p, bool good, bool transform) {
    if (!good || (transform && !w_.TransformPoint(p)) || !w_.IsInView(p)) {
        Break();
        return false;
    }
    TPoint px;
    const bool inArea = w_.WorldToPixel(p, px);
    if (dots_)
        w_.DrawDot(s_, p, style_.ColourIndex, 0);
    else
        s_.CurveTo(p, px, inArea);
    penDown_ = true;
    return true;
}

void CurveTrace::End() {
    s_.EndCurve();
    penDown_ = false;
}

int PollDrawingKey(TPlotWin& w) { return w.DrawingLoop().Poll(); }

int PollDrawingKey(TPlotWin& w, const ExplicitDrawOptions& options) {
    return options.pollKey ? options.pollKey() : PollDrawingKey(w);
}

int FamilyMemberCount(const TPlotWin& w, int n) {
    const PlotItem& item = w.Item(n);
    return item.IsFamily && FamilyLetterOk(w, n, item.FamilyLetter) ? std::abs(int(item.FamilySteps)) + 1 : 1;
}

int ForEachFamilyMember(TPlotWin& w, int n, const ExplicitDrawOptions& options, const std::function<int()>& member) {
    const PlotItem& item = w.Item(n);
    // The range window of a mapping pair leaves out the items excluded from it.
    if (options.rangeWindow && item.MapExcluded) return 0;
    const int letter = item.FamilyLetter;
    const bool family = item.IsFamily && FamilyLetterOk(w, n, letter);
    int members = 0;
    Real step = 0;
    if (family) {
        members = std::abs(int(item.FamilySteps));
        w.engine.SetParam(letter, item.FamilyFrom);
        if (members > 0) step = (item.FamilyTo - item.FamilyFrom) / members;
    }
    int key = 0;
    for (int k = 0; k <= members && key == 0; ++k) {
        key = member();
        // A running animation shows its own frames and makes no pauses.
        if (key != kStopKey && family && item.FamilySteps < 0 && !w.animation.Animating && options.showMember)
            if (const int paused = options.showMember(FamilyPause(item))) key = paused;
        if (family) w.engine.AddToParam(letter, step);
    }
    return key;
}

}  // namespace marlith
