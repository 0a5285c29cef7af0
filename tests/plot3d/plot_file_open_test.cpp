// The plot-file corpus (the fuzz target's seeds and the inputs kept from its runs and from use)
// opened and drawn through the 3D window's own open path, and documents that ask for a watched
// drawing opened by "Abrir" as a user opens them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/core/level_curves.h"
#include "analysis/ivp_dialogs.h"
#include "document/loop_environment.h"
#include "formula/core/constants.h"
#include "formula/core/formula_engine.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "plot3d/core/item_geometry.h"
#include "plot3d/plot3_win.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/document/plot_file_fuzz/window_replay.h"
#include "tests/plot3d/plot3_test_window.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/test_paths.h"
// Reads the screen with Qt: after the program's headers.
#include "tests/document/screen_at_pauses.h"
#include "tests/document/core/family_item.h"

#include <QApplication>
#include <QKeyEvent>

namespace marlith {
namespace {

TEST(PlotFileCorpusIn3DWindow, EveryInputOpensOrIsRefusedAndDraws) {
    RegisterPlot3Window();
    int opened = 0;
    test::OpenAndDrawCorpus(403, ".kx3", opened);
    EXPECT_GT(opened, 0);
}

// A surface whose long level search is asked for and finds no sign change in its box: the first
// drawing searches to the end of its budget, once, though the key poll lets a paint of the
// window through meanwhile.
TEST(PlotFileCorpusIn3DWindow, AFileAskingForALongLevelSearchOpensAndDrawsWithinASecond) {
    RegisterPlot3Window();
    int opened = 0;
    test::OpenAndDrawCorpus(403, ".kx3", opened, 1, "regress-slow-open-8");
    EXPECT_EQ(1, opened);
}

// ---- documents that ask for a watched drawing ----

using test::Display;
using test::TestPlot3Win;

// The longest watch delay the initial-value dialogs take (a longer number typed is held to it,
// and so is a larger one stored in a file).
constexpr std::int32_t kLongestDelay = std::numeric_limits<std::int32_t>::max();

// The program's loop environment with its pauses noted instead of waited.
class NotedPauses : public TLoopEnvironment {
public:
    void Sleep(std::chrono::microseconds d) override {
        ++pauses;
        paused += d;
    }
    int pauses = 0;
    std::chrono::microseconds paused{0};
};

int Records(const PlotItem& it) {
    int n = 0;
    for (const InitialPoint* r = it.SubCurves.get(); r; r = r->Next) ++n;
    return n;
}

// Pixels of what the window shows that item 0's traced pieces account for: the picture as shown
// against the scene drawn again with the pieces moved far away from everything.
int PixelsOfPieces(TPlot3Win& w) {
    const std::vector<std::uint32_t> shown = Display(w);
    std::vector<std::pair<InitialPoint*, Vec3>> moved;
    for (InitialPoint* r = w.Item(0).SubCurves.get(); r; r = r->Next) {
        moved.push_back({r, r->Start});
        r->Start = Vec3(1e6L, 1e6L, 1e6L);
    }
    w.RedrawSceneNow();
    const int n = test::Differing(shown, Display(w));
    for (auto& [r, start] : moved) r->Start = start;
    w.RedrawSceneNow();
    return n;
}

// The plane z = 0.3x + 0.5 over the example's square, drawn as its mesh lines two by two so that
// its level z = 0, the line x = -5/3, crosses the background. "buscar nivel" leaves its search
// watched and long; here the request for a search is still pending when the document is written,
// beside the watch delay given (by default the longest the initial-value dialogs take).
std::string WriteWatchedSearch(const test::TempDir& dir, std::int32_t delay = kLongestDelay) {
    const std::string file = dir.file("vigilado.kx3");
    test::ShownWindow<TestPlot3Win> shown;
    TestPlot3Win& w = shown.w;
    TDialogDriver d;
    d.Expect("EQUA301").SetText(213, "0.3x+0.5").Press(IDOK);
    w.ProcessCommand(kCmExplicitSurface);
    EXPECT_EQ(0, w.LastIndex());
    PlotItem& it = w.Item(0);
    it.MeshT = it.MeshU = 2;
    it.Opt58 = 1;  // drawn slowly: mesh lines, no painted patches
    w.UpdateItemGeometry(0);
    it.Opt55 = it.Opt56 = it.Opt57 = 1;
    w.trajectories.TrajectoryDelay = delay;
    d.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
    EXPECT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    EXPECT_TRUE(d.Unexpected().empty());
    return file;
}

// Each watched step of the search would pause the window, blank, for an hour (the delay in units
// of the program's busy pause): the document is drawn at once instead, unwatched, and its first
// paint shows the level line. Afterwards a search the user asks for is watched again.
TEST(PlotFileOpen3D, AWatchedLevelSearchTheFileAsksForIsDrawnAtOnce) {
    test::TempDir dir;
    const std::string file = WriteWatchedSearch(dir);
    const test::HangGuard guard("opening a document that asks for a watched level search");
    NotedPauses loop;
    test::ShownWindow<TestPlot3Win> shown;
    TestPlot3Win& w = shown.w;
    w.SetLoopEnvironment(&loop);
    TDialogDriver d;
    d.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    const double start = test::ThreadSeconds();
    ASSERT_TRUE(w.ProcessCommand(kCmFileOpen));
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_EQ(1, w.Item(0).Opt56) << "the search is left for the first drawing";
    ProcessPendingEvents();  // the first paint
    EXPECT_LT(test::ThreadSeconds() - start, test::kOpenAndDrawSeconds * test::kReplaySlowdown);
    EXPECT_EQ(0, loop.pauses) << "paused " << loop.paused.count() << " microseconds while opening";
    EXPECT_EQ(kLongestDelay, w.trajectories.TrajectoryDelay);
    EXPECT_EQ(0, w.Item(0).Opt56);
    EXPECT_GE(Records(w.Item(0)), 1);
    EXPECT_GT(PixelsOfPieces(w), 20) << "the level line is shown";
    EXPECT_TRUE(d.Unexpected().empty());

    // The search asked for afterwards, with a short delay: the fake loop notes each slice of a
    // pause without waiting it, and the hour-long pauses would be counted slice by slice.
    w.trajectories.TrajectoryDelay = 1;
    FreeItemSubCurves(w.Item(0));
    w.Item(0).Opt56 = 1;
    w.RedrawSceneNow();
    EXPECT_GE(Records(w.Item(0)), 1);
    EXPECT_GT(loop.pauses, 0) << "the search the user asks for is watched";
}

// A watch delay stored below what the initial-value dialogs take (an integer of at least 1) is
// kept as the file has it: the trajectory tool shows it and "Guardar" writes back the bytes the
// file held. Where it is used, it makes no pause: a watched level search the document asks for
// runs without one.
TEST(PlotFileOpen3D, AStoredWatchDelayBelowOneIsKeptAndMakesNoPause) {
    for (const std::int32_t stored : {-7, 0}) {
        SCOPED_TRACE(stored);
        test::TempDir dir;
        const std::string file = dir.file("retraso.kx3");
        {
            test::ShownWindow<TestPlot3Win> shown;
            TestPlot3Win& w = shown.w;
            TDialogDriver d;
            d.Expect("EQUA310").Press(IDOK);
            d.Expect("AUTOBOXb").Press(IDOK);
            w.ProcessCommand(kCmOdeSystem);
            w.trajectories.TrajectoryDelay = stored;
            d.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
            ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
        }
        test::ShownWindow<TestPlot3Win> shown;
        TestPlot3Win& w = shown.w;
        TDialogDriver d;
        d.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmFileOpen));
        EXPECT_EQ(stored, w.trajectories.TrajectoryDelay);
        ASSERT_TRUE(w.ProcessCommand(kCmTrajectoryTool));
        auto* tool = dynamic_cast<TIvp10Dlg*>(w.toolWindows.TrajectoryTool);
        ASSERT_NE(nullptr, tool);
        EXPECT_EQ(std::to_string(stored), tool->GetItemText(kIvpDelay));
        const std::string bytes = test::ReadText(file);
        ASSERT_TRUE(w.ProcessCommand(kCmFileSave));
        EXPECT_TRUE(bytes == test::ReadText(file)) << "the file is written back as it was";
        EXPECT_TRUE(d.Unexpected().empty());

