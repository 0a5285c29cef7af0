#pragma once
// The derived items made from a trajectory of a differential equation (210, 310): the point the
// solution reaches at a time t (78), and the velocity vector (79) and the tangent line (80) there.
// The item keeps the trajectory's start (Values r12..r14 the start point, r15 t, r16 the start
// time; SubKind the method, ToolState the letter, Count28 the start record's kind; texts 0..3
// the start x, y, z and time) and is rebuilt by integrating again from it, through the bounded
// TrajectoryPointAt, so that no document holds the window when it is opened.

#include "analysis/core/solution_engine.h"
#include "document/core/derived_builders.h"

namespace marlith {

class TrajectoryItems {
public:
    TrajectoryItems(SolutionEngine& solver, FormulaEngine& engine, DerivedBuilder& builder, Inventory& inventory);

    // Texts 0..3 (the start as numbers written 17 wide with 15 decimals, or the record's own four
    // texts when it was started from formulas), the parent and the start values of item n.
    void FillDerivedTexts(const InitialPoint& record, int n, int parent, Real t);
    // A point item at the point of the record's solution at time t; its index, or -1.
    int AddTrajectoryPointItem(int parent, const InitialPoint& record, Real t, int pointSize);
    // A velocity vector (kind 79: over 0..1, or 0..length/speed) or a tangent line (80: over
    // -u..u with u = 0.35 viewSpan / speed, or 2) at time t; its index, or -1.
    int AddTrajectoryVectorOrLine(int parent, const InitialPoint& record, Real t, int kind, Real length, Real speed,
                                  Real viewSpan);
    // The rebuilds; false (the item keeps its trees) when a start text does not evaluate, the
    // run was stopped or ran out of steps before the item's time, or the field cannot be
    // evaluated at the point.
    bool RebuildTrajectoryPoint(int n);
    bool RebuildTrajectoryVectorOrLine(int n);
    // The dispatch the recompute calls for the kinds 78, 79 and 80.
    bool Rebuild(int n);

private:
    PlotItem& Item(int n) { return inventory_.Items[std::size_t(n)]; }
    // The point of item n's trajectory at its time: false when a start text fails, S stopped it
    // or the step budget ended it short of the time.
    bool PointAtItemTime(int n, Vec3& out);

    SolutionEngine& solver_;
    FormulaEngine& engine_;
    DerivedBuilder& builder_;
    Inventory& inventory_;
};

}  // namespace marlith
