// The level plotter, the level values dialog, the cursor tools and the direction dialog, through
// the 3D window's operations and the dialogs' buttons.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "analysis/core/solution_engine.h"
#include "base/binary_codec.h"
#include "base/random.h"
#include "document/derived_ops.h"
#include "document/loop_environment.h"
#include "formula/core/constants.h"
#include "platform/core/config_folder.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "platform/menu.h"
#include "plot3d/direction_dialog.h"
#include "plot3d/level_dialog.h"
#include "plot3d/level_window.h"
#include "plot3d/plot3_win.h"
#include "tests/canvas/shown_window.h"
#include "tests/support/core/hang_guard.h"

// Qt last: its keyword macros clash with names of the headers above.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace marlith {
namespace {

class TLevel3Win : public TPlot3Win {
public:
    TLevel3Win() : TPlot3Win(nullptr, "sinnombre1.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    int Surface(int command, const char* dialog, int field = 0, const std::string& text = "") {
        TDialogDriver d;
        auto& entry = d.Expect(dialog);
        if (field) entry.SetText(field, text);
        entry.Press(IDOK);
        d.Expect("AUTOBOXb").Press(IDOK);
        ProcessCommand(command);
        return LastIndex();
    }
    bool OpenLevelPlotter(int n, int variable, Real level, bool a, bool b, bool search, bool currentOnly) override {
        opened.push_back(level);
        searches += search;
        return TPlot3Win::OpenLevelPlotter(n, variable, level, a, b, search, currentOnly);
    }
    std::vector<Real> opened;
    int searches = 0;
};

// The window's own loop environment, counting the keys its loops ask for.
class CountedPolls : public TLoopEnvironment {
public:
    int PollKey(TPlotWin& window) override {
        ++polls;
        return TLoopEnvironment::PollKey(window);
    }
    int polls = 0;
};

// The paraboloid z = x^2 + y^2 with its level dialog open.
class LevelPlotter : public ::testing::Test {
protected:
    void SetUp() override {
        SeedRandom(11);
        ClearPolledInput();
        w().numberFormat.decimals = 4;
        n = w().Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
        w().OpenLevelDialog(n);
        ASSERT_NE(nullptr, w().levelTools.LevelDialog);
    }
    void TearDown() override { ClearPolledInput(); }
    TLevel3Win& w() { return shown.w; }
    TLevelDlg& dialog() { return *w().levelTools.LevelDialog; }
    void Values(const std::string& inf, const std::string& act, const std::string& sup, const std::string& count) {
        dialog().SetItemText(kLevelLower, inf);
        dialog().SetItemText(kLevelCurrent, act);
        dialog().SetItemText(kLevelUpper, sup);
        dialog().SetItemText(kLevelCount, count);
    }
    std::string Act() { return dialog().GetItemText(kLevelCurrent); }
    int Records() { return CountChain(w().Item(n).SubCurves.get()); }