        const test::HangGuard guard("a watched level search with a watch delay below 1");
        const std::string watched = WriteWatchedSearch(dir, stored);
        test::ShownWindow<TestPlot3Win> searching;
        NotedPauses loop;
        searching.w.SetLoopEnvironment(&loop);
        d.Expect("FILEOPEN").SetText(kFileNameField, watched).Press(IDOK);
        ASSERT_TRUE(searching.w.ProcessCommand(kCmFileOpen));
        ProcessPendingEvents();  // the first paint, unwatched
        ASSERT_EQ(stored, searching.w.trajectories.TrajectoryDelay);
        FreeItemSubCurves(searching.w.Item(0));
        searching.w.Item(0).Opt56 = 1;
        searching.w.RedrawSceneNow();
        EXPECT_GE(Records(searching.w.Item(0)), 1);
        EXPECT_EQ(0, loop.pauses) << "paused " << loop.paused.count() << " microseconds";
        searching.w.SetLoopEnvironment(nullptr);
    }
}

// The space curve (x(t), y(t), 0) over 0..2pi, shown, as item 0 of an empty window.
PlotItem& AddClosedSpaceCurve(TestPlot3Win& w, const std::string& x, const std::string& y) {
    EXPECT_TRUE(w.AddItem(kItemSpaceCurve, 0, TwoPi, x, y, "0"));
    PlotItem& it = w.Item(0);
    it.Texts[4] = "0;2pi";
    w.CompileItem(0);
    it.RangeTo = Complex(TwoPi, 0);
    it.Shown = 1;
    return it;
}

