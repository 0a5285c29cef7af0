// The evaluator: values of expression trees for the current parameters, in place.

#include <cmath>
#include <numeric>

#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "base/text_helpers.h"
#include "formula/core/formula_engine.h"
#include "base/geometry.h"

namespace marlith {

// Indices below ParamCount write Params, and the next ExtraComplexCount indices write ExtraComplex
// at n - ParamCount; any other n is ignored. The imaginary part is set to zero. For example, n =
// ParamCount + 1 writes ExtraComplex[1].
void FormulaEngine::SetParam(int n, Real x) {
    if (n >= 0 && n < ParamCount) Params.values[static_cast<std::size_t>(n)] = Complex(x, 0);
    else if (n >= ParamCount && n < ParamCount + ExtraComplexCount)
        ExtraComplex[static_cast<std::size_t>(n - ParamCount)] = Complex(x, 0);
}

// Uses the same index mapping as SetParam, but adds d only to the real part and keeps the
// imaginary part; an out-of-range n is ignored.
void FormulaEngine::AddToParam(int n, Real d) {
    if (n >= 0 && n < ParamCount) Params.values[static_cast<std::size_t>(n)].re += d;
    else if (n >= ParamCount && n < ParamCount + ExtraComplexCount)
        ExtraComplex[static_cast<std::size_t>(n - ParamCount)].re += d;
}

// Reads only the Params range, so a slot at ParamCount or above that SetParam wrote still reads
// back as 0 here.
Real FormulaEngine::GetParam(int n) const {
    if (n >= 0 && n < ParamCount) return Params.values[static_cast<std::size_t>(n)].re;
    return 0;
}

namespace {
// A running total of loop steps for each thread, shared by every engine on that thread; it grows
// only when spendLoopSteps succeeds, and nothing here resets it.
thread_local std::int64_t loopStepsTaken = 0;
}  // namespace

std::int64_t FormulaEngine::LoopStepsTaken() { return loopStepsTaken; }

// All or nothing: a request larger than what is left zeroes the budget, sets budgetSpent_ and adds
// nothing to the total. For example, with 5 left, asking for 7 leaves 0 and returns false. A
// negative request costs nothing.
bool FormulaEngine::spendLoopSteps(std::int64_t steps) {
    if (steps < 0) steps = 0;
    if (steps > loopStepsLeft_) {
        loopStepsLeft_ = 0;
        budgetSpent_ = true;
        return false;
    }
    loopStepsLeft_ -= steps;
    loopStepsTaken += steps;
    return true;
}

// The budget is refilled only by the outermost call, so any Evaluate reached during an evaluation
// draws on the same LoopBudget. A null tree succeeds.
bool FormulaEngine::Evaluate(ExprNode* tree) {
    if (evalNesting_ == 0) {
        loopStepsLeft_ = LoopBudget;
        budgetSpent_ = false;
    }
    ++evalNesting_;
    const bool ok = evalNode(tree);
    --evalNesting_;
    return ok;
}

// Parameter n keeps the value x afterwards. out is the real part of the root's value, or 0 for a
// null tree.
bool FormulaEngine::EvaluateAt(ExprNode* tree, int n, Real x, Real& out) {
    SetParam(n, x);
    const bool ok = Evaluate(tree);
    out = tree ? tree->value.re : 0;
    return ok;
}

namespace {
// Sets JumpSeen only when watching is on and the stored branch index changed; it never clears the
// flag.
inline void watch(FormulaEngine& e, std::int32_t before, std::int32_t after) {
    if (e.WatchJumps && before != after) e.JumpSeen = true;
}

}  // namespace

// evalNode has already evaluated the right subtree once with the caller's x, so R = f(x). The loop
// applies f count-1 more times, each time binding x to the previous result, so count 3 gives
// f(f(f(x))). A count of 1 returns R itself, and a count below 1 returns x. Each extra pass costs
// one loop step.
bool FormulaEngine::evalIter(ExprNode* n, const Complex& L, const Complex& R) {
    const int count = RoundToInt(L.re);
    Complex& x = Params.values[ParamIndexX];
    if (count < 1) {
        n->value = x;
        return true;
    }
    // x is restored even after a failed pass, so the caller's parameter survives the iteration.
    const Complex saved = x;
    Complex r = R;
    bool ok = true;
    for (int i = 1; i < count; ++i) {
        if (!spendLoopSteps(1)) {
            ok = false;
            break;
        }
        x = r;
        if (!evalNode(n->right)) {
            ok = false;
            break;
        }
        r = n->right->value;
    }
    x = saved;
    n->value = r;
    return ok;
}

// The left child holds the body and, on its right, a letter node that names the loop variable. The
// right child's two children, already evaluated by evalNode, give the bounds a..b, which must be
// near-integers with a ≤ b. For example, summing k over 1..3 gives 6.
bool FormulaEngine::evalSumProd(ExprNode* n) {
    const ExprNode* bound = n->left;
    const ExprNode* range = n->right;
    if (!bound || !range || !range->left || !range->right || !bound->right || !IsLetterCode(bound->right->op)) {
        return false;
    }
    int a = 0, b = 0;
    if (!NearIntegerArgument(range->left->value, a) || !NearIntegerArgument(range->right->value, b) || b < a) {
        return false;
    }
    // The whole range is charged before anything is evaluated, so a sum that is too long fails at
    // once and runs no terms.
    if (!spendLoopSteps(static_cast<std::int64_t>(b) - a + 1)) return false;
    const bool sum = n->op == KwSum;
    // The letter's slot comes from the same op - OpLetterAt mapping that evalNode uses to read
    // letter leaves, so the body sees k there.
    Complex& letter = Params.values[static_cast<std::size_t>(bound->right->op - OpLetterAt)];
    const Complex savedLetter = letter;
    const bool savedJump = JumpSeen;
    // Starts from the identity: 0 for a sum and 1 for a product.
    Complex acc = sum ? Complex(0, 0) : Complex(1, 0);
    bool ok = true;
    // k is 64-bit, so k <= b still ends when b is the largest int.
    for (std::int64_t k = a; k <= b; ++k) {
        letter = Complex(static_cast<Real>(k), 0);
        if (!evalNode(bound->left)) {
            ok = false;
            break;
        }
        const Complex& v = bound->left->value;
        if (sum) {
            acc.re += v.re;
            acc.im += v.im;
        } else {
            // p is seeded with acc before EvalMul writes the product into it; an EvalMul failure
            // ends the whole product.
            Complex p = acc;
            if (!EvalMul(acc, v, p)) {
                ok = false;
                break;
            }
            acc = p;
        }
    }
    // The bound letter is the user's parameter again, and only the summand's own jumps are dropped.
    letter = savedLetter;
    JumpSeen = savedJump;
    n->value = acc;
    return ok;
}

// The third child gives the count. p starts as L, the left subtree at the caller's x, and r starts
// as the right subtree's value. Each of the count-1 steps binds x to r, evaluates both subtrees
// again and multiplies the new left value into p. Count 2 gives L(x)·L(R(x)); a count below 1
// gives 1.
bool FormulaEngine::evalIterProduct(ExprNode* n, const Complex& L, const Complex& T) {
    const int count = RoundToInt(T.re);
    if (count < 1) {
        n->value = Complex(1, 0);
        return true;
    }
    Complex& x = Params.values[ParamIndexX];
    const Complex saved = x;
    Complex p = L;
    Complex r = n->right->value;
    bool ok = true;
    for (int i = 1; i < count; ++i) {
        if (!spendLoopSteps(1)) {
            ok = false;
            break;
        }
        x = r;
        const bool lok = evalNode(n->left);
        const bool rok = evalNode(n->right);
        if (!lok || !rok) {
            ok = false;
            break;
        }
        Complex q = p;
        if (!EvalMul(n->left->value, p, q)) {
            ok = false;
            break;
        }
        p = q;
        r = n->right->value;
    }
    x = saved;
    n->value = p;
    return ok;
}

bool FormulaEngine::evalPeriodic(ExprNode* n, const Complex& L, const Complex& T) {
    // A period shorter than Tolerance is rejected, which also rules out division by zero.
    if (std::fabs(T.re) < Tolerance) return false;
    Complex& x = Params.values[ParamIndexX];
    const Complex saved = x;
    // k counts whole periods from L. With L=0, T=2 and x=5: k=floor(2.5)=2, so the right subtree
    // sees x=1. Only the real part of x is shifted.
    const Real k = std::floor((saved.re - L.re) / T.re);
    // k must fit the int32 aux field; a NaN k also fails, because the comparison is false.
    if (!(std::fabs(k) < 2147483647.0L)) return false;
    const std::int32_t before = n->aux;
    n->aux = static_cast<std::int32_t>(k);
    watch(*this, before, n->aux);
    x.re = saved.re - k * T.re;
    // evalNode skips the right child for OpPeriodic, so this is its only evaluation, done at the
    // reduced x.
    const bool ok = evalNode(n->right);
    if (ok) n->value = n->right->value;
    x = saved;
    return ok;
}

// Evaluates children before the parent: left, then third (skipped for KwIntegral), then right
// (skipped for OpPeriodic). It then dispatches on op, writing into n->value. A null node succeeds
// and changes nothing.
bool FormulaEngine::evalNode(ExprNode* n) {
    if (!n) return true;
    const int op = n->op;
    // Leaves first: they are most of the calls.
    if (op >= OpLetterAt && op <= OpLetterZ) {
        n->value = Params.values[static_cast<std::size_t>(op - OpLetterAt)];
        return true;
    }
    // A nonzero aux sends the constant to EvalLiveConstant.
    if (op == OpConst) return n->aux == 0 || EvalLiveConstant(n);  // aux 0: a plain constant
    if (op == OpBound) return true;

    // Cleared first, so a node that fails before writing its result holds 0.
    n->value = Complex(0, 0);
    bool lok = true, tok = true, rok = true;
    if (n->left) lok = evalNode(n->left);
    if (n->third && op != KwIntegral) tok = evalNode(n->third);
    if (n->right && op != OpPeriodic) rok = evalNode(n->right);
    // Stands in for any missing child, so L, T and R are always valid references.
    static const Complex kZero;
    const Complex& L = n->left ? n->left->value : kZero;
    const Complex& T = n->third ? n->third->value : kZero;
    const Complex& R = n->right ? n->right->value : kZero;

    // Both branches were already evaluated, but only the failure of the branch taken counts. ifpos
    // takes L when T.re > 0; join evaluates the fourth child and takes L when it is ≤ T.re. mark
    // records the last side taken (0 left, 1 right), so switching sides flags a jump. For example,
    // ifpos with T = -1 yields R and sets mark to 1.
    if (op == KwIfpos || op == KwJoin) {
        if (!tok) return false;
        bool takeLeft;
        if (op == KwIfpos) {
            takeLeft = T.re > 0;
        } else {
            if (!evalNode(n->fourth)) return false;
            takeLeft = (n->fourth ? n->fourth->value.re : 0) <= T.re;
        }
        if (takeLeft) {
            if (!lok) return false;
            if (WatchJumps && n->mark == 1) JumpSeen = true;
            n->value = L;
            n->mark = 0;
        } else {
            if (!rok) return false;
            if (WatchJumps && n->mark == 0) JumpSeen = true;
            n->value = R;
            n->mark = 1;
        }
        return true;
    }

    if (!rok) return false;
    // OpEither tolerates a failed left side and falls back to R.
    if (!lok && op != OpEither) return false;
    if (!tok && (op == OpSelectNonNeg || op == OpSelectNeg || op == OpIterProduct || op == OpPeriodic ||
                 op == OpInRange)) {
        return false;
    }

    Complex& v = n->value;
    std::int32_t branch = n->aux;
    const bool realEval = !ComplexEval;
    switch (op) {
        case OpEither:
            v = lok ? L : R;
            return true;
        case OpAdd:
            v = Complex(L.re + R.re, L.im + R.im);
            return true;
        case OpSub:
            v = Complex(L.re - R.re, L.im - R.im);
            return true;
        case OpMul:
            // The real product directly: EvalMul's real path without copying the complex operands.
            if (realEval) return EvalRealMul(L.re, R.re, v.re);
            return EvalMul(L, R, v);
        // Real division reports a branch index in branch; a change counts as a jump only when
        // |R.re| is below DivisionWatchLimit. The new index is stored in aux either way.
        case OpDiv: {
            if (ComplexEval) return EvalComplexDiv(L, R, v);
            const bool ok = EvalRealDiv(L.re, R.re, v.re, branch);
            if (std::fabs(R.re) < DivisionWatchLimit) watch(*this, n->aux, branch);
            n->aux = branch;
            return ok;
        }
        case OpPow:
            return EvalPower(L, R, v);
        case OpSquare:
            if (realEval) return EvalRealMul(R.re, R.re, v.re);
            return EvalMul(R, R, v);

        case KwArctan: return EvalArctan(R, v);
        case KwCos: return EvalCos(R, v);
        case KwExp: return EvalExp(R, v);
        case KwSinh: return EvalSinh(R, v);
        case KwCosh: return EvalCosh(R, v);
        case KwTanh: return EvalTanh(R, v);
        case KwArccos: return EvalArccos(R, v);
        case KwLn: return EvalLn(R, v);
        case KwArcsin: return EvalArcsin(R, v);
        case KwSin: return EvalSin(R, v);
        case KwLog: return EvalLog10(R, v);
        case KwSech: return EvalSech(R, v);
        case KwCis: return EvalCis(R, v);
        case KwArgsinh: return EvalArgsinh(R, v);
        case KwArgcosh: return EvalArgcosh(R, v);
        case KwArgtanh: return EvalArgtanh(R, v);
        case KwArgcoth: return EvalArgcoth(R, v);
        case KwArccot: return EvalArccot(R, v);
        case KwSqrt: return EvalSqrt(R, v);

        // These functions report which branch R lies on; in real mode a change from the stored aux
        // flags a jump.
        case KwTan:
        case KwSec:
        case KwCsc:
        case KwCot:
        case KwCoth:
        case KwCsch: {
            bool ok = false;
            switch (op) {
                case KwTan: ok = EvalTan(R, v, branch); break;
                case KwSec: ok = EvalSec(R, v, branch); break;
                case KwCsc: ok = EvalCsc(R, v, branch); break;
                case KwCot: ok = EvalCot(R, v, branch); break;
                case KwCoth: ok = EvalCoth(R, v, branch); break;
                default: ok = EvalCsch(R, v, branch); break;
            }
            if (realEval) watch(*this, n->aux, branch);
            n->aux = branch;
            return ok;
        }

        // A squared magnitude below SquareEpsilon gives exactly 0. For example, 3+4i gives 5.
        case KwAbs: {
            const Real s = R.re * R.re + R.im * R.im;
            v = Complex(s < SquareEpsilon ? 0 : std::sqrt(s), 0);
            return true;
        }
        case KwArg:
            v = Complex(ComplexAngle(R.re, R.im), 0);
            return true;
        case OpAbs2:
            // The real parts are treated as the two legs: L=3 and R=4 give 5, and a near-zero R
            // gives |L| directly.
            v = Complex(std::fabs(R.re) < Epsilon ? std::fabs(L.re) : std::sqrt(L.re * L.re + R.re * R.re), 0);
            return true;
        case OpArg2:
            v = Complex(ComplexAngle(L.re, R.re), 0);
            return true;
        case KwIter:
            return evalIter(n, L, R);
        case KwRoot: {
            int k = 0;
            if (!NearIntegerArgument(L, k)) return false;
            return EvalRoot(k, R, v);
        }
        case KwPowN: {
            int k = 0;
            if (!NearIntegerArgument(L, k)) return false;
            // A mod subtree as the base is handled whole: its two children's values go to
            // EvalModPower, and only the real result is kept.
            if (n->right->op == KwMod) {
                const ExprNode* m = n->right;
                if (!m->left || !m->right) return false;
                return EvalModPower(k, m->left->value, m->right->value, v.re);
            }
            if (ComplexEval) return EvalComplexIntPower(k, R, v);
            return EvalIntPower(k, R.re, v.re);
        }
        case KwSum:
        case KwProd:
            return evalSumProd(n);
        case KwRand:
            // 2r-1 maps r in [0,1] onto [-1,1], so the result lies between -R.re and R.re.
            v = Complex(R.re * (2 * RandomBetween(0, 1) - 1), 0);
            return true;
        case KwRe:
            v = Complex(R.re, 0);
            return true;
        case KwIm:
            v = Complex(R.im, 0);
            return true;
        case KwConj:
            v = Complex(R.re, -R.im);
            return true;
        case KwIntegral:
            return EvalIntegral(n);
        case OpSelectNonNeg:
        case OpSelectNeg: {
            // OpSelectNonNeg takes L when T ≥ 0, and OpSelectNeg takes L when T < 0. For example,
            // OpSelectNeg with T = -2 gives L. aux records the sign as ±1, and a sign change flags
            // a jump.
            const bool nonNeg = T.re >= 0;
            const bool takeLeft = (op == OpSelectNonNeg) == nonNeg;
            v = takeLeft ? L : R;
            branch = nonNeg ? 1 : -1;
            watch(*this, n->aux, branch);
            n->aux = branch;
            return true;
        }
        case OpIterProduct:
            return evalIterProduct(n, L, T);
        case OpPeriodic:
            return evalPeriodic(n, L, T);
        case OpInRange:
            // Passes T through only when it lies in [L, R]; otherwise the node fails and keeps 0.
            if (L.re <= T.re && T.re <= R.re) {
                v = T;
                return true;
            }
            return false;
        case KwGcd: {
            // Arguments are kept within int range before rounding, and any argument below 0.5
            // gives 0. For example, 12 and 18 give 6, which is also stored in aux so that a change
            // flags a jump.
            if (std::fabs(L.re) > 2147483647.0L || std::fabs(R.re) > 2147483647.0L) return false;
            if (L.re < 0.5L || R.re < 0.5L) {
                v = Complex(0, 0);
                branch = 0;
            } else {
                branch = Gcd(RoundToInt(L.re), RoundToInt(R.re));
                v = Complex(branch, 0);
            }
            watch(*this, n->aux, branch);
            n->aux = branch;
            return true;
        }
        case OpIntRange:
            v = Complex(L.re, R.re);
            return true;
        case KwHail: {
            // One Collatz step on the truncated argument: 6 gives 3 and 7 gives 22. For -3, fmod
            // returns -1, so it counts as odd.
            const Real m = std::trunc(R.re);
            // Beyond 2^63 the parity of the argument is not known.
            if (!(std::fabs(m) < 9223372036854775808.0L)) return false;
            const bool even = std::fmod(m, 2.0L) == 0;
            v = Complex(even ? m / 2 : 3 * m + 1, 0);
            return true;
        }
        case KwXdot: {
            int k = 0;
            // k must be a near-integer in [0, XdotCount] and also below XdotValueCount, the size
            // of the table.
            if (!NearIntegerArgument(R, k) || k < 0 || k > XdotCount || k >= XdotValueCount) return false;
            v = Complex(XdotValues[static_cast<std::size_t>(k)], 0);
            return true;
        }
        case KwEis:
            return false;
        default:
            break;
    }
    // These op ranges map directly onto the ExtraReals and ExtraComplex slots by their offset from
    // the first op.
    if (op >= OpExtraRealFirst && op <= OpExtraRealLast) {
        v = Complex(ExtraReals[static_cast<std::size_t>(op - OpExtraRealFirst)], 0);
        return true;
    }
    if (op >= OpExtraComplexFirst && op <= OpExtraComplexLast) {
        v = ExtraComplex[static_cast<std::size_t>(op - OpExtraComplexFirst)];
        return true;
    }
    // Any op not handled above is passed on to evalSpecial with the already evaluated L and R.
    return evalSpecial(n, L, R);
}

}  // namespace marlith
