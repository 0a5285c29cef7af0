// Loops whose count a document or a dialog sets, run through the user's commands: a web diagram,
// a series, a region's hatch, a hatched shading and the evaluated labels take a key after each
// formula they run, S ends them at once, and a count read from a file is taken only as far as its
// dialog takes it, the document keeping the file's bytes. The formula runs are counted by the key
// script.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "analysis/shading.h"
#include "base/virtual_keys.h"
#include "canvas/text_dialog.h"
#include "formula/core/formula_engine.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "plot2d/mapping/map2_win.h"
#include "document/table_win.h"
#include "plot2d/plot2_win.h"
#include "resources/core/command_ids.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/animation_support.h"
#include "tests/plot2d/mapping_pair.h"
#include "tests/plot2d/scene_pixels.h"
#include "tests/plot2d/window_2d.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/test_paths.h"
#include "tests/document/core/family_item.h"
#include "tests/document/evaluated_labels_placed.h"

namespace marlith {
namespace {

// Saves the window's document under `path` with "Guardar como".
void SaveAs(TPlotWin& w, const std::string& path) {
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
    EXPECT_TRUE(driver.Unexpected().empty());
}

// The layers of a window: the display copy (the scene with the overlays) and the scene.
constexpr int kShownLayer = 0, kDrawnSceneLayer = 1;

// Polls of one drawing of the window's scene.
int PollsOfScene(TPlotWin& w, test::TScriptedLoop& keys) {
    keys.polls = 0;
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    w.DrawScene(dc);
    return keys.polls;
}

// ---- web diagrams ----

// The line y = x/2 + 1 with a web diagram from 0 of 29999 steps, a count the web dialog refuses
// (a damaged or edited file).
constexpr int kFileWebSteps = 29999;

std::string WriteLongWeb(const test::TempDir& dir) {
    const std::string file = dir.file("red.kx2");
    test::ShownWindow<TTest2DWin> shown;
    const int n = AddItemOf(shown.w, kItemExplicit, "", "x/2+1");
    PlotItem& it = shown.w.Item(n);
    it.Opt60 = 1;
    it.SubKind = -1;
    it.WebSeed = 0;
    it.Count34 = kFileWebSteps;
    SaveAs(shown.w, file);
    return file;
}

// Opened through "Abrir", the web takes the 1000 steps the web dialog takes at most, a key after
// each; S at any of them ends the drawing there. Saved again, the document keeps its bytes.
TEST(CountedLoops, AWebDiagramOfAFileTakesTheStepsItsDialogTakesAKeyAfterEachAndStopsAtS) {
    test::TempDir dir;
    const std::string file = WriteLongWeb(dir);
    const test::HangGuard guard("a long web diagram opened and drawn");
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    TDialogDriver driver;
    driver.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileOpen));
    ASSERT_EQ(0, w.LastIndex());
    ASSERT_EQ(kFileWebSteps, w.Item(0).Count34);
    ProcessPendingEvents();
    test::TScriptedLoop keys;
    w.SetLoopEnvironment(&keys);

    const int withWeb = PollsOfScene(w, keys);
    w.Item(0).Opt60 = 0;
    const int curve = PollsOfScene(w, keys);
    w.Item(0).Opt60 = 1;
    EXPECT_EQ(kMostWebSteps, withWeb - curve);
    // The iterates as the table window lists them: x(n) = 2 - 2^(1-n), 1001 of them.
    std::vector<Real> x;
    ASSERT_TRUE(w.IterateWeb(x, 0));
    ASSERT_EQ(std::size_t(kMostWebSteps) + 1, x.size());
    EXPECT_EQ(1.5L, x[2]);

    // S at the tenth step of the web (the curve's samples are polled before it, then one key
    // after the item).
    keys.keys.assign(std::size_t(curve - 1 + 9), 0);
    keys.afterLast = kStopKey;
    EXPECT_EQ(curve - 1 + 10, PollsOfScene(w, keys));
    w.SetLoopEnvironment(nullptr);

