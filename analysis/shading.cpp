/*
 * Draws a plot window's shadings and regions on a surface pass the caller opened, and edits the
 * document's list of regions. DrawShadings is the entry point. It first copies parameter values
 * into the ends of lettered intervals. It then shades either the intersection of all shading
 * records or each record in turn, as solid polygons or hatching, switching to strips on surfaces
 * that shade in strips. Unless S stopped the drawing or centroid mode is on, it then dots each
 * shown region on a hatch grid. Region membership is tested by a RegionProgram built from the
 * member items' trees, and ThrowDarts uses the same program to find a centroid from darts thrown
 * in the view box.
 */
#include "analysis/shading.h"

#include <algorithm>
#include <utility>

#include "document/loop_environment.h"
#include "formula/core/token_codes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "shell/core/plot_base.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kDisplay = 0;
constexpr int kBackgroundElement = 0;
constexpr int kMainTree = 1;          // an explicit curve's y(x)
// The two ShadeRasterOption values RopOf turns into NotXor and Xor; every other value draws with
// Copy.
constexpr int kRasterNotXor = 892;
constexpr int kRasterXor = 893;
// The narrowest x range the intersection mode still draws; because the test is written as !(b - a
// >= ...), a NaN range is refused as well.
constexpr Real kShortestInterval = 1e-13L;

bool IsItem(const TPlotWin& w, int n) { return n >= 0 && n <= w.LastIndex(); }

const ExprNode* MainTree(const TPlotWin& w, int n) {
    // Null for an index outside 0..LastIndex, so a record whose curve or bound is not an item
    // hands a null tree to the builders.
    return IsItem(w, n) ? w.Item(n).Trees[kMainTree].get() : nullptr;
}

// The shading's colour on the device, and the style the vector formats write it with.
struct ShadeColour {
    LineStyle style;
    TColor colour;
};
ShadeColour ColourOf(const TPlotWin& w, std::int16_t index, bool solid) {
    const std::int16_t effective = w.EffectiveColourIndex(index);
    ShadeColour c;
    c.style = LineStyle{effective, 1, LineSolid};
    // Only solid shading on a printer that is not a colour printer turns grey; hatching and screen
    // drawing keep the palette colour of the effective index.
    c.colour = solid && w.printing && !w.printSpecs.colourPrinter ? w.GreyColour(effective) : w.PaletteColour(effective);
    return c;
}

// A region's colour. New regions take element colour 11, the background's light grey until the
// user picks another: a region in the background's colour is drawn in the contrasting one, as
// the axes are, so that its dots show.
ShadeColour RegionColourOf(const TPlotWin& w, std::int16_t index) {
    const int background = w.elementColours.index[kBackgroundElement];
    // The region's own index is compared against the background element's index, and the printing
    // flag is passed along.
    return ColourOf(w, std::int16_t(ContrastColourIndex(index, background, w.printing)), false);
}

// The shading canvas on a pass the caller opened.
ShadeCanvas CanvasOf(TPlotWin& w, TOsbWing::TSurfacePass& pass) {
    // The canvas takes the pass's surface and the view and area of its state, plus the window's
    // extra line width.
    return ShadeCanvas{w.engine, pass.Surface(), pass.State().view, pass.State().area, w.extraLineWidth};
}

void ResetIntegrals(ShadeTrees& t) {
    // Both boundary trees have their integrals over x reset, so every sweep starts them from the
    // reset state.
    ExprResetIntegrals(t.upper.get(), OpLetterX);
    ExprResetIntegrals(t.lower.get(), OpLetterX);
}

// The pairs of curves whose crossings break a record's strips.
std::vector<std::pair<const ExprNode*, const ExprNode*>> StripPairs(const ExprNode* f, const ExprNode* g,
                                                                     const ExprNode* top, const ExprNode* bottom) {
    // The curve is paired with the view's top and bottom. With a bound g, g is also paired with
    // both edges and with f: 2 pairs without a bound, 5 with one.
    std::vector<std::pair<const ExprNode*, const ExprNode*>> pairs{{f, top}, {f, bottom}};
    if (g) {
        pairs.push_back({g, bottom});
        pairs.push_back({g, top});
        pairs.push_back({g, f});
    }
    return pairs;
}

TRop RopOf(int option) {
    switch (option) {
        case kRasterNotXor: return TRop::NotXor;
        case kRasterXor: return TRop::Xor;
        default: return TRop::Copy;
    }
}

void MarkModified(TPlotWin& w) { w.SetModified(true); }

}  // namespace

// ---------------------------------------------------------------- options

