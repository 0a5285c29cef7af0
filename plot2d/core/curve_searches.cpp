#include "plot2d/core/curve_searches.h"

#include <cmath>
#include <cstring>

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

// Appends the tree's shape: every node's address and operator in the layout's order of visits,
// a constant's value and mode as well, a mark for each missing link.
void AppendShape(const ExprNode* n, std::vector<std::uintptr_t>& out) {
    if (!n) {
        out.push_back(0);
        return;
    }
    out.push_back(reinterpret_cast<std::uintptr_t>(n));
    out.push_back(static_cast<std::uintptr_t>(static_cast<std::uint16_t>(n->op)));
    if (n->op == OpConst) {
        std::uint64_t bits[2] = {0, 0};
        static_assert(sizeof(Real) <= sizeof bits);
        std::memcpy(bits, &n->value.re, sizeof(Real));
        out.push_back(bits[0]);
        out.push_back(bits[1] & 0xffff);  // the sign and exponent of an 80-bit value
        out.push_back(n->value.im == 0 ? 0 : 1);
        out.push_back(static_cast<std::uint32_t>(n->aux));
    }
    AppendShape(n->left, out);
    AppendShape(n->right, out);
    AppendShape(n->third, out);
    AppendShape(n->fourth, out);
}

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

KeptProgram::KeptProgram() : program_(std::make_unique<EvalProgram>()) {}
KeptProgram::~KeptProgram() = default;

EvalProgram& KeptProgram::For(ExprNode* tree) {
    std::vector<std::uintptr_t> shape;
    shape.reserve(shape_.size());
    AppendShape(tree, shape);
    if (!built_ || shape != shape_) {
        program_->Build(tree);
        shape_ = std::move(shape);
        built_ = true;
    }
    return *program_;
}

bool ScanSubintervals(FormulaEngine& e, ExprNode* f, ExprNode* derivative, int variable, const SubintervalScan& scan,
                      std::int16_t& counter, Real& root) {
    SearchPrograms programs;
    return ScanSubintervals(e, f, derivative, variable, scan, counter, root, programs);
}

bool ScanSubintervals(FormulaEngine& e, ExprNode* f, ExprNode* derivative, int variable, const SubintervalScan& scan,
                      std::int16_t& counter, Real& root, SearchPrograms& programs) {
    if (!f) return false;
    const Real kept = e.GetParam(variable);
    // Each program is laid out once for the whole scan, or kept from the last one.
    EvalProgram& function = programs.function.For(f);
    EvalProgram& slope = programs.slope.For(derivative);
    bool found = false;
    for (int scanned = 0; scanned < kScanSubintervals && !found; ++scanned) {
        const Real lo = scan.start + Real(counter) * scan.step, hi = lo + scan.step;
        Real x = lo;
        if (e.BisectRoot(function, variable, lo, x, hi, scan.tolerance) == 0) {
            found = std::isinf(scan.crossingLimit) || SmallAt(e, function, variable, x, scan.crossingLimit);
        } else if (derivative && scan.touchingLimit >= 0 &&
                   e.BisectRoot(slope, variable, lo, x, hi, scan.tolerance) == 0) {
            found = SmallAt(e, function, variable, x, scan.touchingLimit);
        }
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
                 ExtremeScanState& state, Real& at, KeptProgram& program) {
    const Real h = (b - a) * kScanStepFactor;
    const Real kept = e.GetParam(variable);
    std::int16_t& k = state.counter;
    std::int16_t& end = state.end;
    EvalProgram& slope = program.For(derivative);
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
            if (derivative && e.BisectRoot(slope, variable, lo, x, lo + h, tolerance) == 0) {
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
