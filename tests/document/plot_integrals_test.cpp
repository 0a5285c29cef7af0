// The numeric integrals of a plot window: the six sums and their texts, the window's limits and
// counts, the title while they run, and S returning the partial result.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "base/random.h"
#include "tests/document/item_window.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

constexpr Real kPi = std::numbers::pi_v<long double>;

// Keys from a script; the window's title at every poll.
struct TitleAtPolls : test::TScriptedLoop {
    std::vector<std::string> titles;
    int PollKey(TPlotWin& w) override {
        titles.push_back(w.GetCaption());
        return TScriptedLoop::PollKey(w);
    }
};

struct Window : test::ItemWindow {
    TitleAtPolls polls;
    explicit Window(int dimension = 2) : ItemWindowOf(dimension) { w.SetLoopEnvironment(&polls); }
    ExprTree Tree(const char* formula) {
        ExprTree t;
        if (w.Compile(formula) == 0) t.reset(w.TakeCompileResult());
        return t;
    }
};

TEST(WindowIntegrals, SixSumsTheirTextsAndTheTitle) {
    Window f;
    f.w.SetTitle(false);
    const std::string title = f.w.GetCaption();
    f.w.integrals.IntegralLower = 0;
    f.w.integrals.IntegralUpper = 3;
    f.w.integrals.IntegralSubdivisions[0] = 3;
    ExprTree square = f.Tree("x^2");
    SeedRandom(3);
    ASSERT_EQ(0, f.w.IntegrateOverInterval(square.get(), kVariableX));
    const Real expected[] = {5, 8.75L, 14, 9.5L, 9};
    for (int k = 0; k < 5; ++k) {
        EXPECT_LD_NEAR(expected[k], f.w.integrals.IntegralSums.Values[std::size_t(k)], 1e-17L) << k;
        EXPECT_EQ(f.w.FormatValue(expected[k]), f.w.integrals.IntegralResults[std::size_t(k)]) << k;
    }
    EXPECT_EQ(9, f.w.integrals.IntegralValue);
    EXPECT_TRUE(f.w.integrals.IntegralValueDefined);
    // One poll per step with the status in the title; the document's title afterwards.
    EXPECT_EQ(std::vector<std::string>(3, "presione S para salir"), f.polls.titles);
    EXPECT_EQ(title, f.w.GetCaption());
}

TEST(WindowIntegrals, UndefinedSumsReadIndefinidoAndSReturnsThePartialSums) {
    Window f;
    f.w.integrals.IntegralLower = 0;
    f.w.integrals.IntegralUpper = 2;
    f.w.integrals.IntegralSubdivisions[0] = 2;
    ExprTree reciprocal = f.Tree("1/x");
    ASSERT_EQ(0, f.w.IntegrateOverInterval(reciprocal.get(), kVariableX));
    EXPECT_EQ("indefinido", f.w.integrals.IntegralResults[kSumLeft]);
    EXPECT_EQ("indefinido", f.w.integrals.IntegralResults[kSumSimpson]);
    EXPECT_EQ(f.w.FormatValue(1.5L), f.w.integrals.IntegralResults[kSumRight]);
    EXPECT_FALSE(f.w.integrals.IntegralValueDefined);

    // S at the second of ten steps: the sums of the two steps done.
    f.w.integrals.IntegralSubdivisions[0] = 10;
    f.w.integrals.IntegralUpper = 10;
    ExprTree one = f.Tree("1");
    f.polls.keys = {'A', 'S'};
    EXPECT_EQ(kStopKey, f.w.IntegrateOverInterval(one.get(), kVariableX));
    EXPECT_EQ(2, f.w.integrals.IntegralValue);
    EXPECT_EQ(2u, f.polls.titles.size() - 2);
    // A count the kernels refuse leaves the results as they were.
    f.w.integrals.IntegralSubdivisions[0] = 0;
    EXPECT_EQ(kBadCount, f.w.IntegrateOverInterval(one.get(), kVariableX));
    EXPECT_EQ(2, f.w.integrals.IntegralValue);
}

TEST(WindowIntegrals, ArcLengthLineAndFluxIntegralsOverTheWindowsLimits) {
    Window f(3);
    f.w.integrals.IntegralLower = 0;
    f.w.integrals.IntegralUpper = 1;
    f.w.integrals.IntegralSubdivisions[0] = 1000;
    f.w.viewState.Dimension = 2;
    const int cosh = f.Add(kItemExplicit, {"", "cosh(x)"});
    ASSERT_EQ(0, f.w.ComputeArcLength(cosh));
    EXPECT_LD_NEAR(std::sinh(1.0L), f.w.integrals.IntegralValue, 1e-13L);

    const int field2 = f.Add(kItemOdeDxDt, {"-y", "x"});
    const int circle = f.Add(kItemParametric, {"cos(t)", "sin(t)"});
    f.w.integrals.LineIntegralTo = 2 * kPi;
    f.w.integrals.IntegralSubdivisions[1] = 200;
    Real circulation = 0;
    ASSERT_EQ(0, f.w.ComputeLineIntegral(field2, circle, circulation));
    EXPECT_LD_NEAR(2 * kPi, circulation, 1e-12L);

    f.w.viewState.Dimension = 3;
    const int radial = f.Add(kItemOdeSystem3D, {"x", "y", "z"});
    const int sphere = f.Add(kItemParametricSurface, {"sin(t)cos(u)", "sin(t)sin(u)", "cos(t)"});
    f.w.integrals.FluxToT = kPi;
    f.w.integrals.FluxToU = 2 * kPi;
    Real flux = 0, area = 0;
    ASSERT_EQ(0, f.w.FluxIntegral(radial, sphere, flux));
    EXPECT_LD_NEAR(4 * kPi, flux, 1e-7L);
    ASSERT_EQ(0, f.w.SurfaceIntegral(sphere, f.w.integrals.FluxGrid(), area));
    EXPECT_LD_NEAR(4 * kPi, area, 1e-7L);

    // The flux integrand has no branch memory: its passes of 100 steps poll once a row of 64
    // steps, two keys a pass, and each outer step polls once more. A scripted S at the first poll
    // of the third outer step gives the two done.
    f.polls.keys.assign(12, 0);
    f.polls.keys.push_back('S');
    const std::size_t polled = f.polls.titles.size();
    Real partial = 0;
    EXPECT_EQ(kStopKey, f.w.FluxIntegral(radial, sphere, partial));
    EXPECT_EQ(13u, f.polls.titles.size() - polled);
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, flux);
}

}  // namespace
}  // namespace marlith
