// Integrands of solids of revolution: washers about a horizontal line, shells about a vertical
// one. The volume is the integral of the tree over x.

#include <cmath>

#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

ExprNode* Sub(ExprNode* a, ExprNode* b) { return ExprBinary(OpSub, a, b); }
ExprNode* Mul(ExprNode* a, ExprNode* b) { return ExprBinary(OpMul, a, b); }
ExprNode* Max(ExprNode* a, ExprNode* b) { return ExprBinary(KwMax, a, b); }
ExprNode* MinusOne(ExprNode* a) { return Mul(ExprNumber(-1), a); }

// A copy of the curve measured from the axis position k: curve - k, or a plain copy when k is
// (nearly) 0.
ExprNode* FromAxis(const ExprNode* curve, Real k) {
    if (std::fabs(k) < Tolerance) return ExprClone(curve);
    return Sub(ExprClone(curve), ExprNumber(k));
}

}  // namespace

ExprNode* FormulaEngine::BuildWasherIntegrand(const ExprNode* f, const ExprNode* g, Real k) const {
    ExprNode* F = FromAxis(f, k);
    ExprNode* G = FromAxis(g, k);
    ExprNode* outer = Max(ExprClone(F), MinusOne(ExprClone(G)));
    ExprNode* inner = Max(ExprNumber(0), Max(MinusOne(F), G));
    return Mul(ExprNumber(Pi), Sub(ExprUnary(OpSquare, outer), ExprUnary(OpSquare, inner)));
}

ExprNode* FormulaEngine::BuildShellIntegrand(const ExprNode* f, const ExprNode* g, Real k, bool split) const {
    // X measures the distance from the axis: the curves are taken at X + k.
    ExprTree fs(ExprClone(f));
    ExprTree gs(ExprClone(g));
    if (std::fabs(k) > Tolerance) {
        ExprTree shifted(ExprBinary(OpAdd, ExprLeaf(OpLetterX), ExprNumber(k)));
        ExprSubstitute(fs.get(), OpLetterX, shifted.get());
        ExprSubstitute(gs.get(), OpLetterX, shifted.get());
    }
    ExprNode* height = Sub(ExprClone(fs.get()), ExprClone(gs.get()));
    if (split) {
        ExprTree negX(NegXTree ? ExprClone(NegXTree) : Sub(ExprNumber(0), ExprLeaf(OpLetterX)));
        ExprNode* f2 = ExprCloneSubstitute(fs.get(), OpLetterX, negX.get());
        ExprNode* g2 = ExprCloneSubstitute(gs.get(), OpLetterX, negX.get());
        ExprNode* overlap = Max(ExprNumber(0), Sub(ExprBinary(KwMin, ExprClone(fs.get()), ExprClone(f2)),
                                                   Max(ExprClone(gs.get()), ExprClone(g2))));
        height = ExprBinary(OpAdd, height, Sub(Sub(f2, g2), overlap));
    }
    return Mul(ExprNumber(TwoPi), Mul(ExprLeaf(OpLetterX), height));
}

}  // namespace marlith