bool ShadesSolid(const TPlotWin& w) { return w.doc.settings.words[kWordSolidShading] != 0; }
int ShadeRasterOption(const TPlotWin& w) { return w.doc.settings.words[kWordShadeRaster]; }
bool ShadesIntersection(const TPlotWin& w) { return w.doc.settings.flags[kFlagShadeIntersection] != 0; }
bool CentroidMode(const TPlotWin& w) { return w.doc.settings.words[kWordRegionOption] != 0; }
bool SetCentroidMode(TPlotWin& w, bool on) {
    if (CentroidMode(w) == on) return false;
    w.doc.settings.words[kWordRegionOption] = on ? 1 : 0;
    return true;
}
std::int16_t RegionColour(const TPlotWin& w) { return w.elementColours.index[kRegionColourElement]; }

// ---------------------------------------------------------------- shadings

ShadeTrees BuildShadeTrees(TPlotWin& w, const ShadeRecord& r) {
    const ViewBox2D& v = w.view.corners;
    // A negative Bound means no second curve: the lower tree is then null, and the bound index
    // itself is passed on too.
    ShadeTrees t = BuildBoundaryTrees(MainTree(w, r.Curve), r.Bound >= 0 ? MainTree(w, r.Bound) : nullptr, r.Bound,
                                      v.yLow, v.yHigh);
    ResetIntegrals(t);
    return t;
}

void ShadeInterval(const TPlotWin& w, const ShadeRecord& r, Real& a, Real& b) {
    // IntervalOnly records shade between their stored Left and Right; other records shade across
    // the whole x range of the view.
    if (r.IntervalOnly) {
        a = r.Left;
        b = r.Right;
    } else {
        a = w.view.corners.xLow;
        b = w.view.corners.xHigh;
    }
}

void FollowShadeLetters(TPlotWin& w) {
    for (ShadeRecord& r : w.doc.shades) {
        // Only interval records whose Packed exceeds 8 follow letters. Each end with a nonzero
        // letter is overwritten by that parameter's current value.
        if (!r.IntervalOnly || r.Packed <= 8) continue;
        if (const int left = ShadeLeftLetter(r)) r.Left = w.GetParam(left);
        if (const int right = ShadeRightLetter(r)) r.Right = w.GetParam(right);
    }
}

namespace {

// What the drawing of one record works with: its trees and interval, the pass and its colour.
struct RecordDrawing {
    ShadeTrees t;
    Real a = 0, b = 0;
    struct {
        ShadeCanvas canvas;
    } p;
    ShadeColour c;
    // Members are set in declaration order (trees, then canvas, then colour), and the interval is
    // filled in the body afterwards.
    RecordDrawing(TPlotWin& w, TOsbWing::TSurfacePass& pass, const ShadeRecord& r, bool solid)
        : t(BuildShadeTrees(w, r)), p{CanvasOf(w, pass)}, c(ColourOf(w, r.Colour, solid)) {
        ShadeInterval(w, r, a, b);
    }
};

}  // namespace

int DrawShadePolygons(TPlotWin& w, TOsbWing::TSurfacePass& pass, const ShadeRecord& r) {
    RecordDrawing d(w, pass, r, true);
    // Trees that did not build draw nothing and report no code.
    if (!d.t.Valid()) return 0;
    LoopControl loop = w.DrawingLoop();
    return ShadePolygonSweep(d.p.canvas, d.t.upper.get(), d.t.lower.get(), d.a, d.b, d.c.style, d.c.colour, false,
                             loop);
}

int DrawShade(TPlotWin& w, TOsbWing::TSurfacePass& pass, const ShadeRecord& r) {
    // The solid setting sends every record through the polygon sweep, which uses the grey colour
    // when printing in black and white.
    if (ShadesSolid(w)) return DrawShadePolygons(w, pass, r);
    RecordDrawing d(w, pass, r, false);
    if (!d.t.Valid()) return 0;
    ShadeTrees& t = d.t;
    auto& p = d.p;
    const ShadeColour& c = d.c;
    Real a = d.a, b = d.b;
    if (p.canvas.surface.ShadesInStrips()) {
        const ViewBox2D& v = w.view.corners;
        a = std::max(a, v.xLow);
        b = std::min(b, v.xHigh);
        // The interval is clipped to the view, e.g. [-5, 5] against a view of -2..3 gives [-2, 3];
        // an empty or NaN result draws nothing.
        if (!(a < b)) return 0;
        // Constant trees at the view's top and bottom make a curve's crossing of either edge a
        // break between strips.
        ExprTree top(ExprNumber(v.yHigh)), bottom(ExprNumber(v.yLow));
        const ExprNode* g = r.Bound >= 0 ? MainTree(w, r.Bound) : nullptr;
        const std::vector<Real> breaks = StripBreakpoints(
            w.engine, a, b, StripPairs(MainTree(w, r.Curve), g, top.get(), bottom.get()), kStripCrossings, 1 << 20);
        VShadeStrips(p.canvas, t.upper.get(), t.lower.get(), breaks, r.Colour);
        // The strip path always returns 0, so it never passes a stop key on to the caller.
        return 0;
    }
    int column = 0, row = 0;
    // The hatch style of the record sets the starting column and row of the hatch pattern.
    HatchPhases(ShadeHatchStyle(r), column, row);
    LoopControl loop = w.DrawingLoop();
    return ShadeBetweenCurves(p.canvas, t.upper.get(), t.lower.get(), a, b, c.style, c.colour, column, row, false,
                              loop);
}

