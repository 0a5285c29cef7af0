#include "formula/core/complex_math.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "formula/core/circular.h"
#include "formula/core/constants.h"
#include "base/geometry.h"

namespace marlith {

namespace {

// pi in extended precision: the largest angle the runtime's atan2 gives.
constexpr Real PiExtended = 3.14159265358979323846264338327950288L;

Real L1(Complex z) { return std::fabs(z.re) + std::fabs(z.im); }

// The size guards of a complex product or quotient: fails above BigValue (also for a value that
// is not a number), a result below Epsilon becomes 0.
bool FinishComplex(Complex& out) {
    const Real s = L1(out);
    if (!(s <= BigValue)) return false;
    if (s < Epsilon) out = ComplexZero;
    return true;
}

Complex Add(Complex a, const Complex& b) { return {a.re + b.re, a.im + b.im}; }
Complex Sub(Complex a, const Complex& b) { return {a.re - b.re, a.im - b.im}; }
Complex Half(Complex a) { return {a.re / 2, a.im / 2}; }
Complex TimesI(Complex z) { return {-z.im, z.re}; }
Complex TimesMinusI(Complex z) { return {z.im, -z.re}; }
bool IsZero(Complex z) { return z.re == 0 && z.im == 0; }

}  // namespace

Real ComplexAngle(Real x, Real y) {
    if (y == 0) y = 0;  // -0 on the negative axis counts as the upper side
    return std::atan2(y, x);
}

// ---- products and quotients --------------------------------------------------------------------



bool FormulaArithmetic::EvalComplexDiv(Complex z, Complex w, Complex& out) const {
    out = ComplexOne;
    if (!(L1(z) <= BigValue)) return false;
    if (IsZero(w) || std::isnan(w.re) || std::isnan(w.im)) return false;
    // Scaled division: the ratio of the divisor's parts keeps every intermediate in range.
    Complex q;
    if (std::fabs(w.re) >= std::fabs(w.im)) {
        const Real r = w.im / w.re;
        const Real d = w.re + w.im * r;
        q = Complex{(z.re + z.im * r) / d, (z.im - z.re * r) / d};
    } else {
        const Real r = w.re / w.im;
        const Real d = w.im + w.re * r;
        q = Complex{(z.re * r + z.im) / d, (z.im * r - z.re) / d};
    }
    out = q;
    return FinishComplex(out);
}

bool FormulaArithmetic::EvalMul(Complex z, Complex w, Complex& out) const {
    if (!ComplexEval) {
        out.im = 0;
        return EvalRealMul(z.re, w.re, out.re);
    }
    if (MagnitudeClass(z) > 3 || MagnitudeClass(w) > 3) {
        out = Complex{BigValue, BigValue};
        return false;
    }
    out = Complex{z.re * w.re - z.im * w.im, z.re * w.im + z.im * w.re};
    return FinishComplex(out);
}

// ---- exponential and circular functions ---------------------------------------------------------

bool FormulaArithmetic::EvalExp(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) return RealExp(z.re, out.re);
    if (!(L1(z) <= BigValue)) return false;
    if (std::fabs(z.re) < ExpArgLimit) {
        Complex c;
        EvalCisKernel(z.im, c);
        const Real m = std::exp(z.re);
        out = Complex{m * c.re, m * c.im};
        return true;
    }
    return z.re <= -ExpArgLimit;
}

bool FormulaArithmetic::EvalCisKernel(Real t, Complex& out) const {
    RealSinCos(t, out.im, out.re);
    return true;
}

bool FormulaArithmetic::EvalCis(Complex z, Complex& out) const {
    out = ComplexZero;
    if (std::fabs(z.im) < Epsilon) {
        if (!(std::fabs(z.re) <= TrigArgLimit)) return false;
        return EvalCisKernel(z.re, out);
    }
    return EvalExp(TimesI(z), out);
}

namespace {

// e^(iz) and e^(-iz) for the complex circular functions.
bool ExpPair(const FormulaArithmetic& w, Complex z, Complex& e, Complex& inv) {
    return w.EvalExp(TimesI(z), e) && w.EvalComplexDiv(ComplexOne, e, inv);
}

bool RealAngleOk(Complex z) { return std::fabs(z.re) <= TrigArgLimit; }

}  // namespace