    // The searches loop until a zero, S or their budget: a search that misses all three fails here.
    const test::HangGuard guard{"the level plotter's search"};
    CountedPolls counted;  // outlives the windows that may use it
    test::ShownWindow<TLevel3Win> shown;
    int n = -1;
};

TEST_F(LevelPlotter, NextAndPreviousLevelThroughTheButtons) {
    struct Case {
        const char* act;
        int button;
        double want;
    };
    // An act outside the range is clamped to inf (next) or sup (previous) first.
    for (const Case c : {Case{"0.98", kCmLevelNext, 1}, {"0.995", kCmLevelNext, 2}, {"2", kCmLevelNext, -2},
                         {"-2", kCmLevelPrevious, 2}, {"5", kCmLevelNext, -1}, {"5", kCmLevelPrevious, 1}}) {
        Values("-2", c.act, "2", "5");
        dialog().PressButton(c.button);
        EXPECT_NEAR(c.want, std::stod(Act()), 1e-12) << c.act << " " << c.button;
    }
    // The item keeps the range and the count of its z levels.
    EXPECT_EQ(-2, w().Item(n).SavedBoxMin.z);
    EXPECT_EQ(2, w().Item(n).SavedBoxMax.z);
    EXPECT_EQ("5", dialog().GetItemText(kLevelCount));
}

TEST_F(LevelPlotter, UnreadableValuesAreRefusedWithMessageOne) {
    for (const auto& [act, count, button] : {std::tuple{"5", "5", kCmLevelSearch}, {"5", "5", kCmLevelViewCurrent},
                                             {"5", "5", kCmLevelViewAll}, {"1", "1", kCmLevelNext},
                                             {"1", "x", kCmLevelNext}, {"q(", "5", kCmLevelNext}}) {
        Values("-2", act, "2", count);
        TDialogDriver d;
        d.Expect("OKMBOX").Press(IDOK);
        dialog().PressButton(button);
        EXPECT_NE(nullptr, d.LastShown("OKMBOX")) << act << " " << count << " " << button;
    }
    EXPECT_TRUE(w().opened.empty());
    EXPECT_EQ(nullptr, w().levelTools.LevelPlotter);
}

// "auto" searches every grid level once; the circles x^2 + y^2 = v are traced as level records.
TEST_F(LevelPlotter, AutoSearchesFiveLevelsAndTracesCircles) {
    Values("1", "1", "3", "5");
    dialog().PressButton(kCmLevelAuto);
    ASSERT_EQ(5u, w().opened.size());
    EXPECT_EQ(5, w().searches);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(1 + 0.5 * k, double(w().opened[std::size_t(k)]), 1e-15);
    ASSERT_NE(nullptr, w().levelTools.LevelPlotter);
    const TLevelWin& plotter = *w().levelTools.LevelPlotter;
    EXPECT_EQ(kProjectXY, plotter.viewState.ProjectionMode);
    EXPECT_TRUE(dialog().Changed());
    EXPECT_GE(Records(), 5);
    EXPECT_EQ(Records(), dialog().ListedCount());
    const Real pixel = plotter.view.unitsPerPixelX;
    for (const InitialPoint* r = w().Item(n).SubCurves.get(); r; r = r->Next) {
        EXPECT_EQ(kSectionAxisZ, r->Method);
        EXPECT_NEAR(double(r->Start.z), double(r->Start.x * r->Start.x + r->Start.y * r->Start.y), 1e-3);
        // On the circle of radius sqrt(v) within a pixel.
        EXPECT_NEAR(std::sqrt(double(r->Start.z)), std::hypot(double(r->Start.x), double(r->Start.y)), double(pixel));
    }
    EXPECT_EQ(0, w().Item(n).Opt56);  // the search flag is cleared after the search
}

// Each level of "auto" is a search of its own: S during the search of the first of 100 levels
// ends them all.
TEST_F(LevelPlotter, AutoEndsAtSInAnyLevel) {
    Values("1", "1", "3", "100");
    ScriptStopAtEveryPoll(true);
    dialog().PressButton(kCmLevelAuto);
    ScriptStopAtEveryPoll(false);
    ASSERT_EQ(1u, w().opened.size());
    EXPECT_EQ(1, w().opened[0]);
    ASSERT_NE(nullptr, w().levelTools.LevelPlotter);
    EXPECT_TRUE(w().levelTools.LevelPlotter->Stopped());
}

TEST_F(LevelPlotter, ViewCurrentHasTheToleranceOfTheDecimalsAndDiscardRestores) {
    Values("1", "2", "3", "3");
    dialog().PressButton(kCmLevelAuto);
    const int found = Records();
    ASSERT_GE(found, 3);
    dialog().Refresh();  // the copy "desechar" goes back to
    Values("1", "2", "3", "3");
    dialog().PressButton(kCmLevelViewCurrent);
    TLevelWin& plotter = *w().levelTools.LevelPlotter;
    EXPECT_NEAR(0.001, double(plotter.trajectories.SectionTolerance), 1e-15);
    EXPECT_EQ(2, plotter.trajectories.SectionValue);
    dialog().PressButton(kCmLevelViewAll);
    EXPECT_GT(plotter.trajectories.SectionTolerance, 1e10L);  // every stored level
    // Deleting all and discarding gives the records back; the level plotter is hidden.
    {
        TDialogDriver d;
        d.Expect("YNMBOX").Press(kCmYes);
        dialog().PressButton(kLevelDeleteAll);
    }
    EXPECT_EQ(0, Records());
    EXPECT_FALSE(plotter.IsVisible());
    dialog().PressButton(IDCANCEL);
    EXPECT_EQ(found, Records());
    EXPECT_FALSE(dialog().IsVisible());
}

// "buscar nivel" searches until S: here thirty keys pass, the S stops it at once. Without the S
// the search would go on to its budget of attempts, taking the keys queued after it; so would a
// second drawing of the scene by the window's first paint.
TEST_F(LevelPlotter, SearchCurrentLevelRunsUntilS) {
    Values("1", "2", "3", "3");
    dialog().PressButton(kCmLevelViewCurrent);  // the plotter exists: keys can be queued for it
    TLevelWin& plotter = *w().levelTools.LevelPlotter;
    plotter.SetLoopEnvironment(&counted);
    // The points the attempts try come from the window's generator, three numbers a point.
    long draws = 0;
    const std::function<int()> generator = plotter.RandomNumber;
    plotter.RandomNumber = [&] {
        ++draws;
        return generator();
    };
    for (int k = 0; k < 30; ++k) ScriptKeyChar(plotter, ' ');
    ScriptKeyChar(plotter, 'S');
    ScriptKeyChar(plotter, 'X');  // never reached
    {
        const test::HangGuard bound("the level search that S stops", std::chrono::seconds(4 * test::kSlowdown));
        dialog().PressButton(kCmLevelSearch);
    }
    plotter.SetLoopEnvironment(nullptr);
    plotter.RandomNumber = generator;
    EXPECT_EQ(31, counted.polls);  // the thirty keys and the S, no poll after it
    EXPECT_EQ('X', PollKey(plotter));
    // At most 31 attempts were made (a poll follows each), every one of at most 15 pairs of points.
    EXPECT_GT(draws, 0);
    EXPECT_LE(draws, 31 * kSignChangeTries * 6);
    EXPECT_GE(Records(), 1);
    EXPECT_LE(Records(), 31);
    EXPECT_EQ(0, w().Item(n).Opt56);
    for (const InitialPoint* r = w().Item(n).SubCurves.get(); r; r = r->Next)
        EXPECT_NEAR(std::sqrt(2.0), std::hypot(double(r->Start.x), double(r->Start.y)), 1e-3);
}

// The program's loop environment with the pauses of a watched drawing cut to a few milliseconds
// (so that the key polls between the steps let paints in): at one pause it takes what the screen
// shows of the window, and the next poll is an S.
class ScreenDuringPauses : public TLoopEnvironment {
public:
    explicit ScreenDuringPauses(TPlotWin& window) : window_(window) {}
    void Sleep(std::chrono::microseconds) override {
        TLoopEnvironment::Sleep(std::chrono::milliseconds(2));
        if (++pauses != shotAtPause) return;
        QWidget* top = window_.Widget()->window();
        if (QScreen* screen = top->screen()) shown = screen->grabWindow(top->winId()).toImage();
    }
    int PollKey(TPlotWin& window) override {
        if (pauses >= shotAtPause) return 'S';
        return TLoopEnvironment::PollKey(window);
    }
    int pauses = 0;
    int shotAtPause = 0;
    QImage shown;

private:
    TPlotWin& window_;
};

// "buscar nivel" watches its search: while it runs, the screen shows the plotter with the pieces
// traced so far (the paints the search's key polls let in show the picture as far as it is drawn).
TEST_F(LevelPlotter, AWatchedSearchShowsThePiecesAsTheyAreTraced) {
    Values("1", "2", "3", "3");
    dialog().PressButton(kCmLevelViewCurrent);
    TLevelWin& plotter = *w().levelTools.LevelPlotter;
    ProcessPendingEvents();
    ScreenDuringPauses loop(plotter);
    loop.shotAtPause = 200;
    plotter.SetLoopEnvironment(&loop);
    dialog().PressButton(kCmLevelSearch);
    plotter.SetLoopEnvironment(nullptr);
    ASSERT_FALSE(loop.shown.isNull());
    EXPECT_GE(Records(), 1);
    // The level curve's colour on the screen: the piece being traced, step by step.
    const TColor c = plotter.PaletteColour(plotter.elementColours.index[8]);
    const QRgb curve = qRgb(c.Red(), c.Green(), c.Blue()) & 0xffffff;
    int pixels = 0;
    for (int y = 0; y < loop.shown.height(); ++y)
        for (int x = 0; x < loop.shown.width(); ++x) pixels += (loop.shown.pixel(x, y) & 0xffffff) == curve ? 1 : 0;
    EXPECT_GT(pixels, 20);
}

TEST_F(LevelPlotter, CursorToolsOnZLevelsOfAnExplicitSurface) {
    ASSERT_TRUE(w().OpenLevelPlotter(n, kLevelZ, 1, false, false, false, true));
    TLevelWin& p = *w().levelTools.LevelPlotter;
    TMenu& menu = p.GetMenu();
    menu.RunEnablers();
    EXPECT_TRUE(menu.IsEnabled(kModeCursor));
    EXPECT_FALSE(menu.IsEnabled(kCmLevelGradient));
    p.ProcessCommand(kModeCursor);
    menu.RunEnablers();
    EXPECT_TRUE(menu.IsEnabled(kCmLevelGradient));
    p.ProcessCommand(kCmLevelGradient);
    p.ProcessCommand(kCmLevelDirectional);
    EXPECT_TRUE(p.cursorTools.GradientShown);
    EXPECT_TRUE(p.cursorTools.DirectionalShown);
    ASSERT_NE(nullptr, p.cursorTools.DirectionDialog);
    EXPECT_TRUE(p.cursorTools.DirectionDialog->IsVisible());
    p.MoveCursor(1, 0.5L);
    EXPECT_NEAR(1.25, double(p.cursorTools.Cursor.z), 1e-15);
    EXPECT_NEAR(2.0, double(p.cursorTools.Gradient.x), 1e-15);
    EXPECT_NEAR(1.0, double(p.cursorTools.Gradient.y), 1e-15);
    // theta = 2 (the default) points up and to the left.
    EXPECT_LT(p.cursorTools.Direction.x, 0);
    EXPECT_GT(p.cursorTools.Direction.y, 0);
    EXPECT_NEAR(2 * std::cos(2.0) + std::sin(2.0), double(p.cursorTools.DirectionalDerivative), 1e-15);
    if (const char* dir = std::getenv("MARLITH_SHOT_DIR")) {
        TMemoryBitmap bmp(p.areaWidth, p.areaHeight);
        {
            TDC dc(bmp);
            p.RefreshFromBitmap(dc);
        }
        bmp.SaveBmp(std::string(dir) + "/levelcursor.bmp");
    }
    // At the minimum the gradient vanishes and so does every directional derivative.
    p.MoveCursor(0, 0);
    EXPECT_EQ(0, p.cursorTools.Gradient.x);
    EXPECT_EQ(0, p.cursorTools.DirectionalDerivative);
    // The same surface on x levels: no cursor, and the arrows are switched off.
    ASSERT_TRUE(w().OpenLevelPlotter(n, kLevelX, 0, false, false, false, true));
    menu.RunEnablers();
    EXPECT_FALSE(menu.IsEnabled(kModeCursor));
    EXPECT_FALSE(p.cursorTools.GradientShown);
    EXPECT_FALSE(p.cursorTools.DirectionalShown);
    EXPECT_EQ(kProjectYZ, p.viewState.ProjectionMode);
    EXPECT_EQ("y", p.render.axisNames[0]);
}

TEST_F(LevelPlotter, DirectionDialogReducesTypedAnglesAndFollowsTheBar) {
    ASSERT_TRUE(w().OpenLevelPlotter(n, kLevelZ, 1, false, false, false, true));
    TLevelWin& p = *w().levelTools.LevelPlotter;
    p.ProcessCommand(kModeCursor);
    p.ProcessCommand(kCmLevelDirectional);
    TPctDlg& d = *p.cursorTools.DirectionDialog;
    struct Case {
        const char* typed;
        double theta;
    };
    for (const Case c : {Case{"-1", 2 * 3.14159265358979323846 - 1}, {"7", 7 - 2 * 3.14159265358979323846}, {"3", 3}}) {
        d.SetItemText(kDirectionValue, c.typed);
        d.PressButton(IDOK);
        EXPECT_NEAR(c.theta, double(p.cursorTools.Theta), 1e-15) << c.typed;
        EXPECT_EQ(c.typed, d.GetItemText(kDirectionValue));
        EXPECT_NEAR(std::cos(c.theta), double(p.cursorTools.Direction.x), 1e-15);
    }
    d.Bar.Steps = 100;
    d.SetScrollRange(kDirectionBar, 0, 100);
    d.MoveScrollThumb(kDirectionBar, 25);
    EXPECT_NEAR(Pi / 2, double(p.cursorTools.Theta), 1e-18);
    EXPECT_NEAR(1.0, double(p.cursorTools.Direction.y), 1e-15);
    {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        d.SetItemText(kDirectionValue, "q(");
        d.PressButton(IDOK);
        EXPECT_NE(nullptr, driver.LastShown("OKMBOX"));
    }
    EXPECT_NEAR(Pi / 2, double(p.cursorTools.Theta), 1e-18);
}

TEST_F(LevelPlotter, NewSliderUnitsResizeTheOpenDirectionBar) {
    ASSERT_TRUE(w().OpenLevelPlotter(n, kLevelZ, 1, false, false, false, true));
    TLevelWin& p = *w().levelTools.LevelPlotter;
    p.ProcessCommand(kModeCursor);
    p.ProcessCommand(kCmLevelDirectional);
    TPctDlg& d = *p.cursorTools.DirectionDialog;
    ASSERT_TRUE(d.IsCreated());
    EXPECT_EQ(100, d.Bar.Steps);
    {
        TDialogDriver driver;
        driver.Expect("CALIB").SetText(211, "360").SetText(212, "4").Press(IDOK);
        w().ProcessCommand(kCmBarUnits);
    }
    EXPECT_EQ(360, d.Bar.Steps);
    EXPECT_EQ(360, p.animation.SliderUnits[kSliderEntryLevelDirection]);
    EXPECT_EQ(90, w().animation.PageSteps[kSliderEntryLevelDirection]);
    EXPECT_EQ(360, w().animation.SliderUnits[kSliderEntryUser]);
}

TEST_F(LevelPlotter, DragStartsNearTheCursorAndEndsOnEsc) {
    ASSERT_TRUE(w().OpenLevelPlotter(n, kLevelZ, 1, false, false, false, true));
    TLevelWin& p = *w().levelTools.LevelPlotter;
    p.ProcessCommand(kModeCursor);
    p.MoveCursor(0.5L, 0.5L);
    TPoint at;
    ASSERT_TRUE(p.WorldToPixel(Vec2(0.5L, 0.5L), at));
    p.EvLButtonDown(MK_LBUTTON, TPoint(at.x + 5, at.y + 3));  // 8 pixels away
    EXPECT_FALSE(p.cursorTools.Dragging);
    p.EvLButtonDown(MK_LBUTTON, TPoint(at.x + 3, at.y + 2));
    EXPECT_TRUE(p.cursorTools.Dragging);
    TPoint to;
    ASSERT_TRUE(p.WorldToPixel(Vec2(1, 1), to));
    p.EvMouseMove(MK_LBUTTON, to);
    if (p.HasCapture()) {  // the platform gave the capture: the move followed
        EXPECT_NEAR(1.0, double(p.cursorTools.Cursor.x), 2 * double(p.view.unitsPerPixelX));
        const Vec3 c = p.cursorTools.Cursor;
        EXPECT_NEAR(double(c.x * c.x + c.y * c.y), double(c.z), 1e-15);
    }
    TKeyPress esc;
    esc.virtualKey = 0x1B;
    p.EvKeyDown(esc);
    EXPECT_FALSE(p.cursorTools.Dragging);
}

// With the level plotter in cursor mode the 3D view shows the cursor's level curve.
TEST_F(LevelPlotter, TheCursorIsDrawnOverThe3DView) {
    ASSERT_TRUE(w().OpenLevelPlotter(n, kLevelZ, 1, false, false, false, true));
    TLevelWin& p = *w().levelTools.LevelPlotter;
    auto cursorPixels = [&] {
        TMemoryBitmap bmp(w().areaWidth, w().areaHeight);
        {
            TDC dc(bmp);
            w().RefreshFromBitmap(dc);
        }
        static int shot = 0;
        if (const char* dir = std::getenv("MARLITH_SHOT_DIR"))
            bmp.SaveBmp(std::string(dir) + "/cursor3d" + std::to_string(shot++) + ".bmp");
        const TColor c = p.PaletteColour(p.elementColours.index[kCursorElement]);
        int count = 0;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x) count += bmp.Pixel(x, y) == c;
        return count;
    };
    p.elementColours.index[kCursorElement] = 12;
    const int before = cursorPixels();
    p.ProcessCommand(kModeCursor);
    p.MoveCursor(1, 1);
    const Vec3 lo = w().Item(n).BoxMin;
    // Seen from the side the circle lies behind the bowl's front wall: only the plus shows.
    const int hidden = cursorPixels();
    EXPECT_GT(hidden, before + 20);
    w().visibility.HiddenParts = 0;
    EXPECT_GT(cursorPixels(), hidden + 30);  // the small circle round the bottom
    EXPECT_EQ(lo.z, w().Item(n).BoxMin.z);  // the box is as it was
    p.ProcessCommand(kModeText);
    EXPECT_EQ(before, cursorPixels());
    w().visibility.HiddenParts = 1;
}

