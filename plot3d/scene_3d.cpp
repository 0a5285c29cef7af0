/*
 * Draws the contents of a 3D window onto the drawing surface of an open pass, and provides helpers
 * for axis lengths, the view box's edges and corner labels, and intrinsic-curve examples.
 * DrawScene paints the surface patches first. It then sends each item through a static table from
 * item type to member drawer, and finishes with DrawAxesAndBox. Mesh lines and curves follow one
 * pattern: BeginRun opens a curve on the surface, RunSample extends or breaks it per sample, and
 * EndCurve closes it. Keys come from a LoopControl held by value; kStopKey ends a loop. Drawers
 * that move a family letter hold a ParamGuard so the engine's parameters come back afterwards.
 */
#include "plot3d/scene_3d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/solution_window.h"
#include "base/geometry.h"
#include "base/text_helpers.h"
#include "canvas/core/canvas_geometry.h"
#include "canvas/core/drawing_surface.h"
#include "document/core/derived_builders.h"
#include "document/core/item_kinds.h"
#include "document/core/item_options.h"
#include "document/derived_ops.h"
#include "document/loop_environment.h"
#include "document/point_items.h"
#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"
#include "platform/key_poll.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/core/surface_rows.h"
#include "plot3d/core/turn_samples.h"
#include "plot3d/plot3_win.h"
#include "shell/core/messages.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kLetterR = OpLetterR - OpLetterAt;
constexpr int kLetterU = OpLetterU - OpLetterAt;
// Upper bound of a family letter; IsFamilyLetter accepts 1 to 26, so letter 0 or anything above 26
// turns family looping off.
constexpr int kLastLetter = 26;
// Drawing elements of the 3D window: background, box, axes. (Element 8 is the colour of the
// curves, which the tools set to their item's; the box's corner labels have their font's colour.)
constexpr int kElementBackground = 0;
constexpr int kElementBox = 2;
constexpr int kElementAxes = 3;
// The axes' font slot also serves for axis names when the surface typesets texts; otherwise the
// name slot below is used.
constexpr int kAxesFontSlot = 5;
constexpr int kAxisNameFontSlot = 1;
constexpr int kBoxFontSlot = 8;
// Points of one export path.
constexpr int kPathPoints = 2000;
// Samples of a mesh line evaluated at a time.
constexpr std::size_t kMeshRow = 64;
// The arrow of the curves and segments: the size plus this many pixels.
constexpr int kArrowBasePixels = 10;
// Index into item.Values of the curve parameter t at which DrawCurve places the curve's arrowhead.
constexpr int kArrowParameterValue = 9;
// The sub-kind of a surface made from an implicit plane curve.
constexpr std::int16_t kImplicitProfile = 204;

// The point of a space curve at T = t through flat programs.
class CurvePoints {
public:
    // One program per coordinate, built from Trees[0..2]; the engine is held by reference, so it
    // must outlive this object.
    CurvePoints(FormulaEngine& e, const PlotItem& item) : e_(e) {
        for (int k = 0; k < 3; ++k) programs_[k].Build(item.Trees[std::size_t(k)].get());
    }
    // Fails when any coordinate tree is absent or its run fails with T set to t; p is assigned
    // before the finiteness test, so a false result can still leave p holding infinite or NaN
    // parts.
    bool At(Real t, Vec3& p) {
        Real c[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            if (!programs_[k].Tree() || !programs_[k].RunAt(e_, ParamIndexT, t, c[k])) return false;
        p = Vec3(c[0], c[1], c[2]);
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    }

private:
    FormulaEngine& e_;
    EvalProgram programs_[3];
};

bool IsFamilyLetter(int letter) { return letter >= 1 && letter <= kLastLetter; }


}  // namespace

// ---- pure helpers ----

void AxisLengthsFromBox(const Vec3& lo, const Vec3& hi, Vec3& axisMin, Vec3& axisMax) {
    // Example: a box x range of -2..3 gives an axis from -2.6 to 3.9. A box with hi.x = 0 gets
    // AxisMax.x = 1, and one with lo.x = 0.5 (0.65 after scaling) gets AxisMin.x = -1, so every
    // axis crosses the origin on both sides.
    constexpr Real k = 1.3L, small = 0.001L;
    axisMax = Vec3(k * hi.x, k * hi.y, k * hi.z);
    axisMin = Vec3(k * lo.x, k * lo.y, k * lo.z);
    for (Real* c : {&axisMax.x, &axisMax.y, &axisMax.z})
        if (*c < small) *c = 1;
    for (Real* c : {&axisMin.x, &axisMin.y, &axisMin.z})
        if (*c > small) *c = -1;
}

