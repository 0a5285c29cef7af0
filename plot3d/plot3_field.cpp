// Two drawings the common plot layers ask of the 3D window: the direction field of a system of
// differential equations in space (a grid of arrows over the item's box, drawn before its
// trajectories) and the drop lines and angle arcs of a point item.

#include <cmath>

#include "base/geometry.h"
#include "formula/core/eval_program.h"
#include "formula/core/params.h"
#include "plot3d/core/observer_moves.h"
#include "plot3d/plot3_win.h"
#include "platform/gdi/dc.h"

namespace marlith {

namespace {

// DrawDirectionField draws arrows only when the item's FieldType has this value.
constexpr int kFieldShown = 2;
// Lengths below this count as zero: no arrows are drawn, and the arrows are not scaled by the
// largest field magnitude.
constexpr Real kSmallest = 1e-13L;
// The arrowhead's size as a fraction of the arrow's length, so a 2.0 arrow gets a 0.42 head.
constexpr Real kHeadFraction = 0.21L;
// The pixel length is scaled by the screen width in thousandths. A 1000-pixel width is used when
// screenWidth is not positive.
constexpr Real kScreenWidthUnit = 0.001L;
constexpr int kFallbackScreenWidth = 1000;
// The number of steps that each drop line is drawn in.
constexpr int kDropLineSteps = 15;
// The parameter indices that the field formulas read x, y and z from.
constexpr int kLetterX = 24, kLetterY = 25, kLetterZ = 26;
// Where a 310 item keeps the arrow length in world units and the arrowhead size of the last
// screen drawing, which printing uses.
constexpr std::size_t kArrowLengthSlot = 5;
constexpr std::size_t kArrowHeadSlot = 8;

// The field of item n at p through its three trees.
class TFieldSampler {
public:
    // Builds one program per tree. The sampler works only when all three trees exist; otherwise
    // every call to At fails.
    TFieldSampler(FormulaEngine& e, const PlotItem& it) : e_(e) {
        for (int k = 0; k < 3; ++k) programs_[k].Build(it.Trees[std::size_t(k)].get());
        ok_ = it.Trees[0] && it.Trees[1] && it.Trees[2];
    }
    // Sets x and y, then runs each program with z. A failed run or a non-finite component fails
    // the call and leaves f unchanged.
    bool At(const Vec3& p, Vec3& f) {
        if (!ok_) return false;
        e_.SetParam(kLetterX, p.x);
        e_.SetParam(kLetterY, p.y);
        Real v[3] = {};
        for (int k = 0; k < 3; ++k) {
            if (!programs_[k].RunAt(e_, kLetterZ, p.z, v[k]) || !std::isfinite(v[k])) return false;
        }
        f = Vec3(v[0], v[1], v[2]);
        return true;
    }

private:
    FormulaEngine& e_;
    EvalProgram programs_[3];
    bool ok_ = false;
};

// The letters a sampler sets, given back afterwards.
class TXyzKeeper {
public:
    // Saves x, y and z here and puts them back in the destructor, so the values a sampler writes
    // do not reach later evaluations.
    explicit TXyzKeeper(FormulaEngine& e) : e_(e), x_(e.GetParam(kLetterX)), y_(e.GetParam(kLetterY)), z_(e.GetParam(kLetterZ)) {}
    ~TXyzKeeper() {
        e_.SetParam(kLetterX, x_);
        e_.SetParam(kLetterY, y_);
        e_.SetParam(kLetterZ, z_);
    }
    TXyzKeeper(const TXyzKeeper&) = delete;
    TXyzKeeper& operator=(const TXyzKeeper&) = delete;

private:
    FormulaEngine& e_;
    Real x_, y_, z_;
};

}  // namespace

// On screen, this recomputes the arrow length and head size and stores them in the item. Printing
// skips that step and reuses the values from the last screen drawing.
int TPlotRWin::DrawDirectionField(TSurfacePass& pass, int n) {
    if (n < 0 || n > LastIndex()) return 0;
    PlotItem& it = Item(n);
    if (it.Type != kItemOdeSystem3D) return 0;
    if (!printing) {
        Real pixels = it.FieldLength;
        if (metafileDrawing) pixels *= printScale;
        // A positive Mode32 takes the pixel length from that parameter, times 10 and rounded: 2.34
        // gives 23 pixels.
        if (it.Mode32 > 0) pixels = Real(std::lround(10 * engine.GetParam(it.Mode32)));
        const int screen = screenWidth > 0 ? screenWidth : kFallbackScreenWidth;
        const Vec3& H = ViewHorizontalAxis;
        const Real h = std::sqrt(H.x * H.x + H.y * H.y + H.z * H.z);
        // Example: 20 pixels × 0.01 units per pixel × a 1000-pixel screen × 0.001 × a unit
        // horizontal axis gives 0.2 world units.
        it.Values[kArrowLengthSlot] = pixels * view.unitsPerPixelX * screen * kScreenWidthUnit * h;
        it.Values[kArrowHeadSlot] = kHeadFraction * it.Values[kArrowLengthSlot];
    }
    const Real length = it.Values[kArrowLengthSlot];
    // Only the perspective projection draws the field, but the lengths stored above are kept in
    // every mode.
    if (viewState.ProjectionMode != kProjectPerspective) return 0;
    // Written as !(length >= kSmallest) so that a NaN length is rejected too.
    if (it.FieldType != kFieldShown || !(length >= kSmallest)) return 0;
    const std::vector<Vec3> grid = FieldGridPoints(it.BoxMin, it.BoxMax, it.FieldDensity);
    if (grid.empty()) return 0;
    // Each point of the grid runs the field's formulas: a key after each, and S ends the field.
    LoopControl loop = DrawingLoop();
    int key = 0;
    // With Opt55 set, a first pass over the grid finds the largest magnitude, and the arrows are
    // scaled against it. A stop key in that pass also skips the loop below.
    const Real largest = it.Opt55 ? FieldArrowLength(n, loop, key) : 0;
    for (std::size_t k = 0; k < grid.size() && key != kStopKey; ++k) {
        DrawFieldArrow(pass, n, grid[k], largest);
        if (const int polled = loop.Poll()) key = polled;
    }
    // Only the stop key reaches the caller; any other polled key gives 0.
    return key == kStopKey ? kStopKey : 0;
}

// Runs the magnitude pass with a fresh loop control and discards its key.
Real TPlotRWin::FieldArrowLength(int n) {
    LoopControl loop = DrawingLoop();
    int key = 0;
    return FieldArrowLength(n, loop, key);
}

// Points where the field fails to evaluate are skipped. The result is 0 when no point evaluates,
// or when the pass stops at its first point.
Real TPlotRWin::FieldArrowLength(int n, LoopControl& loop, int& key) {
    if (n < 0 || n > LastIndex()) return 0;
    const PlotItem& it = Item(n);
    TXyzKeeper keep(engine);
    TFieldSampler field(engine, it);
    Real largest = 0;
    for (const Vec3& p : FieldGridPoints(it.BoxMin, it.BoxMax, it.FieldDensity)) {
        Vec3 f;
        if (field.At(p, f)) largest = std::max(largest, std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z));
        if (const int polled = loop.Poll()) key = polled;
        if (key == kStopKey) break;
    }
    return largest;
}

