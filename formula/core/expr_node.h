#pragma once
// Expression trees of compiled formulas and the library of tree operations.
//
// A tree is made of ExprNode records; every node owns its four children. The evaluator writes
// each visited node's value into the node itself, so a tree is its own value cache. All
// operations here are plain functions on trees: builders deep-copy their inputs and return a
// new tree owned by the caller.

#include <cstdint>
#include <memory>

#include "base/vectors.h"

namespace marlith {

struct ExprNode {
    std::int16_t op = 0;       // token code
    Complex value;             // constant, or value of the last evaluation
    std::int32_t aux = 0;      // meaning by code (branch, letter, density, live-constant mode)
    std::int16_t mark = 0;     // last branch of a piecewise node, variable of a live constant
    std::int16_t origin = 0;   // code of the step function of an OpStepSlope node
    ExprNode* left = nullptr;
    ExprNode* right = nullptr;
    ExprNode* third = nullptr;
    ExprNode* fourth = nullptr;
};

// Frees a tree (children depth first). Null does nothing.
void ExprFree(ExprNode* tree);

// Owner of a whole tree, for holders that prefer automatic freeing.
struct ExprDeleter {
    void operator()(ExprNode* n) const { ExprFree(n); }
};
using ExprTree = std::unique_ptr<ExprNode, ExprDeleter>;

// ---- initialisers, copy, queries ----
ExprNode* ExprInit(ExprNode* node, int code, Real r);            // op, value (r, 0); links cleared
ExprNode* ExprInitComplex(ExprNode* node, int code, Complex z);  // op, value z; links cleared
ExprNode* ExprInitAux(ExprNode* node, int code, std::int32_t a); // op, value 0, aux a; links cleared
ExprNode* ExprNumber(Real r);                                    // new '#' of value (r, 0)
ExprNode* ExprConstant(Complex z);                               // new '#' of value z
ExprNode* ExprLeaf(int code);                                    // new leaf of that code
ExprNode* ExprUnary(int code, ExprNode* right);                  // new node taking ownership of right
ExprNode* ExprBinary(int code, ExprNode* left, ExprNode* right); // new node taking ownership of both
// The same for trees built from parts that may be missing: null (both parts freed) when either is.
ExprNode* ExprBinaryOfBoth(int code, ExprNode* left, ExprNode* right);
// New node u^k taking ownership of u: POW(k, u), or u ^ k for a MOD node u (POW of a MOD node is
// the modular power).
ExprNode* ExprIntPower(Real k, ExprNode* u);
ExprNode* ExprClone(const ExprNode* tree);                       // deep copy; null gives null
void ExprCopyInto(ExprNode* dest, const ExprNode* src);          // dest takes src's fields and child copies
void ExprMakeNumber(ExprNode* node, Complex z);                  // in place: constant z, children freed
// In place: node takes over the content of src (fields and children); src's record is deleted.
// The node's previous children are not freed (callers detach or free them first).
void ExprAdopt(ExprNode* node, ExprNode* src);
bool ExprContainsOp(const ExprNode* tree, int code);             // searched through left and right only
bool ExprContainsOpLR(const ExprNode* tree, int code);
int ExprHasXY(const ExprNode* tree);                             // 6 when X or Y in left/right/third, else 0
bool ExprIsPlainConstant(const ExprNode* n);                     // '#' with aux 0
std::size_t ExprCountNodes(const ExprNode* tree);                // all four links

// ---- in-place rewrites ----
void ExprReplaceOp(ExprNode* tree, int a, int b);
void ExprRenameXToT(ExprNode* tree);
void ExprSubstitute(ExprNode* tree, int v, const ExprNode* r);
void ExprSubstituteOp(ExprNode* tree, int a, int b);
ExprNode* ExprCloneSubstitute(const ExprNode* tree, int v, const ExprNode* r);
void ExprSubstituteNumber(ExprNode* tree, int v, Real r);
void ExprShiftVariable(ExprNode* tree, int v, const ExprNode* d);
void ExprNegateInPlace(ExprNode* node);
void ExprSqrtOneMinusSquare(ExprNode* node, const ExprNode* t);
void ExprResetIntegrals(ExprNode* tree, int a);
// Marks the cache of one INT node unusable: cached value 0, cached bounds that match no bound.
void ExprInvalidateIntegralCache(ExprNode* intNode);
// Every INT node reached through any link gets an unusable cache.
void ExprInvalidateIntegralCaches(ExprNode* tree);

// ---- builders (new tree, inputs copied) ----
struct ExprTriple {
    ExprNode* x = nullptr;
    ExprNode* y = nullptr;
    ExprNode* z = nullptr;
};

ExprNode* ExprScale(Real k, const ExprNode* a);
ExprNode* ExprQuotient(const ExprNode* a, const ExprNode* b);
ExprNode* ExprSumOfProducts(const ExprNode* a, const ExprNode* b, const ExprNode* c, const ExprNode* d);
ExprNode* ExprDifferenceOfProducts(const ExprNode* a, const ExprNode* b, const ExprNode* c,
                                   const ExprNode* d);
ExprNode* ExprProductPlus(const ExprNode* a, const ExprNode* b, const ExprNode* c);
ExprNode* ExprProductMinus(const ExprNode* a, const ExprNode* b, const ExprNode* c);
ExprNode* ExprScaledProduct(Real k, const ExprNode* a, const ExprNode* b);
ExprNode* ExprSumMinusDifference(const ExprNode* a, const ExprNode* b, const ExprNode* c);
ExprNode* ExprPlusDot(const ExprNode* a, const ExprNode* b, const ExprNode* c, const ExprNode* d,
                      const ExprNode* e);
ExprNode* ExprSlope(const ExprNode* a, const ExprNode* b, const ExprNode* c, const ExprNode* d);
ExprNode* ExprSignedProduct(Real k, const ExprNode* a, bool plus, const ExprNode* b);
ExprNode* ExprAffineCombination(Real a, Real b, Real c, const ExprNode* p, const ExprNode* q);
ExprNode* ExprAffineCombination3(Real a, Real b, Real g, Real m, const ExprNode* p, const ExprNode* q,
                                 const ExprNode* r);
ExprNode* ExprLinearLeaf(Real a, int v, Real b);
ExprNode* ExprLinearTerm(int u, int v, int w);
ExprNode* ExprLerp(int v, const ExprNode* a, const ExprNode* b);
ExprNode* ExprLineThrough(const ExprNode* s, const ExprNode* a, const ExprNode* b);
ExprNode* ExprLineSolvedForY(const ExprNode* a, const ExprNode* b, const ExprNode* c);
ExprNode* ExprLineThroughPoints(Real x0, Real y0, Real x1, Real y1);
ExprNode* ExprDifferenceProduct(const ExprNode* a, Real lo, Real hi);
ExprNode* ExprSumOfSquares(const ExprNode* a, const ExprNode* b);
ExprNode* ExprNorm2(const ExprNode* a, const ExprNode* b);
ExprNode* ExprNorm3(const ExprNode* a, const ExprNode* b, const ExprNode* c);
ExprNode* ExprDot3(const ExprTriple& p, const ExprTriple& q);
void ExprCross3(ExprTriple& w, const ExprTriple& p, const ExprTriple& q);
void ExprPolarToCartesian(const ExprNode* r, const ExprNode* t, ExprNode** x, ExprNode** y);
void ExprSphericalToCartesian(const ExprNode* r, const ExprNode* b, const ExprNode* c, ExprNode** x,
                              ExprNode** y, ExprNode** z);
void ExprTermTemplate(ExprNode* node, Real k, std::uint16_t w, bool shifted, Real c);

// ---- Taylor polynomial templates ----
void ExprTaylorCoefficients(ExprNode* tree, int mode);
void ExprZeroNthTerm(ExprNode* tmpl, int n);
void ExprBindTaylorTerms(ExprNode* tmpl, ExprNode* const derivs[10], const ExprNode* centre,
                         const ExprNode* identity);

}  // namespace marlith
