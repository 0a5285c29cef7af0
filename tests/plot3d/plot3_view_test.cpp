// The 3D window's view and observer commands, its observer dialog, the spin and the turning frame
// series, picking a point with the mouse, the dependent window, the direction field and the drop
// lines of points, each through the command a user gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "canvas/core/export_pipeline.h"
#include "document/loop_environment.h"
#include "platform/application.h"
#include "formula/core/constants.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/recording_sink.h"
#include "platform/key_poll.h"
#include "platform/menu.h"
#include "plot3d/core/observer_moves.h"
#include "plot3d/obs_dlg.h"
#include "plot3d/plot_s_win.h"
#include "plot3d/plot3_win.h"
#include "shell/companions.h"
#include "tests/canvas/core/export_test_support.h"
#include "tests/canvas/core/recording_surface.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keyword macros must not reach the program's headers.
#include "tests/platform/waiting_dialog.h"
#include <QWidget>
#include <QWindow>

namespace marlith {
namespace {

class TView3Win : public TPlot3Win {
public:
    TView3Win() : TPlot3Win(nullptr, "sinnombre1.kx3") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    int DrawScene(TDC& dc) override {
        observers.push_back(Observer);
        return TPlot3Win::DrawScene(dc);
    }
    int Explicit(const std::string& f, Real x0, Real x1, Real y0, Real y1) {
        EXPECT_TRUE(AddItem(kItemExplicitSurface, x0, x1, "", "", f));
        const int n = LastIndex();
        CompileItem(n);
        PlotItem& it = Item(n);
        it.RangeFrom = Complex(x0, y0);
        it.RangeTo = Complex(x1, y1);
        UpdateItemGeometry(n);
        return n;
    }
    std::vector<Vec3> observers;
};

class View3D : public ::testing::Test {
public:
    test::ShownWindow<TView3Win> shown;
    TView3Win& w = shown.w;
    TDialogDriver driver;