// The plane z = `z` over the square -1..1, drawn slowly (mesh lines, no painted patches) with
// `lines` + 1 lines each way of `density` samples.
PlotItem& AddSlowPlane(TestPlot3Win& w, const std::string& z, int lines, int density) {
    EXPECT_TRUE(w.AddItem(kItemExplicitSurface, -1, 1, "", "", z));
    w.CompileItem(0);
    PlotItem& it = w.Item(0);
    it.RangeFrom = Complex(-1, -1);
    it.RangeTo = Complex(1, 1);
    it.Opt58 = 1;
    it.MeshT = it.MeshU = decltype(it.MeshT)(lines);
    it.Density1 = it.Density2 = decltype(it.Density1)(density);
    it.Shown = 1;
    return it;
}

// A document holding the animated family of circles (a cos t, a sin t, 0) / 5, a from 1 to 3 in 2
// steps, pausing `pause` units of the busy pause after each.
std::string WriteCircleFamily(const test::TempDir& dir, std::int16_t pause) {
    const std::string file = dir.file("mirar.kx3");
    test::ShownWindow<TestPlot3Win> shown;
    TestPlot3Win& w = shown.w;
    PlotItem& it = AddClosedSpaceCurve(w, "0.2a*cos(t)", "0.2a*sin(t)");
    test::MakeFamily(it, 1, 3, -2);
    it.Count28 = pause;
    w.UpdateItemGeometry(0);
    TDialogDriver d;
    d.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
    EXPECT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    return file;
}

// Opened by "Abrir" in a window on the screen, with pauses of one slice in the script's
// environment: while each member pauses, the screen already shows the circles drawn so far, one
// more at each pause.
TEST(PlotFileOpen3D, EachMemberOfAnAnimatedFamilyIsOnTheScreenDuringItsPause) {
    test::TempDir dir;
    const std::string file = WriteCircleFamily(dir, 10);  // one slice of a pause
    const test::HangGuard guard("an animated family opened and drawn");
    test::ShownWindow<TestPlot3Win> shown;
    TestPlot3Win& w = shown.w;
    TDialogDriver d;
    const std::vector<QImage> shots = test::ScreensWhileOpening(w, d, file);
    ASSERT_EQ(3u, shots.size()) << "one pause after each member";
    const TColor colour = w.PaletteColour(w.EffectiveColourIndex(w.Item(0).Pen.Colour));
    int before = 0;
    for (int pause = 0; pause < 3; ++pause) {
        SCOPED_TRACE(pause);
        const int pixels = test::PixelsIn(shots[std::size_t(pause)], colour);
        EXPECT_GT(pixels, before + 50) << "one more circle on the screen";
        before = pixels;
    }
    EXPECT_TRUE(d.Unexpected().empty());
}


// A document whose surface is sampled while the document is read (a mesh of 37 x 37 points), as
// the launcher opens it by name: the window is on the screen, with S in its title, before the
// first point is computed, and S ends the sampling at its next key poll; the rest of the mesh
// is left without points, and the window draws what was sampled, its drawing ended by the same
// S. A size the user gives the window meanwhile stays.
class TSampledWhileReadWin : public TPlot3Win {
public:
    explicit TSampledWhileReadWin(const std::string& name) : TPlot3Win(nullptr, name) {
        loadSettings = false;
        saveSettings = false;
        SetLoopEnvironment(&keys);
        keys.window = this;
    }
    struct Keys : TLoopEnvironment {
        TPlotWin* window = nullptr;
        int polls = 0;
        bool shownAtFirstPoll = false;
        int widthGiven = 0;
        std::string titleAtFirstPoll;
        int PollKey(TPlotWin&) override {
            if (++polls == 1) {
                shownAtFirstPoll = window->IsVisible();
                titleAtFirstPoll = window->GetCaption();
                // The user makes the window wider meanwhile.
                QWidget* top = window->Widget()->window();
                widthGiven = top->width() + 50;
                top->resize(widthGiven, top->height());
            }
            return polls == 3 ? 'S' : 0;
        }
    } keys;
};