namespace {

// The trees and interval of the intersection mode; false when there is nothing to draw.
bool IntersectionOf(TPlotWin& w, ShadeTrees& t, Real& a, Real& b) {
    // With no records there is no intersection, and the callers return kNothingToShade.
    if (w.doc.shades.empty()) return false;
    const ViewBox2D& v = w.view.corners;
    a = v.xLow;
    b = v.xHigh;
    std::vector<ShadeCurves> curves;
    for (const ShadeRecord& r : w.doc.shades) {
        if (r.IntervalOnly) {
            // Only interval records narrow the range. A view of -10..10 with records on [-3, 5]
            // and [0, 8] gives [0, 5].
            a = std::max(a, r.Left);
            b = std::min(b, r.Right);
        }
        // Every record adds its curve, its bound tree (null when Bound is negative) and the bound
        // index.
        curves.push_back({MainTree(w, r.Curve), r.Bound >= 0 ? MainTree(w, r.Bound) : nullptr, r.Bound});
    }
    if (!(b - a >= kShortestInterval)) return false;
    t = BuildIntersectionTrees(curves, v.yLow, v.yHigh);
    ResetIntegrals(t);
    return t.Valid();
}

}  // namespace

int DrawIntersectionShade(TPlotWin& w, TOsbWing::TSurfacePass& pass) {
    ShadeTrees t;
    Real a, b;
    if (!IntersectionOf(w, t, a, b)) return kNothingToShade;
    ShadeCanvas canvas = CanvasOf(w, pass);
    // The intersection takes the colour of the last record in the list.
    const ShadeColour c = ColourOf(w, w.doc.shades.back().Colour, true);
    LoopControl loop = w.DrawingLoop();
    return ShadePolygonSweep(canvas, t.upper.get(), t.lower.get(), a, b, c.style, c.colour, true, loop);
}

int DrawIntersectionHatch(TPlotWin& w, TOsbWing::TSurfacePass& pass) {
    ShadeTrees t;
    Real a, b;
    if (!IntersectionOf(w, t, a, b)) return kNothingToShade;
    ShadeCanvas canvas = CanvasOf(w, pass);
    const std::int16_t index = w.doc.shades.back().Colour;
    const ShadeColour c = ColourOf(w, index, false);
    // On strip surfaces the intersection is cut at the crossings of every curve involved.
    if (canvas.surface.ShadesInStrips()) {
        // Every record's curves against the top and bottom of the view, against each other and
        // against every later record's curves.
        const ViewBox2D& v = w.view.corners;
        ExprTree top(ExprNumber(v.yHigh)), bottom(ExprNumber(v.yLow));
        std::vector<const ExprNode*> all;
        for (const ShadeRecord& r : w.doc.shades) {
            all.push_back(MainTree(w, r.Curve));
            if (r.Bound >= 0) all.push_back(MainTree(w, r.Bound));
        }
        std::vector<std::pair<const ExprNode*, const ExprNode*>> pairs;
        for (std::size_t i = 0; i < all.size(); ++i) {
            pairs.push_back({all[i], top.get()});
            pairs.push_back({all[i], bottom.get()});
            // With n trees this gives 2n edge pairs plus n(n-1)/2 mutual pairs; for 3 trees that
            // is 6 + 3 = 9.
            for (std::size_t j = i + 1; j < all.size(); ++j) pairs.push_back({all[i], all[j]});
        }
        const std::vector<Real> breaks =
            StripBreakpoints(w.engine, a, b, pairs, kIntersectionStripCrossings, kIntersectionStripBreakpoints);
        VShadeStrips(canvas, t.upper.get(), t.lower.get(), breaks, index);
        return 0;
    }
    LoopControl loop = w.DrawingLoop();
    // Unlike a single record, the intersection hatch always starts at phase (1, 1).
    return ShadeBetweenCurves(canvas, t.upper.get(), t.lower.get(), a, b, c.style, c.colour, 1, 1, true, loop);
}