    // The plane z = 1 over 0..2 x 0..2 and a 3D system (item `n`) in the box 0..2, seen from
    // high above; `centre` is the pixel of the box's centre.
    void TrajectoryScene(int& n, TPoint& centre) {
        w.Explicit("1", 0, 2, 0, 2);
        ASSERT_TRUE(w.AddItem(kItemOdeSystem3D, 0, 1, "1", "0", "0"));
        n = w.LastIndex();
        w.CompileItem(n);
        w.Item(n).BoxMin = {0, 0, 0};
        w.Item(n).BoxMax = {2, 2, 2};
        w.InventoryChanged(true);
        w.Observer = {1.5L, 1.2L, 40};
        w.ComputeViewConstants();
        w.FitWindowToBox();
        ASSERT_TRUE(w.WorldToPixel(w.Project3D(w.ViewBoxCentre), centre));
    }
    std::string LastMessage() const {
        const TShownDialog* box = driver.LastShown("OKMBOX");
        return box ? box->texts.at(231) : std::string();
    }
    void Input(int command, const std::string& text) {
        driver.Expect("ONEINPUT").SetText(211, text).Press(IDOK);
        w.ProcessCommand(command);
    }
};

Real Azimuth(const TPlotRWin& w, const Vec3& o) {
    return std::atan2(o.y - w.ViewBoxCentre.y, o.x - w.ViewBoxCentre.x);
}

// ---- the observer commands ----

TEST_F(View3D, ArrowCommandsTurnAndRaiseTheObserver) {
    const Vec3 start = w.Observer;
    w.SetModified(false);
    w.ProcessCommand(kCmObserverRight);
    EXPECT_NEAR(double(Azimuth(w, w.Observer) - Azimuth(w, start)), double(Pi / 30), 1e-12);
    EXPECT_TRUE(w.IsModified());
    w.ProcessCommand(kCmObserverLeft);
    EXPECT_NEAR(double(w.Observer.x), double(start.x), 1e-12);
    EXPECT_NEAR(double(w.Observer.y), double(start.y), 1e-12);
    const Real before = w.Observer.z;
    w.ProcessCommand(kCmObserverUp);
    EXPECT_GT(w.Observer.z, before);
    const Real up = w.Observer.z;
    w.ProcessCommand(kCmObserverDown);
    EXPECT_LT(w.Observer.z, up);
    // The view constants follow: the projection of the centre stays at the origin.
    const Vec2 c = w.Project3D(w.ViewBoxCentre);
    EXPECT_NEAR(double(c.x), 0, 1e-12);
}

TEST_F(View3D, DistanceCommandsAndIsometric) {
    w.ProcessCommand(kCmObserverCloser);
    EXPECT_NEAR(double(w.Observer.x), 1 + 0.8 * 29, 1e-12);
    w.ProcessCommand(kCmObserverFarther);
    EXPECT_NEAR(double(w.Observer.x), 30, 1e-12);
    w.ProcessCommand(kCmObserverInfinite);
    EXPECT_EQ(w.Observer.x, (1 + 6000 * 29) / Real(16));
    w.ProcessCommand(kCmObserverIsometric);
    EXPECT_EQ(w.Observer.x, 48000);  // the command itself does not clamp
    EXPECT_EQ(w.Observer.z, 48000);
}

TEST_F(View3D, StepAngleAndSpinFramesAreAsked) {
    const Vec3 start = w.Observer;
    Input(kCmStepAngle, "90");
    EXPECT_EQ(w.viewSpin.RotationStep, 90 * Pi * (1 / Real(180)));
    for (int i = 0; i < 4; ++i) w.ProcessCommand(kCmObserverRight);
    EXPECT_NEAR(double(w.Observer.x), double(start.x), 1e-12);
    EXPECT_NEAR(double(w.Observer.y), double(start.y), 1e-12);
    driver.Expect("OKMBOX").Press(IDOK);
    Input(kCmStepAngle, "(90");
    EXPECT_EQ("no entiendo", LastMessage());
    EXPECT_EQ(w.viewSpin.RotationStep, 90 * Pi * (1 / Real(180)));

    w.viewSpin.SpinFrames = 30;
    for (const char* refused : {"1", "201"}) {
        driver.Expect("OKMBOX").Press(IDOK);
        Input(kCmSpinFrameCount, refused);
        EXPECT_EQ("fuera de l\xEDmites", LastMessage()) << refused;
        EXPECT_EQ(30, w.viewSpin.SpinFrames) << refused;
    }
    for (int accepted : {2, 200}) {
        Input(kCmSpinFrameCount, std::to_string(accepted));
        EXPECT_EQ(accepted, w.viewSpin.SpinFrames);
    }
}

TEST_F(View3D, DisplayTogglesAndTheirChecks) {
    TMenu& menu = w.GetMenu();
    struct Case {
        int id;
        std::function<bool()> state;
    } cases[] = {
        {kCmViewBox, [&] { return w.SceneOptions.BoxShown != 0; }},
        {kCmBoxCoordinates, [&] { return w.SceneOptions.BoxCoordinates != 0; }},
        {kCmHideSegments, [&] { return w.SceneOptions.HideSegments != 0; }},
        {kCmShowAxisNames, [&] { return w.axis.labels != 0; }},
        {kCmHideByParametrics, [&] { return w.Settings3.hideByParametrics; }},
        {kCmCubicView, [&] { return w.CubicView != 0; }},
    };
    for (const Case& c : cases) {
        const bool before = c.state();
        w.ProcessCommand(c.id);
        EXPECT_NE(before, c.state()) << c.id;
        EXPECT_EQ(c.state(), menu.IsChecked(c.id)) << c.id;
        w.ProcessCommand(c.id);
        EXPECT_EQ(before, c.state()) << c.id;
    }
}

TEST_F(View3D, FastAndSlowDrawingOfAllSurfaces) {
    w.Explicit("xy", -1, 1, -1, 1);
    w.Explicit("x", -1, 1, -1, 1);
    w.ProcessCommand(kCmAllSurfacesSlow);
    EXPECT_EQ(1, w.Item(0).Opt58);
    EXPECT_EQ(1, w.Item(1).Opt58);
    w.ProcessCommand(kCmAllSurfacesFast);
    EXPECT_EQ(0, w.Item(0).Opt58);
}

TEST_F(View3D, AxisLengthsLockUnlockAndReachTheSceneBox) {
    driver.Expect("AXLEN")
        .SetText(211, "-3")
        .SetText(212, "5")
        .SetText(213, "-1")
        .SetText(214, "4")
        .SetText(215, "0")
        .SetText(216, "6")
        .Press(IDOK);
    w.ProcessCommand(kCmAxisLengths);
    EXPECT_EQ(1, w.axisLengths.AxisLengthsLocked);
    EXPECT_EQ(w.axisLengths.AxisMin.x, -3);
    EXPECT_EQ(w.axisLengths.AxisMax.z, 6);
    EXPECT_TRUE(w.GetMenu().IsChecked(kCmAxisLengths));
    // While locked the scene box holds the axis tips.
    w.ProcessCommand(kCmToggleAxes);
    w.Explicit("0.5", 0, 1, 0, 1);
    EXPECT_EQ(w.ViewBoxMax.z, 6);
    EXPECT_EQ(w.ViewBoxMax.x, 5);

    // A positive end below the negative one is refused when locking.
    driver.Expect("AXLEN").SetText(211, "2").SetText(212, "1").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    w.ProcessCommand(kCmAxisLengths);
    EXPECT_EQ("datos inconsistentes", LastMessage());
    EXPECT_EQ(w.axisLengths.AxisMin.x, -3);
    // Unlocking with a text that is no number shows nothing.
    const std::size_t messages = driver.Shown().size();
    driver.Expect("AXLEN").SetText(211, "abc").Press(IDCANCEL);
    w.ProcessCommand(kCmAxisLengths);
    EXPECT_EQ(0, w.axisLengths.AxisLengthsLocked);
    EXPECT_EQ(messages + 1, driver.Shown().size());
}

TEST_F(View3D, ToggleAxesGivesPointsTheirBoxesAgain) {
    ASSERT_EQ(0, w.AddPointItem(3, 3, 3));
    const bool before = w.AxesShown();
    w.ProcessCommand(kCmToggleAxes);
    EXPECT_NE(before, w.AxesShown());
    EXPECT_EQ(w.AxesShown(), w.GetMenu().IsChecked(kCmToggleAxes));
    EXPECT_LE(w.ViewBoxMin.x, 3);
    EXPECT_GE(w.ViewBoxMax.x, 3);
}

// ---- the observer dialog ----

TEST_F(View3D, ObserverDialogShowsAndAppliesTheObserver) {
    ASSERT_NE(nullptr, w.ObserverDialog);
    TObsDlg& d = *w.ObserverDialog;
    EXPECT_TRUE(d.IsCreated());
    EXPECT_FALSE(d.IsVisible());
    w.ProcessCommand(kCmObserverDialog);
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ("x =", d.GetItemText(231));
    EXPECT_EQ(30, std::stod(d.GetItemText(211)));
    // Degrees alone changes nothing visible; with "esférica" the spherical form shows.
    d.SetCheck(kCmObserverDegrees, 1);
    d.PressButton(kCmObserverDegrees);
    EXPECT_EQ(30, std::stod(d.GetItemText(211)));
    d.SetCheck(kCmObserverSpherical, 1);
    d.PressButton(kCmObserverSpherical);
    EXPECT_EQ("rho =", d.GetItemText(231));
    EXPECT_EQ("phi =", d.GetItemText(233));
    EXPECT_NEAR(std::stod(d.GetItemText(211)), std::sqrt(2900.0), 1e-4);
    EXPECT_NEAR(std::stod(d.GetItemText(212)), 53.1301, 1e-4);
    EXPECT_NEAR(std::stod(d.GetItemText(213)), 68.1986, 1e-4);
    // A turn shows itself in the open dialog.
    w.ProcessCommand(kCmObserverRight);
    EXPECT_GT(w.Observer.y, 40);
    EXPECT_NEAR(std::stod(d.GetItemText(212)), double(SphericalOfObserver(w.Observer, true).y), 1e-4);

    // Enter does not apply; "aplicar" does.
    d.SetCheck(kCmObserverSpherical, 0);
    d.PressButton(kCmObserverSpherical);
    d.SetItemText(211, "10");
    d.SetItemText(212, "20");
    d.SetItemText(213, "30");
    d.PressButton(IDOK);
    EXPECT_NE(w.Observer.x, 10);
    d.PressButton(kCmObserverApply);
    EXPECT_EQ(w.Observer.x, 10);
    EXPECT_EQ(w.Observer.z, 30);

    // Straight above the centre, however high, is refused as too close, through "aplicar"; so is
    // a point beside the box; two box widths off the centre's vertical is taken.
    d.SetItemText(211, "1");
    d.SetItemText(212, "1");
    d.SetItemText(213, "100");
    driver.Expect("OKMBOX").Press(IDOK);
    d.PressButton(kCmObserverApply);
    EXPECT_EQ("demasiado cercano", LastMessage());
    EXPECT_EQ(w.Observer.x, 10);
    EXPECT_EQ(w.Observer.z, 30);
    d.SetItemText(213, "2");
    driver.Expect("OKMBOX").Press(IDOK);
    EXPECT_EQ(115, d.Apply());
    EXPECT_EQ("demasiado cercano", LastMessage());
    d.SetItemText(211, "5.5");
    d.SetItemText(213, "100");
    EXPECT_EQ(0, d.Apply());
    EXPECT_EQ(w.Observer.x, 5.5);
    EXPECT_EQ(w.Observer.z, 100);
    d.SetItemText(211, "1000000");
    driver.Expect("OKMBOX").Press(IDOK);
    EXPECT_EQ(118, d.Apply());
    EXPECT_EQ("demasiado lejos", LastMessage());
    d.PressButton(IDCANCEL);
    EXPECT_FALSE(d.IsVisible());
    EXPECT_TRUE(d.IsClosedFlag());
}

// ---- the spin ----

class Spin3D : public View3D {
public:
    Spin3D() {
        w.SetLoopEnvironment(&loop);
        w.Explicit("xx-yy", -1, 1, -1, 1);
        w.viewSpin.SpinFrames = 30;
        w.animation.PauseLength = 5;
        w.observers.clear();
    }
    ~Spin3D() override { w.SetLoopEnvironment(nullptr); }
    test::TScriptedLoop loop;
};

TEST_F(Spin3D, ThirtyFramesTurnTwelveDegreesEachAndPlayUntilS) {
    const test::HangGuard guard("the spin's playback until S");
    const Vec3 start = w.Observer;
    const Real step = w.viewSpin.RotationStep;
    // 30 polls while rendering, then the playback keys.
    loop.keys.assign(30, 0);
    for (int k : {int('L'), int(' '), int('R'), int('R'), 0, int('S')}) loop.keys.push_back(k);
    w.ProcessCommand(kCmSpinZ);
    EXPECT_EQ(30, w.spinFrames.SpinFramesRendered);
    EXPECT_EQ(6, w.spinFrames.SpinFramesShown);
    ASSERT_GE(w.observers.size(), 30u);
    for (int k = 0; k < 30; ++k) {
        const Real turn = Azimuth(w, w.observers[std::size_t(k)]) - Azimuth(w, start);
        const Real expected = -(k + 1) * TwoPi / 30;  // turning left
        EXPECT_NEAR(double(std::remainder(turn - expected, TwoPi)), 0, 1e-12) << k;
    }
    // Back where it was, the step angle too; L then R twice: 5 -> 10 -> 5 -> 5.
    EXPECT_EQ(w.Observer.x, start.x);
    EXPECT_EQ(w.Observer.y, start.y);
    EXPECT_EQ(w.viewSpin.RotationStep, step);
    EXPECT_FALSE(w.animation.Animating);
    EXPECT_EQ(5, w.animation.PauseLength);
    EXPECT_EQ(30, w.viewSpin.SpinFrames);
}

// The longest pause between shown frames a document or the settings file can hold (about an
// hour per frame; in the script's environment a busy-pause unit is 100 microseconds): S pressed
// while the first frame waits ends the playback within one slice of the pause.
TEST_F(Spin3D, SEndsTheLongestPauseBetweenFramesWithinASlice) {
    const test::HangGuard guard("the spin's playback with the longest pause until S");
    w.animation.PauseLength = 2147483647;
    loop.keyInPause = 'S';
    w.ProcessCommand(kCmSpinZ);
    EXPECT_EQ(30, w.spinFrames.SpinFramesRendered);
    EXPECT_EQ(1, w.spinFrames.SpinFramesShown);
    EXPECT_EQ(std::vector<std::chrono::microseconds>{kPauseSlice}, loop.sleeps);
    EXPECT_FALSE(w.animation.Animating);
    EXPECT_EQ(2147483647, w.animation.PauseLength);
}

TEST_F(Spin3D, SDuringRenderingPlaysNothing) {
    loop.keys = {0, 0, 'S'};
    const Vec3 start = w.Observer;
    EXPECT_FALSE(w.SpinZ());
    EXPECT_EQ(3, w.spinFrames.SpinFramesRendered);
    EXPECT_EQ(0, w.spinFrames.SpinFramesShown);
    EXPECT_EQ(w.Observer.x, start.x);
}

// Fewer than two bitmaps: nothing turns and the count stays; ten of thirty: the turn has ten
// frames, and the count is ten from then on.
TEST_F(Spin3D, FewFrameBitmapsShortenTheSpinAndTheCount) {
    for (int made : {0, 1}) {
        loop.bitmapsLeft = made;
        driver.Expect("OKMBOX").Press(IDOK);
        EXPECT_FALSE(w.SpinZ()) << made;
        EXPECT_EQ("problemas... poca memoria!", LastMessage());
        EXPECT_EQ(0, w.spinFrames.SpinFramesRendered);
        EXPECT_EQ(30, w.viewSpin.SpinFrames);
    }
    loop.bitmapsLeft = 10;
    loop.keys.assign(10, 0);
    loop.keys.push_back('S');
    w.observers.clear();
    EXPECT_TRUE(w.SpinZ());
    EXPECT_EQ(10, w.spinFrames.SpinFramesRendered);
    EXPECT_NEAR(double(Azimuth(w, w.observers[1]) - Azimuth(w, w.observers[0])), double(-TwoPi / 10), 1e-12);
    EXPECT_EQ(10, w.viewSpin.SpinFrames);
}

// An accelerator key during the spin: the poll defers its command, which then finds the window
// as it was before the spin.
class AcceleratorDuringSpin : public test::TScriptedLoop {
public:
    explicit AcceleratorDuringSpin(TPlotRWin& w) : w_(w) {}
    int PollKey(TPlotWin&) override {
        if (++polls != 4) return 0;
        RunFromMainLoop([this] {
            ran = true;
            observer = w_.Observer;
            step = w_.viewSpin.RotationStep;
            animating = w_.animation.Animating;
        });
        RunDeferredWork();
        return 'S';
    }
    TPlotRWin& w_;
    bool ran = false, animating = true;
    Vec3 observer;
    Real step = 0;
};

TEST_F(Spin3D, AnAcceleratorEndsTheSpinAndItsCommandRunsAfterwards) {
    AcceleratorDuringSpin env(w);
    w.SetLoopEnvironment(&env);
    const Vec3 start = w.Observer;
    const Real step = w.viewSpin.RotationStep;
    w.SpinZ();
    EXPECT_FALSE(env.ran);
    RunDeferredWork();
    ASSERT_TRUE(env.ran);
    EXPECT_EQ(env.observer.x, start.x);
    EXPECT_EQ(env.observer.y, start.y);
    EXPECT_EQ(env.step, step);
    EXPECT_FALSE(env.animating);
    w.SetLoopEnvironment(&loop);
}

TEST_F(Spin3D, ThirtySvgFramesTurnRight) {
    test::TempDir dir;
    const Vec3 start = w.Observer;
    loop.keys.clear();
    driver.Expect("FILESAVE").SetText(kFileNameField, dir.file("giro.svg")).Press(IDOK);
    driver.Expect("SVG").SetCheck(271, 1).SetText(213, "30").SetText(214, "\\vturn").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    // Every frame and the index are saved whole (synced, then renamed); their folder is synced
    // once, after the last of them.
    int fileSyncs = 0, folderSyncs = 0;
    SetSaveFaultForTesting([&](TSaveStep s) {
        fileSyncs += s == TSaveStep::SyncFile;
        folderSyncs += s == TSaveStep::SyncFolder;
        return 0;
    });
    w.ProcessCommand(kCmExportSvg);
    SetSaveFaultForTesting({});
    EXPECT_EQ(31, fileSyncs);
    EXPECT_EQ(1, folderSyncs);
    ASSERT_TRUE(driver.Unexpected().empty()) << driver.Unexpected().front();
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("")))
        files += e.path().extension() == ".svg" ? 1 : 0;
    EXPECT_EQ(30, files);
    ASSERT_GE(w.observers.size(), 30u);
    for (int k = 0; k < 30; ++k) {
        const Real turn = Azimuth(w, w.observers[w.observers.size() - 30 + std::size_t(k)]) - Azimuth(w, start);
        EXPECT_NEAR(double(std::remainder(turn - k * TwoPi / 30, TwoPi)), 0, 1e-12) << k;
    }
    EXPECT_EQ(w.Observer.x, start.x);
    EXPECT_FALSE(w.animation.Animating);
}