TEST(PlotFileOpen3D, ASurfaceSampledWhileItsDocumentIsReadAnswersSWithTheWindowOnTheScreen) {
    test::TempDir dir;
    const std::string file = dir.file("malla.kx3");
    constexpr int kMesh = 36;
    {
        test::ShownWindow<TestPlot3Win> shown;
        TestPlot3Win& w = shown.w;
        TDialogDriver d;
        d.Expect("EQUA301").SetText(213, "xy").Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmExplicitSurface));
        w.Item(0).MeshT = w.Item(0).MeshU = kMesh;
        w.UpdateItemGeometry(0);
        d.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    }
    const test::HangGuard guard("a document whose surface is sampled while it is read");
    ProgramWindowSlots().Clear();
    WindowMakers().plot3D = [](const std::string& name) -> TOsbWin* { return new TSampledWhileReadWin(name); };
    TPlotFrame frame(nullptr, "Marlith");
    TDialogDriver d;
    RunFrameWindowCommand(frame, 403, file);
    auto* w = dynamic_cast<TSampledWhileReadWin*>(frame.windowSlots[0]);
    ASSERT_NE(nullptr, w);
    ASSERT_EQ(file, w->DocumentName());
    EXPECT_TRUE(w->keys.shownAtFirstPoll);
    EXPECT_EQ("presione S para salir", w->keys.titleAtFirstPoll);
    EXPECT_EQ(w->keys.widthGiven, w->Widget()->window()->width()) << "the window keeps the size the user gave it";
    // Two pieces of the first row were sampled before S; the rest of the mesh has no points.
    const PlotItem& it = w->Item(0);
    int sampled = 0;
    for (int k = 0; k < (kMesh + 1) * (kMesh + 1); ++k) sampled += IsGridPointValid(it, std::size_t(k)) ? 1 : 0;
    EXPECT_GT(sampled, 0);
    EXPECT_LT(sampled, kMesh + 1);
    // The first drawing, part of the same opening, is ended by that S at once: the window shows
    // what was sampled, without sampling again or taking another key.
    const int polls = w->keys.polls;
    for (int i = 0; i < 5; ++i) ProcessPendingEvents();
    EXPECT_TRUE(w->LayerValid(0));
    EXPECT_EQ(polls, w->keys.polls);
    EXPECT_EQ("malla", w->GetCaption().substr(0, 5));
    EXPECT_TRUE(d.Unexpected().empty());
    w->SetLoopEnvironment(nullptr);
    w->SetAutoDelete(false);
    w->Destroy();
    delete w;
    ProgramWindowSlots().Clear();
    RegisterPlot3Window();
}

// The family pausing longer than the family dialog lets anyone type (the field holds up to
// 32767): the document keeps the pause as the file has it, and each of the three members pauses
// no longer than the dialog takes, 32750 units of the busy pause (100 microseconds each in the
// script's environment); "Guardar" writes back the bytes the file held.
TEST(PlotFileOpen3D, AFamilyPauseBeyondTheDialogsLimitIsKeptAndHeldWhereItPauses) {
    test::TempDir dir;
    const std::string file = WriteCircleFamily(dir, 32767);
    const std::string bytes = test::ReadText(file);
    const test::HangGuard guard("a slow animated family opened and drawn");
    test::ShownWindow<TestPlot3Win> shown;
    TestPlot3Win& w = shown.w;
    test::TScriptedLoop loop;
    w.SetLoopEnvironment(&loop);
    TDialogDriver d;
    d.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileOpen));
    ProcessPendingEvents();  // the first paint
    w.UpdateWindow();
    w.SetLoopEnvironment(nullptr);
    EXPECT_EQ(std::chrono::microseconds(3 * 3'275'000), loop.slept());
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_EQ(32767, w.Item(0).Count28);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSave));
    EXPECT_TRUE(bytes == test::ReadText(file)) << "the file is written back as it was";
    EXPECT_TRUE(d.Unexpected().empty());
}

// ---- long drawings and S ----

