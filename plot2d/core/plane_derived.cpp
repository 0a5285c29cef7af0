/*
 * Builds and recomputes plot items derived from a parent item: derivatives, integral curves,
 * roulettes, evolutes, reflections, half-turns, rotations and translations, with their companion
 * mirror lines and markers. PlaneTransform::Image turns a point's two coordinate expressions into
 * those of its image, and Images applies it to the letters X, Y and to the end pairs in Trees
 * 0..3. Each Add method appends an item through base_, links it to its parent through Parent and
 * Parent2, runs the matching Recalc, and drops the item again if that fails. Rebuild sends an
 * existing derived item to its Recalc by Derivation code and leaves other codes to base_;
 * RecalcDerived rebuilds in the order DerivedRebuildOrder gives. The Recalc methods copy the
 * parent's trees, transform them by the item's form, and end with the compiler's auxiliary,
 * derivative and curvature trees.
 */
#include "plot2d/core/plane_derived.h"

#include <algorithm>
#include <utility>

#include "base/geometry.h"
#include "document/core/item_kinds.h"
#include "document/core/item_options.h"
#include "document/core/usage_map.h"
#include "formula/core/formula_engine.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// Leaves that stand for X and Y while both are replaced at once.
constexpr int kHeldX = kSubstituteFirstSentinel;
constexpr int kHeldY = kSubstituteSecondSentinel;
// Steps of a new derived item's table, and the pen of the companions.
constexpr int kCompanionLineType = LineDotted;
constexpr int kCompanionWidth = 1;

ExprNode* Cp(const ExprNode* t) { return ExprClone(t); }
ExprNode* Binary(int code, ExprNode* a, ExprNode* b) { return ExprBinaryOfBoth(code, a, b); }
ExprNode* Add(ExprNode* a, ExprNode* b) { return Binary(OpAdd, a, b); }
ExprNode* Sub(ExprNode* a, ExprNode* b) { return Binary(OpSub, a, b); }
ExprNode* Mul(ExprNode* a, ExprNode* b) { return Binary(OpMul, a, b); }
ExprNode* Div(ExprNode* a, ExprNode* b) { return Binary(OpDiv, a, b); }
// Negation is built as the subtraction 0 - a.
ExprNode* Neg(ExprNode* a) { return Sub(ExprNumber(0), a); }
ExprNode* Num(Real r) { return ExprNumber(r); }
// Squares by multiplying two clones, so the caller keeps ownership of t; a null tree gives null.
ExprNode* Sq(const ExprNode* t) { return t ? Mul(Cp(t), Cp(t)) : nullptr; }
// 2 t
ExprNode* Twice(const ExprNode* t) { return t ? Mul(Num(2), Cp(t)) : nullptr; }

// The three curve kinds: explicit graphs, polar and parametric curves.
bool IsPlaneCurve(int type) { return type == kItemExplicit || type == kItemPolar || type == kItemParametric; }
// The two differential-equation kinds and recursions, which RecalcRotation rewrites by
// substitution into trees 0..2.
bool IsSystemKind(int type) { return type == kItemOdeDxDt || type == kItemOdeDyDx || type == kItemRecursion; }
// The kinds the reflections and turns accept, and those the translation accepts.
bool IsTransformable(int type) {
    return IsPlaneCurve(type) || type == kItemImplicit || type == kItemSegment || type == kItemLine ||
           type == kItemPoint2D || IsSystemKind(type);
}
// Unlike IsTransformable, this leaves out polar curves and systems.
bool IsTranslatable(int type) {
    return type == kItemExplicit || type == kItemParametric || type == kItemImplicit || type == kItemSegment ||
           type == kItemLine || type == kItemPoint2D;
}

// Six trees: the image of (X, Y), then of the first end pair Trees[0], Trees[1], then of the
// second pair Trees[2], Trees[3]; a missing tree leaves its pair null.
ImageTrees Images(const PlaneTransform& t, const PlotItem& item) {
    ImageTrees r;
    ExprTree x(ExprLeaf(OpLetterX)), y(ExprLeaf(OpLetterY));
    const std::pair<const ExprNode*, const ExprNode*> points[] = {
        {x.get(), y.get()}, {item.Trees[0].get(), item.Trees[1].get()}, {item.Trees[2].get(), item.Trees[3].get()}};
    for (std::size_t k = 0; k < 3; ++k) {
        auto [ix, iy] = t.Image(points[k].first, points[k].second);
        r.trees[2 * k].reset(ix);
        r.trees[2 * k + 1].reset(iy);
    }
    return r;
}

// A transform with only its kind set, enough for the three fixed reflections, whose Image reads no
// parameters.
PlaneTransform Simple(int kind) {
    PlaneTransform t;
    t.kind = kind;
    return t;
}

}  // namespace

// ---- the transformations ----

