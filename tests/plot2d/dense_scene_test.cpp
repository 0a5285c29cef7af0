// A document of many dense curves, as a user opens, draws and fills it: the 36 explicit curves
// sin(x + k), k = 0..35, at density 10000 (the most the entry dialog takes). One drawing of the
// scene and one "Llenar ventana" each take one budget of samples shared by all the curves, and
// S ends either at once. The samples are counted by the key script: the drawers and the fill
// poll one key after every sample.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "base/virtual_keys.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/key_poll.h"
#include "plot2d/core/explicit_sampling.h"
#include "plot2d/plot2_win.h"
#include "resources/core/command_ids.h"
#include "shell/frame.h"
#include "shell/slots.h"
#include "tests/document/animation_support.h"
#include "tests/document/plot_file_fuzz/window_replay.h"
#include "tests/plot2d/export_readers.h"
#include "tests/plot2d/mapping_pair.h"
#include "tests/support/core/hang_guard.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

constexpr int kCurves = 36;
constexpr int kDensity = 10000;
// The layer that holds the scene (the display copy is drawn over it).
constexpr int kSceneLayer = 1;

class DenseDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ClearPolledInput();
        RegisterPlot2DWindows();
        ProgramWindowSlots().Clear();
        const std::string path = dir.file("densas.kx2");
        std::filesystem::copy_file(test::PlotFileCorpus() / "regress-dense-36-curves", path);
        RunFrameWindowCommand(frame, 402, path);
        w = dynamic_cast<TPlot2Win*>(frame.windowSlots[0]);
        ASSERT_NE(nullptr, w);
        ASSERT_EQ(path, w->DocumentName());
        ASSERT_EQ(kCurves - 1, w->LastIndex());
        for (int n = 0; n < kCurves; ++n) {
            ASSERT_EQ(kItemExplicit, w->Item(n).Type);
            ASSERT_EQ(kDensity, w->Item(n).StepDivisor);
            ASSERT_TRUE(w->Item(n).Shown);
        }
        // Every curve asks for far more steps than the budget's share and far more than a step
        // a pixel column.
        ASSERT_LT(kDensity * std::int64_t(w->areaWidth + 1), std::int64_t(kCurves) * kSceneSampleBudget);
        ASSERT_LT(w->areaWidth + 1, kSceneSampleBudget / (kCurves + 1));
        w->SetLoopEnvironment(&keys);
    }
    void TearDown() override {
        if (!w) return;
        w->SetLoopEnvironment(nullptr);
        w->SetAutoDelete(false);
        w->Destroy();
        delete w;
        ProgramWindowSlots().Clear();
    }
    // The window painted as the screen asks for it: the scene drawn again when stale.
    void Paint() {
        TMemoryBitmap screen(w->areaWidth, w->areaHeight);
        TDC dc(screen);
        w->Paint(dc, false, TRect(0, 0, w->areaWidth, w->areaHeight));
    }
    // A key as the window takes it: its accelerator's command.
    void Key(int virtualKey, bool control) {
        TKeyPress k;
        k.virtualKey = virtualKey;
        k.control = control;
        const int command = w->FindAccelerator(k);
        ASSERT_NE(0, command) << virtualKey;
        w->ProcessCommand(command);
    }
    TColor ColourOf(int n) { return w->PaletteColour(w->EffectiveColourIndex(w->Item(n).Pen.Colour)); }
    // The steps of the first curve in an EPS export: the linetos of the file less those of the
    // file exported again with the curve hidden (it is left hidden).
    std::int64_t ExportedStepsOfTheFirstCurve() {
        const auto linetos = [](const std::string& text) {
            std::int64_t count = 0;
            for (std::size_t at = text.find(" lineto"); at != std::string::npos; at = text.find(" lineto", at + 1))
                ++count;
            return count;
        };
        const test::HangGuard guard("the export of the scene");
        const std::int64_t with = linetos(test::ExportThroughMenu(*w, kCmExportEps, "ONEINPUT", dir.file("con.eps")));
        w->Item(0).Shown = 0;
        return with - linetos(test::ExportThroughMenu(*w, kCmExportEps, "ONEINPUT", dir.file("sin.eps")));
    }
    // Whether the scene shows the colour within a pixel of the world point.
    bool SceneShows(Real x, Real y, TColor colour) {
        const TMemoryBitmap& scene = *w->Layer(kSceneLayer);
        const int px = w->WorldToPixelX(x), py = w->WorldToPixelY(y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (scene.Pixel(px + dx, py + dy) == colour) return true;
        return false;
    }

    test::TempDir dir;
    TDialogDriver driver;
    TPlotFrame frame{nullptr, "Marlith"};
    TPlot2Win* w = nullptr;
    test::TScriptedLoop keys;
};

// The budget's even share of `curves` curves of one member each.
std::int64_t Share(int curves) { return kSceneSampleBudget / curves; }

