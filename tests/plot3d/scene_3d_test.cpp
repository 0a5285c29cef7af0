// The 3D scene drawn point by point: mesh lines with hidden parts left out (one path per visible
// run), curves, segments and arrowheads, the axes and the view box, the item table, the stop key,
// and the EPS and SVG exports read back by their readers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/palette.h"
#include "formula/core/constants.h"
#include "resources/core/command_ids.h"
#include "formula/core/params.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "document/loop_environment.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/key_poll.h"
#include "plot3d/plot3_win.h"
#include "formula/core/eval_program.h"
#include "plot3d/scene_3d.h"
#include "plot3d/core/turn_samples.h"
#include "tests/canvas/core/export_test_support.h"
#include "tests/canvas/core/recording_surface.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/frame_export_support.h"
#include "tests/support/core/hang_guard.h"

// Qt last: its keyword macros must not reach the program's headers.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace marlith {
namespace {

using test::CountOf;

// A recording surface that gathers curves, as the exports do: each unbroken run of a curve
// comes as one polyline, recorded with its colour index.
class RunRecorder : public test::RecordingSurface {
public:
    RunRecorder() { gathersCurves = true; }
    void Polyline(const Vec2* p, const TPoint* px, int count, const LineStyle& style) override {
        test::RecordingSurface::Polyline(p, px, count, style);
        colours.push_back(style.ColourIndex);
        points.push_back(count);
    }
    std::size_t Count(const std::string& entry) const {
        std::size_t n = 0;
        for (const std::string& e : log) n += e == entry;
        return n;
    }
    std::vector<int> colours;
    std::vector<int> points;
};

class TScene3Win : public test::TOneFrameExport<TPlot3Win> {
public:
    TScene3Win() : TOneFrameExport(nullptr, std::string("sinnombre1.kx3")) {
        loadSettings = false;
        saveSettings = false;
        SetAutoDelete(false);
    }
    void FrameContents(TDC& dc) override { DrawScene(dc); }

    // An explicit surface z = f over [x0, x1] x [y0, y1], compiled and sampled; slow (mesh
    // lines) unless told otherwise.
    int Explicit(const std::string& f, Real x0, Real x1, Real y0, Real y1, bool slow = true) {
        EXPECT_TRUE(AddItem(kItemExplicitSurface, x0, x1, "", "", f));
        const int n = LastIndex();
        CompileItem(n);
        PlotItem& it = Item(n);
        it.RangeFrom = Complex(x0, y0);
        it.RangeTo = Complex(x1, y1);
        it.Opt58 = slow ? 1 : 0;
        UpdateItemGeometry(n);
        return n;
    }
    // Item n drawn as `lines` x `lines` mesh lines of `samples` samples.
    void Mesh(int n, int lines, int samples) {
        PlotItem& it = Item(n);
        it.MeshT = it.MeshU = std::int16_t(lines);
        it.Density1 = it.Density2 = std::int16_t(samples);
    }
    // Item n as a family of three members over letter A, from `from` to `from` + 1.
    void FamilyOverA(int n, Real from) {
        PlotItem& it = Item(n);
        it.IsFamily = true;
        it.FamilyLetter = OpLetterA - OpLetterAt;
        it.FamilyFrom = from;
        it.FamilyTo = from + 1;
        it.FamilySteps = 2;
    }
    // Puts the observer there and fits the view to the scene.
    void Observe(const Vec3& o) {
        Observer = o;
        ComputeViewConstants();
        FitWindowToBox();
        ComputeViewConstants();
    }
    // Runs `draw` on a TScene3D over a recording surface.
    template <class Draw>
    int Record(RunRecorder& r, Draw draw) {
        TMemoryBitmap bmp(areaWidth, areaHeight);
        TDC dc(bmp);
        std::optional<TOsbWing::TSurfacePass> exporting(std::in_place, *this, r);
        ComputeViewConstants();
        int result = 0;
        {
            TSurfacePass pass(*this, dc);
            TScene3D scene(*this, pass, SceneOptions);
            result = draw(scene);
        }
        exporting.reset();
        return result;
    }

};

class Scene3D : public ::testing::Test {
public:
    test::ShownWindow<TScene3Win> shown;
    TScene3Win& w = shown.w;
};

// ---- pure helpers ----

TEST(Scene3DGeometry, AxisLengthsReachBeyondTheBoxAndCrossTheOrigin) {
    struct Case {
        Vec3 lo, hi, axisMin, axisMax;
    } cases[] = {
        {{-1, -2, -3}, {1, 2, 3}, {-1.3L, -2.6L, -3.9L}, {1.3L, 2.6L, 3.9L}},
        {{2, 0, -1}, {4, 1, 0}, {-1, 0, -1.3L}, {5.2L, 1.3L, 1}},  // wholly in x > 0; z <= 0
    };
    for (const Case& c : cases) {
        Vec3 lo, hi;
        AxisLengthsFromBox(c.lo, c.hi, lo, hi);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(double((&lo.x)[k]), double((&c.axisMin.x)[k]), 1e-15);
            EXPECT_NEAR(double((&hi.x)[k]), double((&c.axisMax.x)[k]), 1e-15);
        }
    }
}

