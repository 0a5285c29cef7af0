/*
 * Creates and recomputes plot items derived from other items, such as combinations, compositions,
 * Taylor approximations, tangent objects and Frenet indicatrices. Each Add method appends the new
 * item at the end of the inventory through Append, copies what it needs from its parent, and
 * records the kind in Derivation and the parents in Parent and Parent2. It then calls the matching
 * Rebuild method, and most of them remove the item again with Drop when that fails. Rebuild
 * dispatches on Derivation and requires each parent to sit at a lower index than the item derived
 * from it. RecalcDerived reruns Rebuild for every index that DerivedRebuildOrder lists. The
 * Evaluate methods write parameter values into the engine's shared Params before evaluating trees,
 * and leave them set afterwards.
 */
#include "document/core/derived_builders.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/geometry.h"
#include "base/text_helpers.h"
#include "document/core/item_kinds.h"
#include "document/core/usage_map.h"
#include "formula/core/formula_engine.h"
#include "formula/core/numeric_utils.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// Clones a tree through ExprClone; each result here is handed to an owning tree or to a builder
// call.
ExprNode* Cp(const ExprNode* t) { return ExprClone(t); }
// The defaults are the non-null pointer value 1, so a call with one or two trees checks only
// those; the pointers are compared, never dereferenced.
bool All(const ExprNode* a, const ExprNode* b = reinterpret_cast<const ExprNode*>(1),
         const ExprNode* c = reinterpret_cast<const ExprNode*>(1)) {
    return a && b && c;
}

// Whether a node of that code lies anywhere in the tree (all four links).
bool ContainsCode(const ExprNode* t, int code) {
    // Recurses through left, right, third and fourth, so a null tree or a null link ends that
    // branch with false.
    if (!t) return false;
    return t->op == code || ContainsCode(t->left, code) || ContainsCode(t->right, code) ||
           ContainsCode(t->third, code) || ContainsCode(t->fourth, code);
}

// The tree slots an arithmetic combination combines, by type.
bool CombinesSlot(int type, int k) {
    // For tree slot k from 0 to 3, tells whether items of that type combine that slot. For
    // example, type 203 combines slots 0 and 1, type 304 slots 0 to 2, and type 305 only slot 3.
    // Slots a type does not combine keep the trees copied from the template item.
    switch (k) {
        case 0: return type == 203 || type == 210 || type == 212 || type == 304 || type == 310 || type == 312 ||
                       type == 401 || type == 402;
        case 1: return type == 201 || type == 203 || type == 210 || type == 212 || type == 304 || type == 310 ||
                       type == 312 || type == 402;
        case 2: return type == 202 || type == 204 || type == 211 || type == 301 || type == 304 || type == 310 ||
                       type == 312;
        case 3: return type == 305;
        default: return false;
    }
}

}  // namespace

DerivedBuilder::DerivedBuilder(FormulaEngine& engine, Inventory& inventory, UsageBytes& usage,
                               ItemCompileSettings settings)
    : engine_(engine),
      inventory_(inventory),
      usage_(usage),
      settings_(settings),
      compiler_(engine, inventory, usage, std::move(settings)) {}

// A null tree fails without touching out. Otherwise out receives the real part of the result even
// when the engine reports failure, so callers must check the return value.
bool DerivedBuilder::Evaluate(ExprNode* tree, Real& out) {
    if (!tree) return false;
    const bool ok = engine_.Evaluate(tree);
    out = tree->value.re;
    return ok;
}

// Returns -1 when the inventory has no room. Otherwise it raises LastIndex, initialises the new
// last item with the given type, colour 0 and kDerivedTableSteps, and clears its name and group.
int DerivedBuilder::Append(int type) {
    if (!inventory_.HasRoom()) return -1;
    const int n = ++inventory_.LastIndex;
    const auto k = std::size_t(n);
    InitPlotItem(inventory_.Items[k], type, 0, kDerivedTableSteps);
    inventory_.ItemNames[k].clear();
    inventory_.ItemGroup[k] = 0;
    return n;
}

// Only the current last item can be removed; any other index is ignored. An Add method must
// therefore drop its item before appending another. The item's own trees and all five per-index
// tree slots are released before LastIndex goes down.
void DerivedBuilder::Drop(int n) {
    if (n != inventory_.LastIndex) return;
    const auto k = std::size_t(n);
    FreePlotItem(inventory_.Items[k]);
    inventory_.Items[k] = PlotItem{};
    inventory_.ItemNames[k].clear();
    inventory_.ItemGroup[k] = 0;
    inventory_.SightTrees[k].reset();
    inventory_.RangeFromTrees[k].reset();
    inventory_.RangeToTrees[k].reset();
    inventory_.ArrowTrees[k].reset();
    inventory_.TransformTrees[k].reset();
    --inventory_.LastIndex;
}

// ---- the recompute ----

bool DerivedBuilder::Rebuild(int n) {
    // An invalid index fails. A kind that is not rebuilt in the current dimension counts as done.
    // A parent at or after n fails, because rebuilding relies on parents being rebuilt first.
    if (!Valid(n)) return false;
    const PlotItem& it = Item(n);
    const int code = it.Derivation;
    if (!IsRebuiltIn(code, settings_.dimension)) return true;
    const int p = FirstParent(it);
    if (p < 0 || p >= n) return false;
    if (IsCombinationKind(code)) return RebuildCombination(n);
    switch (code) {
        case kDerivedTaylorExplicit:
        case kDerivedTaylorIntegral: return RebuildTaylorPolynomial(n);
        case kDerivedGradientSystem: return BuildGradientSystemTrees(n);
        case kDerivedCurveTangent: return RebuildCurveTaylorApproximation(n);
        case kDerivedSurfaceTangentPlane:
        case kDerivedSurfaceTangentLines: return RebuildTangentObjects(n);
        case kDerivedTrajectoryPoint:
        case kDerivedTrajectoryVector:
        // Trajectory kinds are rebuilt only through the optional RebuildTrajectoryItem callback;
        // without one they count as done.
        case kDerivedTrajectoryLine: return RebuildTrajectoryItem ? RebuildTrajectoryItem(n) : true;
        case kDerivedMarkedPoint: return RebuildMarkedPoint(n);
        case kDerivedPointList: return RefreshPointListEntry(n);
        case kDerivedAbsoluteValue: return BuildAbsoluteValueTree(n);
        case kDerivedSegmentEnd: return RebuildSegmentEndPoint(n);
        case kDerivedFrozenCopy: return RebuildFrozenCopy(n);
        case kDerivedFrenet: return RebuildFrenetTrees(n);
        default: return true;  // the kinds of the 2D and 3D plotting rebuild in their windows
    }
}