// The whole scene is drawn, every curve from end to end, in the budget's even share of steps
// each: its steps plus one samples, and one key more after each item. With S scripted right after
// those polls the drawing is not stopped, so the last curve (drawn over all the others in a
// colour of its own) shows at both ends of the view.
TEST_F(DenseDocument, OneDrawingOfTheSceneSharesOneBudgetOfSamples) {
    const int last = kCurves - 1;
    w->Item(last).Pen.Colour = std::int16_t((w->Item(0).Pen.Colour + 1) % 16);
    ASSERT_NE(ColourOf(0), ColourOf(last));
    const std::int64_t polls = kCurves * (Share(kCurves) + 1 + 1);
    keys.keys.assign(std::size_t(polls), 0);
    keys.afterLast = 'S';
    w->InvalidateLayer(kSceneLayer);
    {
        const test::HangGuard guard("the drawing of the dense scene");
        Paint();
    }
    EXPECT_EQ(polls, keys.polls);
    const ViewBox2D v = w->view.corners;
    const Real step = (v.xHigh - v.xLow) / 50;
    for (const Real x : {v.xLow + step, (v.xLow + v.xHigh) / 2, v.xHigh - step})
        EXPECT_TRUE(SceneShows(x, std::sin(x + last), ColourOf(last))) << double(x);

    // S pressed during the drawing ends it at once.
    keys.keys = {0, 0, 0, 'S'};
    keys.afterLast = 0;
    keys.polls = 0;
    w->InvalidateLayer(kSceneLayer);
    Paint();
    EXPECT_EQ(4, keys.polls);
    EXPECT_FALSE(SceneShows(v.xLow + step, std::sin(v.xLow + step + last), ColourOf(last)));
}

// A curve added to the drawn scene with its dialog (y = 3 + x/10, clear of the others) is drawn
// by itself onto it, in the steps a drawing of the whole scene of 37 curves gives it.
TEST_F(DenseDocument, ANewCurveDrawnOntoTheSceneTakesItsShareOfTheSceneBudget) {
    keys.afterLast = 0;
    {
        const test::HangGuard guard("the drawing of the dense scene");
        Paint();
    }
    keys.polls = 0;
    driver.Expect("EQUA201").SetText(212, "3+x/10").SetText(215, std::to_string(kDensity)).Press(IDOK);
    {
        const test::HangGuard guard("the drawing of the new curve");
        ASSERT_TRUE(w->ProcessCommand(kCmNewExplicit));
    }
    EXPECT_TRUE(driver.AllUsed());
    ASSERT_EQ(kCurves, w->LastIndex());
    ASSERT_EQ(kDensity, w->Item(kCurves).StepDivisor);
    EXPECT_EQ(Share(kCurves + 1) + 1 + 1, keys.polls);
    // It lies above the other curves and spans the view.
    const ViewBox2D v = w->view.corners;
    for (const Real x : {v.xLow + 0.1L, v.xHigh - 0.1L}) EXPECT_TRUE(SceneShows(x, 3 + x / 10, ColourOf(kCurves)));
}

// Ctrl+F samples the 36 curves in one budget of 2^22 samples, an even share each over its whole
// interval, and sets the view to the box they fill; S during it leaves the view as it was.
TEST_F(DenseDocument, FillWindowSharesOneBudgetOfSamplesAndStopsAtS) {
    constexpr std::int64_t kFillBudget = std::int64_t(1) << 22;
    const ViewBox2D before = w->view.corners;
    const Real a = w->Item(0).RangeFrom.re, b = w->Item(0).RangeTo.re;
    ASSERT_GT(b - a, 2 * std::numbers::pi_v<Real>);

    keys.keys = {0, 0, 0, 'S'};
    Key('F', true);
    EXPECT_EQ(4, keys.polls) << "S ends the command at once";
    const ViewBox2D kept = w->view.corners;
    EXPECT_EQ(before.xLow, kept.xLow);
    EXPECT_EQ(before.xHigh, kept.xHigh);
    EXPECT_EQ(before.yLow, kept.yLow);
    EXPECT_EQ(before.yHigh, kept.yHigh);

    keys.polls = 0;
    {
        const test::HangGuard guard("the fill of the dense scene");
        Key('F', true);
    }
    const std::int64_t share = kFillBudget / kCurves;
    EXPECT_EQ(kCurves * share, keys.polls);
    // Each curve's samples span its interval in even steps, the last one a step short of its
    // upper end, and over more than a period y from -1 to 1.
    const ViewBox2D v = w->view.corners;
    const Real high = a + (b - a) * Real(share - 1) / Real(share);
    const Real hw = (high - a) / 2 * 1.03L, hh = 1.03L;
    EXPECT_NEAR(double((a + high) / 2 - hw), double(v.xLow), 1e-9);
    EXPECT_NEAR(double((a + high) / 2 + hw), double(v.xHigh), 1e-9);
    EXPECT_NEAR(double(-hh), double(v.yLow), 1e-6);
    EXPECT_NEAR(double(hh), double(v.yHigh), 1e-6);
}