// The sector index s picks a row of the table. When the observer's z lies within the box, s is
// 4..15, from the quadrant of the observer around the box centre and the band of the slope dy/dx.
// Above the box s is 16..19, below it 0..3, by quadrant only. Example: dx = dy = 1 inside the z
// range gives r = 1, band 1, s = 5.
void BoxLabelCorners(const ViewState3D& v, Vec3& a, Vec3& b) {
    // Per sector: A.x, A.y, B.x, B.y (1 the maximum, 0 the minimum coordinate).
    static constexpr std::uint8_t table[20][4] = {
        {1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}, {0, 1, 1, 1},
        {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0},
        {1, 0, 1, 0}, {1, 1, 1, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {0, 1, 1, 0}};
    const Vec3& o = v.Observer;
    const Vec3& lo = v.ViewBoxMin;
    const Vec3& hi = v.ViewBoxMax;
    const Real dx = o.x - v.ViewBoxCentre.x, dy = o.y - v.ViewBoxCentre.y;
    const bool px = dx > 0, py = dy > 0;
    int s = 0;
    if (lo.z <= o.z && o.z <= hi.z) {
        // With dx near zero, the slope is replaced by +100 or -100, so it lands in the outer band:
        // band 2 when dx and dy look the same sign, band 0 otherwise.
        const Real r = std::fabs(dx) < 1e-13L ? (px == py ? 100 : -100) : dy / dx;
        const auto band = [r](Real a, Real b) { return r < a ? 0 : (r < b ? 1 : 2); };
        if (px && py)
            s = 4 + band(0.6L, 1.6L);
        else if (py)
            s = 7 + band(-1.6L, -0.6L);
        else if (!px)
            s = 10 + band(0.6L, 1.6L);
        else
            s = 13 + band(-1.6L, -0.6L);
    } else {
        // Quadrant code: both positive 2, only x positive 1, only y positive 3, neither 0. An
        // observer exactly at hi.z counts as within the box and takes the branch above.
        s = (o.z > hi.z ? 16 : 0) + (px ? (py ? 2 : 1) : (py ? 3 : 0));
    }
    const std::uint8_t* e = table[s];
    // a always lies on the bottom face (lo.z) and b on the top face (hi.z); the table chooses only
    // their x and y sides.
    a = Vec3(e[0] ? hi.x : lo.x, e[1] ? hi.y : lo.y, lo.z);
    b = Vec3(e[2] ? hi.x : lo.x, e[3] ? hi.y : lo.y, hi.z);
}

std::string BoxCornerLabel(const Vec3& p) {
    return "(" + FormatLongDouble(p.x, 4, 2) + "," + FormatLongDouble(p.y, 4, 2) + "," + FormatLongDouble(p.z, 4, 2) +
           ")";
}

// An observer strictly outside the box beyond a face makes that face visible. An edge touching a
// visible face is marked direct, and DrawViewBox then draws it as one clipped segment with no
// hidden-point test.
std::array<BoxEdge, 12> ViewBoxEdges(const ViewState3D& v) {
    const Vec3& lo = v.ViewBoxMin;
    const Vec3& hi = v.ViewBoxMax;
    const Vec3& o = v.Observer;
    // Faces toward the observer: x min, x max, y min, y max, z min, z max.
    const bool faces[6] = {o.x < lo.x, o.x > hi.x, o.y < lo.y, o.y > hi.y, o.z < lo.z, o.z > hi.z};
    // A corner by its three choices (0 minimum, 1 maximum).
    const auto corner = [&](int x, int y, int z) { return Vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z); };
    // An edge along axis `axis` from the corner (x, y, z): it lies on the two faces of the other
    // two axes at the corner's sides.
    const auto edge = [&](int x, int y, int z, int axis) {
        const int c[3] = {x, y, z};
        int to[3] = {x, y, z};
        to[axis] = 1 - c[axis];
        bool direct = false;
        for (int k = 0; k < 3; ++k)
            if (k != axis) direct |= faces[2 * k + c[k]];
        return BoxEdge{corner(x, y, z), corner(to[0], to[1], to[2]), direct};
    };
    // Checked edge by edge, these twelve calls cover each box edge exactly once: four along each
    // axis, one for each pair of sides of the other two axes.
    return {edge(0, 0, 0, 0), edge(0, 0, 0, 1), edge(0, 0, 0, 2), edge(1, 1, 1, 0), edge(1, 1, 1, 1),
            edge(1, 1, 1, 2), edge(0, 1, 0, 0), edge(1, 0, 0, 1), edge(1, 0, 0, 2), edge(0, 1, 0, 2),
            edge(0, 0, 1, 0), edge(0, 0, 1, 1)};
}

IntrinsicExample IntrinsicExampleFor(int r) {
    // Normalises negative inputs too: r = -7 gives (-7 + 100) % 100 = 93, which falls in the last
    // band. The bands are 0..19, 20..39, 40..59 and 60..99.
    r = ((r % 100) + 100) % 100;
    if (r < 20) return {1.5318495355L, 8 * Pi};
    if (r < 40) return {6.0696011642L, 10 * Pi};
    if (r < 60) return {14.0942863951L, 14 * Pi};
    return {1.0084472774L, 4 * Pi};
}

// ---- the scene ----

TScene3D::TScene3D(TPlotRWin& w, TOsbWing::TSurfacePass& pass, const Scene3DOptions& options)
    : w_(w), options_(options), pass_(pass), s_(pass_.Surface()), loop_(w.DrawingLoop()) {}

// Polls the LoopControl copied from the window at construction; after IgnoreKeys this is a
// default-constructed control.
int TScene3D::Poll() { return loop_.Poll(); }

LineStyle TScene3D::ItemStyle(const PlotItem& item) const {
    // Black output forces palette index 0; otherwise the window maps the pen's colour index to its
    // effective one.
    const std::int16_t colour = w_.drawInBlack ? std::int16_t(0) : w_.EffectiveColourIndex(item.Pen.Colour);
    return LineStyle{colour, item.Pen.Width, item.Pen.LineType};
}