// The intersection of a plane and a parametric surface in its own plane: axes t and u over the
// surface's parameter rectangle, 6% larger.
TEST(IntersectionPlane, AParametricSurfaceShowsItsParameterRectangle) {
    CountedPolls counted;
    test::ShownWindow<TLevel3Win> shown;
    TLevel3Win& w = shown.w;
    w.Surface(kCmParametricSurface, "EQUA303");
    {
        TDialogDriver d;
        d.Expect("EQUA315").SetText(211, "0").SetText(212, "0").SetText(213, "1").SetText(214, "0,0,0.5").Press(IDOK);
        w.ProcessCommand(kCmPlane);
    }
    {
        TDialogDriver d;
        d.Expect("EQUA317").Press(IDOK);
        w.ProcessCommand(kCmSurfaceIntersection);
    }
    ASSERT_EQ(2, w.LastIndex());
    ASSERT_EQ(154, w.Item(2).Derivation);
    w.levelTools.IntersectionList->PressButton(kLevelViewAll);
    ASSERT_NE(nullptr, w.levelTools.IntersectionPlane);
    TLevelWin& plane = *w.levelTools.IntersectionPlane;
    EXPECT_TRUE(plane.IsVisible());
    EXPECT_EQ("t", plane.render.axisNames[0]);
    EXPECT_EQ("u", plane.render.axisNames[1]);
    const PlotItem& it = w.Item(2);
    const Real dt = it.RangeTo.re - it.RangeFrom.re, du = it.RangeTo.im - it.RangeFrom.im;
    EXPECT_NEAR(double(it.RangeFrom.re + it.RangeTo.re) / 2, double(plane.view.centreX), 1e-9);
    EXPECT_NEAR(double(it.RangeFrom.im + it.RangeTo.im) / 2, double(plane.view.centreY), 1e-9);
    // At least 6% larger than the rectangle, exactly so in one direction.
    EXPECT_GE(plane.view.halfWidth, 0.53L * dt - 1e-12L);
    EXPECT_GE(plane.view.halfHeight, 0.53L * du - 1e-12L);
    EXPECT_TRUE(std::fabs(double(plane.view.halfWidth - 0.53L * dt)) < 1e-9 ||
                std::fabs(double(plane.view.halfHeight - 0.53L * du)) < 1e-9);
    // The search in the plane finds the circle u = pi/3, and S stops it at once.
    SeedRandom(5);
    plane.SetLoopEnvironment(&counted);
    long draws = 0;
    const std::function<int()> generator = plane.RandomNumber;
    plane.RandomNumber = [&] {
        ++draws;
        return generator();
    };
    for (int k = 0; k < 20; ++k) ScriptKeyChar(plane, ' ');
    ScriptKeyChar(plane, 'S');
    ScriptKeyChar(plane, 'X');  // never reached
    {
        const test::HangGuard bound("the intersection search that S stops", std::chrono::seconds(4 * test::kSlowdown));
        w.levelTools.IntersectionList->PressButton(kLevelSearch);
    }
    plane.SetLoopEnvironment(nullptr);
    plane.RandomNumber = generator;
    EXPECT_EQ(21, counted.polls);
    EXPECT_EQ('X', PollKey(plane));
    EXPECT_GT(draws, 0);
    EXPECT_LE(draws, 21 * kSignChangeTries * 6);
    ClearPolledInput();
    ASSERT_GE(CountChain(w.Item(2).SubCurves.get()), 1);
    for (const InitialPoint* r = w.Item(2).SubCurves.get(); r; r = r->Next)
        EXPECT_NEAR(Pi / 3, double(r->Start.y), 1e-3);
    EXPECT_EQ(CountChain(w.Item(2).SubCurves.get()), w.levelTools.IntersectionList->ListedCount());
}

