#pragma once
// Pure pieces of the 2D integration tools: the figure of a Riemann sum (how many pieces, which
// heights each piece stands on, the parabola of one subinterval), the integrands of the
// measures of revolution and of the sector area, and the formula texts of solids of known
// cross-section (the volume's integrand and the parametric faces of the solid).

#include <array>
#include <string>
#include <vector>

#include "base/vectors.h"
#include "formula/core/expr_node.h"

namespace marlith {

// ---- the Riemann figure ----

// The rules in the order of the window's option bytes and of the first-rule number (1..6).
enum RiemannRule : int {
    kRiemannNone = 0,
    kRiemannLeft = 1,
    kRiemannMidpoint = 2,
    kRiemannRight = 3,
    kRiemannTrapezoid = 4,
    kRiemannParabolic = 5,
    kRiemannRandom = 6,
};

// The four abscissae of one subinterval, in the order the figure keeps them.
enum RiemannSample : int { kSampleLeft, kSampleRight, kSampleRandom, kSampleMid, kSampleCount };

// Pieces drawn for n subintervals on an area `areaWidth` pixels wide: n, but at most one per
// four pixels (0 when the area is under four pixels wide).
int RiemannPieceCount(std::int32_t n, int areaWidth);
// Whether m pieces between the pixel abscissae of a and b are wide enough to draw one by one.
// No pieces (m = 0) are never wide enough.
bool RiemannPiecesWideEnough(int m, int pixelA, int pixelB);

// The heights of the left and right edges of a piece, for f (top) and g (bottom).
struct RiemannEdges {
    Real leftF = 0, leftG = 0, rightF = 0, rightG = 0;
};
RiemannEdges RiemannPieceEdges(int rule, const std::array<Real, kSampleCount>& f,
                               const std::array<Real, kSampleCount>& g);

// Chords of the parabolic arc of a subinterval of width w: 2 round(0.06 w / unitsPerPixel),
// at least 2.
int ParabolicChordCount(Real w, Real unitsPerPixel);
// The parabola through (x0, y0), (x0 + w/2, ym), (x0 + w, y1) at x.
Real ParabolicArcAt(Real x, Real x0, Real w, Real y0, Real ym, Real y1);

// ---- integrands of the measures of an arc (new trees; inputs copied) ----

// (a x + b y - c)^2 (a y' - b x'), for the volume swept about a x + b y = c.
ExprNode* RevolutionVolumeIntegrand(const ExprNode* x, const ExprNode* y, const ExprNode* dx, const ExprNode* dy,
                                    Real a, Real b, Real c);
// |a x + b y - c| sqrt(x'^2 + y'^2), for the area swept about a x + b y = c.
ExprNode* RevolutionAreaIntegrand(const ExprNode* x, const ExprNode* y, const ExprNode* dx, const ExprNode* dy,
                                  Real a, Real b, Real c);
// x y' - y x', twice the rate of the sector's area.
ExprNode* SectorAreaIntegrand(const ExprNode* x, const ExprNode* y, const ExprNode* dx, const ExprNode* dy);

// ---- solids of known cross-section ----

// Shapes of the sections (1..6): square, equilateral triangle, semicircle on the base; rectangle,
// isosceles triangle, semi-ellipse of a given height.
enum SectionShape : int {
    kSectionSquare = 1,
    kSectionEquilateral,
    kSectionSemicircle,
    kSectionRectangle,
    kSectionIsosceles,
    kSectionSemiEllipse,
};

// The factor of the section's area against its integrand, doubled for a doubled solid.
Real SectionAreaFactor(int shape, bool doubled);
// The integrand text: "(f-(g))^2" for the shapes on the base, "(f-(g))(h)" for the others.
std::string SectionVolumeText(const std::string& f, const std::string& g, int shape, const std::string& height);

// One parametric face of the solid: x, y, z in t (over [tFrom, tTo]) and u.
struct SectionFace {
    std::string x, y, z;
    Real tFrom = 0, tTo = 1;
    int across = 1;  // divisions across (in t)
};
// The x text of the faces: "u", or "(A(1-u)+Bu)" when an end is tied to a letter (`lower` and
// `upper` are the letters or the formatted ends; `plus` chooses the sign before B).
std::string SectionXText(bool tied, const std::string& lower, const std::string& upper, bool plus);
// The faces of the solid from the texts of f, g and the height with X already replaced by the x
// text, `across` divisions across a section.
std::vector<SectionFace> SectionSolidFaces(const std::string& x, const std::string& f, const std::string& g,
                                           const std::string& height, int shape, bool doubled, int across);

}  // namespace marlith