void TPlotRWin::DrawFieldArrow(TSurfacePass& pass, int n, const Vec3& p, Real largest) {
    if (n < 0 || n > LastIndex()) return;
    const PlotItem& it = Item(n);
    Vec3 f;
    {
        TXyzKeeper keep(engine);
        TFieldSampler field(engine, it);
        if (!field.At(p, f)) return;
    }
    Real length = it.Values[kArrowLengthSlot];
    // Scales by magnitude over the largest: a field half as strong as the largest gets half the
    // stored length.
    if (largest > kSmallest) length *= std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z) / largest;
    // Draws nothing when the length has scaled down to zero or Vec3SetLength rejects f.
    if (!Vec3SetLength(f, length) || !(length > 0)) return;
    // A hidden base point hides the whole arrow, head included.
    if (IsPointHidden(p)) return;
    const Vec3 q(p.x + f.x, p.y + f.y, p.z + f.z);
    // This item's SubKind is its colour index here; black-and-white drawing uses 0.
    const std::int16_t colour = drawInBlack ? std::int16_t(0) : it.SubKind;
    const LineStyle pen{colour, std::int16_t(std::max<int>(1, it.Pen.Width)), LineSolid};
    TScene3D scene(*this, pass, SceneOptions);
    DrawingSurface& s = scene.Surface();
    s.Save();
    const TPen device = CreateColourPen(pen.ColourIndex, pen.Width, LineSolid);
    s.SelectPen({device.Color(), device.Width(), LineSolid});
    s.SelectBrush(SurfaceBrush{device.Color(), false});
    // Draws the shaft in one step, then the head at q along f with the stored head size.
    scene.DrawSegment3D(p, q, pen, true, false, 1);
    scene.DrawVector3D(q, f, it.Values[kArrowHeadSlot], pen);
    s.Restore();
}