// An accelerator key during "buscar nivel" stops the search like S; its command runs afterwards,
// once the search has unwound, not in the middle of it.
TEST_F(LevelPlotter, AnAcceleratorStopsTheSearchAndRunsAfterwards) {
    Values("1", "2", "3", "3");
    dialog().PressButton(kCmLevelViewCurrent);
    TLevelWin& plotter = *w().levelTools.LevelPlotter;
    const int axes = plotter.axis.axes;
    for (int k = 0; k < 5; ++k) ScriptKeyChar(plotter, ' ');
    TKeyPress ctrlE;
    ctrlE.virtualKey = 'E';
    ctrlE.control = true;
    ScriptKeyPress(plotter, ctrlE);
    for (int k = 0; k < 50; ++k) ScriptKeyChar(plotter, ' ');  // never reached
    dialog().PressButton(kCmLevelSearch);
    EXPECT_EQ(0, w().Item(n).Opt56);
    EXPECT_EQ(axes, plotter.axis.axes);  // not yet
    EXPECT_EQ(' ', PollKey(plotter));    // the keys after it were left
    RunDeferredWork();
    EXPECT_NE(axes, plotter.axis.axes);
}

// The search (and the placement) draw from the 3D window's generator, never from the program's:
// a run with the same generator finds the same curves, and the program's sequence is untouched.
TEST(LevelSearch, UsesTheWindowsGenerator) {
    const test::HangGuard guard("the level search");
    std::vector<std::vector<Real>> starts;
    for (int run = 0; run < 2; ++run) {
        test::ShownWindow<TLevel3Win> shown;
        TLevel3Win& w = shown.w;
        const int n = w.Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
        std::uint32_t state = 12345;
        w.RandomNumber = [&state] {
            state = state * 1103515245u + 12345u;
            return int((state >> 1) & 0x7FFFFFFF);
        };
        ASSERT_TRUE(w.OpenLevelPlotter(n, kLevelZ, 2, false, false, false, true));  // made and placed
        SeedRandom(3);
        const int first = Rand();
        SeedRandom(3);
        ASSERT_TRUE(w.OpenLevelPlotter(n, kLevelZ, 2, false, false, true, true));
        EXPECT_EQ(first, Rand()) << "the program's generator was used";
        std::vector<Real> xs;
        for (const InitialPoint* r = w.Item(n).SubCurves.get(); r; r = r->Next) xs.push_back(r->Start.x);
        EXPECT_FALSE(xs.empty());
        starts.push_back(xs);
    }
    EXPECT_EQ(starts[0], starts[1]);
}

