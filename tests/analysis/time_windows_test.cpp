// The time and phase windows of a plot window: opened by the plot window's commands with their
// titles, axes, views, menu and settings files; their scenes drawn from the parent's items and
// parameters; the parent's new records and live steps; the hiding close; the parent replacing
// its item arrays while a window is open.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/time_windows.h"
#include "platform/application.h"
#include "base/virtual_keys.h"
#include "canvas/grid_dialogs.h"
#include "platform/dialog_driver.h"
#include "platform/screen.h"
#include "resources/core/command_ids.h"
#include "resources/core/resources.h"
#include "tests/analysis/time_window_support.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/frame_export_support.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::LayerShows;
using test::PaintNow;
using test::PenColour;
using test::TFollowedPlotWin;

constexpr int kDisplay = 0;
constexpr int kScene = 1;

// The screen the windows are placed on.
struct FixedScreen {
    FixedScreen() { FixScreenSize(TSize(1400, 1050)); }
    ~FixedScreen() { ReleaseScreenSize(); }
};

// A shown plot window of that dimension on the fixed screen, with a view of x from -2 to 4 and
// y from -6 to 2 (plane) or the box (-1, 0, 2) .. (3, 5, 4) (space).
struct Parent {
    FixedScreen screen;
    test::ShownWindow<TFollowedPlotWin> shown;
    TFollowedPlotWin& w = shown.w;
    explicit Parent(int dimension, const std::string& name = "") : shown(dimension, name) {
        if (dimension == 3) {
            w.ViewBoxMin = Vec3(-1, 0, 2);
            w.ViewBoxMax = Vec3(3, 5, 4);
            w.ViewBoxCentre = Vec3(1, 2.5L, 3);
            w.ComputeViewBoxScale();
        } else {
            w.SetView(1, -2, 3, 4, true);
        }
        PaintNow(w);
    }
    // The window that command `id` opens, painted.
    TFollowerPlotWin& Open(int id) {
        EXPECT_TRUE(w.ProcessCommand(id));
        TTrajectoryFollower* f = id < kCmFirstPhaseWindow
                                     ? w.toolWindows.TimeWindows[std::size_t(id - kCmFirstTimeWindow)]
                                     : w.toolWindows.PhaseWindows[std::size_t(id - kCmFirstPhaseWindow)];
        EXPECT_NE(nullptr, f);
        auto& window = dynamic_cast<TFollowerPlotWin&>(f->FollowerWindow());
        window.SetClientSize(TSize(501, 401));
        ProcessPendingEvents();
        PaintNow(window);
        return window;
    }
};

// ---- opening ----