bool FormulaArithmetic::EvalCos(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (!RealAngleOk(z)) return false;
        out.re = RealCos(z.re);
        return true;
    }
    Complex e, inv;
    if (!ExpPair(*this, z, e, inv)) return false;
    out = Half(Add(e, inv));
    return true;
}

bool FormulaArithmetic::EvalSin(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (!RealAngleOk(z)) return false;
        out.re = RealSin(z.re);
        return true;
    }
    Complex e, inv;
    if (!ExpPair(*this, z, e, inv)) return false;
    out = TimesMinusI(Half(Sub(e, inv)));
    return true;
}

namespace {

// num/den for the real quotient members; branch = sign of den.
bool RealQuotient(Real num, Real den, Real& out, std::int32_t& branch) {
    branch = den >= 0 ? 1 : -1;
    if (!(std::fabs(den) >= Epsilon)) return false;
    out = num / den;
    return true;
}

}  // namespace

bool FormulaArithmetic::EvalTan(Complex z, Complex& out, std::int32_t& branch) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (!RealAngleOk(z)) return false;
        Real s = 0, c = 0;
        RealSinCos(z.re, s, c);
        return RealQuotient(s, c, out.re, branch);
    }
    Complex t;
    if (!EvalTanh(TimesI(z), t)) return false;
    out = TimesMinusI(t);
    return true;
}

bool FormulaArithmetic::EvalSec(Complex z, Complex& out, std::int32_t& branch) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (!RealAngleOk(z)) return false;
        return RealQuotient(1, RealCos(z.re), out.re, branch);
    }
    Complex c;
    return EvalCos(z, c) && EvalComplexDiv(ComplexOne, c, out);
}

bool FormulaArithmetic::EvalCsc(Complex z, Complex& out, std::int32_t& branch) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (!RealAngleOk(z)) return false;
        return RealQuotient(1, RealSin(z.re), out.re, branch);
    }
    Complex s;
    return EvalSin(z, s) && EvalComplexDiv(ComplexOne, s, out);
}

bool FormulaArithmetic::EvalCot(Complex z, Complex& out, std::int32_t& branch) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (!RealAngleOk(z)) return false;
        Real s = 0, c = 0;
        RealSinCos(z.re, s, c);
        return RealQuotient(c, s, out.re, branch);
    }
    Complex t;
    std::int32_t unused = 0;
    return EvalTan(z, t, unused) && EvalComplexDiv(ComplexOne, t, out);
}

bool FormulaArithmetic::EvalArccos(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (z.im != 0 || !(std::fabs(z.re) <= 1)) return false;
        out.re = std::acos(z.re);
        return true;
    }
    // -i ln(z + sqrt(z^2 - 1)) is the principal value (real part in [0, pi]) on both axes and in
    // the first and third quadrants. In the second and fourth it is the negative of it: there the
    // formula is taken at conj z, which lies in the third or first quadrant, and conjugated back
    // (arccos conj z = conj arccos z).
    const bool mirrored = (z.re < 0 && z.im > 0) || (z.re > 0 && z.im < 0);
    const Complex w = mirrored ? Complex{z.re, -z.im} : z;
    // z^2 - 1 as (z - 1)(z + 1), which keeps its digits next to the branch points 1 and -1.
    Complex sq, root, q, l;
    if (!EvalMul(Sub(w, ComplexOne), Add(w, ComplexOne), sq)) return false;
    if (!EvalSqrt(sq, root)) return false;
    if (w.re * root.re + w.im * root.im < 0) {
        // The root points away from w (third quadrant, negative real axis): w + root would lose
        // its digits. The same number is 1/(w - root), since (w + root)(w - root) = 1.
        if (!EvalComplexDiv(ComplexOne, Sub(w, root), q)) return false;
    } else {
        q = Add(w, root);
    }
    if (!EvalLn(q, l)) return false;
    const Complex a = TimesMinusI(l);
    // The angle of q is the real part: keep rounding from carrying it past 0 or pi.
    const Real re = std::clamp<Real>(a.re, 0, PiExtended);
    out = Complex{re, mirrored ? -a.im : a.im};
    return true;
}