    // Saved again and read back: the count the file held.
    const std::string again = dir.file("otra.kx2");
    SaveAs(w, again);
    test::ShownWindow<TTest2DWin> copy;
    driver.Expect("FILEOPEN").SetText(kFileNameField, again).Press(IDOK);
    ASSERT_TRUE(copy.w.ProcessCommand(kCmFileOpen));
    ASSERT_EQ(0, copy.w.LastIndex());
    EXPECT_EQ(kFileWebSteps, copy.w.Item(0).Count34);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// ---- series ----

// The terms of a series of a file: from -32765 to 32767, a range the series dialog refuses.
constexpr int kFileSeriesTerms = 65533;

// A series of `term` for n from -32765 to 32767 in a z-plane mapping document; `finish` sets what
// else the document holds.
std::string WriteLongSeries(const test::TempDir& dir, const std::string& term = "cis(n/10)/100",
                            const std::function<void(test::MappingPair&)>& finish = nullptr) {
    const std::string file = dir.file("serie.maz");
    TDialogDriver driver;
    test::MappingPair p(true);
    EXPECT_NE(nullptr, p.d);
    if (!p.d) return file;
    driver.Expect("EQUA218").SetText(212, term).Press(IDOK);
    EXPECT_TRUE(p.d->ProcessCommand(kCmMapSeries));
    PlotItem& it = p.d->Item(p.d->LastIndex());
    it.MeshT = -32765;
    it.MeshU = 32767;
    if (finish) finish(p);
    SaveAs(*p.d, file);
    return file;
}

// Opened through the frame, the series is summed over every term the file holds, far more than the
// 6000 the dialog takes, with a key after each; S at any of them ends the drawing there, and
// "Llenar ventana" (Ctrl+F) takes the same terms and stops at S alike, the view as it was. Saved
// again, the document keeps its bytes.
TEST(CountedLoops, ASeriesOfAFileSumsEveryTermItHoldsAKeyAfterEachAndStopsAtS) {
    test::TempDir dir;
    const std::string file = WriteLongSeries(dir);
    const test::HangGuard guard("a long series opened and drawn");
    test::MappingPair p(true, file);
    ASSERT_NE(nullptr, p.d);
    TDom2Win& d = *p.d;
    const int n = d.LastIndex();
    ASSERT_EQ(kItemSeries, d.Item(n).Type);
    ASSERT_EQ(-32765, d.Item(n).MeshT);
    ASSERT_EQ(32767, d.Item(n).MeshU);
    test::TScriptedLoop keys;
    d.SetLoopEnvironment(&keys);

    const int withSeries = PollsOfScene(d, keys);
    d.Item(n).Shown = 0;
    const int without = PollsOfScene(d, keys);
    d.Item(n).Shown = 1;
    // A key after each term, and two after the series.
    EXPECT_EQ(kFileSeriesTerms + 2, withSeries - without);
    keys.keys.assign(std::size_t(without + 9), 0);
    keys.afterLast = kStopKey;
    EXPECT_EQ(without + 10, PollsOfScene(d, keys));

    // "Adaptar a la cuadrícula" (Home): the grid's families, then the series.
    TKeyPress home;
    home.virtualKey = VK_HOME;
    const int fill = d.FindAccelerator(home);
    ASSERT_NE(0, fill);
    keys.keys.clear();
    keys.afterLast = 0;
    keys.polls = 0;
    d.ProcessCommand(fill);
    const int fillPolls = keys.polls;
    d.Item(n).Shown = 0;
    keys.polls = 0;
    d.ProcessCommand(fill);
    const int grid = keys.polls;
    EXPECT_EQ(kFileSeriesTerms, fillPolls - grid);
    d.Item(n).Shown = 1;
    const ViewBox2D before = d.view.corners;
    keys.keys.assign(std::size_t(grid + 9), 0);
    keys.afterLast = kStopKey;
    keys.polls = 0;
    d.ProcessCommand(fill);
    EXPECT_EQ(grid + 10, keys.polls);
    EXPECT_EQ(before.xLow, d.view.corners.xLow);
    EXPECT_EQ(before.xHigh, d.view.corners.xHigh);
    EXPECT_EQ(before.yLow, d.view.corners.yLow);
    EXPECT_EQ(before.yHigh, d.view.corners.yHigh);
    d.SetLoopEnvironment(nullptr);

    // Saved again and read back: the range the file held.
    const std::string again = dir.file("otra.maz");
    SaveAs(d, again);
    test::MappingPair copy(true, again);
    ASSERT_NE(nullptr, copy.d);
    EXPECT_EQ(-32765, copy.d->Item(n).MeshT);
    EXPECT_EQ(32767, copy.d->Item(n).MeshU);
}

// Of the points (t, t) for t = from, from + 1/2, ..., to, those next to which (a pixel away at
// most) the window's scene, as it was last drawn, is not in the background colour.
int InkOnTheDiagonal(TMap2Win& w, Real from, Real to) {
    const TMemoryBitmap* scene = w.Layer(1);
    if (!scene) return -1;
    const TColor background = w.ElementColour(0);
    int ink = 0;
    for (Real t = from; t <= to; t += 0.5L) {
        TPoint px;
        w.WorldToPixel(Vec2(t, t), px);
        bool seen = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) seen = seen || scene->Pixel(px.x + dx, px.y + dy) != background;
        ink += seen;
    }
    return ink;
}

// The series (1+i)/1000 of a file: its partial sums run up the diagonal to 65.533(1+i), where the
// 6000 terms the dialog takes reach 6(1+i) only. Both windows show the diagonal from -10 to 80.
std::string WriteDiagonalSeries(const test::TempDir& dir) {
    return WriteLongSeries(dir, "(1+i)/1000", [](test::MappingPair& p) {
        p.d->SetViewCentreWidth(35, 35, 45);
        if (p.r) p.r->SetViewCentreWidth(35, 35, 45);
    });
}

// A mapping pair opened through the frame with the diagonal series of a file, both windows drawn.
class DiagonalSeriesPair : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, p.d);
        ASSERT_NE(nullptr, p.r);
    }
    test::TempDir dir;
    const std::string file = WriteDiagonalSeries(dir);
    const test::HangGuard guard{"a mapping pair of a long series of a file, opened and drawn"};
    test::MappingPair p{true, file};
};

// Opened through the frame, both windows of the pair draw the diagonal series whole, to its last
// term. S typed in the range window as it draws the change of a zoom ends its drawing with nothing
// of the series drawn.
TEST_F(DiagonalSeriesPair, BothWindowsOfAPairDrawEveryTermOfASeriesOfAFileAndSEndsTheDrawing) {
    constexpr int kSamples = 2 * (65 - 5) + 1;
    for (TMap2Win* w : {static_cast<TMap2Win*>(p.d), static_cast<TMap2Win*>(p.r)}) {
        ASSERT_TRUE(w->LayerValid(1));
        EXPECT_EQ(kSamples, InkOnTheDiagonal(*w, 5, 65)) << (w == p.r ? "range" : "domain");
    }
    ScriptKeyChar(*p.r, 'S');
    ASSERT_TRUE(p.r->ProcessCommand(kCmZoomOut));
    ProcessPendingEvents();
    EXPECT_TRUE(p.r->LayerValid(1));
    EXPECT_EQ(0, InkOnTheDiagonal(*p.r, 5, 65));
    ClearPolledInput();
}

// The two windows of a mapping pair draw one document. The range window, which shows no frames of
// its own, still takes S, typed in it or in the domain window; and S that ends the drawing of
// either window ends the other's drawing of the same change at its first key poll: the document
// opened with S is idle at once in both windows. A later drawing is whole again.
class TKeyedDomainWin : public TDom2Win {
public:
    TKeyedDomainWin(const std::string& name, bool z) : TDom2Win(nullptr, name, z) { SetLoopEnvironment(&keys); }
    test::TScriptedLoop keys;
};