std::pair<ExprNode*, ExprNode*> PlaneTransform::Image(const ExprNode* x, const ExprNode* y) const {
    // Every result is built from clones and owned by the caller; a missing coordinate gives a null
    // pair.
    if (!x || !y) return {nullptr, nullptr};
    switch (kind) {
        // Reflection in the x-axis gives (x, -y), in the y-axis (-x, y), in the diagonal y = x (y,
        // x).
        case kDerivedReflectionFirst: return {Cp(x), Neg(Cp(y))};
        case kDerivedReflectionFirst + 1: return {Neg(Cp(x)), Cp(y)};
        case kDerivedReflectionFirst + 2: return {Cp(y), Cp(x)};
        // Mirror line a x + b y = c: this is x - 2a (a x + b y - c) / N multiplied out. With a =
        // 0, b = 1, c = 0 (the x-axis) it gives (x, -y).
        case kDerivedReflectionLast: {
            // With N = a^2 + b^2: x' = ((b^2 - a^2) x - 2ab y + 2ac) / N,
            //                     y' = (-2ab x + (a^2 - b^2) y + 2bc) / N.
            const ExprNode *A = a.get(), *B = b.get(), *C = c.get();
            if (!A || !B || !C) return {nullptr, nullptr};
            // n and ab2 are built once and cloned at each use; their ExprTree holders free the
            // originals on return.
            ExprTree n(Add(Sq(A), Sq(B)));
            ExprTree ab2(Mul(Twice(A), Cp(B)));
            ExprNode* xi = Div(Add(Sub(Mul(Sub(Sq(B), Sq(A)), Cp(x)), Mul(Cp(ab2.get()), Cp(y))), Mul(Twice(A), Cp(C))),
                               Cp(n.get()));
            ExprNode* yi = Div(Add(Sub(Mul(Sub(Sq(A), Sq(B)), Cp(y)), Mul(Cp(ab2.get()), Cp(x))), Mul(Twice(B), Cp(C))),
                               Cp(n.get()));
            return {xi, yi};
        }
        // Half-turn about (b, c) gives (2b - x, 2c - y); centre (1, 0) sends (3, 2) to (-1, -2).
        case kDerivedHalfTurn:
            if (!b || !c) return {nullptr, nullptr};
            return {Sub(Twice(b.get()), Cp(x)), Sub(Twice(c.get()), Cp(y))};
        // Turns about (p, q) by the angle with cosine C and sine S: x' = p + (x - p) C - (y - q)
        // S, y' = q + (y - q) C + (x - p) S. C = 0, S = 1 about the origin send (1, 0) to (0, 1).
        case kDerivedRotation: {
            // x' = p + ((x C + q S) - (p C + y S)), y' = q + ((y C + x S) - (q C + p S)).
            const ExprNode *p = b.get(), *q = c.get(), *C = cosine.get(), *S = sine.get();
            if (!p || !q || !C || !S) return {nullptr, nullptr};
            ExprNode* xi = Add(Cp(p), Sub(Add(Mul(Cp(x), Cp(C)), Mul(Cp(q), Cp(S))), Add(Mul(Cp(p), Cp(C)), Mul(Cp(y), Cp(S)))));
            ExprNode* yi = Add(Cp(q), Sub(Add(Mul(Cp(y), Cp(C)), Mul(Cp(x), Cp(S))), Add(Mul(Cp(q), Cp(C)), Mul(Cp(p), Cp(S)))));
            return {xi, yi};
        }
        // Shift by (a, b).
        case kDerivedTranslation:
            if (!a || !b) return {nullptr, nullptr};
            return {Add(Cp(x), Cp(a.get())), Add(Cp(y), Cp(b.get()))};
        default: return {nullptr, nullptr};
    }
}

// The three fixed reflections need no compiled parameters, so a kind-only transform is enough.
ImageTrees ReflectInXAxis(const PlotItem& item) { return Images(Simple(kDerivedReflectionFirst), item); }
ImageTrees ReflectInYAxis(const PlotItem& item) { return Images(Simple(kDerivedReflectionFirst + 1), item); }
ImageTrees ReflectInDiagonal(const PlotItem& item) { return Images(Simple(kDerivedReflectionFirst + 2), item); }
ImageTrees ReflectInLine(const PlaneTransform& line, const PlotItem& item) { return Images(line, item); }
ImageTrees BuildHalfTurnTrees(const PlaneTransform& centre, const PlotItem& item) { return Images(centre, item); }
ImageTrees BuildRotationTrees(const PlaneTransform& rotation, const PlotItem& item) { return Images(rotation, item); }
ImageTrees ImagesOf(const PlaneTransform& t, const PlotItem& item) { return Images(t, item); }

void SubstituteXY(PlotItem& item, const ExprNode* x, const ExprNode* y) {
    if (!x || !y) return;
    // X and Y are swapped through held leaves: for the diagonal reflection, putting Y for X and
    // then X for Y directly would turn every former X back into X. Parking both in kHeldX and
    // kHeldY first avoids this.
    ExprTree heldX(ExprLeaf(kHeldX)), heldY(ExprLeaf(kHeldY));
    // Only trees 0..2 are rewritten; if either image is missing the item stays unchanged.
    for (int k = 0; k <= 2; ++k) {
        ExprNode* t = item.Trees[std::size_t(k)].get();
        if (!t) continue;
        ExprSubstitute(t, OpLetterX, heldX.get());
        ExprSubstitute(t, OpLetterY, heldY.get());
        ExprSubstitute(t, kHeldX, x);
        ExprSubstitute(t, kHeldY, y);
    }
}

// ---- the builder ----

PlaneDerivedBuilder::PlaneDerivedBuilder(FormulaEngine& engine, Inventory& inventory, UsageBytes& usage,
                                         ItemCompileSettings settings)
    : engine_(engine), inventory_(inventory), settings_(settings), base_(engine, inventory, usage, std::move(settings)) {}

// Returns the compiler's code, 0 on success.
int PlaneDerivedBuilder::CompileText(const std::string& text, ExprTree& out) {
    return CompileDocumentText(engine_, text, out);
}

bool PlaneDerivedBuilder::EvaluateReal(ExprNode* tree, Real& out) {
    if (!tree) return false;
    // The value is written even when evaluation fails, so callers must check the result.
    const bool ok = engine_.Evaluate(tree);
    out = tree->value.re;
    return ok;
}

ExprNode* PlaneDerivedBuilder::Derivative(const ExprNode* tree, int letter, bool& ok) {
    ExprNode* root = nullptr;
    // A null tree also fails; a partial result is freed, so the caller gets either a full
    // derivative or null.
    ok = tree && engine_.DeriveAndOptimize(tree, letter, root);
    if (!ok) {
        ExprFree(root);
        return nullptr;
    }
    return root;
}

std::string PlaneDerivedBuilder::Format(Real v) const {
    // Without a formatter, std::to_string of the value as a double (six decimals).
    return settings_.formatValue ? settings_.formatValue(v) : std::to_string(double(v));
}

// TransformTrees[n] holds the image of (X, Y) as one OpAdd node whose children are clones of the
// two images; a missing half leaves the slot empty.
void PlaneDerivedBuilder::StorePair(int n, const ImageTrees& images) {
    ExprTree& slot = inventory_.TransformTrees[std::size_t(n)];
    slot.reset();
    if (images.X() && images.Y()) slot.reset(ExprBinary(OpAdd, Cp(images.X()), Cp(images.Y())));
}

std::array<ExprNode*, 2> PlaneDerivedBuilder::TransformPair(int n) const {
    // Splits that node again: the left child is the x image, the right child the y image. The
    // pointers stay owned by the inventory; an index outside 0..LastIndex or an empty slot gives
    // nulls.
    if (n < 0 || n > inventory_.LastIndex) return {nullptr, nullptr};
    ExprNode* pair = inventory_.TransformTrees[std::size_t(n)].get();
    if (!pair) return {nullptr, nullptr};
    return {pair->left, pair->right};
}

