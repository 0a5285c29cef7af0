/*
 * Evaluates gamma, polygamma of orders 0 to 6, binomial coefficients, polar form, the
 * arithmetic-geometric mean, the elliptic integral K and Riemann zeta, each writing its value and
 * reporting success. Gamma uses a shifted Stirling form with a continued-fraction correction.
 * Polygamma shifts its argument up by the recurrence and then sums an asymptotic series from the
 * Polygamma table, which BuildSeriesTables fills and so must run first. Negative arguments go
 * through reflection formulas built on SinPi and CosPi.
 */
#include "formula/core/special_functions.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>

#include "formula/core/circular.h"
#include "formula/core/complex_math.h"
#include "formula/core/constants.h"
#include "formula/core/rounding.h"
#include "base/text_helpers.h"

namespace marlith {

// Entry j is the Bernoulli number B_2j (B0 = 1, B2 = 1/6, B4 = -1/30, ...); the polygamma tables
// read entries 1 to 9, the zeta sum entries 1 to 13.
const Real BernoulliTable[15] = {
    1.0L,
    1.0L / 6,
    -1.0L / 30,
    1.0L / 42,
    -1.0L / 30,
    5.0L / 66,
    -691.0L / 2730,
    7.0L / 6,
    -3617.0L / 510,
    43867.0L / 798,
    -174611.0L / 330,
    854513.0L / 138,
    -236364091.0L / 2730,
    8553103.0L / 6,
    -23749461029.0L / 870,
};

// n! for n = 0 to 12; the polygamma series read n! and (n - 1)! for n up to 6.
const Real FactorialTable[13] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880, 3628800, 39916800,
                                 479001600};

// Entry 0 is not read; the gamma routines take entries 5 down to 1 as the continued fraction f = 1
// / (c_i t + f).
const Real GammaFractionCoefficients[6] = {
    0,
    0.7125185551707076125893536L,
    5.450392255494850957120434L,
    0.3310636497758603913332820L,
    2.991421067864064475827491L,
    0.2154275622150660651765719L,
};

namespace {

// 2^63: gamma and psi refuse arguments this large, and SplitHalf takes parity from a 64-bit
// integer only below it.
constexpr Real kTwoTo63 = 9223372036854775808.0L;
// pi to the 80-bit precision: the reflection formulas take sines and cosines of pi x, whose
// zeros must fall on the integers for the poles to be found and the values near them kept.
constexpr Real kPi = 3.14159265358979323846264338327950288L;

// sin(pi x) and cos(pi x) from x = n + r with n whole and |r| <= 1/2 (exact), so that the
// zeros fall exactly on the integers and the values next to them keep their precision.
// The nearest whole number is taken in the FPU's rounding mode, round to nearest (the program
// never changes it), as nearbyint takes it but without saving and restoring the FPU's state; the
// parity below 2^63 from the integer, as fmod would find it.
void SplitHalf(Real x, Real& r, bool& odd) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    Real n;
    asm("frndint" : "=t"(n) : "0"(x));
#else
    const Real n = std::nearbyint(x);
#endif
    r = x - n;
    odd = std::fabs(n) < kTwoTo63 ? (NearestInt64(n) & 1) != 0 : std::fmod(n, 2.0L) != 0;
}
// sin(pi (n + r)) = (-1)^n sin(pi r): for x = 3, n = 3 and r = 0, so the result is an exact zero
// rather than a rounding residue.
Real SinPi(Real x) {
    Real r;
    bool odd;
    SplitHalf(x, r, odd);
    const Real v = RealSin(kPi * r);
    return odd ? -v : v;
}
Real CosPi(Real x) {
    Real r;
    bool odd;
    SplitHalf(x, r, odd);
    const Real v = RealCos(kPi * r);
    return odd ? -v : v;
}

Complex Add(Complex a, const Complex& b) { return {a.re + b.re, a.im + b.im}; }
Complex Sub(Complex a, const Complex& b) { return {a.re - b.re, a.im - b.im}; }
Complex Scale(Real k, Complex a) { return {k * a.re, k * a.im}; }
Complex Times(Complex a, const Complex& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

}  // namespace

