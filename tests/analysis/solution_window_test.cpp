// The solution curves on a plot window: new curves drawn straight into the scene bitmap and
// shown, the same curves from the next full redraw, the keys and events that stop a run, watch
// mode, the export path of a long trajectory, the n-th order and sequence commands, the step
// budget and the table fills.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/random.h"
#include "canvas/core/drawing_surface.h"
#include "document/core/initial_point.h"
#include "formula/core/params.h"
#include "platform/application.h"
#include "platform/key_poll.h"
#include "resources/core/resources.h"
#include "tests/analysis/solution_window_support.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/core/curve_recorder.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/long_double_expect.h"

// Qt last: its keyword macros would clash with the engine's names.
#include <QWidget>

namespace marlith {
namespace {

using test::CurveRecorder;
using test::ShownWindow;
using test::TSolutionPlotWin;

constexpr int kDisplay = 0;
constexpr int kScene = 1;

// A shown window viewing x and y from -5 to 5 (501 x 501 pixels: 0.02 units a pixel), painted
// once.
struct Window {
    ShownWindow<TSolutionPlotWin> t;
    TSolutionPlotWin& w = t.w;
    Window() {
        w.SetClientSize(TSize(501, 501));
        ProcessPendingEvents();
        w.SetViewExtents(0, 0, 5, 5, true);
        Paint();
    }
    void Paint() {
        w.Invalidate(false);
        w.UpdateWindow();
        ProcessPendingEvents();
    }
    int Records(int n) {
        int count = 0;
        for (const InitialPoint* r = w.Item(n).SubCurves.get(); r; r = r->Next) ++count;
        return count;
    }
};

std::vector<std::uint32_t> PixelsOf(const TMemoryBitmap& b) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) out.push_back(b.Pixel(x, y).value);
    return out;
}

TEST(SolutionWindow, NewTrajectoryGoesIntoTheSceneAndMatchesTheNextFullRedraw) {
    Window f;
    TSolutionPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    w.Item(n).Flag53 = 1;  // arc-length mode: the orbit closes after one turn
    f.Paint();
    const int scenes = w.scenes, overlays = w.overlays;
    ASSERT_GE(scenes, 1);
    w.SetModified(false);

    EXPECT_EQ(0, DrawNewTrajectory(w, n, Vec3(2, 0, 0), 0, 0, 1, -1));
    // No full redraw: the curve went into the scene, the display copy got its overlays again.
    EXPECT_EQ(scenes, w.scenes);
    EXPECT_EQ(overlays + 1, w.overlays);
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ(std::string::npos, w.GetCaption().find(res::LoadString(601)));
    // "Both ways" on a closed orbit keeps the forward record only, ended after one turn (|v| = 2:
    // a path of 4 pi takes the time 2 pi), and the window holds the point where it ended.
    ASSERT_EQ(1, f.Records(n));
    const InitialPoint& r = *w.Item(n).SubCurves;
    EXPECT_EQ(0, r.Fresh);
    EXPECT_NEAR(double(r.End), 2 * M_PI, 0.02);
    EXPECT_NEAR(double(w.trajectories.LastTrajectoryPoint.x), 2, 0.02);
    EXPECT_EQ(1, w.starts);
    for (int k = 0; k < 12; ++k) {
        const Real a = k * Pi / 6;
        const Vec2 p(2 * std::cos(a), 2 * std::sin(a));
        EXPECT_TRUE(w.LayerShows(kScene, p, w.TrajectoryPenColour())) << k;
        EXPECT_TRUE(w.LayerShows(kDisplay, p, w.TrajectoryPenColour())) << k;
    }

    // The next full redraw integrates the record again to the same picture.
    const std::vector<std::uint32_t> drawnNew = PixelsOf(*w.Layer(kScene));
    w.InvalidateLayer(kScene);
    f.Paint();
    EXPECT_EQ(scenes + 1, w.scenes);
    EXPECT_EQ(drawnNew, PixelsOf(*w.Layer(kScene)));
    EXPECT_EQ(1, f.Records(n));
}

