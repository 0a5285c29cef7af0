/*
 * Implements the tree library declared in the header: node allocation and initialisation, deep
 * copies, queries, in-place rewrites, integral-cache resets, builders and Taylor templates.
 * ExprUnary and ExprBinary take ownership of the child pointers they are given, while the builders
 * copy every const input with ExprClone, so callers keep and free their own arguments. In-place
 * rewrites visit children before the node itself, so a replacement put into a node is not searched
 * again. Re-initialising a node clears its links without freeing them, so its children must be
 * freed or moved elsewhere first.
 */
#include "formula/core/expr_node.h"

#include <cmath>
#include <limits>
#include <utility>

#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// Nulls the four links without freeing what they point to.
void clearLinks(ExprNode* n) {
    n->left = n->right = n->third = n->fourth = nullptr;
}

// Frees all four subtrees, then nulls the links so the node holds no pointer to freed records.
void freeChildren(ExprNode* n) {
    ExprFree(n->left);
    ExprFree(n->right);
    ExprFree(n->third);
    ExprFree(n->fourth);
    clearLinks(n);
}

ExprNode* times(ExprNode* a, ExprNode* b) { return ExprBinary(OpMul, a, b); }
ExprNode* add(ExprNode* a, ExprNode* b) { return ExprBinary(OpAdd, a, b); }
ExprNode* sub(ExprNode* a, ExprNode* b) { return ExprBinary(OpSub, a, b); }
ExprNode* square(ExprNode* a) { return ExprUnary(OpSquare, a); }
ExprNode* copyOf(const ExprNode* a) { return ExprClone(a); }

}  // namespace

// Deletes post-order over all four links, so every child is freed before the record that points to
// it.
void ExprFree(ExprNode* tree) {
    if (!tree) return;
    ExprFree(tree->left);
    ExprFree(tree->right);
    ExprFree(tree->third);
    ExprFree(tree->fourth);
    delete tree;
}

ExprNode* ExprInit(ExprNode* node, int code, Real r) {
    return ExprInitComplex(node, code, Complex(r, 0));
}

// Resets aux, mark, origin and the links as well, so nothing of the node's former meaning
// survives; old children are not freed.
ExprNode* ExprInitComplex(ExprNode* node, int code, Complex z) {
    node->op = static_cast<std::int16_t>(code);
    node->value = z;
    node->aux = 0;
    node->mark = 0;
    node->origin = 0;
    clearLinks(node);
    return node;
}

// aux is set after the reset because ExprInitComplex zeroes it; the value is (0, 0).
ExprNode* ExprInitAux(ExprNode* node, int code, std::int32_t a) {
    ExprInitComplex(node, code, Complex());
    node->aux = a;
    return node;
}

ExprNode* ExprNumber(Real r) { return ExprInit(new ExprNode, OpConst, r); }

ExprNode* ExprConstant(Complex z) { return ExprInitComplex(new ExprNode, OpConst, z); }

ExprNode* ExprLeaf(int code) { return ExprInit(new ExprNode, code, 0); }

ExprNode* ExprUnary(int code, ExprNode* right) {
    ExprNode* n = ExprLeaf(code);
    n->right = right;
    return n;
}

ExprNode* ExprBinary(int code, ExprNode* left, ExprNode* right) {
    ExprNode* n = ExprLeaf(code);
    n->left = left;
    n->right = right;
    return n;
}

// When one part is null the other is freed here, so a failed build yields null and the caller is
// left holding neither part.
ExprNode* ExprBinaryOfBoth(int code, ExprNode* left, ExprNode* right) {
    if (!left || !right) {
        ExprFree(left);
        ExprFree(right);
        return nullptr;
    }
    return ExprBinary(code, left, right);
}

// Example: k = 3 and a MOD node u give u ^ 3 with u as left operand; any other u gives POW(3, u)
// with k as left operand.
ExprNode* ExprIntPower(Real k, ExprNode* u) {
    return u->op == KwMod ? ExprBinary(OpPow, u, ExprNumber(k)) : ExprBinary(KwPowN, ExprNumber(k), u);
}

// Null gives null; otherwise a new record filled by ExprCopyInto, which recurses back here for
// each child.
ExprNode* ExprClone(const ExprNode* tree) {
    if (!tree) return nullptr;
    ExprNode* n = new ExprNode;
    ExprCopyInto(n, tree);
    return n;
}