// A series that ends part-way, by S or by a frame that cannot be saved, leaves every frame file
// either as it was or as the whole new frame, and nothing else; each frame it wrote was synced.
TEST_F(Spin3D, SvgSeriesEndedPartWayLeavesEachFileOldOrWholeNew) {
    test::TempDir dir;
    const Vec3 start = w.Observer;
    const std::string base = dir.file("giro");
    const auto frameFile = [&](int k) { return FrameFileName(base, k, 30, FrameNumberWidth(30), ".svg"); };
    const auto run = [&](std::deque<int> keys, std::function<int(TSaveStep)> fault, bool overwrite) {
        loop.keys = std::move(keys);
        driver.Expect("FILESAVE").SetText(kFileNameField, base + ".svg").Press(IDOK);
        driver.Expect("SVG").SetCheck(271, 1).SetText(213, "30").SetText(214, "\\vturn").Press(IDOK);
        if (overwrite) driver.Expect("YNCMBOX").Press(kCmYes);  // "&si"
        driver.Expect("OKMBOX").Press(IDOK);
        SetSaveFaultForTesting(std::move(fault));
        w.ProcessCommand(kCmExportSvg);
        SetSaveFaultForTesting({});
        EXPECT_TRUE(driver.Unexpected().empty());
    };
    // The whole series once, for the frames' own bytes.
    run({}, {}, false);
    std::vector<std::string> whole;
    for (int k = 0; k < 30; ++k) whole.push_back(test::ReadText(frameFile(k)));
    ASSERT_NE(whole[0], whole[1]);

    const struct {
        const char* name;
        std::deque<int> keys;
        TSaveStep failingStep;
        int failingFile;  // 0: none
        int syncs;
        std::vector<int> newFrames;
    } cases[] = {
        {"S after the fifth frame", {0, 0, 0, 0, 'S'}, TSaveStep::Write, 0, 5, {0, 1, 2, 3, 4}},
        {"the sixth frame cannot be written", {}, TSaveStep::Write, 6, 5, {0, 1, 2, 3, 4}},
        {"the sixth frame cannot be created", {}, TSaveStep::CreateTemporary, 6, 5, {0, 1, 2, 3, 4}},
        {"the sixth frame cannot be synced", {}, TSaveStep::SyncFile, 6, 30, {}},
        {"the sixth frame cannot be renamed", {}, TSaveStep::Rename, 6, 30, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> expectNew = c.newFrames;
        if (c.syncs == 30)
            for (int k = 0; k < 30; ++k)
                if (k != 5) expectNew.push_back(k);
        for (int k = 0; k < 30; ++k) std::ofstream(frameFile(k), std::ios::trunc) << "old " << k;
        std::filesystem::remove(base + "ANIM.txt");
        int syncs = 0, folderSyncs = 0;
        std::map<TSaveStep, int> seen;  // steps of each kind so far
        run(c.keys,
            [&](TSaveStep s) {
                syncs += s == TSaveStep::SyncFile;
                folderSyncs += s == TSaveStep::SyncFolder;
                ++seen[s];
                // A file is written in pieces: its writes belong to the file last created.
                const int file = seen[s == TSaveStep::Write ? TSaveStep::CreateTemporary : s];
                return s == c.failingStep && file == c.failingFile ? EIO : 0;
            },
            true);
        EXPECT_EQ(c.syncs, syncs);
        EXPECT_EQ(1, folderSyncs);
        for (int k = 0; k < 30; ++k) {
            const bool isNew = std::find(expectNew.begin(), expectNew.end(), k) != expectNew.end();
            EXPECT_EQ(isNew ? whole[std::size_t(k)] : "old " + std::to_string(k), test::ReadText(frameFile(k))) << k;
        }
        // No index of an unfinished series, and no temporary file left beside the frames.
        int others = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.file(""))) others += e.path().extension() != ".svg";
        EXPECT_EQ(0, others);
        EXPECT_EQ(w.Observer.x, start.x);
        EXPECT_EQ(w.Observer.y, start.y);
        EXPECT_FALSE(w.animation.Animating);
    }
}