TEST(SolutionWindow, AFollowingWindowDrawsEachNewRecordWithoutStoppingTheRun) {
    Window f, g;
    TSolutionPlotWin& w = f.w;
    TSolutionPlotWin& follower = g.w;
    follower.UseInventoryOf(w);
    w.follower = &follower;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    f.Paint();
    g.Paint();
    // Both ways for a time of 1 each: two records, each drawn in the follower as it ends.
    EXPECT_EQ(0, DrawNewTrajectory(w, n, Vec3(2, 0, 0), 0, 0, 1, 1));
    ASSERT_EQ(2, f.Records(n));
    EXPECT_EQ((std::vector<int>{0, 0}), w.followerKeys);
    const Real a = 0.5L;
    for (Real angle : {a, -a})
        EXPECT_TRUE(follower.LayerShows(kScene, Vec2(2 * std::cos(angle), 2 * std::sin(angle)),
                                        follower.TrajectoryPenColour()))
            << double(angle);
}

TEST(SolutionWindow, TheEndOfATrajectoryIsComputedOffTheScreen) {
    Window f;
    TSolutionPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    f.Paint();
    EXPECT_EQ(0, DrawNewTrajectory(w, n, Vec3(2, 0, 0), 0, 1, 1, 1));
    InitialPoint& r = *w.Item(n).SubCurves;
    const Vec3 end = w.trajectories.LastTrajectoryPoint;
    const Real fixedEnd = r.End;
    const std::vector<std::uint32_t> scene = PixelsOf(*w.Layer(kScene));
    w.SetParam(ParamIndexT, 9);

    // To the record's own end: the point where its first run ended.
    Vec3 out;
    Real time = 0;
    EXPECT_EQ(0, ComputeTrajectoryEnd(w, n, r, out, time, true));
    EXPECT_EQ(end.x, out.x);
    EXPECT_EQ(end.y, out.y);
    EXPECT_EQ(fixedEnd, time);
    // To another time: the record keeps its end; nothing is drawn; T is as it was.
    time = 0.5L;
    EXPECT_EQ(0, ComputeTrajectoryEnd(w, n, r, out, time, false));
    EXPECT_LD_NEAR(time, 0.5L, 1e-18L);
    EXPECT_NEAR(double(out.x), 2 * std::cos(0.5), 1e-4);
    EXPECT_NEAR(double(out.y), 2 * std::sin(0.5), 1e-4);
    EXPECT_EQ(fixedEnd, r.End);
    EXPECT_EQ(scene, PixelsOf(*w.Layer(kScene)));
    EXPECT_EQ(9, w.GetParam(ParamIndexT));
}

// How a run is stopped at its third poll.
enum class Stop { Key, RightClick, Close };

TEST(SolutionWindow, SRightClickAndCloseRequestStopARunAfterItsStep) {
    for (Stop how : {Stop::Key, Stop::RightClick, Stop::Close}) {
        SCOPED_TRACE(int(how));
        Window f;
        TSolutionPlotWin& w = f.w;
        const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
        f.Paint();
        if (how == Stop::Key) w.loop.keys = {0, 0, 'S'};
        w.loop.onPoll = [&](int poll) {
            if (poll != 3) return;
            if (how == Stop::RightClick) ScriptRightClick(w);
            if (how == Stop::Close) w.Widget()->close();
        };
        // No duration limit and time stepping: only the stop ends it.
        EXPECT_EQ(kStopKey, DrawNewTrajectory(w, n, Vec3(2, 0, 0), 0, 0, 1, -1));
        EXPECT_EQ(3, w.loop.polls);
        // The backward record of "both ways" is not made; the forward one ends where it stopped.
        ASSERT_EQ(1, f.Records(n));
        const InitialPoint& r = *w.Item(n).SubCurves;
        EXPECT_EQ(0, r.Fresh);
        EXPECT_GT(r.End, 0);
        EXPECT_LT(r.End, 0.1L);
        // A close request is carried out once the run is over, not inside it.
        EXPECT_TRUE(w.IsCreated());
        RunDeferredWork();
        EXPECT_EQ(how != Stop::Close, w.IsCreated());
    }
}

