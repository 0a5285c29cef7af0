#include "formula/core/circular.h"

#include <cmath>
#include <cstdint>

namespace marlith {

namespace {

// Below this magnitude the runtime's sine and cosine need no reduction (its short path reaches a
// little past pi/4); here the argument goes to it unchanged, which also keeps the sign of -0.
constexpr Real NoReductionBelow = 0.75L;

// 2/pi rounded to 64 bits.
constexpr Real TwoOverPiExtended = 0xA2F9836E4E44152AP-64L;

// Adding 1.5 * 2^63 rounds a value below 2^62 in magnitude to an integer (the sum's unit in the
// last place is 1); the integer's low bits are the sum's low mantissa bits.
constexpr Real RoundingShift = 0xC000000000000000P+0L;

// pi/2 = HalfPiA + HalfPiB + HalfPiC + HalfPiD + e with |e| < 2^-187. A, B and C hold 40
// significant bits each, so their products with an integer below 2^24 are exact; D is the next
// 64 bits of pi/2.
constexpr Real HalfPiA = 0xC90FDAA221000000P-63L;
constexpr Real HalfPiB = 0xD18469898C000000P-104L;
constexpr Real HalfPiC = 0xC51701B839000000P-144L;
constexpr Real HalfPiD = 0xA252049C1114CF99P-184L;

// s + err == a + b exactly (both rounded to nearest in the 64-bit format).
inline void ExactSum(Real a, Real b, Real& s, Real& err) {
    s = a + b;
    const Real bPart = s - a;
    err = (a - (s - bPart)) + (b - bPart);
}

// A Real holding an exact integer below 2^31 as an int. On x87 one fistl in the current (nearest)
// rounding does it; the language's truncating cast would switch the control word twice.
inline std::int32_t WholeToInt(Real n) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    std::int32_t i;
    asm("fistl %0" : "=m"(i) : "t"(n));
    return i;
#else
    return static_cast<std::int32_t>(n);
#endif
}

// x = n·pi/2 + r, |r| <= pi/4 (a hair more when x·2/pi lies within a rounding of a half-integer),
// quadrant = n mod 4. False, and nothing written, for |x| at or above the bound or not a number.
//
// With n below 2^24 (|x| < 2^24 gives n <= 10680707):
//   t1 = x - n·A        exact: n·A is exact and a multiple of x's last place (A's last bit is
//                       2^-39, x's last place at most 2^-40), and |t1| < 1
// What remains, n·(B + C + D), is below 2^-16.9. Mostly |t1| is far larger:
//   |t1| >= 2^-8:       r = t1 - (n·B + n·C); the sum's rounding (below 2^-81) and what it leaves
//                       out (n·D and beyond, below 2^-95) are under 2^-9 of r's last place
//                       (|r| > 2^-9), so r is within 0.502 of its last place
// Otherwise most of t1 cancels and every part must be kept:
//   t2 + e2 = t1 - n·B  exact (n·B exact, the sum split into its rounded value and error)
//   t3 + e3 = t2 - n·C  exact likewise
//   r = t3 + ((e2 + e3) - n·D)
// e2 and e3 are below half a unit of t2 and t3; they are not 0 only when t2 and t3 are close to
// r in size, so the small sum's rounding stays far below r's last place. What the sum misses,
// the rounding of n·D and n·e, is below 2^-158 in all. For every 64-bit x below 2^24, |x - n·pi/2|
// is at least 2^-67.2 (the continued fraction of pi/2 scaled to each binade's spacing: its
// convergents give the closest multiples), so that error is below 2^-27 of r's last place.
// Always inlined: called, its 80-bit argument and result would pass through the stack as two
// 8-byte words each, and every reload of such a pair waits for its stores to land.
[[gnu::always_inline]] inline bool ReduceQuarterTurns(Real x, Real& r, unsigned& quadrant) {
    if (!(std::fabs(x) < ReducedSinCosBound)) return false;
    const Real n = (x * TwoOverPiExtended + RoundingShift) - RoundingShift;
    // n is an exact integer below 2^24; its two's-complement low bits are n mod 4 (a whole
    // integer conversion, so no partial read of the 80-bit value stalls on its store)
    quadrant = static_cast<unsigned>(WholeToInt(n)) & 3u;
    const Real t1 = x - n * HalfPiA;
    if (std::fabs(t1) >= 0x1p-8L) {
        r = t1 - (n * HalfPiB + n * HalfPiC);
        return true;
    }
    Real t2 = 0, e2 = 0, t3 = 0, e3 = 0;
    ExactSum(t1, -(n * HalfPiB), t2, e2);
    ExactSum(t2, -(n * HalfPiC), t3, e3);
    r = t3 + ((e2 + e3) - n * HalfPiD);
    return true;
}

}  // namespace

Real RealSin(Real x) {
    Real r = 0;
    unsigned quadrant = 0;
    if (std::fabs(x) < NoReductionBelow || !ReduceQuarterTurns(x, r, quadrant)) return ::sinl(x);
    // sin(r + pi/2) = cos r, sin(r + pi) = -sin r, sin(r + 3pi/2) = -cos r
    const Real v = (quadrant & 1u) ? ::cosl(r) : ::sinl(r);
    return (quadrant & 2u) ? -v : v;
}

Real RealCos(Real x) {
    Real r = 0;
    unsigned quadrant = 0;
    if (std::fabs(x) < NoReductionBelow || !ReduceQuarterTurns(x, r, quadrant)) return ::cosl(x);
    // cos(r + pi/2) = -sin r, cos(r + pi) = -cos r, cos(r + 3pi/2) = sin r
    const Real v = (quadrant & 1u) ? ::sinl(r) : ::cosl(r);
    return ((quadrant + 1u) & 2u) ? -v : v;
}

void RealSinCos(Real x, Real& sine, Real& cosine) {
    Real r = 0;
    unsigned quadrant = 0;
    if (std::fabs(x) < NoReductionBelow || !ReduceQuarterTurns(x, r, quadrant)) {
        ::sincosl(x, &sine, &cosine);
        return;
    }
    Real s = 0, c = 0;
    ::sincosl(r, &s, &c);
    switch (quadrant) {
        case 0: sine = s; cosine = c; break;
        case 1: sine = c; cosine = -s; break;
        case 2: sine = -s; cosine = -c; break;
        default: sine = -c; cosine = s; break;
    }
}

}  // namespace marlith
