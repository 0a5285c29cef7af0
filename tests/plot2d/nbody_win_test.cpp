// The n-body window: opened by the frame, its random system, the run on the screen with its stops
// and keys, the count drawn kept apart from the count asked for, the collision reported once,
// the export (and an export that runs out of memory), the body dialog, files.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/text_helpers.h"
#include "canvas/core/drawing_surface.h"
#include "document/inventory_dialog.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/key_poll.h"
#include "plot2d/nbody_dialog.h"
#include "plot2d/nbody_win.h"
#include "plot2d/special_windows.h"
#include "resources/core/resources.h"
#include "shell/colour_win.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/canvas/core/recording_surface.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/installed_companions.h"
#include "tests/document/inventory_selection.h"
#include "tests/support/core/test_paths.h"

// Qt last: its keyword macros must not reach the program's headers.
#include <QImage>
#include <QLineEdit>

#include "tests/platform/waiting_dialog.h"

namespace marlith {
namespace {

using namespace nbody;

class TTestXWin : public TPlotXWin {
public:
    TTestXWin() : TPlotXWin(nullptr, "sinnombre1.kx2") {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
        auto g = std::make_shared<std::minstd_rand>(42);
        simulation.random = [g] { return int((*g)()); };
        // The first paint runs no longer than the budget.
        SetLoopEnvironment(&loop);
    }
    test::TScriptedLoop loop;
};

class NBodyWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPolledInput();
        w.SetView(0, 0, 5, 5, true);
        w.ViewHistory(0);
        loop.polls = 0;
        DrawnCount(It()) = -1;
    }
    PlotItem& It() { return w.Item(0); }
    int Scene() {
        TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
        TDC dc(bmp);
        return w.DrawScene(dc);
    }
    const Vec3& End(int body) { return Slot(It(), kPos, body); }

    TDialogDriver driver;
    test::ShownWindow<TTestXWin> shown;
    TTestXWin& w = shown.w;
    test::TScriptedLoop& loop = w.loop;
};

TEST(NBodyFrame, PlanetasOpensAnNBodyWindowWithARandomSystem) {
    ProgramWindowSlots().Clear();
    RegisterSpecialPlaneWindows();
    TDialogDriver driver;
    TPlotFrame frame(nullptr, "Marlith");
    test::TScriptedLoop loop;
    RunFrameWindowCommand(frame, CM_NBODY, "");
    auto* w = dynamic_cast<TPlotXWin*>(frame.windowSlots[0]);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(kFileKindNBodyWindow, w->fileKind);
    ASSERT_EQ(0, w->LastIndex());
    EXPECT_EQ(kItemOrbital, w->Item(0).Type);
    EXPECT_EQ(3, BodyCount(w->Item(0)));
    EXPECT_EQ(0, w->axis.axes);
    EXPECT_EQ(14, w->numberFormat.decimals);
    EXPECT_EQ(kCmProgramHelp, w->GetMenu().ItemIdAt({}, 8));
    EXPECT_EQ("KXXHELP", w->programHelpName);
    // The save command is enabled in a document nobody changed.
    EXPECT_TRUE(w->CanSave());
    EXPECT_TRUE(driver.Unexpected().empty());
    w->SetAutoDelete(false);
    w->Destroy();
    delete w;
    ProgramWindowSlots().Clear();
}

// A loop that lets the window system work at each poll, as the program's own polling does.
class TEventLoop : public test::TScriptedLoop {
public:
    int PollKey(TPlotWin& w) override {
        ProcessPendingEvents();
        return TScriptedLoop::PollKey(w);
    }
};

// Records what every paint during a watched run put on the screen: how many sampled pixels
// differ from the background.
class TWatchedXWin : public TTestXWin {
public:
    TWatchedXWin() { SetLoopEnvironment(&events); }
    TEventLoop events;
    std::vector<int> seen;
    void Paint(TDC& dc, bool erase, const TRect& rect) override {
        TPlotXWin::Paint(dc, erase, rect);
        if (!WatchedRunGoing()) return;
        TMemoryBitmap screen(areaWidth, areaHeight);
        TDC sdc(screen);
        TPlotXWin::Paint(sdc, erase, rect);
        const TColor background = sdc.GetPixel(0, 0);
        int coloured = 0;
        for (int y = 0; y < areaHeight; y += 2)
            for (int x = 0; x < areaWidth; x += 2)
                if (sdc.GetPixel(x, y) != background) ++coloured;
        seen.push_back(coloured);
    }
};

TEST(NBodyWatched, TheFirstRunIsSeenOnTheScreenWhileItGoes) {
    ClearPolledInput();
    test::ShownWindow<TWatchedXWin> shown;
    TWatchedXWin& w = shown.w;
    w.SetView(0, 0, 5, 5, true);
    PlotItem& it = w.Item(0);
    ASSERT_TRUE(Watch(it));
    Positions(it) = 60;
    WindowLimit(it) = 0;
    DrawnCount(it) = -1;
    w.seen.clear();
    w.InvalidateLayer(1);
    // The paint that follows runs nothing; the run follows from the main loop.
    w.Invalidate(false);
    for (int i = 0; i < 20 && DrawnCount(it) < 0; ++i) ProcessPendingEvents();
    EXPECT_EQ(60, DrawnCount(it));
    EXPECT_FALSE(w.WatchedRunGoing());
    // Paints came while the run went on, each showing at least as much of the paths as the one
    // before, the first less than the last.
    ASSERT_GE(w.seen.size(), 3u);
    EXPECT_TRUE(std::is_sorted(w.seen.begin(), w.seen.end()));
    EXPECT_LT(w.seen.front(), w.seen.back());
    // Then the scene is whole and a paint only shows it.
    EXPECT_TRUE(w.LayerValid(1));
    w.seen.clear();
    w.Invalidate(false);
    w.UpdateWindow();
    EXPECT_TRUE(w.seen.empty());
    EXPECT_EQ(60, DrawnCount(it));
}