void PlaneDerivedBuilder::PolarEndsToCartesian(PlotItem& copy, const PlotItem& parent) {
    // Only segments and points entered in polar form are converted; each end pair gets Cartesian x
    // and y before the Cartesian formulas of Image are applied.
    if ((parent.Type != kItemSegment && parent.Type != kItemPoint2D) || !TypedInPolarForm(parent)) return;
    auto& T = copy.Trees;
    for (std::size_t k : {std::size_t(0), std::size_t(2)}) {
        // A point has a single end pair; a segment has two.
        if (k == 2 && parent.Type != kItemSegment) break;
        if (!T[k] || !T[k + 1]) continue;
        ExprNode *x = nullptr, *y = nullptr;
        ExprPolarToCartesian(T[k].get(), T[k + 1].get(), &x, &y);
        T[k].reset(x);
        T[k + 1].reset(y);
    }
    copy.Opt58 = 0;
}

// ---- the recompute ----

bool PlaneDerivedBuilder::Rebuild(int n) {
    // Only codes of derived plane items are handled here; every other derivation goes to base_.
    if (!Valid(n)) return false;
    const int code = Item(n).Derivation;
    const int p = FirstParent(Item(n));
    const bool planeKind = code == kDerivedDerivative || code == kDerivedIntegralCurve || code == kDerivedRoulette ||
                           code == kDerivedEvoluteCurve || code == kDerivedMirrorLine || code == kDerivedAxesMarker ||
                           (code >= kDerivedReflectionFirst && code <= kDerivedRotation) || code == kDerivedTranslation;
    if (!planeKind) return base_.Rebuild(n);
    // The parent must be an earlier item, with an index below n.
    if (p < 0 || p >= n) return false;
    switch (code) {
        case kDerivedDerivative: return RecalcDerivative(n);
        case kDerivedIntegralCurve: return RecalcIntegralCurve(n);
        case kDerivedRoulette: return RecalcRoulette(n);
        case kDerivedEvoluteCurve: return RecalcEvolute(n);
        case kDerivedMirrorLine: return RecalcMirrorLine(n);
        case kDerivedAxesMarker: return RecalcMarker(n);
        case kDerivedHalfTurn:
        case kDerivedRotation: return RecalcRotation(n);
        case kDerivedTranslation: return RecalcTranslation(n);
        // The remaining codes of the range kDerivedReflectionFirst..kDerivedRotation are
        // reflections.
        default: return RecalcReflection(n);
    }
}

// Calls each before every rebuild and passes over single failures; the order is returned as well.
std::vector<int> PlaneDerivedBuilder::RecalcDerived(int n, const std::function<void(int)>& each) {
    std::vector<int> order = DerivedRebuildOrder(inventory_, n);
    for (int k : order) {
        if (each) each(k);
        Rebuild(k);
    }
    return order;
}

// ---- derivative ----

bool PlaneDerivedBuilder::RecalcDerivative(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    // The range settings follow the parent's, so the derivative uses the same interval.
    it.RangeLocked = parent.RangeLocked;
    it.Opt57 = parent.Opt57;
    it.RangeFrom = parent.RangeFrom;
    it.RangeTo = parent.RangeTo;
    it.SavedFrom = parent.SavedFrom;
    it.SavedTo = parent.SavedTo;
    it.ToolState = parent.ToolState;
    auto& T = it.Trees;
    const auto& P = parent.Trees;
    bool ok = false;
    switch (FormOf(it.Type)) {
        case ItemForm::Graph: {
            // A graph y = f(X) becomes y = f'(X) over X; a failed derivative returns false before
            // any tree changes.
            ExprNode* d = Derivative(P[1].get(), OpLetterX, ok);
            if (!ok) return false;
            T[0].reset(ExprLeaf(OpLetterX));
            T[1].reset(d);
            break;
        }
        case ItemForm::Polar: {
            // For a polar curve only tree 2 is differentiated, by T; trees 0 and 1 are cleared.
            ExprNode* d = Derivative(P[2].get(), OpLetterT, ok);
            if (!ok) return false;
            T[0].reset();
            T[1].reset();
            T[2].reset(d);
            break;
        }
        case ItemForm::Curve: {
            // x'(T) and y'(T). Holding the first in an ExprTree frees it if the second fails,
            // leaving the item's trees untouched.
            ExprTree dx(Derivative(P[0].get(), OpLetterT, ok));
            if (!ok) return false;
            ExprTree dy(Derivative(P[1].get(), OpLetterT, ok));
            if (!ok) return false;
            T[0] = std::move(dx);
            T[1] = std::move(dy);
            break;
        }
        case ItemForm::ComplexMap:
            // A complex map takes the parent's tree 4 unchanged.
            T[0].reset(Cp(P[4].get()));
            T[1].reset();
            ok = true;
            break;
        default: return false;
    }
    ItemCompiler& c = Compiler();
    c.BuildAuxiliaryTrees(n);
    c.BuildDerivativeTrees(n);
    // Curvature is built only for kinds below kItemImplicit.
    if (it.Type < kItemImplicit) c.BuildCurvatureTree(n);
    return ok;
}

int PlaneDerivedBuilder::AddDerivative(int parent, int& made) {
    made = -1;
    if (!Valid(parent)) return kDerivedNotUnderstood;
    const PlotItem& p = Item(parent);
    // A polynomial item is differentiated as an explicit graph.
    const int type = IsPolynomialItem(p) ? int(kItemExplicit) : int(p.Type);
    if (!IsPlaneCurve(type) && type != kItemComplexMap) return kDerivedNotUnderstood;
    if (!inventory_.HasRoom()) return kDerivedNoRoom;
    const int n = base_.Append(type);
    PlotItem& it = Item(n);
    CopyPlotItem(it, Item(parent), true);
    it.Type = std::int16_t(type);
    ResetItemFlags(it);
    it.Pen.Colour = Item(parent).Pen.Colour;
    it.Derivation = kDerivedDerivative;
    it.Parent = std::int16_t(parent);
    it.Parent2 = -1;
    // One order higher than the parent, in the parent's colour.
    it.Order = std::int16_t(Item(parent).Order + 1);
    // A failed derivative removes the appended item and reports it as not understood; made stays
    // -1.
    if (!RecalcDerivative(n)) {
        base_.Drop(n);
        return kDerivedNotUnderstood;
    }
    made = n;
    return kDerivedOk;
}

// ---- integral curve ----