TEST(FollowerWindows, TheCommandsOpenTitledWindowsWithTheirAxesViewsMenuAndSettingsFile) {
    struct Case {
        int dimension;
        int command;
        const char* title;
        const char* horizontal;
        const char* vertical;
        int projection;
        const char* settingsFile;
        Real low, high;  // vertical range of a time window
    };
    const Case cases[] = {
        {2, 630, "tx-ventana [pendulo.kx2]", "t", "x", 9, "time0.ini", -2, 4},
        {2, 631, "ty-ventana [pendulo.kx2]", "t", "y", 10, "time1.ini", -6, 2},
        {2, 632, "ventana tiempo [pendulo.kx2]", "t", "", 11, "time2.ini", -6, 4},
        {3, 632, "tz-ventana [pendulo.kx2]", "t", "z", 11, "time2.ini", 2, 4},
        {3, 633, "ventana tiempo [pendulo.kx2]", "t", "", 12, "time3.ini", -1, 5},
        {3, 634, "xy-ventana [pendulo.kx2]", "x", "y", 3, "phasexy.ini", 0, 0},
        {3, 635, "zx-ventana [pendulo.kx2]", "z", "x", 5, "phasezx.ini", 0, 0},
        {3, 636, "yz-ventana [pendulo.kx2]", "y", "z", 6, "phaseyz.ini", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Parent p(c.dimension, "/datos/curvas/pendulo.kx2");
        TFollowerPlotWin& f = p.Open(c.command);
        const bool time = c.command < kCmFirstPhaseWindow;
        EXPECT_EQ(c.title, f.GetCaption());
        EXPECT_EQ(c.title, f.DocumentName());
        EXPECT_EQ(c.horizontal, f.render.axisNames[0]);
        EXPECT_EQ(c.vertical, f.render.axisNames[1]);
        EXPECT_EQ(c.projection, f.viewState.ProjectionMode);
        EXPECT_EQ(time, f.windowKind.IsTimeWindow);
        EXPECT_EQ(!time, f.windowKind.IsPhaseWindow);
        EXPECT_EQ(time ? c.dimension : 3, f.viewState.Dimension);
        EXPECT_EQ(c.settingsFile, f.settingsFileName);
        EXPECT_EQ("SETTTX", f.dialogNames.SettingsResource);
        EXPECT_EQ(&p.w, f.ParentPlot);
        EXPECT_FALSE(f.OwnsInventory());
        EXPECT_EQ(res::LoadString(267), f.FileData().filter);
        EXPECT_EQ(time ? "Osbrell Time plotter" : "Osbrell 2D plotter", f.exportSession.creatorText);
        EXPECT_EQ(time ? 0 : 1, f.exportSession.animationCapability) << "animation exports";
        EXPECT_EQ(2, f.printDialogMode);
        EXPECT_EQ("marlith v.55", f.programVersionText);
        EXPECT_TRUE(f.GetMenu().HasItem(kCmFollowerView));
        EXPECT_EQ("KXGFILEH", f.helpNames[0]);
        EXPECT_EQ("KX2VIEWH", f.helpNames[2]);
        EXPECT_FALSE(f.trajectories.LiveDrawing);
        EXPECT_TRUE(f.IsVisible());
        // The cascade from a seventh of the screen's width and two sevenths of its height.
        const int k = time ? c.command - kCmFirstTimeWindow : c.command - kCmFirstPhaseWindow;
        EXPECT_EQ(1400 / 7 + 20 * (k + 1), f.placement.x);
        EXPECT_EQ(2 * 1050 / 7 + 20 * (k + 1), f.placement.y);
        EXPECT_EQ(time ? 4 * 1400 / 7 : 4 * (2 * 1050 / 3) / 5, f.placement.width);
        if (time) {
            EXPECT_EQ(p.w.trajectories.BaseStep, f.trajectories.BaseStep) << "the parent's step";
            EXPECT_EQ(kViewCorners, f.view.viewMode);
            EXPECT_EQ(-11.5L, f.view.corners.xLow);
            EXPECT_EQ(11.5L, f.view.corners.xHigh);
            EXPECT_EQ(c.low, f.view.corners.yLow);
            EXPECT_EQ(c.high, f.view.corners.yHigh);
        } else {
            // The box's projection with 4 % to spare on each side, at least.
            const int plane = dynamic_cast<TPhasWin&>(f).Plane();
            const Vec2 low = plane == 1 ? Vec2(2, -1) : plane == 0 ? Vec2(-1, 0) : Vec2(0, 2);
            const Vec2 high = plane == 1 ? Vec2(4, 3) : plane == 0 ? Vec2(3, 5) : Vec2(5, 4);
            const Real mx = (high.x - low.x) * 0.04L, my = (high.y - low.y) * 0.04L;
            EXPECT_EQ(kViewCentre, f.view.viewMode);
            EXPECT_NEAR(double(f.view.centreX), double(low.x + high.x) / 2, 1e-12);
            EXPECT_NEAR(double(f.view.centreY), double(low.y + high.y) / 2, 1e-12);
            EXPECT_LE(f.view.corners.xLow, low.x - mx + 1e-9L);
            EXPECT_GE(f.view.corners.xHigh, high.x + mx - 1e-9L);
            EXPECT_LE(f.view.corners.yLow, low.y - my + 1e-9L);
            EXPECT_GE(f.view.corners.yHigh, high.y + my - 1e-9L);
            // ... and no more on one of the axes.
            EXPECT_TRUE(std::fabs(double(f.view.corners.xLow - (low.x - mx))) < 1e-9 ||
                        std::fabs(double(f.view.corners.yLow - (low.y - my))) < 1e-9)
                << double(f.view.corners.xLow) << " " << double(f.view.corners.yLow);
        }
    }
}

// A file name in UTF-8 shows its letters in the titles of the windows it opens.
TEST(FollowerWindows, TheirTitlesShowAUtf8FileNameAsWritten) {
    const struct {
        int dimension, command;
        const char* title;
    } cases[] = {{2, 630, "tx-ventana [p\xE9ndulo.kx2]"}, {3, 634, "xy-ventana [p\xE9ndulo.kx2]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Parent p(c.dimension, "/datos/curvas/p\xC3\xA9ndulo.kx2");
        EXPECT_EQ(c.title, p.Open(c.command).GetCaption());
    }
}

TEST(FollowerWindows, APlaneWindowHasNoPhaseWindowsAndNoFourthTimeWindow) {
    Parent p(2);
    for (int id : {633, 634, 635, 636}) EXPECT_TRUE(p.w.ProcessCommand(id));
    EXPECT_EQ(nullptr, p.w.toolWindows.TimeWindows[3]);
    for (TTrajectoryFollower* f : p.w.toolWindows.PhaseWindows) EXPECT_EQ(nullptr, f);
}

TEST(FollowerWindows, TheMenuKeysAreExactlyTheListedOnes) {
    Parent p(2);
    TFollowerPlotWin& f = p.Open(630);
    struct Key {
        int key;
        bool control, shift;
        int command;
    };
    const Key keys[] = {{'C', true, false, 311}, {VK_NEXT, false, false, 106}, {VK_PRIOR, false, false, 107},
                        {'L', true, false, 111}, {'E', true, false, 109},     {'V', true, false, 703},
                        {'G', true, false, 320}, {'P', true, true, 304},      {'P', true, false, 303},
                        {VK_RIGHT, false, false, 323}, {VK_LEFT, false, false, 322}, {VK_UP, false, false, 325},
                        {VK_DOWN, false, false, 324},  {VK_F1, false, false, 0},     {'N', true, false, 0},
                        {VK_HOME, false, false, 0}};
    for (const Key& k : keys) {
        TKeyPress press;
        press.virtualKey = k.key;
        press.control = k.control;
        press.shift = k.shift;
        EXPECT_EQ(k.command, f.FindAccelerator(press)) << k.key;
    }
    // "&Ver ..." opens the view dialog of the window's own view.
    EXPECT_TRUE(f.ProcessCommand(kCmFollowerView));
    ASSERT_NE(nullptr, f.ViewDialog());
    EXPECT_TRUE(f.ViewDialog()->IsVisible());
}

// ---- the scene ----

TEST(FollowerWindows, AnEmptyInventoryDrawsTheAxesAndGridOnly) {
    Parent p(3);
    for (int id : {633, 635}) {
        TFollowerPlotWin& f = p.Open(id);
        TMemoryBitmap scene(501, 401), axes(501, 401);
        TDC sceneDc(scene), axesDc(axes);
        EXPECT_EQ(0, f.DrawScene(sceneDc));
        {
            TOsbWing::TSurfacePass pass(f, axesDc);
            f.DrawAxesAndGrid(pass);
        }
        for (int y = 0; y < 401; y += 3)
            for (int x = 0; x < 501; x += 3) ASSERT_EQ(axes.Pixel(x, y), scene.Pixel(x, y)) << x << "," << y;
        EXPECT_EQ(f.DocumentName(), f.GetCaption());
    }
}

// Pixels of the window's screen picture inside the box (pixels, ends included) that differ from
// the picture's top left corner.
int InkIn(TPlotWin& w, int x0, int y0, int x1, int y1) {
    const TMemoryBitmap& b = *w.Layer(kDisplay);
    const TColor paper = b.Pixel(0, 0);
    int ink = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) ink += b.Pixel(x, y) != paper;
    return ink;
}

TEST(FollowerWindows, ATimeWindowNumbersItsTicksAndItsLabelsCommandRenamesItsAxes) {
    Parent p(2);
    TFollowerPlotWin& f = p.Open(630);
    ASSERT_NE(nullptr, f.Layer(kDisplay));
    const int axisRow = f.WorldToPixelY(0), axisColumn = f.WorldToPixelX(0);
    // The numbers under the ticks t = 5 and t = -5, beside the ticks x = 2 and x = -1; nothing
    // between the ticks.
    for (Real t : {5.0L, -5.0L}) {
        const int x = f.WorldToPixelX(t);
        EXPECT_GT(InkIn(f, x - 8, axisRow + 7, x + 8, axisRow + 25), 5) << double(t);
    }
    for (Real v : {2.0L, -1.0L}) {
        const int y = f.WorldToPixelY(v);
        EXPECT_GT(InkIn(f, axisColumn - 25, y - 6, axisColumn - 7, y + 6), 5) << double(v);
    }
    const int between = f.WorldToPixelX(5.5L);
    EXPECT_EQ(0, InkIn(f, between - 2, axisRow + 7, between + 2, axisRow + 25));
    // "&Etiquetas ...": the names typed replace "t" and "x" on the screen, drawn with the axes
    // or, opaque, over the scene.
    const int right = f.WorldToPixelX(f.view.corners.xHigh), top = f.WorldToPixelY(f.view.corners.yHigh);
    auto nameInk = [&] { return std::pair(InkIn(f, right - 70, axisRow - 25, right - 2, axisRow - 3),
                                          InkIn(f, axisColumn + 3, top, axisColumn + 90, top + 20)); };
    const struct {
        int opaque;
        const char* horizontal;
        const char* vertical;
    } cases[] = {{0, "tiempo", "posicion"}, {1, "t", "x"}, {1, "tiempo", "posicion"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.horizontal);
        if (f.render.opaque != c.opaque) {
            ASSERT_TRUE(f.ProcessCommand(kCmOpaque));
        }
        PaintNow(f);
        const auto before = nameInk();
        const bool longer = std::string(c.horizontal).size() > f.render.axisNames[0].size();
        EXPECT_GT(before.first, 3) << "the name " << f.render.axisNames[0];
        EXPECT_GT(before.second, 3) << "the name " << f.render.axisNames[1];
        TDialogDriver driver;
        driver.Expect("AXVBLS").SetText(211, c.horizontal).SetText(212, c.vertical).Press(IDOK);
        ASSERT_TRUE(f.ProcessCommand(kCmAxisLabels));
        ASSERT_TRUE(driver.AllUsed());
        EXPECT_EQ(c.horizontal, f.render.axisNames[0]);
        PaintNow(f);
        const auto after = nameInk();
        if (longer) {
            EXPECT_GT(after.first, before.first + 10);
            EXPECT_GT(after.second, before.second + 10);
        } else {
            EXPECT_LT(after.first + 10, before.first);
            EXPECT_LT(after.second + 10, before.second);
        }
    }
}

TEST(FollowerWindows, ANewRecordOfTheParentIsDrawnAgainstTimeAndAgainByTheNextRedraw) {
    Parent p(2);
    TFollowedPlotWin& w = p.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    TFollowerPlotWin& tx = p.Open(630);
    TFollowerPlotWin& both = p.Open(632);
    // Forward for a time of 2 from (2, 0): x = 2 cos t, y = 2 sin t.
    ASSERT_EQ(0, DrawNewTrajectory(w, n, Vec3(2, 0, 0), 0, 1, 1, 2));
    const TColor pen = PenColour(tx, TFollowedPlotWin::kTrajectoryColour);
    for (Real t : {0.25L, 1.25L, 1.5L, 1.75L}) {
        SCOPED_TRACE(double(t));
        const Real x = 2 * std::cos(t), y = 2 * std::sin(t);
        EXPECT_TRUE(LayerShows(tx, kScene, Vec2(t, x), pen));
        EXPECT_FALSE(LayerShows(tx, kScene, Vec2(t, y), pen)) << "y is not drawn in the x(t) window";
        EXPECT_TRUE(LayerShows(both, kScene, Vec2(t, x), pen));
        EXPECT_TRUE(LayerShows(both, kScene, Vec2(t, y), pen));
        EXPECT_FALSE(LayerShows(tx, kScene, Vec2(t + 2.5L, 2 * std::cos(t + 2.5L)), pen)) << "beyond the end";
    }
    // A full redraw from the parent's record: the same curve.
    std::vector<TColor> drawn;
    for (int x = 0; x < 501; ++x) drawn.push_back(tx.Layer(kScene)->Pixel(x, 200));
    tx.InvalidateScene();
    PaintNow(tx);
    for (int x = 0; x < 501; ++x) ASSERT_EQ(drawn[std::size_t(x)], tx.Layer(kScene)->Pixel(x, 200)) << x;
}

// An intrinsic curve of the parent (curvature 1 from (1, 0) heading up: the unit circle) is drawn
// against its arc length s.
TEST(FollowerWindows, TimeWindowsDrawIntrinsicCurvesAgainstTheArcLength) {
    Parent p(2);
    TFollowedPlotWin& w = p.w;
    const int n = w.AddSolutionItem(kItemIntrinsic, {"1", "", "", "", "1,0", "0,1"});
    w.Item(n).RangeFrom.re = 0;
    w.Item(n).RangeTo.re = 3;
    w.Item(n).StepDivisor = 10;
    TFollowerPlotWin& tx = p.Open(630);
    TFollowerPlotWin& both = p.Open(632);
    const TColor pen = PenColour(tx, w.Item(n).Pen.Colour);
    for (Real s : {0.5L, 1.5L, 2.5L}) {
        SCOPED_TRACE(double(s));
        EXPECT_TRUE(LayerShows(tx, kScene, Vec2(s, std::cos(s)), pen));
        EXPECT_FALSE(LayerShows(tx, kScene, Vec2(s, std::sin(s)), pen));
        EXPECT_TRUE(LayerShows(both, kScene, Vec2(s, std::cos(s)), pen));
        EXPECT_TRUE(LayerShows(both, kScene, Vec2(s, std::sin(s)), pen));
    }
}

// A recursion of the parent (a quarter turn from (2, 0): y takes 0, 2, 0, -2, ...) is drawn
// against its term number.
TEST(FollowerWindows, TimeWindowsDrawSequencesAgainstTheTermNumber) {
    Parent p(2);
    TFollowedPlotWin& w = p.w;
    const int n = w.AddSolutionItem(kItemRecursion, {"-y", "x"});
    ASSERT_EQ(0, DrawNewSequence(w, n, Vec3(2, 0, 0), 2, 3));
    TFollowerPlotWin& ty = p.Open(631);
    TFollowerPlotWin& both = p.Open(632);
    const TColor pen = PenColour(ty, TFollowedPlotWin::kTrajectoryColour);
    for (Vec2 term : {Vec2(1, 2), Vec2(3, -2)}) {
        SCOPED_TRACE(double(term.x));
        EXPECT_TRUE(LayerShows(ty, kScene, term, pen));
        EXPECT_FALSE(LayerShows(ty, kScene, Vec2(term.x, -term.y), pen));
        EXPECT_TRUE(LayerShows(both, kScene, term, pen));
    }
    EXPECT_TRUE(LayerShows(both, kScene, Vec2(2, -2), pen)) << "x of term 2";
}

TEST(FollowerWindows, HiddenItemsAreSkippedAndNewItemsAppearAtTheNextRedraw) {
    Parent p(2);
    TFollowedPlotWin& w = p.w;
    const int hidden = w.AddSolutionItem(kItemOdeDxDt, {"0", "1"});
    ASSERT_EQ(0, DrawNewTrajectory(w, hidden, Vec3(1, 0, 0), 0, 1, 1, 1));
    w.Item(hidden).Shown = 0;
    TFollowerPlotWin& ty = p.Open(631);
    const TColor pen = PenColour(ty, TFollowedPlotWin::kTrajectoryColour);
    EXPECT_FALSE(LayerShows(ty, kScene, Vec2(0.5L, 0.5L), pen));

    // Added while the window is closed: drawn when it is shown again.
    ty.HideAsClosed();
    const int shown = w.AddSolutionItem(kItemOdeDxDt, {"0", "-1"});
    ASSERT_EQ(0, DrawNewTrajectory(w, shown, Vec3(1, 0, 0), 0, 1, 1, 1));
    EXPECT_FALSE(LayerShows(ty, kScene, Vec2(0.5L, -0.5L), pen)) << "a closed window gets no records";
    p.Open(631);
    EXPECT_TRUE(LayerShows(ty, kScene, Vec2(0.5L, -0.5L), pen));
    EXPECT_FALSE(LayerShows(ty, kScene, Vec2(0.5L, 0.5L), pen));
}

TEST(FollowerWindows, TheWindowDrawsWithTheParentsParameterValues) {
    Parent p(2);
    TFollowedPlotWin& w = p.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"A", "0"});
    w.SetParam(1, 0.5L);
    ASSERT_EQ(0, DrawNewTrajectory(w, n, Vec3(0, 0, 0), 0, 1, 1, 3));
    TFollowerPlotWin& tx = p.Open(630);
    const TColor pen = PenColour(tx, TFollowedPlotWin::kTrajectoryColour);
    EXPECT_TRUE(LayerShows(tx, kScene, Vec2(2, 1), pen));
    EXPECT_FALSE(LayerShows(tx, kScene, Vec2(2, 0), pen));
    EXPECT_EQ(0.5L, w.GetParam(1));
}