TEST(CountedLoops, SEndsTheDrawingOfBothWindowsOfAMappingPair) {
    test::TempDir dir;
    const std::string file = WriteLongSeries(dir);
    const test::HangGuard guard("a long series drawn in both windows of its pair");
    TKeyedDomainWin* keyed = nullptr;
    // The keys typed in the domain window: S at the tenth poll of the first drawing.
    test::MappingPair p(true, file, false, [&keyed](const std::string& name, int mode) -> TOsbWin* {
        keyed = new TKeyedDomainWin(name, mode == 1);
        keyed->keys.keys.assign(9, 0);
        keyed->keys.keys.push_back(kStopKey);
        return keyed;
    });
    ASSERT_NE(nullptr, p.d);
    ASSERT_NE(nullptr, p.r);
    ASSERT_EQ(keyed, p.d);
    TRan2Win& r = *p.r;
    test::TScriptedLoop& keys = keyed->keys;
    EXPECT_EQ(10, keys.polls) << "the other window stopped before it took a key";
    EXPECT_TRUE(p.d->LayerValid(1));  // the scenes as far as they were drawn
    EXPECT_TRUE(r.LayerValid(1));
    // A zoom of the range window draws it whole, a key after each term of the series.
    test::TScriptedLoop rangeKeys;
    r.SetLoopEnvironment(&rangeKeys);
    const auto zoomRange = [&] {
        keys.polls = rangeKeys.polls = 0;
        ASSERT_TRUE(r.ProcessCommand(kCmZoomIn));
        ProcessPendingEvents();  // the drawing, from the main loop
    };
    zoomRange();
    EXPECT_LT(kMostSeriesTerms, rangeKeys.polls);
    EXPECT_EQ(rangeKeys.polls, keys.polls) << "the domain window's keys are taken as well";
    // S typed in the domain window ends the range window's drawing at that poll.
    keys.keys = {0, 0, kStopKey};
    zoomRange();
    EXPECT_EQ(3, rangeKeys.polls);
    p.d->SetLoopEnvironment(nullptr);
    r.SetLoopEnvironment(nullptr);
}

// S typed in the domain window while a zoom of it alone draws ends that drawing only: the range
// window, which the zoom left as it was, draws its next change whole (the same picture as a
// drawing with no S before it), however much later it comes.
TEST_F(DiagonalSeriesPair, SInAZoomOfTheDomainWindowAloneLeavesTheRangeWindowsNextDrawingWhole) {
    TDom2Win& d = *p.d;
    TRan2Win& r = *p.r;
    const auto redrawn = [](TMap2Win& w) {
        w.InvalidateLayer(1);
        w.RefreshOutsidePaint();
        return *w.Layer(1);
    };
    ScriptKeyChar(d, 'S');
    ASSERT_TRUE(d.ProcessCommand(kCmZoomIn));
    ProcessPendingEvents();
    const TMemoryBitmap domainStopped = *d.Layer(1);
    ClearPolledInput();

    ASSERT_TRUE(r.ProcessCommand(kCmZoomIn));
    ProcessPendingEvents();
    ASSERT_TRUE(r.LayerValid(1));
    // The series is drawn there; S ended the domain window's drawing without it.
    EXPECT_EQ(2 * (50 - 20) + 1, InkOnTheDiagonal(r, 20, 50));
    EXPECT_EQ(0, InkOnTheDiagonal(d, 20, 50));
    const TMemoryBitmap range = *r.Layer(1);
    EXPECT_EQ(0, test::PixelsApart(redrawn(r), range));
    EXPECT_LT(100, test::PixelsApart(redrawn(d), domainStopped));
}

// S typed in the range window, which may have the keys while the domain window draws, ends the
// domain window's drawing of its own zoom: nothing of the series is drawn there.
TEST_F(DiagonalSeriesPair, STypedInTheRangeWindowEndsTheDomainWindowsDrawing) {
    ScriptKeyChar(*p.r, 'S');
    ASSERT_TRUE(p.d->ProcessCommand(kCmZoomIn));
    ProcessPendingEvents();
    ASSERT_TRUE(p.d->LayerValid(1));
    EXPECT_EQ(0, InkOnTheDiagonal(*p.d, 20, 50));
    ClearPolledInput();
}

