// The polynomial through points: exact on the points also far from the origin, and no fit (14)
// for two points of the same x, also when their x's differ only by rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot2d/core/polynomial_fit.h"

namespace marlith {
namespace {

TEST(PolynomialFit, ThreePointsGiveTheParabolaOfTheNewPolynomial) {
    const Vec2 p[] = {Vec2(-3.5L, 0), Vec2(0, -3), Vec2(3.5L, 0)};
    PolynomialCoefficients c{};
    ASSERT_EQ(0, SolvePolynomial(p, 2, c));
    EXPECT_NEAR(double(c[0]), -3, 1e-15);
    EXPECT_NEAR(double(c[1]), 0, 1e-15);
    EXPECT_NEAR(double(c[2]), 3 / 12.25, 1e-15);
    for (int k = 3; k < kPolynomialPointLimit; ++k) EXPECT_EQ(0, c[std::size_t(k)]);
}

// Nine points over 0..100 (and over -5..5): the curve goes through every point to within 1e-8 of
// the y range. Normal equations with power sums up to x^16 lose that on 0..100.
TEST(PolynomialFit, NinePointsFarFromTheOriginAreMetExactly) {
    struct Case {
        Real x0, dx;
    } cases[] = {{0, 12.5L}, {-5, 1.25L}, {-100, 25}};
    for (const Case& k : cases) {
        std::vector<Vec2> p;
        for (int i = 0; i < 9; ++i) {
            const Real x = k.x0 + k.dx * i;
            p.push_back(Vec2(x, std::sin(Real(i)) * 3 + Real(i % 3)));
        }
        PolynomialCoefficients c{};
        ASSERT_EQ(0, SolvePolynomial(p.data(), 8, c));
        Real lo = p[0].y, hi = p[0].y, miss = 0;
        for (const Vec2& q : p) {
            lo = std::min(lo, q.y);
            hi = std::max(hi, q.y);
            miss = std::max(miss, std::fabs(EvaluatePolynomial(c, q.x) - q.y));
        }
        EXPECT_LT(double(miss), 1e-8 * double(hi - lo)) << "from " << double(k.x0);
    }
}

TEST(PolynomialFit, PointsOfEqualXGiveNoFitAndKeepTheCoefficients) {
    const Vec2 p[] = {Vec2(1, 0), Vec2(2, 5), Vec2(1, 3)};
    PolynomialCoefficients c{};
    c[0] = 7;
    c[4] = 2;
    EXPECT_EQ(kPolynomialNoFit, SolvePolynomial(p, 2, c));
    EXPECT_EQ(7, c[0]);
    EXPECT_EQ(2, c[4]);
}

// A gap of a few units in the last place of the x's is rounding, not a gap (a point put above
// another through the view's arithmetic or a typed decimal); a gap of 1e-15 of the largest |x|
// is a gap, as is one of a pixel.
TEST(PolynomialFit, XsThatDifferOnlyByRoundingAreOneX) {
    const struct {
        const char* what;
        Real gap;
        bool fits;
    } cases[] = {
        {"the same x", 0, false},
        {"one unit in the last place", 1.0842e-19L, false},
        {"two units below", -2.1684e-19L, false},
        {"just under 1e-16 of the largest |x|", 0.99e-16L * 4.8L, false},
        {"1e-15 of the largest |x|", 1e-15L * 4.8L, true},
        {"a pixel of a view 10 wide", 0.02L, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const Vec2 p[] = {Vec2(-2.2L, 0), Vec2(1.3L, -3), Vec2(1.3L + k.gap, 2), Vec2(4.8L, 0)};
        PolynomialCoefficients c{};
        c[0] = 7;
        ASSERT_EQ(k.fits ? 0 : kPolynomialNoFit, SolvePolynomial(p, 3, c));
        if (!k.fits) {
            EXPECT_EQ(7, c[0]);
            continue;
        }
        for (const Vec2& q : p) EXPECT_NEAR(double(q.y), double(EvaluatePolynomial(c, q.x)), 1e-3);
    }
}

}  // namespace
}  // namespace marlith