TEST(FollowerWindows, SStopsTheRedrawWhichRestoresTheTitleAndTheParameters) {
    Parent p(2);
    TFollowedPlotWin& w = p.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    ASSERT_EQ(0, DrawNewTrajectory(w, n, Vec3(2, 0, 0), 0, 1, 1, 6));
    TFollowerPlotWin& tx = p.Open(630);
    test::TSolutionLoop loop;
    loop.keys = {0, 0, 'S'};
    tx.SetLoopEnvironment(&loop);
    w.SetParam(ParamIndexT, 7);
    TMemoryBitmap scene(501, 401);
    TDC dc(scene);
    EXPECT_EQ(kStopKey, tx.DrawScene(dc));
    EXPECT_EQ(3, loop.polls);
    EXPECT_EQ(tx.DocumentName(), tx.GetCaption());
    EXPECT_EQ(7, tx.GetParam(ParamIndexT)) << "the values the drawing started from";
    EXPECT_EQ(7, w.GetParam(ParamIndexT));
    tx.SetLoopEnvironment(nullptr);
}

// The parent's paint can run inside the key polls of the window's own drawing and hand it a
// record: the window draws nothing into the scene it is drawing, and redraws it afterwards.
TEST(FollowerWindows, ARecordThatComesWhileTheWindowDrawsIsLeftToTheRedrawThatFollows) {
    Parent p(2);
    TFollowedPlotWin& w = p.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"0", "1"});
    ASSERT_EQ(0, DrawNewTrajectory(w, n, Vec3(-1, 0, 0), 0, 1, 1, 2));
    TFollowerPlotWin& tx = p.Open(630);
    test::TSolutionLoop loop;
    int handed = 0;
    loop.onPoll = [&](int poll) {
        if (poll != 2) return;
        tx.DrawTrajectoryRecord(n, *w.Item(n).SubCurves);
        ++handed;
    };
    tx.SetLoopEnvironment(&loop);
    tx.InvalidateScene();
    tx.Invalidate(false);
    tx.UpdateWindow();
    tx.SetLoopEnvironment(nullptr);
    EXPECT_EQ(1, handed);
    EXPECT_FALSE(tx.LayerValid(kScene)) << "a redraw follows";
    PaintNow(tx);
    EXPECT_TRUE(tx.LayerValid(kScene));
    EXPECT_TRUE(LayerShows(tx, kScene, Vec2(1, -1), PenColour(tx, TFollowedPlotWin::kTrajectoryColour)));
}

