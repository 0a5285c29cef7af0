/*
 * Turns shading records into an upper and a lower boundary tree clamped to the y-range, then draws
 * the band between them as a hatch, as polygons or as strips. The builders clone the curves into
 * MIN/MAX trees. Each drawer runs those trees at sampled x values through a Boundaries pair of
 * evaluation programs. The hatch and the sweep wrap their drawing in a surface Save/Restore and
 * poll the loop control after each formula run; the strips draw between breakpoints from
 * StripBreakpoints.
 */
#include "analysis/core/shade_drawing.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "base/text_helpers.h"
#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// The bisection tolerance of a crossing of two boundaries, per unit of the view's half-width:
// what the window's zero and intersection searches work to.
constexpr Real kCrossingTolerance = 1e-13L;

ExprNode* Min(ExprNode* a, ExprNode* b) { return ExprBinary(KwMin, a, b); }
ExprNode* Max(ExprNode* a, ExprNode* b) { return ExprBinary(KwMax, a, b); }

// Pixel row of y relative to the area, rounded (saturating far outside).
long long RowOf(const WorldView& v, Real y) { return RoundToPixel((v.corners.yHigh - y) * v.pixelsPerUnitY); }
// For example, xLow -5 and 10 pixels per unit put x = 0 at column 50; WorldXOf inverts this, and
// rows grow downward as y falls.
long long ColumnOf(const WorldView& v, Real x) { return RoundToPixel((x - v.corners.xLow) * v.pixelsPerUnitX); }
Real WorldXOf(const WorldView& v, long long column) { return v.corners.xLow + Real(column) * v.unitsPerPixelX; }
Real WorldYOf(const WorldView& v, long long row) { return v.corners.yHigh - Real(row) * v.unitsPerPixelY; }

// The first value from `from` upwards whose remainder mod s is `phase`.
long long NextInPhase(long long from, int s, int phase) {
    // The remainder is made non-negative because % keeps the sign of `from`. With s 3 and phase 0,
    // from 7 gives 9 and from -4 gives -3.
    long long r = from % s;
    if (r < 0) r += s;
    long long step = (phase - r) % s;
    if (step < 0) step += s;
    return from + step;
}

// Both boundaries at x: false when either fails.
struct Boundaries {
    EvalProgram upper, lower;
    Boundaries(ExprNode* u, ExprNode* l) : upper(u), lower(l) {}
    // The lower program is not run when the upper one fails.
    bool At(FormulaEngine& e, Real x, Real& u, Real& l) {
        return upper.RunAt(e, ParamIndexX, x, u) && lower.RunAt(e, ParamIndexX, x, l);
    }
    // The same with `stop` asked after each run: after S (true), false with nothing more run.
    template <class Stop>
    bool At(FormulaEngine& e, Real x, Real& u, Real& l, Stop& stop) {
        // `stop` is asked after every run, failed or not, so the caller's polling sees each run.
        const bool upperKnown = upper.RunAt(e, ParamIndexX, x, u);
        if (stop() || !upperKnown) return false;
        const bool lowerKnown = lower.RunAt(e, ParamIndexX, x, l);
        return !stop() && lowerKnown;
    }
};

}  // namespace

ShadeTrees BuildBoundaryTrees(const ExprNode* f, const ExprNode* g, int bound, Real ymin, Real ymax) {
    ShadeTrees t;
    // A missing f, or a missing g for a two-curve bound (0 or more), yields empty trees, which
    // Valid() reports.
    if (!f || (bound >= 0 && !g)) return t;
    switch (bound) {
        case kShadeAbove:
            t.upper.reset(ExprNumber(ymax));
            t.lower.reset(Max(ExprNumber(ymin), Min(ExprClone(f), ExprNumber(ymax))));
            break;
        case kShadeBelow:
            t.upper.reset(Min(ExprNumber(ymax), Max(ExprClone(f), ExprNumber(ymin))));
            t.lower.reset(ExprNumber(ymin));
            break;
        default: {
            auto h = [&] { return bound == kShadeToAxis ? ExprNumber(0) : ExprClone(g); };
            // Other negative bounds yield empty trees. The check comes before h() is called, so
            // nothing is cloned for them.
            if (bound < 0 && bound != kShadeToAxis) return t;
            // Example with f = 3, h = -20, ymin -10 and ymax 10: U = 3 and L = -10, with the lower
            // curve cut off at the floor.
            t.upper.reset(Min(ExprNumber(ymax), Max(ExprClone(f), h())));
            t.lower.reset(Max(ExprNumber(ymin), Min(ExprClone(f), h())));
            break;
        }
    }
    return t;
}