int DrawShadings(TPlotWin& w, TOsbWing::TSurfacePass& pass) {
    FollowShadeLetters(w);
    const bool solid = ShadesSolid(w);
    int code = 0;
    if (ShadesIntersection(w)) {
        // The intersection is always painted over what is there: the raster option is for the
        // separate shadings only.
        code = solid ? DrawIntersectionShade(w, pass) : DrawIntersectionHatch(w, pass);
        // An empty intersection is not an error: the code is cleared so that the regions are still
        // drawn.
        if (code == kNothingToShade) code = 0;
    } else {
        // The raster option is selected once for all the solid records, and Copy is restored
        // afterwards even when the loop broke off early.
        if (solid) pass.SetRasterOp(RopOf(ShadeRasterOption(w)));
        for (const ShadeRecord& r : w.doc.shades)
            if ((code = DrawShade(w, pass, r)) != 0) break;
        if (solid) pass.SetRasterOp(TRop::Copy);
    }
    // S ends the drawing: the regions are not drawn after it.
    if (code != kStopKey && !CentroidMode(w) && !w.doc.regions.empty()) code = DrawRegions(w, pass);
    return code;
}

int DrawRegions(TPlotWin& w, TOsbWing::TSurfacePass& pass) {
    for (std::size_t k = 0; k < w.doc.regions.size(); ++k)
        if (w.doc.regions[k].Shown)
            if (DrawRegion(w, pass.Surface(), w.doc.regions[k], int(k)) == kStopKey) return kStopKey;
    return 0;
}

int DrawRegion(TPlotWin& w, DrawingSurface& s, const RegionRecord& g, int position) {
    const DrawingArea area = w.Area();
    const WorldView& v = w.view;
    // In metafiles the spacing follows the print scale but never drops below one device unit.
    const int spacing = area.metafile ? std::max(1, int(kHatchSpacing * area.printScale)) : kHatchSpacing;
    // The grid's starting offset depends on the region's place in the list.
    const RegionPhase phase = RegionPhaseOf(position);
    // Evaluating the members may change parameters. Both the normal end and a stop reach
    // RestoreParams.
    w.SaveParams();
    RegionProgram region = RegionProgramOf(w, g);
    const ShadeColour c = RegionColourOf(w, g.Pen.Colour);
    s.Save();
    s.SelectPen({c.colour, 1, LineSolid});
    s.SelectBrush({c.colour, false});
    const Real x0 = PixelToWorldX(v, area, area.left + phase.column), y0 = PixelToWorldY(v, area, area.top + phase.row);
    // World steps per spacing pixels, taken as differences, so dot (k, j) lies at x0 + k*dx, y0 +
    // j*dy without converting every dot.
    const Real dx = PixelToWorldX(v, area, spacing) - PixelToWorldX(v, area, 0);
    const Real dy = PixelToWorldY(v, area, spacing) - PixelToWorldY(v, area, 0);
    // A key after each run of a member's formula: S ends the region, the dots drawn stay.
    LoopControl loop = w.DrawingLoop();
    bool stopped = false;
    // The lambda stores the result of the poll in stopped, so the inner break and the row test
    // both end the loops.
    const auto stop = [&] { return stopped = loop.Poll() == kStopKey; };
    int j = 0;
    for (int row = area.top + phase.row; row < area.top + area.height && !stopped; row += spacing, ++j) {
        int k = 0;
        for (int col = area.left + phase.column; col < area.left + area.width; col += spacing, ++k) {
            const Vec2 world{x0 + k * dx, y0 + j * dy};
            if (region.Contains(w.engine, {world.x, world.y, 0}, stop))
                s.HatchDot(world, TPoint(col, row), w.extraLineWidth + 1, c.style);
            if (stopped) break;
        }
    }
    s.Restore();
    w.RestoreParams();
    return stopped ? kStopKey : 0;
}

// ---------------------------------------------------------------- regions

void AddRegion(TPlotWin& w, int item, int sense) {
    // A new region takes the current colour of the region element.
    AddRegionTo(w.doc.regions, item, sense, RegionColour(w));
    MarkModified(w);
}