bool PlaneDerivedBuilder::RecalcIntegralCurve(int n) {
    PlotItem& it = Item(n);
    ExprTree basePoint;
    // The base point text must compile, because it becomes tree 0.
    if (CompileText(it.Texts[0], basePoint) != 0) return false;
    const int f = FirstParent(it), g = SecondParent(it);
    // A second parent counts only when Parent2 is set, and must then be an earlier item.
    if (f < 0 || (it.Parent2 >= 0 && (g < 0 || g >= n))) return false;
    const PlotItem& first = Item(f);
    const PlotItem* second = g >= 0 ? &Item(g) : nullptr;
    if (!first.Trees[1] || (second && !second->Trees[1])) return false;
    auto& T = it.Trees;
    T[0] = std::move(basePoint);
    // The integrand is the first parent's tree 1, or the first parent's tree 1 minus the second's.
    T[1].reset(second ? Sub(Cp(first.Trees[1].get()), Cp(second->Trees[1].get())) : Cp(first.Trees[1].get()));
    const bool firstLocked = first.RangeLocked != 0;
    const bool secondLocked = second && second->RangeLocked != 0;
    it.RangeLocked = firstLocked || secondLocked ? 1 : 0;
    // Only locked parents limit the range. With neither locked, the first parent's range is used
    // with no end marks. With one locked, that parent's range and marks are used. With both
    // locked, the range is their intersection, each end with the marks of the parent that bounds
    // it: [0, 5] and [2, 8] give [2, 5], lower marks from the second, upper marks from the first.
    Real lower = first.RangeFrom.re, upper = first.RangeTo.re;
    auto takeMarks = [&it](const PlotItem& from, bool lowerEnd, bool upperEnd) {
        if (lowerEnd) {
            it.Values[kLowerArrowValue] = from.Values[kLowerArrowValue];
            it.Values[kLowerCircleValue] = from.Values[kLowerCircleValue];
        }
        if (upperEnd) {
            it.Values[kUpperArrowValue] = from.Values[kUpperArrowValue];
            it.Values[kUpperCircleValue] = from.Values[kUpperCircleValue];
        }
    };
    if (firstLocked && !secondLocked) {
        takeMarks(first, true, true);
    } else if (secondLocked && !firstLocked) {
        lower = second->RangeFrom.re;
        upper = second->RangeTo.re;
        takeMarks(*second, true, true);
    } else if (firstLocked && secondLocked) {
        takeMarks(first, true, true);
        if (second->RangeFrom.re > lower) {
            lower = second->RangeFrom.re;
            takeMarks(*second, true, false);
        }
        if (second->RangeTo.re < upper) {
            upper = second->RangeTo.re;
            takeMarks(*second, false, true);
        }
    }
    // Ranges overlapping by less than kOverlapLimit give an integrand of 0 over the view's x
    // range.
    if (upper < lower + kOverlapLimit) {
        T[1].reset(Num(0));
        lower = settings_.viewXLow;
        upper = settings_.viewXHigh;
    }
    // The range is written as "lower;upper", cut to kItemTextLimit and compiled before the numeric
    // range is set.
    std::string text = Format(lower) + ";" + Format(upper);
    if (text.size() > kItemTextLimit) text.resize(kItemTextLimit);
    it.Texts[6] = std::move(text);
    Compiler().CompileRangeTexts(n);
    it.RangeFrom = Complex(lower, 0);
    it.RangeTo = Complex(upper, 0);
    // Tree 4 defaults to 1 when empty; tree 5 repeats the integrand; tree 6 is its derivative by
    // X, or 0 when that fails. The result is true even then.
    if (!T[4]) T[4].reset(Num(1));
    T[5].reset(Cp(T[1].get()));
    bool ok = false;
    T[6].reset(Derivative(T[1].get(), OpLetterX, ok));
    if (!T[6]) T[6].reset(Num(0));
    Compiler().BuildCurvatureTree(n);
    return true;
}

int PlaneDerivedBuilder::AddIntegralCurve(int first, int second, const std::string& basePoint, int& letter,
                                          Real& value, int& made) {
    made = -1;
    letter = 0;
    value = 0;
    if (!Valid(first) || (second >= 0 && !Valid(second))) return kDerivedNotUnderstood;
    if (!inventory_.HasRoom()) return kDerivedNoRoom;
    std::string text = basePoint;
    int index = 0;
    // A nonzero code from evaluating the base point is returned unchanged; index is 0 for plain
    // text, otherwise the letter's index.
    if (const int code = engine_.EvalTextWithLetter(text, value, index)) return code;
    // Only letter indexes 0..23 are accepted.
    if (index < 0 || index > 23) return kDerivedNotUnderstood;
    const int n = base_.Append(kItemIntegral);
    PlotItem& it = Item(n);
    it.RangeFrom = Complex(settings_.viewXLow, 0);
    it.RangeTo = Complex(settings_.viewXHigh, 0);
    it.Derivation = kDerivedIntegralCurve;
    it.Parent = std::int16_t(first);
    it.Parent2 = std::int16_t(second);
    it.Trees[4].reset(Num(1));
    if (second < 0) {
        // With a single parent the copy takes the parent's Values 3, 4, 5 and 15, 16, 17.
        const PlotItem& f = Item(first);
        for (std::size_t k : {std::size_t(3), std::size_t(4), std::size_t(5), std::size_t(15), std::size_t(16),
                              std::size_t(17)})
            it.Values[k] = f.Values[k];
    }
    // A letter base point is stored as the letter's name (index 1 gives "A", 3 gives "C");
    // otherwise the typed text is kept.
    it.Texts[0] = index > 0 ? std::string(1, char('A' + index - 1)) : text;
    if (it.Texts[0].size() > kItemTextLimit) it.Texts[0].resize(kItemTextLimit);
    if (!RecalcIntegralCurve(n)) {
        base_.Drop(n);
        return kDerivedNotUnderstood;
    }
    // The base point follows the letter from now on.
    if (index > 0) engine_.Params.values[std::size_t(index)].re = value;
    // The first parent's range text replaces the one RecalcIntegralCurve wrote.
    it.Texts[6] = Item(first).Texts[6];
    Real x0 = 0;
    EvaluateReal(it.Trees[0].get(), x0);
    letter = index;
    made = n;
    return kDerivedOk;
}

// ---- roulette and evolute ----

