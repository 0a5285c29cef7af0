#include "document/core/numeric_integrals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "base/text_helpers.h"
#include "document/core/item_kinds.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/kept_layout.h"
#include "formula/core/params.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// Whether the loop can afford `steps` (a count that may exceed 64 bits as a product of counts).
bool affordable(const LoopControl& loop, Real steps) { return steps <= static_cast<Real>(loop.StepsLeft); }

// Steps of Simpson's rule sampled as one row (two samples a step).
constexpr std::int32_t kRowSteps = 64;

// sum plus the Simpson terms f0 + 4 f(mid) + f(right) of `steps` steps whose samples fs holds
// (mid, right, mid, right, ...), added one by one in order. Apart from its caller, whose sum lives
// across calls, the sum stays in a register from step to step, and so does each step's right
// sample, the next step's left one (an 80-bit load costs several additions).
[[gnu::noinline]] Real addSimpsonSteps(Real sum, Real f0, const Real* fs, std::int32_t steps) {
    for (std::int32_t j = 0; j < steps; ++j) {
        const Real f1 = fs[2 * j + 1];
        sum += f0 + 4 * fs[2 * j] + f1;
        f0 = f1;
    }
    return sum;
}

// Composite Simpson of the program in variable v over [a, b] in n steps. `whole`, when given, is
// the integrand of which f is a reduced copy: at a point where f fails it runs there too, so that
// the engine and the integrand's tree end as the integrand's own failure leaves them.
//
// `rows`: f's tree has no branch memory (`KeptLayout::PureTree`), so its samples may be taken a row of
// steps ahead of the sums and the budget: a step where the sums end early (a sample without
// value, no budget left) sets the variable back to the last sample the step by step rule takes,
// and runs the failing sample again, so that the engine ends as that rule leaves it. Such a pass
// polls one key per row, after its last step (a row's samples take a few microseconds, so S still
// stops at once): a poll at every step of a short integrand took longer than the step.
int simpson(FormulaEngine& e, LoopControl& loop, EvalProgram& f, int v, std::int32_t n, Real a, Real b, Real& out,
            EvalProgram* whole = nullptr, bool rows = false) {
    const auto failAt = [&](Real x, bool ranPast) {
        Real unused = 0;
        if (whole) whole->RunAt(e, v, x, unused);
        else if (ranPast) f.RunAt(e, v, x, unused);
        return kIntegralUndefined;
    };
    const Real h = (b - a) / n;
    Real x0 = a, f0 = 0;
    if (rows) {
        Real xs[2 * kRowSteps], fs[2 * kRowSteps];
        std::uint8_t defined[2 * kRowSteps];
        bool jumpSeen = e.JumpSeen, started = false;
        Real sum = 0;
        for (std::int32_t first = 1; first <= n;) {
            const std::int32_t count = std::min(kRowSteps, n - first + 1);
            // The row's samples and sums inside the machine code, where it can take them all (the
            // first row's code takes the sample at a too where it can).
            EvalProgram::SimpsonRowState row{x0, h, b, sum, f0};
            const bool room = loop.StepsLeft >= count;
            const std::int64_t endStep = first + count - 1 == n ? count - 1 : -1;
            bool ran = !started && room && f.RunSimpsonRow(e, v, row, std::size_t(count), endStep, true);
            if (!started && !ran) {
                if (!f.RunAt(e, v, x0, f0)) return failAt(x0, false);
                jumpSeen = e.JumpSeen;
                row.f0 = f0;
            }
            started = true;
            if (ran || (room && f.RunSimpsonRow(e, v, row, std::size_t(count), endStep))) {
                sum = row.sum;
                f0 = row.f0;
                x0 = row.x;
                loop.StepsLeft -= count;
            } else {
                const Real half = h * Real(0.5);
                Real x = x0;
                for (std::int32_t j = 0; j < count; ++j) {
                    xs[2 * j] = x + half;
                    x = first + j == n ? b : x + h;
                    xs[2 * j + 1] = x;
                }
                f.RunRow(e, v, xs, std::size_t(2 * count), fs, defined);
                e.JumpSeen = jumpSeen;
                // The steps the step by step rule completes: up to the first whose budget runs out
                // (its step taken before its samples are read) or whose sample has no value.
                std::int32_t good = 0;
                while (good < count && (defined[2 * good] & defined[2 * good + 1] & EvalProgram::RowDefined)) ++good;
                const std::int64_t budget = std::max<std::int64_t>(loop.StepsLeft, 0);
                const std::int32_t steps = budget < good ? std::int32_t(budget) : good;
                if (steps > 0) {
                    sum = addSimpsonSteps(sum, f0, fs, steps);
                    f0 = fs[2 * steps - 1];
                    x0 = xs[2 * steps - 1];
                }
                loop.StepsLeft -= steps;
                if (steps < count) {
                    if (budget <= good) {
                        e.SetParam(v, x0);
                        return kTooManySteps;
                    }
                    --loop.StepsLeft;  // the failing step was taken
                    const std::int32_t j = steps;
                    return failAt(defined[2 * j] & EvalProgram::RowDefined ? xs[2 * j + 1] : xs[2 * j], true);
                }
            }
            first += count;
            // The variable holds the row's last sample, where the step by step rule stops too.
            if (loop.Poll() == kStopKey) {
                out = sum * h / 6;
                return kStopKey;
            }
        }
        out = sum * h / 6;
        return 0;
    }
    if (!f.RunAt(e, v, x0, f0)) return failAt(x0, false);
    Real sum = 0;
    int key = 0;
    for (std::int32_t i = 1; i <= n && key != kStopKey; ++i) {
        if (!loop.Spend()) return kTooManySteps;
        const Real xm = x0 + h * Real(0.5);
        const Real x1 = i == n ? b : x0 + h;
        Real fm = 0, f1 = 0;
        if (!f.RunAt(e, v, xm, fm)) return failAt(xm, false);
        if (!f.RunAt(e, v, x1, f1)) return failAt(x1, false);
        sum += f0 + 4 * fm + f1;
        x0 = x1;
        f0 = f1;
        key = loop.Poll();
    }
    out = sum * h / 6;
    return key == kStopKey ? kStopKey : 0;
}

