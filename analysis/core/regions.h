#pragma once
// Regions of a 2D plot window: sets of points that satisfy sign conditions on implicit curves
// (document/core/shading.h holds the record), the operations of the region list, the point
// test, and the Monte Carlo darts that estimate a region's centroid.
//
// A member condition holds at a point when (F > 0) equals its sense, F being the implicit
// curve's function (rhs - lhs of its equation); a member whose function cannot be evaluated
// there fails. A region without members holds everywhere.

#include <cstdint>
#include <vector>

#include "base/vectors.h"
#include "analysis/core/solution_engine.h"
#include "document/core/loop_control.h"
#include "document/core/shading.h"
#include "formula/core/eval_program.h"
#include "formula/core/expr_node.h"
#include "formula/core/formula_engine.h"
#include "formula/core/numeric_utils.h"
#include "formula/core/params.h"

namespace marlith {

// ---- the region list (positions count from 0 at the head, ascending) ----

// A one-member region (item, sense), shown, pen (colour, 1, 0), at the head.
void AddRegionTo(RegionList& regions, int item, int sense, std::int16_t colour);
// A new region at the head whose members are those of the regions at `positions` (positions
// beyond the list are ignored), one per item in ascending item order. False, and nothing
// changes, when one item appears with both senses.
bool IntersectRegionsIn(RegionList& regions, const std::vector<int>& positions, std::int16_t colour);
// Removes the regions at `positions`, highest first; whether anything was removed.
bool DeleteRegionsIn(RegionList& regions, const std::vector<int>& positions);
// Inverts the shown flag of the regions at `positions`.
void ToggleRegionsIn(RegionList& regions, const std::vector<int>& positions);

// ---- the dot pattern ----

// Regions are drawn as one dot every third pixel in both directions; the region at `position`
// of the list (counted from 0 over all regions, shown or not) starts at one of the nine cells of
// that 3 x 3 pattern, so that up to nine regions drawn over each other stay apart.
struct RegionPhase {
    int column;
    int row;
};
RegionPhase RegionPhaseOf(int position);

// ---- the point test ----

// The member conditions of one region as flat programs of the members' function trees: built
// once, run at many points. The trees must outlive it.
class RegionProgram {
public:
    // `trees[i]` is member i's function tree (null: the condition always fails).
    RegionProgram(const std::vector<ExprNode*>& trees, const std::vector<std::uint8_t>& senses, int dimension);

    // The variables take the point (x and y, z in 3D; x + iy into Z while the engine evaluates
    // in complex arithmetic), then each member in order.
    bool Contains(FormulaEngine& e, const Vec3& p) {
        return Contains(e, p, [] { return false; });
    }
    // The same, asking `stop` after each member's formula has run: when it answers true the test
    // ends there and the point counts as outside.
    template <class Stop>
    bool Contains(FormulaEngine& e, const Vec3& p, Stop&& stop) {
        SetPoint(e, p);
        for (Member& m : members_) {
            if (!m.program.Tree()) return false;
            const bool ran = m.program.Run(e);
            if (stop()) return false;
            if (!ran || (m.program.Tree()->value.re > 0) != m.positive) return false;
        }
        return true;
    }
    void SetPoint(FormulaEngine& e, const Vec3& p) const { SetPointVariables(e, p, dimension_); }

private:
    struct Member {
        EvalProgram program;
        bool positive;
    };
    std::vector<Member> members_;
    int dimension_;
};

// ---- Monte Carlo darts ----

struct DartOutcome {
    Vec3 centroid;           // the mean of the hits; (0, 0, 0) without hits
    std::int64_t hits = 0;
    std::int64_t thrown = 0;
    bool stopped = false;    // a key ended the run
};

// Throws up to `count` darts uniformly into the box (corner, size), each coordinate from the
// program's generator on a grid of a million cells; `onHit` gets every dart inside the region.
// After each dart, when `pollKeys`, one key is taken: any key stops the run.
template <class OnHit>
DartOutcome ThrowDartsInBox(FormulaEngine& e, RegionProgram& region, const Vec3& corner, const Vec3& size,
                            std::int64_t count, const LoopControl& loop, bool pollKeys, OnHit&& onHit) {
    DartOutcome out;
    Vec3 sum{0, 0, 0};
    for (std::int64_t k = 0; k < count; ++k) {
        Vec3 p;
        RandomPointInBox(corner, size, p);
        ++out.thrown;
        if (region.Contains(e, p)) {
            sum.x += p.x;
            sum.y += p.y;
            sum.z += p.z;
            ++out.hits;
            onHit(p);
        }
        if (pollKeys && loop.Poll() != 0) {
            out.stopped = true;
            break;
        }
    }
    if (out.hits > 0) {
        const Real w = Real(1) / Real(out.hits);
        out.centroid = {sum.x * w, sum.y * w, sum.z * w};
    }
    return out;
}

}  // namespace marlith