TEST(Scene3DGeometry, CornerLabelsAndTheirCorners) {
    EXPECT_EQ("(1.00,-2.50,0.00)", BoxCornerLabel(Vec3(1, -2.5L, 0)));
    ViewState3D v;  // box 0..2, centre 1
    struct Case {
        Vec3 observer;
        Vec3 a, b;
    } cases[] = {
        {{30, 40, 20}, {2, 2, 0}, {0, 0, 2}},    // above, px and py: sector 18
        {{30, 40, -20}, {0, 0, 0}, {2, 2, 2}},   // below: sector 2
        {{30, 40, 1}, {2, 2, 0}, {2, 2, 2}},     // level, r = 1.34: sector 5
        {{-30, 1.5L, 1}, {0, 0, 0}, {0, 2, 2}},  // level, py only, r = -0.016: sector 9
        {{30, -40, 30}, {2, 0, 0}, {0, 2, 2}},   // above, px only: sector 17
    };
    for (const Case& c : cases) {
        v.Observer = c.observer;
        Vec3 a, b;
        BoxLabelCorners(v, a, b);
        EXPECT_EQ(c.a.x, a.x);
        EXPECT_EQ(c.a.y, a.y);
        EXPECT_EQ(c.a.z, a.z);
        EXPECT_EQ(c.b.x, b.x);
        EXPECT_EQ(c.b.y, b.y);
        EXPECT_EQ(c.b.z, b.z);
    }
}

TEST(Scene3DGeometry, BoxEdgesOnFacesTowardTheObserverAreDirect) {
    ViewState3D v;
    struct Case {
        Vec3 observer;
        int direct;
    } cases[] = {{{10, 1, 1}, 4}, {{10, 10, 1}, 7}, {{10, 10, 10}, 9}, {{1, 1, 1}, 0}};
    for (const Case& c : cases) {
        v.Observer = c.observer;
        int direct = 0;
        for (const BoxEdge& e : ViewBoxEdges(v)) {
            direct += e.direct;
            // With the observer before the x-max face only, the direct edges are that face's.
            if (c.direct == 4 && e.direct) {
                EXPECT_TRUE(e.from.x == 2 && e.to.x == 2);
            }
        }
        EXPECT_EQ(c.direct, direct) << double(c.observer.x) << "," << double(c.observer.y);
    }
    // Twelve distinct edges of length 2.
    v.Observer = Vec3(30, 40, 20);
    for (const BoxEdge& e : ViewBoxEdges(v))
        EXPECT_EQ(2, std::fabs(e.to.x - e.from.x) + std::fabs(e.to.y - e.from.y) + std::fabs(e.to.z - e.from.z));
}

TEST(Scene3DGeometry, IntrinsicExamplesByTheRandomNumber) {
    int counts[4] = {};
    const Real qs[4] = {1.5318495355L, 6.0696011642L, 14.0942863951L, 1.0084472774L};
    const Real turns[4] = {8, 10, 14, 4};
    for (int r = 0; r < 1000; ++r) {
        const IntrinsicExample e = IntrinsicExampleFor(r);
        for (int k = 0; k < 4; ++k)
            if (e.q == qs[k]) {
                ++counts[k];
                EXPECT_EQ(turns[k] * Pi, e.sMax);
            }
    }
    EXPECT_EQ(200, counts[0]);
    EXPECT_EQ(200, counts[1]);
    EXPECT_EQ(200, counts[2]);
    EXPECT_EQ(400, counts[3]);
}

// ---- mesh lines ----

// A flat sheet z = 0 under a narrow strip z = 0.5 over |x| < 0.2, seen from above: every line
// of direction 1 (x runs) is cut in two by the strip, the line x = 0 of direction 2 is hidden
// whole, the other lines of direction 2 are whole.
TEST_F(Scene3D, MeshLinesAreOnePathPerVisibleRun) {
    const int sheet = w.Explicit("0", -1, 1, -1, 1);
    w.Item(sheet).MeshT = w.Item(sheet).MeshU = 4;
    w.Item(sheet).Density1 = w.Item(sheet).Density2 = 80;
    w.Explicit("0.5", -0.2L, 0.2L, -1.5L, 1.5L, false);
    w.UpdateItemGeometry(sheet);
    w.Observe({0.3L, 0.2L, 20});
    RunRecorder r;
    EXPECT_EQ(0, w.Record(r, [&](TScene3D& s) { return s.DrawSurfaceMeshLines(sheet, 1); }));
    EXPECT_EQ(5u, r.Count("% begin one slice"));
    EXPECT_EQ(10u, r.Count("polyline"));
    RunRecorder r2;
    EXPECT_EQ(0, w.Record(r2, [&](TScene3D& s) { return s.DrawSurfaceMeshLines(sheet, 2); }));
    EXPECT_EQ(5u, r2.Count("% begin one slice"));
    EXPECT_EQ(4u, r2.Count("polyline"));
    // No segment is drawn on a surface that takes curves whole.
    EXPECT_EQ(0u, r.Count("segment") + r2.Count("segment"));
    // The last sample of a line is the range's end: a whole line of direction 2 has 81 points.
    EXPECT_EQ(81, r2.points.front());
}