// The level plotter and the level values dialog follow their items when the inventory deletes or
// exchanges items; a tool whose item went is hidden and shows nothing.
TEST_F(LevelPlotter, ToolsFollowTheirItemsAndHideWhenTheyGo) {
    dialog().PressButton(IDCANCEL);  // no new item while the dialog edits the inventory
    const int m = w().Surface(kCmExplicitSurface, "EQUA301", 213, "x+y");
    ASSERT_EQ(1, m);
    w().OpenLevelDialog(n);
    ASSERT_TRUE(w().OpenLevelPlotter(m, kLevelZ, 1, false, false, false, true));
    TLevelWin& plotter = *w().levelTools.LevelPlotter;
    ASSERT_TRUE(plotter.IsVisible());
    ASSERT_EQ(n, dialog().Item());
    // Exchanged: each tool keeps its surface.
    ASSERT_TRUE(w().SwapItems(0, 1));
    w().InventoryChanged(false);
    EXPECT_EQ(0, plotter.shown.ShownItem);
    EXPECT_EQ(1, dialog().Item());
    // The paraboloid goes: its dialog closes (and the plotter with it, as its "ok" does); the
    // plotter's plane follows to index 0.
    DeleteItems(w(), {1});
    w().ItemsDeleted();
    EXPECT_EQ(-1, dialog().Item());
    EXPECT_FALSE(dialog().IsVisible());
    EXPECT_EQ(0, plotter.shown.ShownItem);
    ASSERT_TRUE(w().OpenLevelPlotter(plotter.shown.ShownItem, kLevelZ, 1, false, false, false, true));
    EXPECT_TRUE(plotter.IsVisible());
    // The plotter's own surface goes: hidden, on no item.
    DeleteItems(w(), {0});
    w().ItemsDeleted();
    EXPECT_EQ(-1, plotter.shown.ShownItem);
    EXPECT_FALSE(plotter.IsVisible());
    // Reopened on a new item, both work again.
    n = w().Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
    ASSERT_EQ(0, n);
    w().OpenLevelDialog(n);
    EXPECT_EQ(n, dialog().Item());
    EXPECT_TRUE(dialog().IsVisible());
    Values("1", "1", "3", "3");
    dialog().PressButton(kCmLevelAuto);
    EXPECT_EQ(n, plotter.shown.ShownItem);
    EXPECT_TRUE(plotter.IsVisible());
    EXPECT_GE(Records(), 3);
}