// ---- live steps ----

// The parent runs a trajectory in watch mode; at its tenth step the zx window shows the steps
// so far on the screen's picture only, and once the run is over its scene has the whole curve on
// the same pixels: z horizontal, x vertical.
TEST(FollowerWindows, AWatchedStepInTheZxWindowLiesOnTheRedrawnCurve) {
    Parent p(3);
    TFollowedPlotWin& w = p.w;
    // A circle of radius 1 about (x, z) = (1, 3) in the plane y = 2.
    const int n = w.AddSolutionItem(kItemOdeSystem3D, {"-(z-3)", "0", "x-1"});
    TFollowerPlotWin& zx = p.Open(635);
    w.trajectories.LiveDrawing = true;
    w.trajectories.BaseStep = 0.05L;
    const TColor pen = PenColour(zx, TFollowedPlotWin::kTrajectoryColour);
    // The point of the curve at t: x = 1 + cos t, z = 3 + sin t, drawn at (z, x).
    auto at = [](Real t) { return Vec2(3 + std::sin(t), 1 + std::cos(t)); };
    bool liveShown = false, sceneEmpty = false, laterAbsent = false;
    w.loop.onPoll = [&](int poll) {
        if (poll != 10) return;
        liveShown = LayerShows(zx, kDisplay, at(0.25L), pen);
        sceneEmpty = !LayerShows(zx, kScene, at(0.25L), pen);
        laterAbsent = !LayerShows(zx, kDisplay, at(2), pen);
    };
    ASSERT_EQ(0, DrawNewTrajectory(w, n, Vec3(2, 2, 3), 0, 1, 1, 3));
    EXPECT_TRUE(liveShown);
    EXPECT_TRUE(sceneEmpty) << "live steps go to the screen only";
    EXPECT_TRUE(laterAbsent);
    for (Real t : {0.25L, 1.0L, 2.0L, 2.75L}) {
        EXPECT_TRUE(LayerShows(zx, kScene, at(t), pen)) << double(t);
        EXPECT_TRUE(LayerShows(zx, kDisplay, at(t), pen)) << double(t);
    }
    w.loop.onPoll = nullptr;
}