// The mesh lines of a surface, a family of them included, lay out its program once per
// direction, whichever way its lines are sampled (a whole line at a time, or point by point where
// the formula reads a letter the hidden-point tests set).
TEST_F(Scene3D, MeshLinesLayOutTheirProgramOncePerDirection) {
    for (const char* f : {"sin(xx+yy)/(xx+yy+0.0001)*a", "x*y+z/10"}) {
        SCOPED_TRACE(f);
        for (int n = 0; n <= w.LastIndex(); ++n) FreePlotItem(w.Item(n));
        w.Items().LastIndex = -1;
        const int n = w.Explicit(f, -1, 1, -1, 1);
        w.Mesh(n, 12, 20);
        w.FamilyOverA(n, 1);
        w.Observe({3, 4, 2});
        for (const int direction : {1, 2}) {
            RunRecorder r;
            // Inside a scene, as the window draws one: the hidden-point tests keep their programs.
            w.HiddenTests().BeginScene();
            const std::int64_t before = EvalProgram::Layouts();
            EXPECT_EQ(0, w.Record(r, [&](TScene3D& s) { return s.DrawSurfaceMeshLines(n, direction); }));
            const std::int64_t layouts = EvalProgram::Layouts() - before;
            w.HiddenTests().EndScene();
            EXPECT_EQ(39u, r.Count("% begin one slice"));  // 13 lines of 3 members
            EXPECT_LE(layouts, 2);  // the lines' program and the tests' own
        }
    }
}

// The frames of a turn of the view, which read their mesh lines back from the first frame, are
// the frames drawn afresh: two surfaces' lines, a family's (whose members differ by a letter),
// and when a frame between them leaves the first surface out (the second's lines then take its
// places).
TEST_F(Scene3D, TurnFramesDrawAsFreshFrames) {
    class PointRecorder : public RunRecorder {
    public:
        void Polyline(const Vec2* p, const TPoint* px, int count, const LineStyle& style) override {
            RunRecorder::Polyline(p, px, count, style);
            for (int i = 0; i < count; ++i) world.push_back(p[i]);
        }
        std::vector<Vec2> world;
    };
    const int n = w.Explicit("sin(xx+yy)/(xx+yy+0.0001)", -3, 3, -3, 3);
    w.Mesh(n, 8, 30);
    w.Mesh(w.Explicit("x*y/3", -2, 2, -1, 1), 5, 20);
    const int f = w.Explicit("a*x*y", -1, 1, -1, 1);
    w.Mesh(f, 3, 10);
    w.FamilyOverA(f, 0);
    const Vec3 observers[] = {{30, 40, 20}, {-40, 30, 20}, {-30, -40, 25}};
    const auto frame = [&](const Vec3& o, bool withFirst) {
        w.Item(n).Shown = withFirst;
        w.Observe(o);
        PointRecorder r;
        EXPECT_EQ(0, w.Record(r, [](TScene3D& s) { return s.DrawScene(); }));
        return r.world;
    };
    std::vector<std::vector<Vec2>> fresh;
    for (int k = 0; k < 3; ++k) fresh.push_back(frame(observers[k], k != 1));
    TTurnSamples turn;
    for (int k = 0; k < 3; ++k) {
        turn.BeginFrame();
        const std::vector<Vec2> turned = frame(observers[k], k != 1);
        ASSERT_EQ(fresh[std::size_t(k)].size(), turned.size()) << k;
        for (std::size_t i = 0; i < turned.size(); ++i) {
            EXPECT_EQ(fresh[std::size_t(k)][i].x, turned[i].x) << k << " " << i;
            EXPECT_EQ(fresh[std::size_t(k)][i].y, turned[i].y) << k << " " << i;
        }
    }
}

TEST_F(Scene3D, FamiliesBlackDrawingAndCountsBelowOne) {
    const int n = w.Explicit("a*x", -1, 1, -1, 1);
    PlotItem& it = w.Item(n);
    it.MeshT = it.MeshU = 2;
    it.Density1 = 10;
    it.IsFamily = 1;
    it.FamilyLetter = 1;  // A
    it.FamilySteps = 3;
    it.FamilyFrom = -0.5L;
    it.FamilyTo = 0.5L;
    w.engine.SetParam(1, 7);
    const std::int16_t colour = it.Pen.Colour;
    w.drawInBlack = true;
    RunRecorder r;
    EXPECT_EQ(0, w.Record(r, [&](TScene3D& s) { return s.DrawSurfaceMeshLines(n, 1); }));
    // Four members of three lines each, all black; the letter and the colour as they were.
    EXPECT_EQ(12u, r.Count("% begin one slice"));
    for (int c : r.colours) EXPECT_EQ(0, c);
    EXPECT_EQ(7, w.engine.Params.values[1].re);
    EXPECT_EQ(colour, it.Pen.Colour);
    // No lines or no samples: nothing drawn, nothing divided by 0.
    it.IsFamily = 0;
    for (auto counts : {std::pair<int, int>{0, 10}, std::pair<int, int>{2, 0}, std::pair<int, int>{-3, 5}}) {
        it.MeshU = std::int16_t(counts.first);
        it.Density1 = std::int16_t(counts.second);
        RunRecorder none;
        EXPECT_EQ(0, w.Record(none, [&](TScene3D& s) { return s.DrawSurfaceMeshLines(n, 1); }));
        EXPECT_EQ(0u, none.Count("polyline"));
    }
}

