/*
 * Makes the hidden function of a guessing round. MakeGuessFunction passes each request to one
 * maker per family. Each maker draws small integers from the caller's random source, writes a
 * formula text around them, lists the asymptotes it knows and picks a view through ViewFor. The
 * draws come one after another from that one source, so the order of the r() calls inside a maker
 * decides which function a given sequence of draws yields. Polynomials and rationals go through
 * ChooseMultiplicities, FitPolynomial and FactorText, with up to kFitAttempts tries before a fixed
 * fallback.
 */
#include "plot2d/core/guess_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>

namespace marlith::guess {

namespace {

// Upper bound on the scale and coefficient in FitPolynomial, so that both fit a 32-bit int.
constexpr std::int64_t kIntMax = 2147483647;
// Redraws of one random choice before the maker gives up on it (a generator that keeps giving
// the same value must not hang the window).
constexpr int kDrawBudget = 100000;

std::string I(std::int64_t v) { return std::to_string(v); }

bool Coin(const RandomSource& r) { return r() % 2 == 0; }

// A draw of r() mod k - shift, at most kDrawBudget times until `ok`; false when none was.
template <class Ok>
bool DrawUntil(const RandomSource& r, int k, int shift, int& v, Ok ok) {
    // With k = 9 and shift = 4 a non-negative r() gives -4..4; with shift = -1 it gives 1..k. When
    // the budget runs out, v holds the last rejected draw.
    for (int n = 0; n < kDrawBudget; ++n) {
        v = r() % k - shift;
        if (ok(v)) return true;
    }
    return false;
}

// Writes b ± (n/d)(x - u)^2 with its vertex at (u, b). The coefficient |c - b| / u^2 is reduced,
// and the sign comes from c < b, so y(0) = c when b is nonzero and n is not negated. For u = 2, b
// = 3, c = 1: n = 2 and d = 4 reduce to 1/2, the text is 3-(1/2)(x-2)(x-2), and its value at 0 is
// 1.
GuessFunction Quadratic(const GuessRequest& q, const RandomSource& r) {
    GuessFunction f;
    int u = 1, b = 0, c = 1;
    // u must be nonzero, so the denominator u^2 is never 0.
    DrawUntil(r, 9, 4, u, [](int v) { return v != 0; });
    b = r() % 9 - 4;
    // c differs from b, so the numerator |c - b| is above 0 and the parabola is never flat.
    DrawUntil(r, 9, 4, c, [b](int v) { return v != 0 && v != b; });
    std::int64_t n = std::abs(c - b), d = std::int64_t(u) * u;
    const std::int64_t g = std::gcd(n, d);
    if (g > 1) n /= g, d /= g;
    bool abs = false;
    if (q.absoluteValues) {
        const int w = r() % 4;
        // abs is taken one time in four, and only when the vertex is below the x-axis (b < 0).
        abs = w == 0 && b < 0;
    }
    std::string& t = f.text;
    if (abs) t += "abs(";
    if (b != 0) t += I(b) + (c < b ? "-" : "+");
    if (!abs && r() % 5 == 0) n = -n;
    if (d == 1) {
        if (n != 1) t += I(n);
    } else {
        t += "(" + I(n) + "/" + I(d) + ")";
    }
    // Negative u is written as (x+|u|), so the factor is always x - u.
    const std::string factor = std::string("(x") + (u < 0 ? "+" : "-") + I(std::abs(u)) + ")";
    t += factor + factor;
    if (abs) t += ")";
    // The view is centred on the vertex.
    f.view = ViewFor(u, b, 4.5L, 0, q.width, q.height);
    return f;
}

// Writes a·name(bx) + c. The amplitude a is ±1..3, and always ±1 for tangent and cotangent. The
// frequency b is 1..3 and the shift c is -3..3.
GuessFunction Trigonometric(const GuessRequest& q, const RandomSource& r) {
    GuessFunction f;
    const int type = q.family;
    int a = r() % 4;
    if (a == 0 || type == kTangent || type == kCotangent) a = 1;
    if (Coin(r)) a = -a;
    int c = r() % 4;
    if (Coin(r)) c = -c;
    bool abs = false;
    if (q.absoluteValues) {
        const int w = r() % 4;
        abs = w == 0 && std::abs(c) < std::abs(a);
    }
    std::string& t = f.text;
    if (abs) t += "abs(";
    if (a == -1)
        t += "-";
    else if (a != 1)
        t += I(a);
    static const char* const names[] = {"sin(", "cos(", "tan(", "sec(", "csc(", "cot("};
    // type - kSine indexes names in Family order, from sine to cotangent.
    t += names[type - kSine];
    int b = r() % 4;
    if (b == 0) b = 1;
    if (b != 1) t += I(b);
    t += "x)";
    if (c > 0) t += "+" + I(c);
    if (c < 0) t += I(c);
    if (abs) t += ")";
    Real w = 2.4L;
    f.view = ViewFor(0, 0, w, 0, q.width, q.height);
    // For sine and cosine, |a| + |c| plus a margin of 1 must stay under the half-height. For
    // secant and cosecant the bound is |c| + 2. Tangent and cotangent always fit.
    const auto fits = [&] {
        switch (type) {
            case kSine:
            case kCosine: return std::abs(a) + std::abs(c) + 1 < f.view.halfHeight;
            case kSecant:
            case kCosecant: return std::abs(c) + 2 < f.view.halfHeight;
            default: return true;
        }
    };
    // Each pass widens the half-width by 1, which through ViewFor raises the half-height in the
    // area's ratio. It stops once the curve fits or kDrawBudget runs out.
    for (int n = 0; n < kDrawBudget && !fits(); ++n) {
        w += 1;
        f.view = ViewFor(0, 0, w, 0, q.width, q.height);
    }
    // Asymptotes repeat every period p = π/b. For tangent and secant they start at p/2, for the
    // other two at p. k0 puts the first candidate at or left of the left edge, and only those
    // strictly inside are kept, in increasing order. For tangent with b = 2 on -2.4..2.4: p ≈
    // 1.571, s ≈ 0.785, k0 = floor(-2.03) = -3, and the kept lines are ±0.785 and ±2.356.
    if (type == kTangent || type == kSecant || type == kCosecant || type == kCotangent) {
        const Real p = Real(std::numbers::pi) / b;
        const Real s = (type == kTangent || type == kSecant) ? p / 2 : p;
        const Real left = f.view.Left(), right = f.view.Right();
        const std::int64_t k0 = std::int64_t(std::floor((left - s) / p));
        for (std::int64_t k = k0; k < k0 + 100000; ++k) {
            const Real x = s + Real(k) * p;
            if (x >= right) break;
            if (x > left) f.vertical.push_back(x);
        }
    }
    return f;
}

// Writes pow(a, root(b, x ± s)) ± c. a and b are distinct in 1..5, and s and c are in 0..3 and
// left out at 0. pow is left out when a is 1. The view is fixed and no asymptotes are listed.
GuessFunction Power(const GuessRequest& q, const RandomSource& r) {
    GuessFunction f;
    f.view = ViewFor(0, 0, 4.5L, 0, q.width, q.height);
    const bool abs = q.absoluteValues && r() % 4 == 0;
    int a = 1, b = 1;
    // Redraws until a differs from b; if kDrawBudget draws are all equal, the last pair stays.
    for (int n = 0; n < kDrawBudget; ++n) {
        a = r() % 5 + 1;
        b = r() % 5 + 1;
        if (a != b) break;
    }
    std::string& t = f.text;
    if (abs) t += "abs(";
    if (a > 1) t += "pow(" + I(a) + ",";
    t += "root(" + I(b) + ",x";
    const int s = r() % 4;
    if (s != 0) t += (Coin(r) ? "+" : "-") + I(s);
    t += ")";
    if (a > 1) t += ")";
    const int c = r() % 4;
    if (c != 0) t += (Coin(r) ? "+" : "-") + I(c);
    if (abs) t += ")";
    return f;
}

// Writes a·b^(x - c) ± |d| with base b of 2 or 3 and horizontal asymptote y = d; the d term is
// written even when 0.
GuessFunction Exponential(const GuessRequest& q, const RandomSource& r) {
    GuessFunction f;
    f.view = ViewFor(0, 0, 4.5L, 0, q.width, q.height);
    int d = r() % 4;
    if (Coin(r)) d = -d;
    const int b = r() % 2 + 2;
    int a = 1;
    for (int n = 0; n < kDrawBudget; ++n) {
        a = r() % 4;
        if (Coin(r)) a = -a;
        // Redraws until a is nonzero, differs in size from the base and does not share d's sign.
        // The curve then lies on the side of y = d that faces the x-axis.
        if (!(a == 0 || std::abs(a) == b || a * d > 0)) break;
    }
    int c = r() % 4;
    if (Coin(r)) c = -c;
    // a and d of opposite signs mean a·b^x = -d has a solution, so the curve crosses y = 0 where
    // abs folds it. The listed asymptote becomes |d|.
    const bool abs = q.absoluteValues && r() % 4 == 0 && a * d < 0;
    if (d != 0) f.horizontal.push_back(abs ? std::abs(d) : d);
    std::string& t = f.text;
    if (abs) {
        t += "abs(";
        // abs(a·b^x + d) equals abs(-a·b^x - d), so both are negated to write a positive a.
        if (a < 0) a = -a, d = -d;
    }
    if (a == -1)
        t += "-";
    else if (a != 1)
        t += I(a) + "*";
    t += I(b) + "^";
    if (c == 0)
        t += "x";
    else
        t += std::string("(x") + (c < 0 ? "+" : "-") + I(std::abs(c)) + ")";
    t += (d < 0 ? "-" : "+") + I(std::abs(d));
    if (abs) t += ")";
    // y0 is the value at x = 0 of the expression inside any abs, with b^(-c) taken as exp(-c·ln
    // b). Success is false when y0 lies outside the view.
    const Real y0 = d + a * std::exp(-c * std::log(Real(b)));
    f.success = y0 > f.view.Bottom() && y0 < f.view.Top();
    return f;
}

// Writes d ± log(arg)/log(b), with d in -3..3 always written, base b of 2 or 3 and the vertical
// asymptote x = c for c in -3..3. The family sets arg to x - c, to the mirrored form (c - x when c
// > 0), or to abs(x - c).
GuessFunction Logarithm(const GuessRequest& q, const RandomSource& r) {
    GuessFunction f;
    f.view = ViewFor(0, 0, 4.5L, 0, q.width, q.height);
    int c = r() % 4;
    if (Coin(r)) c = -c;
    if (c != 0) f.vertical.push_back(c);
    int d = r() % 4;
    if (Coin(r)) d = -d;
    const int b = r() % 2 + 2;
    const bool abs = q.absoluteValues && r() % 4 == 0;
    std::string& t = f.text;
    if (abs) t += "abs(";
    t += I(d);
    t += Coin(r) ? "-" : "+";
    std::string suffix;
    if (c > 0) suffix = "-" + I(c);
    if (c < 0) suffix = "+" + I(-c);
    std::string arg;
    switch (q.family) {
        case kLogarithm: arg = "x" + suffix; break;
        case kLogarithmMirrored:
            arg = c > 0 ? I(c) + "-x" : c < 0 ? I(-c) + "+x" : std::string("x");
            break;
        default: arg = "abs(x" + suffix + ")"; break;
    }
    t += "log(" + arg + ")/log(" + I(b) + ")";
    if (abs) t += ")";
    return f;
}

// ---- polynomials and rational functions ----

bool ChooseMultiplicities(Multiplicities& m, int n, bool rational, bool simple, const RandomSource& r) {
    // Picks distinct nonzero roots in -4..4, each with a multiplicity of 1..cap (1 when simple)
    // that never passes what is left, until the multiplicities sum to n. For a rational function,
    // max(1, chosen/2) of the roots then become poles by negation. Returns false when any draw
    // exhausts kDrawBudget.
    m.fill(0);
    const int cap = std::min(n, rational ? 2 : 4);
    int remaining = n, chosen = 0;
    while (remaining > 0) {
        int x = 0;
        if (!DrawUntil(r, 9, 4, x, [&m](int v) { return v != 0 && m[std::size_t(v + 4)] == 0; })) return false;
        int k = 1;
        // r() % cap + 1 gives 1..cap. cap is 2 for rationals and 4 otherwise, and never above n.
        if (!simple && !DrawUntil(r, cap, -1, k, [remaining](int v) { return v <= remaining; })) return false;
        m[std::size_t(x + 4)] = k;
        remaining -= k;
        ++chosen;
    }
    if (rational) {
        const int poles = std::max(1, chosen / 2);
        for (int p = 0; p < poles; ++p) {
            int idx = 0;
            // Only indices that are still positive are drawn, so a pole is never negated back into
            // a zero.
            if (!DrawUntil(r, 9, 0, idx, [&m](int v) { return m[std::size_t(v)] > 0; })) return false;
            m[std::size_t(idx)] = -m[std::size_t(idx)];
        }
    }
    return true;
}

// Multiplies (x - xi) once for each unit of multiplicity and divides for poles. Within 1e-16 of a
// pole the factor is skipped rather than divided by.
Real EvaluateProduct(const Multiplicities& m, Real x) {
    Real p = 1;
    for (int i = 0; i < 9; ++i) {
        const int k = m[std::size_t(i)];
        const Real xi = i - 4;
        for (int j = 0; j < std::abs(k); ++j) {
            if (k > 0)
                p *= x - xi;
            else if (std::abs(x - xi) > 1e-16L)
                p /= x - xi;
        }
    }
    return p;
}

// Without a denominator the coefficient is k alone, and empty for k = 1; otherwise it is written
// (k/d).
std::string CoefficientText(std::int64_t k, std::int64_t d) {
    if (d <= 1) return k == 1 ? std::string() : I(k);
    return "(" + I(k) + "/" + I(d) + ")";
}

// Writes ±(qq/p)(x ± p), optionally inside abs, so the root is at -p or p. p is 1..4 and qq is
// 1..5, and the slope is left out when qq equals p.
GuessFunction FirstDegreePolynomial(const GuessRequest& q, const RandomSource& r) {
    GuessFunction f;
    const bool abs = q.absoluteValues && r() % 3 == 0;
    const bool neg = Coin(r), flip = Coin(r);
    const int p = r() % 4 + 1, qq = r() % 5 + 1;
    const bool slope = p != qq;
    std::string coef;
    // Here (2,4) and (4,2) are the only unequal pairs with a common factor, so every slope written
    // is in lowest terms.
    if (p == 1)
        coef = I(qq);
    else if (p == 2 && qq == 4)
        coef = "2";
    else if (p == 4 && qq == 2)
        coef = "1/2";
    else
        coef = I(qq) + "/" + I(p);
    std::string& t = f.text;
    if (flip) t += "-";
    if (slope) t += (p == 1 || (p == 2 && qq == 4)) ? coef : "(" + coef + ")";
    if (abs) t += "abs";
    const bool paren = abs || slope || flip;
    if (paren) t += "(";
    t += "x" + std::string(neg ? "+" : "-") + I(p);
    if (paren) t += ")";
    // With abs the V's vertex sits on the x-axis, so the view is centred at y = 2 (or -2 when
    // flipped) and is at least |cy| + 1 = 3 high on each side.
    const Real cy = !abs ? 0 : flip ? -2 : 2;
    f.view = ViewFor(neg ? -p : p, cy, 3.5L, std::abs(cy) + 1, q.width, q.height);
    return f;
}

GuessFunction FirstDegreeRational(const GuessRequest& q, const RandomSource& r) {
    // Each row gives the zero a, the pole b, and a cap c for the multiplier k drawn in 1..c.
    static const int rows[45][3] = {
        {-4, -3, 3}, {-4, -2, 4}, {-4, -1, 4}, {-4, 1, 4}, {-4, 2, 2}, {-4, 3, 1}, {-3, -4, 2}, {-3, -2, 4},
        {-3, -1, 4}, {-3, 1, 4},  {-3, 2, 2},  {-3, 3, 1},  {-2, -4, 1}, {-2, -3, 2}, {-2, -1, 4}, {-2, 1, 4},
        {-2, 2, 2},  {-2, 3, 1},  {-1, -3, 1}, {-1, -2, 2}, {-1, 1, 2},  {-1, 2, 1},  {1, -3, 1},  {1, -2, 1},
        {1, -1, 3},  {1, 2, 1},   {1, 3, 1},   {2, -3, 1},  {2, -2, 2},  {2, -1, 4},  {2, 1, 4},   {2, 3, 2},
        {2, 4, 1},   {3, -3, 1},  {3, -2, 2},  {3, -1, 4},  {3, 1, 4},   {3, 2, 4},   {3, 4, 2},   {4, -3, 1},
        {4, -2, 3},  {4, -1, 4},  {4, 1, 4},   {4, 2, 4},   {4, 3, 4}};
    GuessFunction f;
    const int* row = rows[r() % 45];
    const int a = row[0], b = row[1], c = row[2];
    const int k = c <= 1 ? 1 : r() % c + 1;
    // The coefficient |k·b|/|a| makes |y(0)| = k. For row {-4, -3, 3} and k = 2, n = 6 and d = 4
    // reduce to 3/2, and (3/2)(x+4)/(x+3) at 0 is 2.
    std::int64_t n = std::abs(k * b), d = std::abs(a);
    const std::int64_t g = std::gcd(n, d);
    if (g > 1) n /= g, d /= g;
    // a and b are nonzero, so a < 1 tests for a negative root.
    std::string t = std::string("(x") + (a < 1 ? "+" : "-") + I(std::abs(a)) + ")/(x" + (b < 1 ? "+" : "-") +
                    I(std::abs(b)) + ")";
    const int draw = r();
    if (q.absoluteValues && draw % 3 == 0) t = "abs( " + t + " )";
    f.view = ViewFor(0, 0, 7.3L, 7.3L, q.width, q.height);
    std::string coef;
    if (d < 2)
        coef = n > 1 ? I(n) : std::string();
    else
        coef = "(" + I(n) + "/" + I(d) + ")";
    f.text = coef + t;
    f.vertical.push_back(b);
    return f;
}

// Degree 1 goes to its own makers; higher degrees build a product of root factors and fit a
// coefficient to it.
GuessFunction PolynomialOrRational(const GuessRequest& q, const RandomSource& r) {
    const bool rational = q.family == kRational;
    const int lo = std::clamp(q.degreeMin, kMinDegree, kMaxDegree);
    const int hi = std::clamp(q.degreeMax, lo, kMaxDegree);
    int n = lo + r() % (hi - lo + 1);
    if (n == 1) return rational ? FirstDegreeRational(q, r) : FirstDegreePolynomial(q, r);
    // A rational of degree 3 with multiplicities of at most 2 has at least two roots, so max(1,
    // chosen/2) poles still leave at least one zero.
    if (rational && n == 2) n = 3;
    Multiplicities m{};
    PolynomialFit fit;
    // Each attempt redraws multiplicities (all simple three times in five) and refits, stopping at
    // the first fit that is ok.
    for (int attempt = 0; attempt < kFitAttempts && !fit.ok; ++attempt) {
        const bool simple = r() % 5 < 3;
        if (!ChooseMultiplicities(m, n, rational, simple, r)) continue;
        fit = FitPolynomial(m, q.width, q.height);
    }
    GuessFunction f;
    // After kFitAttempts failures a fixed function is shown in the caller's view and marked as
    // fallback.
    if (!fit.ok) {
        f.fallback = true;
        f.view = q.view;
        if (rational) {
            f.text = "(x-1)(x-2)/(x+1)";
            f.vertical.push_back(-1);
        } else {
            f.text = "(x-1)(x-2)(x+1)";
        }
        return f;
    }
    // FactorText adds the poles to f.vertical in increasing x.
    std::string text = FactorText(m, &f.vertical);
    // The y range always covers at least -2..2.
    Real ymin = std::min<Real>(fit.ymin, -2), ymax = std::max<Real>(fit.ymax, 2);
    std::int64_t k = fit.k;
    bool oddZero = false;
    // abs is offered only when some zero has odd multiplicity, where the sign changes. The folded
    // range then runs from -2 to the largest height.
    for (int v : m) oddZero = oddZero || (v > 0 && v % 2 == 1);
    if (q.absoluteValues) {
        if (oddZero && r() % 3 == 0) {
            text = "abs( " + text + " )";
            ymax = std::max(ymax, std::abs(ymin));
            ymin = -2;
        }
    } else if (r() % 4 == 0) {
        const Real t = ymin;
        ymin = -ymax;
        ymax = -t;
        k = -k;
    }
    // loX and hiX find the leftmost and rightmost zero or pole, and their midpoint is the view's x
    // centre. With marks at -3 and 4 the view is centred at 0.5 with half-width 4, covering
    // -3.5..4.5.
    int loX = 4, hiX = -4;
    for (int i = 0; i < 9; ++i)
        if (m[std::size_t(i)] != 0) loX = std::min(loX, i - 4), hiX = std::max(hiX, i - 4);
    const Real cy = (ymin + ymax) / 2;
    // Half-width 3.5, and wide enough that every zero and pole lies inside the view.
    const Real halfWidth = std::max<Real>(3.5L, Real(hiX - loX) / 2 + 0.5L);
    f.view = ViewFor(Real(loX + hiX) / 2, cy, halfWidth, std::abs(cy) + 1, q.width, q.height);
    f.text = CoefficientText(k, fit.d) + text;
    return f;
}

}  // namespace

// halfHeight = height·halfWidth/width keeps equal scales. A view that is too short is widened by
// the missing ratio. In a 500 x 400 area, half-width 3.5 gives half-height 2.8; a minimum of 3
// widens it to 3.75 with half-height 3. Sizes below 1 count as 1.
GuessView ViewFor(Real cx, Real cy, Real halfWidth, Real minHalfHeight, int width, int height) {
    GuessView v;
    v.centreX = cx;
    v.centreY = cy;
    const Real w = Real(std::max(width, 1)), h = Real(std::max(height, 1));
    v.halfWidth = halfWidth;
    v.halfHeight = h * halfWidth / w;
    if (minHalfHeight > 0 && v.halfHeight < minHalfHeight) {
        v.halfWidth = halfWidth * minHalfHeight / v.halfHeight;
        v.halfHeight = h * v.halfWidth / w;
    }
    return v;
}

// Between neighbouring marks it samples at quarter steps, 0.25 in from each end, to collect the y
// range and each gap's largest |P|. bump is the smallest of these, the lowest hump.
PolynomialFit FitPolynomial(const Multiplicities& m, int width, int height) {
    PolynomialFit fit;
    Real ymin = -2, ymax = 2, bump = 10000;
    std::vector<int> marks;
    for (int i = 0; i < 9; ++i)
        if (m[std::size_t(i)] != 0) marks.push_back(i - 4);
    if (marks.empty()) return fit;
    const int lo = marks.front(), hi = marks.back();
    if (hi - lo >= 1) {
        for (std::size_t j = 0; j + 1 < marks.size() && marks[j] <= 3; ++j) {
            Real largest = 0;
            for (Real x = marks[j] + 0.25L; x <= marks[j + 1] - 0.25L + 1e-12L; x += 0.25L) {
                const Real p = EvaluateProduct(m, x);
                ymin = std::min(ymin, p);
                ymax = std::max(ymax, p);
                largest = std::max(largest, std::abs(p));
            }
            bump = std::min(bump, largest);
        }
    }
    std::int64_t num = 1, den = 1;
    for (int i = 0; i < 9; ++i) {
        const int k = m[std::size_t(i)];
        for (int j = 0; j < std::abs(k); ++j) (k > 0 ? num : den) *= std::abs(i - 4);
    }
    // p0 = |P(0)|, built from the products of |xi|^k for zeros and for poles.
    const Real p0 = Real(num) / Real(den);
    ymin = std::min(ymin, p0);
    ymax = std::max(ymax, p0);
    fit.ymin = ymin;
    fit.ymax = ymax;
    // A range more than 30 times the lowest hump would flatten that hump on screen, so the fit
    // fails.
    if (ymax - ymin > 30 * bump) return fit;
    Real span = hi - lo;
    if (span < 1) span = std::abs(Real(hi));
    const Real w = Real(std::max(width, 1)), h = Real(std::max(height, 1));
    // The coefficient is kk/p0 with kk = floor(s), so y(0) is ±kk, an integer, and the scaled
    // range stays within the height h(span+4)/w. For simple zeros at -1 and 2 in 500 x 400: the
    // range is -2.25..2, span 3, p0 = 2, s = 2·5.6/4.25 ≈ 2.64, kk = 2, and k/d = 2/2 reduces to
    // 1.
    const Real s = p0 * (h * (span + 4) / w) / (ymax - ymin);
    if (!(s <= Real(kIntMax))) return fit;
    const std::int64_t kk = std::int64_t(s);
    if (kk < 1) return fit;
    // Bounding s·den keeps k = kk·den within kIntMax.
    if (s * Real(den) > Real(kIntMax)) return fit;
    std::int64_t k = kk * den, d = num;
    const std::int64_t g = std::gcd(k, d);
    if (g > 1) k /= g, d /= g;
    if (k < 1) return fit;
    fit.k = k;
    fit.d = d;
    fit.ymin = ymin * Real(kk) / p0;
    fit.ymax = ymax * Real(kk) / p0;
    fit.ok = true;
    return fit;
}

// Zero factors go on top and pole factors below, each repeated per multiplicity, and each pole is
// added once to poles.
std::string FactorText(const Multiplicities& m, std::vector<Real>* poles) {
    std::string top, bottom;
    for (int i = 0; i < 9; ++i) {
        const int k = m[std::size_t(i)], x = i - 4;
        if (k == 0) continue;
        const std::string factor = x < 0 ? "(x+" + I(-x) + ")" : "(x-" + I(x) + ")";
        for (int j = 0; j < std::abs(k); ++j) (k > 0 ? top : bottom) += factor;
        if (k < 0 && poles) poles->push_back(x);
    }
    // A factor is five characters long. A top shorter than 5 means there are no zeros, and a
    // bottom of 7 or more holds several factors, so it is put in parentheses.
    std::string text = top.size() < 5 ? std::string("1") : top;
    if (!bottom.empty()) text += "/" + (bottom.size() >= 7 ? "(" + bottom + ")" : bottom);
    return text;
}

GuessFunction MakeGuessFunction(const GuessRequest& q, const RandomSource& r) {
    switch (q.family) {
        case kPolynomial:
        case kRational: return PolynomialOrRational(q, r);
        case kQuadratic: return Quadratic(q, r);
        case kSine:
        case kCosine:
        case kTangent:
        case kSecant:
        case kCosecant:
        case kCotangent: return Trigonometric(q, r);
        case kExponential: return Exponential(q, r);
        case kLogarithm:
        case kLogarithmMirrored:
        case kLogarithmAbsolute: return Logarithm(q, r);
        case kPower: return Power(q, r);
        default: break;
    }
    // Any other family, kAbsoluteValues included, gives an empty text, success false and the
    // caller's view.
    GuessFunction f;
    f.success = false;
    f.view = q.view;
    return f;
}

int ChooseFamily(const std::array<bool, kFamilyCount>& flags, const RandomSource& r) {
    bool any = false;
    // Flag 0 is the absolute-values option rather than a family, so only flags 1..14 count.
    for (int t = 1; t < kFamilyCount; ++t) any = any || flags[std::size_t(t)];
    if (!any) return -1;
    // r() % 14 + 1 covers families 1..14. After kDrawBudget misses, the first family that is on is
    // returned.
    for (int n = 0; n < kDrawBudget; ++n) {
        const int t = r() % 14 + 1;
        if (flags[std::size_t(t)]) return t;
    }
    for (int t = 1; t < kFamilyCount; ++t)
        if (flags[std::size_t(t)]) return t;
    return -1;
}

}  // namespace marlith::guess
