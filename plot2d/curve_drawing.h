#pragma once
// What the 2D item drawers share: the item's pen as the window shows it, the polyline of a curve
// sampled point by point (broken where a sample fails, where the window's point transform
// refuses the point and where it leaves the view: a curve of the surface, which the device
// strokes leg by leg and an export writes as one polyline per unbroken run), and the family loop
// over a parameter letter.

#include <cstdint>
#include <functional>

#include "base/geometry.h"
#include "base/types.h"
#include "base/vectors.h"
#include "canvas/core/drawing_surface.h"
#include "plot2d/explicit_curve.h"

namespace marlith {

class TDC;
class TPlotWin;
struct PlotItem;

// The item's pen as drawn: its colour as the window shows it (0 in black drawing), its width and
// line type.
LineStyle ItemLineStyle(TPlotWin& w, const PlotItem& item);
LineStyle ColourLineStyle(TPlotWin& w, std::int16_t colour, std::int16_t width, std::int16_t lineType);
// Selects the device pen (and a solid brush) of a style on the surface.
void SelectStylePen(TPlotWin& w, DrawingSurface& s, const LineStyle& style);

// A world segment from a to b on the surface (pixel images computed), as it stands.
void DrawWorldSegment(TPlotWin& w, DrawingSurface& s, Vec2 a, Vec2 b, const LineStyle& style);

// The most points an export path of a curve holds at once: a longer curve is written in pieces,
// each beginning at the last point of the one before.
constexpr int kCurveTraceChunk = 1 << 16;

// The polyline of one curve, drawn point by point as a curve of the surface. Begin starts it;
// each Add takes one sample.
class CurveTrace {
public:
    CurveTrace(TPlotWin& w, DrawingSurface& s, const LineStyle& style, bool dots);
    // Starts the curve for `points` points (an export gathers at most kCurveTraceChunk at a
    // time).
    void Begin(std::int64_t points);
    void Begin(const CurveRun& run);
    // One sample: `good` false, a point the window's transform refuses (with `transform`) or a
    // point out of view breaks the curve. True when the point was drawn.
    bool Add(Vec2 p, bool good, bool transform = true);
    // Add of a good point in view, its pixel `px` (`inArea` as WorldToPixel gives it) worked out
    // by the caller, in a window whose transform leaves points as they are, on a curve not drawn
    // as dots.
    void AddInView(const Vec2& p, TPoint px, bool inArea) {
        s_.CurveTo(p, px, inArea);
        penDown_ = true;
    }
    void Break();
    void End();
    bool PenDown() const { return penDown_; }

private:
    TPlotWin& w_;
    DrawingSurface& s_;
    LineStyle style_;
    bool dots_;
    bool penDown_ = false;
};

// The family of item n: members k = 0..|count| with the letter set to its low value and stepped
// after each member (one member when the item is no family). `member` draws one and returns the
// key it took (kStopKey when stopped by S). Members are skipped once a key was taken. After a
// member not stopped by S, a family with a negative count is shown (options.showMember) unless
// the window animates; a key taken in its pause skips the rest too. The last key. In the range
// window of a mapping pair an item excluded from it draws nothing (0).
int ForEachFamilyMember(TPlotWin& w, int n, const ExplicitDrawOptions& options, const std::function<int()>& member);

// The number of members ForEachFamilyMember draws of item n: |count| + 1 for a family, else 1.
int FamilyMemberCount(const TPlotWin& w, int n);

// One key from the window's queue after a drawer's step, none while the window animates.
int PollDrawingKey(TPlotWin& w);
// The same through the options' key poll (the pass's) when they have one.
int PollDrawingKey(TPlotWin& w, const ExplicitDrawOptions& options);

}  // namespace marlith