// Row n, column k holds the coefficient of 1/x^(2k) in the n-th polygamma's asymptotic series:
// B_2k/(2k) for n = 0, otherwise B_2k (2k+1)(2k+2)...(2k+n-1); column 0 stays 0. For n = 3, k = 2:
// -1/30 * 5 * 6 = -1.
void FormulaArithmetic::BuildSeriesTables() {
    for (int n = 0; n <= 6; ++n) {
        Polygamma[n][0] = 0;
        for (int k = 1; k <= 9; ++k) {
            const Real b = BernoulliTable[k];
            Real t;
            if (n == 0) {
                t = b / (2 * k);
            } else {
                t = b;
                for (int j = 1; j <= n - 1; ++j) t *= 2 * k + j;
            }
            Polygamma[n][k] = t;
        }
    }
}

// ---- gamma ---------------------------------------------------------------------------------

bool FormulaArithmetic::EvalRealGamma(Real x, Real& out, std::int32_t& piece) const {
    out = 1;
    if (!(std::fabs(x) < kTwoTo63)) return false;
    piece = PieceOf(std::floor(x));
    bool bad = std::fabs(x) < Epsilon;
    const bool negative = x < 0;
    Real r = 0;
    if (negative) {
        const Real s = SinPi(x);
        // Negative whole numbers are poles: sin(pi x) vanishes there, or x sits just above one.
        bad = bad || std::fabs(s) < Epsilon || std::fabs(x - std::floor(x)) < Tolerance;
        // Gamma(x) Gamma(1 - x) = pi / sin(pi x) gives Gamma(x) = r / Gamma(2 - x); for x = -0.5,
        // r = -4.712 and Gamma(2.5) = 1.329, quotient -3.545.
        if (!bad) r = kPi * (1 - x) / s;
        x = 2 - x;  // Gamma(x) = r / Gamma(2 - x)
    }
    // With t = x + 5.5, sqrt(2 pi) t^t e^(-t) approximates Gamma(x + 6), and dividing by p steps
    // down to Gamma(x); x = 1 gives 720 / 720 = 1.
    const Real p = x * (x + 1) * (x + 2) * (x + 3) * (x + 4) * (x + 5);
    const Real t = x + 5.5L;
    const Real L = t * std::log(t) - t;
    Real result = 1;
    // An exponent beyond the limit would overflow; the result then stays 1 and is marked bad.
    if (std::fabs(L) < ExpArgLimit && !bad) {
        result = std::exp(L) / p;
    } else {
        bad = true;
    }
    // The divisor 1 + 1/(24 t + f - 1/2) is about 1 + 1/(24 t) for large t; it runs even when bad,
    // so out is written with the result false.
    Real f = 0;
    for (int i = 5; i >= 1; --i) f = 1 / (GammaFractionCoefficients[i] * t + f);
    result = SqrtTwoPi * result / (1 + 1 / (24 * t + f - 0.5L));
    if (negative && !bad) result = r / result;
    out = result;
    return !bad;
}

bool FormulaArithmetic::EvalGamma(Complex z, Complex& out, std::int32_t& piece) const {
    out = ComplexOne;
    if (!ComplexEval) {
        out.im = 0;
        return EvalRealGamma(z.re, out.re, piece);
    }
    if (std::isnan(z.re) || std::isnan(z.im)) return false;
    const int k = RoundToInt(z.re);
    // Refuses points within Epsilon, in the sum of both distances, of 0, -1, -2, ...
    if (k < 1 && std::fabs(z.re - k) + std::fabs(z.im) < Epsilon) return false;
    Complex w = z, r;
    const bool negative = z.re < 0;
    if (negative) {
        Complex s;
        if (!EvalSin(Scale(kPi, z), s)) return false;
        if (!EvalComplexDiv(Scale(kPi, Sub(ComplexOne, z)), s, r)) return false;
        // w = 2 - z, and r = pi (1 - z) / sin(pi z) as in the real reflection.
        w = Complex{2 - z.re, -z.im};
    }
    Complex p = w;
    for (int i = 1; i <= 5; ++i) p = Times(p, Complex{w.re + i, w.im});
    const Complex t{w.re + 5.5L, w.im};
    Complex lt, lp, g;
    if (!EvalLn(t, lt) || !EvalLn(p, lp)) return false;
    // e^(t ln t - t) / p, taken as one exponential so that only the value itself is bounded.
    if (!EvalExp(Sub(Sub(Times(t, lt), t), lp), g)) return false;
    Complex f = ComplexZero;
    for (int i = 5; i >= 1; --i) {
        if (!EvalComplexDiv(ComplexOne, Add(Scale(GammaFractionCoefficients[i], t), f), f)) return false;
    }
    Complex inner, result;
    // The value is sqrt(2 pi) g / (1 + 1/d), then r divided by it for a negative real part.
    const Complex d = Add(Scale(24, t), Complex{f.re - 0.5L, f.im});
    if (!EvalComplexDiv(ComplexOne, d, inner)) return false;
    if (!EvalComplexDiv(Scale(SqrtTwoPi, g), Add(ComplexOne, inner), result)) return false;
    if (negative && !EvalComplexDiv(r, result, result)) return false;
    out = result;
    return true;
}