// ---- the scene and the stop key ----

TEST_F(Scene3D, StopAtTheSecondItemLeavesTheRestButDrawsAxesAndBox) {
    w.axis.axes = 1;
    // A painted surface first: it takes no key.
    w.Explicit("x", -1, 1, -1, 1, false);
    const int a = w.Explicit("xx-yy", -1, 1, -1, 1);
    const int b = w.Explicit("0.5", -1, 1, -1, 1);
    w.Item(a).MeshU = w.Item(b).MeshU = 3;
    w.Observe({30, 40, 20});
    ClearPolledInput();
    ScriptKeyChar(w, 'S');
    RunRecorder r;
    EXPECT_EQ(kStopKey, w.Record(r, [](TScene3D& s) { return s.DrawScene(); }));
    // The first line of the second item, then the stop: neither its direction 2 nor item 3.
    EXPECT_EQ(1u, r.Count("% begin one slice"));
    EXPECT_EQ(3u, r.Count("% draw axis"));
    EXPECT_EQ(1u, r.Count("% begin view box"));
    ClearPolledInput();
    // Undisturbed: 4 + 37 lines of each surface.
    RunRecorder all;
    EXPECT_EQ(0, w.Record(all, [](TScene3D& s) { return s.DrawScene(); }));
    EXPECT_EQ(2u * (4 + 37), all.Count("% begin one slice"));
}

// An accelerator key pressed while the scene draws: the poll defers its command and reads as S.
class AcceleratorDuringScene : public TLoopEnvironment {
public:
    int PollKey(TPlotWin&) override {
        if (++polls != 2) return 0;
        RunFromMainLoop([this] { commandRan = true; });
        // Whatever runs deferred work inside the drawing must not reach the command.
        RunDeferredWork();
        return kStopKey;
    }
    int polls = 0;
    bool commandRan = false;
};

TEST_F(Scene3D, AcceleratorStopsTheSceneAndItsCommandRunsAfterIt) {
    const int n = w.Explicit("xx-yy", -1, 1, -1, 1);
    w.Item(n).MeshU = 3;
    w.Observe({30, 40, 20});
    AcceleratorDuringScene env;
    w.SetLoopEnvironment(&env);
    RunRecorder r;
    EXPECT_EQ(kStopKey, w.Record(r, [](TScene3D& s) { return s.DrawScene(); }));
    // A key after each sample: the accelerator comes within the first line.
    EXPECT_EQ(1u, r.Count("% begin one slice"));
    EXPECT_FALSE(env.commandRan);
    RunDeferredWork();
    EXPECT_TRUE(env.commandRan);
    w.SetLoopEnvironment(nullptr);
}

// S typed while a sight line is walked, taken by the program's own key poll, which asks the
// window system at most once a millisecond: the walk asks its key poll only where that may
// answer, and ends at the first formula run after the poll has the key; the hidden-point tests
// of the scene then hide nothing. The plane z = x/2 has a sum in its formula (no bounds: every
// step of the walk runs the formula, some microseconds), and a point at the bottom of its box
// below its middle, seen from high above, is hidden by it halfway up its sight line through the
// box: the walk of 32767 steps meets the plane some tenths of a second in. The key comes a
// hundredth of a second in.
TEST_F(Scene3D, STypedWhileASightLineIsWalkedEndsTheWalk) {
    const test::HangGuard guard("a sight line walked in 32767 steps");
    const int n = w.Explicit("x/2+sum(0*sin(n+x),n,1,600)", -1, 1, -1, 1);
    w.viewSpin.SightSteps = 32767;
    w.Observe({0.01L, 0.02L, 20});
    const Vec3 below(0, 0, -0.5L);
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        ClearPolledInput();
        HiddenPointTests& t = w.HiddenTests();
        t.BeginScene();
        if (typed)
            QTimer::singleShot(10, w.Widget(), [this] {
                QApplication::postEvent(w.Widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s"));
            });
        EXPECT_EQ(!typed, w.HiddenByExplicit(n, below));
        EXPECT_EQ(typed, t.Stopped());
        t.EndScene();
    }
    ClearPolledInput();
}