// A failed Rebuild does not stop the loop: later items are still rebuilt, and the full order is
// returned either way.
std::vector<int> DerivedBuilder::RecalcDerived(int n) {
    std::vector<int> order = DerivedRebuildOrder(inventory_, n);
    for (int k : order) Rebuild(k);
    return order;
}

// ---- single-parent kinds ----

bool DerivedBuilder::BuildAbsoluteValueTree(int n) {
    // Tree 1 is cleared before the parent is checked, so a parent without tree 1 leaves the item
    // with no stale tree. The new tree wraps a clone of the parent's tree 1 in abs, then
    // derivative and curvature trees are rebuilt from it.
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    it.Trees[1].reset();
    if (!parent.Trees[1]) return false;
    it.Trees[1].reset(ExprUnary(KwAbs, Cp(parent.Trees[1].get())));
    compiler_.BuildDerivativeTrees(n);
    compiler_.BuildCurvatureTree(n);
    return true;
}

// Only explicit items qualify. The clone takes over the parent's settings, and IsFamily and Opt60
// are then cleared. A failed build drops the item, so nothing is left behind.
int DerivedBuilder::AddAbsoluteValue(int i) {
    if (!Valid(i) || Item(i).Type != kItemExplicit) return -1;
    const int n = Append(kItemExplicit);
    if (n < 0) return -1;
    PlotItem& it = Item(n);
    ClonePlotItem(it, Item(i), false);
    it.Derivation = kDerivedAbsoluteValue;
    it.Parent = std::int16_t(i);
    it.Parent2 = -1;
    it.IsFamily = 0;
    it.Opt60 = 0;
    if (!BuildAbsoluteValueTree(n)) {
        Drop(n);
        return -1;
    }
    return n;
}

// Parent2 selects the segment text holding x, and the next text holds y; k + 1 must therefore stay
// inside the texts. Both trees are cleared first, so a text that does not compile leaves the point
// with no trees.
bool DerivedBuilder::RebuildSegmentEndPoint(int n) {
    PlotItem& it = Item(n);
    it.Trees[0].reset();
    it.Trees[1].reset();
    const PlotItem& segment = Item(it.Parent);
    const int k = it.Parent2;
    if (k < 0 || k + 1 >= kItemTextCount) return false;
    ExprTree x, y;
    if (CompileDocumentText(engine_, segment.Texts[std::size_t(k)], x) != 0 ||
        CompileDocumentText(engine_, segment.Texts[std::size_t(k + 1)], y) != 0)
        return false;
    it.Trees[0] = std::move(x);
    it.Trees[1] = std::move(y);
    compiler_.BuildAuxiliaryTrees(n);
    return true;
}

// The segment must have Opt59 set. At least two free slots must remain, so one point is never
// added without the other.
int DerivedBuilder::AddSegmentEndPoints(int s, int pointSize) {
    if (!Valid(s) || Item(s).Type != kItemSegment || !Item(s).Opt59) return -1;
    // Both points or none: the flag stays set when they do not fit.
    if (inventory_.MaxIndex - inventory_.LastIndex < 2) return -1;
    int first = -1;
    // Pass 0 reads texts 0 and 1 and pass 1 reads texts 2 and 3, through Parent2 values 0 and 2.
    // The rebuild result is not checked: a point whose texts fail to compile stays in the
    // inventory with empty trees.
    for (int k = 0; k < 2; ++k) {
        const PlotItem& segment = Item(s);
        const int n = Append(kItemPoint2D);
        PlotItem& it = Item(n);
        InitPlotItem(it, kItemPoint2D, segment.Pen.Colour, kDerivedTableSteps);
        it.Derivation = kDerivedSegmentEnd;
        it.Parent = std::int16_t(s);
        it.Parent2 = std::int16_t(2 * k);
        it.Pen.Width = std::int16_t(pointSize);
        it.Pen.LineType = 0;
        it.FieldType = 0;
        it.Opt58 = segment.Opt58;
        RebuildSegmentEndPoint(n);
        if (first < 0) first = n;
    }
    Item(s).Opt59 = 0;
    return first;
}

// The frozen letter's code is OpLetterAt plus Count36. Every tree of the parent is cloned and that
// letter is replaced by the number in Values[16].
bool DerivedBuilder::RebuildFrozenCopy(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    const int code = OpLetterAt + it.Count36;
    for (int k = 0; k < kItemTreeCount; ++k) {
        it.Trees[std::size_t(k)].reset(Cp(parent.Trees[std::size_t(k)].get()));
        ExprSubstituteNumber(it.Trees[std::size_t(k)].get(), code, it.Values[16]);
    }
    return true;
}

int DerivedBuilder::AddFrozenCopy(int a, int letter, Real value) {
    // The letter is an offset from OpLetterAt and may range from 0 to 26. It is stored in Count36,
    // and the value it is frozen at is stored in Values[16].
    if (!Valid(a) || letter < 0 || letter > 26) return -1;
    const int n = Append(Item(a).Type);
    if (n < 0) return -1;
    PlotItem& it = Item(n);
    ClonePlotItem(it, Item(a), true);
    inventory_.SetItemName(n, inventory_.ItemNames[std::size_t(a)]);
    it.Count36 = std::int16_t(letter);
    it.Values[16] = value;
    it.Derivation = kDerivedFrozenCopy;
    it.Parent = std::int16_t(a);
    it.Parent2 = -1;
    RebuildFrozenCopy(n);
    return n;
}

