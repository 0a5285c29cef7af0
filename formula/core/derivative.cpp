// Symbolic differentiation of expression trees.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "formula/core/collect_terms.h"
#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"

namespace marlith {

namespace {

// Nodes that copies may still make in the derivative being built: every rule copies parts of its
// input, so the size of a derivative can grow with the square of the input's depth and
// exponentially with the order.
std::int64_t nodesLeft = INT64_MAX;

ExprNode* cp(const ExprNode* n) {
    if (nodesLeft <= 0) return ExprNumber(0);
    nodesLeft -= static_cast<std::int64_t>(ExprCountNodes(n));
    return ExprClone(n);
}

// Sets the copy budget of one derivative request and says afterwards whether it held.
class CopyBudget {
public:
    explicit CopyBudget(std::int64_t nodes) : outer_(nodesLeft) { nodesLeft = std::min(nodesLeft, nodes); }
    ~CopyBudget() { nodesLeft = outer_; }
    bool exhausted() const { return nodesLeft <= 0; }

private:
    std::int64_t outer_;
};
ExprNode* num(Real r) { return ExprNumber(r); }
ExprNode* bin(int op, ExprNode* a, ExprNode* b) { return ExprBinary(op, a, b); }
ExprNode* un(int op, ExprNode* a) { return ExprUnary(op, a); }
ExprNode* mul(ExprNode* a, ExprNode* b) { return bin(OpMul, a, b); }
ExprNode* sq(ExprNode* a) { return un(OpSquare, a); }

// A derivative that needs more copied nodes than this is not built.
constexpr std::int64_t MaxDerivativeNodes = 100'000;

// Raised when a part of the tree that depends on the differentiation letter has no derivative
// rule; the outermost Derive reports it. Depth counts the nested Derive calls.
bool noRuleSeen = false;
int deriveDepth = 0;

bool containsCode(const ExprNode* n, int code) {
    if (!n) return false;
    if (n->op == code) return true;
    return containsCode(n->left, code) || containsCode(n->right, code) || containsCode(n->third, code) ||
           containsCode(n->fourth, code);
}

}  // namespace

// The derivative of n as a new tree.
static ExprNode* derive(FormulaEngine& e, const ExprNode* n) {
    // Once the copy budget is spent the result is discarded: stop working on it.
    if (nodesLeft <= 0) return ExprNumber(0);
    ExprNode* out = new ExprNode;
    e.Derive(n, out);
    return out;
}

// Fills out (a fresh node) from a new tree.
static bool fill(ExprNode* out, ExprNode* tree) {
    ExprAdopt(out, tree);
    return true;
}

// Whether the tree depends on the differentiation letter: it holds a leaf whose own derivative
// is not 0 (the letter itself, or Z for X and Y while evaluating complex).
static bool dependsOnLetter(const FormulaEngine& e, const ExprNode* n) {
    if (!n) return false;
    if (!n->left && !n->right && !n->third && !n->fourth) {
        if (n->op == e.DiffLetter) return true;
        return e.ComplexEval && n->op == OpLetterZ && (e.DiffLetter == OpLetterX || e.DiffLetter == OpLetterY);
    }
    return dependsOnLetter(e, n->left) || dependsOnLetter(e, n->right) || dependsOnLetter(e, n->third) ||
           dependsOnLetter(e, n->fourth);
}

// Parts with no derivative in the letter: functions without a rule (ZETA, AGM, GCD, the elliptic
// integrals, HAIL, XDOT), BINOM in its lower argument (defined at whole numbers only) and the
// modular power POW(n, MOD(a, m)). Without the letter inside they are constants.
static bool hasNoDerivative(const FormulaEngine& e, const ExprNode* n) {
    switch (n->op) {
        case KwZeta:
        case KwAgm:
        case KwGcd:
        case KwEif:
        case KwEis:
        case KwHail:
        case KwXdot: return dependsOnLetter(e, n);
        case KwBinom: return dependsOnLetter(e, n->right);
        case KwPowN: return n->right && n->right->op == KwMod && dependsOnLetter(e, n);
        default: return false;
    }
}

static bool isConstantLeaf(const FormulaEngine& e, const ExprNode* n) {
    if (!n || n->left || n->right) return false;
    if (n->op == OpConst) return true;
    if (!IsLetterCode(n->op) || n->op == e.DiffLetter) return false;
    if (e.ComplexEval && (n->op == OpLetterX || n->op == OpLetterY || n->op == OpLetterZ)) return false;
    return true;
}

// copy(a) * derivative(b)
static ExprNode* DeriveProduct(FormulaEngine& e, const ExprNode* a, const ExprNode* b) {
    return mul(cp(a), derive(e, b));
}

// copy(b) * a' - copy(a) * b'
static ExprNode* DeriveQuotient(FormulaEngine& e, const ExprNode* a, const ExprNode* b) {
    return bin(OpSub, mul(cp(b), derive(e, a)), mul(cp(a), derive(e, b)));
}

// factor * code(u), or code(u)^2 without a factor; negated for TANH, CSC, COT, COTH and CSCH.
static ExprNode* BuildTrigDerivative(int code, ExprNode* factor, const ExprNode* u) {
    ExprNode* f = un(code, cp(u));
    ExprNode* r = factor ? mul(factor, f) : sq(f);
    if (code == KwTanh || code == KwCsc || code == KwCot || code == KwCoth || code == KwCsch) r = mul(num(-1), r);
    return r;
}

// MOD(u, v) = u - |v| FLOOR(u / |v|): its derivative is that of the right-hand side, so it is
// undefined where the remainder jumps (through the step slope of FLOOR).
static ExprNode* modDerivative(FormulaEngine& e, const ExprNode* n) {
    ExprNode* t = bin(OpSub, cp(n->left),
                      mul(un(KwAbs, cp(n->right)), un(KwFloor, bin(OpDiv, cp(n->left), un(KwAbs, cp(n->right))))));
    ExprNode* d = derive(e, t);
    ExprFree(t);
    return d;
}

// d/du BINOM(u, k) = sum over i = 1..k of (-1)^(i-1) / i * BINOM(u, k - i), exact also where a
// factor of the product vanishes; 0 for k <= 0. The sum runs over a letter that the node does not
// use (the evaluator restores it afterwards). Null when every letter is taken.
static ExprNode* binomDerivative(FormulaEngine& e, const ExprNode* n) {
    int letter = 0;
    for (int l = OpLetterA + 22; l >= OpLetterAt; --l) {  // W down to '@'
        if (l == OpLetterI || l == OpLetterE || l == e.DiffLetter || containsCode(n, l)) continue;
        letter = l;
        break;
    }
    if (letter == 0) return nullptr;
    const ExprNode* u = n->left;
    const ExprNode* k = n->right;
    ExprNode* sign = bin(KwPowN, bin(OpSub, ExprLeaf(letter), num(1)), num(-1));
    ExprNode* term = mul(bin(OpDiv, sign, ExprLeaf(letter)), bin(KwBinom, cp(u), bin(OpSub, cp(k), ExprLeaf(letter))));
    ExprNode* range = bin(OpRange, num(1), bin(KwMax, cp(k), num(1)));
    ExprNode* sum = bin(KwSum, bin(OpBound, term, ExprLeaf(letter)), range);
    // 1 for k >= 1, 0 for k <= 0 (k is a whole number where BINOM is defined).
    ExprNode* mask = bin(KwMin, bin(KwMax, cp(k), num(0)), num(1));
    return mul(derive(e, u), mul(mask, sum));
}

static bool DeriveTrivial(FormulaEngine& e, const ExprNode* n, ExprNode* out) {
    const ClassTables& c = e.Classes;
    const int op = n->op;
    if (op == KwMod && n->left && n->right && dependsOnLetter(e, n)) return fill(out, modDerivative(e, n));
    if (op == KwBinom && n->left && n->right && dependsOnLetter(e, n->left)) {
        ExprNode* d = binomDerivative(e, n);
        if (!d) {
            noRuleSeen = true;
            return true;
        }
        return fill(out, d);
    }
    if (InClass(c.derivativeLeaves, op)) {
        Complex v(0, 0);
        if (op == e.DiffLetter) v = Complex(1, 0);
        else if (e.ComplexEval && op == OpLetterZ && e.DiffLetter == OpLetterX) v = Complex(1, 0);
        else if (e.ComplexEval && op == OpLetterZ && e.DiffLetter == OpLetterY) v = Complex(0, 1);
        ExprInitComplex(out, OpConst, v);
        return true;
    }
    if (InClass(c.binary, op) && isConstantLeaf(e, n->left) && isConstantLeaf(e, n->right)) {
        ExprInit(out, OpConst, 0);
        return true;
    }
    if ((op == OpAdd || op == OpSub) && isConstantLeaf(e, n->right)) return fill(out, derive(e, n->left));
    if (op == OpAdd && isConstantLeaf(e, n->left)) return fill(out, derive(e, n->right));
    if (op == KwRe || op == KwIm || op == KwConj) return fill(out, un(op, derive(e, n->right)));
    if ((op == KwSum || op == KwProd) && n->left && n->left->op == OpBound) {
        const ExprNode* bound = n->left;
        if (op == KwSum) {
            ExprNode* b = bin(OpBound, derive(e, bound->left), cp(bound->right));
            return fill(out, bin(KwSum, b, cp(n->right)));
        }
        ExprNode* ratio = bin(OpDiv, derive(e, bound->left), cp(bound->left));
        ExprNode* sum = bin(KwSum, bin(OpBound, ratio, cp(bound->right)), cp(n->right));
        return fill(out, mul(cp(n), sum));
    }
    if (op == OpMul && ExprIsPlainConstant(n->left) && n->right && n->right->op == KwPowN &&
        ExprIsPlainConstant(n->right->left) && n->right->right && n->right->right->op != KwMod) {
        const Complex k = n->left->value;
        const Complex p = n->right->left->value;
        const Complex kp(k.re * p.re - k.im * p.im, k.re * p.im + k.im * p.re);
        ExprNode* power = bin(KwPowN, ExprConstant(Complex(p.re - 1, p.im)), cp(n->right->right));
        return fill(out, mul(mul(ExprConstant(kp), power), derive(e, n->right->right)));
    }
    if (op == KwIntegral && n->left && n->left->op == OpBound && n->right && n->right->op == OpIntRange) {
        const ExprNode* f = n->left->left;
        const ExprNode* t = n->left->right;
        const ExprNode* a = n->right->left;
        const ExprNode* b = n->right->right;
        if (!f || !t || !a || !b) return false;
        ExprNode* fb = ExprCloneSubstitute(f, t->op, b);
        ExprNode* fa = ExprCloneSubstitute(f, t->op, a);
        ExprNode* r = bin(OpSub, mul(fb, derive(e, b)), mul(fa, derive(e, a)));
        if (t->op != e.DiffLetter) {
            ExprNode* integral = ExprClone(n);
            ExprFree(integral->left->left);
            integral->left->left = derive(e, f);
            integral->aux = ExprContainsOp(integral->left->left, t->op) ? 0 : -1;
            if (integral->aux == 0) {
                for (int l = OpLetterAt; l <= OpLetterZ; ++l) {
                    if (l != t->op && ExprContainsOp(integral->left->left, l)) {
                        integral->aux = l;
                        break;
                    }
                }
            }
            r = bin(OpAdd, r, integral);
        }
        return fill(out, r);
    }
    return false;
}

bool FormulaEngine::Derive(const ExprNode* n, ExprNode* out) {
    if (deriveDepth == 0) noRuleSeen = false;
    ++deriveDepth;
    deriveNode(n, out);
    --deriveDepth;
    return !noRuleSeen;
}

void FormulaEngine::deriveNode(const ExprNode* n, ExprNode* out) {
    ExprInit(out, OpConst, 0);
    if (!n) return;
    if (hasNoDerivative(*this, n)) {
        noRuleSeen = true;
        return;
    }
    if (DeriveTrivial(*this, n, out)) return;
    deriveRule(n, out);
}

bool FormulaEngine::deriveRule(const ExprNode* n, ExprNode* out) {
    FormulaEngine& e = *this;
    const int op = n->op;
    const ExprNode* L = n->left;
    const ExprNode* u = n->right;
    auto du = [&] { return derive(e, u); };
    auto chain = [&](ExprNode* g) { return fill(out, mul(du(), g)); };
    auto quotient = [&](ExprNode* g) { return fill(out, bin(OpDiv, du(), g)); };
    auto negated = [&](bool ok) {
        ExprNegateInPlace(out);
        return ok;
    };
    switch (op) {
        case OpMul:
            return fill(out, bin(OpAdd, DeriveProduct(e, L, u), DeriveProduct(e, u, L)));
        case OpAdd:
        case OpSub:
        case KwJoin: {
            ExprNode* r = bin(op, derive(e, L), du());
            r->third = cp(n->third);
            r->fourth = cp(n->fourth);
            r->aux = n->aux;
            return fill(out, r);
        }
        case KwIfpos: {
            ExprNode* r = bin(op, derive(e, L), du());
            r->third = cp(n->third);
            r->fourth = cp(n->fourth);
            return fill(out, r);
        }
        case OpDiv:
            return fill(out, bin(OpDiv, DeriveQuotient(e, L, u), sq(cp(u))));
        case OpPow: {
            ExprNode* inner = bin(OpAdd, mul(du(), un(KwLn, cp(L))), mul(cp(u), bin(OpDiv, derive(e, L), cp(L))));
            return fill(out, mul(cp(n), inner));
        }
        case KwArctan:
        case KwArccot: {
            const bool ok = quotient(bin(OpAdd, num(1), sq(cp(u))));
            return op == KwArccot ? negated(ok) : ok;
        }
        case KwTan: return chain(BuildTrigDerivative(KwSec, nullptr, u));
        case KwCos: return negated(chain(un(KwSin, cp(u))));
        case KwExp: return chain(un(KwExp, cp(u)));
        case KwSinh: return chain(un(KwCosh, cp(u)));
        case KwCosh: return chain(un(KwSinh, cp(u)));
        case KwTanh: return chain(BuildTrigDerivative(KwSech, nullptr, u));
        case KwArccos:
        case KwArcsin: {
            ExprNode* g = new ExprNode;
            ExprSqrtOneMinusSquare(g, u);
            const bool ok = quotient(g);
            return op == KwArccos ? negated(ok) : ok;
        }
        case KwLn: return chain(ExprIntPower(-1, cp(u)));
        case KwAbs:
            if (ComplexEval) {  // DeriveComplexAbs: (Re u Re u' + Im u Im u') / |u|
                ExprNode* num1 = bin(OpAdd, mul(un(KwRe, cp(u)), un(KwRe, du())), mul(un(KwIm, cp(u)), un(KwIm, du())));
                return fill(out, bin(OpDiv, num1, un(KwAbs, cp(u))));
            }
            return chain(un(KwSgn, cp(u)));
        case KwSin: return chain(un(KwCos, cp(u)));
        case KwSec: return chain(BuildTrigDerivative(KwTan, un(KwSec, cp(u)), u));
        case KwCsc: return chain(BuildTrigDerivative(KwCot, un(KwCsc, cp(u)), u));
        case KwCot: return chain(BuildTrigDerivative(KwCsc, nullptr, u));
        case KwArg: {  // DeriveComplexArg: (Re u Im u' - Im u Re u') / |u|^2
            ExprNode* num1 = bin(OpSub, mul(un(KwRe, cp(u)), un(KwIm, du())), mul(un(KwIm, cp(u)), un(KwRe, du())));
            return fill(out, bin(OpDiv, num1, sq(un(KwAbs, cp(u)))));
        }
        case KwSgn:
        case KwFrac:
        case KwHvs:
        case KwFloor:
        case KwCeil: {
            ExprNode* slope = un(OpStepSlope, cp(u));
            slope->origin = static_cast<std::int16_t>(op);
            return chain(slope);
        }
        case KwLog: return quotient(mul(num(Ln10), cp(u)));
        case KwIter: {
            ExprNode* r = bin(OpIterProduct, du(), cp(u));
            r->third = cp(L);
            return fill(out, r);
        }
        case KwRoot: return chain(bin(OpDiv, cp(n), mul(cp(L), cp(u))));
        case KwMax:
        case KwMin: {
            ExprNode* r = bin(op == KwMax ? OpSelectNonNeg : OpSelectNeg, derive(e, L), du());
            r->third = bin(OpSub, cp(L), cp(u));
            return fill(out, r);
        }
        case KwSech: return chain(BuildTrigDerivative(KwTanh, un(KwSech, cp(u)), u));
        case KwCoth: return chain(BuildTrigDerivative(KwCsch, nullptr, u));
        case KwCsch: return chain(BuildTrigDerivative(KwCoth, un(KwCsch, cp(u)), u));
        case KwPowN: return chain(mul(cp(L), bin(KwPowN, bin(OpSub, cp(L), num(1)), cp(u))));
        case KwErf: return chain(mul(num(TwoOverSqrtPi), un(KwExp, mul(num(-1), sq(cp(u))))));
        case KwGamma: return chain(mul(bin(KwPsi, num(0), cp(u)), un(KwGamma, cp(u))));
        case KwGauss: return chain(mul(num(-1), mul(cp(u), un(KwGauss, cp(u)))));
        case KwCis:
            // d/du e^(iu) = i e^(iu)
            return chain(mul(ExprConstant(Complex(0, 1)), un(KwCis, cp(u))));
        case OpAbs2: {
            ExprNode* num1 = bin(OpAdd, mul(cp(L), derive(e, L)), mul(cp(u), du()));
            return fill(out, bin(OpDiv, num1, bin(OpAbs2, cp(L), cp(u))));
        }
        case OpArg2: {
            ExprNode* num1 = bin(OpSub, mul(cp(L), du()), mul(cp(u), derive(e, L)));
            return fill(out, bin(OpDiv, num1, bin(OpAdd, sq(cp(L)), sq(cp(u)))));
        }
        case OpPeriodic: {
            ExprNode* r = ExprLeaf(OpPeriodic);
            r->left = cp(L);
            r->third = cp(n->third);
            r->right = du();
            r->aux = n->aux;
            return fill(out, r);
        }
        case KwLamb: {
            ExprNode* w = bin(KwLamb, cp(L), cp(u));
            ExprNode* den = mul(cp(u), bin(OpAdd, num(1), bin(KwLamb, cp(L), cp(u))));
            return chain(bin(OpDiv, w, den));
        }
        case KwPsi: {
            const Real k = L ? L->value.re : 0;
            // PSI is computed up to a highest order (and 0 beyond): a derivative that needs a
            // higher one does not exist here.
            if (RoundToInt(k) + 1 >= static_cast<int>(std::tuple_size_v<PolygammaTables>) && dependsOnLetter(e, u)) {
                noRuleSeen = true;
                return true;
            }
            return chain(bin(KwPsi, num(k + 1), cp(u)));
        }
        case KwArgsinh: return quotient(un(KwSqrt, bin(OpAdd, sq(cp(u)), num(1))));
        case KwArgcosh:
            return quotient(mul(un(KwSqrt, bin(OpSub, cp(u), num(1))), un(KwSqrt, bin(OpAdd, cp(u), num(1)))));
        case KwArgtanh: {
            ExprNode* g = new ExprNode;
            ExprSqrtOneMinusSquare(g, u);
            return quotient(sq(g));
        }
        case KwArgcoth:
            return quotient(mul(num(-1), sq(un(KwSqrt, bin(OpSub, sq(cp(u)), num(1))))));
        case KwSqrt: return quotient(mul(num(2), un(KwSqrt, cp(u))));
        case OpSquare: return chain(mul(num(2), cp(u)));
        default:
            // No rule: the derivative is 0.
            return true;
    }
}

bool FormulaEngine::DeriveAndOptimize(const ExprNode* tree, int letter, ExprNode*& root) {
    DiffLetter = static_cast<std::int16_t>(letter);
    DeriveCode = 0;
    root = new ExprNode;
    {
        CopyBudget budget(MaxDerivativeNodes);
        const bool ruled = Derive(tree, root);
        if (!ruled || budget.exhausted()) {
            // No derivative, or too large to build: the caller gets the constant 0 and false.
            DeriveCode = ruled ? ErrOutOfLimits : ErrCannotDerive;
            ExprFree(root);
            root = ExprNumber(0);
            return false;
        }
    }
    if (OptimizeAfterCompile) {
        Optimize(root);
        ExprInvalidateIntegralCaches(root);
    }
    return true;
}

bool FormulaEngine::DeriveN(int n, const ExprNode* tree, ExprNode* node) {
    DeriveCode = 0;
    ExprNode* current = ExprClone(tree);
    for (int i = 0; i < n && current; ++i) {
        // Each order is built from the order before it, simplified and with its like terms
        // collected: unsimplified, the copies of the rules grow the trees of ordinary formulas
        // past any budget within a few orders. The budget holds each order on its own, so only
        // a tree that stays large fails.
        if (i > 0) {
            simplifyDerivative(current);
            if (ExprNode* collected = CollectTerms(current)) {
                ExprFree(current);
                current = collected;
            }
        }
        CopyBudget budget(MaxDerivativeNodes);
        ExprNode* next = new ExprNode;
        const bool ruled = Derive(current, next);
        ExprFree(current);
        current = next;
        if (!ruled || budget.exhausted()) {
            DeriveCode = ruled ? ErrOutOfLimits : ErrCannotDerive;
            ExprFree(current);
            return false;
        }
    }
    if (!current) current = ExprNumber(0);
    ExprAdopt(node, current);
    return true;
}

}  // namespace marlith
