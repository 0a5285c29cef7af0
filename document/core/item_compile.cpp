/*
 * Turns a plot item's texts into expression trees and builds the trees derived from them: periodic
 * forms, polar conversions, derivatives, curvature, sight lines, tubes, planes, surfaces of
 * revolution and evolutes. CompileItem drives the work. It clears the tree slots, compiles the
 * texts the item's type needs, calls BuildAuxiliaryTrees and then the type's builders in a fixed
 * order, evaluates the range and arrow expressions, and marks usage. Every text goes through
 * CompileInto, which first asks the settings' kept store for a tree already made from that text.
 * The builders pass missing trees along as null, so a text that fails to compile leaves its
 * derived trees empty rather than reporting an error.
 */
#include "document/core/item_compile.h"

#include <cmath>
#include <utility>

#include "base/geometry.h"
#include "base/text_helpers.h"
#include "document/core/item_kinds.h"
#include "document/core/item_options.h"
#include "formula/core/formula_engine.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// ---- tree pieces: each takes ownership of its arguments; a missing operand gives a missing
// result, so a tree built from an empty one stays empty (a failed evaluation) ----

bool All() { return true; }
// True only when every pointer is non-null; with no arguments it is true.
template <class... Rest>
bool All(const ExprNode* first, const Rest*... rest) {
    return first && All(rest...);
}

ExprNode* Binary(int code, ExprNode* a, ExprNode* b) { return ExprBinaryOfBoth(code, a, b); }
// A null operand gives null without building a node.
ExprNode* Unary(int code, ExprNode* a) { return a ? ExprUnary(code, a) : nullptr; }
ExprNode* Add(ExprNode* a, ExprNode* b) { return Binary(OpAdd, a, b); }
ExprNode* Sub(ExprNode* a, ExprNode* b) { return Binary(OpSub, a, b); }
ExprNode* Mul(ExprNode* a, ExprNode* b) { return Binary(OpMul, a, b); }
ExprNode* Div(ExprNode* a, ExprNode* b) { return Binary(OpDiv, a, b); }
// Negation is built as 0 - a.
ExprNode* Neg(ExprNode* a) { return Sub(ExprNumber(0), a); }
ExprNode* Cube(ExprNode* a) { return Binary(OpPow, a, ExprNumber(3)); }
ExprNode* Sqrt(ExprNode* a) { return Unary(KwSqrt, a); }
ExprNode* Cos(ExprNode* a) { return Unary(KwCos, a); }
ExprNode* Sin(ExprNode* a) { return Unary(KwSin, a); }
ExprNode* Leaf(int code) { return ExprLeaf(code); }
ExprNode* Num(Real r) { return ExprNumber(r); }
ExprNode* Cp(const ExprNode* t) { return ExprClone(t); }
// Each operand gets its own clone, so the product owns two separate copies of t.
ExprNode* Sq(const ExprNode* t) { return Mul(Cp(t), Cp(t)); }
// Unlike the pieces above, it only reads its three arguments; it needs all three.
ExprNode* Norm3(const ExprNode* x, const ExprNode* y, const ExprNode* z) {
    return All(x, y, z) ? ExprNorm3(x, y, z) : nullptr;
}
// The left child's value when it evaluates, else the right child's.
ExprNode* Either(ExprNode* value, ExprNode* fallback) { return Binary(kPlaneFallbackCode, value, fallback); }
// A step-function node of T with n steps.
ExprNode* StepNode(int code, int n) {
    // aux carries the step count n.
    ExprNode* s = ExprLeaf(code);
    s->aux = n;
    return s;
}

// Owns three trees; Complete requires all three, and View lends them without giving up ownership.
struct Triple {
    ExprTree x, y, z;
    bool Complete() const { return x && y && z; }
    ExprTriple View() const { return ExprTriple{x.get(), y.get(), z.get()}; }
};

// An incomplete operand gives an empty triple. Otherwise the three new component trees from
// ExprCross3 are adopted by w.
Triple Cross(const Triple& p, const Triple& q) {
    Triple w;
    if (!p.Complete() || !q.Complete()) return w;
    ExprTriple r;
    ExprCross3(r, p.View(), q.View());
    w.x.reset(r.x);
    w.y.reset(r.y);
    w.z.reset(r.z);
    return w;
}

// A copy of the tree with every X and Y replaced at once by copies of x and y (a sequential
// substitution would also replace the X and Y inside the first replacement).
ExprNode* CloneWithXY(const ExprNode* t, const ExprNode* x, const ExprNode* y) {
    // Example: t = X*Y with x = Y+1 gives (Y+1)*y, where the Y inside the first replacement stays
    // Y.
    if (!t) return nullptr;
    if (t->op == OpLetterX) return Cp(x);
    if (t->op == OpLetterY) return Cp(y);
    // Copies the node and then replaces its four child pointers with recursive copies, so the
    // result shares nothing with t.
    ExprNode* n = new ExprNode(*t);
    n->left = CloneWithXY(t->left, x, y);
    n->right = CloneWithXY(t->right, x, y);
    n->third = CloneWithXY(t->third, x, y);
    n->fourth = CloneWithXY(t->fourth, x, y);
    return n;
}

// The profile range and the angle range of a surface of revolution: a parameter letter (its
// index in the code, first end below 100, second end the hundreds) or the constant stored.
ExprNode* RangeEnd(int letter, Real constant) {
    // Codes 1 to 26 name a parameter letter; any other code, 0 included, gives the stored
    // constant.
    if (letter >= 1 && letter <= 26) return Leaf(OpLetterAt + letter);
    return Num(constant);
}

// A stepped-mesh code: 1..3 or 11..13.
// The axis a x + b y = c of a surface of revolution (Values r0..r2), normalised; an axis
// without a direction is taken as it stands.
struct Axis {
    Real a = 0, b = 0, c = 0;
};
Axis AxisOf(const PlotItem& it) {
    // Dividing c as well keeps the same line. Example: (3, 4, 10) becomes (0.6, 0.8, 2).
    Axis ax{it.Values[0], it.Values[1], it.Values[2]};
    const Real length = std::sqrt(ax.a * ax.a + ax.b * ax.b);
    if (length > kStraightCurveLimit) {
        ax.a /= length;
        ax.b /= length;
        ax.c /= length;
    }
    return ax;
}
// Of a point (x, y): s = a x + b y - c, its signed distance from the axis, and (fx, fy) its foot
// on the axis.
struct AxisTerms {
    ExprTree s, fx, fy;
};
// With a^2 + b^2 = 1 the foot is the point minus s (a, b), which gives b^2 x - ab y + ac for fx.
// Example: the axis x = 0 (a = 1, b = 0, c = 0) gives s = x, fx = 0, fy = y.
AxisTerms TermsOf(const Axis& ax, const ExprNode* x, const ExprNode* y) {
    const Real a = ax.a, b = ax.b, c = ax.c;
    AxisTerms t;
    t.s.reset(Sub(Add(Mul(Num(a), Cp(x)), Mul(Num(b), Cp(y))), Num(c)));
    t.fx.reset(Add(Sub(Mul(Num(b * b), Cp(x)), Mul(Num(a * b), Cp(y))), Num(a * c)));
    t.fy.reset(Add(Add(Mul(Num(-a * b), Cp(x)), Mul(Num(a * a), Cp(y))), Num(b * c)));
    return t;
}

