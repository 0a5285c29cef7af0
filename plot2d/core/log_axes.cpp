/*
 * Converts the logarithmic-axes window between its data rectangle, held in base-10 logarithms on a
 * logarithmic axis, and its view limits in plot units, widens the data rectangle by the label
 * margins, and lists the grid lines. LimitsOfData and DataOfLimits undo each other on the
 * logarithmic axes, and DataOfLimits refuses empty or non-positive limits before any logarithm is
 * taken. GridLines picks, for each axis, decade lines built from DecadeTable or linear tick lines.
 * Both line helpers return nothing once their count passes a cap, so an extreme view gets an empty
 * grid on that axis.
 */
#include "plot2d/core/log_axes.h"

#include <algorithm>
#include <cmath>

#include "base/text_helpers.h"

namespace marlith::logaxes {

namespace {

// The natural logarithm of 10: Power10 computes 10^v as exp(kLn10 v), and DecadeTable divides
// natural logarithms by it to get base-10 ones.
constexpr Real kLn10 = 2.302585092994045684017991454684364208L;
// A tick line just below the low end, for instance one that should sit on it but rounded under,
// still counts as above it.
constexpr Real kLineSlack = 1e-13L;
// Decades drawn at most on one axis (the grid of a huge view stays finite).
constexpr int kMaxDecades = 400;
// Cap on the span last - first of a linear axis's tick indices, beyond which that axis gets no
// tick lines.
constexpr std::int64_t kMaxTicks = 100000;

Real Power10(Real v) { return std::exp(kLn10 * v); }

// The decade lines of [lo, hi] (world units).
std::vector<Real> DecadeLines(Real lo, Real hi) {
    std::vector<Real> out;
    // Decades run from round(lo) to round(hi) - 1. For lo = -1 and hi = 2 that gives i = -1, 0, 1,
    // each adding i + log10(j) for j = 1..10. So a power of ten appears as i + 1 at j = 10 and
    // again as the next decade's first line, at j = 1.
    const std::int32_t first = RoundToInt(lo), last = RoundToInt(hi) - 1;
    if (last - first > kMaxDecades) return out;
    const auto& table = DecadeTable();
    for (std::int32_t i = first; i <= last; ++i)
        for (int j = 1; j <= 10; ++j) out.push_back(Real(i) + table[std::size_t(j)]);
    return out;
}

std::vector<Real> TickLines(const LinearTicks& t, Real low) {
    std::vector<Real> out;
    // The difference is taken in 64 bits, so extreme indices cannot overflow it.
    if (std::int64_t(t.last) - t.first > kMaxTicks) return out;
    // From the negative count up to 0, then from 0 up to the positive count.
    for (std::int32_t k = std::min(t.first, 0); k <= 0; ++k) {
        const Real v = t.origin + Real(k) * t.interval;
        // Index 0 is in both loops, so the origin's line is listed twice when it passes this test,
        // and the loops always reach 0 even when first > 0 or last < 0.
        if (v + kLineSlack > low) out.push_back(v);
    }
    for (std::int32_t k = 0; k <= std::max(t.last, 0); ++k) {
        const Real v = t.origin + Real(k) * t.interval;
        if (v + kLineSlack > low) out.push_back(v);
    }
    return out;
}

}  // namespace

const std::array<Real, 11>& DecadeTable() {
    static const std::array<Real, 11> table = [] {
        std::array<Real, 11> t{};
        // Entry 0 is never read by DecadeLines, which starts at j = 1.
        t[0] = -0.0L;
        for (int i = 1; i <= 10; ++i) t[std::size_t(i)] = std::log(Real(i)) / kLn10;
        return t;
    }();
    return table;
}

Box LimitsOfData(int mode, const Box& d) {
    Box b = d;
    // Only a logarithmic axis is exponentiated; a linear axis keeps the data values.
    if (LogX(mode)) b.xLow = Power10(d.xLow), b.xHigh = Power10(d.xHigh);
    if (LogY(mode)) b.yLow = Power10(d.yLow), b.yHigh = Power10(d.yHigh);
    return b;
}

bool DataOfLimits(int mode, const Box& l, Box& d) {
    // Written as !(a < b) so that a NaN limit is refused as well.
    if (!(l.xLow < l.xHigh) || !(l.yLow < l.yHigh)) return false;
    if (LogX(mode) && !(l.xLow > 0)) return false;
    if (LogY(mode) && !(l.yLow > 0)) return false;
    Box out = l;
    if (LogX(mode)) out.xLow = std::log10(l.xLow), out.xHigh = std::log10(l.xHigh);
    if (LogY(mode)) out.yLow = std::log10(l.yLow), out.yHigh = std::log10(l.yHigh);
    // One sum checks all four results at once: an infinite or NaN value in any of them makes it
    // non-finite.
    if (!std::isfinite(out.xLow + out.xHigh + out.yLow + out.yHigh)) return false;
    // `d` is only written on success; on false it keeps its old value.
    d = out;
    return true;
}

Box ViewWithMargins(const Box& d, const LabelSizes& s, int width, int height) {
    int left = std::max(s.yBottom, s.yTop);
    // The left margin is the wider y label, but at least half the leftmost x label, which is
    // centred on its tick.
    if (2 * left < s.xLeft) left = s.xLeft / 2;
    const int right = s.xRight / 2;
    const int h = s.height;
    // World units per pixel across the width left for data after the margins and 6 pixels. The
    // max(1, ...) keeps the divisor positive on a tiny window. For example, width 400 with margins
    // 40 and 20 gives (xHigh - xLow) / 334.
    const Real sx = (d.xHigh - d.xLow) / Real(std::max(1, width - left - right - 6));
    const Real sy = (d.yHigh - d.yLow) / Real(std::max(1, height - 2 - 2 * h));
    Box v;
    v.xLow = d.xLow - sx * Real(left + 3);
    v.xHigh = d.xHigh + sx * Real(right + 3);
    // Below the data there is room for one and a half label heights plus 2 pixels, using integer
    // division. Above it there is half a label height.
    v.yLow = d.yLow - sy * Real((3 * h) / 2 + 2);
    v.yHigh = d.yHigh + sy * Real(h) * 0.5L;
    return v;
}

std::vector<GridLine> GridLines(int mode, const Box& d, const LinearTicks& x, const LinearTicks& y) {
    std::vector<GridLine> lines;
    // A horizontal line for each y value, across the data rectangle's full x range.
    for (Real v : LogY(mode) ? DecadeLines(d.yLow, d.yHigh) : TickLines(y, d.yLow))
        lines.push_back({Vec2(d.xLow, v), Vec2(d.xHigh, v)});
    for (Real v : LogX(mode) ? DecadeLines(d.xLow, d.xHigh) : TickLines(x, d.xLow))
        lines.push_back({Vec2(v, d.yLow), Vec2(v, d.yHigh)});
    return lines;
}

}  // namespace marlith::logaxes