TEST_F(NBodyWindow, SStopsTheRunAndARepaintRedrawsThatPathWhileTheCountAskedForStays) {
    loop.keys = {0, 0, 0, 'S'};
    EXPECT_EQ(0, Scene());  // S stops the whole scene
    EXPECT_EQ(4, DrawnCount(It()));
    EXPECT_EQ(2147483647, Positions(It()));
    const Vec3 end = End(0);
    // The repaint draws the same four intervals without waiting for a key.
    loop.keys.clear();
    loop.polls = 0;
    Scene();
    EXPECT_EQ(4, DrawnCount(It()));
    EXPECT_EQ(0, std::memcmp(&end.x, &End(0).x, 10));
    // The document keeps the count asked for.
    EXPECT_EQ(2147483647, Positions(It()));
}

TEST_F(NBodyWindow, OtherKeysChangeNothing) {
    Positions(It()) = 30;
    loop.keys = {0, 0, 0};
    Scene();
    const Vec3 quiet = End(1);
    DrawnCount(It()) = -1;
    loop.keys = {'A', ' ', 'X', 'Q', 0};
    Scene();
    EXPECT_EQ(30, DrawnCount(It()));
    EXPECT_EQ(0, std::memcmp(&quiet.x, &End(1).x, 10));
}

TEST_F(NBodyWindow, TheWindowLimitStopsAfterTheIntervalInWhichABodyLeftTheView) {
    w.SetView(0, 0, 0.5L, 0.5L, true);  // every body starts outside
    Scene();
    EXPECT_EQ(1, DrawnCount(It()));
    EXPECT_EQ(2147483647, Positions(It()));
    WindowLimit(It()) = 0;
    DrawnCount(It()) = -1;
    Positions(It()) = 12;
    Scene();
    EXPECT_EQ(12, DrawnCount(It()));
}

TEST_F(NBodyWindow, TheRunEndsAtItsStepBudget) {
    loop.budget = 25;
    w.SetView(0, 0, 50, 50, true);
    WindowLimit(It()) = 0;
    Scene();
    EXPECT_EQ(25, DrawnCount(It()));
}

// Ends the test program with a message when the code it guards runs longer than `seconds`: a
// run that never polls would otherwise hold the suite until its timeout.
class THangGuard {
public:
    THangGuard(int seconds, std::string what)
        : thread_([this, seconds, what] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_changed_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "%s: still running after %d s\n", what.c_str(), seconds);
                  std::_Exit(1);
              }
          }) {}
    ~THangGuard() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_changed_;
    bool done_ = false;
    std::thread thread_;
};

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

TEST_F(NBodyWindow, SStopsARunWithinALongInterval) {
    THangGuard guard(60, "a run of long intervals");
    Calculations(It()) = Real(kMaxCalculations);
    WindowLimit(It()) = 0;
    Positions(It()) = 3;
    // The second poll of the first interval finds S: nothing is drawn, and the repaint draws
    // nothing either.
    loop.keys = {0, 'S'};
    Scene();
    EXPECT_EQ(2, loop.polls);
    EXPECT_EQ(0, DrawnCount(It()));
    const Vec3 start = InitialDisplayPosition(It(), 0);
    EXPECT_EQ(0, std::memcmp(&start.x, &Slot(It(), kDisplay, 0).x, 10));
    // Without a key the run draws what was asked, polling within each interval.
    loop.keys.clear();
    loop.polls = 0;
    DrawnCount(It()) = -1;
    Scene();
    EXPECT_EQ(3, DrawnCount(It()));
    EXPECT_GE(loop.polls, 3 * (kMaxCalculations / kCalculationsPerPoll));
}

// A polling loop that takes the keys typed into the window as the program's own poll does.
class TTypedKeys : public test::TScriptedLoop {
public:
    int PollKey(TPlotWin& w) override {
        ++polls;
        return marlith::PollKey(w);
    }
};

