/*
 * Builds the pieces of the integration figures. It decides how many Riemann pieces to draw and
 * which sampled heights bound each, and gives the parabolic arc over a piece. It builds expression
 * trees for volumes and areas of revolution about the line a·x + b·y = c and for sector areas. It
 * also writes text formulas for solids of known cross-section, along with the parametric faces
 * that draw them.
 */
#include "plot2d/core/integration_figures.h"

#include <cmath>
#include <numbers>

#include "base/text_helpers.h"
#include "formula/core/token_codes.h"

namespace marlith {

// Gives at most one piece per four pixels: n = 1000 in 400 pixels gives 100, and a width under 4
// gives 0.
int RiemannPieceCount(std::int32_t n, int areaWidth) {
    const int most = areaWidth / 4;
    if (most <= 0 || n <= 0) return 0;
    return n < most ? int(n) : most;
}

// Requires more than 3 pixels per piece between pixelA and pixelB.
bool RiemannPiecesWideEnough(int m, int pixelA, int pixelB) { return m > 0 && 3 * m + pixelA < pixelB; }

RiemannEdges RiemannPieceEdges(int rule, const std::array<Real, kSampleCount>& f,
                               const std::array<Real, kSampleCount>& g) {
    // The rule picks which samples give the left and right heights of f and g. Left and right
    // rules take both from one end, and midpoint and random take both from one inner sample.
    int left = kSampleLeft, right = kSampleRight;
    switch (rule) {
        case kRiemannLeft: right = kSampleLeft; break;
        case kRiemannMidpoint: left = right = kSampleMid; break;
        case kRiemannRight: left = kSampleRight; break;
        case kRiemannRandom: left = right = kSampleRandom; break;
        default: break;  // trapezoid and parabolic: each end on its own values
    }
    return {f[std::size_t(left)], g[std::size_t(left)], f[std::size_t(right)], g[std::size_t(right)]};
}

// 2·round(0.06·w/unitsPerPixel) keeps the count even, at about one chord per 8 pixels: a piece 100
// pixels wide gets 12. Narrow pieces or a zero scale get 2.
int ParabolicChordCount(Real w, Real unitsPerPixel) {
    const int k = unitsPerPixel > 0 ? 2 * RoundToInt(0.06L * w / unitsPerPixel) : 0;
    return k > 0 ? k : 2;
}

// The parabola through (x0, y0), (x0 + w/2, ym) and (x0 + w, y1), written about the midpoint. At
// ±w/2 the slope term s and curvature term t add up to y1 or y0.
Real ParabolicArcAt(Real x, Real x0, Real w, Real y0, Real ym, Real y1) {
    const Real xm = x0 + w / 2;
    const Real s = (y1 - y0) / w;
    const Real t = 2 * (y0 + y1 - 2 * ym) / (w * w);
    return (s + t * (x - xm)) * (x - xm) + ym;
}

namespace {

ExprNode* Clone(const ExprNode* n) { return ExprClone(n); }
ExprNode* Bin(int op, ExprNode* a, ExprNode* b) { return ExprBinary(op, a, b); }

// a x + b y - c, leaving out the terms of zero coefficients.
ExprNode* AxisDistance(const ExprNode* x, const ExprNode* y, Real a, Real b, Real c) {
    // a·x + b·y − c vanishes on the axis line and, when (a, b) has length 1, is the signed
    // distance from it.
    ExprNode* sum = nullptr;
    auto add = [&sum](ExprNode* term) { sum = sum ? Bin(OpAdd, sum, term) : term; };
    if (a != 0) add(Bin(OpMul, ExprNumber(a), Clone(x)));
    if (b != 0) add(Bin(OpMul, ExprNumber(b), Clone(y)));
    if (!sum) sum = ExprNumber(0);
    return c != 0 ? Bin(OpSub, sum, ExprNumber(c)) : sum;
}

}  // namespace

ExprNode* RevolutionVolumeIntegrand(const ExprNode* x, const ExprNode* y, const ExprNode* dx, const ExprNode* dy,
                                    Real a, Real b, Real c) {
    // The squared distance from the axis times the component of (dx, dy) along (-b, a), the axis
    // direction. No constant factor such as π is included.
    ExprNode* d = AxisDistance(x, y, a, b, c);
    ExprNode* speed = Bin(OpSub, Bin(OpMul, ExprNumber(a), Clone(dy)), Bin(OpMul, ExprNumber(b), Clone(dx)));
    return Bin(OpMul, ExprUnary(OpSquare, d), speed);
}

ExprNode* RevolutionAreaIntegrand(const ExprNode* x, const ExprNode* y, const ExprNode* dx, const ExprNode* dy,
                                  Real a, Real b, Real c) {
    // The distance from the axis times the length of (dx, dy).
    return Bin(OpMul, ExprUnary(KwAbs, AxisDistance(x, y, a, b, c)), ExprNorm2(dx, dy));
}

ExprNode* SectorAreaIntegrand(const ExprNode* x, const ExprNode* y, const ExprNode* dx, const ExprNode* dy) {
    // x·dy − y·dx is twice the rate at which the area swept from the origin grows.
    return Bin(OpSub, Bin(OpMul, Clone(x), Clone(dy)), Bin(OpMul, Clone(y), Clone(dx)));
}

// ---- solids of known cross-section ----

Real SectionAreaFactor(int shape, bool doubled) {
    // Section area per unit of the squared width s, or of width times height. An equilateral
    // triangle gives √3/4, a semicircle of diameter s gives π/8, an isosceles triangle gives 1/2
    // and a half ellipse π/4. A doubled shape has twice the area.
    constexpr Real kPi = std::numbers::pi_v<long double>;
    Real k = 1;
    switch (shape) {
        case kSectionEquilateral: k = std::sqrt(3.0L) / 2 * 0.5L; break;
        case kSectionSemicircle: k = kPi / 8; break;
        case kSectionIsosceles: k = 0.5L; break;
        case kSectionSemiEllipse: k = kPi / 4; break;
        default: break;
    }
    return doubled ? 2 * k : k;
}

std::string SectionVolumeText(const std::string& f, const std::string& g, int shape, const std::string& height) {
    std::string text = "(" + f + "-(" + g + "))";
    // Shapes numbered up to kSectionSemicircle square the width f - g; the others multiply it by
    // the height.
    return shape <= kSectionSemicircle ? text + "^2" : text + "(" + height + ")";
}

std::string SectionXText(bool tied, const std::string& lower, const std::string& upper, bool plus) {
    // Untied, the position is u itself. Tied, it runs from lower·(1 - u) and adds upper·u, or
    // subtracts it when plus is false.
    if (!tied) return "u";
    return "(" + lower + "(1-u)" + (plus ? "+" : "-") + upper + "u)";
}

std::vector<SectionFace> SectionSolidFaces(const std::string& x, const std::string& f, const std::string& g,
                                           const std::string& height, int shape, bool doubled, int across) {
    constexpr Real kPi = std::numbers::pi_v<long double>;
    // m is the midline between g and f, and q is the section's size (the width for shapes up to
    // the semicircle, the height otherwise). base runs from g at t = 0 to f at t = 1.
    const std::string m = "0.5(" + f + "+" + g + ")";
    const std::string q = shape <= kSectionSemicircle ? "(" + f + "-(" + g + "))" : "(" + height + ")";
    const std::string half = "0.5" + q;
    const std::string base = "t(" + f + ")+(1-t)(" + g + ")";
    std::vector<SectionFace> faces;
    auto face = [&](const std::string& y, const std::string& z, Real from, Real to, int n) {
        faces.push_back({x, y, z, from, to, n});
    };
    // A single-sided solid gets a floor at z = 0; a doubled one is mirrored below instead.
    if (!doubled) face(base, "0.0", 0, 1, across);
    switch (shape) {
        case kSectionSquare:
        case kSectionRectangle: {
            // Walls at y = g and y = f rise from 0 (or -q when doubled) to q, and caps close them
            // at q and, when doubled, at -q.
            const Real from = doubled ? -1 : 0;
            face(g, "t" + q, from, 1, across);
            face(f, "t" + q, from, 1, across);
            face(base, q, 0, 1, across);
            if (doubled) face(base, "-" + q, 0, 1, across);
            break;
        }
        case kSectionEquilateral:
        case kSectionIsosceles: {
            // Each side runs from an edge at t = 0 to the apex over the midline, at height
            // sqrt(0.75)·q for the equilateral triangle and q for the isosceles one.
            const std::string z = (shape == kSectionEquilateral ? "t*sqrt(0.75)" : "t") + q;
            for (const std::string* side : {&g, &f}) {
                const std::string y = "t(" + m + ")+(1-t)(" + *side + ")";
                face(y, z, 0, 1, across);
                if (doubled) face(y, "-" + z, 0, 1, across);
            }
            break;
        }
        default: {
            // t from 0 to π traces the upper arc, and to 2π the doubled full curve. The radius is
            // half the width for a semicircle and the height for a half ellipse. At least 12 steps
            // are used.
            const std::string radius = shape == kSectionSemicircle ? half : q;
            face(m + "+0.5(" + f + "-(" + g + "))cos(t)", radius + "sin(t)", 0, doubled ? 2 * kPi : kPi,
                 across < 12 ? 12 : across);
            break;
        }
    }
    return faces;
}

}  // namespace marlith
