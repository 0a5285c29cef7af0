#include "analysis/core/level_curves.h"

#include <cmath>
#include <optional>

#include "document/core/derived_items.h"
#include "formula/core/formula_engine.h"

namespace marlith {

namespace {

// The mapping-exclusion mark of an item's Count34: such an item is not drawn through a point
// transform.

// The search box (lower corner and span) and the component selectors of the traced field.
struct SearchBox {
    Vec3 corner;
    Vec3 span;
    int sel[3] = {13, 4, -1};
};

SearchBox BoxOf(const PlotItem& it, const SolutionSettings& s) {
    SearchBox b;
    b.corner = it.BoxMin;
    b.span = Vec3(it.BoxMax.x - it.BoxMin.x, it.BoxMax.y - it.BoxMin.y, it.BoxMax.z - it.BoxMin.z);
    auto selectors = [&](int x, int y, int z) {
        b.sel[0] = x;
        b.sel[1] = y;
        b.sel[2] = z;
    };
    if (it.Type != kItemIntersection) {
        switch (s.ProjectionMode) {
            case 5:
                selectors(6, -1, 12);
                b.corner.y = s.SectionValue;
                b.span.y = 0;
                break;
            case 6:
                selectors(-1, 14, 5);
                b.corner.x = s.SectionValue;
                b.span.x = 0;
                break;
            default:
                selectors(13, 4, -1);
                b.corner.z = s.SectionValue;
                b.span.z = 0;
                break;
        }
    } else if (it.Derivation >= 152) {
        selectors(13, 4, -1);
        b.corner = Vec3(it.RangeFrom.re, it.RangeFrom.im, 0);
        b.span = Vec3(it.RangeTo.re - it.RangeFrom.re, it.RangeTo.im - it.RangeFrom.im, 0);
    } else {
        selectors(4, 5, 6);
    }
    if (s.Dimension == 2) {
        const WorldView& v = s.View;
        b.corner = Vec3(v.centreX - v.halfWidth, v.centreY - v.halfHeight, 0);
        b.span = Vec3(2 * v.halfWidth, 2 * v.halfHeight, 0);
    }
    return b;
}

Real& Component(Vec3& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; }

// An intersection curve lies in the overlap of its two surfaces' boxes; when they do not meet
// there is nothing to search.
bool OverlapEmpty(const PlotItem& it) {
    return it.BoxMin.x > it.BoxMax.x || it.BoxMin.y > it.BoxMax.y || it.BoxMin.z > it.BoxMax.z;
}

// The trees of the field an intersection curve is traced along: the tangent (trees 4..6) of a
// curve in space, the two derivatives of its function (trees 4, 5) of one in a parameter plane.
// A derivative that could not be formed leaves its slot empty, and no piece can be traced.
bool HasTracingField(const PlotItem& it) {
    if (it.Derivation >= 152) return it.Trees[4] && it.Trees[5];
    return it.Trees[4] && it.Trees[5] && it.Trees[6];
}

}  // namespace

int DrawLevelCurves(SolutionEngine& solver, FormulaEngine& engine, Inventory& inventory, int n,
                    const LevelSearchWindow& window) {
    if (n < 0 || n > inventory.LastIndex) return 0;
    SolutionSettings& s = solver.Settings();
    PlotItem& it = inventory.Items[std::size_t(n)];
    if (s.UsesPointTransform && it.MapExcluded) return 0;

    const int drawn = solver.PlotTrajectoriesOf(n);
    if (drawn > 0 || s.IsRangeWindow()) return drawn;
    if (!it.Opt56) return 0;
    if (it.Type == kItemIntersection && (OverlapEmpty(it) || !HasTracingField(it))) {
        it.Opt56 = 0;
        return 0;
    }

    const std::int16_t savedColour = s.TrajectoryColour;
    const std::int16_t savedWindowColour = window.DrawingColour ? *window.DrawingColour : std::int16_t(0);
    if (it.Type == kItemImplicit || it.Type == kItemIntersection) {
        s.TrajectoryColour = it.Pen.Colour;
        if (window.DrawingColour) *window.DrawingColour = it.Pen.Colour;
    }
    s.LiveDrawing = it.Opt57 && !s.Printing && !s.WatchHeld;

    const SearchBox box = BoxOf(it, s);
    const auto [members, step] = FamilySweepOf(it);
    if (it.IsFamily) engine.SetParam(it.FamilyLetter, it.FamilyFrom);
    std::optional<TColor> ownColour;
    if (s.Dimension == 2 && it.Type == kItemImplicit && window.PaletteColour)
        ownColour = window.PaletteColour(it.Pen.Colour);

    const int d = s.Dimension == 3 ? 3 : 2;
    ExprTree F = s.XIsLog() || s.YIsLog() ? solver.CloneForLogAxes(it.Trees[std::size_t(d)].get(), 0)
                                          : ExprTree(ExprClone(it.Trees[std::size_t(d)].get()));
    // Laid out once for the whole search: every attempt samples F at up to 15 pairs of points.
    EvalProgram program(F.get());
    const bool longSearch = it.Opt55 != 0;
    // The request is taken now: a drawing of the scene from inside the search (a paint let
    // through by the key poll) draws the pieces found so far and starts no search of its own.
    it.Opt56 = 0;
    // The work that draws nothing, over all the members of a family, counts against one budget:
    // every attempt of the search and every step of the pieces it traces to points not drawn
    // (hidden, or outside the box). The steps of the pieces drawn are not counted: every member
    // is searched and drawn whole.
    std::int64_t budgetLeft = window.SearchBudget;
    solver.ShareBlankStepBudget(&budgetLeft);
    int key = 0;
    for (int member = 0; member <= members && key != kStopKey && budgetLeft > 0; ++member) {
        std::int64_t attemptsLeft = longSearch ? budgetLeft : kLevelSearchAttempts;
        for (; attemptsLeft > 0 && budgetLeft > 0 && F; --attemptsLeft, --budgetLeft) {
            Vec3 p;
            if (solver.FindSignChange(program, box.corner, box.span, p) &&
                !solver.IsPointAlreadyDrawn(p, ownColour ? &*ownColour : nullptr)) {
                bool stands = true;
                if (d == 3) {
                    solver.SetXYZ(p);
                    ExprNode* f = it.Trees[3].get();
                    stands = f && engine.Evaluate(f) && std::fabs(f->value.re) <= kLevelStartTolerance;
                    // The eliminated coordinate (plane code 0 z, -1 y, -2 x) from its height tree.
                    if (stands && it.Type == kItemIntersection && it.Derivation < 152 && it.Count34 >= -2 &&
                        it.Count34 <= 0) {
                        const int k = it.Count34 + 2;
                        ExprNode* extra = it.Trees[std::size_t(k)].get();
                        if (extra && engine.Evaluate(extra)) Component(p, k) = extra->value.re;
                    }
                }
                if (stands)
                    key = solver.AddTrajectory(n, p, 0, 0, box.sel[0], box.sel[1], box.sel[2], s.SectionAxis,
                                               it.FamilyLetter, it.Pen.Width, -1);
            }
            if (!s.Animating && key != kStopKey && window.PollKey) key = window.PollKey();
            if (key == kStopKey) break;
        }
        if (it.IsFamily) engine.AddToParam(it.FamilyLetter, step);
    }

    solver.ShareBlankStepBudget(nullptr);
    s.LiveDrawing = false;
    it.Opt56 = 0;
    s.TrajectoryColour = savedColour;
    if (window.DrawingColour) *window.DrawingColour = savedWindowColour;
    return key;
}

}  // namespace marlith