bool IntersectRegions(TPlotWin& w, const std::vector<int>& positions) {
    // A failed intersection leaves the window unmodified and returns false.
    if (!IntersectRegionsIn(w.doc.regions, positions, RegionColour(w))) return false;
    MarkModified(w);
    return true;
}

void DeleteRegions(TPlotWin& w, const std::vector<int>& positions) {
    // The window is marked modified only when something was actually deleted.
    if (DeleteRegionsIn(w.doc.regions, positions)) MarkModified(w);
}

void ToggleRegionsShown(TPlotWin& w, const std::vector<int>& positions) {
    ToggleRegionsIn(w.doc.regions, positions);
    // Toggling always marks the window modified, even for an empty list of positions.
    MarkModified(w);
}

RegionProgram RegionProgramOf(TPlotWin& w, const RegionRecord& region) {
    std::vector<ExprNode*> trees;
    // The member trees come from slot 3 in 3D windows and slot 2 otherwise. Members that are not
    // items contribute null trees.
    const int slot = w.viewState.Dimension == 3 ? 3 : 2;
    for (std::int16_t m : region.Members)
        trees.push_back(IsItem(w, m) ? w.Item(m).Trees[std::size_t(slot)].get() : nullptr);
    return RegionProgram(trees, region.Senses, w.viewState.Dimension);
}

bool PointInRegion(TPlotWin& w, Real x, Real y, Real z, const RegionRecord& region) {
    RegionProgram program = RegionProgramOf(w, region);
    return program.Contains(w.engine, {x, y, z});
}

// ---------------------------------------------------------------- darts

bool ThrowDarts(TPlotWin& w, TOsbWing::TSurfacePass& pass, Vec3& centroid, const RegionRecord* region, bool draw) {
    // A null or hidden region returns false before anything is drawn, and centroid is left
    // untouched.
    if (!region || !region->Shown) return false;
    DrawingSurface& s = pass.Surface();
    s.Comment("begin throwing darts");
    // The centroid stays at the origin when no dart hits.
    centroid = {0, 0, 0};
    const ShadeColour c = RegionColourOf(w, region->Pen.Colour);
    s.Save();
    s.SelectPen({c.colour, 1, LineSolid});
    s.SelectBrush({c.colour, false});
    w.SaveParams();
    const ViewBox2D& v = w.view.corners;
    const Vec3 corner{v.xLow, v.yLow, 0};
    // The box covers the view in x and y and runs from 0 to 1 in z.
    const Vec3 size{v.xHigh - v.xLow, v.yHigh - v.yLow, 1};
    ShowStatusInTitle(w, kStatusAnyKey);
    if (w.IsCreated()) w.SetFocus();
    // Darts are one unit wide when printing; otherwise the device's width for a one-pixel line.
    const int dartSize = w.printing ? 1 : pass.DeviceLineWidth(w, 1);
    // Darts are drawn only in 2D windows, and only when asked to be.
    const bool drawn = draw && w.viewState.Dimension == 2;
    RegionProgram program = RegionProgramOf(w, *region);
    // Each poll reads a key through the window's loop environment.
    const LoopControl loop([&w] { return w.LoopEnvironment().PollKey(w); }, 0);
    const DartOutcome out =
        ThrowDartsInBox(w.engine, program, corner, size, w.tools.DartCount, loop, !w.animation.Animating,
                        [&](const Vec3& dart) {
            if (!drawn) return;
            TPoint pixel;
            if (w.WorldToPixel({dart.x, dart.y}, pixel)) s.Dot({dart.x, dart.y}, pixel, dartSize, c.style);
        });
    if (out.hits > 0) centroid = out.centroid;
    s.Restore();
    w.RestoreParams();
    w.SetTitle(false);
    // True only when the throw was not stopped and at least one dart hit.
    return !out.stopped && out.hits > 0;
}

bool ThrowDartsOnWindow(TPlotWin& w, Vec3& centroid, const RegionRecord* region, bool draw) {
    const TMemoryBitmap* display = w.Layer(kDisplay);
    // The display layer is copied when it exists; otherwise a new bitmap the size of the drawing
    // area is used.
    TMemoryBitmap screen = display ? *display : TMemoryBitmap(w.areaWidth, w.areaHeight);
    bool result = false;
    {
        TDC dc(screen);
        // The pass and the DC end with this block, before the picture is shown.
        TOsbWing::TSurfacePass pass(w, dc);
        result = ThrowDarts(w, pass, centroid, region, draw);
    }
    // The bitmap is shown only when darts were meant to be drawn.
    if (draw) w.ShowScreenPicture(screen);
    return result;
}

}  // namespace marlith