bool Is(const PlotItem& it, std::initializer_list<int> types) {
    for (int t : types)
        if (it.Type == t) return true;
    return false;
}

}  // namespace

// The code is valid only when it is 1, 2, 3, 11, 12 or 13. Example: 12 has last digit 2 and tens
// 1, so it passes; 14 and 21 fail.
bool ValidStepCode(int k) { return k > 0 && k % 10 >= 1 && k % 10 <= 3 && k / 10 <= 1; }

ItemCompiler::ItemCompiler(FormulaEngine& engine, Inventory& inventory, UsageBytes& usage,
                           ItemCompileSettings settings)
    : engine_(engine), inventory_(inventory), usage_(usage), settings_(std::move(settings)) {
    // When no formatter is supplied, a default one is installed, so UpdateTransformedGraphRange
    // can always call formatValue.
    if (!settings_.formatValue) settings_.formatValue = [](Real v) { return FormatLongDouble(v, 0, 6); };
}

bool ItemCompiler::Valid(int n) const {
    // An index is accepted only when it lies within both the used items and the Items array.
    return n >= 0 && n <= inventory_.LastIndex && std::size_t(n) < inventory_.Items.size();
}

ExprNode* ItemCompiler::Derive(const ExprNode* tree, int variable) {
    if (!tree) return nullptr;
    ExprNode* out = nullptr;
    // out stays null unless DeriveAndOptimize sets it.
    engine_.DeriveAndOptimize(tree, variable, out);
    return out;
}

void ItemCompiler::Optimize(ExprNode* tree) {
    if (tree) engine_.Optimize(tree);
}

// The caller owns the returned tree; it is null when the text gives no tree.
ExprNode* ItemCompiler::CompileToTree(const std::string& text) {
    ExprTree t;
    CompileInto(text, t);
    return t.release();
}

int ItemCompiler::CompileInto(const std::string& text, ExprTree& out) {
    if (settings_.kept)
        if (ExprTree kept = settings_.kept->Take(text)) {
            out = std::move(kept);
            return 0;
        }
    return CompileDocumentText(engine_, text, out);
}