// Trees 0 to 2 are always cloned from the parent. Only a space curve goes on to build the
// indicatrix from the parent's velocity trees 4 to 6. Tree 3 is cleared, and the item fails if any
// velocity component is missing.
bool DerivedBuilder::RebuildFrenetTrees(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    for (int k = 0; k < 3; ++k) it.Trees[std::size_t(k)].reset(Cp(parent.Trees[std::size_t(k)].get()));
    if (it.Type != kItemSpaceCurve) return true;  // a 325 is traced by its solver
    for (int k = 4; k < 7; ++k) it.Trees[std::size_t(k)].reset(Cp(parent.Trees[std::size_t(k)].get()));
    it.Trees[3].reset();
    const ExprNode* v[3] = {parent.Trees[4].get(), parent.Trees[5].get(), parent.Trees[6].get()};
    if (!All(v[0], v[1], v[2])) return false;
    // Tangent v/|v|; binormal (v x a)/|v x a|; normal b x t.
    ExprTriple vel{Cp(v[0]), Cp(v[1]), Cp(v[2])};
    ExprTriple acc;
    // Acceleration is the derivative of each velocity component in T. Whether each derivation
    // succeeds is not checked.
    engine_.DeriveAndOptimize(vel.x, OpLetterT, acc.x);
    engine_.DeriveAndOptimize(vel.y, OpLetterT, acc.y);
    engine_.DeriveAndOptimize(vel.z, OpLetterT, acc.z);
    ExprTriple b;
    ExprCross3(b, vel, acc);
    auto unit = [](const ExprTriple& w, ExprTriple& out) {
        const ExprTree norm(ExprNorm3(w.x, w.y, w.z));
        out.x = ExprQuotient(w.x, norm.get());
        out.y = ExprQuotient(w.y, norm.get());
        out.z = ExprQuotient(w.z, norm.get());
    };
    auto free3 = [](ExprTriple& w) {
        ExprFree(w.x);
        ExprFree(w.y);
        ExprFree(w.z);
        w = ExprTriple{};
    };
    ExprTriple tangent, binormal, result;
    unit(vel, tangent);
    unit(b, binormal);
    // Count36 selects the result: 1 gives the tangent, 2 gives the normal as binormal x tangent,
    // and any other value gives the binormal. Swapping moves the chosen triple into result and
    // leaves an empty one in its place, so the cleanup loop does not free the trees now owned by
    // the item.
    switch (it.Count36) {
        case 1: std::swap(result, tangent); break;
        case 2: ExprCross3(result, binormal, tangent); break;
        default: std::swap(result, binormal); break;
    }
    it.Trees[0].reset(result.x);
    it.Trees[1].reset(result.y);
    it.Trees[2].reset(result.z);
    for (ExprTriple* w : {&vel, &acc, &b, &tangent, &binormal}) free3(*w);
    compiler_.BuildDerivativeTrees(n);
    compiler_.BuildSpaceCurveNode(n);
    compiler_.EvaluateRangeExpressions(n);
    return true;
}

int DerivedBuilder::AddFrenetIndicatrices(int i) {
    // Each Frenet vector has unit length, so every component lies in [-1, 1]. The box of ±1.1
    // encloses the whole curve with a small margin. All three items are required, so at least
    // three free slots must remain.
    if (!Valid(i) || (Item(i).Type != kItemSpaceCurve && Item(i).Type != kItemIntrinsic3D)) return -1;
    if (inventory_.MaxIndex < inventory_.LastIndex + 3) return -1;
    int first = -1;
    for (int k = 1; k <= 3; ++k) {
        const int n = Append(Item(i).Type);
        PlotItem& it = Item(n);
        ClonePlotItem(it, Item(i), false);
        it.Parent = std::int16_t(i);
        it.Parent2 = -1;
        it.Derivation = kDerivedFrenet;
        it.Count36 = std::int16_t(k);
        it.BoxMin = Vec3(-1.1L, -1.1L, -1.1L);
        it.BoxMax = Vec3(1.1L, 1.1L, 1.1L);
        it.Flag54 = 0;
        it.Opt58 = 0;
        compiler_.CompileRangeTexts(n);
        compiler_.CompileArrowText(n);
        RebuildFrenetTrees(n);
        if (first < 0) first = n;
    }
    return first;
}

bool DerivedBuilder::BuildGradientSystemTrees(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    const int dim = settings_.dimension;
    // The item's tree k is a clone of the parent's tree 4 + k, for the first dimension components.
    // The loop stops at the first missing parent tree and reports failure.
    for (int k = 0; k < dim; ++k) {
        const ExprNode* partial = parent.Trees[std::size_t(4 + k)].get();
        if (!partial) return false;
        it.Trees[std::size_t(k)].reset(Cp(partial));
    }
    // A 2D system still gets a third tree, the constant 0.
    if (dim == 2) it.Trees[2].reset(ExprNumber(0));
    return true;
}

int DerivedBuilder::AddGradientSystem(int i) {
    if (!Valid(i) || (Item(i).Type != kItemImplicit && Item(i).Type != kItemImplicitSurface)) return -1;
    // The item type is the dimension times 100 plus 10, so it is 210 in 2D and 310 in 3D. Both
    // components of the range run from 0 to 1.
    const int n = Append(settings_.dimension * 100 + 10);
    if (n < 0) return -1;
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(i);
    it.RangeFrom = Complex(0, 0);
    it.RangeTo = Complex(1, 1);
    it.BoxMin = parent.BoxMin;
    it.BoxMax = parent.BoxMax;
    it.Pen.Colour = parent.Pen.Colour;
    it.Derivation = kDerivedGradientSystem;
    it.Parent = std::int16_t(i);
    it.Parent2 = -1;
    it.FieldType = 2;
    if (!BuildGradientSystemTrees(n)) {
        Drop(n);
        return -1;
    }
    return n;
}

// ---- combinations ----

