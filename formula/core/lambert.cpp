#include <cmath>

#include "formula/core/complex_math.h"
#include "formula/core/constants.h"
#include "formula/core/rounding.h"
#include "base/text_helpers.h"

namespace marlith {

namespace {

// Above this (negative) argument the lower branch starts from its logarithmic expansion.
constexpr Real LowerBranchLogStart = 0.01;

constexpr Real kOneThird = static_cast<Real>(1.0 / 3.0);
constexpr Real kElevenOver72 = static_cast<Real>(11.0 / 72.0);

// Coefficients of W about the branch point -1/e in powers of sqrt(x + 1/e).
constexpr Real kBranchSeries[9] = {
    0,
    2.331643981597124160L,
    -1.812187885639363394L,
    1.936631114492359806L,
    -2.353551201881614485L,
    3.066858901050631747L,
    -4.175335600258176960L,
    5.858023729874774155L,
    -8.401032217523978218L,
};

// sqrt(2 (e x + 1)), 0 where rounding makes the radicand negative at the branch point.
Real BranchDistance(Real x) {
    const Real v = 2 * (EulerNumber * x + 1);
    return v > 0 ? std::sqrt(v) : 0;
}

Real BranchStart(Real p) { return ((p * kElevenOver72 - kOneThird) * p + 1) * p - 1; }

// At most 10 Halley steps from w; true once the step is below (|w| + 1) * Epsilon.
bool Halley(Real x, Real& w) {
    for (int step = 0; step < 10; ++step) {
        const Real e = std::exp(w);
        const Real f = w * e - x;
        const Real d = f / (e * (w + 1) - (w + 2) * f / (2 * (w + 1)));
        if (!std::isfinite(d)) return false;
        w -= d;
        if (std::fabs(d) < (std::fabs(w) + 1) * Epsilon) return true;
    }
    return false;
}

}  // namespace

bool FormulaArithmetic::LambertW(Complex x, Complex& out, Complex n) const {
    out = ComplexZero;
    // W is computed on real arguments only; a non-real argument has no value here.
    if (ComplexEval && (x.im != 0 || n.im != 0)) return false;
    return LambertPrincipal(x.re, out.re, RoundToInt(n.re));
}

bool FormulaArithmetic::LambertPrincipal(Real x, Real& out, int n) const {
    out = 0;
    if (n == -1) return LambertLower(x, out);
    if (n != 0 || std::isnan(x)) return false;
    if (std::fabs(x) < Epsilon) return true;
    const Real r = x + InvEulerNumber;
    if (r < 0 || x > BigValue) return false;
    if (r < Epsilon) {
        const Real q = std::sqrt(r);
        Real sum = 0, power = 1;
        for (int k = 1; k <= 8; ++k) {
            power *= q;
            sum += kBranchSeries[k] * power;
        }
        out = -1 + sum;
        return true;
    }
    Real w;
    if (x < 1) {
        w = BranchStart(BranchDistance(x));
    } else {
        w = std::log(x);
        if (x > 3) w -= std::log(w);
    }
    const bool ok = Halley(x, w);
    out = w;
    return ok;
}

bool FormulaArithmetic::LambertLower(Real x, Real& out) const {
    out = 0;
    if (std::isnan(x) || x + InvEulerNumber < 0 || x + Epsilon > 0) return false;
    Real w;
    // Near the branch point the series in sqrt(2 (e x + 1)) starts well; closer to 0 (where it
    // is far off and ten Halley steps would not reach W) the logarithmic start does.
    if (x < -LowerBranchLogStart) {
        const Real p = -BranchDistance(x);
        w = BranchStart(p);
        if (std::fabs(p) < 0.0001L) {
            out = w;
            return w != 0;
        }
    } else {
        const Real l1 = std::log(-x);
        const Real l2 = std::log(-l1);
        w = l1 - l2 + l2 / l1;
    }
    const bool ok = Halley(x, w);
    out = w;
    return ok;
}

}  // namespace marlith