bool FormulaArithmetic::EvalArcsin(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (z.im != 0 || !(std::fabs(z.re) <= 1)) return false;
        out.re = std::asin(z.re);
        return true;
    }
    // -i ln(iz + sqrt(1 + (iz)^2))
    const Complex iz = TimesI(z);
    Complex sq, root, l;
    if (!EvalMul(iz, iz, sq)) return false;
    if (!EvalSqrt(Add(ComplexOne, sq), root)) return false;
    if (!EvalLn(Add(iz, root), l)) return false;
    out = TimesMinusI(l);
    return true;
}

bool FormulaArithmetic::EvalArctan(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        out.re = std::atan(z.re);
        return true;
    }
    // -(i/2) ln((1 + iz) / (1 - iz))
    const Complex iz = TimesI(z);
    Complex q, l;
    if (!EvalComplexDiv(Add(ComplexOne, iz), Sub(ComplexOne, iz), q)) return false;
    if (!EvalLn(q, l)) return false;
    out = Complex{l.im / 2, -l.re / 2};
    return true;
}

bool FormulaArithmetic::EvalArccot(Complex z, Complex& out) const {
    Complex t;
    const bool ok = EvalArctan(z, t);
    out = Complex{HalfPi - t.re, -t.im};
    return ok;
}

// ---- hyperbolic functions -----------------------------------------------------------------------

namespace {

bool ExpAndInverse(const FormulaArithmetic& w, Complex z, Complex& e, Complex& inv) {
    return w.EvalExp(z, e) && w.EvalComplexDiv(ComplexOne, e, inv);
}

}  // namespace

bool FormulaArithmetic::EvalCosh(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        const Real x = z.re;
        if (!(std::fabs(x) < ExpArgLimit)) {
            out.re = -BigValue;
            return false;
        }
        out.re = std::cosh(x);
        return true;
    }
    Complex e, inv;
    if (!ExpAndInverse(*this, z, e, inv)) return false;
    out = Half(Add(e, inv));
    return true;
}

bool FormulaArithmetic::EvalSinh(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        const Real x = z.re;
        if (!(std::fabs(x) < ExpArgLimit)) {
            out.re = x > 0 ? BigValue : -BigValue;
            return false;
        }
        out.re = std::sinh(x);
        return true;
    }
    Complex e, inv;
    if (!ExpAndInverse(*this, z, e, inv)) return false;
    out = Half(Sub(e, inv));
    return true;
}

bool FormulaArithmetic::EvalTanh(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) return RealTanh(z.re, out.re);
    // (1 - e^(-2z)) / (1 + e^(-2z)) on the right half-plane and (e^(2z) - 1) / (e^(2z) + 1) on
    // the left, so the exponential never grows and a large real part gives +-1, not a failure.
    Complex e2;
    if (z.re >= 0) {
        if (!EvalExp(Complex{-2 * z.re, -2 * z.im}, e2)) return false;
        return EvalComplexDiv(Sub(ComplexOne, e2), Add(ComplexOne, e2), out);
    }
    if (!EvalExp(Complex{2 * z.re, 2 * z.im}, e2)) return false;
    return EvalComplexDiv(Sub(e2, ComplexOne), Add(e2, ComplexOne), out);
}

bool FormulaArithmetic::EvalSech(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        const Real x = z.re;
        if (std::isnan(x)) return false;
        out.re = std::fabs(x) < ExpArgLimit ? 1 / std::cosh(x) : 0;
        return true;
    }
    Complex c;
    return EvalCosh(z, c) && EvalComplexDiv(ComplexOne, c, out);
}