// A new map carries the domain's sketch into the range window, a key after each point mapped: S
// at the tenth ends the copy with the images of the first ten points, and the range window's work
// on that change (its fit to the grid and its drawing) at its first key poll.
TEST(CountedLoops, ASketchCopiedToTheRangeWindowTakesAKeyAfterEachPointAndStopsAtS) {
    TDialogDriver driver;
    test::MappingPair p(true);
    ASSERT_NE(nullptr, p.d);
    ASSERT_NE(nullptr, p.r);
    TRan2Win& r = *p.r;
    constexpr int kPoints = 40;
    p.d->doc.sketch = {SketchStartRecord(0xFF, 1, 0)};
    for (int k = 0; k < kPoints; ++k)
        p.d->doc.sketch.push_back(SketchPointRecord(Vec2(k / Real(10), 1), false));
    test::TScriptedLoop keys;
    r.SetLoopEnvironment(&keys);
    keys.keys.assign(9, 0);
    keys.afterLast = kStopKey;
    const ViewBox2D before = r.view.corners;
    p.NewMap(driver, "zz");
    EXPECT_EQ(10, keys.polls);
    ASSERT_EQ(11u, r.doc.sketch.size());
    EXPECT_EQ(kSketchStart, r.doc.sketch[0].Code);
    // z^2 of the tenth point, 0.9 + i.
    EXPECT_NEAR(0.81 - 1, double(r.doc.sketch[10].Point.x), 1e-15);
    EXPECT_NEAR(1.8, double(r.doc.sketch[10].Point.y), 1e-15);
    EXPECT_EQ(before.xLow, r.view.corners.xLow);
    EXPECT_EQ(before.xHigh, r.view.corners.xHigh);

    // Without S, every point.
    keys.keys.clear();
    keys.afterLast = 0;
    keys.polls = 0;
    p.NewMap(driver, "zz");
    EXPECT_LE(kPoints, keys.polls);
    EXPECT_EQ(std::size_t(kPoints) + 1, r.doc.sketch.size());
    r.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// The table of a mapping ("tabla") runs the map at every node of the grid, a key after each: S at
// the tenth ends the command without a table.
TEST(CountedLoops, AMappingTableTakesAKeyAfterEachNodeAndStopsAtS) {
    TDialogDriver driver;
    test::MappingPair p(true);
    ASSERT_NE(nullptr, p.d);
    TDom2Win& d = *p.d;
    p.NewMap(driver, "zz");
    test::TScriptedLoop keys;
    d.SetLoopEnvironment(&keys);
    keys.keys.assign(9, 0);
    keys.afterLast = kStopKey;
    EXPECT_TRUE(d.ProcessCommand(kCmMapTable));
    EXPECT_EQ(10, keys.polls);
    EXPECT_EQ(nullptr, d.reports.TableWindow);

    keys.keys.clear();
    keys.afterLast = 0;
    keys.polls = 0;
    EXPECT_TRUE(d.ProcessCommand(kCmMapTable));
    ASSERT_NE(nullptr, d.reports.TableWindow);
    const int nodes = (std::abs(d.Item(0).FamilySteps) + 1) * (std::abs(d.Item(1).FamilySteps) + 1);
    EXPECT_EQ(nodes, keys.polls);
    d.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// "Llenar ventana" of the range window maps every node of the grid to fit the view to their
// images, a key after each: S at the last node ends the command with the view as it was; S one
// key later, at the first key of the drawing that follows, comes after the whole fit.
TEST(CountedLoops, FillingTheRangeWindowTakesAKeyAfterEachNodeAndStopsAtS) {
    TDialogDriver driver;
    test::MappingPair p(true);
    ASSERT_NE(nullptr, p.d);
    ASSERT_NE(nullptr, p.r);
    TDom2Win& d = *p.d;
    TRan2Win& r = *p.r;
    p.NewMap(driver, "zz");
    const int nodes = (std::abs(d.Item(0).FamilySteps) + 1) * (std::abs(d.Item(1).FamilySteps) + 1);
    test::TScriptedLoop keys;
    r.SetLoopEnvironment(&keys);
    const auto corners = [&r] {
        const ViewBox2D& c = r.view.corners;
        return std::array<Real, 4>{c.xLow, c.xHigh, c.yLow, c.yHigh};
    };
    const auto fill = [&](int stopAt) {
        keys.keys.assign(std::size_t(stopAt - 1), 0);
        keys.afterLast = kStopKey;
        keys.polls = 0;
        ASSERT_TRUE(r.ProcessCommand(kCmMapFillRange));
    };
    fill(nodes + 1);
    const std::array<Real, 4> fitted = corners();
    ASSERT_TRUE(r.ProcessCommand(kCmZoomIn));
    ProcessPendingEvents();
    const std::array<Real, 4> zoomed = corners();
    ASSERT_NE(fitted, zoomed);
    const int option = d.storedViews.MapViewOption;

    fill(10);
    EXPECT_EQ(10, keys.polls);
    EXPECT_EQ(zoomed, corners());
    fill(nodes);
    EXPECT_EQ(nodes, keys.polls);
    EXPECT_EQ(zoomed, corners());
    EXPECT_EQ(option, d.storedViews.MapViewOption);
    fill(nodes + 1);
    EXPECT_EQ(nodes + 1, keys.polls);
    EXPECT_EQ(fitted, corners());
    r.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// ---- points ----

// A point (a, a/2) as a family over a from 0 to 1 in 4000 steps, the most the family dialog
// takes: each member runs the point's formulas and takes a key, and S at the tenth ends the
// drawing there.
TEST(CountedLoops, AFamilyOfPointsTakesAKeyAfterEachMemberAndStopsAtS) {
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    const int n = AddItemOf(w, kItemPoint2D, "a", "a/2");
    test::TScriptedLoop keys;
    w.SetLoopEnvironment(&keys);
    const int single = PollsOfScene(w, keys);
    PlotItem& it = w.Item(n);
    test::MakeFamily(it, 0, 1, 4000);
    EXPECT_EQ(single + 4001, PollsOfScene(w, keys));
    keys.keys.assign(9, 0);
    keys.afterLast = kStopKey;
    EXPECT_EQ(10, PollsOfScene(w, keys));
    w.SetLoopEnvironment(nullptr);
}

// ---- integral curves ----

// An integral curve of y = sum(cos(pi x/5),k,1,3), a formula with a loop, from the base point
// `base`, in the view -5..5 with nothing else shown, in a window whose keys come from `keys`.
// From -15 or from -5 it is the same curve, (15/pi) sin(pi x/5).
struct LoopedIntegralCurve {
    explicit LoopedIntegralCurve(const std::string& base) {
        const int f = AddItemOf(shown.w, kItemExplicit, "", "sum(cos(pi*x/5),k,1,3)");
        EXPECT_EQ(0, shown.w.AddIntegralCurve(f, -1, base));
        shown.w.Item(f).Shown = 0;
        shown.w.SetLoopEnvironment(&keys);
    }
    ~LoopedIntegralCurve() { shown.w.SetLoopEnvironment(nullptr); }
    test::ShownWindow<TTest2DWin> shown;
    test::TScriptedLoop keys;
};

// The curve integrates from its base point to the view's edge, then from point to point, a key
// after each step of Simpson's rule as well as after each point: a base point 10 units further
// out adds the 400 steps of those 10 units (40 to a unit) to the keys taken. S at the tenth key,
// in that first integral, ends the drawing at once with nothing of the curve drawn.
TEST(CountedLoops, AnIntegralCurveTakesAKeyAfterEachStepOfItsIntegralsAndStopsAtS) {
    const test::HangGuard guard("an integral curve of a looping formula drawn");
    LoopedIntegralCurve atEdge("-5"), far("-15");
    const int edgePolls = PollsOfScene(atEdge.shown.w, atEdge.keys);
    EXPECT_EQ(edgePolls + 400 - 1, PollsOfScene(far.shown.w, far.keys));

    TTest2DWin& w = far.shown.w;
    const int curve = w.LastIndex();
    const TMemoryBitmap whole = test::SceneOf(w);
    EXPECT_EQ(0, test::PixelsApart(test::SceneOf(atEdge.shown.w), whole));
    w.Item(curve).Shown = 0;
    const int empty = PollsOfScene(w, far.keys);
    const TMemoryBitmap none = test::SceneOf(w);
    w.Item(curve).Shown = 1;
    far.keys.keys.assign(std::size_t(empty + 9), 0);
    far.keys.afterLast = kStopKey;
    far.keys.polls = 0;
    const TMemoryBitmap stopped = test::SceneOf(w);
    EXPECT_EQ(empty + 10, far.keys.polls);
    EXPECT_EQ(0, test::PixelsApart(none, stopped));
}

// ---- tables ----

// The table of an integral curve y = int(2x) integrates the formula afresh for each of its rows,
// each followed by a key of the plot window, and each step of Simpson's rule takes a key too: a
// table of 2000 steps from 0 to 1, the range set with the table's "Rango", of a curve based at 0
// takes a key for the first row's integral (one step, from 0 to 0), then two for each row, its
// own and its integral's one step; S at the tenth ends the table there. Based at -1, the first
// row's integral takes 40 steps, and S at the tenth of them leaves the table without rows.
TEST(CountedLoops, AnIntegralCurvesTableTakesAKeyAfterEachRowAndEachStepOfItsIntegralsAndStopsAtS) {
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    const int f = AddItemOf(w, kItemExplicit, "", "2x");
    ASSERT_EQ(0, w.AddIntegralCurve(f, -1, "0"));
    const int n = w.LastIndex();
    w.ShowTable(n);
    ASSERT_NE(nullptr, w.TableWindow());
    test::TScriptedLoop keys;
    keys.budget = 1 << 20;
    w.SetLoopEnvironment(&keys);
    const auto rows = [&] {
        const std::string& text = w.TableWindow()->TableText();
        std::size_t lines = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) ++lines;
        return lines;
    };
    TDialogDriver driver;
    driver.Expect("TABLELOHI").SetText(211, "0").SetText(212, "1").SetText(213, "2000").Press(IDOK);
    w.TableWindow()->ProcessCommand(kCmTableRange);
    EXPECT_EQ(1 + 2 * 2000, keys.polls);
    const std::size_t whole = rows();
    EXPECT_NE(std::string::npos, w.TableWindow()->TableText().find("1.00000"));

    keys.keys.assign(9, 0);
    keys.afterLast = kStopKey;
    keys.polls = 0;
    driver.Expect("TABLELOHI").Press(IDOK);
    w.TableWindow()->ProcessCommand(kCmTableRange);
    EXPECT_EQ(10, keys.polls);
    // The first row and the four after it (the tenth key is the fifth row's).
    EXPECT_EQ(whole - 2000 + 4, rows());

    // Based at -1, of y = sum(k*x,k,1,3), a formula with a loop (a formula without one may
    // integrate a row of steps as one, in microseconds).
    const int g = AddItemOf(w, kItemExplicit, "", "sum(k*x,k,1,3)");
    ASSERT_EQ(0, w.AddIntegralCurve(g, -1, "-1"));
    const int far = w.LastIndex();
    keys.keys.clear();
    keys.afterLast = 0;
    w.ShowTable(far);
    ASSERT_NE(nullptr, w.TableWindow());
    keys.polls = 0;
    driver.Expect("TABLELOHI").SetText(211, "0").SetText(212, "1").SetText(213, "2000").Press(IDOK);
    w.TableWindow()->ProcessCommand(kCmTableRange);
    EXPECT_EQ(40 + 2 * 2000, keys.polls);
    EXPECT_EQ(whole, rows());
    keys.keys.assign(9, 0);
    keys.afterLast = kStopKey;
    keys.polls = 0;
    driver.Expect("TABLELOHI").Press(IDOK);
    w.TableWindow()->ProcessCommand(kCmTableRange);
    EXPECT_EQ(10, keys.polls);
    EXPECT_EQ(whole - 2000 - 1, rows());
    w.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// S typed in the table window while one of its own commands builds the table again ("Rango", the
// next item with F2) ends the table there, as S typed in the plot window does:
// the plot window's loop takes the table window's keys as well.
TEST(CountedLoops, STypedInTheTableWindowEndsTheTableItsOwnCommandsBuild) {
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    for (const char* f : {"x^2", "x^3"}) {
        PlotItem& it = w.Item(AddItemOf(w, kItemExplicit, "", f));
        it.SavedFrom = 0;
        it.SavedTo = 1;
        it.TableSteps = 2000;
    }
    w.ShowTable(0);
    TTableWin* table = w.TableWindow();
    ASSERT_NE(nullptr, table);
    const auto lines = [table] {
        const std::string& text = table->TableText();
        std::size_t n = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) ++n;
        return n;
    };
    const std::size_t whole = lines();
    ASSERT_EQ(2u + 2000, whole);  // the heading and the rows
    test::TActingLoop loop;
    w.SetLoopEnvironment(&loop);
    TDialogDriver driver;
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"Rango",
         [&] {
             driver.Expect("TABLELOHI").Press(IDOK);
             table->ProcessCommand(kCmTableRange);
         }},
        {"F2", [&] { table->ProcessCommand(kCmTableNextEntry); }},
    };
    for (const auto& c : cases) {
        // S typed in the table window at the tenth row.
        loop.polls = 0;
        loop.act = [table](int poll) {
            if (poll == 10) ScriptKeyChar(*table, 'S');
        };
        c.command();
        EXPECT_EQ(10, loop.polls) << c.what;
        EXPECT_EQ(1u + 10, lines()) << c.what;
        ClearPolledInput();
        // And whole without it.
        loop.act = nullptr;
        c.command();
        EXPECT_EQ(whole, lines()) << c.what;
    }
    w.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(driver.Unexpected().empty());
}

