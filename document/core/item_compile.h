#pragma once
// Compilation of plot items: an item's formula texts become its seven trees according to its
// type, together with the trees derived from them (derivatives, curvature, the Cartesian form of
// polar curves, planes, tubes, surfaces of revolution, the polynomial template, the periodic
// extension), the compiled range and arrow expressions of the window's side arrays, and the
// marks of what the item uses in the usage map.
//
// Roles of the trees (Tk is Trees[k], text k is Texts[k]; "-" an empty slot):
//   201  X, f (or its periodic node), -, curvature, 1, f', f''
//   202  r cos t, r sin t, r, curvature, d/dT of T0, T1, T2
//   203  x, y, x^2 + y^2, curvature, d/dT of T0, T1, T2 (a polar 203: r cos th, r sin th)
//   204  -, -, F(x, y), restriction, dF/dX, dF/dY
//   205  x0, y0, x1, y1, -, the line's slope, the line through both ends as y(X)
//   208  a, b, c, -, -, the slope, (c - aX)/b
//   301  -, -, f, f - Z, df/dX, df/dY, -1        302  -, -, f(r, t), -, df/dR, df/dT
//   304  x, y, z, data node (x'', y'', z'', curvature), x', y', z'
//   305  -, -, -, F, gradient                     306  the tube x, y, z (T, U), radius
//   307  the surface x, y, z (T, U), or for an implicit profile its implicit form and gradient
//   315  the plane x, y, z (T, U), -, its point k, m, n
//   225  curvature, the two parts of text 4, the two parts of text 5
//   325  curvature, torsion, a triple of triples (texts 4, 5 and 6)
//   401  F(z), -, -, -, dF/dz                     402  U, V, -, dU/dX, dU/dY, dV/dX, dV/dY
// and the plain texts elsewhere. An item owns its trees: every builder frees the trees it
// replaces and the temporary trees it makes.
//
// Nothing is reported: a text that does not compile leaves its tree empty and the compilation
// goes on; a derivative that cannot be formed leaves the constant 0 the engine gives for it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/vectors.h"
#include "document/core/inventory.h"
#include "document/core/usage_map.h"
#include "formula/core/expr_node.h"

namespace marlith {

class FormulaEngine;

// Node codes the compilation builds beyond the formula language's own.
constexpr int kSpaceCurveDataCode = 6;    // x'', y'', z'' and the curvature of a space curve
constexpr int kPlaneFallbackCode = 10;    // the left child's value when it evaluates, else the right's
// Derived kinds whose trees this file reads or builds.
constexpr int kDerivedTaylorCurve = 76;
constexpr int kDerivedTangentPlane = 77;
constexpr int kDerivedTangentLines = 81;
constexpr int kDerivedEvolute = 83;
// Below this the tube's curve counts as straight and the plane's normal as missing a component.
constexpr Real kStraightCurveLimit = 1e-16L;

// A mesh-refinement code of a surface of revolution (ToolState): k mod 10 in 1..3, k div 10 in
// 0..1. Compilation then keeps MeshT as 2 (k div 10) + 2n - 1 of the n entered.
bool ValidStepCode(int k);
// Trees already compiled from texts (the entry dialog's checks of what the user typed), waiting
// for the item compilation: a text that has one here takes it instead of being compiled again.
// A tree is taken once; a text met twice compiles the second time.
class KeptTrees {
public:
    void Keep(std::string text, ExprTree tree) {
        if (tree) trees_.emplace_back(std::move(text), std::move(tree));
    }
    // The kept tree of this text (the caller owns it), or null.
    ExprTree Take(const std::string& text) {
        for (auto it = trees_.begin(); it != trees_.end(); ++it)
            if (it->first == text) {
                ExprTree tree = std::move(it->second);
                trees_.erase(it);
                return tree;
            }
        return nullptr;
    }
    bool Empty() const { return trees_.empty(); }
    void Clear() { trees_.clear(); }

private:
    std::vector<std::pair<std::string, ExprTree>> trees_;
};

// What the compilation needs of its window.
// The variables the grid curves of a mapping pair (items 0 and 1) read for their letters t and
// k: the first two extra values of the formula engine, never the user's parameters T and K.
inline constexpr int kGridCurveVariable = 27;   // t, along a grid line
inline constexpr int kGridFamilyVariable = 28;  // k, from line to line

struct ItemCompileSettings {
    int dimension = 2;                  // the window's: selects the range text (6 in 2D, 4 in 3D)
    bool skipDerivatives = false;       // no derivative and curvature trees
    bool keepsFirstTwoRanges = false;   // items 0 and 1 keep their ranges (mapping, log windows)
    bool gridCurves = false;            // items 0 and 1 are a mapping pair's grid curves
    Real viewXLow = -5, viewXHigh = 5;  // the view's x range (transformed graphs)
    // A value formatted as the window writes numbers.
    std::function<std::string(Real)> formatValue;
    // Called with true before a long build (the tube) and with false after it.
    std::function<void(bool)> busy;
    // Trees compiled beforehand that texts take instead of compiling (may be null).
    KeptTrees* kept = nullptr;
};

class ItemCompiler {
public:
    ItemCompiler(FormulaEngine& engine, Inventory& inventory, UsageBytes& usage, ItemCompileSettings settings);