void DerivedBuilder::ComposeInto(int n, int type, const PlotItem& f, const PlotItem& g) {
    auto& T = Item(n).Trees;
    // Simultaneous substitution of X by a and Y by b: through codes no formula has.
    auto both = [](const ExprNode* tree, const ExprNode* a, const ExprNode* b) -> ExprNode* {
        if (!tree) return nullptr;
        ExprNode* c = Cp(tree);
        // Substituting X and then Y directly would also replace any Y that the first substitution
        // brought in. For example, with f = X + Y and g = (Y, X), direct substitution gives X + X,
        // while the sentinels give the intended Y + X.
        ExprSubstituteOp(c, OpLetterX, kSubstituteFirstSentinel);
        ExprSubstituteOp(c, OpLetterY, kSubstituteSecondSentinel);
        ExprSubstitute(c, kSubstituteFirstSentinel, a);
        ExprSubstitute(c, kSubstituteSecondSentinel, b);
        return c;
    };
    // A graph substitutes g's tree 1 for X in f's tree 1, and a complex map substitutes g's tree 0
    // for Z in f's tree 0. Plane maps and curves replace X and Y in both of f's trees with g's two
    // trees. A missing input tree yields a null result tree.
    switch (FormOf(type)) {
        case ItemForm::Graph:
            T[1].reset(f.Trees[1] && g.Trees[1] ? ExprCloneSubstitute(f.Trees[1].get(), OpLetterX, g.Trees[1].get())
                                                : nullptr);
            break;
        case ItemForm::ComplexMap:
            T[0].reset(f.Trees[0] && g.Trees[0] ? ExprCloneSubstitute(f.Trees[0].get(), OpLetterZ, g.Trees[0].get())
                                                : nullptr);
            break;
        case ItemForm::PlaneMap:
        case ItemForm::Curve: {
            const bool ok = All(f.Trees[0].get(), f.Trees[1].get()) && All(g.Trees[0].get(), g.Trees[1].get());
            ExprTree x(ok ? both(f.Trees[0].get(), g.Trees[0].get(), g.Trees[1].get()) : nullptr);
            ExprTree y(ok ? both(f.Trees[1].get(), g.Trees[0].get(), g.Trees[1].get()) : nullptr);
            T[0] = std::move(x);
            T[1] = std::move(y);
            break;
        }
        default: break;
    }
}

bool DerivedBuilder::RebuildCombination(int n) {
    PlotItem& it = Item(n);
    const int op = it.Derivation;
    const int fi = it.Parent, gi = it.Parent2;
    // Both parents must be valid and placed before n.
    if (!Valid(fi) || !Valid(gi) || fi >= n || gi >= n) return false;
    const PlotItem& f = Item(fi);
    const PlotItem& g = Item(gi);
    const int type = it.Type;
    auto& T = it.Trees;

    // Each parent needs all three trees. Without them the result trees stay empty, yet true is
    // returned. This kind, like projection and perpendicular, returns before the auxiliary trees
    // are built and before the range is narrowed.
    if (op == kDerivedCrossProduct) {
        for (int k = 0; k < 3; ++k) T[std::size_t(k)].reset();
        if (!All(f.Trees[0].get(), f.Trees[1].get(), f.Trees[2].get()) ||
            !All(g.Trees[0].get(), g.Trees[1].get(), g.Trees[2].get()))
            return true;
        const ExprTriple p{f.Trees[0].get(), f.Trees[1].get(), f.Trees[2].get()};
        const ExprTriple q{g.Trees[0].get(), g.Trees[1].get(), g.Trees[2].get()};
        ExprTriple w;
        ExprCross3(w, p, q);
        T[0].reset(w.x);
        T[1].reset(w.y);
        T[2].reset(w.z);
        return true;
    }
    // The projection is s·g with s = (f·g)/(g·g), and the perpendicular part is f − s·g. For
    // example, f = (3, 4) and g = (1, 0) give D = 3, B = 1 and s = 3, so the projection is (3, 0)
    // and the perpendicular is (0, 4). Only in 3D are three components used.
    if (op == kDerivedProjection || op == kDerivedPerpendicular) {
        const int m = settings_.dimension == 3 ? 3 : 2;
        for (int k = 0; k < m; ++k) T[std::size_t(k)].reset();
        for (int k = 0; k < m; ++k)
            if (!f.Trees[std::size_t(k)] || !g.Trees[std::size_t(k)]) return true;
        ExprTree D, B;
        if (m == 2) {
            D.reset(ExprSumOfProducts(f.Trees[0].get(), g.Trees[0].get(), f.Trees[1].get(), g.Trees[1].get()));
            B.reset(ExprSumOfProducts(g.Trees[0].get(), g.Trees[0].get(), g.Trees[1].get(), g.Trees[1].get()));
        } else {
            const ExprTriple a{f.Trees[0].get(), f.Trees[1].get(), f.Trees[2].get()};
            const ExprTriple b{g.Trees[0].get(), g.Trees[1].get(), g.Trees[2].get()};
            D.reset(ExprDot3(a, b));
            B.reset(ExprDot3(b, b));
        }
        const ExprTree s(ExprQuotient(D.get(), B.get()));
        for (int k = 0; k < m; ++k) {
            ExprNode* P = ExprBinary(OpMul, Cp(s.get()), Cp(g.Trees[std::size_t(k)].get()));
            if (op == kDerivedPerpendicular) P = ExprBinary(OpSub, Cp(f.Trees[std::size_t(k)].get()), P);
            T[std::size_t(k)].reset(P);
        }
        return true;
    }
    if (op == kDerivedComposition) {
        ComposeInto(n, type, f, g);
    } else if (IsArithmeticKind(op)) {
        for (int k = 0; k < 4; ++k) {
            if (!CombinesSlot(type, k)) continue;
            const ExprNode* a = f.Trees[std::size_t(k)].get();
            const ExprNode* b = g.Trees[std::size_t(k)].get();
            T[std::size_t(k)].reset(a && b ? ExprBinary(op, Cp(a), Cp(b)) : nullptr);
        }
    } else {
        return false;
    }
    compiler_.BuildAuxiliaryTrees(n);
    compiler_.BuildDerivativeTrees(n);
    if (type == kItemExplicit) compiler_.BuildCurvatureTree(n);

    // The range: f's, its first components narrowed to g's.
    it.RangeFrom = f.RangeFrom;
    it.RangeTo = f.RangeTo;
    // Only the real parts are intersected. For example, f on [0, 10] and g on [2, 5] give [2, 5].
    // f on [0, 1] and g on [2, 3] give 2 to 1, which is narrower than kEmptyRangeWidth. That range
    // is reset to [0, 1] and the item is hidden. A NaN width fails the test too.
    it.RangeFrom.re = std::max(f.RangeFrom.re, g.RangeFrom.re);
    it.RangeTo.re = std::min(f.RangeTo.re, g.RangeTo.re);
    if (!(it.RangeTo.re - it.RangeFrom.re >= kEmptyRangeWidth)) {
        it.RangeFrom.re = 0;
        it.RangeTo.re = 1;
        it.Shown = 0;
    }
    return true;
}