// ---- parts of an integrand that stay fixed along the inner variable ----
//
// While the inner sums run the outer variable holds one value, so a part of the integrand that
// reads the outer variable but not the inner one (cos t in r cos t) has one value along the whole
// pass. Such parts are worked out once per pass, with the same routines on the same 80-bit values,
// and the inner samples read the value from a letter the integrand does not use. Only integrands
// of arithmetic and the smooth elementary functions (`KeptLayout::PureTree`) are reduced: none of
// their operations keeps branch memory or reads anything but its operands, so a part's value is
// the one it has inside the whole formula.

// The routines worth working out once: a part of sums and products alone costs about what reading
// its letter costs.
bool callsRoutine(const ExprNode* n) {
    if (!n) return false;
    switch (n->op) {
        case KwSin: case KwCos: case KwExp: case KwLn: case KwSqrt: case KwSinh: case KwCosh: case KwTanh:
        case KwArctan:
            return true;
        default: return callsRoutine(n->left) || callsRoutine(n->right) || callsRoutine(n->third) || callsRoutine(n->fourth);
    }
}

// Whether a program's samples may be taken a row ahead (simpson's `rows`).
bool samplesInRows(const FormulaEngine& e, const EvalProgram& f) {
    return f.IsFlat() && !e.ComplexEval && KeptLayout::PureTree(f.Tree());
}

void lettersIn(const ExprNode* n, std::array<bool, ParamCount>& used) {
    if (!n) return;
    if (n->op >= OpLetterAt && n->op <= OpLetterZ) used[std::size_t(n->op - OpLetterAt)] = true;
    lettersIn(n->left, used);
    lettersIn(n->right, used);
    lettersIn(n->third, used);
    lettersIn(n->fourth, used);
}