// COTH and CSCH: 1/f(x) on the real line, with the branch of the sign of f(x), a value clipped
// near the pole at 0 (which fails) and the limit `farValue` times the sign of x far out; in a
// complex window 1/f(z).
bool FormulaArithmetic::EvalReciprocalHyperbolic(Complex z, Complex& out, std::int32_t& branch, Real (*realFn)(Real),
                                                 Real farValue,
                                                 bool (FormulaArithmetic::*complexFn)(Complex, Complex&) const) const {
    out = ComplexZero;
    if (!ComplexEval) {
        const Real x = z.re;
        if (std::isnan(x)) return false;
        const Real sx = x >= 0 ? 1 : -1;
        if (std::fabs(x) < ExpArgLimit) {
            const Real f = realFn(x);
            branch = f >= 0 ? 1 : -1;
            out.re = std::fabs(f) < Epsilon ? sx / Epsilon : 1 / f;
        } else {
            branch = static_cast<std::int32_t>(sx);
            out.re = farValue == 0 ? 0 : sx * farValue;
        }
        return std::fabs(x) > Epsilon;
    }
    Complex f;
    return (this->*complexFn)(z, f) && EvalComplexDiv(ComplexOne, f, out);
}

bool FormulaArithmetic::EvalCoth(Complex z, Complex& out, std::int32_t& branch) const {
    return EvalReciprocalHyperbolic(z, out, branch, [](Real x) { return std::tanh(x); }, 1, &FormulaArithmetic::EvalTanh);
}

bool FormulaArithmetic::EvalCsch(Complex z, Complex& out, std::int32_t& branch) const {
    return EvalReciprocalHyperbolic(z, out, branch, [](Real x) { return std::sinh(x); }, 0, &FormulaArithmetic::EvalSinh);
}

bool FormulaArithmetic::EvalArgsinh(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (z.im != 0 || std::isnan(z.re)) return false;
        out.re = std::asinh(z.re);  // ln(x + sqrt(x^2 + 1)) without cancellation for x < 0
        return true;
    }
    Complex a;
    if (!EvalArcsin(TimesI(z), a)) return false;
    out = TimesMinusI(a);
    return true;
}

bool FormulaArithmetic::EvalArgcosh(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (z.im != 0 || !(z.re >= 1)) return false;
        out.re = std::acosh(z.re);
        return true;
    }
    // -i arccos z: the principal value (real part >= 0) below the real axis; on the axis that form
    // too (for a real z above 1 the negative of the real path's value). Above the axis -i arccos z
    // has a negative real part and i arccos z is the principal value.
    Complex a;
    if (!EvalArccos(z, a)) return false;
    out = z.im > 0 ? TimesI(a) : TimesMinusI(a);
    return true;
}

bool FormulaArithmetic::EvalArgtanh(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (z.im != 0 || !(std::fabs(z.re) + Epsilon <= 1)) return false;
        out.re = std::atanh(z.re);
        return true;
    }
    Complex a;
    if (!EvalArctan(TimesI(z), a)) return false;
    out = TimesMinusI(a);
    return true;
}

bool FormulaArithmetic::EvalArgcoth(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) {
        if (z.im != 0 || !(std::fabs(z.re) >= 1 + Epsilon)) return false;
        out.re = std::atanh(1 / z.re);  // (1/2) ln((x + 1)/(x - 1))
        return true;
    }
    Complex a;
    if (!EvalArccot(TimesI(z), a)) return false;
    out = TimesI(a);
    return true;
}

// ---- powers, roots, logarithms ------------------------------------------------------------------


bool FormulaArithmetic::EvalComplexIntPower(int n, Complex z, Complex& out) const {
    out = ComplexOne;
    Complex base = z;
    if (n < 0) {
        if (ComplexEval) {
            if (!EvalComplexDiv(ComplexOne, z, base)) return false;
        } else {
            std::int32_t branch = 0;
            base.im = 0;
            if (!EvalRealDiv(1, z.re, base.re, branch)) return false;
        }
    }
    Complex acc = ComplexOne;
    for (long long k = std::llabs(static_cast<long long>(n)); k > 0; k >>= 1) {
        if (k & 1) {
            if (!EvalMul(acc, base, acc)) return false;
        }
        if (k > 1) {
            if (!EvalMul(base, base, base)) return false;
        }
    }
    out = acc;
    return true;
}