TEST(FollowerWindows, ALiveStepOfATimeWindowDrawsItsCoordinatesAgainstTime) {
    Parent p(3);
    TFollowerPlotWin& tz = p.Open(632);
    TFollowerPlotWin& all = p.Open(633);
    const ItemPen pen{5, 1, 0};
    const TColor colour = PenColour(tz, 5);
    for (TTrajectoryFollower* f : p.w.toolWindows.TimeWindows)
        if (f) f->FollowSegment(1, 2, Vec3(-0.5L, 1, 2.5L), Vec3(-0.5L, 1, 3.5L), pen);
    // z from 2.5 to 3.5 in the z(t) window; x, y and z in the window of all three.
    EXPECT_TRUE(LayerShows(tz, kDisplay, Vec2(1.5L, 3), colour));
    EXPECT_FALSE(LayerShows(tz, kDisplay, Vec2(1.5L, 1), colour));
    EXPECT_FALSE(LayerShows(tz, kScene, Vec2(1.5L, 3), colour));
    for (Real v : {-0.5L, 1.0L, 3.0L}) EXPECT_TRUE(LayerShows(all, kDisplay, Vec2(1.5L, v), colour)) << double(v);
    // The next repaint from the scene removes them.
    all.InvalidateLayer(kDisplay);
    PaintNow(all);
    EXPECT_FALSE(LayerShows(all, kDisplay, Vec2(1.5L, 1), colour));
}