    // ---- the whole item ----
    void CompileItem(int n);

    // ---- texts ----
    // Compiles text k of item n into Tk (what Tk held is freed first); the compile code.
    int CompileText(int n, int k);
    // Splits text + "," at commas into `count` (1..3) parts, compiles them in order into the
    // slots and stops at the first part that fails, returning its code (0 when all compiled; a
    // missing part compiles as an empty text, code 9). Every slot is emptied first; a slot
    // receives a tree only when its part compiled.
    int CompileList(const std::string& text, int count, ExprTree* const* slots);
    // The lower and upper bounds of the range text of an item drawn over a parameter range
    // (not a periodic 2D item) into the window's range trees.
    void CompileRangeTexts(int n);
    // Text 5 of a 203 or 304 with an arrow into the window's arrow tree.
    void CompileArrowText(int n);
    // The range of an item drawn over a parameter range from its range trees (0 and 1 for a
    // bound that does not evaluate); in a 2D window a transformed graph follows.
    void EvaluateRangeExpressions(int n);
    // A 203 made by reflecting, rotating or translating a graph (201 not drawn over a range)
    // spans the view's x range (backwards for the half-turn); text 6 is rewritten to it.
    void UpdateTransformedGraphRange(int n);
    // Values r9 of a 203 or 304 with an arrow: the arrow tree's value, or the range's start.
    void EvaluateArrowParameter(int n);

    // ---- builders ----
    void BuildAuxiliaryTrees(int n);
    void BuildDerivativeTrees(int n);
    void BuildSegmentTrees(int n);
    void BuildLineTrees(int n);
    void BuildCurvatureTree(int n);
    void BuildSpaceCurveNode(int n);
    void BuildSightTree(int n);
    void BuildTube(int n);
    void BuildPlane(int n);
    void BuildRevolution(int n);
    void BuildImplicitRevolution(int n);
    // The plane through the item's sampled points 0, MeshU + 1 and 1 as an implicit tree; with
    // mode > 0 solved for Z (mode 3), Y (2) or X (1), or the constant 0 with mode -6 when the
    // points span no plane. The caller owns the tree.
    ExprTree BuildPlaneImplicitTree(int n, int& mode);
    // The evolute (T0, T1) of item n from its parent's trees.
    void BuildEvoluteTrees(int n);
    // Tk := T.Tk + T(4+k) and T(4+k) := the old Tk for k = 0..2; T3 the constant 0 when empty.
    void ComposeTrees(int n);

    // ---- small operations ----
    // (x0, y0) and (x1, y1) of a segment: 0, or 1 when a tree does not evaluate (or a polar end
    // cannot be converted).
    int EvaluateSegmentEnds(int n, Vec2& first, Vec2& second);
    // In a complex-plane window, complex evaluation for a complex point, a recursion, a series
    // and a complex mapping.
    void NoteComplexItem(int n);
    bool ItemUsesJoin(int n) const;
    void ReplaceOpInItemTrees(int n, int a, int b);

    // ---- start records ----
    // The ';'-terminated start-value list as one tree: the compiled parts chained as additions,
    // starting and ending with the number 0; a part that does not compile is left out.
    ExprTree CompileValueList(const std::string& text);
    // The four texts of a formula-started record into its four trees, their codes marked.
    void CompileInitialPoint(InitialPoint& record);

private:
    PlotItem& Item(int n) { return inventory_.Items[std::size_t(n)]; }
    bool Valid(int n) const;
    // The derivative of a tree in the variable of that code (null gives the constant 0).
    ExprNode* Derive(const ExprNode* tree, int variable);
    ExprNode* DeriveOptimized(const ExprNode* tree, int variable);
    void Optimize(ExprNode* tree);
    // Compiles a text into a new tree; null when it does not compile.
    ExprNode* CompileToTree(const std::string& text);
    // Compiles a text into `out` (emptied first), or takes the tree kept for it; the compile code.
    int CompileInto(const std::string& text, ExprTree& out);
    bool EvaluateReal(ExprNode* tree, Real& out);

    FormulaEngine& engine_;
    Inventory& inventory_;
    UsageBytes& usage_;
    ItemCompileSettings settings_;
};

}  // namespace marlith