// ---- regions and shadings ----

// A document of the tests' data folder.
std::string DataFile(const std::string& name) { return (test::testDataDir() / "data" / name).string(); }

// Keys that also note the window's title at their first poll.
struct TitledKeys : test::TScriptedLoop {
    std::string titleAtFirstPoll;
    int PollKey(TPlotWin& w) override {
        if (polls == 0) titleAtFirstPoll = w.GetCaption();
        return TScriptedLoop::PollKey(w);
    }
};

// The document opened through "Abrir" into the window, which takes its keys from `keys`, and
// drawn as the window paints it.
void OpenAndPaint(TPlotWin& w, TLoopEnvironment& keys, const std::string& file) {
    w.SetLoopEnvironment(&keys);
    TDialogDriver driver;
    driver.Expect("FILEOPEN").SetText(kFileNameField, file).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileOpen));
    ProcessPendingEvents();
    EXPECT_TRUE(driver.Unexpected().empty());
    ASSERT_EQ(file, w.DocumentName());
    ASSERT_TRUE(w.LayerValid(kDrawnSceneLayer));
}

// The region xx+yy+sum(sin(n+x),n,1,2)/1e9 < 4 (in this language 1e9 is 1·e·9) made in
// "sombrear" mode in the colour that new regions take, element colour 11, which is the
// background's grey. Opened, the document shows a dot every third pixel from the corner of the
// area wherever the region holds, in the contrasting colour, black, and nothing else but the
// axes. Every point of the hatch runs the formula and takes a key: S at the 300th key (the first
// row of points and a part of the second) ends the drawing there, the dots of the points before
// it drawn and none after it, no item drawn and no key taken after S, the axes drawn and the
// document's title back.
TEST(CountedLoops, ARegionsHatchShowsInBlackTakesAKeyAfterEachPointAndStopsAtS) {
    constexpr int kStop = 300;
    for (const int stopAt : {0, kStop}) {
        SCOPED_TRACE(stopAt);
        test::ShownWindow<TTest2DWin> shown;
        TTest2DWin& w = shown.w;
        TitledKeys keys;
        keys.StopAt(stopAt, 0);
        OpenAndPaint(w, keys, DataFile("region-hatch.kx2"));
        w.SetLoopEnvironment(nullptr);
        EXPECT_EQ("presione S para salir", keys.titleAtFirstPoll);
        EXPECT_EQ(std::string::npos, w.GetCaption().find("presione"));
        ASSERT_EQ(1u, w.doc.regions.size());
        const RegionRecord& region = w.doc.regions[0];
        ASSERT_EQ(w.elementColours.index[0], region.Pen.Colour) << "a region in the background's colour";
        const TMemoryBitmap& scene = *w.Layer(kDrawnSceneLayer);
        const TColor background = w.ElementColour(0), black = w.PaletteColour(0);
        EXPECT_EQ(black, scene.Pixel(w.WorldToPixelX(0), w.areaHeight / 2 + 7)) << "the y axis";
        const int perRow = (w.areaWidth + 2) / 3;
        ASSERT_LT(perRow, kStop);
        ASSERT_GT(2 * perRow, kStop);
        // The points of the hatch drawn: all of them, or those before S.
        const int drawn = stopAt ? kStop : perRow * ((w.areaHeight + 2) / 3);
        if (stopAt) {
            EXPECT_EQ(kStop, keys.polls);
        }
        const int axisX = w.WorldToPixelX(0), axisY = w.WorldToPixelY(0);
        int dots = 0, leftOut = 0;
        // The area but for the axes and their labels.
        for (int py = 0; py < w.areaHeight; ++py)
            for (int px = 0; px < w.areaWidth; ++px) {
                if (std::abs(px - axisX) < 16 || std::abs(py - axisY) < 24) continue;
                const TColor pixel = scene.Pixel(px, py);
                if (px % 3 != 0 || py % 3 != 0) {
                    ASSERT_EQ(background, pixel) << px << "," << py << " is no point of the hatch";
                    continue;
                }
                const bool holds = PointInRegion(w, w.PixelToWorldX(px), w.PixelToWorldY(py), 0, region);
                if (py / 3 * perRow + px / 3 < drawn) {
                    ASSERT_EQ(holds ? black : background, pixel) << px << "," << py;
                    dots += holds ? 1 : 0;
                } else {
                    ASSERT_EQ(background, pixel) << px << "," << py << " after S";
                    leftOut += holds ? 1 : 0;
                }
            }
        EXPECT_GT(dots, stopAt ? 10 : 5000);
        if (stopAt) {
            EXPECT_GT(leftOut, 5000) << "the region goes on past the point of S";
        }
    }
}