class OuterInvariants {
public:
    // Reduces a copy of f for inner variable `inner` and outer variable `outer`; Active() is
    // false when nothing of f can be worked out once per pass.
    OuterInvariants(FormulaEngine& e, ExprNode* f, int inner, int outer) : e_(e), inner_(inner), outer_(outer) {
        if (!f || e.ComplexEval || !KeptLayout::PureTree(f)) return;
        lettersIn(f, used_);
        used_[std::size_t(inner)] = used_[std::size_t(outer)] = true;
        used_[std::size_t(OpLetterE - OpLetterAt)] = used_[std::size_t(OpLetterI - OpLetterAt)] = true;
        reduced_.reset(reduce(f));
        if (parts_.empty()) return;
        program_.Build(reduced_.get());
    }
    ~OuterInvariants() {
        for (const Part& p : parts_) e_.Params.values[std::size_t(p.letter)] = p.saved;
    }
    OuterInvariants(const OuterInvariants&) = delete;
    OuterInvariants& operator=(const OuterInvariants&) = delete;

    bool Active() const { return !parts_.empty(); }
    // With the outer variable set: the parts' values into their letters. False when a part has no
    // real value here; that pass then runs the whole integrand.
    bool Prepare() {
        for (Part& p : parts_) {
            if (!p.program->Run(e_)) return false;
            const Complex v = p.tree->value;
            if (v.im != 0 || std::signbit(v.im)) return false;
            e_.SetParam(p.letter, v.re);
        }
        return true;
    }
    EvalProgram& Program() { return program_; }

private:
    struct Part {
        int letter = 0;
        Complex saved;
        ExprTree tree;
        std::unique_ptr<EvalProgram> program;
    };

    static constexpr std::size_t kMostParts = 6;

    bool reads(const ExprNode* n, int letter) const {
        if (!n) return false;
        return n->op == OpLetterAt + letter || reads(n->left, letter) || reads(n->right, letter) ||
               reads(n->third, letter) || reads(n->fourth, letter);
    }
    int spareLetter() {
        for (int k = ParamCount - 1; k >= 1; --k)
            if (!used_[std::size_t(k)]) {
                used_[std::size_t(k)] = true;
                return k;
            }
        return -1;
    }
    // A copy of n in which the largest parts that read the outer variable and not the inner one,
    // and call a routine, are letters.
    ExprNode* reduce(const ExprNode* n) {
        if (!n) return nullptr;
        const bool leaf = !n->left && !n->right && !n->third && !n->fourth;
        if (!leaf && parts_.size() < kMostParts && reads(n, outer_) && !reads(n, inner_) && callsRoutine(n)) {
            const int letter = spareLetter();
            if (letter >= 0) {
                Part p;
                p.letter = letter;
                p.saved = e_.Params.values[std::size_t(letter)];
                p.tree.reset(ExprClone(n));
                p.program = std::make_unique<EvalProgram>(p.tree.get());
                parts_.push_back(std::move(p));
                return ExprLeaf(OpLetterAt + letter);
            }
        }
        ExprNode* c = new ExprNode(*n);
        c->left = reduce(n->left);
        c->right = reduce(n->right);
        c->third = reduce(n->third);
        c->fourth = reduce(n->fourth);
        return c;
    }

    FormulaEngine& e_;
    int inner_, outer_;
    std::array<bool, ParamCount> used_{};
    std::vector<Part> parts_;
    ExprTree reduced_;
    EvalProgram program_;
};