// ---- polygamma -----------------------------------------------------------------------------

Real FormulaArithmetic::PolygammaSeries(Real x, int n, bool& ok) const {
    ok = true;
    const Real fact = FactorialTable[n];
    Real acc = 0;
    // The recurrence psi_n(x) = psi_n(x + 1) + (-1)^(n+1) n!/x^(n+1) moves x up to 11 or more; for
    // x = 1 the terms at 1 to 10 are collected and the series runs at 11.
    while (x < 11) {
        const Real u = 1 / x;
        Real term;
        if (n == 0) {
            term = u;
        } else if (n == 1) {
            term = u * u;
        } else if (!EvalIntPower(n + 1, u, term)) {
            ok = false;
            return 0;
        }
        acc += fact * term;
        x += 1;
    }
    // The tail before the sign: 1/(2x) - ln x plus the table series for n = 0 (q = 1), else
    // ((n-1)! + n!/(2x) + series) / x^n.
    const Real u = 1 / x;
    Real h, q;
    if (n == 0) {
        h = u / 2 - std::log(x);
        q = 1;
    } else {
        h = FactorialTable[n - 1] + fact * u / 2;
        if (n == 1) {
            q = u;
        } else if (n == 2) {
            q = u * u;
        } else if (!EvalIntPower(n, u, q)) {
            ok = false;
            return 0;
        }
    }
    const Real u2 = u * u;
    Real s = Polygamma[n][9];
    for (int k = 8; k >= 0; --k) s = s * u2 + Polygamma[n][k];
    acc += (h + s) * q;
    // The sign (-1)^(n+1) covers the whole sum; for n = 0 this yields ln x - 1/(2x) - ... minus
    // the collected 1/x terms.
    return n % 2 ? acc : -acc;
}

bool FormulaArithmetic::ComplexPolygammaSeries(Complex z0, int n, Complex& out) const {
    out = ComplexZero;
    const Real fact = FactorialTable[n];
    auto reciprocal = [](Complex z) {
        // The squared size is floored at Epsilon so z = 0 gives 0 instead of a division by zero.
        const Real d = std::max(z.re * z.re + z.im * z.im, Epsilon);
        return Complex{z.re / d, -z.im / d};
    };
    Complex z = z0, acc = ComplexZero, term;
    // The same recurrence as the real series, but stopping at a real part of 10.
    while (z.re < 10) {
        if (!EvalComplexIntPower(n + 1, reciprocal(z), term)) return false;
        acc = Add(acc, Scale(fact, term));
        z.re += 1;
    }
    const Complex u = reciprocal(z);
    Complex h, q = ComplexOne;
    if (n == 0) {
        Complex l;
        if (!EvalLn(z, l)) return false;
        h = Sub(Scale(0.5L, u), l);
    } else {
        h = Add(Complex{FactorialTable[n - 1], 0}, Scale(fact / 2, u));
        if (!EvalComplexIntPower(n, u, q)) return false;
    }
    const Complex u2 = Times(u, u);
    Complex s{Polygamma[n][9], 0};
    for (int k = 8; k >= 0; --k) s = Add(Times(s, u2), Complex{Polygamma[n][k], 0});
    Complex tail;
    if (!EvalMul(Add(h, s), q, tail)) return false;
    acc = Add(acc, tail);
    out = n % 2 ? acc : Scale(-1, acc);
    return true;
}