ShadeTrees BuildIntersectionTrees(const std::vector<ShadeCurves>& curves, Real ymin, Real ymax) {
    ShadeTrees t;
    ExprNode* u = ExprNumber(ymax);
    ExprNode* l = ExprNumber(ymin);
    for (const ShadeCurves& c : curves) {
        if (!c.f || (c.bound >= 0 && !c.g)) {
            // The partial trees are freed and no shading results, so one incomplete record blanks
            // the whole intersection.
            ExprFree(u);
            ExprFree(l);
            return t;
        }
        ExprNode *uj, *lj;
        if (c.bound == kShadeAbove) {
            uj = ExprNumber(ymax);
            lj = ExprClone(c.f);
        } else if (c.bound < 0) {  // below and the x-axis
            uj = ExprClone(c.f);
            lj = ExprNumber(ymin);
        } else {
            uj = Max(ExprClone(c.f), ExprClone(c.g));
            lj = Min(ExprClone(c.f), ExprClone(c.g));
        }
        // Each record tightens the band: u nests as a running MIN from ymax and l as a running MAX
        // from ymin. With no curves, the band is the whole y-range.
        u = Min(u, uj);
        l = Max(l, lj);
    }
    // Where the bands do not overlap, U falls below L. For example, above f1 = 2 and below f2 = 1
    // give U = 1 and L = 2, which onlyWhere leaves undrawn.
    t.upper.reset(Max(ExprNumber(ymin), u));
    t.lower.reset(Min(ExprNumber(ymax), l));
    return t;
}

void HatchPhases(int style, int& column, int& row) {
    static constexpr int kPhases[9][2] = {{0, 0}, {2, 1}, {0, 2}, {1, 0}, {2, 2}, {0, 1}, {2, 0}, {1, 2}, {1, 1}};
    // Negative styles wrap too: -1 gives cell 8, (1, 1).
    const int k = ((style % 9) + 9) % 9;
    column = kPhases[k][0];
    row = kPhases[k][1];
}

int ShadeBetweenCurves(ShadeCanvas& c, ExprNode* upper, ExprNode* lower, Real a, Real b, const LineStyle& style,
                       TColor colour, int columnPhase, int rowPhase, bool onlyWhere, LoopControl& loop) {
    if (!upper || !lower) return 0;
    const DrawingArea& area = c.area;
    int s = kHatchSpacing;
    // These set the dot size d and the spacing s. On the screen s is 3. Printing with pen width 2
    // gives d = 3 and s = 27. A metafile fixes d at 3 and multiplies s by its scale, which counts
    // as at least 1.
    int d = c.printPenWidth + 1;
    if (area.metafile) d = 3;
    if (area.printing) s = 9 * d;
    if (area.metafile) s *= std::max(1, area.metafileScale);
    const long long width = area.width, height = area.height;
    long long first = ColumnOf(c.view, a);
    long long last = ColumnOf(c.view, b);
    // An interval wholly left or right of the area has nothing in view.
    if (last < 0 || first > width) return 0;
    first = std::max(0LL, first);
    last = std::min(width, last);
    // Columns start at the first one in the column phase, so each hatch style keeps to its own
    // lattice; the column `last` itself gets no dots.
    first = NextInPhase(first, s, columnPhase);

    DrawingSurface& surface = c.surface;
    surface.Save();
    surface.SelectPen({colour, 1, LineSolid});
    surface.SelectBrush({colour, false});
    Boundaries bounds(upper, lower);
    bool stopped = false;
    // Once a stop is seen it sticks, and the loop control is not polled again.
    const auto stop = [&] { return stopped = stopped || loop.Poll() == kStopKey; };
    for (long long col = first; col < last; col += s) {
        const Real x = WorldXOf(c.view, col);
        Real u = 0, l = 0;
        // A key after each boundary's run.
        const bool known = bounds.At(c.engine, x, u, l, stop);
        if (stopped) break;
        if (!known) continue;
        // diff is taken before clamping, because two rows both off the area would clamp to one
        // value. Rows grow downward, so diff >= 1 means U lies below L, e.g. u = 1 and l = 2.
        long long ru = RowOf(c.view, u), rl = RowOf(c.view, l);
        const long long diff = ru - rl;
        ru = std::clamp(ru, 0LL, height);
        rl = std::clamp(rl, 0LL, height);
        if (onlyWhere && diff >= 1) continue;
        long long top = std::min(ru, rl), bottom = std::max(ru, rl);
        // Dots run from the upper row down to the lower one, excluding it; equal rows draw
        // nothing.
        if (top != bottom) top = NextInPhase(top, s, rowPhase);
        for (long long row = top; row < bottom; row += s) {
            const TPoint pixel(int(col + area.left), int(row + area.top));
            surface.HatchDot({x, WorldYOf(c.view, row)}, pixel, d, style);
        }
    }
    // This is reached on a stop too, because the loop only breaks.
    surface.Restore();
    return stopped ? kStopKey : 0;
}