// Items other than points are drawn only when shown (a point's own drawer decides for it).
TEST_F(Scene3D, ItemsAreDrawnOnlyWhenShown) {
    ASSERT_EQ(0, w.AddPointItem(1, 1, 1));
    ASSERT_TRUE(w.AddItem(kItemSpaceSegment, 0, 1, "0", "0", "0", "1"));
    w.Item(1).Texts[5] = "1";
    w.Item(1).Texts[6] = "1";
    w.CompileItem(1);
    w.UpdateItemGeometry(1);
    w.Observe({30, 40, 20});
    for (std::uint8_t shown : {0, 1}) {
        w.Item(0).Shown = w.Item(1).Shown = shown;
        RunRecorder r;
        w.Record(r, [](TScene3D& s) { return s.DrawItem(0) + s.DrawItem(1); });
        EXPECT_EQ(shown, r.Count("marker"));
        EXPECT_EQ(shown, r.Count("segment"));
    }
}

TEST_F(Scene3D, EmptySceneDrawsAxesAndBoxAndLeavesTheAxesOptionOff) {
    w.axis.axes = 0;
    RunRecorder r;
    EXPECT_EQ(0, w.Record(r, [](TScene3D& s) { return s.DrawScene(); }));
    EXPECT_EQ(3u, r.Count("% draw axis"));
    EXPECT_EQ(1u, r.Count("% begin view box"));
    EXPECT_EQ(0, w.axis.axes);
    // Twelve box edges, each one segment (nothing hides them), and the two corner labels.
    EXPECT_EQ(2u, r.texts.size());
}

// The example sphere of the parametric-surface command, drawn as mesh lines with "avoid
// parametrics" on and exported to SVG, at 10, 20 and 40 lines each way: every sample of the
// mesh lines on the half facing the observer is drawn, out to where the sphere turns away (cos
// 0.2 between its normal and the sight line), so the mesh covers the sphere's disc; the samples
// well behind it are not drawn.
TEST_F(Scene3D, SphereMeshCoversItsDiscInTheSvgExport) {
    TDialogDriver d;
    d.Expect("EQUA303").Press(IDOK);
    w.ProcessCommand(kCmParametricSurface);
    ASSERT_TRUE(d.Unexpected().empty());
    ASSERT_EQ(0, w.LastIndex());
    w.Settings3.hideByParametrics = true;
    const Vec3 observer(30, 40, 20);
    for (int n : {10, 20, 40}) {
        SCOPED_TRACE(n);
        PlotItem& sphere = w.Item(0);
        sphere.MeshT = sphere.MeshU = std::int16_t(n);
        sphere.Density1 = sphere.Density2 = std::int16_t(n);
        sphere.Opt58 = 1;
        w.UpdateItemGeometry(0);
        w.Observe(observer);
        test::TempDir dir;
        const std::string path = dir.file("sphere.svg");
        const std::vector<std::string> unexpected = test::ExportFrame(w, kCmExportSvg, path, "SVG");
        ASSERT_TRUE(unexpected.empty()) << unexpected.front();
        const std::string text = test::ReadText(path);
        // The points of the sphere's paths.
        const std::string stroke =
            "stroke=\"" + ColourToHex(w.palette.PaletteColour(w.EffectiveColourIndex(sphere.Pen.Colour))) + "\"";
        std::vector<TPoint> drawn;
        for (std::size_t at = text.find("<path d=\""); at != std::string::npos; at = text.find("<path d=\"", at + 1)) {
            const std::size_t end = text.find("/>", at);
            const std::string element = text.substr(at, end - at);
            if (element.find(stroke) == std::string::npos) continue;
            std::istringstream in(element.substr(9, element.find('"', 9) - 9));
            std::string token;
            std::vector<int> numbers;
            while (in >> token)
                if (token != "M" && token != "L") numbers.push_back(std::stoi(token));
            for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) drawn.push_back({numbers[k], numbers[k + 1]});
        }
        const auto near = [](const std::vector<TPoint>& points, const TPoint& p, int within) {
            return std::any_of(points.begin(), points.end(), [&](const TPoint& q) {
                return std::abs(q.x - p.x) <= within && std::abs(q.y - p.y) <= within;
            });
        };
        // The grid samples: facing the observer, or well behind the sphere where its sight line
        // enters the near side away from the polar fans (patches with a collapsed edge, which
        // hide nothing), or in between, where a coarse mesh turns away.
        std::vector<TPoint> front, back, between;
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                const Real t = TwoPi * i / n, u = Pi * j / n;
                const Vec3 p(std::sin(u) * std::cos(t), std::sin(u) * std::sin(t), std::cos(u));
                const Vec3 d(observer.x - p.x, observer.y - p.y, observer.z - p.z);
                const Real length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
                const Real facing = (p.x * d.x + p.y * d.y + p.z * d.z) / length;
                // The height where the sight line enters the sphere: |p + s d| = 1 at s = 0 and at
                // s = -2 p.d / |d|^2.
                const Real entry = p.z - 2 * facing / length * d.z;
                TPoint px;
                w.ProjectToPixel(p, px);
                if (facing >= 0.2L)
                    front.push_back(px);
                else if (facing <= -0.5L && std::fabs(entry) < std::cos(2 * Pi / n))
                    back.push_back(px);
                else
                    between.push_back(px);
            }
        int missing = 0;
        for (const TPoint& p : front) missing += !near(drawn, p, 1);
        EXPECT_EQ(0, missing) << "of " << front.size() << " samples facing the observer";
        int shown = 0, alone = 0;
        for (const TPoint& p : back) {
            if (near(front, p, 1) || near(between, p, 1)) continue;
            ++alone;
            shown += near(drawn, p, 0);
        }
        EXPECT_GT(alone, n);
        EXPECT_EQ(0, shown) << "of " << alone << " samples well behind";
        if (const char* keep = std::getenv("MARLITH_SHOT_DIR"))
            test::RunIn(dir, "rsvg-convert -b white -o '" + std::string(keep) + "/sphere" + std::to_string(n) +
                                 ".png' sphere.svg");
    }
}

