#include "formula/core/rounding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "formula/core/complex_math.h"
#include "formula/core/constants.h"
#include "base/geometry.h"
#include "base/text_helpers.h"

namespace marlith {

namespace {

}  // namespace

bool FormulaArithmetic::EvalFrac(Real x, Real& out, std::int32_t& piece) const {
    out = 0;
    if (!ConvertibleTo64(x)) return false;
    const Real a = std::fabs(x);
    const Real whole = std::floor(a);
    out = x < 0 ? -(a - whole) : a - whole;
    piece = PieceOf(whole);
    return true;
}

bool FormulaArithmetic::EvalIntPart(Real x, Real& out, std::int32_t& piece) const {
    out = 0;
    if (!ConvertibleTo64(x)) return false;
    const Real whole = std::floor(std::fabs(x));
    out = x < 0 && whole != 0 ? -whole : whole;
    piece = PieceOf(whole);
    return true;
}

bool FormulaArithmetic::EvalMod(Real x, Real y, Real& out, std::int32_t& piece) const {
    out = 0;
    const Real ay = std::fabs(y);
    if (!(ay >= ExpMin) || std::isnan(x)) return false;
    const Real q = std::floor(x / ay);
    if (!ConvertibleTo64(q)) return false;
    // The exact remainder, moved into [0, |y|).
    Real r = std::fmod(x, ay);
    if (r < 0) r += ay;
    if (r >= ay) r = 0;
    out = r;
    piece = PieceOf(q);
    return true;
}



bool FormulaArithmetic::EvalSgn(Complex z, Complex& out, std::int32_t& piece) const {
    if (ComplexEval) {
        Vec2 v{z.re, z.im};
        out = Vec2Normalize(v) ? Complex{v.x, v.y} : z;
        return true;
    }
    const int s = z.re < 0 ? -1 : (z.re > 0 ? 1 : 0);
    out = Complex{static_cast<Real>(s), 0};
    piece = s;
    return true;
}

bool FormulaArithmetic::EvalHvs(Real x, Real& out, std::int32_t& piece) const {
    const int h = x >= 0 ? 1 : 0;
    out = h;
    piece = h;
    return true;
}

bool FormulaArithmetic::EvalStepDerivative(Real x, int stepCode, Real& out) const {
    out = stepCode == StepCodeFrac ? 1 : 0;
    if (std::isnan(x)) return false;
    // Distance from x to the nearest whole number, where FRAC, FLOOR and CEIL jump.
    const Real t = std::fabs(x - std::trunc(x));
    const Real toInteger = std::min(t, 1 - t);
    switch (stepCode) {
        case StepCodeHvs:
        case StepCodeSgn:  // both jump only at 0
            return std::fabs(x) > Tolerance;
        case StepCodeFrac:  // FRAC is continuous through 0
            return toInteger > Tolerance || std::fabs(x) <= Tolerance;
        case StepCodeFloor:
        case StepCodeCeil:
            return toInteger > Tolerance;
        default:
            out = 0;
            return false;
    }
}

// e^(-(k/100)^2) for the table's points k = 0..640.
const Real* ErfSampleStarts() { return ErfSampleTable; }

// k / 100 (the start of the table's cell k), computed once.
const Real* ErfCellStarts() {
    static const std::array<Real, ErfTableSize> starts = [] {
        std::array<Real, ErfTableSize> t{};
        for (int i = 0; i < ErfTableSize; ++i) t[static_cast<std::size_t>(i)] = i / 100.0L;
        return t;
    }();
    return starts.data();
}

bool RealErf(Real x, Real& out) {
    const Real s = x < 0 ? -1 : 1;
    const Real a = std::fabs(x);
    if (!(a <= 6.409999L)) {  // also for a value that is not a number
        out = std::isnan(x) ? 0 : s;
        return !std::isnan(x);
    }
    const Real scaled = 100 * a;
    std::int64_t whole = NearestInt64(scaled);
    if (static_cast<Real>(whole) > scaled) --whole;  // floor, without switching the rounding mode
    const int k = static_cast<int>(whole);
    const Real t0 = ErfCellStarts()[k];
    const Real h = (a - t0) / 20;
    // Simpson's rule over [t0, a] on e^(-t^2). From one sample to the next the factor is
    // e^(-(2 t0 h + h^2)), times e^(-2 h^2) once more at each step; both exponents are below
    // 0.007, where nine terms of the series are exact to the last bit: e^(-z) as
    // 1 - z/9 (1 - z/8 (... (1 - z/1))). The two series run side by side, and their quotients
    // z/n wait for no term. A quotient by 2, 4 or 8 is the product by its inverse (both are the
    // exact quotient rounded once), and a product costs far less than a quotient.
    const Real z = 2 * t0 * h + h * h;
    const Real w = 2 * h * h;
    const Real z9 = z / 9, z8 = z * 0.125L, z7 = z / 7, z6 = z / 6, z5 = z / 5, z4 = z * 0.25L, z3 = z / 3,
               z2 = z * 0.5L;
    const Real w9 = w / 9, w8 = w * 0.125L, w7 = w / 7, w6 = w / 6, w5 = w / 5, w4 = w * 0.25L, w3 = w / 3,
               w2 = w * 0.5L;
    Real step = 1 - z9, growth = 1 - w9;  // (z/9 times 1 is z/9)
    step = 1 - z8 * step;
    growth = 1 - w8 * growth;
    step = 1 - z7 * step;
    growth = 1 - w7 * growth;
    step = 1 - z6 * step;
    growth = 1 - w6 * growth;
    step = 1 - z5 * step;
    growth = 1 - w5 * growth;
    step = 1 - z4 * step;
    growth = 1 - w4 * growth;
    step = 1 - z3 * step;
    growth = 1 - w3 * growth;
    step = 1 - z2 * step;
    growth = 1 - w2 * growth;
    step = 1 - z * step;  // (z/1 is z)
    growth = 1 - w * growth;
    // The samples g, weighted 1 4 2 4 ... 2 4 1 (the weights are powers of 2: exact products).
    Real g = ErfSampleStarts()[k];
    Real sum = g;
    for (int pair = 0; pair < 9; ++pair) {
        g *= step;
        step *= growth;
        sum += 4 * g;
        g *= step;
        step *= growth;
        sum += 2 * g;
    }
    g *= step;
    step *= growth;
    sum += 4 * g;
    g *= step;
    sum += g;
    out = s * (ErfTable[k] + TwoOverSqrtPi * h * sum / 3);
    return true;
}

bool FormulaArithmetic::EvalErf(Real x, Real& out) const { return RealErf(x, out); }

bool FormulaArithmetic::EvalGauss(Real x, Real& out) const {
    out = std::fabs(x) > 10 || std::isnan(x) ? 0 : std::exp(-x * x / 2) * InvSqrtTwoPi;
    return true;
}

bool SimpsonIntegrate(const std::function<bool(Real x, Real& value)>& integrand, Real a, Real b,
                      Real density, const std::function<bool()>& stopRequested, Real& out) {
    const int n = std::clamp(RoundToInt(std::fabs(b - a) * density), 1, 32767);
    return SimpsonIntegrateSteps(integrand, a, b, n, [&stopRequested] { return stopRequested && stopRequested(); }, out);
}

}  // namespace marlith