// A document opened through "Abrir" in a window on the screen and drawn there, the window's keys
// scripted: S at the poll `stopAt`, or with 0 after `bound` polls. With the program's own key
// polls (test::TStepsAtPolls), S is typed right after the poll `stopAt`.
template <class W = TestPlot3Win, class Keys = test::TScriptedLoop>
struct OpenedWithKeys {
    OpenedWithKeys(const std::string& file, int stopAt, int bound = 0) {
        if constexpr (std::is_same_v<Keys, test::TStepsAtPolls>) {
            keys.typeAfter = stopAt;
        } else {
            keys.keys.assign(std::size_t(stopAt > 0 ? stopAt - 1 : bound), 0);
            keys.afterLast = stopAt > 0 || bound > 0 ? kStopKey : 0;
        }
        w.SetLoopEnvironment(&keys);
        d.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
        const double start = test::ThreadSeconds();
        opened = w.ProcessCommand(kCmFileOpen);
        ProcessPendingEvents();
        w.UpdateWindow();
        seconds = test::ThreadSeconds() - start;
    }
    ~OpenedWithKeys() { w.SetLoopEnvironment(nullptr); }
    // The pixels of the picture in the colour of item 0.
    long PixelsOfFirstItem() {
        const std::uint32_t colour = w.PaletteColour(w.EffectiveColourIndex(w.Item(0).Pen.Colour)).value;
        const std::vector<std::uint32_t> screen = Display(w);
        return long(std::count(screen.begin(), screen.end(), colour));
    }

    test::ShownWindow<W> shown;
    W& w = shown.w;
    Keys keys;
    TDialogDriver d;
    bool opened = false;
    double seconds = 0;
};

// Saves a document of one item, made by `make` in a fresh window.
std::string WriteDocument(const test::TempDir& dir, const std::string& name, const std::function<void(TestPlot3Win&)>& make) {
    const std::string file = dir.file(name);
    test::ShownWindow<TestPlot3Win> shown;
    make(shown.w);
    TDialogDriver d;
    d.Expect("FILESAVE").SetText(kFileNameField, file).Press(IDOK);
    EXPECT_TRUE(shown.w.ProcessCommand(kCmFileSaveAs));
    return file;
}

// Drawings that run a formula at each of the samples the entry dialog lets a user ask for, each
// sample followed by a key: opened and drawn through "Abrir", S pressed at the 100th key ends the
// drawing there, with less than a tenth of the picture on the screen.
TEST(PlotFileOpen3D, DenseDrawingsTheDialogTakesStopAtSAfterAnySample) {
    const struct {
        const char* what;
        std::function<void(TestPlot3Win&)> make;
        int samples;  // at least, over the whole drawing
    } cases[] = {
        {"the unit circle as a space curve of 32000 samples",
         [](TestPlot3Win& w) {
             PlotItem& it = AddClosedSpaceCurve(w, "cos(t)", "sin(t)");
             it.Density1 = 32000;
             w.UpdateItemGeometry(0);
         },
         32001},
        {"the plane z = x/2 as 2 + 2 mesh lines of 32000 samples",
         [](TestPlot3Win& w) {
             AddSlowPlane(w, "x/2", 1, 32000);
             w.UpdateItemGeometry(0);
         },
         4 * 32001},
        {"the direction field of a 3D system, 21 x 21 x 21 arrows",
         [](TestPlot3Win& w) {
             EXPECT_TRUE(w.AddItem(kItemOdeSystem3D, 0, 1, "1", "0", "0"));
             w.CompileItem(0);
             PlotItem& it = w.Item(0);
             it.BoxMin = {0, 0, 0};
             it.BoxMax = {4, 2, 2};
             it.FieldType = 2;  // shown
             it.FieldDensity = 20;
             it.FieldLength = 15;
             it.Mode32 = 0;
             it.SubKind = it.Pen.Colour;  // the arrows' colour
             it.Shown = 1;
         },
         21 * 21 * 21},
        {"the box behind the plane z = x/2 + sum(0, n, 1, 1), each sample's sight line walked in 32767 steps",
         [](TestPlot3Win& w) {
             AddSlowPlane(w, "x/2+sum(0,n,1,1)", 1, 2);
             w.viewSpin.SightSteps = 32767;  // the most the sight dialog takes
             w.UpdateItemGeometry(0);
         },
         32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string file = WriteDocument(dir, "densa.kx3", c.make);
        const test::HangGuard guard("a dense drawing opened and drawn");
        long whole = 0;
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(stop);
            OpenedWithKeys o(file, stop ? 100 : 0);
            ASSERT_TRUE(o.opened);
            ASSERT_EQ(0, o.w.LastIndex());
            const long pixels = o.PixelsOfFirstItem();
            if (stop) {
                // The hundredth, then the first of the axes, which the scene draws after a stop
                // (none where the S went to a sight line's walk: the scene then knows it).
                EXPECT_LE(100, o.keys.polls);
                EXPECT_GE(100 + 1, o.keys.polls);
                EXPECT_LT(10 * pixels, whole);
            } else {
                // The axes take a few hundred more.
                EXPECT_LT(c.samples, o.keys.polls);
                EXPECT_LT(500, pixels);
                whole = pixels;
            }
            EXPECT_TRUE(o.d.Unexpected().empty());
        }
    }
}

