// Live constants and integral nodes: values that the evaluator recomputes from their children.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formula/core/rounding.h"
#include "base/text_helpers.h"

#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/kept_layout.h"

namespace marlith {

namespace {

// SimpsonIntegrateSteps for an integrand without branch memory: rows of steps sampled and summed
// inside its machine code where it has such code, else the row's steps one by one; the same
// operations in the same order either way (x + h 0.5 is x + h / 2, to the bit). The stop test
// runs after each row (a row's samples take microseconds) or, stepping, after each step.
template <class Stop>
bool SimpsonInRows(FormulaEngine& e, EvalProgram& program, int n, Real a, Real b, int count, Stop&& stop, Real& out,
                   FormulaEngine::LastSample* last) {
    constexpr int kRowSteps = 64;
    EvalProgram::SimpsonRowState row{a, (b - a) / count, b, 0, 0};
    const Real h = row.h;
    bool ok = true, running = true, started = false;
    if (last && last->valid && std::memcmp(&last->at, &a, 10) == 0) {
        // (the first sample as the last integral left it; the parameter as that sample leaves it)
        row.f0 = last->value;
        e.Params.values[static_cast<std::size_t>(n)] = Complex(a, 0);
        started = true;
    }
    if (last) last->valid = false;
    for (int first = 1; first <= count && ok && running;) {
        const int steps = std::min(kRowSteps, count - first + 1);
        const std::int64_t endStep = first + steps - 1 == count ? steps - 1 : -1;
        if (program.RunSimpsonRow(e, n, row, std::size_t(steps), endStep, !started)) {
            if (stop()) running = false;
        } else {
            if (!started) ok = program.RunAt(e, n, row.x, row.f0);
            for (int i = first; i < first + steps && ok && running; ++i) {
                const Real x1 = i == count ? b : row.x + h;
                Real fm = 0, f1 = 0;
                ok = program.RunAt(e, n, row.x + h / 2, fm) && program.RunAt(e, n, x1, f1);
                if (ok) {
                    row.sum += row.f0 + 4 * fm + f1;
                    row.f0 = f1;
                }
                row.x = x1;
                if (stop()) running = false;
            }
        }
        started = true;
        first += steps;
    }
    out = row.sum * h / 6;
    if (last && ok && running) *last = {true, row.x, row.f0};
    return ok && running;
}

}  // namespace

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
        if (lok && n->right && evalNode(n->fourth)) {
            ok = SimpsonIntegral(n->right, ParamIndexX, n->fourth ? n->fourth->value.re : 0,
                                 n->left ? n->left->value.re : 0, 40, v);
        }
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

bool FormulaEngine::SimpsonIntegral(ExprNode* tree, int n, Real a, Real b, Real density, Real& out) {
    out = 0;
    if (!tree) return false;
    // The integrand runs as a flat program, laid out once while its tree stays as it is (a curve
    // of integrals integrates the same tree at every point).
    if (integralDepth_ >= integrandPrograms_.size()) integrandPrograms_.push_back(std::make_unique<KeptLayout>());
    KeptLayout& kept = *integrandPrograms_[integralDepth_];
    EvalProgram& program = kept.For(tree);
    return simpsonIntegral(program, kept.Pure(), n, a, b, density, out);
}

bool FormulaEngine::simpsonIntegral(EvalProgram& program, bool pure, int n, Real a, Real b, Real density,
                                    Real& out, LastSample* last) {
    out = 0;
    const Real steps = std::fabs(b - a) * density;
    std::int64_t count = 32767;
    int subIntervals = 0;
    if (steps < 40000) {
        // RoundToInt of a number in [0, 40000), inline: nearest, a half down
        std::int64_t nearest = NearestInt64(steps);
        if (static_cast<Real>(nearest) - steps == Real(0.5)) --nearest;
        count = std::clamp<std::int64_t>(nearest, 1, 32767);
        subIntervals = static_cast<int>(count);
    } else {
        // The rule's own count of sub-intervals: the same number but where the step count is out of range.
        subIntervals = std::clamp(RoundToInt(steps), 1, 32767);
    }
    if (!spendLoopSteps(2 * count + 1)) return false;
    auto stop = [this] { return StopRequested && StopRequested(); };
    ++integralDepth_;
    // (an integrand without branch memory is sampled in rows of steps, inside its machine code)
    auto integrand = [this, &program, n](Real x, Real& value) { return program.RunAt(*this, n, x, value); };
    const bool ok = pure && !ComplexEval ? SimpsonInRows(*this, program, n, a, b, subIntervals, stop, out, last)
                                         : SimpsonIntegrateSteps(integrand, a, b, subIntervals, stop, out);
    --integralDepth_;
    return ok;
}

bool FormulaEngine::EvalIntegral(ExprNode* n) {
    const ExprNode* range = n->right;
    if (!range) return false;
    return EvalIntegral(n, range->value.re, range->value.im, nullptr, false);
}

bool FormulaEngine::EvalIntegral(ExprNode* n, Real a, Real b, EvalProgram* integrand, bool pure, LastSample* last) {
    ExprNode* bound = n->left;
    const ExprNode* range = n->right;
    if (!bound || !range || !bound->left || !bound->right || !IsLetterCode(bound->right->op)) return false;
    if (n->aux == -1) {
        // The integrand does not depend on the integration letter.
        if (!evalNode(bound->left)) return false;
        n->value = Complex((b - a) * bound->left->value.re, 0);
        return true;
    }
    if (!n->third) n->third = ExprNumber(0);
    if (!n->fourth) n->fourth = ExprNumber(0);
    const Real density = range->aux < 1 ? 40 : range->aux;
    const int letter = bound->right->op - OpLetterAt;
    Complex& param = Params.values[static_cast<std::size_t>(letter)];
    const Real kept = param.re;
    Complex& bounds = n->third->value;
    Real& cached = n->fourth->value.re;
    const bool usable = n->aux == 0;
    const auto simpson = [&](Real from, Real to, Real& out) {
        return integrand ? simpsonIntegral(*integrand, pure, letter, from, to, density, out, last)
                         : SimpsonIntegral(bound->left, letter, from, to, density, out);
    };
    Real piece = 0;
    bool ok;
    if (usable && std::fabs(bounds.re - a) < Tolerance) {
        ok = simpson(bounds.im, b, piece);
        cached += piece;
        bounds.im = b;
    } else if (usable && std::fabs(bounds.im - b) < Tolerance) {
        ok = simpson(a, bounds.re, piece);
        cached += piece;
        bounds.re = a;
    } else {
        ok = simpson(a, b, piece);
        cached = piece;
        bounds = Complex(a, b);
    }
    param.re = kept;
    n->value = Complex(cached, 0);
    if (!ok) {
        // A failed or stopped integration leaves a cache that no later call takes.
        ExprInvalidateIntegralCache(n);
        return false;
    }
    return true;
}

int FormulaEngine::BisectRoot(ExprNode* tree, int n, Real a, Real& x, Real b) {
    return BisectRoot(tree, n, a, x, b, BisectTolerance);
}

int FormulaEngine::BisectRoot(ExprNode* tree, int n, Real a, Real& x, Real b, Real tolerance) {
    // Up to a hundred evaluations of one tree: its flat program runs them.
    EvalProgram program(tree);
    return BisectRoot(program, n, a, x, b, tolerance);
}

int FormulaEngine::BisectRoot(EvalProgram& program, int n, Real a, Real& x, Real b, Real tolerance) {
    const Real kept = GetParam(n);
    const int result = BisectRootInPlace(program, n, a, x, b, tolerance);
    SetParam(n, kept);
    return result;
}

int FormulaEngine::BisectRootInPlace(EvalProgram& program, int n, Real a, Real& x, Real b, Real tolerance,
                                     const std::function<bool()>& stop) {
    Real fa = 0, fb = 0, fx = 0;
    const auto stopped = [&stop] { return stop && stop(); };
    if (!program.RunAt(*this, n, a, fa)) {
        if (stopped()) return 1;
        program.RunAt(*this, n, b, fb);
        stopped();
        return 1;
    }
    if (stopped()) return 1;
    if (std::fabs(fa) < Epsilon) return x = a, 0;
    const bool atB = program.RunAt(*this, n, b, fb);
    if (stopped() || !atB) return 1;
    if (std::fabs(fb) < Epsilon) return x = b, 0;
    const bool aPositive = fa > 0;
    if ((fb > 0) == aPositive) return 104;
    // Each side of the sign test moves its own end and halves from there ((a + b) / 2 with the
    // moved end, the same sums): only the end that moved is written back, and the next midpoint
    // is not computed for both sides first.
    Real mid = (a + b) / 2;
    for (int halvings = 0;;) {
        const bool atMid = program.RunAt(*this, n, mid, fx);
        if (stopped() || !atMid) return x = mid, 1;
        ++halvings;
        if ((fx > 0) == aPositive) {
            a = mid;
            if (b - a < tolerance || halvings >= 101) break;
            mid = (mid + b) / 2;
        } else {
            b = mid;
            if (b - a < tolerance || halvings >= 101) break;
            mid = (a + mid) / 2;
        }
    }
    x = mid;
    return std::fabs(fx) > BisectZeroLimit ? 2 : 0;
}

bool FormulaEngine::FindCrossings(const ExprNode* f, const ExprNode* g, Real a, Real b, Real* out, int& count,
                                  int m, int n) {
    // The search's own tolerance; later bisections get the window's tolerance back.
    const Real kept = BisectTolerance;
    BisectTolerance = Epsilon * (b - a);
    ExprTree difference(ExprBinary(OpSub, ExprClone(f), ExprClone(g)));
    const int capacity = count;
    count = 0;
    if (m < 1) {
        BisectTolerance = kept;
        return false;
    }
    const Real h = (b - a) / m;
    Real x = a;
    for (int i = 0; i < m && count < capacity; ++i) {
        Real root = 0;
        // A root on the border of two steps is found at the end of one and the start of the next.
        if (BisectRoot(difference.get(), n, x, root, x + h) == 0 &&
            (count == 0 || std::fabs(root - out[count - 1]) > 2 * BisectTolerance)) {
            out[count++] = root;
        }
        x += h;
    }
    BisectTolerance = kept;
    return count > 0;
}

}  // namespace marlith