namespace {

// The two chains of the polygon being built and the drawing of a closed one.
class PolygonChains {
public:
    PolygonChains(DrawingSurface& s, const DrawingArea& area, const LineStyle& style, std::size_t capacity)
        : s_(s), area_(area), style_(style), capacity_(capacity) {}
    // Points beyond the capacity are dropped. The upper chain grows left to right while the lower
    // one is prepended, so upper followed by lower walks the outline once round.
    void Add(long long col, long long rowU, long long rowL, Real x, Real u, Real l) {
        if (upper_.size() + lower_.size() + 2 > capacity_) return;
        upper_.push_back({TPoint(int(col + area_.left), int(rowU + area_.top)), {x, u}});
        lower_.push_front({TPoint(int(col + area_.left), int(rowL + area_.top)), {x, l}});
    }
    void Close() {
        const std::size_t n = upper_.size() + lower_.size();
        // A polygon needs at least three columns of two corners each. Shorter pieces are
        // discarded, and both chains are always emptied.
        if (n > 4) {
            pixels_.clear();
            world_.clear();
            for (const Corner& p : upper_) Put(p);
            for (const Corner& p : lower_) Put(p);
            s_.Polygon(world_.data(), pixels_.data(), int(n), style_);
        }
        upper_.clear();
        lower_.clear();
    }

private:
    struct Corner {
        TPoint pixel;
        Vec2 world;
    };
    void Put(const Corner& p) {
        pixels_.push_back(p.pixel);
        world_.push_back(p.world);
    }
    DrawingSurface& s_;
    const DrawingArea& area_;
    const LineStyle& style_;
    std::size_t capacity_;
    std::deque<Corner> upper_, lower_;
    std::vector<TPoint> pixels_;
    std::vector<Vec2> world_;
};

}  // namespace

int ShadePolygonSweep(ShadeCanvas& c, ExprNode* upper, ExprNode* lower, Real a, Real b, const LineStyle& style,
                      TColor colour, bool onlyWhere, LoopControl& loop) {
    if (!upper || !lower) return 0;
    const WorldView& v = c.view;
    const DrawingArea& area = c.area;
    a = std::max(a, v.corners.xLow);
    b = std::min(b, v.corners.xHigh);
    if (!(a < b)) return 0;
    int step = area.printing ? kShadePrintColumnStep : kShadeColumnStep;
    if (area.metafile) step *= std::max(1, area.metafileScale);
    const long long width = area.width, height = area.height;
    const long long firstCol = std::clamp(ColumnOf(v, a), 0LL, width);
    const long long lastCol = std::clamp(ColumnOf(v, b), 0LL, width);
    // This is U - L, whose zero marks where the boundaries cross; the bisection searches on it.
    ExprTree difference(ExprBinary(OpSub, ExprClone(upper), ExprClone(lower)));

    DrawingSurface& surface = c.surface;
    surface.Save();
    surface.SelectPen({colour, 1, LineSolid});
    surface.SelectBrush({colour, false});
    PolygonChains chains(surface, area, style, std::size_t(2 * (width / step) + 101));
    Boundaries bounds(upper, lower);
    // Crossings to a small fraction of a pixel, however far the view is zoomed.
    const Real tolerance = kCrossingTolerance * v.halfWidth;
    long long previousDiff = 0;
    Real previousX = a;
    EvalProgram search(difference.get());
    // A key after each run of a formula: each boundary's, and each of the search for a crossing.
    bool stopped = false;
    const auto stop = [&] { return stopped = stopped || loop.Poll() == kStopKey; };
    // Columns advance by `step`, with the last one clamped to lastCol. The first and last samples
    // use a and b exactly rather than their pixel columns.
    for (long long col = firstCol;; col = std::min(col + step, lastCol)) {
        const bool last = col >= lastCol;
        const Real x = last ? b : (col == firstCol ? a : WorldXOf(v, col));
        Real u = 0, l = 0;
        const bool known = bounds.At(c.engine, x, u, l, stop);
        if (stopped) break;
        if (known) {
            long long ru = RowOf(v, u), rl = RowOf(v, l);
            long long diff = ru - rl;
            ru = std::clamp(ru, 0LL, height);
            rl = std::clamp(rl, 0LL, height);
            const bool keep = diff < 1 || !onlyWhere;
            // When both boundaries are at or above the top edge, the piece ends. diff is reset so
            // that the next column is not taken for a crossing.
            if (ru == 0 && rl == 0) {
                chains.Close();
                diff = 0;
            } else if (diff == 0) {
                if (keep) chains.Add(col, ru, rl, x, u, l);
                chains.Close();
                chains.Add(col, ru, rl, x, u, l);
            } else if ((diff > 0) != (previousDiff > 0) && previousDiff != 0) {
                // The boundaries crossed since the last column: close at the crossing.
                Real root = x;
                // Example: previousDiff -5 (U above L) followed by diff 3 bisects U - L between
                // previousX and x. The engine's x is saved and restored around the search, and a
                // failed search keeps the current column as the crossing.
                long long cc = col;
                Real cu = u, cl = l;
                const Real kept = c.engine.GetParam(ParamIndexX);
                const int found =
                    c.engine.BisectRootInPlace(search, ParamIndexX, previousX, root, x, tolerance, stop);
                c.engine.SetParam(ParamIndexX, kept);
                if (stopped) break;
                if (found == 0) {
                    cc = std::clamp(ColumnOf(v, root), 0LL, width);
                    Real ru2 = 0, rl2 = 0;
                    const bool atRoot = bounds.At(c.engine, root, ru2, rl2, stop);
                    if (stopped) break;
                    if (atRoot) {
                        cu = ru2;
                        cl = rl2;
                    }
                } else {
                    root = x;
                }
                // The crossing corner sits at the mean of the two boundaries. It is added once to
                // close this piece and again to start the next, so the two pieces meet there.
                const long long mean = std::clamp((RowOf(v, cu) + RowOf(v, cl)) / 2, 0LL, height);
                const Real meanY = (cu + cl) / 2;
                chains.Add(cc, mean, mean, root, meanY, meanY);
                chains.Close();
                chains.Add(cc, mean, mean, root, meanY, meanY);
                if (last) {
                    if (keep) chains.Add(col, ru, rl, x, u, l);
                    chains.Close();
                }
            } else {
                if (keep) chains.Add(col, ru, rl, x, u, l);
                if (last) chains.Close();
            }
            // previousDiff only changes at known columns, so a column where a boundary fails does
            // not hide a crossing.
            previousDiff = diff;
        } else if (last) {
            chains.Close();
        }
        previousX = x;
        if (last) break;
    }
    surface.Restore();
    return stopped ? kStopKey : 0;
}