// The mesh lines of a surface whose formula integrates in 1000 steps at each run (2001 loop
// steps), opened through "Abrir": a key is taken after each run (at most two runs between two
// keys, counted in the formulas' loop steps), so S typed while the document is sampled and drawn,
// just after the key that most steps followed, ends it at the next key, at most two runs later,
// with less than half of the picture on the screen.
TEST(PlotFileOpen3D, MeshLinesOfACostlyFormulaTakeAKeyAfterEachRunAndEndAtSWithinTwoRuns) {
    constexpr std::int64_t kStepsOfARun = 2 * 1000 + 1;
    test::TempDir dir;
    const std::string file = WriteDocument(dir, "costosa.kx3", [](TestPlot3Win& w) {
        AddSlowPlane(w, "x/2+intu(sin(u+x),0,1,1000)/1000", 1, 100);
        w.UpdateItemGeometry(0);
    });
    const test::HangGuard guard("the mesh lines of a costly surface opened and drawn");
    int typeAfter = 0;
    long whole = 0;
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        OpenedWithKeys<TestPlot3Win, test::TStepsAtPolls> o(file, typeAfter);
        ASSERT_TRUE(o.opened);
        ClearPolledInput();
        const long pixels = o.PixelsOfFirstItem();
        if (!stop) {
            // Four lines of 101 samples, a key after each.
            ASSERT_LT(4u * 101, o.keys.steps.size());
            const auto [most, after] = o.keys.LargestGap();
            EXPECT_LE(most, 2 * kStepsOfARun) << "after key " << after;
            typeAfter = after;
            whole = pixels;
            continue;
        }
        ASSERT_LT(typeAfter, int(o.keys.steps.size()));
        EXPECT_LE(FormulaEngine::LoopStepsTaken() - o.keys.steps[std::size_t(typeAfter - 1)], 2 * kStepsOfARun);
        EXPECT_LT(2 * pixels, whole);
        EXPECT_TRUE(o.d.Unexpected().empty());
    }
}

// The unit circle as an intrinsic curve of 62832 steps, each a key when the window traces it:
// opened through "Abrir", S at the third key ends the trace of its box (the box frames the three
// steps traced, and the drawing that follows ends at once); without S the box frames the circle.
TEST(PlotFileOpen3D, SEndsTheTraceOfAnIntrinsicCurvesBoxAsItsDocumentIsRead) {
    test::TempDir dir;
    const std::string file =
        WriteDocument(dir, "intrinseca.kx3", [](TestPlot3Win& w) { test::AddIntrinsicCircle(w, "1", 10000); });
    const test::HangGuard guard("an intrinsic curve of many steps opened and drawn");
    for (const int stopAt : {0, 3}) {
        SCOPED_TRACE(stopAt);
        OpenedWithKeys o(file, stopAt);
        ASSERT_TRUE(o.opened);
        ASSERT_EQ(0, o.w.LastIndex());
        const PlotItem& it = o.w.Item(0);
        if (stopAt > 0) {
            // Then the first of the axes, which the scene draws after a stop.
            EXPECT_GE(stopAt + 1, o.keys.polls);
            EXPECT_GT(1e-3, double(it.BoxMax.x));
            EXPECT_GT(1e-3, double(it.BoxMax.y));
        } else {
            // A key at each step of the box's trace and of the drawing's.
            EXPECT_LT(2 * 62832, o.keys.polls);
            EXPECT_NEAR(-1, double(it.BoxMin.x), 1e-3);
            EXPECT_NEAR(1, double(it.BoxMax.x), 1e-3);
            EXPECT_NEAR(2, double(it.BoxMax.y), 1e-3);
        }
        EXPECT_TRUE(o.d.Unexpected().empty());
    }
}

