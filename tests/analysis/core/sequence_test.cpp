// Recursions and n-th order equations: term counts kept by the first run (fixed points and
// periods), the drawing modes, the stop rules, complex and space recursions, listed dots in
// chunks, the three stepping methods against known solutions, the derivative table's start
// values, and the limits of both loops.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "formula/core/eval_program.h"
#include "tests/analysis/core/solution_fixture.h"
#include "tests/support/core/long_double_expect.h"

namespace marlith {
namespace {

using Sequence = test::SolutionFixture;

class Recursion : public test::SolutionFixture {
public:
    // A plane recursion with its new x and new y, joined by `mode` (0 dots, 1 segments, 3 arrows).
    PlotItem& Map(const std::string& nx, const std::string& ny, int mode = 0) {
        PlotItem& it = Add(kItemRecursion, {nx, ny});
        it.Opt60 = mode != 0;
        it.Opt59 = mode == 3;
        it.Flag52 = 0;
        Compile(Last(), settings);
        return it;
    }
    InitialPoint& Start(const Vec3& p, Real lastTerm) {
        return Engine().NewSequenceRecord(Last(), p, 4, 3, lastTerm);
    }
    int Run(InitialPoint& r, std::string* data = nullptr, std::int64_t budget = kSolutionStepBudget) {
        return Engine(budget).PlotSequence(Last(), r, data, 10, 5);
    }
    // The run's data lines.
    std::string Table(InitialPoint& r) {
        std::string data;
        Run(r, &data);
        return data;
    }
};

// ---- term counts ----

TEST_F(Recursion, ATermCountOfNShowsTermsZeroToN) {
    Map("x+0.5", "y");
    for (int n : {0, 1, 5}) {
        InitialPoint& r = Start(Vec3(-4, 1, 0), n);
        EXPECT_EQ(0, Run(r));
        const auto dots = canvas.Of("D");
        ASSERT_EQ(std::size_t(n + 1), dots.size()) << n;
        EXPECT_EQ(-4, dots.front().a.x);
        EXPECT_EQ(-4 + 0.5L * n, dots.back().a.x);
        EXPECT_EQ(3, dots.back().value);  // the pen width is the dot size
        EXPECT_EQ(n, r.End);
        EXPECT_EQ(0, r.Fresh);
        canvas.calls.clear();
    }
}

TEST_F(Recursion, AFixedPointAndAPeriodTwoCycleKeepTheirPeriodsAsTermCounts) {
    struct Case {
        const char* map;
        Real start;
        int period;
    } kCases[] = {
        {"2.5x(1-x)", 0.6L, 1},
        {"3.2x(1-x)", (4.2L + std::sqrt(4.2L * 0.2L)) / 6.4L, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.map);
        Map(c.map, "y");
        InitialPoint& r = Start(Vec3(c.start, 0, 0), 100);
        Run(r);
        EXPECT_EQ(c.period, r.End);
        EXPECT_EQ(std::size_t(c.period + 1), canvas.Count('D'));
        // A redraw shows the same terms.
        canvas.calls.clear();
        Run(r);
        EXPECT_EQ(std::size_t(c.period + 1), canvas.Count('D'));
        EXPECT_EQ(c.period, r.End);
        canvas.calls.clear();
    }
}

TEST_F(Recursion, AFormulaThatFailsEndsTheSequenceAfterItsLastGoodTerm) {
    Map("ln(x)", "y");
    InitialPoint& r = Start(Vec3(std::exp(2.0L), 0, 0), 50);
    EXPECT_EQ(0, Run(r));
    EXPECT_EQ(4u, canvas.Count('D'));  // e^2, 2, ln 2, ln ln 2
    EXPECT_EQ(3, r.End);
}

// ---- drawing modes ----

TEST_F(Recursion, ModesDrawDotsSegmentsOrArrows) {
    struct Case {
        int mode;
        std::size_t dots, arrows;
        int parts;
    } kCases[] = {{0, 4, 0, 0}, {1, 4, 3, 1}, {3, 0, 3, 3}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        Map("x+1", "y", c.mode);
        InitialPoint& r = Start(Vec3(0, 0, 0), 3);
        Run(r);
        EXPECT_EQ(c.dots, canvas.Count('D'));
        const auto arrows = canvas.Of("A");
        ASSERT_EQ(c.arrows, arrows.size());
        for (std::size_t i = 0; i < arrows.size(); ++i) {
            EXPECT_EQ(Real(i), arrows[i].a.x);
            EXPECT_EQ(Real(i + 1), arrows[i].b.x);
            EXPECT_EQ(c.parts, arrows[i].value);
        }
        canvas.calls.clear();
    }
    // Arrows without joining: dots only.
    PlotItem& item = Map("x+1", "y", 0);
    item.Opt59 = 1;
    Run(Start(Vec3(0, 0, 0), 3));
    EXPECT_EQ(4u, canvas.Count('D'));
    EXPECT_EQ(0u, canvas.Count('A'));
}

TEST_F(Recursion, AReturnToTheStartIsJoinedAtOnce) {
    Map("-x", "y", 1);  // 1, -1, 1: back at the start after two terms
    InitialPoint& r = Start(Vec3(1, 0, 0), 10);
    Run(r);
    EXPECT_EQ(2, r.End);
    const auto w = canvas.Of("W");
    ASSERT_EQ(1u, w.size());
    EXPECT_EQ(-1, w[0].a.x);
    EXPECT_EQ(1, w[0].b.x);
}

// ---- stop rules ----

TEST_F(Recursion, TheWindowLimitStopsBeforeTheFirstPointOutsideTheView) {
    PlotItem& item = Map("x+1", "y");
    InitialPoint& r = Start(Vec3(3, 0, 0), 10);
    Run(r);
    EXPECT_EQ(11u, canvas.Count('D'));  // without the limit: on to its count
    canvas.calls.clear();
    item.Flag52 = 1;
    InitialPoint& limited = Start(Vec3(3, 0, 0), 10);
    Run(limited);
    EXPECT_EQ(3u, canvas.Count('D'));  // 3, 4, 5: 5 is on the edge
    EXPECT_EQ(2, limited.End);
}

TEST_F(Recursion, ASpaceSequenceStopsBeforeItsFirstPointOutsideTheItemsBox) {
    settings.dimension = 3;
    win.Dimension = 3;
    win.ProjectionMode = 7;
    PlotItem& item = Add(kItemRecursion3D, {"x", "y", "z+1"});
    Compile(Last(), settings);
    item.BoxMin = Vec3(-5, -5, -5);
    item.BoxMax = Vec3(5, 5, 2.5L);
    InitialPoint& r = Start(Vec3(0, 0, 0), 10);
    EXPECT_EQ(
        "         0   0.00000   0.00000   0.00000\r\n"
        "         1   0.00000   0.00000   1.00000\r\n"
        "         2   0.00000   0.00000   2.00000\r\n",
        Table(r));
    EXPECT_EQ(2, r.End);
}

TEST_F(Recursion, OnlySStopsARecursion) {
    Map("x+0.1", "y");
    keys = {'A', ' ', 'P'};
    InitialPoint& r = Start(Vec3(0, 0, 0), 20);
    EXPECT_EQ(0, Run(r));
    EXPECT_EQ(21u, canvas.Count('D'));
    StopAtPoll(5);
    next = 0;
    InitialPoint& stopped = Start(Vec3(0, 0, 0), 20);
    EXPECT_EQ(kStopKey, Run(stopped));
    EXPECT_EQ(4, stopped.End);
}

TEST_F(Recursion, EndlessSequencesEndAtTheStepBudget) {
    Map("x", "y+1e-6");
    InitialPoint& r = Start(Vec3(0, 0, 0), 2147483647.0L);
    EXPECT_EQ(0, Run(r, nullptr, 1000));
    EXPECT_EQ(999, r.End);
    EXPECT_EQ(1000u, canvas.Count('D'));
}

// ---- complex and coupled recursions ----

TEST_F(Recursion, ComplexAndCoupledRecursionsIterateTheirFormulas) {
    engine.Params.values[OpLetterI - OpLetterAt] = Complex(0, 1);
    struct Case {
        bool complex;
        const char* nx;
        const char* ny;
        Vec3 start;
        const char* lines;
    } kCases[] = {
        // z -> (0.9 + 0.1i) z in a complex-plane window
        {true, "(0.9+0.1i)z", "", {1, 0, 0},
         "         0   1.00000   0.00000\r\n         1   0.90000   0.10000\r\n         2   0.80000   0.18000\r\n"},
        // (x, y) -> (1 + |x| - y, x): (2, 1), (2, 2), (1, 2)
        {false, "1+abs(x)-y", "x", {2, 1, 0},
         "         0   2.00000   1.00000\r\n         1   2.00000   2.00000\r\n         2   1.00000   2.00000\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.nx);
        win.IsComplexWindow = c.complex;
        PlotItem& item = Map(c.nx, c.ny);
        item.Opt55 = c.complex;
        EXPECT_EQ(c.lines, Table(Start(c.start, 2)));
        EXPECT_FALSE(engine.ComplexEval);
    }
}

// ---- outputs ----

TEST_F(Recursion, ListedDotsGoOutInBoundedChunks) {
    Map("x+0.0001", "y");
    win.ClosedCurveTolerance = 1e-6L;  // steps below the usual tolerance would count as a return
    canvas.pictex = true;
    InitialPoint& r = Start(Vec3(-4, 0, 0), 10000);
    Run(r);
    EXPECT_EQ((std::vector<std::size_t>{4096, 4096, 1809}), canvas.dotChunks);
    EXPECT_EQ(10001u, canvas.listedDots.size());
}

TEST_F(Recursion, AnAllCoordinatesTimeWindowShowsEachCoordinateAgainstTheTerm) {
    Map("x+1", "y-1", 1);
    win.ProjectionMode = 11;
    InitialPoint& r = Start(Vec3(0, 0, 0), 2);
    Run(r);
    // The projection gives (n, x); y is dotted and joined by the recursion itself.
    const auto dots = canvas.Of("D");
    ASSERT_EQ(6u, dots.size());
    EXPECT_EQ(2, dots[4].a.x);
    EXPECT_EQ(2, dots[4].a.y);
    EXPECT_EQ(-2, dots[5].a.y);
    EXPECT_EQ(2u, canvas.Count('W'));
}

// ---- n-th order equations ----

class Xdot : public test::SolutionFixture {
public:
    PlotItem& Equation(const std::string& rightSide, int order) {
        PlotItem& it = Add(kItemOdeOrderN, {"", "", rightSide});
        it.Order = std::int16_t(order);
        it.Flag52 = 0;
        Compile(Last(), settings);
        return it;
    }
    InitialPoint& Start(const std::string& values, Real t0, Real h, int order, int method) {
        return Engine().NewXdotRecord(Last(), values, nullptr, t0, h, order, method, 1);
    }
    // The solution's x at the end of a table run of `steps` steps.
    Real XAfter(InitialPoint& r, int steps) {
        r.End = steps;
        std::string data;
        EXPECT_EQ(0, Engine().PlotXdotSolution(Last(), r, &data, 10, 5));
        return engine.XdotValues[0];
    }
};

TEST_F(Xdot, TheThreeMethodsFollowTheSineToTheirOrders) {
    Equation("-xdot(0)", 2);
    const int orders[3] = {1, 2, 4};
    Real previousError[3] = {0, 0, 0};
    for (int steps : {200, 400, 800}) {
        const Real h = 2 / Real(steps);
        for (int method = 0; method < 3; ++method) {
            InitialPoint& r = Start("0;1;", 1, h, 2, method);
            const Real x = XAfter(r, steps);
            EXPECT_LD_NEAR(3, T(), 1e-15L);
            const Real error = std::fabs(x - std::sin(T() - 1));
            if (previousError[method] > 0) {
                const Real ratio = previousError[method] / error;
                const Real expected = std::pow(2.0L, orders[method]);
                EXPECT_GT(ratio, expected * 0.8L) << method << " " << steps;
                EXPECT_LT(ratio, expected * 1.25L) << method << " " << steps;
            }
            previousError[method] = error;
        }
        EXPECT_GT(previousError[0], previousError[1]);
        EXPECT_GT(previousError[1], previousError[2]);  // Runge-Kutta stays closest
    }
    EXPECT_LT(previousError[2], 1e-10L);
}

// The right side runs as a flat program (steps, or machine code from its first run) and the
// solution is, bit for bit, the one the tree evaluator gives in the same Runge-Kutta steps.
TEST_F(Xdot, TheRightSideRunsAsAFlatProgramWithTheTreeEvaluatorsValues) {
    const char* rightSide = "-xdot(0)+0.1sin(t)xdot(2)-xdot(1)/(2+xdot(0)^2)";
    PlotItem& item = Equation(rightSide, 3);
    ExprNode* tree = item.Trees[2].get();
    ASSERT_TRUE(EvalProgram(tree).IsFlat()) << rightSide;
    // The steps of the solver written out, the right side through the tree evaluator.
    constexpr int kSteps = 300;
    const Real h = 0.01L;
    std::array<Real, 11> E{}, A{}, P{}, Q{}, R{};
    E[0] = 1;
    E[1] = 0.5L;
    E[2] = -1;
    Real& T = engine.Params.values[ParamIndexT].re;
    const std::int16_t count = engine.XdotCount;
    engine.XdotCount = kXdotHighestOrder;
    auto f = [&] {
        engine.XdotValues = E;
        EXPECT_TRUE(engine.Evaluate(tree));
        E[3] = tree->value.re;
    };
    T = 0;
    f();
    const Real g = h / 2, sixth = Real(1) / 6;
    for (int i = 0; i < kSteps; ++i) {
        A = E;
        for (std::size_t k = 0; k < 3; ++k) E[k] = A[k] + g * A[k + 1];
        T = T + g;
        f();
        P = E;
        for (std::size_t k = 0; k < 3; ++k) E[k] = A[k] + g * P[k + 1];
        f();
        Q = E;
        T = T + g;
        for (std::size_t k = 0; k < 3; ++k) E[k] = A[k] + h * Q[k + 1];
        f();
        R = E;
        for (std::size_t k = 0; k < 3; ++k) E[k] = A[k] + h * (A[k + 1] + 2 * P[k + 1] + 2 * Q[k + 1] + R[k + 1]) * sixth;
        f();
    }
    engine.XdotCount = count;
    const Real endTime = T;
    const int before = EvalProgram::NativeAfter();
    for (int after : {-1, 0}) {
        EvalProgram::SetNativeAfter(after);
        InitialPoint& r = Start("1;0.5;-1;", 0, h, 3, 2);
        XAfter(r, kSteps);
        EXPECT_EQ(endTime, T) << after;
        for (std::size_t k = 0; k <= 3; ++k)
            EXPECT_EQ(0, std::memcmp(&E[k], &engine.XdotValues[k], 10)) << after << " entry " << k << ": " << E[k]
                                                                         << " vs " << engine.XdotValues[k];
    }
    EvalProgram::SetNativeAfter(before);
}

TEST_F(Xdot, HigherDerivativesCanBeRead) {
    // x'''' = x''' with all start values 1: x = e^t, read through xdot(3).
    Equation("xdot(3)", 4);
    const std::int16_t before = engine.XdotCount;
    InitialPoint& r = Start("1;1;1;1;", 0, 0.01L, 4, 2);
    EXPECT_LD_NEAR(std::exp(1.0L), XAfter(r, 100), 1e-9L);
    EXPECT_EQ(before, engine.XdotCount);
}

TEST_F(Xdot, DataLinesListTimeValueAndDerivative) {
    Equation("-xdot(0)", 2);
    InitialPoint& r = Start("0;1;", 0, 0.5L, 2, 0);
    r.End = 2;
    std::string data;
    EXPECT_EQ(0, Engine().PlotXdotSolution(Last(), r, &data, 10, 5));
    EXPECT_EQ(
        "   0.00000   0.00000   1.00000\r\n"
        "   0.50000   0.50000   1.00000\r\n"
        "   1.00000   1.00000   0.75000\r\n",
        data);
}

TEST_F(Xdot, StartValuesWithoutAValueKeepTheTablesEntry) {
    Equation("0", 2);
    SolutionEngine e = Engine();
    // No final ';': the second value is left out and its entry keeps what it held; so does the
    // entry of a value that cannot be evaluated, and every entry after the last part.
    for (const char* text : {"1;2", "1;ln(-1-x*x);"}) {
        SCOPED_TRACE(text);
        InitialPoint& full = Start("3;4;5;", 0, 0.1L, 2, 0);
        EXPECT_EQ(0, e.LoadXdotStartValues(full));
        EXPECT_EQ(3, engine.XdotValues[0]);
        EXPECT_EQ(5, engine.XdotValues[2]);
        InitialPoint& r = Start(text, 0, 0.1L, 2, 0);
        EXPECT_EQ(0, e.LoadXdotStartValues(r));
        EXPECT_EQ(1, engine.XdotValues[0]);
        EXPECT_EQ(4, engine.XdotValues[1]);
        EXPECT_EQ(5, engine.XdotValues[2]);
    }
    InitialPoint wrong;
    wrong.Kind = kItemOdeDxDt;
    EXPECT_EQ(kXdotWrongRecord, e.LoadXdotStartValues(wrong));
}

TEST_F(Xdot, RecordsAndRightSidesThatCannotRunReportTheirCodes) {
    Equation("ln(xdot(0))", 2);
    InitialPoint& r = Start("-1;0;", 0, 0.1L, 2, 0);
    EXPECT_EQ(kXdotUndefinedStart, Engine().PlotXdotSolution(Last(), r, nullptr, 10, 5));
    EXPECT_TRUE(canvas.calls.empty());
    r.Letter = 11;
    EXPECT_EQ(kXdotWrongRecord, Engine().PlotXdotSolution(Last(), r, nullptr, 10, 5));
    r.Letter = 2;
    r.Kind = kItemRecursion;
    EXPECT_EQ(kXdotWrongRecord, Engine().PlotXdotSolution(Last(), r, nullptr, 10, 5));
}

TEST_F(Xdot, TheGraphEndsWhenTimeLeavesTheViewAndAnyKeyStopsIt) {
    Equation("0", 2);
    InitialPoint& r = Start("0;1;", 0, 0.25L, 2, 0);
    EXPECT_EQ(0, Engine().PlotXdotSolutionsOf(Last()));
    // x = t from t = 0: drawn up to t = 5, the step to 5.25 ends it.
    const auto w = canvas.Of("W");
    ASSERT_EQ(20u, w.size());
    EXPECT_EQ(5, w.back().b.x);
    canvas.calls.clear();
    keys = {'A'};
    EXPECT_EQ('A', Engine().PlotXdotSolution(Last(), r, nullptr, 10, 5));
    EXPECT_EQ(1u, canvas.Count('W'));
}

TEST_F(Xdot, WithoutTheWindowLimitTheGraphComesBackIntoTheView) {
    PlotItem& item = Equation("-xdot(0)", 2);
    InitialPoint& r = Start("0;7;", -5, 0.01L, 2, 2);  // 7 sin(t + 5): above the view and back
    Engine().PlotXdotSolution(Last(), r, nullptr, 10, 5);
    // 7 sin(t + 5) leaves through the top, the bottom, the top again, and ends at the right.
    EXPECT_EQ(4u, canvas.Count('B'));
    const auto w = canvas.Of("W");
    ASSERT_FALSE(w.empty());
    EXPECT_NEAR(5, double(w.back().b.x), 0.011);
    canvas.calls.clear();
    item.Flag52 = 1;
    Engine().PlotXdotSolution(Last(), r, nullptr, 10, 5);
    EXPECT_EQ(1u, canvas.Count('B'));  // it ends where it reaches the top
    EXPECT_NEAR(double(-5 + std::asin(5.0L / 7)), double(canvas.Of("W").back().b.x), 0.011);
}

TEST_F(Xdot, RunsThatCannotAdvanceOrNeverEndStopWithinTheirBudget) {
    Equation("0", 2);
    InitialPoint& tiny = Start("0;0;", 1, 1e-30L, 2, 0);
    EXPECT_EQ(0, Engine().PlotXdotSolution(Last(), tiny, nullptr, 10, 5));
    EXPECT_TRUE(canvas.Of("W").empty());
    InitialPoint& slow = Start("0;0;", 0, 1e-12L, 2, 0);
    EXPECT_EQ(0, Engine(5000).PlotXdotSolution(Last(), slow, nullptr, 10, 5));
    EXPECT_EQ(5000u, canvas.Count('W'));
}

TEST_F(Xdot, NewRecordsKeepTheListAndCountUp) {
    Equation("-xdot(0)", 3);
    win.TrajectoryColour = 9;
    ExprTree list(ExprNumber(1));
    InitialPoint& a = Engine().NewXdotRecord(Last(), "1;2;3;", std::move(list), 0.5L, 0.1L, 3, 2, 2);
    EXPECT_EQ(kItemOdeOrderN, a.Kind);
    EXPECT_EQ("1;2;3;", *a.Texts[0]);
    EXPECT_TRUE(a.Trees[0]);
    EXPECT_EQ(3, a.Letter);
    EXPECT_EQ(2, a.Method);
    EXPECT_EQ(50, a.End);
    EXPECT_EQ(0.1L, a.Step);
    EXPECT_EQ(0.5L, a.T0);
    EXPECT_EQ((ItemPen{9, 2, 0}), a.Pen);
    EXPECT_EQ(1, a.Fresh);
    EXPECT_EQ(0, a.Number);
    EXPECT_EQ(1, Start("0;0;0;", 0, 0.1L, 3, 0).Number);
}

}  // namespace
}  // namespace marlith