// dest's former children are overwritten, not freed; src's children are deep-copied so the two
// trees share no record.
void ExprCopyInto(ExprNode* dest, const ExprNode* src) {
    dest->op = src->op;
    dest->value = src->value;
    dest->aux = src->aux;
    dest->mark = src->mark;
    dest->origin = src->origin;
    dest->left = ExprClone(src->left);
    dest->right = ExprClone(src->right);
    dest->third = ExprClone(src->third);
    dest->fourth = ExprClone(src->fourth);
    // A copied integral computes afresh: its cache belonged to the original's evaluations.
    if (dest->op == KwIntegral) ExprInvalidateIntegralCache(dest);
}

// Children are freed before the node becomes a constant, and aux, mark and origin are zeroed so
// the result counts as plain for ExprIsPlainConstant.
void ExprMakeNumber(ExprNode* node, Complex z) {
    freeChildren(node);
    node->op = OpConst;
    node->value = z;
    node->aux = 0;
    node->mark = 0;
    node->origin = 0;
}

// A shallow copy: node now holds src's child pointers, src's links are nulled and only src's
// record is deleted, so the subtrees move without being copied.
void ExprAdopt(ExprNode* node, ExprNode* src) {
    *node = *src;
    clearLinks(src);
    delete src;
}

// Recurses on left but walks right in a loop, so recursion depth follows left nesting only; third
// and fourth are never searched.
bool ExprContainsOp(const ExprNode* tree, int code) {
    while (tree) {
        if (tree->op == code) return true;
        if (ExprContainsOp(tree->left, code)) return true;
        tree = tree->right;
    }
    return false;
}

bool ExprContainsOpLR(const ExprNode* tree, int code) { return ExprContainsOp(tree, code); }

// Checks left, right and third but not fourth; the result is only ever 6 or 0.
int ExprHasXY(const ExprNode* tree) {
    if (!tree) return 0;
    if (tree->op == OpLetterX || tree->op == OpLetterY) return 6;
    if (ExprHasXY(tree->left) || ExprHasXY(tree->right) || ExprHasXY(tree->third)) return 6;
    return 0;
}

// A constant with nonzero aux carries extra meaning, as the Taylor term markers do, so only aux 0
// counts as plain.
bool ExprIsPlainConstant(const ExprNode* n) { return n && n->op == OpConst && n->aux == 0; }

// Counts through all four links, unlike ExprContainsOp.
std::size_t ExprCountNodes(const ExprNode* tree) {
    if (!tree) return 0;
    return 1 + ExprCountNodes(tree->left) + ExprCountNodes(tree->right) + ExprCountNodes(tree->third) +
           ExprCountNodes(tree->fourth);
}

// ---- in-place rewrites ----

void ExprReplaceOp(ExprNode* tree, int a, int b) {
    // Changes only the code of matching nodes; values, aux and children stay, unlike
    // ExprSubstituteOp.
    if (!tree) return;
    ExprReplaceOp(tree->left, a, b);
    ExprReplaceOp(tree->right, a, b);
    ExprReplaceOp(tree->third, a, b);
    ExprReplaceOp(tree->fourth, a, b);
    if (tree->op == a) tree->op = static_cast<std::int16_t>(b);
}

// Also renames a KwJoin whose aux names X, since there the letter is stored as an offset from
// OpLetterAt.
void ExprRenameXToT(ExprNode* tree) {
    if (!tree) return;
    ExprRenameXToT(tree->left);
    ExprRenameXToT(tree->right);
    ExprRenameXToT(tree->third);
    ExprRenameXToT(tree->fourth);
    if (tree->op == OpLetterX) tree->op = OpLetterT;
    if (tree->op == KwJoin && tree->aux == OpLetterX - OpLetterAt) tree->aux = OpLetterT - OpLetterAt;
}