// Nested Simpson of the program (see DoubleIntegral); the inner passes run `fixed`'s reduced
// integrand where it has one.
int nestedSimpson(FormulaEngine& e, LoopControl& loop, EvalProgram& whole, int inner, int outer, const SimpsonGrid& g,
                  Real& out, OuterInvariants* fixed = nullptr) {
    const SimpsonRange& in = g.Inner;
    const bool wholeInRows = samplesInRows(e, whole);
    const auto pass = [&](Real& value) {
        if (fixed && fixed->Prepare())
            return simpson(e, loop, fixed->Program(), inner, in.Count, in.From, in.To, value, &whole, true);
        return simpson(e, loop, whole, inner, in.Count, in.From, in.To, value, nullptr, wholeInRows);
    };
    const Real r = g.Outer.From, s = g.Outer.To;
    const std::int32_t nw = g.Outer.Count;
    const Real h = (s - r) / nw;
    Real w0 = r, F0 = 0, sum = 0;
    e.SetParam(outer, w0);
    int code = pass(F0);
    if (code == kStopKey) {
        out = 0;
        return kStopKey;
    }
    if (code != 0) return code;
    for (std::int32_t i = 1; i <= nw; ++i) {
        if (!loop.Spend()) return kTooManySteps;
        Real Fm = 0, F1 = 0;
        const Real w1 = i == nw ? s : w0 + h;
        e.SetParam(outer, w0 + h * Real(0.5));
        code = pass(Fm);
        if (code == 0) {
            e.SetParam(outer, w1);
            code = pass(F1);
        }
        if (code == kStopKey) break;  // stopped inside the step: the step is not counted
        if (code != 0) return code;
        sum += F0 + 4 * Fm + F1;
        w0 = w1;
        F0 = F1;
        if (loop.Poll() == kStopKey) {
            code = kStopKey;
            break;
        }
    }
    out = sum * h / 6;
    return code;
}

int checkCount(std::int32_t n) { return n < 1 ? kBadCount : 0; }

int checkGrid(const LoopControl& loop, const SimpsonGrid& g) {
    if (checkCount(g.Inner.Count) || checkCount(g.Outer.Count)) return kBadCount;
    const Real nu = g.Inner.Count, nw = g.Outer.Count;
    return affordable(loop, (2 * nw + 1) * nu + nw) ? 0 : kTooManySteps;
}

// A copy of tree in which X, Y and Z (those given) are replaced at once by copies of by[0..2],
// so that a replacement holding one of these letters is not replaced again.
ExprNode* cloneSubstituteXYZ(const ExprNode* tree, const ExprNode* const by[3]) {
    if (!tree) return nullptr;
    for (int k = 0; k < 3; ++k)
        if (by[k] && tree->op == OpLetterX + k) return ExprClone(by[k]);
    ExprNode* c = new ExprNode(*tree);
    c->left = cloneSubstituteXYZ(tree->left, by);
    c->right = cloneSubstituteXYZ(tree->right, by);
    c->third = cloneSubstituteXYZ(tree->third, by);
    c->fourth = cloneSubstituteXYZ(tree->fourth, by);
    return c;
}

bool hasTrees(const PlotItem& item, int first, int count) {
    for (int k = first; k < first + count; ++k)
        if (!item.Trees[std::size_t(k)]) return false;
    return true;
}

ExprNode* tree(const PlotItem& item, int k) { return item.Trees[std::size_t(k)].get(); }

// Optimises a built integrand; its copied integral nodes then cache nothing.
ExprTree finish(FormulaEngine& e, ExprNode* integrand) {
    e.Optimize(integrand);
    ExprInvalidateIntegralCaches(integrand);
    return ExprTree(integrand);
}

// Owners of the three trees of a built vector.
struct TripleOwner {
    ExprTriple t;
    TripleOwner() = default;
    TripleOwner(const TripleOwner&) = delete;
    TripleOwner& operator=(const TripleOwner&) = delete;
    ~TripleOwner() {
        ExprFree(t.x);
        ExprFree(t.y);
        ExprFree(t.z);
    }
};

