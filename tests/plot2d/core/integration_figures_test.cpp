// The pure parts of the integration tools: how many Riemann pieces are drawn, the heights each
// rule stands on, the parabola of a subinterval, and the formula texts of solids of known section.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plot2d/core/integration_figures.h"

namespace marlith {
namespace {

// The long-double pi keeps the 1e-18 comparisons of the area factors and face ranges meaningful.
constexpr Real kPi = std::numbers::pi_v<long double>;

TEST(RiemannFigure, PieceCountIsAtMostOnePerFourPixelsAndNoneOnATinyArea) {
    // 400 pixels allow 100 pieces at four pixels each, so asking for 1000 gives 100, while asking
    // for 4 gives 4.
    EXPECT_EQ(100, RiemannPieceCount(1000, 400));
    EXPECT_EQ(4, RiemannPieceCount(4, 400));
    EXPECT_EQ(0, RiemannPieceCount(10, 3));  // under four pixels: no pieces, no division by zero
    // The boundary for four pieces over 100 lies between 112 and 113, and zero pieces are never
    // wide enough.
    EXPECT_TRUE(RiemannPiecesWideEnough(4, 100, 113));
    EXPECT_FALSE(RiemannPiecesWideEnough(4, 100, 112));
    EXPECT_FALSE(RiemannPiecesWideEnough(0, 0, 400));
}

// Each rule picks which of the four samples its piece's two top edges stand on: left and right use
// one sample at both edges, trapezoid and parabolic join the left and right samples.
TEST(RiemannFigure, EachRuleStandsOnItsSamples) {
    // Samples in the order left, right, random, midpoint.
    const std::array<Real, kSampleCount> f{1, 2, 3, 4}, g{-1, -2, -3, -4};
    // g is f negated, so each lower edge is expected to be the upper edge's negation.
    const struct {
        int rule;
        Real left, right;
    } cases[] = {{kRiemannLeft, 1, 1},      {kRiemannMidpoint, 4, 4},  {kRiemannRight, 2, 2},
                 {kRiemannTrapezoid, 1, 2}, {kRiemannParabolic, 1, 2}, {kRiemannRandom, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        const RiemannEdges e = RiemannPieceEdges(c.rule, f, g);
        EXPECT_EQ(c.left, e.leftF);
        EXPECT_EQ(c.right, e.rightF);
        EXPECT_EQ(-c.left, e.leftG);
        EXPECT_EQ(-c.right, e.rightG);
    }
}

// The arc is checked at nine points, every eighth of the interval, against x² within 1e-15.
TEST(RiemannFigure, TheParabolaOfXSquaredLiesOnTheCurve) {
    // x^2 on [1, 2]: through (1, 1), (1.5, 2.25), (2, 4).
    for (Real x = 1; x <= 2; x += 0.125L) EXPECT_NEAR(double(x * x), double(ParabolicArcAt(x, 1, 1, 1, 2.25L, 4)), 1e-15);
    EXPECT_EQ(2, ParabolicChordCount(1, 1));       // 0.06 pixels wide: the least
    EXPECT_EQ(12, ParabolicChordCount(1, 0.01L));  // 100 pixels: 2 x round(6)
}

// The square squares the difference of the two boundary texts, and the rectangle multiplies it by
// the given height text.
TEST(SectionSolid, VolumeTextsAndFactors) {
    EXPECT_EQ("(x^2-(0))^2", SectionVolumeText("x^2", "0", kSectionSquare, "2"));
    EXPECT_EQ("(1-(x))(2.0)", SectionVolumeText("1", "x", kSectionRectangle, "2.0"));
    // The area factors are √3/4 for the equilateral triangle, π/4 for the semicircle and
    // semi-ellipse, and 1 for the rectangle and isosceles triangle.
    EXPECT_NEAR(double(std::sqrt(3.0L) / 4), double(SectionAreaFactor(kSectionEquilateral, false)), 1e-18);
    EXPECT_NEAR(double(kPi / 4), double(SectionAreaFactor(kSectionSemicircle, true)), 1e-18);
    EXPECT_EQ(1, SectionAreaFactor(kSectionRectangle, false));
    EXPECT_EQ(1, SectionAreaFactor(kSectionIsosceles, true));
    EXPECT_NEAR(double(kPi / 4), double(SectionAreaFactor(kSectionSemiEllipse, false)), 1e-18);
}

// Untied ends give the bare parameter u; tied ends blend the two end texts linearly in u, and
// false as the last argument writes the second end subtracted.
TEST(SectionSolid, XTextOfTiedEnds) {
    EXPECT_EQ("u", SectionXText(false, "0", "1", true));
    EXPECT_EQ("(A(1-u)+Bu)", SectionXText(true, "A", "B", true));
    EXPECT_EQ("(A(1-u)-2u)", SectionXText(true, "A", "2", false));
}

// Faces are compared field by field: the texts and the division count exactly, and the t range
// within 1e-18.
TEST(SectionSolid, FacesOfEachShape) {
    using F = SectionFace;
    auto same = [](const std::vector<F>& got, const std::vector<F>& want) {
        ASSERT_EQ(want.size(), got.size());
        for (std::size_t k = 0; k < want.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(want[k].x, got[k].x);
            EXPECT_EQ(want[k].y, got[k].y);
            EXPECT_EQ(want[k].z, got[k].z);
            EXPECT_NEAR(double(want[k].tFrom), double(got[k].tFrom), 1e-18);
            EXPECT_NEAR(double(want[k].tTo), double(got[k].tTo), 1e-18);
            EXPECT_EQ(want[k].across, got[k].across);
        }
    };
    // The base blends 1 at t = 1 with u at t = 0, so a flat face spans between the two boundary
    // curves.
    const std::string base = "t(1)+(1-t)(u)";
    same(SectionSolidFaces("u", "1", "u", "2", kSectionSquare, false, 3),
         {F{"u", base, "0.0", 0, 1, 3}, F{"u", "u", "t(1-(u))", 0, 1, 3}, F{"u", "1", "t(1-(u))", 0, 1, 3},
          F{"u", base, "(1-(u))", 0, 1, 3}});
    // With the mirror flag set, the side walls run t from -1, and the top and bottom faces take
    // opposite signs.
    same(SectionSolidFaces("u", "1", "u", "2", kSectionRectangle, true, 3),
         {F{"u", "u", "t(2)", -1, 1, 3}, F{"u", "1", "t(2)", -1, 1, 3}, F{"u", base, "(2)", 0, 1, 3},
          F{"u", base, "-(2)", 0, 1, 3}});
    // The triangle's apex lies above the midpoint 0.5(1+u), at √0.75 times the width; the mirrored
    // solid doubles each slanted face with a negated height.
    same(SectionSolidFaces("u", "1", "u", "2", kSectionEquilateral, true, 1),
         {F{"u", "t(0.5(1+u))+(1-t)(u)", "t*sqrt(0.75)(1-(u))", 0, 1, 1},
          F{"u", "t(0.5(1+u))+(1-t)(u)", "-t*sqrt(0.75)(1-(u))", 0, 1, 1},
          F{"u", "t(0.5(1+u))+(1-t)(1)", "t*sqrt(0.75)(1-(u))", 0, 1, 1},
          F{"u", "t(0.5(1+u))+(1-t)(1)", "-t*sqrt(0.75)(1-(u))", 0, 1, 1}});
    same(SectionSolidFaces("u", "1", "u", "2", kSectionIsosceles, false, 1),
         {F{"u", base, "0.0", 0, 1, 1}, F{"u", "t(0.5(1+u))+(1-t)(u)", "t(2)", 0, 1, 1},
          F{"u", "t(0.5(1+u))+(1-t)(1)", "t(2)", 0, 1, 1}});
    // The tubes have at least twelve divisions across; "doble" closes them.
    same(SectionSolidFaces("u", "1", "u", "2", kSectionSemicircle, false, 1),
         {F{"u", base, "0.0", 0, 1, 1}, F{"u", "0.5(1+u)+0.5(1-(u))cos(t)", "0.5(1-(u))sin(t)", 0, kPi, 12}});
    // The mirrored semi-ellipse is a single surface swept over a full turn, 0 to 2π, keeping the
    // asked-for 20 divisions.
    same(SectionSolidFaces("(A(1-u)+Bu)", "1", "u", "2", kSectionSemiEllipse, true, 20),
         {F{"(A(1-u)+Bu)", "0.5(1+u)+0.5(1-(u))cos(t)", "(2)sin(t)", 0, 2 * kPi, 20}});
}

}  // namespace
}  // namespace marlith
