#include "plot2d/core/curve_searches.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "document/core/loop_control.h"
#include "formula/core/constants.h"
#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"
#include "formula/core/token_codes.h"

namespace marlith {

namespace {

// |f(x)| below the limit, f evaluated by its program.
bool SmallAt(FormulaEngine& e, EvalProgram& f, int variable, Real x, Real limit) {
    Real value = 0;
    return f.RunAt(e, variable, x, value) && std::fabs(value) < limit;
}

// The test a scan asks after each run of a formula: with a loop, a step of its budget and a key;
// S or a spent budget stops the scan, and the test keeps answering so.
class ScanStop {
public:
    explicit ScanStop(LoopControl* loop) {
        if (loop)
            test_ = [this, loop] {
                if (!stopped_) stopped_ = !loop->Spend() || loop->Poll() == kStopKey;
                return stopped_;
            };
    }
    ScanStop(const ScanStop&) = delete;
    ScanStop& operator=(const ScanStop&) = delete;
    const std::function<bool()>& Test() const { return test_; }
    // The test asked now: false without a loop.
    bool Ask() const { return test_ && test_(); }
    bool Stopped() const { return stopped_; }

private:
    std::function<bool()> test_;
    bool stopped_ = false;
};

bool SameConstant(const Complex& a, const Complex& b) {
    return std::memcmp(&a.re, &b.re, 10) == 0 && std::memcmp(&a.im, &b.im, 10) == 0;
}

// Whether two trees have the same operators and constants over the same links: what a program
// is laid out from (the other nodes' aux, their branch memory among others, is copied over).
bool SameTree(const ExprNode* a, const ExprNode* b) {
    if (!a || !b) return a == b;
    if (a->op != b->op || a->origin != b->origin) return false;
    if (a->op == OpConst && (a->aux != b->aux || !SameConstant(a->value, b->value))) return false;
    return SameTree(a->left, b->left) && SameTree(a->right, b->right) && SameTree(a->third, b->third) &&
           SameTree(a->fourth, b->fourth);
}

// Copies every field but the links into the nodes of a tree from a tree of the same make.
void TakeMemory(ExprNode* to, const ExprNode* from) {
    if (!to) return;
    to->value = from->value;
    to->aux = from->aux;
    to->mark = from->mark;
    TakeMemory(to->left, from->left);
    TakeMemory(to->right, from->right);
    TakeMemory(to->third, from->third);
    TakeMemory(to->fourth, from->fourth);
}

}  // namespace

ExprNode* KeptTree::Take(ExprTree fresh) {
    if (tree_ && fresh && SameTree(tree_.get(), fresh.get())) {
        TakeMemory(tree_.get(), fresh.get());
    } else {
        tree_ = std::move(fresh);
    }
    return tree_.get();
}

bool ScanSubintervals(FormulaEngine& e, ExprNode* f, ExprNode* derivative, int variable, const SubintervalScan& scan,
                      std::int16_t& counter, Real& root) {
    SearchPrograms programs;
    return ScanSubintervals(e, f, derivative, variable, scan, counter, root, programs);
}

bool ScanSubintervals(FormulaEngine& e, ExprNode* f, ExprNode* derivative, int variable, const SubintervalScan& scan,
                      std::int16_t& counter, Real& root, SearchPrograms& programs, LoopControl* loop) {
    if (!f) return false;
    const Real kept = e.GetParam(variable);
    // Each program is laid out once for the whole scan, or kept from the last one.
    EvalProgram& function = programs.function.For(f);
    EvalProgram& slope = programs.slope.For(derivative);
    ScanStop stop(loop);
    const auto small = [&](Real x, Real limit) {
        const bool is = SmallAt(e, function, variable, x, limit);
        return !stop.Ask() && is;
    };
    bool found = false;
    for (int scanned = 0; scanned < kScanSubintervals && !found; ++scanned) {
        const Real lo = scan.start + Real(counter) * scan.step, hi = lo + scan.step;
        Real x = lo;
        if (e.BisectRootInPlace(function, variable, lo, x, hi, scan.tolerance, stop.Test()) == 0) {
            found = std::isinf(scan.crossingLimit) || small(x, scan.crossingLimit);
        } else if (!stop.Stopped() && derivative && scan.touchingLimit >= 0 &&
                   e.BisectRootInPlace(slope, variable, lo, x, hi, scan.tolerance, stop.Test()) == 0) {
            found = small(x, scan.touchingLimit);
        }
        if (stop.Stopped()) break;
        if (found) root = x;
        if (++counter >= kScanSubintervals) counter = 0;
    }
    e.SetParam(variable, kept);
    return found;
}

bool NextExtreme(FormulaEngine& e, ExprNode* derivative, int variable, Real a, Real b, bool locked, Real tolerance,
                 ExtremeScanState& state, Real& at) {
    KeptProgram program;
    return NextExtreme(e, derivative, variable, a, b, locked, tolerance, state, at, program);
}

bool NextExtreme(FormulaEngine& e, ExprNode* derivative, int variable, Real a, Real b, bool locked, Real tolerance,
                 ExtremeScanState& state, Real& at, KeptProgram& program, LoopControl* loop) {
    const Real h = (b - a) * kScanStepFactor;
    const Real kept = e.GetParam(variable);
    std::int16_t& k = state.counter;
    std::int16_t& end = state.end;
    EvalProgram& slope = program.For(derivative);
    ScanStop stop(loop);
    bool found = false;
    int scanned = 0;
    // Every pass of the loop either scans a subinterval or moves the end state on, so three
    // rounds of its states bound it.
    for (int pass = 0; scanned < kScanSubintervals && !found && pass < 4 * kScanSubintervals; ++pass) {
        if (locked && k == 0) {
            if (end < 0) {
                end = 0;
            } else if (end == 0) {
                end = -1;
                at = a;
                found = true;
            }
        }
        if (!found && end == 0 && k < kScanSubintervals) {
            const Real lo = a + Real(k) * h;
            Real x = lo;
            const bool root =
                derivative && e.BisectRootInPlace(slope, variable, lo, x, lo + h, tolerance, stop.Test()) == 0;
            if (stop.Stopped()) break;
            if (root) {
                at = x;
                found = true;
            }
            ++scanned;
            ++k;
        }
        if (k >= kScanSubintervals) {
            if (!locked) {
                k = 0;
            } else if (end < 1 && !found) {
                end = 1;
                at = b;
                found = true;
            } else if (end == 1) {
                k = 0;
                end = 0;
            }
        }
    }
    e.SetParam(variable, kept);
    return found;
}

}  // namespace marlith