namespace {

// The reflection terms for a negative argument: d = pi / sin(pi x), g = d^2, C1 = cos(pi x),
// C2 = cos(2 pi x), C4 = cos(4 pi x), f = the series at 1 - x.
template <typename T, typename Mul>
bool Reflect(int n, const T& f, const T& d, const T& C1, const T& C2, const T& C4, Mul mul, T& out) {
    T g, g2, g3, a, b;
    auto k = [](Real v) { return T(v); };
    if (!mul(d, d, g)) return false;
    // Each case is the n-th derivative of psi(x) = psi(1 - x) - pi cot(pi x), with d = pi/sin(pi
    // x); f enters with sign (-1)^n, since each derivative of psi(1 - x) flips it.
    switch (n) {
        case 0:  // f - d C1
            if (!mul(d, C1, a)) return false;
            out = f - a;
            return true;
        case 1:  // g - f
            out = g - f;
            return true;
        case 2:  // f - 2 g d C1
            if (!mul(g, d, a) || !mul(a, C1, b)) return false;
            out = f - k(2) * b;
            return true;
        case 3:  // 2 g^2 (C2 + 2) - f
            if (!mul(g, g, g2) || !mul(g2, C2 + k(2), a)) return false;
            out = k(2) * a - f;
            return true;
        case 4:  // f - 4 C1 g^2 d (C2 + 5)
            if (!mul(g, g, g2) || !mul(g2, d, a) || !mul(a, C1, b) || !mul(b, C2 + k(5), a)) return false;
            out = f - k(4) * a;
            return true;
        case 5:  // 2 g^3 (26 C2 + 33 + C4) - f
            if (!mul(g, g, g2) || !mul(g2, g, g3) || !mul(g3, k(26) * C2 + k(33) + C4, a)) return false;
            out = k(2) * a - f;
            return true;
        // Reached only for order 6, since both callers return before an order outside 0 to 6.
        default:  // 6: f - 4 C1 g^3 d (56 C2 + 123 + C4)
            if (!mul(g, g, g2) || !mul(g2, g, g3) || !mul(g3, d, a) || !mul(a, C1, b) ||
                !mul(b, k(56) * C2 + k(123) + C4, a))
                return false;
            out = f - k(4) * a;
            return true;
    }
}

// Complex values with the operators Reflect needs.
struct CVal {
    Complex z;
    CVal() = default;
    CVal(Real v) : z{v, 0} {}
    CVal(const Complex& c) : z(c) {}
    friend CVal operator+(const CVal& a, const CVal& b) { return Complex{a.z.re + b.z.re, a.z.im + b.z.im}; }
    friend CVal operator-(const CVal& a, const CVal& b) { return Complex{a.z.re - b.z.re, a.z.im - b.z.im}; }
    friend CVal operator*(const CVal& a, const CVal& b) { return Times(a.z, b.z); }
};

}  // namespace

bool FormulaArithmetic::EvalRealPsi(Real x, Real& out, Real order, std::int32_t& piece) const {
    out = 0;
    if (!(std::fabs(x) < kTwoTo63)) return false;
    piece = PieceOf(std::floor(x));
    const int n = RoundToInt(order);
    // The order rounds to the nearest whole number; one outside 0 to 6 returns true with the value
    // 0.
    if (n < 0 || n > 6) return true;
    bool ok = true;
    if (x < 0) {
        const Real s = SinPi(x);
        // Negative whole numbers are poles, where sin(pi x) vanishes.
        if (!(std::fabs(s) >= Epsilon)) return false;
        const Real d = kPi / s;
        const Real f = PolygammaSeries(1 - x, n, ok);
        if (!ok) return false;
        auto mul = [](Real a, Real b, Real& r) {
            r = a * b;
            return std::isfinite(r);
        };
        return Reflect<Real>(n, f, d, CosPi(x), CosPi(2 * x), CosPi(4 * x), mul,
                             out);
    }
    // x from 0 to Epsilon is the pole at 0.
    if (!(x > Epsilon)) return false;
    out = PolygammaSeries(x, n, ok);
    return ok;
}