int DerivedBuilder::AddCombination(int op, int f, int g) {
    if (!Valid(f) || !Valid(g)) return -1;
    int t = f;
    const int ft = Item(f).Type, gt = Item(g).Type;
    // The new item normally copies f. When a complex map or a plane map is composed with a
    // parametric curve, it copies g instead, so the result is a curve.
    if (op == kDerivedComposition && gt == kItemParametric && (ft == kItemComplexMap || ft == kItemPlaneMap)) t = g;
    const int type = IsPolynomialItem(Item(t)) ? int(kItemPolynomial) : int(Item(t).Type);
    const int n = Append(type);
    if (n < 0) return -1;
    PlotItem& it = Item(n);
    CopyPlotItem(it, Item(t), true);
    FreeItemSubCurves(it);
    // An explicit result gets fresh flags and takes its range and range lock from g.
    if (it.Type == kItemExplicit) {
        ResetItemFlags(it);
        it.RangeLocked = Item(g).RangeLocked;
        it.RangeFrom = Item(g).RangeFrom;
        it.RangeTo = Item(g).RangeTo;
    }
    // The copied trees are Cartesian already: a polar parametric curve's flag would convert them
    // a second time.
    if (it.Type == kItemParametric) it.Opt60 = 0;
    it.Parent = std::int16_t(f);
    it.Parent2 = std::int16_t(g);
    it.Derivation = std::int16_t(op);
    // The rebuild fails only for invalid parents or a kind it does not handle. In that case the
    // appended item is dropped.
    if (!RebuildCombination(n)) {
        Drop(n);
        return -1;
    }
    return n;
}

// ---- Taylor polynomials, tangents, marked points ----

bool DerivedBuilder::RebuildTaylorPolynomial(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    ExprTree centre;
    // The centre comes from text 3. A text that fails to compile, a missing Taylor template or a
    // parent without tree 1 fails the rebuild before any tree is allocated.
    if (CompileDocumentText(engine_, it.Texts[3], centre) != 0) return false;
    if (!engine_.TaylorTemplate || !parent.Trees[1]) return false;
    // The degree is clamped to 0–9, so derivs[0..degree] always fits in the ten slots.
    const int degree = std::clamp<int>(it.Option8, 0, 9);
    ExprNode* derivs[10] = {};
    auto freeAll = [&] {
        for (ExprNode*& d : derivs) {
            ExprFree(d);
            d = nullptr;
        }
    };
    const bool integral = it.Derivation == kDerivedTaylorIntegral;
    int k = 0;
    // For the integral kind, the parent's tree 0 fills term 0 and tree 1 fills term 1, so
    // derivation starts one slot later. Otherwise term 0 is tree 1 itself.
    if (integral) {
        if (!parent.Trees[0]) return false;
        derivs[k++] = Cp(parent.Trees[0].get());
    }
    derivs[k++] = Cp(parent.Trees[1].get());
    for (; k <= degree; ++k) {
        ExprNode* d = nullptr;
        // Each term is the X-derivative of the one before. When a derivation fails, the partial
        // result and every term built so far are freed before returning.
        if (!engine_.DeriveAndOptimize(derivs[k - 1], OpLetterX, d)) {
            ExprFree(d);
            freeAll();
            return false;
        }
        derivs[k] = d;
    }
    ExprTree poly(Cp(engine_.TaylorTemplate));
    ExprZeroNthTerm(poly.get(), degree);
    const ExprTree identity(ExprLeaf(OpLetterX));
    ExprBindTaylorTerms(poly.get(), derivs, centre.get(), identity.get());
    it.Trees[0] = std::move(centre);
    it.Trees[1] = std::move(poly);
    compiler_.BuildDerivativeTrees(n);
    compiler_.BuildCurvatureTree(n);
    return true;
}

int DerivedBuilder::AddTaylorApproximation(int n, int degree, const std::string& centre, int& message) {
    message = 0;
    if (!Valid(n)) return -1;
    const int d = Item(n).Derivation;
    // Only items that are plain or are arithmetic, integral-curve or composition results can be
    // approximated; any other kind reports message 106. Build failures report message 1. A full
    // inventory returns -1 with message 0.
    if (!(d == 0 || IsArithmeticKind(d) || d == kDerivedIntegralCurve || d == kDerivedComposition)) {
        message = 106;
        return -1;
    }
    const int type = Item(n).Type;
    // Types other than explicit and integral get a tangent line of their curve instead.
    if (type != kItemExplicit && type != kItemIntegral) {
        const int r = AddCurveTaylorApproximation(n, centre);
        if (r < 0) message = 1;
        return r;
    }
    const int k = Append(kItemExplicit);
    if (k < 0) return -1;
    PlotItem& it = Item(k);
    CopyPlotItem(it, Item(n), true);
    FreeItemSubCurves(it);
    ResetItemFlags(it);
    it.Option8 = std::int16_t(std::clamp(degree, 0, 9));
    it.Texts[3] = centre.substr(0, kItemTextLimit);
    it.Derivation = type == kItemExplicit ? kDerivedTaylorExplicit : kDerivedTaylorIntegral;
    it.Parent = std::int16_t(n);
    it.Parent2 = -1;
    if (!RebuildTaylorPolynomial(k)) {
        Drop(k);
        message = 1;
        return -1;
    }
    return k;
}