// The coordinates at the box's corners are written in the colour of their font (slot 8): black by
// default, on the light grey box, in every output (the screen and the exports draw through the same
// routine).
TEST_F(Scene3D, BoxCornerLabelsStandOutFromTheirBox) {
    ASSERT_EQ(w.elementColours.index[0], w.elementColours.index[8]);
    const TColor background = w.ElementColour(0);
    for (int opaque : {1, 0}) {
        SCOPED_TRACE(opaque);
        w.render.opaque = std::int16_t(opaque);
        RunRecorder r;
        EXPECT_EQ(0, w.Record(r, [](TScene3D& s) { return s.DrawScene(); }));
        ASSERT_EQ(2u, r.textColours.size());
        for (const auto& t : r.textColours) {
            EXPECT_EQ(TColor(0, 0, 0), t.colour);
            EXPECT_NE(background, t.colour);
            EXPECT_EQ(opaque != 0, t.opaque);
            if (t.opaque) {
                EXPECT_NE(t.background, t.colour);
            }
        }
    }
    // The curves' colour (element 8) is not theirs; their font's colour is.
    w.render.opaque = 1;
    w.elementColours.index[8] = 4;
    RunRecorder curves;
    w.Record(curves, [](TScene3D& s) { return s.DrawScene(); });
    ASSERT_EQ(2u, curves.textColours.size());
    EXPECT_EQ(TColor(0, 0, 0), curves.textColours[0].colour);
    w.fonts.colours[8] = w.PaletteColour(4).value;  // red labels
    RunRecorder red;
    w.Record(red, [](TScene3D& s) { return s.DrawScene(); });
    ASSERT_EQ(2u, red.textColours.size());
    EXPECT_EQ(w.PaletteColour(4), red.textColours[0].colour);
    // Drawing in black, or printing without colour, keeps them black.
    w.drawInBlack = true;
    RunRecorder black;
    w.Record(black, [](TScene3D& s) { return s.DrawScene(); });
    ASSERT_EQ(2u, black.textColours.size());
    EXPECT_EQ(TColor(0, 0, 0), black.textColours[0].colour);
}

// The SVG of a default scene: the corner labels' texts are black on their light grey boxes.
TEST_F(Scene3D, DefaultScenesSvgHasReadableCornerLabels) {
    w.render.opaque = 1;
    test::TempDir dir;
    const std::string path = dir.file("caja.svg");
    const std::vector<std::string> unexpected = test::ExportFrame(w, kCmExportSvg, path, "SVG");
    ASSERT_TRUE(unexpected.empty()) << unexpected.front();
    const std::string text = test::ReadText(path);
    std::size_t labels = 0;
    for (std::size_t at = text.find("<text"); at != std::string::npos; at = text.find("<text", at + 1)) {
        const std::string element = text.substr(at, text.find("</text>", at) - at);
        if (element.find("(") == std::string::npos) continue;  // the axis names
        ++labels;
        EXPECT_NE(std::string::npos, element.find("fill=\"#000000\"")) << element;
        // The opaque box written before it is the light grey of the label background.
        const std::size_t box = text.rfind("<polygon", at);
        ASSERT_NE(std::string::npos, box);
        EXPECT_NE(std::string::npos, text.substr(box, at - box).find("fill=\"#c0c0c0\""));
    }
    EXPECT_EQ(2u, labels);
    if (test::HaveTool("rsvg-convert")) {
        EXPECT_EQ(0, test::RunIn(dir, "rsvg-convert -o caja.png caja.svg", "read.log"));
        if (const char* keep = std::getenv("MARLITH_SHOT_DIR"))
            test::RunIn(dir, std::string("cp caja.png '") + keep + "/box-labels.png'");
    }
}

// ---- curves and segments ----