TEST(SolutionWindow, AnImplicitCurveIsSearchedWhenAskedAndThenDrawnFromItsPieces) {
    SeedRandom(7);
    Window f;
    TSolutionPlotWin& w = f.w;
    const int n = ++w.Items().LastIndex;
    InitPlotItem(w.Item(n), kItemImplicit, 9, 50);
    w.Item(n).Texts[2] = "x^2+y^2-4";
    w.Item(n).Shown = 1;
    w.CompileItem(n);
    w.Item(n).Opt56 = 1;
    w.InvalidateLayer(kScene);
    f.Paint();
    // The circle is found, traced in the item's colour and the search request is done.
    const int pieces = f.Records(n);
    EXPECT_GE(pieces, 1);
    EXPECT_EQ(0, w.Item(n).Opt56);
    const TColor colour = w.CreateColourPen(9, 1, 0).Color();
    for (Vec2 p : {Vec2(2, 0), Vec2(0, 2), Vec2(-2, 0), Vec2(0, -2)})
        EXPECT_TRUE(w.LayerShows(kScene, p, colour)) << double(p.x) << ", " << double(p.y);
    // The window's drawing colour is its own again.
    EXPECT_EQ(TSolutionPlotWin::kTrajectoryColour, w.elementColours.index[8]);
    // A redraw draws the pieces the item has and searches no more: without them nothing shows.
    FreeItemSubCurves(w.Item(n));
    w.InvalidateLayer(kScene);
    f.Paint();
    EXPECT_EQ(0, f.Records(n));
    EXPECT_FALSE(w.LayerShows(kScene, Vec2(2, 0), colour));
    // The long search goes on until S.
    const test::HangGuard guard("the long level search until S");
    w.Item(n).Opt56 = 1;
    w.Item(n).Opt55 = 1;
    w.loop.polls = 0;
    w.loop.keys = {0, 0, 'S'};
    TMemoryBitmap bitmap(501, 501);
    TDC dc(bitmap);
    TOsbWing::TSurfacePass pass(w, dc);
    EXPECT_EQ(kStopKey, DrawLevelCurves(w, pass, n));
    EXPECT_EQ(3, w.loop.polls);
    EXPECT_EQ(0, w.Item(n).Opt56);
}

TEST(SolutionWindow, WatchModePausesThroughTheLoopEnvironmentAfterEveryStep) {
    Window f;
    TSolutionPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"0", "0"});
    w.trajectories.LiveDrawing = true;
    w.trajectories.TrajectoryDelay = 400;
    w.trajectories.BaseStep = 0.125L;
    // A field of zero in time mode: steps of h = 0.125 until the duration of 0.45, the last one cut.
    EXPECT_EQ(0, DrawNewTrajectory(w, n, Vec3(1, 1, 0), 0, 1, 1, 0.45L));
    // Four steps, each followed by a pause of 400 x 100 sine evaluations (a twentieth of
    // BusyDelay(400), which the script's environment counts as 40 ms): waited, not spun.
    ASSERT_EQ(4u, w.loop.sleeps.size());
    for (auto d : w.loop.sleeps) EXPECT_EQ(2000, d.count());
    EXPECT_EQ(4, w.loop.polls);
}