bool DerivedBuilder::RebuildCurveTaylorApproximation(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    ExprTree c;
    // The centre comes from text 3. A centre that fails to compile or that uses T is refused. The
    // codes it does use are recorded in usage_.
    if (CompileDocumentText(engine_, it.Texts[3], c) != 0 || ContainsCode(c.get(), OpLetterT)) return false;
    MarkTreeCodes(c.get(), usage_);
    const int dim = settings_.dimension == 3 ? 3 : 2;
    // Every value tree and slope tree is checked before anything is built, so a failure leaves the
    // item's trees as they were.
    for (int k = 0; k < dim; ++k) {
        const ExprNode* value = parent.Trees[std::size_t(k)].get();
        const ExprNode* slope = parent.Trees[std::size_t(4 + k)].get();
        if (!value || !slope) return false;
    }
    // Each coordinate tree is built by ExprLineThrough from the centre, the parent's tree 4 + k
    // and the parent's tree k.
    for (int k = 0; k < dim; ++k)
        it.Trees[std::size_t(k)].reset(
            ExprLineThrough(c.get(), parent.Trees[std::size_t(4 + k)].get(), parent.Trees[std::size_t(k)].get()));
    compiler_.BuildAuxiliaryTrees(n);
    compiler_.EvaluateRangeExpressions(n);
    compiler_.EvaluateArrowParameter(n);
    compiler_.BuildDerivativeTrees(n);
    if (dim == 2)
        compiler_.BuildCurvatureTree(n);
    else
        compiler_.BuildSpaceCurveNode(n);
    return true;
}

int DerivedBuilder::AddCurveTaylorApproximation(int n, const std::string& centre) {
    if (!Valid(n)) return -1;
    const int dim = settings_.dimension == 3 ? 3 : 2;
    // The type is the dimension times 101 plus 1, so it is 203 in 2D and 304 in 3D. It is saved
    // here because ClonePlotItem overwrites it with the parent's type, and restored right after.
    const int k = Append(dim * 101 + 1);
    if (k < 0) return -1;
    PlotItem& it = Item(k);
    const int type = it.Type;
    ClonePlotItem(it, Item(n), true);
    it.Type = std::int16_t(type);
    FreeItemSubCurves(it);
    it.Texts[3] = centre.substr(0, kItemTextLimit);
    it.Derivation = kDerivedCurveTangent;
    it.Parent = std::int16_t(n);
    it.Parent2 = -1;
    // The second range components become dim·4 − 13 and 13 − dim·4. That gives −5 to 5 in 2D and
    // −1 to 1 in 3D. They are written to text 6 in 2D or text 4 in 3D, formatted by formatValue
    // when it is set.
    it.RangeFrom.im = Real(dim * 4 - 13);
    it.RangeTo.im = Real(13 - dim * 4);
    const std::string format = settings_.formatValue ? settings_.formatValue(it.RangeFrom.im) + ";" +
                                                           settings_.formatValue(it.RangeTo.im)
                                                     : std::string(dim == 2 ? "-5;5" : "-1;1");
    it.Texts[dim == 2 ? 6 : 4] = format.substr(0, kItemTextLimit);
    it.Opt58 = 0;
    it.Texts[5].clear();
    if (!RebuildCurveTaylorApproximation(k)) {
        Drop(k);
        return -1;
    }
    return k;
}

bool DerivedBuilder::RebuildTangentObjects(int n) {
    PlotItem& it = Item(n);
    const PlotItem& P = Item(it.Parent);
    std::string a, b;
    // Text 6 holds the two surface parameters of the point, separated at the range separator. A
    // half that fails to compile falls back to the stored number in Values[0] or Values[1].
    SplitRangeText(it, 6, a, b);
    ExprTree A, B;
    if (CompileDocumentText(engine_, a, A) != 0) A.reset(ExprNumber(it.Values[0]));
    if (CompileDocumentText(engine_, b, B) != 0) B.reset(ExprNumber(it.Values[1]));
    auto& T = it.Trees;
    for (int k : {0, 1, 2, 4, 5, 6}) T[std::size_t(k)].reset();
    const bool plane = it.Derivation == kDerivedSurfaceTangentPlane;
    const int line = it.SubKind;  // 1 or 2
    int u = OpLetterT, v = OpLetterU;
    auto D = [&](const ExprNode* t, int letter) -> ExprNode* {
        ExprNode* out = nullptr;
        if (t) engine_.DeriveAndOptimize(t, letter, out);
        return out;
    };
    if (P.Type == kItemExplicitSurface) {
        u = OpLetterX;
        v = OpLetterY;
        if (!P.Trees[2] || !P.Trees[4] || !P.Trees[5]) return false;
        T[4].reset(ExprLeaf(OpLetterX));
        T[5].reset(ExprLeaf(OpLetterY));
        T[6].reset(Cp(P.Trees[2].get()));
        if (plane) {
            T[0].reset(Cp(P.Trees[4].get()));
            T[1].reset(Cp(P.Trees[5].get()));
            T[2].reset(ExprNumber(-1));
        } else {
            T[0].reset(ExprNumber(Real(2 - line)));
            T[1].reset(ExprNumber(Real(line - 1)));
            T[2].reset(Cp(P.Trees[std::size_t(3 + line)].get()));
        }
    } else if (P.Type == kItemCylindrical) {
        u = OpLetterR;
        v = OpLetterT;
        const ExprNode* z = P.Trees[2].get();
        if (!z) return false;
        const ExprTree zr(D(z, OpLetterR)), zt(D(z, OpLetterT));
        const ExprTree R(ExprLeaf(OpLetterR)), cosT(ExprUnary(KwCos, ExprLeaf(OpLetterT))),
            sinT(ExprUnary(KwSin, ExprLeaf(OpLetterT)));
        T[4].reset(ExprBinary(OpMul, Cp(R.get()), Cp(cosT.get())));
        T[5].reset(ExprBinary(OpMul, Cp(R.get()), Cp(sinT.get())));
        T[6].reset(Cp(z));
        const ExprTree RcosT(ExprBinary(OpMul, Cp(R.get()), Cp(cosT.get())));
        const ExprTree RsinT(ExprBinary(OpMul, Cp(R.get()), Cp(sinT.get())));
        if (plane) {
            // sin T zt - R cos T zr, -R sin T zr - cos T zt, R
            T[0].reset(ExprDifferenceOfProducts(sinT.get(), zt.get(), RcosT.get(), zr.get()));
            T[1].reset(ExprBinary(OpSub, ExprUnary(OpNeg, ExprBinary(OpMul, Cp(RsinT.get()), Cp(zr.get()))),
                                  ExprBinary(OpMul, Cp(cosT.get()), Cp(zt.get()))));
            T[2].reset(Cp(R.get()));
        } else if (line == 1) {
            T[0].reset(Cp(cosT.get()));
            T[1].reset(Cp(sinT.get()));
            T[2].reset(Cp(zr.get()));
        } else {
            T[0].reset(ExprUnary(OpNeg, Cp(RsinT.get())));
            T[1].reset(Cp(RcosT.get()));
            T[2].reset(Cp(zt.get()));
        }
    } else {
        if (!All(P.Trees[0].get(), P.Trees[1].get(), P.Trees[2].get())) return false;
        T[4].reset(Cp(P.Trees[0].get()));
        T[5].reset(Cp(P.Trees[1].get()));
        T[6].reset(Cp(P.Trees[2].get()));
        ExprTriple pt{D(P.Trees[0].get(), OpLetterT), D(P.Trees[1].get(), OpLetterT), D(P.Trees[2].get(), OpLetterT)};
        ExprTriple pu{D(P.Trees[0].get(), OpLetterU), D(P.Trees[1].get(), OpLetterU), D(P.Trees[2].get(), OpLetterU)};
        if (plane) {
            ExprTriple w;
            ExprCross3(w, pt, pu);
            T[0].reset(w.x);
            T[1].reset(w.y);
            T[2].reset(w.z);
        } else {
            const ExprTriple& d = line == 1 ? pt : pu;
            T[0].reset(Cp(d.x));
            T[1].reset(Cp(d.y));
            T[2].reset(Cp(d.z));
        }
        for (ExprNode* e : {pt.x, pt.y, pt.z, pu.x, pu.y, pu.z}) ExprFree(e);
    }
    // A direction whose derivation failed is null here and fails the rebuild. The trees built
    // before it keep their state.
    for (int k : {0, 1, 2, 4, 5, 6}) {
        ExprNode* t = T[std::size_t(k)].get();
        if (!t) return false;
        // Through sentinels, so that a first value holding the second letter is not replaced.
        ExprSubstituteOp(t, u, kSubstituteFirstSentinel);
        ExprSubstituteOp(t, v, kSubstituteSecondSentinel);
        ExprSubstitute(t, kSubstituteFirstSentinel, A.get());
        ExprSubstitute(t, kSubstituteSecondSentinel, B.get());
    }
    // Planes are finished by BuildPlane. Lines are composed and given a range and a space-curve
    // node. Both then get their arrow text and arrow parameter.
    if (plane) {
        compiler_.BuildPlane(n);
    } else {
        compiler_.ComposeTrees(n);
        compiler_.CompileRangeTexts(n);
        compiler_.EvaluateRangeExpressions(n);
        compiler_.BuildSpaceCurveNode(n);
    }
    compiler_.CompileArrowText(n);
    compiler_.EvaluateArrowParameter(n);
    return true;
}