bool FormulaArithmetic::EvalPsi(Complex z, Complex& out, Complex order,
                                std::int32_t& piece) const {
    out = ComplexZero;
    if (!ComplexEval) return EvalRealPsi(z.re, out.re, order.re, piece);
    const int n = RoundToInt(order.re);
    if (n < 0 || n > 6) return true;
    if (std::isnan(z.re) || std::isnan(z.im)) return false;
    // The reflection uses d = pi csc(pi z); cos(2 pi z) and cos(4 pi z) enter only from order 3.
    if (z.re < 0) {
        const Complex w = Scale(kPi, z);
        Complex csc, c1, c2 = ComplexZero, c4 = ComplexZero, f;
        std::int32_t unused = 0;
        if (!EvalCsc(w, csc, unused) || !EvalCos(w, c1)) return false;
        if (n >= 3 && (!EvalCos(Scale(2, w), c2) || !EvalCos(Scale(4, w), c4))) return false;
        if (!ComplexPolygammaSeries(Sub(ComplexOne, z), n, f)) return false;
        auto mul = [this](const CVal& a, const CVal& b, CVal& r) { return EvalMul(a.z, b.z, r.z); };
        CVal result;
        if (!Reflect<CVal>(n, f, Scale(kPi, csc), c1, c2, c4, mul, result)) return false;
        out = result.z;
        return true;
    }
    // Any z with real part from 0 to Epsilon is refused, whatever its imaginary part.
    if (!(z.re > Epsilon)) return false;
    return ComplexPolygammaSeries(z, n, out);
}

// ---- binomial, polar form, AGM, elliptic integral ------------------------------------------

bool FormulaArithmetic::EvalBinom(Real x, int r, Real& out, std::int64_t* stepsLeft) const {
    out = 1;
    if (std::isnan(x)) return false;
    for (int i = 0; i < r; ++i) {
        // Each factor costs one step of the shared budget; running out leaves it at -1.
        if (stepsLeft && --*stepsLeft < 0) {
            *stepsLeft = -1;
            return false;
        }
        // Builds x (x-1) ... (x-r+1) / r! one factor at a time: x = 5, r = 2 gives 2.5, then 2.5 *
        // 4 / 1 = 10; r <= 0 leaves 1.
        out = out * (x - i) / (r - i);
        if (!(std::fabs(out) <= BigValue)) return false;
        if (out == 0) break;  // x is a whole number below r: every later factor keeps 0
    }
    return true;
}

bool FormulaArithmetic::ComplexToPolar(Complex z, Complex& out) const {
    const Real q = z.re * z.re + z.im * z.im;
    // Below SquareEpsilon in squared size the magnitude is taken as 0.
    out.re = q < SquareEpsilon ? 0 : std::hypot(z.re, z.im);
    out.im = ComplexAngle(z.re, z.im);
    return true;
}

bool FormulaArithmetic::EvalAgm(Real a, Real b, Real& out, Real tolerance) const {
    out = a;
    if (!(a >= 0) || !(b >= 0)) return false;
    // The absolute test of the tolerance, and a relative one at the 80-bit rounding so that
    // large arguments also end; a step bound as the last resort.
    const Real rel = 4 * std::numeric_limits<Real>::epsilon();
    Real d = std::fabs(a - b);
    // agm(1, 2) runs (1.5, 1.414214), (1.457107, 1.456475) and converges to 1.456791.
    for (int step = 0; step < 200 && d > tolerance && d > rel * std::max(a, b); ++step) {
        const Real m = (a + b) / 2;
        // Taking sqrt(a) sqrt(b) keeps a * b from overflowing for large arguments.
        b = std::sqrt(a) * std::sqrt(b);
        a = m;
        d = std::fabs(a - b);
    }
    out = (a + b) / 2;
    return true;
}

bool FormulaArithmetic::EvalEllipticK(Real m, Real& out, Real tolerance) const {
    out = 0;
    if (!(m >= 0 && m < 1)) return false;  // K(1) is infinite
    Real a = 0;
    if (!EvalAgm(1, std::sqrt(1 - m), a, tolerance)) return false;
    // K(m) = pi / (2 agm(1, sqrt(1 - m))); m = 0 gives agm(1, 1) = 1 and pi/2.
    out = kPi / (2 * a);
    return true;
}

bool FormulaArithmetic::EvalEis(Real, Real&, Real) const { return false; }

// ---- Riemann zeta --------------------------------------------------------------------------