// A dot hatch above y = xsin(x)+sum(sin(n+x),n,1,200000)/1e9, the curve shown too: each column of
// the hatch runs the formula of its top (the view's) and then of its bottom (the curve's), in
// tens of milliseconds, a key after each. S at the seventh key, after the top of the fourth
// column, ends the drawing there: the dots of three columns, no point of the curve, no key taken
// after S, the axes drawn.
TEST(CountedLoops, AHatchedShadingTakesAKeyAfterEachFormulaRunAndStopsAtS) {
    const test::HangGuard guard("a hatched shading of a costly curve opened and drawn");
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    TitledKeys keys;
    keys.StopAt(7, 0);
    OpenAndPaint(w, keys, DataFile("hatched-shading-costly.kx2"));
    w.SetLoopEnvironment(nullptr);
    EXPECT_EQ(7, keys.polls);
    EXPECT_EQ("presione S para salir", keys.titleAtFirstPoll);
    ASSERT_EQ(1u, w.doc.shades.size());
    ASSERT_EQ(0, w.LastIndex());
    const TMemoryBitmap& scene = *w.Layer(kDrawnSceneLayer);
    const TColor shade = w.PaletteColour(w.EffectiveColourIndex(w.doc.shades[0].Colour));
    const TColor curve = w.PaletteColour(w.EffectiveColourIndex(w.Item(0).Pen.Colour));
    ASSERT_NE(shade, curve);
    std::set<int> columns;
    int curvePixels = 0;
    for (int py = 0; py < w.areaHeight; ++py)
        for (int px = 0; px < w.areaWidth; ++px) {
            if (scene.Pixel(px, py) == shade) columns.insert(px);
            if (scene.Pixel(px, py) == curve) ++curvePixels;
        }
    EXPECT_EQ((std::set<int>{0, 3, 6}), columns);
    EXPECT_EQ(0, curvePixels);
    EXPECT_EQ(w.PaletteColour(0), scene.Pixel(w.WorldToPixelX(0), w.areaHeight / 2 + 7)) << "the y axis";
}