bool PlaneDerivedBuilder::RecalcRoulette(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    auto& T = it.Trees;
    const auto& P = parent.Trees;
    // Trees 0, 1, 4 and 5 are cleared and then copied from the parent; trees 2 and 3 are left
    // alone.
    for (std::size_t k : {std::size_t(0), std::size_t(1), std::size_t(4), std::size_t(5)}) T[k].reset();
    T[1].reset(Cp(P[1].get()));
    T[4].reset(Cp(P[4].get()));
    T[5].reset(Cp(P[5].get()));
    // A graph gets T as its parameter: tree 0 becomes T and X is renamed T in trees 1 and 5,
    // giving the curve (T, f(T)).
    if (parent.Type == kItemExplicit) {
        T[0].reset(ExprLeaf(OpLetterT));
        ExprRenameXToT(T[1].get());
        ExprRenameXToT(T[5].get());
    } else {
        T[0].reset(Cp(P[0].get()));
    }
    return true;
}

int PlaneDerivedBuilder::AddRoulette(int parent, bool left, Real min, Real start, Real max, Real radius, Real arm,
                                     int& made) {
    made = -1;
    if (!Valid(parent) || !IsPlaneCurve(Item(parent).Type)) return kDerivedNotUnderstood;
    if (!inventory_.HasRoom()) return kDerivedNoRoom;
    const int n = base_.Append(kItemRoulette);
    PlotItem& it = Item(n);
    it.RangeFrom = Complex(min, 0);
    it.RangeTo = Complex(max, 0);
    it.Derivation = kDerivedRoulette;
    it.Parent = std::int16_t(parent);
    it.Parent2 = -1;
    it.SubKind = Item(parent).Type;
    it.Values[kRouletteStart] = start;
    it.Values[kRouletteRadius] = radius;
    it.Values[kRouletteArm] = arm;
    // Both are derived from the radius: radius 2 and arm 1 give 0.5 and 0.5.
    it.Values[kRouletteTurning] = 1 / radius;
    it.Values[kRouletteArmRatio] = arm / radius;
    it.Values[5] = 0;
    // Opt55 records the side, 1 for left.
    it.Opt55 = left ? 1 : 0;
    // The result is not checked; the item is kept.
    RecalcRoulette(n);
    made = n;
    return kDerivedOk;
}

bool PlaneDerivedBuilder::RecalcEvolute(int n) {
    ItemCompiler& c = Compiler();
    // The compiler builds the evolute's trees first, then the auxiliary, derivative and curvature
    // trees.
    c.BuildEvoluteTrees(n);
    c.BuildAuxiliaryTrees(n);
    c.BuildDerivativeTrees(n);
    c.BuildCurvatureTree(n);
    return true;
}

int PlaneDerivedBuilder::AddEvolute(int parent, int& made) {
    made = -1;
    if (!Valid(parent) || !IsPlaneCurve(Item(parent).Type)) return kDerivedNotUnderstood;
    if (!inventory_.HasRoom()) return kDerivedNoRoom;
    const int n = base_.Append(kItemParametric);
    PlotItem& it = Item(n);
    const PlotItem& p = Item(parent);
    it.RangeFrom = p.RangeFrom;
    it.RangeTo = p.RangeTo;
    it.Derivation = kDerivedEvoluteCurve;
    it.Parent = std::int16_t(parent);
    it.Parent2 = -1;
    it.SubKind = p.Type;
    // The parameter of the evolute is the parent's: its range text, or the numbers of the range
    // of a graph that follows the view.
    it.Texts[6] = IsParametricItem(p) ? p.Texts[6] : Format(p.RangeFrom.re) + ";" + Format(p.RangeTo.re);
    if (it.Texts[6].size() > kItemTextLimit) it.Texts[6].resize(kItemTextLimit);
    RecalcEvolute(n);
    made = n;
    return kDerivedOk;
}

// ---- reflections ----