TEST_F(Spin3D, SliderAnimationCyclesAndTurns) {
    w.animation.SliderUnits[29] = 4;
    std::vector<Real> seen;
    Real lo = 0, v = 0.5L, hi = 1;
    loop.keys = {0, 0, 0, 0, 'S'};
    w.RunSliderAnimation(lo, v, hi, false);
    EXPECT_EQ(v, 0.25L);  // 0.5, 0.75, 1, 0, 0.25: the upper bound wraps to the lower
    v = 0.5L;
    loop.keys = {0, 0, 0, 0, 'S'};
    w.RunSliderAnimation(lo, v, hi, true);
    EXPECT_EQ(v, 0.5L);  // 0.5, 0.75, 1, 0.75, 0.5
    EXPECT_FALSE(w.animation.Animating);
}

TEST_F(View3D, CurveTraceDialogOpensOnSpaceCurves) {
    ASSERT_TRUE(w.AddItem(kItemSpaceCurve, 0, TwoPi, "cos(t)", "sin(t)", "t"));
    w.CompileItem(0);
    w.InventoryChanged(true);
    w.ProcessCommand(kCmCurveTrace);
    ASSERT_NE(nullptr, w.toolWindows.CurveTraceDialog);
    TDlg& d = w.toolWindows.CurveTraceDialog->TraceDialog();
    EXPECT_EQ("TRACE3", d.TemplateName());
    EXPECT_TRUE(d.IsVisible());
    d.HideAsClosed();
    w.ProcessCommand(kCmCurveTrace);
    EXPECT_TRUE(d.IsVisible());
}