// Two shadings, below y = x-c and above y = c-x, shaded solid where both hold (the wedge right of
// x = c, halfway between two sampled columns), their curves hidden. Opened, the sweep runs the
// formula of each boundary at every fourth pixel column from the left edge of the area to its
// right edge, and at the column past c, where the boundaries cross, the runs of the search for the
// crossing, to a small fraction of a pixel: a key after each of them. S at the tenth key of the
// search ends the drawing there ("redibujar"), no key taken after it.
TEST(CountedLoops, ASolidShadingTakesAKeyAfterEachFormulaRunAndStopsAtS) {
    constexpr int kCrossingPixel = 266;
    test::TempDir dir;
    const std::string file = dir.file("cuna.kx2");
    {
        test::ShownWindow<TTest2DWin> shown;
        TTest2DWin& w = shown.w;
        const std::string c = std::to_string(double(w.PixelToWorldX(kCrossingPixel)));
        for (const std::string& f : {"x-" + c, c + "-x"}) w.Item(AddItemOf(w, kItemExplicit, "", f)).Shown = 0;
        ShadeRecord below, above;
        below.Curve = 0;
        below.Bound = kShadeBelow;
        above.Curve = 1;
        above.Bound = kShadeAbove;
        below.Colour = above.Colour = 4;
        w.doc.shades = {below, above};
        w.windowOptions.shadingOptions.SolidShading = 1;
        w.windowOptions.shadingOptions.ShadeIntersection = 1;
        SaveAs(w, file);
    }
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    test::TScriptedLoop keys;
    OpenAndPaint(w, keys, file);
    ASSERT_EQ(2u, w.doc.shades.size());
    const TColor shade = w.PaletteColour(w.EffectiveColourIndex(4));
    const auto shaded = [&](Real x, Real y) {
        return shade == w.Layer(kDrawnSceneLayer)->Pixel(w.WorldToPixelX(x), w.WorldToPixelY(y));
    };
    const Real c = w.PixelToWorldX(kCrossingPixel);
    EXPECT_TRUE(shaded(c + 2, 0.5L));
    EXPECT_FALSE(shaded(c - 2, 0.5L));
    EXPECT_FALSE(shaded(c + 2, 2.5L));
    // The columns sampled, the last one at the right edge; those up to the crossing.
    const int columns = (w.areaWidth + 3) / 4 + 1;
    const int toCrossing = kCrossingPixel / 4 + 2;
    const int search = keys.polls - 2 * columns;
    EXPECT_LT(30, search) << keys.polls << " keys for " << columns << " columns";
    EXPECT_GT(110, search);

    keys.keys.assign(std::size_t(2 * toCrossing + 9), 0);
    keys.keys.push_back(kStopKey);
    keys.afterLast = 0;
    keys.polls = 0;
    ASSERT_TRUE(w.ProcessCommand(kCmRedraw));
    ProcessPendingEvents();
    EXPECT_EQ(2 * toCrossing + 10, keys.polls);
    ASSERT_TRUE(w.LayerValid(kDrawnSceneLayer));
    EXPECT_FALSE(shaded(c + 2, 0.5L)) << "nothing drawn after S";
    w.SetLoopEnvironment(nullptr);
}

// S in a shading ends the whole drawing, also where the drawing is a print: the page is not
// printed (the print reports the stop), no item or label is drawn after S and no key is taken.
TEST(CountedLoops, SInAShadingEndsAPrintOfTheWindow) {
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    const int curve = AddItemOf(w, kItemExplicit, "", "1");
    AddItemOf(w, kItemExplicit, "", "x");
    ShadeRecord toAxis;
    toAxis.Curve = std::int16_t(curve);
    toAxis.Bound = kShadeToAxis;
    toAxis.Colour = 4;
    w.doc.shades = {toAxis};
    ProcessPendingEvents();
    test::TScriptedLoop keys;
    w.SetLoopEnvironment(&keys);
    const auto print = [&w] {
        TMemoryBitmap page(2 * w.areaWidth, 2 * w.areaHeight);
        TDC dc(page);
        return w.PrintPlot(&dc);
    };
    EXPECT_TRUE(print());
    EXPECT_LT(100, keys.polls) << "a key after each run of the shading's and the items' formulas";
    keys.keys = {kStopKey};
    keys.afterLast = 0;
    keys.polls = 0;
    EXPECT_FALSE(print()) << "S ended the print";
    EXPECT_EQ(1, keys.polls);
    w.SetLoopEnvironment(nullptr);
}

// ---- curves of costly formulas ----

