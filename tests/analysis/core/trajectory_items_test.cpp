// Items made from a trajectory: the point reached at a time, the velocity vector and the tangent
// line there, rebuilt from the stored start.

#include <gtest/gtest.h>

#include "analysis/core/trajectory_items.h"
#include "tests/analysis/core/solution_fixture.h"

namespace marlith::test {
namespace {

class TrajectoryItemsTest : public SolutionFixture {
protected:
    DerivedBuilder Builder() {
        ItemCompileSettings s;
        s.dimension = 2;
        return DerivedBuilder(engine, inventory, usage, s);
    }
    InitialPoint Start(Vec3 p, Real t0) {
        InitialPoint r;
        InitInitialPoint(r, kItemOdeDxDt, 0, 1, 2, 0, 0, 1);
        r.Start = p;
        r.T0 = t0;
        return r;
    }
    PlotItem& At(int n) { return inventory.Items[std::size_t(n)]; }
};

TEST_F(TrajectoryItemsTest, APointVectorAndLineAtATimeOfTheSolution) {
    Field("2", "-y");  // x = x0 + 2t, y = y0 e^-t
    DerivedBuilder b = Builder();
    SolutionEngine solver = Engine();
    TrajectoryItems items(solver, engine, b, inventory);
    const InitialPoint r = Start(Vec3(1, 1, 0), 0);
    const int p = items.AddTrajectoryPointItem(0, r, 1, 4);
    ASSERT_EQ(1, p);
    EXPECT_EQ(kDerivedTrajectoryPoint, At(p).Derivation);
    EXPECT_EQ(4, At(p).Pen.Width);
    EXPECT_NEAR(3.0, double(Value(At(p).Trees[0].get(), {})), 1e-9);
    EXPECT_NEAR(std::exp(-1.0), double(Value(At(p).Trees[1].get(), {})), 2e-4);
    EXPECT_EQ(FormatLongDouble(1, 17, 15), At(p).Texts[0]);

    // A velocity vector of length 2 at speed 4 spans 0 .. 0.5.
    const int v = items.AddTrajectoryVectorOrLine(0, r, 1, kDerivedTrajectoryVector, 2, 4, 10);
    ASSERT_EQ(2, v);
    EXPECT_EQ(0, At(v).RangeFrom.re);
    EXPECT_EQ(0.5L, At(v).RangeTo.re);
    EXPECT_NEAR(3.0 + 2 * 0.5, double(Value(At(v).Trees[0].get(), {.t = 0.5})), 1e-9);
    const int l = items.AddTrajectoryVectorOrLine(0, r, 1, kDerivedTrajectoryLine, 0, 4, 10);
    ASSERT_EQ(3, l);
    EXPECT_EQ(-0.875L, At(l).RangeFrom.re);
}

TEST_F(TrajectoryItemsTest, AFormulaStartFollowsItsFormulasAtTheNextRecompute) {
    Field("1", "0");
    DerivedBuilder b = Builder();
    SolutionEngine solver = Engine();
    TrajectoryItems items(solver, engine, b, inventory);
    b.RebuildTrajectoryItem = [&](int n) { return items.Rebuild(n); };
    InitialPoint r = Start(Vec3(0, 0, 0), 0);
    r.Kind = kFormulaStartKind + kItemOdeDxDt;
    AllocInitialPointTexts(r);
    r.Texts = {std::string("a"), std::string("2"), std::string("0"), std::string("0")};
    SetLetter('A', 1);
    const int p = items.AddTrajectoryPointItem(0, r, 3, 3);
    ASSERT_EQ(1, p);
    EXPECT_NEAR(4.0, double(Value(At(p).Trees[0].get(), {})), 1e-9);
    SetLetter('A', 5);
    EXPECT_EQ(std::vector<int>{1}, b.RecalcDerived(0));
    EXPECT_NEAR(8.0, double(Value(At(p).Trees[0].get(), {})), 1e-9);
    EXPECT_NEAR(2.0, double(Value(At(p).Trees[1].get(), {})), 1e-9);
    // A start text that no longer evaluates keeps the point where it was.
    At(p).Texts[0] = "a+";
    b.RecalcDerived(0);
    EXPECT_NEAR(8.0, double(Value(At(p).Trees[0].get(), {})), 1e-9);
}

TEST_F(TrajectoryItemsTest, AStoredTimeBeyondTheStepBudgetFailsAndKeepsThePoint) {
    Field("1", "0");
    DerivedBuilder b = Builder();
    SolutionEngine solver = Engine(5000);
    TrajectoryItems items(solver, engine, b, inventory);
    b.RebuildTrajectoryItem = [&](int n) { return items.Rebuild(n); };
    const int p = items.AddTrajectoryPointItem(0, Start(Vec3(0, 0, 0), 0), 1, 3);
    ASSERT_EQ(1, p);
    ASSERT_NEAR(1.0, double(Value(At(p).Trees[0].get(), {})), 1e-9);
    for (const Real t : {1e30L, 1e4L}) {  // as a damaged or hostile file may hold
        At(p).Values[15] = t;
        EXPECT_FALSE(items.Rebuild(p));
        EXPECT_NEAR(1.0, double(Value(At(p).Trees[0].get(), {})), 1e-9) << "the point stays where it was";
    }
    // Within the budget it moves again.
    At(p).Values[15] = 2;
    EXPECT_TRUE(items.Rebuild(p));
    EXPECT_NEAR(2.0, double(Value(At(p).Trees[0].get(), {})), 1e-9);
    // A new point beyond the budget is not made.
    EXPECT_EQ(-1, items.AddTrajectoryPointItem(0, Start(Vec3(0, 0, 0), 0), 1e30L, 3));
    EXPECT_EQ(1, inventory.LastIndex);
}

}  // namespace
}  // namespace marlith::test