// The dialog once let any count of calculations through, and the file kept it: such a file
// opens with the most the dialog takes, and S typed into the window stops its first run.
TEST_F(NBodyWindow, AFileWithAThousandMillionCalculationsOpensAndSStopsItsRun) {
    THangGuard guard(60, "opening the n-body file of a thousand million calculations");
    test::TempDir dir;
    const std::string path = dir.file("lento.kx2");
    Calculations(It()) = 1e9L;
    WindowLimit(It()) = 0;
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    const double start = ThreadSeconds();
    TTestXWin other;
    TTypedKeys keys;
    other.SetLoopEnvironment(&keys);
    other.SetStartupFileName(path);
    other.Create();
    ASSERT_EQ(path, other.DocumentName());
    PlotItem& it = other.Item(0);
    EXPECT_EQ(Real(kMaxCalculations), Calculations(it));
    EXPECT_EQ(Interval(it) / Real(kMaxCalculations), StepSize(it));
    ScriptKeyChar(other, 'S');
    TMemoryBitmap bmp(std::max(1, other.areaWidth), std::max(1, other.areaHeight));
    TDC dc(bmp);
    other.DrawScene(dc);
    EXPECT_EQ(0, DrawnCount(it));
    EXPECT_EQ(1, keys.polls);
    EXPECT_LT(ThreadSeconds() - start, 2.0);
    other.Destroy();
}

TEST_F(NBodyWindow, ACollisionIsReportedOnceNotAtEveryRepaint) {
    Positions(It()) = 5;
    Slot(It(), kPos0, 1) = Slot(It(), kPos0, 0);
    Slot(It(), kVel0, 1) = Slot(It(), kVel0, 0);
    driver.Expect("OKMBOX").Press(IDOK);
    Scene();
    Scene();
    RunDeferredWork();
    Scene();
    RunDeferredWork();
    int shown = 0;
    for (const TShownDialog& d : driver.Shown())
        if (d.name == "OKMBOX") {
            ++shown;
            EXPECT_EQ(res::LoadString(530), d.texts.at(231));
        }
    EXPECT_EQ(1, shown);
}

TEST_F(NBodyWindow, AnExportWritesEveryPathAndMarkersOrNothingWhenMemoryRunsOut) {
    Positions(It()) = 40;
    test::RecordingSurface rec;
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    std::optional<TOsbWing::TSurfacePass> exporting(std::in_place, w, rec);
    EXPECT_EQ(0, w.DrawItem(dc, 0));
    int polylines = 0, markers = 0;
    for (const std::string& s : rec.log) polylines += s == "polyline", markers += s == "marker";
    EXPECT_EQ(3, polylines);
    EXPECT_EQ(6, markers);

    rec.log.clear();
    w.simulation.exportPointLimit = 20;
    driver.Expect("OKMBOX").Press(IDOK);
    EXPECT_EQ(3, w.DrawItem(dc, 0));
    exporting.reset();
    EXPECT_TRUE(rec.log.empty());
    ASSERT_NE(nullptr, driver.LastShown("OKMBOX"));
    EXPECT_EQ(res::LoadString(403), driver.LastShown("OKMBOX")->texts.at(231));
    EXPECT_EQ(40, Positions(It()));
}

TEST_F(NBodyWindow, NewGivesAnotherRandomSystemFromTheWindowsGenerator) {
    const Vec3 before = Slot(It(), kPos0, 0);
    ASSERT_TRUE(w.ProcessCommand(kCmNewDocument));
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_EQ(3, BodyCount(It()));
    EXPECT_NE(before.x, Slot(It(), kPos0, 0).x);
    EXPECT_TRUE(ValidSystem(It()));
}

// ---- the body dialog ----

// Ctrl+I lists the system; its line opens the body dialog ("editar" and a double click), whose
// OK changes the system and marks the document modified; "Nuevo" lists the new system.
TEST_F(NBodyWindow, TheInventoryListsTheSystemAndItsLineOpensTheBodyDialog) {
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    auto* d = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    ASSERT_NE(nullptr, d);
    EXPECT_TRUE(d->IsVisible());
    ASSERT_EQ(1, d->GetCount(kInventoryList));
    EXPECT_EQ(w.DescribeItem(0, 1999), d->GetString(kInventoryList, 0));
    EXPECT_EQ(res::LoadString(216), d->GetString(kInventoryList, 0));
    test::SelectRows(*d, {0});
    ASSERT_TRUE(d->IsItemEnabled(kInventoryEdit));
    driver.Expect("EQUA219").SetText(222, "sol").SetText(217, "7").Press(IDOK);
    d->PressButton(kInventoryEdit);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ("sol", *BodyRecord(It(), 0)->Texts[kNameText]);
    EXPECT_EQ(7, Slot(It(), kMass, 0).x);
    EXPECT_TRUE(w.IsModified());
    EXPECT_FALSE(d->Busy());
    // A double click on the line opens it too; Cancel keeps the system.
    driver.Expect("EQUA219").SetText(222, "luna").Press(IDCANCEL);
    d->EvControlNotify(kInventoryList, TNotify::DoubleClicked);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ("sol", *BodyRecord(It(), 0)->Texts[kNameText]);
    // "Nuevo": a fresh system, listed alone.
    ASSERT_TRUE(w.AddItem(kItemExplicit, -5, 5, "", "x"));
    w.InventoryChanged(true);
    ASSERT_EQ(2, d->GetCount(kInventoryList));
    w.NewDocument();
    EXPECT_FALSE(d->IsVisible());
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    ASSERT_EQ(1, d->GetCount(kInventoryList));
    EXPECT_EQ(w.DescribeItem(0, 1999), d->GetString(kInventoryList, 0));
    EXPECT_TRUE(driver.Unexpected().empty());
}