// A curve whose formula takes thousands of loop steps at each run, a sum or an integral, opened
// through "Abrir": a key is taken after each run (at most two runs, a sample and its end's slope,
// between two keys, counted in the formulas' loop steps), so S typed while the curve is drawn, just
// after the first sample's key, ends the drawing at the next key, at most two runs later, with
// only the first samples of the curve drawn.
TEST(CountedLoops, ACurveOfACostlyFormulaTakesAKeyAfterEachRunAndEndsAtSWithinTwoRuns) {
    const struct {
        const char* formula;
        std::int64_t stepsOfARun;
    } cases[] = {
        {"xsin(x)+sum(sin(n+x),n,1,2000)/1000", 2000},
        {"xsin(x)+intt(sin(t+x),0,1,2000)/1000", 2 * 2000 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        test::TempDir dir;
        const std::string file = dir.file("costosa.kx2");
        {
            test::ShownWindow<TTest2DWin> shown;
            AddItemOf(shown.w, kItemExplicit, "", c.formula);
            SaveAs(shown.w, file);
        }
        const test::HangGuard guard("a curve of a costly formula opened and drawn");
        int whole = 0;
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(stop);
            test::ShownWindow<TTest2DWin> shown;
            TTest2DWin& w = shown.w;
            test::TStepsAtPolls keys;
            keys.typeAfter = stop ? 1 : 0;
            OpenAndPaint(w, keys, file);
            w.SetLoopEnvironment(nullptr);
            ClearPolledInput();
            const TMemoryBitmap& scene = *w.Layer(kDrawnSceneLayer);
            const TColor colour = w.PaletteColour(w.EffectiveColourIndex(w.Item(0).Pen.Colour));
            int pixels = 0;
            for (int py = 0; py < w.areaHeight; ++py)
                for (int px = 0; px < w.areaWidth; ++px) pixels += scene.Pixel(px, py) == colour;
            if (!stop) {
                // A sample at each of the 501 columns, and a key after each.
                ASSERT_LT(500u, keys.steps.size());
                const auto [most, after] = keys.LargestGap();
                EXPECT_LE(most, 2 * c.stepsOfARun) << "after key " << after;
                whole = pixels;
                continue;
            }
            ASSERT_EQ(2u, keys.steps.size()) << "no key taken after S";
            EXPECT_LE(FormulaEngine::LoopStepsTaken() - keys.steps[0], 2 * c.stepsOfARun);
            EXPECT_LT(10 * pixels, whole);
        }
    }
}

// ---- evaluated labels ----

// Three labels showing the value of a, placed with the right button in the evaluated-text mouse
// mode through the label dialog: every drawing of the overlays runs their formulas, a key after
// each label. S at the second key ends them there: the first two labels are drawn, the third is
// not, and no key is taken after S. The next drawing draws all three.
// S typed once as the scene under them draws ends them too, whatever drew the scene (a new curve
// or implicit curve drawn onto it through its dialog, "redibujar" from the main loop): no label is
// drawn and no key is taken after it. The next drawing of the overlays draws all three again.
TEST(CountedLoops, EvaluatedLabelsTakeAKeyAfterEachAndStopAtS) {
    test::ShownWindow<TTest2DWin> shown;
    TTest2DWin& w = shown.w;
    const std::vector<TPoint> at{TPoint(40, 40), TPoint(40, 160), TPoint(40, 280)};
    test::PlaceEvaluatedLabels(w, at, "a");
    ProcessPendingEvents();
    test::ExpectLabelsStopAtTheSecondKey(w, at);

    TDialogDriver driver;
    const struct {
        const char* what;
        std::function<void()> command;
    } scenes[] = {
        {"a new curve",
         [&] {
             driver.Expect("EQUA201").Press(IDOK);
             ASSERT_TRUE(w.ProcessCommand(kCmNewExplicit));
         }},
        {"a new implicit curve",
         [&] {
             driver.Expect("EQUA204").Press(IDOK);
             ASSERT_TRUE(w.ProcessCommand(kCmNewImplicit));
         }},
        {"redibujar",
         [&] {
             ASSERT_TRUE(w.ProcessCommand(kCmRedraw));
             ProcessPendingEvents();
         }},
    };
    test::TActingLoop typed;
    w.SetLoopEnvironment(&typed);
    for (const auto& c : scenes) {
        SCOPED_TRACE(c.what);
        // S typed once, at the scene's fifth key.
        test::TypeSAt(typed, w, 5);
        c.command();
        EXPECT_EQ(5, typed.polls);
        ASSERT_TRUE(w.LayerValid(kShownLayer));
        ClearPolledInput();
        typed.act = nullptr;
        test::ExpectNoLabelThenAll(w, typed, at);
    }
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_EQ(1, w.LastIndex());
    w.SetLoopEnvironment(nullptr);
}

// The range window of a mapping pair takes its keys through a poll of its own. There too, S that
// ends the drawing of its scene ("redibujar") ends the evaluated labels over it, no key taken
// after it; the next drawing of the overlays draws them all. And S typed in the domain window as
// it draws the polar grid ends the range window's drawing of the same change at its first key
// poll, its labels with it: the range window's keys are taken only by the domain window, which
// takes the keys of both, before its S.
TEST(CountedLoops, SThatEndsARangeWindowsSceneEndsItsEvaluatedLabels) {
    TDialogDriver driver;
    test::MappingPair p(true);
    ASSERT_NE(nullptr, p.d);
    ASSERT_NE(nullptr, p.r);
    TRan2Win& r = *p.r;
    p.NewMap(driver, "zz");
    ProcessPendingEvents();
    const std::vector<TPoint> at{TPoint(20, 40), TPoint(20, 160), TPoint(20, 280)};
    test::PlaceEvaluatedLabels(r, at, "a");
    ProcessPendingEvents();
    test::TScriptedLoop keys;
    r.SetLoopEnvironment(&keys);
    keys.keys = {0, 0, 0, 0, kStopKey};
    ASSERT_TRUE(r.ProcessCommand(kCmRedraw));
    ProcessPendingEvents();
    EXPECT_EQ(5, keys.polls);
    ASSERT_TRUE(r.LayerValid(kShownLayer));
    test::ExpectNoLabelThenAll(r, keys, at);

    test::TScriptedLoop domainKeys;
    p.d->SetLoopEnvironment(&domainKeys);
    domainKeys.keys = {0, 0, 0, 0, kStopKey};
    keys.polls = 0;
    ASSERT_TRUE(p.d->ProcessCommand(kCmMapPolarGrid));
    ProcessPendingEvents();
    EXPECT_EQ(5, domainKeys.polls);
    EXPECT_EQ(4, keys.polls);
    EXPECT_EQ(std::vector<bool>(3, false), test::LabelsShown(r, at));
    p.d->SetLoopEnvironment(nullptr);
    r.SetLoopEnvironment(nullptr);
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith
