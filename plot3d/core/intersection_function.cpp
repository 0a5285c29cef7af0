#include "plot3d/core/intersection_function.h"

#include <algorithm>
#include <cmath>

#include "base/geometry.h"
#include "document/core/derived_items.h"
#include "document/core/item_kinds.h"
#include "formula/core/formula_engine.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

ExprNode* Binary(int code, ExprNode* a, ExprNode* b) { return ExprBinaryOfBoth(code, a, b); }
ExprNode* Add(ExprNode* a, ExprNode* b) { return Binary(OpAdd, a, b); }
ExprNode* Sub(ExprNode* a, ExprNode* b) { return Binary(OpSub, a, b); }
ExprNode* Mul(ExprNode* a, ExprNode* b) { return Binary(OpMul, a, b); }
ExprNode* Div(ExprNode* a, ExprNode* b) { return Binary(OpDiv, a, b); }
ExprNode* Num(Real r) { return ExprNumber(r); }
ExprNode* Cp(const ExprNode* t) { return t ? ExprClone(t) : nullptr; }
ExprNode* Leaf(int code) { return ExprLeaf(code); }

constexpr int kCoordinateLeaf[3] = {OpLetterX, OpLetterY, OpLetterZ};

// Three owned trees.
struct Triple {
    ExprTree x, y, z;
    bool Complete() const { return x && y && z; }
    ExprTriple View() const { return ExprTriple{x.get(), y.get(), z.get()}; }
};

Triple CopyTriple(const PlotItem& it, int first) {
    Triple t;
    t.x.reset(Cp(it.Trees[std::size_t(first)].get()));
    t.y.reset(Cp(it.Trees[std::size_t(first + 1)].get()));
    t.z.reset(Cp(it.Trees[std::size_t(first + 2)].get()));
    return t;
}

Triple ConstantTriple(const Vec3& v) {
    Triple t;
    t.x.reset(Num(v.x));
    t.y.reset(Num(v.y));
    t.z.reset(Num(v.z));
    return t;
}

Vec3 StoredNormal(const PlotItem& it, int at) {
    return Vec3(it.Values[std::size_t(at)], it.Values[std::size_t(at + 1)], it.Values[std::size_t(at + 2)]);
}

void StoreNormal(PlotItem& it, int at, const Vec3& v) {
    it.Values[std::size_t(at)] = v.x;
    it.Values[std::size_t(at + 1)] = v.y;
    it.Values[std::size_t(at + 2)] = v.z;
}

// The normal of a plane from its sampled grid: P0 at the first value of both parameters, e1 one
// step further in the first parameter, e2 one step further in the second; e2 x e1 divided by its
// largest component magnitude. Without a grid the plane's own trees at (T, U) = (0, 0), (1, 0)
// and (0, 1) stand for the three grid points.
Vec3 PlaneNormalOf(FormulaEngine& engine, const PlotItem& plane, Real epsilon) {
    Vec3 p0, p1, p2;
    const std::size_t second = std::size_t(std::max<int>(plane.MeshU, 0)) + 1;
    if (plane.Points.size() > second) {
        p0 = plane.Points[0];
        p1 = plane.Points[second];
        p2 = plane.Points[1];
    } else {
        auto at = [&](Real t, Real u, Vec3& out) {
            engine.SetParam(OpLetterT - OpLetterAt, t);
            engine.SetParam(OpLetterU - OpLetterAt, u);
            Real c[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                ExprNode* tree = plane.Trees[std::size_t(k)].get();
                if (tree && engine.Evaluate(tree)) c[k] = tree->value.re;
            }
            out = Vec3(c[0], c[1], c[2]);
        };
        const Complex savedT = engine.Params.values[std::size_t(OpLetterT - OpLetterAt)];
        const Complex savedU = engine.Params.values[std::size_t(OpLetterU - OpLetterAt)];
        at(0, 0, p0);
        at(1, 0, p1);
        at(0, 1, p2);
        engine.Params.values[std::size_t(OpLetterT - OpLetterAt)] = savedT;
        engine.Params.values[std::size_t(OpLetterU - OpLetterAt)] = savedU;
    }
    const Vec3 e1(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
    const Vec3 e2(p2.x - p0.x, p2.y - p0.y, p2.z - p0.z);
    Vec3 n = Vec3Cross(e2, e1);
    Real largest = 0;
    for (const Real c : {n.x, n.y, n.z})
        if (std::fabs(c) > epsilon) largest = std::max(largest, std::fabs(c));
    if (largest > 0) n = Vec3(n.x / largest, n.y / largest, n.z / largest);
    return n;
}

// The normal of a plane parent: computed from its grid and kept in the item, or, while a
// document is read, the kept one.
Vec3 PlaneParentNormal(FormulaEngine& engine, PlotItem& item, const PlotItem& plane, int slot, bool reading,
                       Real epsilon) {
    if (reading) return StoredNormal(item, slot);
    const Vec3 n = PlaneNormalOf(engine, plane, epsilon);
    StoreNormal(item, slot, n);
    return n;
}

// The plane through its point (k, m, n) (trees 4..6) with normal N: N . ((X, Y, Z) - P).
ExprNode* PlaneImplicit(const PlotItem& plane, const Vec3& n) {
    const Real c[3] = {n.x, n.y, n.z};
    ExprNode* sum = nullptr;
    for (int k = 0; k < 3; ++k) {
        ExprNode* term =
            Mul(Num(c[k]), Sub(Leaf(kCoordinateLeaf[k]), Cp(plane.Trees[std::size_t(4 + k)].get())));
        sum = sum ? Add(sum, term) : term;
    }
    return sum;
}

// The plane solved for one coordinate: for Z when the normal's z component is not zero, else for
// Y, else X as a constant; k = 3, 2 or 1 (3 with a zero normal, the tree then the constant 0).
ExprNode* PlaneSolved(const PlotItem& plane, const Vec3& n, Real epsilon, int& k) {
    const ExprNode* P[3] = {plane.Trees[4].get(), plane.Trees[5].get(), plane.Trees[6].get()};
    auto along = [&](int j) { return Sub(Leaf(kCoordinateLeaf[j]), Cp(P[j])); };
    if (std::fabs(n.z) > epsilon) {
        k = 3;
        // Z = n - (Nx (X - k) + Ny (Y - m)) / Nz
        return Sub(Cp(P[2]), Div(Add(Mul(Num(n.x), along(0)), Mul(Num(n.y), along(1))), Num(n.z)));
    }
    if (std::fabs(n.y) > epsilon) {
        k = 2;
        return Sub(Cp(P[1]), Div(Mul(Num(n.x), along(0)), Num(n.y)));
    }
    if (std::fabs(n.x) > epsilon) {
        k = 1;
        return Cp(P[0]);
    }
    k = 3;
    return Num(0);
}

ExprNode* Substituted(const ExprNode* tree, int leaf, const ExprNode* by) {
    return tree && by ? ExprCloneSubstitute(tree, leaf, by) : nullptr;
}

}  // namespace