TEST_F(NBodyWindow, CancelRestoresTheItemBodiesAndNamesIncluded) {
    const Vec3 p = Slot(It(), kPos0, 1);
    driver.Expect("EQUA219")
        .Do([](TDialog& d) { d.PressButton(791); })
        .SetText(222, "otro")
        .Do([](TDialog& d) { d.PressButton(880); })
        .Press(IDCANCEL);
    w.EditEntry(0);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ(3, BodyCount(It()));
    EXPECT_EQ(4, CountInitialPoints(It().SubCurves.get()));
    EXPECT_EQ("centro de gravedad", *BodyRecord(It(), 3)->Texts[kNameText]);
    EXPECT_EQ(0, OriginFlag(It()));
    EXPECT_EQ(p.x, Slot(It(), kPos0, 1).x);
}

TEST_F(NBodyWindow, TheDialogsButtonsFollowTheBodyCountAndTheSelection) {
    bool deleteOnBody = false, deleteOnCentre = true, newAtEleven = true, deleteAtTwo = true;
    driver.Expect("EQUA219")
        .Do([&](TDialog& d) {
            deleteOnBody = d.IsItemEnabled(52);
            d.SetSelIndex(295, 3);
            static_cast<TBodyDlg&>(d).EvControlNotify(295, TNotify::SelectionChanged);
            deleteOnCentre = d.IsItemEnabled(52);
            for (int k = 0; k < 8; ++k) d.PressButton(791);
            newAtEleven = d.IsItemEnabled(791);
            d.PressButton(791);  // refused
        })
        .Press(IDCANCEL);
    w.EditEntry(0);
    EXPECT_TRUE(deleteOnBody);
    EXPECT_FALSE(deleteOnCentre);
    EXPECT_FALSE(newAtEleven);
    driver.Expect("EQUA219")
        .Do([&](TDialog& d) {
            d.PressButton(52);
            deleteAtTwo = d.IsItemEnabled(52);
        })
        .Press(IDCANCEL);
    w.EditEntry(0);
    EXPECT_FALSE(deleteAtTwo);
    EXPECT_EQ(3, BodyCount(It()));
}

TEST_F(NBodyWindow, DeletingTheMiddleBodySimulatesTheOtherTwoWithTheirOwnState) {
    const Vec3 last = Slot(It(), kPos0, 2);
    driver.Expect("EQUA219")
        .Do([](TDialog& d) {
            d.SetSelIndex(295, 1);
            static_cast<TBodyDlg&>(d).EvControlNotify(295, TNotify::SelectionChanged);
            d.PressButton(52);
        })
        .SetText(220, "10")
        .Press(IDOK);
    w.EditEntry(0);
    ASSERT_TRUE(driver.AllUsed());
    EXPECT_EQ(2, BodyCount(It()));
    EXPECT_EQ(last.x, Slot(It(), kPos0, 1).x);
    EXPECT_EQ(last.x, BodyRecord(It(), 1)->Start.x);
    EXPECT_EQ(10, Positions(It()));
    EXPECT_EQ(2, Slot(It(), kMass, 2).x);  // the total of the two
    Scene();
    EXPECT_EQ(10, DrawnCount(It()));
}

// "Borrar cuerpo" moves the centre of gravity up with the bodies, so that "Nuevo cuerpo" right
// after it starts the new body at the centre, not on the body before it.
TEST_F(NBodyWindow, ANewBodyAfterADeletedOneStartsAtTheCentreOfGravity) {
    const Vec3 centre = Slot(It(), kPos0, 3);
    const Real total = Slot(It(), kMass, 3).x;
    const Vec3 last = Slot(It(), kPos0, 2);
    ASSERT_NE(last.x, centre.x);
    driver.Expect("EQUA219")
        .Do([](TDialog& d) {
            d.SetSelIndex(295, 1);
            static_cast<TBodyDlg&>(d).EvControlNotify(295, TNotify::SelectionChanged);
            d.PressButton(52);
            d.PressButton(791);
        })
        .Press(IDOK);
    w.EditEntry(0);
    ASSERT_TRUE(driver.AllUsed());
    ASSERT_EQ(3, BodyCount(It()));
    EXPECT_EQ(last.x, BodyRecord(It(), 1)->Start.x);
    // (as the dialog shows them and reads them back on "ok")
    for (const Vec3& p : {Slot(It(), kPos0, 2), BodyRecord(It(), 2)->Start}) {
        EXPECT_NEAR(double(centre.x), double(p.x), 1e-12);
        EXPECT_NEAR(double(centre.y), double(p.y), 1e-12);
    }
    EXPECT_NEAR(double(total), double(Slot(It(), kMass, 2).x), 1e-12);
}

TEST_F(NBodyWindow, ANewBodyWithItsMassAndPositionAndTheCurrentStateNotTaken) {
    Positions(It()) = 5;
    Scene();  // a current state
    const Vec3 current = Slot(It(), kPos, 0);
    driver.Expect("EQUA219")
        .Do([](TDialog& d) { d.PressButton(791); })
        .SetText(217, "5")
        .SetText(211, "1.5")
        .SetText(212, "-0.5")
        .Press(IDOK);
    w.EditEntry(0);
    ASSERT_EQ(4, BodyCount(It()));
    EXPECT_EQ(5, Slot(It(), kMass, 3).x);
    EXPECT_EQ(1.5L, Slot(It(), kPos0, 3).x);
    EXPECT_EQ(-0.5L, BodyRecord(It(), 3)->Start.y);
    EXPECT_EQ(8, Slot(It(), kMass, 4).x);
    EXPECT_EQ("cuerpo 3", *BodyRecord(It(), 3)->Texts[kNameText]);

    // "actual": the position typed is not taken; the name and mass are.
    const Vec3 p0 = Slot(It(), kPos0, 0);
    driver.Expect("EQUA219")
        .Do([](TDialog& d) {
            d.SetCheck(251, 0);
            d.SetCheck(252, 1);
        })
        .SetText(211, "9")
        .SetText(222, "sol")
        .SetText(217, "7")
        .Press(IDOK);
    w.EditEntry(0);
    EXPECT_EQ(p0.x, Slot(It(), kPos0, 0).x);
    EXPECT_EQ("sol", *BodyRecord(It(), 0)->Texts[kNameText]);
    EXPECT_EQ(7, Slot(It(), kMass, 0).x);
    (void)current;
}

TEST_F(NBodyWindow, TheOriginIsMarkedAndBadCountsKeepTheDialogOpen) {
    driver.Expect("EQUA219")
        .Do([](TDialog& d) {
            d.SetSelIndex(295, 2);
            static_cast<TBodyDlg&>(d).EvControlNotify(295, TNotify::SelectionChanged);
            d.PressButton(880);
        })
        .SetText(218, "0")
        .Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    driver.Expect("EQUA219").SetText(218, "1").SetText(224, "0").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    driver.Expect("EQUA219").SetText(224, "50").Press(IDOK);
    w.EditEntry(0);
    ASSERT_TRUE(driver.AllUsed());
    EXPECT_EQ(1, OriginFlag(It()));
    EXPECT_EQ(2, OriginBody(It()));
    EXPECT_EQ(50, Calculations(It()));
    EXPECT_EQ(Real(0.002L) / 50, StepSize(It()));
    driver.Expect("EQUA219").Press(IDCANCEL);
    w.EditEntry(0);
    const TShownDialog* d = driver.LastShown("EQUA219");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("cuerpo 2 *", d->lists.at(295).at(2));
}

TEST_F(NBodyWindow, CalculationsBeyondTheMostKeepTheDialogOpen) {
    driver.Expect("EQUA219").SetText(224, "1000000000").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    driver.Expect("EQUA219").SetText(224, "100001").Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    driver.Expect("EQUA219").SetText(224, "100000").Press(IDOK);
    w.EditEntry(0);
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ(100000, Calculations(It()));
    EXPECT_EQ(Real(0.002L) / 100000, StepSize(It()));
}

// "dibujar" with a value the dialog cannot take says why, and the dialog stays open with what
// was typed; the value mended, "dibujar" takes it.
TEST_F(NBodyWindow, AValueTheDialogCannotTakeIsToldAndTheDialogWaitsForItsMend) {
    const struct {
        int id;
        const char* typed;
        const char* message;
        const char* mended;
    } cases[] = {
        {224, "100001", "fuera de l\xEDmites", "40"},  {224, "0", "fuera de l\xEDmites", "40"},
        {224, "-3", "fuera de l\xEDmites", "40"},      {224, "0.4", "fuera de l\xEDmites", "40"},
        {224, "doce", "no entiendo", "40"},            {224, "", "no entiendo", "40"},
        {224, "40 50", "no entiendo", "40"},           {218, "0", "fuera de l\xEDmites", "2"},
        {218, "-1", "fuera de l\xEDmites", "2"},       {218, "G", "no entiendo", "2"},
        {219, "1e-17", "fuera de l\xEDmites", "0.5"},  {219, "-0.5", "fuera de l\xEDmites", "0.5"},
        {219, "medio", "no entiendo", "0.5"},          {220, "0", "fuera de l\xEDmites", "30"},
        {220, "-30", "fuera de l\xEDmites", "30"},     {220, "x", "no entiendo", "30"},
        {223, "0", "fuera de l\xEDmites", "5"},        {223, "101", "fuera de l\xEDmites", "5"},
        {223, "punto", "no entiendo", "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        const Real calculations = Calculations(It()), g = Gravity(It()), interval = Interval(It());
        const Real positions = Positions(It());
        const int pointSize = PointSize(It());
        TDialogDriver cased;
        std::string kept;
        cased.Expect("EQUA219").SetText(c.id, c.typed).Press(IDOK);
        cased.Expect("OKMBOX").Press(IDOK);
        cased.Expect("EQUA219").Do([&](TDialog& d) { kept = d.GetItemText(c.id); }).Press(IDCANCEL);
        w.EditEntry(0);
        EXPECT_TRUE(cased.AllUsed());
        ASSERT_NE(nullptr, cased.LastShown("OKMBOX"));
        EXPECT_EQ(c.message, cased.LastShown("OKMBOX")->texts.at(231));
        EXPECT_EQ(c.typed, kept) << "the dialog stayed open with the text typed";
        EXPECT_EQ(calculations, Calculations(It()));
        EXPECT_EQ(g, Gravity(It()));
        EXPECT_EQ(interval, Interval(It()));
        EXPECT_EQ(positions, Positions(It()));
        EXPECT_EQ(pointSize, PointSize(It()));
        EXPECT_TRUE(cased.Unexpected().empty());
        // Mended after the message, "dibujar" takes it.
        TDialogDriver mend;
        mend.Expect("EQUA219").SetText(c.id, c.typed).Press(IDOK);
        mend.Expect("OKMBOX").Press(IDOK);
        mend.Expect("EQUA219").SetText(c.id, c.mended).Press(IDOK);
        w.EditEntry(0);
        EXPECT_TRUE(mend.AllUsed());
        EXPECT_EQ(IDOK, mend.LastShown("EQUA219")->result);
        EXPECT_EQ(TextToLongDouble(c.mended), c.id == 224   ? Calculations(It())
                                              : c.id == 218 ? Gravity(It())
                                              : c.id == 219 ? Interval(It())
                                              : c.id == 223 ? Real(PointSize(It()))
                                                            : Positions(It()));
    }
}

// A number longer than its edit shows its start, sign and first digits, as it was typed: the
// left part of the edit looks as it does with the number's first characters alone.
TEST_F(NBodyWindow, TheNumberEditsShowTheStartOfNumbersLongerThanThem) {
    Slot(It(), kPos0, 0) = {-1.2345678901234567L, -0.98765432109876543L, 0};
    Slot(It(), kVel0, 0) = {-0.31415926535897932L, 7.7777777777777777L, 0};
    Slot(It(), kMass, 0).x = 1.5L;
    int checked = 0;
    driver.Expect("EQUA219")
        .Do([&](TDialog& d) {
            for (int id : {211, 212, 214, 215, 217, 218, 219}) {
                SCOPED_TRACE(id);
                const QString text = QString::fromStdString(d.GetItemText(id));
                QLineEdit* edit = nullptr;
                for (QLineEdit* e : d.Widget()->findChildren<QLineEdit*>())
                    if (e->text() == text) edit = e;
                ASSERT_NE(nullptr, edit);
                ASSERT_GT(edit->fontMetrics().horizontalAdvance(text), edit->width()) << text.toStdString();
                QLineEdit start(edit->parentWidget());
                start.setGeometry(edit->geometry());
                start.setText(text.left(3));
                const QImage shown = edit->grab().toImage();
                const QImage expected = start.grab().toImage();
                ASSERT_EQ(expected.size(), shown.size());
                // The frame and the first two characters.
                const int columns = edit->fontMetrics().horizontalAdvance(text.left(2));
                int differing = 0;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < columns; ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
                EXPECT_EQ(0, differing) << text.toStdString();
                ++checked;
            }
        })
        .Press(IDCANCEL);
    w.EditEntry(0);
    EXPECT_EQ(7, checked);
}

// "color" of the body dialog shows the colour window in front, and a click on a cell gives the
// body its colour while the dialog waits. Back in the dialog, another body selected turns the
// colour window to that body's colour where it stands: the dialog stays the window the user works
// in, and a click in the colour window then colours the other body.
TEST(NBodyColour, ColorShowsTheColourWindowInFrontAndAnotherBodyTurnsItWithoutTakingTheDialogsPlace) {
    test::InstalledCompanions companions;
    test::ShownWindow<TTestXWin> shown;
    TTestXWin& w = shown.w;
    auto* colour = dynamic_cast<TColWin*>(w.ColourWindow());
    ASSERT_NE(nullptr, colour);
    const auto click = [&](int index) {
        const int cw = colour->CellWidth(), ch = colour->CellHeight();
        test::ClickDrawingArea(*colour, TPoint(((index - 1) % 6 + 1) * cw + cw / 2, ((index - 1) / 6 + 3) * ch + ch / 2));
        return BodyRecord(w.Item(0), 0)->Pen.Colour * 100 + BodyRecord(w.Item(0), 1)->Pen.Colour;
    };
    bool inFront = false, dialogKept = false, followed = false;
    int afterFirst = -1, afterSecond = -1;
    ASSERT_TRUE(test::WhileItsDialogWaits([&] { w.EditEntry(0); }, [&](TDialog& d) {
        EXPECT_EQ("EQUA219", d.TemplateName());
        d.SetSelIndex(295, 0);
        static_cast<TBodyDlg&>(d).EvControlNotify(295, TNotify::SelectionChanged);
        d.PressButton(208);
        ProcessPendingEvents();
        inFront = colour->IsVisible() && test::IsActiveWindow(*colour);
        afterFirst = click(37);
        d.Widget()->activateWindow();
        ProcessPendingEvents();
        d.SetSelIndex(295, 1);
        static_cast<TBodyDlg&>(d).EvControlNotify(295, TNotify::SelectionChanged);
        ProcessPendingEvents();
        dialogKept = test::IsActiveWindow(d) && colour->IsVisible();
        followed = colour->TargetIndex() == BodyRecord(w.Item(0), 1)->Pen.Colour;
        afterSecond = click(38);
    }));
    EXPECT_TRUE(inFront) << "the colour window is the window in front, the one the user works in";
    EXPECT_EQ(37, afterFirst / 100) << "the click gave the first body its colour";
    EXPECT_TRUE(dialogKept) << "turning the colour window to another body left the dialog in front";
    EXPECT_TRUE(followed);
    EXPECT_EQ(3738, afterSecond) << "the click gave the second body its colour";
}

// A body's mass or pen width (or, with "inicial", its position or velocity) that the dialog
// cannot take is told, with "dibujar" as with another body chosen in the list: the dialog stays
// open on that body with the text typed, and the body keeps its values; mended, "dibujar" takes
// it.
TEST_F(NBodyWindow, ABodysValueTheDialogCannotTakeIsToldAndTheDialogStaysOnThatBody) {
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {217, "abc", "no entiendo"},          {217, "", "no entiendo"},
        {217, "2 kg", "no entiendo"},         {217, "0", "fuera de l\xEDmites"},
        {217, "-3", "fuera de l\xEDmites"},   {217, "1e-17", "fuera de l\xEDmites"},
        {211, "x", "no entiendo"},            {215, "uno", "no entiendo"},
        {221, "ancho", "no entiendo"},        {221, "0", "fuera de l\xEDmites"},
        {221, "-2", "fuera de l\xEDmites"},
    };
    const auto bodyZero = [&] {
        return std::vector<Real>{Slot(It(), kMass, 0).x, Slot(It(), kPos0, 0).x, Slot(It(), kVel0, 0).y,
                                 Real(BodyRecord(It(), 0)->Pen.Width)};
    };
    for (const bool otherBody : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(otherBody ? "another body, " : "dibujar, ") + std::to_string(c.id) + " " + c.typed);
            const std::vector<Real> kept = bodyZero();
            TDialogDriver cased;
            std::string shownText;
            int shownLine = -1;
            const auto look = [&](TDialog& d) {
                shownText = d.GetItemText(c.id);
                shownLine = d.GetSelIndex(295);
            };
            cased.Expect("OKMBOX").Press(IDOK);
            if (otherBody) {
                cased.Expect("EQUA219").SetText(c.id, c.typed).Select(295, 1).Do(look).Press(IDCANCEL);
            } else {
                cased.Expect("EQUA219").SetText(c.id, c.typed).Press(IDOK);
                cased.Expect("EQUA219").Do(look).Press(IDCANCEL);
            }
            w.EditEntry(0);
            EXPECT_TRUE(cased.AllUsed());
            EXPECT_TRUE(cased.Unexpected().empty());
            ASSERT_NE(nullptr, cased.LastShown("OKMBOX"));
            EXPECT_EQ(c.message, cased.LastShown("OKMBOX")->texts.at(231));
            EXPECT_EQ(c.typed, shownText) << "the dialog stayed open with the text typed";
            EXPECT_EQ(0, shownLine) << "on the body typed into";
            EXPECT_EQ(kept, bodyZero());
            if (otherBody) continue;
            // Mended after the message, "dibujar" takes it.
            TDialogDriver mend;
            mend.Expect("EQUA219").SetText(c.id, c.typed).Press(IDOK);
            mend.Expect("OKMBOX").Press(IDOK);
            mend.Expect("EQUA219").SetText(c.id, c.id == 221 ? "3" : "2.5").Press(IDOK);
            w.EditEntry(0);
            EXPECT_TRUE(mend.AllUsed());
            EXPECT_EQ(IDOK, mend.LastShown("EQUA219")->result);
            EXPECT_EQ(c.id == 221 ? 3 : 2.5L, c.id == 217   ? Slot(It(), kMass, 0).x
                                              : c.id == 211 ? Slot(It(), kPos0, 0).x
                                              : c.id == 215 ? Slot(It(), kVel0, 0).y
                                                            : Real(BodyRecord(It(), 0)->Pen.Width));
        }
    }
}

