/*
 * Fits tick intervals and label decimals to the current view, and then derives the first and last
 * tick index of each axis over the rectangle in use. FitTickSpacing must run first: it can change
 * the intervals and the ticks flag in AxisSettings, which ComputeTickGeometry and the label
 * formatting then read. The label helpers turn tick values into text, as plain or fixed decimals,
 * powers of ten, or fractions of pi found by BestFraction, with an optional suffix character.
 */
#include "canvas/core/ticks.h"

#include <cmath>
#include <cstdlib>

#include "canvas/core/view_commands.h"

namespace marlith {

namespace {

// Grows the interval by tens until at most one tick per eight pixels of `pixels` remains.
bool GrowInterval(Real halfExtent, Real& interval, int pixels) {
    // With halfExtent 5, interval 0.01 and 400 pixels, there are 1000 ticks against a limit of 50.
    // The interval becomes 0.1 (100 ticks), then 1 (10 ticks), and the loop stops.
    bool grown = false;
    if (!(interval > 0) || !std::isfinite(interval)) {
        interval = 1;
        grown = true;
    }
    Real n = 2 * halfExtent / interval;
    const Real limit = Real(pixels) / 8;
    if (!std::isfinite(n)) {
        // An interval far below the view's resolution: one tick across the view, then fit.
        interval = 2 * halfExtent;
        n = 1;
        grown = true;
    }
    while (n > limit) {
        interval *= 10;
        n *= 0.1L;
        grown = true;
    }
    return grown;
}

int FitDecimals(int decimals, Real freq, Real interval, bool shown) {
    // d is decimals mod 10 made non-negative; the suffix flag of +10 is put back on return. With
    // step 0.05, d goes from 0 to 2, since 0.01 no longer exceeds 0.05. The loop never lowers d.
    int d = ((decimals % 10) + 10) % 10;
    // 10^-d against the labelled step, with a little slack so that a step of exactly 10^-d
    // (0.001 typed as such) is not taken for a smaller one by rounding.
    while (std::pow(10.0L, Real(-d)) > freq * interval * (1 + 1e-12L) && d < 4 && shown) ++d;
    return decimals >= 10 ? d + 10 : d;
}

bool TickIndex(Real bound, Real origin, Real interval, std::int32_t& out) {
    const Real q = std::trunc((bound - origin) / interval);
    // The negated comparison also rejects NaN. On failure the bound is left unchanged.
    if (!(std::fabs(q) < 2147483647.0L)) return false;
    out = std::int32_t(q);
    return true;
}

}  // namespace

TickFitResult FitTickSpacing(const WorldView& v, const DrawingArea& a, AxisSettings& s, TickBounds& b, Real originX,
                             Real originY) {
    TickFitResult r;
    if (GrowInterval(v.halfWidth, s.tickIntervalX, a.width)) r.code = kTickFitGrown, r.changed = true;
    if (GrowInterval(v.halfHeight, s.tickIntervalY, a.height)) r.code = kTickFitGrown, r.changed = true;
    if (s.ticks) {
        // This runs after growing, so a grown interval above three half extents is still replaced
        // by half the half extent.
        if (s.tickIntervalX > 3 * v.halfWidth) {
            s.tickIntervalX = 0.5L * v.halfWidth;
            r.changed = true;
        }
        if (s.tickIntervalY > 3 * v.halfHeight) {
            s.tickIntervalY = 0.5L * v.halfHeight;
            r.changed = true;
        }
    }
    s.decimalsX = std::int16_t(FitDecimals(s.decimalsX, s.labelFreqX, s.tickIntervalX, s.scaleFlags & kNumbersOnX));
    s.decimalsY = std::int16_t(FitDecimals(s.decimalsY, s.labelFreqY, s.tickIntervalY, s.scaleFlags & kNumbersOnY));

    const ViewBox2D& rect = v.RectInUse();
    bool ok = true;
    // The &= does not short-circuit, so all four bounds are attempted and each one in range is
    // written. The overflow code replaces kTickFitGrown.
    ok &= TickIndex(rect.xHigh, originX, s.tickIntervalX, b.lastX);
    ok &= TickIndex(rect.xLow, originX, s.tickIntervalX, b.firstX);
    ok &= TickIndex(rect.yHigh, originY, s.tickIntervalY, b.lastY);
    ok &= TickIndex(rect.yLow, originY, s.tickIntervalY, b.firstY);
    if (!ok) {
        r.code = kTickFitIndexOverflow;
        s.ticks = 0;
    }
    return r;
}

TickGeometry ComputeTickGeometry(const WorldView& v, const AxisSettings& s, int gridMarkSize) {
    TickGeometry g;
    g.halfTickX = v.unitsPerPixelX * s.tickLength * 0.5L;
    g.halfTickY = v.unitsPerPixelY * s.tickLength * 0.5L;
    g.gridMarkHalfX = v.unitsPerPixelX * gridMarkSize * 0.5L;
    g.gridMarkHalfY = v.unitsPerPixelY * gridMarkSize * 0.5L;
    // The arrow length is scaled by the x units per pixel only.
    g.arrowLength = s.arrowLength * v.unitsPerPixelX;
    return g;
}

std::string PowerOfTenLabel(int n, bool caret) {
    static const char* const fixed[] = {"0.001", "0.01", "0.1", "1", "10", "100", "1000"};
    if (n >= -3 && n <= 3) return fixed[n + 3];
    return std::string("10") + (caret ? "^" : "E") + std::to_string(n);
}

void BestFraction(Real x, int& numerator, int& denominator) {
    const int largest = denominator < 1 ? 1 : denominator;
    const Real tol = 0.5L / largest;
    const Real ax = std::fabs(x);
    long long p = 0;
    int q = 1;
    for (;; ++q) {
        p = RoundToPixel(ax * q);
        // Tries q = 1, 2, ... until p/q lies within tol or q reaches the limit. For x = 0.3333 and
        // limit 100 (tol 0.005), q = 3 gives p = 1 with an error of 0.0001, so the result is 1/3.
        if (std::fabs(ax * q - Real(p)) < tol || q >= largest) break;
    }
    if (p == 0) {
        numerator = 0;
        denominator = 1;
        return;
    }
    long long g1 = p, g2 = q;
    while (g2 != 0) {
        const long long t = g1 % g2;
        g1 = g2;
        g2 = t;
    }
    // Divides by the gcd of p and q. The sign is put back afterwards because the search ran on
    // |x|.
    p /= g1;
    q = int(q / g1);
    numerator = int(x < 0 ? -p : p);
    denominator = q;
}

void PiMultipleLabel(std::string& numerator, std::string& denominator, Real x, int largestDenominator,
                     const std::string& piSign) {
    int p = 0, q = largestDenominator;
    // Multiplying by 1/pi expresses x in units of pi. With 3pi/4 and piSign "p", this gives "3p"
    // and "4".
    BestFraction(x * 0.3183098861837907L, p, q);
    std::string n;
    if (p == -1)
        n.push_back('-');
    else if (p != 1)
        n = std::to_string(p);
    n.append(piSign);
    numerator.swap(n);
    std::string d;
    if (q > 1) d = std::to_string(q);
    denominator.swap(d);
}

std::string FormatTickLabel(Real x, const TickLabelFormat& f) {
    if (f.logarithmic) return PowerOfTenLabel(RoundToPixel(x), false);
    std::string text;
    const int d = ((f.decimals % 10) + 10) % 10;
    if (d > 0) {
        text = FormatFixed(x, d + 2, d);
    } else if (std::fabs(x) <= 2147483647.0L || std::isnan(x)) {
        text = std::to_string(RoundToPixel(x));
    } else if (std::fabs(x) < 1e15L) {
        // Beyond 32 bits the label shows the value itself, not the saturated integer.
        text = FormatReal("%*.*Lf", 0, 0, x);
    } else {
        text = FormatReal("%*.*Lg", 0, 15, x);
    }
    if (f.pi) {
        std::string num, den;
        PiMultipleLabel(num, den, x, 100, f.piSign);
        // The pi form replaces the decimal text entirely. The suffix is still appended after it,
        // except in the logarithmic form, which has already returned.
        text = den.empty() ? num : num + "/" + den;
    }
    if (f.decimals >= 10) text += char(static_cast<unsigned char>(f.suffixChar));
    return text;
}

}  // namespace marlith