namespace {

// Euler-Maclaurin sum with N terms and 13 correction terms; s != 1.
bool ZetaEulerMaclaurin(Complex s0, int N, Complex& out) {
    using C = std::complex<Real>;
    const C s(s0.re, s0.im);
    auto powNeg = [&](Real k) { return std::exp(-s * std::log(k)); };  // k^-s
    C sum = 0;
    for (int k = 1; k < N; ++k) sum += powNeg(k);
    const C nPow = powNeg(N);
    // The tail integral N^(1-s)/(s-1), written N N^(-s)/(s-1), plus half of the N-th term.
    sum += static_cast<Real>(N) * nPow / (s - Real(1)) + Real(0.5) * nPow;
    // + sum over j of B_2j / (2j)! * s (s+1) ... (s+2j-2) * N^(-s-2j+1)
    C rising = s;
    C power = nPow / static_cast<Real>(N);
    Real factorial = 2;
    for (int j = 1; j <= 13; ++j) {
        sum += BernoulliTable[j] / factorial * rising * power;
        rising *= (s + Real(2 * j - 1)) * (s + Real(2 * j));
        power /= static_cast<Real>(N) * N;
        factorial *= static_cast<Real>((2 * j + 1) * (2 * j + 2));
    }
    if (!std::isfinite(sum.real()) || !std::isfinite(sum.imag())) return false;
    out = Complex{sum.real(), sum.imag()};
    return true;
}

}  // namespace

bool FormulaArithmetic::EvalZeta(Complex s0, Complex& out) const {
    out = ComplexZero;
    const Complex s = ComplexEval ? s0 : Complex{s0.re, 0};
    if (std::isnan(s.re) || std::isnan(s.im)) return false;
    if (std::fabs(1 - s.re) <= Epsilon && std::fabs(s.im) <= Epsilon) return false;  // the pole
    // Each term k^(-s) is e^(-Re s ln k) (cos(Im s ln k) - i sin(Im s ln k)).
    if (s.re > 64) {
        // 1 + 2^-s + ... : the terms beyond 10 are below 1e-64.
        Complex sum = ComplexZero;
        for (int k = 1; k <= 10; ++k) {
            const Real l = std::log(static_cast<Real>(k));
            const Real m = std::exp(-s.re * l);
            Real sn = 0, cs = 0;
            RealSinCos(s.im * l, sn, cs);
            sum = Add(sum, Complex{m * cs, -m * sn});
        }
        out = sum;
        return true;
    }
    // The trivial zeros return true with out still 0; s = -4 passes, s = -3 does not.
    if (s.im == 0 && s.re < 0 && s.re / 2 == std::floor(s.re / 2)) return true;  // -2, -4, ...
    const Real size = std::hypot(s.re, s.im);
    if (size > 2000) return false;
    // Euler-Maclaurin on the right; on the left its terms would cancel, so the functional
    // equation zeta(s) = 2^s pi^(s-1) sin(pi s / 2) Gamma(1 - s) zeta(1 - s) takes over.
    if (s.re >= -0.5L) return ZetaEulerMaclaurin(s, 30 + static_cast<int>(std::ceil(size)), out);
    Complex z1;
    if (!ZetaEulerMaclaurin(Complex{1 - s.re, -s.im}, 30 + static_cast<int>(std::ceil(size)), z1)) return false;
    // On the real axis the product is taken in logarithms; Gamma(1 - x) and zeta(1 - x) are
    // positive there, so the sine gives the sign. For s = -1: 2^-1 pi^-2 (-1) Gamma(2) zeta(2) =
    // -1/12.
    if (s.im == 0) {
        const Real x = s.re;
        const Real sine = SinPi(x / 2);
        const Real logMagnitude = x * std::log(2 * kPi) - std::log(kPi) + std::lgamma(1 - x) +
                                  std::log(std::fabs(sine)) + std::log(z1.re);
        if (!(logMagnitude < ExpArgLimit)) return false;
        const Real magnitude = std::exp(logMagnitude);
        out = Complex{sine < 0 ? -magnitude : magnitude, 0};
        return true;
    }
    using C = std::complex<Real>;
    const C sc(s.re, s.im);
    Complex g, sine;
    std::int32_t piece = 0;
    if (!EvalGamma(Complex{1 - s.re, -s.im}, g, piece)) return false;
    if (!EvalSin(Complex{kPi * s.re / 2, kPi * s.im / 2}, sine)) return false;
    // exp(s ln(2 pi) - ln pi) is 2^s pi^(s-1).
    const C v = std::exp(sc * std::log(C(2 * kPi)) - std::log(C(kPi))) * C(sine.re, sine.im) * C(g.re, g.im) *
                C(z1.re, z1.im);
    out = Complex{v.real(), v.imag()};
    // Fails on a non-finite product or one above BigValue; out is written either way.
    return std::isfinite(v.real()) && std::isfinite(v.imag()) && std::fabs(v.real()) + std::fabs(v.imag()) <= BigValue;
}

}  // namespace marlith