bool IsIntersectionKind(int code) {
    return (code >= kDerivedIntersectionFirst && code <= kDerivedIntersectionLast) ||
           (code >= kDerivedIntersection2First && code <= kDerivedIntersection2Last);
}

int IntersectionKindOfTypes(int firstType, int secondType) {
    // The pairs of surface forms that make an intersection, either way round.
    using F = ItemForm;
    static constexpr struct {
        ItemForm a, b;
        int kind;
    } kPairs[] = {
        {F::Height, F::Height, 143},          {F::Height, F::Patch, 152}, {F::Height, F::ImplicitSurface, 144},
        {F::Patch, F::ImplicitSurface, 153},  {F::Height, F::Plane, 145}, {F::Patch, F::Plane, 154},
        {F::ImplicitSurface, F::Plane, 146}, {F::Plane, F::Plane, 147},
    };
    const ItemForm a = FormOf(firstType), b = FormOf(secondType);
    for (const auto& p : kPairs)
        if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return p.kind;
    return 0;
}

void OrderIntersectionParents(const Inventory& inventory, int& first, int& second) {
    const int a = inventory.Items[std::size_t(first)].Type;
    const int b = inventory.Items[std::size_t(second)].Type;
    if (b == kItemImplicitSurface || (a == kItemExplicitSurface && b == kItemPlane) || a == kItemParametricSurface)
        std::swap(first, second);
}

bool IntersectionBoxEmpty(const PlotItem& item) {
    return item.BoxMin.x > item.BoxMax.x || item.BoxMin.y > item.BoxMax.y || item.BoxMin.z > item.BoxMax.z;
}

