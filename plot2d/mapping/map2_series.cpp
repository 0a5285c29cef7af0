// Series items of the mapping windows: a term in a complex index letter summed from a lower to an
// upper index, drawn as the polygon of its partial sums, as dots, or both; in the range window
// through the map (see map2_win.h).

#include "canvas/core/drawing_surface.h"
#include "canvas/osb_wing.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/mapping/map2_win.h"

namespace marlith {

namespace {

constexpr int kIndexTree = 0, kTermTree = 1;
// Points of the export path of a series.
constexpr int kSeriesPathPoints = 2000;

}  // namespace

void TMap2Win::CmSeries() {
    if (!IsZPlane() || windowKind.IsRangeWindow) return;
    const int n = NewItem(kItemSeries, 0, 0, {"n", "cis(2pi*n/17)", "", "", ""}, [](PlotItem& it) {
        it.MeshT = 1;
        it.MeshU = 17;
        it.Opt60 = 1;
        it.Opt56 = 0;
        it.SubKind = 3;
        it.TableSteps = 50;
    });
    if (n >= 0) {
        InventoryChanged(true);
        FillWindow();
        DrawNewItem(n);
    }
}

std::vector<Vec2> TMap2Win::SeriesImages(int n, int* failedAt) {
    LoopControl loop = DrawingLoop();
    int key = 0;
    return SeriesImages(n, failedAt, loop, key);
}

std::vector<Vec2> TMap2Win::SeriesImages(int n, int* failedAt, LoopControl& loop, int& key) {
    std::vector<Vec2> images;
    if (failedAt) *failedAt = 0;
    if (n < 0 || n > LastIndex()) return images;
    PlotItem& item = Item(n);
    ExprNode* index = item.Trees[kIndexTree].get();
    ExprNode* term = item.Trees[kTermTree].get();
    if (!index || !term || !IsLetterCode(index->op)) return images;
    const int letter = index->op - OpLetterAt;
    TakeDomainTables();
    const bool before = engine.ComplexEval;
    ForEachPartialSum(
        item.MeshT, item.MeshU,
        [&](std::int32_t k, Complex& t) {
            if (!loop.Spend()) {
                key = kStopKey;
                return false;
            }
            engine.Params.values[std::size_t(letter)] = Complex(Real(k), 0);
            engine.ComplexEval = true;
            const bool ok = engine.Evaluate(term);
            engine.ComplexEval = before;
            if (!ok) {
                if (failedAt) *failedAt = k;
                return false;
            }
            t = term->value;
            return true;
        },
        [&](const Complex& sum) {
            Vec2 p(sum.re, sum.im);
            if (!TransformPoint(p)) return false;
            images.push_back(p);
            if (const int k = loop.Poll()) key = k;
            return key != kStopKey;
        });
    engine.ComplexEval = before;
    return images;
}

int TMap2Win::DrawSeries(TDC& dc, int n) {
    if (n < 0 || n > LastIndex()) return 0;
    PlotItem& item = Item(n);
    if (windowKind.IsRangeWindow && item.MapExcluded) return 0;
    LoopControl loop = DrawingLoop();
    int key = 0;
    const std::vector<Vec2> images = SeriesImages(n, nullptr, loop, key);
    TSurfacePass pass(*this, dc);
    DrawingSurface& s = pass.Surface();
    s.Save();
    const LineStyle style = ItemLineStyle(*this, item);
    SelectStylePen(*this, s, style);
    const bool joined = item.Opt60 != 0, dots = item.Opt56 != 0;
    std::vector<Vec2> points;
    CurveTrace trace(*this, s, style, false);
    trace.Begin(kSeriesPathPoints);
    // The empty sum, 0, starts the polygon; it is not carried through the map.
    if (joined) trace.Add(Vec2(0, 0), true, false);
    for (const Vec2& p : images) {
        if (!IsInView(p)) {
            trace.Break();
            continue;
        }
        if (dots) DrawDot(s, p, style.ColourIndex, item.SubKind);
        points.push_back(p);
        if (joined) trace.Add(p, true, false);
    }
    trace.End();
    // The visible partial sums as one list of points where the surface writes such lists.
    if (!points.empty()) s.PointList(points.data(), int(points.size()), item.SubKind, style);
    s.Restore();
    // S during the sums ends the drawing with the partial sums found so far drawn.
    if (key == kStopKey) return key;
    return animation.Animating ? 0 : PollDrawingKey(*this);
}

}  // namespace marlith