// d[0..3] choose the drop lines to the x = 0, y = 0 and z = 0 planes and the fourth target, and
// d[4] and d[5] choose the arcs. For each digit, 0 draws nothing, 2 uses the dotted pen, 3 the
// wide pen and any other the solid pen.
void TPlotRWin::DrawPointProjections(TSurfacePass& pass, int n, const ItemPen& solid, const ItemPen& dotted, const ItemPen& wide,
                                     TPoint) {
    if (n < 0 || n > LastIndex()) return;
    const PlotItem& it = Item(n);
    const std::array<int, 6> d = DropLineDigits(it.SubKind);
    const Vec3 P(it.Values[0], it.Values[1], it.Values[2]);
    TScene3D scene(*this, pass, SceneOptions);
    DrawingSurface& s = scene.Surface();
    s.Save();
    const auto penOf = [&](int digit) {
        const ItemPen& p = digit == 2 ? dotted : digit == 3 ? wide : solid;
        LineStyle style{p.Colour, std::int16_t(std::max<int>(1, p.Width)), digit == 2 ? LineDotted : LineSolid};
        const TPen device = CreateColourPen(style.ColourIndex, style.Width, std::int16_t(style.LineType));
        s.SelectPen({device.Color(), device.Width(), style.LineType});
        // The gaps of a dotted line show the window's background.
        if (digit == 2) pass.SetDeviceBackground(ElementColour(0));
        return style;
    };
    const bool cylindrical = it.Mode32 == 1, spherical = it.Mode32 == 2;
    // For a cylindrical point, the fourth target is the foot on the z axis at the point's height.
    const Vec3 targets[4] = {{0, P.y, P.z}, {P.x, 0, P.z}, {P.x, P.y, 0}, cylindrical ? Vec3(0, 0, P.z) : Vec3()};
    for (int k = 0; k < 4; ++k)
        if (d[std::size_t(k)] != 0) scene.DrawSegment3D(P, targets[k], penOf(d[std::size_t(k)]), false, true, kDropLineSteps);
    // Points that are neither cylindrical nor spherical stop after the drop lines.
    if (!cylindrical && !spherical) {
        s.Restore();
        return;
    }
    // The coordinates as the point's trees give them: (r, theta, z) or (rho, theta, phi).
    Real c[3] = {};
    // If any tree is missing or fails to evaluate, no arcs are drawn; the drop lines already drawn
    // stay.
    for (int k = 0; k < 3; ++k) {
        ExprNode* t = it.Trees[std::size_t(k)].get();
        if (!t || !engine.Evaluate(t)) {
            s.Restore();
            return;
        }
        c[k] = t->value.re;
    }
    // One arc sampled as a space curve: visible samples in view joined, the others left out.
    const auto arc = [&](int digit, Real angle, auto pointAt) {
        if (digit == 0) return;
        Real a = 0;
        // ArcSampleCount gives the number of samples and sets a, the angle that the samples run
        // over, from 0 to a.
        const int samples = ArcSampleCount(angle, a);
        const LineStyle style = penOf(digit);
        bool down = false;
        Vec2 last;
        for (int i = 0; i < samples; ++i) {
            // The samples are evenly spaced: with 5 samples and a = π they fall at 0, π/4, π/2,
            // 3π/4 and π.
            const Real t = a * Real(i) / Real(samples - 1);
            const Vec3 p = pointAt(t);
            const Vec2 q = Project3D(p);
            const bool visible = IsInView(q) && !IsPointHidden(p);
            // A segment needs both of its ends visible, so a hidden or out-of-view sample breaks
            // the arc into pieces.
            if (visible && down) {
                TPoint pa, pb;
                WorldToPixel(last, pa);
                WorldToPixel(q, pb);
                s.Segment(last, q, pa, pb, style);
            }
            down = visible;
            last = q;
        }
    };
    if (cylindrical) {
        // Cylindrical: the circle of radius r at height z, swept in theta.
        arc(d[4], c[1], [&](Real t) { return Vec3(c[0] * std::cos(t), c[0] * std::sin(t), c[2]); });
    } else {
        const Real rho = c[0], theta = c[1], phi = c[2];
        // Spherical: the theta arc runs along the circle at polar angle phi, and the phi arc runs
        // in the half-plane at theta, starting from the z axis.
        arc(d[4], theta, [&](Real t) {
            return Vec3(rho * std::sin(phi) * std::cos(t), rho * std::sin(phi) * std::sin(t), rho * std::cos(phi));
        });
        arc(d[5], phi, [&](Real t) {
            return Vec3(rho * std::sin(t) * std::cos(theta), rho * std::sin(t) * std::sin(theta), rho * std::cos(t));
        });
    }
    s.Restore();
}

}  // namespace marlith