std::vector<Real> StripBreakpoints(FormulaEngine& engine, Real a, Real b,
                                   const std::vector<std::pair<const ExprNode*, const ExprNode*>>& pairs,
                                   int crossings, int most) {
    std::vector<Real> all{a, b};
    // There is always at least one slot, so data() has storage even when `crossings` is 0. `count`
    // goes in as the slot count and comes back as the number of crossings found.
    std::vector<Real> found(std::size_t(std::max(crossings, 1)));
    for (const auto& [f, g] : pairs) {
        if (!f || !g) continue;
        int count = crossings;
        engine.FindCrossings(f, g, a, b, found.data(), count, kStripSearchSteps, ParamIndexX);
        for (int k = 0; k < count; ++k)
            if (found[std::size_t(k)] >= a && found[std::size_t(k)] <= b) all.push_back(found[std::size_t(k)]);
    }
    std::sort(all.begin(), all.end());
    std::vector<Real> merged;
    for (Real x : all) {
        // Sorted values closer than Tolerance to the last kept one merge into it, and only the
        // lowest `most` values survive.
        if (!merged.empty() && x - merged.back() < Tolerance) continue;
        if (int(merged.size()) >= most) break;
        merged.push_back(x);
    }
    return merged;
}

void VShadeStrips(ShadeCanvas& c, ExprNode* upper, ExprNode* lower, const std::vector<Real>& breakpoints, int code) {
    if (!upper || !lower) return;
    const Real half = (c.view.corners.xHigh - c.view.corners.xLow) / 2;
    Boundaries bounds(upper, lower);
    std::vector<std::vector<Vec3>> strips;
    for (std::size_t k = 0; k + 1 < breakpoints.size(); ++k) {
        const Real a = breakpoints[k], b = breakpoints[k + 1];
        if (!(a < b)) continue;
        // For example, a strip 2 wide in a view 10 wide (half 5) gets n = 10 intervals and 11
        // samples. A view without width falls back to 4.
        int n = half > 0 ? RoundToPixel((b - a) * 25 / half) : 4;
        n = std::max(n, 4);
        // One random probe between 20% and 80% of the strip decides whether U lies above L; strips
        // where it does not are skipped.
        const Real t = RandomBetween(0.2L, 0.8L);
        const Real probe = t * a + (1 - t) * b;
        Real u = 0, l = 0;
        if (!bounds.At(c.engine, probe, u, l) || !(u > l + 1e-13L)) continue;
        std::vector<Vec3> rows;
        for (int i = 0; i <= n; ++i) {
            const Real x = a + i * (b - a) / n;
            // Samples where a boundary fails are left out; each kept sample is stored as (x,
            // lower, upper).
            if (bounds.At(c.engine, x, u, l)) rows.push_back({x, l, u});
        }
        if (!rows.empty()) strips.push_back(std::move(rows));
    }
    c.surface.ShadeStrips(code, strips);
}

}  // namespace marlith