// The circle (10 + cos t, 10 + sin t, 10) as a space curve of 2000 samples, made with the axes
// shown: its stored box takes in the origin, the box that its 101 samples give as the document is
// read does not.
std::string WriteFarCircle(const test::TempDir& dir, Vec3* stored = nullptr) {
    return WriteDocument(dir, "lejos.kx3", [stored](TestPlot3Win& w) {
        w.ToggleAxes();
        PlotItem& it = AddClosedSpaceCurve(w, "10+cos(t)", "10+sin(t)");
        it.Texts[2] = "10";
        w.CompileItem(0);
        it.Density1 = 2000;
        w.UpdateItemGeometry(0);
        if (stored) *stored = it.BoxMin;
    });
}

// The 101 samples of a space curve's box, computed as its document is read, each take a key: S at
// the first ends them and the first drawing, the document left as read (its box as stored:
// "Guardar" writes the bytes the file held). Without S the box frames the curve alone.
TEST(PlotFileOpen3D, SEndsTheBoxOfASpaceCurveAsItsDocumentIsRead) {
    test::TempDir dir;
    Vec3 stored;
    const std::string file = WriteFarCircle(dir, &stored);
    ASSERT_GT(0.01, double(stored.x)) << "the origin is in the stored box";
    const test::HangGuard guard("a space curve's document opened and drawn");
    {
        OpenedWithKeys o(file, 1);
        ASSERT_TRUE(o.opened);
        ASSERT_EQ(0, o.w.LastIndex());
        EXPECT_EQ(1, o.keys.polls) << "nothing polled after S";
        EXPECT_EQ(1, o.w.Item(0).Flag54);
        EXPECT_EQ(stored.x, o.w.Item(0).BoxMin.x) << "the box as stored";
        const std::string bytes = test::ReadText(file);
        ASSERT_TRUE(o.w.ProcessCommand(kCmFileSave));
        EXPECT_TRUE(bytes == test::ReadText(file)) << "the document as it was read";
        EXPECT_TRUE(o.d.Unexpected().empty());
    }
    OpenedWithKeys o(file, 0);
    EXPECT_LT(101 + 2000, o.keys.polls) << "a key at each sample of the box and of the drawing";
    EXPECT_LT(8, double(o.w.Item(0).BoxMin.x)) << "the box of the curve alone";
}

// The 3D window with S typed into it as its document's settings are taken, before any of the
// document's computations polls.
class TTypedWhileReadWin : public TestPlot3Win {
public:
    void TakeDocumentSettings(const PlotFileSettings& s, const PlotDocument& doc) override {
        TestPlot3Win::TakeDocumentSettings(s, doc);
        QApplication::postEvent(Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s"));
    }
};

// S typed while a document is read, which no poll takes (the window system hands it over once
// the reading is done): it ends the first drawing at once, as S taken by a poll of the reading.
TEST(PlotFileOpen3D, AnSTypedWhileADocumentIsReadEndsItsFirstDrawing) {
    test::TempDir dir;
    const std::string file = WriteFarCircle(dir);
    const test::HangGuard guard("a space curve's document opened and drawn");
    OpenedWithKeys<TTypedWhileReadWin> o(file, 0);
    ASSERT_TRUE(o.opened);
    ASSERT_EQ(0, o.w.LastIndex());
    EXPECT_EQ(101, o.keys.polls) << "the box's samples, and no key taken by the drawing";
    EXPECT_TRUE(o.d.Unexpected().empty());
}

// The scripted keys of a window, with the window's title at each poll.
class TTitlesAtPolls : public test::TScriptedLoop {
public:
    int PollKey(TPlotWin& w) override {
        titles.push_back(w.GetCaption());
        return TScriptedLoop::PollKey(w);
    }
    std::vector<std::string> titles;
};

// A plane drawn slowly whose formula the hidden-point tests of the box run, each a key: the title
// says "presione S para salir" at every key of the drawing, the box's included, and is the
// document's once it is drawn.
TEST(PlotFileOpen3D, TheTitleAsksForSUntilTheBoxIsDrawn) {
    test::TempDir dir;
    const std::string file = WriteDocument(dir, "caja.kx3", [](TestPlot3Win& w) {
        AddSlowPlane(w, "x/2+sum(0,n,1,1)", 1, 2);
        w.UpdateItemGeometry(0);
    });
    const test::HangGuard guard("a plane and its box opened and drawn");
    test::ShownWindow<TestPlot3Win> shown;
    TestPlot3Win& w = shown.w;
    TTitlesAtPolls keys;
    w.SetLoopEnvironment(&keys);
    TDialogDriver d;
    d.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileOpen));
    ProcessPendingEvents();
    w.UpdateWindow();
    w.SetLoopEnvironment(nullptr);
    ASSERT_TRUE(w.LayerValid(0));
    // The plane's 4 lines of 3 samples, and far more for the box.
    EXPECT_LT(100, keys.polls);
    for (std::size_t k = 0; k < keys.titles.size(); ++k)
        ASSERT_EQ("presione S para salir", keys.titles[k]) << "at key " << k + 1 << " of " << keys.titles.size();
    EXPECT_EQ("caja", w.GetCaption().substr(0, 4));
    EXPECT_TRUE(d.Unexpected().empty());
}