bool FormulaArithmetic::EvalModPower(int n, Complex a, Complex m, Real& out) const {
    out = 1;
    int ia = 0, im = 0;
    if (!NearInteger(a, ia) || !NearInteger(m, im) || im < 2) return false;
    if (n <= 0) return true;
    // Square-and-multiply on |a| in 64-bit products (both factors below 2^31).
    const std::uint64_t mod = static_cast<std::uint64_t>(im);
    std::uint64_t base = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(ia))) % mod;
    std::uint64_t acc = 1 % mod;
    for (unsigned k = static_cast<unsigned>(n); k > 0; k >>= 1) {
        if (k & 1) acc = acc * base % mod;
        base = base * base % mod;
    }
    const bool negative = ia < 0 && (n & 1);
    out = negative ? -static_cast<Real>(acc) : static_cast<Real>(acc);
    return true;
}

bool FormulaArithmetic::EvalRealPower(Real x, Real y, Real& out) const {
    out = 0;
    if (!(x >= 0) || std::isnan(y)) return false;
    if (x == 0) return y > 0;  // 0^y: 0 for y > 0, undefined otherwise
    const Real t = y * std::log(x);
    if (t < -ExpArgLimit) return true;
    if (!(t <= ExpArgLimit)) return false;
    out = std::exp(t);
    return true;
}

bool FormulaArithmetic::EvalPower(Complex z, Complex w, Complex& out) const {
    out = ComplexOne;
    int n = 0;
    if (NearInteger(w, n)) return EvalComplexIntPower(n, z, out);
    if (!ComplexEval) {
        out.im = 0;
        return EvalRealPower(z.re, w.re, out.re);
    }
    if (IsZero(z)) {
        out = ComplexZero;
        return w.re > 0;
    }
    Complex l, p;
    if (!EvalLn(z, l) || !EvalMul(w, l, p)) return false;
    return EvalExp(p, out);
}

bool FormulaArithmetic::EvalSqrt(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) return RealSqrt(z.re, out.re);
    const Real x = z.re, y = z.im;
    if (std::isnan(x) || std::isnan(y)) return false;
    if (x == 0 && y == 0) return true;
    // Principal root without cancellation: t = sqrt((|x| + |z|) / 2).
    const Real t = std::sqrt((std::fabs(x) + std::hypot(x, y)) / 2);
    if (x >= 0) {
        out = Complex{t, y / (2 * t)};
    } else {
        out = Complex{std::fabs(y) / (2 * t), y >= 0 ? t : -t};
    }
    return true;
}

bool FormulaArithmetic::EvalRoot(int n, Complex z, Complex& out) const {
    out = ComplexOne;
    if (n == 0) return false;
    if (!ComplexEval) {
        const Real x = z.re;
        if (std::isnan(x)) return false;
        if (x < 0 && n % 2 == 0) return false;
        const Real sign = x < 0 ? -1 : 1;
        out.re = sign;
        const Real a = std::fabs(x);
        if (a == 0) {
            if (n < 0) {
                out.re = BigValue;
                return false;
            }
            out.re = 0;
            return true;
        }
        const Real e = std::log(a) / n;
        if (e > ExpArgLimit) return false;
        out.re = e < -ExpArgLimit ? 0 : sign * std::exp(e);
        return true;
    }
    if (std::isnan(z.re) || std::isnan(z.im)) return false;
    const Real r = std::hypot(z.re, z.im);
    if (r == 0) {
        out = ComplexZero;
        return n > 0;
    }
    const Real e = std::log(r) / n;
    if (e > ExpArgLimit) return false;
    if (e < -ExpArgLimit) {
        out = ComplexZero;
        return true;
    }
    const Real theta = ComplexAngle(z.re, z.im) / n;
    const Real m = std::exp(e);
    Real s = 0, c = 0;
    RealSinCos(theta, s, c);
    out = Complex{m * c, m * s};
    return true;
}

bool FormulaArithmetic::EvalLn(Complex z, Complex& out) const {
    out = ComplexZero;
    if (!ComplexEval) return z.im == 0 && RealLn(z.re, out.re);
    if (std::isnan(z.re) || std::isnan(z.im) || IsZero(z)) return false;
    out = Complex{std::log(std::hypot(z.re, z.im)), ComplexAngle(z.re, z.im)};
    return true;
}

bool FormulaArithmetic::EvalLog10(Complex z, Complex& out) const {
    if (!EvalLn(z, out)) return false;
    out = Complex{out.re * InvLn10, out.im * InvLn10};
    return true;
}

}  // namespace marlith