// ---- picking ----

TEST_F(View3D, PickingFindsTheNearerOfTwoSurfaces) {
    w.Explicit("0.5", 0, 2, 0, 2);
    w.Explicit("1.5", 0, 2, 0, 2);
    w.Observer = {1.5L, 1.2L, 40};
    w.ComputeViewConstants();
    w.FitWindowToBox();
    TPoint centre;
    ASSERT_TRUE(w.WorldToPixel(w.Project3D(w.ViewBoxCentre), centre));
    Vec3 p;
    const Real tolerance = w.engine.BisectTolerance;
    ASSERT_EQ(0, w.PickPoint3D(centre, p));
    EXPECT_NEAR(double(p.z), 1.5, 1e-9);
    EXPECT_EQ(tolerance, w.engine.BisectTolerance);  // the search leaves no tolerance behind
    // Nothing under a pixel far off the scene.
    EXPECT_EQ(9, w.PickPoint3D(TPoint(0, 0), p));
}

TEST_F(View3D, ASightLineWithoutXComponentPicksAsATurnedCopy) {
    w.Explicit("1", 0, 2, 0, 2);
    const auto pickAtCentre = [&](const Vec3& o, Vec3& p) {
        w.Observer = o;
        w.ComputeViewConstants();
        w.FitWindowToBox();
        TPoint centre;
        EXPECT_TRUE(w.WorldToPixel(w.Project3D(w.ViewBoxCentre), centre));
        return w.PickPoint3D(centre, p);
    };
    Vec3 turned, straight;
    ASSERT_EQ(0, pickAtCentre({41, 1, 20}, turned));
    // The observer straight "south" of the centre: the sight line through it has no x part.
    ASSERT_EQ(0, pickAtCentre({1, -39, 20}, straight));
    EXPECT_NEAR(double(straight.z), double(turned.z), 1e-6);
    EXPECT_NEAR(double(straight.z), 1, 1e-6);
}