// Each match gets its own clone of r, so r stays owned by the caller. Children are handled before
// the node is replaced, so the inserted copy is not searched and r may itself contain v.
void ExprSubstitute(ExprNode* tree, int v, const ExprNode* r) {
    if (!tree) return;
    ExprSubstitute(tree->left, v, r);
    ExprSubstitute(tree->right, v, r);
    ExprSubstitute(tree->third, v, r);
    ExprSubstitute(tree->fourth, v, r);
    if (tree->op == v) {
        freeChildren(tree);
        ExprAdopt(tree, ExprClone(r));
    }
}

// A match loses its children and becomes a bare leaf of code b with value 0.
void ExprSubstituteOp(ExprNode* tree, int a, int b) {
    if (!tree) return;
    ExprSubstituteOp(tree->left, a, b);
    ExprSubstituteOp(tree->right, a, b);
    ExprSubstituteOp(tree->third, a, b);
    ExprSubstituteOp(tree->fourth, a, b);
    if (tree->op == a) {
        freeChildren(tree);
        ExprInit(tree, b, 0);
    }
}

ExprNode* ExprCloneSubstitute(const ExprNode* tree, int v, const ExprNode* r) {
    ExprNode* c = ExprClone(tree);
    ExprSubstitute(c, v, r);
    return c;
}

void ExprSubstituteNumber(ExprNode* tree, int v, Real r) {
    if (!tree) return;
    ExprSubstituteNumber(tree->left, v, r);
    ExprSubstituteNumber(tree->right, v, r);
    ExprSubstituteNumber(tree->third, v, r);
    ExprSubstituteNumber(tree->fourth, v, r);
    if (tree->op == v) ExprMakeNumber(tree, Complex(r, 0));
}

// Rewrites each leaf v that has no left or right child into v - d, keeping the leaf's value; the
// new inner leaf is built after the children pass and is not revisited. For a KwJoin only left and
// right are visited, and if its aux letter is v its third link becomes third + d. Example: x*x
// with d = 1 becomes (x - 1)*(x - 1).
void ExprShiftVariable(ExprNode* tree, int v, const ExprNode* d) {
    if (!tree) return;
    if (tree->op == KwJoin) {
        ExprShiftVariable(tree->left, v, d);
        ExprShiftVariable(tree->right, v, d);
        if (tree->aux + OpLetterAt == v) tree->third = add(tree->third, copyOf(d));
        return;
    }
    ExprShiftVariable(tree->left, v, d);
    ExprShiftVariable(tree->right, v, d);
    ExprShiftVariable(tree->third, v, d);
    ExprShiftVariable(tree->fourth, v, d);
    if (tree->op == v && !tree->left && !tree->right) {
        ExprNode* leaf = ExprLeaf(v);
        leaf->value = tree->value;
        ExprInit(tree, OpSub, 0);
        tree->left = leaf;
        tree->right = copyOf(d);
    }
}

// The shallow copy takes the node's fields and child pointers; ExprInit then clears the node's
// links without freeing them, so the children end up owned by the copy and the node reads 0 - old.
void ExprNegateInPlace(ExprNode* node) {
    ExprNode* old = new ExprNode(*node);
    ExprInit(node, OpSub, 0);
    node->left = ExprNumber(0);
    node->right = old;
}

// Old children are freed first; t is copied, so the caller keeps it.
void ExprSqrtOneMinusSquare(ExprNode* node, const ExprNode* t) {
    freeChildren(node);
    ExprInit(node, KwSqrt, 0);
    node->right = sub(ExprNumber(1), square(copyOf(t)));
}

// Rewrites the cache links in place when present and creates them when missing: third becomes a
// NaN constant in both parts, and NaN equals no number, not even itself; fourth becomes 0.
void ExprInvalidateIntegralCache(ExprNode* n) {
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    if (n->third) {
        ExprMakeNumber(n->third, Complex(nan, nan));
    } else {
        n->third = ExprConstant(Complex(nan, nan));
    }
    if (n->fourth) {
        ExprMakeNumber(n->fourth, Complex(0, 0));
    } else {
        n->fourth = ExprNumber(0);
    }
}

// Left and right are always searched; third and fourth only under nodes that are not integrals,
// since on an integral those links are its cache.
void ExprInvalidateIntegralCaches(ExprNode* tree) {
    if (!tree) return;
    ExprInvalidateIntegralCaches(tree->left);
    ExprInvalidateIntegralCaches(tree->right);
    if (tree->op == KwIntegral) {
        ExprInvalidateIntegralCache(tree);
    } else {
        ExprInvalidateIntegralCaches(tree->third);
        ExprInvalidateIntegralCaches(tree->fourth);
    }
}

