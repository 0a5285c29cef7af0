// Integrands of solids of revolution, checked by the volumes they give and point by point.

#include <gtest/gtest.h>

#include <cmath>

#include "formula/core/constants.h"
#include "tests/formula/core/formula_test_util.h"

using namespace marlith;
using marlith::test::CompileTree;
using marlith::test::Engine;

namespace {

Real valueAt(FormulaEngine& e, ExprNode* t, Real x) {
    Real v = 0;
    EXPECT_TRUE(e.EvaluateAt(t, ParamIndexX, x, v)) << "x = " << double(x);
    return v;
}

Real volume(FormulaEngine& e, ExprNode* t, Real a, Real b) {
    Real v = 0;
    EXPECT_TRUE(e.SimpsonIntegral(t, ParamIndexX, a, b, 200, v));
    return v;
}

}  // namespace

TEST(RevolutionIntegrands, WashersAboutHorizontalLines) {
    Engine w;
    FormulaEngine& e = w.e;
    static const struct {
        const char* f;
        const char* g;
        Real k, a, b;
        Real volume;
        const char* what;
    } kCases[] = {
        // A disc of radius 1 about the x axis, length 2: a cylinder.
        {"1", "0", 0, 0, 2, 2 * Pi, "cylinder"},
        // The region between y = 2 and y = 1 about y = 0: washers of radii 2 and 1.
        {"2", "1", 0, 0, 1, 3 * Pi, "washer"},
        // The same region about y = 3: radii 2 and 1 again, the other way round.
        {"2", "1", 3, 0, 1, 3 * Pi, "washer above"},
        // The region touches the axis y = 1.5 from both sides: one disc of radius 0.5 swept whole.
        {"2", "1", 1.5L, 0, 1, 0.25L * Pi, "axis inside"},
        // sqrt(1 - x^2) about the x axis: the unit sphere.
        {"sqrt(1-x^2)", "0", 0, -1, 1, 4 * Pi / 3, "sphere"},
    };
    for (const auto& c : kCases) {
        ExprTree f = CompileTree(e, c.f), g = CompileTree(e, c.g);
        ExprTree t(e.BuildWasherIntegrand(f.get(), g.get(), c.k));
        EXPECT_NEAR(double(c.volume), double(volume(e, t.get(), c.a, c.b)), 1e-6) << c.what;
    }
    // The curves are copied, never changed.
    ExprTree f = CompileTree(e, "x"), g = CompileTree(e, "0");
    ExprTree t(e.BuildWasherIntegrand(f.get(), g.get(), 0.5L));
    EXPECT_EQ("X", marlith::test::TreeText(f.get()));
    // At x = 2 the region from 0 to 2 about y = 0.5: R = 1.5, r = 0 (it touches the axis).
    EXPECT_NEAR(double(Pi * 2.25L), double(valueAt(e, t.get(), 2)), 1e-15);
}

TEST(RevolutionIntegrands, ShellsAboutVerticalLines) {
    Engine w;
    FormulaEngine& e = w.e;
    // The square 0 <= y <= 1 over 0 <= x <= 1 about the y axis: a cylinder of radius 1, height 1.
    ExprTree one = CompileTree(e, "1"), zero = CompileTree(e, "0");
    ExprTree t(e.BuildShellIntegrand(one.get(), zero.get(), 0, false));
    EXPECT_NEAR(double(Pi), double(volume(e, t.get(), 0, 1)), 1e-9);

    // y = x over [1, 2] about x = 1: X is the distance from the axis, the curve is taken at X + 1.
    ExprTree line = CompileTree(e, "x");
    ExprTree shifted(e.BuildShellIntegrand(line.get(), zero.get(), 1, false));
    EXPECT_NEAR(double(2 * Pi * 0.5L * 1.5L), double(valueAt(e, shifted.get(), 0.5L)), 1e-15);
    EXPECT_NEAR(double(2 * Pi * (1.0L / 3 + 0.5L)), double(volume(e, shifted.get(), 0, 1)), 1e-9);
    EXPECT_EQ("X", marlith::test::TreeText(line.get()));

    // A region on both sides of the axis x = 0: y from 0 to 1 over [-1, 2]. At distance X the two
    // cross-sections (at X and -X) overlap where both exist and count once.
    ExprTree upper = CompileTree(e, "1");
    ExprTree both(e.BuildShellIntegrand(upper.get(), zero.get(), 0, true));
    // At X = 0.5 both sides have height 1, overlapping wholly: 2 pi 0.5 (1 + (1 - 1)).
    EXPECT_NEAR(double(Pi), double(valueAt(e, both.get(), 0.5L)), 1e-15);
    // Different heights on the two sides: f = 1 + x, g = 0 at X = 0.5 gives heights 1.5 and 0.5,
    // overlapping on 0.5: the union is 1.5.
    ExprTree slope = CompileTree(e, "1+x");
    ExprTree union_(e.BuildShellIntegrand(slope.get(), zero.get(), 0, true));
    EXPECT_NEAR(double(2 * Pi * 0.5L * 1.5L), double(valueAt(e, union_.get(), 0.5L)), 1e-15);
}
