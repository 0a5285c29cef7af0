// The 2D window's integration tools: the Riemann sums and their figure over the graph, the
// measures of revolution of an arc, the sector area, the volume between two curves turned about
// a line, and solids of known cross-section (volume and faces).

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/shading.h"
#include "base/text_helpers.h"
#include "canvas/core/drawing_surface.h"
#include "document/core/numeric_integrals.h"
#include "formula/core/numeric_utils.h"
#include "formula/core/token_codes.h"
#include "resources/core/resources.h"
#include "plot2d/core/integration_figures.h"
#include "plot2d/curve_drawing.h"
#include "plot2d/plot_layers_2d.h"

namespace marlith {

namespace {

// kNotUnderstood is returned when a tree that a computation needs is missing.
constexpr int kNotUnderstood = 1;
// Shifted limits closer than this to the axis x = k count as lying on it.
constexpr Real kAxisTolerance = 1e-13L;
// Returned when no maker for a 3D window is set.
constexpr int kNoWindow = 4;
constexpr int kSectionTitleString = 179;  // "secciones.kx3"
// pi as the double-precision constant the measures of revolution use.
constexpr Real kPiDouble = Real(std::numbers::pi);

// Tree k of the item; it may be null.
const ExprNode* TreeOf(const PlotItem& item, int k) { return item.Trees[std::size_t(k)].get(); }

// The revolution and sector computations pass trees 0, 1, 4 and 5 to their integrand builders, so
// all four must exist.
bool HasArcTrees(const PlotItem& item) {
    for (int k : {0, 1, 4, 5})
        if (!TreeOf(item, k)) return false;
    return true;
}

}  // namespace

// The value counts as defined only when it is finite, but its text is stored either way, in the
// Simpson slot. A text of kIntegralResultBytes characters or more keeps only the first
// kIntegralResultBytes - 1.
void TPlotAWin::SetIntegralResult(Real value) {
    integrals.IntegralValue = value;
    integrals.IntegralValueDefined = std::isfinite(double(value));
    std::string text = FormatValue(value);
    if (text.size() >= kIntegralResultBytes) text.resize(kIntegralResultBytes - 1);
    integrals.IntegralResults[kSumSimpson] = text;
}

// g < 0 means f alone. The integrand is built from clones, so the items' own trees stay untouched.
int TPlotAWin::ComputeRiemannSums(int f, int g) {
    const ExprNode* tf = TreeOf(Item(f), 1);
    const ExprNode* tg = g >= 0 ? TreeOf(Item(g), 1) : nullptr;
    if (!tf || (g >= 0 && !tg)) return kNotUnderstood;
    ExprTree integrand(g >= 0 ? ExprBinary(OpSub, ExprClone(tf), ExprClone(tg)) : ExprClone(tf));
    ExprInvalidateIntegralCaches(integrand.get());
    SetFocus();
    return IntegrateOverInterval(integrand.get(), kVariableX);
}

// The integrand is owned from here on and freed on return. Explicit items are integrated in x, all
// other kinds in t.
int TPlotAWin::IntegrateArc(ExprNode* integrand, int n) {
    ExprTree owned(integrand);
    engine.Optimize(owned.get());
    ExprInvalidateIntegralCaches(owned.get());
    SetFocus();
    return IntegrateOverInterval(owned.get(), Item(n).Type == kItemExplicit ? kVariableX : kVariableT);
}

// A segment needs no integration: its measures come in closed form, with the area in m.re and the
// volume in m.im. Every sum and every result text is set to that one value, so all rules show the
// same number.
int TPlotAWin::SegmentMeasure(int n, Real a, Real b, Real c, bool area) {
    Vec2 p1, p2;
    if (EvaluateSegmentEnds(n, p1, p2)) return kNotUnderstood;
    Complex m;
    RevolvedSegmentMeasures(m, p1, p2, a, b, c, 0);
    const Real value = area ? m.re : m.im;
    integrals.IntegralSums.Values.fill(value);
    integrals.IntegralSums.Defined.fill(true);
    SetIntegralResult(value);
    for (std::string& text : integrals.IntegralResults) text = integrals.IntegralResults[kSumSimpson];
    return 0;
}

int TPlotAWin::ComputeRevolutionVolume(int n, Real a, Real b, Real c) {
    const PlotItem& item = Item(n);
    if (item.Type == kItemSegment) return SegmentMeasure(n, a, b, c, false);
    if (!HasArcTrees(item)) return kNotUnderstood;
    const int code = IntegrateArc(
        RevolutionVolumeIntegrand(TreeOf(item, 0), TreeOf(item, 1), TreeOf(item, 4), TreeOf(item, 5), a, b, c), n);
    // The result is scaled also when the integration was stopped with kStopKey. For the axis 0 x +
    // 1 y = c the divisor is 1, so the volume is |pi * I|.
    if (code == 0 || code == kStopKey)
        SetIntegralResult(std::fabs(kPiDouble * integrals.IntegralValue / std::pow(a * a + b * b, 1.5L)));
    return code;
}

int TPlotAWin::ComputeRevolutionArea(int n, Real a, Real b, Real c) {
    const PlotItem& item = Item(n);
    if (item.Type == kItemSegment) return SegmentMeasure(n, a, b, c, true);
    if (!HasArcTrees(item)) return kNotUnderstood;
    const int code = IntegrateArc(
        RevolutionAreaIntegrand(TreeOf(item, 0), TreeOf(item, 1), TreeOf(item, 4), TreeOf(item, 5), a, b, c), n);
    // For the axis 0 x + 1 y = c the area is 2 pi |I|, because sqrt(a² + b²) is then 1.
    if (code == 0 || code == kStopKey)
        SetIntegralResult(std::fabs(2 * kPiDouble * integrals.IntegralValue) / std::sqrt(a * a + b * b));
    return code;
}

int TPlotAWin::ComputeSectorArea(int n) {
    const PlotItem& item = Item(n);
    if (!HasArcTrees(item)) return kNotUnderstood;
    const int code =
        IntegrateArc(SectorAreaIntegrand(TreeOf(item, 0), TreeOf(item, 1), TreeOf(item, 4), TreeOf(item, 5)), n);
    // The sector area is half the absolute value of the integral.
    if (code == 0 || code == kStopKey) SetIntegralResult(std::fabs(integrals.IntegralValue) / 2);
    return code;
}

// Without vertical, the region between f and g is turned about y = k as washers over [a, b]. With
// vertical, it is turned about x = k as shells, with the limits shifted by k. A failed integration
// returns its code and stores no result.
int TPlotAWin::ComputeVolumeBetween(int f, int g, bool vertical, Real k) {
    const ExprNode* tf = TreeOf(Item(f), 1);
    const ExprNode* tg = TreeOf(Item(g), 1);
    if (!tf || !tg) return kNotUnderstood;
    const std::int32_t n = integrals.IntegralSubdivisions[0];
    const Real a = integrals.IntegralLower, b = integrals.IntegralUpper;
    auto integrate = [&](ExprNode* integrand, Real from, Real to, Real& out) {
        ExprTree owned(integrand);
        engine.Optimize(owned.get());
        ExprInvalidateIntegralCaches(owned.get());
        return IntegrateInVariable(owned.get(), kVariableX, n, from, to, out);
    };
    SetFocus();
    Real volume = 0;
    int code = 0;
    if (!vertical) {
        code = integrate(engine.BuildWasherIntegrand(tf, tg, k), a, b, volume);
    } else {
        const Real a1 = a - k, b1 = b - k;
        if (a1 > -kAxisTolerance || b1 < kAxisTolerance) {
            code = integrate(engine.BuildShellIntegrand(tf, tg, k, false), a1, b1, volume);
            // A region wholly left of the axis gives a negative shell integral; it is negated.
            if (b1 < kAxisTolerance) volume = -volume;
        } else {
            // The axis crosses the region: the part only one side covers, then the part both
            // sides cover, each shell counted once.
            const Real m = std::min(b1, -a1);
            Real v1 = 0, v2 = 0;
            // For example, a = -3, b = 1, k = 0 gives a1 = -3 and b1 = 1. The left side alone
            // covers [-3, -1], and that integral is negated. The next step counts [0, 1], where
            // both sides lie. With a = -1, b = 3 the one-sided part is [1, 3] instead.
            if (b1 <= -a1) {
                code = integrate(engine.BuildShellIntegrand(tf, tg, k, false), a1, -b1, v1);
                v1 = -v1;
            } else {
                code = integrate(engine.BuildShellIntegrand(tf, tg, k, false), -a1, b1, v1);
            }
            // The two-sided part is computed only if the first part succeeded.
            if (code == 0) code = integrate(engine.BuildShellIntegrand(tf, tg, k, true), 0, m, v2);
            volume = v1 + v2;
        }
    }
    if (code == 0) SetIntegralResult(volume);
    return code;
}

// Compiles a text formula for the section area from the two items' texts, the shape and the
// height. It integrates that formula in x over the integral's limits with the first subdivision
// count. A failed compile returns its code at once. On success, four values are recorded on both
// items: the section limits, the result and the count.
int TPlotAWin::ComputeSectionVolume(int f, int g, int shape, const std::string& height, bool doubled) {
    const std::string text = SectionVolumeText(Item(f).Texts[1], Item(g).Texts[1], shape, height);
    if (const int code = Compile(text)) return code;
    ExprTree tree(TakeCompileResult());
    SetFocus();
    Real integral = 0;
    const int code = IntegrateInVariable(tree.get(), kVariableX, integrals.IntegralSubdivisions[0],
                                         integrals.IntegralLower, integrals.IntegralUpper, integral);
    tree.reset();
    if (code) return code;
    SetIntegralResult(SectionAreaFactor(shape, doubled) * integral);
    const Real values[4] = {sectionSolid.SectionFrom, sectionSolid.SectionTo, integrals.IntegralValue,
                            Real(integrals.IntegralSubdivisions[0])};
    const std::string name = res::LoadString(kSectionRecordString);
    AddItemDataRecord(f, kSectionVolumeRecord, values, 4, name);
    AddItemDataRecord(g, kSectionVolumeRecord, values, 4, name);
    return 0;
}

// Rewrites the x of f, g and the height as an expression in the section's limits. A limit is a
// letter when one is tied to it (1 gives "A"), and a formatted number otherwise. The upper limit
// is written as |SectionTo|, and its sign goes to SectionXText as the last argument. The f and g
// texts are lowercased again before the faces are built; the height stays uppercase.
std::vector<SectionFace> TPlotAWin::SectionSolid(int f, int g, const std::string& height, int shape, bool doubled,
                                                 int across, std::string* xOut) {
    auto upper = [](std::string s) {
        for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    };
    auto lower = [](std::string s) {
        for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    std::string tf = upper(Item(f).Texts[1]), tg = upper(Item(g).Texts[1]), th = upper(height);
    const bool tied = sectionSolid.FollowsLetters();
    auto letter = [](int k) { return std::string(1, char('A' + k - 1)); };
    const std::string a =
        sectionSolid.SectionLetters[0] ? letter(sectionSolid.SectionLetters[0]) : FormatValue(sectionSolid.SectionFrom);
    const std::string b = sectionSolid.SectionLetters[1] ? letter(sectionSolid.SectionLetters[1])
                                                         : FormatValue(std::fabs(sectionSolid.SectionTo));
    const std::string x = SectionXText(tied, a, b, sectionSolid.SectionLetters[1] || sectionSolid.SectionTo > 0);
    for (std::string* t : {&tf, &tg, &th}) engine.SubstituteXYZ(*t, 256, x.c_str(), nullptr, nullptr);
    if (xOut) *xOut = x;
    return SectionSolidFaces(x, lower(tf), lower(tg), th, shape, doubled, across);
}

// ---- the Riemann figure ----

void TPlotAWin::DrawParabolicArc(DrawingSurface& s, Real w, Real x0, Real y0, Real y1, Real ym,
                                 const LineStyle& pen) {
    const marlith::DrawingArea area = Area();
    // max(1, …) keeps a zero-width area from dividing by zero.
    const Real unitsPerPixel = (view.corners.xHigh - view.corners.xLow) / Real(std::max(1, area.width));
    const int k = ParabolicChordCount(w, unitsPerPixel);
    auto inside = [&](TPoint p) { return p.x >= 0 && p.x <= area.width && p.y >= 0 && p.y <= area.height; };
    Vec2 from(x0, y0);
    TPoint pf(WorldToPixelX(x0), WorldToPixelY(y0));
    // Drawing stops at the first point outside the area, bounds included. An arc that leaves the
    // area is drawn only up to there, and one that starts outside is not drawn at all.
    if (!inside(pf)) return;
    for (int j = 1; j <= k; ++j) {
        const Real x = x0 + Real(j) * w / Real(k);
        const Vec2 to(x, ParabolicArcAt(x, x0, w, y0, ym, y1));
        const TPoint pt(WorldToPixelX(to.x), WorldToPixelY(to.y));
        if (!inside(pt)) return;
        s.Segment(from, to, pf, pt, pen);
        from = to;
        pf = pt;
    }
}

// Draws one piece. Its sides are drawn at px0 and px1, with their rows clamped to [0, bottom]. The
// left side is skipped when px0 < 0, and the right side when px1 lies past the area. The edge
// along f or along g is drawn only when both of its rows lie within [0, bottom]. The parabolic
// rule draws an arc through the left, middle and right samples instead of a chord.
void TPlotAWin::DrawRiemannPiece(DrawingSurface& s, int rule, int px0, int px1,
                                 const std::array<Real, kSampleCount>& xs, const std::array<Real, kSampleCount>& fs,
                                 const std::array<Real, kSampleCount>& gs, Real w, const LineStyle& pen) {
    const marlith::DrawingArea area = Area();
    const RiemannEdges e = RiemannPieceEdges(rule, fs, gs);
    const int bottom = area.top + area.height;
    auto row = [&](Real y) { return WorldToPixelY(y); };
    auto clamp = [bottom](int r) { return std::clamp(r, 0, bottom); };
    const int lf = row(e.leftF), lg = row(e.leftG), rf = row(e.rightF), rg = row(e.rightG);
    const Real x0 = xs[kSampleLeft], x1 = xs[kSampleRight];
    if (px0 >= 0) s.Segment(Vec2(x0, e.leftG), Vec2(x0, e.leftF), TPoint(px0, clamp(lg)), TPoint(px0, clamp(lf)), pen);
    if (px1 < area.left + area.width)
        s.Segment(Vec2(x1, e.rightG), Vec2(x1, e.rightF), TPoint(px1, clamp(rg)), TPoint(px1, clamp(rf)), pen);
    auto within = [bottom](int r) { return r >= 0 && r <= bottom; };
    const bool parabolic = rule == kRiemannParabolic;
    if (within(lf) && within(rf)) {
        if (parabolic) DrawParabolicArc(s, w, x0, fs[kSampleLeft], fs[kSampleRight], fs[kSampleMid], pen);
        else s.Segment(Vec2(x0, e.leftF), Vec2(x1, e.rightF), TPoint(px0, lf), TPoint(px1, rf), pen);
    }
    if (within(lg) && within(rg)) {
        if (parabolic) DrawParabolicArc(s, w, x0, gs[kSampleLeft], gs[kSampleRight], gs[kSampleMid], pen);
        else s.Segment(Vec2(x0, e.leftG), Vec2(x1, e.rightG), TPoint(px0, lg), TPoint(px1, rg), pen);
    }
}

int TPlotAWin::DrawRiemannFigureOn(DrawingSurface& s, int f, int g) {
    // Reset first, so DrawRiemannOverlay reads this drawing's outcome even on an early return.
    pieceCount_ = 0;
    filledRegion_ = false;
    const int rule = integrals.RiemannMethod;
    if (rule < 1) return 0;
    const ExprNode* tf0 = TreeOf(Item(f), 1);
    if (!tf0) return 0;
    ExprTree tf(ExprClone(tf0));
    // Without g the pieces stand on the constant 0, that is, on the axis.
    ExprTree tg(g >= 0 && TreeOf(Item(g), 1) ? ExprClone(TreeOf(Item(g), 1)) : ExprNumber(0));
    s.Comment("begin Riemann overlay");
    const LineStyle pen = ColourLineStyle(*this, elementColours.index[kRiemannColourElement], 1, LineSolid);
    s.Save();
    SelectStylePen(*this, s, pen);
    const Real a = integrals.IntegralLower, b = integrals.IntegralUpper;
    const int m = RiemannPieceCount(integrals.IntegralSubdivisions[0], Area().width);
    const int pa = WorldToPixelX(a), pb = WorldToPixelX(b);
    const bool pieces = RiemannPiecesWideEnough(m, pa, pb);
    std::array<Real, kSampleCount> xs{}, fs{}, gs{};
    std::array<bool, kSampleCount> okF{}, okG{};
    auto sample = [&](int k, Real x) {
        xs[std::size_t(k)] = x;
        okF[std::size_t(k)] = engine.EvaluateAt(tf.get(), ParamIndexX, x, fs[std::size_t(k)]);
        okG[std::size_t(k)] = engine.EvaluateAt(tg.get(), ParamIndexX, x, gs[std::size_t(k)]);
    };
    // The samples each piece stands on.
    const RiemannEdges used = RiemannPieceEdges(rule, {0, 1, 2, 3}, {0, 1, 2, 3});
    int key = 0;
    if (pieces) {
        const Real w = (b - a) / Real(m);
        sample(kSampleLeft, a);
        int px0 = pa;
        for (int i = 1; i <= m && key != kStopKey; ++i) {
            const Real left = xs[kSampleLeft];
            // The last piece ends exactly at b, so adding w repeatedly cannot leave a gap or
            // overshoot.
            const Real right = i == m ? b : left + w;
            sample(kSampleRight, right);
            sample(kSampleMid, (left + right) / 2);
            sample(kSampleRandom, left + RandomBetween(0, 1) * w);
            const int px1 = WorldToPixelX(right);
            // A piece stands only on heights evaluated for it.
            bool ok = true;
            for (Real at : {used.leftF, used.rightF}) ok = ok && okF[std::size_t(at)] && okG[std::size_t(at)];
            if (rule == kRiemannParabolic) ok = ok && okF[kSampleMid] && okG[kSampleMid];
            if (ok) {
                DrawRiemannPiece(s, rule, px0, px1, xs, fs, gs, w, pen);
                ++pieceCount_;
            }
            // The right sample becomes the next piece's left one, so each boundary is evaluated
            // only once.
            xs[kSampleLeft] = xs[kSampleRight];
            fs[kSampleLeft] = fs[kSampleRight];
            gs[kSampleLeft] = gs[kSampleRight];
            okF[kSampleLeft] = okF[kSampleRight];
            okG[kSampleLeft] = okG[kSampleRight];
            px0 = px1;
            // A key is polled after each piece, and kStopKey ends the loop.
            key = PollDrawingKey(*this);
        }
    } else {
        // No pieces are drawn here; DrawRiemannOverlay fills the region instead, and only when b >
        // a.
        filledRegion_ = b > a;
    }
    s.Restore();
    return key;
}

int TPlotAWin::DrawRiemannOverlay(TSurfacePass& pass, int f, int g) {
    const int key = DrawRiemannFigureOn(pass.Surface(), f, g);
    if (!filledRegion_) return key;
    // Pieces too narrow to tell apart: the region they cover, filled.
    ShadeRecord r;
    r.Curve = std::int16_t(f);
    // The region is bounded by g, or by the axis when there is no g. Its colour is 0 when drawing
    // in black.
    r.Bound = g >= 0 ? std::int16_t(g) : kShadeToAxis;
    r.IntervalOnly = 1;
    r.Left = integrals.IntegralLower;
    r.Right = integrals.IntegralUpper;
    r.Colour = drawInBlack ? std::int16_t(0) : EffectiveColourIndex(elementColours.index[kRiemannColourElement]);
    return DrawShadePolygons(*this, pass, r);
}

// ---- the 3D solids ----

TPlotAWin::SolidWindowMaker& TPlotAWin::SolidMaker() {
    // Holds no callable until one is assigned, and the Show…3D callers return kNoWindow while it
    // holds none.
    static SolidWindowMaker maker;
    return maker;
}

int TPlotAWin::ShowSectionSolid3D(int f, int g, int shape, const std::string& height, bool doubled, int across,
                                  int along) {
    const std::vector<SectionFace> faces = SectionSolid(f, g, height, shape, doubled, across);
    const bool tied = sectionSolid.FollowsLetters();
    // With tied letters, the solid window is given the range 0 to 1.
    const Real from = tied ? 0 : sectionSolid.SectionFrom, to = tied ? 1 : sectionSolid.SectionTo;
    if (!SolidMaker()) return kNoWindow;
    return SolidMaker()(*this, sectionSolid.SectionWindow, kSectionTitleString, faces, from, to, along);
}

TPlotAWin::RevolutionWindowMaker& TPlotAWin::RevolutionMaker() {
    static RevolutionWindowMaker maker;
    return maker;
}

int TPlotAWin::ShowRevolutionSurface3D(int n) {
    if (!RevolutionMaker()) return kNoWindow;
    return RevolutionMaker()(*this, revolutionSurface.SurfRevWindow, n);
}

}  // namespace marlith