// Searches only left and right. Each integral gets its cache reset; then, unless aux is -1, aux
// becomes a when the integrand (the left child's left child) contains code a, else 0, and an a of
// 0 or less always gives 0.
void ExprResetIntegrals(ExprNode* tree, int a) {
    if (!tree) return;
    ExprResetIntegrals(tree->left, a);
    ExprResetIntegrals(tree->right, a);
    if (tree->op != KwIntegral) return;
    ExprInvalidateIntegralCache(tree);
    // An integrand free of its own integration letter keeps its closed form.
    if (tree->aux == -1) return;
    const ExprNode* integrand = tree->left ? tree->left->left : nullptr;
    tree->aux = (a > 0 && ExprContainsOp(integrand, a)) ? a : 0;
}

// ---- builders ----

ExprNode* ExprScale(Real k, const ExprNode* a) { return times(ExprNumber(k), copyOf(a)); }

ExprNode* ExprQuotient(const ExprNode* a, const ExprNode* b) { return ExprBinary(OpDiv, copyOf(a), copyOf(b)); }

ExprNode* ExprSumOfProducts(const ExprNode* a, const ExprNode* b, const ExprNode* c, const ExprNode* d) {
    return add(times(copyOf(a), copyOf(b)), times(copyOf(c), copyOf(d)));
}

ExprNode* ExprDifferenceOfProducts(const ExprNode* a, const ExprNode* b, const ExprNode* c,
                                   const ExprNode* d) {
    return sub(times(copyOf(a), copyOf(b)), times(copyOf(c), copyOf(d)));
}

ExprNode* ExprProductPlus(const ExprNode* a, const ExprNode* b, const ExprNode* c) {
    return add(times(copyOf(a), copyOf(b)), copyOf(c));
}

ExprNode* ExprProductMinus(const ExprNode* a, const ExprNode* b, const ExprNode* c) {
    return sub(times(copyOf(a), copyOf(b)), copyOf(c));
}

ExprNode* ExprScaledProduct(Real k, const ExprNode* a, const ExprNode* b) {
    return times(ExprNumber(k), times(copyOf(a), copyOf(b)));
}

// Builds a + (b - c).
ExprNode* ExprSumMinusDifference(const ExprNode* a, const ExprNode* b, const ExprNode* c) {
    return add(copyOf(a), sub(copyOf(b), copyOf(c)));
}

// Builds a + (b*c + d*e).
ExprNode* ExprPlusDot(const ExprNode* a, const ExprNode* b, const ExprNode* c, const ExprNode* d,
                      const ExprNode* e) {
    return add(copyOf(a), add(times(copyOf(b), copyOf(c)), times(copyOf(d), copyOf(e))));
}

ExprNode* ExprSlope(const ExprNode* a, const ExprNode* b, const ExprNode* c, const ExprNode* d) {
    return ExprBinary(OpDiv, sub(copyOf(a), copyOf(b)), sub(copyOf(c), copyOf(d)));
}

// Builds k*a + b when plus is true, k*a - b otherwise.
ExprNode* ExprSignedProduct(Real k, const ExprNode* a, bool plus, const ExprNode* b) {
    return ExprBinary(plus ? OpAdd : OpSub, times(ExprNumber(k), copyOf(a)), copyOf(b));
}

// Builds (a*p + b*q) + c with the reals as constant nodes.
ExprNode* ExprAffineCombination(Real a, Real b, Real c, const ExprNode* p, const ExprNode* q) {
    return add(add(times(ExprNumber(a), copyOf(p)), times(ExprNumber(b), copyOf(q))), ExprNumber(c));
}

ExprNode* ExprAffineCombination3(Real a, Real b, Real g, Real m, const ExprNode* p, const ExprNode* q,
                                 const ExprNode* r) {
    return add(add(times(ExprNumber(a), copyOf(p)), times(ExprNumber(b), copyOf(q))),
               add(times(ExprNumber(g), copyOf(r)), ExprNumber(m)));
}

