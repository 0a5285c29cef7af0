#pragma once
// The builders of derived items: each (re)builds the trees of a derived item from its parents'
// compiled trees (never from their texts, except the texts the item keeps itself), so that a
// derived item follows every change of its parents. The Add... operations append a new derived
// item to the inventory and build it; when the build fails the record is freed and the last
// index restored. What the window does around them (labels, drawing, messages, the inventory
// lists) is the window's.
//
// Rebuild(n) is the recompute's dispatch by DerivedKind for the window's dimension; the kinds
// built from a trajectory (78, 79, 80) need the solution engine, which the window hands in as
// RebuildTrajectoryItem.

#include <functional>
#include <string>

#include "base/vectors.h"
#include "document/core/derived_items.h"
#include "document/core/item_compile.h"

namespace marlith {

class FormulaEngine;

// Temporary node codes of the simultaneous substitution of a composition: no node of a compiled
// formula or of the compilation's own trees has them.
constexpr int kSubstituteFirstSentinel = 998;
constexpr int kSubstituteSecondSentinel = 999;
// Ranges of a combination narrower than this hide it.
constexpr Real kEmptyRangeWidth = 1e-13L;
// Steps of a new derived item's table.
constexpr int kDerivedTableSteps = 50;

// What EvaluateCurveTriple found.
struct CurveTriple {
    Vec3 tangent;            // the velocity, or the unit tangent when `unit` is set
    Vec3 normal;             // the principal normal (zero when not found)
    Real speed = 0;
    bool velocityOk = false;
    bool unit = false;       // the curvature value evaluated and the speed is not zero
    bool normalOk = false;
    Real curvature = 0;      // the curve's curvature, when `curvatureOk`
    bool curvatureOk = false;
};

class DerivedBuilder {
public:
    DerivedBuilder(FormulaEngine& engine, Inventory& inventory, UsageBytes& usage, ItemCompileSettings settings);

    // ---- the recompute ----
    // Rebuilds item n by its DerivedKind when the window's dimension rebuilds it; false when the
    // rebuild failed (the item keeps what the builder left).
    bool Rebuild(int n);
    // Rebuilds every derived item after a change of item n (all for n < 0) in one forward walk;
    // the items rebuilt, in order.
    std::vector<int> RecalcDerived(int n);
    // The kinds 78, 79 and 80 (the window's solution engine); without it they are left alone.
    std::function<bool(int)> RebuildTrajectoryItem;

    // ---- single-parent kinds ----
    bool BuildAbsoluteValueTree(int n);        // 111
    bool RebuildSegmentEndPoint(int n);        // 125
    bool RebuildFrozenCopy(int n);             // 180
    bool RebuildFrenetTrees(int n);            // 190
    bool BuildGradientSystemTrees(int n);      // 71
    // ---- combinations ----
    bool RebuildCombination(int n);
    // ---- Taylor, tangents and marked points ----
    bool RebuildTaylorPolynomial(int n);       // 65, 66
    bool RebuildCurveTaylorApproximation(int n);  // 76
    bool RebuildTangentObjects(int n);         // 77, 81
    bool RebuildMarkedPoint(int n);            // 109
    // ---- the points of a curve at listed values ----
    // Item n (215) from its text 3 and its curve: the listed values (at most 128) into its
    // number buffer and their count into Count36; the curve's range, range lock and trees 0..2
    // copied.
    bool RefreshPointListEntry(int n);         // 99

    // ---- appending (the new index, or -1: nothing added) ----
    // A copy of explicit item i drawn as |f(x)|.
    int AddAbsoluteValue(int i);
    // The end points of segment s: two points, only when both fit; Opt59 of the segment is cleared
    // when they were added. `pointSize` is the window's point size. The index of the first.
    int AddSegmentEndPoints(int s, int pointSize);
    // A copy of item a with parameter `letter` (1..26) frozen at `value`.
    int AddFrozenCopy(int a, int letter, Real value);
    // The tangent, normal and binormal images of curve i (304, 325): needs three places. The index
    // of the first.
    int AddFrenetIndicatrices(int i);
    // The gradient system of implicit item i (204, 305).
    int AddGradientSystem(int i);
    // f op g; `hidden` is set when the ranges do not overlap.
    int AddCombination(int op, int f, int g);
    // The Taylor polynomial of item n (201 or 206) of that degree at the centre text; -1 with
    // `message` 106 when the parent's kind cannot be approximated, 1 when the centre or a
    // derivative fails. A parent of another type is handed to AddCurveTaylorApproximation.
    int AddTaylorApproximation(int n, int degree, const std::string& centre, int& message);
    // The tangent line of curve n at the parameter value of the text.
    int AddCurveTaylorApproximation(int n, const std::string& centre);
    // The tangent plane (77) or the two tangent lines (81) of surface n at the parameter text
    // "a;b" with `point` holding the default parameter values; `colour` the plane's colour.
    int AddTangentPlane(int n, const std::string& text, const Vec3& point, int colour);
    int AddTangentLines(int n, const std::string& text, const Vec3& point);
    // A point of curve n at the parameter value of the text.
    int AddMarkedPoint(int n, const std::string& text, int pointSize);

    // ---- evaluation ----
    // The point of item n at parameter values s and t: 301 (s, t, f(s, t)); 302 the cylindrical
    // point (s cos t, s sin t, f); others (tree 0, tree 1, tree 2) with T = s, U = t (a missing
    // tree 2 gives z = 0). False when a tree fails.
    bool EvaluateItemPoint(int n, Vec3& out, Real s, Real t);
    // The point of point item n: trees 0 and 1, and 2 in a 3D window (z = 0 in 2D); false when
    // one fails.
    bool EvaluatePointItem(int n, Vec3& out);
    // Tangent, principal normal and speed of curve n at T = t.
    CurveTriple EvaluateCurveTriple(int n, Real t);

    // Appends a record: InitPlotItem of the type, no name, no group. -1 without room.
    int Append(int type);
    // Frees the last item n (a new item whose build failed) and restores the last index.
    void Drop(int n);
    ItemCompiler& Compiler() { return compiler_; }

private:
    PlotItem& Item(int n) { return inventory_.Items[std::size_t(n)]; }
    bool Valid(int n) const { return n >= 0 && n <= inventory_.LastIndex; }
    bool Evaluate(ExprNode* tree, Real& out);
    void ComposeInto(int n, int op, const PlotItem& f, const PlotItem& g);

    FormulaEngine& engine_;
    Inventory& inventory_;
    UsageBytes& usage_;
    ItemCompileSettings settings_;
    ItemCompiler compiler_;
};

}  // namespace marlith
