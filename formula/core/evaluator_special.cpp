// Evaluation of the nodes computed by the rounding, step, special-function and Lambert W
// routines of the engine.

#include "formula/core/formula_engine.h"

namespace marlith {

bool FormulaEngine::evalSpecial(ExprNode* n, const Complex& L, const Complex& R) {
    (void)L;
    (void)R;
    switch (n->op) {
        case KwInt:
        case KwFrac:
        case KwFloor:
        case KwCeil:
        case KwSgn:
        case KwHvs:
        case KwMod:
        case KwMax:
        case KwMin:
        case KwBinom:
        case KwErf:
        case KwGamma:
        case KwGauss:
        case KwAgm:
        case KwEif:
        case KwLamb:
        case KwPsi:
        case OpStepSlope:
        case OpStepA:
        case OpStepB0:
        case OpStepB1:
        case OpStepB2:
        case OpStepC:
        case OpStepD0:
        case OpStepD1:
        case OpStepD2:
        case OpStepE:
            // Not yet computed by this engine: undefined, never a made-up value.
            return false;
        default:
            // A code without an evaluation rule keeps the value (0, 0).
            return true;
    }
}

}  // namespace marlith
