// The mapping pair's computations: see map_pair.h.

#include "plot2d/core/map_pair.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/text_helpers.h"
#include "formula/core/constants.h"

namespace marlith {

namespace {

// Every line of the reports and of the table ends in CR LF.
constexpr const char* kLineEnd = "\r\n";

// Right-aligns within `width`; a longer text comes back whole, not cut.
std::string PadLeft(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string ValueText(const ReportValue& v, int width, int decimals, const std::string& undefined) {
    return v.defined ? FormatLongDouble(v.value, width, decimals) : undefined;
}

// The 20 bytes of two reals of a record (offsets 371..390 of grid item 0).
void PutRaw(const std::array<std::uint32_t, 5>& colours, PlotItem& item) {
    // The five colours are laid out little-endian, four bytes each. Bytes 0..9 then go into the
    // first ten bytes of Values[9] and bytes 10..19 into Values[10]. The remaining bytes of each
    // Real are zero.
    unsigned char bytes[20];
    for (int k = 0; k < 5; ++k)
        for (int b = 0; b < 4; ++b) bytes[k * 4 + b] = static_cast<unsigned char>(colours[std::size_t(k)] >> (8 * b));
    for (int r = 0; r < 2; ++r) {
        unsigned char raw[sizeof(Real)] = {};
        std::memcpy(raw, bytes + r * 10, 10);
        std::memcpy(&item.Values[std::size_t(9 + r)], raw, sizeof(Real));
    }
}

// The first ten bytes of one Values slot, as PutRaw stored them.
void RawOf(const PlotItem& item, int slot, unsigned char (&out)[10]) {
    unsigned char raw[sizeof(Real)];
    std::memcpy(raw, &item.Values[std::size_t(slot)], sizeof(Real));
    std::memcpy(out, raw, 10);
}

}  // namespace

// ---- the grid ----

std::array<std::string, 2> GridItemTexts(int item, bool rectangular) {
    // In a rectangular grid, item 0 is the lines x = k (t running along y) and item 1 the lines y
    // = k. In a polar grid, item 0 is the circles of radius k and item 1 the rays at angle k.
    if (rectangular) return item == 0 ? std::array<std::string, 2>{"k", "t"} : std::array<std::string, 2>{"t", "k"};
    return item == 0 ? std::array<std::string, 2>{"k*cos(t)", "k*sin(t)"}
                     : std::array<std::string, 2>{"t*cos(k)", "t*sin(k)"};
}

void WriteGridItemFields(const MapGridSettings& g, bool rectangular, PlotItem& item0, PlotItem& item1) {
    PlotItem* items[2] = {&item0, &item1};
    // Parameter range and family range of each item.
    const Real param[2][2] = {{rectangular ? g.RectYLow : g.AngleLow, rectangular ? g.RectYHigh : g.AngleHigh},
                              {rectangular ? g.RectXLow : g.RadiusLow, rectangular ? g.RectXHigh : g.RadiusHigh}};
    // Each item's family range is the other item's parameter range: item 0 steps k over x (or the
    // radius) while its t runs over y (or the angle), and item 1 does the reverse.
    const Real family[2][2] = {{rectangular ? g.RectXLow : g.RadiusLow, rectangular ? g.RectXHigh : g.RadiusHigh},
                               {rectangular ? g.RectYLow : g.AngleLow, rectangular ? g.RectYHigh : g.AngleHigh}};
    // LineCounts holds the rectangular counts in entries 0 and 1 and the polar ones in entries 2
    // and 3, in item order.
    const std::int16_t counts[2] = {g.LineCounts[rectangular ? 0 : 2], g.LineCounts[rectangular ? 1 : 3]};
    for (int i = 0; i < 2; ++i) {
        PlotItem& it = *items[i];
        const auto texts = GridItemTexts(i, rectangular);
        it.Texts[0] = texts[0];
        it.Texts[1] = texts[1];
        it.RangeFrom = Complex(param[i][0], 0);
        it.RangeTo = Complex(param[i][1], 0);
        it.FamilyFrom = family[i][0];
        it.FamilyTo = family[i][1];
        it.FamilySteps = counts[i];
        // Marks the item as a family so that it draws FamilySteps curves with k running over
        // FamilyFrom..FamilyTo.
        it.IsFamily = 1;
        it.FamilyLetter = kGridFamilyLetter;
        it.ToolState = kGridListing;
    }
}

int CheckGridValues(GridDialogValues& v, bool polar, int code) {
    // A range check only runs while no earlier failure is recorded, so the reader's code wins. A
    // range narrower than Tolerance, for example 0..0, gives 6.
    if (code == 0 && v.firstHigh < v.firstLow + Tolerance) code = 6;
    if (code == 0 && v.secondHigh < v.secondLow + Tolerance) code = 6;
    if (code == 0 && polar) {
        // In a polar grid the second range is the angle, cut to one turn (0..10 becomes 0..2π),
        // and the first is the radius, whose low end is raised to 0.
        if (v.secondHigh > v.secondLow + TwoPi) v.secondHigh = v.secondLow + TwoPi;
        if (v.firstLow < 0) v.firstLow = 0;
    }
    // The counts are checked whatever `code` already holds, so a count outside the limits reports
    // 17 over an earlier failure.
    for (long c : {v.firstCount, v.secondCount})
        if (c < kMapGridMinCount || c > kMapGridMaxCount) code = 17;
    return code;
}

// The low corner starts at BigValue and the high corner at -BigValue, so the first Add sets every
// bound.
FitBox::FitBox() : xLow(BigValue), xHigh(-BigValue), yLow(BigValue), yHigh(-BigValue) {}

void FitBox::Add(Vec2 p) {
    if (p.x < xLow) xLow = p.x;
    if (p.x > xHigh) xHigh = p.x;
    if (p.y < yLow) yLow = p.y;
    if (p.y > yHigh) yHigh = p.y;
}

CentreExtents FitFromBox(const FitBox& box) {
    Real w = box.xHigh - box.xLow, h = box.yHigh - box.yLow;
    // A box that got no point, or a point that is no number, has no extent to fit.
    if (!std::isfinite(w) || std::fabs(w) < Tolerance) w = 1;
    // A single point gives width 0, which becomes 1, so the fit gets half extents of 0.53.
    if (!std::isfinite(h) || std::fabs(h) < Tolerance) h = 1;
    Vec2 centre((box.xLow + box.xHigh) / 2, (box.yLow + box.yHigh) / 2);
    // The centre falls back to 0 when it is not a number or the box is inverted. For example, x
    // from 0 to 4 gives centre 2 and a half width of 2.12.
    if (!std::isfinite(centre.x) || box.xHigh < box.xLow) centre.x = 0;
    if (!std::isfinite(centre.y) || box.yHigh < box.yLow) centre.y = 0;
    return {centre, Vec2(kMapFitMargin * w, kMapFitMargin * h)};
}

void ForEachLatticePoint(Real aLow, Real aHigh, Real bLow, Real bHigh, int m, int n, bool polar,
                         const std::function<void(Vec2&)>& visit) {
    // Counts are taken as absolute values and at least 1. Both ends of each range are included, so
    // even a count of 0 gives a 2 x 2 lattice.
    m = std::max(1, std::abs(m));
    n = std::max(1, std::abs(n));
    for (int i = 0; i <= m; ++i) {
        const Real a = aLow + i * (aHigh - aLow) / m;
        for (int j = 0; j <= n; ++j) {
            const Real b = bLow + j * (bHigh - bLow) / n;
            Vec2 p = polar ? Vec2(a * std::cos(b), a * std::sin(b)) : Vec2(a, b);
            // `visit` receives the point by reference, so it may replace it with its image under
            // the map.
            visit(p);
        }
    }
}

// ---- reports ----

std::string FormatComplexNumber(Real re, Real im, std::string* second, bool complex, int decimals) {
    // FormatLongDouble gets a width two characters above the decimals, for the sign and the
    // integer digit.
    const int width = decimals + 2;
    std::string first = FormatLongDouble(re, width, decimals);
    if (complex) {
        // The sign is written out and the imaginary part is formatted by its absolute value, so
        // the text reads re+|im|i or re-|im|i, with no doubled minus.
        first += (im < 0 ? "-" : "+") + FormatLongDouble(std::fabs(im), width, decimals) + "i";
    } else if (second) {
        *second = FormatLongDouble(im, width, decimals);
    }
    return first;
}

std::string JacobianTextXY(const std::string& u, const std::string& v, Real x, Real y,
                           const std::array<ReportValue, 4>& d, int width, int decimals,
                           const std::string& undefined) {
    std::string t;
    t += "F(x,y) = " + u + kLineEnd;
    t += "G(x,y) = " + v + kLineEnd;
    t += kLineEnd;
    t += "x = " + FormatLongDouble(x, width, decimals) + kLineEnd;
    t += "y = " + FormatLongDouble(y, width, decimals) + kLineEnd;
    t += kLineEnd;
    static const char* const kNames[4] = {"DxF = ", "DyF = ", "DxG = ", "DyG = "};
    for (int k = 0; k < 4; ++k) t += kNames[k] + ValueText(d[std::size_t(k)], width, decimals, undefined) + kLineEnd;
    t += kLineEnd;
    ReportValue det;
    // The determinant is DxF DyG - DyF DxG. It is defined only when all four partials are, and it
    // is dropped again when the product overflows or gives NaN.
    det.defined = d[0].defined && d[1].defined && d[2].defined && d[3].defined;
    det.value = d[0].value * d[3].value - d[1].value * d[2].value;
    if (!std::isfinite(det.value)) det.defined = false;
    t += "det = " + ValueText(det, width, decimals, undefined);
    return t;
}

std::string JacobianTextZ(const std::string& f, const std::string& typed, const Complex& derivative, bool defined,
                          int width, int decimals, const std::string& undefined) {
    std::string t;
    t += "F(z) = " + f + kLineEnd;
    t += kLineEnd;
    t += "z = " + typed + kLineEnd;
    t += kLineEnd;
    t += "F'(z) = " +
         (defined ? FormatComplexNumber(derivative.re, derivative.im, nullptr, true, decimals) : undefined) + kLineEnd;
    t += kLineEnd;
    const Real s = derivative.re * derivative.re + derivative.im * derivative.im;
    // A squared modulus below SquareEpsilon is shown as 0. Whether the value is defined follows
    // the derivative's `defined`.
    ReportValue modulus{s < SquareEpsilon ? Real(0) : std::sqrt(s), defined};
    t += "|F'(z)| = " + ValueText(modulus, width, decimals, undefined);
    return t;
}

// For m = n = 10 and w = 10 the estimate is 12 · 2 · 14 · 12 = 4032. The products are taken in
// long, so large counts do not overflow int.
long MapTableEstimate(int m, int n, int w) { return long(n + 2) * 2 * long(w + 4) * long(m + 2); }

bool MapTableTooLarge(int m, int n, int w, std::size_t written) {
    // The table is refused when the estimate is above the buffer, or when the text already written
    // is.
    return MapTableEstimate(m, n, w) >= kMapTableBuffer + 1 || written > std::size_t(kMapTableBuffer);
}

std::string MapTableText(int m, int n, Real aLow, Real aHigh, Real bLow, Real bHigh, bool rectangular, int width,
                         int decimals, const std::function<bool(Real, Real, Real&, Real&)>& image,
                         const std::string& undefined) {
    m = std::max(1, m);
    n = std::max(1, n);
    const std::size_t w = std::size_t(std::max(0, width));
    std::string header = rectangular ? "x * y" : "r * t";
    header[2] = '\\';
    std::string t = PadLeft(header, w + 1);
    for (int j = 0; j <= n; ++j) {
        const Real b = bLow + j * (bHigh - bLow) / n;
        // Each column heading is padded to 2w + 3 and followed by four spaces. That makes 2w + 7,
        // the width each cell is padded to, so headings line up with their cells.
        t += PadLeft(FormatLongDouble(b, int(2 * w + 3), decimals), 2 * w + 3) + "    ";
    }
    t += kLineEnd;
    for (int i = 0; i <= m; ++i) {
        const Real a = aLow + i * (aHigh - aLow) / m;
        // Row labels are padded to w + 1, the same as the corner label, so the first column lines
        // up.
        t += PadLeft(FormatLongDouble(a, int(w + 1), decimals), w + 1);
        for (int j = 0; j <= n; ++j) {
            const Real b = bLow + j * (bHigh - bLow) / n;
            Real first = 0, second = 0;
            std::string cell;
            if (image(a, b, first, second) && std::isfinite(first) && std::isfinite(second)) {
                cell = "(" + FormatLongDouble(first, int(w + 1), decimals) + "," +
                       FormatLongDouble(second, int(w + 1), decimals) + ")";
            } else {
                // An undefined or non-finite image keeps the cell's shape, with `undefined` in
                // both places.
                cell = "(" + PadLeft(undefined, w + 1) + "," + PadLeft(undefined, w + 1) + ")";
            }
            t += PadLeft(cell, 2 * w + 7);
        }
        t += kLineEnd;
    }
    return t;
}

// ---- axis labels ----

std::string JoinAxisLabels(const std::string& domain, const std::string& range, const std::string& fallback) {
    const std::string joined = domain + "," + range + ",";
    // The limit applies to the joined text with both commas. For example, "u" and "v" give "u,v,",
    // while two labels of ten characters each fall back.
    if (joined.size() > 19) return fallback + "," + fallback + ",";
    return joined;
}

void SplitAxisLabels(const std::string& joined, std::string& domain, std::string& range) {
    const std::size_t c = joined.find(',');
    if (c == std::string::npos) {
        // With no comma, the whole text serves as both labels.
        domain = range = joined;
        return;
    }
    domain = joined.substr(0, c);
    const std::size_t d = joined.find(',', c + 1);
    // The range label ends at the next comma, or runs to the end of the text when there is none.
    range = joined.substr(c + 1, d == std::string::npos ? std::string::npos : d - c - 1);
}

std::string JoinSettingsLabels(const std::array<std::string, 4>& labels) {
    std::string joined;
    for (const std::string& l : labels) joined += l + ",";
    // The fallback is the default labels; it is 8 characters long and so passes
    // SplitSettingsLabels' length check.
    return joined.size() > 20 ? "x,y,x,y," : joined;
}

bool SplitSettingsLabels(const std::string& text, std::array<std::string, 4>& labels) {
    // Every one of the four parts must end in a comma. When the text is too short or a comma is
    // missing, false is returned and `labels` is left untouched.
    if (text.size() <= 7) return false;
    std::array<std::string, 4> parts;
    std::size_t at = 0;
    for (std::string& part : parts) {
        const std::size_t comma = text.find(',', at);
        if (comma == std::string::npos) return false;
        part = text.substr(at, comma - at);
        at = comma + 1;
    }
    labels = parts;
    return true;
}

// ---- range canvas state ----

void PackRangeState(const RangeCanvasState& s, PlotItem& a, PlotItem& b) {
    // The trailing numbers are the record offsets at which the documents keep each value.
    a.Option8 = s.width;           // 8
    a.Order = s.height;            // 10
    a.SubKind = s.scaleFlags;      // 24
    a.Count28 = s.gridFlags;       // 28
    a.Count30 = s.polarSectors;    // 30
    a.Count34 = s.piSymbol;        // 34
    a.Count36 = s.axisWidthScreen; // 36
    a.Count38 = s.axisWidthPrint;  // 38
    a.Hollow = s.axes;             // 49
    a.Opt55 = s.arrows;
    a.Opt56 = s.tickLabels;
    a.Opt57 = s.gridPoints;
    a.Opt59 = s.ticks;
    a.Density1 = s.decimalsX;      // 117
    a.Density2 = s.decimalsY;
    // The seven reals take Values 0..6; slots 9 and 10 are reserved for the colour bytes written
    // below.
    const Real reals[7] = {s.centreX, s.centreY, s.halfWidth, s.tickX, s.tickY, s.zoom, s.pan};  // 281..341
    for (int k = 0; k < 7; ++k) a.Values[std::size_t(k)] = reals[k];
    PutRaw(s.colours, a);          // 371..390

    b.SubKind = s.tickLength;      // 24
    b.Count28 = s.gridMarkSize;
    b.Count30 = s.minusChar;
    b.Count34 = s.axesMode;
    b.Count36 = s.gridWidthScreen;
    b.Count38 = s.gridWidthPrint;
    b.Hollow = s.opaque;           // 49
    b.Opt55 = s.minusOn;
    b.Opt56 = s.piX;
    b.Opt57 = s.piY;
    b.Density1 = s.labelFreqX;     // 117
    b.Density2 = s.labelFreqY;
}

RangeCanvasState UnpackRangeState(const PlotItem& a, const PlotItem& b) {
    RangeCanvasState s;
    s.width = a.Option8;
    s.height = a.Order;
    s.scaleFlags = a.SubKind;
    s.gridFlags = a.Count28;
    s.polarSectors = a.Count30;
    s.piSymbol = a.Count34;
    s.axisWidthScreen = a.Count36;
    s.axisWidthPrint = a.Count38;
    s.axes = a.Hollow;
    s.arrows = a.Opt55;
    s.tickLabels = a.Opt56;
    s.gridPoints = a.Opt57;
    s.ticks = a.Opt59;
    s.decimalsX = a.Density1;
    s.decimalsY = a.Density2;
    Real* reals[7] = {&s.centreX, &s.centreY, &s.halfWidth, &s.tickX, &s.tickY, &s.zoom, &s.pan};
    for (int k = 0; k < 7; ++k) *reals[k] = a.Values[std::size_t(k)];
    unsigned char bytes[20];
    unsigned char r0[10], r1[10];
    RawOf(a, 9, r0);
    RawOf(a, 10, r1);
    std::memcpy(bytes, r0, 10);
    std::memcpy(bytes + 10, r1, 10);
    // Rebuilds each colour from four little-endian bytes, undoing PutRaw.
    for (int k = 0; k < 5; ++k) {
        std::uint32_t c = 0;
        for (int i = 0; i < 4; ++i) c |= std::uint32_t(bytes[k * 4 + i]) << (8 * i);
        s.colours[std::size_t(k)] = c;
    }
    s.tickLength = b.SubKind;
    s.gridMarkSize = b.Count28;
    s.minusChar = b.Count30;
    s.axesMode = b.Count34;
    s.gridWidthScreen = b.Count36;
    s.gridWidthPrint = b.Count38;
    s.opaque = b.Hollow;
    s.minusOn = b.Opt55;
    s.piX = b.Opt56;
    s.piY = b.Opt57;
    s.labelFreqX = b.Density1;
    s.labelFreqY = b.Density2;
    return s;
}

// ---- series ----

void ForEachPartialSum(int lower, int upper, const std::function<bool(std::int32_t, Complex&)>& term,
                       const std::function<bool(const Complex&)>& visit) {
    Complex sum(0, 0);
    // The sum runs from k = lower to k = upper inclusive, with an int32 index, so nothing is
    // summed when upper < lower.
    for (std::int32_t k = lower; k <= std::int32_t(upper); ++k) {
        Complex t;
        if (!term(k, t)) return;
        sum = Complex(sum.re + t.re, sum.im + t.im);
        // `visit` receives each running total in turn, so the first call sees the first term
        // alone.
        if (!visit(sum)) return;
    }
}

}  // namespace marlith