// ---- exports ----

// The x(t) window exports its own picture under its own creator text, with no frame series.
TEST(FollowerWindows, ATimeWindowExportsItsCurvesUnderItsOwnName) {
    Parent p(2);
    TFollowedPlotWin& w = p.w;
    const int n = w.AddSolutionItem(kItemOdeDxDt, {"-y", "x"});
    ASSERT_EQ(0, DrawNewTrajectory(w, n, Vec3(2, 0, 0), 0, 1, 1, 6));
    TFollowerPlotWin& tx = p.Open(630);
    struct Format {
        int command;
        const char* extension;
        const char* options;
        const char* creator;
        const char* curve;
    };
    const Format formats[] = {{kCmExportEps, ".eps", nullptr, "%%Creator: (Osbrell Time plotter)", "lineto"},
                              {kCmExportSvg, ".svg", "SVG", "<title>Osbrell Time plotter</title>", "<path"}};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.extension);
        test::TempDir dir;
        std::size_t curves[2] = {0, 0};
        for (int shown : {1, 0}) {
            w.Item(n).Shown = std::uint8_t(shown);
            const std::string path = dir.file("tiempo" + std::to_string(shown) + f.extension);
            const std::vector<std::string> unexpected = test::ExportFrame(tx, f.command, path, f.options);
            ASSERT_TRUE(unexpected.empty()) << unexpected.front();
            const std::string text = test::ReadText(path);
            EXPECT_NE(std::string::npos, text.find(f.creator));
            curves[shown] = test::CountOf(text, f.curve);
        }
        EXPECT_GT(curves[1], curves[0]) << "the solution's curve is in the file";
        w.Item(n).Shown = 1;
    }
    EXPECT_FALSE(tx.ExportPassOpen());
}

