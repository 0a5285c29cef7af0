// Evaluation of the nodes computed by the rounding, step, special-function and Lambert W
// routines of the engine.

#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"
#include "formula/core/numeric_utils.h"
#include "base/geometry.h"

namespace marlith {

namespace {
// Raises JumpSeen only when the caller's condition holds, watching is on and the branch index
// moved; it never clears the flag, so a jump stays recorded until other code resets it.
inline void watchBranch(FormulaEngine& e, bool when, std::int32_t before, std::int32_t after) {
    if (when && e.WatchJumps && before != after) e.JumpSeen = true;
}
}  // namespace

// Writes the node's value from operand values L and R and reports success. Cases that break out of
// the switch store the updated branch index in aux; cases that return directly leave aux
// untouched, which the step cases rely on because there aux is the step count.
bool FormulaEngine::evalSpecial(ExprNode* n, const Complex& L, const Complex& R) {
    Complex& v = n->value;
    // before keeps the branch index of the previous evaluation so watchBranch can compare it with
    // the one the routine reports.
    const std::int32_t before = n->aux;
    std::int32_t piece = n->aux;
    bool ok = true;
    switch (n->op) {
        case KwInt:
        case KwFrac:
        case KwFloor:
        case KwCeil:
            switch (n->op) {
                case KwInt: ok = EvalIntPart(R.re, v.re, piece); break;
                case KwFrac: ok = EvalFrac(R.re, v.re, piece); break;
                case KwFloor: ok = EvalFloor(R.re, v.re, piece); break;
                default: ok = EvalCeil(R.re, v.re, piece); break;
            }
            watchBranch(*this, true, before, piece);
            break;
        case KwMod:
            ok = EvalMod(L.re, R.re, v.re, piece);
            watchBranch(*this, true, before, piece);
            break;
        case KwSgn:
            EvalSgn(R, v, piece);
            // Sign branches count as jumps only in real evaluation.
            watchBranch(*this, !ComplexEval, before, piece);
            ok = true;
            break;
        case KwHvs:
            EvalHvs(R.re, v.re, piece);
            watchBranch(*this, true, before, piece);
            ok = true;
            break;
        case KwMax:
            v = Complex(MaxValue(L.re, R.re), 0);
            return true;
        case KwMin:
            v = Complex(MinValue(L.re, R.re), 0);
            return true;
        case KwBinom: {
            int k = 0;
            // The lower argument must round to an integer k; otherwise the node fails with its
            // value unchanged.
            if (!NearInteger(R, k)) return false;
            // Its product is a loop too: it spends the evaluation's loop budget.
            std::int64_t left = loopStepsLeft_;
            const bool ok = EvalBinom(L.re, k, v.re, &left);
            // A negative remainder means the product overran the budget: the counter is clamped to
            // zero and budgetSpent_ records the overrun.
            if (left < 0) {
                loopStepsLeft_ = 0;
                budgetSpent_ = true;
            } else {
                loopStepsLeft_ = left;
            }
            return ok;
        }
        case KwErf:
            return EvalErf(R.re, v.re);
        case KwGauss:
            EvalGauss(R.re, v.re);
            return true;
        case KwGamma:
            ok = EvalGamma(R, v, piece);
            // Only branch indices below 1, in real evaluation, are watched.
            watchBranch(*this, !ComplexEval && piece < 1, before, piece);
            break;
        case KwPsi:
            ok = EvalPsi(R, v, L, piece);
            watchBranch(*this, !ComplexEval && piece < 1, before, piece);
            break;
        case KwZeta:
            return EvalZeta(R, v);
        case KwAgm:
            return EvalAgm(L.re, R.re, v.re, Tolerance);
        case KwEif:
            return EvalEllipticK(R.re, v.re, Tolerance);
        case KwLamb:
            return LambertW(R, v, L);
        case OpStepSlope:
            return EvalStepDerivative(R.re, n->origin, v.re);
        case OpStepA:
        case OpStepB0:
        case OpStepB1:
        case OpStepB2:
        case OpStepC:
        case OpStepD0:
        case OpStepD1:
        case OpStepD2:
        case OpStepE: {
            const Real t = Params.values[ParamIndexT].re;
            const int steps = n->aux;
            // h is half a step width: 4 steps give h = 0.125, and a step count of zero or less
            // gives 0.
            const Real h = steps > 0 ? 0.5L / steps : 0;
            switch (n->op) {
                case OpStepA: return StepFunctionA(t, steps, v.re);
                case OpStepB0: return StepFunctionB(t, steps, 0, v.re);
                case OpStepB1:
                case OpStepB2: return StepFunctionB(t, steps, h, v.re);
                case OpStepC: return StepFunctionC(t, steps, v.re);
                case OpStepD0: return StepFunctionD(t, steps, 0, v.re);
                case OpStepD1:
                case OpStepD2: return StepFunctionD(t, steps, h, v.re);
                default: v.re = StepFunctionE(t, steps); return true;
            }
        }
        default:
            // A code without an evaluation rule keeps the value (0, 0).
            return true;
    }
    // Reached only by the cases that break, after watchBranch has compared before with piece.
    n->aux = piece;
    return ok;
}

}  // namespace marlith
