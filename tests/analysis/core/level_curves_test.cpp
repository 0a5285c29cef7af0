// The implicit-curve search: sign changes found at random (a seeded generator) in the view or the
// item's box, traced as pieces on a raster that remembers what is drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "analysis/core/level_curves.h"
#include "base/random.h"
#include "tests/analysis/core/solution_fixture.h"
#include "tests/support/core/hang_guard.h"

namespace marlith::test {
namespace {

// A canvas over the view -5..5 at 50 pixels per unit whose traced segments fill its pixels.
class RasterCanvas : public RecordingCanvas {
public:
    static constexpr Real kPixelsPerUnit = 50;
    bool PixelOf(const Vec2& s, TPoint& pixel) override {
        if (!(std::fabs(s.x) <= 5 && std::fabs(s.y) <= 5)) return false;
        pixel = TPoint(int(std::lround(s.x * kPixelsPerUnit)), int(std::lround(s.y * kPixelsPerUnit)));
        return true;
    }
    void DrawTrajectorySegment(const Vec3& q, Real t, Vec2& current, Vec2& previous, int colour,
                               int size) override {
        RecordingCanvas::DrawTrajectorySegment(q, t, current, previous, colour, size);
        const int steps = 1 + int(std::hypot(double(current.x - previous.x), double(current.y - previous.y)) * 100);
        for (int i = 0; i <= steps; ++i) {
            const Vec2 p(previous.x + (current.x - previous.x) * i / steps,
                         previous.y + (current.y - previous.y) * i / steps);
            TPoint pixel;
            if (PixelOf(p, pixel)) pixels[{pixel.x, pixel.y}] = Colour(colour);
        }
    }
    static TColor Colour(int index) { return TColor(0, 0, std::uint8_t(index)); }
};

class LevelCurves : public SolutionFixture {
protected:
    LevelCurves() {
        raster.settings = &win;
        SeedRandom(7);
        window.PollKey = [this] {
            ++polls;
            return polls == stopAtPoll ? kStopKey : 0;
        };
        window.PaletteColour = [](int index) { return RasterCanvas::Colour(index); };
    }
    PlotItem& Implicit(const std::string& F) {
        PlotItem& it = Item(kItemImplicit, {"", "", F});
        it.Opt56 = 1;
        it.Pen.Colour = 5;
        return it;
    }
    int Search(int n) {
        SolutionEngine solver(engine, inventory, raster, win, LoopControl([] { return 0; }, kSolutionStepBudget));
        return DrawLevelCurves(solver, engine, inventory, n, window);
    }
    std::vector<Vec3> Traced() const {
        std::vector<Vec3> out;
        for (const auto& c : raster.Of("T")) out.push_back(c.q);
        return out;
    }
    int Records(int n) {
        int count = 0;
        for (const InitialPoint* r = inventory.Items[std::size_t(n)].SubCurves.get(); r; r = r->Next) ++count;
        return count;
    }