bool PlaneDerivedBuilder::RecalcReflection(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    const int kind = it.Derivation;
    // The mirror line first: a text that does not compile leaves the copy as it was.
    PlaneTransform t = Simple(kind);
    if (kind == kDerivedReflectionLast) {
        if (CompileText(it.Texts[0], t.a) != 0 || CompileText(it.Texts[1], t.b) != 0 ||
            CompileText(it.Texts[2], t.c) != 0)
            return false;
    }
    auto& T = it.Trees;
    // Trees 0..3 are copied fresh from the parent, so a rebuild starts from the parent's current
    // state.
    for (std::size_t k = 0; k < 4; ++k) T[k].reset(Cp(parent.Trees[k].get()));
    ItemCompiler& c = Compiler();
    const bool graph = parent.Type == kItemExplicit;
    // A graph reflected in the diagonal or a general line may no longer be a function of X, so it
    // becomes the parametric curve (T, f(T)); the axis reflections keep the graph kind.
    if (graph && (kind == kDerivedReflectionFirst + 2 || kind == kDerivedReflectionLast)) {
        T[0].reset(ExprLeaf(OpLetterT));
        ExprRenameXToT(T[1].get());
        it.Type = kItemParametric;
        it.Opt60 = 0;
        c.BuildAuxiliaryTrees(n);
    } else if (graph) {
        it.Type = kItemExplicit;
    }
    // Polar ends are made Cartesian before the images are taken from the copy.
    PolarEndsToCartesian(it, parent);
    ImageTrees images;
    switch (kind) {
        case kDerivedReflectionFirst: images = ReflectInXAxis(it); break;
        case kDerivedReflectionFirst + 1: images = ReflectInYAxis(it); break;
        case kDerivedReflectionFirst + 2: images = ReflectInDiagonal(it); break;
        default: images = ReflectInLine(t, it); break;
    }
    // Reflecting a graph in the y-axis flips its range: [1, 3] becomes [-3, -1]. A parametric
    // range text a;b (Opt57 clear) becomes "-(b);-(a)" and is compiled and evaluated.
    if (kind == kDerivedReflectionFirst + 1 && graph) {
        it.RangeFrom = Complex(-parent.RangeTo.re, 0);
        it.RangeTo = Complex(-parent.RangeFrom.re, 0);
        if (IsParametricItem(parent) && !parent.Opt57) {
            std::string a, b;
            SplitRangeText(parent, 6, a, b);
            it.Texts[6] = "-(" + b + ");-(" + a + ")";
            if (it.Texts[6].size() > kItemTextLimit) it.Texts[6].resize(kItemTextLimit);
            c.CompileRangeTexts(n);
            c.EvaluateRangeExpressions(n);
        }
    }
    // Only the general mirror stores its image pair for TransformPair.
    if (kind == kDerivedReflectionLast) StorePair(n, images);
    switch (FormOf(it.Type)) {
        // A line keeps its coefficient form in trees 0..2: the x-axis reflection negates tree 1,
        // the y-axis reflection negates tree 0, the diagonal swaps the two.
        case ItemForm::Line: {
            ExprTree A(Cp(T[0].get())), B(Cp(T[1].get())), C(Cp(T[2].get()));
            if (!A || !B || !C) return false;
            switch (kind) {
                case kDerivedReflectionFirst: T[1].reset(Neg(B.release())); break;
                case kDerivedReflectionFirst + 1: T[0].reset(Neg(A.release())); break;
                case kDerivedReflectionFirst + 2: std::swap(T[0], T[1]); break;
                default: {
                    // The line's equation scaled by a^2 + b^2 of the mirror.
                    const ExprNode *a = t.a.get(), *b = t.b.get(), *cm = t.c.get();
                    ExprTree ab2(Mul(Twice(a), Cp(b)));
                    // With the x-axis as mirror (a = 0, b = 1, c = 0) this gives A, -B and C.
                    T[0].reset(Sub(Mul(Sub(Sq(b), Sq(a)), Cp(A.get())), Mul(Cp(ab2.get()), Cp(B.get()))));
                    T[1].reset(Sub(Mul(Sub(Sq(a), Sq(b)), Cp(B.get())), Mul(Cp(ab2.get()), Cp(A.get()))));
                    T[2].reset(Sub(Mul(Add(Sq(a), Sq(b)), Cp(C.get())),
                                   Add(Mul(Mul(Twice(a), Cp(cm)), Cp(A.get())), Mul(Mul(Twice(b), Cp(cm)), Cp(B.get())))));
                    break;
                }
            }
            c.BuildLineTrees(n);
            return true;
        }
        // A segment takes the images of both its ends.
        case ItemForm::Segment:
            for (std::size_t k = 0; k < 4; ++k) T[k] = std::move(images.trees[k + 2]);
            c.BuildSegmentTrees(n);
            return true;
        case ItemForm::Equation:
        // A reflection is its own inverse, so substituting the image of (X, Y) into an equation or
        // field gives the reflected set.
        case ItemForm::Field: SubstituteXY(it, images.X(), images.Y()); break;
        default:
            // A graph reflected in the y-axis stays a graph, y = f(-X).
            if (graph && kind == kDerivedReflectionFirst + 1) {
                ExprTree minusX(Neg(ExprLeaf(OpLetterX)));
                ExprSubstitute(T[1].get(), OpLetterX, minusX.get());
            } else {
                T[0] = std::move(images.trees[2]);
                T[1] = std::move(images.trees[3]);
            }
            // A polar curve, now given by its image's x and y trees, becomes parametric.
            if (it.Type == kItemPolar) {
                it.Type = kItemParametric;
                it.Opt60 = 0;
            }
            if (it.Type < kItemImplicit) c.BuildAuxiliaryTrees(n);
            break;
    }
    c.BuildDerivativeTrees(n);
    if (it.Type < kItemImplicit) c.BuildCurvatureTree(n);
    return true;
}

// ---- half-turn and rotation ----

bool PlaneDerivedBuilder::RecalcRotation(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    const bool halfTurn = it.Derivation == kDerivedHalfTurn;
    PlaneTransform t = Simple(it.Derivation);
    // Texts 1 and 2 give the centre (p, q); text 0 gives the angle, and only a rotation reads it.
    if (CompileText(it.Texts[1], t.b) != 0 || CompileText(it.Texts[2], t.c) != 0) return false;
    // An implicit curve or a system takes the inverse image of each point: it turns backwards.
    PlaneTransform inverse = Simple(it.Derivation);
    ExprTree angle;
    // The inverse turn has the same centre and cosine and the negated sine, which is the opposite
    // angle; a half-turn is its own inverse and uses t.
    if (!halfTurn) {
        if (CompileText(it.Texts[0], angle) != 0) return false;
        t.cosine.reset(ExprUnary(KwCos, Cp(angle.get())));
        t.sine.reset(ExprUnary(KwSin, Cp(angle.get())));
        inverse.b.reset(Cp(t.b.get()));
        inverse.c.reset(Cp(t.c.get()));
        inverse.cosine.reset(Cp(t.cosine.get()));
        inverse.sine.reset(Neg(Cp(t.sine.get())));
    }
    auto& T = it.Trees;
    for (std::size_t k = 0; k < 4; ++k) T[k].reset(Cp(parent.Trees[k].get()));
    ItemCompiler& c = Compiler();
    const bool graph = parent.Type == kItemExplicit;
    // A rotated graph becomes the parametric curve (T, f(T)), as in the reflections; a half-turned
    // graph stays a graph.
    if (graph && !halfTurn) {
        T[0].reset(ExprLeaf(OpLetterT));
        ExprRenameXToT(T[1].get());
        it.Type = kItemParametric;
        it.Opt59 = 0;
        it.Opt60 = 0;
        c.BuildAuxiliaryTrees(n);
    } else if (graph) {
        it.Type = kItemExplicit;
    }
    PolarEndsToCartesian(it, parent);
    ImageTrees images = halfTurn ? BuildHalfTurnTrees(t, it) : BuildRotationTrees(t, it);
    // Every rotation and half-turn stores its image pair.
    StorePair(n, images);
    switch (FormOf(it.Type)) {
        case ItemForm::Line: {
            // The normal (a, b) turns like a direction; c follows from a point of the line:
            // c'' = c' - (a' p + b' q) + (a'' p + b'' q).
            const ExprNode *a = T[0].get(), *b = T[1].get(), *cl = T[2].get(), *p = t.b.get(), *q = t.c.get();
            if (!a || !b || !cl) return false;
            ExprTree a2, b2;
            // A half-turn negates the normal: a = 1, b = 0 become -1, 0.
            if (halfTurn) {
                a2.reset(Neg(Cp(a)));
                b2.reset(Neg(Cp(b)));
            } else {
                const ExprNode *C = t.cosine.get(), *S = t.sine.get();
                a2.reset(Sub(Mul(Cp(a), Cp(C)), Mul(Cp(b), Cp(S))));
                b2.reset(Add(Mul(Cp(a), Cp(S)), Mul(Cp(b), Cp(C))));
            }
            ExprNode* c2 = Add(Sub(Cp(cl), Add(Mul(Cp(a), Cp(p)), Mul(Cp(b), Cp(q)))),
                               Add(Mul(Cp(a2.get()), Cp(p)), Mul(Cp(b2.get()), Cp(q))));
            T[0] = std::move(a2);
            T[1] = std::move(b2);
            T[2].reset(c2);
            // The new constant tree is simplified by the engine before the line trees are built.
            engine_.Optimize(T[2].get());
            c.BuildLineTrees(n);
            return true;
        }
        case ItemForm::Segment:
            for (std::size_t k = 0; k < 4; ++k) T[k] = std::move(images.trees[k + 2]);
            c.BuildSegmentTrees(n);
            return true;
        case ItemForm::Equation: {
            // An equation is rewritten with the inverse image, so a point lies on the copy when
            // its inverse image lies on the parent.
            ImageTrees back = halfTurn ? BuildHalfTurnTrees(t, it) : BuildRotationTrees(inverse, it);
            SubstituteXY(it, back.X(), back.Y());
            break;
        }
        default:
            T[0] = std::move(images.trees[2]);
            T[1] = std::move(images.trees[3]);
            if (it.Type == kItemPolar) {
                it.Type = kItemParametric;
                it.Opt60 = 0;
            }
            // Systems and half-turned graphs are also rewritten, with the forward image of (X, Y)
            // taken from t.
            if (IsSystemKind(it.Type) || (graph && halfTurn)) {
                ImageTrees back = halfTurn ? BuildHalfTurnTrees(t, it) : BuildRotationTrees(t, it);
                SubstituteXY(it, back.X(), back.Y());
            }
            // The graph stays a graph: y = 2q - f(2p - X) over the variable X.
            if (graph && halfTurn) T[0].reset(ExprLeaf(OpLetterX));
            if (it.Type < kItemImplicit) c.BuildAuxiliaryTrees(n);
            break;
    }
    // A half-turned graph with a range text (Opt57 clear) recompiles and evaluates it;
    // AddTransformed writes that text after the first build.
    if (graph && halfTurn && IsParametricItem(it) && !it.Opt57) {
        c.CompileRangeTexts(n);
        c.EvaluateRangeExpressions(n);
    }
    c.BuildDerivativeTrees(n);
    if (it.Type < kItemImplicit) c.BuildCurvatureTree(n);
    return true;
}