TEST_F(View3D, ClicksStartTrajectoriesOnTheSceneOnlyWithTheToolOpen) {
    int n = -1;
    TPoint centre;
    ASSERT_NO_FATAL_FAILURE(TrajectoryScene(n, centre));
    // The tool closed: nothing.
    w.SetMouseMode(kCmTrajectoryMouseMode);
    EXPECT_EQ(9, w.StartTrajectoryAtMouse(centre, false));
    EXPECT_EQ(nullptr, w.Item(n).SubCurves.get());
    // The sequence tool gives way to the trajectory tool, which sets mode 122.
    w.ProcessCommand(kCmSequenceTool);
    w.ProcessCommand(kCmTrajectoryTool);
    ASSERT_NE(nullptr, w.toolWindows.TrajectoryTool);
    EXPECT_TRUE(w.toolWindows.TrajectoryTool->IsVisible());
    EXPECT_FALSE(w.toolWindows.SequenceTool && w.toolWindows.SequenceTool->IsVisible());
    EXPECT_EQ(kCmTrajectoryMouseMode, w.mouseMode);
    w.EvRButtonDown(0, centre);
    const InitialPoint* record = w.Item(n).SubCurves.get();
    ASSERT_NE(nullptr, record);
    EXPECT_NEAR(double(record->Start.z), 1, 1e-6);
    EXPECT_NEAR(double(record->Start.x), double(w.ViewBoxCentre.x), 0.05);
}

// A right click in the trajectory mode walks the sight line under it in the steps the sight
// dialog sets, a key taken at each: S at any of them, or the pick's budget of steps spent, ends
// the pick with no point, and so no trajectory; no key is taken after it.
TEST_F(View3D, SOrTheBudgetEndsTheSightLineWalkOfAClick) {
    const test::HangGuard guard("a click's walk along the sight line");
    int n = -1;
    TPoint centre;
    ASSERT_NO_FATAL_FAILURE(TrajectoryScene(n, centre));
    Input(kCmLineOfSight, "32767");
    ASSERT_EQ(32767, w.viewSpin.SightSteps);
    w.ProcessCommand(kCmTrajectoryTool);
    ASSERT_EQ(kCmTrajectoryMouseMode, w.mouseMode);
    ProcessPendingEvents();
    auto trajectories = [&] {
        int count = 0;
        for (const InitialPoint* r = w.Item(n).SubCurves.get(); r; r = r->Next) ++count;
        return count;
    };
    test::TScriptedLoop keys;
    constexpr std::int64_t kAmple = std::int64_t(1) << 40;
    // A right click at the centre with `keys`: the polls of the pick (and of the trajectory).
    auto click = [&] {
        w.SetLoopEnvironment(&keys);
        keys.polls = 0;
        test::ClickDrawingArea(w, centre, Qt::RightButton);
        w.SetLoopEnvironment(nullptr);
        return keys.polls;
    };
    keys.budget = kAmple;
    const int whole = click();
    const int made = trajectories();
    ASSERT_LT(0, made);
    EXPECT_NEAR(double(w.Item(n).SubCurves->Start.z), 1, 1e-6);
    ASSERT_LT(1000, whole) << "a long walk to the surface";

    const test::StopCase cases[] = {
        {"S at the first step", 1, kAmple, 1},
        {"S at the thousandth step", 1000, kAmple, 1000},
        {"a budget of 500 steps", 0, 500, 500},
    };
    for (const test::StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        keys.StopAt(c.stopAt, c.budget);
        EXPECT_EQ(c.polls, click());
        EXPECT_EQ(made, trajectories());
    }
}