// An export draws the scene at the same level as the screen: with the curves but the first moved
// above the view (they still ask for their steps), the EPS file holds that curve as one run of
// the budget's even share of steps, a lineto each; without the curve it has as many fewer.
TEST_F(DenseDocument, AnExportDrawsTheCurvesInTheStepsTheScreenDoes) {
    for (int n = 1; n < kCurves; ++n) {
        w->Item(n).Texts[1] = "10+sin(x+" + std::to_string(n) + ")";
        w->CompileItem(n);
    }
    EXPECT_EQ(Share(kCurves), ExportedStepsOfTheFirstCurve());
}

// Hidden curves ask for no samples: with all the curves but the first hidden, the first, at a
// density that asks for more than an even share of the budget among the 36 curves and less than
// the whole budget, is drawn in every step it asks for, on the screen and in an export.
TEST_F(DenseDocument, HiddenCurvesTakeNoShareOfTheBudget) {
    constexpr int kDensityShown = 200;
    for (int n = 1; n < kCurves; ++n) w->Item(n).Shown = 0;
    w->Item(0).StepDivisor = kDensityShown;
    const std::int64_t asked = kDensityShown * std::int64_t(w->areaWidth + 1);
    // (the fault this guards against gave it the share of all 36)
    ASSERT_LT(Share(kCurves), asked);
    ASSERT_GT(kSceneSampleBudget, asked);
    keys.polls = 0;
    w->InvalidateLayer(kSceneLayer);
    {
        const test::HangGuard guard("the drawing of the scene");
        Paint();
    }
    // Its steps plus one samples, and one key after the item.
    EXPECT_EQ(asked + 1 + 1, keys.polls);
    EXPECT_EQ(asked, ExportedStepsOfTheFirstCurve());
}

// The same command is Home in the menu of a polynomial being edited: S ends it at once and the
// view stays; without S it fills the window.
TEST_F(DenseDocument, HomeInThePolynomialMenuFillsTheWindowAndStopsAtS) {
    ASSERT_TRUE(w->ProcessCommand(kCmNewPolynomial));
    ASSERT_TRUE(w->GetMenu().HasItem(kCmEndPolynomial));
    const ViewBox2D before = w->view.corners;
    keys.keys = {0, 0, 0, 'S'};
    Key(VK_HOME, false);
    EXPECT_EQ(4, keys.polls);
    EXPECT_EQ(before.yLow, w->view.corners.yLow);
    EXPECT_EQ(before.yHigh, w->view.corners.yHigh);
    keys.polls = 0;
    {
        const test::HangGuard guard("the fill of the dense scene");
        Key(VK_HOME, false);
    }
    // The view holds the polynomial through (-3.5, 0), (0, -3), (3.5, 0): its vertex, and its
    // ends above y = 3 at x = -5 and 5.
    const ViewBox2D v = w->view.corners;
    EXPECT_GT(-3, v.yLow);
    EXPECT_LT(3, v.yHigh);
    EXPECT_LT(before.yLow, v.yLow);
    EXPECT_GT(before.yHigh, v.yHigh);
}

// "Adaptar a la cuadrícula" (Home) in the domain window of a mapping pair samples the grid
// families and a dense curve in the same budget: S ends it at once and the view stays.
TEST(DenseMappingDomain, AdaptarALaCuadriculaStopsAtS) {
    TDialogDriver driver;
    test::MappingPair p(false);
    ASSERT_NE(nullptr, p.d);
    TDom2Win& d = *p.d;
    ASSERT_LE(1, d.LastIndex());
    ASSERT_TRUE(d.AddItem(kItemExplicit, -5, 5, "", "sin(x)"));
    const int n = d.LastIndex();
    d.Item(n).Shown = 1;
    d.Item(n).StepDivisor = kDensity;
    d.CompileItem(n);
    test::TScriptedLoop keys;
    d.SetLoopEnvironment(&keys);
    TKeyPress home;
    home.virtualKey = VK_HOME;
    const int command = d.FindAccelerator(home);
    ASSERT_NE(0, command);
    const ViewBox2D before = d.view.corners;
    keys.keys = {0, 0, 0, 'S'};
    d.ProcessCommand(command);
    EXPECT_EQ(4, keys.polls);
    EXPECT_EQ(before.xLow, d.view.corners.xLow);
    EXPECT_EQ(before.xHigh, d.view.corners.xHigh);
    EXPECT_EQ(before.yLow, d.view.corners.yLow);
    EXPECT_EQ(before.yHigh, d.view.corners.yHigh);
    d.SetLoopEnvironment(nullptr);
}

}  // namespace
}  // namespace marlith
