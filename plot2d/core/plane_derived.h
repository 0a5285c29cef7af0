#pragma once
// The derived curves of the plane and the transformed copies of plane items, as pure tree work on
// a window's inventory: derivatives (68), integral curves (73), roulettes (82), evolutes (83),
// reflections (101..104) with their mirror lines (100), the half-turn (105), rotations (106),
// translations (110) and the axes markers of a transformation (120).
//
// Every rebuild takes its parent's compiled trees (and the texts the derived item keeps itself)
// and never reports: a rebuild that fails leaves the item's trees as they were, so a derived item
// whose parameter or user function went away keeps its last shape. Only the Add... operations,
// which make a new item, return a message code.
//
// A transformed copy keeps, beside the inventory (Inventory::TransformTrees), its transformation
// pair: one "+" node whose two operands are x' and y' as functions of X and Y. The axes markers
// and the view range of transformed graphs are computed through it.
//
// Lines turned about a centre: the coefficient pair (a, b) is turned like a direction and the
// right side c follows from a point of the line mapped with the rest, so that the copy is the
// true image line a''x + b''y = c'' whatever the centre.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "document/core/derived_builders.h"

namespace marlith {

// Codes of the Add... operations (the window shows them as messages 400 + code).
constexpr int kDerivedOk = 0;
constexpr int kDerivedNotUnderstood = 1;
constexpr int kDerivedNoRoom = 4;
constexpr int kDerivedInconsistent = 6;
constexpr int kDerivedTooManyArguments = 101;

// Roulette numbers in Values: the start parameter, the wheel radius, the arm, 1/radius,
// arm/radius, 0.
constexpr std::size_t kRouletteStart = 0, kRouletteRadius = 1, kRouletteArm = 2, kRouletteTurning = 3,
                      kRouletteArmRatio = 4;
// End marks in Values: arrows 3..5 and circles 15..17 (lower end, upper end, the third unused).
constexpr std::size_t kLowerArrowValue = 3, kUpperArrowValue = 4, kLowerCircleValue = 15, kUpperCircleValue = 16;
// Ranges closer than this do not overlap.
constexpr Real kOverlapLimit = 1e-13L;

// The six image trees of a transformation: the images (x', y') of the general point (X, Y), of
// the point (tree 0, tree 1) of an item and of its point (tree 2, tree 3). A missing input gives
// a missing image.
struct ImageTrees {
    std::array<ExprTree, 6> trees;
    ExprNode* X() const { return trees[0].get(); }
    ExprNode* Y() const { return trees[1].get(); }
};

// A transformation of the plane held as trees of its numbers.
struct PlaneTransform {
    int kind = 0;  // DerivedKind 101..106 or 110
    // 104: the mirror line a, b, c; 105: -, p, q; 106: -, p, q with the cosine and sine of the
    // angle; 110: the vector a, b.
    ExprTree a, b, c;
    ExprTree cosine, sine;
    // The image of (x, y) as two new trees; nulls when an input is missing.
    std::pair<ExprNode*, ExprNode*> Image(const ExprNode* x, const ExprNode* y) const;
};

// The six image trees of each transformation for the points of `item`.
ImageTrees ReflectInXAxis(const PlotItem& item);
ImageTrees ReflectInYAxis(const PlotItem& item);
ImageTrees ReflectInDiagonal(const PlotItem& item);
ImageTrees ReflectInLine(const PlaneTransform& line, const PlotItem& item);
ImageTrees BuildHalfTurnTrees(const PlaneTransform& centre, const PlotItem& item);
ImageTrees BuildRotationTrees(const PlaneTransform& rotation, const PlotItem& item);
ImageTrees ImagesOf(const PlaneTransform& t, const PlotItem& item);

// In trees 0..2 of the item, X and Y replaced at once by x and y (trees of X and Y).
void SubstituteXY(PlotItem& item, const ExprNode* x, const ExprNode* y);

class PlaneDerivedBuilder {
public:
    PlaneDerivedBuilder(FormulaEngine& engine, Inventory& inventory, UsageBytes& usage,
                        ItemCompileSettings settings);

    // ---- the recompute ----
    // Rebuilds item n by its DerivedKind: the plane kinds here, every other kind through the
    // document's builder. False when the rebuild failed.
    bool Rebuild(int n);
    // Rebuilds every derived item after a change of item n (all for n < 0) in one forward walk;
    // the items rebuilt, in order. `each` runs before each rebuild (may be empty).
    std::vector<int> RecalcDerived(int n, const std::function<void(int)>& each = {});

    // ---- rebuilders (item n is the derived item) ----
    bool RecalcDerivative(int n);
    bool RecalcIntegralCurve(int n);
    bool RecalcRoulette(int n);
    bool RecalcEvolute(int n);
    bool RecalcReflection(int n);
    bool RecalcRotation(int n);
    bool RecalcTranslation(int n);
    bool RecalcMirrorLine(int n);
    bool RecalcMarker(int n) { return true; }

    // ---- making new items: the code, and the new index in `made` (-1 when none) ----
    int AddDerivative(int parent, int& made);
    // `letter` gets the index 1..23 of A..W after an "@" in the base-point text (0 none) and
    // `value` the value read; the caller sets the parameter and opens its slider.
    int AddIntegralCurve(int first, int second, const std::string& basePoint, int& letter, Real& value, int& made);
    int AddRoulette(int parent, bool left, Real min, Real start, Real max, Real radius, Real arm, int& made);
    int AddEvolute(int parent, int& made);
    // A reflected (101..104) or turned (105, 106) copy of `item` with the dialog's three texts,
    // and when asked and there is room its mirror line and its axes marker: every item added,
    // in order, into `added`.
    int AddTransformed(bool rotation, int item, int kind, const std::array<std::string, 3>& texts, bool mirrorLine,
                       bool marker, std::vector<int>& added);
    // A copy of `item` translated by the texts a and b (c is kept, unused in the plane), and
    // when asked its axes marker.
    int AddTranslated(int item, const std::array<std::string, 3>& texts, bool marker, std::vector<int>& added);

    // The transformation pair of item n (x', y'), or nulls.
    std::array<ExprNode*, 2> TransformPair(int n) const;

    DerivedBuilder& Base() { return base_; }
    ItemCompiler& Compiler() { return base_.Compiler(); }

private:
    PlotItem& Item(int n) { return inventory_.Items[std::size_t(n)]; }
    bool Valid(int n) const { return n >= 0 && n <= inventory_.LastIndex; }
    // Compiles a text into `out`; the compile code.
    int CompileText(const std::string& text, ExprTree& out);
    bool EvaluateReal(ExprNode* tree, Real& out);
    ExprNode* Derivative(const ExprNode* tree, int letter, bool& ok);
    void StorePair(int n, const ImageTrees& images);
    // Trees (0, 1) (and (2, 3) for a segment) of a polar segment or point made Cartesian.
    void PolarEndsToCartesian(PlotItem& copy, const PlotItem& parent);
    // The marker of a transformed copy (when there is room).
    void AddMarker(int copy, std::vector<int>& added);
    std::string Format(Real v) const;

    FormulaEngine& engine_;
    Inventory& inventory_;
    ItemCompileSettings settings_;
    DerivedBuilder base_;
};

}  // namespace marlith