TEST_F(View3D, RecentreModeRecentresOnlyWithTheRightButton) {
    w.SetMouseMode(kModeCoordinates);
    const Real x = w.view.centreX;
    w.EvLButtonDown(0, TPoint(10, 10));
    EXPECT_EQ(x, w.view.centreX);
    w.EvRButtonDown(0, TPoint(10, 10));
    EXPECT_NE(x, w.view.centreX);
}

// ---- the dependent window ----

TEST_F(View3D, DependentWindowFollowsAndIsReopenedEmpty) {
    const TCompanionServices saved = CompanionServices();
    InstallCompanionServices();
    w.ProcessCommand(kCmDependent3DWindow);
    CompanionServices() = saved;
    TPlotSWin* d = w.DependentWindow;
    ASSERT_NE(nullptr, d);
    // A document window like those the frame opens: it has its notebook.
    EXPECT_NE(nullptr, d->Notebook());
    EXPECT_TRUE(d->IsVisible());
    // Its name is the string "animlink.kx2" with ".kx3" after it; the caption leaves the last
    // extension out.
    EXPECT_EQ("animlink.kx2.kx3", DependentWindowName3D());
    EXPECT_EQ("animlink.kx2.kx3", d->DocumentName());
    EXPECT_EQ("animlink.kx2", d->GetCaption());
    EXPECT_FALSE(d->GetMenu().HasItem(kCmParamAllLetters));  // no "A&nim"
    EXPECT_TRUE(d->GetMenu().HasItem(kCmHideAsClosed));

    // A parameter change reaches it, and a minimised dependent window comes back.
    ASSERT_TRUE(d->AddItem(kItemExplicitSurface, -1, 1, "", "", "a*xy"));
    d->CompileItem(0);
    d->Show(TShowCmd::Minimize);
    w.engine.SetParam(1, 2.5L);
    w.ParameterChanged(1);
    EXPECT_EQ(d->engine.GetParam(1), 2.5L);
    EXPECT_FALSE(d->IsIconic());

    // "&Cerrar" empties and hides it; 874 shows it again, empty.
    d->ProcessCommand(kCmHideAsClosed);
    EXPECT_FALSE(d->IsVisible());
    EXPECT_EQ(-1, d->LastIndex());
    w.ProcessCommand(kCmDependent3DWindow);
    EXPECT_EQ(d, w.DependentWindow);
    EXPECT_TRUE(d->IsVisible());
    EXPECT_EQ(-1, d->LastIndex());
}

// The dependent window has no close box; a window manager's close (its close button, Alt+F4)
// puts it away as "&Cerrar" does, after the save question when a surface was added to it, whose
// cancel keeps it with its surface. The command shows the same window again.
TEST_F(View3D, AWindowManagersCloseOfTheDependentWindowPutsItAwayAfterTheSaveQuestion) {
    const struct {
        const char* name;
        bool surface;  // z = x^2 + y^2 typed into its entry dialog first
        int answer;    // the save question's button, 0 when none may come
    } cases[] = {
        {"empty: no question", false, 0},
        {"a surface added, not saved", true, kCmNo},
        {"a surface added, cancelled", true, IDCANCEL},
    };
    const TCompanionServices saved = CompanionServices();
    InstallCompanionServices();
    ASSERT_TRUE(w.ProcessCommand(kCmDependent3DWindow));
    TPlotSWin* d = w.DependentWindow;
    ASSERT_NE(nullptr, d);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(w.ProcessCommand(kCmDependent3DWindow));
        ProcessPendingEvents();
        ASSERT_TRUE(d->IsVisible());
        if (c.surface) {
            driver.Expect("EQUA301").SetText(213, "xx+yy").Press(IDOK);
            ASSERT_TRUE(d->ProcessCommand(kCmExplicitSurface));
        }
        const int items = d->LastIndex();
        ASSERT_EQ(c.surface ? 0 : -1, items);
        EXPECT_EQ(c.surface, d->IsModified());
        const std::size_t shownBefore = driver.Shown().size();
        if (c.answer) driver.Expect("YNCMBOX").Press(c.answer);
        ASSERT_NE(nullptr, d->Widget()->windowHandle());
        d->Widget()->windowHandle()->close();
        ProcessPendingEvents();
        ASSERT_EQ(c.answer ? 1u : 0u, driver.Shown().size() - shownBefore);
        const bool putAway = c.answer != IDCANCEL;
        EXPECT_TRUE(d->IsCreated());
        EXPECT_EQ(!putAway, d->IsVisible());
        EXPECT_EQ(putAway ? -1 : items, d->LastIndex());
        EXPECT_EQ(!putAway, d->IsModified());
        // The owner still moves its parameters.
        w.engine.SetParam(1, 3);
        w.ParameterChanged(1);
        EXPECT_EQ(3, d->engine.GetParam(1));
        ASSERT_TRUE(w.ProcessCommand(kCmDependent3DWindow));
        EXPECT_EQ(d, w.DependentWindow);
        EXPECT_TRUE(d->IsVisible());
        EXPECT_EQ(putAway ? -1 : items, d->LastIndex());
        d->ProcessCommand(kCmHideAsClosed);
    }
    CompanionServices() = saved;
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_TRUE(driver.Unexpected().empty());
}

// ---- direction field and drop lines ----

class CountingSurface : public test::RecordingSurface {
public:
    void Segment(const Vec2& a, const Vec2& b, TPoint pa, TPoint pb, const LineStyle& s, SegmentRole role) override {
        test::RecordingSurface::Segment(a, b, pa, pb, s, role);
        styles.push_back(s);
    }
    std::vector<LineStyle> styles;
};