// ---- closing ----

TEST(FollowerWindows, ClosingHidesTheWindowAndReopeningKeepsItsZoom) {
    Parent p(2);
    TFollowerPlotWin& tx = p.Open(630);
    ASSERT_TRUE(tx.ProcessCommand(kCmZoomIn));
    const ViewBox2D zoomed = tx.view.corners;
    EXPECT_LT(zoomed.xHigh, 11.5L);

    EXPECT_TRUE(tx.ProcessCommand(kCmHideAsClosed));
    EXPECT_FALSE(tx.IsVisible());
    EXPECT_TRUE(tx.IsClosedFlag());
    // The window system's close hides it too; the window stays.
    p.Open(630);
    EXPECT_FALSE(tx.CloseWindow());
    EXPECT_TRUE(tx.IsCreated());
    EXPECT_FALSE(tx.IsVisible());

    p.Open(630);
    EXPECT_TRUE(tx.IsVisible());
    EXPECT_FALSE(tx.IsClosedFlag());
    EXPECT_EQ(zoomed.xLow, tx.view.corners.xLow);
    EXPECT_EQ(zoomed.xHigh, tx.view.corners.xHigh);
    EXPECT_EQ(&tx, &p.w.toolWindows.TimeWindows[0]->FollowerWindow()) << "the same window again";
}