bool BuildIntersectionFunction(FormulaEngine& engine, Inventory& inventory, int n, bool readingDocument,
                               Real epsilon) {
    if (n < 0 || n > inventory.LastIndex) return false;
    PlotItem& it = inventory.Items[std::size_t(n)];
    for (const std::size_t slot : {3u, 4u, 5u, 6u}) it.Trees[slot].reset();
    const int kind = it.Derivation;
    const int p1 = it.Parent, p2 = it.Parent2;
    if (!IsIntersectionKind(kind) || p1 < 0 || p2 < 0 || p1 >= n || p2 >= n) return false;
    const PlotItem& A = inventory.Items[std::size_t(p1)];
    const PlotItem& B = inventory.Items[std::size_t(p2)];

    // The box: the overlap of the parents' boxes, where the curve must lie.
    it.BoxMin = Vec3Max(A.BoxMin, B.BoxMin);
    it.BoxMax = Vec3Min(A.BoxMax, B.BoxMax);

    const bool firstIsPlane = kind == 145 || kind == 147 || kind == 154;
    const bool secondIsPlane = kind == 146 || kind == 147;
    Vec3 n1, n2;
    if (firstIsPlane) n1 = PlaneParentNormal(engine, it, A, kIntersectionFirstNormal, readingDocument, epsilon);
    if (secondIsPlane) n2 = PlaneParentNormal(engine, it, B, kIntersectionSecondNormal, readingDocument, epsilon);

    const ExprTree X(Leaf(OpLetterX)), Y(Leaf(OpLetterY));
    if (kind <= kDerivedIntersectionLast) {
        // The tangent of the space curve: N1 x N2.
        Triple N1 = firstIsPlane ? ConstantTriple(n1) : CopyTriple(A, 4);
        Triple N2 = secondIsPlane ? ConstantTriple(n2) : CopyTriple(B, 4);
        if (N1.Complete() && N2.Complete()) {
            ExprTriple w;
            ExprCross3(w, N1.View(), N2.View());
            it.Trees[4].reset(w.x);
            it.Trees[5].reset(w.y);
            it.Trees[6].reset(w.z);
        }
        it.Count34 = 0;
        ExprTree G, H;
        int k = 3;
        switch (kind) {
            case 143:
                G.reset(Sub(Cp(A.Trees[2].get()), Cp(B.Trees[2].get())));
                H.reset(Cp(B.Trees[2].get()));
                break;
            case 144:
                G.reset(Substituted(A.Trees[3].get(), OpLetterZ, B.Trees[2].get()));
                H.reset(Cp(B.Trees[2].get()));
                break;
            case 145: {
                const ExprTree P1(PlaneImplicit(A, n1));
                G.reset(Substituted(P1.get(), OpLetterZ, B.Trees[2].get()));
                H.reset(Cp(B.Trees[2].get()));
                break;
            }
            case 146:
            case 147: {
                const ExprTree S(PlaneSolved(B, n2, epsilon, k));
                const ExprTree P1(kind == 147 ? PlaneImplicit(A, n1) : Cp(A.Trees[3].get()));
                G.reset(Substituted(P1.get(), kCoordinateLeaf[k - 1], S.get()));
                H.reset(Cp(S.get()));
                it.Count34 = std::int16_t(k - 3);
                break;
            }
            default: break;
        }
        it.Trees[3] = std::move(G);
        if (H) it.Trees[std::size_t(k - 1)] = std::move(H);
        return it.Trees[3] != nullptr;
    }

    // 152..154: the curve in the parametric surface's parameter rectangle.
    ExprTree F;
    switch (kind) {
        case 152: F.reset(Sub(Cp(A.Trees[2].get()), Leaf(OpLetterZ))); break;
        case 153: F.reset(Cp(A.Trees[3].get())); break;
        case 154: {
            // N . (k, m, n) - N . (X, Y, Z)
            const Triple N = ConstantTriple(n1);
            const Triple P = CopyTriple(A, 4);
            Triple V;
            V.x.reset(Leaf(OpLetterX));
            V.y.reset(Leaf(OpLetterY));
            V.z.reset(Leaf(OpLetterZ));
            if (P.Complete()) F.reset(Sub(ExprDot3(N.View(), P.View()), ExprDot3(N.View(), V.View())));
            break;
        }
        default: break;
    }
    for (int k = 0; k < 3; ++k) it.Trees[std::size_t(k)].reset(Cp(B.Trees[std::size_t(k)].get()));
    it.Count34 = 0;
    it.RangeFrom = B.RangeFrom;
    it.RangeTo = B.RangeTo;
    if (!F || !it.Trees[0] || !it.Trees[1] || !it.Trees[2]) return false;
    ExprTree G(Substituted(F.get(), OpLetterX, it.Trees[0].get()));
    G.reset(Substituted(G.get(), OpLetterY, it.Trees[1].get()));
    G.reset(Substituted(G.get(), OpLetterZ, it.Trees[2].get()));
    G.reset(Substituted(G.get(), OpLetterT, X.get()));
    G.reset(Substituted(G.get(), OpLetterU, Y.get()));
    if (!G) return false;
    // The tracing field: the derivatives of G; a derivative that cannot be formed leaves its slot
    // empty, and the drawer skips the item.
    for (int k = 0; k < 2; ++k) {
        ExprNode* d = nullptr;
        if (engine.DeriveAndOptimize(G.get(), k == 0 ? OpLetterX : OpLetterY, d))
            it.Trees[std::size_t(4 + k)].reset(d);
        else
            ExprFree(d);
    }
    it.Trees[6].reset(Num(0));
    it.Trees[3] = std::move(G);
    return true;
}

}  // namespace marlith