TEST_F(View3D, DirectionFieldCoversTheWholeBox) {
    ASSERT_TRUE(w.AddItem(kItemOdeSystem3D, 0, 1, "1", "0", "0"));
    PlotItem& it = w.Item(0);
    w.CompileItem(0);
    it.BoxMin = {0, 0, 0};
    it.BoxMax = {4, 2, 2};
    it.FieldType = 2;
    it.FieldDensity = 4;
    it.FieldLength = 15;
    it.Mode32 = 0;
    w.SceneOptions.HideSegments = 0;
    w.ComputeSceneBox();
    w.FitWindowToBox();
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    CountingSurface s;
    {
        TOsbWing::TSurfacePass exporting(w, s);
        TOsbWing::TSurfacePass pass(w, dc);
        w.DrawDirectionField(pass, 0);
    }
    // One shaft per arrow; the heads are filled polygons.
    EXPECT_EQ(125u, s.styles.size());
    // A length letter A = 1.5 gives arrows of 15 pixels: the same world length as before.
    const Real length = it.Values[5];
    it.Mode32 = 1;
    w.engine.SetParam(1, 1.5L);
    {
        TOsbWing::TSurfacePass pass(w, dc);
        w.DrawDirectionField(pass, 0);
    }
    EXPECT_EQ(it.Values[5], length);
    EXPECT_NEAR(double(it.Values[8]), double(0.21L * length), 1e-18);
    // No divisions, no field.
    it.FieldDensity = 0;
    CountingSurface none;
    {
        TOsbWing::TSurfacePass exporting(w, none);
        TOsbWing::TSurfacePass pass(w, dc);
        w.DrawDirectionField(pass, 0);
    }
    EXPECT_TRUE(none.styles.empty());
}

TEST_F(View3D, DropLinesOfAPointTakeTheirDigitsPens) {
    ASSERT_EQ(0, w.AddPointItem(1, 1.5L, 0.5L));
    PlotItem& it = w.Item(0);
    it.Opt59 = 1;
    it.SubKind = 1 + 2 * 4 + 3 * 16;  // solid to x = 0, dotted to y = 0, wide to z = 0
    w.SceneOptions.HideSegments = 0;
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    CountingSurface s;
    std::optional<TOsbWing::TSurfacePass> exporting3(std::in_place, w, s);
    w.DrawItem(dc, 0);
    exporting3.reset();
    ASSERT_EQ(3u, s.styles.size());
    EXPECT_EQ(LineSolid, s.styles[0].LineType);
    EXPECT_EQ(1, s.styles[0].Width);
    EXPECT_EQ(LineDotted, s.styles[1].LineType);
    EXPECT_EQ(LineSolid, s.styles[2].LineType);
    EXPECT_EQ(2, s.styles[2].Width);
    // A cylindrical point with theta = 7: the circle at its height, drawn whole.
    it.Mode32 = 1;
    it.Texts[0] = "0.8";
    it.Texts[1] = "7";
    it.Texts[2] = "1";
    w.CompileItem(0);
    w.UpdateItemGeometry(0);
    it.SubKind = 1 * 256;  // the arc of theta only
    w.SetView(0, 0, 50, 50, false);  // all of it in view
    w.RecomputeView();
    CountingSurface arc;
    std::optional<TOsbWing::TSurfacePass> exporting4(std::in_place, w, arc);
    w.DrawItem(dc, 0);
    exporting4.reset();
    EXPECT_EQ(121u, arc.styles.size());  // 122 samples
}

// On the screen the gaps of a dotted drop line show the window's background: the device takes
// the background colour before the dotted line, and only for it.
TEST_F(View3D, DottedDropLinesShowTheBackgroundOnTheScreen) {
    ASSERT_EQ(0, w.AddPointItem(1, 1.5L, 0.5L));
    PlotItem& it = w.Item(0);
    it.Opt59 = 1;
    w.SceneOptions.HideSegments = 0;
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    const TColor background = w.ElementColour(0);
    const std::string line = "BkColor " + std::to_string(background.Red()) + " " +
                             std::to_string(background.Green()) + " " + std::to_string(background.Blue());
    const struct {
        int code;
        bool background;
    } cases[] = {{1 + 2 * 4, true}, {1 + 3 * 16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        it.SubKind = std::int16_t(c.code);
        TDC dc(bmp);
        TRecordingSink rec;
        dc.SetSink(&rec);
        w.DrawItem(dc, 0);
        const std::vector<std::string> lines = rec.Lines();
        const auto at = std::find(lines.begin(), lines.end(), line);
        EXPECT_EQ(c.background, at != lines.end());
        if (c.background) {
            // Set while the dotted pen is selected, before its line is drawn.
            const auto pen = std::find_if(lines.begin(), at, [](const std::string& l) { return l.rfind("SelectPen", 0) == 0; });
            EXPECT_NE(at, pen);
            EXPECT_NE(lines.end(), std::find_if(at, lines.end(), [](const std::string& l) { return l.rfind("LineTo", 0) == 0; }));
        }
    }
}

TEST_F(View3D, ProportionalArrowsAreAtMostTheArrowLength) {
    ASSERT_TRUE(w.AddItem(kItemOdeSystem3D, 0, 1, "x", "0", "0"));
    w.CompileItem(0);
    PlotItem& it = w.Item(0);
    it.BoxMin = {0, 0, 0};
    it.BoxMax = {2, 2, 2};
    it.FieldDensity = 2;
    EXPECT_EQ(2, w.FieldArrowLength(0));
}

}  // namespace
}  // namespace marlith