// "Abrir" in a window that shows a document (a thick circle in a colour of its own, saved): while
// the new document (a circle of 32000 samples, a key at each) is read and drawn, the window shows
// nothing of the one before.
TEST(PlotFileOpen3D, ADocumentOpenedInAWindowInUseShowsNothingOfTheOneBefore) {
    test::TempDir dir;
    const std::string file = WriteDocument(dir, "densa.kx3", [](TestPlot3Win& w) {
        PlotItem& it = AddClosedSpaceCurve(w, "cos(t)", "sin(t)");
        it.Density1 = 32000;
        w.UpdateItemGeometry(0);
    });
    const test::HangGuard guard("a document opened in a window that shows another");
    test::ShownWindow<TestPlot3Win> shown;
    TestPlot3Win& w = shown.w;
    PlotItem& it = AddClosedSpaceCurve(w, "0.5cos(t)", "0.5sin(t)");
    it.Pen.Colour = 12;
    it.Pen.Width = 5;
    w.UpdateItemGeometry(0);
    TDialogDriver d;
    d.Expect("FILESAVE").SetText(kFileNameField, dir.file("antes.kx3")).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    const TColor colour = w.PaletteColour(w.EffectiveColourIndex(it.Pen.Colour));
    test::ExpectNothingOfTheDocumentBefore(w, d, file, colour, {50, 500, 5000});
    ASSERT_EQ(0, w.LastIndex());
    EXPECT_NE(colour, w.PaletteColour(w.EffectiveColourIndex(w.Item(0).Pen.Colour)));
}

// A damaged document asking for a long search of the level curves of its surface, which finds a
// sign change at every attempt and traces a piece from it that the picture does not show (so the
// next attempt traces it again): opened through "Abrir", the search keeps to its budget of steps
// that draw nothing, its attempts and the steps of its hidden pieces together, and the window
// draws within a second or so. S during the search ends it at once.
TEST(PlotFileOpen3D, ADamagedLevelSearchKeepsToOneBudgetOfStepsAndStopsAtS) {
    test::TempDir dir;
    const std::string file = dir.file("niveles.kx3");
    std::filesystem::copy_file(test::PlotFileCorpus() / "regress-level-curves-damaged", file);
    // The surface's grid is sampled as the document is read, a key before each point: the polls
    // of the search come after those.
    int gridPolls = 0;
    for (const int stopAt : {0, 1000}) {
        SCOPED_TRACE(stopAt);
        // Far more polls than the search's budget, then S: a search beyond its budget ends there.
        OpenedWithKeys o(file, stopAt > 0 ? gridPolls + stopAt : 0, 3 * kLevelSearchBudget);
        ASSERT_TRUE(o.opened);
        ASSERT_EQ(0, o.w.LastIndex());
        ASSERT_NE(0, o.w.Item(0).Opt55) << "a long search";
        EXPECT_LT(o.seconds, test::kOpenAndDrawSeconds * test::kReplaySlowdown);
        EXPECT_EQ(0, o.w.Item(0).Opt56) << "the search asked for was made";
        if (stopAt > 0) {
            // Then the first of the axes, which the scene draws after a stop (or a sight line's
            // walk in it, which leaves the scene knowing).
            EXPECT_EQ(gridPolls + stopAt + 1, o.keys.polls);
        } else {
            gridPolls = int(MeshPointCount(o.w.Item(0)));
            // A poll after each attempt and each traced step, and the axes' (a few hundred,
            // and one before each formula run of the walks that find whether the surface hides
            // their points: some tens of thousands).
            EXPECT_LT(kLevelSearchBudget, o.keys.polls);
            EXPECT_GT(2 * kLevelSearchBudget, o.keys.polls);
            EXPECT_LT(10, Records(o.w.Item(0)));
        }
        EXPECT_TRUE(o.d.Unexpected().empty());
    }
}

}  // namespace
}  // namespace marlith