TEST(SolutionWindow, AWatchedCurveShowsOnTheDisplayCopyWhileItIsComputed) {
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        Window f;
        TSolutionPlotWin& w = f.w;
        const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
        f.Paint();
        w.trajectories.LiveDrawing = watched;
        w.trajectories.TrajectoryDelay = 0;
        // |v| = 2: each step takes the time 0.02 / 3 and turns by as much; at the 30th poll the
        // curve has passed the angle 0.1.
        bool shown = false;
        w.loop.onPoll = [&](int poll) {
            if (poll == 30) shown = w.LayerShows(kDisplay, Vec2(2 * std::cos(0.1L), 2 * std::sin(0.1L)),
                                                 w.TrajectoryPenColour());
        };
        EXPECT_EQ(0, DrawNewTrajectory(w, n, Vec3(2, 0, 0), 0, 1, 1, 0.5L));
        EXPECT_EQ(watched, shown);
        // Either way the display copy has the whole curve at the end.
        EXPECT_TRUE(w.LayerShows(kDisplay, Vec2(2 * std::cos(0.4L), 2 * std::sin(0.4L)), w.TrajectoryPenColour()));
    }
}

TEST(SolutionWindow, ARunEndsAtTheStepBudgetOfTheLoopEnvironment) {
    Window f;
    TSolutionPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"0", "0"});
    w.loop.budget = 300;
    // An equilibrium in time mode without a duration: only the budget ends it.
    EXPECT_EQ(0, DrawNewTrajectory(w, n, Vec3(1, 1, 0), 0, 1, 1, -1));
    const InitialPoint& r = *w.Item(n).SubCurves;
    EXPECT_NEAR(double(r.End), 300 * 0.02, 1e-9);
    EXPECT_EQ(300, w.loop.polls);
}

TEST(SolutionWindow, ALongTrajectoryGoesToAnExportAsPathsJoinedAtTheirEnds) {
    Window f;
    TSolutionPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"1", "0"});
    // x' = 1: each step of h = 2^-8 moves h / 2 in x and in time: 4608 steps from x = -4.5 to 4.5.
    {
        TMemoryBitmap scratch(1, 1);
        TDC dc(scratch);
        InitialPoint& r = *new InitialPoint;
        InitInitialPoint(r, kItemOdeDxDt, 0, 1, 2, 0, 0, 1);
        r.Start = Vec3(-4.5L, 0, 0);
        r.T0 = 0;
        r.End = 9;
        r.Pen = ItemPen{7, 2, 0};
        PushInitialPoint(w.Item(n).SubCurves, std::unique_ptr<InitialPoint>(&r));
        w.trajectories.BaseStep = 0.00390625L;
        CurveRecorder exported(true);
        {
            TOsbWing::TSurfacePass exporting(w, exported);
            TOsbWing::TSurfacePass pass(w, dc);
            EXPECT_EQ(0, PlotTrajectoryFamily(w, pass, n));
        }
        ASSERT_EQ(3u, exported.drawn.size());
        std::vector<std::vector<std::string>> paths;
        for (const std::string& line : exported.drawn) {
            std::vector<std::string> points;
            std::size_t at = line.find('(');
            EXPECT_EQ(0u, line.find("polyline 7/2 ")) << line.substr(0, 40);
            while (at != std::string::npos) {
                const std::size_t end = line.find(')', at);
                points.push_back(line.substr(at, end - at + 1));
                at = line.find('(', end);
            }
            paths.push_back(points);
        }
        EXPECT_EQ(2001u, paths[0].size());
        EXPECT_EQ(paths[0].back(), paths[1].front());
        EXPECT_EQ(paths[1].back(), paths[2].front());
        EXPECT_EQ("(-4.5,0)", paths[0].front());
        EXPECT_EQ("(4.5,0)", paths[2].back());
        EXPECT_EQ(4609u, paths[0].size() + paths[1].size() + paths[2].size() - 2);
    }
}