// The partial derivatives in T and U of the surface's trees 0..2; false (code set) when one
// cannot be formed.
bool surfaceTangents(FormulaEngine& e, const PlotItem& surface, TripleOwner& rt, TripleOwner& ru, int& code) {
    ExprNode** t[3] = {&rt.t.x, &rt.t.y, &rt.t.z};
    ExprNode** u[3] = {&ru.t.x, &ru.t.y, &ru.t.z};
    for (int k = 0; k < 3; ++k) {
        if (!e.DeriveAndOptimize(tree(surface, k), OpLetterT, *t[k]) ||
            !e.DeriveAndOptimize(tree(surface, k), OpLetterU, *u[k])) {
            code = e.DeriveCode ? e.DeriveCode : ErrCannotDerive;
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- kernels on trees ----

int IntegrateOverInterval(FormulaEngine& e, LoopControl& loop, ExprNode* f, int v, Real a, Real b, std::int32_t n,
                          IntervalSums& out) {
    if (checkCount(n)) return kBadCount;
    if (!loop.CanAfford(n)) return kTooManySteps;
    out = IntervalSums();
    if (!f) return 0;  // undefined everywhere
    EvalProgram program(f);
    // Sums of the defined samples, and which sums met an undefined one.
    Real left = 0, mid = 0, right = 0, trap = 0, simp = 0, rand = 0;
    bool okLeft = true, okMid = true, okRight = true, okRand = true;
    const Real h = (b - a) / n;
    Real x0 = a, f0 = 0;
    bool d0 = program.RunAt(e, v, x0, f0);
    // One step's sums from its samples at the right end, the random point and the midpoint.
    const auto add = [&](Real f1, bool d1, Real fr, bool dr, Real fm, bool dm) {
        if (d0) left += f0;
        if (dm) mid += fm;
        if (d1) right += f1;
        if (dr) rand += fr;
        if (d0 && d1) trap += f0 + f1;
        if (d0 && dm && d1) simp += f0 + 4 * fm + f1;
        okLeft &= d0;
        okMid &= dm;
        okRight &= d1;
        okRand &= dr;
        f0 = f1;
        d0 = d1;
    };
    int key = 0;
    std::int32_t i = 1;
    if (samplesInRows(e, program)) {
        // A row of steps sampled at once, in the step by step order (right end, random point,
        // midpoint), the random points drawn in that order too; the sums, the budget and the key
        // poll then go step by step. A stop inside a row sets the variable back to the stopping
        // step's midpoint, where the step by step loop leaves it (the generator has drawn the
        // rest of the row's points).
        Real xs[3 * kRowSteps], fs[3 * kRowSteps];
        std::uint8_t defined[3 * kRowSteps];
        while (i <= n && key != kStopKey) {
            const std::int32_t count = std::min(kRowSteps, n - i + 1);
            if (loop.StepsLeft < count) break;  // the steps below meet the end of the budget
            Real x = x0;
            for (std::int32_t j = 0; j < count; ++j) {
                const Real x1 = i + j == n ? b : x + h;
                xs[3 * j] = x1;
                xs[3 * j + 1] = x + h * RandomBetween(0, 1);
                xs[3 * j + 2] = (x + x1) / 2;
                x = x1;
            }
            const bool jumpSeen = e.JumpSeen;
            program.RunRow(e, v, xs, std::size_t(3 * count), fs, defined);
            std::uint8_t all = 0;
            for (std::int32_t j = 0; j < 3 * count; ++j) all |= defined[j];
            e.JumpSeen = jumpSeen || (all & EvalProgram::RowJumped) != 0;
            for (std::int32_t j = 0; j < count; ++j) {
                --loop.StepsLeft;
                add(fs[3 * j], defined[3 * j] & EvalProgram::RowDefined, fs[3 * j + 1],
                    defined[3 * j + 1] & EvalProgram::RowDefined, fs[3 * j + 2],
                    defined[3 * j + 2] & EvalProgram::RowDefined);
                x0 = xs[3 * j];
                ++i;
                key = loop.Poll();
                if (key == kStopKey) {
                    if (j + 1 < count) e.SetParam(v, xs[3 * j + 2]);
                    break;
                }
            }
        }
    }
    for (; i <= n && key != kStopKey; ++i) {
        if (!loop.Spend()) return kTooManySteps;
        const Real x1 = i == n ? b : x0 + h;
        const Real xm = (x0 + x1) / 2;
        const Real xr = x0 + h * RandomBetween(0, 1);
        Real f1 = 0, fr = 0, fm = 0;
        const bool d1 = program.RunAt(e, v, x1, f1);
        const bool dr = program.RunAt(e, v, xr, fr);
        const bool dm = program.RunAt(e, v, xm, fm);
        add(f1, d1, fr, dr, fm, dm);
        x0 = x1;
        key = loop.Poll();
    }
    out.Values = {left * h, mid * h, right * h, trap * h * Real(0.5), simp * h / 6, rand * h};
    out.Defined = {okLeft, okMid, okRight, okLeft && okRight, okLeft && okMid && okRight, okRand};
    for (int k = 0; k < kIntervalSumCount; ++k)
        if (!out.Defined[std::size_t(k)]) out.Values[std::size_t(k)] = 0;
    return key == kStopKey ? kStopKey : 0;
}

int IntegrateInVariable(FormulaEngine& e, LoopControl& loop, ExprNode* f, int v, const SimpsonRange& range,
                        Real& out) {
    if (checkCount(range.Count)) return kBadCount;
    if (!loop.CanAfford(range.Count)) return kTooManySteps;
    if (!f) return kIntegralUndefined;
    EvalProgram program(f);
    return simpson(e, loop, program, v, range.Count, range.From, range.To, out, nullptr, samplesInRows(e, program));
}

int DoubleIntegral(FormulaEngine& e, LoopControl& loop, ExprNode* f, int inner, int outer, const SimpsonGrid& grid,
                   Real& out) {
    if (const int code = checkGrid(loop, grid)) return code;
    if (!f) return kIntegralUndefined;
    EvalProgram program(f);
    OuterInvariants fixed(e, f, inner, outer);
    return nestedSimpson(e, loop, program, inner, outer, grid, out, fixed.Active() ? &fixed : nullptr);
}

int DoubleIntegralPolar(FormulaEngine& e, LoopControl& loop, const ExprNode* f, const SimpsonGrid& grid, Real& out) {
    if (const int code = checkGrid(loop, grid)) return code;
    if (!f) return kIntegralUndefined;
    ExprTree product(ExprBinary(OpMul, ExprLeaf(OpLetterR), ExprClone(f)));
    return DoubleIntegral(e, loop, product.get(), kVariableR, kVariableT, grid, out);
}

// ---- integrands of items ----

ExprTree ArcLengthIntegrand(FormulaEngine& e, const PlotItem& curve, int dimension, int& variable) {
    variable = curve.Type == kItemExplicit ? kVariableX : kVariableT;
    const bool space = dimension == 3;
    if (!hasTrees(curve, 4, space ? 3 : 2)) return nullptr;
    ExprTree zero(ExprNumber(0));
    return finish(e, ExprNorm3(tree(curve, 4), tree(curve, 5), space ? tree(curve, 6) : zero.get()));
}

ExprTree LineIntegrand(FormulaEngine& e, const PlotItem& field, const PlotItem& curve, int dimension) {
    const int d = dimension == 3 ? 3 : 2;
    if (!hasTrees(field, 0, d) || !hasTrees(curve, 0, d) || !hasTrees(curve, 4, d)) return nullptr;
    const ExprNode* by[3] = {tree(curve, 0), tree(curve, 1), d == 3 ? tree(curve, 2) : nullptr};
    TripleOwner F;
    F.t.x = cloneSubstituteXYZ(tree(field, 0), by);
    F.t.y = cloneSubstituteXYZ(tree(field, 1), by);
    if (d == 2) return finish(e, ExprSumOfProducts(F.t.x, tree(curve, 4), F.t.y, tree(curve, 5)));
    F.t.z = cloneSubstituteXYZ(tree(field, 2), by);
    return finish(e, ExprDot3(F.t, ExprTriple{tree(curve, 4), tree(curve, 5), tree(curve, 6)}));
}

ExprTree FluxIntegrand(FormulaEngine& e, const PlotItem& field, const PlotItem& surface, int& code) {
    code = 0;
    if (!hasTrees(field, 0, 3) || !hasTrees(surface, 0, 3)) return nullptr;
    TripleOwner rt, ru, normal, F;
    if (!surfaceTangents(e, surface, rt, ru, code)) return nullptr;
    ExprCross3(normal.t, rt.t, ru.t);
    const ExprNode* by[3] = {tree(surface, 0), tree(surface, 1), tree(surface, 2)};
    F.t.x = cloneSubstituteXYZ(tree(field, 0), by);
    F.t.y = cloneSubstituteXYZ(tree(field, 1), by);
    F.t.z = cloneSubstituteXYZ(tree(field, 2), by);
    return finish(e, ExprDot3(F.t, normal.t));
}

ExprTree SurfaceAreaIntegrand(FormulaEngine& e, const PlotItem& surface, int& inner, int& outer, int& code) {
    code = 0;
    switch (FormOf(surface.Type)) {
        case ItemForm::Height: {
            inner = kVariableX;
            outer = kVariableY;
            if (!hasTrees(surface, 4, 2)) return nullptr;
            ExprTree one(ExprNumber(1));
            return finish(e, ExprNorm3(tree(surface, 4), tree(surface, 5), one.get()));
        }
        case ItemForm::Cylindrical: {
            inner = kVariableR;
            outer = kVariableT;
            if (!hasTrees(surface, 4, 2)) return nullptr;
            ExprTree r(ExprLeaf(OpLetterR));
            ExprTree rfr(ExprBinary(OpMul, ExprLeaf(OpLetterR), ExprClone(tree(surface, 4))));
            return finish(e, ExprNorm3(rfr.get(), tree(surface, 5), r.get()));
        }
        case ItemForm::Patch: {
            inner = kVariableT;
            outer = kVariableU;
            if (!hasTrees(surface, 0, 3)) return nullptr;
            TripleOwner rt, ru, normal;
            if (!surfaceTangents(e, surface, rt, ru, code)) return nullptr;
            ExprCross3(normal.t, rt.t, ru.t);
            return finish(e, ExprNorm3(normal.t.x, normal.t.y, normal.t.z));
        }
        default:
            code = kBadItem;
            return nullptr;
    }
}

// ---- integrals of items ----

int ComputeArcLength(FormulaEngine& e, LoopControl& loop, const PlotItem& curve, int dimension, Real a, Real b,
                     std::int32_t n, IntervalSums& out) {
    int variable = kVariableT;
    ExprTree integrand = ArcLengthIntegrand(e, curve, dimension, variable);
    return IntegrateOverInterval(e, loop, integrand.get(), variable, a, b, n, out);
}

int ComputeLineIntegral(FormulaEngine& e, LoopControl& loop, const PlotItem& field, const PlotItem& curve,
                        int dimension, const SimpsonRange& range, Real& out) {
    ExprTree integrand = LineIntegrand(e, field, curve, dimension);
    return IntegrateInVariable(e, loop, integrand.get(), kVariableT, range, out);
}

int FluxIntegral(FormulaEngine& e, LoopControl& loop, const PlotItem& field, const PlotItem& surface,
                 const SimpsonGrid& grid, Real& out) {
    int code = 0;
    ExprTree integrand = FluxIntegrand(e, field, surface, code);
    if (code) return code;
    return DoubleIntegral(e, loop, integrand.get(), kVariableT, kVariableU, grid, out);
}

int SurfaceIntegral(FormulaEngine& e, LoopControl& loop, const PlotItem& surface, const SimpsonGrid& grid, Real& out) {
    int inner = kVariableT, outer = kVariableU, code = 0;
    ExprTree integrand = SurfaceAreaIntegrand(e, surface, inner, outer, code);
    if (code) return code;
    return DoubleIntegral(e, loop, integrand.get(), inner, outer, grid, out);
}

}  // namespace marlith