bool ItemCompiler::EvaluateReal(ExprNode* tree, Real& out) {
    // A missing tree has no value.
    if (!tree) return false;
    const bool ok = engine_.Evaluate(tree);
    // out is written even when the evaluation fails; callers decide by the returned flag.
    out = tree->value.re;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// The whole item

void ItemCompiler::CompileItem(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    auto& T = it.Trees;
    const int profile = it.SubKind;  // of a surface of revolution
    // A tangent plane has none of its texts compiled below.
    const bool tangentPlane = it.Type == kItemPlane && it.Derivation == kDerivedTangentPlane;

    if (it.Type == kItemOdeOrderN) {  // the right side only; nothing to mark
        CompileText(n, 2);
        return;
    }
    if (it.Type == kItemIntrinsic) {
        // Plane intrinsic trees: 0 is the curvature, 1 and 2 the start point from text 4, and 3
        // and 4 the start direction from text 5.
        for (int k = 0; k <= 4; ++k) T[std::size_t(k)].reset();
        CompileText(n, 0);
        ExprTree* const s4[] = {&T[1], &T[2]};
        CompileList(it.Texts[4], 2, s4);
        ExprTree* const s5[] = {&T[3], &T[4]};
        CompileList(it.Texts[5], 2, s5);
        MarkItemUsage(engine_, inventory_, n, usage_);
        return;
    }
    if (it.Type == kItemIntrinsic3D) {
        for (int k = 0; k <= 2; ++k) T[std::size_t(k)].reset();
        CompileText(n, 0);
        CompileText(n, 1);
        // The start point, tangent and normal come from texts 4, 5 and 6. Each becomes an inner
        // triple under one outer triple in slot 2; a part that fails to compile leaves a null
        // child, which then evaluates as undefined.
        ExprNode* outer = ExprLeaf(OpTriple);
        ExprNode** children[] = {&outer->left, &outer->right, &outer->third};
        for (int i = 0; i < 3; ++i) {
            ExprTree a, b, c;
            ExprTree* const parts[] = {&a, &b, &c};
            CompileList(it.Texts[std::size_t(4 + i)], 3, parts);
            ExprNode* inner = ExprLeaf(OpTriple);
            inner->left = a.release();
            inner->right = b.release();
            inner->third = c.release();
            *children[i] = inner;
        }
        T[2].reset(outer);
        MarkItemUsage(engine_, inventory_, n, usage_);
        return;
    }

    // Only slots 0 to 3 are cleared here. An explicit graph x = X then gets the X leaf as its tree
    // 0.
    for (int k = 0; k <= 3; ++k) T[std::size_t(k)].reset();
    if (it.Type == kItemExplicit) T[0].reset(Leaf(OpLetterX));

    const bool rev = it.Type == kItemRevolution;
    // The type lists choose which of texts 0 to 3 are compiled. Surfaces of revolution go by their
    // profile kind instead of their own type.
    if (Is(it, {203, 205, 208, 209, 210, 212, 218, 303, 304, 306, 309, 310, 312, 316, 401, 402, 403}) ||
        (rev && profile == 203) || (it.Type == kItemPlane && !tangentPlane))
        CompileText(n, 0);
    if ((it.Type == kItemExplicit && !IsPolynomialItem(it)) || (it.Type == kItemPoint2D && !it.Opt55) ||
        Is(it, {203, 205, 208, 210, 212, 218, 303, 304, 306, 309, 310, 312, 316, 402, 403}) ||
        (rev && (profile == 201 || profile == 203)) || (it.Type == kItemPlane && !tangentPlane))
        CompileText(n, 1);

    // A periodic explicit curve: f at X - p floor((X - a)/p) with p = b - a, a and b the halves of
    // its interval text.
    if (it.Type == kItemExplicit && it.Opt57 && T[1]) {
        // The interval text is text 6. Example: a = 1, b = 3 gives p = 2, so X = 4.5 evaluates f
        // at 4.5 - 2 floor(3.5 / 2) = 2.5.
        std::string low, high;
        SplitRangeText(it, 6, low, high);
        ExprNode* a = CompileToTree(low);
        ExprNode* b = CompileToTree(high);
        ExprNode* periodic = ExprLeaf(OpPeriodic);
        periodic->left = a;
        periodic->right = T[1].release();
        // Without both bounds the period is 0, and every evaluation fails.
        periodic->third = Sub(b, Cp(a));
        T[1].reset(periodic);
    }

    if (Is(it, {202, 204, 205, 208, 211, 301, 302, 303, 304, 306, 309, 310, 312, 316, 403}) ||
        (rev && profile == 202) || (it.Type == kItemPlane && !tangentPlane))
        CompileText(n, 2);
    if (Is(it, {205, 305, 306}) || (Is(it, {204, 210, 310}) && it.HasCondition)) CompileText(n, 3);

    // Runs after the texts are compiled because it reads the trees in slots 0 to 2. It also
    // compiles the range and arrow texts that are evaluated at the end.
    BuildAuxiliaryTrees(n);

    if (rev) {
        // An implicit profile keeps its equation in text 3 and becomes a single implicit tree;
        // every other profile becomes three parametric trees.
        if (profile == kItemImplicit) {
            CompileText(n, 3);
            BuildImplicitRevolution(n);
        } else {
            BuildRevolution(n);
        }
    }

    // The derivative builders run after the revolution and auxiliary trees, so they derive the
    // final coordinate trees.
    if (it.Type == kItemSegment)
        BuildSegmentTrees(n);
    else if (it.Type == kItemLine)
        BuildLineTrees(n);
    else
        BuildDerivativeTrees(n);

    if (it.Type == kItemExplicitSurface || it.Type == kItemImplicitSurface || (rev && profile == kItemImplicit))
        BuildSightTree(n);
    // The curvature reads the derivative trees in slots 4 to 6, so it must follow
    // BuildDerivativeTrees; it is skipped when derivatives are.
    if (Is(it, {201, 202, 203}) && !settings_.skipDerivatives) BuildCurvatureTree(n);

    if (it.Type == kItemSpaceCurve) BuildSpaceCurveNode(n);
    if (it.Type == kItemTube) BuildTube(n);
    // The plane's point text fills slots 4 to 6 before BuildPlane, which needs them together with
    // the normal in slots 0 to 2.
    if (it.Type == kItemPlane && !tangentPlane) {
        ExprTree* const point[] = {&T[4], &T[5], &T[6]};
        CompileList(it.Texts[3], 3, point);
        BuildPlane(n);
    }

    // The grid curves' t and k are their own variables: the family and the samples step those,
    // and a map or parameter T or K of the user's never moves the grid.
    if (settings_.gridCurves && n < 2)
        for (ExprTree& t : T) {
            ExprReplaceOp(t.get(), OpLetterT, kGridCurveVariable);
            ExprReplaceOp(t.get(), OpLetterA + ('K' - 'A'), kGridFamilyVariable);
        }

    // The range and arrow trees compiled in BuildAuxiliaryTrees are only evaluated now, after
    // every tree is built.
    EvaluateRangeExpressions(n);
    EvaluateArrowParameter(n);
    MarkItemUsage(engine_, inventory_, n, usage_);
}

// ---------------------------------------------------------------------------------------------
// Texts

int ItemCompiler::CompileText(int n, int k) {
    PlotItem& it = Item(n);
    return CompileInto(it.Texts[std::size_t(k)], it.Trees[std::size_t(k)]);
}

int ItemCompiler::CompileList(const std::string& text, int count, ExprTree* const* slots) {
    // Example: a count of 5 is treated as 3, and 0 as 1. Every slot is cleared first, so after a
    // failure the slots from the failing part on stay empty.
    count = std::max(1, std::min(count, 3));
    for (int i = 0; i < count; ++i) slots[i]->reset();
    const std::array<std::string, 6> parts = SplitCommaList(text + ",", count);
    for (int i = 0; i < count; ++i) {
        ExprTree t;
        // A missing part is an empty text: "nothing to do".
        const int code = CompileInto(parts[std::size_t(i)], t);
        // The first part that fails stops the list and returns its code; the parts before it keep
        // their trees.
        if (code != 0) return code;
        *slots[i] = std::move(t);
    }
    return 0;
}

void ItemCompiler::CompileRangeTexts(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    // Only parametric items have range trees; a plane item (type below 300) with Opt57 set is
    // skipped.
    if (!IsParametricItem(it) || (it.Type < 300 && it.Opt57)) return;
    std::string low, high;
    // A three-dimensional window takes the range from text 4, a plane window from text 6.
    SplitRangeText(it, settings_.dimension == 3 ? 4 : 6, low, high);
    CompileInto(low, inventory_.RangeFromTrees[std::size_t(n)]);
    CompileInto(high, inventory_.RangeToTrees[std::size_t(n)]);
}

void ItemCompiler::CompileArrowText(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    if (HasArrowParameter(it))
        CompileInto(it.Texts[5], inventory_.ArrowTrees[std::size_t(n)]);
}

void ItemCompiler::EvaluateRangeExpressions(int n) {
    // With keepsFirstTwoRanges, items 0 and 1 keep the ranges they already hold.
    if (!Valid(n) || (settings_.keepsFirstTwoRanges && n < 2)) return;
    PlotItem& it = Item(n);
    if (IsParametricItem(it) && !it.Opt57) {
        Real v = 0;
        // A bound that fails to evaluate falls back to 0 for the start and 1 for the end.
        it.RangeFrom.re = EvaluateReal(inventory_.RangeFromTrees[std::size_t(n)].get(), v) ? v : 0;
        it.RangeTo.re = EvaluateReal(inventory_.RangeToTrees[std::size_t(n)].get(), v) ? v : 1;
    }
    if (settings_.dimension == 2) UpdateTransformedGraphRange(n);
}

void ItemCompiler::UpdateTransformedGraphRange(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    if (it.Type != kItemParametric || it.Derivation == 0) return;
    const int p = it.Parent;
    // The parent must come before the item in the inventory.
    if (p < 0 || p >= n) return;
    const PlotItem& parent = Item(p);
    // Only a copy of an explicit graph that is not itself parametric takes the view's x range.
    if (parent.Type != kItemExplicit || IsParametricItem(parent)) return;
    switch (it.Derivation) {
        case 103:
        case 104:
        case 106:
        case 110:  // reflections in y = x and a line, rotation, translation
            it.RangeFrom.re = settings_.viewXLow;
            it.RangeTo.re = settings_.viewXHigh;
            break;
        case 105:  // the half-turn runs backwards
            it.RangeFrom.re = settings_.viewXHigh;
            it.RangeTo.re = settings_.viewXLow;
            break;
        default: return;
    }
    // The range is written back as "low;high" and cut at kItemTextLimit, so the text matches the
    // numbers just set.
    std::string text = settings_.formatValue(it.RangeFrom.re) + ";" + settings_.formatValue(it.RangeTo.re);
    if (text.size() > kItemTextLimit) text.resize(kItemTextLimit);
    it.Texts[6] = std::move(text);
}

void ItemCompiler::EvaluateArrowParameter(int n) {
    if (!Valid(n) || (settings_.keepsFirstTwoRanges && n < 2)) return;
    PlotItem& it = Item(n);
    if (!HasArrowParameter(it)) return;
    Real v = 0;
    // Without a value, the arrow sits at the start of the range.
    it.Values[9] = EvaluateReal(inventory_.ArrowTrees[std::size_t(n)].get(), v) ? v : it.RangeFrom.re;
}

// ---------------------------------------------------------------------------------------------
// Builders

void ItemCompiler::BuildAuxiliaryTrees(int n) {
    if (!Valid(n)) return;
    CompileRangeTexts(n);
    CompileArrowText(n);
    PlotItem& it = Item(n);
    auto& T = it.Trees;
    const int profile = it.SubKind;
    const bool rev = it.Type == kItemRevolution;

    // Each pass fills the current slot with one Horner term and then moves to the zero inside it;
    // nine passes give nine coefficients.
    if (IsPolynomialItem(it)) {
        // e12 + X(e13 + X(... (e20 + X 0))): Horner's form over the nine extra reals, whose
        // values the window fits to the definition points.
        ExprNode* root = ExprNumber(0);
        ExprNode* slot = root;
        for (int k = 0; k < 9; ++k) {
            ExprTermTemplate(slot, 0, std::uint16_t(OpExtraRealFirst + k), false, 0);
            slot = slot->left->right;  // the 0 of X 0: the next step goes there
        }
        T[1].reset(root);
    }
    if (it.Type == kItemExplicitSurface) {
        // f - Z is the implicit form of z = f that the sight tree uses. The early return skips the
        // other builders in this function.
        T[3].reset(Sub(Cp(T[2].get()), Leaf(OpLetterZ)));
        return;
    }
    if (it.Type == kItemPolar || (rev && profile == kItemPolar)) {
        if (T[2]) {
            ExprNode *x = nullptr, *y = nullptr;
            ExprTree t(Leaf(OpLetterT));
            // Slot 2 holds r(T); the polar form is converted with T as the angle.
            ExprPolarToCartesian(T[2].get(), t.get(), &x, &y);
            T[0].reset(x);
            T[1].reset(y);
        }
        // A surface of revolution clears slot 2, which BuildRevolution later refills.
        if (rev) T[2].reset();
    }
    // A surface of revolution keeps its profile's polar form apart from its grid flag.
    const bool polarProfile = rev ? it.ProfilePolar != 0 : it.Opt60 != 0;
    if ((it.Type == kItemParametric || (rev && profile == kItemParametric)) && polarProfile) {
        ExprNode *x = nullptr, *y = nullptr;
        // Slot 0 holds the radius and slot 1 the angle; when either is missing, both slots end up
        // empty.
        if (T[0] && T[1]) ExprPolarToCartesian(T[0].get(), T[1].get(), &x, &y);
        T[0].reset(x);
        T[1].reset(y);
    }
    if (it.Type == kItemParametric)
        T[2].reset(All(T[0].get(), T[1].get()) ? ExprSumOfSquares(T[0].get(), T[1].get()) : nullptr);
    if (it.Type == kItemOdeDxDt) T[2].reset(Num(0));
    if (rev && profile == kItemExplicit) {
        // An explicit profile y = f(X) becomes the parametric profile (T, f(T)).
        ExprRenameXToT(T[1].get());
        T[0].reset(Leaf(OpLetterT));
    }
    const auto& t = it.Texts;
    if (rev && profile == kItemSegment) {
        // The segment from (p0, p1) to (p2, p3), its ends in polar form when the profile is.
        if (it.ProfilePolar) {
            // Each end text is spliced in parentheses into one formula per coordinate, which is
            // compiled anew; T runs from 0 at the first end to 1 at the second.
            T[0].reset(CompileToTree("(1-t)(" + t[0] + ")cos(" + t[1] + ")+t(" + t[2] + ")cos(" + t[3] + ")"));
            T[1].reset(CompileToTree("(1-t)(" + t[0] + ")sin(" + t[1] + ")+t(" + t[2] + ")sin(" + t[3] + ")"));
        } else {
            T[0].reset(CompileToTree("(1-t)(" + t[0] + ")+t(" + t[2] + ")"));
            T[1].reset(CompileToTree("(1-t)(" + t[1] + ")+t(" + t[3] + ")"));
        }
    }
    if (it.Type == kItemSpaceSegment) {
        // From (p0, p1, p2) to (p3, p5, p6).
        T[0].reset(CompileToTree("(1-t)(" + t[0] + ")+t(" + t[3] + ")"));
        T[1].reset(CompileToTree("(1-t)(" + t[1] + ")+t(" + t[5] + ")"));
        T[2].reset(CompileToTree("(1-t)(" + t[2] + ")+t(" + t[6] + ")"));
    }
}

void ItemCompiler::BuildDerivativeTrees(int n) {
    if (!Valid(n) || settings_.skipDerivatives) return;
    PlotItem& it = Item(n);
    if (it.Type == kItemPoint2D || it.Type == kItemPointList || it.Type == kItemPoint3D) return;
    auto& T = it.Trees;
    T[4].reset();
    if (it.Type == kItemComplexMap) {
        // The derivative in Z is taken with complex evaluation on, and the engine's previous
        // setting is restored afterwards.
        const bool complexBefore = engine_.ComplexEval;
        engine_.ComplexEval = true;
        T[4].reset(Derive(T[0].get(), OpLetterZ));
        engine_.ComplexEval = complexBefore;
        return;
    }
    T[5].reset();
    // Slot 6 is kept for implicit items.
    if (it.Type != kItemImplicit) T[6].reset();
    // A surface of revolution of an implicit profile is derived as an implicit surface.
    const ItemKind* kind = FindItemKind(IsImplicitSurfaceItem(it) ? int(kItemImplicitSurface) : int(it.Type));
    if (!kind) return;
    for (const DerivativeStep& step : kind->derivatives)
        T[std::size_t(step.target)].reset(step.letter == 0 ? Num(step.constant)
                                                           : Derive(T[std::size_t(step.source)].get(), step.letter));
}

void ItemCompiler::BuildSegmentTrees(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    auto& T = it.Trees;
    T[5].reset();
    T[6].reset();
    // Slots 5 and 6 stay empty unless all four end trees exist.
    if (!All(T[0].get(), T[1].get(), T[2].get(), T[3].get())) return;
    // A typed polar segment holds (r, angle) at both ends: the line goes through their
    // Cartesian points.
    ExprTree x0, y0, x1, y1;
    if (TypedInPolarForm(it) && it.Derivation == 0) {
        x0.reset(Mul(Cp(T[0].get()), Cos(Cp(T[1].get()))));
        y0.reset(Mul(Cp(T[0].get()), Sin(Cp(T[1].get()))));
        x1.reset(Mul(Cp(T[2].get()), Cos(Cp(T[3].get()))));
        y1.reset(Mul(Cp(T[2].get()), Sin(Cp(T[3].get()))));
    } else {
        x0.reset(Cp(T[0].get()));
        y0.reset(Cp(T[1].get()));
        x1.reset(Cp(T[2].get()));
        y1.reset(Cp(T[3].get()));
    }
    // y0 + (y1 - y0)/(x1 - x0) (X - x0)
    ExprNode* slope = Div(Sub(Cp(y1.get()), Cp(y0.get())), Sub(Cp(x1.get()), Cp(x0.get())));
    T[6].reset(Add(Cp(y0.get()), Mul(slope, Sub(Leaf(OpLetterX), Cp(x0.get())))));
    // The line form is optimised before it is derived, so the derivative is taken of the
    // simplified tree.
    Optimize(T[6].get());
    T[5].reset(Derive(T[6].get(), OpLetterX));
}

void ItemCompiler::BuildLineTrees(int n) {
    if (!Valid(n)) return;
    auto& T = Item(n).Trees;
    T[5].reset();
    T[6].reset();
    if (!All(T[0].get(), T[1].get(), T[2].get())) return;
    // The line from the three coefficient trees, solved for y, gives the graph form in slot 6, and
    // slot 5 gets its derivative in X.
    T[6].reset(ExprLineSolvedForY(T[0].get(), T[1].get(), T[2].get()));
    Optimize(T[6].get());
    T[5].reset(Derive(T[6].get(), OpLetterX));
}

void ItemCompiler::BuildCurvatureTree(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    auto& T = it.Trees;
    const ExprNode* xd = T[4].get();
    const ExprNode* yd = T[5].get();
    // The numerator x'y'' - y'x''; for a graph y(x) it is y''.
    ExprNode* numerator = nullptr;
    if (it.Type == kItemExplicit || it.Type == kItemIntegral) {
        // A graph's numerator is its second derivative, taken from slot 6.
        numerator = Cp(T[6].get());
    } else if (All(xd, yd)) {
        ExprTree xdd(Derive(xd, OpLetterT)), ydd(Derive(yd, OpLetterT));
        numerator = Sub(Mul(Cp(xd), ydd.release()), Mul(Cp(yd), xdd.release()));
    }
    ExprNode* speed = All(xd, yd) ? Sqrt(ExprSumOfSquares(xd, yd)) : nullptr;
    // Any missing part leaves slot 3 empty through the null-passing pieces.
    T[3].reset(Div(numerator, Cube(speed)));
}

void ItemCompiler::BuildSpaceCurveNode(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    auto& T = it.Trees;
    ExprNode* node = ExprLeaf(kSpaceCurveDataCode);
    // These derived kinds get zero acceleration and zero curvature.
    if (it.Derivation == kDerivedTaylorCurve || it.Derivation == kDerivedTangentLines) {
        node->left = Num(0);
        node->third = Num(0);
        node->right = Num(0);
        node->fourth = Num(0);
    } else {
        Triple v, a;
        v.x.reset(Cp(T[4].get()));
        v.y.reset(Cp(T[5].get()));
        v.z.reset(Cp(T[6].get()));
        a.x.reset(Derive(v.x.get(), OpLetterT));
        a.y.reset(Derive(v.y.get(), OpLetterT));
        a.z.reset(Derive(v.z.get(), OpLetterT));
        // |v x a| / |v|^3
        const Triple w = Cross(v, a);
        node->fourth = Div(Norm3(w.x.get(), w.y.get(), w.z.get()), Cube(Norm3(v.x.get(), v.y.get(), v.z.get())));
        node->left = a.x.release();
        node->third = a.y.release();
        // The acceleration goes in as x to left, y to third and z to right, and the curvature is
        // in fourth.
        node->right = a.z.release();
    }
    T[3].reset(node);
}

void ItemCompiler::BuildSightTree(int n) {
    if (!Valid(n)) return;
    ExprTree& sight = inventory_.SightTrees[std::size_t(n)];
    // The copy of slot 3 is taken whole before each coordinate letter is replaced by its line
    // term.
    sight.reset(Cp(Item(n).Trees[3].get()));
    if (!sight) return;
    // Along the line e27 + T e30, e28 + T e31, e29 + T e32, which the tools set.
    const int axes[][2] = {{OpLetterX, 0}, {OpLetterY, 1}, {OpLetterZ, 2}};
    for (const auto& a : axes) {
        ExprTree along(ExprLinearTerm(OpExtraComplexFirst + a[1], OpLetterT, OpExtraComplexFirst + 3 + a[1]));
        ExprSubstitute(sight.get(), a[0], along.get());
    }
}

void ItemCompiler::BuildTube(int n) {
    if (!Valid(n)) return;
    auto& T = Item(n).Trees;
    // The radius tree in slot 3 is needed as well. Without all four trees, the three coordinate
    // slots are cleared.
    if (!All(T[0].get(), T[1].get(), T[2].get(), T[3].get())) {
        for (int k = 0; k < 3; ++k) T[std::size_t(k)].reset();
        return;
    }
    // The busy callback brackets the expensive part; the early return above skips it.
    if (settings_.busy) settings_.busy(true);

    // Velocity, acceleration, unit tangent and v x a of the curve.
    Triple v, a, unit;
    v.x.reset(Derive(T[0].get(), OpLetterT));
    v.y.reset(Derive(T[1].get(), OpLetterT));
    v.z.reset(Derive(T[2].get(), OpLetterT));
    a.x.reset(Derive(v.x.get(), OpLetterT));
    a.y.reset(Derive(v.y.get(), OpLetterT));
    a.z.reset(Derive(v.z.get(), OpLetterT));
    ExprTree speed(Norm3(v.x.get(), v.y.get(), v.z.get()));
    unit.x.reset(Div(Cp(v.x.get()), Cp(speed.get())));
    unit.y.reset(Div(Cp(v.y.get()), Cp(speed.get())));
    unit.z.reset(Div(Cp(v.z.get()), Cp(speed.get())));
    const Triple w = Cross(v, a);
    ExprTree wLength(Norm3(w.x.get(), w.y.get(), w.z.get()));

    // Straight or curved: |v x a| at a random T in [0, 1] (the value of T is restored).
    Complex& t = engine_.Params.values[ParamIndexT];
    // T is set to one random value for the test below and restored before the tube is assembled.
    // The constant normal of a straight curve is also evaluated at that T.
    const Complex savedT = t;
    t = Complex(RandomBetween(0, 1), 0);
    Real wn = 0;
    // A single sample decides the curve is straight: |v x a| must evaluate and fall below
    // kStraightCurveLimit.
    const bool straight = EvaluateReal(wLength.get(), wn) && std::fabs(wn) < kStraightCurveLimit;
    Triple normal;
    if (straight) {
        // A constant unit normal perpendicular to the tangent at that point.
        Vec3 tangent;
        Real c[3] = {0, 0, 0};
        const ExprTree* parts[] = {&unit.x, &unit.y, &unit.z};
        // A component that fails to evaluate stays 0.
        for (int i = 0; i < 3; ++i) EvaluateReal(parts[i]->get(), c[i]);
        tangent = Vec3(c[0], c[1], c[2]);
        Vec3 first, second;
        PerpendicularFrame(tangent, false, first, second);
        Vec3Normalize(first);
        normal.x.reset(Num(first.x));
        normal.y.reset(Num(first.y));
        normal.z.reset(Num(first.z));
    } else {
        // (w x v) / (|w| |v|)
        const Triple wv = Cross(w, v);
        ExprTree scale(Mul(Cp(wLength.get()), Cp(speed.get())));
        normal.x.reset(Div(Cp(wv.x.get()), Cp(scale.get())));
        normal.y.reset(Div(Cp(wv.y.get()), Cp(scale.get())));
        normal.z.reset(Div(Cp(wv.z.get()), Cp(scale.get())));
    }
    t = savedT;
    // The binormal is the unit tangent crossed with the normal, completing the frame the tube
    // circle lies in.
    const Triple binormal = Cross(unit, normal);

    // x + r cos U N + r sin U B
    ExprTree rc(Mul(Cp(T[3].get()), Cos(Leaf(OpLetterU))));
    ExprTree rs(Mul(Cp(T[3].get()), Sin(Leaf(OpLetterU))));
    const ExprTree* ns[] = {&normal.x, &normal.y, &normal.z};
    const ExprTree* bs[] = {&binormal.x, &binormal.y, &binormal.z};
    for (int k = 0; k < 3; ++k) {
        ExprTree& slot = T[std::size_t(k)];
        // Each coordinate becomes x + r cos U N + r sin U B, or null when its normal or binormal
        // component is missing.
        ExprNode* tube = All(ns[k]->get(), bs[k]->get())
                             ? ExprPlusDot(slot.get(), rc.get(), ns[k]->get(), rs.get(), bs[k]->get())
                             : nullptr;
        slot.reset(tube);
    }
    if (settings_.busy) settings_.busy(false);
}

void ItemCompiler::BuildPlane(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    auto& T = it.Trees;
    // Both the normal (slots 0 to 2) and the point (slots 4 to 6) are needed; otherwise the
    // coordinate slots are cleared.
    if (!All(T[0].get(), T[1].get(), T[2].get(), T[4].get(), T[5].get(), T[6].get())) {
        for (int k = 0; k < 3; ++k) T[std::size_t(k)].reset();
        return;
    }
    // The normal trees are taken out of their slots and freed at the end, after slots 0 to 2 have
    // been rebuilt.
    const ExprTree a(T[0].release()), b(T[1].release()), c(T[2].release());
    // h = s/2 with s the size text (a size that does not compile gives a point).
    ExprNode* size = CompileToTree(it.Texts[5]);
    const ExprTree h(Div(size ? size : Num(0), Num(2)));
    const ExprTree normLength(ExprNorm3(a.get(), b.get(), c.get()));
    const ExprTree horizontal(ExprNorm2(a.get(), b.get()));
    const ExprTree uScale(Mul(Cp(normLength.get()), Cp(horizontal.get())));
    // u = h (-ac, -bc, H^2)/(N H) and v = h (b, -a, 0)/H; a vertical normal (H = 0) falls back
    // to u = (h, 0, 0) and v = (0, h, 0).
    const auto part = [&](ExprNode* numerator, const ExprTree& denominator, bool fallbackIsH) {
        // When the division fails, as it does for H = 0, Either yields the fallback, which is h or
        // 0.
        return Either(Div(Mul(Cp(h.get()), numerator), Cp(denominator.get())), fallbackIsH ? Cp(h.get()) : Num(0));
    };
    // u is perpendicular to the normal: (a, b, c) . (-ac, -bc, H^2) = c(H^2 - a^2 - b^2) = 0. It
    // has length h, since its norm is h H sqrt(c^2 + H^2) / (N H). Example: the normal (0, 0, 1)
    // has H = 0, so u = (h, 0, 0) and v = (0, h, 0).
    const ExprTree u[3] = {
        ExprTree(part(Neg(Mul(Cp(a.get()), Cp(c.get()))), uScale, true)),
        ExprTree(part(Neg(Mul(Cp(b.get()), Cp(c.get()))), uScale, false)),
        ExprTree(part(Sq(horizontal.get()), uScale, false)),
    };
    const ExprTree v[3] = {
        ExprTree(part(Cp(b.get()), horizontal, false)),
        ExprTree(part(Neg(Cp(a.get())), horizontal, true)),
        ExprTree(part(Num(0), horizontal, false)),
    };
    // (k, m, n) + T u + U v
    const ExprTree tLeaf(Leaf(OpLetterT)), uLeaf(Leaf(OpLetterU));
    // The square's half side is h, so T and U over [-1, 1] cover a square of side s centred on (k,
    // m, n).
    for (int k = 0; k < 3; ++k)
        T[std::size_t(k)].reset(
            ExprPlusDot(T[std::size_t(4 + k)].get(), tLeaf.get(), u[k].get(), uLeaf.get(), v[k].get()));
}

void ItemCompiler::BuildRevolution(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    auto& T = it.Trees;
    if (!All(T[0].get(), T[1].get())) {
        for (int k = 0; k < 3; ++k) T[std::size_t(k)].reset();
        return;
    }
    const Axis axis = AxisOf(it);
    // The profile trees are taken out of slots 0 and 1; the three coordinate trees are rebuilt
    // from them.
    ExprTree x(T[0].release()), y(T[1].release());
    T[2].reset();

    // The profile's parameter and the angle over the ranges their codes name.
    ExprTree angle(Leaf(OpLetterU));
    if (it.Opt56) {
        // Values 3 and 4 are rounded to codes. The last two digits name the first end and the
        // hundreds the second, with the constants in Values 6, 7 and 9, 10.
        const std::int32_t d3 = RoundToInt(it.Values[3]), d4 = RoundToInt(it.Values[4]);
        const ExprTree t0(RangeEnd(d3 % 100, it.Values[6])), t1(RangeEnd(d3 / 100, it.Values[7]));
        const ExprTree a0(RangeEnd(d4 % 100, it.Values[9])), a1(RangeEnd(d4 / 100, it.Values[10]));
        const ExprTree along(ExprLerp(OpLetterT, t0.get(), t1.get()));
        ExprSubstitute(x.get(), OpLetterT, along.get());
        ExprSubstitute(y.get(), OpLetterT, along.get());
        angle.reset(ExprLerp(OpLetterU, a0.get(), a1.get()));
    }

    AxisTerms terms = TermsOf(axis, x.get(), y.get());
    ExprTree &s = terms.s, &fx = terms.fx, &fy = terms.fy;

    // A stepped mesh: T runs through steps in the distance and in the foot.
    const int k = it.ToolState;
    const bool stepped = ValidStepCode(k);
    const int steps = it.MeshT;
    if (stepped) {
        // The distance gets step code 500 + k. The foot steps with OpStepC for codes 11 to 13 and
        // with OpStepA for codes 1 to 3.
        const ExprTree inS(StepNode(500 + k, steps)), inFoot(StepNode(k > 3 ? OpStepC : OpStepA, steps));
        ExprSubstitute(s.get(), OpLetterT, inS.get());
        ExprSubstitute(fx.get(), OpLetterT, inFoot.get());
        ExprSubstitute(fy.get(), OpLetterT, inFoot.get());
    }
    // The point is foot + s (a cos U, b cos U, sin U); at U = 0 this is the profile point again.
    // Example: the axis x = 0 and the point (2, 5) give foot (0, 5) and s = 2, so U = pi/2 gives
    // (0, 5, 2).
    ExprNode* rotated[] = {
        Mul(Mul(Num(axis.a), Cp(s.get())), Cos(Cp(angle.get()))),
        Mul(Mul(Num(axis.b), Cp(s.get())), Cos(Cp(angle.get()))),
        Mul(Cp(s.get()), Sin(Cp(angle.get()))),
    };
    if (stepped && k > 3)
        for (ExprNode*& r : rotated) r = Mul(r, StepNode(OpStepE, steps));
    T[0].reset(Add(fx.release(), rotated[0]));
    T[1].reset(Add(fy.release(), rotated[1]));
    T[2].reset(rotated[2]);
    for (int i = 0; i < 3; ++i) Optimize(T[std::size_t(i)].get());
    // Example: code 12 with 5 steps gives MeshT = 2 + 10 - 1 = 11, and code 2 gives 9.
    if (stepped) it.MeshT = std::int16_t(2 * (k / 10) + 2 * steps - 1);
}

void ItemCompiler::BuildImplicitRevolution(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    ExprTree& t3 = it.Trees[3];
    if (!t3) return;
    const Axis axis = AxisOf(it);
    const Real a = axis.a, b = axis.b;
    // With s and F of the point (X, Y) and rho = sqrt(s^2 + Z^2), the point lies on the surface
    // when the profile G vanishes at F + rho (a, b) or at F - rho (a, b).
    const ExprTree X(Leaf(OpLetterX)), Y(Leaf(OpLetterY));
    const AxisTerms terms = TermsOf(axis, X.get(), Y.get());
    const ExprTree &s = terms.s, &fx = terms.fx, &fy = terms.fy;
    // rho is the distance of (X, Y, Z) from the axis, so the two points F +- rho (a, b) are where
    // the circle through the point meets the profile plane.
    const ExprTree rho(Sqrt(Add(Sq(s.get()), Mul(Leaf(OpLetterZ), Leaf(OpLetterZ)))));
    const auto side = [&](int sign) {
        const ExprTree px(Binary(sign > 0 ? OpAdd : OpSub, Cp(fx.get()), Mul(Num(a), Cp(rho.get()))));
        const ExprTree py(Binary(sign > 0 ? OpAdd : OpSub, Cp(fy.get()), Mul(Num(b), Cp(rho.get()))));
        return CloneWithXY(t3.get(), px.get(), py.get());
    };
    ExprNode* plus = side(+1);
    ExprNode* minus = side(-1);
    // The product vanishes where either side does, so one equation covers both halves of the
    // profile.
    t3.reset(Mul(plus, minus));
}

ExprTree ItemCompiler::BuildPlaneImplicitTree(int n, int& mode) {
    const int wanted = mode;
    // Mode -6 is reported unless a tree is built below.
    mode = -6;
    if (!Valid(n)) return ExprTree(Num(0));
    const PlotItem& it = Item(n);
    const std::size_t second = std::size_t(std::max<int>(it.MeshU, 0)) + 1;
    if (it.Points.size() <= second) return ExprTree(Num(0));
    const Vec3 p0 = it.Points[0], p1 = it.Points[second], p2 = it.Points[1];
    // The normal of the plane through p0, p2 and the point at MeshU + 1: (p2 - p0) x (p1 - p0),
    // then normalised.
    Vec3 normal = Vec3Cross(Vec3(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z), Vec3(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z));
    Vec3Normalize(normal);
    const auto along = [](int variable, Real origin) { return Sub(Leaf(variable), Num(origin)); };
    // A wanted mode of 0 or below gets the implicit form n . (P - p0) and keeps its mode.
    if (wanted <= 0) {
        mode = wanted;
        return ExprTree(Add(Add(Mul(Num(normal.x), along(OpLetterX, p0.x)), Mul(Num(normal.y), along(OpLetterY, p0.y))),
                            Mul(Num(normal.z), along(OpLetterZ, p0.z))));
    }
    // Otherwise the plane is solved for the first coordinate whose normal component exceeds
    // kStraightCurveLimit, trying z, then y, then x. Example: the normal (0, 0, 1) gives z = p0.z
    // with mode 3.
    if (std::fabs(normal.z) > kStraightCurveLimit) {
        mode = 3;
        return ExprTree(Add(Sub(Mul(Num(-normal.x / normal.z), along(OpLetterX, p0.x)),
                                Mul(Num(normal.y / normal.z), along(OpLetterY, p0.y))),
                            Num(p0.z)));
    }
    if (std::fabs(normal.y) > kStraightCurveLimit) {
        mode = 2;
        return ExprTree(Add(Mul(Num(-normal.x / normal.y), along(OpLetterX, p0.x)), Num(p0.y)));
    }
    if (std::fabs(normal.x) > kStraightCurveLimit) {
        mode = 1;
        return ExprTree(Num(p0.x));
    }
    // A normal too short in every component gives the constant 0 and mode -6.
    return ExprTree(Num(0));
}

void ItemCompiler::BuildEvoluteTrees(int n) {
    if (!Valid(n)) return;
    PlotItem& it = Item(n);
    const int p = it.Parent;
    it.Trees[0].reset();
    it.Trees[1].reset();
    // The trees are cleared first, so a parent at or after n, or missing parent trees, leave the
    // evolute empty.
    if (p < 0 || p >= n) return;
    const PlotItem& parent = Item(p);
    const auto& P = parent.Trees;
    const bool graph = parent.Type == kItemExplicit;
    const ExprNode* xd = P[4].get();
    const ExprNode* yd = P[5].get();
    if (!All(xd, yd, P[0].get(), P[1].get())) return;
    // rho = (x'^2 + y'^2) / (x'y'' - y'x''); for a graph the denominator is f''.
    ExprNode* denominator = nullptr;
    if (graph) {
        denominator = Cp(P[6].get());
    } else {
        ExprTree xdd(Derive(xd, OpLetterT)), ydd(Derive(yd, OpLetterT));
        denominator = Sub(Mul(Cp(xd), ydd.release()), Mul(Cp(yd), xdd.release()));
    }
    // The centre of curvature is (x - y' rho, y + x' rho).
    const ExprTree rho(Div(ExprSumOfSquares(xd, yd), denominator));
    it.Trees[0].reset(Sub(Cp(P[0].get()), Mul(Cp(yd), Cp(rho.get()))));
    it.Trees[1].reset(Add(Cp(P[1].get()), Mul(Cp(xd), Cp(rho.get()))));
    // The graph's trees use X as their parameter; renaming to T makes the evolute parametric.
    if (graph) {
        ExprRenameXToT(it.Trees[0].get());
        ExprRenameXToT(it.Trees[1].get());
    }
}

void ItemCompiler::ComposeTrees(int n) {
    if (!Valid(n)) return;
    auto& T = Item(n).Trees;
    for (int k = 0; k < 3; ++k) {
        ExprTree& slot = T[std::size_t(k)];
        ExprTree& partner = T[std::size_t(4 + k)];
        ExprTree old(slot.release());
        // Each slot k becomes T * old + partner, and the old tree moves to slot k + 4. Example: f
        // in slot 0 and g in slot 4 give T f + g in slot 0, with f now in slot 4.
        slot.reset(Add(Mul(Leaf(OpLetterT), Cp(old.get())), Cp(partner.get())));
        partner = std::move(old);
    }
    // An empty slot 3 becomes the constant 0.
    if (!T[3]) T[3].reset(Num(0));
}

// ---------------------------------------------------------------------------------------------
// Small operations

int ItemCompiler::EvaluateSegmentEnds(int n, Vec2& first, Vec2& second) {
    if (!Valid(n)) return 1;
    PlotItem& it = Item(n);
    Real v[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k)
        if (!EvaluateReal(it.Trees[std::size_t(k)].get(), v[k])) return 1;
    first = Vec2(v[0], v[1]);
    second = Vec2(v[2], v[3]);
    if (TypedInPolarForm(it) && it.Derivation == 0)
        if (!PolarToCartesianInPlace(first) || !PolarToCartesianInPlace(second)) return 1;
    return 0;
}

void ItemCompiler::NoteComplexItem(int n) {
    if (!Valid(n) || !engine_.ComplexWindow) return;
    const PlotItem& it = Item(n);
    // This only turns complex evaluation on; it never turns it off.
    if ((it.Type == kItemPoint2D && it.Opt55) || Is(it, {212, 218, 401})) engine_.ComplexEval = true;
}

bool ItemCompiler::ItemUsesJoin(int n) const {
    if (!Valid(n)) return false;
    const auto& T = inventory_.Items[std::size_t(n)].Trees;
    // Only the coordinate trees in slots 0 to 2 are searched.
    for (int k = 0; k < 3; ++k)
        if (ExprContainsOp(T[std::size_t(k)].get(), KwJoin)) return true;
    return false;
}

void ItemCompiler::ReplaceOpInItemTrees(int n, int a, int b) {
    if (!Valid(n)) return;
    for (ExprTree& t : Item(n).Trees) ExprSubstituteOp(t.get(), a, b);
}

// ---------------------------------------------------------------------------------------------
// Start records

ExprTree ItemCompiler::CompileValueList(const std::string& text) {
    // 0 + v1 + v2 + ... + 0, each value ended by ';' (what follows the last ';' is not a value).
    ExprNode* chain = Num(0);
    std::size_t start = 0;
    // Example: "1;2;x" gives 0 + 1 + 2 + 0, since x has no ';' after it. A value that does not
    // compile is skipped.
    for (std::size_t end = text.find(';'); end != std::string::npos; end = text.find(';', start)) {
        ExprNode* value = CompileToTree(text.substr(start, end - start));
        if (value) chain = ExprBinary(OpAdd, chain, value);
        start = end + 1;
    }
    return ExprTree(ExprBinary(OpAdd, chain, Num(0)));
}

void ItemCompiler::CompileInitialPoint(InitialPoint& record) {
    if (!record.HasTexts()) return;
    for (int i = 0; i < kStartTextCount; ++i) {
        const auto& text = record.Texts[std::size_t(i)];
        // A missing text is compiled as an empty string, so every slot is set, and each resulting
        // tree's codes are marked in the usage bytes.
        CompileInto(text ? *text : std::string(), record.Trees[std::size_t(i)]);
        MarkTreeCodes(record.Trees[std::size_t(i)].get(), usage_);
    }
}

}  // namespace marlith
