#pragma once
// The scans of the zeros, extremes and intersections tools: a range cut into 101 equal
// subintervals, searched one subinterval after another from a counter that the tool keeps, so
// that each search goes on to the right of the last answer and, past the right end, starts again
// at the left end. Each subinterval is bracketed by the engine's bisection root finder with the
// search's own tolerance (the window's bisection tolerance is neither read nor changed).

#include <cstdint>
#include <limits>

#include "formula/core/expr_node.h"

namespace marlith {

class FormulaEngine;

// Subintervals of one scan and the counter's wrap.
constexpr int kScanSubintervals = 101;
// (b - a) * kScanStepFactor is the width of one subinterval.
constexpr Real kScanStepFactor = 0.009900990099009901L;
// A value below this counts as zero.
constexpr Real kSearchZero = 1e-16L;

struct SubintervalScan {
    Real start = 0;      // left end of subinterval 0
    Real step = 0;       // width of a subinterval
    Real tolerance = 0;  // the bisection stops at a bracket narrower than this
    // A sign change of the function is a root when |f| there is below this (infinite: always).
    Real crossingLimit = std::numeric_limits<Real>::infinity();
    // Where the function has no sign change, a root of the derivative is a root of the function
    // when |f| there is below this (a curve touching the axis); negative: not tried.
    Real touchingLimit = -1;
};

// Scans at most 101 subintervals of variable `variable` from `counter` (which advances past
// every subinterval scanned, wrapping from 101 to 0) for the first root of f that the scan
// accepts; `derivative` may be null. The variable keeps its value.
bool ScanSubintervals(FormulaEngine& e, ExprNode* f, ExprNode* derivative, int variable, const SubintervalScan& scan,
                      std::int16_t& counter, Real& root);

// Where one curve's extremes scan stands: the subinterval counter (0..101) and, for a locked
// interval, which end was shown last (-1 the left end, 0 scanning, 1 the right end).
struct ExtremeScanState {
    std::int16_t counter = 0;
    std::int16_t end = 0;
};

// The next zero of `derivative` over [a, b] (a sign change found by the bisection root finder,
// result 0) from the state; with `locked` the ends of the range take their turns before and
// after the interior ones (left end, interior left to right, right end, left end again). False
// when a whole round found nothing.
bool NextExtreme(FormulaEngine& e, ExprNode* derivative, int variable, Real a, Real b, bool locked, Real tolerance,
                 ExtremeScanState& state, Real& at);

}  // namespace marlith