ExprNode* ExprLinearLeaf(Real a, int v, Real b) { return add(times(ExprNumber(a), ExprLeaf(v)), ExprNumber(b)); }

// Builds u + v*w from fresh leaves.
ExprNode* ExprLinearTerm(int u, int v, int w) { return add(ExprLeaf(u), times(ExprLeaf(v), ExprLeaf(w))); }

// Builds (1 - v)*a + v*b: v = 0 gives a and v = 1 gives b.
ExprNode* ExprLerp(int v, const ExprNode* a, const ExprNode* b) {
    return add(times(sub(ExprNumber(1), ExprLeaf(v)), copyOf(a)), times(ExprLeaf(v), copyOf(b)));
}

// a and b are copied with T replaced by s before the new T leaf is added, so the result is a(s)*T
// + b(s) with T left free.
ExprNode* ExprLineThrough(const ExprNode* s, const ExprNode* a, const ExprNode* b) {
    ExprNode* a2 = ExprCloneSubstitute(a, OpLetterT, s);
    ExprNode* b2 = ExprCloneSubstitute(b, OpLetterT, s);
    return add(times(a2, ExprLeaf(OpLetterT)), b2);
}

// Rearranges a*X + b*Y = c into Y = (c - a*X)/b.
ExprNode* ExprLineSolvedForY(const ExprNode* a, const ExprNode* b, const ExprNode* c) {
    return ExprBinary(OpDiv, sub(copyOf(c), times(copyOf(a), ExprLeaf(OpLetterX))), copyOf(b));
}

// Points (0, 1) and (2, 5) give 1 + ((5 - 1)/(2 - 0))*(X - 0), the line of slope 2; the arithmetic
// stays in the tree and is not evaluated here.
ExprNode* ExprLineThroughPoints(Real x0, Real y0, Real x1, Real y1) {
    ExprNode* slope = ExprBinary(OpDiv, sub(ExprNumber(y1), ExprNumber(y0)), sub(ExprNumber(x1), ExprNumber(x0)));
    return add(ExprNumber(y0), times(slope, sub(ExprLeaf(OpLetterX), ExprNumber(x0))));
}

// Builds (a - lo)*(hi - a), which for lo < hi is positive only for a strictly between them; a = 3,
// lo = 1, hi = 5 gives 2*2 = 4.
ExprNode* ExprDifferenceProduct(const ExprNode* a, Real lo, Real hi) {
    return times(sub(copyOf(a), ExprNumber(lo)), sub(ExprNumber(hi), copyOf(a)));
}

ExprNode* ExprSumOfSquares(const ExprNode* a, const ExprNode* b) { return add(square(copyOf(a)), square(copyOf(b))); }

ExprNode* ExprNorm2(const ExprNode* a, const ExprNode* b) { return ExprUnary(KwSqrt, ExprSumOfSquares(a, b)); }

ExprNode* ExprNorm3(const ExprNode* a, const ExprNode* b, const ExprNode* c) {
    return ExprUnary(KwSqrt, add(ExprSumOfSquares(a, b), square(copyOf(c))));
}

ExprNode* ExprDot3(const ExprTriple& p, const ExprTriple& q) {
    return add(add(times(copyOf(p.x), copyOf(q.x)), times(copyOf(p.y), copyOf(q.y))), times(copyOf(p.z), copyOf(q.z)));
}

// Component formulas of the cross product; w's previous pointers are overwritten, not freed, and
// each component copies its inputs so p and q stay intact.
void ExprCross3(ExprTriple& w, const ExprTriple& p, const ExprTriple& q) {
    w.x = ExprDifferenceOfProducts(p.y, q.z, p.z, q.y);
    w.y = ExprDifferenceOfProducts(p.z, q.x, p.x, q.z);
    w.z = ExprDifferenceOfProducts(p.x, q.y, p.y, q.x);
}

// Writes x = r cos t and y = r sin t through the out-pointers.
void ExprPolarToCartesian(const ExprNode* r, const ExprNode* t, ExprNode** x, ExprNode** y) {
    *x = times(copyOf(r), ExprUnary(KwCos, copyOf(t)));
    *y = times(copyOf(r), ExprUnary(KwSin, copyOf(t)));
}