// Through the inventory's "editar", a number past what the run computes with (e^5000 in size, or
// past the 80-bit real), a fraction in a whole-number field or a pen width past the body record's
// is told at "dibujar": the dialog stays on the body typed into, with the text typed, and the
// system and the paths the window draws stay as they were.
TEST_F(NBodyWindow, ANumberPastTheRunsOrAFractionInAWholeNumberFieldIsToldAndThePathsStay) {
    const char* const outOfLimits = "fuera de l\xEDmites";
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {217, "1e5000", outOfLimits},  {217, "1e2200", outOfLimits}, {211, "-1e5000", outOfLimits},
        {212, "7e4931", outOfLimits},  {215, "1e4932", outOfLimits}, {218, "1e4930", outOfLimits},
        {219, "1e3000", outOfLimits},  {220, "1e5000", outOfLimits}, {224, "1e5000", outOfLimits},
        {221, "2.5", "no entiendo"},   {221, "40000", outOfLimits},  {223, "7.9", "no entiendo"},
        {223, "5 px", "no entiendo"},
    };
    // Body 1 where the dialog shows it exactly: "dibujar" reads the body shown before the rest.
    Slot(It(), kPos0, 1) = {-2.5L, 0.25L, 0};
    Slot(It(), kVel0, 1) = {0.125L, -0.25L, 0};
    Positions(It()) = 40;
    Scene();
    ASSERT_EQ(40, DrawnCount(It()));
    const auto state = [&] {
        return std::vector<Real>{Slot(It(), kMass, 1).x, Slot(It(), kPos0, 1).x, Slot(It(), kPos0, 1).y,
                                 Slot(It(), kVel0, 1).x, Slot(It(), kVel0, 1).y, Real(BodyRecord(It(), 1)->Pen.Width),
                                 Real(PointSize(It())), Gravity(It()), Interval(It()), Positions(It()),
                                 Calculations(It()), DrawnCount(It())};
    };
    const std::vector<Real> before = state();
    const Vec3 end = End(1);
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    auto* inventory = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    ASSERT_NE(nullptr, inventory);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        test::SelectRows(*inventory, {0});
        TDialogDriver typed;
        std::string shownText;
        int shownLine = -1;
        std::vector<Real> whileOpen;
        typed.Expect("EQUA219").Select(295, 1).SetText(c.id, c.typed).Press(IDOK);
        typed.Expect("OKMBOX").Press(IDOK);
        typed.Expect("EQUA219")
            .Do([&](TDialog& d) {
                shownText = d.GetItemText(c.id);
                shownLine = d.GetSelIndex(295);
                whileOpen = state();
            })
            .Press(IDCANCEL);
        inventory->PressButton(kInventoryEdit);
        EXPECT_TRUE(typed.AllUsed());
        EXPECT_TRUE(typed.Unexpected().empty());
        const TShownDialog* box = typed.LastShown("OKMBOX");
        EXPECT_EQ(c.message, box ? box->texts.at(231) : std::string("(no message)"));
        EXPECT_EQ(c.typed, shownText) << "the dialog stayed open with the text typed";
        EXPECT_EQ(1, shownLine) << "on the body typed into";
        EXPECT_EQ(before, whileOpen) << "the refused \"dibujar\" kept the system as it was";
        Scene();
        EXPECT_EQ(before, state());
        EXPECT_EQ(0, std::memcmp(&end.x, &End(1).x, 10)) << "the same paths are drawn";
    }
}

