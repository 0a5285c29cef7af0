#pragma once
// The scans of the zeros, extremes and intersections tools: a range cut into 101 equal
// subintervals, searched one subinterval after another from a counter that the tool keeps, so
// that each search goes on to the right of the last answer and, past the right end, starts again
// at the left end. Each subinterval is bracketed by the rule of the engine's bisection root
// finder (FormulaEngine::BisectRootInPlace, on the scan's programs) with the search's own tolerance (the window's bisection tolerance is
// neither read nor changed).

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "formula/core/expr_node.h"
#include "formula/core/kept_layout.h"

namespace marlith {

class EvalProgram;
class FormulaEngine;
struct LoopControl;

// The flat program of one tree, kept from one search to the next while the tree is the one it
// was laid out from. A tool that searches again and again, one click after another, thus runs
// machine code from its second click on; a formula edited or compiled again since, even into the
// same memory, gets a new program.
using KeptProgram = KeptLayout;

// A tree that a search builds anew each time (a difference of two curves, its derivative), kept
// from one search to the next so that its program can be kept too: a new tree that is the kept
// one over again (the same operators, constants and links) hands every other field of its nodes
// (values, branch memory) to the kept nodes and is freed; any other takes the kept one's place.
class KeptTree {
public:
    ExprNode* Take(ExprTree fresh);

private:
    ExprTree tree_;
};

// The programs of a search: the function and its derivative.
struct SearchPrograms {
    KeptProgram function, slope;
};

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
// The same with the programs kept by the caller from one search to the next. With a loop, every
// run of a formula takes a step of its budget and then a key: S, or the budget spent, ends the
// scan with nothing found, the counter at the subinterval it was stopped in.
bool ScanSubintervals(FormulaEngine& e, ExprNode* f, ExprNode* derivative, int variable, const SubintervalScan& scan,
                      std::int16_t& counter, Real& root, SearchPrograms& programs, LoopControl* loop = nullptr);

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
// The same with the program kept by the caller; with a loop, as ScanSubintervals: S, or the
// budget spent, ends the scan with nothing found, the state at the subinterval it was stopped in.
bool NextExtreme(FormulaEngine& e, ExprNode* derivative, int variable, Real a, Real b, bool locked, Real tolerance,
                 ExtremeScanState& state, Real& at, KeptProgram& program, LoopControl* loop = nullptr);

}  // namespace marlith