TEST_F(Scene3D, SegmentBehindASurfaceIsCutOnlyWhereHidden) {
    // A segment along x at z = -0.5 under the sheet z = 0 over |x| < 0.5, seen from above.
    const int sheet = w.Explicit("0", -0.5L, 0.5L, -2, 2, false);
    ASSERT_TRUE(w.AddItem(kItemSpaceSegment, 0, 1, "-2", "0", "-0.5", "2"));
    const int seg = w.LastIndex();
    w.Item(seg).Texts[5] = "0";
    w.Item(seg).Texts[6] = "-0.5";
    w.Item(seg).Mode32 = 3;
    w.CompileItem(seg);
    w.UpdateItemGeometry(seg);
    w.Observe({0.1L, 0.2L, 30});
    RunRecorder r;
    EXPECT_EQ(0, w.Record(r, [&](TScene3D& s) { return s.DrawCurveItem(seg); }));
    // 150 steps with an explicit surface in the window: two visible runs, two heads.
    EXPECT_EQ(2u, r.Count("segment"));
    EXPECT_EQ(2u, r.Count("arrowhead"));
    // Without hidden segments it is drawn directly, whole.
    w.SceneOptions.HideSegments = 0;
    RunRecorder direct;
    w.Record(direct, [&](TScene3D& s) { return s.DrawCurveItem(seg); });
    EXPECT_EQ(1u, direct.Count("segment"));
    w.SceneOptions.HideSegments = 1;
    // Without a graph in the window: one step, not tested against the (now painted) sheet.
    w.Item(sheet).Type = kItemParametricSurface;
    RunRecorder one;
    w.Record(one, [&](TScene3D& s) { return s.DrawCurveItem(seg); });
    EXPECT_EQ(1u, one.Count("segment"));
}

TEST_F(Scene3D, CurveArrowOnlyWhereVisibleAndIntrinsicCurvesKeepTheParameters) {
    ASSERT_TRUE(w.AddItem(kItemSpaceCurve, 0, TwoPi, "cos(t)", "sin(t)", "t/4"));
    const int c = w.LastIndex();
    w.Item(c).Texts[4] = "0.0;2pi";
    w.CompileItem(c);
    w.Item(c).RangeTo = Complex(TwoPi, 0);
    w.Item(c).Opt58 = 1;
    w.Item(c).Values[9] = Pi;
    w.UpdateItemGeometry(c);
    w.Observe({30, 40, 20});
    RunRecorder r;
    EXPECT_EQ(0, w.Record(r, [&](TScene3D& s) { return s.DrawCurveItem(c); }));
    EXPECT_EQ(1u, r.Count("% begin curve"));
    EXPECT_EQ(1u, r.Count("polyline"));
    EXPECT_EQ(1u, r.Count("arrowhead"));
    // Under an opaque lid the arrow's point is hidden: no head, no curve.
    w.Explicit("3", -2, 2, -2, 2, false);
    w.Observe({0.5L, 0.3L, 40});
    RunRecorder lid;
    w.Record(lid, [&](TScene3D& s) { return s.DrawCurveItem(c); });
    EXPECT_EQ(0u, lid.Count("arrowhead"));
    EXPECT_EQ(0u, lid.Count("polyline"));
}

// A redraw of an intrinsic curve family leaves the family letter as it was.
TEST_F(Scene3D, IntrinsicCurveFamilyKeepsTheParameters) {
    ASSERT_TRUE(w.AddItem(kItemIntrinsic3D, 0, 4 * Pi, "1.0", "q*sin(s)"));
    const int n = w.LastIndex();
    PlotItem& it = w.Item(n);
    it.Texts[4] = "0,0,0";
    it.Texts[5] = "1,0,0";
    it.Texts[6] = "0,1,0";
    it.StepDivisor = 50;
    w.CompileItem(n);
    it.RangeFrom = Complex(0, 0);
    it.RangeTo = Complex(4 * Pi, 0);
    it.IsFamily = 1;
    it.FamilyLetter = 17;  // Q
    it.FamilySteps = 2;
    it.FamilyFrom = 1;
    it.FamilyTo = 2;
    w.UpdateItemGeometry(n);
    w.engine.SetParam(17, 5);
    RunRecorder r;
    EXPECT_EQ(0, w.Record(r, [&](TScene3D& s) { return s.DrawIntrinsicCurve(n); }));
    EXPECT_GE(r.Count("polyline"), 3u);  // each member at least one path
    EXPECT_EQ(5, w.engine.Params.values[17].re);
}

// ---- the intrinsic-curve command ----

TEST_F(Scene3D, IntrinsicCommandTakesItsExampleFromTheWindowsGenerator) {
    w.RandomNumber = [] { return 1045; };  // 45: the third example
    {
        TDialogDriver d;
        d.Expect("EQUA325").Press(IDCANCEL);
        w.ProcessCommand(kCmIntrinsicCurve);
    }
    EXPECT_EQ(-1, w.LastIndex());
    {
        TDialogDriver d;
        d.Expect("EQUA325").Press(IDOK);
        w.ProcessCommand(kCmIntrinsicCurve);
    }
    ASSERT_EQ(0, w.LastIndex());
    const PlotItem& it = w.Item(0);
    EXPECT_EQ(kItemIntrinsic3D, it.Type);
    EXPECT_EQ("1.0", it.Texts[0]);
    EXPECT_EQ("q*sin(s)", it.Texts[1]);
    EXPECT_EQ("0,0,0", it.Texts[4]);
    EXPECT_EQ("1,0,0", it.Texts[5]);
    EXPECT_EQ("0,1,0", it.Texts[6]);
    EXPECT_EQ(50, it.StepDivisor);
    EXPECT_NEAR(double(14 * Pi), double(it.RangeTo.re), 1e-5);  // as the dialog shows it
    EXPECT_EQ(14.0942863951L, w.engine.Params.values[17].re);
}