int DerivedBuilder::AddTangentPlane(int n, const std::string& text, const Vec3& point, int colour) {
    if (!Valid(n)) return -1;
    const int k = Append(kItemPlane);
    if (k < 0) return -1;
    PlotItem& it = Item(k);
    it.RangeFrom = Complex(-1, -1);
    it.RangeTo = Complex(1, 1);
    it.Count34 = std::int16_t(colour);
    it.Texts[6] = text.substr(0, kItemTextLimit);
    it.Texts[5] = "2.0";
    // Values[0] and Values[1] also act as the fallback parameter values when a half of text 6 does
    // not compile.
    it.Values[0] = point.x;
    it.Values[1] = point.y;
    it.Values[2] = point.z;
    it.Derivation = kDerivedSurfaceTangentPlane;
    it.Parent = std::int16_t(n);
    it.Parent2 = -1;
    if (!RebuildTangentObjects(k)) {
        Drop(k);
        return -1;
    }
    return k;
}

int DerivedBuilder::AddTangentLines(int n, const std::string& text, const Vec3& point) {
    if (!Valid(n)) return -1;
    int first = -1;
    // Two items are tried, with SubKind 1 and 2. A full inventory stops the loop. A line that
    // fails to build is dropped and the next one is still tried. The first index that succeeded is
    // returned, or -1 if none did.
    for (int i = 1; i <= 2; ++i) {
        const int k = Append(kItemSpaceCurve);
        if (k < 0) break;
        PlotItem& it = Item(k);
        it.RangeFrom = Complex(-1, 0);
        it.RangeTo = Complex(1, 1);
        it.Texts[6] = text.substr(0, kItemTextLimit);
        it.Texts[4] = "-1.0;1.0";
        it.Values[0] = point.x;
        it.Values[1] = point.y;
        it.Values[2] = point.z;
        it.Derivation = kDerivedSurfaceTangentLines;
        it.SubKind = std::int16_t(i);
        it.Parent = std::int16_t(n);
        it.Parent2 = -1;
        if (!RebuildTangentObjects(k)) {
            Drop(k);
            continue;
        }
        if (first < 0) first = k;
    }
    return first;
}

bool DerivedBuilder::RebuildMarkedPoint(int n) {
    PlotItem& it = Item(n);
    const PlotItem& parent = Item(it.Parent);
    ExprTree at;
    // Text 3 holds the position on the parent and is compiled into tree 6. A text that fails to
    // compile fails the rebuild before any other tree changes.
    if (CompileDocumentText(engine_, it.Texts[3], at) != 0) return false;
    it.Trees[6] = std::move(at);
    const bool graph = parent.Type == kItemExplicit;
    for (int k = 0; k < 3; ++k) it.Trees[std::size_t(k)].reset(Cp(parent.Trees[std::size_t(k)].get()));
    // On a graph the point's x is the plain X leaf, and its first text becomes the position text.
    if (graph) it.Trees[0].reset(ExprLeaf(OpLetterX));
    const int dim = settings_.dimension == 3 ? 3 : 2;
    for (int k = 0; k < dim; ++k) it.Texts[std::size_t(k)] = parent.Texts[std::size_t(k)];
    if (graph) it.Texts[0] = it.Texts[3];
    return true;
}