void TScene3D::SelectStyle(const LineStyle& style) {
    // The window turns the palette index into a device pen. The brush takes the same colour, so
    // filled shapes such as arrowheads match the line.
    const TPen device = w_.CreateColourPen(style.ColourIndex, style.Width, std::int16_t(style.LineType));
    s_.SelectPen({device.Color(), device.Width(), style.LineType});
    s_.SelectBrush(SurfaceBrush{device.Color(), false});
}

TPoint TScene3D::Pixel(const Vec2& p) const {
    TPoint px;
    w_.WorldToPixel(p, px);
    return px;
}

void TScene3D::Segment(const Vec2& pa, const Vec2& pb, const LineStyle& pen) {
    // The surface gets both world and pixel endpoints, so screen drawing and exports each use the
    // coordinates they need.
    s_.Segment(pa, pb, Pixel(pa), Pixel(pb), pen);
}

int TScene3D::DrawScene() {
    // Deferred commands (an accelerator's) wait until the scene is drawn.
    TLongLoopScope longLoop;
    // With no items, the axes flag is forced to 1 for this drawing and restored afterwards, so an
    // empty window still shows its axes. The result of DrawAxesAndBox is dropped and 0 returned.
    if (w_.LastIndex() < 0) {
        const std::uint8_t axes = w_.axis.axes;
        w_.axis.axes = 1;
        DrawAxesAndBox();
        w_.axis.axes = axes;
        return 0;
    }
    if (w_.IsCreated()) w_.SetFocus();
    if (!w_.animation.Animating) ShowStatusInTitle(w_, kStatusPressS);
    // A nonzero result here (the stop key or kPatchBuffersRefused) skips every item; the axes and
    // box are still drawn below.
    int r = w_.PaintSurfacePatches(pass_);
    // The first item returning nonzero ends the item loop; the rest are left out.
    for (int n = 0; n <= w_.LastIndex() && r == 0; ++n) r = DrawItem(n);
    // The axes and the box (whose hidden parts the surfaces' formulas decide) are part of the
    // drawing: the title keeps S until they are drawn too.
    const int axes = DrawAxesAndBox();
    if (!w_.animation.Animating) w_.SetTitle(false);
    // A stop from the patches or items outranks the axes' own result.
    return r != 0 ? r : axes;
}

// ---- the drawers of the space kinds ----

const ItemDrawerTable<TScene3D::KindDrawer>& TScene3D::KindDrawers() {
    // Built once, on first use. Every kind flagged kTraitSurface maps to DrawSurfaceItem, so new
    // surface kinds need no entry here.
    static const ItemDrawerTable<KindDrawer> table = [] {
        ItemDrawerTable<KindDrawer> t;
        for (int type : {kItemPoint3D, kItemPointList}) t.Register(type, &TScene3D::DrawPointItem);
        for (const ItemKind& kind : ItemKinds())
            if (kind.traits & kTraitSurface) t.Register(kind.type, &TScene3D::DrawSurfaceItem);
        t.Register(kItemSpaceCurve, &TScene3D::DrawCurveItem);
        t.Register(kItemSpaceSegment, &TScene3D::DrawCurveItem);
        t.Register(kItemImplicitSurface, &TScene3D::DrawSolutionItem);
        t.Register(kItemOdeSystem3D, &TScene3D::DrawSolutionItem);
        t.Register(kItemRecursion3D, &TScene3D::DrawSequenceItem);
        t.Register(kItemIntersection, &TScene3D::DrawCrossingItem);
        t.Register(kItemIntrinsic3D, &TScene3D::DrawIntrinsicCurve);
        return t;
    }();
    return table;
}

int TScene3D::DrawItem(int n) {
    const KindDrawer drawer = KindDrawers().Find(w_.Item(n).Type);
    // Kinds with no registered drawer draw nothing and do not stop the scene.
    if (!drawer) return 0;
    // Points are drawn (or not) by their own rule; the other kinds only when shown.
    if (drawer != &TScene3D::DrawPointItem && !w_.Item(n).Shown) return 0;
    return (this->*drawer)(n);
}

int TScene3D::DrawPointItem(int n) {
    // The guard restores the engine's parameters after the window draws the point item.
    ParamGuard saved(w_.engine.Params);
    return w_.DrawPointItemByIndex(pass_, n);
}

int TScene3D::DrawSurfaceItem(int n) {
    const PlotItem& item = w_.Item(n);
    const int type = item.Type;
    // A surface made from an implicit plane curve is drawn as the curve's level pieces.
    if (type != kItemPlane && type != kItemSpherical && item.SubKind == kImplicitProfile)
        return PlotTrajectoryFamily(w_, pass_, n);
    int r = 0;
    // Mesh lines are drawn only for items DrawnSlowly accepts. The second direction is skipped
    // when the first was stopped.
    if (DrawnSlowly(item)) {
        r = DrawSurfaceMeshLines(n, 1);
        if (r == 0) r = DrawSurfaceMeshLines(n, 2);
    }
    if (r == 0 && type == kItemExplicitSurface) {
        // Its level curves lie on the surface: they are drawn over its x-y rectangle only, not in
        // the margin its box keeps around it (a box read from a file has none).
        PlotItem& it = w_.Item(n);
        // The saved box is restored after DrawLevelCurves whatever it returns. Example: box x
        // -1.2..1.2 with a range from 1 to -1 gives x0 = -1 and x1 = 1, so level curves span x
        // -1..1 only.
        const Vec3 lo = it.BoxMin, hi = it.BoxMax;
        const Real x0 = std::min(it.RangeFrom.re, it.RangeTo.re), x1 = std::max(it.RangeFrom.re, it.RangeTo.re);
        const Real y0 = std::min(it.RangeFrom.im, it.RangeTo.im), y1 = std::max(it.RangeFrom.im, it.RangeTo.im);
        it.BoxMin.x = std::max(lo.x, x0);
        it.BoxMax.x = std::min(hi.x, x1);
        it.BoxMin.y = std::max(lo.y, y0);
        it.BoxMax.y = std::min(hi.y, y1);
        r = DrawLevelCurves(w_, pass_, n);
        it.BoxMin = lo;
        it.BoxMax = hi;
    }
    return r;
}

int TScene3D::DrawSolutionItem(int n) { return PlotTrajectoryFamily(w_, pass_, n); }
int TScene3D::DrawSequenceItem(int n) { return PlotSequenceFamily(w_, pass_, n); }
int TScene3D::DrawCrossingItem(int n) { return DrawLevelCurves(w_, pass_, n); }

// ---- mesh lines ----

int TScene3D::DrawSurfaceMeshLines(int n, int direction) {
    PlotItem& item = w_.Item(n);
    const ParamGuard saved(w_.engine.Params);
    const LineStyle style = ItemStyle(item);
    s_.Save();
    SelectStyle(style);
    const bool first = direction == 1;
    // Direction 1 steps the fixed value over the imaginary (second) range with MeshU lines and
    // samples along the real range with Density1. Direction 2 swaps both, using MeshT and
    // Density2.
    const Real lo = first ? item.RangeFrom.im : item.RangeFrom.re;
    const Real hi = first ? item.RangeTo.im : item.RangeTo.re;
    const int lines = first ? item.MeshU : item.MeshT;
    const int samples = first ? item.Density1 : item.Density2;
    int key = 0;
    // Line or sample counts below 1 draw nothing.
    if (lines >= 1 && samples >= 1) {
        // Gives lines + 1 lines; the last is set to hi exactly so rounding cannot move it.
        // Example: lo 0, hi 1, 4 lines gives 0, 0.25, 0.5, 0.75, 1.
        const Real h = (hi - lo) / lines;
        const int letter = item.FamilyLetter;
        const bool family = item.IsFamily && IsFamilyLetter(letter);
        int members = 0;
        Real step = 0;
        if (family) {
            w_.engine.SetParam(letter, item.FamilyFrom);
            // Members + 1 passes run: FamilySteps 4 from 0 to 2 sets the letter to 0, 0.5, 1, 1.5,
            // 2. A count of 0 gives one pass at FamilyFrom with a step of 0.
            members = std::abs(int(item.FamilySteps));
            if (members > 0) step = (item.FamilyTo - item.FamilyFrom) / members;
        }
        // One sampler for all the lines: its programs are laid out once.
        SurfaceSampler points(w_.engine, item);
        std::vector<Real> ts;
        for (int f = 0; f <= members && key != kStopKey; ++f) {
            for (int i = 0; i <= lines && key != kStopKey; ++i) {
                key = DrawSurfaceMeshLine(n, direction, samples, i == lines ? hi : lo + i * h, nullptr, points, ts);
            }
            // The letter is advanced after each member; the ParamGuard above undoes all advances
            // on return.
            if (key != kStopKey && family) w_.engine.AddToParam(letter, step);
        }
    }
    s_.Restore();
    // Only the stop key is passed on; any other key read during the lines becomes 0.
    return key == kStopKey ? kStopKey : 0;
}

int TScene3D::DrawSurfaceMeshLine(int n, int direction, int samples, Real v, const LineStyle* pen) {
    if (samples < 1) return 0;
    // This overload builds a fresh sampler and buffer for a single line.
    SurfaceSampler points(w_.engine, w_.Item(n));
    std::vector<Real> ts;
    return DrawSurfaceMeshLine(n, direction, samples, v, pen, points, ts);
}

int TScene3D::DrawSurfaceMeshLine(int n, int direction, int samples, Real v, const LineStyle* pen,
                                  SurfaceSampler& points, std::vector<Real>& ts) {
    const PlotItem& item = w_.Item(n);
    if (samples < 1) return 0;
    const LineStyle style = pen ? *pen : ItemStyle(item);
    const bool first = direction == 1;
    const Real lo = first ? item.RangeFrom.re : item.RangeFrom.im;
    const Real hi = first ? item.RangeTo.re : item.RangeTo.im;
    // Samples run along the other parameter: the real range for direction 1, the imaginary range
    // for direction 2.
    const Real h = (hi - lo) / samples;
    BeginRun(samples, style, "begin one slice");
    int key = 0;
    // Samplers that batch a line evaluate a row at once; otherwise each point is evaluated alone,
    // with (t, v) or (v, t) in parameter order.
    if (points.LinesAllowed()) {
        // The line's values first, then its samples' hidden-point tests.
        ts.resize(std::size_t(samples) + 1);
        for (int i = 0; i <= samples; ++i) ts[std::size_t(i)] = i == samples ? hi : lo + i * h;
        // A turn of the view keeps the lines of its first frame for the others (not a family's,
        // whose members differ by a letter).
        TTurnSamples* const turn = item.IsFamily ? nullptr : TTurnSamples::Current();
        // A kept line replays its stored points and ok flags with no formula run and no key poll.
        if (const TTurnSamples::Line* kept = turn ? turn->Next(&item, direction, v, ts) : nullptr) {
            // The fixed letter as the line sets it; the tests set the letters they read.
            points.SetFixed(first, v);
            // Sets the engine's jump flag as the original evaluation of this line left it.
            if (kept->jumped) w_.engine.JumpSeen = true;
            for (std::size_t i = 0; i < ts.size(); ++i) RunSample(kept->ok[i] != 0, kept->points[i]);
        } else {
            const bool jumpedBefore = w_.engine.JumpSeen;
            // A line is kept only when no jump was seen before it, so the stored jumped flag
            // records what this line itself set.
            TTurnSamples::Line* keep = turn && !jumpedBefore ? turn->Keep(&item, direction, v, ts) : nullptr;
            // The samples are evaluated a row at a time, each followed by a key; a sample at a
            // time where a run may be long (an integral), so that S is taken after each.
            const std::size_t row = points.RunsCheaply() ? kMeshRow : 1;
            for (std::size_t from = 0; from < ts.size() && key != kStopKey; from += row) {
                // The last row is shorter: 100 samples give 101 values, taken as rows of 64 and
                // 37.
                const std::size_t count = std::min(row, ts.size() - from);
                // Evaluates count values starting at from; LinePoint then reads them by their
                // index j within the row.
                points.Line(first, v, ts.data() + from, count);
                for (std::size_t j = 0; j < count && key != kStopKey; ++j) {
                    const std::size_t i = from + j;
                    Vec3 p;
                    const bool ok = points.LinePoint(j, ts[i], p);
                    if (keep) {
                        keep->points[i] = p;
                        keep->ok[i] = ok ? 1 : 0;
                    }
                    RunSample(ok, p);
                    // A nonzero key is remembered but ends the line only when it is the stop key;
                    // the line returns the last nonzero key polled.
                    if (const int k = Poll()) key = k;
                }
            }
            if (keep) keep->jumped = w_.engine.JumpSeen;
            // A line left unfinished is not one to read back.
            if (keep && key == kStopKey) keep->ts.clear();
        }
    } else {
        for (int i = 0; i <= samples && key != kStopKey; ++i) {
            const Real t = i == samples ? hi : lo + i * h;
            Vec3 p;
            const bool ok = first ? points.At(t, v, p) : points.At(v, t, p);
            RunSample(ok, p);
            if (const int k = Poll()) key = k;
        }
    }
    s_.EndCurve();
    return key;
}

void TScene3D::BeginRun(int samples, const LineStyle& style, const char* comment) {
    // An export keeps at most kPathPoints + 1 points of a line; those beyond are dropped.
    s_.BeginCurve(style, CurveRun{std::min(samples, kPathPoints), 0});
    s_.Comment(comment);
}

void TScene3D::RunSample(bool ok, const Vec3& p) {
    // A failing sample breaks the curve, so no segment joins the points on either side of the gap.
    if (!ok) {
        s_.BreakCurve();
        return;
    }
    const Vec2 q = w_.Project3D(p);
    // The projected point must be in view and the 3D point visible (inside the view box and not
    // behind a surface); otherwise the curve breaks here too.
    if (w_.IsInView(q) && w_.IsPointVisible(p))
        s_.CurveTo(q, Pixel(q));
    else
        s_.BreakCurve();
}

// ---- curves, segments and arrowheads ----

Real TScene3D::ArrowLength(const PlotItem& item) const {
    // Example: Count30 = 5 at 0.01 world units per pixel gives (5 + 10) × 0.01 = 0.15.
    return (item.Count30 + kArrowBasePixels) * w_.view.unitsPerPixelX;
}

template <class Member>
int TScene3D::FamilyLoop(const PlotItem& item, Member member) {
    const int letter = item.FamilyLetter;
    const bool family = item.IsFamily && IsFamilyLetter(letter);
    int members = 0;
    Real step = 0;
    if (family) {
        members = std::abs(int(item.FamilySteps));
        w_.engine.SetParam(letter, item.FamilyFrom);
        if (members > 0) step = (item.FamilyTo - item.FamilyFrom) / members;
    }
    // A negative FamilySteps turns on a pause after each member; its magnitude is still the member
    // count.
    const bool watch = family && item.FamilySteps < 0;
    int key = 0;
    for (int f = 0; f <= members && key == 0; ++f) {
        key = member();
        if (key == 0) key = Poll();
        if (family) w_.engine.AddToParam(letter, step);
        if (watch && key != kStopKey && !w_.animation.Animating) {
            // The member is shown on the screen during its pause.
            w_.ShowDrawingSoFar(pass_);
            // A key ending the pause becomes the loop's key, so it ends the family.
            if (const int paused = w_.WatchedPause(FamilyPause(item), PauseEnds::AtAnyKey)) key = paused;
        }
    }
    return key;
}

int TScene3D::DrawCurveItem(int n) {
    const PlotItem& item = w_.Item(n);
    const ParamGuard saved(w_.engine.Params);
    s_.Save();
    SelectStyle(ItemStyle(item));
    // The pen is selected once for the whole family; each DrawCurve member picks up the family
    // letter as the loop sets it.
    const int key = FamilyLoop(item, [&] { return DrawCurve(n); });
    s_.Restore();
    return key;
}

int TScene3D::DrawCurve(int n) {
    PlotItem& item = w_.Item(n);
    const LineStyle style = ItemStyle(item);
    if (item.Type == kItemSpaceSegment) {
        // A segment crosses no surface it could hide behind in a window without graphs: one step.
        const bool graphs =
            w_.FindItemOfKinds({kItemExplicitSurface, kItemCylindrical, kItemImplicitSurface}) >= 0;
        // In a window with any of those three surface kinds the segment is tested in 150 steps;
        // otherwise one step, drawn as a single run.
        const int steps = graphs ? kHiddenSegmentSteps : 1;
        const Real head = ArrowLength(item);
        // The texts of x1, y1, z1, x2, y2, z2; one that does not evaluate counts as 0.
        static constexpr std::size_t kEndTexts[6] = {0, 1, 2, 3, 5, 6};
        Real c[6] = {0, 0, 0, 0, 0, 0};
        for (int k = 0; k < 6; ++k)
            if (w_.engine.TextToNumber(item.Texts[kEndTexts[k]], c[k]) != 0) c[k] = 0;
        const Vec3 a(c[0], c[1], c[2]), b(c[3], c[4], c[5]);
        // Not direct and with the box test: stepped, leaving out parts outside the view box and,
        // with HideSegments, hidden parts.
        DrawSegment3D(a, b, style, false, true, steps);
        // Bit 0 of Mode32 puts an arrowhead at a, pointing away from b; values of 2 or more put
        // one at b, pointing away from a; 3 gives both.
        if (item.Mode32 & 1) DrawVector3D(a, Vec3(a.x - b.x, a.y - b.y, a.z - b.z), head, style);
        if (item.Mode32 >= 2) DrawVector3D(b, Vec3(b.x - a.x, b.y - a.y, b.z - a.z), head, style);
        return 0;
    }
    const int samples = item.Density1;
    if (samples < 1) return 0;
    // For a Frenet indicatrix, Count36 selects what replaces each point: 1 the tangent, 2 the
    // normal, 3 their cross product. Anything else draws the curve itself.
    const int style3 = item.Derivation == kFrenetIndicatrixKind ? item.Count36 : 0;
    const Real lo = item.RangeFrom.re, hi = item.RangeTo.re;
    const Real h = (hi - lo) / samples;
    CurvePoints points(w_.engine, item);
    DerivedBuilder builder = WindowDerivedBuilder(w_);
    BeginRun(samples, style, "begin curve");
    // Every sample runs the curve's formulas: S ends the drawing after any of them.
    int key = 0;
    for (int i = 0; i <= samples; ++i) {
        const Real t = i == samples ? hi : lo + i * h;
        Vec3 p;
        bool ok = points.At(t, p);
        if (ok && style3 > 0) {
            const CurveTriple triple = builder.EvaluateCurveTriple(n, t);
            // The tangent needs only a valid velocity; the normal and the cross product also need
            // a valid normal.
            ok = triple.velocityOk && (style3 == 1 || triple.normalOk);
            if (style3 == 1) p = triple.tangent;
            if (style3 == 2) p = triple.normal;
            if (style3 == 3) p = Vec3Cross(triple.tangent, triple.normal);
        }
        RunSample(ok, p);
        if (const int k = Poll()) key = k;
        if (key == kStopKey) break;
    }
    s_.EndCurve();
    if (key == kStopKey) return key;
    // Only plain curves get the arrow. It sits at t = Values[9], its direction comes from
    // Trees[4..6] evaluated at that t, and it is skipped when the point is hidden.
    if (style3 == 0 && HasArrowParameter(item)) {
        const Real t = item.Values[kArrowParameterValue];
        Vec3 p, v;
        if (points.At(t, p)) {
            EvalProgram d[3];
            bool ok = true;
            Real c[3] = {0, 0, 0};
            for (int k = 0; k < 3 && ok; ++k) {
                d[k].Build(item.Trees[std::size_t(4 + k)].get());
                ok = d[k].Tree() && d[k].RunAt(w_.engine, ParamIndexT, t, c[k]);
            }
            v = Vec3(c[0], c[1], c[2]);
            if (ok && w_.IsPointVisible(p)) DrawVector3D(p, v, ArrowLength(item), style);
        }
    }
    return key;
}

int TScene3D::DrawSegment3D(const Vec3& a, const Vec3& b, const LineStyle& pen, bool direct, bool boxTest,
                            int steps) {
    Vec2 pa = w_.Project3D(a), pb = w_.Project3D(b);
    // A direct segment, or one with neither hiding nor box test, is a single clipped segment; no
    // key is polled and 0 is returned.
    if (direct || (!options_.HideSegments && !boxTest)) {
        if (w_.ClipSegmentToView(pa, pb)) Segment(pa, pb, pen);
        return 0;
    }
    if (steps < 1) return 0;
    const Vec3 d((b.x - a.x) / steps, (b.y - a.y) / steps, (b.z - a.z) / steps);
    bool down = false;
    Vec2 start, end;
    int key = 0;
    // Consecutive visible, in-view samples form a run from its first to its last sample. The run
    // is flushed as one straight segment at the first failing sample, or at i == steps, where b
    // always closes a run still open.
    for (int i = 0; i <= steps && key != kStopKey; ++i) {
        const Vec3 p = i == steps ? b : Vec3(a.x + i * d.x, a.y + i * d.y, a.z + i * d.z);
        const Vec2 q = w_.Project3D(p);
        const bool visible =
            !(boxTest && !w_.IsInsideBox(p)) && !(options_.HideSegments && w_.IsPointHidden(p));
        if (i < steps && visible && w_.IsInView(q)) {
            if (!down) start = q;
            end = q;
            down = true;
        } else if (down) {
            if (i == steps) end = q;
            Vec2 u = start, v = end;
            if (w_.ClipSegmentToView(u, v)) Segment(u, v, pen);
            down = false;
        }
        // Each step overwrites key, so the result is the key of the last poll, which may be 0 even
        // after an earlier nonzero key.
        key = Poll();
    }
    return key;
}

void TScene3D::DrawVector3D(const Vec3& p, const Vec3& v, Real h, const LineStyle& pen) {
    const Vec2 tip = w_.Project3D(p);
    const Vec2 t = w_.Project3D(Vec3(p.x + v.x, p.y + v.y, p.z + v.z));
    Vec2 d(t.x - tip.x, t.y - tip.y);
    // The direction is first set to a tiny length, then to h. The arrow is skipped when either
    // setting reports failure or the tip is out of view.
    if (!Vec2SetLength(d, 0.01L * w_.view.unitsPerPixelX) || !Vec2SetLength(d, h) || !w_.IsInView(tip)) return;
    s_.Save();
    SelectStyle(pen);
    // The tail sits one head length behind the tip, so the head ends exactly at p.
    w_.DrawArrow(s_, Vec2(tip.x - d.x, tip.y - d.y), tip, h, pen, false, 2);
    s_.Restore();
}

// ---- axes and box ----

int TScene3D::DrawAxesAndBox() {
    int r = 0;
    if (w_.axis.axes) {
        // Monochrome printing uses colour 0. An axis colour equal to the background switches to 1
        // or 0 so the axes stay visible, and black output overrides both.
        std::int16_t colour = w_.elementColours.index[kElementAxes];
        const std::int16_t background = w_.elementColours.index[kElementBackground];
        if (w_.printing && !w_.printSpecs.colourPrinter)
            colour = 0;
        else if (colour == background)
            colour = background == 0 ? 1 : 0;
        if (w_.drawInBlack) colour = 0;
        const std::int16_t width = w_.printing ? w_.render.axisWidthPrint : w_.render.axisWidthScreen;
        const LineStyle pen{colour, width, LineSolid};
        s_.Save();
        SelectStyle(pen);
        s_.SelectFont(kAxesFontSlot);
        // Unless locked, the lengths are recomputed from the view box and written back into the
        // window's state.
        if (!w_.axisLengths.AxisLengthsLocked)
            AxisLengthsFromBox(w_.ViewBoxMin, w_.ViewBoxMax, w_.axisLengths.AxisMin, w_.axisLengths.AxisMax);
        const Vec3 ends[3][2] = {{{w_.axisLengths.AxisMin.x, 0, 0}, {w_.axisLengths.AxisMax.x, 0, 0}},
                                 {{0, w_.axisLengths.AxisMin.y, 0}, {0, w_.axisLengths.AxisMax.y, 0}},
                                 {{0, 0, w_.axisLengths.AxisMin.z}, {0, 0, w_.axisLengths.AxisMax.z}}};
        for (int k = 0; k < 3 && r == 0; ++k) {
            // DrawAxis restores the surface's pen, so it is selected again for the arrowhead; a
            // nonzero result skips the remaining axes.
            r = DrawAxis(ends[k][0], ends[k][1], pen, kAxisBoxSteps, k);
            SelectStyle(pen);
            // The arrowhead runs from the projected origin to the positive end, and is left out
            // when that end is hidden.
            if (w_.axis.arrows && !w_.IsPointHidden(ends[k][1]))
                w_.DrawArrow(s_, w_.Project3D(Vec3(0, 0, 0)), w_.Project3D(ends[k][1]), w_.visibility.ArrowHeadSize, pen,
                             true, 2);
        }
        s_.Restore();
    }
    // The box is drawn only when the axes finished without a key.
    if (options_.BoxShown && r == 0) {
        // Dotting applies on screen only. A dashed box is always 1 pixel wide and, when hiding,
        // uses 12 steps instead of 100.
        const bool dashed = w_.windowOptions.Display.boxDotted != 0 && !w_.printing;
        std::int16_t width = w_.printing ? w_.windowOptions.Display.boxWidthPrint : w_.windowOptions.Display.boxWidthScreen;
        if (dashed) width = 1;
        std::int16_t colour = w_.EffectiveColourIndex(w_.elementColours.index[kElementBox]);
        if (w_.drawInBlack) colour = 0;
        const LineStyle pen{colour, width, dashed ? LineDashed : LineSolid};
        const int steps = dashed && options_.HideSegments ? kDashedBoxSteps : kAxisBoxSteps;
        s_.Save();
        s_.SelectFont(kBoxFontSlot);
        r = DrawViewBox(steps, pen);
        // The labels DrawViewBox laid out are shown only when the box finished.
        if (options_.BoxCoordinates && r == 0) DrawBoxLabels();
        s_.Restore();
    }
    return r;
}

int TScene3D::DrawAxis(const Vec3& from, const Vec3& to, const LineStyle& pen, int steps, int k) {
    s_.Save();
    SelectStyle(pen);
    s_.Comment("draw axis");
    // Axes are stepped without the box test; with HideSegments, their hidden steps are left out.
    const int r = DrawSegment3D(from, to, pen, false, false, steps);
    s_.Restore();
    if (r != 0 || !w_.axis.labels) return r;
    const Vec2 o = w_.Project3D(Vec3(0, 0, 0)), e = w_.Project3D(to);
    const Real l2 = (e.x - o.x) * (e.x - o.x) + (e.y - o.y) * (e.y - o.y);
    // Looking straight along the axis: no place for its name.
    if (l2 < 1e-31L) return r;
    // Pushes the name about 9 pixels past the projected axis end. Example: a projected length of 2
    // at 0.01 units per pixel gives f = 1 + 0.09 / 2 = 1.045.
    const Real f = 1 + 9 * w_.view.unitsPerPixelX / std::sqrt(l2);
    const Vec3 name(to.x * f, to.y * f, to.z * f);
    const Vec2 q = w_.Project3D(name);
    if (!w_.IsInView(q) || (options_.HideSegments && w_.IsPointHidden(name))) return r;
    const std::string& text = w_.render.axisNames[k];
    s_.Save();
    s_.SelectFont(s_.TypesetsTexts() ? kAxesFontSlot : kAxisNameFontSlot);
    s_.SetTextColour(w_.PaletteColour(pen.ColourIndex));
    s_.SetOpaqueText(w_.render.opaque != 0);
    s_.SetTextBackground(w_.PaletteColour(w_.elementColours.index[std::size_t(w_.render.labelBackground)]));
    const TSize size = s_.TextExtent(text);
    const TPoint at = Pixel(q);
    // The text's pixel corner is offset by half its extent, centring it on the projected name
    // point.
    s_.Text(SurfaceText{text, q, TPoint(at.x - size.cx / 2, at.y - size.cy / 2), TextSide::Centre, true});
    s_.Restore();
    return r;
}

int TScene3D::DrawViewBox(int steps, const LineStyle& pen) {
    s_.Save();
    SelectStyle(pen);
    s_.Comment("begin view box");
    int r = 0;
    for (const BoxEdge& e : ViewBoxEdges(w_))
        if ((r = DrawSegment3D(e.from, e.to, pen, e.direct, false, steps)) == kStopKey) break;
    s_.Restore();
    Vec3 a, b;
    BoxLabelCorners(w_, a, b);
    // labels_[0] takes b (the top corner) and labels_[1] takes a (the bottom corner);
    // DrawBoxLabels reads them in that order.
    const Vec3* corners[2] = {&b, &a};
    for (int k = 0; k < 2; ++k) {
        BoxLabel& label = labels_[k];
        label.text = BoxCornerLabel(*corners[k]);
        label.anchor = w_.Project3D(*corners[k]);
        const TSize size = s_.TextExtent(label.text);
        const TPoint at = Pixel(label.anchor);
        // B above its corner, A below its own.
        label.corner = k == 0 ? TPoint(at.x - size.cx / 2, at.y - 3 * size.cy / 2 + 2)
                              : TPoint(at.x - size.cx / 2, at.y + size.cy / 2 - 2);
        // A label is shown only when its anchor is in view and, with HideSegments, its corner is
        // not hidden.
        label.shown = w_.IsInView(label.anchor) && !(options_.HideSegments && w_.IsPointHidden(*corners[k]));
    }
    return r;
}

void TScene3D::DrawBoxLabels() {
    s_.Save();
    s_.SelectFont(kBoxFontSlot);
    // The colour of the labels' font slot; black in black-and-white output.
    const bool black = w_.drawInBlack || (w_.printing && !w_.printSpecs.colourPrinter);
    s_.SetTextColour(black ? w_.PaletteColour(0) : TColor(w_.fonts.colours[std::size_t(kBoxFontSlot)]));
    s_.SetOpaqueText(w_.render.opaque != 0);
    s_.SetTextBackground(w_.PaletteColour(w_.elementColours.index[std::size_t(w_.render.labelBackground)]));
    for (int k = 0; k < 2; ++k) {
        const BoxLabel& label = labels_[k];
        if (!label.shown) continue;
        // B is laid out above its anchor, so its bottom side faces the corner; A's top side does.
        s_.Text(SurfaceText{label.text, label.anchor, label.corner, k == 0 ? TextSide::Bottom : TextSide::Top, true});
    }
    s_.Restore();
}

// ---- intrinsic curves ----

int TScene3D::DrawIntrinsicCurve(int n) {
    // The parameters come back after the drawing, so that a redraw leaves the document as it was.
    const ParamGuard saved(w_.engine.Params);
    return FamilyLoop(w_.Item(n), [&] { return w_.PlotIntrinsic3D(&s_, n, nullptr, 10, 5); });
}

}  // namespace marlith