TEST(SolutionWindow, NthOrderCommandMakesItsRecordAndDrawsTheGraph) {
    Window f;
    TSolutionPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeOrderN, {"", "", "-xdot(0)"});
    f.Paint();
    const int scenes = w.scenes;
    // x'' = -x, x(0) = A = 0, x'(0) = 1: sin t, by Runge-Kutta, until t leaves the view at 5.
    w.SetParam(1, 0);
    EXPECT_EQ(0, CmRunXdot(w, n, "A;1;", 0, 0.01L, 2, 2, 1));
    EXPECT_EQ(scenes, w.scenes);
    const InitialPoint& r = *w.Item(n).SubCurves;
    EXPECT_EQ(kItemOdeOrderN, r.Kind);
    EXPECT_EQ(2, r.Letter);
    EXPECT_EQ(2, r.Method);
    EXPECT_EQ("A;1;", r.Texts[0].value_or(""));
    EXPECT_TRUE(r.Trees[0]);
    // The start value's letter counts as used: changing A redraws the graph.
    EXPECT_TRUE(w.IsLetterInUse(1));
    for (Real t : {0.5L, 1.5L, 3.0L, 4.5L})
        EXPECT_TRUE(w.LayerShows(kScene, Vec2(t, std::sin(t)), w.TrajectoryPenColour())) << double(t);
    EXPECT_NEAR(double(w.GetParam(ParamIndexT)), 5, 0.011);
}

TEST(SolutionWindow, NewSequenceKeepsItsPeriodAndDrawsItsTerms) {
    Window f;
    TSolutionPlotWin& w = f.w;
    // A quarter turn: period 4 from (2, 0).
    const int n = w.AddSolutionItem(kItemRecursion, {"-y", "x"});
    EXPECT_EQ(0, DrawNewSequence(w, n, Vec3(2, 0, 0), 2, 50));
    const InitialPoint& r = *w.Item(n).SubCurves;
    EXPECT_EQ(kItemRecursion, r.Kind);
    EXPECT_EQ(4, r.End);
    EXPECT_EQ(TSolutionPlotWin::kTrajectoryColour, r.Pen.Colour);
    for (Vec2 p : {Vec2(2, 0), Vec2(0, 2), Vec2(-2, 0), Vec2(0, -2)})
        EXPECT_TRUE(w.LayerShows(kScene, p, w.TrajectoryPenColour())) << double(p.x) << " " << double(p.y);
    EXPECT_FALSE(w.LayerShows(kScene, Vec2(1.4L, 1.4L), w.TrajectoryPenColour()));
}

TEST(SolutionWindow, TableFillsWriteDataLinesAndLeaveTheParameters) {
    Window f;
    TSolutionPlotWin& w = f.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"1", "0"});
    InitialPoint& r = *new InitialPoint;
    InitInitialPoint(r, kItemOdeDxDt, 0, 1, 2, 0, 0, 1);
    r.Start = Vec3(0, 0.5L, 0);
    r.T0 = 0;
    r.End = 0.5L;
    w.trajectories.BaseStep = 0.25L;
    PushInitialPoint(w.Item(n).SubCurves, std::unique_ptr<InitialPoint>(&r));
    w.SetParam(ParamIndexT, 7);
    w.SetParam(ParamIndexX, 8);
    std::string text;
    SolveEntry(w, text, n, r, -1, 3, ';');
    // t x y, each column after the separator; steps of 0.25 / 2 in time and x.
    EXPECT_EQ("0.000;0.000;0.500\r\n0.125;0.125;0.500\r\n0.250;0.250;0.500\r\n0.375;0.375;0.500\r\n"
              "0.500;0.500;0.500\r\n",
              text);
    EXPECT_EQ(7, w.GetParam(ParamIndexT));
    EXPECT_EQ(8, w.GetParam(ParamIndexX));

    // The point of the solution at a time, integrated again.
    Vec3 at;
    EXPECT_EQ(0, TrajectoryPointAt(w, n, r, 0.3L, at));
    EXPECT_LD_NEAR(at.x, 0.3L, 1e-15L);
}

}  // namespace
}  // namespace marlith