// ---- exports ----

TEST_F(Scene3D, DefaultSurfaceAsMeshLinesExportsToEpsAndSvg) {
    w.axis.axes = 1;
    w.Explicit("sin(xx+yy)/(xx+yy)", -Pi + 1e-5L, Pi, -Pi + 1e-5L, Pi);
    w.Item(0).Density1 = w.Item(0).Density2 = 60;
    ASSERT_TRUE(w.AddItem(kItemSpaceCurve, 0, TwoPi, "cos(t)", "sin(t)", "t/4"));
    w.CompileItem(1);
    w.Item(1).RangeTo = Complex(TwoPi, 0);
    w.UpdateItemGeometry(1);
    w.Observe({30, 40, 20});
    static const struct {
        int command;
        const char* extension;
        const char* options;
        const char* read;
    } kFormats[] = {
        {kCmExportEps, ".eps", nullptr,
         "gs -q -dBATCH -dNOPAUSE -dSAFER -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile=scene.png scene.eps"},
        {kCmExportSvg, ".svg", "SVG", "rsvg-convert -o scene.png scene.svg"},
    };
    for (const auto& f : kFormats) {
        SCOPED_TRACE(f.extension);
        test::TempDir dir;
        const std::string path = dir.file(std::string("scene") + f.extension);
        const std::vector<std::string> unexpected = test::ExportFrame(w, f.command, path, f.options);
        ASSERT_TRUE(unexpected.empty()) << unexpected.front();
        const std::string text = test::ReadText(path);
        if (f.command == kCmExportEps) {
            EXPECT_EQ(2u * 37, CountOf(text, "% begin one slice"));
            EXPECT_EQ(1u, CountOf(text, "% begin curve"));
            EXPECT_EQ(3u, CountOf(text, "% draw axis"));
            EXPECT_EQ(1u, CountOf(text, "% begin view box"));
        } else {
            // Every mesh line at least one path; the hidden parts break some into several.
            EXPECT_GT(CountOf(text, "<path"), 2u * 37);
        }
        const std::string tool = f.command == kCmExportEps ? "gs" : "rsvg-convert";
        if (!test::HaveTool(tool.c_str())) continue;
        EXPECT_EQ(0, test::RunIn(dir, f.read, "read.log")) << test::ReadText(dir.file("read.log"));
        if (f.command == kCmExportEps) {
            EXPECT_EQ("", test::ReadText(dir.file("read.log")));
        }
        // MARLITH_SHOT_DIR keeps the rendering for a look by eye.
        if (const char* keep = std::getenv("MARLITH_SHOT_DIR"))
            test::RunIn(dir, std::string("cp scene.png '") + keep + "/hidden3d-scene" + f.extension + ".png'; cp scene" +
                                 f.extension + " '" + keep + "/'");
    }
}

// PiCTeX takes the mesh lines and the curve whole too: each unbroken run one plot of its points,
// and TeX reads the picture.
TEST_F(Scene3D, MeshLinesAndCurveArePlotsOfThePictexExport) {
    w.axis.axes = 1;
    w.Explicit("sin(xx+yy)/(xx+yy)", -Pi + 1e-5L, Pi, -Pi + 1e-5L, Pi);
    w.Item(0).Density1 = w.Item(0).Density2 = 20;
    ASSERT_TRUE(w.AddItem(kItemSpaceCurve, 0, TwoPi, "cos(t)", "sin(t)", "t/4"));
    w.CompileItem(1);
    w.Item(1).RangeTo = Complex(TwoPi, 0);
    w.UpdateItemGeometry(1);
    w.Observe({30, 40, 20});
    test::TempDir dir;
    const std::string path = dir.file("scene.tex");
    const std::vector<std::string> unexpected = test::ExportFrame(w, kCmExportPictex, path, "PICTEX");
    ASSERT_TRUE(unexpected.empty()) << unexpected.front();
    const std::string text = test::ReadText(path);
    EXPECT_EQ(2u * 37, CountOf(text, "% begin one slice"));
    EXPECT_EQ(1u, CountOf(text, "% begin curve"));
    // Every mesh line at least one plot (the hidden parts break some into several), and the
    // curve.
    EXPECT_GT(CountOf(text, "\\plot"), 2u * 37);
    if (!test::HaveTool("latex")) return;
    std::ofstream(dir.file("drv.tex"))
        << "\\documentclass{article}\\usepackage{pictex}\n\\begin{document}\n\\input{scene}\n\\end{document}\n";
    EXPECT_EQ(0, test::RunIn(dir, "latex -interaction=nonstopmode -halt-on-error drv.tex", "read.log"))
        << test::ReadText(dir.file("read.log"));
}

}  // namespace
}  // namespace marlith