// The level windows go with their 3D window and write "lev.ini"; the next level plotter made by
// a window that reads settings starts from it.
TEST(LevelPlotterSettings, LevIniIsWrittenWhenThe3DWindowGoes) {
    const std::string path = ConfigFile("lev.ini");
    std::remove(path.c_str());
    {
        test::ShownWindow<TLevel3Win> shown;
        TLevel3Win& w = shown.w;
        const int n = w.Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
        ASSERT_TRUE(w.OpenLevelPlotter(n, kLevelZ, 1, false, false, false, false));
        w.levelTools.LevelPlotter->ProcessCommand(kModeCoordinates);
        ASSERT_EQ(kModeCoordinates, w.levelTools.LevelPlotter->mouseMode);
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(path, bytes, 1 << 20));
    EXPECT_GT(bytes.size(), 2000u);
    {
        test::ShownWindow<TLevel3Win> shown;
        TLevel3Win& w = shown.w;
        w.loadSettings = true;
        const int n = w.Surface(kCmExplicitSurface, "EQUA301", 213, "xx+yy");
        ASSERT_TRUE(w.OpenLevelPlotter(n, kLevelZ, 1, false, false, false, false));
        EXPECT_EQ(kModeCoordinates, w.levelTools.LevelPlotter->mouseMode);
        w.loadSettings = false;
    }
    std::remove(path.c_str());
}

}  // namespace
}  // namespace marlith