// The dialog shows the positions the window drew: "dibujar" as it stands draws that path again.
TEST_F(NBodyWindow, TheDialogShowsThePositionsOfTheLastRun) {
    loop.keys = {0, 0, 0, 'S'};
    Scene();
    ASSERT_EQ(4, DrawnCount(It()));
    driver.Expect("EQUA219").Press(IDCANCEL);
    w.EditEntry(0);
    ASSERT_NE(nullptr, driver.LastShown("EQUA219"));
    EXPECT_EQ("4", driver.LastShown("EQUA219")->texts.at(220));
    EXPECT_EQ(2147483647, Positions(It()));
    driver.Expect("EQUA219").Press(IDOK);
    w.EditEntry(0);
    EXPECT_EQ(4, Positions(It()));
    loop.keys.clear();
    Scene();
    EXPECT_EQ(4, DrawnCount(It()));
    // Before any run it shows the count asked for.
    Positions(It()) = 30;
    DrawnCount(It()) = -1;
    driver.Expect("EQUA219").Press(IDCANCEL);
    w.EditEntry(0);
    EXPECT_EQ("30", driver.LastShown("EQUA219")->texts.at(220));
}

TEST_F(NBodyWindow, ClearShowsNoPathUntilDibujarRestoresTheCountTyped) {
    Positions(It()) = 6;
    driver.Expect("EQUA219").Do([](TDialog& d) { d.PressButton(871); }).Press(IDOK);
    w.EditEntry(0);
    EXPECT_EQ(6, Positions(It()));
    Scene();
    EXPECT_EQ(6, DrawnCount(It()));
}

// ---- files ----

TEST_F(NBodyWindow, ASavedSystemComesBackAndADamagedOneIsRefusedWithTheReadersMessage) {
    test::TempDir dir;
    const std::string path = dir.file("planetas.kx2");
    *BodyRecord(It(), 1)->Texts[kNameText] = "luna";
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    const Vec3 v = Slot(It(), kVel0, 2);
    {
        TTestXWin other;
        other.loop.budget = 3;
        other.SetStartupFileName(path);
        other.Create();
        ASSERT_EQ(0, other.LastIndex());
        EXPECT_EQ(3, BodyCount(other.Item(0)));
        EXPECT_EQ(v.x, Slot(other.Item(0), kVel0, 2).x);
        EXPECT_EQ(4, CountInitialPoints(other.Item(0).SubCurves.get()));
        ASSERT_NE(nullptr, BodyRecord(other.Item(0), 1));
        EXPECT_EQ("luna", BodyRecord(other.Item(0), 1)->Texts[kNameText].value_or("?"));
        other.Destroy();
    }
    // Twelve bodies: the reader's message, and nothing is simulated.
    It().Option8 = 12;
    const std::string damaged = dir.file("da\xC3\xB1" "ado.kx2");  // a file name: UTF-8
    driver.Expect("FILESAVE").SetText(kFileNameField, damaged).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    It().Option8 = 3;
    driver.Expect("OKMBOX").Press(IDOK);
    {
        TTestXWin other;
        other.loop.budget = 3;
        other.SetStartupFileName(damaged);
        other.Create();
        ASSERT_NE(nullptr, driver.LastShown("OKMBOX"));
        EXPECT_EQ(res::LoadString(411), driver.LastShown("OKMBOX")->texts.at(231));
        EXPECT_EQ(0, other.Item(0).Shown);
        other.Destroy();
    }
}

}  // namespace
}  // namespace marlith