// ---- translation ----

bool PlaneDerivedBuilder::RecalcTranslation(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    PlaneTransform t = Simple(kDerivedTranslation);
    // Both shift texts must compile; text 2 is not read.
    if (CompileText(it.Texts[0], t.a) != 0 || CompileText(it.Texts[1], t.b) != 0) return false;
    const ExprNode *a = t.a.get(), *b = t.b.get();
    auto& T = it.Trees;
    for (std::size_t k = 0; k < 4; ++k) T[k].reset(Cp(parent.Trees[k].get()));
    ItemCompiler& c = Compiler();
    PolarEndsToCartesian(it, parent);
    ImageTrees images = ImagesOf(t, it);
    StorePair(n, images);
    switch (FormOf(it.Type)) {
        case ItemForm::Graph: {
            // A graph is shifted along X by a and raised by b; its range trees become the parent's
            // plus a, so [0, 2] with a = 3 becomes [3, 5].
            ExprShiftVariable(T[1].get(), OpLetterX, a);
            T[1].reset(Add(T[1].release(), Cp(b)));
            c.BuildDerivativeTrees(n);
            c.BuildCurvatureTree(n);
            const auto k = std::size_t(n), pk = std::size_t(it.Parent);
            inventory_.RangeFromTrees[k].reset(Add(Cp(inventory_.RangeFromTrees[pk].get()), Cp(a)));
            inventory_.RangeToTrees[k].reset(Add(Cp(inventory_.RangeToTrees[pk].get()), Cp(a)));
            c.EvaluateRangeExpressions(n);
            c.EvaluateArrowParameter(n);
            return true;
        }
        // A parametric curve takes the images of its coordinate trees.
        case ItemForm::Curve:
            T[0] = std::move(images.trees[2]);
            T[1] = std::move(images.trees[3]);
            it.Opt60 = 0;
            c.BuildAuxiliaryTrees(n);
            c.BuildDerivativeTrees(n);
            c.BuildCurvatureTree(n);
            return true;
        case ItemForm::Equation: {
            // A point lies on the shifted set when (X - a, Y - b) lies on the parent: X^2 + Y^2 =
            // 1 shifted by (2, 0) becomes (X - 2)^2 + Y^2 = 1.
            ExprTree x(Sub(ExprLeaf(OpLetterX), Cp(a))), y(Sub(ExprLeaf(OpLetterY), Cp(b)));
            SubstituteXY(it, x.get(), y.get());
            c.BuildDerivativeTrees(n);
            return true;
        }
        case ItemForm::Segment:
            for (std::size_t k = 0; k < 4; ++k) T[k] = std::move(images.trees[k + 2]);
            c.BuildSegmentTrees(n);
            return true;
        case ItemForm::Line:
            // Adds A a + B b to tree 2, as a line A x + B y = C needs when moved by (a, b);
            // missing coefficient trees leave the copy as copied.
            if (!T[0] || !T[1] || !T[2]) return true;
            T[2].reset(Add(T[2].release(), Add(Mul(Cp(T[0].get()), Cp(a)), Mul(Cp(T[1].get()), Cp(b)))));
            c.BuildLineTrees(n);
            return true;
        case ItemForm::Point:
            T[0] = std::move(images.trees[2]);
            T[1] = std::move(images.trees[3]);
            return true;
        default: return true;
    }
}

bool PlaneDerivedBuilder::RecalcMirrorLine(int n) {
    // A mirror line is a plain line item compiled from its own texts.
    Compiler().CompileItem(n);
    return true;
}

// ---- adding copies ----

void PlaneDerivedBuilder::AddMarker(int copy, std::vector<int>& added) {
    const int m = base_.Append(kItemTransformMarker);
    // If the append fails, no marker is added and no error is reported.
    if (m < 0) return;
    PlotItem& it = Item(m);
    it.RangeFrom = Complex(0, 0);
    // Range [0, 1] and the companion pen with colour 0, as for the mirror line.
    it.RangeTo = Complex(1, 0);
    it.Pen.LineType = kCompanionLineType;
    it.Pen.Width = kCompanionWidth;
    it.Pen.Colour = 0;
    it.Derivation = kDerivedAxesMarker;
    it.Parent = std::int16_t(copy);
    it.Parent2 = -1;
    it.Count38 = Item(copy).Count38;
    added.push_back(m);
}