    // The searches loop until a zero, S or their budget: a search that misses all three fails here.
    const test::HangGuard guard{"the level search"};
    RasterCanvas raster;
    LevelSearchWindow window;
    int stopAtPoll = -1;
};

TEST_F(LevelCurves, TheUnitCircleIsTracedWithinAPixelAndClosed) {
    const int n = (Implicit("x^2+y^2-1"), Last());
    EXPECT_EQ(0, Search(n));
    EXPECT_EQ(0, inventory.Items[0].Opt56);
    // One closed piece: the first trace closes, so no backward trace and no second start.
    EXPECT_EQ(1, Records(n));
    const std::vector<Vec3> points = Traced();
    ASSERT_GT(points.size(), 100u);
    std::set<int> sectors;
    for (const Vec3& p : points) {
        EXPECT_NEAR(1.0, std::hypot(double(p.x), double(p.y)), 0.02) << double(p.x) << " " << double(p.y);
        sectors.insert(int(std::floor((std::atan2(double(p.y), double(p.x)) + Pi) / (2 * Pi) * 36)) % 36);
    }
    EXPECT_EQ(36u, sectors.size());
    const Vec3 first = points.front(), last = points.back();
    EXPECT_LT(std::hypot(double(first.x - last.x), double(first.y - last.y)), 0.05);
    EXPECT_EQ(25, polls);  // 25 attempts, one key each

    // The next drawing draws the stored piece only.
    raster.calls.clear();
    EXPECT_EQ(0, Search(n));
    EXPECT_EQ(1, Records(n));
    EXPECT_EQ(points.size(), Traced().size());
}

TEST_F(LevelCurves, TwoDisjointCirclesAreBothFound) {
    const int n = (Implicit("(x^2+y^2-1)((x-3)^2+y^2-1)"), Last());
    EXPECT_EQ(0, Search(n));
    bool left = false, right = false;
    for (const Vec3& p : Traced()) {
        const double a = std::hypot(double(p.x), double(p.y)), b = std::hypot(double(p.x - 3), double(p.y));
        EXPECT_LT(std::min(std::fabs(a - 1), std::fabs(b - 1)), 0.02);
        left = left || std::fabs(a - 1) < 0.02;
        right = right || std::fabs(b - 1) < 0.02;
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    EXPECT_EQ(2, Records(n));
}

TEST_F(LevelCurves, ALevelPlaneYEqualsCHasNoExtentInY) {
    settings.dimension = 3;
    win.Dimension = 3;
    win.ProjectionMode = 5;  // the plane y = c, drawn as (z, x)
    win.SectionValue = 1;
    win.IsLevelPlotter = true;
    PlotItem& s = Item(kItemImplicitSurface, {"", "", "", "x^2+y^2+z^2-4"});
    s.BoxMin = Vec3(-3, -3, -3);
    s.BoxMax = Vec3(3, 3, 3);
    s.Opt56 = 1;
    EXPECT_EQ(0, Search(0));
    ASSERT_GE(Records(0), 1);
    for (const InitialPoint* r = inventory.Items[0].SubCurves.get(); r; r = r->Next) EXPECT_EQ(1, r->Start.y);
    for (const Vec3& p : Traced()) {
        EXPECT_EQ(1, p.y);
        EXPECT_NEAR(3.0, double(p.x * p.x + p.z * p.z), 0.05);
    }
}

TEST_F(LevelCurves, TheLongSearchEndsAtSAndAtItsBudget) {
    const int n = (Implicit("x^2+y^2+1"), Last());  // no zero: every attempt fails
    inventory.Items[0].Opt55 = 1;
    window.SearchBudget = 300;
    EXPECT_EQ(0, Search(n));
    EXPECT_EQ(300, polls);

    polls = 0;
    stopAtPoll = 40;
    inventory.Items[0].Opt56 = 1;
    EXPECT_EQ(kStopKey, Search(n));
    EXPECT_EQ(40, polls);
    EXPECT_EQ(0, inventory.Items[0].Opt56);
}

TEST_F(LevelCurves, TheSearchLaysOutItsFormulaOnceForAllItsAttempts) {
    const int n = (Implicit("x^2+y^2+1"), Last());  // no zero: every attempt samples 15 pairs
    inventory.Items[0].Opt55 = 1;
    window.SearchBudget = 300;
    const std::int64_t before = EvalProgram::Layouts();
    EXPECT_EQ(0, Search(n));
    EXPECT_EQ(300, polls);
    // The search's own program, and the few of the engine's set-up: not one per attempt.
    EXPECT_LT(EvalProgram::Layouts() - before, 20);
}

// Also with a budget below the steps of the circles drawn, which it does not count: only its
// attempts (75) draw nothing.
TEST_F(LevelCurves, AFamilySearchesEveryMemberAndDrawsItWhole) {
    PlotItem& it = Implicit("x^2+y^2-a");
    it.IsFamily = 1;
    it.FamilyLetter = 1;
    it.FamilySteps = 2;
    it.FamilyFrom = 1;
    it.FamilyTo = 9;  // circles of radius 1, sqrt 5 and 3
    std::size_t points = 0;
    for (const std::int64_t budget : {kLevelSearchBudget, std::int64_t(80)}) {
        SCOPED_TRACE(budget);
        window.SearchBudget = budget;
        it.SubCurves.reset();
        it.Opt56 = 1;
        raster.calls.clear();
        raster.pixels.clear();
        polls = 0;
        EXPECT_EQ(0, Search(0));
        std::map<int, std::set<int>> sectors;  // of each radius squared, in 36 sectors
        for (const Vec3& p : Traced())
            sectors[int(std::lround(p.x * p.x + p.y * p.y))].insert(
                int(std::floor((std::atan2(double(p.y), double(p.x)) + Pi) / (2 * Pi) * 36)) % 36);
        std::set<int> radii;
        for (const auto& [r2, seen] : sectors) {
            radii.insert(r2);
            EXPECT_EQ(36u, seen.size()) << "radius squared " << r2;
        }
        EXPECT_EQ((std::set<int>{1, 5, 9}), radii);
        EXPECT_EQ(75, polls);
        if (points == 0) points = Traced().size();
        EXPECT_EQ(points, Traced().size());
    }
    EXPECT_LT(std::size_t(80), points);
}

// Intersection curves (317) searched in their box.
class IntersectionSearch : public LevelCurves {
protected:
    IntersectionSearch() {
        settings.dimension = 3;
        win.Dimension = 3;
        win.ProjectionMode = 7;
    }
    // The sphere x^2 + y^2 + z^2 = 4 cut by the plane x = 1: G(y, z) = y^2 + z^2 - 3, x = 1 from
    // its height tree in the x slot, traced along (2x, 2y, 2z) x (1, 0, 0) = (0, 2z, -2y).
    PlotItem& SphereAndPlane() {
        PlotItem& it = Add(kItemIntersection);
        const char* texts[] = {"1", "", "", "y^2+z^2-3", "0", "2z", "-2y"};
        for (std::size_t k = 0; k < 7; ++k)
            if (*texts[k]) {
                EXPECT_EQ(0, CompileDocumentText(engine, texts[k], it.Trees[k])) << texts[k];
            }
        it.Derivation = 146;
        it.Count34 = -2;
        it.BoxMin = Vec3(-2, -2, -2);
        it.BoxMax = Vec3(2, 2, 2);
        it.Opt56 = 1;
        return it;
    }
};

TEST_F(IntersectionSearch, TheEliminatedCoordinateComesFromItsHeightTree) {
    SphereAndPlane();
    EXPECT_EQ(0, Search(0));
    ASSERT_GE(Records(0), 1);
    for (const InitialPoint* r = inventory.Items[0].SubCurves.get(); r; r = r->Next) {
        EXPECT_EQ(1, r->Start.x);
        EXPECT_NEAR(3.0, double(r->Start.y * r->Start.y + r->Start.z * r->Start.z), 1e-3);
    }
    for (const Vec3& p : Traced()) EXPECT_NEAR(4.0, double(p.x * p.x + p.y * p.y + p.z * p.z), 0.05);
}

TEST_F(IntersectionSearch, BoxesThatDoNotMeetAreNotSearched) {
    PlotItem& it = SphereAndPlane();
    it.BoxMin.y = 1.5L;  // the overlap of the two boxes is empty in y
    it.BoxMax.y = 0.5L;
    EXPECT_EQ(0, Search(0));
    EXPECT_EQ(0, Records(0));
    EXPECT_EQ(0, polls);
    EXPECT_EQ(0, it.Opt56);
}

TEST_F(IntersectionSearch, AnItemWithoutItsTracingFieldIsSkipped) {
    PlotItem& it = SphereAndPlane();
    it.Trees[5].reset();  // a derivative that could not be formed
    EXPECT_EQ(0, Search(0));
    EXPECT_EQ(0, Records(0));
    EXPECT_EQ(0, polls);
}

}  // namespace
}  // namespace marlith::test
