#include "plot2d/core/curve_searches.h"

#include <cmath>

#include "formula/core/eval_program.h"
#include "formula/core/formula_engine.h"

namespace marlith {

namespace {

// |f(x)| below the limit, f evaluated by its program.
bool SmallAt(FormulaEngine& e, EvalProgram& f, int variable, Real x, Real limit) {
    Real value = 0;
    return f.RunAt(e, variable, x, value) && std::fabs(value) < limit;
}

}  // namespace

bool ScanSubintervals(FormulaEngine& e, ExprNode* f, ExprNode* derivative, int variable, const SubintervalScan& scan,
                      std::int16_t& counter, Real& root) {
    if (!f) return false;
    const Real kept = e.GetParam(variable);
    // Each program is laid out once for the whole scan.
    EvalProgram function(f), slope(derivative);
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
    const Real h = (b - a) * kScanStepFactor;
    const Real kept = e.GetParam(variable);
    std::int16_t& k = state.counter;
    std::int16_t& end = state.end;
    EvalProgram slope(derivative);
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
