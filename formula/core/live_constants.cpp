// Live constants and integral nodes: values that the evaluator recomputes from their children.

#include <cmath>

#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"

namespace marlith {

bool FormulaEngine::EvalLiveConstant(ExprNode* n) {
    const int mode = n->aux % 100;
    if (mode != LiveTaylorTerm && mode != LiveIntegral && mode != LiveValueAt) return true;
    if (n->mark < 0 || n->mark >= ParamCount) return false;
    const bool lok = evalNode(n->left);
    Complex& param = Params.values[static_cast<std::size_t>(n->mark)];
    const Real kept = param.re;
    bool ok = false;
    Real v = 0;
    if (mode == LiveIntegral) {
        // Definite integrals over X are computed by the engine's Simpson integrator, which this
        // engine does not hold yet: such a constant is undefined.
        ok = false;
    } else if (lok && n->right) {
        param.re = n->left ? n->left->value.re : 0;
        ok = evalNode(n->right);
        v = n->right->value.re;
    }
    param.re = kept;
    if (!ok) return false;
    if (mode == LiveTaylorTerm && n->third) v *= n->third->value.re;
    n->value.re = v;
    return true;
}

bool FormulaEngine::EvalIntegral(ExprNode* n) {
    const ExprNode* bound = n->left;
    const ExprNode* range = n->right;
    if (!bound || !range || !bound->left) return false;
    const Real a = range->value.re;
    const Real b = range->value.im;
    if (n->aux == -1) {
        // The integrand does not depend on the integration letter.
        if (!evalNode(bound->left)) return false;
        n->value = Complex((b - a) * bound->left->value.re, 0);
        return true;
    }
    // Integrands that depend on their letter need the engine's Simpson integrator, which this
    // engine does not hold yet: such an integral is undefined.
    return false;
}

}  // namespace marlith
