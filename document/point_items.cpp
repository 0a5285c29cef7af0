/*
 * Creates, draws and samples point items and sampled curves in a plot window. AddPointItem appends
 * a point item with default texts, runs the entry dialog on it and compiles it only when the
 * dialog is confirmed. DrawPointItem evaluates the item through PointOf once per family member and
 * list value, draws a disc or ring for each point, and can stop early on a key. SampleCurve steps
 * the parameter t across an interval and hands the kept samples, each flagged hidden or visible,
 * to DrawMasked. While these run they write engine parameters; DrawPointItem restores the
 * marked-point letter and ComplexEval before it returns.
 */
#include "document/core/item_options.h"
#include "document/point_items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/geometry.h"
#include "document/core/derived_items.h"
#include "document/core/entry_fields.h"
#include "document/entry_dialog.h"
#include "document/loop_environment.h"
#include "document/plot1_win.h"
#include "formula/core/params.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

namespace marlith {

namespace {

// Evaluates a tree; false for a missing tree or a failed evaluation.
bool Value(FormulaEngine& engine, ExprNode* tree, Complex& out) {
    // A null tree and a failed evaluation are treated alike, so callers skip the point either way.
    if (!tree || !engine.Evaluate(tree)) return false;
    out = tree->value;
    return true;
}

// The plane point of one evaluation of item `it` drawn as kind k (its own type, or the kind a
// list draws points of) with the listed value v; false when it has none.
bool PointOf(TPlot0Win& w, PlotItem& it, int k, Real v, Vec3& p) {
    // Succeeds only when every tree it needs evaluates and the point survives each transform and
    // visibility test. Values[0..2] gets the coordinates as they stand after the plane transform
    // and before the 3D one.
    FormulaEngine& e = w.engine;
    auto& T = it.Trees;
    Complex a, b;
    switch (k) {
        case kItemPolar:
        case kItemParametric:
        case kItemPoint2D:
        case kItemSpaceCurve:
        case kItemPoint3D: {
            if (!Value(e, T[0].get(), a)) return false;
            // With Opt55 a single complex value supplies the point, so 2.0+1.6i gives x = 2.0 and
            // y = 1.6, and T[1] is never read.
            if (it.Opt55) {
                p = Vec3(a.re, a.im, 0);
            } else {
                if (!Value(e, T[1].get(), b)) return false;
                p = Vec3(a.re, b.re, 0);
            }
            if (w.viewState.Dimension == 2 && TypedInPolarForm(it)) {
                Vec2 q(p.x, p.y);
                if (!PolarToCartesianInPlace(q)) return false;
                p = Vec3(q.x, q.y, 0);
            }
            it.Values[0] = p.x;
            it.Values[1] = p.y;
            it.Values[2] = 0;
            break;
        }
        // An explicit graph takes its x from the listed value v and only evaluates its y tree,
        // T[1].
        case kItemExplicit:
            if (!Value(e, T[1].get(), b)) return false;
            p = Vec3(v, b.re, 0);
            break;
        default: return false;
    }
    // Kinds other than a 3D point go through the plane transform, a space curve included, before z
    // is added.
    if (k != kItemPoint3D) {
        Vec2 q(p.x, p.y);
        if (!w.TransformPoint(q)) return false;
        p.x = q.x;
        p.y = q.y;
    }
    if (k == kItemSpaceCurve || k == kItemPoint3D) {
        if (!Value(e, T[2].get(), a)) return false;
        p.z = a.re;
        if (k == kItemPoint3D && it.Mode32 == kPointPolar) {
            Vec2 q(p.x, p.y);
            if (!PolarToCartesianBounded(q)) return false;
            p.x = q.x;
            p.y = q.y;
        } else if (k == kItemPoint3D && it.Mode32 == kPointSpherical) {
            if (!SphericalToCartesian(p)) return false;
        }
        it.Values[0] = p.x;
        it.Values[1] = p.y;
        it.Values[2] = p.z;
        // Values is written before this test, so it keeps a 3D point even when that point is then
        // rejected as not visible.
        if (!w.IsPointVisible(p) || !w.TransformPoint3(p)) return false;
    }
    return true;
}

// Draws the kept samples: the visible stretches whole, the hidden ones every other segment.
void DrawMasked(DrawingSurface& s, TPlot0Win& w, const std::vector<Vec2>& points,
                const std::vector<unsigned char>& hidden, const LineStyle& style) {
    // Pixels are computed once for all points, so the polyline and segment calls can share both
    // arrays by index.
    std::vector<TPoint> pixels(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) w.WorldToPixel(points[i], pixels[i]);
    std::size_t start = 0;
    while (start < points.size()) {
        std::size_t end = start;
        while (end + 1 < points.size() && hidden[end + 1] == hidden[start]) ++end;
        if (!hidden[start]) {
            // The stretch and the segment that leads into the next one.
            const std::size_t last = std::min(end + 1, points.size() - 1);
            if (last > start) s.Polyline(&points[start], &pixels[start], int(last - start + 1), style);
        } else {
            // Hidden runs draw only alternate segments; the run 2..4 draws 2-3 only, because at i
            // = 4 there is no point 5.
            for (std::size_t i = start; i + 1 <= end + 1 && i + 1 < points.size(); i += 2)
                s.Segment(points[i], points[i + 1], pixels[i], pixels[i + 1], style);
        }
        start = end + 1;
    }
}

// Nothing is drawn for n < 1, a missing x or y tree, or a space curve without z. Samples that fail
// to evaluate or fall outside the view are dropped, so the polyline joins their neighbours
// straight across.
void SampleCurve(TPlot0Win& w, TOsbWing::TSurfacePass& pass, ExprNode* x, ExprNode* y, ExprNode* z, Real a, Real b, int n, bool solid,
                 bool space, const LineStyle& pen) {
    if (n < 1 || !x || !y || (space && !z)) return;
    FormulaEngine& e = w.engine;
    // With a = 0, b = 1 and n = 4 the samples fall at t = 0, 0.25, 0.5, 0.75, and the last one is
    // set to b exactly rather than accumulated.
    const Real step = (b - a) / n;
    std::vector<Vec2> points;
    std::vector<unsigned char> hidden;
    points.reserve(std::size_t(n) + 10);
    hidden.reserve(std::size_t(n) + 10);
    for (int i = 0; i <= n; ++i) {
        e.Params.values[ParamIndexT] = Complex(i == n ? b : a + i * step);
        Complex vx, vy, vz;
        if (!Value(e, x, vx) || !Value(e, y, vy) || (space && !Value(e, z, vz))) continue;
        const Vec3 p(vx.re, vy.re, vz.re);
        const Vec2 q = space ? w.Project3D(p) : Vec2(p.x, p.y);
        if (!w.IsInView(q)) continue;
        points.push_back(q);
        // A space curve flags a point hidden only when solid is false and the window reports it
        // hidden. A plane curve is either wholly visible when solid or wholly hidden, which draws
        // it as alternate segments.
        hidden.push_back(space ? (!solid && w.IsPointHidden(p) ? 1 : 0) : (solid ? 0 : 1));
    }
    // Fewer than three kept samples draw nothing at all.
    if (points.size() < 3) return;
    LineStyle style = pen;
    if (style.Width == 0) style.Width = 1;
    DrawingSurface& s = pass.Surface();
    s.Save();
    // Drawing in black forces palette index 0; otherwise the style's colour index goes through
    // EffectiveColourIndex.
    s.SelectPen(SurfacePen{w.PaletteColour(w.drawInBlack ? 0 : w.EffectiveColourIndex(style.ColourIndex)), style.Width,
                           int(style.LineType)});
    DrawMasked(s, w, points, hidden, style);
    s.Restore();
}

}  // namespace

// Returns the new item's index, or -1 when the inventory has no room or the dialog does not end
// with OK. LastIndex grows before the dialog runs, so the dialog edits a live item; the run is
// flagged to drop and reset it on cancel.
int AddPointItem(TPlot1Win& w, int mode, int pointSize) {
    if (!w.HasInventoryRoom(true)) return -1;
    Inventory& inv = w.Items();
    const int type = w.viewState.Dimension == 3 ? kItemPoint3D : kItemPoint2D;
    const int n = ++inv.LastIndex;
    PlotItem& it = w.Item(n);
    InitPlotItem(
        it, type,
        w.newItems.FixedItemColour >= 0 ? w.newItems.FixedItemColour : w.DefaultItemColour(w.newItems.ColourCounter),
        50);
    it.RangeFrom.re = 0;
    it.RangeTo.re = 1;
    it.Texts[0] = mode == kPointComplex ? "2.0+1.6i" : "2.54";
    it.Texts[1] = "pi/3";
    it.Texts[2] = "pi/4";
    it.Pen.Width = std::int16_t(pointSize);
    it.Pen.LineType = w.newItems.NewItemSettings[kNewPointLineType];
    // Opt58 is set for the polar and spherical modes, and Opt55 for the complex mode, which
    // PointOf reads as one complex value.
    it.Opt58 = mode == kPointPolar || mode == kPointSpherical ? 1 : 0;
    it.Opt59 = 0;
    it.Opt55 = mode == kPointComplex ? 1 : 0;
    it.Mode32 = std::int16_t(mode);
    inv.ItemNames[std::size_t(n)].clear();
    inv.ItemGroup[std::size_t(n)] = 0;

    EntryDialogRun run;
    run.item = n;
    run.dialogType = type;
    run.dropOnCancel = true;
    run.resetOnCancel = true;
    // Complex mode compiles with complex evaluation switched on, then puts back whatever setting
    // was there before.
    run.onOk = [&w, n, mode](std::int32_t) {
        ++w.newItems.ColourCounter;
        const bool complexBefore = w.engine.ComplexEval;
        if (mode == kPointComplex) w.engine.ComplexEval = true;
        w.CompileItem(n);
        w.engine.ComplexEval = complexBefore;
        return true;
    };
    if (!RunEntryDialog(w, run)) return -1;
    w.AddItemLabel();
    // A 3D window handles the new point through ItemEdited; a 2D one only draws it.
    if (w.viewState.Dimension == 3)
        w.ItemEdited(n, true);
    else
        w.DrawNewItem(n);
    w.InventoryChanged(true);
    if (w.IsCreated()) w.SetFocus();
    return n;
}

// Returns 0 for an index out of range, and 1 when a marked point's parameter text does not
// convert; both exits come before any state is changed. Otherwise it returns the key that ended a
// pause or the drawing, or the loop environment's key poll.
int DrawPointItem(TPlot0Win& w, TOsbWing::TSurfacePass& pass, int n, const PointProjectionDrawer& projections) {
    if (n < 0 || n > w.LastIndex()) return 0;
    PlotItem& it = w.Item(n);
    FormulaEngine& e = w.engine;
    // A point list draws its points as its SubKind, so PointOf sees a plane point, space point or
    // graph kind.
    const int kind = it.Type == kItemPointList ? it.SubKind : it.Type;

    // A marked point: its letter takes the value of its parameter text while it is drawn.
    int letter = -1;
    Real savedLetter = 0;
    if (it.Derivation == kDerivedMarkedPoint) {
        // The letter is x only when the parent is an earlier item that is an explicit graph; any
        // other parent, or a bad index, uses t.
        const bool graph = it.Parent >= 0 && it.Parent < n && w.Item(it.Parent).Type == kItemExplicit;
        letter = graph ? ParamIndexX : ParamIndexT;
        Real v = 0;
        if (e.TextToNumber(it.Texts[3], v) != 0) return 1;
        savedLetter = e.GetParam(letter);
        e.SetParam(letter, v);
    }

    const std::int16_t colour = w.drawInBlack ? std::int16_t(0) : w.EffectiveColourIndex(it.Pen.Colour);
    const TColor pen = w.PaletteColour(colour);
    // The pen width in the device's units, as a line of that width is drawn (the printed page
    // keeps it as it is).
    const int size = pass.DeviceLineWidth(std::max<int>(1, it.Pen.Width));
    const LineStyle style{colour, 1, LineSolid};
    // A hollow point is a ring: its inside is a smaller disc in the background's colour, so that
    // every output shows it alike.
    const bool hollow = it.Pen.LineType >= 1 && size > 1;
    const TColor background = w.ElementColour(0);
    const LineStyle inside{w.elementColours.index[0], 1, LineSolid};
    // The pens of the coordinate projections: solid (scaled up in a metafile), dotted and wide,
    // in the point's colour.
    const auto thin = std::int16_t(w.metafileDrawing ? std::max(1L, std::lround(w.printScale)) : 1L);
    const ItemPen solidPen{colour, thin, LineSolid};
    const ItemPen dottedPen{colour, 1, LineDotted};
    const ItemPen widePen{colour, 2, LineSolid};
    // Projections need a drawer, Opt59 set, a SubKind of at least 1 and no active point transform.
    const bool projected = projections && it.Opt59 && it.SubKind >= 1 && !w.pointTransform.UsesPointTransform;
    DrawingSurface& s = pass.Surface();
    s.Save();
    auto selectTools = [&] {
        s.SelectPen(SurfacePen{pen, 1, LineSolid});
        s.SelectBrush(SurfaceBrush{pen, false});
    };
    selectTools();

    const bool complexBefore = e.ComplexEval;
    if (e.ComplexWindow && it.Opt55) e.ComplexEval = true;

    // Members run from 0 to members inclusive, so members + 1 passes; the family letter starts at
    // FamilyFrom and grows by step after each pass.
    const auto [members, step] = FamilySweepOf(it);
    if (it.IsFamily) e.SetParam(it.FamilyLetter, it.FamilyFrom);
    const bool list = it.Type == kItemPointList;
    // A list draws Count36 values, clamped to the size of Numbers; any other item draws one point
    // per member.
    const int values = list ? std::clamp<int>(it.Count36, 0, int(it.Numbers.size())) : 1;
    // One point of the member: value i of the list, or the point itself.
    const auto drawPoint = [&](int i) {
        Real v = 0;
        bool valid = true;
        if (list) {
            v = it.Numbers[std::size_t(i)];
            // The list value is put into the letter named by Count38 before evaluation, and a
            // value outside Values[3]..Values[4] is skipped.
            e.SetParam(it.Count38, v);
            valid = it.Values[3] <= v && v <= it.Values[4];
        }
        Vec3 p;
        valid = valid && PointOf(w, it, kind, v, p);
        if (!valid) return;
        Vec2 q;
        w.ProjectForDrawing(p, q, e.GetParam(ParamIndexT));
        if (w.viewState.Dimension == 2 && !w.IsInView(q)) return;
        // RangeFrom keeps the last projected point even when the item is not shown, so hidden
        // items still record their position.
        it.RangeFrom = Complex(q.x, q.y);
        TPoint pixel;
        if (!it.Shown || !w.WorldToPixel(q, pixel)) return;
        if (projected) {
            projections(pass, n, solidPen, dottedPen, widePen, pixel);
            // The projection drawer may change the pen and brush, so the point's own tools are
            // selected again.
            selectTools();
        }
        s.Marker(q, pixel, kMarkerFilledCircle, size, style);
        if (hollow) {
            s.SelectPen(SurfacePen{background, 1, LineSolid});
            s.SelectBrush(SurfaceBrush{background, false});
            s.Marker(q, pixel, kMarkerFilledCircle, size - 1, inside);
            selectTools();
        }
    };
    // A key taken in the pause of an animated family, which ends the family; S taken after a
    // point (each runs the item's formulas) ends it as well.
    int paused = 0;
    LoopControl loop = w.DrawingLoop();
    for (int member = 0; member <= members && paused == 0; ++member) {
        for (int i = 0; i < values && paused == 0; ++i) {
            drawPoint(i);
            // The key poll runs only when there is more than one point to draw, so a single point
            // is never interrupted.
            if ((members > 0 || values > 1) && loop.Poll() == kStopKey) paused = kStopKey;
        }
        if (paused != 0) break;
        if (it.IsFamily) {
            e.AddToParam(it.FamilyLetter, step);
            // An animated family shows each member on the screen a while.
            if (it.FamilySteps < 0 && it.Shown && !w.animation.Animating) {
                w.ShowDrawingSoFar(pass);
                paused = w.WatchedPause(FamilyPause(it), PauseEnds::AtAnyKey);
            }
        }
    }
    e.ComplexEval = complexBefore;
    s.Restore();
    if (letter >= 0) e.SetParam(letter, savedLetter);
    if (paused != 0) return paused;
    // During an animation no key is read here, and 0 is returned.
    return w.animation.Animating ? 0 : w.LoopEnvironment().PollKey(w);
}

void SamplePlaneCurve(TPlot0Win& w, TOsbWing::TSurfacePass& pass, ExprNode* x, ExprNode* y, Real a, Real b, int n,
                      bool solid, const LineStyle& pen) {
    SampleCurve(w, pass, x, y, nullptr, a, b, n, solid, false, pen);
}

void SampleSpaceCurve(TPlot0Win& w, TOsbWing::TSurfacePass& pass, ExprNode* x, ExprNode* y, ExprNode* z, Real a,
                      Real b, int n, bool showHidden, const LineStyle& pen) {
    // showHidden is passed as solid: when true every kept sample is drawn whole, when false hidden
    // ones are drawn as alternate segments.
    SampleCurve(w, pass, x, y, z, a, b, n, showHidden, true, pen);
}

}  // namespace marlith