// c is measured from the z axis and b around it: z = r cos c, while x and y share the factor r sin
// c.
void ExprSphericalToCartesian(const ExprNode* r, const ExprNode* b, const ExprNode* c, ExprNode** x,
                              ExprNode** y, ExprNode** z) {
    *x = times(times(copyOf(r), ExprUnary(KwSin, copyOf(c))), ExprUnary(KwCos, copyOf(b)));
    *y = times(times(copyOf(r), ExprUnary(KwSin, copyOf(c))), ExprUnary(KwSin, copyOf(b)));
    *z = times(copyOf(r), ExprUnary(KwCos, copyOf(c)));
}

// Frees the node's children and rebuilds it as (X or X - c)*0 + k1, where k1 is the number k when
// bit 15 of w is set and otherwise a leaf of code w; w = 0x8000 gives the number k.
void ExprTermTemplate(ExprNode* node, Real k, std::uint16_t w, bool shifted, Real c) {
    freeChildren(node);
    ExprNode* k1 = (w & 0x8000) ? ExprNumber(k) : ExprLeaf(w);
    ExprNode* x = shifted ? sub(ExprLeaf(OpLetterX), ExprNumber(c)) : ExprLeaf(OpLetterX);
    ExprInit(node, OpAdd, 0);
    node->left = times(x, ExprNumber(0));
    node->right = k1;
}

// ---- Taylor templates ----

void ExprTaylorCoefficients(ExprNode* tree, int mode) {
    if (!tree) return;
    ExprTaylorCoefficients(tree->left, mode);
    ExprTaylorCoefficients(tree->right, mode);
    if (tree->op != OpConst) return;
    const Real j = tree->value.re;
    if (j != std::floor(j) || j < 10 || j > 20) return;
    const int n = static_cast<int>(j) - 10;
    tree->aux = 100 * n + mode;
    tree->mark = OpLetterX - OpLetterAt;
    Real factorial = 1;
    if (n < 10) {
        for (int i = 2; i <= n; ++i) factorial *= i;
    }
    ExprFree(tree->third);
    tree->third = ExprNumber(1 / factorial);
}

// Follows a chain of OpAdd nodes whose right child is an OpMul, stepping into that product's left
// child; at step n the product becomes 0. A node of any other shape ends the walk, so an n past
// the chain changes nothing; n = 0 zeroes the top product.
void ExprZeroNthTerm(ExprNode* tmpl, int n) {
    ExprNode* node = tmpl;
    for (int step = 0; node; ++step) {
        if (node->op != OpAdd || !node->right || node->right->op != OpMul) return;
        if (step == n) {
            ExprMakeNumber(node->right, Complex(0, 0));
            return;
        }
        node = node->right->left;
    }
}

namespace {
// Only constants whose aux % 100 is LiveTaylorTerm are bound: left becomes a copy of centre and
// right the derivative of index aux / 100. The first use of an index takes derivs[k] itself and
// later uses copy it; an index outside 0..9 gets a copy of identity.
void bindTerms(ExprNode* t, ExprNode* const derivs[10], bool used[10], const ExprNode* centre,
               const ExprNode* identity) {
    if (!t) return;
    bindTerms(t->left, derivs, used, centre, identity);
    bindTerms(t->right, derivs, used, centre, identity);
    if (t->op != OpConst || t->aux % 100 != LiveTaylorTerm) return;
    const int k = t->aux / 100;
    ExprFree(t->left);
    ExprFree(t->right);
    t->left = copyOf(centre);
    if (k >= 0 && k < 10 && !used[k]) {
        t->right = derivs[k];
        used[k] = true;
    } else if (k >= 0 && k < 10) {
        t->right = copyOf(derivs[k]);
    } else {
        t->right = copyOf(identity);
    }
}
}  // namespace

void ExprBindTaylorTerms(ExprNode* tmpl, ExprNode* const derivs[10], const ExprNode* centre,
                         const ExprNode* identity) {
    // used records which derivatives were moved into the tree, so each one ends up owned exactly
    // once.
    bool used[10] = {};
    bindTerms(tmpl, derivs, used, centre, identity);
    // The template owns every derivative handed to it: the ones of cut terms go here.
    for (int k = 0; k < 10; ++k) {
        if (!used[k]) ExprFree(derivs[k]);
    }
}

}  // namespace marlith