bool DerivedBuilder::RefreshPointListEntry(int n) {
    PlotItem& it = Item(n);
    const PlotItem& curve = Item(it.Parent);
    static_assert(kPointListValues >= std::size_t(NumberListCapacity));
    // The number buffer is zeroed to kPointListValues entries, which the static_assert guarantees
    // can hold NumberListCapacity numbers. Count36 stores how many numbers were parsed. The
    // curve's range ends are copied into Values[3] and Values[4].
    it.Numbers.assign(kPointListValues, 0);
    it.Count36 = std::int16_t(ParseNumberList(it.Texts[3].c_str(), it.Numbers.data()));
    it.Values[3] = curve.RangeFrom.re;
    it.Values[4] = curve.RangeTo.re;
    it.RangeLocked = curve.RangeLocked;
    for (int k = 0; k < 3; ++k) it.Trees[std::size_t(k)].reset(Cp(curve.Trees[std::size_t(k)].get()));
    return true;
}

int DerivedBuilder::AddMarkedPoint(int n, const std::string& text, int pointSize) {
    if (!Valid(n)) return -1;
    const int k = Append(settings_.dimension == 3 ? kItemPoint3D : kItemPoint2D);
    if (k < 0) return -1;
    PlotItem& it = Item(k);
    CopyPlotItem(it, Item(n), false);
    ResetItemFlags(it);
    it.IsFamily = 0;
    it.Texts[3] = text.substr(0, kItemTextLimit);
    it.Derivation = kDerivedMarkedPoint;
    it.Parent = std::int16_t(n);
    it.Parent2 = -1;
    it.Pen.Width = std::int16_t(pointSize);
    if (!RebuildMarkedPoint(k)) {
        Drop(k);
        return -1;
    }
    return k;
}

// ---- evaluation ----

bool DerivedBuilder::EvaluateItemPoint(int n, Vec3& out, Real s, Real t) {
    if (!Valid(n)) return false;
    PlotItem& it = Item(n);
    // Parameters are indexed by their letter's offset from OpLetterAt. The values written here
    // stay in the engine after the call.
    auto& values = engine_.Params.values;
    auto& T = it.Trees;
    Real a = 0, b = 0, c = 0;
    switch (FormOf(it.Type)) {
        case ItemForm::Height:
            // A height item uses s as X and t as Y, and the point is (s, t, z).
            values[ParamIndexX] = Complex(s);
            values[ParamIndexY] = Complex(t);
            if (!Evaluate(T[2].get(), c)) return false;
            out = Vec3(s, t, c);
            return true;
        case ItemForm::Cylindrical:
            // A cylindrical item uses s as R and t as T. For example, s = 2 and t = 0 give (2, 0,
            // z).
            values[OpLetterR - OpLetterAt] = Complex(s);
            values[ParamIndexT] = Complex(t);
            if (!Evaluate(T[2].get(), c)) return false;
            out = Vec3(s * std::cos(t), s * std::sin(t), c);
            return true;
        default:
            // Any other form uses s as T and t as U. Tree 2 is optional, and when it is missing z
            // is 0.
            values[ParamIndexT] = Complex(s);
            values[OpLetterU - OpLetterAt] = Complex(t);
            if (!Evaluate(T[0].get(), a) || !Evaluate(T[1].get(), b)) return false;
            if (T[2] && !Evaluate(T[2].get(), c)) return false;
            out = Vec3(a, b, T[2] ? c : 0);
            return true;
    }
}

bool DerivedBuilder::EvaluatePointItem(int n, Vec3& out) {
    if (!Valid(n)) return false;
    auto& T = Item(n).Trees;
    Real x = 0, y = 0, z = 0;
    if (!Evaluate(T[0].get(), x) || !Evaluate(T[1].get(), y)) return false;
    // The z tree is evaluated only in 3D; in 2D z stays 0.
    if (settings_.dimension == 3 && !Evaluate(T[2].get(), z)) return false;
    out = Vec3(x, y, z);
    return true;
}

CurveTriple DerivedBuilder::EvaluateCurveTriple(int n, Real t) {
    CurveTriple r;
    if (!Valid(n)) return r;
    PlotItem& it = Item(n);
    engine_.Params.values[ParamIndexT] = Complex(t);
    Vec3 v;
    // The velocity comes from trees 4 to 6, where tree 6 is optional. When velocity fails, speed
    // becomes sqrt(0.5e-16), about 7.07e-9, instead of zero.
    r.velocityOk = Evaluate(it.Trees[4].get(), v.x) && Evaluate(it.Trees[5].get(), v.y) &&
                   (!it.Trees[6] || Evaluate(it.Trees[6].get(), v.z));
    const Real squared = v.x * v.x + v.y * v.y + v.z * v.z;
    r.speed = r.velocityOk ? std::sqrt(squared) : std::sqrt(Real(0.5e-16L));
    ExprNode* node = it.Trees[3].get();
    Real fourth = 0;
    // Tree 3 packs the acceleration components in its left, third and right links, and the
    // curvature in its fourth link. Failed acceleration is treated as zero.
    const bool fourthOk = node && node->fourth && Evaluate(node->fourth, fourth);
    Vec3 a;
    const bool accOk = node && Evaluate(node->left, a.x) && Evaluate(node->third, a.y) && Evaluate(node->right, a.z);
    if (!accOk) a = Vec3();
    r.curvature = fourth;
    r.curvatureOk = fourthOk;
    // The tangent is normalised only when speed exceeds 1e-8, that is, when the squared speed
    // exceeds 1e-16. Otherwise the raw velocity is returned as the tangent.
    r.unit = r.velocityOk && fourthOk && squared > 1e-16L;
    if (r.unit) Vec3Normalize(v);
    r.tangent = v;
    // The normal is the acceleration minus its component along the unit tangent, then normalised.
    // For example, v = (1, 0, 0) and a = (1, 1, 0) give along = 1 and normal (0, 1, 0). It is
    // computed only when the curvature is nonzero beyond 1e-16.
    if (r.velocityOk && fourthOk && std::fabs(fourth) > 1e-16L && accOk && r.unit) {
        const Real along = a.x * v.x + a.y * v.y + a.z * v.z;
        Vec3 normal(a.x - along * v.x, a.y - along * v.y, a.z - along * v.z);
        r.normalOk = Vec3Normalize(normal);
        r.normal = r.normalOk ? normal : Vec3();
    }
    return r;
}

}  // namespace marlith