int PlaneDerivedBuilder::AddTransformed(bool rotation, int item, int kind, const std::array<std::string, 3>& texts,
                                        bool mirrorLine, bool marker, std::vector<int>& added) {
    if (!Valid(item) || !IsTransformable(Item(item).Type)) return kDerivedNotUnderstood;
    if (!inventory_.HasRoom()) return kDerivedNoRoom;
    // An item that uses a join allows only the x-axis reflection; any other kind returns
    // kDerivedTooManyArguments.
    if (kind != kDerivedReflectionFirst && Compiler().ItemUsesJoin(item)) return kDerivedTooManyArguments;
    const int n = base_.Append(Item(item).Type);
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(item);
    CopyPlotItem(it, parent, false);
    // A polynomial copy becomes an explicit graph; a parametric copy has Opt60 cleared.
    it.Type = IsPolynomialItem(parent) ? std::int16_t(kItemExplicit) : parent.Type;
    if (parent.Type == kItemExplicit) ResetItemFlags(it);
    if (it.Type == kItemParametric) it.Opt60 = 0;
    it.Derivation = std::int16_t(kind);
    it.Parent = std::int16_t(item);
    it.Parent2 = -1;
    // Count38 is one more than the parent's.
    it.Count38 = std::int16_t(parent.Count38 + 1);
    // Each of the three texts is cut to kItemTextLimit.
    for (std::size_t k = 0; k < 3; ++k) it.Texts[k] = texts[k].substr(0, kItemTextLimit);
    const bool built = rotation ? RecalcRotation(n) : RecalcReflection(n);
    // A failed build removes the appended item, and nothing goes into added.
    if (!built) {
        base_.Drop(n);
        return kDerivedNotUnderstood;
    }
    // The items are looked up again after the build.
    PlotItem& copy = Item(n);
    const PlotItem& from = Item(item);
    // A half-turned graph with a range text a;b gets the image range "2(p)-(b);2*(p)-(a)", where p
    // is the centre's first text; p = 1 and [0, 3] give [-1, 2].
    if (IsParametricItem(from) && !from.Opt57 && kind == kDerivedHalfTurn && from.Type == kItemExplicit) {
        std::string a, b;
        SplitRangeText(from, 6, a, b);
        const std::string& p = copy.Texts[1];
        copy.Texts[6] = "2(" + p + ")-(" + b + ");2*(" + p + ")-(" + a + ")";
        if (copy.Texts[6].size() > kItemTextLimit) copy.Texts[6].resize(kItemTextLimit);
        Compiler().CompileRangeTexts(n);
        Compiler().EvaluateRangeExpressions(n);
    }
    // An implicit copy gets Opt58 set.
    if (copy.Type == kItemImplicit) copy.Opt58 = 1;
    added.push_back(n);
    if (mirrorLine && !rotation) {
        // Texts a, b, c of a x + b y = c for the three fixed mirrors: y = 0, x = 0 and x - y = 0;
        // the general mirror copies the copy's own texts.
        static const char* const kMirrors[3][3] = {{"0", "1", "0"}, {"1", "0", "0"}, {"1", "-1", "0"}};
        // A companion line is made only for reflections, after the copy, with the copy as its
        // parent.
        const int m = base_.Append(kItemLine);
        if (m >= 0) {
            PlotItem& line = Item(m);
            line.RangeFrom = Complex(0, 0);
            line.RangeTo = Complex(1, 0);
            for (std::size_t k = 0; k < 3; ++k)
                line.Texts[k] = kind == kDerivedReflectionLast ? copy.Texts[k]
                                                               : kMirrors[kind - kDerivedReflectionFirst][k];
            line.Pen.LineType = kCompanionLineType;
            line.Pen.Width = kCompanionWidth;
            line.Pen.Colour = 0;
            line.Derivation = kDerivedMirrorLine;
            line.Parent = std::int16_t(n);
            line.Parent2 = -1;
            Compiler().CompileItem(m);
            added.push_back(m);
        }
    }
    // Markers go only with the general mirror, the half-turn and the rotation.
    if (marker && (kind == kDerivedReflectionLast || kind == kDerivedHalfTurn || kind == kDerivedRotation))
        AddMarker(n, added);
    return kDerivedOk;
}

int PlaneDerivedBuilder::AddTranslated(int item, const std::array<std::string, 3>& texts, bool marker,
                                       std::vector<int>& added) {
    if (!Valid(item) || !IsTranslatable(Item(item).Type)) return kDerivedNotUnderstood;
    if (!inventory_.HasRoom()) return kDerivedNoRoom;
    // Both shifts must compile and be free of X and Y; otherwise the compile code or
    // kDerivedInconsistent is returned before anything is appended.
    for (std::size_t k = 0; k < 2; ++k) {
        ExprTree t;
        if (const int code = CompileText(texts[k], t)) return code;
        if (ExprHasXY(t.get())) return kDerivedInconsistent;
    }
    const PlotItem& parent = Item(item);
    const int n = base_.Append(IsPolynomialItem(parent) ? int(kItemExplicit) : int(parent.Type));
    PlotItem& it = Item(n);
    CopyPlotItem(it, Item(item), false);
    it.Type = IsPolynomialItem(Item(item)) ? std::int16_t(kItemExplicit) : Item(item).Type;
    for (std::size_t k = 0; k < 3; ++k) it.Texts[k] = texts[k].substr(0, kItemTextLimit);
    it.Derivation = kDerivedTranslation;
    it.Parent = std::int16_t(item);
    it.Parent2 = -1;
    it.Count38 = std::int16_t(Item(item).Count38 + 1);
    // As in AddTransformed, an implicit copy gets Opt58 set, and a graph or parametric copy has
    // Opt59 or Opt60 cleared.
    if (it.Type == kItemImplicit) it.Opt58 = 1;
    if (it.Type == kItemExplicit) it.Opt59 = 0;
    if (it.Type == kItemParametric) it.Opt60 = 0;
    if (!RecalcTranslation(n)) {
        base_.Drop(n);
        return kDerivedNotUnderstood;
    }
    added.push_back(n);
    // A translation gets a marker whenever one is asked for, without the kind check of
    // AddTransformed.
    if (marker) AddMarker(n, added);
    return kDerivedOk;
}

}  // namespace marlith