TEST(FollowerWindows, WindowHelpOpensTheMiscellaneousPageAtTheTimeWindowTopic) {
    struct THelpTimeWin : TTimeWin {
        using TTimeWin::TTimeWin;
        void ShowHelp(const std::string& page, const std::string& topic) override { shown.push_back(page + "|" + topic); }
        std::vector<std::string> shown;
    };
    for (int dimension : {2, 3}) {
        Parent p(dimension);
        THelpTimeWin help(p.w, "ventana tiempo", 0, false);
        EXPECT_TRUE(help.ProcessCommand(kCmWindowHelp));
        EXPECT_EQ((std::vector<std::string>{std::string(dimension == 3 ? "KX3MISCH" : "KX2MISCH") + "|" +
                                            res::LoadString(264)}),
                  help.shown);
        // The page has the topic.
        const std::string* page = res::FindHelpPage(dimension == 3 ? "KX3MISCH" : "KX2MISCH");
        ASSERT_NE(nullptr, page);
        EXPECT_NE(std::string::npos, page->find(res::LoadString(264)));
    }
}

// ---- the parent's items ----

// The parent reads a document with more items than its arrays hold while its x(t) window is
// open: the arrays are replaced, and the window's next redraw draws the new items from them.
TEST(FollowerWindows, TheWindowReadsTheParentsNewArraysAfterADocumentGrewThem) {
    test::TempDir dir;
    const std::string path = dir.file("muchas.kx2");
    constexpr int kItems = 50;
    {
        TDialogDriver driver;
        Parent a(2, "muchas.kx2");
        for (int k = 0; k < kItems; ++k) a.w.AddSolutionItem(kItemOdeDxDt, {"0", "0"});
        // The last item: x(t) = 1 + t.
        const int last = a.w.AddSolutionItem(kItemOdeDxDt, {"1", "0"});
        ASSERT_EQ(0, DrawNewTrajectory(a.w, last, Vec3(1, 0, 0), 0, 1, 1, 2));
        driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
        ASSERT_TRUE(a.w.ProcessCommand(kCmFileSaveAs));
        ASSERT_TRUE(driver.Unexpected().empty());
    }

    TDialogDriver driver;
    Parent b(2);
    const int n = b.w.AddSolutionItem(kItemOdeDxDt, {"0", "1"});
    ASSERT_EQ(0, DrawNewTrajectory(b.w, n, Vec3(-1, 0, 0), 0, 1, 1, 2));
    TFollowerPlotWin& tx = b.Open(630);
    const TColor pen = PenColour(tx, TFollowedPlotWin::kTrajectoryColour);
    ASSERT_TRUE(LayerShows(tx, kScene, Vec2(1, -1), pen));
    const int oldMaximum = b.w.MaxIndex();
    b.w.SetModified(false);

    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(b.w.ProcessCommand(kCmFileOpen));
    ASSERT_TRUE(driver.Unexpected().empty()) << "no error message: " << driver.Unexpected().front();
    ASSERT_EQ(kItems, b.w.LastIndex());
    ASSERT_GT(b.w.MaxIndex(), oldMaximum) << "the arrays were replaced";
    EXPECT_EQ(kItems, tx.LastIndex());
    tx.InvalidateScene();
    PaintNow(tx);
    EXPECT_TRUE(LayerShows(tx, kScene, Vec2(1, 2), pen));
    EXPECT_FALSE(LayerShows(tx, kScene, Vec2(1, -1), pen));
}

}  // namespace
}  // namespace marlith
